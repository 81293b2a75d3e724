/*
 * Measures, draws and navigates a radical with an optional index row. The radicand is child 0 and
 * the index child 1, while the caret visits them in the opposite order, which is why the caret
 * methods are overridden. CalcMetrics fixes the box, and Layout and Paint work back from its right
 * and bottom edges.
 */
#include "equation/root.h"

#include <algorithm>

#include "equation/caret_events.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

TQXEqMetrics TQXEqSqrt::CalcMetrics() {
  const int em = EmWidth(GetFont());
  TQXEqNode* radicand = Radicand();
  int ascent = radicand->Ascent() + PercentOf(25, em) + 1;
  // With an em of 20 the sign takes 20 + 5 and the overbar's tail 2, so the box is 27 wider than
  // the radicand.
  int width = em + PercentOf(25, em) + PercentOf(10, em) + radicand->Width();
  if (TQXEqRow* index = Index()) {
    // The index has to be at script size before its width and height are read below.
    index->ScriptSize();
    width += PercentOf(20, em) + index->Width() - em / 2;
    ascent = std::max(ascent, em + index->Height() - radicand->Descent());
  }
  return TQXEqMetrics(ascent, radicand->Descent(), width, em);
}

void TQXEqSqrt::Layout() {
  const int em = MetricsEm();
  if (TQXEqRow* index = Index()) index->SetPosition(EmPercent(20), Height() - em - index->Height());
  TQXEqNode* radicand = Radicand();
  radicand->SetPosition(Width() - radicand->Width() - EmPercent(35), Height() - radicand->Height());
}

void TQXEqSqrt::Paint(Canvas& canvas) {
  const int m = MetricsEm();
  const int h = Height();
  TQXEqNode* radicand = Radicand();
  // Left edge of the sign itself: 0 for a square root, further right when an index widens the box.
  const int e = Width() - radicand->Width() - EmPercent(135);
  const int top = h - radicand->Height() - EmPercent(25) - 1;
  // A short rising tick, the long stroke down to the bottom of the box, the stroke up
  // to the overbar and the overbar over the radicand.
  canvas.polyline({{e + m / 8, h - m + 3 * m / 8 - m / 8},
                   {e + m / 4, h - m + m / 8},
                   {e + m / 2, h},
                   {e + m - m / 4, top},
                   {Width() - EmPercent(10), top}});
}

TQXEqNode* TQXEqSqrt::NodeAt(int x, int y) {
  EnsureLayout();
  const int lx = x - Left();
  // The radical sign itself belongs to the construct.
  const int signEdge = Index() ? Index()->Left() : EmPercent(50);
  // Left of the index, or within the first half em of a square root, a hit gives the radical.
  if (Contains(lx, y - Top()) && lx < signEdge) return this;
  return TQXEqComposite::NodeAt(x, y);
}

TQXEqRow* TQXEqSqrt::FirstCaretRow() { return LastChild()->FirstCaretRow(); }

TQXEqRow* TQXEqSqrt::LastCaretRow() { return Radicand(); }

void TQXEqSqrt::CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  TQXEqRow* index = Index();
  if (!event.Extend && index && child == Radicand()) {
    EnterRow(event, index, index->CaretCount());
    return;
  }
  if (!event.Extend && !child) {
    EnterRow(event, Radicand(), Radicand()->CaretCount());
    return;
  }
  // From the index, or from the radicand of a square root: out to the left.
  TQXEqComposite::CaretLeftFromChild(Items(0), event);
}

void TQXEqSqrt::CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  TQXEqRow* index = Index();
  if (!event.Extend && index && child == index) {
    EnterRow(event, Radicand(), 0);
    return;
  }
  if (!event.Extend && !child) {
    EnterRow(event, FirstCaretRow(), 0);
    return;
  }
  // From the radicand: out to the right.
  TQXEqComposite::CaretRightFromChild(LastChild(), event);
}

TQXEqRow* TQXEqSqrt::MarkupRow(int index, bool /*startsLine*/) {
  // The index row is created on demand; any further argument gets null.
  if (index == 1 && Count() < 2) AddChild(std::make_unique<TQXEqRow>());
  return index < Count() ? Child(index) : nullptr;
}

std::unique_ptr<TQXEqNode> TQXEqSqrt::Clone() const { return CloneAs<TQXEqSqrt>(false); }

void TQXEqSqrt::WriteXML(QStringList& lines, int level) const {
  const QString name = Index() ? QStringLiteral("mroot") : QStringLiteral("msqrt");
  WriteXMLElement(lines, level, name, true);
}

}  // namespace krv
