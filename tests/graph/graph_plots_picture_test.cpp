/*
 * Renders both axes, five function curves and one scatter series onto a white 400 by 400 bitmap,
 * for looking at by eye; the only check is that the PNG could be saved. The axes are scaled and
 * placed first, because the curves take their pixel positions from them. Plots are created with
 * the graph as their parent and then drawn in one loop through the graph's plot list, so whatever
 * is set on a plot before that loop shows in the picture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <stdexcept>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_scatter.h"

namespace krv {
namespace {

// Curves and a data series drawn the way a graph's paint draws its plots, written to
// build/test-artifacts/graph_plots.png.
TEST(GraphPlotsPicture, CurvesAndSeries) {
  TQXCustomGraph graph;
  graph.resize(400, 400);
  const PixelRect plot{20, 20, 380, 380};
  graph.SetPlotRect(plot);
  TQXGraphAxis& x = graph.AxisX();
  TQXGraphAxis& y = graph.AxisY();
  x.SetPixelRange(plot.Left, plot.Right);
  // Bottom comes first because pixel rows grow downwards while Y values grow upwards: the axis
  // minimum lands on row 380 and the maximum on row 20.
  y.SetPixelRange(plot.Bottom, plot.Top);
  // Each axis line sits at the other axis' zero, so both pixel ranges must be set before these two
  // lines.
  x.LinePos = y.ValueToPixel(0);
  y.LinePos = x.ValueToPixel(0);

  Bitmap32 picture(400, 400);
  picture.Clear(0xFFFFFFFF);
  graph.SetLowestDrawnY(plot.Bottom);
  graph.SetLeftmostDrawnX(plot.Left);
  x.Draw(picture);
  y.Draw(picture);

  auto curve = [&](rtl::Color color, std::function<double(double)> f) {
    auto* plot = new TQXGraphFunction(&graph);
    plot->SetColor(color);
    // The callback runs while the plot is being drawn, after this lambda has returned, so f is
    // captured by value.
    plot->OnGetFuncValue = [f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
      pt.Y = f(t);
      return true;
    };
    return plot;
  };
  curve(rtl::RGB(0, 0, 255), [](double t) { return t * t - 4; })->SetArrowEnd(true);
  curve(rtl::RGB(255, 0, 0), [](double t) {
    if (t == 0) throw std::runtime_error("division by zero");
    return 1 / t;
  });
  TQXGraphFunction* tangent = curve(rtl::RGB(0, 128, 0), [](double t) { return std::tan(t); });
  tangent->SetLineStyle(grDashed);
  curve(rtl::RGB(128, 0, 128), [](double t) {
    if (t < 0) throw std::domain_error("negative");
    return 2 * std::sqrt(t);
  })->SetArrowBegin(true);
  // The null function is never called: the value callback is replaced below, before anything is
  // drawn.
  TQXGraphFunction* circle = curve(rtl::RGB(200, 120, 0), nullptr);
  // With this type the callback fills both coordinates from t, here a circle of radius 3 around
  // (-5, -5).
  circle->SetFunctionType(ftFofT);
  circle->OnGetFuncRange = [](TQXGraphFunction&, double& min, double& max, int& count) {
    min = 0;
    max = 2 * M_PI;
    count = 200;
  };
  circle->OnGetFuncValue = [](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    pt = {-5 + 3 * std::cos(t), -5 + 3 * std::sin(t)};
    return true;
  };

  auto* series = new TQXGraphScatter(&graph);
  series->SetStoreData(true);
  for (int i = 0; i < 8; ++i) series->AddDataPoint(-1, 1 + i, -6 + std::sin(i) * 2);
  series->SetSymbols(grSquare);
  series->SetColor(rtl::RGB(90, 90, 90));

  for (int i = 0; i < graph.GetPlotCount(); ++i) graph.GetPlot(i)->Draw(picture, false, 0xFFFFFFFF);
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.Image().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_plots.png")));
}

}  // namespace
}  // namespace krv
