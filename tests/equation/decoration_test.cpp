/*
 * Tests the room and the ink of constructs that decorate a single row with bars, arrows, rays,
 * braces or accents. Each test reads markup into a document of its own and compares the measured
 * sizes or the pixels of a render. The renders have no margin, so image coordinates are also the
 * construct's coordinates.
 */
#include "equation/decoration.h"
#include "markup_test_support.h"

namespace krv::test {
namespace {

// Fake metrics with an em of 10: E(6) = 1, A25 = A20 = 4 (the minimum). The rows hold a
// blank (ascent 14, descent 4, 10 wide), so that only the decorations leave ink.
using DecorationTest = FakeMetricsTest;

// The node belongs to the document, so the document has to stay alive as long as the pointer is
// used.
TQXEqComposite* ReadComposite(TQXEqDocument& document, const QString& markup) {
  return ReadFirst<TQXEqComposite>(document, markup);
}

TEST_F(DecorationTest, RoomAboveAndBelowTheRow) {
  struct Case {
    const char* keyword;
    int ascent;
    int descent;
    int width;
  };
  // Compare each entry with the bare row's 14, 4 and 10: OVERBAR adds 2 above, ARROWL 7 below and
  // a least width of 15. For the bars, ABS is 10 + 2 x 2 + 2 x 1 = 16 wide and NORM 10 + 4 + 2 x 4
  // = 22. One-sided forms keep the space on both sides: ABSL is 10 + 4 + 1 = 15.
  const Case cases[] = {
      {"OVERBAR", 16, 4, 10}, {"REP", 16, 4, 10},     {"UNDRBAR", 14, 6, 10},  {"OVDBBAR", 19, 4, 10},
      {"UNDBBAR", 14, 9, 10}, {"ARROWL", 14, 11, 15}, {"ARROWR", 14, 11, 15}, {"ARROWDB", 14, 11, 18},
      {"RAYL", 19, 4, 15},    {"RAYR", 19, 4, 15},    {"RAYDB", 19, 4, 18},   {"OVERBRC", 25, 4, 10},
      {"UNDRBRC", 14, 15, 10}, {"ARC", 19, 4, 10},    {"SLASH", 14, 4, 10},   {"HAT", 19, 4, 10},
      {"TILDE", 14 + 20, 4, 10}, {"ACCENT", 19, 4, 10}, {"UMLAUT", 17, 4, 10}, {"SIDOT", 19, 4, 10},
      // Bars: at least the font's ascent and descent; 2 E(20) and 1 pixel per bar, 4
      // per double bar.
      {"ABS", 16, 4, 16},     {"NORM", 16, 4, 22},    {"NORML", 16, 4, 18},   {"NORMR", 16, 4, 18},
      {"ABSL", 16, 4, 15},    {"ABSR", 16, 4, 15},
  };
  for (const Case& c : cases) {
    TQXEqDocument document;
    TQXEqComposite* construct = ReadComposite(document, QStringLiteral("@%1{ }").arg(c.keyword));
    ASSERT_TRUE(construct) << c.keyword;
    EXPECT_EQ(construct->Ascent(), c.ascent) << c.keyword;
    EXPECT_EQ(construct->Descent(), c.descent) << c.keyword;
    EXPECT_EQ(construct->Width(), c.width) << c.keyword;
    // What is added above pushes the row down by the same amount, for OVERBRC by 25 - 14 = 11.
    EXPECT_EQ(construct->Child(0)->Top(), c.ascent - 14) << c.keyword << ": the row on the baseline";
  }
  TQXEqDocument document;
  // The 10 wide row in a width of 15 leaves 5, and half of that is rounded down.
  EXPECT_EQ(ReadComposite(document, "@ARROWR{ }")->Child(0)->Left(), 2) << "centred in the least width";
}

TEST_F(DecorationTest, ArrowsRunUnderTheRowAndRaysOverIt) {
  TQXEqDocument arrow;
  auto* arrowR = ReadComposite(arrow, "@ARROWR{ }");
  const QImage under = Render(arrow, 0);
  // The row of the shaft. The construct is 14 + 11 = 25 high, so y is 22 and the head, reaching 2
  // rows to either side, ends in the last row, 24.
  const int y = arrowR->Height() - 2 - 1;
  EXPECT_GE(InkOf(under).top, 18) << "below the row's box";
  // The head: 6 pixels long, 4 wide, its point at the right edge less one.
  EXPECT_TRUE(IsInk(under, 14, y));
  EXPECT_TRUE(IsInk(under, 8, y - 2));
  EXPECT_TRUE(IsInk(under, 8, y + 2));
  EXPECT_FALSE(IsInk(under, 8, y - 3));
  EXPECT_FALSE(IsInk(under, 7, y - 2));
  EXPECT_TRUE(IsInk(under, 1, y)) << "the shaft starts at x = 1";
  EXPECT_FALSE(IsInk(under, 1, y - 1)) << "a head only on the right";

  TQXEqDocument ray;
  auto* rayR = ReadComposite(ray, "@RAYR{ }");
  const InkBox over = InkOf(Render(ray, 0));
  EXPECT_EQ(over.top, 0);
  // The ray has the 19 - 14 = 5 rows above the row to itself.
  EXPECT_LT(over.bottom, rayR->Child(0)->Top());

  TQXEqDocument both;
  ReadComposite(both, "@ARROWDB{ }");
  const QImage heads = Render(both, 0);
  // The y of the single arrow fits here too, since both constructs are 25 high. In the width of 18
  // the points are at 1 and 17 and the heads' wide ends at 7 and 11.
  EXPECT_TRUE(IsInk(heads, 1, y) && IsInk(heads, 7, y - 2) && IsInk(heads, 17, y) && IsInk(heads, 11, y + 2));
}

TEST_F(DecorationTest, BracesKeepTheirDepthAtAnySize) {
  for (int em : {10, 30}) {
    // Set before the document is read and measured, because the em goes into its layout. Tripling
    // it must not change the rows the braces cover.
    fake_.fixedCharWidth = em;
    TQXEqDocument over;
    ReadComposite(over, "@OVERBRC{ }");
    const InkBox top = InkOf(Render(over, 0));
    EXPECT_EQ(top.top, 0) << em;
    EXPECT_EQ(top.bottom, 10) << em;

    TQXEqDocument under;
    auto* brace = ReadComposite(under, "@UNDRBRC{ }");
    const InkBox bottom = InkOf(Render(under, 0));
    EXPECT_EQ(bottom.top, brace->Height() - 10) << em;
    EXPECT_EQ(bottom.bottom, brace->Height() - 1) << em;
  }
}

TEST_F(DecorationTest, OneSidedBarsAndNorms) {
  TQXEqDocument absLeft;
  auto* left = ReadComposite(absLeft, "@ABSL{ }");
  const QImage leftImage = Render(absLeft, 0);
  for (int y = 0; y < left->Height(); ++y) EXPECT_TRUE(IsInk(leftImage, 0, y)) << y;
  // A right edge of 0 also means that the bar is a single pixel wide.
  EXPECT_EQ(InkOf(leftImage).right, 0) << "only the left bar";

  TQXEqDocument normRight;
  auto* right = ReadComposite(normRight, "@NORMR{ }");
  const QImage rightImage = Render(normRight, 0);
  const int w = right->Width();
  EXPECT_TRUE(IsInk(rightImage, w - 1, 5));
  EXPECT_TRUE(IsInk(rightImage, w - 3, 5));
  // The double bar is two lines with a clear column between them.
  EXPECT_FALSE(IsInk(rightImage, w - 2, 5));
  EXPECT_EQ(InkOf(rightImage).left, w - 3) << "only the right double bar";
  // The side without a bar still keeps its space of 2, so the row does not start at 0.
  EXPECT_EQ(right->Child(0)->Left(), 2);
}

TEST_F(DecorationTest, AccentsHatsAndDotsSitOverTheMiddle) {
  for (const char* keyword : {"HAT", "ACCENT", "SIDOT", "UMLAUT", "ARC", "TILDE"}) {
    TQXEqDocument document;
    auto* construct = ReadComposite(document, QStringLiteral("@%1{ }").arg(keyword));
    const InkBox ink = InkOf(Render(document, 0));
    EXPECT_GE(ink.right, 0) << keyword;
    // The ends of the arc and the accent may reach a pixel into the row's box, where
    // glyphs leave room for their internal leading.
    EXPECT_LE(ink.bottom, construct->Child(0)->Top() + 1) << keyword << ": over the row";
    // Together with the next check this makes the ink reach across the middle: at a width of 10 it
    // has to start at 5 or before and end at 4 or after.
    EXPECT_LE(ink.left, construct->Width() / 2) << keyword;
    EXPECT_GE(ink.right, construct->Width() / 2 - 1) << keyword;
  }
}

}  // namespace
}  // namespace krv::test
