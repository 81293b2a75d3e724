// An axis or value that cannot be drawn truly is not drawn at all where the exercise
// shows it: the control gives way to "!ERROR" with the reason as its hint.
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <functional>

#include "chart_test_support.h"
#include "document/control_info.h"
#include "document/err_label.h"
#include "document/object_manager.h"
#include "document/value_generation.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "platform/ui/scripted_presenter.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

struct Row {
  const char* what;
  QString object;  // the element, named G1
  QString reason;  // a part of the hint; empty when the control is drawn
};

const QString kFailingVariable =
    "<var name=\"bad\" type=\"int\"><constraint><limits><limit type=\"ge\">5</limit>"
    "<limit type=\"le\">1</limit></limits></constraint></var>";

// Places G1 of the exercise (its objects and a failing variable ~bad) where a text shows
// it and checks what shows: the control, or "!ERROR: G1" whose hint holds the reason.
// The control placed for G1 of an exercise of these objects and the failing variable.
QWidget* PlaceG1(TKRVProblem& problem, rt::RichView& view, const QString& objects) {
  problem.LoadFromBytes(test::ExerciseOf(kFailingVariable + objects));
  problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><control name=\"G1\"/></document></rvxml>");
  return problem.ObjectManager().ControlCount() == 1 ? problem.ObjectManager().Controls(0)->control : nullptr;
}

void ExpectShown(const Row& row) {
  SCOPED_TRACE(row.what);
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TKRVProblem problem;
  rt::RichView view;
  QWidget* control = PlaceG1(problem, view, row.object);
  ASSERT_NE(control, nullptr);
  auto* label = dynamic_cast<TErrLabel*>(control);
  if (row.reason.isEmpty()) {
    EXPECT_EQ(label, nullptr) << control->toolTip().toStdString();
    return;
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "!ERROR: G1");
  EXPECT_TRUE(label->toolTip().contains(row.reason)) << label->toolTip().toStdString();
}

TEST(SetupFaults, EveryAxisThatCannotBeDrawnShowsErrorWithItsReason) {
  const QString numberLine = "<numberline name=\"G1\"><axis min=\"%1\" max=\"%2\" tickspacing=\"1\"/></numberline>";
  const QString graph = "<xygraph name=\"G1\"><xaxis min=\"%1\" max=\"%2\" tickspacing=\"1\"/>"
                        "<yaxis min=\"%3\" max=\"%4\" tickspacing=\"1\"/></xygraph>";
  const QString bars = "<barchart name=\"G1\"><axis min=\"%1\" max=\"%2\" tickspacing=\"10\"/>"
                       "<bar value=\"5\" text=\"Rent\"/></barchart>";
  const std::vector<Row> rows = {
      {"number line drawn", numberLine.arg("-10", "10"), ""},
      {"number line reversed", numberLine.arg("5", "-20"), "the number line runs from 5 to -20"},
      {"number line empty range", numberLine.arg("3", "3"), "the number line runs from 3 to 3"},
      {"number line minimum not a number", numberLine.arg("abc", "10"), "Error in object G1 setting min: "},
      {"number line maximum from a failing variable", numberLine.arg("0", "~bad"), "Error in object G1 setting max: "},
      {"graph drawn", graph.arg("-6", "6", "-6", "6"), ""},
      {"graph x reversed", graph.arg("6", "-6", "-6", "6"), "the x axis runs from 6 to -6"},
      {"graph y reversed", graph.arg("-6", "6", "6", "-6"), "the y axis runs from 6 to -6"},
      {"graph minimum not a number", graph.arg("-6", "6", "abc", "6"), "Error in object G1 setting ymin: "},
      {"graph maximum from a failing variable", graph.arg("-6", "~bad", "-6", "6"), "Error in object G1 setting xmax: "},
      {"bar chart drawn", bars.arg("0", "100"), ""},
      {"bar chart reversed", bars.arg("100", "0"), "the value axis runs from 100 to 0"},
      {"bar chart minimum not a number", bars.arg("abc", "100"), "Error in object G1 setting axis min: "},
      {"bar chart maximum from a failing variable", bars.arg("0", "~bad"), "Error in object G1 setting axis max: "},
  };
  for (const Row& row : rows) ExpectShown(row);
}

// A plot that has not one point to draw leaves no empty plot area: the graph says why. A
// plot undefined at some samples draws where it is defined.
TEST(SetupFaults, APlotWithNoPointToDrawShowsErrorWithItsReason) {
  const QString graph = "<xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/>"
                        "<yaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/>%1</xygraph>";
  const QString function = graph.arg("<plot type=\"function\" fx=\"%1\"/>");
  const QString limited = graph.arg("<plot type=\"function\" fx=\"%1\" customlimits=\"1\" min=\"%2\" max=\"%3\"/>");
  const QString parametric = graph.arg("<plot type=\"parametric\" xt=\"%1\" yt=\"%2\" min=\"0\" max=\"6\"/>");
  const QString linear = graph.arg("<plot type=\"linear\" a=\"%1\" b=\"%2\" c=\"3\"/>");
  const QString noPoint = "plot %1: no point to draw";
  const std::vector<Row> rows = {
      {"function drawn", function.arg("x^2"), ""},
      {"function defined right of 0 only", function.arg("sqrt(x)"), ""},
      {"function defined on a narrow stretch", function.arg("sqrt(0.25-x^2)"), ""},
      {"function undefined everywhere", function.arg("sqrt(-1-x^2)"), noPoint.arg("f(x)=sqrt(-1-x^2)")},
      {"function that does not read", function.arg("x+*2"), noPoint.arg("f(x)=x+*2")},
      {"function of another name", function.arg("a*x"), "Invalid variable name: a"},
      {"function from a failing variable", function.arg("~bad*x"), "conflict for variable <bad>"},
      {"function limited off the axis", limited.arg("sqrt(x)", "20", "30"), ""},
      {"function limited where it fails", limited.arg("sqrt(x)", "-5", "-1"), noPoint.arg("f(x)=sqrt(x)")},
      {"parametric drawn", parametric.arg("cos(t)", "sin(t)"), ""},
      {"parametric of another name", parametric.arg("cos(s)", "sin(t)"), "Invalid variable name: s"},
      {"parametric from a failing variable", parametric.arg("~bad", "t"), "conflict for variable <bad>"},
      {"linear drawn", linear.arg("1", "2"), ""},
      {"linear with no line", linear.arg("0", "0"), "a and b are both 0"},
      {"linear from a failing variable", linear.arg("~bad", "1"), "conflict for variable <bad>"},
  };
  for (const Row& row : rows) ExpectShown(row);
}

// Every chart value that cannot be drawn as itself says why where the exercise shows
// it: a bar chart, or the graph of a histogram, gives way to "!ERROR" with the reason (a
// bar cut off at the plot's edge, or not drawn at all, would read as another value); a
// pie marks the slice "!ERROR" and gives the reason as the pie's hint.
TEST(SetupFaults, AChartValueThatCannotBeDrawnSaysWhy) {
  struct Chart {
    const char* kind;
    QString object;  // %1: the value
    bool pie;
  };
  struct Value {
    const char* what;
    QString text;
    // What the hint says, per chart in the order of the charts' table; empty: drawn;
    // "-": no such value for that chart (a pie has no axis; a histogram's values are an
    // array's elements, whose failures the array keeps).
    std::vector<QString> reasons;
  };
  const std::vector<Chart> charts = {
      {"vertical bars", "<barchart name=\"G1\"><axis min=\"0\" max=\"100\" tickspacing=\"10\"/>"
                        "<bar value=\"40\" text=\"Rent\"/><bar value=\"%1\" text=\"Food\"/></barchart>", false},
      {"horizontal bars from zero", "<barchart name=\"G1\" orientation=\"horizontal\" zerobar=\"1\"><axis min=\"0\" "
                                    "max=\"100\" tickspacing=\"10\"/><bar value=\"%1\" text=\"Food\"/></barchart>", false},
      {"histogram of given frequencies",
       "<array name=\"F\"><data expr=\"40\"/><data expr=\"%1\"/></array><xygraph name=\"G1\"><xaxis min=\"-1\" "
       "max=\"3\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"100\" tickspacing=\"10\"/><plot type=\"histogram\" "
       "dataset=\"0\" showhistogram=\"1\" dataarray=\"F\"><data><pt x=\"0\" y=\"1\" fillcolor=\"clTeal\" "
       "linecolor=\"clBlack\"/><pt x=\"1\" y=\"2\" fillcolor=\"clTeal\" linecolor=\"clBlack\"/></data></plot></xygraph>",
       false},
      {"pie", "<piechart name=\"G1\"><legend visible=\"true\"/><data desc=\"Rent\" value=\"40\"/>"
              "<data desc=\"Food\" value=\"%1\"/></piechart>", true},
  };
  const std::vector<Value> values = {
      {"fine", "60", {"", "", "", ""}},
      {"at the axis end", "100", {"", "", "", ""}},
      {"above the axis", "4979",
       {"Food: the value 4979 is above the value axis, which ends at 100", "Food: the value 4979 is above the value axis",
        "the class from 1 to 2 has the frequency 4979, above the y axis, which ends at 100", "-"}},
      {"far above the axis", "7315",
       {"Food: the value 7315 is above the value axis", "Food: the value 7315 is above the value axis",
        "has the frequency 7315, above the y axis", "-"}},
      {"negative on an axis from 0", "-30",
       {"Food: the value -30 is below the value axis, which starts at 0",
        "Food: the value -30 is below the value axis, which starts at 0",
        "the class from 1 to 2 has the frequency -30, below the y axis, which starts at 0",
        "Food: the value -30 is negative"}},
      {"no number", "&quot;abc&quot;",
       {"Food: Could not convert", "Food: Could not convert", "Could not convert", "Food: Could not convert"}},
      {"a name that is no variable", "abc",
       {"Food: Error evaluating expression: abc", "Food: Error evaluating expression: abc", "-",
        "Food: Error evaluating expression: abc"}},
      {"a failing variable", "~bad",
       {"conflict for variable <bad>", "conflict for variable <bad>", "-", "conflict for variable <bad>"}},
  };
  for (size_t c = 0; c < charts.size(); ++c) {
    const Chart& chart = charts[c];
    for (const Value& value : values) {
      const QString& reason = value.reasons[c];
      if (reason == "-") continue;
      const std::string what = std::string(chart.kind) + ", " + value.what;
      if (!chart.pie) {
        ExpectShown({what.c_str(), chart.object.arg(value.text), reason});
        continue;
      }
      SCOPED_TRACE(what);
      TKRVProblem problem;
      rt::RichView view;
      QWidget* control = PlaceG1(problem, view, chart.object.arg(value.text));
      ASSERT_NE(control, nullptr);
      const QString hint = control->toolTip();
      if (reason.isEmpty()) {
        EXPECT_TRUE(hint.isEmpty() || !hint.contains("Food")) << hint.toStdString();
      } else {
        EXPECT_TRUE(hint.contains(reason)) << hint.toStdString();
      }
    }
  }
}

// Every chart kind meets every kind of fault in one table: a zero or negative setting, a
// text where a number is wanted, a failing expression, everything beyond the axis, a
// minimum above its maximum. Each cell either draws (the value is sound) or gives way to
// "!ERROR" with the reason, never a picture that is empty, flat or swapped without a word.
TEST(SetupFaults, EveryChartKindSaysEachFaultKind) {
  const QString graph = "<xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"%1\"/>"
                        "<yaxis min=\"-10\" max=\"10\" tickspacing=\"%2\"/>%3</xygraph>";
  const auto inGraph = [&](const QString& plot) { return graph.arg("1", "1", plot); };
  const QString normal = "<xygraph name=\"G1\"><xaxis min=\"-4\" max=\"4\" tickspacing=\"1\"/><yaxis min=\"%3\" "
                         "max=\"%4\" tickspacing=\"0.1\"/><plot type=\"normal\" mu=\"%1\" sd=\"%2\"/></xygraph>";
  const QString data = inGraph("<plot type=\"data\"><data><pt x=\"%1\" y=\"%2\"/><pt x=\"%3\" y=\"%4\"/></data></plot>");
  const QString histogram =
      "<array name=\"F\"><data expr=\"1\"/><data expr=\"2\"/><data expr=\"2\"/></array><xygraph name=\"G1\"><xaxis "
      "min=\"%1\" max=\"%2\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"5\" tickspacing=\"1\"/><plot "
      "type=\"histogram\" showhistogram=\"1\" dataarray=\"%3\"><data><pt x=\"0\" y=\"1.5\"/><pt x=\"1.5\" y=\"3\"/>"
      "</data></plot></xygraph>";
  const QString line = "<numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"%1\"/>%2</numberline>";
  const QString interval = line.arg("1", "<plot min=\"%1\" max=\"%2\" mininclude=\"1\"/>");
  const QString bars = "<barchart name=\"G1\"><axis min=\"0\" max=\"100\" tickspacing=\"%1\"/>"
                       "<bar value=\"40\" text=\"Rent\"/></barchart>";
  const QString pie = "<piechart name=\"G1\"><data desc=\"Rent\" value=\"%1\"/><data desc=\"Food\" value=\"%2\"/>"
                      "</piechart>";
  const std::vector<Row> rows = {
      // XY graph axes and ticks
      {"graph ticks drawn", graph.arg("1", "2", ""), ""},
      {"graph ticks left blank", graph.arg("", "", ""), ""},
      {"graph x tick spacing zero", graph.arg("0", "1", ""), "setting x tick spacing: the spacing 0 draws no tick"},
      {"graph y tick spacing negative", graph.arg("1", "-2", ""), "setting y tick spacing: the spacing -2 draws no tick"},
      {"graph x tick spacing text", graph.arg("&quot;abc&quot;", "1", ""), "setting x tick spacing: \"abc\" is not a number"},
      {"graph y tick spacing no variable", graph.arg("1", "abc", ""), "setting y tick spacing: "},
      {"graph tick spacing failing", graph.arg("~bad", "1", ""), "conflict for variable <bad>"},
      // function plot
      {"function drawn", inGraph("<plot type=\"function\" fx=\"x+5\"/>"), ""},
      {"function above the axis", inGraph("<plot type=\"function\" fx=\"x+100\"/>"),
       "every point of the curve lies above the y axis, which ends at 10"},
      {"function below the axis", inGraph("<plot type=\"function\" fx=\"-x^2-20\"/>"),
       "every point of the curve lies below the y axis, which starts at -10"},
      {"function crossing the plot between samples", inGraph("<plot type=\"function\" fx=\"x*1000\"/>"), ""},
      // normal curve
      {"normal drawn", normal.arg("0", "1", "0", "0.5"), ""},
      {"normal sd zero", normal.arg("0", "0", "0", "0.5"), "the standard deviation is 0; it must be above 0"},
      {"normal sd negative", normal.arg("0", "-1", "0", "0.5"), "the standard deviation is -1; it must be above 0"},
      {"normal mean text", normal.arg("&quot;abc&quot;", "1", "0", "0.5"), "the mean \"abc\": Could not convert"},
      {"normal mean no variable", normal.arg("abc", "1", "0", "0.5"), "the mean abc: "},
      {"normal sd failing", normal.arg("0", "~bad", "0", "0.5"), "conflict for variable <bad>"},
      {"normal curve above the axis", normal.arg("0", "1", "1", "5"), "every point of the curve lies below the y axis"},
      // data plot and its points
      {"data drawn", data.arg("1", "2", "3", "4"), ""},
      {"data with a gap left blank", data.arg("1", "", "3", "4"), ""},
      {"data point partly beyond", data.arg("1", "2", "30", "4"), ""},
      {"data point text x", data.arg("&quot;abc&quot;", "2", "3", "4"), "the point {\"abc\", 2} is not drawn"},
      {"data point y no variable", data.arg("50", "abc", "3", "4"), "the point {50, abc} is not drawn"},
      {"data point y failing", data.arg("1", "~bad", "3", "4"), "conflict for variable <bad>"},
      {"data all right of the axis", data.arg("50", "2", "60", "4"), "every point lies right of the x axis, which ends at 10"},
      {"data all below the axis", data.arg("1", "-20", "3", "-40"), "every point lies below the y axis"},
      // histogram
      {"histogram drawn", histogram.arg("-1", "4", "F"), ""},
      {"histogram classes beyond the axis", histogram.arg("10", "20", "F"), "every class lies left of the x axis"},
      {"histogram of no array", histogram.arg("-1", "4", "Nothing"), "the data array Nothing does not exist"},
      // number line and its intervals and points
      {"number line ticks zero", line.arg("0", ""), "setting tick spacing: the spacing 0 draws no tick"},
      {"number line ticks text", line.arg("&quot;abc&quot;", ""), "setting tick spacing: \"abc\" is not a number"},
      {"number line ticks negative", line.arg("-1", ""), "the spacing -1 draws no tick"},
      {"interval drawn", interval.arg("-3", "4"), ""},
      {"interval past one end", interval.arg("-15", "4"), ""},
      {"interval over the whole line", interval.arg("-15", "15"), ""},
      {"interval min above max", interval.arg("5", "-2"), "its minimum 5 is above its maximum -2"},
      {"interval beyond the line", interval.arg("12", "15"), "the interval from 12 to 15 lies beyond the number line"},
      {"interval below the line", interval.arg("-30", "-20"), "lies beyond the number line, which runs from -10 to 10"},
      {"point beyond the line", interval.arg("40", ""), "the point 40 lies beyond the number line"},
      {"interval end text", interval.arg("&quot;abc&quot;", "4"), "Could not convert"},
      {"interval end failing", interval.arg("~bad", "4"), "conflict for variable <bad>"},
      // bar chart ticks
      {"bars ticks drawn", bars.arg("10"), ""},
      {"bars ticks zero", bars.arg("0"), "setting axis tick spacing: the spacing 0 draws no tick"},
      {"bars ticks text", bars.arg("abc"), "setting axis tick spacing: "},
      // pie
      {"pie drawn", pie.arg("0", "3"), ""},
      {"pie all zero", pie.arg("0", "0"), "every value is 0"},
  };
  for (const Row& row : rows) ExpectShown(row);
}

// ---- plots judged by what their drawing computes

// A value that costs some hundred element operations each time it is evaluated, and is 0.
const QString kCostly = QStringLiteral("0*Max(FillArray(500,1,0))");
QString InGraph(const QString& plots) {
  return "<xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/>"
         "<yaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/>" +
         plots + "</xygraph>";
}

// The element operations spent while `work` runs within one drawing's budget.
std::int64_t Spent(const std::function<void()>& work) {
  const DrawingBudgetScope drawing;
  const std::int64_t left = GenerationElementsLeft();
  work();
  return left - GenerationElementsLeft();
}

// The regular samples the graph's shown curve took in its last picture.
int CurveSamples(QWidget& control) {
  auto& graph = dynamic_cast<TQXCustomGraph&>(control);
  for (int i = 0; i < graph.GetPlotCount(); ++i)
    if (auto* curve = dynamic_cast<TQXGraphFunction*>(graph.GetPlot(i)); curve && curve->Visible())
      return static_cast<int>(curve->DrawnPoints().size());
  return 0;
}

// Each kind of plot with the costly value in one of its texts: set up where a text shows
// it and its picture built, it is evaluated as often as its drawing needs it, never again
// for its check (a curve once a sample, with one more for what its set-up reads itself).
TEST(PlotChecks, EachPlotIsEvaluatedOnceForItsCheckAndItsPicture) {
  struct Row {
    const char* kind;
    QString object;
    int curveSamples;  // times the curve's samples are evaluated
    int more;          // other evaluations of the costly value
  };
  const std::vector<Row> rows = {
      {"function", InGraph("<plot type=\"function\" fx=\"x+" + kCostly + "\"/>"), 1, 0},
      {"parametric", InGraph("<plot type=\"parametric\" xt=\"t+" + kCostly + "\" yt=\"t\" min=\"-5\" max=\"5\"/>"), 1, 0},
      {"linear", InGraph("<plot type=\"linear\" a=\"1+" + kCostly + "\" b=\"2\" c=\"3\"/>"), 1, 1},
      {"normal curve on one side of its mean",
       "<xygraph name=\"G1\"><xaxis min=\"-4\" max=\"4\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"0.5\" "
       "tickspacing=\"0.1\"/><plot type=\"normal\" mu=\"" +
           kCostly + "\" sd=\"1\" customlimits=\"1\" min=\"0.5\" max=\"4\"/></xygraph>",
       1, 1},
      {"function bounding a region",
       InGraph("<plot type=\"function\" fx=\"x+" + kCostly + "\"/><region x=\"0\" y=\"-8\" color=\"$00C0FFC0\"/>"), 1,
       0},
      {"data", InGraph("<plot type=\"data\"><data><pt x=\"1+" + kCostly + "\" y=\"2\"/><pt x=\"3\" y=\"4\"/></data></plot>"),
       0, 1},
      {"histogram",
       "<array name=\"F\"><data expr=\"1\"/><data expr=\"2\"/></array><xygraph name=\"G1\"><xaxis min=\"-1\" "
       "max=\"4\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"5\" tickspacing=\"1\"/><plot type=\"histogram\" "
       "showhistogram=\"1\" dataarray=\"F\"><data><pt x=\"" +
           kCostly + "\" y=\"1.5\"/><pt x=\"1.5\" y=\"3\"/></data></plot></xygraph>",
       0, 1},
      {"region", InGraph("<plot type=\"function\" fx=\"x\"/><region x=\"" + kCostly + "\" y=\"-8\" color=\"$00C0FFC0\"/>"),
       0, 1},
      {"number-line interval",
       "<numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/><plot min=\"-3+" + kCostly +
           "\" max=\"4\" mininclude=\"1\"/></numberline>",
       0, 1},
  };
  TKRVProblem scratch;
  TKRVExpression costly = TKRVExpression::CreateDefault(&scratch);
  costly.SetText(kCostly);
  const std::int64_t cost = Spent([&] { costly.Evaluate(); });
  ASSERT_GT(cost, 500);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    TKRVProblem problem;
    rt::RichView view;
    QWidget* control = nullptr;
    const std::int64_t spent = Spent([&] {
      control = PlaceG1(problem, view, row.object);
      ASSERT_NE(control, nullptr);
      ASSERT_EQ(dynamic_cast<TErrLabel*>(control), nullptr) << control->toolTip().toStdString();
      control->grab();  // the picture that follows the set-up
    });
    const int samples = row.curveSamples ? CurveSamples(*control) : 0;
    if (row.curveSamples) EXPECT_GT(samples, 20);
    // A drawing also counts the few elements it makes (a histogram's classes): a fraction.
    EXPECT_EQ(std::llround(double(spent) / double(cost)), row.curveSamples * samples + row.more)
        << "evaluated " << double(spent) / double(cost) << " times";
  }
}

// Where the chart is drawn does not change what its check says: the player's text, and
// krvtool render, show "!ERROR: G1" with the same reason for each plot kind and fault.
TEST(PlotChecks, KrvtoolRenderSaysWhatThePlayerSays) {
  const QString normal = "<xygraph name=\"G1\"><xaxis min=\"-4\" max=\"4\" tickspacing=\"1\"/><yaxis min=\"%3\" "
                         "max=\"%4\" tickspacing=\"0.1\"/><plot type=\"normal\" mu=\"%1\" sd=\"%2\"/></xygraph>";
  const QString data = InGraph("<plot type=\"data\"><data><pt x=\"%1\" y=\"%2\"/><pt x=\"%3\" y=\"%4\"/></data></plot>");
  const QString histogram =
      "<array name=\"F\"><data expr=\"1\"/><data expr=\"2\"/></array><xygraph name=\"G1\"><xaxis min=\"%1\" "
      "max=\"%2\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"5\" tickspacing=\"1\"/><plot type=\"histogram\" "
      "showhistogram=\"1\" dataarray=\"F\"><data><pt x=\"0\" y=\"1.5\"/><pt x=\"1.5\" y=\"3\"/></data></plot></xygraph>";
  const QString interval = "<numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/>"
                           "<plot min=\"%1\" max=\"%2\" mininclude=\"1\"/></numberline>";
  const auto function = [](const QString& fx) { return InGraph("<plot type=\"function\" fx=\"" + fx + "\"/>"); };
  struct Row {
    const char* what;
    QString object;
    QString reason;  // empty: drawn
  };
  const std::vector<Row> rows = {
      {"function drawn", function("x+5"), ""},
      {"function above", function("x+100"), "every point of the curve lies above the y axis, which ends at 10"},
      {"function below", function("-x^2-20"), "every point of the curve lies below the y axis, which starts at -10"},
      {"function failing", function("~bad*x"), "no point to draw: "},
      {"function text", function("&quot;abc&quot;"), "no point to draw: "},
      {"function of no point", function("sqrt(-1-x^2)"), "no point to draw: "},
      {"function not read", function("x+*2"), "no point to draw: "},
      {"parametric drawn", InGraph("<plot type=\"parametric\" xt=\"cos(t)\" yt=\"sin(t)\" min=\"0\" max=\"6\"/>"), ""},
      {"parametric failing", InGraph("<plot type=\"parametric\" xt=\"~bad\" yt=\"t\" min=\"0\" max=\"6\"/>"),
       "conflict for variable <bad>"},
      {"linear with no line", InGraph("<plot type=\"linear\" a=\"0\" b=\"0\" c=\"3\"/>"), "a and b are both 0"},
      {"normal drawn", normal.arg("0", "1", "0", "0.5"), ""},
      {"normal above", normal.arg("0", "1", "1", "5"), "every point of the curve lies below the y axis"},
      {"normal sd 0", normal.arg("0", "0", "0", "0.5"), "the standard deviation is 0; it must be above 0"},
      {"normal sd -1", normal.arg("0", "-1", "0", "0.5"), "the standard deviation is -1; it must be above 0"},
      {"normal mean text", normal.arg("&quot;abc&quot;", "1", "0", "0.5"), "the mean \"abc\": Could not convert"},
      {"normal sd failing", normal.arg("0", "~bad", "0", "0.5"), "conflict for variable <bad>"},
      {"data drawn", data.arg("1", "2", "3", "4"), ""},
      {"data text", data.arg("&quot;abc&quot;", "2", "3", "4"), "the point {\"abc\", 2} is not drawn"},
      {"data failing", data.arg("1", "~bad", "3", "4"), "conflict for variable <bad>"},
      {"data above", data.arg("1", "20", "3", "40"), "every point lies above the y axis"},
      {"data right of the axis", data.arg("50", "2", "60", "4"), "every point lies right of the x axis"},
      {"histogram drawn", histogram.arg("-1", "4"), ""},
      {"histogram beyond", histogram.arg("10", "20"), "every class lies left of the x axis"},
      {"interval drawn", interval.arg("-3", "4"), ""},
      {"interval beyond", interval.arg("12", "15"), "the interval from 12 to 15 lies beyond the number line"},
      {"interval failing", interval.arg("~bad", "4"), "conflict for variable <bad>"},
  };
  QTemporaryDir folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TKRVProblem problem;
    rt::RichView view;
    QWidget* control = PlaceG1(problem, view, row.object);
    ASSERT_NE(control, nullptr);
    auto* label = dynamic_cast<TErrLabel*>(control);
    const QString played = label ? label->toolTip() : QString();
    EXPECT_EQ(label != nullptr, !row.reason.isEmpty()) << played.toStdString();
    if (label) {
      EXPECT_EQ(label->text(), "!ERROR: G1");
      EXPECT_TRUE(played.contains(row.reason)) << played.toStdString();
    }

    const QString file = folder.filePath("chart.krvex");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(("<krv><objects>" + kFailingVariable + row.object +
               R"x(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0">)x"
               R"x(<control name="G1"/></document></rvxml></step></window></windows><layout type="full">)x"
               R"x(<frame window="Q"/></layout><controller><display step="S"/></controller></krv>)x")
                  .toUtf8());
    out.close();
    const test::ToolRun rendered = test::runKrvtool({"render", file, "--object", "G1", folder.filePath("out.png")});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err.toStdString();
    if (row.reason.isEmpty()) {
      EXPECT_FALSE(rendered.err.contains("Error refreshing object G1")) << rendered.err.toStdString();
    } else {
      // Each reason the player gives, krvtool says.
      for (const QString& reason : played.split('\n'))
        EXPECT_TRUE(rendered.err.contains(reason)) << reason.toStdString() << "\n" << rendered.err.toStdString();
    }
  }
}

}  // namespace
}  // namespace krv
