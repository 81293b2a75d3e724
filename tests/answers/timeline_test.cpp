/*
 * Tests the timeline from XML to pixels: reading and writing its sizes and cells, evaluating them,
 * laying out the control and drawing single cells. The fixture loads a document into a problem,
 * and show() creates and refreshes a control for it. Text is measured by a fake measurer installed
 * for the fixture's lifetime. The drawing tests skip the document and give cells straight to a
 * control, which must run ComputeLayout before DrawCell.
 */
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "answers/timeline.h"
#include "answers/timeline_control.h"
#include "core/variant.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/canvas/canvas.h"
#include "platform/richtext/rich_view.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// The objects go in as they are, so callers must pass well-formed, escaped XML.
QByteArray exercise(const QString& objects) {
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

// R is limited to 5 from both sides, so "~R" can only evaluate to 5. The first series packs three
// values into one cell, and the last cell holds markup without its closing brace, for the fallback
// cases.
const QString kCashFlows =
    "<var name=\"R\" type=\"int\"><constraint><limits><limit type=\"ge\">5</limit><limit type=\"le\">5</limit>"
    "</limits></constraint></var>"
    "<Timeline name=\"TL1\" basewidth=\"60\" gap=\"4\" datarows=\"3\" datacols=\"5\">"
    "<periods label=\"Year\"><data value=\"0\"/><data value=\"1\"/><data value=\"2\"/><data value=\"3\"/></periods>"
    "<dataseries label=\"Cash flows\"><data value=\"[-100, 40, 50]\"/><data value=\"60\"/><data value=\"70\"/>"
    "</dataseries>"
    "<dataseries label=\"Rate\"><data value=\"~R\"/><data value=\"@DIV{1\"/></dataseries></Timeline>";

struct Timeline : testing::Test {
  Timeline() {
    view.setStyles(problem.SharedStyleSheet());
    setDefaultTextMeasurer(&measurer);
  }
  // This body runs before the members are destroyed, so the global pointer is cleared while the
  // measurer still exists.
  ~Timeline() override { setDefaultTextMeasurer(nullptr); }
  void load(const QString& objects) { problem.LoadFromBytes(exercise(objects)); }
  // The cast is to a reference, so an object of another type throws std::bad_cast.
  TKRVTimeline& timeline(const QString& name = "TL1") {
    return dynamic_cast<TKRVTimeline&>(*problem.FindObject(name));
  }
  QString written() { return QString::fromUtf8(problem.SaveToBytes()); }
  TKRVTimelineControl& show(const QString& name = "TL1") {
    QWidget* control = problem.CreateObjectControlFor(view, name);
    int offset = 0;
    timeline(name).RefreshControl(view, control, offset);
    return dynamic_cast<TKRVTimelineControl&>(*control);
  }

  // Order matters here: members are destroyed in reverse, so the scope goes before the presenter
  // it refers to, and the view before the problem that supplied its style sheet.
  FakeTextMeasurer measurer;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
};

TEST_F(Timeline, ANewTimelineWritesItsSizesAndEmptyRows) {
  problem.ObjectManager().NewObject(ObjectKind::Timeline, "TL1");
  // Five columns are one label plus four data cells, and three rows are the periods plus two
  // series.
  const QString data4 = "<data value=\"\"/><data value=\"\"/><data value=\"\"/><data value=\"\"/>";
  EXPECT_TRUE(written().contains("<Timeline name=\"TL1\" basewidth=\"60\" gap=\"4\" datarows=\"3\" datacols=\"5\">"
                                 "<periods label=\"\">" +
                                 data4 + "</periods><dataseries label=\"\">" + data4 +
                                 "</dataseries><dataseries label=\"\">" + data4 + "</dataseries></Timeline>"))
      << written().toStdString();
}

TEST_F(Timeline, ReadsAnyCaseAndWritesTheSizesItRead) {
  // TL1 holds more rows and periods than its sizes announce, while TL2 and TL3 carry negative and
  // huge sizes.
  load("<timeline name=\"TL1\" basewidth=\"50\" gap=\"6\" datarows=\"2\" datacols=\"2\">"
       "<periods label=\"t\"><data value=\"0\"/><data value=\"1\"/><data value=\"2\"/></periods>"
       "<dataseries label=\"a\"/><dataseries label=\"b\"><data value=\"5\"/></dataseries></timeline>"
       "<Timeline name=\"TL2\" datarows=\"-5\" datacols=\"100000\"><periods label=\"p\"/></Timeline>"
       "<Timeline name=\"TL3\" datarows=\"100000\" datacols=\"-5\"/>");
  const TKRVTimelineCells& cells = timeline().Cells();
  ASSERT_EQ(cells.size(), 3u);  // grown beyond "datarows" by the series
  EXPECT_EQ(cells[0], QStringList({"t", "0", "1", "2"}));
  // A series without data is padded to the 2 cells of "datacols", while the period row above keeps
  // all 4 of its own.
  EXPECT_EQ(cells[1], QStringList({"a", ""}));
  EXPECT_EQ(cells[2], QStringList({"b", "5"}));
  EXPECT_EQ(timeline().BaseWidth(), 50);
  EXPECT_EQ(timeline().Gap(), 6);
  // A negative row count still leaves the period row.
  EXPECT_EQ(timeline("TL2").Cells().size(), 1u);
  EXPECT_EQ(timeline("TL2").Cells()[0].value(0), "p");
  EXPECT_EQ(timeline("TL3").Cells().size(), std::size_t(TKRVTimeline::kMaxDimension));
  // The sizes are written back as read, not as the grown or limited cell counts: TL1 keeps
  // "datarows" 2 although it holds 3 rows.
  const QString text = written();
  EXPECT_TRUE(text.contains("<Timeline name=\"TL1\" basewidth=\"50\" gap=\"6\" datarows=\"2\" datacols=\"2\">"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("datarows=\"-5\" datacols=\"100000\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("datarows=\"100000\" datacols=\"-5\"")) << text.toStdString();
}

TEST_F(Timeline, CellsEvaluateAndArraysSpreadOverTheRow) {
  load(kCashFlows);
  const TKRVTimelineCells shown = timeline().EvaluateCells();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], QStringList({"Year", "0", "1", "2", "3"}));
  // Rows keep the length "datacols" gave them when they were read.
  EXPECT_EQ(shown[1], QStringList({"Cash flows", "-100", "40", "50", "60", "70", ""}));
  // Markup that doesn't parse comes through as its own text.
  EXPECT_EQ(shown[2], QStringList({"Rate", "5", "@DIV{1", "", ""}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN becomes an empty cell, so the values after it keep their places.
  EXPECT_EQ(ArrayCellTexts(Variant(VariantArray{Variant(1.5), Variant(nan), Variant("x")})),
            QStringList({"1.5", "", "x"}));
}

TEST_F(Timeline, ThePeriodRowSetsTheColumnsAndTheTallestCellTheRows) {
  load(kCashFlows);
  TKRVTimelineControl& control = show();
  EXPECT_FALSE(control.isEnabled());
  ASSERT_EQ(control.ColCount(), 5);  // the longer cash-flow row is cut at the periods
  ASSERT_EQ(control.RowCount(), 4);  // periods, axis, two series
  // Column 0 is as wide as its widest text; the second check below pins that to "Cash flows".
  int widest = 0;
  for (const char* label : {"Year", "0", "Cash flows", "Rate"})
    widest = std::max(widest, control.MeasureText(label).width());
  EXPECT_EQ(control.ColWidth(0), widest);
  EXPECT_EQ(control.ColWidth(0), control.MeasureText("Cash flows").width());
  // The data columns keep the base width of 60, which gives the 4 * 60 = 240 in the total width
  // below.
  for (int column = 1; column < 5; ++column) EXPECT_EQ(control.ColWidth(column), 60);
  int tallest = 0;
  for (const char* text : {"Rate", "5", "@DIV{1", "0"}) tallest = std::max(tallest, control.MeasureText(text).height());
  // The 4 is the timeline's "gap", added once to the tallest text of the row.
  EXPECT_EQ(control.RowHeight(3), tallest + 4);
  EXPECT_EQ(control.RowHeight(1), control.MeasureText("0").height() + 4);
  EXPECT_EQ(control.size(), QSize(widest + 240, control.RowHeight(0) + control.RowHeight(1) + control.RowHeight(2) +
                                                    control.RowHeight(3)));

  // Markup that does not parse is measured (and drawn) as plain text.
  const CanvasFont& font = control.FormulaFont();
  EXPECT_EQ(control.MeasureText("@DIV{1"), QSize(measurer.textWidth(font.spec, "@DIV{1", font.pixelsPerInch),
                                                 measurer.metrics(font.spec, font.pixelsPerInch).height()));
}

// The axis cell (0, 20, 60, 44) of a column drawn on white.
QImage axisCell(TKRVTimelineControl& control, int column) {
  // The image is larger than the cell, so anything drawn past its right or bottom edge shows up.
  // The cell sits at x = 0 whatever the column, so the pixel checks use cell coordinates.
  QImage image(80, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Canvas canvas(painter);
  control.DrawCell(canvas, column, 1, QRect(0, 20, 60, 24));
  return image;
}

// The match is exact, so a grey, smoothed edge pixel counts as not black.
bool black(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); }

TEST_F(Timeline, TheAxisRunsBetweenTheCentresOfTheFirstAndLastPeriod) {
  TKRVTimeline& line = dynamic_cast<TKRVTimeline&>(*problem.ObjectManager().NewObject(ObjectKind::Timeline, "TL1"));
  TKRVTimelineControl control(line);
  control.SetGap(4);
  // Column 1 is the first period, column 2 has no label and column 4 is the last, which gives the
  // three ways of drawing the axis.
  control.SetCells({{"", "0", "", "2", "3"}});
  control.ComputeLayout();

  const QImage first = axisCell(control, 1);
  // The tick stands at the centre, x = 30, and leaves two pixels free at the top and bottom of the
  // 24-pixel cell.
  for (int y = 20; y < 44; ++y) EXPECT_EQ(black(first, 30, y), y >= 22 && y <= 41) << y;  // the tick
  // The axis is three pixels thick around the middle row, 20 + 12 = 32. In the first period it
  // starts at the centre and runs to the cell's edge at x = 59.
  for (int y : {31, 32, 33}) {
    EXPECT_FALSE(black(first, 29, y));
    for (int x = 30; x < 60; ++x) EXPECT_TRUE(black(first, x, y)) << x << "," << y;
    EXPECT_FALSE(black(first, 60, y));
  }
  EXPECT_FALSE(black(first, 45, 30));
  EXPECT_FALSE(black(first, 45, 34));

  const QImage unlabelled = axisCell(control, 2);  // dashed, no tick
  EXPECT_FALSE(black(unlabelled, 30, 25));
  // Dashes repeat every 24 pixels, 18 black and 6 blank: x = 0 to 17 is black, 18 to 23 blank, and
  // 24 starts the next dash.
  for (int x = 0; x < 60; ++x) EXPECT_EQ(black(unlabelled, x, 32), x % 24 < 18) << x;

  const QImage last = axisCell(control, 4);
  // Mirror image of the first period: the line enters at the left edge and stops at the centre
  // tick.
  EXPECT_TRUE(black(last, 0, 32));
  EXPECT_TRUE(black(last, 29, 32));
  EXPECT_TRUE(black(last, 30, 25));  // the tick
  EXPECT_FALSE(black(last, 31, 32));
  EXPECT_FALSE(black(last, 59, 32));
}

// A cell whose text is wider than its column draws inside its cell only: nothing runs
// into the neighbours. Rows: a period cell and a data cell x a word text and a number.
TEST_F(Timeline, AWideTextStaysInsideItsCell) {
  TKRVTimeline& line = dynamic_cast<TKRVTimeline&>(*problem.ObjectManager().NewObject(ObjectKind::Timeline, "TL1"));
  TKRVTimelineControl control(line);
  control.SetGap(4);
  for (const char* text : {"Cash flows of the whole year", "1234567890123456789"}) {
    // Row 1 is the axis, so the series is row 2.
    for (const int row : {0, 2}) {
      SCOPED_TRACE(testing::Message() << text << ", row " << row);
      control.SetCells({{"", text, "", ""}, {"", text, "", ""}});  // the periods, one series
      control.ComputeLayout();
      // The cell covers x = 80 to 139, leaving 80 pixels on its left and 100 on its right to catch
      // text running out on either side.
      QImage image(240, 30, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        Canvas canvas(painter);
        control.DrawCell(canvas, 1, row, QRect(80, 0, 60, 30));
      }
      int inside = 0, outside = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
          ++(x >= 80 && x < 140 ? inside : outside);
        }
      }
      EXPECT_EQ(outside, 0);
      // Without this check, a cell that drew nothing would pass.
      EXPECT_GT(inside, 0);
    }
  }
}

}  // namespace
}  // namespace krv
