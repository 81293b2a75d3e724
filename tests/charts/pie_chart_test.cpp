/*
 * Follows a pie chart from its label text to its finished picture. The label formatter is checked
 * alone first; after that, charts are parsed from exercise markup, refreshed into live widgets and
 * read back as legend rows, text dumps, pixels and saved markup. The PieChart fixture holds the
 * exercise and the rich view: load puts charts into the exercise, and show builds a widget for one
 * of them, so a test loads before it shows. The document object and its widget are both
 * questioned, since each reports labels and errors. The last two tests take the sample exercise
 * through a frame and through the command-line tool.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "answers/collection_control.h"
#include "core/random.h"
#include "document/controller.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "platform/richtext/control_item.h"
#include "charts/chart_dump.h"
#include "charts/pie_chart.h"
#include "charts/pie_chart_control.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "chart_test_support.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

TEST(PieLabel, LabelsShowTheShareTheValueOrTheTextOnly) {
  struct Case {
    TQXPieLegendLabelFormat format;
    // An empty format leaves the number short, so 2 of 4 is "0.5", while "#.##" pads it to "0.50".
    // Blanks around the format make no difference.
    const char* valueFormat;
    const char* text;
    double total;
    double value;
    const char* label;
  };
  // One value of this size still fits a double, but two of them add up to infinity, because the
  // largest double is about 1.8e308.
  const double huge = 1e308;
  // A total of 0 spoils only the formats that divide: lfDataValues still shows "0" and lfLabelOnly
  // still shows "Rent". In the last case 1e10 / 1e-300 would be 1e310, too large for a double
  // although both operands are finite.
  const Case cases[] = {
      {lfPercent, "", "", 4, 1, "25%"},          {lfPercent, "", "", 4, 2, "50%"},
      {lfDecimal, "", "", 4, 1, "0.25"},         {lfDecimal, "", "", 4, 2, "0.5"},
      {lfFraction, "", "", 4, 1, "1/4"},         {lfFraction, "", "", 4, 2, "1/2"},
      {lfDataValues, "", "", 4, 2, "2"},         {lfPercent, "", "", 3, 1, "33.3%"},
      {lfPercent, "", "", 3, 2, "66.7%"},        {lfFraction, "", "", 10, 2.5, "2.5/10"},
      {lfFraction, "", "", 10, 7.5, "7.5/10"},   {lfPercent, "", "A", 4, 1, "A 25%"},
      {lfLabelOnly, "", "", 4, 1, ""},           {lfLabelOnly, "", "Rent", 0, 0, "Rent"},
      {lfDecimal, "#.##", "", 4, 1, "0.25"},     {lfDecimal, "#.##", "", 4, 2, "0.50"},
      {lfPercent, " #.# ", "", 3, 1, "33.3%"},   {lfPercent, "", "", 0, 0, "????"},
      {lfDecimal, "", "B", 0, 0, "B ????"},      {lfFraction, "", "", 0, 0, "????"},
      {lfDataValues, "", "", 0, 0, "0"},         {lfPercent, "", "", huge + huge, huge, "????"},
      {lfDecimal, "", "", huge + huge, huge, "????"}, {lfFraction, "", "", huge + huge, huge, "????"},
      {lfPercent, "", "", 1e-300, 1e10, "????"},  // a share that overflows
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatPieLabel(c.text, c.format, c.valueFormat, {}, c.total, c.value), QString::fromUtf8(c.label))
        << c.format << " " << c.total << " " << c.value;
}

// A pie chart of an exercise, shown in a rich view.
struct PieChart : testing::Test {
  PieChart() { view.setStyles(problem.SharedStyleSheet()); }
  void load(const QString& objects) { problem.LoadFromBytes(test::ExerciseOf(objects)); }
  // The cast to a reference throws std::bad_cast when the named object is not a pie chart, so a
  // wrong name in a test cannot pass quietly.
  TKRVPieChart& chart(const QString& name = "P1") { return dynamic_cast<TKRVPieChart&>(*problem.FindObject(name)); }
  // A control is first created and then filled by RefreshControl from the chart's present state,
  // so changes to the exercise must be made before this call. RefreshControl wants an offset to
  // write to; its value is not used here.
  TQXPieChart& show(const QString& name = "P1") {
    QWidget* control = problem.CreateObjectControlFor(view, name);
    int offset = 0;
    chart(name).RefreshControl(view, control, offset);
    return dynamic_cast<TQXPieChart&>(*control);
  }
  // Gives one string per piece, in piece order, as the widget's legend words them; a chart without
  // pieces gives an empty list.
  QStringList legendRows(TQXPieChart& control) {
    QStringList rows;
    for (int i = 0; i < control.PieceCount(); ++i) rows << control.Legend().GetLabelText(i);
    return rows;
  }

  // The order of these members matters. The scope is built from the presenter and so has to follow
  // it, and destruction runs backwards, so the view goes before the exercise and the scope before
  // the presenter.
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
};

// The format words and the enum names cross over: "fraction" is read as lfDecimal and "decimal" as
// lfFraction, and each is written back under the word it was read from.
TEST_F(PieChart, ANewChartStartsWithPercentagesAndReadsLabelFormatsByTheirStoredIndex) {
  TKRVNamedObject* created = problem.NewPieChart();
  EXPECT_EQ(created->Name(), "P1");
  // The title and the legend's two attributes are saved even on an untouched chart, while the size
  // is left out as long as it is the default.
  EXPECT_TRUE(test::Compact(QString::fromUtf8(problem.SaveToBytes()))
                  .contains("<piechart name=\"P1\" title=\"\"><legend visible=\"true\" labelformat=\"percent\"/>"
                            "</piechart>"));
  struct Case {
    const char* legend;
    TQXPieLegendLabelFormat format;
    const char* written;
  };
  // Two defaults meet here. A legend element without the attribute gives lfDecimal, but a chart
  // without any legend element keeps the percentages of a new chart. Letter case is ignored in
  // both the element name and the word, and a known word is saved in lower case.
  const Case cases[] = {
      {"<legend labelformat=\"fraction\"/>", lfDecimal, "labelformat=\"fraction\""},
      {"<legend labelformat=\"DECIMAL\"/>", lfFraction, "labelformat=\"decimal\""},
      {"<legend labelformat=\"lableonly\"/>", lfLabelOnly, "labelformat=\"lableonly\""},
      {"<legend/>", lfDecimal, "labelformat=\"fraction\""},
      {"<legend labelformat=\"pie\"/>", lfDecimal, "labelformat=\"pie\""},  // kept as written
      {"", lfPercent, "labelformat=\"percent\""},
      {"<LEGEND labelformat=\"datavalues\"/>", lfDataValues, "labelformat=\"datavalues\""},
  };
  for (const Case& c : cases) {
    load(QStringLiteral("<piechart name=\"P1\">%1</piechart>").arg(c.legend));
    EXPECT_EQ(chart().Legend.LabelFormat, c.format) << c.legend;
    // Reading and writing are checked together, because a word such as "pie" reads as the default
    // and yet has to survive a save.
    EXPECT_TRUE(test::WrittenElement(chart()).contains(c.written)) << c.legend << " " << test::WrittenElement(chart()).toStdString();
  }
}

// Words the reader does not know fall back to a default without losing the author's text: "huge"
// gives the small radius of 30 and "middle" places the legend on the right, yet both are saved
// unchanged.
TEST_F(PieChart, AttributesReadLenientlyAndWriteOnlyWhatDiffersFromTheDefault) {
  load("<piechart name=\"P1\" size=\"huge\"><legend align=\"middle\" visible=\"false\" labelspacing=\"7\" "
       "spacing=\"12\" valueformat=\" #.# \"/><data value=\"2\"/><rows/><data desc=\"B\" color=\"clLime\" "
       "value=\"x+\"/><!-- a comment --></piechart>");
  TKRVPieChart& pie = chart();
  EXPECT_EQ(pie.Size, TKRVPieChart::psSmall);
  EXPECT_EQ(pie.Radius(), 30);
  EXPECT_EQ(pie.Legend.LegendAlign, lpRight);
  EXPECT_FALSE(pie.Legend.Visible);
  ASSERT_EQ(pie.PieceCount(), 2);
  // The first data element names no colour, so its piece takes red, and the saved text below then
  // spells that colour out.
  EXPECT_EQ(pie.GetPiece(0)->Color, rtl::clRed);
  // Also visible in this text: the value format loses its outer blanks, the markup comment is
  // dropped, the unknown rows element keeps its place between the pieces, and the unfinished
  // expression "x+" is saved as it stands.
  EXPECT_EQ(test::WrittenElement(pie).toStdString(),
            // The size, the place and the element it does not know are written back as the author
            // wrote them.
            "<piechart size=\"huge\" title=\"\"><legend visible=\"false\" align=\"middle\" labelformat=\"fraction\" "
            "labelspacing=\"7\" "
            "spacing=\"12\" valueformat=\"#.#\"/><data desc=\"\" color=\"clRed\" value=\"2\"/><rows/>"
            "<data desc=\"B\" color=\"clLime\" value=\"x+\"/></piechart>");
  // A size that is recognised is saved in its own spelling, so "LARGE" comes back as "large",
  // unlike the unknown "huge" above.
  load("<piechart name=\"P1\" size=\"LARGE\" outlinecolor=\"clNavy\"><legend align=\"top\"/></piechart>");
  EXPECT_EQ(chart().Radius(), 100);
  EXPECT_EQ(test::WrittenElement(chart()).toStdString(),
            "<piechart size=\"large\" outlinecolor=\"clNavy\" title=\"\"><legend visible=\"true\" align=\"top\" "
            "labelformat=\"fraction\"/></piechart>");
  load("<piechart name=\"P1\" size=\"medium\"/>");
  EXPECT_EQ(chart().Radius(), 60);
}

// Three layouts are measured in turn: a bare pie, a pie with a legend taller than itself, and a
// pie under a title wider than itself.
TEST_F(PieChart, TheControlSizesItselfFromThePieTheLegendAndTheTitle) {
  load("<piechart name=\"P1\" size=\"medium\"><legend visible=\"false\"/><data value=\"1\"/></piechart>");
  TQXPieChart& control = show();
  // Twice the medium radius of 60; with a margin of 5 on both sides this makes the 130 below.
  EXPECT_EQ(control.PieSize(), 120);
  // Margins of 5 on each side and nothing more: the axes are hidden.
  EXPECT_EQ(control.size(), QSize(130, 130));
  // The picture is laid out before the radius is asked for, so the value checked is the one the
  // drawing uses.
  control.RebuildPicture();
  EXPECT_EQ(control.PieRadius(), 60);

  load("<piechart name=\"P1\"><legend align=\"left\" labelformat=\"lableonly\"/><data desc=\"A\"/>"
       "<data desc=\"Bg\"/><data desc=\"C\"/><data desc=\"D\"/></piechart>");
  TQXPieChart& legendLeft = show();
  const TQXPieLegend& legend = legendLeft.Legend();
  // This one-pixel bitmap is never drawn on; it only lends its font to the text measuring, so the
  // expected sizes follow whatever fonts the machine has.
  Bitmap32 scratch(1, 1);
  scratch.Font = legend.LabelFont().spec;
  const int h = GRTextExtent(scratch, "Bg", 2).height();
  // With a row height h of 13, for example, the legend is 25 + 52 + 5 = 82 high.
  EXPECT_EQ(legend.Height(), 25 + 4 * h + 5);
  // The taller of pie and legend decides. The small pie is 60 high, so a legend of 82 would give a
  // widget 92 high.
  EXPECT_EQ(legendLeft.height(), std::max(60, legend.Height()) + 10);
  // Margins 5 and 5, the legend, its spacing 10 and the plot's own margin 5.
  EXPECT_EQ(legendLeft.width(), 60 + 5 + legend.Width() + 10 + 5);

  const QString title = "A title much wider than the small pie below it";
  load(QStringLiteral("<piechart name=\"P1\" title=\"%1\"><legend visible=\"false\"/></piechart>").arg(title));
  TQXPieChart& titled = show();
  // The title has its own font, so the scratch bitmap must change over before the title is
  // measured.
  scratch.Font = titled.TitleFont().spec;
  EXPECT_EQ(titled.width(), GRTextExtent(scratch, title, 2).width() + 10);
  // Above the pie the title's height stands where a margin would be, so 5 is added once here and
  // not twice as in the width.
  EXPECT_EQ(titled.height(), 60 + GRTextExtent(scratch, title, 2).height() + 5);
}

// Values 1, 1, 2 in red, lime and blue: quarter, quarter, half, counter-clockwise from
// three o'clock.
TEST_F(PieChart, SlicesFillTheirShareOfTheCircleAndTheLegendShowsEachRow) {
  // The legend names no label format and therefore shows decimals: 1 of 4 is 0.25 and 2 of 4 is
  // 0.5. Only the first piece has a description to put in front.
  load("<piechart name=\"P1\" size=\"large\"><legend/><data desc=\"A\" color=\"clRed\" value=\"1\"/>"
       "<data color=\"clLime\" value=\"1\"/><data color=\"clBlue\" value=\"2\"/></piechart>");
  TQXPieChart& control = show();
  EXPECT_EQ(legendRows(control), QStringList({"A 0.25", "0.25", "0.5"}));
  const QImage picture = control.Render();
  const QPoint c = control.PieCentre();
  const int r = control.PieRadius();
  EXPECT_EQ(r, 100);
  // Samples the picture halfway between the centre and the rim at an angle in degrees. The sine is
  // subtracted because image rows count downwards: with a radius of 100, 45 degrees lies 35 pixels
  // right of the centre and 35 above it.
  auto at = [&](double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return picture.pixelColor(static_cast<int>(std::lround(c.x() + r / 2.0 * std::cos(t))),
                              static_cast<int>(std::lround(c.y() - r / 2.0 * std::sin(t))));
  };
  // The three angles lie in the middle of the slices 0 to 90, 90 to 180 and 180 to 360, well away
  // from blended edges.
  EXPECT_EQ(at(45), QColor(255, 0, 0));
  EXPECT_EQ(at(135), QColor(0, 255, 0));
  EXPECT_EQ(at(270), QColor(0, 0, 255));
  // This point is 97 pixels left of the centre and 97 above it, about 137 away, so it is inside
  // the square around the pie but outside the circle.
  EXPECT_EQ(picture.pixelColor(c.x() - r + 3, c.y() - r + 3), QColor(Qt::white));  // beside the circle

  const QStringList dump = DumpChartControl(control);
  // Each start is the sum of the sweeps before it, and each sweep is the share times 360: 1/4
  // gives 90 and 2/4 gives 180.
  EXPECT_TRUE(dump.contains("slice 0 start=0 sweep=90 color=FF0000")) << dump.join("\n").toStdString();
  EXPECT_TRUE(dump.contains("slice 1 start=90 sweep=90 color=00FF00"));
  EXPECT_TRUE(dump.contains("slice 2 start=180 sweep=180 color=0000FF"));
  EXPECT_TRUE(dump.contains("row 0 A 0.25"));
  const QRect box = control.LegendRect();
  ASSERT_FALSE(box.isEmpty());
  // No place was given, so the legend stands to the right of the plot, at its default spacing of
  // 10.
  EXPECT_EQ(box.left(), control.PlotRect().Right + 10);
  EXPECT_EQ(picture.pixelColor(box.left(), box.top() + 1), rtl::toQColor(control.AxisX().Color()));
  // right() and bottom() of a QRect name its last column and row, so this pixel is one step inside
  // the corner and shows the background, not the border.
  EXPECT_EQ(picture.pixelColor(box.right() - 1, box.bottom() - 1), rtl::toQColor(control.PlotColor()));
  const int swatch = control.Legend().SwatchSize();
  // The legend box is padded by 5, and the swatch sits 2 further in and 2 below the top of its
  // row.
  const int swatchLeft = box.left() + 5 + 2, firstRowTop = box.top() + 5;
  EXPECT_EQ(picture.pixelColor(swatchLeft, firstRowTop + 2), QColor(0, 0, 0));  // its outline
  EXPECT_EQ(picture.pixelColor(swatchLeft + swatch / 2, firstRowTop + 2 + swatch / 2), QColor(255, 0, 0));
  // Rows follow each other at the largest label height plus 5, so with labels 13 high the second
  // row starts 18 below the first.
  const int secondRowTop = firstRowTop + control.Legend().LargestLabelHeight() + 5;
  EXPECT_EQ(picture.pixelColor(swatchLeft + swatch / 2, secondRowTop + 2 + swatch / 2), QColor(0, 255, 0));
}

TEST_F(PieChart, OneSliceIsAWholeCircleAndNothingToShareAWhiteOne) {
  // The four charts cover a single piece, values that are all 0, one failing piece beside a good
  // one, and two values that are finite alone but infinite when added.
  load(test::FixedVariable("a", 7) +
       "<piechart name=\"P1\" title=\"Sales ~a\"><legend/><data color=\"clRed\" value=\"5\"/></piechart>"
       "<piechart name=\"P2\"><data value=\"0\"/><data color=\"clBlue\" value=\"0\"/></piechart>"
       "<piechart name=\"P3\"><data value=\"1/0\"/><data color=\"clBlue\" value=\"3\"/></piechart>"
       "<piechart name=\"P4\"><data value=\"10^308\"/><data value=\"10^308\"/></piechart>");
  TQXPieChart& single = show("P1");
  EXPECT_EQ(single.Title(), "Sales 7");
  EXPECT_TRUE(DumpChartControl(single).contains("slice 0 start=0 sweep=360 color=FF0000"));
  const QImage full = single.Render();
  const QPoint c = single.PieCentre();
  // Straight left of the centre is half a turn from where the slice begins, so red here shows that
  // the fill went round.
  EXPECT_EQ(full.pixelColor(c.x() - single.PieRadius() / 2, c.y()), QColor(255, 0, 0));

  for (const char* name : {"P2", "P4"}) {
    TQXPieChart& none = show(name);
    EXPECT_TRUE(none.Slices().empty()) << name;
    const QImage empty = none.Render();
    const QPoint centre = none.PieCentre();
    EXPECT_EQ(empty.pixelColor(centre.x() + 5, centre.y() - 5), QColor(Qt::white)) << name;
    // The black outline, antialiased across the two rows the circle's top touches.
    const int top = centre.y() - none.PieRadius();
    const QColor edge = empty.pixelColor(centre.x(), top - 1), inner = empty.pixelColor(centre.x(), top);
    // The outline may be split over two pixel rows, so the darker of the two is judged. Equal red
    // and blue in the next check rule out a tint from a red or blue slice.
    EXPECT_LT(std::min(edge.lightness(), inner.lightness()), 128) << name;
    EXPECT_EQ(inner.red(), inner.blue()) << name;
    EXPECT_EQ(legendRows(none), QStringList({"????", "????"})) << name;
  }

  TQXPieChart& failing = show("P3");
  EXPECT_EQ(legendRows(failing), QStringList({"!ERROR", "100%"}));
  const QStringList dump = DumpChartControl(failing);
  // Unlike the charts with nothing to share, this one keeps an entry for its failing piece, with a
  // sweep of 0, so the entries still match the pieces by index.
  EXPECT_TRUE(dump.contains("slice 0 start=0 sweep=0 color=FF0000")) << dump.join("\n").toStdString();
  EXPECT_TRUE(dump.contains("slice 1 start=0 sweep=360 color=0000FF"));
  // Only the good piece counts: 3 of 3 is the 100% in its row.
  EXPECT_EQ(chart("P3").Total(), 3);
}

// A slice whose value cannot be shown (it fails, comes out negative or is no finite
// number) is said to be in error: no area, "!ERROR" in its legend row, the reason as the
// chart's hint; the others share the pie as if it were not there.
TEST_F(PieChart, ASliceThatCannotBeShownIsAnErrorOfThatSlice) {
  // The exact wording is checked for negative values only. For the two expressions that fail to
  // evaluate, the check stops after the name of the piece and leaves the rest of the reason open.
  const struct {
    const char* value;
    const char* reason;
  } cases[] = {
      {"~n", "East: the value -3 is negative"},
      {"-0.5", "East: the value -0.5 is negative"},
      {"1/0", "East: "},
      {"~nothing", "East: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The good pieces add up to 8, so North has 6/8 = 75%, or 270 degrees, and South 2/8 = 25%, or
    // 90 degrees. East comes last, so its empty slice starts at 360.
    load(test::FixedVariable("n", -3) +
         QStringLiteral("<piechart name=\"P1\"><legend labelformat=\"percent\"/>"
                        "<data desc=\"North\" color=\"clRed\" value=\"6\"/><data desc=\"South\" color=\"clBlue\" value=\"2\"/>"
                        "<data desc=\"East\" color=\"clLime\" value=\"%1\"/></piechart>")
             .arg(QString::fromLatin1(c.value)));
    TQXPieChart& control = show();
    EXPECT_EQ(legendRows(control), QStringList({"North 75%", "South 25%", "East !ERROR"}));
    const QStringList dump = DumpChartControl(control);
    EXPECT_TRUE(dump.contains("slice 0 start=0 sweep=270 color=FF0000")) << dump.join("\n").toStdString();
    EXPECT_TRUE(dump.contains("slice 1 start=270 sweep=90 color=0000FF"));
    EXPECT_TRUE(dump.contains("slice 2 start=360 sweep=0 color=00FF00"));
    EXPECT_TRUE(control.Errors().startsWith(QString::fromLatin1(c.reason))) << control.Errors().toStdString();
    EXPECT_EQ(control.toolTip(), control.Errors());
    // The document's own piece must report the error too, not just the legend of the widget.
    EXPECT_EQ(chart().GetPiece(2)->GetLabelText(), "East !ERROR");
    EXPECT_EQ(chart().Total(), 8);
  }
}

TEST_F(PieChart, TheBuilderTintsTheChart) {
  load("<piechart name=\"P1\"><data value=\"1\"/></piechart>");
  TQXPieChart& plain = show();
  EXPECT_EQ(plain.Color(), rtl::RGB(255, 255, 255));
  EXPECT_FALSE(plain.isEnabled());
  // The mode is switched before the second show, since that is when the new control takes up the
  // builder's colour.
  problem.SetEditMode(true);
  EXPECT_EQ(show().Color(), problem.ObjectColor());
}

// The sample in a frame as the player shows it, its collection choosing P1; the picture
// is written to build/test-artifacts/pie_chart.png.
TEST(PieChartExample, BothChartsAndTheCollectionShowInAFrame) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  // A fixed seed makes the random choices repeatable, which the checks on the collection's chosen
  // chart depend on.
  SeedRandom(3);
  TKRVProblem problem;
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/pie_chart.krvex"));
  ASSERT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join('\n').toStdString();
  test::ShownExercise shown(problem);
  rt::RichView& view = shown.View();
  const std::vector<QWidget*> controls = shown.Controls();
  // The count must be right before the three indexed accesses below; the casts then also fix the
  // order of the controls in the text.
  ASSERT_EQ(controls.size(), 3u);
  auto* sales = dynamic_cast<TQXPieChart*>(controls[0]);
  auto* budget = dynamic_cast<TQXPieChart*>(controls[1]);
  auto* collection = dynamic_cast<TKRVCollectionControl*>(controls[2]);
  ASSERT_TRUE(sales && budget && collection);
  EXPECT_EQ(sales->PieceCount(), 4);
  // The title is compared with the variable's present value, so the check does not depend on the
  // number drawn for it.
  EXPECT_EQ(sales->Title(), "Sales in week " + problem.FindObject("a")->GetPropertyText(""));
  EXPECT_EQ(budget->Legend().GetLabelText(0), "Rent 1/2");
  auto* chosen = dynamic_cast<TQXPieChart*>(collection->Inner());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->PieceCount(), 4);
  EXPECT_EQ(chosen->size(), sales->size());
  EXPECT_FALSE(collection->isEnabled());
  problem.ObjectManager().RefreshControls(view, nullptr);
  // The inner control is asked for again instead of reusing the earlier pointer, so the check
  // holds even if the refresh has replaced it.
  EXPECT_EQ(dynamic_cast<TQXPieChart*>(collection->Inner())->PieceCount(), 4);

  shown.host.show();
  // QImage does not create directories when it saves, so the folder has to exist first.
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(shown.host.grab().toImage().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/pie_chart.png")));
}

// The sample: read and saved gives the same bytes; both charts render.
TEST(PieChartExample, SavesToTheSameBytesAndRendersBothCharts) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.krvex");
  const QString sample = KRV_SOURCE_DIR "/examples/pie_chart.krvex";
  ASSERT_EQ(test::runKrvtool({"load", sample, "--save", saved}).exitCode, 0);
  // Both files are opened without text mode, so a difference in line endings would fail the
  // comparison as well.
  QFile a(saved), b(sample);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  for (const char* name : {"P1", "P2"}) {
    const QString png = dir.filePath(QStringLiteral("%1.png").arg(name));
    // The seed is the one the frame test above uses.
    const test::ToolRun run = test::runKrvtool({"--seed", "3", "render", sample, "--object", name, "--dump", png});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The leading line break ties the word to the start of a line in the dump, so "pie" elsewhere
    // in the output does not count.
    EXPECT_TRUE(run.out.contains("\npie ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\nlegend ")) << run.out.toStdString();
    // A QImage is null when its file is missing or cannot be decoded, so this checks that a
    // readable picture was written.
    EXPECT_FALSE(QImage(png).isNull());
  }
}

}  // namespace
}  // namespace krv
