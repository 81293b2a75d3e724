#pragma once

#include <QPoint>
#include <vector>

#include "platform/canvas/bitmap32.h"

namespace krv {

// The strokes a recorded drawing made, in whole pixels: each line call continues the
// stroke before it when it starts within a pixel of where that one ended (a pen that
// moved without drawing starts a new stroke). Polylines of more points are strokes of
// their own.
std::vector<std::vector<QPoint>> RecordedStrokes(const std::vector<RasterCall>& calls);

}  // namespace krv
