/*
 * Checks the layout, written forms and drawing of mixed numbers, a whole part beside a fraction.
 * The layout tests use fake metrics, so that the expected positions can be worked out by hand; the
 * drawing tests use a real font and take their positions from the measured node. The parts are the
 * node's items 0 to 2: whole part, numerator and denominator. An empty part makes the number
 * incomplete, and its display then depends on whether the document is editable.
 */
#include "equation/mixed_number.h"
#include "markup_test_support.h"
#include "platform/errors.h"

namespace krv::test {
namespace {

// Throws when the first node is of another kind, so that a test stops there instead of using a
// null node. The reference is good only as long as the document holds the node.
TQXEqMnum& MixedNumber(TQXEqDocument& document, const QString& markup) {
  document.SetAuthoring(true);
  document.SetMarkup(markup);
  document.EnsureLayout();
  auto* node = dynamic_cast<TQXEqMnum*>(document.Items(0));
  if (!node) throw KrvError("no mixed number");
  return *node;
}

using MixedNumberLayoutTest = FakeMetricsTest;

// Fake metrics: ascent 16, descent 4, internal leading 2, every character 10 wide; so
// the unit u is 20 and a digit row has ascent 14 and no descent.
TEST_F(MixedNumberLayoutTest, WholePartBesideACentredFraction) {
  TQXEqDocument document;
  TQXEqMnum& node = MixedNumber(document, "@MNUM{1;2;3}");
  // above = max(7, 2 + 0) + 14 = 21; below = max(20, 2 + 14) + 0 = 20; rule 8 up.
  EXPECT_EQ(node.RuleHeight, 8);
  // The rule's height moves the split between ascent and descent: 21 + 8 = 29 and 20 - 8 = 12, so
  // the height stays 41.
  EXPECT_EQ(node.Ascent(), 29);
  EXPECT_EQ(node.Descent(), 12);
  // 2 × 2 + 2 × 2 + 10 + 10.
  EXPECT_EQ(node.Width(), 28);
  EXPECT_EQ(node.MetricsEm(), 20);
  EXPECT_EQ(node.Items(0)->GetLeft(), 0);
  // The whole part shares the node's baseline: 29 - 14 = 15.
  EXPECT_EQ(node.Items(0)->GetTop(), 15);
  // The rule starts at 10 + 2 = 12, and the digit stands another 2 inside it.
  EXPECT_EQ(node.Items(1)->GetLeft(), 14);
  EXPECT_EQ(node.Items(1)->GetTop(), 0);
  EXPECT_EQ(node.Items(2)->GetLeft(), 14);
  EXPECT_EQ(node.Items(2)->GetTop(), 41 - 14);
}

TEST_F(MixedNumberLayoutTest, ATallWholePartMakesTheNodeAsTall) {
  TQXEqDocument document;
  TQXEqMnum& node = MixedNumber(document, "@MNUM{@OVERUNDER{1;2;3};2;3}");
  TQXEqNode* whole = node.Items(0);
  EXPECT_EQ(whole->Ascent(), 30);
  EXPECT_EQ(whole->Descent(), 16);
  // The fraction alone needs 29 and 12, so the whole part decides both sides and starts at the
  // node's top.
  EXPECT_EQ(node.Ascent(), 30);
  EXPECT_EQ(node.Descent(), 16);
  EXPECT_EQ(whole->GetTop(), 0);
}

TEST_F(MixedNumberLayoutTest, IncompleteIsHiddenUnlessEditable) {
  TQXEqDocument document;
  TQXEqMnum& hidden = MixedNumber(document, "@MNUM{1;;3}");
  EXPECT_EQ(hidden.Width(), 0);
  EXPECT_EQ(hidden.Height(), 0);

  TQXEqDocument editable;
  editable.SetEditable(true);
  TQXEqMnum& shown = MixedNumber(editable, "@MNUM{1;;3}");
  // The empty numerator is given the room of a digit, so the size equals that of the complete
  // number.
  EXPECT_EQ(shown.Width(), 28);
  EXPECT_EQ(shown.Height(), 41);
}

TEST_F(MixedNumberLayoutTest, WritesMarkupXmlAndClones) {
  TQXEqDocument document;
  TQXEqMnum& node = MixedNumber(document, "@MIX{1;2;3}");
  // @MIX is read as another spelling of the same node, but the writing uses @MNUM.
  EXPECT_EQ(document.WriteMarkup(), "@MNUM{1;2;3}");
  QStringList lines;
  node.WriteXML(lines, 1);
  EXPECT_EQ(lines, QStringList({" <mnum>", "  <mrow>", "<mn>1</mn>", "  </mrow>", "  <mrow>", "<mn>2</mn>",
                                "  </mrow>", "  <mrow>", "<mn>3</mn>", "  </mrow>", " </mnum>"}));
  std::unique_ptr<TQXEqNode> copy = node.Clone();
  ASSERT_TRUE(dynamic_cast<TQXEqMnum*>(copy.get()));
  EXPECT_EQ(copy->WriteMarkup(), "@MNUM{1;2;3}");

  auto row = [](const QString& text) {
    auto made = std::make_unique<TQXEqRow>();
    AddText(*made, text);
    return made;
  };
  // The rows are handed over to the node, which can write itself without belonging to a document.
  const TQXEqMnum given(row("4"), row("5"), row("6"));
  EXPECT_EQ(given.WriteMarkup(), "@MNUM{4;5;6}");
}

using MixedNumberDrawingTest = RealFontTest;

// Compares the exact grey, so a pixel covered by a digit or the rule does not count as shade.
bool IsShade(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(225, 225, 225); }

TEST_F(MixedNumberDrawingTest, AuthoringShadeAndRule) {
  TQXEqDocument document;
  TQXEqMnum& node = MixedNumber(document, "@MNUM{1;2;3}");
  // Leaves room around the node, so that the pixels just outside the shade are still inside the
  // image.
  const int margin = 4;
  const QImage image = Render(document, margin);
  const int w = node.Width();
  const int h = node.Height();
  // The shade covers the node and one pixel more to the right and below.
  EXPECT_TRUE(IsShade(image, margin, margin));
  EXPECT_TRUE(IsShade(image, margin + w, margin + h));
  EXPECT_FALSE(IsShade(image, margin + w + 1, margin + h));
  EXPECT_FALSE(IsShade(image, margin + w, margin + h + 1));
  // The rule, one pixel high, leaves out its end pixel.
  const int y = margin + node.Ascent() - node.RuleHeight;
  // The rule keeps 12 percent of the em clear on either side: from the whole part and from the
  // node's right edge.
  const int from = margin + node.Items(0)->Width() + node.EmPercent(12);
  const int to = margin + w - node.EmPercent(12);
  EXPECT_TRUE(IsInk(image, from, y));
  EXPECT_TRUE(IsInk(image, to - 1, y));
  EXPECT_FALSE(IsInk(image, to, y));
  EXPECT_FALSE(IsInk(image, from, y - 1));
  EXPECT_FALSE(IsInk(image, from, y + 1));
}

TEST_F(MixedNumberDrawingTest, HiddenDrawsNothingEditableShowsTheEmptyBox) {
  TQXEqDocument document;
  document.SetAuthoring(true);
  document.SetMarkup("x@MNUM{1;;3}");
  const QImage hidden = Render(document);
  TQXEqDocument plain;
  plain.SetMarkup("x");
  // Equal images mean that the hidden number leaves neither ink, nor authoring shade, nor extra
  // width behind the x.
  EXPECT_EQ(hidden, Render(plain));

  TQXEqDocument editable;
  editable.SetEditable(true);
  editable.SetAuthoring(true);
  editable.SetMarkup("@MNUM{1;;3}");
  auto& node = dynamic_cast<TQXEqMnum&>(*editable.Items(0));
  // Without a margin, positions in the document are pixel positions in the image, so
  // AbsoluteOrigin can be used directly.
  const QImage shown = Render(editable, 0);
  // The empty numerator box's outline in the default pen.
  TQXEqNode* box = node.Items(1);
  const QPoint at = box->AbsoluteOrigin();
  EXPECT_TRUE(IsInk(shown, at.x(), at.y()));
  EXPECT_TRUE(IsInk(shown, at.x() + box->Width() - 1, at.y() + box->Height() - 1));
}

}  // namespace
}  // namespace krv::test
