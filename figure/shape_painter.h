#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "platform/rtl/color.h"
#include "platform/text/font.h"

class QImage;

namespace krv {
class TQXEqDocument;
}

namespace krv::fig {

// Stroke patterns of outlines, as the graph core's line styles (same order).
enum TLineStyle { lnSolid, lnDashed, lnDotted };

// The outline pen and fill brush an element hands to the painter before it paints.
struct FigurePen {
  rtl::Color Color = rtl::clBlack;
  int Width = 1;
  bool operator==(const FigurePen&) const = default;
};
struct FigureBrush {
  rtl::Color Color = rtl::clWhite;
  bool operator==(const FigureBrush&) const = default;
};

// What figure elements draw through, in integer window coordinates (y down).
// Rectangles are given by two corners and normalised first; outlines use the fore
// colour, fills the back colour. Element colours are exercise colours ($00BBGGRR or
// system colours); the alphas replace only the top byte of the painter's 32-bit ones.
class TShapePainter {
 public:
  virtual ~TShapePainter() = default;

  // A pen sets the fore colour, a brush the back colour.
  virtual void SetPen(const FigurePen& pen) { SetForeColor(pen.Color); }
  virtual void SetBrush(const FigureBrush& brush) { SetBackColor(brush.Color); }
  virtual void SetFont(const FontSpec& font) { font_ = font; }
  virtual FontSpec Font() const { return font_; }
  int Thickness = 1;

  // Exercise colours in, opaque 32-bit colours (0xAARRGGBB) stored.
  virtual void SetForeColor(rtl::Color color) { ForeColor32 = ToColor32(color); }
  virtual rtl::Color ForeColor() const { return FromColor32(ForeColor32); }
  virtual void SetBackColor(rtl::Color color) { BackColor32 = ToColor32(color); }
  virtual rtl::Color BackColor() const { return FromColor32(BackColor32); }
  virtual void SetForeAlpha(int alpha) { ForeColor32 = WithAlpha(ForeColor32, alpha); }
  virtual void SetBackAlpha(int alpha) { BackColor32 = WithAlpha(BackColor32, alpha); }
  quint32 ForeColor32 = 0xFF000000u;
  quint32 BackColor32 = 0xFFFFFFFFu;

  // An exercise colour (system colours resolved) as an opaque 0xAARRGGBB colour.
  static quint32 ToColor32(rtl::Color color);
  static rtl::Color FromColor32(quint32 color32);
  static quint32 WithAlpha(quint32 color32, int alpha);

  virtual void SetHeight(int height) = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int Width() const = 0;

  // The stroke pattern of the following outlines, in the fore colour (elements set it
  // before an outline and reset it to lnSolid after).
  virtual void SetLineStyle(TLineStyle style) = 0;

  virtual QSize TextExtent(const QString& text) = 0;
  // Fills with the clear colour taken bit for bit as a 32-bit colour.
  virtual void Clear() = 0;
  // Fills with the colour made 32-bit with alpha 0.
  virtual void ClearWithColor(rtl::Color color) = 0;
  // Text with its top-left corner at (x, y) in the fore colour.
  virtual void TextOut(int x, int y, const QString& text) = 0;

  void MoveTo(int x, int y) { current_ = QPoint(x, y); }
  QPoint CurrentPoint() const { return current_; }
  // Thickness 1 draws to (x, y), which becomes the current point; a thicker line is a
  // filled band and leaves the current point where it was.
  virtual void LineTo(int x, int y, int thickness) = 0;

  virtual void FrameRect(int x1, int y1, int x2, int y2) = 0;
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
  // Fill, then frame.
  void FilledRect(int x1, int y1, int x2, int y2);
  // A quarter arc of the ellipse whose radii are the rectangle's width and height,
  // centred on the corner chosen by the start angle (0: left-bottom, 90: right-bottom,
  // 180: right-top, 270: left-top); angles in degrees, counter-clockwise.
  virtual void Arc(int x1, int y1, int x2, int y2, double startAngle, double endAngle) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // Fill in the back colour, then outline in the fore colour.
  virtual void FilledEllipse(int x1, int y1, int x2, int y2) = 0;
  virtual void Polyline(const std::vector<QPoint>& points) = 0;
  virtual void Polygon(const std::vector<QPoint>& points) = 0;
  virtual void FilledPolygon(const std::vector<QPoint>& points) = 0;

  // A typeset formula with its top-left corner at (x, y), the fore colour as its pen
  // and a clear brush.
  virtual void DrawFormula(int x, int y, TQXEqDocument& formula) = 0;
  // A picture at its own size with its top-left corner at (x, y), blended.
  virtual void DrawImage(int x, int y, const QImage& image) = 0;
  // The whole picture stretched over the rectangle, opaque: bilinear when the painter
  // antialiases shapes, nearest pixel otherwise.
  virtual void StretchDrawImage(const QRect& rect, const QImage& image) = 0;

 protected:
  QPoint current_;
  FontSpec font_;
};

}  // namespace krv::fig
