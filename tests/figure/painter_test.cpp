// The figure painter on a bitmap, checked by raster calls and pixels; the sheet test
// writes build/test-artifacts/figure_primitives.png to look at.
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include "figure/gr32_shape_painter.h"
#include "figure/image32.h"

namespace krv::fig {
namespace {

// Keeps the recorded order but leaves out Grow entries, so the expected lists below name drawing
// calls alone and hold however often a Grow is recorded.
std::vector<RasterCall::Kind> Kinds(const std::vector<RasterCall>& calls) {
  std::vector<RasterCall::Kind> kinds;
  for (const RasterCall& call : calls)
    if (call.kind != RasterCall::Grow) kinds.push_back(call.kind);
  return kinds;
}

TEST(FigurePainter, ColoursAndAlphas) {
  TGR32ShapePainter painter;
  painter.SetForeColor(rtl::clBlack);
  // Alpha is the top byte of ForeColor32: 127 is 0x7F, and black leaves the lower three bytes
  // zero, giving 0x7F000000.
  painter.SetForeAlpha(127);
  EXPECT_EQ(painter.ForeColor32, 0x7F000000u);
  painter.SetBackColor(rtl::clRed);
  EXPECT_EQ(painter.BackColor32, 0xFFFF0000u);
  // An alpha of 0 hides the colour without erasing it, so BackColor must still answer red.
  painter.SetBackAlpha(0);
  EXPECT_EQ(painter.BackColor(), rtl::clRed);
  // A pen brings its own opacity: the alpha of 127 set above is replaced by 255, or the result
  // would be 0x7F0000FF.
  painter.SetPen(FigurePen{rtl::clBlue, 1});
  EXPECT_EQ(painter.ForeColor32, 0xFF0000FFu);
  painter.SetForeColor(rtl::clWindowText);  // system colours resolve
  EXPECT_EQ(painter.ForeColor32, 0xFF000000u);
}

TEST(FigurePainter, EllipseFlagsFollowAntialiasShapes) {
  TGR32ShapePainter painter;
  painter.SetWidth(50);
  painter.SetHeight(50);
  std::vector<RasterCall> calls;
  painter.Buffer().SetRecorder(&calls);
  painter.AntialiasShapes = true;
  painter.FilledEllipse(5, 5, 40, 30);
  // 15: a crisp fill with an antialiased edge, then the antialiased outline (3).
  EXPECT_EQ(Kinds(calls), (std::vector{RasterCall::AliasedFill, RasterCall::SubpixelPolyline,
                                       RasterCall::SubpixelPolyline}));
  // The recorder appends, so the first ellipse's calls must go before the whole list is compared
  // again.
  calls.clear();
  painter.AntialiasShapes = false;
  painter.FilledEllipse(5, 5, 40, 30);
  EXPECT_EQ(Kinds(calls), (std::vector{RasterCall::AliasedFill, RasterCall::ThinPolyline}));
  // calls is declared after painter and is destroyed first; detaching it keeps the buffer from
  // holding a pointer to a dead vector while the painter is torn down.
  painter.Buffer().SetRecorder(nullptr);
}

TEST(FigurePainter, ThickLineKeepsTheCurrentPoint) {
  TGR32ShapePainter painter;
  painter.SetWidth(40);
  painter.SetHeight(40);
  std::vector<RasterCall> calls;
  painter.Buffer().SetRecorder(&calls);
  painter.MoveTo(5, 5);
  // A line of width 3 is drawn from the current point but does not move it, while the width 1 line
  // below does. Code that chains thick lines needs a MoveTo before each.
  painter.LineTo(30, 5, 3);
  EXPECT_EQ(painter.CurrentPoint(), QPoint(5, 5));
  ASSERT_FALSE(calls.empty());
  // The list is read unfiltered here, so the very first recorded call has to be the band, a
  // polygon of four corners.
  EXPECT_EQ(calls[0].points[0].size(), 4u);  // the widened band
  painter.LineTo(5, 30, 1);
  EXPECT_EQ(painter.CurrentPoint(), QPoint(5, 30));
  painter.Buffer().SetRecorder(nullptr);
}

TEST(FigurePainter, AliasedFilledRectangleIsExact) {
  TGR32ShapePainter painter;
  painter.SetWidth(20);
  painter.SetHeight(20);
  painter.Clear();
  // Fill and outline share one colour, so the test sees their union: both end coordinates are
  // included, 11 columns (2 to 12) by 7 rows (3 to 9).
  painter.SetBackColor(rtl::clBlue);
  painter.SetForeColor(rtl::clBlue);
  painter.FilledPolygon({QPoint(2, 3), QPoint(12, 3), QPoint(12, 9), QPoint(2, 9)});
  const Bitmap32& b = painter.Buffer();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x <= 12 && y >= 3 && y <= 9;
      // Outside, the expected value is the pixel itself with its alpha masked off. The two are
      // equal only when alpha is 0, whatever the colour bits hold.
      EXPECT_EQ(b.Pixel(x, y), inside ? 0xFF0000FFu : 0x00FFFFFFu & b.Pixel(x, y)) << x << "," << y;
      if (!inside) {
        EXPECT_EQ(AlphaOf(b.Pixel(x, y)), 0) << x << "," << y;
      }
    }
}

TEST(FigurePainter, WidgetShowsWhiteAndTheGridFromTheBottomLeft) {
  TImage32 image;
  // With 105 rows the grid lines fall on 104, 94 and so on up to 4. A grid counted from the top
  // would hit 0, 10, 20 and fail.
  image.resize(60, 105);
  TGR32ShapePainter painter;
  painter.SetImage32(&image);
  painter.Clear();
  EXPECT_EQ(image.Composite().pixel(30, 50), 0xFFFFFFFFu);  // transparent bitmap over white

  painter.SetGridVisible(true);
  painter.GridConnect = true;
  QImage shown = image.Composite();
  // Column 5 lies between the vertical lines at 0 and 10, so this samples a horizontal line alone;
  // row 50 below does the same for vertical ones.
  const QRgb line = shown.pixel(5, 104);
  EXPECT_LT(qRed(line), 255);
  for (int y = 104; y >= 0; y -= 10) EXPECT_EQ(shown.pixel(5, y), line) << y;
  EXPECT_EQ(shown.pixel(5, 103), 0xFFFFFFFFu);
  for (int x = 0; x < 60; x += 10) EXPECT_EQ(shown.pixel(x, 50), line) << x;
  EXPECT_EQ(shown.pixel(1, 50), 0xFFFFFFFFu);
  // Alpha 70 of $BFBFBF over white.
  EXPECT_NEAR(qRed(line), 255 - (255 - 0xBF) * 70 / 255, 1);

  // Unconnected, the grid shows only its crossings, such as (10, 94), and at alpha 200: 255 - 64 *
  // 200 / 255 is 205, against 238 for the lines.
  painter.GridConnect = false;
  shown = image.Composite();
  EXPECT_NEAR(qRed(shown.pixel(10, 94)), 255 - (255 - 0xBF) * 200 / 255, 1);
  EXPECT_EQ(shown.pixel(10, 95), 0xFFFFFFFFu);
  EXPECT_EQ(shown.pixel(5, 94), 0xFFFFFFFFu);
}

TEST(FigurePainter, SheetOfPrimitives) {
  TImage32 image;
  image.resize(420, 250);
  TGR32ShapePainter painter;
  painter.SetImage32(&image);
  painter.Clear();
  painter.SetFont(FontSpec{QStringLiteral("Times New Roman"), 12});
  // The first pass draws aliased shapes, the second the same ones antialiased 120 pixels lower, so
  // the two can be compared by eye.
  for (int pass = 0; pass < 2; ++pass) {
    const int y0 = pass * 120;
    painter.AntialiasShapes = painter.AntialiasText = pass == 1;
    painter.SetForeColor(rtl::clBlack);
    painter.SetBackColor(rtl::RGB(120, 180, 255));
    painter.Polygon({QPoint(10, y0 + 10), QPoint(60, y0 + 20), QPoint(30, y0 + 60)});
    painter.FilledPolygon({QPoint(70, y0 + 10), QPoint(120, y0 + 20), QPoint(90, y0 + 60)});
    painter.SetLineStyle(lnDashed);
    painter.Polyline({QPoint(10, y0 + 75), QPoint(60, y0 + 100), QPoint(110, y0 + 75)});
    // The line style stays set until changed; without this the thick line and the ellipses would
    // be drawn with lnDashed.
    painter.SetLineStyle(lnSolid);
    painter.MoveTo(130, y0 + 10);
    painter.LineTo(190, y0 + 60, 5);
    painter.SetForeColor(rtl::clRed);
    painter.FilledEllipse(200, y0 + 10, 260, y0 + 50);
    painter.Ellipse(200, y0 + 60, 260, y0 + 100);
    painter.SetForeColor(rtl::clBlue);
    const double starts[4] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) painter.Arc(270 + i * 35, y0 + 20, 300 + i * 35, y0 + 50, starts[i], starts[i] + 90);
    painter.SetForeColor(rtl::clBlack);
    painter.TextOut(130, y0 + 75, pass ? QStringLiteral("antialiased") : QStringLiteral("aliased"));
  }
  painter.GridConnect = false;
  painter.SetGridVisible(true);
  QImage dots = image.Composite();
  painter.GridConnect = true;
  QImage lines = image.Composite();
  // The new QImage has undefined pixels, so the two pictures of 250 rows, drawn at 0 and 250, have
  // to cover all 500.
  QImage sheet(420, 500, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&sheet);
    p.drawImage(0, 0, dots);
    p.drawImage(0, 250, lines);
  }
  // QImage::save does not create missing directories, so the folder must exist first.
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(sheet.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/figure_primitives.png")));
}

}  // namespace
}  // namespace krv::fig
