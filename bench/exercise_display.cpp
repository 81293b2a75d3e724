// An exercise appearing in the player: a guided solution of 60 steps, every other
// one holding an answer control (a label here), is displayed in an offscreen host
// (frames built, values generated, steps shown); and a saved attempt is replayed to
// its last step, each answered step graded and locked on the way. A user expects
// either well under 300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>

#include "bench/bench_application.h"
#include "document/frame_host_widget.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"

namespace {

QApplication& application() {
  return krv::bench::benchApplication("bench_exercise_display");
}

// An answer object whose control is a label; always right, locked once finished.
class LabelAnswer : public krv::TKRVNamedObject {
 public:
  LabelAnswer() : krv::TKRVNamedObject(krv::ObjectKind::InputField, QStringLiteral("field")) {}
  QWidget* NewControl(krv::rt::RichView&, const QStringList&, const QString&) override {
    auto* label = new QLabel(Name());
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
  }
  bool TakesPart(krv::TKRVControlInfo&) override { return !done_; }
  bool IsEmpty(krv::TKRVControlInfo&) override { return false; }
  bool IsCorrect() override { return true; }
  void Finish(krv::TKRVControlInfo&) override { done_ = true; }
  void ResetAnswerState() override { done_ = false; }

 private:
  bool done_ = false;
};

constexpr int kSteps = 60;

// Steps T1..T60 in two windows; the even ones ask for S1..S30.
QByteArray guidedSolution(bool unroll) {
  QString objects;
  QString work;
  QString notes;
  QString displays;
  for (int i = 1; i <= kSteps; ++i) {
    QString body = QStringLiteral("<text>Step %1 explains a little more of the solution before it asks. </text>").arg(i);
    if (i % 2 == 0) {
      objects += QStringLiteral("<field name=\"S%1\"/>").arg(i / 2);
      body += QStringLiteral("<control name=\"S%1\" br=\"0\"/>").arg(i / 2);
    }
    const QString step = QStringLiteral("<step name=\"T%1\"><rvxml><document>%2</document></rvxml></step>").arg(i).arg(body);
    (i % 3 == 0 ? notes : work) += step;
    displays += QStringLiteral("<display step=\"T%1\"/>").arg(i);
  }
  return QStringLiteral("<krv unroll=\"%1\"><meta name=\"problemtype\" value=\"guided\"/><objects>%2</objects>"
                        "<windows><window name=\"Work\">%3</window><window name=\"Notes\">%4</window></windows>"
                        "<layout type=\"topbottom\"><frame window=\"Work\"/><frame window=\"Notes\"/></layout>"
                        "<controller>%5</controller></krv>")
      .arg(unroll ? "1" : "0", objects, work, notes, displays)
      .toUtf8();
}

struct Player {
  Player() {
    krv::RegisterObjectFactory(krv::ObjectKind::InputField, [] { return std::make_unique<LabelAnswer>(); });
    host.resize(800, 600);
  }
  QApplication& app = application();  // before any widget
  krv::TKRVFrameHostWidget host;
};

// Display is the first show of a loaded document, so each run loads it afresh (not timed).
void BM_DisplayUnrolledGuidedSolution(benchmark::State& state) {
  Player player;
  krv::TKRVProblem problem;
  const QByteArray exercise = guidedSolution(true);
  for (auto _ : state) {
    state.PauseTiming();
    problem.LoadFromBytes(exercise);
    state.ResumeTiming();
    problem.Display(player.host);
    if (problem.ObjectManager().ControlCount() != kSteps / 2) return state.SkipWithError("controls not placed");
  }
}
BENCHMARK(BM_DisplayUnrolledGuidedSolution)->Unit(benchmark::kMillisecond);

void BM_ReplaySavedAttemptToTheLastStep(benchmark::State& state) {
  Player player;
  krv::TKRVProblem problem;
  const QByteArray exercise = guidedSolution(false);
  QBuffer review;
  review.setData(QStringLiteral("<qxxreviewdata step=\"T%1\" state=\"waitinginput\" tries=\"1\"/>").arg(kSteps).toUtf8());
  for (auto _ : state) {
    state.PauseTiming();
    problem.LoadFromBytes(exercise);
    problem.SetReviewMode(true);
    review.open(QIODevice::ReadOnly);
    problem.LoadReviewStream(review);
    review.close();
    state.ResumeTiming();
    problem.Display(player.host);
    const bool atLastStep = problem.CurrentStep() && problem.CurrentStep()->Name() == QStringLiteral("T%1").arg(kSteps);
    if (!atLastStep || problem.Tries() != 1) return state.SkipWithError("not replayed to the last step");
  }
}
BENCHMARK(BM_ReplaySavedAttemptToTheLastStep)->Unit(benchmark::kMillisecond);

}  // namespace
