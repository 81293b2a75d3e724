/*
 * Checks what expression trees do once built: evaluate, compare, clone, answer questions about
 * their form and write themselves back as text. Most cases parse a text and look at the value, the
 * debug text or the written form; some build nodes by hand to reach combinations the grammar does
 * not offer. Nodes that depend on a document, a callback or the host program are tested with
 * fakes, which are set up before the tree is parsed or evaluated.
 */
#include <gtest/gtest.h>

#include "expr/array_size.h"
#include "expr/function_node.h"
#include "expr/operator_nodes.h"
#include "expr/reference_nodes.h"
#include "expr/simeq_node.h"
#include "expr/simple_nodes.h"
#include "document/fake_objects.h"
#include "expr/answer_rules.h"
#include "expr_test_support.h"
#include "fake_expr_host.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::Outcome;
using test::ParseText;

TEST(ExprNodes, EvaluatesLiteralsListsAndOperators) {
  // Some results need a hand calculation. Powers group from the right, so 2^3^2 is 2^9=512. A
  // negative base with a fractional exponent gives the principal complex root, 2(cos 60° + i sin
  // 60°) for (-8)^(1/3). A shorter list is padded with 0, hence the last 3 in [2,3,3]. A text plus
  // a number joins them, giving x1. Unary minus on a list and arithmetic on a nested list are
  // errors.
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"7/2", "3.5"},
      {"2^3^2", "512"},
      {"4^0.5", "2"},
      {"2^0.5", "1.4142135623731"},
      {"(-8)^(1/3)", "1+1.73205080756888i"},
      {"([1,2])+3", "[4,5]"},
      {"([1,2,3])+([1,1])", "[2,3,3]"},
      {"-([1,2])", "Error evaluating expression: -([1,2])\r\nInvalid variant operation"},
      {"([1,([2])])+1", "Error evaluating expression: ([1,([2])])+1\r\nInvalid variant operation"},
      {"x+1", "x1"},
      {"@MNUM{2;1;4}", "2.25"},
      {"@MNUM{2;1;0}", "Error evaluating expression: @MNUM{2;1;0}\r\nFloating point division by zero"},
      {"(1,2)*(3*1)", "(3,6)"},
      {"TRUE AND NOT FALSE", "True"},
      {"[1,2]", "[1,2]"},
      {"&INF;", "INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c.text), c.value) << c.text;
  }
}

TEST(ExprNodes, ListsCombineWithNumbersElementByElement) {
  // The grammar reads a list only as a whole operand; the node combines any operands.
  const auto combine = [](const char* left, TKRVBinaryOp op, const char* right) {
    return ValueText(TKRVExprBinary(op, ParseText(left), ParseText(right)).Evaluate()).toStdString();
  };
  EXPECT_EQ(combine("[1,2,3]", TKRVBinaryOp::Add, "10"), "[11,12,13]");
  EXPECT_EQ(combine("[1,2,3]", TKRVBinaryOp::Add, "[1,1]"), "[2,3,3]");
  // The number stays on the left for each element: 10-1=9 and 10-2=8.
  EXPECT_EQ(combine("10", TKRVBinaryOp::Subtract, "[1,2]"), "[9,8]");
  EXPECT_EQ(combine("[2,3]", TKRVBinaryOp::Power, "2"), "[4,9]");
}

TEST(ExprNodes, NumberFormsKeepTheirText) {
  // A formatted number carries its display text and its numeric value side by side. Parentheses
  // mean a negative number, so (5) is -5, and @NEGP turns the sign: 5 becomes (5), worth -5, while
  // -5 becomes 5. The written form can differ from the display, as NUM shows: it displays 1,234.5
  // but is written as @CNUM{1234.5}.
  struct Case {
    const char* text;
    const char* value;
    double number;
    const char* source;  // how the literal is written back
  } cases[] = {
      {"@CNUM{1234}", "1,234", 1234, "@CNUM{1,234}"},
      {"@CNUM{1234.50}", "1,234.50", 1234.5, "@CNUM{1,234.50}"},
      {"@CNUM{1234567890123.45}", "1,234,567,890,123.45", 1234567890123.45, "@CNUM{1,234,567,890,123.45}"},
      {"@CNUM{-1234.50}", "-1,234.5", -1234.5, "@CNUM{-1,234.5}"},
      {"@CNUM{(5)}", "(5)", -5, "@CNUM{(5)}"},
      {"@CNUM{$1234}", "$1,234", 1234, "@CNUM{$1,234}"},
      {"@CURR{(5)}", "$(5)", -5, "@CURR{$(5)}"},
      {"@CURR{-2.5}", "-$2.5", -2.5, "@CURR{-$2.5}"},
      {"@NEGP{5}", "(5)", -5, "@NEGP{(5)}"},
      {"@NEGP{-5}", "5", 5, "@NEGP{5}"},
      {"NUM('1,234.5')", "1,234.5", 1234.5, "@CNUM{1234.5}"},
      {".5", ".5", 0.5, ".5"},
      {"5.", "5", 5, "5"},
  };
  for (const Case& c : cases) {
    ExprPtr tree = ParseText(c.text);
    const Variant value = tree->Evaluate();
    EXPECT_EQ(value.kind(), VarKind::Formatted) << c.text;
    EXPECT_EQ(value.toText(), c.value) << c.text;
    // The comparison is exact, so the number must come from the digits without rounding, not from
    // a shortened display.
    EXPECT_EQ(value.toDouble(), c.number) << c.text;
    EXPECT_EQ(tree->GetText(true), c.source) << c.text;
  }
}

TEST(ExprNodes, RelationsCompareValuesTextsAndLists) {
  // Texts compare without regard to letter case, and a list of one equals its element. CONTAINS
  // counts repeats, so [1,2] lacks the second 2 of [2,2], while ONLY ignores order but fails on a
  // left element that the right list does not have. Pairs can be equal but have no order, so < on
  // them is an error.
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"\"abc\"=\"ABC\"", "True"},
      {"'a<b'='A<B'", "True"},
      {"2<3", "True"},
      {"2.0=2", "True"},
      {"[5]=5", "True"},
      {"[1,2,2] CONTAINS [2,2]", "True"},
      {"[1,2] CONTAINS [2,2]", "False"},
      {"[2,1] ONLY [1,2]", "True"},
      {"[1,2,3] ONLY [1,2]", "False"},
      {"['a','B'] ONLY ['b','A']", "True"},
      {"5 CONTAINS [5]", "Error evaluating expression: 5 CONTAINS [5]\r\nNeed a list on each side of a CONTAINS operator."},
      {"[5] ONLY 5", "Error evaluating expression: [5] ONLY 5\r\nNeed a list on each side of an ONLY operator."},
      {"(1,2)=(1,2)", "True"},
      {"(1,2)<(1,2)", "Error evaluating expression: (1,2)<(1,2)\r\nInvalid variant operation"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c.text), c.value) << c.text;
  }
}

TEST(ExprNodes, ClonesAreEqualAndIndependent) {
  for (const char* text : {"2x+SIN^2 X", "[1,(2,3),@MNUM{1;2;3}]", "NOT a=b", "~A.value*'s'", "@o.m(1)+$M(2)",
                           "REDUCE(x)", "MATH(x)"}) {
    ExprPtr source = ParseText(text);
    ExprPtr clone = source->Clone();
    // The debug text is taken before the source is destroyed; comparing it afterwards shows that
    // the clone does not lean on nodes of the source.
    const QString debug = source->DebugText();
    // An object call does not equal even a second parse of its own text, as @o below shows. Such a
    // root, or a binary root that may hold such a call, is therefore judged by its debug text
    // alone.
    if (!dynamic_cast<const TKRVExprObject*>(source.get()) && !ExprAs<TKRVExprBinary>(*source)) {
      EXPECT_TRUE(clone->IsEqual(*source)) << text;
    }
    source.reset();
    EXPECT_EQ(clone->DebugText(), debug) << text;
  }
  EXPECT_TRUE(ParseText("2x+SIN^2 X")->IsEqual(*ParseText("2*x+sin^2 x")));
  EXPECT_FALSE(ParseText("[1,2]")->IsEqual(*ParseText("[2,1]")));
  // IsEqual is neither a comparison of spelling nor of meaning: -x equals NOT x, SIN equals SEN
  // and a division equals DIVX in both directions, while two identical SYMEQ calls are unequal.
  EXPECT_TRUE(ParseText("-x")->IsEqual(*ParseText("NOT x")));
  EXPECT_TRUE(ParseText("SIN X")->IsEqual(*ParseText("SEN X")));
  EXPECT_TRUE(ParseText("DIVX(a,b)")->IsEqual(*ParseText("a/b")));
  EXPECT_TRUE(ParseText("a/b")->IsEqual(*ParseText("DIVX(a,b)")));
  EXPECT_FALSE(ParseText("@o")->IsEqual(*ParseText("@o")));
  EXPECT_FALSE(ParseText("SYMEQ('a','a','text')")->IsEqual(*ParseText("SYMEQ('a','a','text')")));
}

TEST(ExprNodes, CloneDropsParseMarks) {
  TKRVExprParserX parser;
  // The option acts while the tree is built, so it must be set before the parse.
  parser.MarkEquations = true;
  ExprPtr equation = ParseText("y=2x", parser);
  parser.OnSymbolValue = nullptr;
  ExprPtr clone = equation->Clone();
  EXPECT_TRUE(equation->IsEquation());
  // Losing the mark changes the result, since a marked equation evaluates to the difference of its
  // sides rather than to a truth value. Code that clones an equation has to allow for this.
  EXPECT_FALSE(clone->IsEquation());
  EXPECT_FALSE(dynamic_cast<const TKRVExprBinary&>(*ParseText("SIN^2 X")->Clone()).FunctionPowerMark);
}

TEST(ExprNodes, FormPredicates) {
  // 1234 fails because it has no thousands separator, 999 needs none, and @CNUM{1234} supplies
  // one.
  EXPECT_FALSE(ParseText("1234")->GroupingOK());
  EXPECT_TRUE(ParseText("999")->GroupingOK());
  EXPECT_TRUE(ParseText("@CNUM{1234}")->GroupingOK());
  EXPECT_FALSE(ParseText("(1,2)")->GroupingOK());
  // A leading minus sign keeps a literal from standing next to other text without parentheses;
  // zero has none.
  EXPECT_FALSE(TKRVExprLiteral(Variant(-3)).IsSelfDelimited());
  EXPECT_TRUE(TKRVExprLiteral(Variant(0)).IsSelfDelimited());
  EXPECT_TRUE(TKRVExprLiteral(Variant(true)).IsNumberConstant());
  ExprPtr mixed = ParseText("@MNUM{2;1;4}");
  // A mixed number counts as a constant and as a product form, yet it is neither an integer nor a
  // fraction, so callers must ask for it separately.
  EXPECT_TRUE(mixed->IsMixedNumber() && mixed->IsNumberConstant() && mixed->IsProductForm());
  EXPECT_FALSE(mixed->IsInteger() || mixed->IsFraction());
  EXPECT_TRUE(ParseText("6/4")->IsIntegerFraction());
  // 6 and 4 share the factor 2, so the fraction is made of integers but not reduced; 3/4 is both.
  EXPECT_FALSE(ParseText("6/4")->IsReducedFraction());
  EXPECT_TRUE(ParseText("3/4")->IsReducedFraction());
  EXPECT_TRUE(ParseText("2*3")->IsProductForm());
  EXPECT_TRUE(ParseText("-(3/4)")->IsFraction());
  // A pair counts as a fraction when one of its parts is one, even though the other is an integer.
  EXPECT_TRUE(ParseText("(1/2, 3)")->IsFraction());
  ExprPtr sum = ParseText("1+(2/3)*x");
  // The search goes down through the sum and the product and returns the division node itself; a
  // search without a match returns null.
  EXPECT_EQ(sum->FindFraction()->DebugText(), "Divide[2,3]");
  EXPECT_EQ(ParseText("x+(1,2)")->FindOrderedPair()->DebugText(), "Pair[1,2]");
  EXPECT_EQ(ParseText("x+1")->FindOrderedPair(), nullptr);
}

TEST(ExprNodes, ChildAccess) {
  ExprPtr list = ParseText("[1,2]");
  // Setting the child just past the end appends, so index 2 extends a list of two. Index 5 on a
  // list of three would leave a gap and is refused.
  list->SetChild(2, ParseText("3"));
  EXPECT_EQ(list->DebugText(), "List[1,2,3]");
  list->SetChild(0, ParseText("x"));
  EXPECT_EQ(list->DebugText(), "List[x,2,3]");
  EXPECT_EQ(errorOf([&] { list->SetChild(5, ParseText("1")); }), "Can not add expression at position 5");
  EXPECT_EQ(errorOf([&] { list->Child(3); }), "List index out of bounds (3)");
  EXPECT_EQ(list->GetText(true), "x,2,3");

  ExprPtr sum = ParseText("a+b");
  sum->SetChild(1, ParseText("c"));
  EXPECT_EQ(sum->DebugText(), "Add[a,c]");
  // Nodes with a fixed number of children do not grow, and they report a bad index with a
  // different message than lists do.
  EXPECT_EQ(errorOf([&] { sum->Child(2); }), "Expression index out of bounds");
  EXPECT_EQ(errorOf([&] { ParseText("(1,2)")->SetChild(2, nullptr); }), "Expression index out of bounds");
  EXPECT_EQ(errorOf([&] { ParseText("REDUCE(x)")->Child(1); }), "Expression index out of bounds");
  EXPECT_EQ(errorOf([&] { ParseText("x")->Child(0); }), "Expression index out of bounds");
  EXPECT_EQ(ParseText("@MNUM{1;2;3}")->Child(2)->DebugText(), "3");
}

TEST(ExprNodes, ArraysAboveTheLimitAreOutOfMemory) {
  // The limit is inclusive: exactly kMaxArrayElements passes, one more fails.
  EXPECT_NO_THROW(CheckArraySize(kMaxArrayElements));
  EXPECT_EQ(errorOf([] { CheckArraySize(kMaxArrayElements + 1); }), "Out of memory");
}

TEST(ExprNodes, ReferenceNodesWithoutADocument) {
  // A reference parses without a document and fails when it is evaluated.
  EXPECT_EQ(Outcome("~A.value+1"), "Error evaluating expression: ~A.value+1\r\nObject or variable <A.value> not found.");
  // GetText(false) needs the problem to resolve the variable, whereas GetText(true) writes the
  // reference itself and works without one.
  EXPECT_EQ(errorOf([] { ParseText("~A")->GetText(false); }), "KRVProblem object not set for variable A");
  EXPECT_EQ(ParseText("~[A.value]")->GetText(true), "~A.value");
  EXPECT_EQ(ParseText("~A")->InputKind(), 0);
  // A tilde inside quotes is plain text, not a reference.
  EXPECT_EQ(Outcome("'a~b'"), "a~b");
  // Text is written back in double quotes, so inner double quotes are doubled to keep it readable
  // by the parser.
  EXPECT_EQ(ParseText("'say \"hi\"'")->GetText(true), "\"say \"\"hi\"\"\"");
  // A bare object name evaluates to its own text; with a member it needs a callback to supply the
  // value.
  EXPECT_EQ(Outcome("@obj"), "@obj");
  EXPECT_EQ(Outcome("@obj.size"), "Error evaluating expression: @obj.size\r\nNo event setup for object <obj.size>");
  EXPECT_EQ(Outcome("@@x"), "@$x");
  EXPECT_EQ(Outcome("$NoSuchModel(1)"),
            "Error evaluating expression: $NoSuchModel(1)\r\nNo problem has been assigned to Model manager");
  EXPECT_EQ(ParseText("$PV(0.05,10,100)")->Clone()->GetText(true), "$PV(0.05,10,100)");
  EXPECT_EQ(Outcome("REDUCE(2*3)"), "6");
}

TEST(ExprNodes, ObjectCallsAskTheirOwner) {
  TKRVExprParserX parser;
  QString checked;
  // This callback runs during the parse, which is why checked is already filled before anything is
  // evaluated. For @G:P.x(1,2) it gets the name G:P, the member x and a count of 2.
  parser.OnNamedObject = [&](const TKRVExprObject&, const QString& name, int count, const QString& member) {
    checked = QStringLiteral("%1.%2/%3").arg(name, member).arg(count);
  };
  parser.OnInputValue = [](const TKRVExprObject&, const QString& name, const Variant& arguments,
                           const QString& member) { return Variant(name + member + ValueText(arguments)); };
  ExprPtr call = ParseText("@G:P.x(1,2)", parser);
  EXPECT_EQ(checked, "G:P.x/2");
  EXPECT_EQ(ValueText(call->Evaluate()), "G:Px[1,2]");
  // A cloned object call keeps its value callback, unlike a cloned symbolic variable, which
  // evaluates to its name.
  EXPECT_EQ(ValueText(call->Clone()->Evaluate()), "G:Px[1,2]");
}

TEST(ExprNodes, SymbolicVariablesTakeTheirValueFromTheCallback) {
  TKRVExprParserX parser;
  parser.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString& name) {
    return name == "x" ? Variant(3.0) : Variant(name);
  };
  ExprPtr tree = ParseText("-x^2", parser);
  // The power binds tighter than the sign, so x=3 gives -(3^2), not (-3)^2.
  EXPECT_EQ(ValueText(tree->Evaluate()), "-9");
  EXPECT_EQ(ValueText(ParseText("x", parser)->Clone()->Evaluate()), "x");  // a clone has no callback
}

// An answer field as the expression engine sees one: its rule, and "Abc" as its value
// text.
class FakeAnswerField : public FakePropertyObject, public TKRVInputFieldFacts {
 public:
  explicit FakeAnswerField(int rule) : FakePropertyObject(ObjectKind::InputField, QStringLiteral("field")), rule_(rule) {
    properties.insert(QString(), QStringLiteral("Abc"));
  }
  int AnswerRule() const override { return rule_; }

 private:
  int rule_;
};

// One node asked again and again finds the field the name stands for at each time.
TEST(ExprServices, AReferenceFollowsItsNameToTheFieldItNames) {
  TKRVProblem problem;
  // The node keeps the name rather than the object, so its kind changes as the problem does: 0
  // with no such field, 1 for the text rule, 2 for another rule, and 0 again once the field is
  // renamed. Names match without regard to case, since S.output finds the field added as s.
  const TKRVExprVariable node(&problem, "S.output");
  EXPECT_EQ(node.InputKind(), 0);
  addFake<FakeAnswerField>(problem, ObjectKind::InputField, "s", kRuleText);
  EXPECT_EQ(node.InputKind(), 1);
  problem.ObjectManager().DeleteObject("S");
  addFake<FakeAnswerField>(problem, ObjectKind::InputField, "S", kRuleNumeric);
  EXPECT_EQ(node.InputKind(), 2);
  problem.FindObject("S")->SetName("S2");
  EXPECT_EQ(node.InputKind(), 0);
}

TEST(ExprServices, MathNodesAskTheClient) {
  test::FakeExprHost host;
  // The fake host answers 42 and the multiplication is done by the tree, so the request log holds
  // the inner text alone.
  EXPECT_EQ(Outcome("MATH('x^2')*2"), "84");
  EXPECT_EQ(Outcome("MEVAL(2)"), "42");
  EXPECT_EQ(host.mathRequests, QStringList({"math x^2", "meval 2"}));
  EXPECT_EQ(ParseText("MEVAL(x)")->GetText(true), "meval(x)");
  EXPECT_TRUE(ParseText("MATH(x)")->IsEqual(*ParseText("MATH(x)")));
  EXPECT_FALSE(ParseText("MATH(x)")->IsEqual(*ParseText("MEVAL(x)")));
}

TEST(ExprServices, SymEqChecksThroughTheAnswerEvaluator) {
  test::FakeExprHost host;
  // The evaluator's 0 means the answer is accepted; another number means it is rejected.
  host.checkAnswer = [](const ExprAnswerCheck& check) { return check.Response == check.Answer ? 0 : 5; };
  EXPECT_EQ(Outcome("SYMEQ('2','2','exact')"), "True");
  // The rule name is matched without regard to case and reaches the evaluator as a number: exact
  // as 2, NUMERIC as 5.
  EXPECT_EQ(host.checks.back().Rule, 2);
  EXPECT_EQ(Outcome("SYMEQ('2','3','NUMERIC')"), "False");
  EXPECT_EQ(host.checks.back().Rule, 5);
  EXPECT_EQ(ParseText("SYMEQ('2','3','numeric')")->GetText(true), "");
}

TEST(ExprServices, SymEqRejectsAnUnknownRule) {
  test::FakeExprHost host;
  // The trailing space is not trimmed, so the name is unknown. Parsing alone raises the error;
  // nothing is evaluated here.
  const std::string message = errorOf([] { ParseText("SYMEQ('1','1','numeric ')"); });
  // Just the start and one later line of the rule list are compared, so other rules can change
  // without touching this test. The full message must also land on the clipboard.
  EXPECT_EQ(message.substr(0, 74), "\"numeric \" is not a valid answer rule.  Valid rules are: \r\n\r\n  \"anyform\"  ");
  EXPECT_NE(message.find("\r\n  \"nodecimalequiv\"      \t- Do not accept decimal equivalents"), std::string::npos);
  EXPECT_EQ(host.clipboard.toStdString(), message);
}

TEST(ExprServices, EqualityThroughTheAnswerEvaluatorLogsItsFailures) {
  // ~name on the left of "=" is judged as an answer when it names an answer field: by
  // text for the "text" rule, else by the answer evaluator.
  test::FakeExprHost host;
  TKRVProblem problem;
  addFake<FakeAnswerField>(problem, ObjectKind::InputField, "T", kRuleText);
  addFake<FakeAnswerField>(problem, ObjectKind::InputField, "F", kRuleNumeric);
  addPropertyObject(problem, ObjectKind::Formula, "G");
  // The fake throws for BAD although the case below passes 'bad', and it accepts ABC although the
  // field holds Abc: both sides arrive in upper case. It also insists on the any-form rule, so the
  // field's own numeric rule must not be passed on.
  host.checkAnswer = [](const ExprAnswerCheck& check) {
    if (check.Answer == "BAD") throw KrvError("cannot parse");
    return check.Rule == kRuleAnyForm && check.OrderedPairs && check.Response == "ABC" ? 0 : 5;
  };
  const auto relation = [&](const char* name, const char* right) {
    TKRVExprRelational node(&problem, TKRVRelOp::EQ, std::make_unique<TKRVExprVariable>(&problem, name),
                            ParseText(right), false);
    return node.Evaluate().toBool();
  };
  EXPECT_EQ(TKRVExprVariable(&problem, "T").InputKind(), 1);
  EXPECT_EQ(TKRVExprVariable(&problem, "f.output").InputKind(), 2);
  EXPECT_EQ(TKRVExprVariable(&problem, "G").InputKind(), 0);
  EXPECT_EQ(TKRVExprVariable(&problem, "X").InputKind(), 0);
  // The text rule compares Abc with aBC directly, ignoring case, and does not ask the evaluator.
  EXPECT_TRUE(relation("T", "'aBC'"));
  EXPECT_TRUE(relation("F", "'x'"));
  // An exception from the evaluator does not escape the relation: it becomes False and one log
  // line.
  EXPECT_FALSE(relation("F", "'bad'"));
  // Both relations on F reached the evaluator, including the one that threw; the one on T did not.
  EXPECT_EQ(host.checks.size(), 2u);
  EXPECT_EQ(host.log, QStringList({"Error in equals:cannot parse"}));
}

}  // namespace
}  // namespace krv
