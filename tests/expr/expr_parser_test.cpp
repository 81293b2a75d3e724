/*
 * Checks the path from expression text to tree: which nodes a notation builds, which error a bad
 * text gives and at what column, and how options and callbacks take part. Most cases use helpers
 * that return the tree's debug text, the evaluated outcome, or the first syntax error with its
 * column after an @ sign. Tests of options and callbacks set up their own parser first, because
 * both act while the tree is being built. The last tests push depth, length and random input to
 * show that a bad text ends in an error.
 */
#include "expr/expr_parser.h"

#include <gtest/gtest.h>

#include <random>

#include "expr/answer_annotations.h"
#include "expr/function_node.h"
#include "expr/operator_nodes.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"
#include "expr_test_support.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::Debug;
using test::Outcome;
using test::ParseText;
using test::SyntaxErrorAt;

// The debug text names each node with its children in brackets, so grouping can be read from it.
// The sign applies after the power, -x^2 being Minus[Power[x,2]], but inside an exponent it
// belongs to the exponent, as in 2^-1. Subtraction and division group from the left, powers from
// the right. Two signs cancel, while NOT NOT a keeps both nodes. A second point starts a new
// factor, so 1.2.3 is 1.2 times .3.
TEST(ExprParser, BuildsTheTreeOfEveryNotation) {
  // Capital letters run together are split into factors unless a known name starts there: SINX is
  // sin[X], but COSEX becomes C·O·S·E·X. E is the constant when it stands alone, as in E X, and a
  // letter inside a run, as in EX. A function without parentheses takes the following product but
  // stops at the next function, so SIN X COS X is a product of two calls.
  struct Case {
    const char* text;
    const char* debug;
  } cases[] = {
      // implicit products, signs and precedence
      {"2x", "Multiply[2,x]"},
      {"2 -x", "Subtract[2,x]"},
      {"2(x+1)", "Multiply[2,Add[x,1]]"},
      {"(a)(b)", "Multiply[a,b]"},
      {"1.2.3", "Multiply[1.2,.3]"},
      {"-x^2", "Minus[Power[x,2]]"},
      {"--x", "x"},
      {"---x", "Minus[x]"},
      {"2^-1", "Power[2,Minus[1]]"},
      {"2^3^2", "Power[2,Power[3,2]]"},
      {"3!^2", "Power[fact[3],2]"},
      {"2^3!", "Power[2,fact[3]]"},
      {"a-b+c", "Add[Subtract[a,b],c]"},
      {"a/b*c", "Multiply[Divide[a,b],c]"},
      {"2&times;3&DIV;4", "Divide[Multiply[2,3],4]"},
      {"x@SUP{2}", "Power[x,2]"},
      // logic and relations
      {"NOT a = b", "Not[EQ[a,b]]"},
      {"NOT NOT a", "Not[Not[a]]"},
      {"a OR b AND c", "Or[a,And[b,c]]"},
      {"a<>b", "NE[a,b]"},
      {"[1,2] CONTAINS [1]", "CONTAINS[List[1,2],List[1]]"},
      {"[1,[2,3]] ONLY x", "ONLY[List[1,List[2,3]],x]"},
      // letters, constants and symbols
      {"EX", "Multiply[E,X]"},
      {"E X", "Multiply[2.71828182845905,X]"},
      {"PI", "3.14159265358979"},
      {"&alpha;", "&alpha;"},
      {"SINX", "sin[X]"},
      {"COSEX", "Multiply[Multiply[Multiply[Multiply[C,O],S],E],X]"},
      {"TRUE", "True"},
      // functions
      {"SIN 2X", "sin[Multiply[2,X]]"},
      {"SIN X COS X", "Multiply[sin[X],cos[X]]"},
      {"sin(2x)y", "Multiply[sin[Multiply[2,x]],y]"},
      {"SIN^-1 X", "arcsin[X]"},
      {"SIN@SUP{-1}X", "arcsin[X]"},
      {"TGH^-1 X", "arctgh[X]"},
      {"SIN^2 X", "Power[sin[X],2]"},
      {"SQRT X^2", "sqrt[Power[X,2]]"},
      {"(SQRT(X))^2", "Power[sqrt[X],2]"},
      {"LOG@SUB{2}(8)", "logx[2,8]"},
      {"LOG 100", "log[100]"},
      {"@RT{8;3}", "rtx[3,8]"},
      {"@RT{9}", "sqrt[9]"},
      {"@DIV{1;2}", "Divide[1,2]"},
      {"|x|+|y|", "Add[abs[x],abs[y]]"},
      {"@ABS{-x}", "abs[Minus[x]]"},
      {"MAX(1,2,3)", "max[1,2,3]"},
      {"MIN_(1,2)", "min[1,2]"},
      {"LOGX(2,8)", "logx[2,8]"},
      {"FILLARRAY(3,1)", "FillArray[3,1]"},
      {"SUBARRAY([1,2],1,1)", "SubArray[List[1,2],1,1]"},
      {"IFTHEN(a,1,2)", "IfThen[a,1,2]"},
      // pairs, mixed numbers and service nodes
      {"(1,2)", "Pair[1,2]"},
      {"@MNUM{2;1;4}", "Mnum[2,1,4]"},
      {"~A.value", "~A.value"},
      {"~[A.value]", "~A.value"},
      {"'it''s'", "it's"},
      {"@obj.size(1,x)", "@obj.size(1,x)"},
      {"@@x", "@$x"},
      {"$PV(0.05,10,100)", "$PV(0.05,10,100)"},
      {"REDUCE(x/4)", "Reduce[@DIV{x;4}]"},
      {"SYMEQ('a','b','NUMERIC')", "SYMEQ[\"a\",\"b\",\"numeric\"]"},
  };
  // Some notations reorder their parts: @RT{8;3} puts the degree first as rtx[3,8], and
  // LOG@SUB{2}(8) the base first as logx[2,8]. An exponent of -1 after a function name selects the
  // inverse function, while 2 squares the result.
  for (const Case& c : cases) {
    EXPECT_EQ(Debug(QString::fromUtf8(c.text)), c.debug) << c.text;
  }
}

TEST(ExprParser, ReportsTheFirstErrorWithItsNumberTextAndColumn) {
  // The column counts from 1 and marks where the parser gave up; for three spaces that is 4, just
  // past the end. Relations do not chain, so a<b<c stops at the second <, and a pair has two
  // parts, so (1,2,3) stops at the second comma. A missing closing bar is reported as a missing ?,
  // the sign that MarkAbsBars puts in place of closing bars.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "invalid Expression @1"},
      {"   ", "invalid Expression @4"},
      {"a<b<c", "Text after end of valid expression @4"},
      {"[1,2]+3", "Text after end of valid expression @6"},
      {"SQRT(X)^2", "Text after end of valid expression @8"},
      {"(1,2,3)", "\")\" expected @5"},
      {"||x||", "invalid FactorPower @2"},
      {"2*", "invalid FactorPower @3"},
      {"[a=b]", "\"]\" expected @3"},
      {"|x", "\"?\" expected @3"},
      {"SQRT", "invalid FunctionParam @5"},
      {"SQRT SQRT 4", "invalid FunctionParam @6"},
      {"LOG@SUB{(2)}8", "invalid FunctionLogExpr @9"},
      {"@CNUM{x}", "invalid CommaNumberLiteral1 @7"},
      {"@CNUM{(x)}", "invalid CommaNumberLiteral1 @8"},
      {"@CURR{$5}", "invalid CurrencyNumberLiteral @7"},
      {"@CURR{(x)}", "invalid CurrencyNumberLiteral @8"},
      {"@NEGP{(5)}", "invalid NegParenNumberLiteral @7"},
      {"@NEGP{5", "\"}\" expected @8"},
      {"NUM(5)", "string_ expected @5"},
      {"@MNUM{1;x;2}", "invalid NumberLiteralVar @9"},
      {"MIN 2", "\"(\" expected @5"},
      {"AB+", "invalid FactorPower @4"},
      {"2 # 3", "Text after end of valid expression @3"},
      {"a\n+*b", "invalid FactorPower @1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SyntaxErrorAt(QString::fromUtf8(c.text)), c.error) << c.text;
  }
}

TEST(ExprParser, HolderMessagesOfSyntaxErrors) {
  // A syntax error is introduced by "Error in expression" and ends with the column, which sets it
  // apart from the "Error evaluating expression" of a tree that parsed but failed later.
  EXPECT_EQ(Outcome("a<b<c"), "Error in expression: a<b<c\r\nText after end of valid expression near column 4");
  EXPECT_EQ(Outcome("(1,2,3)"), "Error in expression: (1,2,3)\r\n\")\" expected near column 5");
  EXPECT_EQ(Outcome("||x||"), "Error in expression: ||x||\r\ninvalid FactorPower near column 2");
  // The source text is taken as it stands, even with placeholders in it.
  EXPECT_EQ(Outcome("50%1"), "Error in expression: 50%1\r\nText after end of valid expression near column 3");
}

TEST(ExprParser, ErrorMessagesOfEveryNumber) {
  TKRVExprParserX parser;
  EXPECT_EQ(parser.ErrorMessage(0, ""), "EOF expected");
  EXPECT_EQ(parser.ErrorMessage(9, ""), "string_ expected");
  EXPECT_EQ(parser.ErrorMessage(10, ""), "\"OR\" expected");
  EXPECT_EQ(parser.ErrorMessage(40, ""), "\")\" expected");
  EXPECT_EQ(parser.ErrorMessage(135, ""), "\"FALSE\" expected");
  EXPECT_EQ(parser.ErrorMessage(136, ""), "not expected");
  EXPECT_EQ(parser.ErrorMessage(161, ""), "invalid AddOp");
  EXPECT_EQ(parser.ErrorMessage(200, ""), "Text after end of valid expression");
  // A number without a text of its own falls back to the number itself. The second argument is
  // added in parentheses unless it is blank, which is why " " adds nothing.
  EXPECT_EQ(parser.ErrorMessage(300, " "), "Error: 300");
  EXPECT_EQ(parser.ErrorMessage(300, "x"), "Error: 300 (x)");
  EXPECT_EQ(TKRVExprParser::Version(), "0.0.0.410");
}

TEST(ExprParser, ConversionFailuresEndTheParseWithTheirOwnError) {
  // It is turning the text into a number that fails here, not the grammar, and that exception
  // leaves the parser unchanged, without a column.
  EXPECT_EQ(errorOf([] { ParseText("NUM('')"); }), "'' is not a valid floating point value");
  EXPECT_EQ(errorOf([] { ParseText("3*."); }), "'' is not a valid floating point value");
}

TEST(ExprParser, MarkAbsBarsSkipsQuotedText) {
  QString text = "|a| + '|' + \"|\" + |b|";
  // The text is changed in place: each closing bar becomes ?, so that the parser can tell it from
  // an opening one. Bars inside either kind of quotes must stay, or quoted text would be altered.
  TKRVExprParser::MarkAbsBars(text);
  EXPECT_EQ(text, "|a? + '|' + \"|\" + |b?");
}

TEST(ExprParser, OptionsAndCallbacksReachTheNodes) {
  TKRVExprParserX parser;
  // With this option ~A is read as a symbol, so it is reported under the name A and gets its value
  // from OnSymbolValue instead of a document.
  parser.SymbolicReferences = true;
  parser.MarkEquations = true;
  parser.FunctionPowers = true;
  QStringList reported;
  parser.OnSymbol = [&](TKRVExprSymbolicVar&, const QString& name) { reported.append(name); };
  parser.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString&) { return Variant(2.0); };
  ExprPtr tree = ParseText("~A = x^3", parser);
  EXPECT_EQ(reported, QStringList({"A", "x"}));
  const auto& relation = dynamic_cast<const TKRVExprRelational&>(*tree);
  EXPECT_TRUE(relation.IsEquation());
  // FunctionPowers puts the mark on an ordinary power such as x^3; without the option only the
  // SIN^2 X notation sets it.
  EXPECT_TRUE(dynamic_cast<const TKRVExprBinary&>(*relation.Right).FunctionPowerMark);
  EXPECT_EQ(ValueText(tree->Evaluate()), "-6");  // 2 - 2^3: the equation's difference

  TKRVExprParserX rejecting;
  // An exception from the callback stops the parse and comes out as it is. x is accepted and y is
  // not, and Root stays null, so no partly built tree is left behind.
  rejecting.OnSymbol = [](TKRVExprSymbolicVar&, const QString& name) {
    if (name != "x") throw KrvError("only x");
  };
  EXPECT_EQ(errorOf([&] { ParseText("2x+y", rejecting); }), "only x");
  EXPECT_EQ(rejecting.Root, nullptr);
}

TEST(ExprParser, ErrorEventMayRaiseItsOwnException) {
  TKRVExprParserX parser;
  ParseError seen;
  parser.OnError = [&](TKRVExprParser&, const ParseError& error) {
    seen = error;
    throw KrvError("custom");
  };
  EXPECT_EQ(errorOf([&] { ParseText("1+\n  )", parser); }), "custom");
  EXPECT_EQ(seen.Number, 159);
  EXPECT_EQ(seen.Line, 2);
  EXPECT_EQ(seen.Column, 3);
}

TEST(ExprParser, TrigPowersAndInverseNotation) {
  ExprPtr inverse = ParseText("SIN^-1 X");
  // The node is the inverse function itself; the flag remembers that it was written with an
  // exponent of -1.
  EXPECT_TRUE(dynamic_cast<const TKRVExprFunction&>(*inverse).InverseNotation);
  ExprPtr squared = ParseText("SIN^2 X");
  EXPECT_TRUE(dynamic_cast<const TKRVExprBinary&>(*squared).FunctionPowerMark);
  ExprPtr plain = ParseText("x^2");
  EXPECT_FALSE(dynamic_cast<const TKRVExprBinary&>(*plain).FunctionPowerMark);
}

TEST(ExprParser, AnnotationsOnlyInTheAnswerDisplayParser) {
  TKRVExprEvalParser parser;
  parser.AnnotationsEnabled = true;
  // An enabled annotation is replaced by its first argument in parentheses, so @num(3,1) leaves
  // (3). The name is matched without regard to case, as @SF shows.
  EXPECT_EQ(ParseText("@SF(2*x+1)*@num(3,1)", parser)->GetText(true), "(2x+1)(3)");
  // The name must match in full and have no member; otherwise the text stays an ordinary object
  // call.
  EXPECT_EQ(ParseText("@numx(3)", parser)->GetText(true), "@numx(3)");
  EXPECT_EQ(ParseText("@num.a(3)", parser)->GetText(true), "@num.a(3)");
  EXPECT_EQ(errorOf([&] { ParseText("@num(1,2,3,4)", parser); }), "@num requires 1 to 3 arguments");
  EXPECT_EQ(errorOf([&] { ParseText("@any(1,2)", parser); }), "@any requires 1 argument");
  EXPECT_EQ(errorOf([&] { ParseText("@tc", parser); }), "@tc requires 1 argument");
  // The default parser knows no annotations and keeps @sf(2) as an object call.
  EXPECT_EQ(ParseText("@sf(2)")->GetText(true), "@sf(2)");
}

// Deep input is an error, not a stack overflow.
TEST(ExprParser, NestingAndTreeDepthAreBounded) {
  const auto repeat = [](const char* piece, int times) { return QString(piece).repeated(times); };
  const QString deepParens = repeat("(", 5000) + "1" + repeat(")", 5000);
  // The limit is met at the 1001st parenthesis, long before the end of the text.
  EXPECT_EQ(SyntaxErrorAt(deepParens), "Expression is nested too deeply @1001");
  // A long flat row of operators is not nested: the message says what its limit is.
  const QString longSum = "1" + repeat("+1", 19999);
  // Each +1 takes two columns, so the 1001st operator stands at column 2002.
  EXPECT_EQ(SyntaxErrorAt(longSum), "Expression has more than 1000 operations in a row @2002");
  // Mixed operators and a chain inside parentheses count as a row too. Searching from position 0
  // and expecting 0 tests that the message starts with this text, whatever the column.
  for (const QString& text : {"2" + repeat("*2", 1500), repeat("1-", 1500) + "1", "1" + repeat(" OR 1", 1500),
                              "x" + repeat("/2+1", 1200), "(" + repeat("1+", 1200) + "1)"}) {
    EXPECT_EQ(SyntaxErrorAt(text).rfind("Expression has more than 1000 operations in a row @", 0), 0u)
        << text.left(20).toStdString();
  }
  // The openings are left unclosed on purpose: the depth limit must be met before the parser could
  // notice a missing end. Each kind of nesting is listed because each must be counted on its own
  // path.
  for (const QString& text : {repeat("[", 2000) + "1", repeat("NOT ", 2000) + "1", repeat("2^", 2000) + "1",
                              repeat("@MNUM{", 2000) + "1", repeat("@ABS{", 3000) + "1", repeat("-(", 3000) + "1",
                              repeat("SIN(", 3000) + "1", repeat("@RT{", 3000) + "1", repeat("IFTHEN(", 3000) + "1",
                              repeat("FILLARRAY(", 3000) + "1", repeat("$M(", 3000) + "1"}) {
    EXPECT_EQ(SyntaxErrorAt(text).rfind("Expression is nested too deeply", 0), 0u) << text.left(20).toStdString();
  }
  // Just inside the limits.
  EXPECT_EQ(Outcome(repeat("(", 999) + "7" + repeat(")", 999)), "7");
  // One start value and 998 additions give 999.
  EXPECT_EQ(Outcome("1" + repeat("+1", 998)), "999");
}

// Random token soup either parses or fails with an error; nothing else escapes.
TEST(ExprParser, RandomTokenStringsParseOrFailCleanly) {
  static const char* const pieces[] = {
      "1",   "2.5", ".",     "x",    "AB",   "E",    "(",     ")",     "[",     "]",   ",",     "+",
      "-",   "*",   "/",     "^",    "!",    "|",    "=",     "<",     "<>",    "NOT", "AND",   "SIN",
      "LOG", "@SUB", "{",    "}",    ";",    "@RT{", "@SUP{", "@MNUM{", "@CNUM{", "$",  "'a'",   "~A",
      "@o",  "$PV", "MIN",   "IFTHEN", "&pi;", "SQRT", "NUM",  "@NEGP{", "?",     " ",  "REDUCE", "SYMEQ"};
  // The fixed seed repeats the same texts on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(6);
  std::uniform_int_distribution<int> pick(0, std::size(pieces) - 1);
  // A length of 0 is included, so the empty text is tried as well.
  std::uniform_int_distribution<int> length(0, 12);
  int parsed = 0;
  for (int i = 0; i < 100000; ++i) {
    QString text;
    // The pieces are joined without separators, so neighbours can merge into other tokens, such as
    // 1 and 2.5 into 12.5.
    for (int n = length(random); n > 0; --n) text += QLatin1String(pieces[pick(random)]);
    try {
      ParseText(text);
      // Counted only when the parse returns. The handler takes KrvError alone, so an exception of
      // an unrelated type would fail the test.
      ++parsed;
    } catch (const KrvError&) {
    }
  }
  // Guards the test itself: if nearly all texts were rejected, the successful paths would hardly
  // be exercised.
  EXPECT_GT(parsed, 1000);
}

}  // namespace
}  // namespace krv
