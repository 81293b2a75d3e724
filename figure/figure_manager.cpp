/*
 * Builds, finds and changes the elements of one figure. Creation turns drag geometry into an
 * element's position, scale and rotation, then goes through Place or PlacePoly, which attach the
 * element to its owner first and take it out again if a later step throws. Searches and moves work
 * from the matrices of the owners, so that world coordinates can be compared with nested elements.
 * Painting and hit testing share viewport_, which mirrors the figure's Width and Height, so
 * UpdateViewPort has to follow a change of either.
 */
#include "figure/figure_manager.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

#include "figure/box_elements.h"
#include "figure/figure.h"
#include "figure/line_element.h"
#include "figure/picture_element.h"
#include "figure/poly_element.h"
#include "figure/text_element.h"
#include "graph/plane_geometry.h"
#include "platform/rtl/convert.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

namespace {

// 180 / pi: angles are computed in radians, while elements keep their rotation in degrees.
constexpr double kManagerRadToDeg = 57.295779513082320877;

}  // namespace

// Only a reference is kept, so the figure must outlive the manager.
TFigureManager::TFigureManager(TKRVFigure& figure) : figure_(figure) { UpdateViewPort(); }

void TFigureManager::SetFigureSize(int width, int height) {
  figure_.Width = width;
  figure_.Height = height;
  UpdateViewPort();
}

void TFigureManager::UpdateViewPort() { viewport_.SetOneToOne(figure_.Width, figure_.Height); }

// Mind the sense of the result: true means nothing was loaded. The existence test comes before
// Clear, so a wrong name costs no drawing.
bool TFigureManager::LoadFromFile(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    ui::showInformation(QStringLiteral("File %1 does not exist.").arg(fileName));
    return true;
  }
  figure_.Clear();
  figure_.LoadFromFile(QFileInfo(fileName).absoluteFilePath());
  // The file may bring another width and height.
  UpdateViewPort();
  return false;
}

void TFigureManager::SaveToFile(const QString& fileName) { figure_.SaveToFile(QFileInfo(fileName).absoluteFilePath()); }

void TFigureManager::Paint(TShapePainter& painter) { figure_.Paint(painter, viewport_); }

// --- creating elements

TAbstractElement& TFigureManager::OwnerOrFigure(TAbstractElement* owner) { return owner ? *owner : figure_.Root(); }

// The element joins its parent before anything else is set, because Normalise needs an owner to
// convert the placement into that owner's coordinates. It therefore runs last, once position and
// scale hold the world values.
template <typename T>
T* TFigureManager::Place(TAbstractElement* owner, std::unique_ptr<T> element, QPointF p, double sx, double sy) {
  TAbstractElement& parent = OwnerOrFigure(owner);
  T* placed = static_cast<T*>(parent.AddChild(std::move(element)));
  try {
    placed->AssignDefaultName();
    placed->SetPositionX(p.x());
    placed->SetPositionY(p.y());
    placed->SetScale(sx, sy);
    placed->Normalise();
  } catch (...) {
    // Takes the half-placed element out of the tree before the error reaches the caller.
    parent.TakeChild(placed);
    throw;
  }
  return placed;
}

// A line is stored as a start point, a length and a rotation: its x scale is the length and its y
// scale is 0. From (10, 10) to (13, 14), dx = 3 and dy = 4 give scales 5 and 0. The style numbers
// are cast unchecked, so callers must pass valid enum values.
TLineElement* TFigureManager::CreateLine(TAbstractElement* owner, QPointF p1, int arrowStyle, int style, int thickness,
                                         QPointF p2) {
  const double dx = p2.x() - p1.x();
  const double dy = p2.y() - p1.y();
  auto line = std::make_unique<TLineElement>();
  line->ArrowStyle = static_cast<TLineArrowStyle>(arrowStyle);
  line->Style = static_cast<TLineStyle>(style);
  line->Thickness = thickness;
  line->SetRotation(CoordText(VectorAngle(dy, dx) * kManagerRadToDeg));
  return Place(owner, std::move(line), p1, std::sqrt(dx * dx + dy * dy), 0);
}

// The scales are signed differences: a drag from (10, 10) to (4, 30) gives -6 and 20, with p1
// staying the insertion point.
TAbstractElement* TFigureManager::CreateRectangle(TAbstractElement* owner, QPointF p1, TElementFillStyle fill,
                                                  QPointF p2) {
  auto rectangle = std::make_unique<TRectangleElement>();
  rectangle->FillStyle = fill;
  return Place(owner, std::move(rectangle), p1, p2.x() - p1.x(), p2.y() - p1.y());
}

TAbstractElement* TFigureManager::CreateEllipse(TAbstractElement* owner, QPointF p1, TElementFillStyle fill, QPointF p2) {
  auto ellipse = std::make_unique<TEllipseElement>();
  ellipse->FillStyle = fill;
  return Place(owner, std::move(ellipse), p1, p2.x() - p1.x(), p2.y() - p1.y());
}

TAbstractElement* TFigureManager::CreateArc(TAbstractElement* owner, QPointF p1, int, QPointF p2) {
  return Place(owner, std::make_unique<TArcElement>(), p1, p2.x() - p1.x(), p2.y() - p1.y());
}

namespace {

template <typename T>
T* PlacePoly(TAbstractElement& owner, std::unique_ptr<T> element, const TDoublePtList& points) {
  T* placed = static_cast<T*>(owner.AddChild(std::move(element)));
  try {
    placed->AssignDefaultName();
    QPointF origin;
    // This call also yields the origin, so the position can only be set after it.
    placed->SetPointsFromDrawing(points, origin);
    placed->SetPositionX(origin.x());
    placed->SetPositionY(origin.y());
  } catch (...) {
    owner.TakeChild(placed);
    throw;
  }
  return placed;
}

}  // namespace

TAbstractElement* TFigureManager::CreatePolygon(TAbstractElement* owner, const TDoublePtList& points,
                                                TElementFillStyle fill) {
  auto polygon = std::make_unique<TPolygonElement>();
  polygon->FillStyle = fill;
  return PlacePoly(OwnerOrFigure(owner), std::move(polygon), points);
}

TAbstractElement* TFigureManager::CreatePolyline(TAbstractElement* owner, const TDoublePtList& points) {
  return PlacePoly(OwnerOrFigure(owner), std::make_unique<TPolylineElement>(), points);
}

TTextElement* TFigureManager::CreateText(TAbstractElement* owner, QPointF p, const FontSpec& font, const QString& text) {
  auto label = std::make_unique<TTextElement>();
  label->Font = font;
  label->Text = text;
  return Place(owner, std::move(label), p, 1, 1);
}

TPictureElement* TFigureManager::CreatePicture(TAbstractElement* owner, QPointF p, const QString& fileName) {
  const QImage image(fileName);
  // Tested before an element is made, so an unreadable file leaves the figure unchanged.
  if (image.isNull()) return nullptr;
  auto picture = std::make_unique<TPictureElement>();
  picture->SetBitmap(image);
  return Place(owner, std::move(picture), p, image.width(), image.height());
}

// --- queries and edits

void TFigureManager::GetCorners(TAbstractElement* element, TWorldPoints& points) {
  // Cleared before the null test, so that no element means no corners rather than those of an
  // earlier call.
  points.clear();
  if (!element) return;
  TMatrix p;
  element->GetParentMatrix(p);
  element->AddCorners(points, p);
}

void TFigureManager::GetGroupOutlines(TAbstractElement* element, TWorldPoints& points) {
  points.clear();
  if (element) element->GetGroupFrames(points);
}

void TFigureManager::PaintSelected(TShapePainter& painter, TAbstractElement* element) {
  if (element) element->PaintSelected(painter, viewport_);
}

void TFigureManager::ChangeZOrder(TAbstractElement* element, int how) {
  if (element) element->ChangeZOrder(how);
}

void TFigureManager::FindElements(TAbstractElement* container, TElementList& found, bool inside, double x1, double y1,
                                  double x2, double y2) {
  TAbstractElement* parent = &figure_.Root();
  // The root has no siblings to search, so for it `inside` makes no difference.
  if (container && !container->IsRoot()) parent = inside ? container : container->Owner();
  if (!parent) return;
  // The parent's own matrix is added to that of its owners, which gives the frame its children
  // live in.
  TMatrix full;
  parent->GetParentMatrix(full);
  parent->MultiplyMatrix(full);
  const QPointF tolerance = viewport_.WindowSizeToWorld(3, 3);
  // One long side is enough: a drag of 10 by 0 pixels selects an area, one of 2 by 2 counts as a
  // click.
  if (std::fabs(x2 - x1) >= std::fabs(tolerance.x()) || std::fabs(y2 - y1) >= std::fabs(tolerance.y())) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
      // A fresh copy for each child, so that no change to the matrix carries over to the next one.
      TMatrix p = full;
      parent->GetChild(i)->AddIfInsideRect(viewport_, p, found, x1, y1, x2, y2);
    }
    return;
  }
  // Later children lie in front, so the search runs backwards and stops at the first hit.
  for (int i = parent->ChildCount() - 1; i >= 0; --i) {
    TMatrix p = full;
    // The size is compared because the caller's list may already hold elements.
    const size_t before = found.size();
    parent->GetChild(i)->AddIfHit(found, viewport_, p, x1, y1);
    if (found.size() > before) return;
  }
}

// Each element is tested in the frame of its own owner, so the list may mix levels of the tree.
// Its entries must not be null.
TAbstractElement* TFigureManager::HitTestList(const TElementList& elements, double x, double y) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    TMatrix p;
    (*it)->GetParentMatrix(p);
    if ((*it)->HitTest(viewport_, p, x, y)) return *it;
  }
  return nullptr;
}

void TFigureManager::MoveFigure(double dx, double dy) { figure_.Root().MoveBy(dx, dy); }

void TFigureManager::MoveElement(TAbstractElement* element, double dx, double dy) {
  if (!element) return;
  TMatrix p;
  element->GetParentMatrix(p);
  // For a pure rotation, negating the two off-diagonal terms gives the inverse rotation. With an
  // owner turned 90 degrees counterclockwise, the world offset (0, 10) becomes (10, 0) in its
  // frame.
  p[1] = -p[1];  // m12
  p[3] = -p[3];  // m21
  const QPointF a = MapPoint(p, 0, 0);
  const QPointF b = MapPoint(p, dx, dy);
  // Subtracting the mapped origin cancels the matrix's translation, leaving only the offset.
  element->MoveBy(b.x() - a.x(), b.y() - a.y());
}

void TFigureManager::SetRotation(TAbstractElement* element, double degrees) {
  if (element) element->SetRotation(CoordText(degrees));
}

double TFigureManager::GetRotation(TAbstractElement* element) {
  return element ? rtl::StrToFloat(element->Rotation()) : 0;
}

void TFigureManager::SetScale(TAbstractElement* element, double sx, double sy) {
  if (!element) return;
  try {
    element->SetScale(sx, sy);
  } catch (const std::exception&) {
    // the element keeps its scale
  }
}

// With a null element sx and sy stay as they were, so callers should set them beforehand.
void TFigureManager::GetScale(TAbstractElement* element, double& sx, double& sy) {
  if (element) element->GetScale(sx, sy);
}

// Null gives (0, 0), which cannot be told from a real insertion point at the origin.
QPointF TFigureManager::GetInsertionPoint(TAbstractElement* element) {
  return element ? element->GetInsertionPointWorld() : QPointF();
}

void TFigureManager::MoveInsertionPoint(TAbstractElement* element, double x, double y) {
  if (element) element->MoveInsertionPoint(x, y);
}

// The list is emptied before the type is tested, so old points never survive. A null element fails
// the cast and is handled like any other non-poly element.
void TFigureManager::GetPoints(TAbstractElement* element, TDoublePtList& points) {
  points.FreeAll();
  if (auto* poly = dynamic_cast<TPolyElement*>(element)) poly->GetWorldPoints(points);
}

void TFigureManager::SetPoints(TAbstractElement* element, TDoublePtList& points) {
  if (auto* poly = dynamic_cast<TPolyElement*>(element)) poly->SetWorldPoints(points);
}

bool TFigureManager::IsPolyElement(const TAbstractElement* element) {
  return dynamic_cast<const TPolyElement*>(element) != nullptr;
}

bool TFigureManager::IsLineElement(const TAbstractElement* element) {
  return dynamic_cast<const TLineElement*>(element) != nullptr;
}

bool TFigureManager::IsTextElement(const TAbstractElement* element) {
  return dynamic_cast<const TTextElement*>(element) != nullptr;
}

// Having children is what makes a group: an element without any is not one, whatever its type.
bool TFigureManager::IsGroup(const TAbstractElement* element) { return element && element->ChildCount() > 0; }

}  // namespace krv::fig
