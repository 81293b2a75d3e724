#include "equation/char_node.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

// Fake metrics: ascent 16, descent 4, leading 2, em 10; so h0 = A - L = 14.
using RowLayoutTest = FakeMetricsTest;

TEST_F(RowLayoutTest, EmptyBoxesMeasureTwoThirdsOfAnEmPlusTheirMargin) {
  TQXEqDocument document;
  TQXEqRow* box = AddBox(document);
  TQXEqRow* argument = AddRow(document);
  EXPECT_EQ(box->Width(), PercentOf(15, 10) + 6);
  EXPECT_EQ(argument->Width(), 6);
  EXPECT_EQ(box->Height(), 18);
  EXPECT_EQ(argument->Height(), 18);
  EXPECT_EQ(document.Width(), 14);
}

TEST_F(RowLayoutTest, SuperscriptIsRaisedByTwoThirdsOfThePrecedingElement) {
  TQXEqDocument document;
  TQXEqText* x = AddText(document, "x");
  auto* sup = static_cast<TestScript*>(document.Add(std::make_unique<TestScript>(TQXEqScriptKind::Superscript)));
  AddText(*sup->Row(0), "2");
  document.EnsureLayout();
  EXPECT_EQ(document.Ascent(), 14 + (2 * 14) / 3);
  EXPECT_EQ(x->Top(), 9);
  EXPECT_EQ(sup->Top(), 0);
  EXPECT_EQ(x->Top() + x->Ascent() - (sup->Top() + sup->Ascent()), (2 * 14) / 3);
  EXPECT_EQ(document.Descent(), 4) << "the document keeps its font's descent";
}

TEST_F(RowLayoutTest, ScriptAfterASubscriptIsPlacedAgainstTheSubscriptsTop) {
  TQXEqDocument document;
  AddText(document, "x");
  auto* sub = static_cast<TestScript*>(document.Add(std::make_unique<TestScript>(TQXEqScriptKind::Subscript)));
  AddText(*sub->Row(0), "i");
  auto* sup = static_cast<TestScript*>(document.Add(std::make_unique<TestScript>(TQXEqScriptKind::Superscript)));
  AddText(*sup->Row(0), "g");  // descent 4 > (14 div 3) div 3: raised above it
  document.EnsureLayout();
  // subscript: top 14 div 3 = 4 above the baseline, bottom 14 - 4 = 10 below it;
  // superscript after it (h = 4): 4 + 4 div 3 + 14 = 19 above the baseline.
  EXPECT_EQ(document.Ascent(), 19);
  EXPECT_EQ(document.Descent(), 10);
  EXPECT_EQ(sub->Top(), 19 - 4);
  EXPECT_EQ(sup->Top(), 0);
}

TEST_F(RowLayoutTest, TidyPassDissolvesNestedRowsAndRetokenizesJoinedRuns) {
  TQXEqDocument document;
  AddText(document, "a1");
  TQXEqRow* nested = AddRow(document);
  AddText(*nested, "2");
  AddText(*AddRow(*nested), "3b");
  AddBox(document);
  document.Width();
  ASSERT_EQ(document.Count(), 4);
  auto run = [&](int i) { return static_cast<TQXEqText*>(document.Items(i)); };
  EXPECT_EQ(run(0)->Text, "a");
  EXPECT_EQ(run(1)->Text, "123");
  EXPECT_EQ(run(1)->Kind, TQXEqTokenKind::Integer);
  EXPECT_EQ(run(2)->Text, "b");
  EXPECT_EQ(static_cast<TQXEqRow*>(document.Items(3))->Count(), 0) << "empty boxes stay";
  EXPECT_EQ(std::vector<int>(document.CaretSlots.begin(), document.CaretSlots.end()), (std::vector<int>{0, 1, 4, 5, 6}));
}

TEST_F(RowLayoutTest, TidyPassJoinsEachStretchOfRunsOnce) {
  TQXEqDocument document;
  for (const char* text : {"1", ",", "000", ",", "000"}) AddText(document, text);
  document.Add(std::make_unique<TQXEqParen>(u'('));
  for (const char* text : {"a", "b2", "c"}) AddText(document, text);
  document.Width();
  ASSERT_EQ(document.Count(), 5);
  auto run = [&](int i) { return static_cast<TQXEqText*>(document.Items(i)); };
  EXPECT_EQ(run(0)->Text, "1,000,000");
  EXPECT_EQ(run(0)->Kind, TQXEqTokenKind::Integer);
  EXPECT_EQ(run(2)->Text, "ab");
  EXPECT_EQ(run(3)->Text, "2");
  EXPECT_EQ(run(4)->Text, "c");
  EXPECT_EQ(document.WriteMarkup(), "@CNUM{1000000}(ab2c");
}

// Runs cut into tokens and rows dissolved keep every node in its order, however many
// pieces a row takes in: several runs that split, beside nodes that stay, and a long
// run (a list of 20,000 numbers shown as a formula took seconds when each piece was
// placed on its own; it takes milliseconds now).
TEST_F(RowLayoutTest, ManyRunsCutAndRowsDissolvedKeepTheirOrder) {
  TQXEqDocument document;
  AddText(document, "a1");
  document.Add(std::make_unique<TQXEqParen>(u'('));
  AddText(document, "b2c");
  TQXEqRow* nested = AddRow(document);
  AddText(*nested, "d");
  nested->Add(std::make_unique<TQXEqParen>(u'['));
  AddText(*AddRow(*nested), "e3");
  AddBox(document);
  document.Add(std::make_unique<TQXEqParen>(u')'));
  AddText(document, "4f");
  document.Width();
  QStringList nodes;
  for (int i = 0; i < document.Count(); ++i) nodes << document.Items(i)->WriteMarkup();
  EXPECT_EQ(nodes.join(u' ').toStdString(), "a 1 ( b 2 cd &lbracket; e 3  ) 4 f");

  const int count = 20000;
  TQXEqDocument numbers;
  numbers.SetMarkup(QStringLiteral("1.5,").repeated(count));
  numbers.Width();
  ASSERT_EQ(numbers.Count(), 2 * count);
  for (int i : {0, count, 2 * count - 2}) {
    EXPECT_EQ(numbers.Items(i)->WriteMarkup(), "1.5") << i;
    EXPECT_EQ(numbers.Items(i + 1)->WriteMarkup(), ",") << i;
  }
  EXPECT_EQ(numbers.WriteMarkup(), QStringLiteral("1.5,").repeated(count));
}

// Each node's box and place, depth first, as "Name left,top width ascent/descent".
void CollectBoxes(TQXEqNode& node, QStringList& boxes) {
  boxes << QStringLiteral("%1 %2,%3 %4 %5/%6")
               .arg(node.Name())
               .arg(node.Left())
               .arg(node.Top())
               .arg(node.Width())
               .arg(node.Ascent())
               .arg(node.Descent());
  if (TQXEqList* list = node.AsEqList()) {
    for (int i = 0; i < list->Count(); ++i) CollectBoxes(*list->Items(i), boxes);
  }
}

QStringList BoxesOf(TQXEqDocument& document) {
  document.EnsureLayout();
  QStringList boxes;
  CollectBoxes(document, boxes);
  return boxes;
}

// A row measures again after a change beside its runs; the runs that stay one token of
// the same kind keep what they measured, and the whole lays out as a formula read
// afresh from the same markup.
TEST_F(RowLayoutTest, ARowMeasuredAgainAfterAChangeLaysOutAsAFreshOne) {
  struct Case {
    const char* markup;
    const char* added;
  };
  const Case cases[] = {
      {"2x+sin(x)", "7"},            // the new run joins the last bracket's neighbour
      {"f(x)=3x^{2}-5x+1", "y"},     // a script between runs
      {"@DIV{12;5}+ab", "c1"},       // a construct; the new run splits in two tokens
      {"log(10)", "0"},              // digits join a number
      {"The price is 5", " and"},    // plain text joins plain text
  };
  for (const Case& c : cases) {
    TQXEqDocument edited;
    edited.SetInterpretFunctions(true);
    edited.SetMarkup(QString::fromUtf8(c.markup));
    BoxesOf(edited);
    AddText(edited, QString::fromUtf8(c.added));
    const QStringList after = BoxesOf(edited);

    TQXEqDocument fresh;
    fresh.SetInterpretFunctions(true);
    fresh.SetMarkup(edited.WriteMarkup());
    EXPECT_EQ(after, BoxesOf(fresh)) << c.markup << " + " << c.added;
  }
}

TEST_F(RowLayoutTest, BracketsPairAcrossAnotherKindAndStretchToTheirContent) {
  TQXEqDocument document;
  auto* open = static_cast<TQXEqParen*>(document.Add(std::make_unique<TQXEqParen>(u'(')));
  AddText(document, "a");
  auto* square = static_cast<TQXEqParen*>(document.Add(std::make_unique<TQXEqParen>(u'[')));
  AddText(document, "g");
  auto* close = static_cast<TQXEqParen*>(document.Add(std::make_unique<TQXEqParen>(u')')));
  document.Width();
  EXPECT_EQ(open->Partner(), close);
  EXPECT_EQ(close->Partner(), open);
  EXPECT_EQ(square->Partner(), nullptr);
  EXPECT_EQ(close->StretchAscent(), 14);
  EXPECT_EQ(close->StretchDescent(), 4);
  EXPECT_EQ(close->Descent(), 4);
  EXPECT_TRUE(document.AllBracketsMatched()) << "matching is checked only with functions on";
  document.SetInterpretFunctions(true);
  document.Width();
  EXPECT_FALSE(document.AllBracketsMatched());
}

TEST_F(RowLayoutTest, IntegerBeforeAnIntegerFractionIsWrittenAsAMixedNumber) {
  struct Case {
    const char* numerator;
    bool authoring;
    bool measured;
    const char* markup;
  };
  for (const Case& c : {Case{"1", false, true, "@MNUM{3;1;2}"}, Case{"1", false, false, "3 @DIV{1;2}"},
                        Case{"x", false, true, "3 @DIV{x;2}"}, Case{"1", true, true, "3 @DIV{1;2}"}}) {
    TQXEqDocument document;
    document.SetAuthoring(c.authoring);
    AddText(document, "3 ");
    auto* fraction = static_cast<TestFraction*>(document.Add(std::make_unique<TestFraction>()));
    AddText(*fraction->Row(0), c.numerator);
    AddText(*fraction->Row(1), "2");
    if (c.measured) document.Width();
    EXPECT_EQ(document.WriteMarkup(), c.markup) << c.numerator << c.authoring << c.measured;
  }
}

TEST_F(RowLayoutTest, LogBeforeXKeepsABlank) {
  for (const auto& [text, markup] : {std::pair{"logx", "log x"}, std::pair{"lnx", "lnx"}}) {
    TQXEqDocument document;
    document.SetInterpretFunctions(true);
    AddText(document, text);
    document.Width();
    EXPECT_EQ(document.WriteMarkup(), markup);
  }
}

TEST_F(RowLayoutTest, CaretGeometryFollowsTheChildren) {
  TQXEqDocument document;
  AddText(document, "ab");
  AddBox(document);
  document.EnsureLayout();
  EXPECT_EQ(document.CaretRect(0), QRect(-1, 0, 1, 14)) << "the run's height: no descender";
  EXPECT_EQ(document.CaretRect(1), QRect(9, 0, 1, 14));
  EXPECT_EQ(document.CaretRect(2), QRect(19, 0, 1, 14)) << "after the run, not before the box";
  EXPECT_EQ(document.CaretRect(3), QRect(28, 0, 1, 18));
  EXPECT_EQ(static_cast<TQXEqRow*>(document.Items(1))->CaretRect(0), QRect(23, 1, 1, 16));
  EXPECT_EQ(document.CaretIndexAtX(14, 0), 1);
  EXPECT_EQ(document.CaretIndexAtX(16, 0), 2);
  EXPECT_EQ(document.SelectionRect(1, 3), QRect(9, 0, 19, 18));
}

using RowRealFontTest = RealFontTest;

TEST_F(RowRealFontTest, EmptyBoxesAndDescentsAtTwentyPoints) {
  TQXEqDocument document;
  TQXEqRow* box = AddBox(document);
  TQXEqRow* argument = AddRow(document);
  EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(17, 27));
  EXPECT_EQ(QSize(argument->Width(), argument->Height()), QSize(14, 27));

  const QImage image = Render(document, 4);
  const int y = 4 + 13;
  EXPECT_FALSE(IsInk(image, 4 + 2, y));
  EXPECT_TRUE(IsInk(image, 4 + 3, y)) << "the outline starts at the margin";
  EXPECT_FALSE(IsInk(image, 4 + 8, y)) << "filled with the white default brush";
  EXPECT_TRUE(IsInk(image, 4 + 16, y));
  EXPECT_TRUE(IsInk(image, 4 + 8, 4 + 26));
  EXPECT_TRUE(IsInk(image, 4 + 17, y)) << "the argument row's box follows at once";

  TQXEqDocument ab;
  AddText(ab, "ab");
  EXPECT_EQ(ab.Descent(), 6);
  for (const auto& [text, descent] : {std::pair{"ab", 0}, std::pair{"gy", 6}}) {
    TQXEqDocument holder;
    auto* construct = static_cast<TestConstruct*>(holder.Add(std::make_unique<TestConstruct>()));
    AddText(*construct->Row(0), text);
    EXPECT_EQ(construct->Row(0)->Descent(), descent) << text;
  }
}

}  // namespace
}  // namespace krv::test
