// A character typed into the builder's question text, as an author types it (the key
// events a keyboard sends, one key at a time, each waited for): at the end of the text and
// at its top, by the size of the text. A key should cost about what it costs at 0.8 MB
// whatever the length of the text (the smaller sizes run beside the larger ones).
// The other edits (Backspace, Delete, Enter, a paste of paragraphs, Undo, Redo) at the
// top, in the middle and at the end, at 0.8, 3.2 and 12.8 MB side by side.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <memory>

#include "bench/open_builder.h"

namespace {

using krv::bench::OpenBuilder;
using krv::bench::openBuilder;

void typeKey(OpenBuilder& builder, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(builder.text, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(builder.text, &up);
  QApplication::processEvents();
}

void typeX(OpenBuilder& builder) { typeKey(builder, Qt::Key_X, QStringLiteral("x")); }

// A key typed and taken back before the timing: what the opening left to do on the next
// turns of the event loop is not counted as the first key's.
void warmUp(OpenBuilder& builder) {
  typeX(builder);
  builder.press(Qt::Key_Backspace);
}

// Types "x" (timed) at the end (`atEnd`) or the top of the text, and takes it out again
// with Backspace (untimed).
void typeInTheText(benchmark::State& state, bool atEnd) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  builder.press(atEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
  warmUp(builder);
  for (auto _ : state) {
    typeX(builder);
    state.PauseTiming();
    builder.press(Qt::Key_Backspace);
    state.ResumeTiming();
  }
  state.SetLabel(QByteArray::number(builder.bytes / 1024).toStdString() + " KB");
}

void BM_TypeAtTheEnd(benchmark::State& state) { typeInTheText(state, true); }
BENCHMARK(BM_TypeAtTheEnd)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TypeAtTheTop(benchmark::State& state) { typeInTheText(state, false); }
BENCHMARK(BM_TypeAtTheTop)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(10);

enum Place { Top, Middle, End };
enum Edit { Backspace, Delete, Enter, PasteParagraphs, Undo, Redo };

// Puts the caret at its place: the top, the start of the middle paragraph, the end.
void placeCaret(OpenBuilder& builder, int place) {
  if (place == Middle) {
    krv::rt::DocEditor& editor = builder.text->editor();
    editor.setCaret({editor.paraCount() / 2, 0});
    builder.text->ensureCaretVisible();
    QApplication::processEvents();
    return;
  }
  builder.press(place == End ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
}

// One edit (timed) at a place, with what readies it and what takes it back untimed, so
// that each iteration starts from the same text.
void editInTheText(benchmark::State& state) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  const int place = static_cast<int>(state.range(1));
  const int edit = static_cast<int>(state.range(2));
  QGuiApplication::clipboard()->setText(QStringLiteral("A pasted paragraph.\nAnother one, a little longer than the first.\nThe last."));
  placeCaret(builder, place);
  warmUp(builder);
  for (auto _ : state) {
    state.PauseTiming();
    if (edit == Backspace || edit == Undo || edit == Redo) typeX(builder);
    if (edit == Delete) {
      typeX(builder);
      builder.press(Qt::Key_Left);
    }
    if (edit == Redo) builder.press(Qt::Key_Z, Qt::ControlModifier);
    state.ResumeTiming();
    switch (edit) {
      case Backspace: typeKey(builder, Qt::Key_Backspace, {}); break;
      case Delete: typeKey(builder, Qt::Key_Delete, {}); break;
      case Enter: typeKey(builder, Qt::Key_Return, QStringLiteral("\r")); break;
      case PasteParagraphs: typeKey(builder, Qt::Key_V, {}, Qt::ControlModifier); break;
      case Undo: typeKey(builder, Qt::Key_Z, {}, Qt::ControlModifier); break;
      case Redo: typeKey(builder, Qt::Key_Y, {}, Qt::ControlModifier); break;
    }
    state.PauseTiming();
    if (edit == Enter || edit == Redo) builder.press(Qt::Key_Backspace);
    if (edit == PasteParagraphs) builder.press(Qt::Key_Z, Qt::ControlModifier);
    state.ResumeTiming();
  }
  static const char* const places[] = {"top", "middle", "end"};
  static const char* const edits[] = {"Backspace", "Delete", "Enter", "paste of 3 paragraphs", "Undo", "Redo"};
  state.SetLabel(QByteArray::number(builder.bytes / 1024).toStdString() + " KB, " + edits[edit] + " at the " +
                 places[place]);
}

void BM_EditInTheText(benchmark::State& state) { editInTheText(state); }
BENCHMARK(BM_EditInTheText)
    ->ArgsProduct({{800, 3200, 12800}, {Top, Middle, End}, {Backspace, Delete, Enter, PasteParagraphs, Undo, Redo}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
