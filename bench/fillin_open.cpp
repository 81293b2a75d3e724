// A fill-in of 30 formula choices (fractions, roots, powers): opening its list
// measures every entry and draws them all. A student expects the list at once: well
// under 20 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "answers/fill_in.h"
#include "answers/fill_in_control.h"
#include "bench_engine.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;

QByteArray exercise() {
  QString choices;
  for (int i = 1; i <= 30; ++i) {
    const int kind = i % 3;
    const QString markup = kind == 0   ? QStringLiteral("@DIV{x^{%1}+1;%1y}").arg(i)
                           : kind == 1 ? QStringLiteral("@RT{b^{2}-4a%1}").arg(i)
                                       : QStringLiteral("(n-%1)&amp;times;180&amp;deg;").arg(i);
    choices += QStringLiteral("<choice value=\"%1\"/>").arg(markup);
  }
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects><fillin name=\"FL1\" useformulas=\"1\">" + choices +
          "</fillin></objects></krv>")
      .toUtf8();
}

void OpenListOf30Formulas(benchmark::State& state) {
  richTextApplication();
  krv::bench::registerEngineOnce();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(exercise());
  krv::rt::RichView view;
  view.setStyles(problem.SharedStyleSheet());
  auto& control = dynamic_cast<krv::TKRVFillInControl&>(*problem.CreateObjectControlFor(view, QStringLiteral("FL1")));
  int offset = 0;
  problem.FindObject(QStringLiteral("FL1"))->RefreshControl(view, &control, offset);
  krv::TKRVFillInListBox& list = control.List();
  QImage canvas;
  for (auto _ : state) {
    list.InvalidateHeights();
    control.DropDown();
    if (canvas.size() != list.size()) canvas = QImage(list.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    list.render(&painter);
    painter.end();
    control.CloseUp(false);
    // The release that follows a closing click lets the next click open the list again.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&control, &release);
  }
  state.counters["entries"] = list.ItemCount();
  state.counters["height"] = list.height();
}
BENCHMARK(OpenListOf30Formulas)->Unit(benchmark::kMillisecond);

}  // namespace
