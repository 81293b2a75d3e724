// Draws a sheet of every primitive so that a person can look at it:
// build/test-artifacts/gr_primitives.png.
#include <gtest/gtest.h>

#include <QDir>
#include <numbers>

#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"

namespace krv {
namespace {

// Draws each of the graph's drawing primitives onto one bitmap and saves it as a PNG for a person
// to judge; the only thing asserted is that the picture could be written. Shapes are placed in
// whole pixels and converted to fixed point on the way in, here for rectangles given by their
// edges. The rows run from top to bottom on the same bitmap, each under a caption, so its font and
// the pixels already drawn carry over from one row to the next.
FixedRect box(int l, int t, int r, int b) { return {FixedFromInt(l), FixedFromInt(t), FixedFromInt(r), FixedFromInt(b)}; }

// Captions use the bitmap's current font, so Arial 9 has to be set before the first one and the
// change to Times New Roman has to wait until after the last.
void label(Bitmap32& bitmap, int x, int y, const QString& text) {
  QRect rect(x, y, 200, 20);
  GRDrawText(bitmap, text, 2, 0, rect, Color32Of(0, 0, 0));
}

TEST(GrSheet, WritesASheetOfEveryPrimitive) {
  Bitmap32 bitmap(640, 560);
  bitmap.Clear(0xFFFFFFFF);
  bitmap.Font = FontSpec{"Arial", 9};
  const Color32 blue = Color32Of(0, 0, 255), red = Color32Of(220, 0, 0), green = Color32Of(0, 150, 0),
                grey = Color32Of(120, 120, 120), black = Color32Of(0, 0, 0);

  // Row 1: outlines (flags 3), fills (5), crisp fills (15), pen and brush.
  label(bitmap, 10, 5, "outline 3");
  GRDrawEllipse(bitmap, box(10, 25, 110, 85), blue, 3);
  GRDrawRoundRect(bitmap, box(120, 25, 200, 85), FixedFromInt(15), 3, blue);
  GRDrawArc(bitmap, FixedPointOfInt(250, 55), FixedFromInt(35), blue, 3, std::numbers::pi * 1.5, 0,
            FixedFromInt(25));
  label(bitmap, 300, 5, "fill 5, fill 15, pen+brush");
  GRDrawPie(bitmap, FixedPointOfInt(330, 55), FixedFromInt(30), Color32Of(0, 0, 255, 160), 5, std::numbers::pi / 3,
            -std::numbers::pi / 2);
  GRDrawRotatedEllipse(bitmap, FixedPointOfInt(420, 55), FixedFromInt(90), FixedFromInt(40), green, 15,
                       std::numbers::pi / 6);
  GRDrawEllipsePenBrush(bitmap, box(480, 25, 620, 85), GRPen{red, FixedFromFloat(1.5)}, true,
                        GRBrush{Color32Of(255, 230, 150), 0, 0, 0});

  // Row 2: splines, closed and open, and Bezier paths clipped at the edge.
  label(bitmap, 10, 95, "splines, clipped ellipse");
  const FixedPoints star = {FixedPointOfInt(30, 120), FixedPointOfInt(90, 130), FixedPointOfInt(110, 190),
                            FixedPointOfInt(50, 200), FixedPointOfInt(20, 160)};
  // The fill is translucent and goes down before the black outline of the same points, so a
  // mismatch between the filled and the stroked spline shows along the edge.
  GRPolyPolygonSpline(bitmap, {star}, Color32Of(0, 120, 255, 120), 15, true, 0);
  GRPolyPolygonSpline(bitmap, {star}, black, 3, true, 0);
  FixedPoints open = star;
  // The open copy moves 130 pixels right, from x 20..110 to x 150..240, so that it stands clear of
  // the closed star.
  for (FixedPoint& p : open) p.X += FixedFromInt(130);
  GRPolyPolygonSpline(bitmap, {open}, red, 3, false, 0.5);
  // The bitmap is 640 wide and this box runs to 700, so the right part of the ellipse has to be
  // cut off at the edge.
  GRDrawEllipse(bitmap, box(560, 120, 700, 200), green, 15);

  // Row 3: the four line styles at widths 0 and 3.
  label(bitmap, 10, 215, "Solid / Dashed / Dotted / Dashdot, width 0 and 3");
  for (int s = 0; s < 4; ++s) {
    const int y = 245 + s * 18;
    GRPolyline(bitmap, {FixedPointOfInt(10, y), FixedPointOfInt(300, y)}, black, 0, TQXGRLineStyle(s));
    GRPolyline(bitmap, {FixedPointOfInt(330, y), FixedPointOfInt(620, y)}, blue, 3, TQXGRLineStyle(s));
  }
  GRPolyline(bitmap, {FixedPointOfInt(10, 320), FixedPointOfInt(100, 300), FixedPointOfInt(200, 330)}, red, 1.2,
             grSolid);
  GRPolyline(bitmap, {FixedPointOfInt(330, 320), FixedPointOfInt(420, 300), FixedPointOfInt(520, 330)}, red, 0,
             grDashDot);

  // Row 4: markers, arrowheads, the fill marker.
  label(bitmap, 10, 340, "markers, arrowheads, fill marker");
  for (int shape = 1; shape <= 6; ++shape) {
    const Fixed x = FixedFromInt(20 + shape * 40), y = FixedFromInt(375);
    GRDrawMarker(bitmap, TQXGRShape(shape), x, 6, true, Color32Of(255, 200, 0), black, y);
  }
  GRDrawMarker(bitmap, grCircle, FixedFromInt(300), 6, true, blue, blue, FixedFromInt(375));
  for (int i = 0; i < 4; ++i) {
    // The 0.3 radians keep the four arrows off the horizontal and vertical. Sine is subtracted
    // because y grows downwards: for i = 0 the tip is near (423.9, 367.6), up and to the right of
    // the centre.
    const double a = i * std::numbers::pi / 2 + 0.3;
    const FixedPoint tip = FixedPointOf(400 + 25 * std::cos(a), 375 - 25 * std::sin(a));
    GRPolyline(bitmap, {FixedPointOfInt(400, 375), tip}, black, 0, grSolid);
    GRArrowHead(bitmap, FixedPointOfInt(400, 375), tip, 9, black);
  }
  GRDrawFillMarker(bitmap, 500, 380, Color32Of(150, 200, 255), true, black);

  // Row 5: text at levels 0 and 2, and turned 30 degrees.
  label(bitmap, 10, 410, "text: level 0, level 2, rotated 30 degrees");
  bitmap.Font = FontSpec{"Times New Roman", 14};
  QRect r0(10, 440, 250, 30), r2(10, 480, 250, 30);
  GRDrawText(bitmap, "Level 0: y = 2x + 1", 0, 0, r0, black);
  GRDrawText(bitmap, "Level 2: y = 2x + 1", 2, 0, r2, Color32Of(0, 0, 160));
  GRDrawTransformedText(bitmap, FontSpec{"Arial", 16}, FixedFromInt(330), GRRotationMatrix(std::numbers::pi / 6), 5,
                        grey, "Rotated text", FixedFromInt(530));

  // Saving an image does not create folders, so the directory has to exist first.
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(bitmap.Image().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/gr_primitives.png")));
}

}  // namespace
}  // namespace krv
