/*
 * Pins down the display markup that parsed expressions produce. Most tests are tables run through
 * expectTexts, which hands each source text to TextForm and compares the result. The later tests
 * parse a tree themselves, because they need a number-formatting host, the same tree after a
 * failure, or a second parse of the markup.
 */
#include <gtest/gtest.h>

#include "document/problem.h"
#include "expr/operator_nodes.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"
#include "expr_test_support.h"
#include "fake_expr_host.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::ParseText;
using test::TextForm;

struct Case {
  const char* text;
  const char* markup;
};

// A failing expression comes back from TextForm as its message, so error rows sit in the same
// tables. EXPECT_EQ lets the remaining rows run after a mismatch.
void expectTexts(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(TextForm(c.text), c.markup) << c.text;
}

// The sign disappears only where the factors stay readable side by side: 2*x gives 2x, but x*2
// keeps it, and so does sin(x)*2, where a bare 2 would seem part of the argument. A sign written
// as &TIMES; stays even before x.
TEST(TextForm, ProductsJuxtaposeOrWriteTheSign) {
  expectTexts({
      {"2*x", "2x"},
      {"x*2", "x*2"},
      {"2*3", "2*3"},
      {"x*y", "xy"},
      {"2*pi", "2&pi;"},
      {"2*sin(x)", "2sin x"},
      {"sin(x)*2", "sin x*2"},
      {"sin(x)*(a+b)", "sin x*(a+b)"},
      {"(a+b)*(c+d)", "(a+b)(c+d)"},
      {"(a+b)*3", "(a+b)(3)"},
      {"(a+b)*x", "(a+b)x"},
      {"2*(a+b)", "2(a+b)"},
      {"-2*x", "-2x"},
      {"3!*x", "3!x"},
      {"x^2*y", "x@SUP{2}*y"},
      {"2*x^2", "2x@SUP{2}"},
      {"a/b*c", "@DIV{a;b}c"},
      {"2&TIMES;x", "2&TIMES;x"},
      {"2&TIMES;3", "2&TIMES;3"},
  });
}

// Parentheses follow the tree, not the source: (a+b)-c drops them, while a-(b+c) needs them to
// keep its value. A minus in a denominator moves before the fraction, and two minuses cancel.
TEST(TextForm, SumsFractionsPowersAndLogic) {
  expectTexts({
      {"a-(b+c)", "a-(b+c)"},
      {"(a+b)-c", "a+b-c"},
      {"a+(-b)", "a+(-b)"},
      {"a-(-b)", "a-(-b)"},
      {"(a+b)^2", "(a+b)@SUP{2}"},
      {"x^2", "x@SUP{2}"},
      {"(-2)^2", "(-2)@SUP{2}"},
      {"(a/b)^2", "@DIV{a;b}@SUP{2}"},
      {"2^3^2", "2@SUP{3@SUP{2}}"},
      {"(sin x)^2", "(sin x)@SUP{2}"},
      {"-a/b", "-@DIV{a;b}"},
      {"a/(-b)", "-@DIV{a;b}"},
      {"(-a)/(-b)", "@DIV{a;b}"},
      {"a&DIV;b", "@DIV{a;b}"},
      {"-(-x)", "x"},
      {"-(-(-x))", "-x"},
      {"-(a+b)", "-(a+b)"},
      {"NOT NOT a", "a"},
      {"a OR b AND c", "a or b and c"},
      {"(a OR b) AND c", "(a or b) and c"},
      {"a<=b+1", "a<=b+1"},
      {"[1,2] CONTAINS [2]", "1,2 CONTAINS 2"},
  });
}

// Frac2Mnum(7,2) splits 7 into 3*2+1, giving 3;1;2; for -7 both whole part and numerator carry the
// sign. A zero remainder leaves just the whole number, and a zero whole part just the fraction.
// 4/8 is lowered to 1/2 only when the third argument is TRUE.
TEST(TextForm, Functions) {
  expectTexts({
      {"SIN^2 X", "sin@SUP{2} X"},
      {"tg^-1 x", "tg@SUP{-1} x"},
      {"arctg x", "arctg x"},
      {"sin(2x)", "sin(2x)"},
      {"sin(-x)", "sin(-x)"},
      {"exp(x)", "e@SUP{x}"},
      {"abs(x)", "@ABS{x}"},
      {"|x-1|", "@ABS{x-1}"},
      {"sqrt 4", "@RT{4}"},
      {"rtx(3,x)", "@RT{x;3}"},
      {"logx(2,x+1)", "log@SUB{2}(x+1)"},
      {"(x+1)!", "(x+1)!"},
      {"5!", "5!"},
      {"divx(a+1,b)", "(a+1)/b"},
      {"max(1,2,3)", "max(1,2,3)"},
      {"IfThen(a,b,c)", "IfThen(a,b,c)"},
      {"Frac2Mnum(7,2)", "@MNUM{3;1;2}"},
      {"Frac2Mnum(-7,2)", "@MNUM{-3;-1;2}"},
      {"Frac2Mnum(6,3)", "2"},
      {"Frac2Mnum(1,3)", "@DIV{1;3}"},
      {"Frac2Mnum(0,3)", "0"},
      {"Frac2Mnum(4,8,TRUE)", "@DIV{1;2}"},
      {"Frac2Mnum(4,8)", "@DIV{4;8}"},
      {"Frac2Mnum(0.5,2)", "Error evaluating expression: Frac2Mnum(0.5,2)\r\nFirst parameter of Frac2Mnum must be an integer"},
      {"Frac2Mnum(1,2.5)", "Error evaluating expression: Frac2Mnum(1,2.5)\r\nSecond parameter of Frac2Mnum must be an integer"},
      {"Frac2Mnum(1,2,'x')",
       "Error evaluating expression: Frac2Mnum(1,2,'x')\r\nThird parameter of Frac2Mnum must evaluate to true or false"},
  });
}

// Folding can be partial: x+2*3 becomes x+6. Fractions lose common factors, so 6/4 gives 3/2, and
// roots give up square factors: 12 is 4*3, hence 2@RT{3}.
TEST(TextForm, ReduceFoldsConstants) {
  expectTexts({
      {"REDUCE(2+3,'#')", "5"},
      {"REDUCE(6/4,'#')", "@DIV{3;2}"},
      {"REDUCE(6/3,'#')", "2"},
      {"REDUCE(-6/4,'#')", "-@DIV{3;2}"},
      {"REDUCE(2-5,'#')", "-3"},
      {"REDUCE(x+2*3,'#')", "x+6"},
      {"REDUCE(-(2+3),'#')", "-(2+3)"},
      {"REDUCE(2^10,'#')", "1024"},
      {"REDUCE(1/3)", "@DIV{1;3}"},
      {"REDUCE(1/8*2)", "@DIV{1;8}*2"},
      {"REDUCE(sqrt(12))", "2@RT{3}"},
      {"REDUCE(sqrt(16))", "4"},
      {"REDUCE(sqrt(7))", "@RT{7}"},
      {"REDUCE(sqrt(2*6))", "2@RT{3}"},
      {"REDUCE(x/4)", "@DIV{x;4}"},
      {"REDUCE(@RT{200000000})", "@RT{200000000}"},
      {"REDUCE(2+3)*x", "5x"},
      {"x*REDUCE(2+3)", "x*5"},
      {"REDUCE(1/0)", "Error evaluating expression: REDUCE(1/0)\r\nFloating point division by zero"},
      {"REDUCE((-8)^0.5)", "Error evaluating expression: REDUCE((-8)^0.5)\r\nInvalid floating point operation"},
  });
}

// With a document, folded numbers are shown by the document's number formatting.
TEST(TextForm, ReduceFormatsThroughTheDocument) {
  // Nothing below is handed this host; constructing it is enough for it to answer, so it must be
  // alive when GetText runs. Its reply joins mask and value, so "#|5x" proves that both arrived.
  struct MaskHost : test::FakeExprHost {
    QString FormatNumber(TKRVProblem&, const QString& mask, double value) override {
      return QStringLiteral("%1|%2").arg(mask).arg(value);
    }
    QChar GroupSeparator(TKRVProblem&) override { return u','; }
    bool DecimalComma(TKRVProblem&) override { return false; }
  } host;
  TKRVExprParserX parser;
  TKRVProblem problem;  // asked nothing: the host above answers for it
  parser.Problem = &problem;
  EXPECT_EQ(ParseText("REDUCE(2+3,'#')*x", parser)->GetText(false), "#|5x");
}

// A failing REDUCE operand leaves the tree as it was.
TEST(TextForm, FailingReduceOperandKeepsTheTree) {
  ExprPtr tree = ParseText("REDUCE(1/0)+x");
  const QString debug = tree->DebugText();
  // Asking twice matters: a tree left half folded by the first failure could give another text or
  // message the second time.
  EXPECT_EQ(errorOf([&] { tree->GetText(false); }), "Floating point division by zero");
  EXPECT_EQ(tree->DebugText(), debug);
  EXPECT_EQ(errorOf([&] { tree->GetText(false); }), "Floating point division by zero");
}

// The text reads back as a tree with the same value.
TEST(TextForm, TextParsesBackToTheSameValue) {
  TKRVExprParserX parser;
  parser.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString& name) {
    return Variant(name == "x" ? 1.5 : name == "y" ? -2.25 : 0.75);
  };
  // The values expose lost grouping: with x=1.5 and y=-2.25, x/(y/x)/(-y) is about -0.444, but
  // without the inner parentheses it would be about -0.198.
  for (const char* text : {"2*x*y-3*(x+y)^2/(1-x)", "-(x-y)/(-(2*x))", "SIN^2 X+cos(2x)*tg^-1 y", "2^x^y*(x*y)",
                           "x*(-y)*(2+x)", "abs(x-y)*sqrt(x+1)*(x+2)!", "x/(y/x)/(-y)", "(x*y)^-2"}) {
    ExprPtr tree = ParseText(text, parser);
    const QString markup = tree->GetText(false);
    ExprPtr reparsed = ParseText(markup, parser);
    EXPECT_EQ(ValueText(reparsed->Evaluate()), ValueText(tree->Evaluate())) << text << " -> " << markup.toStdString();
  }
}

}  // namespace
}  // namespace krv
