#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document/answer_graphs.h"
#include "document/problem.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

// Answer objects answered on a graph, each with its graph.
struct OnGraph {
  const char* what;
  const char* objects;
  const char* answer;
  const char* graph;
};

const OnGraph kOnGraph[] = {
    {"XY cursor",
     R"(<xygraph name="X1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points></xycursor>)",
     "XC1", "X1"},
    {"number-line cursor",
     R"(<numberline name="N1"><axis min="0" max="9" tickspacing="1"/></numberline><nlcursor name="NC1" graph="N1"><points><pt x="2" y=""/></points></nlcursor>)",
     "NC1", "N1"},
    {"drawing grapher",
     R"(<xygraph name="G1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><sdgrapher name="SDG1" graph="G1"/>)",
     "SDG1", "G1"},
};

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
  for (const OnGraph& on : kOnGraph) {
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
