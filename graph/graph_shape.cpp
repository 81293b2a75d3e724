/*
 * Stores a polygon in axis values and converts it to fixed-point pixels anew on each draw, so it
 * follows the axes when they change. Hit testing goes the other way: the pixel is turned into axis
 * values and tested against the same stored points.
 */
#include "graph/graph_shape.h"

#include "graph/gr_primitives.h"
#include "graph/point_list.h"

namespace krv {

void TQXGraphShape::AddPoint(TQXGraphPt pt) {
  points_.push_back(TQXGraphPtObj{pt});
  Changed();
}

void TQXGraphShape::Draw(Bitmap32& bitmap, bool, Color32) {
  if (!Visible() || !GetGraph() || (!filled_ && !outlined_)) return;
  FixedPoints polygon;
  polygon.reserve(points_.size());
  for (const TQXGraphPtObj& p : points_) polygon.push_back({XToFixed(p.Pt.X), YToFixed(p.Pt.Y)});
  // The fill goes first so that the outline stays visible on top of it.
  if (filled_) GRPolygonDraw(bitmap, polygon, fillColor_, fmAlternate, true, 5);
  if (outlined_) GRPolygonDraw(bitmap, polygon, lineColor_, fmAlternate, true, 3);
}

double TQXGraphShape::HitDistance(int x, int y) {
  if (!GetGraph()) return -1;
  TDoublePtList list;
  for (const TQXGraphPtObj& p : points_) list.AddXY(p.Pt.X, p.Pt.Y);
  return list.PointInPolygon(PixelToX(x), PixelToY(y)) ? 0 : -1;
}

std::unique_ptr<TQXGraphPart> TQXGraphShape::Clone() const {
  auto copy = std::make_unique<TQXGraphShape>(nullptr);
  CopyPartTo(*copy);
  copy->filled_ = filled_;
  copy->fillColor_ = fillColor_;
  copy->lineColor_ = lineColor_;
  copy->outlined_ = outlined_;
  // Copied by value, so adding points to one shape leaves the other alone.
  copy->points_ = points_;
  return copy;
}

}  // namespace krv
