#include "platform/canvas/bitmap32.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/canvas/new_picture.h"
#include "platform/canvas/polygon_coverage.h"
#include "platform/errors.h"

namespace krv {

Color32 Color32FromColor(rtl::Color color, int alpha) {
  if (color == rtl::clNone) return 0;
  const rtl::Color rgb = rtl::ColorToRGB(color);
  return Color32Of(rtl::GetRValue(rgb), rtl::GetGValue(rgb), rtl::GetBValue(rgb), alpha);
}

void RaiseFixedOfNaN() { throw KrvError("Invalid floating point operation"); }

namespace {

QPointF centreOf(FixedPoint p) { return QPointF(FixedToFloat(p.X) + 0.5, FixedToFloat(p.Y) + 0.5); }
QPointF pixelCentreOf(FixedPoint p) { return QPointF(FixedToPixel(p.X) + 0.5, FixedToPixel(p.Y) + 0.5); }
QPointF cornerOf(FixedPoint p) { return QPointF(FixedToFloat(p.X), FixedToFloat(p.Y)); }

QPolygonF polygonOf(const FixedPoints& points, QPointF (*map)(FixedPoint)) {
  QPolygonF polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const FixedPoint& p : points) polygon << map(p);
  return polygon;
}

// Open two-point lines drawn in order with the painter's pen. Qt draws a batch of lines,
// and a polyline, pixel for pixel as it draws each line alone, at a fraction of the cost
// per line (a polyline's lines cost less again): lines that run on from one another go
// out as one polyline, lone lines together as a batch, each in its turn. A line without
// length is drawn alone (as a polyline), since the batch would leave out its dot.
class LineBatch {
 public:
  explicit LineBatch(QPainter& painter, size_t expected = 0) : painter_(painter) { chain_.reserve(expected + 1); }
  void add(QPointF a, QPointF b) { add(a, b, a == b, !chain_.empty() && chain_.back() == a); }
  // add, told by the caller whether the line has no length and whether it starts where
  // the polyline under way ends.
  void add(QPointF a, QPointF b, bool noLength, bool runsOn) {
    if (noLength) {
      flush();
      painter_.drawPolyline(QPolygonF{a, b});
      return;
    }
    if (runsOn) {
      chain_.push_back(b);
      return;
    }
    endChain();
    chain_.assign({a, b});
  }
  bool chaining() const { return !chain_.empty(); }
  // A line of some length from the end of the polyline under way to `b`.
  void extend(QPointF b) { chain_.push_back(b); }
  void flush() {
    endChain();
    drawLines();
  }

 private:
  void endChain() {
    if (chain_.size() == 2) {
      lines_.emplace_back(chain_[0], chain_[1]);
    } else if (chain_.size() > 2) {
      drawLines();
      painter_.drawPolyline(chain_.data(), static_cast<int>(chain_.size()));
    }
    chain_.clear();
  }
  void drawLines() {
    if (!lines_.empty()) painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    lines_.clear();
  }

  QPainter& painter_;
  std::vector<QPointF> chain_;  // the polyline under way
  std::vector<QLineF> lines_;   // lone lines not yet drawn
};

QPen linePen(Color32 color) {
  // A cosmetic pen is always one pixel wide and takes Qt's fast line rasteriser.
  QPen pen(QColor::fromRgba(color), 1.0);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

}  // namespace

Bitmap32::Bitmap32() = default;

Bitmap32::Bitmap32(int width, int height, QImage::Format format) : format_(format) { SetSize(width, height); }

Bitmap32::~Bitmap32() { endPainting(); }

// Raises an error when the memory for that size cannot be had.
void Bitmap32::SetSize(int width, int height) {
  endPainting();
  if (width == Width() && height == Height() && !image_.isNull()) return;
  image_ = NewPicture(QSize(std::max(width, 0), std::max(height, 0)), format_);
  image_.fill(Qt::transparent);
}

FixedRect Bitmap32::FixedClipRect() const {
  return {0, 0, FixedFromInt(Width()), FixedFromInt(Height())};
}

const QImage& Bitmap32::Image() const {
  endPainting();
  return image_;
}

QImage& Bitmap32::Bits() {
  ++directAccesses_;
  endPainting();
  return image_;
}

Color32 Bitmap32::Pixel(int x, int y) const {
  endPainting();
  if (!image_.valid(x, y)) return 0;
  const QRgb raw = reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
  return format_ == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(raw) : raw;
}

void Bitmap32::SetPixel(int x, int y, Color32 color) {
  ++directAccesses_;
  endPainting();
  if (!image_.valid(x, y)) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] =
      format_ == QImage::Format_ARGB32_Premultiplied ? qPremultiply(color) : color;
}

void Bitmap32::Clear(Color32 color) {
  ++directAccesses_;
  endPainting();
  image_.fill(format_ == QImage::Format_ARGB32_Premultiplied ? qPremultiply(color) : color);
}

void Bitmap32::SetStipple(const std::vector<Color32>& pattern) {
  stipple_ = pattern.empty() ? std::vector<Color32>{PenColor} : pattern;
  stippleCounter_ = 0;
}

QPainter& Bitmap32::Painter() {
  QPainter& p = painter();
  ++directAccesses_;  // after the painter began: what the caller sets on it is not ours
  return p;
}

QPainter& Bitmap32::painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painterStartAccesses_ = directAccesses_;
    if (clipped_) painter_->setClipRect(clip_);
  }
  return *painter_;
}

void Bitmap32::SetClipRect(const QRect& rect) {
  endPainting();
  clipped_ = true;
  clip_ = rect;
}

void Bitmap32::ClearClip() {
  endPainting();
  clipped_ = false;
}

Bitmap32::DrawingState Bitmap32::SaveDrawingState() const {
  return {PenColor, Font, PenPos, MasterAlpha, stipple_, stippleCounter_};
}

void Bitmap32::RestoreDrawingState(const DrawingState& state) {
  PenColor = state.penColor;
  Font = state.font;
  PenPos = state.penPos;
  MasterAlpha = state.masterAlpha;
  stipple_ = state.stipple;
  stippleCounter_ = state.stippleCounter;
}

void Bitmap32::endPainting() const {
  if (painter_) painter_.reset();
}

void Bitmap32::record(RasterCall call) {
  if (recorder_) recorder_->push_back(std::move(call));
}

void Bitmap32::PolylineThin(const FixedPolygons& polygons, Color32 color, bool closed) {
  if (recorder_) record({RasterCall::ThinPolyline, polygons, color, fmAlternate, closed, 0, {}});
  if (skipsDrawing()) return;
  QPainter& p = painter();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor::fromRgba(color), 0));
  p.setBrush(Qt::NoBrush);
  for (const FixedPoints& points : polygons) {
    QPolygon polygon;
    for (const FixedPoint& pt : points) polygon << QPoint(FixedToPixel(pt.X), FixedToPixel(pt.Y));
    if (closed) p.drawPolygon(polygon);
    else p.drawPolyline(polygon);
  }
}

void Bitmap32::PolylineAntialiased(const FixedPolygons& polygons, Color32 color, bool closed) {
  if (recorder_) record({RasterCall::AntialiasedPolyline, polygons, color, fmAlternate, closed, 0, {}});
  antialiasedOutline(polygons, color, closed, pixelCentreOf);
}

void Bitmap32::PolylineSubpixel(const FixedPolygons& polygons, Color32 color, bool closed) {
  if (recorder_) record({RasterCall::SubpixelPolyline, polygons, color, fmAlternate, closed, 0, {}});
  antialiasedOutline(polygons, color, closed, centreOf);
}

QPainter& Bitmap32::antialiasedLinePainter(Color32 color) {
  QPainter& p = painter();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(linePen(color));
  p.setBrush(Qt::NoBrush);
  return p;
}

void Bitmap32::antialiasedOutline(const FixedPolygons& polygons, Color32 color, bool closed,
                                  QPointF (*map)(FixedPoint)) {
  if (skipsDrawing()) return;
  QPainter& p = antialiasedLinePainter(color);
  LineBatch lines(p);
  for (const FixedPoints& points : polygons) {
    if (!closed && points.size() == 2) {
      lines.add(map(points[0]), map(points[1]));
      continue;
    }
    lines.flush();
    const QPolygonF polygon = polygonOf(points, map);
    if (closed) p.drawPolygon(polygon);
    else p.drawPolyline(polygon);
  }
  lines.flush();
}

void Bitmap32::LinesSubpixel(const FixedPoints& ends, Color32 color) {
  if (recorder_) record({RasterCall::SubpixelLines, {ends}, color, fmAlternate, false, 0, {}});
  if (skipsDrawing()) return;
  LineBatch lines(antialiasedLinePainter(color), ends.size() / 2);
  // Two ends are the same point when their fixed values are: the centres of distinct
  // fixed values lie further apart than the points' own comparison tells apart.
  FixedPoint end;
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    const FixedPoint a = ends[i], b = ends[i + 1];
    const bool runsOn = lines.chaining() && a == end;
    if (runsOn && a != b)
      lines.extend(centreOf(b));
    else
      lines.add(centreOf(a), centreOf(b), a == b, runsOn);
    end = b;
  }
  lines.flush();
}

void Bitmap32::PolylineStippled(const FixedPoints& points, bool closed) {
  if (recorder_) record({RasterCall::StippledPolyline, {points}, stipple_.front(), fmAlternate, closed, 0, stipple_});
  if (skipsDrawing() || points.size() < 2) return;
  QPainter& p = painter();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  const double n = static_cast<double>(stipple_.size());
  const size_t segments = closed ? points.size() : points.size() - 1;
  for (size_t s = 0; s < segments; ++s) {
    const QPointF a = centreOf(points[s]);
    const QPointF b = centreOf(points[(s + 1) % points.size()]);
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (length <= 0) continue;
    // One stipple entry per pixel along the line, pixel k centred k pixels from its
    // start; runs of one colour are drawn as one piece.
    const QPointF dir = (b - a) / length;
    const int pixels = static_cast<int>(std::floor(length)) + 1;
    auto colourAt = [&](int k) {
      return stipple_[static_cast<size_t>(std::fmod(std::floor(stippleCounter_) + k, n))];
    };
    int runStart = 0;
    for (int k = 1; k <= pixels; ++k) {
      const Color32 colour = colourAt(runStart);
      if (k < pixels && colourAt(k) == colour) continue;
      if (AlphaOf(colour) != 0) {
        p.setPen(linePen(colour));
        p.drawLine(a + dir * (runStart - 0.5), a + dir * (k - 0.5));
      }
      runStart = k;
    }
    stippleCounter_ = std::fmod(stippleCounter_ + std::floor(length), n);
  }
}

void Bitmap32::FillPolygons(const FixedPolygons& polygons, Color32 color, int fillMode, bool antialiased) {
  if (recorder_) record({antialiased ? RasterCall::AntialiasedFill : RasterCall::AliasedFill, polygons, color, fillMode,
          true, 0, {}});
  if (skipsDrawing()) return;
  if (antialiased) {
    if (!coverage_) coverage_ = std::make_unique<CoverageCells>();
    FillPolygonsByCoverage(image_, polygons, color, fillMode, *coverage_, clipped_ ? clip_ : image_.rect());
    return;
  }
  const Qt::FillRule rule = fillMode == fmWinding ? Qt::WindingFill : Qt::OddEvenFill;
  QPainter& p = painter();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (polygons.size() == 1) {
    // One polygon goes to Qt as it is, without a path to build: the same outline
    // reaches the same scanline fill.
    if (polygons.front().size() < 3) return;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    p.drawPolygon(polygonOf(polygons.front(), cornerOf), rule);
    return;
  }
  QPainterPath path;
  path.setFillRule(rule);
  for (const FixedPoints& points : polygons) {
    if (points.size() < 3) continue;
    path.addPolygon(polygonOf(points, cornerOf));
    path.closeSubpath();
  }
  p.fillPath(path, QColor::fromRgba(color));
}

FixedPolygons Bitmap32::GrowOutline(const FixedPoints& points, bool closed, Fixed width) {
  if (recorder_) record({RasterCall::Grow, {points}, 0, fmWinding, closed, width, {}});
  FixedPolygons grown;
  if (points.empty()) return grown;
  QPainterPath path;
  path.moveTo(cornerOf(points.front()));
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(cornerOf(points[i]));
  if (closed) path.closeSubpath();
  QPainterPathStroker stroker;
  stroker.setWidth(std::max(2 * FixedToFloat(width), 0.0001));
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  const QPainterPath stroke = stroker.createStroke(path);
  for (const QPolygonF& polygon : stroke.toSubpathPolygons()) {
    FixedPoints out;
    out.reserve(static_cast<size_t>(polygon.size()));
    for (const QPointF& q : polygon) out.push_back(FixedPointOf(q.x(), q.y()));
    grown.push_back(std::move(out));
  }
  return grown;
}

void Bitmap32::StrokeOutline(const FixedPoints& points, bool closed, Fixed width, Color32 color, bool antialiased) {
  FillPolygons(GrowOutline(points, closed, width), color, fmWinding, antialiased);
}

void Bitmap32::FillRect(int left, int top, int right, int bottom, Color32 color) {
  if (recorder_) record({RasterCall::FillRect, {{FixedPointOfInt(left, top), FixedPointOfInt(right, bottom)}}, color,
          fmAlternate, true, 0, {}});
  if (skipsDrawing() || right <= left || bottom <= top) return;
  const QRect rect(left, top, right - left, bottom - top);
  if (fillOpaqueDirectly(rect, color)) return;
  QPainter& p = painter();
  p.fillRect(rect, QColor::fromRgba(color));
}

// An opaque colour replaces the pixels it covers, in both formats alike: set here row by
// row, as the painter would set them, since the painter's set-up of each fill costs more
// than the pixels of a grid line. A large area (a plot's background) goes to the painter,
// whose rows are filled faster than these loops fill them once it is set up. The
// painter fills when it was reached through Painter()
// since it began and holds a state that moves, clips or blends what it draws, or when the
// pixels are shared with a copy of the picture while it paints (writing would detach them
// from under it).
bool Bitmap32::fillOpaqueDirectly(QRect rect, Color32 color) {
  constexpr qsizetype kPainterFillArea = 4096;
  if (AlphaOf(color) != 255 || qsizetype(rect.width()) * rect.height() >= kPainterFillArea) return false;
  if (painter_) {
    if (!image_.isDetached()) return false;
    const QPainter& p = *painter_;
    const bool untouched = directAccesses_ == painterStartAccesses_;
    if (!untouched && (clipped_ || p.hasClipping() || p.combinedTransform().type() != QTransform::TxNone ||
                       p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0))
      return false;
  }
  rect &= image_.rect();
  if (clipped_) rect &= clip_;
  if (rect.isEmpty()) return true;
  uchar* const bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  if (rect.width() == 1) {  // a vertical line (a grid line, a tick): no row needs a loop of its own
    uchar* pixel = bits + rect.top() * stride + rect.left() * qsizetype(sizeof(QRgb));
    for (int y = rect.top(); y <= rect.bottom(); ++y, pixel += stride) *reinterpret_cast<QRgb*>(pixel) = color;
    return true;
  }
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride) + rect.left();
    std::fill(row, row + rect.width(), static_cast<QRgb>(color));
  }
  return true;
}

void Bitmap32::BlendImage(int x, int y, const QImage& picture) {
  if (recorder_) record({RasterCall::BlendImage, {{FixedPointOfInt(x, y)}}, static_cast<Color32>(MasterAlpha) << 24,
          fmAlternate, false, 0, {}});
  if (skipsDrawing() || picture.isNull()) return;
  QPainter& p = painter();
  p.setOpacity(MasterAlpha / 255.0);
  p.drawImage(QPoint(x, y), picture);
  p.setOpacity(1.0);
}

}  // namespace krv
