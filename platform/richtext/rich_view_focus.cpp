// Tab and Shift+Tab among the hosted controls of a view: in the order of the text, then
// on out of the view, whatever order the controls were made in.
#include <QApplication>
#include <algorithm>

#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"

namespace krv::rt {

namespace {

bool TakesTabFocus(const QWidget& widget) {
  const QWidget& receiver = widget.focusProxy() ? *widget.focusProxy() : widget;
  return (receiver.focusPolicy() & Qt::TabFocus) && receiver.isEnabled() && receiver.isVisible();
}

// Where Tab (`next`) or Shift+Tab enters a hosted control: the control itself, or for a
// control made of parts (a graph with its tool palette) its first (last) part that takes
// the focus by Tab; none.
QWidget* TabEntry(QWidget& control, bool next) {
  if (TakesTabFocus(control)) return &control;
  const QList<QWidget*> parts = control.findChildren<QWidget*>();
  const auto takes = [](const QWidget* part) { return TakesTabFocus(*part); };
  if (next) {
    const auto found = std::find_if(parts.begin(), parts.end(), takes);
    return found == parts.end() ? nullptr : *found;
  }
  const auto found = std::find_if(parts.rbegin(), parts.rend(), takes);
  return found == parts.rend() ? nullptr : *found;
}

}  // namespace

std::vector<QWidget*> RichView::controlsInTextOrder() const {
  // A table stands between the runs before its paragraph and those after it.
  std::vector<std::pair<std::pair<size_t, int>, QWidget*>> keyed;
  for (const auto& [run, widget] : runControls_) keyed.push_back({{run, 1}, const_cast<QWidget*>(widget)});
  if (layout_) {
    for (const auto& [table, widget] : tableControls_) {
      const auto paragraph = std::find_if(layout_->paragraphs.begin(), layout_->paragraphs.end(),
                                          [table = table](const LaidParagraph& p) { return p.table == static_cast<int>(table); });
      const size_t runsBefore = paragraph == layout_->paragraphs.end() ? SIZE_MAX : static_cast<size_t>(paragraph->runsBefore);
      keyed.push_back({{runsBefore, 0}, const_cast<QWidget*>(widget)});
    }
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QWidget*> controls;
  for (const auto& entry : keyed) controls.push_back(entry.second);
  return controls;
}

void RichView::keepTabChainInTextOrder() {
  tabChainHook_ = connect(qApp, &QApplication::focusChanged, this, ui::guard("Rich view focus", [this](QWidget* old, QWidget* now) {
            // Only a move of the focus to another widget: a control being destroyed clears
            // the focus (to none), and one destroyed earlier leaves the text to be laid out
            // again before its place in the text is known.
            if (tearingDown_ || dirty_ || formatting_ || !old || !now || !isAncestorOf(old) || isAncestorOf(now))
              return;
            // Once after the controls were laid out anew: a text of many controls walks
            // them all, and the focus leaves and comes back far more often than they move.
            if (!tabChainStale_) return;
            tabChainStale_ = false;
            ++tabChainsOrdered_;
            // Right after the view itself: a control hosted after the window's later
            // widgets were made would otherwise stand behind them in the chain.
            QWidget* before = this;
            for (QWidget* control : controlsInTextOrder()) {
              QWidget::setTabOrder(before, control);
              before = control;
            }
          }));
}

QWidget* RichView::tabTargetOutside(bool next) const {
  auto* self = const_cast<RichView*>(this);
  for (QWidget* w = next ? self->nextInFocusChain() : self->previousInFocusChain(); w && w != self;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (w->window() == window() && !isAncestorOf(w) && TakesTabFocus(*w)) return w;
  }
  return nullptr;
}

bool RichView::focusNextPrevChild(bool next) {
  QWidget* focus = QApplication::focusWidget();
  const std::vector<QWidget*> controls = controlsInTextOrder();
  const auto at = std::find_if(controls.begin(), controls.end(),
                               [focus](QWidget* c) { return focus && (c == focus || c->isAncestorOf(focus)); });
  if (at == controls.end()) return QAbstractScrollArea::focusNextPrevChild(next);
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  const auto index = at - controls.begin();
  for (auto i = index + (next ? 1 : -1); i >= 0 && i < static_cast<decltype(i)>(controls.size()); i += next ? 1 : -1) {
    if (QWidget* entry = TabEntry(*controls[static_cast<size_t>(i)], next)) {
      entry->setFocus(reason);
      return true;
    }
  }
  if (QWidget* outside = tabTargetOutside(next)) {
    outside->setFocus(reason);
    return true;
  }
  return QAbstractScrollArea::focusNextPrevChild(next);
}

}  // namespace krv::rt
