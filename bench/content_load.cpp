// Window text appearing on screen: rich-text XML of 100 paragraphs with 50 control
// items is read into a view, each item gets the live control of its object (a label
// here), and the view is laid out with the controls in place. A user expects a step
// to appear at once: well under 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include "bench/bench_application.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"

namespace {

QApplication& application() {
  return krv::bench::benchApplication("bench_content_load");
}

// An object whose control is a label with its name.
class LabelObject : public krv::TKRVNamedObject {
 public:
  LabelObject() : krv::TKRVNamedObject(krv::ObjectKind::InputField, QStringLiteral("field")) {}
  QWidget* NewControl(krv::rt::RichView&, const QStringList&, const QString&) override { return new QLabel(Name()); }
};

QString contentOf100Paragraphs() {
  QString text = QStringLiteral("<rvxml><document>");
  for (int i = 1; i <= 100; ++i) {
    text += QStringLiteral("<text>Paragraph %1 of the step, with a few words to wrap and measure: </text>").arg(i);
    if (i % 2 == 0) text += QStringLiteral("<control name=\"S%1\" br=\"0\"/>").arg(i / 2);
  }
  return text + QStringLiteral("</document></rvxml>");
}

void BM_LoadContent100Paragraphs50Controls(benchmark::State& state) {
  application();
  krv::RegisterObjectFactory(krv::ObjectKind::InputField, [] { return std::make_unique<LabelObject>(); });
  krv::TKRVProblem problem;
  for (int i = 1; i <= 50; ++i) problem.ObjectManager().NewInputField(QStringLiteral("S%1").arg(i));
  const QString text = contentOf100Paragraphs();
  int height = 0;
  for (auto _ : state) {
    krv::rt::RichView view;
    view.resize(600, 400);
    view.setStyles(problem.SharedStyleSheet());
    problem.LoadContent(view, text, true, krv::TKRVLineMode::NextLine);
    height = view.documentHeight();
    if (problem.ObjectManager().ControlCount() != 50) return state.SkipWithError("controls not placed");
  }
  state.counters["height_px"] = height;
}
BENCHMARK(BM_LoadContent100Paragraphs50Controls)->Unit(benchmark::kMillisecond);

}  // namespace
