#pragma once

#include <vector>

#include "core/segment_intersection.h"

namespace krv {

// Where the polyline through `points` meets the line x = c, in segment order: a rising
// segment takes c in [start, end) (the last segment also its end), any other segment c
// in [end, start) (the first segment also its start). A vertex where the polyline
// turns back is therefore found twice at a minimum in x and not at all at a maximum.
// An interpolation that divides by zero or meets infinities gives the smaller y of the
// segment. Fewer than two points meet nothing.
std::vector<TQXGraphPt> CrossingsAtX(const std::vector<TQXGraphPt>& points, double c);
// The same with x and y exchanged: the points (x, c) where the polyline meets y = c.
std::vector<TQXGraphPt> CrossingsAtY(const std::vector<TQXGraphPt>& points, double c);

}  // namespace krv
