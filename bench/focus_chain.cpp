// The focus leaving an exercise's text in the builder: an author clicks from the text
// into the style box and back, or moves on from the text by Ctrl+Tab. Tab and Shift+Tab take the text's controls in the order of
// the text, so the window's focus chain has to follow that order; a focus change should
// cost well under a frame (16 ms) whatever the length of the text and the number of its
// controls.
//
// Beside each, the peers in the same run: the same exercise with its steps' prose alone
// (no answer fields in the text; the variables the prose shows are controls still, about
// two thirds as many), and Qt's own setTabOrder chain over the same controls (what putting
// the chain into text order once costs).
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <memory>

#include "bench/open_builder.h"

namespace {

using krv::bench::OpenBuilder;
using krv::bench::openBuilder;

// The controls the question frame hosts, in the order they were made.
std::vector<QWidget*> hostedControls(const OpenBuilder& builder) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : builder.text->findChildren<QWidget*>())
    if (builder.text->hosts(widget)) controls.push_back(widget);
  return controls;
}

void label(benchmark::State& state, const OpenBuilder& builder) {
  state.counters["controls"] = static_cast<double>(hostedControls(builder).size());
  state.SetLabel(QByteArray::number(builder.bytes / 1024).toStdString() + " KB");
}

// The focus moves from the text to the style box; with `typed`, after a letter typed
// into the text (and taken out again, untimed).
void leaveTheText(benchmark::State& state, bool fields, bool typed) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, fields);
  if (!open) return;
  OpenBuilder& builder = *open;
  QWidget* outside = builder.form.StyleCombo();
  for (auto _ : state) {
    state.PauseTiming();
    builder.text->setFocus();
    QApplication::processEvents();
    if (typed) {
      builder.press(Qt::Key_X);
      builder.press(Qt::Key_Backspace);
    }
    state.ResumeTiming();
    outside->setFocus();
    QApplication::processEvents();
  }
  label(state, builder);
}

void BM_FocusLeavesTheText(benchmark::State& state) { leaveTheText(state, true, false); }
BENCHMARK(BM_FocusLeavesTheText)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FocusLeavesTheTextProsePeer(benchmark::State& state) { leaveTheText(state, false, false); }
BENCHMARK(BM_FocusLeavesTheTextProsePeer)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FocusLeavesTheTextAfterAnEdit(benchmark::State& state) { leaveTheText(state, true, true); }
BENCHMARK(BM_FocusLeavesTheTextAfterAnEdit)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FocusLeavesTheTextAfterAnEditProsePeer(benchmark::State& state) { leaveTheText(state, false, true); }
BENCHMARK(BM_FocusLeavesTheTextAfterAnEditProsePeer)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Qt's setTabOrder over the text's controls, in the order they were made.
void BM_QtTabOrderOfTheSameControlsPeer(benchmark::State& state) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  const std::vector<QWidget*> controls = hostedControls(builder);
  for (auto _ : state) {
    for (size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
  }
  label(state, builder);
}
BENCHMARK(BM_QtTabOrderOfTheSameControlsPeer)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Tab and Shift+Tab from a control halfway through the text: the focus goes to the
// control beside it in the order of the text, which should cost what the controls beside
// it cost (well under a millisecond), not what the text's others do. The peer is Qt's own
// Tab over the same controls, the window's focus chain put into the order of the text: the
// window walks its chain from the focused control on.

// The control halfway through the text and the two made beside it take the focus by Tab
// (in the builder's text its controls show values and take no focus); the halfway one is
// scrolled into sight and focused. None when the text has too few controls.
QWidget* focusHalfway(OpenBuilder& builder) {
  const std::vector<QWidget*> controls = hostedControls(builder);
  if (controls.size() < 3) return nullptr;
  const size_t half = controls.size() / 2;
  for (size_t i = half - 1; i <= half + 1; ++i) {
    controls[i]->setEnabled(true);
    controls[i]->setFocusPolicy(Qt::StrongFocus);
  }
  QWidget* halfway = controls[half];
  builder.text->ensureVisible(halfway);
  QApplication::processEvents();
  halfway->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  return QApplication::focusWidget() == halfway ? halfway : nullptr;
}

// A Tab (`forward`) or Shift+Tab key sent to `receiver`, as the keyboard would.
void sendTab(QWidget* receiver, bool forward) {
  QKeyEvent down(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
  QApplication::sendEvent(receiver, &down);
}

// The key goes to the focused control, as a keyboard sends it, which hands Tab on to the
// text; with `window`, to the window itself, whose Tab is Qt's walk along the focus chain.
void tabWithinTheText(benchmark::State& state, bool forward, bool window) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  // The focus leaves the text once: the window's chain takes the order of the text.
  builder.text->setFocus();
  builder.form.StyleCombo()->setFocus();
  QApplication::processEvents();
  QWidget* halfway = focusHalfway(builder);
  if (!halfway) {
    state.SkipWithError("the control halfway through the text took no focus");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    halfway->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    state.ResumeTiming();
    sendTab(window ? static_cast<QWidget*>(&builder.form) : QApplication::focusWidget(), forward);
    state.PauseTiming();
    const bool moved = QApplication::focusWidget() != halfway && builder.text->isAncestorOf(QApplication::focusWidget());
    QApplication::processEvents();
    state.ResumeTiming();
    if (!moved) {
      state.SkipWithError("the focus did not go to the control beside");
      break;
    }
  }
  label(state, builder);
}

void BM_TabWithinTheText(benchmark::State& state) { tabWithinTheText(state, true, false); }
BENCHMARK(BM_TabWithinTheText)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ShiftTabWithinTheText(benchmark::State& state) { tabWithinTheText(state, false, false); }
BENCHMARK(BM_ShiftTabWithinTheText)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_QtTabAlongTheFocusChainPeer(benchmark::State& state) { tabWithinTheText(state, true, true); }
BENCHMARK(BM_QtTabAlongTheFocusChainPeer)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(50);

// Ctrl+Tab and Ctrl+Shift+Tab from the builder's text itself (its caret; its plain Tab is
// typed), sent to the text as a keyboard does: the text steps the focus on its own. Its
// controls there only show values, so none takes the focus.
void tabFromTheText(benchmark::State& state, bool forward) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  for (auto _ : state) {
    state.PauseTiming();
    builder.text->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    state.ResumeTiming();
    QKeyEvent down(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                   forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &down);
  }
  label(state, builder);
}

void BM_CtrlTabFromTheText(benchmark::State& state) { tabFromTheText(state, true); }
BENCHMARK(BM_CtrlTabFromTheText)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CtrlShiftTabFromTheText(benchmark::State& state) { tabFromTheText(state, false); }
BENCHMARK(BM_CtrlShiftTabFromTheText)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
