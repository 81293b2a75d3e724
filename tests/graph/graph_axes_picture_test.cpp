/*
 * Paints graph axes with their grid, a flooded region, shapes and labels onto bitmaps without
 * going through the graph's own paint. The first test does by hand what a layout would do, namely
 * plot rectangle, pixel ranges and then axis lines, and saves the result as a picture to look at,
 * with one pixel asserted. The second draws the same axis with and without a custom tick and
 * compares the dark pixels where labels belong, so it needs no knowledge of glyph shapes. In both,
 * an axis has to know its pixel range before values are converted to pixels.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>

#include "graph/gr_primitives.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/graph_shape.h"

namespace krv {
namespace {

// Draws the axes and the parts the way a graph's paint does, on a picture of its own,
// and writes it to build/test-artifacts/graph_axes.png.
TEST(GraphAxesPicture, AxesGridRegionShapeAndLabels) {
  TQXCustomGraph graph;
  graph.resize(420, 420);
  const PixelRect plot{60, 40, 380, 360};
  graph.SetPlotRect(plot);
  TQXGraphAxis& x = graph.AxisX();
  TQXGraphAxis& y = graph.AxisY();
  x.SetPixelRange(plot.Left, plot.Right);
  // The Y range is given from bottom to top, so larger values get smaller pixel rows.
  y.SetPixelRange(plot.Bottom, plot.Top);
  y.SetLocation(aoMinimum);
  for (TQXGraphAxis* axis : {&x, &y}) {
    axis->SetShowMaxArrow(true);
    // Only the X axis gets an arrow at its minimum; the Y axis line starts at the plot's edge
    // without one.
    axis->SetShowMinArrow(axis == &x);
  }
  x.SetTitle("x");
  y.SetTitle("height (m)");
  y.SetAltTitlePos(true);
  // The crossing depends on the other axis' range and on this axis' location, so both have to be
  // set before this. The clamp keeps the line on the plot when the crossing falls outside it.
  x.LinePos = std::clamp(x.CrossingPixel(), plot.Top, plot.Bottom);
  y.LinePos = std::clamp(y.CrossingPixel(), plot.Left, plot.Right);

  Bitmap32 picture(420, 420);
  picture.Clear(Color32FromColor(rtl::clBtnFace));
  picture.FillRect(plot.Left, plot.Top, plot.Right + 1, plot.Bottom + 1, 0xFFFFFFFF);

  // A square boundary, and a region flooded inside it on a mask, as the region pass does.
  auto* square = new TQXGraphShape(&graph);
  for (auto [px, py] : {std::pair{-7.5, -2.5}, {-2.5, -2.5}, {-2.5, -7.5}, {-7.5, -7.5}})
    square->AddPoint(GraphPt(px, py));
  square->SetOutlined(true);
  square->SetLineColor(0xFF000000);
  Bitmap32 mask(420, 420);
  QImage& bits = mask.Bits();
  // The mask tells its pixels apart by value: this word is the untouched background, a boundary
  // pixel has a top byte of FF, and a flooded pixel has a top byte of 0 and some other colour.
  bits.fill(0x00010101);
  const int left = x.ValueToPixel(-7.5), right = x.ValueToPixel(-2.5), top = y.ValueToPixel(-2.5),
            bottom = y.ValueToPixel(-7.5);
  // Gives direct access to the 32-bit words of the mask, so that marker values are stored exactly
  // as written, without blending.
  auto raw = [&](int px, int py) -> Color32& { return reinterpret_cast<Color32*>(bits.scanLine(py))[px]; };
  // The four sides have to close without a gap, or the flood would run out over the rest of the
  // mask.
  for (int px = left; px <= right; ++px) raw(px, top) = raw(px, bottom) = 0xFFFEFEFE;
  for (int py = top; py <= bottom; ++py) raw(left, py) = raw(right, py) = 0xFFFEFEFE;
  auto* region = new TQXGraphRegion(&graph);
  region->SetLocationX(-5);
  region->SetLocationY(-5);
  region->SetColor(rtl::RGB(255, 200, 120));
  region->SetDrawMarker(true);
  region->Draw(mask, false, 0x00010101);
  for (int py = 0; py < 420; ++py)
    for (int px = 0; px < 420; ++px) {
      const Color32 word = raw(px, py);
      // Only flooded pixels are copied. They carry a top byte of 0, which would be transparent in
      // the picture, so full alpha is added.
      if (word >> 24 == 0 && word != 0x00010101) picture.SetPixel(px, py, word | 0xFF000000);
    }
  // The region's starting point must have been flooded and copied; its marker is drawn later and
  // does not disturb this check.
  EXPECT_EQ(picture.Pixel(x.ValueToPixel(-5), y.ValueToPixel(-5)), Color32Of(255, 200, 120));

  auto* triangle = new TQXGraphShape(&graph);
  for (auto [px, py] : {std::pair{2.0, -3.0}, {8.0, -3.0}, {5.0, -8.0}}) triangle->AddPoint(GraphPt(px, py));
  triangle->SetFilled(true);
  triangle->SetFillColor(Color32Of(0, 0, 255, 80));
  triangle->SetOutlined(true);
  triangle->SetLineColor(Color32Of(0, 0, 160));

  // The casts give the list a single element type, since a braced list of two different pointer
  // types has none to deduce.
  for (TQXGraphPart* part : {static_cast<TQXGraphPart*>(square), static_cast<TQXGraphPart*>(triangle)})
    part->Draw(picture, false, 0xFFFFFFFF);
  // The order sets what covers what: the grid goes over the shapes, then the axes over the grid,
  // and the titles, the marker and the labels come last.
  x.DrawGrid(picture, graph.GridColor());
  y.DrawGrid(picture, graph.GridColor());
  graph.SetLowestDrawnY(plot.Bottom);
  graph.SetLeftmostDrawnX(plot.Left);
  x.Draw(picture);
  y.Draw(picture);
  x.DrawTitle(picture);
  y.DrawTitle(picture);
  region->DrawMarker(picture);

  auto* point = new TQXGraphLabel(&graph);
  point->SetText("P");
  point->SetLocationX(4);
  point->SetLocationY(6);
  point->SetSymbolColor(rtl::RGB(200, 0, 0));
  point->SetSymbolSize(4);
  point->SetExtendToXAxis(true);
  point->SetExtendToYAxis(true);
  point->SetLabelXAxis(true);
  point->SetLabelYAxis(true);
  auto* formula = new TQXGraphLabel(&graph);
  formula->SetFormula(true);
  formula->SetText("y=x^{2}-@DIV{1;2}");
  formula->SetSymbol(grNone);
  formula->SetLocationX(-8);
  formula->SetLocationY(8);
  auto* onAxis = new TQXGraphLabel(&graph);
  onAxis->SetLocationUnits(XAxis);
  onAxis->SetSymbol(grNone);
  onAxis->SetLocationX(-3);
  onAxis->SetText("A");
  for (TQXGraphLabel* label : {point, formula, onAxis}) label->Draw(picture, false, 0xFFFFFFFF);

  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.Image().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_axes.png")));
}

// A regular tick label that would run into a custom tick's label is left out, on
// either axis; the custom label is drawn, and labels clear of it stay.
TEST(GraphAxesPicture, ARegularLabelGivesWayToACustomOne) {
  const struct {
    int orientation;
    double custom;
    double crowded;
    double clear;
  } cases[] = {{0, 3.14159, 4, 2}, {1, -3.9, -4, -2}};
  // Each unit takes 10 pixels, as 12 units span 120. On X the custom tick at 3.14159 falls on
  // pixel 111 and the regular one at 4 on pixel 120, too close for both labels; on Y, -3.9 and -4
  // are one pixel apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    TQXCustomGraph graph;
    graph.resize(150, 150);
    const PixelRect plot{20, 10, 140, 130};
    graph.SetPlotRect(plot);
    TQXGraphAxis& x = graph.AxisX();
    TQXGraphAxis& y = graph.AxisY();
    x.SetPixelRange(plot.Left, plot.Right);
    y.SetPixelRange(plot.Bottom, plot.Top);
    for (TQXGraphAxis* axis : {&x, &y}) {
      axis->SetRange(-6, 6);
      axis->SetTickSpacing(1);
      axis->SetLabelSpacing(2);
    }
    x.LinePos = y.ValueToPixel(0);
    y.LinePos = x.ValueToPixel(0);
    TQXGraphAxis& axis = c.orientation == 0 ? x : y;
    // Dark pixels of the labels near the value, beyond the tick marks.
    const auto inkNear = [&](const Bitmap32& picture, double value) {
      const int p = axis.ValueToPixel(value);
      int ink = 0;
      for (int along = p - 3; along <= p + 3; ++along)
        for (int across = 7; across < 22; ++across) {
          const int px = axis.IsXAxis() ? along : axis.LinePos - across;
          const int py = axis.IsXAxis() ? axis.LinePos + across : along;
          if ((picture.Pixel(px, py) & 0xFFFFFF) < 0x808080) ++ink;
        }
      return ink;
    };
    const auto draw = [&](bool withCustom, bool withRegular, Bitmap32& picture) {
      axis.OnBuildTickList = [&](TQXGraphAxis&, TQXGraphTickList& list, bool& defaults) {
        if (withCustom) list.AddMajorTick(c.custom, QString::fromUtf8("\u03C0"), 2);
        defaults = withRegular;
      };
      // A list that is already built would be used again, so it is dropped to make the drawing run
      // the new event.
      axis.ClearTickList();
      picture.Clear(0xFFFFFFFF);
      axis.Draw(picture);
    };
    Bitmap32 plain(150, 150);
    Bitmap32 crowded(150, 150);
    Bitmap32 customOnly(150, 150);
    draw(false, true, plain);
    draw(true, true, crowded);
    draw(true, false, customOnly);
    EXPECT_GT(inkNear(plain, c.crowded), 0);
    // The custom label can reach into the strip around the crowded value, so the ink there need
    // not be zero. It has to match a picture that has the custom label alone.
    EXPECT_EQ(inkNear(crowded, c.crowded), inkNear(customOnly, c.crowded)) << "the crowded label is left out";
    EXPECT_GT(inkNear(crowded, c.custom), 0);
    // Equal ink shows that the custom tick removes only the label in its way and leaves the one at
    // the clear value as it was.
    EXPECT_EQ(inkNear(crowded, c.clear), inkNear(plain, c.clear));
  }
}

}  // namespace
}  // namespace krv
