/*
 * Fills the connected area around a region's seed with a scanline flood fill. Draw works out the
 * seed pixel anew from the axis values and pixel offsets, then hands the bitmap's image to
 * FloodFillSurface. That keeps a stack of seeds, widens each usable one to a whole horizontal run,
 * and seeds the rows above and below.
 */
#include "graph/graph_region.h"

#include <QImage>
#include <vector>

#include "graph/gr_utils.h"

namespace krv {

void FloodFillSurface(QImage& image, int x, int y, Color32 match, Color32 fill) {
  const int width = image.width();
  const int height = image.height();
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const Color32 rgb = match & 0x00FFFFFFu;
  auto row = [&](int line) { return reinterpret_cast<Color32*>(image.scanLine(line)); };
  // Filled pixels are marked apart from their colour: the fill may itself match.
  std::vector<unsigned char> done(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  auto open = [&](int px, int py, const Color32* line) {
    return !done[static_cast<size_t>(py) * width + px] && (line[px] & 0x00FFFFFFu) == rgb;
  };
  if (!open(x, y, row(y))) return;
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    Color32* line = row(sy);
    // The same run can be seeded from more than one neighbouring run; a seed already filled is
    // dropped here.
    if (!open(sx, sy, line)) continue;
    int left = sx;
    while (left > 0 && open(left - 1, sy, line)) --left;
    int right = sx;
    while (right + 1 < width && open(right + 1, sy, line)) ++right;
    for (int px = left; px <= right; ++px) {
      line[px] = fill;
      done[static_cast<size_t>(sy) * width + px] = 1;
    }
    // One seed per run of open pixels in the rows above and below.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height) continue;
      const Color32* next = row(ny);
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool isOpen = open(px, ny, next);
        // With a filled run of 1 to 3 and only pixels 1 and 3 open in this row, seeds go in at 1
        // and 3.
        if (isOpen && !inRun) seeds.emplace_back(px, ny);
        inRun = isOpen;
      }
    }
  }
}

void TQXGraphRegion::Draw(Bitmap32& bitmap, bool, Color32 maskColor) {
  // Without a graph the axis part of the seed is 0, and the flood would start at the bare offsets.
  if (!Visible() || !GetGraph()) return;
  // A white region on a white mask still matches after filling, since alpha is not compared; the
  // done marks end the flood.
  const Color32 fill = Color32FromColor(color_, 0);
  FloodFillSurface(bitmap.Bits(), SeedX(), SeedY(), maskColor, fill);
}

void TQXGraphRegion::DrawMarker(Bitmap32& bitmap) {
  if (!Visible() || !drawMarker_ || !GetGraph()) return;
  GRDrawFillMarker(bitmap, SeedX(), SeedY(), markerColor_, false, markerColor_);
}

std::unique_ptr<TQXGraphPart> TQXGraphRegion::Clone() const {
  auto copy = std::make_unique<TQXGraphRegion>(nullptr);
  CopyPartTo(*copy);
  copy->color_ = color_;
  copy->locationX_ = locationX_;
  copy->locationY_ = locationY_;
  copy->offsetX_ = offsetX_;
  copy->offsetY_ = offsetY_;
  copy->drawMarker_ = drawMarker_;
  copy->markerColor_ = markerColor_;
  return copy;
}

}  // namespace krv
