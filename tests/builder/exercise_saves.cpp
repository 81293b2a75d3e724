#include "exercise_saves.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include "builder/main_form.h"
#include "document/problem.h"
#include "support/run_krvtool.h"

namespace krv {

namespace {
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

QString LayExercise(const QTemporaryDir& dir, const QString& text) {
  const QString path = dir.filePath(QStringLiteral("exercise.krvex"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  return path;
}

std::vector<ExerciseSave> ExerciseSaves(const QTemporaryDir& dir, ui::ScriptedPresenter& presenter) {
  return {
      {"krvtool load --save",
       [&dir](const QString& path) {
         const QString out = dir.filePath(QStringLiteral("out.krvex"));
         const test::ToolRun run = test::runKrvtool({"load", path, "--save", out});
         EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
         return SavedExercise{Bytes(out), run.out};
       }},
      {"builder save",
       [&presenter](const QString& path) {
         TfrmMain form;
         form.SetStandAlone(true);
         presenter.answerFile(path);
         form.Open();
         EXPECT_NE(form.Problem(), nullptr);
         if (!form.Problem()) return SavedExercise{};
         const QString log = form.Problem()->ParseLog()->join(u'\n');
         form.Problem()->Meta().setValue("edited", "1");
         presenter.answer(ui::Answer::Yes);
         form.Action(QStringLiteral("actFileSave"))->trigger();
         EXPECT_TRUE(form.Saved());
         return SavedExercise{Bytes(path), log};
       }},
  };
}

}  // namespace krv
