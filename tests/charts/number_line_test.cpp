#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "document/err_label.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "graph/graph_axis.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "chart_test_support.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// A bare number line control with one interval, 600 pixels wide.
struct NumberLineControl : testing::Test {
  NumberLineControl() {
    line.resize(600, 40);
    line.SetPlotColor(rtl::clWhite);
    plot = new TQXNumberLinePlot(&line);
    plot->SetColor(rtl::clRed);
  }
  void interval(double lo, TQXNumberLinePtStyle loStyle, double hi, TQXNumberLinePtStyle hiStyle) {
    plot->SetMinimum(lo);
    plot->SetMinPointStyle(loStyle);
    plot->SetMaximum(hi);
    plot->SetMaxPointStyle(hiStyle);
  }
  QImage picture() { return line.Render(); }
  TQXNumberLineGeometry geometry() {
    picture();
    Bitmap32 scratch(line.width(), line.height());
    return plot->Geometry(scratch);
  }
  int px(double v) const { return line.Axis().ValueToPixel(v); }

  TQXNumberLine line;
  TQXNumberLinePlot* plot;
};

TEST_F(NumberLineControl, AClosedAndAnOpenEndBoundABandInThePlotColour) {
  interval(3, nlptClose, -2, nlptOpen);  // given high end first
  const QImage image = picture();
  const TQXNumberLineGeometry g = geometry();
  EXPECT_EQ(g.Low.Value, -2);
  EXPECT_EQ(g.Low.Mark, TQXNumberLineMark::HollowCircle);
  EXPECT_EQ(g.High.Mark, TQXNumberLineMark::SolidCircle);
  const int y0 = g.Y0;
  for (int x = px(-2) + 6; x <= px(3) - 6; ++x)
    for (int y = y0 - 2; y <= y0 + 2; ++y) ASSERT_EQ(image.pixelColor(x, y), kRed) << x << "," << y;
  EXPECT_EQ(image.pixelColor(px(-2), y0), kWhite);
  EXPECT_EQ(image.pixelColor(px(3), y0), kRed);
  EXPECT_EQ(image.pixelColor(px(3) + 2, y0 - 3), kRed);  // inside the solid circle, off the band
  EXPECT_NE(image.pixelColor(px(3) + 10, y0), kRed);
}

TEST_F(NumberLineControl, EndsBeyondTheAxisBecomeArrowsOverTheAxisArrows) {
  interval(-15, nlptClose, 4, nlptOpen);
  QImage image = picture();
  TQXNumberLineGeometry g = geometry();
  const int xa = px(-10), y0 = g.Y0;
  EXPECT_TRUE(g.LeftArrow);
  EXPECT_FALSE(g.RightArrow);
  EXPECT_EQ(g.Low.Mark, TQXNumberLineMark::None);
  EXPECT_EQ(g.Low.X, xa);
  EXPECT_EQ(g.High.X, px(4));
  EXPECT_EQ(g.LeftHead, (std::vector<QPoint>{{xa - 15, y0}, {xa - 4, y0 - 5}, {xa - 9, y0}, {xa - 4, y0 + 6}}));
  for (int x = xa - 9; x <= xa; ++x) EXPECT_EQ(image.pixelColor(x, y0 + 2), kRed) << x;
  EXPECT_EQ(image.pixelColor(xa - 12, y0), kRed);  // inside the arrowhead

  interval(-15, nlptClose, 15, nlptClose);
  g = geometry();
  EXPECT_TRUE(g.LeftArrow && g.RightArrow);
  EXPECT_EQ(g.Low.Mark, TQXNumberLineMark::None);
  EXPECT_EQ(g.High.Mark, TQXNumberLineMark::None);
  EXPECT_EQ(g.RightHead.front(), QPoint(px(10) + 15, y0));

  // Both ends below the axis: nothing but the high end's mark, left of the axis start.
  interval(-15, nlptClose, -12, nlptClose);
  g = geometry();
  EXPECT_FALSE(g.LeftArrow || g.RightArrow);
  EXPECT_TRUE(g.Band.isEmpty());
  EXPECT_EQ(g.High.Mark, TQXNumberLineMark::SolidCircle);
  EXPECT_LT(g.High.X, xa);

  // Within 1e-8 of the axis end counts as on it.
  interval(-10 - 5e-9, nlptClose, 0, nlptOpen);
  g = geometry();
  EXPECT_FALSE(g.LeftArrow);
  EXPECT_EQ(g.Low.Mark, TQXNumberLineMark::SolidCircle);
  EXPECT_EQ(g.Low.X, xa);

  // Without a line, marks only and never an arrow.
  plot->SetShowLine(false);
  interval(-15, nlptClose, 2, nlptClose);
  g = geometry();
  EXPECT_FALSE(g.LeftArrow);
  EXPECT_TRUE(g.Band.isEmpty());
  EXPECT_EQ(g.High.Mark, TQXNumberLineMark::SolidCircle);
}

TEST_F(NumberLineControl, IntervalNotationDrawsParenthesesAndBracketsWithLabelsAbove) {
  interval(-2, nlptClose, 3.456, nlptOpen);
  plot->SetIntervalNotation(true);
  plot->SetMinShowLabel(true);
  plot->SetMaxShowLabel(true);
  const QImage image = picture();
  const TQXNumberLineGeometry g = geometry();
  const int x = px(-2), y = g.Y0;
  EXPECT_EQ(g.Low.Mark, TQXNumberLineMark::OpenBracket);
  EXPECT_EQ(g.High.Mark, TQXNumberLineMark::CloseParen);
  EXPECT_EQ(g.Low.MarkOutline, (std::vector<QPointF>{{x + 2.5, y + 7.5},
                                                     {x - 0.3, y + 7.5},
                                                     {x - 0.3, y - 7.5},
                                                     {x + 2.5, y - 7.5},
                                                     {x + 0.3, y - 7.5},
                                                     {x + 0.3, y + 7.5}}));
  const int h = px(3.456);
  EXPECT_EQ(g.High.MarkOutline, (std::vector<QPointF>{{h - 2.0, y + 7.5}, {h + 1.0, y + 0.0}, {h - 2.0, y - 7.5},
                                                      {h + 0.0, y + 0.0}}));
  EXPECT_EQ(g.Low.LabelText, "-2");
  EXPECT_EQ(g.High.LabelText, "3.46");
  EXPECT_EQ(g.High.LabelRect.left(), h - g.High.LabelRect.width() / 2);
  EXPECT_EQ(g.High.LabelRect.bottom() + 1, y - 5 - line.Axis().TickLabelMargin);
  // The bracket's arm reaches 6 pixels above the band; a circle would not.
  EXPECT_EQ(image.pixelColor(x, y - 6), kRed);
  EXPECT_EQ(image.pixelColor(x + 2, y - 7), kRed);

  // A label flag on an end without a style writes nothing.
  interval(-2, nlptNone, 3, nlptClose);
  EXPECT_TRUE(geometry().Low.LabelText.isEmpty());
}

TEST(NumberLinePlotOnAnotherGraph, DrawsNothing) {
  TQXXYGraph graph;
  graph.resize(200, 200);
  auto* plot = new TQXNumberLinePlot(&graph);
  plot->SetMinPointStyle(nlptClose);
  plot->SetMaxPointStyle(nlptClose);
  plot->SetMaximum(5);
  Bitmap32 scratch(200, 200);
  EXPECT_FALSE(plot->Geometry(scratch).Drawn);
  graph.Render();  // and does not fail
}

// ---- the exercise object

struct NumberLine : testing::Test {
  NumberLine() { view.setStyles(problem.SharedStyleSheet()); }
  void load(const QString& objects) { problem.LoadFromBytes(test::ExerciseOf(objects)); }
  TKRVNumberLine& object(const QString& name = "X1") {
    return dynamic_cast<TKRVNumberLine&>(*problem.FindObject(name));
  }
  TQXNumberLine& show(const QString& name = "X1") {
    QWidget* control = problem.CreateObjectControlFor(view, name);
    control->resize(600, control->height());
    int offset = 0;
    object(name).RefreshControl(view, control, offset);
    return dynamic_cast<TQXNumberLine&>(*control);
  }
  TQXNumberLinePlot& plot(TQXNumberLine& line, int i) { return dynamic_cast<TQXNumberLinePlot&>(*line.GetPlot(i)); }
  QString log() const { return const_cast<TKRVProblem&>(problem).ActivityLog().join('\n'); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
};

TEST_F(NumberLine, ReadsWritesAndDescribesItsIntervals) {
  load("<numberline name=\"X1\"><axis min=\"-5\" max=\"~k\" tickspacing=\"0.5\"/>"
       "<plot linecolor=\"clRed\" min=\"-3\" max=\"x+1\" mininclude=\"1\" intervalnotation=\"1\"/>"
       "<plot min=\"a\" max=\"\" mininclude=\"1\" hide=\"1\"/><other/>"
       "<label x=\"1\" y=\"0\" text=\"T\"/></numberline>");
  TKRVNumberLine& line = object();
  EXPECT_EQ(line.LabelSpacing, -1);
  ASSERT_EQ(line.PlotCount(), 2);
  EXPECT_EQ(line.GetPlot(0)->GetDescription(), "[-3,x+1)");
  EXPECT_EQ(line.GetPlot(1)->GetDescription(), "[a,)");
  EXPECT_EQ(line.LabelCount(), 1);
  EXPECT_EQ(test::WrittenElement(line).toStdString(),
            "<NumberLine><axis min=\"-5\" max=\"~k\" tickspacing=\"0.5\"/>"
            "<plot linecolor=\"clRed\" linestyle=\"Solid\" min=\"-3\" max=\"x+1\" mininclude=\"1\" "
            "intervalnotation=\"1\"/><plot hide=\"1\" linecolor=\"clBlack\" linestyle=\"Solid\" min=\"a\" max=\"\" "
            "mininclude=\"1\"/><other/><label x=\"1\" y=\"0\" text=\"T\"/></NumberLine>");

  TKRVNumberLine& fresh = dynamic_cast<TKRVNumberLine&>(*problem.NewNumberLine());
  EXPECT_EQ(test::WrittenElement(fresh).toStdString(), "<NumberLine><axis labelspacing=\"-2\" min=\"-10\" max=\"10\" "
                                         "tickspacing=\"1\"/></NumberLine>");
}

TEST_F(NumberLine, SetUpRebuildsTheAxisAndIntervalsFromTheValues) {
  load(test::FixedVariable("k", 4) +
       "<numberline name=\"X1\"><axis labelspacing=\"2\" min=\"-~k\" max=\"~k\" tickspacing=\"0.5\"/>"
       "<plot linecolor=\"clRed\" max=\"~k-1\" maxinclude=\"1\"/>"
       "<plot linecolor=\"clBlue\" min=\"2\" max=\"-1\" mininclude=\"1\" minshowlabel=\"1\"/>"
       "<plot min=\"0\" max=\"1\" intervalnotation=\"1\" hide=\"1\"/></numberline>");
  TQXNumberLine& line = show();
  EXPECT_EQ(line.Axis().Minimum(), -4);
  EXPECT_EQ(line.Axis().Maximum(), 4);
  EXPECT_EQ(line.Axis().TickSpacing(), 0.5);
  EXPECT_EQ(line.Axis().LabelSpacing(), 2);
  EXPECT_EQ(line.Axis().Color(), rtl::RGB(102, 102, 102));
  EXPECT_EQ(line.Axis().LabelFont().face, "Arial");
  EXPECT_EQ(line.Axis().TickLabelMargin, 0);
  EXPECT_EQ(line.height(), 40);  // the hidden plot in interval notation does not count
  ASSERT_EQ(line.GetPlotCount(), 2);
  TQXNumberLinePlot& point = plot(line, 0);
  EXPECT_EQ(point.Maximum(), 3);
  EXPECT_EQ(point.MinPointStyle(), nlptNone);
  EXPECT_EQ(point.MaxPointStyle(), nlptClose);
  EXPECT_FALSE(point.ShowLine());
  EXPECT_FALSE(point.MaxShowLabel());
  TQXNumberLinePlot& interval = plot(line, 1);
  EXPECT_EQ(interval.Color(), rtl::clBlue);
  EXPECT_EQ(interval.MinPointStyle(), nlptClose);
  EXPECT_EQ(interval.MaxPointStyle(), nlptOpen);
  EXPECT_TRUE(interval.MinShowLabel());
  EXPECT_TRUE(interval.ShowLine());

  const QImage image = line.Render();
  const int y0 = line.LineRow();
  EXPECT_EQ(image.pixelColor(line.Axis().ValueToPixel(3), y0), kRed);            // the solid point
  EXPECT_NE(image.pixelColor(line.Axis().ValueToPixel(3) - 8, y0 - 2), kRed);    // no line to it

  object().GetPlot(2)->Visible = true;
  int offset = 0;
  object().RefreshControl(view, &line, offset);
  EXPECT_EQ(line.height(), 44);
  EXPECT_EQ(line.Axis().TickLabelMargin, 4);
  EXPECT_EQ(line.GetPlotCount(), 3);
}

TEST_F(NumberLine, FailingAxisSettingsAreLoggedAndCountAsZero) {
  load("<numberline name=\"X1\"><axis min=\"~missing\" max=\"5\" tickspacing=\"1\"/></numberline>");
  TQXNumberLine& line = show();
  EXPECT_TRUE(log().contains("Error in object X1 setting min\n")) << log().toStdString();
  EXPECT_FALSE(log().contains("setting max"));
  EXPECT_EQ(line.Axis().Minimum(), 0);
  EXPECT_EQ(line.Axis().Maximum(), 5);
  EXPECT_FALSE(line.Render().isNull());
}

// A failing interval end leaves the set-up: in the played text the line shows
// "!ERROR: X1" with the message as its hint, logged, until the value works.
TEST(NumberLineInText, AFailingEndShowsAnErrorLabelUntilItsValueWorks) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TKRVProblem problem;
  const QString objects = test::FixedVariable("k", 0) +
                          "<NumberLine name=\"X1\"><axis min=\"-5\" max=\"5\" tickspacing=\"1\"/>"
                          "<plot min=\"0\" max=\"1\"/><plot min=\"1/~k\" max=\"2\"/><plot min=\"3\" max=\"4\"/>"
                          "</NumberLine>";
  const QString text = "<windows><window name=\"W\"><step name=\"S\"><rvxml><document stringtags=\"0\">"
                       "<control name=\"X1\"/></document></rvxml></step></window></windows>"
                       "<layout type=\"full\"><frame window=\"W\"/></layout><controller><display step=\"S\"/>"
                       "</controller>";
  problem.LoadFromBytes(("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects>" + text +
                         "</krv>")
                            .toUtf8());
  test::ShownExercise frame(problem, {500, 400});
  auto shown = [&] { return frame.Controls().at(0); };
  auto* label = dynamic_cast<TErrLabel*>(shown());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "!ERROR: X1");
  EXPECT_FALSE(label->toolTip().isEmpty());
  EXPECT_TRUE(problem.ActivityLog().join('\n').contains("Error refreshing object X1: "));

  dynamic_cast<TKRVVariable&>(*problem.FindObject("k")).SetValue(Variant(2.0));
  problem.ObjectManager().RefreshControls(frame.View(), nullptr);
  frame.View().format();
  auto* line = dynamic_cast<TQXNumberLine*>(shown());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetPlotCount(), 3);
  // The line spans the text.
  frame.View().document().forEachControlItem([](rt::ControlItem& item) {
    EXPECT_EQ(item.widthPercent, 100);
    return true;
  });
  EXPECT_GT(line->width(), 300);
}


// The sample saves as it reads; its first line draws its four intervals.
TEST(NumberLineExample, SavesAsItReadsAndRendersItsIntervals) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.krvex");
  const QString sample = KRV_SOURCE_DIR "/examples/number_line.krvex";
  ASSERT_EQ(test::runKrvtool({"load", sample, "--save", saved}).exitCode, 0);
  QFile a(saved), b(sample);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());

  const QString png = dir.filePath("x1.png");
  const test::ToolRun run = test::runKrvtool({"--seed", "1", "render", sample, "--object", "X1", "--dump", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out.count("\ninterval "), 4) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("interval lo=-15 hi=15 x1=20 x2=501 y0=22 arrows=both marks=none,none\n"));
  EXPECT_TRUE(run.out.contains(" arrows=none marks=bracket,paren label=2@"));
  EXPECT_TRUE(run.out.startsWith("control 521 44\n"));
  EXPECT_FALSE(QImage(png).isNull());
}

}  // namespace
}  // namespace krv
