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

// Whether a hosted control or one of its parts may take the focus by Tab, shown or not:
// controls that only show values are disabled or take no focus. A control enabled later
// says so (RichView::eventFilter).
bool MayTakeTabFocus(const QWidget& control) {
  const auto may = [](const QWidget& widget) {
    return ((widget.focusProxy() ? *widget.focusProxy() : widget).focusPolicy() & Qt::TabFocus) != 0;
  };
  if (!control.isEnabled()) return false;
  if (may(control)) return true;
  if (control.children().isEmpty()) return false;
  const QList<QWidget*> parts = control.findChildren<QWidget*>();
  return std::any_of(parts.begin(), parts.end(), [&may](const QWidget* part) { return may(*part); });
}

// The stops of a hosted control in the order Tab takes them: the control itself, then,
// when it says its parts follow it (a graph with its tool palette), those that take the
// focus by Tab. A control that takes no Tab itself is entered at its parts.
QList<QWidget*> TabParts(QWidget& control) {
  const bool takes = TakesTabFocus(control);
  // No parts: the common case, asked of every control.
  if (control.children().isEmpty()) return takes ? QList<QWidget*>{&control} : QList<QWidget*>{};
  if (takes && !control.property(kTabPartsFollow).toBool()) return {&control};
  QList<QWidget*> parts;
  if (takes) parts.append(&control);
  for (QWidget* part : control.findChildren<QWidget*>())
    if (TakesTabFocus(*part)) parts.append(part);
  return parts;
}

// Where Tab (`next`) or Shift+Tab enters a hosted control: its first (last) stop; none.
QWidget* TabEntry(QWidget& control, bool next) {
  const QList<QWidget*> parts = TabParts(control);
  if (parts.isEmpty()) return nullptr;
  return next ? parts.first() : parts.last();
}

// The stop after (before) the one with the focus inside a control whose parts follow it;
// none past its last (first), or in any other control.
QWidget* NextPart(QWidget& control, QWidget* focus, bool next) {
  if (!control.property(kTabPartsFollow).toBool()) return nullptr;
  const QList<QWidget*> parts = TabParts(control);
  const qsizetype at = parts.indexOf(focus);
  if (at < 0) return nullptr;
  const qsizetype to = next ? at + 1 : at - 1;
  return to >= 0 && to < parts.size() ? parts[to] : nullptr;
}

}  // namespace

std::vector<QWidget*> RichView::controlsInTextOrder() const {
  // A table stands between the runs before its paragraph and those after it.
  std::vector<std::pair<std::pair<size_t, int>, QWidget*>> keyed;
  for (const auto& [run, widget] : runControls_) keyed.push_back({{run, 1}, const_cast<QWidget*>(widget)});
  if (layout_) {
    for (const auto& [table, widget] : tableControls_) keyed.push_back({{runsBeforeTable(table), 0}, const_cast<QWidget*>(widget)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QWidget*> controls;
  for (const auto& entry : keyed) controls.push_back(entry.second);
  return controls;
}

size_t RichView::runsBeforeTable(size_t table) const {
  // The paragraphs count the tables before them: a table's own paragraph is the last
  // that counts `table` of them.
  const auto& paragraphs = layout_->paragraphs;
  const auto after = std::partition_point(paragraphs.begin(), paragraphs.end(), [table](const LaidParagraph& p) {
    return static_cast<size_t>(p.tablesBefore) <= table;
  });
  if (after != paragraphs.begin() && static_cast<size_t>(std::prev(after)->table) == table)
    return static_cast<size_t>(std::prev(after)->runsBefore);
  const auto paragraph = std::find_if(paragraphs.begin(), paragraphs.end(),
                                      [table](const LaidParagraph& p) { return p.table == static_cast<int>(table); });
  return paragraph == paragraphs.end() ? SIZE_MAX : static_cast<size_t>(paragraph->runsBefore);
}

std::optional<RichView::LaidSlot> RichView::laidSlotOf(const QWidget* widget) const {
  if (!layout_) return std::nullopt;
  for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
    if (!hosts(w)) continue;
    const auto laid = laidControls_.find(w);
    if (laid == laidControls_.end()) return std::nullopt;
    const LaidSlot slot{laid->second.layout != layout_.get(), laid->second.slot};
    const auto& placed = slot.inTable ? tableControls_ : runControls_;
    if (slot.slot >= placed.size() || placed[slot.slot].second != w) return std::nullopt;
    return slot;
  }
  return std::nullopt;
}

std::pair<size_t, int> RichView::textPlaceOf(LaidSlot laid) const {
  if (laid.inTable) return {runsBeforeTable(tableControls_[laid.slot].first), 0};
  return {runControls_[laid.slot].first, 1};
}

std::optional<RichView::LaidSlot> RichView::neighbourInText(LaidSlot laid, bool next) const {
  // Both lists are in the order of the text; the neighbour is the nearer of the two
  // lists' neighbours.
  const size_t run = textPlaceOf(laid).first;
  const auto neighbourIn = [next](bool inTable, size_t firstAfter, size_t size) -> std::optional<LaidSlot> {
    if (next) return firstAfter < size ? std::optional<LaidSlot>({inTable, firstAfter}) : std::nullopt;
    return firstAfter > 0 ? std::optional<LaidSlot>({inTable, firstAfter - 1}) : std::nullopt;
  };
  // The first entry of each list that stands after `laid` (when `next`) or after the
  // one before it.
  size_t runAfter = laid.slot + (next ? 1 : 0);
  if (laid.inTable) {
    runAfter = static_cast<size_t>(std::partition_point(runControls_.begin(), runControls_.end(),
                                                        [run](const auto& e) { return e.first < run; }) -
                                   runControls_.begin());
  }
  std::optional<LaidSlot> fromRuns = neighbourIn(false, runAfter, runControls_.size());
  std::optional<LaidSlot> fromTables;
  if (layout_) {
    size_t tableAfter = laid.slot + (next ? 1 : 0);
    if (!laid.inTable) {
      tableAfter = static_cast<size_t>(std::partition_point(tableControls_.begin(), tableControls_.end(),
                                                            [this, run](const auto& e) {
                                                              return runsBeforeTable(e.first) <= run;
                                                            }) -
                                       tableControls_.begin());
    }
    fromTables = neighbourIn(true, tableAfter, tableControls_.size());
  }
  if (!fromRuns || !fromTables) return fromRuns ? fromRuns : fromTables;
  const bool runFirst = textPlaceOf(*fromRuns) < textPlaceOf(*fromTables);
  return runFirst == next ? fromRuns : fromTables;
}

void RichView::keepTabChainInTextOrder() {
  tabChainHook_ = connect(qApp, &QApplication::focusChanged, this, ui::guard("Rich view focus", [this](QWidget* old, QWidget* now) {
            // Only a move of the focus to another widget: a control being destroyed clears
            // the focus (to none), and one destroyed earlier leaves the text to be laid out
            // again before its place in the text is known.
            if (!old || !now || !isAncestorOf(old) || isAncestorOf(now)) return;
            // Once after the controls were laid out anew: a text of many controls walks
            // them all, and the focus leaves and comes back far more often than they move.
            if (tabChainStale_) orderTabChain();
          }));
}

void RichView::orderTabChain() {
  if (tearingDown_ || dirty_ || formatting_) return;
  tabChainStale_ = false;
  ++tabChainsOrdered_;
  // Right after the view itself: a control hosted after the window's later widgets were
  // made would otherwise stand behind them in the chain.
  QWidget* before = this;
  bool mayTakeTab = false;
  for (QWidget* control : controlsInTextOrder()) {
    mayTakeTab = mayTakeTab || MayTakeTabFocus(*control);
    QWidget::setTabOrder(before, control);
    before = control;
  }
  controlsMayTakeTab_ = mayTakeTab;
  // The view's stretch of the chain ends after its last control's parts and its own.
  QWidget* end = before;
  while (end->nextInFocusChain() != this && isAncestorOf(end->nextInFocusChain())) end = end->nextInFocusChain();
  // Passed over only when it holds nothing but the view's own widgets.
  chainEnd_ = end;
  for (QWidget* w = nextInFocusChain(); w != end && chainEnd_; w = w->nextInFocusChain()) {
    if (w == this || !isAncestorOf(w)) chainEnd_ = nullptr;
  }
}

QWidget* RichView::chainStretchEnd() const {
  if (tabChainStale_ || !chainEnd_ || (chainEnd_ != this && !isAncestorOf(chainEnd_))) return nullptr;
  QWidget* after = chainEnd_->nextInFocusChain();
  return after == this || !isAncestorOf(after) ? chainEnd_.data() : nullptr;
}

QWidget* RichView::tabTargetOutside(bool next) const {
  // The view's own stretch of the chain (itself, its controls in the order of the text,
  // its parts) is passed over whole: a long text's controls are not walked. The cheap
  // test first for the others.
  auto* self = const_cast<RichView*>(this);
  QWidget* end = chainStretchEnd();
  if (!end) end = self;
  QWidget* const from = next ? end : self;
  QWidget* const stop = next ? self : end;
  for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != stop && w != from;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (TakesTabFocus(*w) && w->window() == window() && !isAncestorOf(w)) return w;
  }
  return nullptr;
}

QWidget* RichView::tabEntryAtEnd(bool first) const {
  // Where the controls only show values, none is asked.
  if (!tabChainStale_ && !controlsMayTakeTab_) return nullptr;
  // The first (last) entry of each list in the order of the text; the nearer of the two.
  const auto entryIn = [first](const auto& placed, bool inTable) -> std::pair<std::optional<LaidSlot>, QWidget*> {
    for (size_t i = 0; i < placed.size(); ++i) {
      const size_t slot = first ? i : placed.size() - 1 - i;
      if (QWidget* entry = TabEntry(*const_cast<QWidget*>(placed[slot].second), first)) return {LaidSlot{inTable, slot}, entry};
    }
    return {std::nullopt, nullptr};
  };
  const auto fromRuns = entryIn(runControls_, false);
  const auto fromTables = layout_ ? entryIn(tableControls_, true) : decltype(fromRuns){};
  if (!fromRuns.first || !fromTables.first) return fromRuns.first ? fromRuns.second : fromTables.second;
  const bool runFirst = textPlaceOf(*fromRuns.first) < textPlaceOf(*fromTables.first);
  return runFirst == first ? fromRuns.second : fromTables.second;
}

bool RichView::focusNextPrevChild(bool next) {
  // From the focused control to its neighbours in the text, as far as the next that takes
  // the focus by Tab: a long text's others are not looked at. From the text itself (its
  // caret), Tab enters its first control and Shift+Tab leaves it, as the window's chain
  // has them, without the window's walk along every control of the text.
  QWidget* focus = QApplication::focusWidget();
  const std::optional<LaidSlot> from = laidSlotOf(focus);
  if (!from && (focus != this || !layout_)) return QAbstractScrollArea::focusNextPrevChild(next);
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  QWidget* target = nullptr;
  if (from) {
    const auto& hosted = from->inTable ? tableControls_ : runControls_;
    target = NextPart(*const_cast<QWidget*>(hosted[from->slot].second), focus, next);
    for (std::optional<LaidSlot> laid = neighbourInText(*from, next); laid && !target; laid = neighbourInText(*laid, next)) {
      const auto& placed = laid->inTable ? tableControls_ : runControls_;
      target = TabEntry(*const_cast<QWidget*>(placed[laid->slot].second), next);
    }
  }
  // Beyond the controls beside: the chain put into the order of the text once after the
  // controls were laid out anew, as when the focus leaves the text, so that the view's
  // stretch of it is passed over whole.
  if (!target && tabChainStale_) orderTabChain();
  if (!from && next) target = tabEntryAtEnd(true);
  if (!target) target = tabTargetOutside(next);
  // Shift+Tab around the window and back into the text: its last control.
  if (!target && !from && !next) target = tabEntryAtEnd(false);
  // Nothing else in the window takes Tab: the ring comes round to the text, which the
  // window's chain holds right before its controls (Qt's own walk, Shift+Tab's above
  // all, would pass every widget of the window).
  if (!target && from) target = TakesTabFocus(*this) ? this : tabEntryAtEnd(next);
  if (!target) return true;
  target->setFocus(reason);
  return true;
}

}  // namespace krv::rt
