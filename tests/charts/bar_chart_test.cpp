#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "answers/collection_control.h"
#include "charts/bar_chart.h"
#include "charts/bar_chart_control.h"
#include "charts/chart_dump.h"
#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "charts/xy_graph.h"
#include "core/random.h"
#include "document/controller.h"
#include "document/err_label.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "core/variant.h"
#include "graph/graph_axis.h"
#include "graph/graph_text.h"
#include "graph/xy_graph_control.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "chart_test_support.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

// `count` bars of the values 1, 2, 3 ... in the given colours.
QString bars(int count, const QString& extra = {}) {
  QString text;
  for (int i = 1; i <= count; ++i)
    text += QStringLiteral("<bar linecolor=\"clBlack\" color=\"clBlue\" value=\"%1\" text=\"T%1\" %2/>").arg(i).arg(extra);
  return text;
}

struct BarChart : testing::Test {
  BarChart() { view.setStyles(problem.SharedStyleSheet()); }
  void load(const QString& objects) { problem.LoadFromBytes(test::ExerciseOf(objects)); }
  TKRVBarChart& chart(const QString& name = "B1") { return dynamic_cast<TKRVBarChart&>(*problem.FindObject(name)); }
  TQXBarChart& show(const QString& name = "B1") {
    QWidget* control = problem.CreateObjectControlFor(view, name);
    int offset = 0;
    chart(name).RefreshControl(view, control, offset);
    auto& shown = dynamic_cast<TQXBarChart&>(*control);
    shown.RebuildPicture();
    return shown;
  }
  static QStringList labels(TQXGraphAxis& axis) {
    axis.BuildTickList();
    QStringList texts;
    if (axis.TickList())
      for (const TQXGraphTick& tick : *axis.TickList()) texts << QStringLiteral("%1=%2").arg(tick.Value).arg(tick.LabelText);
    return texts;
  }
  QString log() const { return const_cast<TKRVProblem&>(problem).ActivityLog().join('\n'); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
};

TEST_F(BarChart, ANewChartHasGridAndLegendAndAReadOneOnlyWhatItSays) {
  EXPECT_EQ(problem.NewBarChart()->Name(), "B1");
  EXPECT_TRUE(test::Compact(QString::fromUtf8(problem.SaveToBytes()))
                  .contains("<BarChart name=\"B1\" grid=\"1\" legend=\"1\" title=\"\"><axis labelspacing=\"2\" "
                            "title=\"\" min=\"0\" max=\"100\" tickspacing=\"5\"/></BarChart>"));
  load("<barchart name=\"B1\" orientation=\"Horizontal\" barwidth=\"100000\"><axis min=\"1\"/>"
       "<AXIS labelspacing=\"3\" max=\"9\"/><BAR hide=\"1\" value=\"2\"/><other/>"
       "<label x=\"1\" y=\"2\" symbols=\"circle\" units=\"GRAPH\" valign=\"middle\" halign=\"Center\" size=\"5\"/>"
       "</barchart>");
  TKRVBarChart& read = chart();
  EXPECT_FALSE(read.Grid);
  EXPECT_FALSE(read.ShowLegend);
  EXPECT_TRUE(read.Horizontal);
  EXPECT_EQ(read.LabelSpacing, 3);
  EXPECT_EQ(read.Minimum.Text(), "");  // the second axis overrides the first
  EXPECT_EQ(read.Maximum.Text(), "9");
  ASSERT_EQ(read.BarCount(), 1);
  EXPECT_FALSE(read.GetBar(0)->Visible);
  EXPECT_EQ(read.GetBar(0)->Color, rtl::clBlack);
  ASSERT_EQ(read.LabelCount(), 1);
  EXPECT_EQ(read.GetLabel(0)->GetDescription(), " at {1,2}");
  EXPECT_EQ(test::WrittenElement(read).toStdString(),
            "<BarChart title=\"\" barwidth=\"100000\" orientation=\"horizontal\"><axis labelspacing=\"3\" title=\"\" "
            "min=\"\" max=\"9\" tickspacing=\"\"/><bar hide=\"1\" linecolor=\"clBlack\" color=\"clBlack\" value=\"2\" "
            "text=\"\"/><other/><label x=\"1\" y=\"2\" symbols=\"Circle\" valign=\"Middle\" halign=\"Center\" units=\"graph\" "
            "size=\"5\"/></BarChart>");
  load("<barchart name=\"B1\" orientation=\"sideways\"><axis/></barchart>");
  EXPECT_FALSE(chart().Horizontal);
  EXPECT_EQ(chart().LabelSpacing, -1);
}

// The object's defaults (bar width 20, height 400 %, gap 25 %) give 25 pixels per
// category and a value axis of 80, standing or lying: bars 20 thick with gaps of 5
// (give or take the pixel a rounded edge moves), inside the plot.
TEST_F(BarChart, BarsFillTheirCategoryLessTheGap) {
  for (bool horizontal : {false, true}) {
    for (int n : {1, 3}) {
      load(QStringLiteral("<barchart name=\"B1\" orientation=\"%1\"><axis min=\"0\" max=\"10\" tickspacing=\"1\"/>"
                          "%2</barchart>")
               .arg(horizontal ? "horizontal" : "vertical", bars(n)));
      TQXBarChart& control = show();
      const std::string what = (horizontal ? "horizontal, " : "vertical, ") + std::to_string(n);
      const PixelRect& p = control.PlotRect();
      const int plotStart = horizontal ? p.Top : p.Left;
      const int plotEnd = horizontal ? p.Bottom : p.Right;  // exclusive
      EXPECT_EQ(plotEnd - plotStart, 25 * n) << what;
      EXPECT_EQ(horizontal ? p.Width() : p.Height(), 80) << what;
      const TQXGraphAxis& category = control.CategoryAxis();
      const TQXGraphAxis& value = control.ValueAxis();
      std::vector<std::pair<int, int>> spans;  // each bar's first and last pixel across the categories
      for (int k = 1; k <= n; ++k) {
        const QRect r = control.GetBar(k - 1)->BarRect();
        const auto [from, to] = std::minmax({category.ValueToPixel(k - 0.4), category.ValueToPixel(k + 0.4)});
        spans.emplace_back(horizontal ? r.top() : r.left(), horizontal ? r.bottom() : r.right());
        EXPECT_EQ(spans.back(), std::make_pair(from, to)) << what << ", bar " << k;
        // Both edges drawn; on the vertical category axis a half pixel may round either way.
        EXPECT_NEAR(spans.back().second - spans.back().first, 20, horizontal ? 1 : 0) << what << ", bar " << k;
        EXPECT_GE(spans.back().first, plotStart) << what << ", bar " << k;
        EXPECT_LT(spans.back().second, plotEnd) << what << ", bar " << k;
        const auto [low, high] = std::minmax({value.ValueToPixel(0), value.ValueToPixel(k)});
        EXPECT_EQ(horizontal ? r.left() : r.top(), low) << what << ", bar " << k;
        EXPECT_EQ(horizontal ? r.right() : r.bottom(), high) << what << ", bar " << k;
      }
      std::sort(spans.begin(), spans.end());
      for (size_t i = 1; i < spans.size(); ++i) EXPECT_NEAR(spans[i].first - spans[i - 1].second, 5, 1) << what;
    }
  }
  struct Case {
    const char* attributes;
    int plotWidth;
    int plotHeight;
  };
  for (const Case& c : {Case{"barwidth=\"30\" barheight=\"200\"", 2 * 30 + 15, 60},
                        Case{"barwidth=\"30\" barheight=\"200\" bargap=\"50\"", 2 * 30 + 30, 60}}) {
    load(QStringLiteral("<barchart name=\"B1\" %1><axis min=\"0\" max=\"10\" tickspacing=\"1\"/>%2</barchart>")
             .arg(c.attributes, bars(2)));
    TQXBarChart& control = show();
    EXPECT_EQ(control.PlotRect().Width(), c.plotWidth) << c.attributes;
    EXPECT_EQ(control.PlotRect().Height(), c.plotHeight) << c.attributes;
  }

  // The control's own defaults: bars of 20 with gaps of 10.
  TQXBarChart plain;
  plain.resize(200, 200);
  plain.SetBarSize(20);
  for (double value : {1.0, 2.0}) (new TQXBar(&plain))->SetBarValue(value);
  plain.ApplyAutoSize();
  plain.RebuildPicture();
  EXPECT_EQ(plain.PlotRect().Width(), 60);
  EXPECT_EQ(plain.GetBar(1)->BarRect().left() - plain.GetBar(0)->BarRect().right(), 10);

  // No bars: one empty category.
  load("<barchart name=\"B1\"><axis min=\"0\" max=\"10\" tickspacing=\"1\"/></barchart>");
  TQXBarChart& empty = show();
  EXPECT_EQ(empty.CategoryAxis().Minimum(), 0.5);
  EXPECT_EQ(empty.CategoryAxis().Maximum(), 1.5);
  EXPECT_EQ(empty.PlotRect().Width(), 25);
}

TEST_F(BarChart, BarsAreFilledOutlinedAndStandOnTheCategoryAxis) {
  load("<barchart name=\"B1\" zerobar=\"1\"><axis min=\"-5\" max=\"5\" tickspacing=\"1\"/>"
       "<bar linecolor=\"clRed\" color=\"clLime\" value=\"4\"/><bar linecolor=\"clRed\" color=\"clBlue\" "
       "value=\"-3\"/></barchart>");
  TQXBarChart& control = show();
  control.CategoryAxis().SetColor(rtl::RGB(0, 0, 128));
  const QImage picture = control.Render();
  const QRect up = control.GetBar(0)->BarRect();
  EXPECT_EQ(picture.pixelColor(up.center()), QColor(0, 255, 0));
  EXPECT_EQ(picture.pixelColor(up.left(), up.center().y()), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(up.center().x(), up.top()), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(up.center().x(), up.bottom()), QColor(0, 0, 128));
  const QRect down = control.GetBar(1)->BarRect();
  EXPECT_EQ(down.top(), control.ValueAxis().ValueToPixel(0));
  EXPECT_EQ(down.bottom(), control.ValueAxis().ValueToPixel(-3));
  EXPECT_EQ(picture.pixelColor(down.center()), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(down.center().x(), down.bottom()), QColor(0, 0, 128));
  const QStringList dump = DumpChartControl(control);
  EXPECT_TRUE(dump.contains(QStringLiteral("bar 1 %1 %2 %3 %4")
                                .arg(down.left())
                                .arg(down.top())
                                .arg(down.right() + 1)
                                .arg(down.bottom() + 1)))
      << dump.join("\n").toStdString();

  load("<barchart name=\"B1\" orientation=\"horizontal\"><axis min=\"0\" max=\"10\" tickspacing=\"1\"/>"
       "<bar linecolor=\"clRed\" color=\"clLime\" value=\"6\"/></barchart>");
  TQXBarChart& sideways = show();
  const QRect bar = sideways.GetBar(0)->BarRect();
  EXPECT_EQ(bar.left(), sideways.ValueAxis().ValueToPixel(0));
  EXPECT_EQ(bar.right(), sideways.ValueAxis().ValueToPixel(6));
  EXPECT_GT(bar.width(), bar.height());
  EXPECT_EQ(sideways.Render().pixelColor(bar.center()), QColor(0, 255, 0));
}

TEST_F(BarChart, CategoriesAreTextsOrLettersAndLegendRowsKeepTheirBarsLetter) {
  load("<barchart name=\"B1\" legend=\"1\"><axis/>" + bars(3) + "</barchart>");
  EXPECT_TRUE(labels(show().CategoryAxis()).isEmpty());
  load("<barchart name=\"B1\"><axis/>" + bars(3) + "</barchart>");
  EXPECT_EQ(labels(show().CategoryAxis()), QStringList({"1=T1", "2=T2", "3=T3"}));

  load("<barchart name=\"B1\" legend=\"1\" useletters=\"1\"><axis/>"
       "<bar text=\"first\"/><bar text=\"second\" hidelegend=\"1\"/><bar text=\"third\"/>"
       "<bar hide=\"1\" text=\"gone\"/></barchart>");
  TQXBarChart& lettered = show();
  EXPECT_EQ(lettered.BarCount(), 3);
  EXPECT_EQ(labels(lettered.CategoryAxis()), QStringList({"1=A", "2=B", "3=C"}));
  const QStringList dump = DumpChartControl(lettered);
  EXPECT_TRUE(dump.contains("row 0 A: first")) << dump.join("\n").toStdString();
  EXPECT_TRUE(dump.contains("row 1 C: third")) << dump.join("\n").toStdString();
  EXPECT_EQ(dump.filter(QRegularExpression("^row ")).size(), 2);
  EXPECT_EQ(TQXBarChart::CategoryLetter(27), "AA");
}

TEST_F(BarChart, TheLegendBandSpansThePlotAtTheBottom) {
  load("<barchart name=\"B1\" legend=\"1\"><axis min=\"0\" max=\"10\" tickspacing=\"1\"/>"
       "<bar color=\"clRed\" value=\"1\" text=\"Apples\"/><bar color=\"clLime\" value=\"2\"/>"
       "<bar color=\"clBlue\" value=\"3\" text=\"Pears\"/></barchart>");
  TQXBarChart& control = show();
  const TQXBarLegend& legend = control.Legend();
  const int h = legend.RowHeight();
  EXPECT_EQ(legend.Height(), 4 + 3 * h + 4);
  const QImage picture = control.Render();
  const QRect band = control.LegendRect();
  const PixelRect& p = control.PlotRect();
  EXPECT_EQ(band.left(), p.Left);
  EXPECT_EQ(band.right(), p.Right);
  EXPECT_EQ(band.bottom(), control.height() - 1);
  EXPECT_EQ(band.height(), legend.Height());
  const QColor frame = rtl::toQColor(control.ValueAxis().Color());
  EXPECT_EQ(picture.pixelColor(band.left(), band.center().y()), frame);
  EXPECT_EQ(picture.pixelColor(band.right(), band.bottom()), frame);
  const int s = legend.SwatchSize();
  const int left = p.Left + 2 + 2;
  for (int k = 0; k < 3; ++k) {
    const int top = band.top() + 2 + k * (h + 2) + 2;
    EXPECT_EQ(picture.pixelColor(left + s / 2, top + s / 2), rtl::toQColor(control.GetBar(k)->Color())) << k;
    EXPECT_EQ(picture.pixelColor(left, top), QColor(0, 0, 0)) << k;
  }
  EXPECT_EQ(picture.pixelColor(band.right() - 2, band.top() + 2), rtl::toQColor(control.PlotColor()));
}

TEST_F(BarChart, FailingSettingsAreLoggedAndCountAsZero) {
  load("<barchart name=\"B1\"><axis min=\"1/\" max=\"10\" tickspacing=\"x+\"/>"
       "<bar value=\"2\"/><label x=\"1/\" y=\"1\" text=\"T\"/><label x=\"1\" y=\"2\" text=\"ok\"/></barchart>"
       "<barchart name=\"B2\"/>");
  TQXBarChart& control = show();
  EXPECT_TRUE(log().contains("Error in object B1 setting axis min\n")) << log().toStdString();
  EXPECT_TRUE(log().contains("Error in object B1 setting axis tick spacing\n"));
  EXPECT_FALSE(log().contains("setting axis max"));
  EXPECT_TRUE(log().contains("Error creating graph label <T> for graph B1.\n"));
  EXPECT_EQ(control.ValueAxis().Minimum(), 0);
  EXPECT_EQ(control.ValueAxis().Maximum(), 10);
  EXPECT_EQ(control.GetLabelCount(), 1);
  EXPECT_FALSE(control.Render().isNull());

  TQXBarChart& bare = show("B2");
  EXPECT_EQ(bare.ValueAxis().Minimum(), 0);
  EXPECT_EQ(bare.ValueAxis().Maximum(), 0);
  EXPECT_FALSE(bare.Render().isNull());
  EXPECT_GE(bare.width(), 1);
}

TEST_F(BarChart, HugeBarsStayWithinTheLargestControl) {
  load("<barchart name=\"B1\" barwidth=\"100000\"><axis/>" + bars(3) + "</barchart>");
  TQXBarChart& control = show();
  EXPECT_LE(control.width(), TQXBarChart::kMaxSide);
  EXPECT_LE(control.height(), TQXBarChart::kMaxSide);
  EXPECT_TRUE(test::WrittenElement(chart()).contains("barwidth=\"100000\""));
}

// A bar value that fails shows "!ERROR: B1" in the played text until a refresh with a
// good value brings the chart back.
TEST(BarChartInText, AFailingBarShowsAnErrorLabelUntilItsValueWorks) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TKRVProblem problem;
  const QString objects = test::FixedVariable("k", 0) +
                          "<BarChart name=\"B1\"><axis min=\"0\" max=\"5\" tickspacing=\"1\"/>"
                          "<bar color=\"clRed\" value=\"1/~k\"/></BarChart>";
  const QString text = "<windows><window name=\"W\"><step name=\"S\"><rvxml><document stringtags=\"0\">"
                       "<control name=\"B1\"/></document></rvxml></step></window></windows>"
                       "<layout type=\"full\"><frame window=\"W\"/></layout><controller><display step=\"S\"/>"
                       "</controller>";
  problem.LoadFromBytes(("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects>" + text +
                         "</krv>")
                            .toUtf8());
  test::ShownExercise frame(problem, {500, 400});
  rt::RichView& view = frame.View();
  auto shown = [&] { return frame.Controls().at(0); };
  auto* label = dynamic_cast<TErrLabel*>(shown());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "!ERROR: B1");
  EXPECT_FALSE(label->toolTip().isEmpty());

  dynamic_cast<TKRVVariable&>(*problem.FindObject("k")).SetValue(Variant(2.0));
  problem.ObjectManager().RefreshControls(view, nullptr);
  auto* chart = dynamic_cast<TQXBarChart*>(shown());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->BarCount(), 1);
  EXPECT_EQ(chart->GetBar(0)->BarValue(), 0.5);
}

// The sample in a frame; the picture goes to build/test-artifacts/bar_chart.png.
TEST(BarChartExample, SavesAsItReadsAndShowsBothChartsAndTheCollection) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.krvex");
  const QString sample = KRV_SOURCE_DIR "/examples/bar_chart.krvex";
  ASSERT_EQ(test::runKrvtool({"load", sample, "--save", saved}).exitCode, 0);
  QFile a(saved), b(sample);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  SeedRandom(3);
  TKRVProblem problem;
  problem.LoadFromFile(sample);
  ASSERT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join('\n').toStdString();
  test::ShownExercise shown(problem, {700, 900});
  const std::vector<QWidget*> controls = shown.Controls();
  ASSERT_EQ(controls.size(), 3u);
  auto* visitors = dynamic_cast<TQXBarChart*>(controls[0]);
  auto* profit = dynamic_cast<TQXBarChart*>(controls[1]);
  auto* collection = dynamic_cast<TKRVCollectionControl*>(controls[2]);
  ASSERT_TRUE(visitors && profit && collection);
  EXPECT_EQ(visitors->Title(), "Visitors in week " + problem.FindObject("c")->GetPropertyText(""));
  EXPECT_EQ(profit->Orientation(), barHorizontal);
  auto* chosen = dynamic_cast<TQXBarChart*>(collection->Inner());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->BarCount(), 3);

  shown.host.show();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(shown.host.grab().toImage().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/bar_chart.png")));
  for (const char* name : {"B1", "B2"}) {
    const QString png = dir.filePath(QStringLiteral("%1.png").arg(name));
    const test::ToolRun run = test::runKrvtool({"--seed", "3", "render", sample, "--object", name, "--dump", png});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("\nbar 0 ")) << run.out.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
  }
}

// Charts as the builder makes them are readable: at every size, no two labels of an
// axis run into each other.

// The labels of an axis drawn inside its pixel range, each as the stretch of pixels it
// covers along the axis, in drawing order.
std::vector<std::pair<int, int>> LabelSpans(TQXGraphAxis& axis) {
  axis.BuildTickList();
  std::vector<std::pair<int, int>> spans;
  Bitmap32 scratch(1, 1);
  for (const TQXGraphTick& tick : *axis.TickList()) {
    const int p = axis.ValueToPixel(tick.Value);
    if (tick.LabelText.isEmpty() || p < std::min(axis.PixelMin(), axis.PixelMax()) ||
        p > std::max(axis.PixelMin(), axis.PixelMax()))
      continue;
    const QSize size = GraphTextSize(scratch, axis.LabelFont(), tick.LabelText, axis.TextAlias());
    const int extent = axis.IsXAxis() ? size.width() : size.height();
    spans.emplace_back(p - extent / 2, p - extent / 2 + extent);
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

// Fails for every two neighbouring labels that touch or overlap.
void ExpectApart(TQXGraphAxis& axis, const std::string& what) {
  const std::vector<std::pair<int, int>> spans = LabelSpans(axis);
  EXPECT_GE(spans.size(), 2u) << what;
  for (size_t i = 1; i < spans.size(); ++i)
    EXPECT_LT(spans[i - 1].second, spans[i].first) << what << ": labels " << i - 1 << " and " << i;
}

struct TickLabels : ::testing::Test {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
  std::vector<std::unique_ptr<QWidget>> controls;

  TickLabels() { view.setStyles(problem.SharedStyleSheet()); }
  template <class Control, class Object>
  Control& place(Object& object) {
    controls.emplace_back(object.NewControl(view, {}, {}));
    auto& control = dynamic_cast<Control&>(*controls.back());
    int offset = 0;
    object.RefreshControl(view, &control, offset);
    control.RebuildPicture();
    return control;
  }
};

TEST_F(TickLabels, NewChartsLabelTheirAxesApartAtEverySize) {
  // A new graph as its dialog makes it, at each size the dialog offers.
  for (int size = 0; size < 4; ++size) {
    auto& graph = dynamic_cast<TKRVXYGraph&>(*problem.NewXYGraph());
    graph.XAxis.Format = QStringLiteral("#.-");
    graph.YAxis.Format = QStringLiteral("#.-");
    graph.SetSizeIndex(size);
    auto& control = place<TKRVXYGraphControl>(graph);
    ExpectApart(control.AxisX(), "graph size " + std::to_string(size) + " x");
    ExpectApart(control.AxisY(), "graph size " + std::to_string(size) + " y");
  }
  // A new bar chart, standing and lying.
  for (const bool horizontal : {false, true}) {
    auto& chart = dynamic_cast<TKRVBarChart&>(*problem.NewBarChart());
    chart.Horizontal = horizontal;
    auto& control = place<TQXBarChart>(chart);
    ExpectApart(control.ValueAxis(), horizontal ? "bar chart lying" : "bar chart standing");
  }
  // A new number line, as wide as a text.
  auto& line = dynamic_cast<TKRVNumberLine&>(*problem.NewNumberLine());
  controls.emplace_back(line.NewControl(view, {}, {}));
  auto& control = dynamic_cast<TQXNumberLine&>(*controls.back());
  control.resize(400, control.height());
  int offset = 0;
  line.RefreshControl(view, &control, offset);
  control.Render();
  ExpectApart(control.Axis(), "number line");
}

}  // namespace
}  // namespace krv
