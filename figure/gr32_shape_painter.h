#pragma once

#include <QImage>

#include "figure/shape_painter.h"
#include "platform/canvas/bitmap32.h"

namespace krv::fig {

class TImage32;

// The figure painter on a 32-bit bitmap: outlines, fills, ellipses, arcs, thick
// lines and text, antialiased or not, and the editor's background grid. It draws on
// the bitmap of the image widget it is bound to, or on a bitmap of its own.
class TGR32ShapePainter : public TShapePainter {
 public:
  TGR32ShapePainter();
  ~TGR32ShapePainter() override;

  bool AntialiasShapes = false;
  bool AntialiasText = false;
  // The clear colour, taken bit for bit as a 32-bit colour: $00FFFFFF is white with
  // alpha 0, transparent on the bitmap (the widget shows white below it).
  quint32 Color = 0x00FFFFFFu;

  // Binds to the widget: takes its bitmap and size, and resets the grid.
  void SetImage32(TImage32* image);
  TImage32* Image32() const { return image_; }
  Bitmap32& Buffer() { return *buffer_; }

  // The grid: GridColor's alpha is replaced on every grid paint.
  Color32 GridColor = 0xFFBFBFBFu;
  bool GridOverlay = true;
  int GridSizeX = 10;
  int GridSizeY = 10;
  bool GridConnect = false;
  bool GridVisible() const { return gridVisible_; }
  void SetGridVisible(bool visible);
  // Hides the grid, sets spacing 10 x 10, colour $FFBFBFBF, dots and overlay, and puts
  // the grid stage above the bitmap when GridOverlay was on, else below it.
  void ResetGrid();
  // Draws the grid on the widget's composed picture (anchored at the bottom-left pixel).
  void PaintGrid(QImage& surface);

  void SetFont(const FontSpec& font) override;
  FontSpec Font() const override;
  void SetHeight(int height) override;
  int Height() const override;
  void SetWidth(int width) override;
  int Width() const override;
  void SetLineStyle(TLineStyle style) override;
  QSize TextExtent(const QString& text) override;
  void Clear() override;
  void ClearWithColor(rtl::Color color) override;
  void TextOut(int x, int y, const QString& text) override;
  void LineTo(int x, int y, int thickness) override;
  void FrameRect(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, double startAngle, double endAngle) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FilledEllipse(int x1, int y1, int x2, int y2) override;
  void Polyline(const std::vector<QPoint>& points) override;
  void Polygon(const std::vector<QPoint>& points) override;
  void FilledPolygon(const std::vector<QPoint>& points) override;
  void DrawFormula(int x, int y, TQXEqDocument& formula) override;
  void DrawImage(int x, int y, const QImage& image) override;
  void StretchDrawImage(const QRect& rect, const QImage& image) override;

 private:
  int TextLevel() const { return AntialiasText ? 2 : 0; }
  int OutlineFlags() const { return AntialiasShapes ? 3 : 0; }
  int FillFlags() const { return AntialiasShapes ? 15 : 4; }
  // Outline of the points in the fore colour, following the stroke pattern.
  void Outline(const std::vector<QPoint>& points, bool closed);

  Bitmap32 own_;
  int ownWidth_ = 0;
  int ownHeight_ = 0;
  Bitmap32* buffer_ = &own_;
  TImage32* image_ = nullptr;
  TLineStyle style_ = lnSolid;
  bool gridVisible_ = false;
};

}  // namespace krv::fig
