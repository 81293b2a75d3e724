#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <memory>

#include "bench/builder_bench.h"
#include "builder/main_form.h"
#include "host/library_startup.h"
#include "platform/richtext/rich_edit.h"

namespace krv::bench {

// The builder shown with an authored exercise of `kilobytes` open (authoredExercise);
// `text` is its question frame, null when the exercise did not open.
struct OpenBuilder {
  QTemporaryDir dir;
  TfrmMain form;
  rt::RichEdit* text = nullptr;
  qsizetype bytes = 0;

  OpenBuilder(qsizetype kilobytes, bool fields) {
    const QString path = dir.filePath(QStringLiteral("generated.krvex"));
    QByteArray exercise;
    if (!writeAuthoredExercise(path, kilobytes * 1024, exercise, fields)) return;
    bytes = exercise.size();
    form.OnDownloadFile = [](const QString& name) { return name; };
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    form.OpenFromSource(path, false);
    QApplication::processEvents();
    // The question frame: the longest text of the window.
    for (rt::RichEdit* edit : form.findChildren<rt::RichEdit*>()) {
      if (!text || edit->documentHeight() > text->documentHeight()) text = edit;
    }
    if (text) text->setFocus();
    QApplication::processEvents();
  }

  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(text, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(text, &up);
    // What the key changed, painted as the author sees it.
    QApplication::processEvents();
  }
};

// The builder with the exercise of the benchmark's size (its first argument, in KB)
// open; nullptr, and the benchmark skipped, when it did not open.
inline std::unique_ptr<OpenBuilder> openBuilder(benchmark::State& state, bool fields) {
  playerApplication();
  static LibraryStartup startup(7);
  auto builder = std::make_unique<OpenBuilder>(state.range(0), fields);
  if (builder->text) return builder;
  state.SkipWithError("the exercise did not open");
  return nullptr;
}

// Sizes in KB, each twice the one before, up to 12.8 MB.
inline void doublingBuilderSizes(benchmark::internal::Benchmark* bench) {
  for (int size = 800; size <= 12800; size *= 2) bench->Arg(size);
}

}  // namespace krv::bench
