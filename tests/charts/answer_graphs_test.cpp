#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document/answer_graphs.h"
#include "document/problem.h"
#include "support/answered_on_graph.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

QByteArray Placing(const QString& objects, const QString& text) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"><objects>%1</objects><windows>
<window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Answer: </text>%2</document></rvxml></step></window>
<window name="Feedback"/></windows>
<layout type="full"><frame window="Question"/></layout><controller><display step="Q1"/></controller></krv>
)")
      .arg(objects, text)
      .toUtf8();
}

// Rows: XY cursor, number-line cursor, drawing grapher x its graph placed in the text
// or in none (and the answer object itself in none). Loading says which answer object
// has no graph to answer on: the engine's list and `krvtool load`.
TEST(AnswerGraphs, AnAnswerWhoseGraphNoTextShowsIsSaidOnLoading) {
  QTemporaryDir folder;
  for (const test::AnsweredOnGraph& on : test::kAnsweredOnGraph) {
    const QString answer = QStringLiteral(R"(<control name="%1"/>)").arg(on.answer);
    const QString graph = QStringLiteral(R"(<control name="%1"/>)").arg(on.graph);
    struct Row {
      const char* placed;
      QString text;
      bool warned;
    } const rows[] = {{"graph and answer", graph + answer, false},
                      {"answer alone", answer, true},
                      {"graph alone", graph, false},
                      {"neither", {}, false}};
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(on.what) + ", " + row.placed);
      const QByteArray exercise = Placing(QString::fromLatin1(on.objects), row.text);
      TKRVProblem problem;
      problem.LoadFromBytes(exercise);
      const QStringList lines = AnswersOnUnshownGraphs(problem);
      const QString expected = QStringLiteral("%1 cannot be answered: its graph %2 is shown in no text").arg(on.answer, on.graph);
      EXPECT_EQ(lines, row.warned ? QStringList{expected} : QStringList()) << lines.join('\n').toStdString();

      const QString file = folder.filePath(QStringLiteral("answer.krvex"));
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(exercise);
      out.close();
      const test::ToolRun run = test::runKrvtool({"load", file});
      EXPECT_EQ(run.out.contains("[Warning] " + expected), row.warned) << run.out.toStdString();
    }
  }
}

}  // namespace
}  // namespace krv
