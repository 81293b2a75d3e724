#pragma once

#include <QPointF>
#include <QString>
#include <memory>

#include "figure/handles.h"
#include "graph/point_list.h"
#include "platform/rtl/color.h"

class QLineEdit;
class QObject;

namespace krv::fig {

class TAbstractElement;
class TSnapGrid;
class TToolWorkspace;

// The tools of the editor's palette, in the palette's order.
enum TToolType {
  toolTranslation,
  toolScaling,
  toolRotation,
  toolVertex,
  toolLine,
  toolArc,
  toolEllipse,
  toolFilledEllipse,
  toolRectangle,
  toolFilledRectangle,
  toolPolygon,
  toolFilledPolygon,
  toolPolyline,
  toolText,
  toolBitmap,    // makes no tool
  toolSelection  // plain selection; the palette never asks for it
};

// The current tool turns the workspace's mouse events, in world coordinates, into
// edits. `ScrollX`/`ScrollY` are the workspace's scroll positions, which the editor
// stores before each press: feedback pixels are viewport pixels minus them.
class TTool {
 public:
  explicit TTool(TToolWorkspace& workspace);
  virtual ~TTool();
  TTool(const TTool&) = delete;
  TTool& operator=(const TTool&) = delete;

  Qt::CursorShape Cursor = Qt::ArrowCursor;
  rtl::Color Color = rtl::clBlack;
  bool SkipRelease = false;
  int ScrollX = 0;
  int ScrollY = 0;

  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) = 0;
  virtual void MouseMove(Qt::KeyboardModifiers shift, double x, double y) = 0;
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) = 0;
  virtual void DblClick(double, double) {}
  // Enter and Esc from the palette's key handling.
  virtual void KeyPress(int) {}

 protected:
  // The feedback pixel of a world point.
  QPoint Pixel(QPointF p) const;
  // The point snapped to the grid; Alt inverts the snapping.
  QPointF Snapped(double x, double y, Qt::KeyboardModifiers shift) const;

  TToolWorkspace& workspace_;
  TSnapGrid& grid_;
};

// Selects by click or rubber band; a press on a selected element drags it, which the
// tools below turn into moving, rotating or scaling.
class TSelectionTool : public TTool {
 public:
  explicit TSelectionTool(TToolWorkspace& workspace);

  enum { stIdle, stBand, stDrag };
  int State = stIdle;
  QPointF Start;
  QPointF Last;
  TAbstractElement* Target = nullptr;
  const TRubberband& Band() const { return band_; }

  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseMove(Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void DblClick(double x, double y) override;

 protected:
  virtual void BeginDrag(QPointF p, Qt::KeyboardModifiers shift) { BeginBand(p, shift); }
  virtual void Drag(QPointF p, Qt::KeyboardModifiers shift) { MoveBand(p, shift); }
  virtual void EndDrag(QPointF p, Qt::KeyboardModifiers shift) { EndBand(p, shift); }
  virtual void BeginBand(QPointF p, Qt::KeyboardModifiers shift);
  virtual void MoveBand(QPointF p, Qt::KeyboardModifiers shift);
  virtual void EndBand(QPointF p, Qt::KeyboardModifiers shift);

  TRubberband band_;
};

// The Select tool: drags move the selection.
class TTranslationTool : public TSelectionTool {
 public:
  explicit TTranslationTool(TToolWorkspace& workspace);

 protected:
  void BeginDrag(QPointF p, Qt::KeyboardModifiers shift) override;
  void Drag(QPointF p, Qt::KeyboardModifiers shift) override;
  void EndDrag(QPointF p, Qt::KeyboardModifiers shift) override;
};

// One world unit of horizontal travel turns the element by one degree (15-degree
// steps when snapping); the angle stays in [0, 360).
class TRotationTool : public TSelectionTool {
 public:
  explicit TRotationTool(TToolWorkspace& workspace);
  double StartAngle = 0;

 protected:
  void BeginDrag(QPointF p, Qt::KeyboardModifiers shift) override;
  void Drag(QPointF p, Qt::KeyboardModifiers shift) override;
  void EndDrag(QPointF p, Qt::KeyboardModifiers shift) override;
};

// The travel is added to the scales (a group's grows by 0.1 per grid cell); Shift
// keeps the proportions.
class TScalingTool : public TSelectionTool {
 public:
  explicit TScalingTool(TToolWorkspace& workspace);
  double StartScaleX = 0;
  double StartScaleY = 0;

 protected:
  void BeginDrag(QPointF p, Qt::KeyboardModifiers shift) override;
  void Drag(QPointF p, Qt::KeyboardModifiers shift) override;
  void EndDrag(QPointF p, Qt::KeyboardModifiers shift) override;
};

// Selects one polygon or polyline by click and shows its vertex handles.
class TVertexTool : public TSelectionTool {
 public:
  explicit TVertexTool(TToolWorkspace& workspace);
  ~TVertexTool() override;

  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseMove(Qt::KeyboardModifiers, double, double) override {}
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
};

// Tools that draw a feedback shape while the left button drags and then make an element
// (when the drag went more than 5 world units in some direction).
class TDrawingTool : public TTool {
 public:
  explicit TDrawingTool(TToolWorkspace& workspace);

  bool Drawing = false;
  bool Filled = false;
  QPointF Start;
  QPointF Last;

  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseMove(Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;

 protected:
  virtual void DrawFeedback() = 0;
  virtual void CreateElement() = 0;
  // The pixel rectangle of the two points, smaller corner first.
  QRect FeedbackRect() const;
  // Start and Last as the lower-left and upper-right corners of their box.
  void SortedCorners(QPointF& lower, QPointF& upper) const;
};

class TLineTool : public TDrawingTool {
 public:
  using TDrawingTool::TDrawingTool;

 protected:
  void DrawFeedback() override;
  void CreateElement() override;
};

class TRectangleTool : public TDrawingTool {
 public:
  using TDrawingTool::TDrawingTool;

 protected:
  void DrawFeedback() override;
  void CreateElement() override;
};

class TEllipseTool : public TDrawingTool {
 public:
  using TDrawingTool::TDrawingTool;

 protected:
  void DrawFeedback() override;
  void CreateElement() override;
};

class TArcTool : public TDrawingTool {
 public:
  using TDrawingTool::TDrawingTool;
  // The drag's quadrant: right and down 0, right and up 270, left and down 90, left and up 180.
  int Quadrant() const;

 protected:
  void DrawFeedback() override;
  void CreateElement() override;
};

// Left clicks add vertices, the right button or Enter finishes, Esc discards.
class TPolygonTool : public TDrawingTool {
 public:
  TPolygonTool(TToolWorkspace& workspace, bool closed);

  bool Closed = true;
  const TDoublePtList& Points() const { return points_; }

  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void KeyPress(int key) override;
  void Finish();
  void Cancel();

 protected:
  void DrawFeedback() override;
  void CreateElement() override;

 private:
  TDoublePtList points_;
};

// A click opens an edit box on the point; Enter or leaving the box commits it as a
// text element, Esc discards it.
class TTextTool : public TDrawingTool {
 public:
  explicit TTextTool(TToolWorkspace& workspace);
  ~TTextTool() override;

  QString Text;
  bool HasEdit() const { return edit_ != nullptr; }
  bool HasEditSelection() const;
  QLineEdit* Edit() const { return edit_; }

  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double) override {}
  // Takes the box's text and closes it; a text that is not empty becomes an element.
  void Commit();
  void Discard();

 protected:
  void DrawFeedback() override {}
  void CreateElement() override {}

 private:
  void OpenEdit();
  QLineEdit* edit_ = nullptr;
  std::unique_ptr<QObject> keys_;
};

// The tool of the palette index; null for toolBitmap and indexes out of range.
std::unique_ptr<TTool> CreateTool(int type, TToolWorkspace& workspace);

}  // namespace krv::fig
