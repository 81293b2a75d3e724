#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "chart_test_support.h"
#include "core/random.h"
#include "graph/xy_graph_control.h"
#include "platform/ui/scripted_presenter.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

// An exercise that places the graph elements in its one window.
QString WriteExercise(const QTemporaryDir& dir, const QString& graphs, const QStringList& placed) {
  QString controls;
  for (const QString& name : placed) controls += QString("<control name=\"%1\"/>").arg(name);
  const QString text = "<krv><objects>" + graphs +
                       "</objects><windows><window name=\"W\"><step name=\"S\"><rvxml><document>" + controls +
                       "</document></rvxml></step></window></windows><layout type=\"full\"><frame window=\"W\"/>"
                       "</layout><controller><display step=\"S\"/></controller></krv>";
  const QString path = dir.filePath("graphs.krvex");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
  return path;
}

// The value of "NAME=" on the dump line that starts with `start`.
QString Field(const QString& dump, const QString& start, const QString& name) {
  for (const QString& line : dump.split('\n')) {
    if (!line.startsWith(start)) continue;
    for (const QString& field : line.split(' '))
      if (field.startsWith(name + "=")) return field.mid(name.size() + 1);
  }
  return {};
}

int Pixel(const QString& dump, const char* axis, double value) {
  const QString start = QString("axis %1 ").arg(QLatin1String(axis));
  const double min = Field(dump, start, "min").toDouble(), max = Field(dump, start, "max").toDouble();
  const QStringList ends = Field(dump, start, "pixels").split("..");
  const int from = ends.value(0).toInt(), to = ends.value(1).toInt();
  return static_cast<int>(std::lround(from + (value - min) / (max - min) * (to - from)));
}

TEST(XYGraphRender, DumpsSizesButtonsAndTheEnlargedWindow) {
  QTemporaryDir dir;
  const QString file = WriteExercise(
      dir,
      R"(<xygraph name="X1" size="custom" width="300" height="200" title="T" titlepos="top"/>)"
      R"(<xygraph name="X2" size="custom" width="100000" height="200" zoombtn="None"/>)"
      R"(<xygraph name="X3" style="ti82"/>)",
      {"X1", "X2", "X3"});
  const test::ToolRun x1 = test::runKrvtool({"render", file, "--object", "x1", "--dump"});
  ASSERT_EQ(x1.exitCode, 0) << x1.err.toStdString();
  EXPECT_TRUE(x1.out.startsWith("control 300 200\nplot ")) << x1.out.toStdString();
  EXPECT_TRUE(x1.out.contains("\ninsets 16 16\n")) << x1.out.toStdString();
  EXPECT_TRUE(x1.out.contains("\nbutton ne 284 0 16 16\n")) << x1.out.toStdString();

  const test::ToolRun x2 = test::runKrvtool({"render", file, "--object", "X2", "--dump"});
  EXPECT_TRUE(x2.out.startsWith("control 4096 200\n")) << x2.out.toStdString();
  EXPECT_FALSE(x2.out.contains("\nbutton "));

  const test::ToolRun big = test::runKrvtool({"render", file, "--object", "X3", "--enlarged", "--dump",
                                              dir.filePath("x3.png")});
  ASSERT_EQ(big.exitCode, 0) << big.err.toStdString();
  EXPECT_TRUE(big.out.startsWith("window ")) << big.out.toStdString();
  EXPECT_TRUE(big.out.contains("\ncontrol 350 233\n")) << big.out.toStdString();
  EXPECT_FALSE(QImage(dir.filePath("x3.png")).isNull());

  EXPECT_EQ(test::runKrvtool({"render", file, "--object", "X9", "--dump"}).exitCode, 1);
  EXPECT_EQ(test::runKrvtool({"render", file, "--object", "X1", "--press", "nonsense"}).exitCode, 2);
}

TEST(XYGraphRender, CalculatorGraphsAreGreyAndNormalOnesColoured) {
  QTemporaryDir dir;
  const QString file = WriteExercise(
      dir,
      R"(<xygraph name="C" size="xlarge" style="ti82" zoombtn="None" title="calc">)"
      R"(<xaxis min="-5" max="5" tickspacing="1" labelspacing="1" title="x"/>)"
      R"(<yaxis min="-5" max="5" tickspacing="1" labelspacing="1" title="y"/>)"
      R"(<plot type="function" fx="x" linecolor="clRed"/>)"
      R"(<label x="1" y="2" text="P" labelcolor="clBlue" symbols="Circle" fillsymbol="1" symbolcolor="clBlue"/>)"
      R"(<region x="3" y="-3" color="clLime"/></xygraph>)"
      R"(<xygraph name="N" size="xlarge" grid="1"><xaxis min="-5" max="5" tickspacing="1"/>)"
      R"(<yaxis min="-5" max="5" tickspacing="1"/><plot type="function" fx="x"/>)"
      R"(<region x="3.5" y="-3.5" color="clLime"/></xygraph>)",
      {"C", "N"});
  const QString calcPng = dir.filePath("calc.png"), normalPng = dir.filePath("normal.png");
  ASSERT_EQ(test::runKrvtool({"render", file, "--object", "C", calcPng}).exitCode, 0);
  const QImage calc(calcPng);
  ASSERT_FALSE(calc.isNull());
  int coloured = 0;
  for (int y = 0; y < calc.height(); ++y)
    for (int x = 0; x < calc.width(); ++x) {
      const QColor c = calc.pixelColor(x, y);
      if (c.red() != c.green() || c.green() != c.blue()) ++coloured;
    }
  EXPECT_EQ(coloured, 0);

  const test::ToolRun normal = test::runKrvtool({"render", file, "--object", "N", "--dump", normalPng});
  ASSERT_EQ(normal.exitCode, 0) << normal.err.toStdString();
  const QImage image(normalPng);
  const int axisRow = Pixel(normal.out, "y", 0);
  EXPECT_EQ(image.pixelColor(Pixel(normal.out, "x", -3.5), axisRow), QColor(64, 64, 64));
  // A grid line clear of the other parts: x = -4, at y = 3.5.
  EXPECT_EQ(image.pixelColor(Pixel(normal.out, "x", -4), Pixel(normal.out, "y", 3.5)), QColor(204, 204, 204));
  const QString seed = Field(normal.out, "part region", "seed");
  const QStringList xy = seed.split(',');
  ASSERT_EQ(xy.size(), 2) << normal.out.toStdString();
  EXPECT_EQ(image.pixelColor(xy[0].toInt(), xy[1].toInt()), QColor(0, 255, 0));
}

TEST(XYGraphRender, TheExampleRendersNormalAndEnlarged) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  const QString normal = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/xygraph_x1.png");
  const QString enlarged = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/xygraph_x1_enlarged.png");
  const QString example = QStringLiteral(KRV_SOURCE_DIR "/examples/xygraph.krvex");
  ASSERT_EQ(test::runKrvtool({"--seed", "1", "render", example, "--object", "X1", normal}).exitCode, 0);
  ASSERT_EQ(test::runKrvtool({"--seed", "1", "render", example, "--object", "X1", "--enlarged", enlarged}).exitCode,
            0);
  EXPECT_EQ(QImage(normal).size(), QSize(150, 150));
  EXPECT_GT(QImage(enlarged).width(), 300);
}

// The example's sentence runs on after the value of A, and the square is written as a
// reader sees it, in the text and in the graph's title; A is never shown as a
// coefficient (a stretch of 1 read "y = 1x² - 4").
TEST(XYGraphExample, TheParabolaReadsAsOneSentence) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  SeedRandom(1);
  TKRVProblem problem;
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/xygraph.krvex"));
  test::ShownExercise shown(problem);
  const rt::RichDoc& text = shown.View().document();
  ASSERT_GE(text.count(), 3);
  EXPECT_EQ(text.item(0).text, QString::fromUtf8("The parabola y = a x² - 4 with a = "));
  EXPECT_EQ(text.item(1).text, "A");
  EXPECT_FALSE(text.item(1).newParagraph);
  EXPECT_TRUE(text.item(2).text.startsWith(", the circle")) << text.item(2).text.toStdString();
  EXPECT_FALSE(text.item(2).newParagraph);
  for (const auto& item : text.items()) EXPECT_FALSE(item->text.contains(u'^')) << item->text.toStdString();
  auto* graph = dynamic_cast<TKRVXYGraphControl*>(shown.Controls().at(1));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Title(), QString::fromUtf8("y = a x² - 4, a = %1").arg(problem.FindObject("A")->GetPropertyText("")));
}

}  // namespace
}  // namespace krv
