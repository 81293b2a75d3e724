#include "exercise_saves.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include "builder/main_form.h"
#include "document/problem.h"
#include "platform/xml/document.h"
#include "support/run_krvtool.h"

namespace krv {

QString ExerciseHolding(const QString& objects) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects><var name="V0" type="int"/>%1<field name="S1" format="#" rule="anyform"><solution><expr>~V1+1</expr></solution></field></objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Q</text></document></rvxml></step></window>
  </windows>
  <layout type="topbottom"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
)")
      .arg(objects);
}

void ReadExercise(TKRVProblem& problem, const QByteArray& bytes, bool streamed) {
  if (streamed) {
    problem.LoadFromBytes(bytes);
    return;
  }
  const xml::Document document = xml::Document::parse(bytes);
  problem.ReadXML(document.documentElement());
}

QString AsWritten(const QString& element) {
  return xml::Document::parse(element.toUtf8()).documentElement().toXml();
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString OpenInBuilder(const QString& path, ui::ScriptedPresenter& presenter,
                      const std::function<void(TKRVProblem&)>& edit, bool save) {
  TfrmMain form;
  form.SetStandAlone(true);
  presenter.answerFile(path);
  form.Open();
  EXPECT_NE(form.Problem(), nullptr);
  if (!form.Problem()) return {};
  const QString log = form.Problem()->ParseLog()->join(u'\n');
  edit(*form.Problem());
  if (!save) return log;
  form.Problem()->Meta().setValue("edited", "1");
  presenter.answer(ui::Answer::Yes);
  form.Action(QStringLiteral("actFileSave"))->trigger();
  EXPECT_TRUE(form.Saved());
  return log;
}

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
         return SavedExercise{FileBytes(out), run.out};
       }},
      {"builder save",
       [&presenter](const QString& path) {
         const QString log = OpenInBuilder(path, presenter, [](TKRVProblem&) {}, true);
         return SavedExercise{FileBytes(path), log};
       }},
  };
}

}  // namespace krv
