#include "platform/richtext/rich_view.h"
#include "platform/ui/plain_hint.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/richtext/control_item.h"
#include "platform/richtext/layout_painter.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/event_guard.h"

namespace krv::rt {

namespace {

std::uint64_t newStylesStamp() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

constexpr const char* kRichViewGuard = "Rich text view";

// Items [first, end) of `doc`.
template <typename Visit>
void forEachInlineItem(RichDoc& doc, int first, int end, Visit&& visit) {
  for (int i = std::max(first, 0); i < std::min(end, doc.count()); ++i) {
    Item& item = doc.item(i);
    if (InlineItem* inlineItem = item.asInline()) {
      visit(*inlineItem);
    } else if (TableItem* table = item.asTable()) {
      for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->cellCount(r); ++c) forEachInlineItem(table->cell(r, c)->doc, 0, INT_MAX, visit);
      }
    }
  }
}

// Fits `band` to the rows its widgets (or bands) take now, keeping each where it stands in
// the host. A band reaches over every place its widgets were given since it was last
// fitted; after a layout of the whole text (another width) those places are far apart.
void fitToChildren(QWidget& band) {
  int top = INT_MAX;
  int bottom = INT_MIN;
  for (QObject* child : band.children()) {
    if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->height() > 0) {
      top = std::min(top, widget->y());
      bottom = std::max(bottom, widget->y() + widget->height() - 1);
    }
  }
  if (top > bottom || (top == 0 && bottom == band.height() - 1)) return;
  for (QObject* child : band.children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->move(widget->pos() - QPoint(0, top));
  }
  band.setGeometry(0, band.y() + top, QWIDGETSIZE_MAX, bottom - top + 1);
}

int scaledBy(int pixels, int ppi) { return static_cast<int>(static_cast<long long>(pixels) * ppi / screenPpi); }

}  // namespace

RichView::RichView(QWidget* parent)
    : QAbstractScrollArea(parent), styles_(std::make_shared<StyleSheet>()), stylesStamp_(newStylesStamp()) {
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // Draws nothing and hands the mouse events it gets (between the widgets) on to the
  // viewport, which draws the text and answers them.
  controlHost_ = new QWidget(viewport());
  controlHost_->setObjectName(QStringLiteral("controlHost"));
  controlHost_->setMouseTracking(true);
  controlHost_->show();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A click on an arrow of the horizontal scroll bar moves as far as a line of text does.
  horizontalScrollBar()->setSingleStep(kLineStep);
  keepTabChainInTextOrder();
  focusPlacingHook_ = connect(qApp, &QApplication::focusChanged, this,
                              ui::guard(kRichViewGuard, [this](QWidget*, QWidget* now) {
                                if (now && controlHost_->isAncestorOf(now)) placeIfLeftBehind(now);
                              }));
}

RichView::~RichView() {
  // QWidget's destructor clears the focus of the controls it deletes, after this object's
  // own part is gone: the hook must not hear of it.
  disconnect(tabChainHook_);
  disconnect(focusPlacingHook_);
  tearingDown_ = true;
  doc_.clear();
}

void RichView::setStyles(std::shared_ptr<StyleSheet> styles) {
  styles_ = styles ? std::move(styles) : std::make_shared<StyleSheet>();
  stylesStamp_ = newStylesStamp();
  widthCache_.clear();
  markDirty();
}

void RichView::setMeasurer(const TextMeasurer* measurer) {
  measurer_ = measurer;
  markDirty();
}

const TextMeasurer& RichView::measurer() const { return measurer_ ? *measurer_ : defaultTextMeasurer(); }

void RichView::setMargins(int left, int top, int right, int bottom) {
  margins_ = QMargins(left, top, right, bottom);
  markDirty();
}

void RichView::setWordWrap(bool wrap) {
  wordWrap_ = wrap;
  markDirty();
}

void RichView::setVScrollBarVisible(bool visible) {
  vScrollBarVisible_ = visible;
  setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  markDirty();
}

void RichView::setSmallStep(int pixels) { verticalScrollBar()->setSingleStep(pixels); }

void RichView::setDefersOffscreenControls(bool defer) {
  defersOffscreenControls_ = defer;
  if (defer) return;
  shownNear_.clear();
  for (QWidget* widget : unshown_.takeAll()) widget->show();
}

void RichView::clear() {
  doc_.clear();
  clearHover();
  markDirty();
  emit changed();
}

int RichView::textWidth() const {
  int width = this->width() - 2 * frameWidth() - margins_.left() - margins_.right();
  if (vScrollBarVisible_) width -= verticalScrollBar()->sizeHint().width();
  return std::max(1, width);
}

void RichView::markDirty() {
  dirty_ = true;
  scheduleFormat();
}

void RichView::scheduleFormat() {
  if (formatPending_ || tearingDown_) return;
  formatPending_ = true;
  QTimer::singleShot(0, this, [this] {
    formatPending_ = false;
    ui::guarded(kRichViewGuard, [this] {
      if (dirty_ || relayFrom_ != kNoParagraph || laidRevision_ != doc_.revision()) ensureLayout();
    });
  });
}

// An edit lays out again the paragraphs it touched, and the paragraphs after them stand,
// moved; text appended lays out what was added; a control that changed its size lays
// out again what follows the paragraphs that stand before it.
void RichView::ensureLayout() {
  if (dirty_ || !layout_ || laidWidth_ != textWidth()) {
    format();
    return;
  }
  int first = relayFrom_;
  int end = kNoParagraph;
  if (laidRevision_ != doc_.revision()) {
    const std::optional<RichDoc::ChangedItems> changed = doc_.changesSince(laidRevision_);
    if (!changed) {
      format();
      return;
    }
    first = std::min(first, layout_->standingParagraphs(doc_, changed->from));
    if (relayFrom_ == kNoParagraph) end = layout_->standingAfter(doc_, changed->kept);
  }
  if (first != kNoParagraph) layOut(first, end);
}

void RichView::format() { layOut(0, kNoParagraph, true); }

void RichView::layOut(int first, int end, bool whole) {
  if (formatting_ || tearingDown_) return;
  formatting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{formatting_};

  if (laidRevision_ != doc_.revision()) {
    hovered_ = nullptr;
    pressed_ = nullptr;
  }
  const int width = textWidth();
  whole = whole || dirty_ || !layout_ || laidWidth_ != width;
  const int laidParagraphs = layout_ ? static_cast<int>(layout_->paragraphs.size()) : 0;
  if (whole || end >= laidParagraphs) end = kNoParagraph;
  whole = whole || (first <= 0 && end == kNoParagraph);
  const int itemShift = layout_ ? doc_.count() - layout_->firstItemOf(laidParagraphs) : 0;
  attachItems(doc_, whole ? 0 : layout_->firstItemOf(first),
              end == kNoParagraph ? doc_.count() : layout_->firstItemOf(end) + itemShift);
  const LayoutEnv env = screenEnv();
  LaidSpan laidAgain;
  DocLayout::Shift shift{true};
  // An item that fails to measure leaves an empty layout, never one that still
  // points to items deleted since.
  if (whole) {
    forgetControlsFrom(0);
    layout_ = std::make_unique<DocLayout>();
    layout_ = DocLayout::build(doc_, env, width);
  } else {
    dirty_ = true;  // laid out whole next time, should this fail
    laidAgain = laidSpanOf(first, end);
    std::unique_ptr<DocLayout> layout = std::move(layout_);
    layout_ = std::make_unique<DocLayout>();
    try {
      shift = layout->relayBetween(doc_, env, first, end);
    } catch (...) {
      forgetControlsFrom(0);
      throw;
    }
    layout_ = std::move(layout);
  }
  laidRevision_ = doc_.revision();
  laidWidth_ = width;
  dirty_ = false;
  relayFrom_ = kNoParagraph;
  updateScrollBars();
  if (whole) {
    placeWidgets(0, true);
  } else if (!placeWidgetsAgain(laidAgain, shift)) {
    forgetControlsFrom(first);
    placeWidgets(first, false);
  }
  viewport()->update();
  const int height = documentHeight();
  formatting_ = false;
  emit formatted(height);
}

void RichView::attachItems(RichDoc& doc, int first, int end) {
  forEachInlineItem(doc, first, end, [this](InlineItem& item) {
    if (item.attachStamp != stylesStamp_) {
      item.attachStamp = stylesStamp_;
      item.attached(*styles_);
    }
    if (ControlItem* control = item.asControl()) {
      if (QWidget* widget = control->widget(); widget && !hosts(widget)) {
        hostWidget(widget);
      }
    }
  });
  // New bands show once they hold their widgets: a widget shown into a shown band posts
  // its band a layout request, and Qt looks for the band's earlier one through every
  // event posted since (once for each of the many widgets a long text shows at once).
  for (QWidget* band : newBands_) {
    if (band) band->show();
  }
  newBands_.clear();
}

void RichView::hostWidget(QWidget* widget) {
  const bool keepHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
  widget->setParent(openBand());
  tabChainStale_ = true;
  widget->installEventFilter(this);
  widget->setAttribute(Qt::WA_TransparentForMouseEvents, !widget->isEnabled());
  connect(widget, &QObject::destroyed, this, [this, widget] {
    unshown_.remove(widget);
    std::erase(shownNear_, widget);
    if (!tearingDown_) markDirty();
  });
  if (keepHidden) return;
  if (defersOffscreenControls_) {
    // Polished and sized as showing it would, so that it is laid out as a shown one.
    widget->ensurePolished();
    if (!widget->testAttribute(Qt::WA_Resized)) {
      widget->adjustSize();
      widget->setAttribute(Qt::WA_Resized, false);
    }
    deferShowing(widget);
  } else {
    widget->show();
  }
}

void RichView::deferShowing(QWidget* widget) {
  // Hidden as a widget is that was never shown (a widget made while its parent is
  // hidden is not one: showing the parent shows it): a window or surface shown
  // later leaves it hidden, and its owner may still show or hide it.
  changingVisibility_ = true;
  widget->hide();
  changingVisibility_ = false;
  widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
  unshown_.put(widget, placeInHost(*widget).y(), widget->height());
}

const QWidget* RichView::placeControl(const DocLayout& layout, const LaidRun& run, QPoint runOrigin, size_t slot) {
  QWidget* widget = hostedWidgetOf(run);
  if (!widget) return nullptr;
  laidControls_[widget] = {&layout, static_cast<size_t>(&run - layout.runs.data()), slot};
  tabChainStale_ = true;
  moveToRun(*widget, run, runOrigin);
  return widget;
}

void RichView::moveToRun(QWidget& widget, const LaidRun& run, QPoint runOrigin) {
  const int space = run.item->asControl()->spacingAt(screenPpi);
  const QPoint position = run.box().topLeft() + runOrigin + QPoint(space, space);
  QWidget& band = *widget.parentWidget();
  fitBand(band, QRect(position, widget.size()));
  const QPoint inBand = position - placeInHost(band);
  if (widget.pos() != inBand) widget.move(inBand);
  unshown_.move(&widget, position.y(), widget.height());
}

size_t RichView::runIndexOf(const LaidControl& laid) const {
  return laid.layout == layout_.get() ? runControls_[laid.slot].first : laid.index;
}

QPoint RichView::cellOrigin(size_t table, const DocLayout& cellLayout) const {
  for (const LaidCell& cell : layout_->tables[table].cells) {
    if (cell.content.get() == &cellLayout) return QPoint(margins_.left(), margins_.top()) + cell.contentOrigin;
  }
  return QPoint(margins_.left(), margins_.top());
}

void RichView::placeLeftBehindAbove(int hostY) {
  if (dirty_ || !layout_) return;
  if (!defersOffscreenControls_) hostY = INT_MAX;
  const QPoint origin(margins_.left(), margins_.top());
  for (; leftFromRun_ < runControls_.size(); ++leftFromRun_) {
    const auto& [index, widget] = runControls_[leftFromRun_];
    const LaidRun& run = layout_->runs[index];
    if (run.box().top() + origin.y() >= hostY) break;
    moveToRun(*const_cast<QWidget*>(widget), run, origin);
  }
  if (leftFromRun_ >= runControls_.size()) leftFromRun_ = kAllPlaced;
  for (; leftFromTable_ < tableControls_.size(); ++leftFromTable_) {
    const auto& [table, widget] = tableControls_[leftFromTable_];
    if (layout_->tables[table].rect.top() + origin.y() >= hostY) break;
    const LaidControl& laid = laidControls_.at(widget);
    moveToRun(*const_cast<QWidget*>(widget), runOf(laid), cellOrigin(table, *laid.layout));
  }
  if (leftFromTable_ >= tableControls_.size()) leftFromTable_ = kAllPlaced;
}

void RichView::placeIfLeftBehind(const QWidget* widget) {
  if (dirty_ || !layout_ || (leftFromRun_ == kAllPlaced && leftFromTable_ == kAllPlaced)) return;
  const std::optional<LaidSlot> laid = laidSlotOf(widget);
  if (!laid || laid->slot < (laid->inTable ? leftFromTable_ : leftFromRun_)) return;
  const auto& placed = laid->inTable ? tableControls_ : runControls_;
  auto* hosted = const_cast<QWidget*>(placed[laid->slot].second);
  const LaidControl& control = laidControls_.at(hosted);
  const QPoint origin = laid->inTable ? cellOrigin(placed[laid->slot].first, *control.layout)
                                      : QPoint(margins_.left(), margins_.top());
  moveToRun(*hosted, runOf(control), origin);
}

QWidget* RichView::hostedWidgetOf(const LaidRun& run) const {
  if (run.item->kind() != ItemKind::Inline) return nullptr;
  ControlItem* control = run.item->asControl();
  QWidget* widget = control ? control->widget() : nullptr;
  return widget && hosts(widget) ? widget : nullptr;
}

template <typename Visit>
void RichView::forEachTableRun(size_t firstTable, size_t endTable, Visit&& visit) const {
  const QPoint origin(margins_.left(), margins_.top());
  for (size_t t = firstTable; t < endTable; ++t) {
    for (const LaidCell& cell : layout_->tables[t].cells) {
      cell.content->forEachInlineRun(
          [&](const DocLayout& layout, const LaidRun& run, QPoint runOrigin) { visit(t, layout, run, runOrigin); },
          origin + cell.contentOrigin);
    }
  }
}

void RichView::placeWidgets(int first, bool whole) {
  const QPoint origin(margins_.left(), margins_.top());
  const auto& paragraphs = layout_->paragraphs;
  if (first < static_cast<int>(paragraphs.size())) {
    const LaidParagraph& from = paragraphs[static_cast<size_t>(std::max(first, 0))];
    for (size_t i = static_cast<size_t>(from.runsBefore); i < layout_->runs.size(); ++i) {
      const LaidRun& run = layout_->runs[i];
      if (const QWidget* widget = placeControl(*layout_, run, origin, runControls_.size()))
        runControls_.emplace_back(i, widget);
    }
    forEachTableRun(static_cast<size_t>(from.tablesBefore), layout_->tables.size(),
                    [&](size_t t, const DocLayout& layout, const LaidRun& run, QPoint runOrigin) {
                      if (const QWidget* widget = placeControl(layout, run, runOrigin, tableControls_.size()))
                        tableControls_.emplace_back(t, widget);
                    });
  }
  if (whole) {    fittingBand_ = true;
    for (QObject* child : controlHost_->children()) {
      auto* group = qobject_cast<QWidget*>(child);
      if (!group) continue;
      for (QObject* band : group->children()) {
        if (auto* widget = qobject_cast<QWidget*>(band)) fitToChildren(*widget);
      }
      fitToChildren(*group);
    }
    fittingBand_ = false;
  }
  showControlsNearView();
}

RichView::LaidSpan RichView::laidSpanOf(int first, int end) const {
  const auto& paragraphs = layout_->paragraphs;
  const auto at = [&](int paragraph) {
    return paragraph < static_cast<int>(paragraphs.size()) ? &paragraphs[static_cast<size_t>(paragraph)] : nullptr;
  };
  LaidSpan span;
  span.firstRun = at(first) ? static_cast<size_t>(at(first)->runsBefore) : layout_->runs.size();
  span.firstTable = at(first) ? static_cast<size_t>(at(first)->tablesBefore) : layout_->tables.size();
  span.endRun = at(end) ? static_cast<size_t>(at(end)->runsBefore) : layout_->runs.size();
  span.endTable = at(end) ? static_cast<size_t>(at(end)->tablesBefore) : layout_->tables.size();
  return span;
}

bool RichView::placeWidgetsAgain(const LaidSpan& oldSpan, const DocLayout::Shift& shift) {
  if (shift.toTheEnd) return false;
  LaidSpan span = oldSpan;
  span.endRun = static_cast<size_t>(static_cast<long long>(oldSpan.endRun) + shift.runs);
  span.endTable = static_cast<size_t>(static_cast<long long>(oldSpan.endTable) + shift.tables);
  const auto slotsOf = [](const std::vector<std::pair<size_t, const QWidget*>>& placed, size_t from, size_t to) {
    const auto less = [](const auto& entry, size_t index) { return entry.first < index; };
    const auto first = std::lower_bound(placed.begin(), placed.end(), from, less);
    const auto end = std::lower_bound(first, placed.end(), to, less);
    return std::pair{static_cast<size_t>(first - placed.begin()), static_cast<size_t>(end - placed.begin())};
  };
  const auto [runSlot, runSlotEnd] = slotsOf(runControls_, oldSpan.firstRun, oldSpan.endRun);
  const auto [tableSlot, tableSlotEnd] = slotsOf(tableControls_, oldSpan.firstTable, oldSpan.endTable);
  size_t runWidgets = 0;
  for (size_t i = span.firstRun; i < span.endRun; ++i) runWidgets += hostedWidgetOf(layout_->runs[i]) ? 1 : 0;
  size_t tableWidgets = 0;
  forEachTableRun(span.firstTable, span.endTable, [&](size_t, const DocLayout&, const LaidRun& run, QPoint) {
    tableWidgets += hostedWidgetOf(run) ? 1 : 0;
  });
  // Another number of controls would move the slots of those after them.
  if (runWidgets != runSlotEnd - runSlot || tableWidgets != tableSlotEnd - tableSlot) return false;
  for (size_t k = runSlot; k < runSlotEnd; ++k) laidControls_.erase(runControls_[k].second);
  for (size_t k = tableSlot; k < tableSlotEnd; ++k) laidControls_.erase(tableControls_[k].second);
  const QPoint origin(margins_.left(), margins_.top());
  size_t slot = runSlot;
  for (size_t i = span.firstRun; i < span.endRun; ++i) {
    if (const QWidget* widget = placeControl(*layout_, layout_->runs[i], origin, slot))
      runControls_[slot++] = {i, widget};
  }
  slot = tableSlot;
  forEachTableRun(span.firstTable, span.endTable,
                  [&](size_t t, const DocLayout& layout, const LaidRun& run, QPoint runOrigin) {
                    if (const QWidget* widget = placeControl(layout, run, runOrigin, slot))
                      tableControls_[slot++] = {t, widget};
                  });
  // The controls after them keep their slots; their runs and tables moved.
  for (size_t k = runSlotEnd; shift.runs != 0 && k < runControls_.size(); ++k)
    runControls_[k].first = static_cast<size_t>(static_cast<long long>(runControls_[k].first) + shift.runs);
  for (size_t k = tableSlotEnd; shift.tables != 0 && k < tableControls_.size(); ++k)
    tableControls_[k].first = static_cast<size_t>(static_cast<long long>(tableControls_[k].first) + shift.tables);
  if (shift.y != 0) {
    tabChainStale_ = true;
    leftFromRun_ = std::min(leftFromRun_, runSlotEnd);
    leftFromTable_ = std::min(leftFromTable_, tableSlotEnd);
  }
  showControlsNearView();
  return true;
}

void RichView::forgetControlsFrom(int first) {
  size_t firstRun = 0;
  size_t firstTable = 0;
  if (first > 0 && layout_) {
    if (first >= static_cast<int>(layout_->paragraphs.size())) return;
    firstRun = static_cast<size_t>(layout_->paragraphs[static_cast<size_t>(first)].runsBefore);
    firstTable = static_cast<size_t>(layout_->paragraphs[static_cast<size_t>(first)].tablesBefore);
  }
  for (auto* placed : {&runControls_, &tableControls_}) {
    const size_t bound = placed == &runControls_ ? firstRun : firstTable;
    const auto from = std::lower_bound(placed->begin(), placed->end(), bound,
                                       [](const auto& entry, size_t index) { return entry.first < index; });
    for (auto entry = from; entry != placed->end(); ++entry) laidControls_.erase(entry->second);
    // Those that come again are placed as they come.
    size_t& leftFrom = placed == &runControls_ ? leftFromRun_ : leftFromTable_;
    if (leftFrom >= static_cast<size_t>(from - placed->begin())) leftFrom = kAllPlaced;
    placed->erase(from, placed->end());
  }
}

void RichView::placeControlHost() {
  // Room for the whole document and a screen more, for a widget that reaches below
  // its line.
  const QSize viewportSize = viewport()->size();
  const int width = layout_ ? margins_.left() + layout_->contentWidth + margins_.right() : 0;
  const int height = layout_ ? margins_.top() + layout_->height + margins_.bottom() : 0;
  controlHost_->setGeometry(-horizontalScrollBar()->value(), -verticalScrollBar()->value(),
                            std::min(std::max(width, 0) + viewportSize.width(), QWIDGETSIZE_MAX),
                            std::min(std::max(height, 0) + viewportSize.height(), QWIDGETSIZE_MAX));
}

QWidget* RichView::openBand() {
  if (!openBand_ || openBandSize_ >= kBandSize) {
    if (!openGroup_ || openGroupSize_ >= kBandSize) {
      openGroup_ = newBand(controlHost_);
      openGroupSize_ = 0;
    }
    openBand_ = newBand(openGroup_);
    ++openGroupSize_;
    openBandSize_ = 0;
  }
  ++openBandSize_;
  return openBand_;
}

QWidget* RichView::newBand(QWidget* parent) {
  auto* band = new QWidget(parent);
  band->setMouseTracking(true);
  band->setGeometry(0, 0, QWIDGETSIZE_MAX, 0);
  band->installEventFilter(this);
  newBands_.push_back(band);
  return band;
}

bool RichView::isBand(const QWidget* widget) const {
  const QWidget* parent = widget ? widget->parentWidget() : nullptr;
  return parent && (parent == controlHost_ || parent->parentWidget() == controlHost_);
}

QPoint RichView::placeInHost(const QWidget& widget) const { return widget.mapTo(controlHost_, QPoint()); }

void RichView::fitBand(QWidget& band, const QRect& hostBox) {
  if (hostBox.isEmpty()) return;
  QWidget& parent = *band.parentWidget();
  const QPoint parentPlace = &parent == controlHost_ ? QPoint() : placeInHost(parent);
  const QRect box = hostBox.translated(-parentPlace);
  const QRect reach = band.geometry();
  const bool empty = reach.height() <= 0;
  const int top = empty ? box.top() : std::min(reach.top(), box.top());
  const int bottom = empty ? box.bottom() : std::max(reach.bottom(), box.bottom());
  if (!empty && top == reach.top() && bottom == reach.bottom()) return;
  // The widgets keep their places in the host as the top of the band moves.
  const QPoint shift(0, reach.top() - top);
  fittingBand_ = true;
  band.setGeometry(0, top, QWIDGETSIZE_MAX, bottom - top + 1);
  if (!shift.isNull()) {
    for (QObject* child : band.children()) {
      if (auto* widget = qobject_cast<QWidget*>(child)) widget->move(widget->pos() + shift);
    }
  }
  fittingBand_ = false;
  if (&parent != controlHost_) fitBand(parent, band.geometry().translated(parentPlace));
}

void RichView::showControlsNearView() {
  // Within a screen above or below the visible part, so that a scroll finds them shown.
  // The view's own height: a hidden view lays its viewport out only when it is shown.
  const int extent = contentsRect().height();
  // The viewport's top in the host's coordinates.
  const int top = -controlHost_->y();
  placeLeftBehindAbove(top + 2 * extent);
  // Those shown beyond, which the view hides only further on, and those the author holds.
  if (leftFromRun_ != kAllPlaced || leftFromTable_ != kAllPlaced) {
    for (QWidget* widget : shownNear_) placeIfLeftBehind(widget);
    placeIfLeftBehind(QApplication::focusWidget());
    placeIfLeftBehind(QWidget::mouseGrabber());
  }
  hideControlsFarFromView(extent);
  if (unshown_.empty()) return;
  std::vector<QWidget*> near;
  for (QWidget* widget : unshown_.reaching(top - extent, top + 2 * extent)) {
    // One left where it stood may stand far from there.
    placeIfLeftBehind(widget);
    const QRect box(widget->mapTo(viewport(), QPoint()), widget->size());
    if (box.bottom() >= -extent && box.top() < 2 * extent) near.push_back(widget);
  }
  changingVisibility_ = true;
  for (QWidget* widget : near) {
    unshown_.remove(widget);
    widget->show();
    shownNear_.push_back(widget);
  }
  changingVisibility_ = false;
}

void RichView::hideControlsFarFromView(int extent) {
  // A screen between where a widget is shown and where it is hidden again: paging back
  // and forth does not show and hide the same widgets at every step.
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* grabber = QWidget::mouseGrabber();
  const auto far = [&](QWidget* widget) {
    const QRect box(widget->mapTo(viewport(), QPoint()), widget->size());
    if (box.bottom() >= -2 * extent && box.top() < 3 * extent) return false;
    const auto holds = [widget](const QWidget* inner) { return inner && (inner == widget || widget->isAncestorOf(inner)); };
    return !holds(focus) && !holds(grabber);
  };
  const auto kept = std::stable_partition(shownNear_.begin(), shownNear_.end(), [&](QWidget* w) { return !far(w); });
  const std::vector<QWidget*> leaving(kept, shownNear_.end());
  shownNear_.erase(kept, shownNear_.end());
  for (QWidget* widget : leaving) deferShowing(widget);
}

// True unless the layout is current and `widget` measures as its run was laid out:
// then a new layout would place every item where it is. A full-width widget takes
// its width from the layout, so a change of its size is always one for the layout.
bool RichView::controlBoxChanged(QWidget* widget) {
  if (dirty_ || !layout_ || laidRevision_ != doc_.revision() || laidWidth_ != textWidth()) return true;
  const auto laid = laidControls_.find(widget);
  if (laid == laidControls_.end()) return true;
  const LaidRun& run = runOf(laid->second);
  ControlItem* control = run.item->asControl();
  if (!control || control->widget() != widget || control->widthPercent > 0) return true;
  return !run.laidFrom(control->measure(measureContextOf(screenEnv())));
}

bool RichView::controlResized(QWidget* widget) {
  if (formatting_ || tearingDown_ || !controlBoxChanged(widget)) return false;
  markControlMoved(widget);
  ensureLayout();
  return true;
}

void RichView::markControlMoved(QWidget* widget) {
  const auto laid = laidControls_.find(widget);
  const int paragraph = laid != laidControls_.end() && layout_ ? layout_->paragraphOf(&runOf(laid->second)) : -1;
  if (paragraph < 0) {
    markDirty();
    return;
  }
  relayFrom_ = std::min(relayFrom_, paragraph);
  scheduleFormat();
}

void RichView::updateScrollBars() {
  const int height = margins_.top() + layout_->height + margins_.bottom();
  const int width = margins_.left() + layout_->contentWidth + margins_.right();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setPageStep(std::max(1, viewport()->height()));
  vertical->setRange(0, std::max(0, height - viewport()->height()));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setPageStep(std::max(1, viewport()->width()));
  horizontal->setRange(0, std::max(0, width - viewport()->width()));
  placeControlHost();
}

int RichView::documentHeight() {
  ensureLayout();
  return margins_.top() + layout_->height + margins_.bottom();
}

const DocLayout& RichView::docLayout() {
  ensureLayout();
  return *layout_;
}

int RichView::documentWidth() {
  ensureLayout();
  return margins_.left() + layout_->contentWidth + margins_.right();
}

bool RichView::hasHorizontalRange() {
  ensureLayout();
  return layout_->contentWidth > textWidth();
}

int RichView::scrollPos() const { return verticalScrollBar()->value(); }

void RichView::setScrollPos(int pos) {
  ensureLayout();
  verticalScrollBar()->setValue(pos);
}

void RichView::scrollToItem(int index) {
  if (index < 0 || index >= doc_.count()) return;
  const QRect rect = itemRect(&doc_.item(index));
  if (rect.isNull()) return;
  const int top = scrollPos();
  const int visible = viewport()->height();
  if (rect.top() < top) {
    setScrollPos(rect.top());
  } else if (rect.bottom() >= top + visible) {
    setScrollPos(std::min(rect.top(), rect.bottom() + 1 - visible));
  }
}

namespace {

// Moves the bar as little as needed to bring the span [low, high] of the viewport
// (positions before scrolling) into its extent; the low end wins when both do not fit.
void scrollSpanIntoView(QScrollBar& bar, int low, int high, int extent) {
  if (low < 0) {
    bar.setValue(bar.value() + low);
  } else if (high >= extent) {
    bar.setValue(bar.value() + std::min(low, high + 1 - extent));
  }
}

}  // namespace

void RichView::ensureVisible(const QWidget* widget) {
  if (!widget || !viewport()->isAncestorOf(widget)) return;
  ensureLayout();
  placeIfLeftBehind(widget);
  const QRect box(widget->mapTo(viewport(), QPoint()), widget->size());
  // The question a control answers reads from the start of its line: shown with it where
  // both fit, so that a frame scrolled sideways (by a long answer) comes back to it.
  const int lineStart = std::min(box.left(), lineStartOf(*widget));
  const int low = box.right() - lineStart < viewport()->width() ? lineStart : box.left();
  scrollSpanIntoView(*horizontalScrollBar(), low, box.right(), viewport()->width());
  // Upward the same: the line above the control (the question it answers) comes along
  // where both fit, and the text's top where all of it down to the control fits.
  const int extent = viewport()->height();
  int top = box.top();
  const int textTop = -verticalScrollBar()->value();
  const int questionTop = std::min(box.top(), lineAboveTopOf(*widget));
  if (box.bottom() - textTop < extent) top = textTop;
  else if (box.bottom() - questionTop < extent) top = questionTop;
  scrollSpanIntoView(*verticalScrollBar(), top, box.bottom(), extent);
}

int RichView::lineAboveTopOf(const QWidget& widget) const {
  const QWidget* hosted = &widget;
  while (hosted && !hosts(hosted)) hosted = hosted->parentWidget();
  const auto laid = hosted ? laidControls_.find(hosted) : laidControls_.end();
  const int at = hosted ? hosted->mapTo(viewport(), QPoint()).y() : widget.mapTo(viewport(), QPoint()).y();
  if (laid == laidControls_.end()) return at;
  const DocLayout& layout = *laid->second.layout;
  const int run = static_cast<int>(runIndexOf(laid->second));
  const auto line = std::upper_bound(layout.lines.begin(), layout.lines.end(), run,
                                     [](int r, const LaidLine& laidLine) { return r < laidLine.endRun; });
  if (line == layout.lines.end()) return at;
  const int above = line == layout.lines.begin() ? line->top : std::prev(line)->top;
  return at - (runOf(laid->second).box().top() - above);
}

int RichView::lineStartOf(const QWidget& widget) const {
  const QWidget* hosted = &widget;
  while (hosted && !hosts(hosted)) hosted = hosted->parentWidget();
  const auto laid = hosted ? laidControls_.find(hosted) : laidControls_.end();
  const QPoint at = widget.mapTo(viewport(), QPoint());
  if (laid == laidControls_.end()) return at.x();
  const DocLayout& layout = *laid->second.layout;
  const int run = static_cast<int>(runIndexOf(laid->second));
  const auto line = std::upper_bound(layout.lines.begin(), layout.lines.end(), run,
                                     [](int r, const LaidLine& laidLine) { return r < laidLine.endRun; });
  if (line == layout.lines.end()) return at.x();
  // The control stands its spacing inside its run; the text's margin before a line that
  // starts at it.
  const ControlItem* item = runOf(laid->second).item->asControl();
  const int runLeft = hosted->mapTo(viewport(), QPoint()).x() - (item ? item->spacingAt(screenPpi) : 0);
  return runLeft + layout.runs[static_cast<size_t>(line->firstRun)].x - runOf(laid->second).x - margins_.left();
}

void RichView::ensureVisible(const QWidget* widget, const QRect& part) {
  if (!widget || !viewport()->isAncestorOf(widget)) return;
  ensureLayout();
  placeIfLeftBehind(widget);
  const QRect box(widget->mapTo(viewport(), part.topLeft()), part.size());
  scrollSpanIntoView(*horizontalScrollBar(), box.left(), box.right(), viewport()->width());
  scrollSpanIntoView(*verticalScrollBar(), box.top(), box.bottom(), viewport()->height());
}

QPoint RichView::toDocument(QPoint viewportPoint) const {
  return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

Item* RichView::hitTest(QPoint documentPoint) {
  ensureLayout();
  return layout_->itemAt(documentPoint - QPoint(margins_.left(), margins_.top()));
}

QRect RichView::itemRect(const Item* item) {
  ensureLayout();
  return layout_->itemRect(item, QPoint(margins_.left(), margins_.top()));
}

// Looked up at a click on a control and at each refresh of one: the index makes that a
// lookup, not a walk of every control. An item given another widget in place (which
// leaves the revision as it was) sends the lookup back to the document once.
ControlItem* RichView::controlItemOf(const QWidget* widget) const {
  if (!widget) return nullptr;
  if (ControlItem* item = indexedControlItemOf(widget)) return item;
  controlItems_.byWidget.clear();
  doc_.forEachControlItem([this](ControlItem& item) {
    if (const QWidget* hosted = item.widget()) controlItems_.byWidget.try_emplace(hosted, &item);
    return true;
  });
  controlItems_.revision = doc_.revision();
  controlItems_.built = true;
  return indexedControlItemOf(widget);
}

ControlItem* RichView::indexedControlItemOf(const QWidget* widget) const {
  if (!controlItems_.built || controlItems_.revision != doc_.revision()) return nullptr;
  const auto at = controlItems_.byWidget.find(widget);
  return at != controlItems_.byWidget.end() && at->second->widget() == widget ? at->second : nullptr;
}

bool RichView::hosts(const QWidget* widget) const {
  const QWidget* band = widget ? widget->parentWidget() : nullptr;
  const QWidget* group = band ? band->parentWidget() : nullptr;
  return group && group->parentWidget() == controlHost_;
}

bool RichView::deleteControlItem(ControlItem* item) {
  if (!item || !doc_.remove(item)) return false;
  clearHover();
  markDirty();
  emit changed();
  return true;
}

void RichView::adjustControlPlacement() {
  markDirty();
  format();
}

RichView* RichView::containing(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* view = qobject_cast<RichView*>(w)) return view;
  }
  return nullptr;
}

int RichView::render(QPainter& painter, int ppi, int width) {
  LayoutEnv env;
  env.styles = styles_.get();
  env.measurer = &measurer();
  env.ppi = ppi;
  env.printing = true;
  env.wordWrap = wordWrap_;
  const QMargins margins(scaledBy(margins_.left(), ppi), scaledBy(margins_.top(), ppi),
                         scaledBy(margins_.right(), ppi), scaledBy(margins_.bottom(), ppi));
  attachItems(doc_);
  const auto layout =
      DocLayout::build(doc_, env, std::max(1, width - margins.left() - margins.right()));
  PaintEnv paintEnv;
  paintEnv.styles = styles_.get();
  paintEnv.measurer = env.measurer;
  paintEnv.ppi = ppi;
  paintEnv.printing = true;
  paintEnv.controlPicture = controlPicture_ ? &controlPicture_ : nullptr;
  const int height = margins.top() + layout->height + margins.bottom();
  painter.save();
  paintLayout(painter, *layout, paintEnv, QPoint(margins.left(), margins.top()),
              QRect(QPoint(INT_MIN / 4, INT_MIN / 4), QPoint(INT_MAX / 4, INT_MAX / 4)));
  painter.restore();
  // Inline items were measured at the print resolution; the screen lays out anew.
  markDirty();
  return height;
}

void RichView::paintEvent(QPaintEvent* event) {
  ui::guarded(kRichViewGuard, [&] {
    ensureLayout();
    QPainter painter(viewport());
    const QColor background = paintColor(styles_->color);
    painter.fillRect(event->rect(), background.isValid() ? background : palette().base().color());
    PaintEnv env;
    env.styles = styles_.get();
    env.measurer = &measurer();
    env.ppi = screenPpi;
    env.hovered = hovered_;
    decoratePaint(env);
    const QPoint origin = contentOrigin();
    paintLayout(painter, *layout_, env, origin, event->rect());
    paintOverlay(painter, origin);
  });
}

void RichView::decoratePaint(PaintEnv&) {}
void RichView::paintOverlay(QPainter& painter, QPoint) {
  if (!hasFocus() || !focusByKeys_) return;
  QPen dots(Qt::black);
  dots.setStyle(Qt::DotLine);
  painter.setPen(dots);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
}

void RichView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  focusByKeys_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  viewport()->update();
}

void RichView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

QPoint RichView::contentOrigin() const {
  return {margins_.left() - horizontalScrollBar()->value(), margins_.top() - verticalScrollBar()->value()};
}

LayoutEnv RichView::screenEnv() {
  LayoutEnv env;
  env.styles = styles_.get();
  env.measurer = &measurer();
  env.ppi = screenPpi;
  env.wordWrap = wordWrap_;
  env.cache = &widthCache_;
  return env;
}

void RichView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  ui::guarded(kRichViewGuard, [&] {
    if (laidWidth_ != textWidth()) {
      markDirty();
    } else if (layout_) {
      updateScrollBars();
    }
    showControlsNearView();
  });
}

bool RichView::isJump(const Item* item) const {
  if (!item) return false;
  if (const TextItem* text = item->asText()) return styles_->textStyle(text->textStyleNo).jump;
  if (const InlineItem* inlineItem = item->asInline()) return styles_->textStyle(inlineItem->textStyleNo()).jump;
  return false;
}

void RichView::hover(QPoint viewportPoint) {
  Item* item = hitTest(toDocument(viewportPoint));
  const Item* jumpItem = isJump(item) ? item : nullptr;
  if (jumpItem != hovered_) {
    hovered_ = jumpItem;
    if (jumpItem) {
      const int styleNo = jumpItem->asText() ? jumpItem->asText()->textStyleNo : jumpItem->asInline()->textStyleNo();
      viewport()->setCursor(styles_->textStyle(styleNo).jumpCursor);
    } else {
      viewport()->unsetCursor();
    }
    viewport()->update();
  }
  ControlItem* control = item ? item->asControl() : nullptr;
  QWidget* widget = control ? control->widget() : nullptr;
  if (widget != hoveredControl_) {
    hoveredControl_ = widget;
    emit hoverControl(widget);
  }
}

void RichView::clearHover() {
  if (hovered_) {
    hovered_ = nullptr;
    viewport()->unsetCursor();
    viewport()->update();
  }
  pressed_ = nullptr;
  if (hoveredControl_) {
    hoveredControl_ = nullptr;
    emit hoverControl(nullptr);
  }
}

void RichView::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded(kRichViewGuard, [&] { hover(event->position().toPoint()); });
}

void RichView::mousePressEvent(QMouseEvent* event) {
  ui::guarded(kRichViewGuard, [&] {
    hover(event->position().toPoint());
    pressed_ = event->button() == Qt::LeftButton ? hovered_ : nullptr;
  });
}

void RichView::mouseReleaseEvent(QMouseEvent* event) {
  ui::guarded(kRichViewGuard, [&] {
    hover(event->position().toPoint());
    const Item* pressed = pressed_;
    pressed_ = nullptr;
    if (event->button() != Qt::LeftButton || !pressed || pressed != hovered_) return;
    const QString name = pressed->tag;
    const QString text = pressed->text;
    emit jump(name, text);
  });
}

namespace {

// The innermost visible descendant of `widget` at its point `at`, transparent ones included
// (QWidget::childAt skips those).
QWidget* innermostAt(QWidget* widget, QPoint at) {
  const QObjectList& children = widget->children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    auto* inner = qobject_cast<QWidget*>(*child);
    if (!inner || inner->isWindow() || inner->isHidden() || !inner->geometry().contains(at)) continue;
    return innermostAt(inner, at - inner->pos());
  }
  return widget;
}

}  // namespace

QString RichView::hintAt(QPoint viewportPoint) {
  Item* item = hitTest(toDocument(viewportPoint));
  InlineItem* inlineItem = item ? item->asInline() : nullptr;
  if (!inlineItem) return {};
  ControlItem* control = inlineItem->asControl();
  QWidget* widget = control ? control->widget() : nullptr;
  if (!hosts(widget)) return inlineItem->hint();
  for (QWidget* part = innermostAt(widget, widget->mapFrom(viewport(), viewportPoint)); part;
       part = part->parentWidget()) {
    if (!part->toolTip().isEmpty()) return part->toolTip();
    if (part == widget) break;
  }
  return {};
}

bool RichView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) ui::guarded(kRichViewGuard, [this] { clearHover(); });
  if (event->type() == QEvent::ToolTip) {
    // Enabled controls answer their own hover; this one is for the disabled controls
    // and the drawn items, which the viewport receives.
    return ui::guardedOr(kRichViewGuard, true, [&] {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QString hint = hintAt(help->pos());
      if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
      }
      // Shown while the mouse stays on the item, however long it rests.
      Item* item = hitTest(toDocument(help->pos()));
      const QRect box = item ? itemRect(item).translated(-toDocument(QPoint())) : QRect();
      ui::showPlainHint(help->globalPos(), hint, viewport(), box);
      return true;
    });
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void RichView::scrollContentsBy(int, int) {
  ui::guarded(kRichViewGuard, [this] {
    placeControlHost();
    viewport()->update();
    showControlsNearView();
  });
}

bool RichView::eventFilter(QObject* watched, QEvent* event) {
  if (tearingDown_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (isBand(widget)) {
    // A band (group) whose widgets (bands) all went goes too, unless it takes the next ones.
    if (event->type() == QEvent::ChildRemoved && widget != openBand_ && widget != openGroup_ &&
        !widget->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      widget->deleteLater();
    return false;
  }
  if (!hosts(widget)) return false;
  // A widget laid out keeps to its band wherever it moves or grows.
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !fittingBand_ &&
      laidControls_.count(widget))
    fitBand(*widget->parentWidget(), widget->geometry().translated(placeInHost(*widget->parentWidget())));
  switch (event->type()) {
    case QEvent::Resize:
      // Resizes made while laying out are already accounted for; a widget that
      // changes its own size later gets one new layout on the next loop turn. A
      // shown view receives the resizes its widgets had while hidden one by one;
      // those of boxes already laid out at that size change nothing.
      if (!formatting_ && controlBoxChanged(widget)) markControlMoved(widget);
      break;
    case QEvent::EnabledChange:
      widget->setAttribute(Qt::WA_TransparentForMouseEvents, !widget->isEnabled());
      // Tab from the text asks its controls again.
      if (widget->isEnabled()) controlsMayTakeTab_ = true;
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      // Shown or hidden by its owner: no longer the view's to show or hide.
      if (!changingVisibility_) {
        unshown_.remove(widget);
        std::erase(shownNear_, widget);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace krv::rt
