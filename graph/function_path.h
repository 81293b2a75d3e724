#pragma once

#include <vector>

#include "platform/canvas/bitmap32.h"

namespace krv {

// Where a function plot's pen goes in one paint of its graph, in fixed pixels: its moves
// and lines, and the points its arrowheads need. It is traced once per paint (every
// evaluation, edge search and asymptote test) and drawn by the region pass and the plot
// pass alike; two paths that are equal draw the same pixels.
struct FunctionPath {
  enum StepKind : unsigned char {
    Move,
    Line,      // left out (the pen staying) when both ends lie in one whole pixel
    LastLine,  // the line to the last sample: a region boundary draws it however short
    Closing,   // region boundaries only: back to the sample before the last, however short
  };
  struct Step {
    StepKind kind = Move;
    FixedPoint to;
    bool operator==(const Step&) const = default;
  };
  std::vector<Step> steps;
  bool arrowBegin = false;
  bool arrowEnd = false;
  // With an arrow wanted: the first two recorded points, then the last two.
  std::vector<FixedPoint> arrows;
  bool operator==(const FunctionPath&) const = default;
};

}  // namespace krv
