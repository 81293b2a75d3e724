#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/canvas/bitmap32.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/new_picture.h"
#include "platform/errors.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/qt_text_measurer.h"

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

// Drawing fills the cell of the glyphs it draws, whichever measurer layout is given.
TEST(Canvas, SolidBrushFillsTheRealFontsCellUnderAFakeMeasurer) {
  FakeTextMeasurer fake;
  fake.fixedCharWidth = 50;
  setDefaultTextMeasurer(&fake);
  struct Restore {
    ~Restore() { setDefaultTextMeasurer(nullptr); }
  } restore;
  const CanvasFont font{FontSpec{"Times New Roman", 20}, 0, 96};
  const int width = qtTextMeasurer().textWidth(font.spec, "x", font.pixelsPerInch);
  ASSERT_LT(width, 50);
  QImage image = WhiteImage(60, 40);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.setFont(font);
    canvas.setBrush(CanvasBrush{0x00FF00, CanvasBrush::Solid});
    canvas.textOut(0, 0, "x");
  }
  EXPECT_EQ(At(image, width - 1, 1), 0x00FF00u);
  EXPECT_EQ(At(image, width, 1), 0xFFFFFFu);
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

// Draws with a black one-pixel pen on a white image and returns it.
template <typename Drawing>
QImage Drawn(int w, int h, Drawing drawing, QPoint origin = QPoint(0, 0)) {
  QImage image = WhiteImage(w, h);
  QPainter painter(&image);
  Canvas canvas(painter);
  canvas.setPen(CanvasPen{0, 1, CanvasPen::Solid});
  canvas.moveOrigin(origin.x(), origin.y());
  drawing(canvas);
  return image;
}

bool Ink(const QImage& image, int x, int y) { return At(image, x, y) == 0u; }

TEST(Canvas, LinesAndPolylinesLeaveOutTheirEndPixel) {
  const QImage image = Drawn(20, 20, [](Canvas& canvas) {
    canvas.line(0, 0, 5, 0);
    canvas.polyline({{0, 5}, {4, 5}, {4, 9}, {8, 9}});
    canvas.line(10, 10, 10, 10);  // nothing: the only pixel is the end pixel
    canvas.line(15, 3, 11, 3);    // leftwards: the start pixel is drawn, the end is not
  }, QPoint(2, 2));
  EXPECT_TRUE(Ink(image, 17, 5));
  EXPECT_TRUE(Ink(image, 14, 5));
  EXPECT_FALSE(Ink(image, 13, 5));
  EXPECT_TRUE(Ink(image, 2, 2));
  EXPECT_TRUE(Ink(image, 6, 2));
  EXPECT_FALSE(Ink(image, 7, 2)) << "end pixel of the line";
  EXPECT_TRUE(Ink(image, 6, 7)) << "corner of the polyline";
  EXPECT_TRUE(Ink(image, 6, 10));
  EXPECT_TRUE(Ink(image, 9, 11));
  EXPECT_FALSE(Ink(image, 10, 11)) << "end pixel of the polyline";
  EXPECT_FALSE(Ink(image, 12, 12));
}

TEST(Canvas, TheDashedPenDrawsEighteenPixelsAndLeavesOutSixAlongThePath) {
  const QImage image = Drawn(60, 30, [](Canvas& canvas) {
    canvas.setPen(CanvasPen{0, 1, CanvasPen::Dash});
    canvas.line(0, 0, 50, 0);
    canvas.polyline({{0, 10}, {10, 10}, {10, 29}});  // the pattern runs on round the corner
  });
  for (int x = 0; x < 50; ++x) EXPECT_EQ(Ink(image, x, 0), x % 24 < 18) << x;
  EXPECT_FALSE(Ink(image, 50, 0));
  EXPECT_TRUE(Ink(image, 10, 17));   // pixel 17 of the path
  EXPECT_FALSE(Ink(image, 10, 18));  // pixel 18: the first gap
  EXPECT_TRUE(Ink(image, 10, 24));   // pixel 24: the next dash
}

// A pen w pixels wide paints a w x w square centred on every pixel of the one-pixel
// path, whatever the painter's opacity, transform and antialiasing: a square painted
// over another at half opacity darkens it, a scaled square covers more pixels.
TEST(Canvas, AWidePenPaintsASquareOnEveryPixelOfThePath) {
  const std::vector<std::vector<QPoint>> paths = {
      {{2, 3}, {30, 3}},   {{30, 8}, {2, 8}},   {{4, 2}, {4, 30}},            {{9, 30}, {9, 2}},
      {{2, 12}, {30, 17}}, {{12, 2}, {17, 30}}, {{2, 20}, {10, 20}, {10, 28}, {25, 28}, {25, 20}},
      {{28, 2}, {20, 25}, {3, 29}}};
  struct Setting {
    int width;
    double opacity;
    QTransform transform;
    bool antialiased;
    CanvasPen::Style style;
  } settings[] = {{1, 1, {}, false, CanvasPen::Solid},
                  {3, 1, {}, false, CanvasPen::Solid},
                  {2, 0.5, {}, false, CanvasPen::Solid},
                  {3, 0.5, {}, true, CanvasPen::Solid},
                  {1, 0.5, QTransform::fromTranslate(0.5, 1), true, CanvasPen::Solid},
                  {2, 1, QTransform::fromScale(1.5, 1.25), false, CanvasPen::Solid},
                  {1, 1, QTransform::fromScale(1.5, 1.5), false, CanvasPen::Solid},
                  {3, 0.5, {}, false, CanvasPen::Dash}};
  for (const Setting& setting : settings) {
    for (const std::vector<QPoint>& path : paths) {
      const QImage onePixel = Drawn(48, 48, [&](Canvas& canvas) {
        canvas.setPen(CanvasPen{0, 1, setting.style});
        canvas.polyline(path);
      });
      QImage expected = WhiteImage(48, 48);
      QImage drawn = WhiteImage(48, 48);
      for (QImage* image : {&expected, &drawn}) {
        QPainter painter(image);
        painter.setOpacity(setting.opacity);
        painter.setTransform(setting.transform);
        painter.setRenderHint(QPainter::Antialiasing, setting.antialiased);
        if (image == &drawn) {
          Canvas canvas(painter);
          canvas.setPen(CanvasPen{0x0000FF, setting.width, setting.style});
          canvas.polyline(path);
          continue;
        }
        const int w = setting.width;
        for (int y = 0; y < 48; ++y) {
          for (int x = 0; x < 48; ++x) {
            if (Ink(onePixel, x, y)) painter.fillRect(QRect(x - w / 2, y - w / 2, w, w), QColor(255, 0, 0));
          }
        }
      }
      ASSERT_EQ(drawn, expected) << "width " << setting.width << ", opacity " << setting.opacity << ", path from "
                                 << path.front().x() << "," << path.front().y();
    }
  }
}

TEST(Canvas, ArcRunsCounterClockwiseInsideItsBox) {
  // Upper-left quarter of the circle in 0..10 x 0..10, from the top to the left.
  const QImage quarter = Drawn(14, 14, [](Canvas& canvas) { canvas.arc(0, 0, 11, 11, 5, 0, 0, 5); });
  EXPECT_TRUE(Ink(quarter, 5, 0));
  EXPECT_TRUE(Ink(quarter, 0, 5));
  EXPECT_TRUE(Ink(quarter, 1, 2) || Ink(quarter, 2, 1)) << "the arc between them";
  for (int x = 7; x < 14; ++x) {
    for (int y = 0; y < 14; ++y) EXPECT_FALSE(Ink(quarter, x, y)) << x << "," << y;
  }
  for (int y = 7; y < 14; ++y) EXPECT_FALSE(Ink(quarter, 2, y)) << y;

  // The same rays the other way round: the other three quarters.
  const QImage rest = Drawn(14, 14, [](Canvas& canvas) { canvas.arc(0, 0, 11, 11, 0, 5, 5, 0); });
  EXPECT_TRUE(Ink(rest, 10, 5));
  EXPECT_TRUE(Ink(rest, 5, 10));
  EXPECT_FALSE(Ink(rest, 1, 2) || Ink(rest, 2, 1));
  EXPECT_FALSE(Ink(rest, 11, 5)) << "the right edge of the box is outside the ellipse";
  EXPECT_FALSE(Ink(rest, 5, 11)) << "so is the bottom edge";
}

TEST(Canvas, PolygonAndEllipseAreFilledByTheBrushAndOutlinedByThePen) {
  const QImage image = Drawn(30, 16, [](Canvas& canvas) {
    canvas.setBrush(CanvasBrush{0x0000FF, CanvasBrush::Solid});
    canvas.polygon({{1, 5}, {9, 1}, {9, 9}});
    canvas.ellipse(14, 2, 25, 13);
  });
  // Every corner of the polygon is drawn, the inside is the brush's colour.
  EXPECT_TRUE(Ink(image, 1, 5));
  EXPECT_TRUE(Ink(image, 9, 1));
  EXPECT_TRUE(Ink(image, 9, 9));
  EXPECT_EQ(At(image, 7, 5), 0xFF0000u);
  EXPECT_FALSE(Ink(image, 10, 5));
  // The ellipse stays inside 14..24 x 2..12; its centre is filled.
  EXPECT_TRUE(Ink(image, 14, 7));
  EXPECT_TRUE(Ink(image, 24, 7));
  EXPECT_TRUE(Ink(image, 19, 2));
  EXPECT_TRUE(Ink(image, 19, 12));
  EXPECT_EQ(At(image, 19, 7), 0xFF0000u);
  EXPECT_EQ(At(image, 25, 7), 0xFFFFFFu);
  EXPECT_EQ(At(image, 19, 13), 0xFFFFFFu);
  EXPECT_EQ(At(image, 14, 2), 0xFFFFFFu) << "the box's corner is outside";
}

TEST(Bitmap32, APictureWhoseMemoryCannotBeHadIsAnErrorNotANullPicture) {
  // Wider than a scan line can address: QImage answers a null picture for it.
  EXPECT_THROW(NewPicture(QSize(100'000'000, 1)), KrvError);
  Bitmap32 bitmap(4, 4);
  EXPECT_THROW(bitmap.SetSize(100'000'000, 2), KrvError);
  EXPECT_TRUE(NewPicture(QSize(0, 5)).isNull());
  bitmap.SetSize(0, 0);
  EXPECT_TRUE(bitmap.Empty());
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// A pixel coordinate becomes 16.16 fixed point by the nearest integer of 65536 times it,
// halves to even, held at the ends of the fixed range, for every kind of coordinate:
// halves of a sixteenth-thousandth of either sign, zeros, the last fraction below a
// half, the ends of the range and beyond, infinities; NaN is refused.
TEST(FixedPoint, ACoordinateTakesTheNearestFixedValueHalvesToEven) {
  constexpr double kUnit = 65536.0;
  constexpr double kMax = 2147483647.0 / kUnit;
  constexpr double kMin = -2147483648.0 / kUnit;
  std::vector<double> values{0.0,     -0.0,           0.49999999999999994 / kUnit, -0.49999999999999994 / kUnit,
                             kMax,    kMax - 0.5 / kUnit, kMax + 1, kMin, kMin + 0.5 / kUnit, kMin - 1, 1e300,
                             -1e300,  std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  for (int k = -4000; k <= 4000; ++k) {
    values.push_back((k + 0.5) / kUnit);
    values.push_back(k * 0.37 + 0.1);
    values.push_back(k * 8.125 / kUnit);
  }
  for (double x : values) {
    const double expected = std::clamp(std::nearbyint(x * kUnit), -2147483648.0, 2147483647.0);
    EXPECT_EQ(FixedFromFloat(x), static_cast<Fixed>(expected)) << x;
  }
  EXPECT_THROW(FixedFromFloat(std::numeric_limits<double>::quiet_NaN()), KrvError);
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// FillRect sets the pixels a painter's fillRect would set, whatever state the bitmap's
// painter is in when it comes: none yet, its own after a line, clipped, or moved, blended
// or clipped by a caller through Painter(); for opaque and translucent colours, on both
// pixel formats, inside the picture and across its edge, lines and an area large enough
// to go to the painter.
TEST(Bitmap32, FillRectSetsThePixelsAPainterWould) {
  struct State {
    const char* name;
    std::function<void(Bitmap32&)> bitmap;
    std::function<void(QPainter&)> reference;
  };
  const QRect clip(2, 3, 9, 7);
  // A line that leaves the bitmap's own painter at work (drawn again, it changes nothing).
  const auto line = [](Bitmap32& b) {
    b.PolylineThin({{FixedPointOfInt(0, 0), FixedPointOfInt(15, 11)}}, 0xFF00FF00, false);
  };
  const std::vector<State> states{
      {"no painter", [](Bitmap32& b) { b.Image(); }, [](QPainter&) {}},
      {"its own painter", [](Bitmap32&) {}, [](QPainter&) {}},
      {"clipped", [&](Bitmap32& b) { b.SetClipRect(clip); line(b); }, [&](QPainter& p) { p.setClipRect(clip); }},
      {"moved by a caller", [](Bitmap32& b) { b.Painter().translate(3, 2); }, [](QPainter& p) { p.translate(3, 2); }},
      {"blended by a caller",
       [](Bitmap32& b) { b.Painter().setCompositionMode(QPainter::CompositionMode_Multiply); },
       [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
      {"clipped by a caller", [&](Bitmap32& b) { b.Painter().setClipRect(clip); },
       [&](QPainter& p) { p.setClipRect(clip); }},
  };
  for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
    for (const State& state : states) {
      for (const Color32 colour : {0xFFC03020u, 0x80204080u}) {
        for (const QRect rect :
             {QRect(4, 4, 6, 5), QRect(-3, 9, 30, 1), QRect(12, -2, 1, 40), QRect(-20, -20, 80, 70)}) {
          const auto prepared = [&] {
            auto b = std::make_unique<Bitmap32>(16, 12, format);
            b->Clear(0xFF406080);
            line(*b);
            return b;
          };
          std::unique_ptr<Bitmap32> bitmap = prepared();
          state.bitmap(*bitmap);
          bitmap->FillRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1, colour);
          QImage expected = prepared()->Image().copy();
          {
            QPainter painter(&expected);
            state.reference(painter);
            painter.fillRect(rect, QColor::fromRgba(colour));
          }
          EXPECT_EQ(bitmap->Image(), expected)
              << state.name << ", format " << format << ", colour " << std::hex << colour << std::dec << ", rect "
              << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        }
      }
    }
  }
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Lines drawn as one batch set the pixels of the same lines drawn one at a time, however
// they meet: in a run, in runs apart, with a line without length inside a run, in a run
// that turns back over itself, far outside the picture; opaque and translucent, clipped
// or not, on both pixel formats.
TEST(Bitmap32, LinesInABatchSetThePixelsOfEachLineDrawnAlone) {
  const auto at = [](double x, double y) { return FixedPoint{FixedFromFloat(x), FixedFromFloat(y)}; };
  struct Case {
    const char* name;
    FixedPoints ends;  // in pairs
  };
  const std::vector<Case> cases{
      {"a run", {at(1.3, 2.1), at(6.7, 9.2), at(6.7, 9.2), at(12.1, 3.4), at(12.1, 3.4), at(19.5, 10.8)}},
      {"runs apart", {at(1.3, 2.1), at(6.7, 9.2), at(6.7, 9.2), at(9, 12), at(2, 13.5), at(8.25, 4), at(8.25, 4),
                      at(20, 6.5)}},
      {"a line without length", {at(2, 3.5), at(7.5, 8), at(7.5, 8), at(7.5, 8), at(7.5, 8), at(15, 2.25)}},
      {"a run turning back", {at(2, 8), at(14.5, 8.5), at(14.5, 8.5), at(3, 9), at(3, 9), at(16, 4)}},
      {"out of the picture", {at(5, -4000), at(6, 7), at(6, 7), at(7, 90000), at(7, 90000), at(8, 5)}},
  };
  const QRect clip(3, 2, 14, 10);
  for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
    for (const Color32 colour : {0xFF2040C0u, 0x70C02040u}) {
      for (const bool clipped : {false, true}) {
        for (const Case& c : cases) {
          const auto blank = [&] {
            auto b = std::make_unique<Bitmap32>(24, 16, format);
            b->Clear(0xFFFFFFFF);
            if (clipped) b->SetClipRect(clip);
            return b;
          };
          std::unique_ptr<Bitmap32> batch = blank();
          batch->LinesSubpixel(c.ends, colour);
          std::unique_ptr<Bitmap32> alone = blank();
          for (size_t i = 0; i + 1 < c.ends.size(); i += 2) alone->LinesSubpixel({c.ends[i], c.ends[i + 1]}, colour);
          EXPECT_EQ(batch->Image(), alone->Image()) << c.name << ", format " << format << ", colour " << std::hex
                                                    << colour << std::dec << (clipped ? ", clipped" : "");
        }
      }
    }
  }
}

}  // namespace
}  // namespace krv
