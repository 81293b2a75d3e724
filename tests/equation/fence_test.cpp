/*
 * Tests the fences drawn beside, above or below a row: the room they take, the place they leave
 * for the row and the pixels they ink. The keyword in the markup sets the kind, and the kind
 * decides the sides and the width of the fence. Pixel probes are worked out from FenceWidth and
 * the measured sizes, on renders without a margin, so they follow when the layout changes.
 */
#include "equation/fence.h"
#include "markup_test_support.h"

namespace krv::test {
namespace {

// Fake metrics: ascent 16, descent 4, internal leading 2; the em is set per test. The
// rows hold a blank (ascent 14, descent 4) so that only the fences leave ink.
using FenceTest = FakeMetricsTest;

TQXEqCBrace* ReadBrace(TQXEqDocument& document, const QString& markup) { return ReadFirst<TQXEqCBrace>(document, markup); }

TEST_F(FenceTest, FenceWidthsAndRoom) {
  // An em of 9 makes the rounding visible: 20% of it is 1.8, which has to become 2 and not 1.
  fake_.fixedCharWidth = 9;
  // The order is the numbering of the kinds, entry 0 being kind 1, so a keyword must not be moved
  // or inserted without changing the formulas below.
  const char* const keywords[] = {"CBRACE", "CBRACEL", "CBRACER", "PAREN",  "PARENL",  "PARENR",
                                  "BRACE",  "BRACEL",  "BRACER",  "VECTOR", "VECTORL", "VECTORR",
                                  "GRINT",  "DBRACEL", "DBRACER", "HBRACE", "HBRACET", "HBRACEB"};
  for (int kind = 1; kind <= 18; ++kind) {
    const QString keyword = keywords[kind - 1];
    TQXEqDocument document;
    TQXEqCBrace* fence = ReadBrace(document, "@" + keyword + "{ }");
    ASSERT_TRUE(fence) << kind;
    EXPECT_EQ(fence->Kind(), kind);
    const bool doubleSquare = kind >= 13 && kind <= 15;
    const int fw = doubleSquare ? 6 : 4;
    EXPECT_EQ(fence->FenceWidth, fw) << keyword.toStdString();
    // r = round(20% of 9) = 2; the row is 9 wide.
    const int side = kind >= 16 ? 0 : ((kind - 1) % 3 == 0 ? 2 : 1);
    // Up to kind 15 the kinds come in threes: both sides, left, right. CBRACE (1) is 9 + 2 x (2 +
    // 4) = 21 wide, GRINT (13) 9 + 2 x (2 + 6) = 25 and CBRACER (3) 9 + 6 = 15.
    EXPECT_EQ(fence->Width(), 9 + side * (2 + fw)) << keyword.toStdString();
    const bool left = kind < 16 && (kind - 1) % 3 != 2;
    EXPECT_EQ(fence->Child(0)->Left(), left ? 2 + fw : 0) << keyword.toStdString();
    // The last three kinds lie above and below, above, or below the row, so they add to the height
    // and leave the width at 9.
    const int over = kind == 16 || kind == 17 ? 2 + fw : 0;
    const int under = kind == 16 || kind == 18 ? 2 + fw : 0;
    EXPECT_EQ(fence->Ascent(), 14 + over) << keyword.toStdString();
    EXPECT_EQ(fence->Descent(), 4 + under) << keyword.toStdString();
  }
}

TEST_F(FenceTest, FencesSpanTheFullHeight) {
  // Around an empty box a fence is still the font's ascent without internal leading
  // plus its descent high.
  TQXEqDocument empty;
  TQXEqCBrace* box = ReadBrace(empty, "@PAREN{}");
  EXPECT_EQ(box->Height(), 16 - 2 + 4);

  TQXEqDocument document;
  TQXEqCBrace* curly = ReadBrace(document, "@CBRACEL{@SUP{ }}");
  const int fw = curly->FenceWidth;
  const int b = curly->Height() - 1;
  const QImage image = Render(document, 0);
  EXPECT_TRUE(IsInk(image, fw, 0));
  EXPECT_TRUE(IsInk(image, 0, b / 2)) << "the point at the middle";
  EXPECT_TRUE(IsInk(image, fw - 2, b / 2 - 2));
  EXPECT_TRUE(IsInk(image, fw - 1, b - 1));
  // Everything right of the fence must stay clear, the gap before the row included.
  for (int y = 0; y <= b; ++y) {
    for (int x = fw + 1; x < curly->Width(); ++x) EXPECT_FALSE(IsInk(image, x, y)) << x << "," << y;
  }
}

TEST_F(FenceTest, OneSidedParenthesisLeavesNoRoomOnTheOtherSide) {
  TQXEqDocument document;
  TQXEqCBrace* paren = ReadBrace(document, "@PARENL{ }");
  const int r = 2;
  EXPECT_EQ(paren->Width(), 10 + r + paren->FenceWidth);
  EXPECT_EQ(paren->Child(0)->Left(), r + paren->FenceWidth);
  const QImage image = Render(document, 0);
  int ink = 0;
  for (int y = 0; y < paren->Height(); ++y) {
    for (int x = 0; x < paren->Width(); ++x) {
      if (!IsInk(image, x, y)) continue;
      ++ink;
      EXPECT_LE(x, paren->FenceWidth + 1) << "ink only on the left";
    }
  }
  // More inked pixels than rows, so the stroke is more than a thin line down the side.
  EXPECT_GT(ink, paren->Height());
}

TEST_F(FenceTest, SquareAngleAndHorizontalShapes) {
  TQXEqDocument document;
  document.SetMarkup("@BRACER{ }@VECTOR{ }@HBRACEB{ }");
  // The order of the markup must match the casts below, which are not checked at run time. All
  // three have the same ascent, so their tops share row 0, and the deeper HBRACEB does not shift
  // the others.
  document.EnsureLayout();
  auto* square = static_cast<TQXEqCBrace*>(document.Items(0));
  auto* angle = static_cast<TQXEqCBrace*>(document.Items(1));
  auto* under = static_cast<TQXEqCBrace*>(document.Items(2));
  const QImage image = Render(document, 0);
  const int fw = square->FenceWidth;
  const int b = square->Height() - 1;
  // The leftmost column of the right-hand fence, which takes up the last fw + 1 columns of the
  // construct.
  const int r = square->Width() - fw - 1;
  EXPECT_TRUE(IsInk(image, r, 0));
  EXPECT_TRUE(IsInk(image, r + fw, b / 2));
  EXPECT_TRUE(IsInk(image, r, b)) << "the foot runs to the left edge of the fence";
  EXPECT_FALSE(IsInk(image, r - 1, b));

  const int a = square->Width();
  EXPECT_TRUE(IsInk(image, a, b / 2)) << "the angle's point";
  EXPECT_TRUE(IsInk(image, a + fw, 0));
  EXPECT_FALSE(IsInk(image, a, 0));

  const int h = a + angle->Width();
  const int bottom = under->Height() - 1;
  EXPECT_TRUE(IsInk(image, h, bottom));
  EXPECT_TRUE(IsInk(image, h + under->Width() - 1, bottom - fw));
  // One row above the bottom the middle is empty, while the right end rises by fw: the shape is
  // open towards the row.
  EXPECT_FALSE(IsInk(image, h + under->Width() / 2, bottom - 1));
}

}  // namespace
}  // namespace krv::test
