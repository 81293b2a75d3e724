#pragma once

#include <QPointF>
#include <QString>

#include "figure/element.h"
#include "figure/viewport.h"
#include "graph/point_list.h"
#include "platform/text/font.h"

namespace krv::fig {

class TKRVFigure;
class TLineElement;
class TPictureElement;
class TTextElement;

// The editor's road to one figure: every change the figure editor makes (elements
// made from the geometry of a mouse drag, hit tests and area selection, moves,
// rotations, scales, insertion points, vertices, z-order, files) passes through it.
// Its viewport follows the figure's size, one world unit a pixel, y up. It keeps no
// selection and no user-interface state. Positions are world coordinates. An owner
// given as null stands for the figure.
class TFigureManager {
 public:
  explicit TFigureManager(TKRVFigure& figure);

  TKRVFigure& Figure() const { return figure_; }
  TViewPort& ViewPort() { return viewport_; }
  const TViewPort& ViewPort() const { return viewport_; }

  void SetFigureSize(int width, int height);
  void UpdateViewPort();

  // A file that does not exist shows "File %s does not exist.", changes nothing and
  // answers true; otherwise the figure is replaced by the file's and false comes back.
  bool LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName);
  void Paint(TShapePainter& painter);

  TLineElement* CreateLine(TAbstractElement* owner, QPointF p1, int arrowStyle, int style, int thickness, QPointF p2);
  TAbstractElement* CreateRectangle(TAbstractElement* owner, QPointF p1, TElementFillStyle fill, QPointF p2);
  TAbstractElement* CreateEllipse(TAbstractElement* owner, QPointF p1, TElementFillStyle fill, QPointF p2);
  // The size keeps the drag's signs: a drag to the left gives a negative width.
  TAbstractElement* CreateArc(TAbstractElement* owner, QPointF p1, int quadrant, QPointF p2);
  TAbstractElement* CreatePolygon(TAbstractElement* owner, const TDoublePtList& points, TElementFillStyle fill);
  TAbstractElement* CreatePolyline(TAbstractElement* owner, const TDoublePtList& points);
  TTextElement* CreateText(TAbstractElement* owner, QPointF p, const FontSpec& font, const QString& text);
  // One world unit an image pixel; null when the file gives no image.
  TPictureElement* CreatePicture(TAbstractElement* owner, QPointF p, const QString& fileName);

  // The element's unit-box corners in world coordinates.
  void GetCorners(TAbstractElement* element, TWorldPoints& points);
  void GetGroupOutlines(TAbstractElement* element, TWorldPoints& points);
  void PaintSelected(TShapePainter& painter, TAbstractElement* element);
  void ChangeZOrder(TAbstractElement* element, int how);

  // Fills `found` from one level of the tree: the figure's children when `container`
  // is null or the figure, else its children (`inside`) or its siblings. A rectangle
  // of at least 3 pixels in one direction takes every element wholly inside it; a
  // smaller one is a click at (x1, y1) and takes the front-most element hit there.
  void FindElements(TAbstractElement* container, TElementList& found, bool inside, double x1, double y1, double x2,
                    double y2);
  // The last element of the list hit at the point; null when none is.
  TAbstractElement* HitTestList(const TElementList& elements, double x, double y);

  void MoveFigure(double dx, double dy);
  // Moves by a world offset, turned into the owner's frame (its scale is not divided out).
  void MoveElement(TAbstractElement* element, double dx, double dy);
  void SetRotation(TAbstractElement* element, double degrees);
  // The rotation text as a plain number; another text raises the conversion error.
  double GetRotation(TAbstractElement* element);
  // Errors of the element's setters are swallowed: the element keeps its scale.
  void SetScale(TAbstractElement* element, double sx, double sy);
  void GetScale(TAbstractElement* element, double& sx, double& sy);
  QPointF GetInsertionPoint(TAbstractElement* element);
  void MoveInsertionPoint(TAbstractElement* element, double x, double y);
  // World vertices of polygons and polylines; nothing for other elements.
  void GetPoints(TAbstractElement* element, TDoublePtList& points);
  void SetPoints(TAbstractElement* element, TDoublePtList& points);

  static bool IsPolyElement(const TAbstractElement* element);
  static bool IsLineElement(const TAbstractElement* element);
  static bool IsTextElement(const TAbstractElement* element);
  static bool IsGroup(const TAbstractElement* element);

 private:
  TAbstractElement& OwnerOrFigure(TAbstractElement* owner);
  // Adds the element to the owner under a default name, places it at `p` with the
  // scales given and re-expresses the placement in the owner's coordinates.
  template <typename T>
  T* Place(TAbstractElement* owner, std::unique_ptr<T> element, QPointF p, double sx, double sy);

  TKRVFigure& figure_;
  TViewPort viewport_;
};

}  // namespace krv::fig
