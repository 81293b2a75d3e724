/*
 * Checks the expression holder from parsing through evaluation to writing the tree back as text,
 * both alone and against a small exercise document. The holder keeps its tree between uses, so
 * many tests compare the tree's address, or change a variable and evaluate again, to see when a
 * tree is kept, dropped or rebuilt. Holders from the default factory substitute variable values
 * into the text before parsing, while directly constructed ones leave the lookup to the reference
 * nodes. The fixture supplies the document and its variables, and errors are compared as full
 * message texts.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <utility>
#include <vector>

#include "document/fake_objects.h"
#include "document/fake_services.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/expr_parser.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "fake_expr_host.h"
#include "platform/exception_message.h"
#include "support/error_of.h"

namespace krv {
namespace {

// What the holder shows for its text: the value, or the message of its failure.
std::string outcome(TKRVExpression& holder) {
  try {
    return ValueText(holder.Evaluate()).toStdString();
  } catch (const std::exception& error) {
    // The message takes the place of the value, so one string comparison covers success and
    // failure alike.
    return ExceptionMessage(error).toStdString();
  }
}

// Accepts a temporary holder. Inside the body the named parameter is an lvalue, so the call
// reaches the overload above instead of recursing.
std::string outcome(TKRVExpression&& holder) { return outcome(holder); }

// The default form has EmptyIsZero and ExpandReferences switched on, as the Assign test shows. The
// problem may be null, which gives an expression without a document.
TKRVExpression defaultHolder(TKRVProblem* problem, const QString& text) {
  TKRVExpression holder = TKRVExpression::CreateDefault(problem);
  holder.SetText(text);
  return holder;
}

// An exercise with an integer V shown as 1,234, a number U shown as 1,234.5 whose
// unformatted value is 1234.5, and a text T.
class HolderTest : public ::testing::Test {
 protected:
  // The variables live in the document and the members only refer to them, so problem must be
  // declared first. A test that deletes or reloads objects must not use the matching reference
  // afterwards.
  HolderTest()
      : V(addVariable(problem, "V", "@CNUM{1234}")),
        U(addVariable(problem, "U", "@CNUM{1234.5}")),
        T(addVariable(problem, "T", "abc")) {
    // The plain value is set both as a field and as the property "unf", and has no thousands
    // separator, so a result shows which reading produced it.
    U.unformatted = "1234.5";
    U.properties.insert("unf", "1234.5");
  }

  TKRVProblem problem;
  FakeVariable& V;
  FakeVariable& U;
  FakeVariable& T;
};

TEST(Holder, BlankTextIsZeroOnlyInTheDefaultForm) {
  for (const char* blank : {"", " \t "}) {
    TKRVExpression holder = defaultHolder(nullptr, blank);
    EXPECT_EQ(holder.Evaluate().kind(), VarKind::Int64);
    EXPECT_EQ(holder.Evaluate().toInt64(), 0);
    EXPECT_TRUE(holder.IsEmpty());
  }
  // Built directly, the holder has EmptyIsZero off, and the same blank text is a syntax error.
  TKRVExpression plain(nullptr, "");
  EXPECT_EQ(errorOf([&] { plain.Evaluate(); }), "Error in expression: \r\ninvalid Expression near column 1");
}

// Only a tree that evaluates alike at every use counts as a fixed value: nothing read
// from the exercise, no "~" in a text, and the answer follows a new text.
TEST_F(HolderTest, FixedValuesAreWrittenOutNumbersAndTexts) {
  const std::pair<const char*, bool> cases[] = {
      {"5", true},      {"-2.5", true},   {"'abc'", true}, {"", true},      {"~V", false},
      {"'x~V'", false}, {"-~V", false},   {"1+2", false},  {"abs(-1)", false}, {"@F.value", false},
  };
  for (const auto& [text, fixed] : cases) {
    TKRVExpression holder(&problem, text);
    // The empty text in the table counts as a fixed value only with this option, which makes it a
    // zero.
    holder.EmptyIsZero = true;
    EXPECT_FALSE(holder.TreeIsFixedValue()) << text;  // nothing parsed yet
    // Evaluating serves only to get the text parsed. A case whose value cannot be computed must
    // still give its answer about the tree.
    try {
      holder.Evaluate();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(holder.TreeIsFixedValue(), fixed) << text;
  }
  TKRVExpression holder(&problem, "5");
  holder.Evaluate();
  // The new text must withdraw the earlier answer at once, before anything is parsed; parsing ~V
  // then confirms it.
  holder.SetText("~V");
  EXPECT_FALSE(holder.TreeIsFixedValue());
  holder.Evaluate();
  EXPECT_FALSE(holder.TreeIsFixedValue());
}

TEST(Holder, SyntaxErrorsKeepTheirPosition) {
  struct Case {
    const char* text;
    const char* message;
    int column;
    int line;
  } cases[] = {
      {"2+", "Error in expression: 2+\r\ninvalid FactorPower near column 3", 4, 1},
      {"(1", "Error in expression: (1\r\n\")\" expected near column 3", 4, 1},
      {"1+\n2)", "Error in expression: 1+\n2)\r\nText after end of valid expression near column 1", 2, 2},
  };
  for (const Case& c : cases) {
    TKRVExpression holder(nullptr, c.text);
    EXPECT_EQ(errorOf([&] { holder.Parse(); }), c.message) << c.text;
    // The stored column is one more than the printed one. The scanner counts the first line from
    // 2, so the missing operand after "2+" is stored as 4 and reported as 3.
    EXPECT_EQ(holder.ErrorColumn(), c.column) << c.text;
    EXPECT_EQ(holder.ErrorLine(), c.line) << c.text;
    // A failed parse leaves no tree, so nothing can evaluate a partly built one.
    EXPECT_EQ(holder.Tree(), nullptr);
    // The next use parses again and fails alike.
    EXPECT_EQ(errorOf([&] { holder.Evaluate(); }), c.message) << c.text;
  }
  TKRVExpression holder(nullptr, "2+");
  EXPECT_ANY_THROW(holder.Parse());
  // A successful parse resets the position, so 0 means that there is no error; a reused holder
  // must not keep the column of its previous text.
  holder.SetText("2+3");
  holder.Parse();
  EXPECT_EQ(holder.ErrorColumn(), 0);
  EXPECT_EQ(holder.ErrorLine(), 0);
}

// Without a document the kinds of reference part ways: ~A fails, a bare @obj evaluates to its own
// text, a member needs a handler, and a reference inside quotes stays as written.
TEST(Holder, ReferencesAndCallsWithoutADocument) {
  EXPECT_EQ(outcome(defaultHolder(nullptr, "~A")),
            "Error evaluating expression: ~A\r\nObject or variable <A> not found.");
  EXPECT_EQ(outcome(defaultHolder(nullptr, "@obj")), "@obj");
  EXPECT_EQ(outcome(defaultHolder(nullptr, "@obj.size")),
            "Error evaluating expression: @obj.size\r\nNo event setup for object <obj.size>");
  EXPECT_EQ(defaultHolder(nullptr, "@@x").GetText().toStdString(), "@$x");
  // Writing ~A back as text fails with a different message than evaluating it, under the same
  // heading.
  EXPECT_EQ(errorOf([] { defaultHolder(nullptr, "~A").GetText(); }),
            "Error evaluating expression: ~A\r\nKRVProblem object not set for variable A");
  EXPECT_EQ(outcome(defaultHolder(nullptr, "'a ~A'")), "a ~A");
}

TEST_F(HolderTest, ReferencesOfTheDocument) {
  EXPECT_EQ(outcome(defaultHolder(&problem, "~NOPE")),
            "Error evaluating expression: ~NOPE\r\nVariable <NOPE> does not exist.");
  // A model call is checked while parsing; the check's message stands alone.
  EXPECT_EQ(outcome(defaultHolder(&problem, "$NoSuchModel(1)")),
            "Model $NoSuchModel expected 0 arguments.  Only 1 arguments specified");
  EXPECT_EQ(outcome(defaultHolder(&problem, "~V")), "1,234");
  EXPECT_EQ(outcome(defaultHolder(&problem, "~[V]")), "1,234");
  // The value prints as 1,234, but the written form keeps the markup, including the last zero of
  // 1234.50 in the next check.
  EXPECT_EQ(defaultHolder(&problem, "~V").GetText().toStdString(), "@CNUM{1234}");
  EXPECT_EQ(defaultHolder(&problem, "@CNUM{1234.50}").GetText().toStdString(), "@CNUM{1234.50}");
  // Without substitution the reference node asks the document itself.
  TKRVExpression plain(&problem, "~V");
  // The variable's stored text comes back as it is, markup included, because it was not
  // substituted into the expression and parsed with it.
  EXPECT_EQ(outcome(plain), "@CNUM{1234}");
  EXPECT_EQ(plain.GetText().toStdString(), "@CNUM{1234}");
  EXPECT_EQ(outcome(TKRVExpression(&problem, "'~T and ~V'")), "abc and @CNUM{1234}");
  EXPECT_EQ(outcome(TKRVExpression(&problem, "~NOPE")),
            "Error evaluating expression: ~NOPE\r\nVariable <NOPE> does not exist.");
}

// A reference node keeps the object it found between evaluations of one tree; every
// change of the document's names must send it looking again.
TEST_F(HolderTest, AKeptTreeFollowsRenamesRemovalsAndReloads) {
  const std::string missing = "Error evaluating expression: ~V\r\nVariable <V> does not exist.";
  TKRVExpression plain(&problem, "~V");
  EXPECT_EQ(outcome(plain), "@CNUM{1234}");
  // The address is kept for comparison after all the changes. If it is still the same, the
  // reference node has looked up the name again by itself, without help from a new parse.
  const TKRVExpr* tree = plain.Tree();
  V.SetName("V2");
  EXPECT_EQ(outcome(plain), missing) << "renamed away";
  // The name is given in lower case on purpose: ~V must find it, so names match without regard to
  // case.
  T.SetName("v");
  EXPECT_EQ(outcome(plain), "abc") << "another object took the name";
  problem.ObjectManager().DeleteObject("v");
  EXPECT_EQ(outcome(plain), missing) << "removed";
  addVariable(problem, "V", "5");
  EXPECT_EQ(outcome(plain), "5") << "added";
  EXPECT_EQ(plain.Tree(), tree) << "all along one tree";

  // The factory must be in place before loading, so that the var element becomes a fake variable.
  // The reload replaces the V holding 5 by one holding 9.
  const ScopedObjectFactory variables(ObjectKind::Variable, fakeVariables());
  problem.LoadFromBytes(R"(<krv><objects><var name="V" value="9"/></objects></krv>)");
  EXPECT_EQ(outcome(plain), "9") << "objects made anew";
  EXPECT_EQ(plain.Tree(), tree);
}

TEST_F(HolderTest, TheDocumentParsesObjectTextsThroughTheEngine) {
  addVariable(problem, "W", "2+");
  EXPECT_EQ(problem.ReparseObjectText("V").toStdString(), "@CNUM{1234}");
  // The document reports the stored column 4 under the object's name, where the holder's own
  // message for "2+" says column 3.
  EXPECT_EQ(errorOf([&] { problem.ReparseObjectText("W"); }),
            "Error parsing: W\r\nError invalid FactorPower near column 4");
  EXPECT_EQ(borrowedServices().expressions.normalize(problem, "~V").toStdString(), "@CNUM{1234}");
}

TEST_F(HolderTest, FeedbackConditionsEvaluateThroughTheEngine) {
  TKRVMessage message(&problem);
  const std::vector<std::pair<const char*, bool>> cases{
      {"", true}, {"~V > 1000", true}, {"~V < 3", false}, {"   ", false}, {"~NOPE", false}, {"1 +", false}};
  for (const auto& [condition, holds] : cases) {
    // An empty condition holds, but one made only of spaces does not. A condition that cannot be
    // parsed or evaluated counts as not holding, and no exception reaches the caller.
    message.SetCondition(condition);
    EXPECT_EQ(message.ConditionHolds(), holds) << condition;
  }
}

TEST_F(HolderTest, FormattedNumbersAreWrittenWithoutTheDocumentsSeparators) {
  problem.SetSICommaFormatting(true);
  problem.SetSICommaChar(u' ');
  problem.SetSICommaDecimal(true);
  TKRVExpression holder = defaultHolder(&problem, "@CNUM{1234.50}");
  // The space and the comma belong to the displayed value only; the written form must stay
  // readable by the parser whatever the document's settings.
  EXPECT_EQ(outcome(holder), "1 234,50");
  EXPECT_EQ(holder.GetText().toStdString(), "@CNUM{1234.50}");
  // Folded constants too: "2 469,5" must not come back as 24695, nor "2,5" as 25.
  for (const auto& [text, written] : {std::pair{"REDUCE(2469.5*1,'#,###.#')", "@CNUM{2469.5}"},
                                      std::pair{"REDUCE(1.25*2,'#.#')", "@CNUM{2.5}"},
                                      std::pair{"REDUCE(2+3,'#')", "5"}}) {
    TKRVExpression folded = defaultHolder(&problem, text);
    EXPECT_EQ(folded.GetText().toStdString(), written) << text;
    // Reading the written text back must give the same number: 2469.5*1 is written as
    // @CNUM{2469.5}, which evaluates to 2469.5 again.
    EXPECT_EQ(defaultHolder(&problem, folded.GetText()).Evaluate().toDouble(), folded.Evaluate().toDouble()) << text;
  }
}

TEST_F(HolderTest, ReduceFoldsWithTheDocumentsNumberFormatting) {
  problem.SetCurrency(ctPound);
  // 2.5*2 is 5, which the pattern writes with two decimals and the document's currency sign.
  // Without a document the dollar sign stays. The x outside REDUCE is left unfolded.
  EXPECT_EQ(defaultHolder(&problem, "REDUCE(2.5*2,'$#.##')*x").GetText(), u"\u00a35.00x");
  EXPECT_EQ(defaultHolder(nullptr, "REDUCE(2.5*2,'$#.##')*x").GetText(), "$5.00x");
}

TEST_F(HolderTest, MathResultsAreNormalisedThroughAHolder) {
  BorrowedServices services = borrowedServices();
  // These hooks return the text unchanged and an empty entity name, so the expected markup does
  // not depend on a real conversion.
  services.markup.holdFormToPlain = [](const QString& text) { return text; };
  services.markup.longNameEntity = [](const QString&) { return QString(); };
  const ScopedBorrowedServices markup(services);
  EXPECT_EQ(problem.MathResultToMarkup("Sqrt[x]^2").toStdString(), "(@RT{x})@SUP{2}");
  EXPECT_EQ(problem.MathResultToMarkup("x <= 3").toStdString(), "x&le;3");
}

TEST_F(HolderTest, FollowsTheValuesItRefersTo) {
  TKRVExpression number = defaultHolder(&problem, "~V+1");
  EXPECT_EQ(outcome(number), "1235");
  const TKRVExpr* tree = number.Tree();
  EXPECT_EQ(outcome(number), "1235");
  // The tree belongs to the substituted text "1234+1" in effect, so an unchanged V must not cause
  // a new parse. When V becomes 7 the text differs, a new tree is built and the result is 8.
  EXPECT_EQ(number.Tree(), tree) << "an unchanged substitution keeps the tree";
  V.value = "7";
  EXPECT_EQ(outcome(number), "8");

  // A text value that changes only in letter case is a new value.
  TKRVExpression text = defaultHolder(&problem, "\"~T\"");
  // The reference stands inside quotes, so its value becomes part of the text to parse. Comparing
  // substituted texts without regard to case would keep the old tree and answer abc again.
  EXPECT_EQ(outcome(text), "abc");
  T.value = "ABC";
  EXPECT_EQ(outcome(text), "ABC");
  EXPECT_EQ(text.ExpandedText().toStdString(), "\"ABC\"");
}

TEST(Holder, SetTextDropsTheTreeOnlyForADifferentText) {
  TKRVExpression holder(nullptr, "x+1");
  holder.Parse();
  const TKRVExpr* tree = holder.Tree();
  holder.SetText("x+1");
  EXPECT_EQ(holder.Tree(), tree);
  // Only the case of one letter differs, yet the tree must go: symbol names keep their spelling.
  holder.SetText("X+1");
  EXPECT_EQ(holder.Tree(), nullptr);
  EXPECT_EQ(holder.Text().toStdString(), "X+1");
}

TEST_F(HolderTest, EvaluateUnformattedPutsEverythingBack) {
  TKRVExpression holder = defaultHolder(&problem, "~U");
  EXPECT_EQ(outcome(holder), "1,234.5");
  EXPECT_EQ(ValueText(holder.EvaluateUnformatted()).toStdString(), "1234.5");
  // Both the holder's own flag and the shared state behind UnformattedEvaluation must return to
  // what they were, or later evaluations would read the wrong values.
  EXPECT_FALSE(holder.Unformatted);
  EXPECT_FALSE(UnformattedEvaluation());
  EXPECT_EQ(holder.Tree(), nullptr);
  EXPECT_EQ(outcome(holder), "1,234.5");

  // The flag starts as true here, so the call must restore the earlier value and not merely clear
  // it. The unknown ~NOPE makes the evaluation throw, which shows that restoring also happens on
  // failure.
  holder.Unformatted = true;
  holder.SetText("~U+~NOPE");
  EXPECT_EQ(errorOf([&] { holder.EvaluateUnformatted(); }),
            "Error evaluating expression: ~U+~NOPE\r\nVariable <NOPE> does not exist.");
  EXPECT_TRUE(holder.Unformatted);
  EXPECT_FALSE(UnformattedEvaluation());
  EXPECT_EQ(holder.Tree(), nullptr);
}

// Both readings keep their trees across EvaluateUnformatted, but only while the
// substituted text is the same: a new value or a new text is parsed again.
TEST_F(HolderTest, AlternatingReadingsFollowEveryChange) {
  TKRVExpression holder = defaultHolder(&problem, "~U*2");
  const auto unformatted = [&] { return ValueText(holder.EvaluateUnformatted()).toStdString(); };
  EXPECT_EQ(outcome(holder), "2469");
  EXPECT_EQ(unformatted(), "2469");
  // Only the formatted value changes: 10.5*2 gives 21, while the unformatted reading still
  // computes 1234.5*2 = 2469.
  U.value = "@CNUM{10.5}";
  EXPECT_EQ(outcome(holder), "21");
  EXPECT_EQ(unformatted(), "2469");
  // Now only the unformatted reading moves, to 7*2 = 14, and the formatted one stays at 21.
  U.unformatted = "7";
  EXPECT_EQ(unformatted(), "14");
  EXPECT_EQ(outcome(holder), "21");
  // A new text makes both kept trees stale: 7+1 gives 8 and 10.5+1 gives 11.5.
  holder.SetText("~U+1");
  EXPECT_EQ(unformatted(), "8");
  EXPECT_EQ(outcome(holder), "11.5");
}

TEST_F(HolderTest, NestedUnformattedEvaluationsKeepTheOuterOneUnformatted) {
  // Every number generation runs an unformatted evaluation of its own; here the symbol
  // x stands for one, and for the document's own unformatted lookup, inside the outer
  // evaluation. The reference after it must still be read unformatted.
  TKRVExpression inner = defaultHolder(&problem, "~U");
  TKRVExpression outer(&problem, "[x,~U]");
  outer.OnSymbolValue = [&](const TKRVExprSymbolicVar&, const QString&) {
    Variant ignored;
    // The result is not used; the call is here for what it does to the shared unformatted state.
    problem.GetValueUnformatted("U", false, ignored);
    return inner.EvaluateUnformatted();
  };
  // Had a nested call switched the state back to formatted, the second element would read
  // @CNUM{1234.5}, as in the ordinary evaluation below. The first element is 1234.5 both times,
  // since the callback asks for the unformatted value itself.
  EXPECT_EQ(ValueText(outer.EvaluateUnformatted()).toStdString(), "[1234.5,1234.5]");
  EXPECT_EQ(ValueText(outer.Evaluate()).toStdString(), "[1234.5,@CNUM{1234.5}]");
  EXPECT_FALSE(UnformattedEvaluation());
}

TEST_F(HolderTest, AssignCopiesTheDocumentTheTextAndTwoOptions) {
  TKRVExpression source = defaultHolder(&problem, "~V");
  // These options are set so that a copy which wrongly took them over would be noticed.
  source.ParenthesizeValues = true;
  source.KeepMathResults = true;
  source.Unformatted = true;
  source.FunctionPowers = true;
  source.OnSymbol = [](TKRVExprSymbolicVar&, const QString&) {};
  TKRVExpression copy(nullptr, "1+1");
  // The copy gets a tree of its own first, so the null check below shows that Assign drops it.
  copy.Parse();
  copy.Assign(source);
  EXPECT_EQ(copy.Problem(), &problem);
  EXPECT_EQ(copy.Text().toStdString(), "~V");
  EXPECT_TRUE(copy.EmptyIsZero && copy.ExpandReferences);
  EXPECT_FALSE(copy.ParenthesizeValues || copy.KeepMathResults || copy.Unformatted || copy.FunctionPowers);
  EXPECT_FALSE(copy.OnSymbol);
  EXPECT_EQ(copy.Tree(), nullptr);
  EXPECT_EQ(outcome(copy), "1,234");
}

TEST(Holder, CallbacksReachTheTreeAndTheirErrorsPassUnwrapped) {
  TKRVExpression holder(nullptr, "2*x+@G.p(1)");
  holder.OnSymbol = [](TKRVExprSymbolicVar&, const QString& name) {
    if (name != "x") throw KrvError("Only x is allowed");
  };
  holder.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString&) { return Variant(3); };
  holder.SetOnInputValue([](const TKRVExprObject&, const QString& name, const Variant& arguments,
                            const QString& member) { return Variant(ValueText(arguments).size() + name.size() + member.size()); });
  // With x = 3, 2*x is 6. The arguments arrive as a list printed as "[1]", three characters, and
  // with one each for G and p the call gives 5, so the sum is 11.
  EXPECT_EQ(outcome(holder), "11");
  holder.SetOnNamedObject([](const TKRVExprObject&, const QString& name, int, const QString&) {
    throw KrvError("No object " + name);
  });
  EXPECT_EQ(holder.Tree(), nullptr) << "a new callback drops the tree";
  EXPECT_EQ(errorOf([&] { holder.Evaluate(); }), "No object G");
  // The symbol callback already runs during parsing, so a forbidden name is refused before
  // anything is evaluated. Its message arrives without the usual heading.
  holder.SetText("y");
  EXPECT_EQ(errorOf([&] { holder.Parse(); }), "Only x is allowed");
}

TEST(Holder, ParsesWithTheParserItIsGiven) {
  // A parser that reads ~name as a symbol, as the named models' parser does.
  TKRVExpression holder(nullptr, "~a+2b");
  int created = 0;
  holder.OnCreateParser = [&](TKRVExpression&) {
    ++created;
    auto parser = std::make_unique<TKRVExprParserX>();
    parser->SymbolicReferences = true;
    return parser;
  };
  holder.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString& name) { return Variant(name == "a" ? 5 : 7); };
  // With a = 5 and b = 7, the text means 5 + 2*7 = 19. One parse must ask for exactly one parser.
  EXPECT_EQ(outcome(holder), "19");
  EXPECT_EQ(created, 1);
  holder.SetText("|-2|+1");  // parses only once its bars are marked
  EXPECT_NO_THROW(holder.Parse());
  holder.OnCreateParser = [](TKRVExpression&) { return nullptr; };
  // The tree must be dropped so that Parse asks the factory again; the null parser then has to end
  // in an error, not in a null access.
  holder.Invalidate();
  EXPECT_EQ(errorOf([&] { holder.Parse(); }), "Invalid class typecast");
}

TEST_F(HolderTest, MathNodesUseAClientConfiguredFromTheDocument) {
  // The constructor installs this object as the expression host and the destructor puts the
  // previous one back, so it must live through the whole evaluation.
  test::FakeExprHost host;
  problem.SetMathServerPath("http://example.test/mathserver/MathServ");
  problem.SetCaptionTitle("Exercise 1");
  QWidget control;
  problem.SetHostControl(&control);
  V.value = "3";
  addVariable(problem, "W", "~V^2");
  // The inner text is expanded once more, with variable values in parentheses.
  TKRVExpression holder(&problem, "MEVAL(~W)");
  // ~W expands to ~V^2 and then to (3)^2; the parentheses keep the power on the whole value, which
  // matters for a negative one. The fake client answers 42 whatever it is asked, so the recorded
  // requests are the real check: configuration first, then the expression.
  EXPECT_EQ(outcome(holder), "42");
  EXPECT_EQ(host.mathRequests, QStringList({"url http://example.test/mathserver/MathServ", "host",
                                            "srcid Exercise 1", "meval (3)^2"}));
}

}  // namespace
}  // namespace krv
