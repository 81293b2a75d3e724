#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/ui/scripted_presenter.h"

namespace krv {

class TKRVProblem;

// What a save of an exercise file wrote, with the reading's log.
struct SavedExercise {
  QByteArray bytes;
  QString log;
};

// One road by which an author's exercise file is read and saved again.
struct ExerciseSave {
  const char* name;
  std::function<SavedExercise(const QString& path)> run;
};

// Writes `text` as the exercise file "exercise.krvex" of `dir` and gives its path.
QString LayExercise(const QTemporaryDir& dir, const QString& text);

// Opens the exercise file in the builder (answered through `presenter`), hands it to `edit`,
// and saves it with File Save when `save` is set; gives what the reading logged.
QString OpenInBuilder(const QString& path, ui::ScriptedPresenter& presenter,
                      const std::function<void(TKRVProblem&)>& edit, bool save);

// An exercise whose objects are the variable V0, `objects` and the field S1 (its answer
// ~V1+1), shown in one step.
QString ExerciseHolding(const QString& objects);

// An element's text as a save writes it.
QString AsWritten(const QString& element);

// Reads `bytes` into `problem` as a file is opened (`streamed`) or from a parsed tree, as a
// copy is read.
void ReadExercise(TKRVProblem& problem, const QByteArray& bytes, bool streamed);

// The bytes of the file at `path` (none when it cannot be read).
QByteArray FileBytes(const QString& path);

// krvtool's load --save (into a file of `dir`) and the builder's Save (over the file,
// answered through `presenter`).
std::vector<ExerciseSave> ExerciseSaves(const QTemporaryDir& dir, ui::ScriptedPresenter& presenter);

}  // namespace krv
