#pragma once

#include <optional>
#include <vector>

#include "graph/function_path.h"
#include "graph/graph_types.h"
#include "platform/canvas/bitmap32.h"

namespace krv {

// The mask of the region pass: the background every region floods over.
constexpr Color32 kRegionMaskBackground = 0x00010101;  // (1, 1, 1), alpha 0
// The colour plots draw their boundaries in, and the frame around the plot.
constexpr Color32 kRegionMaskPen = 0xFFFEFEFE;          // (254, 254, 254), opaque

// Starts a mask (a non-premultiplied bitmap, so that colours under alpha 0 survive):
// cleared to the background, with a frame one pixel outside the plot rectangle given
// by its inclusive edges (left, top) to (right, bottom).
void StartRegionMask(Bitmap32& mask, int left, int top, int right, int bottom);
// After the plots drew their boundaries, before the regions flood: a pixel the pens
// touched without covering it is background again (blending in premultiplied form
// leaves the background's colour black there, which would read as a black fill).
void SettleRegionMask(Bitmap32& mask);
// After the plots and regions drew into the mask: boundaries and the frame (any alpha),
// and near-black colours other than pure black (all channels below 16), become
// background; what the regions flooded becomes opaque; then every opaque pixel gives
// each background neighbour (left, right, above, below) its colour at alpha 127, in row
// order, which softens the edges of the fill.
void FinishRegionMask(Bitmap32& mask);

// The region mask a graph keeps between paints, and what it was built from: the picture's
// size, the plot rectangle, the plots' boundaries and each region's seed and colour. The
// same inputs give the same mask, so it is built again only when one of them changes.
struct RegionMaskCache {
  // One plot's boundary: a function plot's path, or the raster calls another plot made.
  struct Boundary {
    std::optional<FunctionPath> path;
    std::vector<RasterCall> calls;
    bool operator==(const Boundary&) const = default;
  };
  struct Region {
    bool visible = false;
    int seedX = 0;
    int seedY = 0;
    rtl::Color color = 0;
    bool operator==(const Region&) const = default;
  };
  struct Inputs {
    int width = 0;
    int height = 0;
    PixelRect plot;
    std::vector<Boundary> bounds;
    std::vector<Region> regions;
    bool operator==(const Inputs&) const = default;
  };
  Bitmap32 mask{0, 0, QImage::Format_ARGB32};
  // `mask` premultiplied, as the picture blends it: made once per build of the mask
  // rather than on every paint.
  QImage premultiplied;
  Inputs built;       // what `mask` shows
  bool valid = false;  // false: `mask` shows nothing worth keeping
};

}  // namespace krv
