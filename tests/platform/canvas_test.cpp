#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/canvas/canvas.h"

namespace krv {
namespace {

QImage WhiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(Canvas, RectangleExcludesRightAndBottomEdges) {
  QImage image = WhiteImage(20, 20);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.setPen(CanvasPen{0x0000FF, 1, CanvasPen::Solid});   // red outline
    canvas.setBrush(CanvasBrush{0xFF0000, CanvasBrush::Solid});  // blue inside
    canvas.moveOrigin(2, 3);
    canvas.rectangle(1, 1, 6, 5);  // device pixels 3..7 x 4..7
  }
  EXPECT_EQ(At(image, 3, 4), 0xFF0000u);
  EXPECT_EQ(At(image, 7, 7), 0xFF0000u);
  EXPECT_EQ(At(image, 8, 5), 0xFFFFFFu) << "right edge excluded";
  EXPECT_EQ(At(image, 5, 8), 0xFFFFFFu) << "bottom edge excluded";
  EXPECT_EQ(At(image, 2, 5), 0xFFFFFFu);
  EXPECT_EQ(At(image, 5, 5), 0x0000FFu) << "filled by the brush";
}

TEST(Canvas, RectangleWithoutOutlineFillsOnePixelLess) {
  QImage image = WhiteImage(10, 10);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.setPen(CanvasPen{0, 1, CanvasPen::Clear});
    canvas.setBrush(CanvasBrush{0, CanvasBrush::Solid});
    canvas.rectangle(0, 0, 4, 4);
  }
  EXPECT_EQ(At(image, 2, 2), 0u);
  EXPECT_EQ(At(image, 3, 1), 0xFFFFFFu);
}

TEST(Canvas, TextIsPlacedByTheTopOfItsCellInTheFontColour) {
  QImage image = WhiteImage(60, 40);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    CanvasFont font;
    font.spec = FontSpec{"Times New Roman", 20};
    font.color = 0x0000FF;
    canvas.setFont(font);
    canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
    canvas.moveOrigin(5, 5);
    canvas.textOut(0, 0, "H");
  }
  // "H" at 20 pt: cell 30 high with ascent 24; the capital stands on the baseline.
  int top = -1, bottom = -1, redPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80) {
        ++redPixels;
        if (top < 0) top = y;
        bottom = y;
      }
    }
  }
  ASSERT_GT(redPixels, 0);
  EXPECT_GE(top, 5 + 3);
  EXPECT_EQ(bottom, 5 + 24 - 1) << "baseline at the cell top plus the ascent";
}

TEST(Canvas, SolidBrushFillsTheTextCell) {
  QImage image = WhiteImage(60, 40);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.setFont(CanvasFont{FontSpec{"Times New Roman", 20}, 0, 96});
    canvas.setBrush(CanvasBrush{0x00FF00, CanvasBrush::Solid});
    canvas.textOut(0, 0, "x");
  }
  EXPECT_EQ(At(image, 1, 1), 0x00FF00u);
  EXPECT_EQ(At(image, 1, 29), 0x00FF00u);
  EXPECT_EQ(At(image, 1, 30), 0xFFFFFFu) << "the cell is ascent + descent high";
}

TEST(Canvas, OriginShiftAndStateSaverRestoreOnExceptions) {
  QImage image = WhiteImage(4, 4);
  QPainter painter(&image);
  Canvas canvas(painter);
  const CanvasFont font = canvas.font();
  try {
    CanvasOriginShift shift(canvas, 7, 9);
    CanvasStateSaver saved(canvas);
    canvas.setFont(CanvasFont{FontSpec{"Arial", 30}, 0xFF, 96});
    EXPECT_EQ(canvas.origin(), QPoint(7, 9));
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(canvas.origin(), QPoint(0, 0));
  EXPECT_EQ(canvas.font(), font);
}

}  // namespace
}  // namespace krv
