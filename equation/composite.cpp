/*
 * Shared behaviour of constructs built from argument rows: finding the row under a point, moving
 * the caret in and out, selecting the whole construct, and writing it as markup or XML. Caret
 * moves that leave a row first try to select the construct in the row around it and otherwise go
 * to the list's own handling. The stack variant looks up vertical neighbours by the rows' laid-out
 * positions, not by their child order.
 */
#include "equation/composite.h"

#include "equation/caret_events.h"
#include "equation/formula_document.h"

namespace krv {

TQXEqComposite::TQXEqComposite(int rowCount) {
  for (int i = 0; i < rowCount; ++i) AddChild(std::make_unique<TQXEqRow>());
}

void TQXEqComposite::Paint(Canvas& /*canvas*/) {}

TQXEqRow* TQXEqComposite::Child(int index) const {
  TQXEqNode* item = Items(index);
  return item && item->IsRow() ? static_cast<TQXEqRow*>(item) : nullptr;
}

void TQXEqComposite::AddChild(std::unique_ptr<TQXEqRow> row) { Add(std::move(row)); }

TQXEqNode* TQXEqComposite::NodeAt(int x, int y) {
  TQXEqNode* hit = TQXEqList::NodeAt(x, y);
  if (hit != this) return hit;
  // Inside the construct but on none of its rows: the horizontally nearest row whose
  // vertical band holds the point.
  const int px = x - Left();
  const int py = y - Top();
  TQXEqNode* nearest = this;
  int best = 9999999;
  for (int i = 0; i < Count(); ++i) {
    TQXEqNode* child = Items(i);
    const int top = child->Top();
    const int left = child->Left();
    if (py < top || py > top + child->Height()) continue;
    int distance = 0;
    if (px < left) {
      distance = left - px;
    } else if (px > left + child->Width()) {
      distance = px - (left + child->Width());
    }
    if (distance < best) {
      best = distance;
      nearest = child;
    }
  }
  return nearest;
}

TQXEqRow* TQXEqComposite::FirstCaretRow() { return Count() > 0 ? Items(0)->FirstCaretRow() : nullptr; }

TQXEqRow* TQXEqComposite::LastCaretRow() { return Count() > 0 ? LastChild()->LastCaretRow() : nullptr; }

// Setting Extend reports that the construct was selected and not deleted, so its rows stay
// untouched.
void TQXEqComposite::DeleteRange(TQXEqCaretEvent& event) { event.Extend = true; }

void TQXEqComposite::CaretHome(TQXEqRow*& row, int& caretIndex) {
  if (Count() == 0) {
    TQXEqNode::CaretHome(row, caretIndex);
    return;
  }
  // The first empty row gets the caret, ready to be filled in. When none is empty, the caret goes
  // to the end of the first row.
  for (int i = 0; i < Count(); ++i) {
    TQXEqRow* child = Child(i);
    if (child && child->Count() == 0) {
      row = child;
      caretIndex = 0;
      return;
    }
  }
  if (TQXEqRow* first = Child(0)) {
    row = first;
    caretIndex = first->CaretCount();
  }
}

QString TQXEqComposite::WriteMarkup() const {
  QStringList rows;
  for (int i = 0; i < Count(); ++i) rows << Items(i)->WriteMarkup();
  return u'@' + Keyword() + u'{' + rows.join(u';') + u'}';
}

void TQXEqComposite::AdoptNodes(TQXEqNodeList nodes) {
  if (TQXEqRow* first = Count() > 0 ? Child(0) : nullptr) first->AppendNodes(std::move(nodes));
}

bool TQXEqComposite::SelectSelf(TQXEqCaretEvent& event, bool leftwards) {
  auto* row = dynamic_cast<TQXEqRow*>(Parent());
  // Without an extending selection, or outside a row, nothing is changed and the caller falls back
  // to the normal caret move.
  if (!event.Extend || !row) return false;
  const int index = row->IndexOf(this);
  const int start = row->SlotOf(index);
  const int end = row->SlotOf(index + 1);
  event.Row = row;
  // The anchor is replaced too, so the selection covers the construct as a whole: between slots 3
  // and 4, leaving leftwards gives position 3 and anchor 4, leaving rightwards the reverse.
  event.Position = leftwards ? start : end;
  event.Anchor = leftwards ? end : start;
  return true;
}

void TQXEqComposite::CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  if (!SelectSelf(event, true)) TQXEqList::CaretLeftFromChild(child, event);
}

void TQXEqComposite::CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  if (!SelectSelf(event, false)) TQXEqList::CaretRightFromChild(child, event);
}

void TQXEqComposite::WriteXMLElement(QStringList& lines, int level, const QString& opening,
                                     const QString& closing, bool indentOpening) const {
  const QString indent(level, QChar(u' '));
  lines << (indentOpening ? indent + opening : opening);
  for (int i = 0; i < Count(); ++i) Items(i)->WriteXML(lines, level + 1);
  lines << indent + closing;
}

bool TQXEqComposite::HiddenWhileIncomplete() const {
  const TQXEqDocument* document = Document();
  // A construct without a document is treated like one in a document that is not editable.
  if (document && document->Editable()) return false;
  for (int i = 0; i < Count(); ++i) {
    if (!Items(i)->AllBoxesFilled()) return true;
  }
  return false;
}

// --- TQXEqStack --------------------------------------------------------------------

TQXEqRow* TQXEqStack::NearestRow(int childIndex, bool above) {
  if (childIndex < 0 || childIndex >= Count()) return nullptr;
  // The tops compared below are valid only after layout.
  EnsureLayout();
  const int top = Items(childIndex)->Top();
  TQXEqRow* found = nullptr;
  int foundTop = 0;
  for (int i = 0; i < Count(); ++i) {
    TQXEqRow* row = Child(i);
    const int t = Items(i)->Top();
    if (!row || i == childIndex) continue;
    // Rows level with the starting child are skipped as well, so side-by-side rows are not
    // neighbours. From a top of 40 with others at 0 and 20, going up finds the row at 20.
    if (above ? (t >= top || t < 0) : (t <= top || t > Height())) continue;
    // The nearest wins; on ties the first in child order.
    if (!found || (above ? t > foundTop : t < foundTop)) {
      found = row;
      foundTop = t;
    }
  }
  return found;
}

TQXEqRow* TQXEqStack::RowAbove(int childIndex) { return NearestRow(childIndex, true); }

TQXEqRow* TQXEqStack::RowBelow(int childIndex) { return NearestRow(childIndex, false); }

}  // namespace krv
