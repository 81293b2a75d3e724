#pragma once

#include <QVarLengthArray>
#include <vector>

#include "equation/list.h"

namespace krv {

struct TQXEqCharEvent;

// A horizontal sequence of nodes on one baseline: the formula itself and every
// argument of a construct. An empty row nested in a construct is an empty box to type
// into. Before it measures, a row tidies its children (dissolves nested rows, joins
// and re-tokenizes text runs, pairs brackets); it gives every child a range of caret
// positions and carries out the editor's caret commands, typing and deletions.
class TQXEqRow : public TQXEqList {
 public:
  // The margin of the boxes the editor inserts directly into a row.
  static constexpr int kInsertedBoxMargin = 15;

  // A plain row (margin 0): documents, argument rows and rows the markup makes.
  TQXEqRow() { isRow_ = true; }
  // A row with a left margin in percent of em; above 0 it is an inserted box.
  explicit TQXEqRow(int marginPercent) : MarginPercent(marginPercent) { isRow_ = true; }
  TQXEqRow* AsEqRow() override { return this; }

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  void Invalidate() override;
  void Changed() override;
  bool Contains(int x, int y) override;
  TQXEqNode* NodeAt(int x, int y) override;
  QRect CaretRect(int index) override;
  int CaretIndexAtX(int x, int y) override;
  TQXEqRow* LastCaretRow() override { return this; }
  TQXEqRow* FirstCaretRow() override { return this; }
  TQXEqNode* InsertNodes(TQXEqNodeList nodes, int caretIndex) override;
  void DeleteRange(TQXEqCaretEvent& event) override;
  int CaretCount() override;
  bool IsNumber() const override;
  void CaretHome(TQXEqRow*& row, int& caretIndex) override;
  QRect SelectionRect(int from, int to) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString WriteMarkup() const override;
  bool AllBoxesFilled() const override;
  bool IsInteger() const override;
  void CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) override;
  void CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) override;

  bool HasMargin() const { return MarginPercent > 0; }

  // --- editing ------------------------------------------------------------------
  void DoCaretEvent(TQXEqCaretEvent& event);
  void DoChar(TQXEqCharEvent& event);
  // Cuts the children between two caret indexes out of the row (ends inside a text
  // run split it first). The caller owns them.
  TQXEqNodeList ExtractRange(int from, int to);
  // Replaces a caret range by `nodes`; nodes[wrapIndex] receives the cut children.
  // Answers the node whose CaretHome gives the new caret place.
  TQXEqNode* ReplaceRange(TQXEqNodeList nodes, int wrapIndex, int from, int to);
  TQXEqNode* NodeBeforeCaret(int caretIndex);

  // --- caret slots --------------------------------------------------------------
  // The caret index at which child i starts (measures the row first).
  int SlotOf(int i);
  // The child whose caret range holds the caret index; -1 for an empty row.
  int ChildAtCaret(int caretIndex);
  void BuildCaretSlots();

  // --- the tidy pass ------------------------------------------------------------
  void FlattenRows();
  void MergeTextRuns();
  void RetokenizeText();
  void MatchBrackets();

  // Caret index at which each child starts, plus the end: Count + 1 entries. Every row
  // of every formula keeps them, and most rows hold a few nodes: they stand inside the row.
  QVarLengthArray<int, 16> CaretSlots;
  // Left margin in percent of em.
  int MarginPercent = 0;
  // Set while a range is cut out or replaced: measuring then leaves text runs apart.
  bool Restructuring = false;

 private:
  void MoveLeft(TQXEqCaretEvent& event);
  void MoveRight(TQXEqCaretEvent& event);
  void MoveVertically(TQXEqCaretEvent& event, TQXEqScriptKind scripts);
  void MoveHome(TQXEqCaretEvent& event);
  void MoveEnd(TQXEqCaretEvent& event);
  void NextBox(TQXEqCaretEvent& event);
  void PreviousBox(TQXEqCaretEvent& event);
  void DeleteAtCaret(TQXEqCaretEvent& event);
  void EnsureCaretSlots();

  int cachedChild_ = 0;
};

// Enters `row` at `position` (sets the event's Row and Position).
void EnterRow(TQXEqCaretEvent& event, TQXEqRow* row, int position);

}  // namespace krv
