#pragma once

#include <QPointF>
#include <QString>

#include "figure/element.h"
#include "graph/point_list.h"
#include "platform/text/font.h"

namespace krv::fig {

class TFigureManager;
class TGR32ShapePainter;
class TImage32;
class TSnapGrid;

// What the editor's tools ask of the drawing surface they act on: the selection and
// its handles, drawing, and making elements. The figure workspace implements it.
class TToolWorkspace {
 public:
  virtual ~TToolWorkspace() = default;

  virtual TFigureManager& Manager() = 0;
  virtual TSnapGrid& Grid() = 0;
  virtual TGR32ShapePainter& Painter() = 0;
  // The image the figure is shown in; the text tool's edit box is its child.
  virtual TImage32& Image() = 0;
  virtual FontSpec TextFont() const = 0;

  // --- selection
  // The selected element under the point, most recently selected first; the point
  // becomes its whole-pixel world position, snapped when snapping is on.
  virtual TAbstractElement* HitSelected(double& x, double& y) = 0;
  // Shift toggles each element found, otherwise the found elements replace the selection.
  virtual void SelectInRect(bool shift, double x1, double y1, double x2, double y2) = 0;
  virtual void SelectInGroup(double x, double y) = 0;
  virtual void ClearSelection(bool freeElements) = 0;
  virtual void AddToSelection(TAbstractElement* element) = 0;
  virtual int SelectionCount() const = 0;
  virtual TAbstractElement* SelectedElement(int index) const = 0;
  virtual bool IsSinglePolySelected() const = 0;

  // --- drawing and handles
  virtual void Redraw() = 0;
  virtual void RedrawHighlighted() = 0;
  // Shows what the painter drew since the last redraw (feedback shapes).
  virtual void UpdateDisplay() = 0;
  virtual void SetFramesVisible(bool visible) = 0;
  virtual void SetInsertionPointsVisible(bool visible) = 0;
  virtual void RefreshAfterEdit() = 0;
  virtual void ShowVertexHandles() = 0;

  // --- making elements (each is selected after it is made)
  virtual void CreateLine(QPointF p1, QPointF p2) = 0;
  virtual void CreateRectangle(QPointF p1, QPointF p2, bool filled) = 0;
  virtual void CreateEllipse(QPointF p1, QPointF p2, bool filled) = 0;
  virtual void CreateArc(QPointF p1, QPointF p2, int quadrant) = 0;
  virtual void CreatePolygon(const TDoublePtList& points, bool filled) = 0;
  virtual void CreatePolyline(const TDoublePtList& points) = 0;
  virtual void CreateText(QPointF p, const QString& text, const FontSpec& font) = 0;
};

}  // namespace krv::fig
