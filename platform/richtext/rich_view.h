#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <climits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/richtext/doc_layout.h"
#include "platform/richtext/layout_painter.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/waiting_controls.h"

namespace krv {
class TextMeasurer;
}

namespace krv::rt {

// A hosted control whose property of this name is true is followed in the Tab order by
// its parts that take the focus by Tab (a graph by its tool palette's buttons).
inline constexpr char kTabPartsFollow[] = "tabPartsFollow";

class ControlItem;
class RvxmlHooks;
struct StyleSheet;

// A read-only view of rich text. It lays its document out lazily (changes mark the
// layout dirty; format() and every geometry query bring it up to date), draws it,
// hosts the widgets of control items and keeps them in place through layout,
// scrolling and their own size changes, and reports jumps.
//
// The hosted widgets stand in one transparent host widget that spans the document
// inside the viewport: scrolling moves the host alone, whatever number of widgets the
// text holds. In the host they stand in bands of a few dozen, each as tall as its
// widgets reach, and the bands in groups of a few dozen as tall as their bands reach,
// so that a paint looks into the groups and bands it meets only.
class RichView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Pixels that a click on a scroll-bar arrow moves the text: about a line.
  static constexpr int kLineStep = 10;

  explicit RichView(QWidget* parent = nullptr);
  ~RichView() override;

  // Also after a style of the current sheet was changed in place: items are attached
  // anew and text is measured anew.
  void setStyles(std::shared_ptr<StyleSheet> styles);
  const std::shared_ptr<StyleSheet>& styles() const { return styles_; }
  RichDoc& document() { return doc_; }
  void setHooks(std::shared_ptr<RvxmlHooks> hooks) { hooks_ = std::move(hooks); }
  const std::shared_ptr<RvxmlHooks>& hooks() const { return hooks_; }
  // The measurer for the screen layout; nullptr uses the default one.
  void setMeasurer(const TextMeasurer* measurer);

  void setMargins(int left, int top, int right, int bottom);
  QMargins margins() const { return margins_; }
  void setWordWrap(bool wrap);
  bool wordWrap() const { return wordWrap_; }
  void setVScrollBarVisible(bool visible);
  bool vScrollBarVisible() const { return vScrollBarVisible_; }
  void setSmallStep(int pixels);
  // The hosted widgets the view shows are shown once they come within a screen of the
  // visible part of the text, not before, and hidden again once they are more than two
  // screens from it: the first paint of a long text then pays for the controls near the
  // screen only, and so does every paint after it, however far the author has scrolled.
  // A control that holds the focus or the mouse stays shown. Off unless set.
  void setDefersOffscreenControls(bool defer);
  // Waiting widgets looked at to find those near the visible part, since the view was
  // made: what its scrolls cost.
  std::uint64_t waitingControlsLookedAt() const { return unshown_.lookedAt(); }
  // Times the window's focus chain was put into the order of the text since the view was
  // made: once after the controls were laid out anew, not at every focus change.
  std::uint64_t tabChainsOrdered() const { return tabChainsOrdered_; }

  // Deletes every item (and its widget).
  void clear();
  // Lays the document out now, places the hosted widgets and keeps the scroll position.
  void format();
  // Height of the laid-out document with the top and bottom margins.
  int documentHeight();
  // Width of the widest line or table with the left and right margins.
  int documentWidth();
  // True when the content is wider than the text width (a no-wrap paragraph, a wide table).
  bool hasHorizontalRange();
  // The current layout (brought up to date), in document coordinates less the margins.
  const DocLayout& docLayout();
  // The width text wraps at: the view's width less frame, margins and a shown scroll bar.
  int textWidth() const;

  int scrollPos() const;
  void setScrollPos(int pos);
  // Scrolls so that the top-level item `index` is visible.
  void scrollToItem(int index);
  // Scrolls as little as needed to show the widget, a hosted control or a part of
  // one (the cell editor of a grid), whole where it fits, and where it fits with the
  // start of its line, that too.
  void ensureVisible(const QWidget* widget);
  // The same for a part of the widget (its caret), in the widget's coordinates.
  void ensureVisible(const QWidget* widget, const QRect& part);
  QPoint toDocument(QPoint viewportPoint) const;
  // The item at a point in document coordinates (margins included), or nullptr.
  Item* hitTest(QPoint documentPoint);
  // Box of an item, in document coordinates; empty when it is not in the document.
  QRect itemRect(const Item* item);
  ControlItem* controlItemOf(const QWidget* widget) const;
  // True when `widget` is one of the view's hosted widgets.
  bool hosts(const QWidget* widget) const;
  // What hovering the viewport point shows: the hint of the innermost part of a hosted
  // control under it that has one (disabled controls, which take no mouse events,
  // included), or an inline item's own hint; empty when there is none.
  QString hintAt(QPoint viewportPoint);
  // Deletes the item and its widget; false when the item is not in the document.
  bool deleteControlItem(ControlItem* item);
  // Lays out again and re-places the widgets after one changed its size.
  void adjustControlPlacement();
  // Brings the layout up to date after the hosted `widget` changed its size or its
  // place on the line (descent, shift). A box that stays as laid out changes nothing
  // around it, so the text is laid out again only when the box differs; true when it was.
  bool controlResized(QWidget* widget);

  // The view whose document hosts `widget` (it or one of its parents), or nullptr.
  static RichView* containing(const QWidget* widget);

  // Draws the document at `ppi`, `width` pixels wide, with the top-left margin corner
  // at the painter's origin. Inline items are measured at that resolution; hosted
  // widgets print themselves or are drawn scaled. Returns the height drawn.
  int render(QPainter& painter, int ppi, int width);
  using QWidget::render;
  // What render() draws for a hosted widget; unset, or a null image, renders the widget.
  void setControlPicture(ControlPictureFn picture) { controlPicture_ = std::move(picture); }

 signals:
  void jump(const QString& name, const QString& text);
  void formatted(int height);
  void hoverControl(QWidget* widget);
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // From a hosted control, Tab and Shift+Tab go to the next (previous) control of the
  // text that takes the focus by Tab, and past the last (first) out of the view.
  bool focusNextPrevChild(bool next) override;

  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  // Editors add their selection to what is painted, and draw over the document (a view
  // reached by Tab draws a dotted frame inside its edge while it has the keys: its arrows
  // scroll it).
  virtual void decoratePaint(PaintEnv& env);
  virtual void paintOverlay(QPainter& painter, QPoint origin);
  // The environment of the screen layout.
  LayoutEnv screenEnv();
  // Top-left corner of the text in viewport coordinates.
  QPoint contentOrigin() const;
  // The layout is out of date as a whole.
  void markDirty();
  // The document changed through its items: what changed is laid out again on the next
  // turn of the event loop, or when the layout is asked for.
  void markChanged() { scheduleFormat(); }

 private:
  const TextMeasurer& measurer() const;
  void ensureLayout();
  // Lays the document out again from paragraph `first` of the current layout up to
  // paragraph `end` (those before `first` stand, and those from `end` on stand, moved),
  // or whole (`whole`, or when the layout is out of date as a whole).
  void layOut(int first, int end, bool whole = false);
  void scheduleFormat();
  // The hosted controls laid out, in the order of the text.
  std::vector<QWidget*> controlsInTextOrder() const;
  // A laid control by its entry in runControls_, or in tableControls_ (`inTable`).
  struct LaidSlot {
    bool inTable = false;
    size_t slot = 0;
  };
  // The laid control that is or holds `widget`; none.
  std::optional<LaidSlot> laidSlotOf(const QWidget* widget) const;
  // Where a laid control stands in the text: the index of a run, and 1 for the control
  // at that run, 0 for a table's control (the table stands before that run).
  std::pair<size_t, int> textPlaceOf(LaidSlot laid) const;
  // The number of runs before table `table` of layout_.
  size_t runsBeforeTable(size_t table) const;
  // The laid control after (`next`) or before `laid` in the order of the text; none.
  std::optional<LaidSlot> neighbourInText(LaidSlot laid, bool next) const;
  // Tab and Shift+Tab from outside the view come into the text at its first (last)
  // control, whatever order the controls were made in: the window's focus chain takes the
  // order of the text when the focus leaves the view after the controls were laid out anew.
  void keepTabChainInTextOrder();
  // Puts the window's chain into the order of the text now; notes where the view's stretch
  // of the chain ends and whether any control may take the focus by Tab (enabled, and made
  // to take it; a control enabled later sets the note again).
  void orderTabChain();
  // The last widget of the view's stretch of the chain (the view, its controls in the
  // order of the text, its parts) while the chain stands in that order; none.
  QWidget* chainStretchEnd() const;
  // The first widget outside the view, after (before) it in the window's focus chain,
  // that takes the focus by Tab; none.
  QWidget* tabTargetOutside(bool next) const;
  // Where Tab enters the text's first control (`first`) or Shift+Tab its last; none.
  QWidget* tabEntryAtEnd(bool first) const;
  // The left end of the line the hosted control holding `widget` stands on, less the
  // text's left margin, in viewport coordinates; the widget's own left when it stands on none.
  int lineStartOf(const QWidget& widget) const;
  // The top of the line above the one a hosted widget stands on, in viewport pixels.
  int lineAboveTopOf(const QWidget& widget) const;
  // Marks the layout out of date from the paragraph of the hosted `widget` on.
  void markControlMoved(QWidget* widget);
  // Items [first, end) of `doc`.
  void attachItems(RichDoc& doc, int first = 0, int end = INT_MAX);
  void hostWidget(QWidget* widget);
  // Places the hosted widgets of paragraph `first` on (those before it stand); after a
  // layout of the `whole` text, fits every band to them.
  void placeWidgets(int first, bool whole);
  // Places the widget of `run`, the laid control in `slot`; its widget, or nullptr for
  // a run without a hosted widget.
  const QWidget* placeControl(const DocLayout& layout, const LaidRun& run, QPoint runOrigin, size_t slot);
  QWidget* hostedWidgetOf(const LaidRun& run) const;
  // Calls `visit(table, layout, run, origin)` for the inline runs in the cells of tables
  // [firstTable, endTable) of layout_.
  template <typename Visit>
  void forEachTableRun(size_t firstTable, size_t endTable, Visit&& visit) const;
  // The runs and tables of paragraphs [first, end) of layout_ (end past the last: to the end).
  struct LaidSpan {
    size_t firstRun = 0;
    size_t endRun = 0;
    size_t firstTable = 0;
    size_t endTable = 0;
  };
  LaidSpan laidSpanOf(int first, int end) const;
  // After the runs and tables of `span` were laid out again and those after them moved by
  // `shift`: places their controls in the slots their old ones had, and moves what the
  // laid controls after them know of their runs, leaving these controls where they stand
  // to be placed as they are needed (placeLeftBehindAbove). False, having changed nothing,
  // when they are not as many as before or nothing stood after them.
  bool placeWidgetsAgain(const LaidSpan& span, const DocLayout::Shift& shift);
  // Places the controls left where an earlier layout put them whose runs (tables) start
  // above `hostY`, in the host's coordinates; those of a view that shows its controls
  // whatever their distance, all of them.
  void placeLeftBehindAbove(int hostY);
  // Places the hosted control that is or holds `widget` when it was left behind.
  void placeIfLeftBehind(const QWidget* widget);
  // Moves `widget` to its run, whose layout stands at `runOrigin` in the host.
  void moveToRun(QWidget& widget, const LaidRun& run, QPoint runOrigin);
  // Where the layout of a cell of table `table` of layout_ stands in the host.
  QPoint cellOrigin(size_t table, const DocLayout& cellLayout) const;
  // Forgets where the widgets of paragraph `first` on were laid out.
  void forgetControlsFrom(int first);
  // Spans the host of the widgets over the document, at the scroll position.
  void placeControlHost();
  // The band a widget hosted now goes into.
  QWidget* openBand();
  // A new empty band (or group of bands) in `parent`, shown at the end of the attaching.
  QWidget* newBand(QWidget* parent);
  // Makes `band` (a band or a group) reach over `box`, in the host's coordinates, as
  // well, and its group over it.
  void fitBand(QWidget& band, const QRect& box);
  // True for the host's groups and their bands.
  bool isBand(const QWidget* widget) const;
  // Where `widget` (hosted, a band or a group) stands in the host.
  QPoint placeInHost(const QWidget& widget) const;
  void showControlsNearView();
  // Hides `widget` as one that was never shown and lets it wait to be shown.
  void deferShowing(QWidget* widget);
  // Hides again the widgets the view showed that are now far from the visible part.
  void hideControlsFarFromView(int extent);
  bool controlBoxChanged(QWidget* widget);
  void updateScrollBars();
  bool isJump(const Item* item) const;
  ControlItem* indexedControlItemOf(const QWidget* widget) const;
  void hover(QPoint viewportPoint);
  void clearHover();

  RichDoc doc_;
  std::shared_ptr<StyleSheet> styles_;
  std::shared_ptr<RvxmlHooks> hooks_;
  ControlPictureFn controlPicture_;
  const TextMeasurer* measurer_ = nullptr;
  QMargins margins_;
  bool wordWrap_ = true;
  bool vScrollBarVisible_ = true;

  std::unique_ptr<DocLayout> layout_;
  // The run of a hosted widget: in layout_, the run runControls_ names at `slot` (an edit
  // moves the runs after it), or in a table cell's layout, its run `index`.
  struct LaidControl {
    const DocLayout* layout = nullptr;
    size_t index = 0;
    // Its place in runControls_, or in tableControls_ when `layout` is a table cell's.
    size_t slot = 0;
  };
  // The index of the run of `laid` in its layout, and the run.
  size_t runIndexOf(const LaidControl& laid) const;
  const LaidRun& runOf(const LaidControl& laid) const { return laid.layout->runs[runIndexOf(laid)]; }
  // The run of each hosted widget in layout_.
  std::unordered_map<const QWidget*, LaidControl> laidControls_;
  // The same widgets by where they stand in layout_, in the order they were placed: by
  // the index of their run, or for a table cell's by the index of the table. A layout
  // from a paragraph on forgets the ones from its first run and table on.
  std::vector<std::pair<size_t, const QWidget*>> runControls_;
  std::vector<std::pair<size_t, const QWidget*>> tableControls_;
  // The laid controls from these slots of runControls_ and tableControls_ on may stand
  // where an earlier layout put them: an edit that moves the text after it leaves them
  // there, and a view that defers its offscreen controls places them as they come near
  // the visible part, take the focus or the mouse, or are asked to be shown
  // (ensureVisible). A typed line then moves the controls near the screen only.
  static constexpr size_t kAllPlaced = SIZE_MAX;
  size_t leftFromRun_ = kAllPlaced;
  size_t leftFromTable_ = kAllPlaced;
  // The child of the viewport that holds the bands of hosted widgets (see above).
  QWidget* controlHost_ = nullptr;
  static constexpr int kBandSize = 64;
  QPointer<QWidget> openBand_;
  QPointer<QWidget> openGroup_;
  int openGroupSize_ = 0;
  // Bands made by the attaching under way, shown at its end.
  std::vector<QPointer<QWidget>> newBands_;
  int openBandSize_ = 0;
  bool fittingBand_ = false;
  // Hosted widgets the view is to show once they come near the visible part.
  WaitingControls unshown_;
  // Widgets the view showed as they came near, and hides again once they are far: a few
  // screens' worth whatever the length of the text.
  std::vector<QWidget*> shownNear_;
  bool defersOffscreenControls_ = false;
  // The view shows or hides a hosted widget itself, not its owner.
  bool changingVisibility_ = false;
  WordWidthCache widthCache_;
  std::uint64_t stylesStamp_ = 0;
  std::uint64_t laidRevision_ = 0;
  int laidWidth_ = -1;
  // The first paragraph a control's new size moves, when only those from it on are
  // out of date; dirty_ when all are.
  static constexpr int kNoParagraph = INT_MAX;
  int relayFrom_ = kNoParagraph;
  bool dirty_ = true;
  bool formatPending_ = false;
  bool formatting_ = false;
  bool tearingDown_ = false;
  bool focusByKeys_ = false;  // the focus came by Tab or Shift+Tab: the frame shows it
  // The controls were hosted or placed since the focus chain was last put into text order.
  bool tabChainStale_ = true;
  QMetaObject::Connection tabChainHook_;
  // Places a control left behind that takes the focus.
  QMetaObject::Connection focusPlacingHook_;
  std::uint64_t tabChainsOrdered_ = 0;
  // What orderTabChain noted, while the chain is not stale.
  QPointer<QWidget> chainEnd_;
  bool controlsMayTakeTab_ = true;

  // controlItemOf's index: the first control item of each widget, as the document stood
  // at `revision`; an item the index names is alive while the revision stands.
  struct ControlItemIndex {
    std::unordered_map<const QWidget*, ControlItem*> byWidget;
    std::uint64_t revision = 0;
    bool built = false;
  };
  mutable ControlItemIndex controlItems_;

  const Item* hovered_ = nullptr;  // jump under the mouse; compared, never dereferenced
  const Item* pressed_ = nullptr;
  QPointer<QWidget> hoveredControl_;
};

}  // namespace krv::rt
