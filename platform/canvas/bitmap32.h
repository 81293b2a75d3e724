#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/rtl/color.h"
#include "platform/text/font.h"

class QPainter;

namespace krv {

struct CoverageCells;

// A colour with alpha, 0xAARRGGBB (not premultiplied).
using Color32 = std::uint32_t;

constexpr Color32 Color32Of(int r, int g, int b, int a = 255) {
  return (static_cast<Color32>(a & 0xFF) << 24) | (static_cast<Color32>(r & 0xFF) << 16) |
         (static_cast<Color32>(g & 0xFF) << 8) | static_cast<Color32>(b & 0xFF);
}
constexpr int AlphaOf(Color32 c) { return static_cast<int>(c >> 24); }
constexpr Color32 SetAlpha(Color32 c, int alpha) {
  return (c & 0x00FFFFFFu) | (static_cast<Color32>(alpha & 0xFF) << 24);
}
// An exercise colour ($00BBGGRR or a system colour) at the given alpha; clNone is
// fully transparent.
Color32 Color32FromColor(rtl::Color color, int alpha = 255);

// A 16.16 fixed-point pixel coordinate: value = pixels x 65536.
using Fixed = std::int32_t;
constexpr Fixed FixedOne = 65536;

// Pixels to fixed, rounded to the nearest unit with halves to even; values beyond the
// 32-bit range are clamped to it (far-off points stay far off); NaN raises the
// invalid-operation error.
// (Inline: every sample of a plot takes two.)
[[noreturn]] void RaiseFixedOfNaN();
inline Fixed FixedFromFloat(double pixels) {
  if (std::isnan(pixels)) [[unlikely]] RaiseFixedOfNaN();
  const double v = pixels * 65536.0;
  constexpr double lo = std::numeric_limits<Fixed>::min();
  constexpr double hi = std::numeric_limits<Fixed>::max();
  if (v <= lo) return std::numeric_limits<Fixed>::min();
  if (v >= hi) return std::numeric_limits<Fixed>::max();
  // Rounded to the nearest integer, halves to even, by the processor's own rounding: v
  // lies within the range of Fixed here, so adding 1.5 * 2^52 leaves no bit below the
  // units and taking it away again is exact. (No branch: samples fall on either side
  // of a pixel at random.)
  constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<Fixed>((v + kRoundingShift) - kRoundingShift);
}
constexpr Fixed FixedFromInt(int pixels) { return static_cast<Fixed>(static_cast<std::uint32_t>(pixels) << 16); }
constexpr double FixedToFloat(Fixed value) { return value / 65536.0; }
// The whole pixel a fixed coordinate lies in (its upper 16 bits).
constexpr int FixedToPixel(Fixed value) { return value >> 16; }

struct FixedPoint {
  Fixed X = 0;
  Fixed Y = 0;
  bool operator==(const FixedPoint&) const = default;
};
inline FixedPoint FixedPointOf(double x, double y) { return {FixedFromFloat(x), FixedFromFloat(y)}; }
constexpr FixedPoint FixedPointOfInt(int x, int y) { return {FixedFromInt(x), FixedFromInt(y)}; }

struct FixedRect {
  Fixed Left = 0;
  Fixed Top = 0;
  Fixed Right = 0;
  Fixed Bottom = 0;
  bool operator==(const FixedRect&) const = default;
};

using FixedPoints = std::vector<FixedPoint>;
using FixedPolygons = std::vector<FixedPoints>;

// How a polygon decides what is inside: alternate (even-odd) or winding (non-zero).
enum FillMode { fmAlternate = 0, fmWinding = 1 };

// One raster call as the test hook records it.
struct RasterCall {
  enum Kind {
    ThinPolyline,         // aliased one-pixel outline through whole pixels
    AntialiasedPolyline,  // antialiased outline through whole pixels
    SubpixelPolyline,     // antialiased outline with subpixel precision
    SubpixelLines,        // separate lines as SubpixelPolyline draws two-point pieces (points: ends in pairs)
    StippledPolyline,     // subpixel outline in the stipple's colours
    AliasedFill,
    AntialiasedFill,
    Grow,                 // outline grown by a width (points: the input)
    FillRect,             // points: top-left and bottom-right (exclusive)
    BlendImage,           // points: the image's top-left corner
  };
  Kind kind = ThinPolyline;
  FixedPolygons points;
  Color32 color = 0;
  int fillMode = fmAlternate;
  bool closed = false;
  Fixed width = 0;
  std::vector<Color32> stipple;
  bool operator==(const RasterCall&) const = default;
};

// A 32-bit drawing surface for graphs (ARGB32 premultiplied) with a pen colour, a
// stipple pattern and its counter, a font (at 96 pixels per inch), a pen position and
// a master alpha. The raster calls below are the only code that paints on it; a
// recorder, when set, receives each call as numbers (tests check antialiased shapes
// that way rather than by pixels).
class Bitmap32 {
 public:
  Bitmap32();
  // A premultiplied surface, or with Format_ARGB32 a non-premultiplied one, whose
  // pixels keep their colour under alpha 0 (masks built by hand need that).
  Bitmap32(int width, int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied);
  ~Bitmap32();
  Bitmap32(const Bitmap32&) = delete;
  Bitmap32& operator=(const Bitmap32&) = delete;

  void SetSize(int width, int height);
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }
  QRect BoundsRect() const { return QRect(0, 0, Width(), Height()); }
  // The bitmap's rectangle in fixed units (right and bottom exclusive).
  FixedRect FixedClipRect() const;

  // The picture; ends any drawing in progress.
  const QImage& Image() const;
  // The pixels to work on directly (in the bitmap's format); ends any drawing in progress.
  QImage& Bits();
  // The colour of one pixel, not premultiplied.
  Color32 Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  void Clear(Color32 color);

  Color32 PenColor = 0xFF000000;
  FontSpec Font;
  FixedPoint PenPos;
  int MasterAlpha = 255;

  // The stipple: one colour per pixel along a stippled line; the counter says where
  // the next line starts in it.
  void SetStipple(const std::vector<Color32>& pattern);
  const std::vector<Color32>& Stipple() const { return stipple_; }
  void ResetStippleCounter() { stippleCounter_ = 0; }

  // Raster calls. Outlines are drawn through the centres of the pixels their points
  // name; fills cover the pixels whose area the polygon covers (a pixel spans x to
  // x + 1).
  void PolylineThin(const FixedPolygons& polygons, Color32 color, bool closed);
  void PolylineAntialiased(const FixedPolygons& polygons, Color32 color, bool closed);
  void PolylineSubpixel(const FixedPolygons& polygons, Color32 color, bool closed);
  // Each pair of `ends` (first and second, third and fourth, ...) as an open two-point
  // polyline of PolylineSubpixel, in one call.
  void LinesSubpixel(const FixedPoints& ends, Color32 color);
  void PolylineStippled(const FixedPoints& points, bool closed);
  void FillPolygons(const FixedPolygons& polygons, Color32 color, int fillMode, bool antialiased);
  // The outline of the points grown by `width` on each side, with round joins and ends,
  // as polygons to fill with the winding rule.
  FixedPolygons GrowOutline(const FixedPoints& points, bool closed, Fixed width);
  // Fills the outline grown by `width` (GrowOutline, winding); the recorder sees the
  // grow and the fill.
  void StrokeOutline(const FixedPoints& points, bool closed, Fixed width, Color32 color, bool antialiased);
  // Fills left..right-1, top..bottom-1 in whole pixels, blending by the colour's alpha.
  void FillRect(int left, int top, int right, int bottom, Color32 color);
  // Blends a picture (ARGB32, not premultiplied) at (x, y) under the master alpha.
  void BlendImage(int x, int y, const QImage& picture);

  // Records every raster call into `calls` until set back to nullptr; with `drawToo`
  // false the calls are recorded only and leave the pixels alone.
  void SetRecorder(std::vector<RasterCall>* calls, bool drawToo = true) {
    recorder_ = calls;
    recordOnly_ = calls && !drawToo;
  }
  // How often the pixels were reached other than through the raster calls (Painter,
  // Bits, SetPixel, Clear): a recording says all that was drawn only while this stays.
  int DirectAccesses() const { return directAccesses_; }

  // Raster calls and the painter draw only inside `rect` until ClearClip; either starts
  // a fresh painter.
  void SetClipRect(const QRect& rect);
  void ClearClip();

  // The pen, font, stipple and alpha; a default one is a new bitmap's.
  struct DrawingState {
    Color32 penColor = 0xFF000000;
    FontSpec font;
    FixedPoint penPos;
    int masterAlpha = 255;
    std::vector<Color32> stipple{0xFF000000};
    double stippleCounter = 0;
  };
  DrawingState SaveDrawingState() const;
  void RestoreDrawingState(const DrawingState& state);

  QPainter& Painter();

 private:
  void record(RasterCall call);
  // True when the call has nothing more to do: recorded only, or nothing to draw on.
  bool skipsDrawing() const { return recordOnly_ || Empty(); }
  QPainter& painter();
  void endPainting() const;
  // The painter set for antialiased one-pixel lines in `color`.
  QPainter& antialiasedLinePainter(Color32 color);
  // FillRect by setting the pixels; false when the painter must fill.
  bool fillOpaqueDirectly(QRect rect, Color32 color);
  void antialiasedOutline(const FixedPolygons& polygons, Color32 color, bool closed, QPointF (*map)(FixedPoint));

  QImage::Format format_ = QImage::Format_ARGB32_Premultiplied;
  QImage image_;
  mutable std::unique_ptr<QPainter> painter_;
  std::vector<Color32> stipple_{0xFF000000};
  double stippleCounter_ = 0;
  std::vector<RasterCall>* recorder_ = nullptr;
  bool recordOnly_ = false;
  int directAccesses_ = 0;
  int painterStartAccesses_ = 0;  // directAccesses_ when the painter began
  bool clipped_ = false;
  QRect clip_;
  std::unique_ptr<CoverageCells> coverage_;  // working memory of antialiased fills
};

}  // namespace krv
