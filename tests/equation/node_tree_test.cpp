/*
 * Checks what the nodes of a formula tree have in common: insertion and moving, cached
 * measurements, positions, fonts, hit testing and drawing. Measurements are kept until a change
 * drops them, and a change walks up through the parents to make them measure again. Several tests
 * therefore measure the document first, change something, and then compare how often a construct
 * was measured. Asking the document for its width is what triggers the new measuring.
 */
#include "equation/char_node.h"
#include "formula_test_support.h"
#include "platform/errors.h"

namespace krv::test {
namespace {

TEST(PercentOf, RoundsHalvesToEven) {
  struct Case {
    int p, base, expected;
  };
  // 2.5 goes down to 2 and 3.5 up to 4, the even neighbour in both cases; -2.5 likewise gives -2.
  // 15% of 21 is 3.15, no half, and rounds as usual.
  for (const Case& c : {Case{25, 10, 2}, Case{25, 14, 4}, Case{50, 5, 2}, Case{15, 21, 3}, Case{50, 7, 4},
                        Case{-25, 10, -2}, Case{25, 0, 0}}) {
    EXPECT_EQ(PercentOf(c.p, c.base), c.expected) << c.p << "% of " << c.base;
  }
}

using NodeTreeTest = FakeMetricsTest;

TEST_F(NodeTreeTest, InsertAfterAppendsAtTheEndAndRaisesBeyondIt) {
  TQXEqRow row;
  AddText(row, "a");
  TQXEqNode* b = row.InsertAfter(std::make_unique<TQXEqText>("b"), row.Count() - 1);
  EXPECT_EQ(row.LastChild(), b);
  // Caught by hand because the message is checked too. Count() is one past the last valid index,
  // and the refused insertion must leave the row as it was.
  try {
    row.InsertAfter(std::make_unique<TQXEqText>("c"), row.Count());
    FAIL() << "no exception";
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), "Could not add child to list at this position.");
  }
  ASSERT_EQ(row.Count(), 2);
  EXPECT_EQ(row.WriteMarkup(), "ab");
}

TEST_F(NodeTreeTest, InsertOfAParentedNodeMovesIt) {
  TQXEqDocument document;
  auto* from = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>()));
  TQXEqText* moving = AddText(*from->Row(0), "x");
  TQXEqRow* to = AddRow(document);
  // Fills the caches first. Without this the construct would be measured for the first time below,
  // and the count would rise even if the move had marked nothing.
  document.Width();
  const int before = from->measurings;

  to->Insert(moving, 0);

  EXPECT_EQ(moving->Parent(), to);
  EXPECT_EQ(from->Row(0)->Count(), 0);
  document.Width();
  EXPECT_GT(from->measurings, before) << "the old parent is marked changed";
}

TEST_F(NodeTreeTest, ChangedStopsAtTheFirstParentWithoutCache) {
  TQXEqDocument document;
  auto* construct = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>()));
  TQXEqText* leaf = AddText(*construct->Row(0), "x");
  document.EnsureLayout();
  ASSERT_EQ(construct->measurings, 1);

  construct->Row(0)->Invalidate();  // drops the row and the leaf, not what is above
  // The row has no cache, so the walk ends there. The construct above keeps its measurements, and
  // asking for the width does not measure it again.
  leaf->Changed();
  document.Width();
  EXPECT_EQ(construct->measurings, 1);

  // Measuring the row alone restores its cache without touching the construct's count.
  construct->Row(0)->Width();
  leaf->SetText("y");  // the row holds a cache now: the change walks up to the document
  document.Width();
  EXPECT_EQ(construct->measurings, 2);
}

TEST_F(NodeTreeTest, PositionOfADeepNodeLaysOutTheEnclosingListsFirst) {
  TQXEqDocument document;
  AddText(document, "ab");  // 20 wide
  auto* construct = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>(1, 5)));
  TQXEqText* deep = AddText(*construct->Row(0), "x");

  EXPECT_FALSE(document.LaidOut());
  // Asking for a position is enough to lay out the document. The answer is relative to the
  // enclosing row, hence 0; the absolute origin adds 20 for the text and 5 for the row's place in
  // the construct.
  EXPECT_EQ(deep->GetLeft(), 0);
  EXPECT_TRUE(document.LaidOut());
  EXPECT_EQ(construct->GetLeft(), 20);
  EXPECT_EQ(construct->Row(0)->GetLeft(), 5);
  EXPECT_EQ(deep->AbsoluteOrigin(), QPoint(25, 0));
}

TEST_F(NodeTreeTest, ScriptAndChangedSizesHaveFloors) {
  struct Case {
    int points;
    int script;
  };
  // 20 gives 13 and 12 gives 8; in proportion 10 would give about 7, but the script size does not
  // go below 8.
  for (const Case& c : {Case{20, 13}, Case{12, 8}, Case{10, 8}}) {
    TQXEqDocument document;
    CanvasFont font = DefaultFormulaFont();
    font.spec.pointSize = c.points;
    document.SetFont(font);
    TQXEqRow* row = AddRow(document);
    row->ScriptSize();
    EXPECT_EQ(row->GetFont().spec.pointSize, c.script) << c.points << " pt";
  }
  TQXEqDocument document;
  TQXEqRow* row = AddRow(document);
  // 20 - 30 would be negative, so the size stops at 1.
  row->ChangeSize(-30);
  EXPECT_EQ(row->GetFont().spec.pointSize, 1);
  row->Invalidate();
  EXPECT_EQ(row->GetFont().spec.pointSize, 20) << "a child's own font is dropped with its caches";
}

TEST_F(NodeTreeTest, HitTestingFindsTheDeepestRow) {
  TQXEqDocument document;
  AddText(document, "ab");
  auto* construct = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>(1, 5)));
  AddText(*construct->Row(0), "x");
  document.EnsureLayout();

  EXPECT_EQ(document.NodeAt(5, 5), &document);
  // The text covers x 0 to 19 and the construct starts at 20 with its row at 25, so 27 lies in the
  // row and 22 in the gap before it.
  EXPECT_EQ(document.NodeAt(27, 5), construct->Row(0));
  EXPECT_EQ(document.NodeAt(22, 5), &document) << "in the construct's gap: the row around it answers";
  // The qualified call runs the list's own version, whatever a derived class overrides.
  EXPECT_EQ(construct->TQXEqList::NodeAt(22, 5), construct) << "a plain list answers itself";
  EXPECT_EQ(construct->TQXEqList::NodeAt(500, 5), nullptr);
}

TEST_F(NodeTreeTest, NamesShowClassAndToken) {
  TQXEqDocument document;
  TQXEqText* run = AddText(document, "12");
  document.Width();
  EXPECT_EQ(document.Name(), "TQXEqDocument");
  EXPECT_EQ(run->Name(), "TQXEqText: 12(integer)");
}

// A node whose drawing fails.
class FailingNode : public TQXEqChar {
 public:
  FailingNode() : TQXEqChar(u'x') {}
  // Only painting is replaced, so the node is measured like any other character and the failure
  // comes in the middle of drawing.
  void Paint(Canvas&) override { throw KrvError("paint failed"); }
};

TEST_F(NodeTreeTest, DrawingRestoresOriginAndFontWhenAChildThrows) {
  TQXEqDocument document;
  // The text puts the failing node 20 pixels to the right, so an origin left at its place would
  // differ from (0, 0).
  AddText(document, "ab");
  document.Add(std::make_unique<FailingNode>());
  document.Width();
  QImage image(100, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  Canvas canvas(painter);
  const CanvasFont before = canvas.font();

  EXPECT_THROW(document.Draw(canvas), KrvError);

  EXPECT_EQ(canvas.origin(), QPoint(0, 0));
  EXPECT_EQ(canvas.font(), before);
}

}  // namespace
}  // namespace krv::test
