#pragma once

// The graph paint's peer: the picture of a graph drawn straight with QPainter on an
// image of the same size, for the benchmarks that set the graph's paint beside it.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "platform/text/qt_text_measurer.h"

namespace krv::bench {

// The three curves of the peer's scenes: y = x^2/4-4, 8/x (undefined at 0) and 3 sin x,
// in blue, red and green.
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

// Where the peer takes its curves' values: the three curves above as C++ functions, the
// same callbacks a graph of bench_graph_paint samples. A source that parses the curves'
// texts does so in SetUp, once a paint, as a graph's set-up reads its plots' texts.
class PeerCurves {
 public:
  virtual ~PeerCurves() = default;
  virtual void SetUp() {}
  // The value of curve `c` at x; a curve undefined there throws std::domain_error or
  // gives no finite number.
  virtual double Value(int c, double x) { return kCurves[c](x); }
};

inline QColor qColorOf(rtl::Color color) { return QColor::fromRgba(Color32FromColor(color)); }

// The graph's fonts as QPainter draws them: the same face at the same pixel size,
// unhinted like the graph's text.
inline QFont peerFont(const FontSpec& spec) {
  QFont font = makeQFont(spec, 96);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// The shaded pixels of the graph's regions, ready to blend (premultiplied).
inline QImage RegionPixels(TQXXYGraph& graph) {
  return graph.BuildRegionMask()->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// One axis as the graph draws it: its grid lines, its line, a mark at each tick (major
// 5 pixels, minor 3, on the label side) and the numbers of the labelled ticks.
struct PeerAxis {
  const TQXGraphAxis& axis;
  QFont font;
  bool horizontal;
};

inline void DrawPeerGrid(QPainter& painter, const PeerAxis& a, const PixelRect& p, const QColor& colour) {
  for (const TQXGraphTick& tick : *a.axis.TickList()) {
    if (tick.NoGrid) continue;
    const int at = a.axis.ValueToPixel(tick.Value);
    if (a.horizontal && p.Left <= at && at <= p.Right) painter.fillRect(at, p.Top, 1, p.Height() + 1, colour);
    if (!a.horizontal && p.Top <= at && at <= p.Bottom) painter.fillRect(p.Left, at, p.Width() + 1, 1, colour);
  }
}

inline void DrawPeerAxis(QPainter& painter, const PeerAxis& a, const QColor& colour) {
  const TQXGraphAxis& axis = a.axis;
  const int from = std::min(axis.PixelMin(), axis.PixelMax()), to = std::max(axis.PixelMin(), axis.PixelMax());
  if (a.horizontal) painter.fillRect(from, axis.LinePos, to - from + 1, 1, colour);
  else painter.fillRect(axis.LinePos, from, 1, to - from + 1, colour);
  const QFontMetrics metrics(a.font);
  painter.setFont(a.font);
  painter.setPen(colour);
  for (const TQXGraphTick& tick : *axis.TickList()) {
    const int at = axis.ValueToPixel(tick.Value);
    if (at < from || at > to) continue;
    const int length = tick.MarkKind == 2 ? 5 : tick.MarkKind == 1 ? 3 : 0;
    if (a.horizontal) painter.fillRect(at, axis.LinePos, 1, length + 1, colour);
    else painter.fillRect(axis.LinePos - length, at, length + 1, 1, colour);
    if (tick.LabelText.isEmpty()) continue;
    const int width = metrics.horizontalAdvance(tick.LabelText);
    const QPoint topLeft = a.horizontal ? QPoint(at - width / 2, axis.LinePos + length)
                                        : QPoint(axis.LinePos - length - width, at - metrics.height() / 2);
    painter.drawText(topLeft + QPoint(0, metrics.ascent()), tick.LabelText);
  }
}

// The graph's picture drawn straight with QPainter on an image of the same size: the
// same background and plot colours, region pixels, grid and ticks from the graph's own
// tick lists, the same 19 strings (title, eight axis numbers, ten labels) in the same
// faces and sizes, the label symbols with their white fill, and the three curves
// sampled at the graph's own x steps on every paint, antialiased and clipped to the plot.
class GraphPeer {
 public:
  explicit GraphPeer(TQXXYGraph& graph, PeerCurves* curves = nullptr)
      : graph_(graph),
        curves_(curves ? *curves : nativeCurves_),
        regions_(RegionPixels(graph)),
        x_{graph.AxisX(), peerFont(graph.AxisX().LabelFont()), true},
        y_{graph.AxisY(), peerFont(graph.AxisY().LabelFont()), false},
        titleFont_(peerFont(graph.TitleFont().spec)),
        image_(graph.width(), graph.height(), QImage::Format_ARGB32_Premultiplied) {
    for (int i = 0; i < graph.GetLabelCount(); ++i) labels_.push_back(static_cast<TQXGraphLabel*>(graph.GetLabel(i)));
    if (!labels_.empty()) labelFont_ = peerFont(labels_.front()->Font().spec);
  }

  // Out of line, so that a profile sees one paint as one call.
  [[gnu::noinline]] const QImage& Paint() {
    curves_.SetUp();
    const PixelRect p = graph_.PlotRect();
    const QRect plot = graph_.PlotPixels();
    image_.fill(qColorOf(graph_.Color()));
    QPainter painter(&image_);
    painter.fillRect(plot, qColorOf(graph_.PlotColor()));
    painter.drawImage(plot.topLeft(), regions_, plot);
    const QColor grid = qColorOf(graph_.GridColor());
    DrawPeerGrid(painter, x_, p, grid);
    DrawPeerGrid(painter, y_, p, grid);
    DrawPeerAxis(painter, x_, qColorOf(graph_.AxisX().Color()));
    DrawPeerAxis(painter, y_, qColorOf(graph_.AxisY().Color()));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(titleFont_);
    painter.setPen(qColorOf(static_cast<rtl::Color>(graph_.TitleFont().color)));
    const int titleHeight = QFontMetrics(titleFont_).height();
    painter.drawText(QRect(0, graph_.TitleEdge() - titleHeight, graph_.width(), titleHeight),
                     Qt::AlignHCenter | Qt::TextWordWrap, graph_.Title());
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawCurves(painter, plot);
    DrawLabels(painter);
    painter.end();
    return image_;
  }

 private:
  void DrawCurves(QPainter& painter, const QRect& plot) {
    const TQXGraphAxis& ax = graph_.AxisX();
    const TQXGraphAxis& ay = graph_.AxisY();
    painter.save();
    painter.setClipRect(plot);
    const int columns = std::abs(ax.ValueToPixel(ax.Maximum()) - ax.ValueToPixel(ax.Minimum())) + 1;
    const double step = (ax.Maximum() - ax.Minimum()) / (columns - 1);
    const double jump = std::fabs(ay.Maximum() - ay.Minimum());
    for (int c = 0; c < 3; ++c) {
      QPen pen(qColorOf(kCurveColors[c]), 1);
      pen.setCosmetic(true);
      painter.setPen(pen);
      points_.clear();
      double previous = 0;
      auto flush = [&] {
        painter.drawPolyline(points_.data(), static_cast<int>(points_.size()));
        points_.clear();
      };
      for (int i = 0; i < columns; ++i) {
        const double t = ax.Minimum() + step * i;
        try {
          const double v = curves_.Value(c, t);
          if (!std::isfinite(v)) {
            flush();
            continue;
          }
          // A jump through infinity (8 / x at 0) is not joined, as the graph's
          // asymptote test leaves it open.
          if (!points_.empty() && std::fabs(v - previous) > jump) flush();
          points_.emplace_back(ax.ValueToPixelF(t) + 0.5, ay.ValueToPixelF(v) + 0.5);
          previous = v;
        } catch (const std::domain_error&) {
          flush();
        }
      }
      flush();
    }
    painter.restore();
  }

  // A symbol of radius 3 filled white and outlined black, the text 5 pixels right of
  // and below the anchor.
  void DrawLabels(QPainter& painter) {
    const QFontMetrics metrics(labelFont_);
    painter.setFont(labelFont_);
    for (const TQXGraphLabel* label : labels_) {
      const QPointF at(graph_.AxisX().ValueToPixelF(label->LocationX()) + 0.5,
                       graph_.AxisY().ValueToPixelF(label->LocationY()) + 0.5);
      painter.setPen(qColorOf(label->SymbolColor()));
      painter.setBrush(qColorOf(label->SymbolBackground()));
      painter.drawEllipse(at, 3, 3);
      painter.setPen(qColorOf(static_cast<rtl::Color>(label->Font().color)));
      painter.drawText(at + QPointF(5, 5 + metrics.ascent()), label->Text());
    }
  }

  TQXXYGraph& graph_;
  PeerCurves nativeCurves_;
  PeerCurves& curves_;
  QImage regions_;
  PeerAxis x_;
  PeerAxis y_;
  QFont titleFont_;
  QFont labelFont_;
  std::vector<const TQXGraphLabel*> labels_;
  std::vector<QPointF> points_;
  QImage image_;
};

// With KRV_BENCH_PICTURES naming a folder, the two pictures are written there to be
// compared by eye.
inline void SavePicture(const QImage& picture, const char* name) {
  const QByteArray folder = qgetenv("KRV_BENCH_PICTURES");
  if (!folder.isEmpty()) picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace krv::bench
