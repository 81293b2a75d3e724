/*
 * Draws markers, arrow heads, styled lines, outlines and text on a Bitmap32, and holds a few
 * geometry helpers. Shapes are built here as fixed-point polygons or flattened curves and passed
 * on to the polygon routines, fill first and outline on top. Text runs through GRDrawText: a key
 * of font, level, wrapping and text gives a layout, the layout gives a picture with coverage in
 * its alpha, and the picture is blended in; layouts and pictures are cached per thread. The bitmap
 * carries the shared state: font, pen position, master alpha and stipple, the last of which styled
 * lines leave set to solid.
 */
#include "graph/gr_utils.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "graph/gr_primitives.h"
#include "platform/text/qt_text_measurer.h"
#include "platform/text/text_measurer.h"

namespace krv {

// The order matters: the word at index i goes with the pattern at index i in LineStylePattern.
const QStringList& LineStyleKeywords() {
  static const QStringList words{"Solid", "Dashed", "Dotted", "Dashdot"};
  return words;
}

const QStringList& ShapeKeywords() {
  static const QStringList words{"None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"};
  return words;
}

const QStringList& VAlignmentKeywords() {
  static const QStringList words{"Top", "Bottom", "Middle"};
  return words;
}

const QStringList& HAlignmentKeywords() {
  static const QStringList words{"Left", "Right", "Center"};
  return words;
}

// The style is used as an index and clamped to 0..3, so a value outside the enumeration gets the
// nearest pattern instead of reading past the array. One character stands for one stipple entry.
const QString& LineStylePattern(TQXGRLineStyle style) {
  static const QString patterns[] = {"1", "111111000000", "1100", "1111110000110000"};
  return patterns[std::clamp(static_cast<int>(style), 0, 3)];
}

// Turns the pattern into stipple colours: "1100" gives two entries of the colour, then two with
// zero alpha as the gap. The stipple stays on the bitmap until it is set again.
void GRSetLineStyle(Bitmap32& bitmap, TQXGRLineStyle style, Color32 color) {
  const QString& pattern = LineStylePattern(style);
  std::vector<Color32> stipple;
  stipple.reserve(static_cast<size_t>(pattern.size()));
  for (QChar c : pattern) stipple.push_back(c == u'1' ? color : 0x00FFFFFFu);
  bitmap.SetStipple(stipple);
}

namespace {

void subpixelLine(Bitmap32& bitmap, FixedPoint a, FixedPoint b, Color32 color) {
  bitmap.PolylineSubpixel({{a, b}}, color, false);
}

// Takes the offsets in pixels and goes through floating point, so they may be fractions of a
// pixel.
FixedPoint offsetPoint(FixedPoint p, double dx, double dy) {
  return {FixedFromFloat(FixedToFloat(p.X) + dx), FixedFromFloat(FixedToFloat(p.Y) + dy)};
}

}  // namespace

// The centre (x, y) is in fixed units while the radius is in whole pixels. Closed shapes are
// filled before they are outlined, so that the outline stays on top; cross and plus have no inside
// and ignore the fill arguments.
void GRDrawMarker(Bitmap32& bitmap, TQXGRShape shape, Fixed x, int radius, bool filled, Color32 fillColor,
                  Color32 outlineColor, Fixed y) {
  const Fixed r = FixedFromInt(radius);
  const Fixed one = FixedOne, halfPixel = FixedOne / 2;
  switch (shape) {
    case grNone:
      return;
    case grCircle: {
      // The fill and the outline share one flattened circle.
      FixedPolygons circle(1);
      // Flattening against the bitmap's clip rectangle culls the parts off one side of it. When
      // the path is not drawable there is no polygon, and the marker is skipped.
      if (!FlattenBezier(EllipsePath({x - r, y - r, x + r, y + r}), bitmap.FixedClipRect(), circle.front())) return;
      if (filled) GRPolyPolygonDraw(bitmap, circle, fillColor, fmAlternate, true, 15);
      // Flags 15 already end with a closed outline in the fill colour, so a filled circle needs
      // this second outline only when the two colours differ.
      if (!filled || fillColor != outlineColor) GRPolyPolygonDraw(bitmap, circle, outlineColor, fmAlternate, true, 3);
      return;
    }
    case grSquare:
    case grDiamond:
    case grTriangle: {
      FixedPoints polygon;
      if (shape == grSquare) polygon = {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}};
      else if (shape == grDiamond) polygon = {{x, y - r}, {x - r, y}, {x, y + r}, {x + r, y}};
      else polygon = {{x - r, y + r}, {x, y - r}, {x + r, y + r}};
      if (filled) GRPolygonDraw(bitmap, polygon, fillColor, fmAlternate, true, 15);
      GRPolygonDraw(bitmap, polygon, outlineColor, fmAlternate, true, 3);
      return;
    }
    case grCross:
      // The left ends start one pixel further in than the right ends: with radius 4 around (10,
      // 10) the strokes run from (7, 7) to (14, 14) and from (7, 13) to (14, 6).
      subpixelLine(bitmap, {x - r + one, y - r + one}, {x + r, y + r}, outlineColor);
      subpixelLine(bitmap, {x - r + one, y + r - one}, {x + r, y - r}, outlineColor);
      return;
    case grPlus:
      // Both strokes are moved half a pixel up or left of the centre: around (10, 10) they lie at
      // y = 9.5 and x = 9.5.
      subpixelLine(bitmap, {x - r, y - halfPixel}, {x + r, y - halfPixel}, outlineColor);
      subpixelLine(bitmap, {x - halfPixel, y - r}, {x - halfPixel, y + r}, outlineColor);
      return;
  }
}

// Fills a triangle whose base lies `size` pixels behind the tip and reaches a third of `size` to
// each side. From (0, 0) to a tip at (10, 0) with size 6, the base centre is (4, 0) and the
// corners are (4, -2) and (4, 2).
void GRArrowHead(Bitmap32& bitmap, FixedPoint from, FixedPoint tip, double size, Color32 color) {
  const double tx = FixedToFloat(tip.X), ty = FixedToFloat(tip.Y);
  const double dx = tx - FixedToFloat(from.X), dy = ty - FixedToFloat(from.Y);
  const double d = std::hypot(dx, dy);
  // When both points coincide there is no direction. The zero vector avoids a division by zero and
  // collapses the triangle onto the tip.
  const double ux = d <= 1e-12 ? 0 : dx / d, uy = d <= 1e-12 ? 0 : dy / d;
  const double bx = tx - size * ux, by = ty - size * uy, w = size / 3;
  const FixedPoints triangle = {tip, FixedPointOf(bx + w * uy, by - w * ux), FixedPointOf(bx - w * uy, by + w * ux)};
  GRPolygonDraw(bitmap, triangle, color, fmAlternate, true, 5);
}

void GRPolyline(Bitmap32& bitmap, const FixedPoints& points, Color32 color, double width, TQXGRLineStyle style) {
  // Chooses between three ways of drawing: any style but solid goes to the stippled routine, a
  // solid line of almost no width becomes a subpixel line, and a wider solid line is drawn as a
  // pen outline. The first two need at least two points and otherwise draw nothing.
  const bool thin = std::fabs(width) <= 0.0001;
  if ((style != grSolid || thin) && points.size() >= 2) {
    if (style != grSolid) GRStyledPolyline(bitmap, points, color, width, style);
    else bitmap.PolylineSubpixel({points}, color, false);
  } else if (style == grSolid && width > 0.0001) {
    GRPen pen{color, FixedFromFloat(width)};
    // Brush style 1 leaves the inside empty, so only the stroke of the open line is painted.
    GRBrush brush{0, 0, 0, 1};
    GRPolygonPenBrush(bitmap, points, false, fmAlternate, true, brush, pen);
  }
}

void GRStyledPolyline(Bitmap32& bitmap, const FixedPoints& points, Color32 color, double width,
                      TQXGRLineStyle style) {
  if (points.size() < 2) return;
  GRSetLineStyle(bitmap, style, color);
  // Lines of three or more points are stippled once, and the width plays no part in them. Only a
  // single segment is thickened, by the parallel passes below.
  if (points.size() != 2) {
    bitmap.ResetStippleCounter();
    bitmap.PolylineStippled(points, false);
  } else {
    const double dx = FixedToFloat(points[1].X) - FixedToFloat(points[0].X);
    const double dy = FixedToFloat(points[1].Y) - FixedToFloat(points[0].Y);
    const double d = std::hypot(dx, dy);
    const double ux = d <= 1e-12 ? 0 : dx / d, uy = d <= 1e-12 ? 0 : dy / d;
    // (nx, ny) is the segment's normal with half the width as its length. For (0, 0) to (10, 0)
    // and width 2 it is (0, -1), so the three passes run at y = 0, -1 and 1.
    const double nx = uy * width / 2, ny = -ux * width / 2;
    for (double side : {0.0, 1.0, -1.0}) {
      // Each pass restarts the pattern, so that dashes and gaps lie side by side across the width;
      // a running counter would shift them against each other.
      bitmap.ResetStippleCounter();
      bitmap.PolylineStippled({offsetPoint(points[0], side * nx, side * ny), offsetPoint(points[1], side * nx, side * ny)},
                              false);
    }
  }
  // Leaves a solid stipple in this colour behind, so a later stippled line does not pick up the
  // dashes. The stipple set before the call is not brought back.
  GRSetLineStyle(bitmap, grSolid, color);
}

// Dashes are not applied to ellipses: any style but solid gives the same thin antialiased outline
// as a width near zero.
void GREllipseOutline(Bitmap32& bitmap, const FixedRect& rect, Color32 color, double width, TQXGRLineStyle style) {
  if (std::fabs(width) <= 0.0001 || style != grSolid) {
    GRDrawEllipse(bitmap, rect, color, 3);
    return;
  }
  GRDrawEllipsePenBrush(bitmap, rect, GRPen{color, FixedFromFloat(width)}, true, GRBrush{0, 0, 0, 1});
}

// Draws an icon of fixed size around pixel (a, c), reaching from a - 5 to a + 10 and from c - 9 to
// c + 5. The fill colour touches only the four-cornered body; the vertical stroke and the drop are
// in the outline colour and come later, so they cover the body.
void GRDrawFillMarker(Bitmap32& bitmap, int a, int c, Color32 fillColor, bool filled, Color32 outlineColor) {
  const FixedPoints body = {FixedPointOfInt(a + 6, c), FixedPointOfInt(a + 1, c + 5), FixedPointOfInt(a - 5, c + 1),
                            FixedPointOfInt(a - 1, c - 6)};
  if (filled) GRPolygonDraw(bitmap, body, fillColor, fmAlternate, true, 15);
  GRPolygonDraw(bitmap, body, outlineColor, fmAlternate, true, 3);
  subpixelLine(bitmap, FixedPointOfInt(a + 2, c - 1), FixedPointOfInt(a + 2, c - 9), outlineColor);
  const FixedPoints drop = {FixedPointOfInt(a + 2, c - 2), FixedPointOfInt(a + 7, c - 1),
                            FixedPointOfInt(a + 9, c + 1), FixedPointOfInt(a + 10, c + 5),
                            FixedPointOfInt(a + 8, c + 5), FixedPointOfInt(a + 7, c + 1),
                            FixedPointOfInt(a + 4, c - 1)};
  GRPolygonDraw(bitmap, drop, outlineColor, fmAlternate, true, 15);
}

// ---- text ----

namespace {

// Sizes are in pixels of the font used for measuring, which is enlarged at higher antialiasing
// levels. `widths` runs parallel to `lines`, and `width` is the largest of them.
struct TextBlock {
  QStringList lines;
  std::vector<int> widths;
  int width = 0;
  int lineHeight = 0;
  int ascent = 0;
  int height() const { return lineHeight * static_cast<int>(lines.size()); }
};

// Graph text is drawn unhinted, so that a text measures the same, to the pixel, at every
// antialiasing level (hinted advances at small sizes would add up to a different width
// than the same text four times as large).
QFont graphQFont(const FontSpec& font) {
  QFont qfont = makeQFont(font, 72);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  return qfont;
}

// The separator keeps face and size apart: without it a face ending in "1" at size 2 would share a
// key with the shorter face name at size 12.
QString fontKey(const FontSpec& font) {
  return font.face + QChar(0x1F) + QString::number(font.pointSize) + QChar(font.bold ? 'b' : '-') +
         QChar(font.italic ? 'i' : '-') + QChar(font.underline ? 'u' : '-') + QChar(font.strikeOut ? 's' : '-');
}

int graphTextWidth(const TextMeasurer& measurer, const FontSpec& font, const QString& text) {
  // The cache key does not name the measurer, so only widths from the Qt measurer may go in;
  // others are asked directly.
  if (&measurer != &qtTextMeasurer()) return measurer.textWidth(font, text, 72);
  // Every paint measures the same axis numbers and labels again: widths are kept.
  thread_local QHash<QString, int> widths;
  const QString key = fontKey(font) + QChar(0x1F) + text;
  if (const auto found = widths.constFind(key); found != widths.cend()) return *found;
  if (widths.size() > 4096) widths.clear();
  // Rounds up to whole pixels, but forgives an excess of up to a hundredth: 12.005 stays 12, while
  // 12.02 becomes 13.
  const int width = static_cast<int>(std::ceil(QFontMetricsF(graphQFont(font)).horizontalAdvance(text) - 0.01));
  widths.insert(key, width);
  return width;
}

// Lines of the text as the platform's DrawText makes them: a line per line break, and
// with word breaks a new line wherever the next word would pass `wrapWidth`.
TextBlock layoutText(const QString& text, const FontSpec& font, bool wordBreak, int wrapWidth) {
  const TextMeasurer& measurer = defaultTextMeasurer();
  TextBlock block;
  const FontMetricsInfo metrics = measurer.metrics(font, 72);
  block.lineHeight = metrics.height();
  block.ascent = metrics.ascent;
  QString normalised = text;
  // A carriage return and line feed must count as one break, or the carriage return would stay at
  // the end of the line and be measured and drawn.
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  for (const QString& paragraph : normalised.split(u'\n')) {
    if (!wordBreak) {
      block.lines << paragraph;
      continue;
    }
    QString line;
    for (const QString& word : paragraph.split(u' ')) {
      const QString candidate = line.isEmpty() ? word : line + u' ' + word;
      // A word is put on an empty line without measuring it, so a word wider than the wrap width
      // gets a line of its own and sticks out instead of being split.
      if (!line.isEmpty() && graphTextWidth(measurer, font, candidate) > wrapWidth) {
        block.lines << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    // Adds the unfinished last line. An empty paragraph adds an empty line here, which keeps blank
    // lines in the height.
    block.lines << line;
  }
  for (const QString& line : block.lines) {
    block.widths.push_back(graphTextWidth(measurer, font, line));
    block.width = std::max(block.width, block.widths.back());
  }
  return block;
}

// White text on black, one line under the other, lines centred when asked.
QImage renderWhiteOnBlack(const TextBlock& block, const FontSpec& font, int width, int height, bool centred,
                          bool antialiased) {
  // QPainter cannot paint on an image without pixels, hence at least 1 x 1.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::black);
  QFont qfont = graphQFont(font);
  qfont.setStyleStrategy(antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
  QPainter p(&image);
  p.setFont(qfont);
  p.setPen(Qt::white);
  p.setRenderHint(QPainter::TextAntialiasing, antialiased);
  for (int i = 0; i < block.lines.size(); ++i) {
    const int x = centred ? (block.width - block.widths[static_cast<size_t>(i)]) / 2 : 0;
    p.drawText(QPoint(x, i * block.lineHeight + block.ascent), block.lines[i]);
  }
  return image;
}

}  // namespace

namespace {

// The text's picture in its colour (ARGB32, the coverage in the alpha), m x o pixels.
QImage textPicture(const TextBlock& block, const FontSpec& font, int level, bool centred, int m, int o,
                   Color32 color) {
  const int scale = 1 << level;
  QImage picture(m, o, QImage::Format_ARGB32);
  // The colour's own alpha is dropped here; GRDrawText brings it back through the master alpha
  // when blending.
  const QRgb rgb = color & 0x00FFFFFFu;
  if (level > 0) {
    // Above level 0 the text is drawn enlarged without antialiasing, and each output pixel
    // averages a square of scale x scale samples. Rows of the block beyond o * scale are not read.
    const QImage big = renderWhiteOnBlack(block, font, m * scale, block.height(), centred, false);
    for (int y = 0; y < o; ++y) {
      auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < m; ++x) {
        int sum = 0;
        for (int by = 0; by < scale; ++by) {
          const auto* in = reinterpret_cast<const QRgb*>(big.constScanLine(y * scale + by)) + x * scale;
          for (int bx = 0; bx < scale; ++bx) sum += qBlue(in[bx]);
        }
        // The shift divides by the number of samples. At level 2 there are 16: all lit gives 4080
        // >> 4 = 255, half of them lit gives 2040 >> 4 = 127.
        out[x] = rgb | (static_cast<QRgb>(std::min(sum >> (2 * level), 255)) << 24);
      }
    }
  } else {
    const QImage coverage = renderWhiteOnBlack(block, font, m, o, centred, true);
    for (int y = 0; y < o; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
      auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < m; ++x) out[x] = rgb | (static_cast<QRgb>(qBlue(in[x])) << 24);
    }
  }
  return picture;
}

// A text in a font (its size in pixels at the level's scale) at an antialiasing level,
// broken at words to a width or not.
struct TextKey {
  FontSpec font;
  int level = 0;
  bool wordBreak = false;
  // Stays 0 without word breaks, so that one text does not get a separate entry for every
  // rectangle width.
  int wrapWidth = 0;  // with word breaks
  QString text;
  bool operator==(const TextKey&) const = default;
};

// Hashes only fields that also take part in equality; equal keys must hash alike, or the lookup
// would miss them.
size_t qHash(const TextKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.font.face, key.font.pointSize, key.font.bold, key.font.italic, key.font.underline,
                    key.font.strikeOut, key.level, key.wordBreak, key.wrapWidth, key.text);
}

// The text's lines, and its size in whole pixels.
struct LaidOutText {
  TextBlock block;
  int width = 0;
  int height = 0;
};

LaidOutText layOut(const TextKey& key) {
  LaidOutText laid;
  laid.block = layoutText(key.text, key.font, key.wordBreak, key.wrapWidth);
  const int scale = 1 << key.level;
  // The division rounds down, so one column is added to hold the remainder: 41 enlarged pixels at
  // scale 4 need 10.25 and get 11. Even empty text is therefore one pixel wide above level 0.
  laid.width = key.level > 0 ? laid.block.width / scale + 1 : laid.block.width;
  laid.height = laid.block.height() / scale;
  return laid;
}

// Centring and colour do not change the layout, so they are part of this key only, and pictures
// that differ just in them share one layout.
struct TextPictureKey {
  TextKey text;
  bool centred = false;
  Color32 color = 0;
  bool operator==(const TextPictureKey&) const = default;
};

size_t qHash(const TextPictureKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.centred, key.color); }

// Every paint lays out and draws the same axis numbers, labels and titles again: their
// layouts and pictures are kept while the text is measured with the fonts it is drawn in.
bool textIsKept() { return &defaultTextMeasurer() == &qtTextMeasurer(); }

// The reference points into the cache and holds only until the next call on this thread, which may
// insert or clear. The cache is emptied as a whole once it has passed its limit, before the new
// entry goes in.
const LaidOutText& keptLayout(const TextKey& key) {
  thread_local QHash<TextKey, LaidOutText> layouts;
  if (const auto found = layouts.constFind(key); found != layouts.cend()) return *found;
  if (layouts.size() > 4096) layouts.clear();
  return *layouts.insert(key, layOut(key));
}

QImage keptPicture(const TextPictureKey& key, const LaidOutText& laid) {
  thread_local QHash<TextPictureKey, QImage> pictures;
  if (const auto found = pictures.constFind(key); found != pictures.cend()) return *found;
  if (pictures.size() > 1024) pictures.clear();
  const TextKey& text = key.text;
  return *pictures.insert(
      key, textPicture(laid.block, text.font, text.level, key.centred, laid.width, laid.height, key.color));
}

}  // namespace

// `rect` gives the position and, with word breaks, the wrap width; with DT_CALCRECT it also
// receives the size and nothing is drawn. The level is clamped to 0..4, so the text is enlarged at
// most 16 times.
void GRDrawText(Bitmap32& bitmap, const QString& text, int aliasLevel, int format, QRect& rect, Color32 color) {
  const int level = std::clamp(aliasLevel, 0, 4);
  const int scale = 1 << level;
  // The font at 2^L times its pixel height: a size in points at 72 pixels per inch is a
  // size in pixels.
  const bool wordBreak = (format & DT_WORDBREAK) != 0;
  // The wrap width is scaled along with the font, because lines are measured at the enlarged size:
  // 100 pixels at level 2 become 400.
  TextKey key{bitmap.Font, level, wordBreak, wordBreak ? rect.width() * scale : 0, text};
  key.font.pointSize = pixelSizeFor(bitmap.Font.pointSize, 96) * scale;
  const bool kept = textIsKept();
  LaidOutText fresh;
  // `fresh` is declared outside the expression so that the reference stays valid in both cases,
  // without copying a cached layout.
  const LaidOutText& laid = kept ? keptLayout(key) : (fresh = layOut(key));
  const int m = laid.width, o = laid.height;
  if (format & DT_CALCRECT) {
    rect = QRect(rect.left(), rect.top(), m, o);
    return;
  }
  if (m <= 0 || o <= 0) return;
  const bool centred = (format & DT_CENTER) != 0;
  const QImage picture = kept ? keptPicture({key, centred, color}, laid)
                              : textPicture(laid.block, key.font, level, centred, m, o, color);
  int x = rect.left(), y = rect.top();
  // Text larger than the rectangle gives a negative offset and sticks out evenly on both sides;
  // nothing here clips it to the rectangle.
  if (format & DT_CENTER) x += (rect.width() - m) / 2;
  if (format & DT_VCENTER) y += (rect.height() - o) / 2;
  const int savedAlpha = bitmap.MasterAlpha;
  // The picture's alpha holds only coverage, so the colour's opacity is applied as master alpha
  // for this one blend and the caller's value is then put back.
  bitmap.MasterAlpha = AlphaOf(color);
  bitmap.BlendImage(x, y, picture);
  bitmap.MasterAlpha = savedAlpha;
}

QSize GRTextExtent(Bitmap32& bitmap, const QString& text, int aliasLevel) {
  QRect rect(0, 0, 0, 0);
  GRDrawText(bitmap, text, aliasLevel, DT_CALCRECT, rect, 0);
  return rect.size();
}

// The width only decides where lines break. The size returned is that of the text, and can be
// wider when a single word does not fit.
QSize GRTextExtentWrapped(Bitmap32& bitmap, const QString& text, int aliasLevel, int width) {
  QRect rect(0, 0, width, 0);
  GRDrawText(bitmap, text, aliasLevel, DT_CALCRECT | DT_WORDBREAK, rect, 0);
  return rect.size();
}

// Returns the bitmap so that calls can be chained.
Bitmap32& GRMoveTo(Bitmap32& bitmap, Fixed x, Fixed y) {
  bitmap.PenPos = {x, y};
  return bitmap;
}

void GRLineToIfMoved(Bitmap32& bitmap, Fixed x, Fixed y) {
  const FixedPoint to{x, y};
  // The pen stays put when the target falls in its own pixel. Tiny steps therefore add up until
  // they reach another pixel, and the next line starts where the last one ended, without a gap.
  if (FixedToPixel(x) == FixedToPixel(bitmap.PenPos.X) && FixedToPixel(y) == FixedToPixel(bitmap.PenPos.Y)) return;
  subpixelLine(bitmap, bitmap.PenPos, to, bitmap.PenColor);
  bitmap.PenPos = to;
}

void OrderRect(int& left, int& top, int& right, int& bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

double PointSegmentDistance(double px, double py, bool toLine, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double d2 = dx * dx + dy * dy;
  const double toFirst = std::hypot(px - x1, py - y1), toSecond = std::hypot(px - x2, py - y2);
  // A segment shorter than about 0.001 has no usable direction and counts as a point, even when
  // the distance to the line is asked for.
  if (d2 <= 1e-6) return std::min(toFirst, toSecond);
  // t is the foot of the perpendicular along the segment, 0 at the first end and 1 at the second.
  // For (0, 0) to (10, 0) and the point (13, 4), t is 1.3: the segment's distance is 5, to its
  // second end, while with `toLine` it is 4.
  const double t = ((px - x1) * dx + (py - y1) * dy) / d2;
  if ((t >= 0 && t <= 1) || toLine) return std::fabs((px - x1) * dy - (py - y1) * dx) / std::sqrt(d2);
  return std::min(toFirst, toSecond);
}

}  // namespace krv
