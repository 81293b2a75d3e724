#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "core/random.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "graph/sd_grapher.h"
#include "platform/rtl/convert.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

const QString kSample = QStringLiteral(KRV_SOURCE_DIR "/examples/drawing_grapher_plot.krvex");

TEST(SDGrapherExample, SavesToTheSameBytes) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.krvex");
  const test::ToolRun run = test::runKrvtool({"load", kSample, "--save", saved});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QFile a(saved), b(kSample);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}

// On the real XY graph: the rules name the graph's labelled parabola "F" and a variable.
TEST(SDGrapherExample, GradesDrawingsAgainstTheGraphsPlot) {
  SeedRandom(3);
  TKRVProblem problem;
  problem.LoadFromFile(kSample);
  ASSERT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join('\n').toStdString();
  auto& grapher = dynamic_cast<TKRVSDGrapher&>(*problem.FindObject("SDG1"));
  const double b = rtl::StrToFloat(problem.FindObject("B")->GetPropertyText(""));
  const double x = 1 + std::sqrt(7 + 2 * b);
  const QString line = QStringLiteral("line (0,%1) (1,%2)").arg(b).arg(b + 1);
  const QString point = QStringLiteral("point (%1,%2) label=A").arg(x).arg(x + b);
  struct Case {
    QString drawing;
    int code;
    QString failingStep;
  } cases[] = {
      {line + "; " + point, 0, ""},
      {point + "; " + line, 0, ""},
      {line, 7, ""},
      {QStringLiteral("line (0,%1) (1,%2); ").arg(b).arg(b + 2) + point, 5, "LineWrong"},
      {line + QStringLiteral("; point (%1,%2) label=A").arg(x + 1).arg(x + b + 1), 5, "PointWrong"},
      {line + QStringLiteral("; point (%1,%2)").arg(x).arg(x + b), 5, ""},
  };
  for (const Case& c : cases) {
    grapher.SetDrawnText(c.drawing);
    TKRVControlInfo info;
    info.object = &grapher;
    EXPECT_EQ(grapher.CheckAnswer(info), c.code) << c.drawing.toStdString();
    const QString failing = grapher.BestFailingRule() ? grapher.BestFailingRule()->Message.GetStep(0) : QString();
    EXPECT_EQ(failing, c.failingStep) << c.drawing.toStdString();
  }
  ASSERT_EQ(grapher.GraphPlots().size(), 1u);
  EXPECT_EQ(grapher.GraphPlots()[0]->PointCount(), 200);
  EXPECT_TRUE(grapher.ShowsSampleAnswer());
  Variant output;
  grapher.GetOutput(output);
  EXPECT_TRUE(output.toText().startsWith(QStringLiteral("line (0,%1) (1,%2); point (").arg(b).arg(b + 1)))
      << output.toText().toStdString();
}

}  // namespace
}  // namespace krv
