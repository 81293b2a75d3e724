/*
 * Draws a series of points as lines, symbols or both, and answers hit tests from what was last
 * drawn. Draw and DrawSymbols read through GetDataRange and GetDataPoint, which use the stored
 * vector when storeData_ is set and the event handlers otherwise. A normal draw records its pixel
 * positions in drawnPieces_, and HitDistance measures against those, so it finds nothing before
 * the first draw.
 */
#include "graph/graph_scatter.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/gr_utils.h"

namespace krv {

TQXGraphScatter::~TQXGraphScatter() = default;

void TQXGraphScatter::AddDataPoint(int index, double x, double y) {
  if (!data_) data_ = std::make_unique<std::vector<TQXGraphDataPoint>>();
  const TQXGraphDataPoint point{x, y};
  // With three points stored, index 1 inserts before the second, while -1 or 3 appends.
  if (index < 0 || index >= static_cast<int>(data_->size()))
    data_->push_back(point);
  else
    data_->insert(data_->begin() + index, point);
}

void TQXGraphScatter::GetDataRange(int& start, int& npts) {
  start = 0;
  npts = 0;
  if (storeData_) {
    npts = data_ ? static_cast<int>(data_->size()) : 0;
    return;
  }
  // Draw takes npts as the end index, not a count: start 2 and npts 5 give points 2, 3 and 4.
  if (OnGetDataRange) OnGetDataRange(*this, start, npts);
}

bool TQXGraphScatter::GetDataPoint(int index, TQXGraphPt& pt) {
  pt = {};
  bool ok = false;
  if (storeData_) {
    if (!data_ || index < 0 || index >= static_cast<int>(data_->size())) return false;
    const TQXGraphDataPoint& p = (*data_)[static_cast<size_t>(index)];
    pt = {p.X, p.Y};
    ok = true;
  } else if (OnGetDataValue) {
    try {
      ok = OnGetDataValue(*this, index, pt);
    } catch (...) {
      // A handler that throws makes this one point undefined, and the drawing goes on with the
      // next.
      ok = false;
    }
  }
  // A NaN coordinate would map to pixel 0: a stray line to the corner.
  return ok && !std::isnan(pt.X) && !std::isnan(pt.Y);
}

void TQXGraphScatter::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  // Cleared before the early returns, so a hidden scatter cannot be hit. The mask pass leaves the
  // record of the normal draw alone.
  if (!asMask) drawnPieces_.clear();
  if (!GetGraph() || (!Visible() && !asMask)) return;
  int start = 0;
  int end = 0;
  GetDataRange(start, end);
  if (end <= 0) return;
  const Color32 color = asMask ? maskColor : Color32FromColor(Color());
  const double width = asMask || useThinLine_ ? 0 : 1.2;
  const TQXGRLineStyle style = asMask ? grSolid : LineStyle();
  // The mask pass joins the points even when lines are off or the scatter is hidden, so it still
  // bounds regions.
  if (drawLines_ || asMask) {
    // An unclipped scatter keeps its symbols whole on the border; its lines still stay
    // inside the plot rectangle, as every plot's do.
    const bool clipLines = !asMask && NoClip() && GetGraph()->ClipFunctions();
    if (clipLines) bitmap.SetClipRect(GetGraph()->PlotPixels());
    FixedPoints piece;
    auto finish = [&] {
      if (piece.empty()) return;
      GRPolyline(bitmap, piece, color, width, style);
      if (!asMask) drawnPieces_.push_back(piece);
      piece.clear();
    };
    bool previousDefined = false;
    for (int i = start; i < end; ++i) {
      TQXGraphPt pt;
      const bool defined = GetDataPoint(i, pt);
      if (defined) {
        // An undefined point breaks the line. With 0, 1, 3 and 4 defined and 2 not, reaching 3
        // draws the piece 0-1, and the finish after the loop draws 3-4.
        if (!previousDefined) finish();
        piece.push_back({XToFixed(pt.X), YToFixed(pt.Y)});
      }
      previousDefined = defined;
    }
    finish();
    // Lifted before the symbols are drawn, or those on the border would be cut.
    if (clipLines) bitmap.ClearClip();
  }
  if (symbols_ != grNone && !asMask) DrawSymbols(bitmap, start, end);
}

void TQXGraphScatter::DrawSymbols(Bitmap32& bitmap, int start, int end) {
  const TQXGraphAxis& xAxis = GetGraph()->AxisX();
  const TQXGraphAxis& yAxis = GetGraph()->AxisY();
  auto within = [](double v, const TQXGraphAxis& axis) {
    // An axis may run downwards: from 10 to 0 gives lo just under 0 and hi just over 10. The
    // margin keeps points on the border despite rounding.
    const double lo = std::min(axis.Minimum(), axis.Maximum()) - 1e-6;
    const double hi = std::max(axis.Minimum(), axis.Maximum()) + 1e-6;
    return lo <= v && v <= hi;
  };
  const Color32 fill = Color32FromColor(symbolBackground_);
  const Color32 outline = Color32FromColor(symbolColor_);
  FixedPoints points;
  for (int i = start; i < end; ++i) {
    TQXGraphPt pt;
    if (!GetDataPoint(i, pt)) continue;
    const FixedPoint pixel{XToFixed(pt.X), YToFixed(pt.Y)};
    points.push_back(pixel);
    if (within(pt.X, xAxis) && within(pt.Y, yAxis))
      GRDrawMarker(bitmap, symbols_, pixel.X, symbolSize_, fillSymbols_, fill, outline, pixel.Y);
  }
  // With lines on, Draw has already recorded the pieces; without them the symbol centres are what
  // can be hit.
  if (!drawLines_) drawnPieces_.push_back(points);
}

double TQXGraphScatter::HitDistance(int x, int y) {
  double best = -1;
  auto consider = [&](double d) {
    if (std::isfinite(d) && (best < 0 || d < best)) best = d;
  };
  for (const FixedPoints& piece : drawnPieces_) {
    for (size_t i = 0; i < piece.size(); ++i) {
      const double px = FixedToFloat(piece[i].X);
      const double py = FixedToFloat(piece[i].Y);
      if (!drawLines_) {
        // For points at (10, 10) and (20, 10) and a cursor at (15, 13), this gives about 5.8,
        // whereas the segment between them is 3 away.
        consider(std::hypot(px - x, py - y));
      } else if (i > 0) {
        consider(PointSegmentDistance(x, y, false, FixedToFloat(piece[i - 1].X), FixedToFloat(piece[i - 1].Y), px,
                                      py));
      }
    }
  }
  return best;
}

std::unique_ptr<TQXGraphPart> TQXGraphScatter::Clone() const {
  auto copy = std::make_unique<TQXGraphScatter>(nullptr);
  CopyPlotTo(*copy);
  copy->drawLines_ = drawLines_;
  copy->symbols_ = symbols_;
  copy->fillSymbols_ = fillSymbols_;
  copy->symbolColor_ = symbolColor_;
  copy->symbolBackground_ = symbolBackground_;
  copy->symbolSize_ = symbolSize_;
  copy->storeData_ = storeData_;
  copy->useThinLine_ = useThinLine_;
  // The clone gets its own copy of the points. The event handlers are not copied, so with
  // storeData_ off it has no points until they are set.
  if (data_) copy->data_ = std::make_unique<std::vector<TQXGraphDataPoint>>(*data_);
  return copy;
}

}  // namespace krv
