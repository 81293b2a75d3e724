/*
 * Builds fractions, roots, long divisions, T-shaped checks and angle frames from markup, then
 * checks their sizes, the pixels they draw and the way the caret moves through them. Real fonts
 * serve where ink and font size matter; fake metrics serve where positions can be worked out by
 * hand. The nodes belong to their document, so the pointers taken from it are good only while it
 * lives. Tests that set markup themselves call EnsureLayout() before they read positions.
 */
#include "equation/check_layout.h"
#include "equation/fraction.h"
#include "equation/long_division.h"
#include "equation/operator_node.h"
#include "equation/root.h"
#include "markup_test_support.h"

namespace krv::test {
namespace {

// Sends one caret command to a row from a collapsed position. The handler writes the destination
// into the event, so the returned Row and Position tell where the caret went.
TQXEqCaretEvent Caret(unsigned char kind, TQXEqRow* row, int position) {
  TQXEqCaretEvent event(kind, row, position, position);
  row->DoCaretEvent(event);
  return event;
}

bool AnyInk(const QImage& image) { return !InkOf(image).Empty(); }

using FractionRealFontTest = RealFontTest;

// 20 points: the font height F is 30 and digits are 14 wide.
TEST_F(FractionRealFontTest, FractionRuleOverhangsItsRows) {
  TQXEqDocument document;
  auto* fraction = ReadFirst<TQXEqDivide>(document, "@DIV{1;2}");
  ASSERT_TRUE(fraction);
  EXPECT_EQ(fraction->MetricsEm(), 30);
  // That is 26: the 14-pixel digit, 2 pixels of rule beyond it on either side, and 4 clear pixels
  // outside the rule. The rule therefore covers x = 4 to 21, and the digit starts at 4 + 2 = 6.
  EXPECT_EQ(fraction->Width(), 14 + 2 * 2 + 2 * 4);
  EXPECT_EQ(fraction->AxisOffset, 12);
  EXPECT_EQ(fraction->Child(0)->Left(), 6);
  EXPECT_EQ(fraction->Child(1)->Top() + fraction->Child(1)->Height(), fraction->Height());

  // Without a margin, image pixels and document coordinates are the same, so layout values can be
  // used directly to look up ink.
  const QImage image = Render(document, 0);
  const int rule = fraction->Ascent() - 12;
  for (int x = 4; x <= 21; ++x) EXPECT_TRUE(IsInk(image, x, rule)) << x;
  EXPECT_FALSE(IsInk(image, 3, rule));
  EXPECT_FALSE(IsInk(image, 22, rule));
  EXPECT_FALSE(IsInk(image, 4, rule - 1)) << "one pixel thick";
  EXPECT_FALSE(IsInk(image, 4, rule + 1));
}

TEST_F(FractionRealFontTest, SmallFractionMeasuresAtScriptSize) {
  TQXEqDocument document;
  auto* small = ReadFirst<TQXEqDivide>(document, "@DIVSM{1;2}");
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->Small());
  EXPECT_EQ(small->GetFont().spec.pointSize, 13);
  EXPECT_EQ(small->Child(0)->Items(0)->GetFont().spec.pointSize, 13);
  EXPECT_EQ(small->MetricsEm(), small->GetTextMetrics().height());
  TQXEqDocument normal;
  EXPECT_LT(small->Width(), ReadFirst<TQXEqDivide>(normal, "@DIV{1;2}")->Width());
}

TEST_F(FractionRealFontTest, IncompleteFractionsShowOnlyWhileEditable) {
  // Emptiness works its way outward: the second numerator is a root without a radicand, and the
  // third denominator is a small fraction that lacks its own denominator. Both make the outer
  // fraction incomplete.
  for (const QString markup : {"@DIV{;2}", "@DIV{@RT{};2}", "@DIV{1;@DIVSM{x;}}"}) {
    TQXEqDocument shown;
    shown.SetEditable(true);
    auto* box = ReadFirst<TQXEqDivide>(shown, markup);
    EXPECT_GT(box->Width(), 0) << markup.toStdString();
    EXPECT_TRUE(AnyInk(Render(shown, 0))) << markup.toStdString();

    TQXEqDocument hidden;
    auto* none = ReadFirst<TQXEqDivide>(hidden, markup);
    EXPECT_EQ(QSize(none->Width(), none->Height()), QSize(0, 0)) << markup.toStdString();
    // The fraction takes no room here, so the margin supplies pixels to search and would also show
    // ink drawn outside the box.
    EXPECT_FALSE(AnyInk(Render(hidden, 2))) << markup.toStdString();
  }
}

TEST_F(FractionRealFontTest, TinyLongDivisionDrawsAStraightBracket) {
  TQXEqDocument document;
  // This only asks that something is drawn at such a size; the straight shape itself is checked
  // pixel by pixel in LongDivisionTooSmallForAnArcHasAStraightBracket.
  document.SetMarkup("@SIZE{@LDIV{a;b};-19}");
  EXPECT_TRUE(AnyInk(Render(document)));
}

TEST_F(FractionRealFontTest, TLayoutCentresTheEqualsSignOnTheVerticalLine) {
  TQXEqDocument document;
  auto* check = ReadFirst<TQXEqCheck>(document, "@CHECK{x=y+z;{a;bbb};{c;d}}");
  ASSERT_EQ(check->EntryCount(), 2);
  // The spacing unit of the whole layout, 20% of the 30-pixel em: 6 pixels.
  const int c = PercentOf(20, 30);
  TQXEqRow* heading = check->Heading();
  auto* equals = dynamic_cast<TQXEqOp*>(heading->Items(1));
  ASSERT_TRUE(equals);
  EXPECT_EQ(check->LeftWidth, check->LeftEntry(1)->Width()) << "bbb is the widest left entry";
  // The left column starts c from the edge and the line stands another c beyond it, at 6 +
  // LeftWidth + 6. The heading is shifted sideways until the middle of its equals sign falls on
  // that x.
  const int line = 2 * c + check->LeftWidth;
  EXPECT_EQ(heading->Left() + equals->Left() + equals->Width() / 2, line);
  // Entries are right-aligned in their columns, on their line's baseline.
  EXPECT_EQ(check->LeftEntry(0)->Left() + check->LeftEntry(0)->Width(), c + check->LeftWidth);
  EXPECT_EQ(check->LeftEntry(1)->Left(), c);
  EXPECT_EQ(check->RightEntry(0)->Left() + check->RightEntry(0)->Width(), check->Width() - c);
  EXPECT_EQ(check->RightEntry(1)->Left() + check->RightEntry(1)->Width(), check->Width() - c);
  // The horizontal rule lies at c plus the heading's height, and the first entries start c below
  // it. Later entries follow with a gap of c between them.
  const int firstLine = 2 * c + heading->Height();
  EXPECT_EQ(check->LeftEntry(0)->Top(), firstLine);
  EXPECT_EQ(check->LeftEntry(1)->Top(), firstLine + check->LeftEntry(0)->Height() + c);

  const QImage image = Render(document, 0);
  const int rule = c + heading->Height();
  EXPECT_TRUE(IsInk(image, c, rule));
  // The rule stops c short of the right edge, so its last pixel is at Width() - c - 1 and the next
  // one must be blank.
  EXPECT_TRUE(IsInk(image, check->Width() - c - 1, rule));
  EXPECT_FALSE(IsInk(image, check->Width() - c, rule));
  for (int y = rule; y < check->Height(); ++y) EXPECT_TRUE(IsInk(image, line, y)) << y;
}

// Fake metrics: ascent 16, descent 4, leading 2, 10 pixels a character; em 10, F 20; a
// text run without descender is 14 high.
using FractionLayoutTest = FakeMetricsTest;

TEST_F(FractionLayoutTest, SquareAndNthRoot) {
  TQXEqDocument document;
  document.SetMarkup("@RT{ }@RT{ ;3}");
  document.EnsureLayout();
  auto* square = static_cast<TQXEqSqrt*>(document.Items(0));
  // A blank radicand: ascent 14, descent 4, width 10. Ascent 14 + round(2.5) + 1;
  // width 10 + 2 + 1 + 10.
  EXPECT_EQ(QSize(square->Width(), square->Ascent()), QSize(23, 17));
  EXPECT_EQ(QPoint(square->Radicand()->Left(), square->Radicand()->Top()), QPoint(9, 3));
  EXPECT_EQ(square->Index(), nullptr);

  auto* nth = static_cast<TQXEqSqrt*>(document.Items(1));
  // The index grows the root upward: ascent max(17, 10 + 14 - 4).
  EXPECT_EQ(QSize(nth->Width(), nth->Ascent()), QSize(23 + 2 + 10 - 5, 20));
  EXPECT_EQ(QPoint(nth->Index()->Left(), nth->Index()->Top()), QPoint(2, 0));
  // The index widens the root by 2 + 10 - 5 = 7 and raises its ascent from 17 to 20, so the
  // radicand moves from (9, 3) to (16, 6).
  EXPECT_EQ(QPoint(nth->Radicand()->Left(), nth->Radicand()->Top()), QPoint(16, 6));
  // Every font measures alike under the fake metrics, so the smaller index font shows only in its
  // point size.
  EXPECT_EQ(nth->Index()->GetFont().spec.pointSize, 13);

  // The sign starts right of the index: the overbar ends round(10% of em) before the
  // right edge, over the radicand.
  const QImage image = Render(document, 0);
  const int x0 = square->Width();
  // The overbar's row: 24 - 18 - 2 - 1 = 3, which leaves 2 clear pixels between the bar and the
  // radicand.
  const int top = nth->Height() - nth->Radicand()->Height() - 2 - 1;
  EXPECT_TRUE(IsInk(image, x0 + nth->Width() - 2, top));
  EXPECT_FALSE(IsInk(image, x0 + nth->Width() - 1, top));
  EXPECT_FALSE(IsInk(image, x0 + 1, nth->Height() - 3)) << "no sign under the index";
  EXPECT_EQ(nth->NodeAt(x0 + 1, 20), nth) << "left of the index";
  // A point outside the child rows belongs to the root itself. The radicand covers x = 9 to 18, so
  // x = 4 misses it and x = 15 hits it.
  EXPECT_EQ(square->NodeAt(4, 10), square) << "on the radical sign";
  EXPECT_EQ(square->NodeAt(15, 10), square->Radicand());
}

TEST_F(FractionLayoutTest, NthRootCaretMeetsTheIndexFirst) {
  TQXEqDocument document;
  // Markup gives the radicand first and the index second, but the caret follows the order on the
  // page, index first. In the document, position 1 lies between a and the root, and position 2
  // between the root and b.
  document.SetMarkup("a@RT{x;3}b");
  document.EnsureLayout();
  auto* root = static_cast<TQXEqSqrt*>(document.Items(1));

  TQXEqCaretEvent enter = Caret(TQXEqCaretEvent::kRight, &document, 1);
  EXPECT_EQ(enter.Row, root->Index());
  TQXEqCaretEvent toRadicand = Caret(TQXEqCaretEvent::kRight, root->Index(), 1);
  EXPECT_EQ(toRadicand.Row, root->Radicand());
  EXPECT_EQ(toRadicand.Position, 0);
  TQXEqCaretEvent out = Caret(TQXEqCaretEvent::kRight, root->Radicand(), 1);
  EXPECT_EQ(out.Row, &document);
  EXPECT_EQ(out.Position, 2);

  // The way back mirrors the way in: moving left enters a row at its end, so the index is reached
  // at position 1, after its single character.
  TQXEqCaretEvent back = Caret(TQXEqCaretEvent::kLeft, &document, 2);
  EXPECT_EQ(back.Row, root->Radicand());
  TQXEqCaretEvent toIndex = Caret(TQXEqCaretEvent::kLeft, root->Radicand(), 0);
  EXPECT_EQ(toIndex.Row, root->Index());
  EXPECT_EQ(toIndex.Position, 1);
  TQXEqCaretEvent outLeft = Caret(TQXEqCaretEvent::kLeft, root->Index(), 0);
  EXPECT_EQ(outLeft.Row, &document);
  EXPECT_EQ(outLeft.Position, 1);

  // Tab follows the same order.
  EXPECT_EQ(Caret(TQXEqCaretEvent::kNextBox, root->Index(), 1).Row, root->Radicand());
  EXPECT_EQ(Caret(TQXEqCaretEvent::kPreviousBox, root->Radicand(), 0).Row, root->Index());
}

TEST_F(FractionLayoutTest, TabMovesBetweenNumeratorAndDenominator) {
  TQXEqDocument document;
  auto* fraction = ReadFirst<TQXEqDivide>(document, "@DIV{12;3}");
  // Tab enters the next row at its start, while the previous-box command enters at the end, which
  // is position 2 after "12".
  TQXEqCaretEvent tab = Caret(TQXEqCaretEvent::kNextBox, fraction->Child(0), 2);
  EXPECT_EQ(tab.Row, fraction->Child(1));
  EXPECT_EQ(tab.Position, 0);
  TQXEqCaretEvent back = Caret(TQXEqCaretEvent::kPreviousBox, fraction->Child(1), 0);
  EXPECT_EQ(back.Row, fraction->Child(0));
  EXPECT_EQ(back.Position, 2);
  EXPECT_EQ(Caret(TQXEqCaretEvent::kDown, fraction->Child(0), 1).Row, fraction->Child(1));
}

// Pixel checks draw blank rows (ascent 14, descent 4): the fake metrics do not match
// the glyphs drawn.
TEST_F(FractionLayoutTest, LongDivisionWithAWideQuotient) {
  TQXEqDocument document;
  // The rows hold 3, 2 and 4 blanks, so the dividend is 30 pixels wide, the divisor 20 and the
  // quotient 40. Three different widths show which row sets which distance.
  auto* division = ReadFirst<TQXEqLDiv>(document, "@LDIVQ{   ;  ;    }");
  // p15 = 2, p10 = 1, p20 = 2; the column is the quotient's 40 pixels.
  EXPECT_EQ(division->Ascent(), 14 + 18 + 2 + 1);
  EXPECT_EQ(division->Width(), 20 + 40 + 4 + 3 + 2);
  // The dividend is narrower than the column and starts at its left edge, level with the quotient.
  // Its top is 18 for the quotient's height, plus 2 of spacing and 1 for the bar.
  EXPECT_EQ(QPoint(division->Dividend()->Left(), division->Dividend()->Top()), QPoint(26, 21));
  EXPECT_EQ(QPoint(division->Quotient()->Left(), division->Quotient()->Top()), QPoint(26, 0));
  EXPECT_EQ(QPoint(division->Divisor()->Left(), division->Divisor()->Top()), QPoint(2, 21));

  const QImage image = Render(document, 0);
  // The bar from o = 23 to the right edge less p15, at y = 19; the bracket from there
  // down over t = 20 pixels bulges right by p20 halfway down.
  for (int x = 23; x < 67; ++x) EXPECT_TRUE(IsInk(image, x, 19)) << x;
  EXPECT_FALSE(IsInk(image, 67, 19));
  EXPECT_TRUE(IsInk(image, 24, 19 + 10));
  EXPECT_FALSE(IsInk(image, 23, 19 + 10));
}

TEST_F(FractionLayoutTest, LongDivisionTooSmallForAnArcHasAStraightBracket) {
  // This must come before the document measures anything. It makes the em 2 pixels, so 20% of it
  // is 0.4, which rounds to 0 and leaves the bracket no bulge.
  fake_.fixedCharWidth = 2;
  TQXEqDocument document;
  auto* division = ReadFirst<TQXEqLDiv>(document, "@LDIV{ ; }");
  ASSERT_EQ(division->EmPercent(20), 0);
  const QImage image = Render(document, 2);
  // o = 2 + 0 + 0; the bracket runs down from the bar over the dividend's height + 1.
  const int o = 2 + 2;
  for (int y = 0; y <= 18; ++y) EXPECT_TRUE(IsInk(image, o, 2 + y)) << y;
  EXPECT_FALSE(IsInk(image, o, 2 + 19));
}

TEST_F(FractionLayoutTest, AngleFrameAndSyntheticDivision) {
  TQXEqDocument document;
  document.SetMarkup("@CIS{ ; }@SYNDIV{ ; }");
  document.EnsureLayout();
  auto* cis = static_cast<TQXEqCIS*>(document.Items(0));
  auto* syndiv = static_cast<TQXEqCIS*>(document.Items(1));
  // The frames differ in the room kept for the stroke between the rows: 5 pixels for the slanted
  // one, 1 for the upright one. That gives widths of 29 and 25, and right rows at 19 and 15. Both
  // are 21 high, so the base line is at y = 20.
  EXPECT_EQ(QSize(cis->Width(), cis->Height()), QSize(10 + 4 + 10 + 5, 14 + 3 + 4));
  EXPECT_EQ(QSize(syndiv->Width(), syndiv->Height()), QSize(10 + 4 + 10 + 1, 14 + 3 + 4));
  EXPECT_EQ(syndiv->RightRow(), syndiv->Child(0)) << "the first row is drawn on the right";
  EXPECT_EQ(syndiv->RightRow()->Left(), 15);
  EXPECT_EQ(cis->RightRow()->Left(), 19);

  const QImage image = Render(document, 0);
  // CIS: a stroke from (17, 0) slanting down to (12, 20), then the base line.
  EXPECT_TRUE(IsInk(image, 17, 0));
  EXPECT_FALSE(IsInk(image, 12, 0));
  EXPECT_TRUE(IsInk(image, 12, 20));
  EXPECT_TRUE(IsInk(image, 28, 20));
  // SYNDIV: a corner at x = 12.
  const int s = cis->Width();
  EXPECT_TRUE(IsInk(image, s + 12, 0));
  EXPECT_TRUE(IsInk(image, s + 12, 20));
  EXPECT_TRUE(IsInk(image, s + 24, 20));
}

}  // namespace
}  // namespace krv::test
