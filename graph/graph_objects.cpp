/*
 * Draws, hit-tests and copies the editable shapes of a graph, from lines, circles and parabolas to
 * filled shapes, curves and regions. A shared template keeps each object's points and label, and
 * the shapes read the points through PointValues, in graph units, whenever they are used. Draw
 * paints the object from its own points, while DrawPoints paints the same kind of shape from
 * points handed in. PickDistance answers in pixels, with 0 for a direct hit and -1 when there is
 * no distance to give. Clone builds a copy of the same class with no owner, which belongs to the
 * caller.
 */
#include "graph/graph_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/numeric_routines.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_manager.h"
#include "graph/graph_text_objects.h"
#include "graph/point_list.h"
#include "platform/errors.h"

namespace krv {

namespace {

constexpr double kArrowSize = 15;
constexpr double kEditWidth = 1.5;  // the width of the strokes DrawPoints draws
constexpr int kPointRadius = 3;

FixedPoint fixedOf(const TQXCustomGraph& graph, TQXGraphPt p) {
  return {graph.AxisX().ValueToFixed(p.X), graph.AxisY().ValueToFixed(p.Y)};
}

// GRDrawMarker takes X before the radius and Y as its last argument, so the two coordinates do not
// stand side by side in the call.
void drawPointMarker(Bitmap32& bitmap, const TQXCustomGraph& graph, TQXGraphPt p, Color32 color) {
  const FixedPoint f = fixedOf(graph, p);
  GRDrawMarker(bitmap, grCircle, f.X, kPointRadius, true, color, color, f.Y);
}

// The test runs in graph units on the polygon's points, so no pixel tolerance enters into it.
bool insidePolygon(const TQXGraphPtArray& points, double x, double y) {
  TDoublePtList list;
  for (const TQXGraphPt& p : points) list.AddXY(p.X, p.Y);
  return list.PointInPolygon(x, y);
}

// Compares with a tolerance, because evaluated points that should coincide may differ in their
// last digits.
bool samePoint(TQXGraphPt a, TQXGraphPt b) {
  return SameWithinDefaultTolerance(a.X, b.X) && SameWithinDefaultTolerance(a.Y, b.Y);
}

}  // namespace

// ---- the shared part ----------------------------------------------------------------

template <class Part>
TQXGraphPtArray TEditableGraphPart<Part>::PointValues() const {
  // Evaluates every point at the moment of the call, so the result is a snapshot. Evaluation can
  // throw: UpdateLabelPosition catches that, while the drawing and picking methods here let it
  // pass to their caller.
  TQXGraphPtArray values;
  values.reserve(static_cast<size_t>(points_.Count()));
  for (const auto& p : points_) values.push_back(p->GetXY());
  return values;
}

template <class Part>
void TEditableGraphPart<Part>::ClearPoints() {
  points_.Clear();
  Part::Changed();
}

// Throws on a bad index because a reference must refer to something; SetPoint, which returns
// nothing, ignores a bad index instead.
template <class Part>
TQXGraphExprPt& TEditableGraphPart<Part>::GetPoint(int index) {
  if (index < 0 || index >= points_.Count())
    throw KrvError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return *points_[index];
}

template <class Part>
void TEditableGraphPart<Part>::SetPoint(int index, double x, double y) {
  if (index < 0 || index >= points_.Count()) return;
  points_[index]->SetX(x);
  points_[index]->SetY(y);
  // Runs after both coordinates are set, so that a label still waiting for its place sees the
  // finished point and not a mix of new X and old Y.
  UpdateLabelPosition();
  Part::Changed();
}

// The list owns the new point. The point has its own heap allocation, so the returned reference
// stays good while further points are added, until the list drops that point. Changed runs before
// the caller has filled the point in.
template <class Part>
TQXGraphExprPt& TEditableGraphPart<Part>::AddPoint() {
  TQXGraphExprPt& point = *points_.Add(std::make_unique<TQXGraphExprPt>());
  Part::Changed();
  return point;
}

template <class Part>
TEditableGraphPart<Part>::~TEditableGraphPart() {
  // The label is created with this object's parent as its owner, not with this object, so Qt would
  // not remove it together with the object.
  delete label_.data();
}

template <class Part>
TGraphObjectLabel* TEditableGraphPart<Part>::Label() const {
  // The cast relies on label_ holding nothing but a TGraphObjectLabel, which is what CreateLabel
  // stores.
  return static_cast<TGraphObjectLabel*>(label_.data());
}

// Does nothing when a label exists, so SetLabelText can call it every time. A region's label gets
// neither translator nor labelled object. The manager may be null, in which case the label keeps
// its own formula setting.
template <class Part>
void TEditableGraphPart<Part>::CreateLabel(TGraphManager* manager) {
  if (label_) return;
  const bool region = GetObjectType() == gkRegion;
  auto* label = new TGraphObjectLabel(Part::parent());
  if (!region) label->SetTranslator(manager);
  if (manager) label->SetFormula(manager->FormulaLabels);
  if (!region) label->SetLabelledObject(this);
  // TGraphManager::DrawnObjects looks for parts with a negative tag.
  label->SetTag(-1);
  // UpdateLabelPosition gives up on a label without a point, so the point has to exist before the
  // call below.
  label->AddPoint();
  // Stored before the placing call, because UpdateLabelPosition finds the label through label_.
  label_ = label;
  UpdateLabelPosition();
}

template <class Part>
QString TEditableGraphPart<Part>::GetLabelText() const {
  return label_ ? Label()->Text() : QString();
}

template <class Part>
void TEditableGraphPart<Part>::SetLabelText(TGraphManager* manager, const QString& text) {
  CreateLabel(manager);
  Label()->SetText(text);
  UpdateLabelPosition();
}

// Places the label once, beside the object's rightmost point. After that PositionSet makes further
// calls return early as long as the object has points, so a placed label is not reset by later
// edits.
template <class Part>
void TEditableGraphPart<Part>::UpdateLabelPosition() {
  TGraphObjectLabel* label = Label();
  if (!label || label->GetPointCount() < 1) return;
  const int count = points_.Count();
  // Tested before the points are evaluated, so an object whose label is already placed costs no
  // evaluation here.
  if (count > 0 && label->PositionSet) return;
  TQXGraphPtArray values;
  try {
    values = PointValues();
  } catch (const std::exception&) {
    // PositionSet is still false at this point, so the next call tries again.
    return;  // placed once the points evaluate
  }
  if (count > 0) {
    int right = 0;
    // With equal X the later point wins: for X values 1, 4, 4 the result is index 2.
    for (int i = 1; i < count; ++i)
      if (values[static_cast<size_t>(i)].X >= values[static_cast<size_t>(right)].X) right = i;
    label->GetPoint(0).SetXY(values[static_cast<size_t>(right)]);
    // Records which point the label hangs on; DX and DY are zeroed with it so that no earlier
    // offset remains.
    label->RefPoint = right;
    label->DX = 0;
    label->DY = 0;
  }
  if (!label->PositionSet) {
    label->SetHAlignment(taLeftJustify);
    label->SetVAlignment(taMiddle);
    if (count > 0) {
      double low = values[0].Y, high = values[0].Y;
      for (const TQXGraphPt& p : values) {
        low = std::min(low, p.Y);
        high = std::max(high, p.Y);
      }
      // An object whose points share one Y keeps the middle alignment, and the division by a zero
      // height is avoided.
      if (low != high) {
        // The share of the object's height at which the label sits. With Y running from 0 to 10, a
        // label at 9.5 gives 0.95 and is aligned taTop, one at 0.5 gives 0.05 and is aligned
        // taBottom, and one at 5 stays in the middle.
        const double f = (label->GetPoint(0).GetY() - low) / (high - low);
        if (f > 0.9) label->SetVAlignment(taTop);
        else if (f < 0.1) label->SetVAlignment(taBottom);
      }
    }
  }
  label->PositionSet = true;
  label->Changed();
}

template <class Part>
void TEditableGraphPart<Part>::SetShowPoints(bool value) {
  if (showPoints_ == value) return;
  showPoints_ = value;
  Part::Changed();
}

// Gives the copy new points of its own, filled by Assign and not from evaluated values. The target
// must be another object, since its list is emptied first.
template <class Part>
void TEditableGraphPart<Part>::CopyPointsTo(TEditableGraphPart& copy) const {
  copy.points_.Clear();
  for (const auto& p : points_) copy.AddPoint().Assign(*p);
}

// The template's member functions are defined in this source, so a further base class needs its
// own instantiation here or its users will not link.
template class TEditableGraphPart<TQXGraphCustomPlot>;
template class TEditableGraphPart<TQXGraphRegion>;

// ---- TAbstractGraphObject -------------------------------------------------------------

void TAbstractGraphObject::Draw(Bitmap32& bitmap, bool, Color32) {
  // The shapes call this after painting themselves, so the point markers lie on top of the shape.
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph || !GetShowPoints()) return;
  const Color32 own = Color32FromColor(Color());
  for (const TQXGraphPt& p : PointValues()) drawPointMarker(bitmap, *graph, p, own);
}

// Answers in the palette's codes, 0 for solid and 1 for anything else; 2 means that this kind of
// object has no line style.
int TAbstractGraphObject::GetLineStyle() const {
  if (!hasLineStyle_) return 2;
  return LineStyle() == grSolid ? 0 : 1;
}

void TAbstractGraphObject::SetLineStyle(int style) {
  // Codes other than 1 become solid, and kinds without a line style ignore the call.
  if (hasLineStyle_) SetLineStyle(style == 1 ? grDashed : grSolid);
}

Color32 TAbstractGraphObject::StrokeColor(bool asMask, Color32 maskColor) const {
  return asMask ? maskColor : Color32FromColor(Color());
}

Color32 TAbstractGraphObject::FillColor(bool asMask, Color32 maskColor) const {
  return asMask ? maskColor : Color32FromColor(Color(), 200);
}

// Gives null for a hidden object, which is how the shapes' Draw methods skip it. DrawPoints and
// PickDistance ask GetGraph instead, so being hidden does not stop them.
TQXCustomGraph* TAbstractGraphObject::DrawingGraph() const { return Visible() ? GetGraph() : nullptr; }

// Copies what all plot shapes share. A subclass with fields of its own must copy them in its Clone
// as well.
void TAbstractGraphObject::CopyObjectTo(TAbstractGraphObject& copy) const {
  CopyPlotTo(copy);
  CopyPointsTo(copy);
}

// ---- lines and arrows -----------------------------------------------------------------

void TGraphLineObject::drawLine(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color, double width,
                                TQXGRLineStyle style) const {
  // Callers must have checked that there is a graph and that at least two points are given.
  const TQXCustomGraph& graph = *GetGraph();
  if (extendLine_) DrawExtendedLine(bitmap, graph, color, width, style, points[0], points[1]);
  else DrawSegment(bitmap, graph, color, width, style, points[0], points[1]);
  // The end that bears the head is passed last, so the start arrow takes the two points in
  // reverse.
  if (startArrow_) DrawArrowHead(bitmap, graph, points[1], points[0], kArrowSize, color);
  if (endArrow_) DrawArrowHead(bitmap, graph, points[0], points[1], kArrowSize, color);
}

void TGraphLineObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  if (!DrawingGraph() || GetPointCount() != 2) return;
  drawLine(bitmap, PointValues(), StrokeColor(asMask, maskColor), StrokeWidth(asMask), StrokeStyle(asMask));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphLineObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  if (!GetGraph() || points.size() < 2) return;
  drawLine(bitmap, points, color, kEditWidth, LineStyle());
}

// extendLine_ is passed on so that an extended line can also be hit beyond its two points.
int TGraphLineObject::PickDistance(double x, double y) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || GetPointCount() != 2) return -1;
  const TQXGraphPtArray p = PointValues();
  if (samePoint(p[0], p[1])) return std::abs(graph->AxisX().ValueToPixel(x) - graph->AxisX().ValueToPixel(p[0].X));
  return PixelSegmentDistance(graph, p[0], p[1], extendLine_, x, y);
}

// Runs after the copy's constructor, so the arrow flags set there are overwritten: an arrow line
// whose end arrow was switched off is cloned without it.
void TGraphLineObject::CopyLineTo(TGraphLineObject& copy) const {
  CopyObjectTo(copy);
  copy.extendLine_ = extendLine_;
  copy.startArrow_ = startArrow_;
  copy.endArrow_ = endArrow_;
}

std::unique_ptr<TQXGraphPart> TGraphLineObject::Clone() const {
  auto copy = std::make_unique<TGraphLineObject>(nullptr);
  CopyLineTo(*copy);
  return copy;
}

TGraphArrowLineObject::TGraphArrowLineObject(QObject* owner) : TGraphLineObject(owner) { SetEndArrow(true); }

// Without its own Clone the copy would be a plain TGraphLineObject: it would look the same but
// have lost its class.
std::unique_ptr<TQXGraphPart> TGraphArrowLineObject::Clone() const {
  auto copy = std::make_unique<TGraphArrowLineObject>(nullptr);
  CopyLineTo(*copy);
  return copy;
}

TGraphDblArrowLineObject::TGraphDblArrowLineObject(QObject* owner) : TGraphLineObject(owner) {
  SetStartArrow(true);
  SetEndArrow(true);
}

std::unique_ptr<TQXGraphPart> TGraphDblArrowLineObject::Clone() const {
  auto copy = std::make_unique<TGraphDblArrowLineObject>(nullptr);
  CopyLineTo(*copy);
  return copy;
}

// ---- circle ---------------------------------------------------------------------------

void TGraphCircleObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph || GetPointCount() != 2) return;
  const TQXGraphPtArray p = PointValues();
  DrawCircle(bitmap, *graph, StrokeColor(asMask, maskColor), StrokeWidth(asMask), StrokeStyle(asMask), p[0], p[1]);
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphCircleObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || points.size() < 2) return;
  DrawCircle(bitmap, *graph, color, kEditWidth, LineStyle(), points[0], points[1]);
}

// Projects the cursor onto the circle along the ray from the centre p[0] and measures from there.
// With centre (0,0), rim point (3,4) and cursor (6,8), r is 5 and d is 10, so the projection is
// (3,4).
int TGraphCircleObject::PickDistance(double x, double y) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || GetPointCount() != 2) return -1;
  const TQXGraphPtArray p = PointValues();
  const double r = PointDistance(p[0], p[1]);
  const double d = PointDistance(p[0], {x, y});
  // Written as a negation so that a NaN distance is rejected too; the second test catches a d so
  // small that the quotient overflows.
  if (!(d > 0) || !std::isfinite(r / d)) return -1;  // the centre projects nowhere
  const TQXGraphPt onCircle{p[0].X + (x - p[0].X) * r / d, p[0].Y + (y - p[0].Y) * r / d};
  return PixelDistance(graph, x, y, onCircle.X, onCircle.Y);
}

std::unique_ptr<TQXGraphPart> TGraphCircleObject::Clone() const {
  auto copy = std::make_unique<TGraphCircleObject>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

// ---- parabola -------------------------------------------------------------------------

void TGraphParabolaObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph || GetPointCount() != 2) return;
  const TQXGraphPtArray p = PointValues();
  DrawParabola(bitmap, *graph, StrokeColor(asMask, maskColor), StrokeWidth(asMask), parabolaType_,
               StrokeStyle(asMask), p[0], p[1]);
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphParabolaObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || points.size() < 2) return;
  DrawParabola(bitmap, *graph, color, kEditWidth, parabolaType_, LineStyle(), points[0], points[1]);
}

// Treats the curve near the cursor as straight: takes the two curve points 5 pixels to either side
// of the cursor and measures to the line through them. Shapes that degenerate to a line or a ray
// are handled first, since the formula would divide by nearly zero.
int TGraphParabolaObject::PickDistance(double x, double y) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || GetPointCount() != 2) return -1;
  TQXGraphPtArray p = PointValues();
  // Left/right is up/down with X and Y exchanged; the result goes back through the
  // graph's own axes.
  const bool sideways = parabolaType_ == ptLeftRight;
  // Swapping X and Y is its own inverse, so the same function leads into the upright frame and out
  // of it again.
  auto back = [&](TQXGraphPt q) { return sideways ? TQXGraphPt{q.Y, q.X} : q; };
  const TQXGraphPt v = back(p[0]), q = back(p[1]), query = back({x, y});
  // The graph length of 5 pixels on each axis; the two are exchanged for a sideways parabola so
  // that du always belongs to the free variable.
  double du = graph->AxisX().PixelsToLength(5), dv = graph->AxisY().PixelsToLength(5);
  if (sideways) std::swap(du, dv);
  // With both points at one height there is no finite focal length, so the shape is picked as the
  // endless line through them.
  if (std::fabs(q.Y - v.Y) <= 1e-6) return PixelSegmentDistance(graph, p[0], p[1], true, x, y);
  // The focal length from (x - vx)² = 4·pf·(y - vy). Vertex (0,0) and point (4,4) give 16 / 16 =
  // 1, so the curve is y = x² / 4; a negative value opens the other way.
  const double pf = (q.X - v.X) * (q.X - v.X) / (4 * (q.Y - v.Y));
  if (std::fabs(pf) <= 1e-6) {
    // A ray from the vertex through the point.
    const bool level = query.Y == v.Y;
    const bool away = (q.Y > v.Y) ? query.Y < v.Y : query.Y > v.Y;
    // On the far side of the vertex, or level with it, the vertex is the nearest part of the ray.
    if (level || away) return PixelDistanceToPoint(graph, p[0], x, y);
    return PixelSegmentDistance(graph, p[0], p[1], true, x, y);
  }
  auto f = [&](double u) { return (u - v.X) * (u - v.X) / (4 * pf) + v.Y; };
  // On y = x² / 4 with the cursor at X = 2 and du = 0.5, the two points are (1.5, 0.5625) and
  // (2.5, 1.5625).
  const TQXGraphPt a{query.X - du, f(query.X - du)}, b{query.X + du, f(query.X + du)};
  if (!std::isfinite(a.Y) || !std::isfinite(b.Y)) return -1;
  // The line through a and b is measured as endless, so a cursor more than 5 pixels above or below
  // both points is turned away first; otherwise a steep line could seem close where the curve is
  // not.
  if ((a.Y > query.Y + dv && b.Y > query.Y + dv) || (a.Y < query.Y - dv && b.Y < query.Y - dv)) return -1;
  // The points go back to the graph's own axes, because the distance is measured there against the
  // unswapped x and y.
  return PixelSegmentDistance(graph, back(a), back(b), true, x, y);
}

std::unique_ptr<TQXGraphPart> TGraphParabolaObject::Clone() const {
  auto copy = std::make_unique<TGraphParabolaObject>(nullptr);
  CopyObjectTo(*copy);
  copy->parabolaType_ = parabolaType_;
  return copy;
}

// ---- point ----------------------------------------------------------------------------

TGraphPointObject::TGraphPointObject(QObject* owner) : TAbstractGraphObject(owner, false) { SetNoClip(true); }

// The marker is the object itself, so it is drawn whatever the show-points setting says, and the
// shared Draw is not called.
void TGraphPointObject::Draw(Bitmap32& bitmap, bool, Color32) {
  if (!DrawingGraph() || GetPointCount() != 1) return;
  DrawPoints(bitmap, PointValues(), Color32FromColor(Color()));
}

void TGraphPointObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || points.empty()) return;
  drawPointMarker(bitmap, *graph, points[0], color);
}

int TGraphPointObject::PickDistance(double x, double y) {
  if (GetPointCount() < 1) return -1;
  return PixelDistanceToPoint(GetGraph(), GetPoint(0).GetXY(), x, y);
}

std::unique_ptr<TQXGraphPart> TGraphPointObject::Clone() const {
  auto copy = std::make_unique<TGraphPointObject>(nullptr);
  CopyObjectTo(*copy);
  copy->drawLines_ = drawLines_;
  copy->drawValues_ = drawValues_;
  return copy;
}

// ---- triangle, rectangle, polygon -------------------------------------------------------

void TGraphTriangleObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph || GetPointCount() != 3) return;
  FillPolygon(bitmap, *graph, PointValues(), FillColor(asMask, maskColor));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphTriangleObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  if (TQXCustomGraph* graph = GetGraph(); graph && points.size() == 3) FillPolygon(bitmap, *graph, points, color);
}

int TGraphTriangleObject::PickDistance(double x, double y) {
  if (!GetGraph() || GetPointCount() != 3) return -1;
  // Only the inside counts: a click one pixel outside gives -1, not a small distance, so a hit
  // tolerance does not widen the shape.
  return insidePolygon(PointValues(), x, y) ? 0 : -1;
}

std::unique_ptr<TQXGraphPart> TGraphTriangleObject::Clone() const {
  auto copy = std::make_unique<TGraphTriangleObject>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

// The two points are opposite corners, in any order. For (1,2) and (4,6) the outline runs (1,2),
// (4,2), (4,6), (1,6), going round the edge so that it does not cross itself.
void TGraphRectangleObject::drawRectangle(Bitmap32& bitmap, const TQXGraphPtArray& p, Color32 fill) const {
  const TQXCustomGraph& graph = *GetGraph();
  if (p[0].X != p[1].X && p[0].Y != p[1].Y) {
    FillPolygon(bitmap, graph, {{p[0].X, p[0].Y}, {p[1].X, p[0].Y}, {p[1].X, p[1].Y}, {p[0].X, p[1].Y}}, fill);
  } else {
    // A rectangle without area is its one side, in its own colour.
    DrawSegment(bitmap, graph, Color32FromColor(Color()), 1.2, LineStyle(), p[0], p[1]);
  }
}

void TGraphRectangleObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  if (!DrawingGraph() || GetPointCount() != 2) return;
  drawRectangle(bitmap, PointValues(), FillColor(asMask, maskColor));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphRectangleObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  if (GetGraph() && points.size() == 2) drawRectangle(bitmap, points, color);
}

// Clamping the cursor to the rectangle gives its nearest point. For corners (4,6) and (1,2) and a
// cursor at (7,3) that is (4,3). Unlike the triangle and the polygon, a cursor outside gets a real
// distance.
int TGraphRectangleObject::PickDistance(double x, double y) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || GetPointCount() != 2) return -1;
  const TQXGraphPtArray p = PointValues();
  // std::clamp requires the lower bound first, and the corners may come in any order.
  const double nearX = std::clamp(x, std::min(p[0].X, p[1].X), std::max(p[0].X, p[1].X));
  const double nearY = std::clamp(y, std::min(p[0].Y, p[1].Y), std::max(p[0].Y, p[1].Y));
  if (nearX == x && nearY == y) return 0;
  return PixelDistance(graph, x, y, nearX, nearY);
}

std::unique_ptr<TQXGraphPart> TGraphRectangleObject::Clone() const {
  auto copy = std::make_unique<TGraphRectangleObject>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

// A polygon has no fixed number of points, so whatever is there goes to FillPolygon without a
// count check.
void TGraphPolygonObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph) return;
  FillPolygon(bitmap, *graph, PointValues(), FillColor(asMask, maskColor));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphPolygonObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  if (TQXCustomGraph* graph = GetGraph()) FillPolygon(bitmap, *graph, points, color);
}

int TGraphPolygonObject::PickDistance(double x, double y) {
  if (!GetGraph()) return -1;
  return insidePolygon(PointValues(), x, y) ? 0 : -1;
}

std::unique_ptr<TQXGraphPart> TGraphPolygonObject::Clone() const {
  auto copy = std::make_unique<TGraphPolygonObject>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

// ---- curves and polyline --------------------------------------------------------------

void TGraphCurve3Object::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph || GetPointCount() != 3) return;
  DrawCurve3(bitmap, *graph, PointValues(), StrokeWidth(asMask), StrokeStyle(asMask), StrokeColor(asMask, maskColor));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphCurve3Object::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  TQXCustomGraph* graph = GetGraph();
  if (graph && points.size() == 3) DrawCurve3(bitmap, *graph, points, kEditWidth, LineStyle(), color);
}

int TGraphCurve3Object::PickDistance(double x, double y) {
  // Fewer than three points do not yet define this curve; Draw refuses them in the same way.
  if (GetPointCount() != 3) return -1;
  return Curve3HitDistance(GetGraph(), PointValues(), x, y);
}

std::unique_ptr<TQXGraphPart> TGraphCurve3Object::Clone() const {
  auto copy = std::make_unique<TGraphCurve3Object>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

void TGraphCurveXObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph) return;
  DrawSpline(bitmap, *graph, PointValues(), StrokeWidth(asMask), StrokeStyle(asMask), StrokeColor(asMask, maskColor));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphCurveXObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  if (TQXCustomGraph* graph = GetGraph()) DrawSpline(bitmap, *graph, points, kEditWidth, LineStyle(), color);
}

int TGraphCurveXObject::PickDistance(double x, double y) { return SplineHitDistance(GetGraph(), PointValues(), x, y); }

std::unique_ptr<TQXGraphPart> TGraphCurveXObject::Clone() const {
  auto copy = std::make_unique<TGraphCurveXObject>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

// Takes its colour from FillColor, as the filled shapes do, whereas the other stroked shapes use
// StrokeColor.
void TGraphPolylineObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  TQXCustomGraph* graph = DrawingGraph();
  if (!graph) return;
  // The polyline keeps its width and style even as a region boundary.
  DrawPolyline(bitmap, *graph, PointValues(), 1.2, LineStyle(), FillColor(asMask, maskColor));
  TAbstractGraphObject::Draw(bitmap, asMask, maskColor);
}

void TGraphPolylineObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  // Uses the same width of 1.2 as Draw and not kEditWidth, so the stroke keeps its thickness
  // between the two.
  if (TQXCustomGraph* graph = GetGraph()) DrawPolyline(bitmap, *graph, points, 1.2, LineStyle(), color);
}

int TGraphPolylineObject::PickDistance(double x, double y) {
  if (!GetGraph() || GetPointCount() < 2) return -1;
  return PolylineHitDistance(GetGraph(), PointValues(), x, y);
}

std::unique_ptr<TQXGraphPart> TGraphPolylineObject::Clone() const {
  auto copy = std::make_unique<TGraphPolylineObject>(nullptr);
  CopyObjectTo(*copy);
  return copy;
}

// ---- region ---------------------------------------------------------------------------

TGraphRegionObject::TGraphRegionObject(QObject* owner) : TEditableGraphPart(owner) { SetDrawMarker(true); }

void TGraphRegionObject::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  if (GetPointCount() < 1) return;
  const TQXGraphPt seed = GetPoint(0).GetXY();
  // The seed is taken from the point on each draw, before the base class paints, so a point that
  // has moved or now evaluates differently moves the fill with it.
  StoreSeed(seed.X, seed.Y);
  TQXGraphRegion::Draw(bitmap, asMask, maskColor);
}

// Shows only the marker, not the fill, in fixed colours; the colour passed in is ignored.
void TGraphRegionObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph || points.empty()) return;
  GRDrawFillMarker(bitmap, graph->AxisX().ValueToPixel(points[0].X), graph->AxisY().ValueToPixel(points[0].Y),
                   Color32Of(255, 203, 90), true, Color32Of(51, 102, 204));
}

// A region is picked by its seed point: the distance grows away from it even inside the filled
// area.
int TGraphRegionObject::PickDistance(double x, double y) {
  if (GetPointCount() < 1) return -1;
  return PixelDistanceToPoint(GetGraph(), GetPoint(0).GetXY(), x, y);
}

// Unlike the shared version, this one does not look at PositionSet: each call puts the label back
// on the region's point and resets its alignment.
void TGraphRegionObject::UpdateLabelPosition() {
  TGraphObjectLabel* label = Label();
  if (!label || label->GetPointCount() < 1 || GetPointCount() < 1) return;
  label->GetPoint(0).Assign(GetPoint(0));
  label->SetHAlignment(taLeftJustify);
  label->SetVAlignment(taMiddle);
  label->Changed();
}

// Copies field by field because a region is not a TAbstractGraphObject and has no CopyObjectTo.
// The stored seed needs no line here, as Draw sets it from the copied point.
std::unique_ptr<TQXGraphPart> TGraphRegionObject::Clone() const {
  auto copy = std::make_unique<TGraphRegionObject>(nullptr);
  CopyPartTo(*copy);
  copy->SetColor(Color());
  copy->SetOffsetX(OffsetX());
  copy->SetOffsetY(OffsetY());
  // The constructor switches the marker on, so a region without one would show it again if this
  // were not copied.
  copy->SetDrawMarker(GetDrawMarker());
  copy->SetMarkerCOlor(MarkerCOlor());
  CopyPointsTo(*copy);
  return copy;
}

}  // namespace krv
