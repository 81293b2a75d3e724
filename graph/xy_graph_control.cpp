#include "graph/xy_graph_control.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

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
  objectFactory_.reset();
}

void TKRVXYGraphControl::SetZoomButtonControl(ui::FaceButton* button, int corner) {
  if (zoomButton_ && zoomButton_ != button) delete zoomButton_.data();
  zoomButton_ = button;
  zoomCorner_ = corner;
  PlaceZoomButton();
}

void TKRVXYGraphControl::PlaceZoomButton() {
  if (!zoomButton_) return;
  const int right = width() - zoomButton_->width();
  const int bottom = height() - PaletteHeight() - zoomButton_->height();
  switch (zoomCorner_) {
    case 2: zoomButton_->move(0, 0); break;
    case 3: zoomButton_->move(right, bottom); break;
    case 4: zoomButton_->move(0, bottom); break;
    default: zoomButton_->move(right, 0); break;
  }
}

void TKRVXYGraphControl::contextMenuEvent(QContextMenuEvent* event) {
  if (OwnContextMenu) event->accept();
  else event->ignore();
}

void TKRVXYGraphControl::resizeEvent(QResizeEvent* event) {
  TQXXYGraph::resizeEvent(event);
  PlaceZoomButton();
}

void TKRVXYGraphControl::ManagerChanged(TGraphManager& manager) {
  if (OnManagerChange) OnManagerChange(manager);
}

void TKRVXYGraphControl::mousePressEvent(QMouseEvent* event) {
  pressButton_ = event->button();
  pressShift_ = event->modifiers();
  pressPixel_ = event->position().toPoint();
  TQXXYGraph::mousePressEvent(event);
}

void TKRVXYGraphControl::DoPlotMouseDown(double x, double y) {
  TQXXYGraph::DoPlotMouseDown(x, y);
  if (OnGraphClick) OnGraphClick(*this, pressButton_, pressShift_, pressPixel_.x(), pressPixel_.y());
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
    if (key != 0) OnEnterKey(*this);
    event->accept();
  });
}

}  // namespace krv
