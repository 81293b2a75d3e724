/*
 * Extends the base graph with a drawing editor, an optional tool palette below the plot and a
 * button kept in one corner, and passes input on through callbacks. SetShowPalette records how
 * much height and width the palette adds; the resize and button placement code reads those
 * amounts, so they must be current before the control is resized to show it. A mouse press is
 * stored in mousePressEvent before the base class sees it, because DoPlotMouseDown gets only plot
 * coordinates. Changes in the editor come back through ManagerChanged, which refreshes a visible
 * palette before telling the outside listener.
 */
#include "graph/xy_graph_control.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "graph/graph_factory.h"
#include "graph/graph_palette.h"
#include "graph/graph_manager.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"

namespace krv {

// The factory is built in the initialiser list because the manager created in the body takes a raw
// pointer to it.
TKRVXYGraphControl::TKRVXYGraphControl(QWidget* parent)
    : TQXXYGraph(parent), objectFactory_(std::make_unique<TGraphObjectFactory>()) {
  graphManager_ = std::make_unique<TGraphManager>(this, objectFactory_.get());
  graphManager_->OnChange = [this](TGraphManager& manager) { ManagerChanged(manager); };
  connect(this, &TQXCustomGraph::DblClick, this, [this] {
    if (OnDblClick) OnDblClick(*this);
  });
}

TKRVXYGraphControl::~TKRVXYGraphControl() {
  // The manager lets go of the graph's parts and events before the graph frees them.
  graphManager_.reset();
  // The factory goes after the manager, which was given its raw pointer.
  objectFactory_.reset();
}

void TKRVXYGraphControl::SetZoomButtonControl(ui::FaceButton* button, int corner) {
  // Passing the current button again only changes its corner, while passing null deletes the old
  // one. The guarded pointer turns null by itself if the button is deleted elsewhere.
  if (zoomButton_ && zoomButton_ != button) delete zoomButton_.data();
  zoomButton_ = button;
  zoomCorner_ = corner;
  PlaceZoomButton();
}

void TKRVXYGraphControl::PlaceZoomButton() {
  if (!zoomButton_) return;
  const int right = width() - zoomButton_->width();
  // Keeps the button above the palette: with height 460, a palette of 60 and a button of 20, y is
  // 380 and the button ends at 400, where the palette begins.
  const int bottom = height() - PaletteHeight() - zoomButton_->height();
  switch (zoomCorner_) {
    case 2: zoomButton_->move(0, 0); break;
    case 3: zoomButton_->move(right, bottom); break;
    case 4: zoomButton_->move(0, bottom); break;
    // Corner 1 lands here, as does any number outside 2 to 4.
    default: zoomButton_->move(right, 0); break;
  }
}

void TKRVXYGraphControl::contextMenuEvent(QContextMenuEvent* event) {
  // An ignored event travels on to the parent widget, which can then show its own menu.
  if (OwnContextMenu) event->accept();
  else event->ignore();
}

void TKRVXYGraphControl::resizeEvent(QResizeEvent* event) {
  TQXXYGraph::resizeEvent(event);
  PlaceZoomButton();
  if (palette_ && showPalette_) palette_->move((width() - palette_->width()) / 2, height() - paletteHeight_);
}

void TKRVXYGraphControl::ManagerChanged(TGraphManager& manager) {
  if (palette_ && palette_->isVisible()) palette_->UpdateButtons();
  if (OnManagerChange) OnManagerChange(manager);
}

void TKRVXYGraphControl::SetShowPalette(bool show) {
  // Without this return a repeated show would enlarge the control a second time.
  if (show == showPalette_) return;
  showPalette_ = show;
  if (show) {
    if (!palette_) {
      palette_ = new TfrmGraphPalette(this);
      palette_->setProperty("Tag", -1);  // survives the set-up's clearing of child widgets
      palette_->OnHelp = [this](TfrmGraphPalette&) {
        if (OnHelp) OnHelp(*this);
      };
    }
    palette_->move((width() - palette_->width()) / 2, height());
    paletteHeight_ = palette_->height();
    // A graph narrower than its palette would cut the outer tools off: it grows to the
    // palette's width, and margins on both sides keep the plot's size.
    paletteWidening_ = std::max(0, palette_->width() - width());
    // A 300 by 200 graph with a 401 by 50 palette gets a widening of 101 and becomes 401 by 250.
    resize(width() + paletteWidening_, height() + paletteHeight_);
    SetExtraMarginLeft(paletteWidening_ / 2);
    // The right side takes the remainder, so an odd widening is not lost: 101 splits into 50 and
    // 51.
    SetExtraMarginRight(paletteWidening_ - paletteWidening_ / 2);
    SetExtraMarginBottom(paletteHeight_);
    palette_->move((width() - palette_->width()) / 2, height() - paletteHeight_);
    palette_->SetManager(graphManager_.get());
    // Its tools are Tab stops right after the graph, in the order of the text.
    palette_->SetTabStops();
    setProperty(rt::kTabPartsFollow, true);
    graphManager_->UpdateSnap();
    palette_->show();
  } else {
    resize(width() - paletteWidening_, height() - paletteHeight_);
    paletteHeight_ = 0;
    paletteWidening_ = 0;
    SetExtraMarginLeft(0);
    SetExtraMarginRight(0);
    SetExtraMarginBottom(0);
    // The palette is only hidden, so the next show reuses the same widget.
    if (palette_) palette_->hide();
    setProperty(rt::kTabPartsFollow, false);
  }
}

// Has no effect until the palette has been made by a first show.
void TKRVXYGraphControl::SetPaletteColor(const QColor& color) {
  if (!palette_) return;
  QPalette colours = palette_->palette();
  colours.setColor(QPalette::Window, color);
  palette_->setPalette(colours);
}

void TKRVXYGraphControl::SetPaletteTools(const QString& commaText) {
  if (palette_) palette_->SetToolNames(commaText);
}

void TKRVXYGraphControl::mousePressEvent(QMouseEvent* event) {
  pressButton_ = event->button();
  pressShift_ = event->modifiers();
  pressPixel_ = event->position().toPoint();
  TQXXYGraph::mousePressEvent(event);
}

void TKRVXYGraphControl::DoPlotMouseDown(double x, double y) {
  TQXXYGraph::DoPlotMouseDown(x, y);
  // A click handler replaces the hint altogether, and it receives the stored widget pixels rather
  // than the plot coordinates x and y.
  if (OnGraphClick)
    OnGraphClick(*this, pressButton_, pressShift_, pressPixel_.x(), pressPixel_.y());
  else if (palette_ && showPalette_ && graphManager_->ToolCode() == 0)
    ui::showInformation(QStringLiteral("Select a tool from the palette."));
}

void TKRVXYGraphControl::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || !OnEnterKey) {
    TQXXYGraph::keyPressEvent(event);
    return;
  }
  ui::guarded("Graph", [&] {
    int key = event->key();
    emit KeyDown(key, event->modifiers());
    // A KeyDown listener that sets the key to 0 suppresses the Enter callback, yet the event still
    // counts as handled.
    if (key != 0) OnEnterKey(*this);
    event->accept();
  });
}

}  // namespace krv
