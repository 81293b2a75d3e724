/*
 * Tests how the caret, clicks and deletions move between the rows of a construct and the row that
 * holds it. A test builds a document, sends an event to the row where the caret stands and reads
 * the answer from the same event, whose Row, Anchor and Position are changed in place. Positions
 * count the nodes of a row, so a construct takes up one position however many rows it has.
 */
#include "equation/scripts.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

// Fake metrics: every text run without descender is 14 high, 10 pixels a character.
using CompositeCaretTest = FakeMetricsTest;

// Anchor and position start out equal, so the event begins without a selection. DoCaretEvent
// writes its answer into the local event, and the caller gets that changed event back.
TQXEqCaretEvent Caret(unsigned char kind, TQXEqRow* row, int position, bool extend = false) {
  TQXEqCaretEvent event(kind, row, position, position);
  event.Extend = extend;
  row->DoCaretEvent(event);
  return event;
}

// Three rows one above the other, as a fraction stacks them: rows 0, 1, 2 from the top,
// the middle one indented by 20 pixels.
class ThreeRowStack : public TQXEqStack {
 public:
  ThreeRowStack() : TQXEqStack(3) {}
  TQXEqMetrics CalcMetrics() override {
    int height = 0;
    int width = 0;
    for (int i = 0; i < Count(); ++i) {
      height += Items(i)->Height();
      // The indent is added for every row, not just the middle one, so the stack is 20 wider than
      // its widest row and the shifted row fits whichever one is widest.
      width = std::max(width, Items(i)->Width() + 20);
    }
    // The descent is the remainder and not a second height / 2, so an odd height loses no pixel:
    // 43 splits into 21 and 22.
    return TQXEqMetrics(height / 2, height - height / 2, width, 10);
  }
  // Stacks the rows with the same heights that CalcMetrics added up, so the last row ends exactly
  // at the measured height.
  void Layout() override {
    int y = 0;
    for (int i = 0; i < Count(); ++i) {
      Items(i)->SetPosition(i == 1 ? 20 : 0, y);
      y += Items(i)->Height();
    }
  }
  std::unique_ptr<TQXEqNode> Clone() const override { return CloneAs<ThreeRowStack>(); }
  void WriteXML(QStringList&, int) const override {}
  QString Keyword() const override { return "STACK"; }
};

TEST_F(CompositeCaretTest, UpAndDownLeaveScriptsToTheBaseRow) {
  TQXEqDocument document;
  AddText(document, "xy");
  auto* sup = Filled(document, std::make_unique<TQXEqSuperScript>(), {"2"});
  auto* sub = Filled(document, std::make_unique<TQXEqSubScript>(), {"i"});
  document.EnsureLayout();

  TQXEqCaretEvent down = Caret(TQXEqCaretEvent::kDown, sup->Child(0), 0);
  EXPECT_EQ(down.Row, &document);
  // The target is found by x: the caret's place in the superscript is turned into the nearest
  // position of the base row.
  EXPECT_EQ(down.Position, document.CaretIndexAtX(sup->Child(0)->CaretRect(0).left(), 0));

  TQXEqCaretEvent up = Caret(TQXEqCaretEvent::kUp, sub->Child(0), 1);
  EXPECT_EQ(up.Row, &document);
  // The characters x and y, the superscript and the subscript take the indexes 0 to 3, so 4 is the
  // position behind the last node.
  EXPECT_EQ(up.Position, 4) << "the caret bar after the subscript's i lies at the row's end";

  // A move without a target leaves Row and Position as they were sent in.
  TQXEqCaretEvent stay = Caret(TQXEqCaretEvent::kDown, sub->Child(0), 1);
  EXPECT_EQ(stay.Row, sub->Child(0)) << "a subscript has no row below it";
  EXPECT_EQ(stay.Position, 1);
}

TEST_F(CompositeCaretTest, StackedRowsAreReachedUpAndDown) {
  TQXEqDocument document;
  auto* stack = Filled(document, std::make_unique<ThreeRowStack>(), {"a", "b", "c"});
  document.EnsureLayout();
  EXPECT_EQ(stack->RowAbove(1), stack->Child(0));
  EXPECT_EQ(stack->RowBelow(1), stack->Child(2));
  EXPECT_EQ(stack->RowAbove(0), nullptr);
  EXPECT_EQ(stack->RowBelow(2), nullptr);
  // An index beyond the last row is answered with null, just like an edge row.
  EXPECT_EQ(stack->RowBelow(7), nullptr);

  // The middle row spans x = 20 to 30, the rows above and below it 0 to 10. Both its start and its
  // end lie right of them, so Up and Down land on position 1 there.
  TQXEqCaretEvent up = Caret(TQXEqCaretEvent::kUp, stack->Child(1), 1);
  EXPECT_EQ(up.Row, stack->Child(0));
  EXPECT_EQ(up.Position, 1) << "the middle row's end lies right of the top row";
  TQXEqCaretEvent down = Caret(TQXEqCaretEvent::kDown, stack->Child(1), 0);
  EXPECT_EQ(down.Row, stack->Child(2));
  EXPECT_EQ(down.Position, 1);
}

TEST_F(CompositeCaretTest, ExtendingASelectionOutOfAConstructSelectsIt) {
  TQXEqDocument document;
  AddText(document, "a");
  auto* limits = Filled(document, std::make_unique<TQXEqOverUnder>(2), {"x", "y"});
  AddText(document, "b");

  // The "a" has index 0, the construct 1 and the "b" 2. Leaving to the left puts the caret at 1
  // and the anchor at 2, leaving to the right the other way round, so the whole construct is
  // selected and the caret is on the side it moved to.
  TQXEqCaretEvent left = Caret(TQXEqCaretEvent::kLeft, limits->Child(0), 0, true);
  EXPECT_EQ(left.Row, &document);
  EXPECT_EQ(left.Position, 1);
  EXPECT_EQ(left.Anchor, 2);

  TQXEqCaretEvent right = Caret(TQXEqCaretEvent::kRight, limits->Child(1), 1, true);
  EXPECT_EQ(right.Row, &document);
  EXPECT_EQ(right.Anchor, 1);
  EXPECT_EQ(right.Position, 2);

  TQXEqCaretEvent next = Caret(TQXEqCaretEvent::kRight, limits->Child(0), 1);
  EXPECT_EQ(next.Row, limits->Child(1)) << "without extending, Right enters the next row";
  EXPECT_EQ(next.Position, 0);
  TQXEqCaretEvent out = Caret(TQXEqCaretEvent::kRight, limits->Child(1), 1);
  EXPECT_EQ(out.Row, &document);
  EXPECT_EQ(out.Position, 2);
}

TEST_F(CompositeCaretTest, DeletingBackwardsIntoAConstructSelectsItFirst) {
  TQXEqDocument document;
  AddText(document, "a");
  Filled(document, std::make_unique<TQXEqSupSub>(), {"x", "2", "i"});
  AddText(document, "b");
  TQXEqCaretEvent first(TQXEqCaretEvent::kDelete, &document, 1, 1);  // Backspace after it
  document.DeleteRange(first);
  // The first deletion removes nothing: the event comes back as the selection 1 to 2, and the
  // document still has its three nodes.
  EXPECT_TRUE(first.Extend);
  EXPECT_EQ(first.Anchor, 1);
  EXPECT_EQ(first.Position, 2);
  EXPECT_EQ(document.Count(), 3);

  // Passing that selection back in is what removes the construct, so it takes two steps to lose
  // it.
  TQXEqCaretEvent second(TQXEqCaretEvent::kDelete, &document, first.Anchor, first.Position);
  document.DeleteRange(second);
  EXPECT_EQ(document.WriteMarkup(), "ab");
}

TEST_F(CompositeCaretTest, AClickOnNoRowGoesToTheNearestRowInItsBand) {
  TQXEqDocument document;
  auto* limits = Filled(document, std::make_unique<TQXEqOverUnder>(1), {"x", "abc", "u"});
  document.EnsureLayout();
  // The base "x" is centred at 10..20 under the 30-pixel "abc", 16..30 from the top.
  TQXEqRow* base = limits->Child(0);
  ASSERT_EQ(QRect(base->Left(), base->Top(), base->Width(), base->Height()), QRect(10, 16, 10, 14));
  // y = 20 lies in the base's band of 16 to 30, while x = 27 and x = 2 lie beside its 10 to 20.
  // The band decides, so the narrow row still gets the click.
  EXPECT_EQ(limits->NodeAt(27, 20), base);
  EXPECT_EQ(limits->NodeAt(2, 20), base);
  EXPECT_EQ(document.NodeAt(27, 20), base) << "the document hands the click to that row";
  // Child 1 is the upper row here although it comes second: the order of the children is not their
  // order from top to bottom.
  EXPECT_EQ(limits->NodeAt(15, 5), limits->Child(1)) << "a point on a row is that row's";
}

TEST_F(CompositeCaretTest, CaretHomeAndAdoptedSelections) {
  TQXEqDocument document;
  AddText(document, "ab");
  auto adopted = std::make_unique<TQXEqSupSub>();
  TQXEqNodeList nodes;
  nodes.push_back(std::move(adopted));
  TQXEqNode* pair = document.ReplaceRange(std::move(nodes), 0, 0, 2);
  auto* construct = static_cast<TQXEqSupSub*>(pair);
  EXPECT_EQ(construct->Child(0)->WriteMarkup(), "ab") << "the selection goes into the first row";

  // Start values that no valid answer has, so the checks below fail if CaretHome leaves either one
  // unset.
  TQXEqRow* row = nullptr;
  int index = -1;
  pair->CaretHome(row, index);
  EXPECT_EQ(row, construct->Child(1)) << "the first empty row";
  EXPECT_EQ(index, 0);

  // With the two empty rows filled, the same call falls back to the first row, where 2 is the
  // position behind "ab".
  AddText(*construct->Child(1), "2");
  AddText(*construct->Child(2), "i");
  pair->CaretHome(row, index);
  EXPECT_EQ(row, construct->Child(0)) << "all filled: the end of the first row";
  EXPECT_EQ(index, 2);
}

}  // namespace
}  // namespace krv::test
