#include "equation/operator_node.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

using RowEditingTest = FakeMetricsTest;

TQXEqCaretEvent Deletion(TQXEqRow* row, int anchor, int position) {
  return TQXEqCaretEvent(TQXEqCaretEvent::kDelete, row, anchor, position);
}

void Type(TQXEqCharEvent& event, QChar ch) {
  event.Char = ch;
  event.Row->DoChar(event);
}

TEST_F(RowEditingTest, DeletingARangeInsideARunLeavesTheCaretAtItsStart) {
  TQXEqDocument document;
  AddText(document, "abc");
  TQXEqCaretEvent event = Deletion(&document, 1, 2);
  document.DeleteRange(event);
  EXPECT_EQ(document.WriteMarkup(), "ac");
  EXPECT_EQ(event.Position, 1);
  EXPECT_EQ(event.Anchor, 1);
  EXPECT_TRUE(event.Modified);
}

TEST_F(RowEditingTest, AnEmptyRangeDeletesTheStepAfterIt) {
  TQXEqDocument document;
  AddText(document, "abcd");
  TQXEqCaretEvent event = Deletion(&document, 3, 3);
  document.DeleteRange(event);
  EXPECT_EQ(document.WriteMarkup(), "abc");
}

TEST_F(RowEditingTest, DeletingAcrossChildrenRemovesWhatLiesBetween) {
  TQXEqDocument document;
  AddText(document, "ab");
  document.Add(std::make_unique<TestConstruct>());
  AddText(document, "cd");
  TQXEqCaretEvent event = Deletion(&document, 4, 1);
  document.DeleteRange(event);
  EXPECT_EQ(document.WriteMarkup(), "ad");
  EXPECT_EQ(event.Position, 1);
}

TEST_F(RowEditingTest, BackspaceAtTheStartOfAnArgumentSelectsTheConstructThenDeletesIt) {
  TQXEqDocument document;
  AddText(document, "a");
  auto* construct = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>()));
  AddText(*construct->Row(0), "x");
  TQXEqCaretEvent event = Deletion(construct->Row(0), -1, -1);
  construct->Row(0)->DeleteRange(event);
  EXPECT_EQ(event.Row, &document);
  EXPECT_EQ(event.Anchor, 1);
  EXPECT_EQ(event.Position, 2);
  EXPECT_TRUE(event.Extend);

  TQXEqCaretEvent second = Deletion(event.Row, event.Anchor, event.Position);
  document.DeleteRange(second);
  EXPECT_EQ(document.WriteMarkup(), "a");
}

TEST_F(RowEditingTest, BackspaceInAnInsertedBoxSelectsTheBox) {
  TQXEqDocument document;
  AddText(document, "a");
  TQXEqRow* box = AddBox(document);
  TQXEqCaretEvent event = Deletion(box, -1, -1);
  box->DeleteRange(event);
  EXPECT_EQ(event.Row, &document);
  EXPECT_EQ(event.Anchor, 1);
  EXPECT_EQ(event.Position, 2);
  EXPECT_TRUE(event.Extend);
  EXPECT_EQ(document.Count(), 2) << "nothing deleted";
}

TEST_F(RowEditingTest, TypingIntoAnInsertedBoxDissolvesItIntoTheRow) {
  TQXEqDocument document;
  AddText(document, "a");
  TQXEqRow* box = AddBox(document);
  AddText(document, "b");
  TQXEqCharEvent event(u'7', box, 0);
  box->DoChar(event);
  EXPECT_EQ(event.Row, &document);
  EXPECT_EQ(event.Position, 2);
  document.Width();
  ASSERT_EQ(document.Count(), 3);
  EXPECT_EQ(document.WriteMarkup(), "a7b");
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(1))->Kind, TQXEqTokenKind::Integer);
}

TEST_F(RowEditingTest, TypingAtTheStartOfARowThatBeginsWithAnArgumentRowInsertsBeforeIt) {
  TQXEqDocument document;
  AddRow(document);
  AddText(document, "x");
  TQXEqCharEvent event(u'7', &document, 0);
  document.DoChar(event);
  EXPECT_EQ(event.Row, &document);
  EXPECT_EQ(event.Position, 1);
  ASSERT_EQ(document.Count(), 3);
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(0))->Text, "7");
}

TEST_F(RowEditingTest, LessThenEqualsBecomesLessOrEqual) {
  TQXEqDocument document;
  TQXEqCharEvent event(u'<', &document, 0);
  Type(event, u'<');
  Type(event, u'=');
  EXPECT_EQ(document.WriteMarkup(), "&le;");

  event = TQXEqCharEvent(u'=', &document, 0);  // before the operator: a separate "="
  document.DoChar(event);
  EXPECT_EQ(document.WriteMarkup(), "=&le;");

  TQXEqCharEvent refused(u'\t', &document, 0);
  document.DoChar(refused);
  EXPECT_EQ(refused.Row, nullptr);
  EXPECT_EQ(document.Count(), 2);
}

TEST_F(RowEditingTest, ExtractRangeSplitsRunsAndReturnsTheMiddle) {
  TQXEqDocument document;
  AddText(document, "abcd");
  TQXEqNodeList cut = document.ExtractRange(1, 3);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(static_cast<TQXEqText*>(cut[0].get())->Text, "bc");
  EXPECT_EQ(cut[0]->Parent(), nullptr);
  ASSERT_EQ(document.Count(), 2);
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(0))->Text, "a");
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(1))->Text, "d");
  EXPECT_FALSE(document.Restructuring);
  EXPECT_TRUE(document.ExtractRange(2, 2).empty()) << "an empty range cuts nothing";
}

TEST_F(RowEditingTest, ReplaceRangeWrapsTheSelection) {
  {
    TQXEqDocument document;
    AddText(document, "abcd");
    TQXEqNodeList nodes;
    nodes.push_back(std::make_unique<TestConstruct>());
    TQXEqNode* construct = nodes[0].get();
    EXPECT_EQ(document.ReplaceRange(std::move(nodes), 0, 3, 1), construct);
    EXPECT_EQ(document.WriteMarkup(), "a@T{bc}d");
  }
  {
    TQXEqDocument document;
    AddText(document, "abcd");
    TQXEqNodeList nodes;
    nodes.push_back(std::make_unique<TQXEqRow>(TQXEqRow::kInsertedBoxMargin));
    nodes.push_back(std::make_unique<TQXEqOp>(2));
    TQXEqNode* plus = nodes[1].get();
    EXPECT_EQ(document.ReplaceRange(std::move(nodes), 0, 1, 3), plus);
    EXPECT_EQ(document.WriteMarkup(), "abc+d") << "the placeholder box gives way to the selection";
  }
}

TEST_F(RowEditingTest, CaretCommandsCrossConstructs) {
  // "ab", a construct with one row "x", "c": caret indexes 0..4 in the document.
  TQXEqDocument document;
  AddText(document, "ab");
  auto* construct = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>()));
  TQXEqRow* inner = construct->Row(0);
  AddText(*inner, "x");
  AddText(document, "c");
  struct Case {
    TQXEqRow* row;
    int position;
    unsigned char kind;
    bool extend;
    TQXEqRow* expectedRow;
    int expectedPosition;
  };
  const Case cases[] = {
      {&document, 2, TQXEqCaretEvent::kRight, false, inner, 0},
      {&document, 3, TQXEqCaretEvent::kLeft, false, inner, 1},
      {inner, 1, TQXEqCaretEvent::kRight, false, &document, 3},
      {inner, 0, TQXEqCaretEvent::kLeft, false, &document, 2},
      {&document, 3, TQXEqCaretEvent::kLeft, true, &document, 2},
      {&document, 1, TQXEqCaretEvent::kRight, false, &document, 2},
      {&document, 3, TQXEqCaretEvent::kHome, false, &document, 0},
      {&document, 1, TQXEqCaretEvent::kEnd, false, &document, 4},
      {inner, 1, TQXEqCaretEvent::kEnd, false, &document, 4},
      {&document, 2, TQXEqCaretEvent::kNextBox, false, inner, 0},
      {&document, 3, TQXEqCaretEvent::kPreviousBox, false, inner, 1},
  };
  for (const Case& c : cases) {
    TQXEqCaretEvent event(c.kind, c.row, c.position, c.position);
    event.Extend = c.extend;
    c.row->DoCaretEvent(event);
    EXPECT_EQ(event.Row, c.expectedRow) << int(c.kind) << " from " << c.position;
    EXPECT_EQ(event.Position, c.expectedPosition) << int(c.kind) << " from " << c.position;
  }
}

TEST_F(RowEditingTest, TabMovesBetweenInsertedBoxes) {
  TQXEqDocument document;
  TQXEqRow* first = AddBox(document);
  AddText(document, "x");
  TQXEqRow* second = AddBox(document);
  TQXEqCaretEvent event(TQXEqCaretEvent::kNextBox, first, 0, 0);
  first->DoCaretEvent(event);
  EXPECT_EQ(event.Row, second);
  EXPECT_EQ(event.Position, 0);
  event.Kind = TQXEqCaretEvent::kPreviousBox;
  second->DoCaretEvent(event);
  EXPECT_EQ(event.Row, first);
}

TEST_F(RowEditingTest, CaretIndexesOutsideTheRowAreTolerated) {
  TQXEqDocument document;
  AddText(document, "abc");
  auto* construct = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>()));
  AddText(*construct->Row(0), "x");
  for (TQXEqRow* row : {static_cast<TQXEqRow*>(&document), construct->Row(0)}) {
    for (int position : {-5, 99}) {
      for (unsigned char kind = TQXEqCaretEvent::kLeft; kind <= TQXEqCaretEvent::kPreviousBox; ++kind) {
        TQXEqCaretEvent event(kind, row, position, position);
        row->DoCaretEvent(event);
        EXPECT_NE(event.Row, nullptr);
      }
      TQXEqCaretEvent deletion = Deletion(row, position, position);
      row->DeleteRange(deletion);
      TQXEqCharEvent typed(u'z', row, position);
      row->DoChar(typed);
    }
  }
  document.Width();
  EXPECT_FALSE(document.WriteMarkup().isEmpty());
}

}  // namespace
}  // namespace krv::test
