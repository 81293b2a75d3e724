/*
 * Rebuilds pen strokes from a list of recorded raster calls. Calls that are not lines are skipped
 * without breaking a stroke, and `end` and `open` carry the pen's state from one line to the next,
 * so the calls must come in drawing order.
 */
#include "graph/recorded_strokes.h"

#include <cstdlib>

namespace krv {

namespace {

bool isLineCall(const RasterCall& call) {
  switch (call.kind) {
    case RasterCall::ThinPolyline:
    case RasterCall::AntialiasedPolyline:
    case RasterCall::SubpixelPolyline:
    case RasterCall::SubpixelLines:
    case RasterCall::StippledPolyline: return true;
    default: return false;
  }
}

bool withinAPixel(FixedPoint a, FixedPoint b) { return std::abs(a.X - b.X) < FixedOne && std::abs(a.Y - b.Y) < FixedOne; }

QPoint pixelOf(FixedPoint p) { return {FixedToPixel(p.X), FixedToPixel(p.Y)}; }

}  // namespace

std::vector<std::vector<QPoint>> RecordedStrokes(const std::vector<RasterCall>& calls) {
  std::vector<std::vector<QPoint>> strokes;
  FixedPoint end;
  bool open = false;
  for (const RasterCall& call : calls) {
    if (!isLineCall(call)) continue;
    FixedPolygons pairs;
    // The first point list holds independent segments as pairs: p0 p1 p2 p3 becomes p0-p1 and
    // p2-p3, and an odd last point is ignored.
    if (call.kind == RasterCall::SubpixelLines)
      for (size_t i = 0; i + 1 < call.points.at(0).size(); i += 2)
        pairs.push_back({call.points[0][i], call.points[0][i + 1]});
    for (const FixedPoints& line : call.kind == RasterCall::SubpixelLines ? pairs : call.points) {
      if (line.empty()) continue;
      const bool continues = open && line.size() == 2 && withinAPixel(line.front(), end);
      if (!continues) strokes.push_back({pixelOf(line.front())});
      // Starts at 1 because the first point is either already stored or meets the previous end.
      for (size_t i = 1; i < line.size(); ++i) strokes.back().push_back(pixelOf(line[i]));
      // Kept in fixed point, so the next comparison is not distorted by rounding to pixels.
      end = line.back();
      open = line.size() == 2;
    }
  }
  return strokes;
}

}  // namespace krv
