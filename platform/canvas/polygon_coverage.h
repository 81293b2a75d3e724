#pragma once

#include <vector>

#include "platform/canvas/bitmap32.h"

namespace krv {

// Antialiased polygon fill by exact area coverage: every edge adds the signed area it
// sweeps to the pixels of its rows, and a running sum along each row gives how much of
// each pixel lies inside (non-zero winding: the winding's size, at most 1; alternate:
// folded modulo 2). The colour is blended by that share into `image`, an ARGB32
// premultiplied or plain ARGB32 picture, corners at whole pixels (a pixel spans x to
// x + 1); only pixels inside `clip` change. `scratch` is working memory the caller keeps
// between fills.
struct CoverageCells {
  std::vector<float> cells;
  std::vector<int> first, last;
};
void FillPolygonsByCoverage(QImage& image, const FixedPolygons& polygons, Color32 color, int fillMode,
                            CoverageCells& scratch, const QRect& clip);
void FillPolygonsByCoverage(QImage& image, const FixedPolygons& polygons, Color32 color, int fillMode,
                            CoverageCells& scratch);

}  // namespace krv
