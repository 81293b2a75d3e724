#include "platform/canvas/polygon_coverage.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <utility>

namespace krv {

namespace {

struct Point {
  double x, y;
};

// The area sums of one fill: a row of `stride` cells per pixel row of the box, a cell
// holding how much the inside grows at that pixel (the running sum along the row is the
// signed share of the pixel that is inside), and per row the first and last cell an
// edge touched (outside them the row is empty).
struct Cells {
  float* cells;
  int* first;
  int* last;
  int stride, height;
};

// floor and ceil of a value that is not negative.
int down(double v) { return static_cast<int>(v); }
int up(double v) { return static_cast<int>(v) + (v > static_cast<int>(v)); }

// Adds the area an edge sweeps, row by row, to the cells of the box. The edge's x lies
// within [0, stride - 2]; rows outside [0, height) are left out.
void addEdge(Cells& box, Point a, Point b) {
  if (a.y == b.y) return;
  double direction = 1;
  if (a.y > b.y) {
    std::swap(a, b);
    direction = -1;
  }
  const double top = std::max(a.y, 0.0), bottom = std::min(b.y, double(box.height));
  if (top >= bottom) return;
  const double dxdy = (b.x - a.x) / (b.y - a.y);
  double x = a.x + (top - a.y) * dxdy;
  for (int row = down(top); row < bottom; ++row) {
    const double dy = std::min(row + 1.0, bottom) - std::max(double(row), top);
    const double xNext = x + dxdy * dy;
    const double d = dy * direction;
    const double left = std::min(x, xNext), right = std::max(x, xNext);
    const int leftCell = down(left), rightEnd = up(right);
    float* line = box.cells + static_cast<size_t>(row) * box.stride;
    box.first[row] = std::min(box.first[row], leftCell);
    box.last[row] = std::max(box.last[row], std::max(rightEnd, leftCell + 1));
    if (rightEnd <= leftCell + 1) {
      // Within one pixel: the part right of the edge's middle is inside.
      const double middle = 0.5 * (x + xNext) - leftCell;
      line[leftCell] += static_cast<float>(d * (1 - middle));
      line[leftCell + 1] += static_cast<float>(d * middle);
    } else {
      // Across several pixels: the swept area grows linearly between two triangles.
      const double perPixel = 1 / (right - left);
      const double leftPart = left - leftCell;
      const double first = 0.5 * perPixel * (1 - leftPart) * (1 - leftPart);
      const double rightPart = right - rightEnd + 1;
      const double last = 0.5 * perPixel * rightPart * rightPart;
      line[leftCell] += static_cast<float>(d * first);
      if (rightEnd == leftCell + 2) {
        line[leftCell + 1] += static_cast<float>(d * (1 - first - last));
      } else {
        const double second = perPixel * (1.5 - leftPart);
        line[leftCell + 1] += static_cast<float>(d * (second - first));
        for (int cell = leftCell + 2; cell < rightEnd - 1; ++cell) line[cell] += static_cast<float>(d * perPixel);
        const double beforeLast = second + (rightEnd - leftCell - 3) * perPixel;
        line[rightEnd - 1] += static_cast<float>(d * (1 - beforeLast - last));
      }
      line[rightEnd] += static_cast<float>(d * last);
    }
    x = xNext;
  }
}

// An edge whose x leaves [0, width]: the parts outside run along the nearer side
// instead, which leaves the sums inside as they were.
void addClippedEdge(Cells& box, Point a, Point b, double width) {
  double cuts[2];
  int count = 0;
  for (const double side : {0.0, width})
    if ((a.x - side) * (b.x - side) < 0) cuts[count++] = (side - a.x) / (b.x - a.x);
  if (count == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  Point from = a;
  for (int i = 0; i <= count; ++i) {
    const Point to = i < count ? Point{a.x + (b.x - a.x) * cuts[i], a.y + (b.y - a.y) * cuts[i]} : b;
    addEdge(box, {std::clamp(from.x, 0.0, width), from.y}, {std::clamp(to.x, 0.0, width), to.y});
    from = to;
  }
}

// Each channel of a premultiplied pixel times factor / 255, rounded (two channels at a
// time, the division by 255 as (t + t / 256 + 128) / 256).
QRgb scaledPixel(QRgb pixel, unsigned factor) {
  std::uint32_t redBlue = (pixel & 0xFF00FF) * factor;
  redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
  std::uint32_t alphaGreen = ((pixel >> 8) & 0xFF00FF) * factor;
  alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
  return alphaGreen | redBlue;
}

// The premultiplied colour at `coverage` (0..255) over a premultiplied pixel.
QRgb over(QRgb pixel, QRgb colour, int coverage) {
  const QRgb source = coverage == 255 ? colour : scaledPixel(colour, coverage);
  const unsigned rest = 255 - qAlpha(source);
  return rest == 0 ? source : source + scaledPixel(pixel, rest);
}

}  // namespace

void FillPolygonsByCoverage(QImage& image, const FixedPolygons& polygons, Color32 color, int fillMode,
                            CoverageCells& scratch, const QRect& clip) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  bool anyArea = false;
  for (const FixedPoints& points : polygons) {
    if (points.size() < 3) continue;
    anyArea = true;
    for (const FixedPoint& p : points) {
      minX = std::min(minX, FixedToFloat(p.X));
      maxX = std::max(maxX, FixedToFloat(p.X));
      minY = std::min(minY, FixedToFloat(p.Y));
      maxY = std::max(maxY, FixedToFloat(p.Y));
    }
  }
  // Fewer than three points enclose nothing (and leave the box at its start values).
  if (!anyArea) return;
  // Only pixels within the polygons' box can be inside.
  const int left = std::max(0, static_cast<int>(std::floor(std::max(minX, -1.0))));
  const int top = std::max(0, static_cast<int>(std::floor(std::max(minY, -1.0))));
  const int right = std::min(image.width(), static_cast<int>(std::ceil(std::min(maxX, double(image.width())))));
  const int bottom = std::min(image.height(), static_cast<int>(std::ceil(std::min(maxY, double(image.height())))));
  if (left >= right || top >= bottom) return;

  const int width = right - left, height = bottom - top;
  const int stride = width + 2;
  // The cells are all zero between fills: they only grow, and each row is cleared after use.
  const size_t cellCount = static_cast<size_t>(stride) * height;
  if (scratch.cells.size() < cellCount) scratch.cells.resize(cellCount);
  scratch.first.assign(height, stride);
  scratch.last.assign(height, -1);
  Cells box{scratch.cells.data(), scratch.first.data(), scratch.last.data(), stride, height};
  for (const FixedPoints& points : polygons) {
    if (points.size() < 3) continue;
    for (size_t i = 0; i < points.size(); ++i) {
      const FixedPoint& p = points[i];
      const FixedPoint& q = points[(i + 1) % points.size()];
      addClippedEdge(box, {FixedToFloat(p.X) - left, FixedToFloat(p.Y) - top},
                     {FixedToFloat(q.X) - left, FixedToFloat(q.Y) - top}, width);
    }
  }

  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
  const QRgb colour = qPremultiply(color);
  // The clip only decides which pixels are written: the sums run over the whole box.
  const int clipLeft = clip.left() - left, clipRight = clip.right() - left;
  for (int row = 0; row < height; ++row) {
    if (box.first[row] > box.last[row]) continue;
    float* line = box.cells + static_cast<size_t>(row) * box.stride;
    const bool rowInside = top + row >= clip.top() && top + row <= clip.bottom();
    QRgb* pixels = reinterpret_cast<QRgb*>(image.scanLine(top + row)) + left;
    float sum = 0;
    const int end = rowInside ? std::min(box.last[row], width) : box.first[row];
    for (int x = box.first[row]; x < end; ++x) {
      sum += line[x];
      if (x < clipLeft || x > clipRight) continue;
      float inside = std::fabs(sum);
      if (fillMode == fmWinding) {
        inside = std::min(inside, 1.0f);
      } else {
        inside = std::fmod(inside, 2.0f);
        if (inside > 1) inside = 2 - inside;
      }
      const int coverage = static_cast<int>(inside * 255 + 0.5f);
      if (coverage == 0) continue;
      pixels[x] = premultiplied ? over(pixels[x], colour, coverage)
                                : qUnpremultiply(over(qPremultiply(pixels[x]), colour, coverage));
    }
    std::fill(line + box.first[row], line + box.last[row] + 1, 0.0f);
  }
}

void FillPolygonsByCoverage(QImage& image, const FixedPolygons& polygons, Color32 color, int fillMode,
                            CoverageCells& scratch) {
  FillPolygonsByCoverage(image, polygons, color, fillMode, scratch, image.rect());
}

}  // namespace krv
