// A full repaint of a 525 x 570 graph with its grid, three curves sampled once per pixel
// column through C++ callbacks, two shaded regions bounded by the curves and ten text
// labels: it must fit in one frame (target: under 16 ms), so that changing a graph
// (a dragged parameter, a new plot) redraws at once.
//
// Beside it, the same scene drawn straight with QPainter (antialiased, on an image of
// the same size, the curves evaluated at the same steps on every paint, the shaded
// pixels filled as a path): our paint should not be slower than that.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "bench/formula_editor_bench.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"

namespace {

using namespace krv;

using Curve = double (*)(double);

const Curve kCurves[3] = {
    [](double x) { return x * x / 4 - 4; },
    [](double x) {
      if (x == 0) throw std::domain_error("division by zero");
      return 8 / x;
    },
    [](double x) { return 3 * std::sin(x); },
};
const rtl::Color kCurveColors[3] = {rtl::RGB(0, 0, 255), rtl::RGB(255, 0, 0), rtl::RGB(0, 128, 0)};

void AddCurve(TQXXYGraph& graph, rtl::Color color, Curve f) {
  auto* plot = new TQXGraphFunction(&graph);
  plot->SetColor(color);
  plot->OnGetFuncValue = [f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    pt.Y = f(t);
    return true;
  };
}

// The benchmark's scene: grid, title, three curves, two regions, ten labels.
void BuildScene(TQXXYGraph& graph) {
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  graph.SetTitle("Three curves");
  for (int i = 0; i < 3; ++i) AddCurve(graph, kCurveColors[i], kCurves[i]);
  const double seeds[2][2] = {{0, -1}, {-5, -8}};
  for (const auto& seed : seeds) {
    auto* region = new TQXGraphRegion(&graph);
    region->SetColor(rtl::RGB(255, 200, 200));
    region->SetLocationX(seed[0]);
    region->SetLocationY(seed[1]);
  }
  for (int i = 0; i < 10; ++i) {
    auto* label = new TQXGraphLabel(&graph);
    label->SetText(QStringLiteral("P%1 (%2, %3)").arg(i).arg(i - 5).arg((i * 3) % 7 - 3));
    label->SetLocationX(i - 5);
    label->SetLocationY((i * 3) % 7 - 3);
    label->SetSymbol(grCircle);
  }
}

void GraphFullRepaint(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  BuildScene(graph);
  graph.RebuildPicture();
  for (auto _ : state) {
    graph.NeedsRepaint = true;
    graph.RebuildPicture();
    benchmark::DoNotOptimize(graph.Picture().Image().constBits());
  }
}
BENCHMARK(GraphFullRepaint)->Unit(benchmark::kMillisecond);

QColor qColorOf(rtl::Color color) { return QColor::fromRgba(Color32FromColor(color)); }

// The shaded pixels of the graph's regions, one path of pixel squares per colour.
std::vector<std::pair<QColor, QPainterPath>> RegionPaths(TQXXYGraph& graph) {
  std::map<QRgb, QPainterPath> paths;
  const std::unique_ptr<Bitmap32> mask = graph.BuildRegionMask();
  const PixelRect& p = graph.PlotRect();
  for (int y = p.Top; y <= p.Bottom; ++y)
    for (int x = p.Left; x <= p.Right;) {
      const Color32 colour = mask->Pixel(x, y);
      int end = x + 1;
      while (end <= p.Right && mask->Pixel(end, y) == colour) ++end;
      if (AlphaOf(colour) != 0) paths[colour].addRect(x, y, end - x, 1);
      x = end;
    }
  std::vector<std::pair<QColor, QPainterPath>> result;
  for (auto& [colour, path] : paths) result.emplace_back(QColor::fromRgba(colour), path.simplified());
  return result;
}

void GraphFullRepaintQPainterPeer(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  BuildScene(graph);
  graph.RebuildPicture();
  // Where our paint put things: the peer draws the same geometry.
  const PixelRect p = graph.PlotRect();
  const TQXGraphAxis& ax = graph.AxisX();
  const TQXGraphAxis& ay = graph.AxisY();
  const auto regions = RegionPaths(graph);
  const int columns = std::abs(ax.ValueToPixel(ax.Maximum()) - ax.ValueToPixel(ax.Minimum())) + 1;
  QImage image(graph.width(), graph.height(), QImage::Format_ARGB32_Premultiplied);
  const QFont font(QStringLiteral("Liberation Sans"), 8);
  const QFont titleFont(QStringLiteral("Liberation Sans"), 10);
  std::vector<QPointF> points;
  points.reserve(static_cast<size_t>(columns));
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRect plot(p.Left, p.Top, p.Width() + 1, p.Height() + 1);
    painter.fillRect(plot, Qt::white);
    for (const auto& [colour, path] : regions) painter.fillPath(path, colour);
    // Grid, axes with their ticks and numbers.
    painter.setPen(QPen(QColor(192, 192, 192), 1));
    painter.setFont(font);
    for (double v = std::ceil(ax.Minimum()); v <= ax.Maximum(); ++v) {
      const double x = ax.ValueToPixelF(v) + 0.5;
      painter.setPen(QPen(QColor(192, 192, 192), 1));
      painter.drawLine(QPointF(x, p.Top), QPointF(x, p.Bottom));
    }
    for (double v = std::ceil(ay.Minimum()); v <= ay.Maximum(); ++v) {
      const double y = ay.ValueToPixelF(v) + 0.5;
      painter.drawLine(QPointF(p.Left, y), QPointF(p.Right, y));
    }
    painter.setPen(QPen(Qt::black, 1));
    const double xAxis = ay.ValueToPixelF(0) + 0.5, yAxis = ax.ValueToPixelF(0) + 0.5;
    painter.drawLine(QPointF(p.Left, xAxis), QPointF(p.Right, xAxis));
    painter.drawLine(QPointF(yAxis, p.Top), QPointF(yAxis, p.Bottom));
    for (double v = std::ceil(ax.Minimum()); v <= ax.Maximum(); ++v) {
      const double x = ax.ValueToPixelF(v) + 0.5;
      painter.drawLine(QPointF(x, xAxis - 3), QPointF(x, xAxis + 3));
      if (v != 0) painter.drawText(QRectF(x - 15, xAxis + 4, 30, 14), Qt::AlignHCenter, QString::number(v));
    }
    for (double v = std::ceil(ay.Minimum()); v <= ay.Maximum(); ++v) {
      const double y = ay.ValueToPixelF(v) + 0.5;
      painter.drawLine(QPointF(yAxis - 3, y), QPointF(yAxis + 3, y));
      if (v != 0) painter.drawText(QRectF(yAxis - 34, y - 7, 30, 14), Qt::AlignRight, QString::number(v));
    }
    painter.setFont(titleFont);
    painter.drawText(QRectF(0, 0, graph.width(), p.Top), Qt::AlignCenter, QStringLiteral("Three curves"));
    // The curves, sampled at the same steps as the graph's, clipped to the plot.
    painter.save();
    painter.setClipRect(plot);
    const double step = (ax.Maximum() - ax.Minimum()) / (columns - 1);
    for (int c = 0; c < 3; ++c) {
      painter.setPen(QPen(qColorOf(kCurveColors[c]), 1));
      points.clear();
      for (int i = 0; i < columns; ++i) {
        const double t = ax.Minimum() + step * i;
        try {
          points.emplace_back(ax.ValueToPixelF(t) + 0.5, ay.ValueToPixelF(kCurves[c](t)) + 0.5);
        } catch (const std::domain_error&) {
          painter.drawPolyline(points.data(), static_cast<int>(points.size()));
          points.clear();
        }
      }
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    painter.restore();
    // The labels: a circle and a text each.
    painter.setFont(font);
    for (int i = 0; i < 10; ++i) {
      const QPointF at(ax.ValueToPixelF(i - 5) + 0.5, ay.ValueToPixelF((i * 3) % 7 - 3) + 0.5);
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(at, 3, 3);
      painter.drawText(at + QPointF(5, -4), QStringLiteral("P%1 (%2, %3)").arg(i).arg(i - 5).arg((i * 3) % 7 - 3));
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(GraphFullRepaintQPainterPeer)->Unit(benchmark::kMillisecond);

}  // namespace
