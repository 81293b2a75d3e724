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
#include <algorithm>
#include <memory>

#include "bench/open_builder.h"
#include "bench/player_bench.h"
#include "platform/ui/scripted_presenter.h"

namespace {

namespace rt = krv::rt;
namespace ui = krv::ui;
using krv::TKRVProblemPanelBase;
using krv::bench::OpenBuilder;
using krv::bench::openBuilder;

// The controls the question frame hosts, in the order they were made.
std::vector<QWidget*> hostedControls(const rt::RichView* text) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : text->findChildren<QWidget*>())
    if (text->hosts(widget)) controls.push_back(widget);
  return controls;
}

std::vector<QWidget*> hostedControls(const OpenBuilder& builder) { return hostedControls(builder.text); }

// The same in the order of the text: top to bottom, left to right.
std::vector<QWidget*> controlsDownTheText(const rt::RichView* text) {
  std::vector<std::pair<std::pair<int, int>, QWidget*>> placed;
  for (QWidget* control : hostedControls(text)) {
    const QPoint at = control->mapTo(text, QPoint());
    placed.push_back({{at.y(), at.x()}, control});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QWidget*> controls;
  for (const auto& entry : placed) controls.push_back(entry.second);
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

// A Tab (`forward`) or Shift+Tab key sent to `receiver`, as the keyboard would; with
// Ctrl (`modifiers`) too.
void sendTab(QWidget* receiver, bool forward, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, modifiers | (forward ? Qt::NoModifier : Qt::ShiftModifier));
  QApplication::sendEvent(receiver, &down);
}

// The first key of a road, untimed: the window's chain is put into the order of the text
// once after the text was laid out (BM_FocusLeavesTheTextAfterAnEdit measures that), and
// the timed keys measure what each Tab costs from then on.
void warmUp(QWidget* focus, bool forward, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  sendTab(focus, forward, modifiers);
  QApplication::processEvents();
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
// controls there only show values, so none takes the focus. The second argument puts the
// caret at the top (0), in the middle (1) or at the end (2) of the text.

// Sizes in KB with the caret's three places.
void sizesAndCaretPlaces(benchmark::internal::Benchmark* bench) {
  for (int size : {800, 3200, 12800})
    for (int place : {0, 1, 2}) bench->Args({size, place});
}

void placeCaret(rt::RichEdit& text, int place) {
  rt::DocEditor& editor = text.innermostEditor();
  const rt::DocPos end = editor.docEnd();
  editor.setCaret(place == 0 ? rt::DocPos{} : place == 2 ? end : rt::DocPos{end.para / 2, 0});
  text.ensureCaretVisible();
  QApplication::processEvents();
}

void tabFromTheText(benchmark::State& state, bool forward) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  placeCaret(*builder.text, static_cast<int>(state.range(1)));
  const auto press = [&builder] {
    builder.text->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    return QApplication::focusWidget();
  };
  warmUp(press(), forward, Qt::ControlModifier);
  for (auto _ : state) {
    state.PauseTiming();
    QWidget* focus = press();
    state.ResumeTiming();
    sendTab(focus, forward, Qt::ControlModifier);
  }
  label(state, builder);
}

void BM_CtrlTabFromTheText(benchmark::State& state) { tabFromTheText(state, true); }
BENCHMARK(BM_CtrlTabFromTheText)->Apply(sizesAndCaretPlaces)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_CtrlShiftTabFromTheText(benchmark::State& state) { tabFromTheText(state, false); }
BENCHMARK(BM_CtrlShiftTabFromTheText)->Apply(sizesAndCaretPlaces)->Unit(benchmark::kMillisecond)->Iterations(100);

void threeSizes(benchmark::internal::Benchmark* bench) {
  for (int size : {800, 3200, 12800}) bench->Arg(size);
}

// The focus going out of a text from its last control by Tab, from its first by
// Shift+Tab, sent to the focused widget as a keyboard does. `from` is the control, made
// to take the focus by Tab in the builder's text (where controls only show values).
void tabOut(benchmark::State& state, QWidget& from, bool forward, rt::RichView& text) {
  from.setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  warmUp(QApplication::focusWidget(), forward);
  for (auto _ : state) {
    state.PauseTiming();
    from.setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    state.ResumeTiming();
    sendTab(QApplication::focusWidget(), forward);
    state.PauseTiming();
    const bool out = !text.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &text;
    QApplication::processEvents();
    state.ResumeTiming();
    if (!out) {
      state.SkipWithError("the focus did not leave the controls");
      break;
    }
  }
}

void tabOutOfTheText(benchmark::State& state, bool forward) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  // The last (first) of the controls that show a variable: a formula's own Tab walks its boxes.
  std::vector<QWidget*> controls = controlsDownTheText(builder.text);
  std::erase_if(controls, [](const QWidget* control) { return control->metaObject() != &QWidget::staticMetaObject; });
  if (controls.empty()) return state.SkipWithError("no controls");
  QWidget* from = forward ? controls.back() : controls.front();
  from->setEnabled(true);
  from->setFocusPolicy(Qt::StrongFocus);
  builder.text->ensureVisible(from);
  QApplication::processEvents();
  tabOut(state, *from, forward, *builder.text);
  label(state, builder);
}

void BM_TabOutOfTheTextFromItsLastControl(benchmark::State& state) { tabOutOfTheText(state, true); }
BENCHMARK(BM_TabOutOfTheTextFromItsLastControl)->Apply(threeSizes)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_ShiftTabOutOfTheTextFromItsFirstControl(benchmark::State& state) { tabOutOfTheText(state, false); }
BENCHMARK(BM_ShiftTabOutOfTheTextFromItsFirstControl)->Apply(threeSizes)->Unit(benchmark::kMillisecond)->Iterations(100);

// A student's keys in the builder's preview over one long step (about the size in KB).
// Cells: Tab from the fill-in halfway through the text to the next (0), Shift+Tab to the
// previous (1), Tab from the last fill-in out (2), Shift+Tab from the first out (3); Ctrl+Tab
// from the answer field halfway to the next field (4; a field's own Tab walks its boxes).
void sizesAndStudentCells(benchmark::internal::Benchmark* bench) {
  for (int size : {800, 3200, 12800})
    for (int cell : {0, 1, 2, 3, 4}) bench->Args({size, cell});
}

// One step of `count` paragraphs of prose, each with a fill-in.
QByteArray fillInExercise(int count) {
  QByteArray objects;
  QByteArray question;
  for (int i = 1; i <= 20; ++i) objects += "<var name=\"V" + QByteArray::number(i) + "\" type=\"int\"/>";
  for (int i = 1; i <= count; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<fillin name=\"F" + n + "\" correct=\"1\"><choice value=\"one\"/><choice value=\"two\"/></fillin>";
    question += krv::bench::prose(i) + "<control name=\"F" + n + "\" br=\"0\"/>";
  }
  return "<krv><objects>" + objects + "</objects><windows><window name=\"Question\"><step name=\"Q1\"><rvxml><document>" +
         question + "</document></rvxml></step></window></windows><layout type=\"full\"><frame window=\"Question\"/>"
         "</layout><controller><display step=\"Q1\"/></controller></krv>";
}

void BM_StudentTab(benchmark::State& state) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  std::unique_ptr<TKRVProblemPanelBase> panel = krv::bench::previewPanel();
  const int cell = static_cast<int>(state.range(1));
  // About 365 bytes a field with its paragraph, 345 a fill-in with its.
  const int fields = static_cast<int>(state.range(0) * 1024 / 365);
  const QByteArray bytes = cell == 4 ? krv::bench::playerExercise(fields, fields, 0)
                                     : fillInExercise(static_cast<int>(state.range(0) * 1024 / 345));
  krv::bench::loadInto(*panel, bytes);
  krv::bench::settle();
  QApplication::setActiveWindow(panel.get());
  rt::RichView* text = nullptr;
  for (rt::RichView* view : panel->findChildren<rt::RichView*>())
    if (!text || hostedControls(view).size() > hostedControls(text).size()) text = view;
  const std::vector<QWidget*> controls = text ? controlsDownTheText(text) : std::vector<QWidget*>{};
  std::vector<QWidget*> answers;
  for (QWidget* control : controls)
    if (control->isEnabled() && (control->focusProxy() ? control->focusProxy() : control)->focusPolicy() != Qt::NoFocus)
      answers.push_back(control);
  if (answers.size() < 3) return state.SkipWithError("the answers were not shown");
  QWidget* from = cell == 2 ? answers.back() : cell == 3 ? answers.front() : answers[answers.size() / 2];
  text->ensureVisible(from);
  QApplication::processEvents();
  if (cell == 2 || cell == 3) {
    tabOut(state, *from, cell == 2, *text);
  } else {
    const Qt::KeyboardModifiers modifiers = cell == 4 ? Qt::ControlModifier : Qt::NoModifier;
    const auto focusFrom = [from] {
      from->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      return QApplication::focusWidget();
    };
    warmUp(focusFrom(), cell != 1, modifiers);
    for (auto _ : state) {
      state.PauseTiming();
      QWidget* focus = focusFrom();
      state.ResumeTiming();
      sendTab(focus, cell != 1, modifiers);
      state.PauseTiming();
      const bool moved = QApplication::focusWidget() != focus && text->isAncestorOf(QApplication::focusWidget());
      QApplication::processEvents();
      state.ResumeTiming();
      if (!moved) {
        state.SkipWithError("the focus did not go to the answer beside");
        break;
      }
    }
  }
  state.counters["answers"] = static_cast<double>(answers.size());
  state.SetLabel(QByteArray::number(bytes.size() / 1024).toStdString() + " KB");
}
BENCHMARK(BM_StudentTab)->Apply(sizesAndStudentCells)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
