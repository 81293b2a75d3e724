#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "graph/graph_control.h"
#include "platform/ui/face_button.h"

namespace krv {

class TfrmGraphPalette;
class TGraphManager;
class TGraphObjectFactory;
class XYGraphLink;

class TKRVXYGraphControl;

using TKRVXYGraphClickEvent = std::function<void(TKRVXYGraphControl& control, Qt::MouseButton button,
                                                 Qt::KeyboardModifiers shift, int x, int y)>;
using TKRVXYGraphControlEvent = std::function<void(TKRVXYGraphControl& control)>;

// The live control of an exercise's XY graph: the graph component plus a graph editor
// on which the student can draw, an optional palette of drawing tools under the graph,
// the link back to the graph object that sets it up, and the events through which the
// graph object and the answer objects hear of clicks and keys. The graph object's
// set-up configures it; the control does not know how it is drawn.
class TKRVXYGraphControl : public TQXXYGraph {
 public:
  explicit TKRVXYGraphControl(QWidget* parent = nullptr);
  ~TKRVXYGraphControl() override;

  TGraphManager& GraphManager() const { return *graphManager_; }
  TGraphObjectFactory& ObjectFactory() const { return *objectFactory_; }

  // The rich-text item property the control was made for ("output", "response").
  QString ItemProperty;
  // The graph object that made the control; cleared by the object when it goes.
  XYGraphLink* Graph = nullptr;
  // The control is the enlarged view: axes with enlarged settings use them.
  bool IsEnlarged = false;
  // A right press opens the control's own menu (the author preview's), not its
  // container's.
  bool OwnContextMenu = false;

  // Fired when Enter is pressed in the control; the key is then consumed.
  TKRVXYGraphControlEvent OnEnterKey;
  // Fired by a press on the plot area, with the press.
  TKRVXYGraphClickEvent OnGraphClick;
  // Fired by a double click on the control.
  TKRVXYGraphControlEvent OnDblClick;
  // Fired after the graph editor reports a change.
  std::function<void(TGraphManager& manager)> OnManagerChange;
  // Fired by the palette's Help button.
  TKRVXYGraphControlEvent OnHelp;

  // The enlarge button the set-up placed, or none. The control owns it.
  ui::FaceButton* ZoomButtonControl() const { return zoomButton_; }
  // Takes the button (or none) and keeps it in its corner: 1 north-east, 2 north-west,
  // 3 south-east, 4 south-west.
  void SetZoomButtonControl(ui::FaceButton* button, int corner);
  // The room the drawing palette takes under the graph (0 while it is hidden).
  int PaletteHeight() const { return paletteHeight_; }
  // What the palette adds to the width of a graph narrower than itself (0 otherwise).
  int PaletteWidening() const { return paletteWidening_; }

  // The palette of drawing tools under the graph, made on the first show (owned by
  // the control). Showing grows the control by the palette's height, and to its width
  // when narrower, and keeps the plot's size above it; hiding shrinks it again.
  bool ShowPalette() const { return showPalette_; }
  void SetShowPalette(bool show);
  void SetPaletteColor(const QColor& color);
  void SetPaletteTools(const QString& commaText);
  TfrmGraphPalette* Palette() const { return palette_; }

  // The picture the control shows now, blobs included.
  QImage CurrentPicture() { return Render(); }

 protected:
  void DoPlotMouseDown(double x, double y) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ManagerChanged(TGraphManager& manager);
  void PlaceZoomButton();

  std::unique_ptr<TGraphObjectFactory> objectFactory_;
  std::unique_ptr<TGraphManager> graphManager_;
  QPointer<ui::FaceButton> zoomButton_;
  TfrmGraphPalette* palette_ = nullptr;  // a child of the control
  bool showPalette_ = false;
  int zoomCorner_ = 0;
  int paletteHeight_ = 0;
  int paletteWidening_ = 0;
  // The press that reached DoPlotMouseDown.
  Qt::MouseButton pressButton_ = Qt::NoButton;
  Qt::KeyboardModifiers pressShift_;
  QPoint pressPixel_;
};

}  // namespace krv
