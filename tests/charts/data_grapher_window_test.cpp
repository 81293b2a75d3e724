/*
 * Drives the Data Grapher window against a graph control placed in a rich view, and checks the
 * rows it offers, when Plot is enabled, and what Plot and Reset do. The fixture loads the
 * exercise, creates and refreshes the control, and each test binds the window to both with
 * SetGraph. Tests set radio buttons and combo boxes, call the click handlers directly, then read
 * the window, the data graph and the control's plots.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "charts/chart_window_place.h"
#include "charts/data_graph.h"
#include "charts/data_grapher_window.h"
#include "charts/xy_graph.h"
#include "chart_test_support.h"
#include "document/problem.h"
#include "graph/graph_axis.h"
#include "graph/graph_scatter.h"
#include "graph/xy_graph_control.h"
#include "platform/richtext/rich_view.h"

namespace krv {
namespace {

// No array is named Missing, so that series is left out of the combo boxes. Entry 0 is None, and
// entries 1, 2 and 3 stand for series 0, 1 and 3: list position and series index part ways after
// Cost.
const char* const kDataGrapherExercise =
    R"~(<krv><objects>)~"
    R"~(<array name="Year" comments="Year"><data expr="FillArray(8,2001,1)"/></array>)~"
    R"~(<array name="Sales" comments="Sales"><data expr="3"/><data expr="5"/><data expr="4"/><data expr="7"/>)~"
    R"~(<data expr="6"/><data expr="8"/><data expr="9"/><data expr="8"/></array>)~"
    R"~(<array name="Cost" comments="Cost"><data expr="FillArray(8,6,-0.5)"/></array>)~"
    R"~(<array name="Staff" comments="Staff"><data expr="FillArray(8,10,2)"/></array>)~"
    R"~(<xygraph name="G" size="custom" width="320" height="240" anisotropic="1" title="Sales and costs">)~"
    R"~(<xaxis min="2000" max="2010"/><yaxis min="0" max="10"/>)~"
    R"~(<datagraph numbersets="2"><XSeries arrayname="Year" min="2000" max="2009" inc="1" format="#"/>)~"
    R"~(<YSeries arrayname="Sales" min="0" max="10" inc="2" format="#"/>)~"
    R"~(<YSeries arrayname="Cost" min="0" max="10" inc="2" format="#"/>)~"
    R"~(<YSeries arrayname="Missing" min="0" max="10" inc="2"/>)~"
    R"~(<YSeries arrayname="Staff" min="0" max="30" inc="5" format="#"/></datagraph></xygraph>)~"
    R"~(</objects></krv>)~";

// Members are destroyed in reverse order, so the window goes first, then the placed control, the
// view and at last the problem.
struct DataGrapherFixture : ::testing::Test {
  TKRVProblem problem;
  rt::RichView view;
  std::unique_ptr<QWidget> placed;
  TKRVXYGraph* graph = nullptr;
  TKRVXYGraphControl* control = nullptr;
  TfrmDataGrapher window;

  DataGrapherFixture() {
    // A fixed work area keeps the window's position independent of the screen the tests run on.
    // The destructor takes it away again so that later tests do not inherit it.
    SetChartWorkArea([](const QPoint&) { return QRect(0, 0, 1024, 768); });
    problem.LoadFromBytes(kDataGrapherExercise);
    graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G"));
    // The unique_ptr owns the control; the control member is only a typed pointer to the same
    // object.
    placed.reset(graph->NewControl(view, {}, {}));
    control = dynamic_cast<TKRVXYGraphControl*>(placed.get());
    int offset = 0;
    graph->RefreshControl(view, control, offset);
    control->move(40, 30);
  }
  ~DataGrapherFixture() override { SetChartWorkArea(nullptr); }

  TKRVDataGraph& data() { return graph->GetDataGraph(); }
  QStringList RowLabels() {
    QStringList texts;
    for (QLabel* label : window.pnlMain->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      texts << label->text();
    return texts;
  }
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
  // sent by hand.
  void Choose(int row, int entry) {
    QComboBox* combo = window.Combos().at(static_cast<size_t>(row));
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
  }
  int ScatterCount() {
    int n = 0;
    for (int i = 0; i < control->GetPlotCount(); ++i)
      if (dynamic_cast<TQXGraphScatter*>(control->GetPlot(i))) ++n;
    return n;
  }
};

TEST_F(DataGrapherFixture, RowsFollowTheModeAndOfferTheSeriesWithArrays) {
  window.SetGraph(*graph, control);
  EXPECT_EQ(window.windowTitle(), "Data Grapher");
  EXPECT_TRUE(window.radTimeSeries2->isChecked());
  // The window lines up with the control's left edge, 20 pixels below its bottom.
  EXPECT_EQ(window.pos(), QPoint(40, 30 + control->height() + 20));
  ASSERT_EQ(window.Arrays.size(), 3u);  // the series without an array is not offered
  EXPECT_EQ(window.Arrays[2].Text, "Staff");
  // Series holds the index in the data graph's list, 3 for Staff, not the position 2 in Arrays.
  EXPECT_EQ(window.Arrays[2].Series, 3);
  EXPECT_EQ(window.Selections.size(), 2u);
  EXPECT_EQ(RowLabels(), (QStringList{"Y Axis1", "Y Axis2"}));
  QComboBox* first = window.Combos().at(0);
  ASSERT_EQ(first->count(), 4);
  EXPECT_EQ(first->itemText(0), "None");
  // QRect's right and bottom are one less than the true edge, hence the + 1 here and in the height
  // below. Both leave a margin of 10.
  EXPECT_EQ(first->geometry().right() + 1, window.width() - 10);
  EXPECT_EQ(window.height(), 80 + window.Combos().back()->geometry().bottom() + 1 + 10);
  EXPECT_FALSE(window.btnPlot->isEnabled());
  EXPECT_TRUE(window.chbPlotLines->isHidden());

  window.radTimeSeries->setChecked(true);
  // Setting a radio button from code does not emit clicked, so the handler is called directly to
  // rebuild the rows.
  window.radScatterClick();
  EXPECT_EQ(RowLabels(), (QStringList{"Y1", "Y2"}));  // "numbersets" 2 of four series

  window.radScatter->setChecked(true);
  window.radScatterClick();
  EXPECT_EQ(RowLabels(), (QStringList{"X Axis", "Y Axis"}));
  EXPECT_FALSE(window.chbPlotLines->isHidden());
  Choose(0, 1);
  EXPECT_FALSE(window.btnPlot->isEnabled());  // a scatter diagram needs both
  Choose(1, 3);
  EXPECT_TRUE(window.btnPlot->isEnabled());
}

TEST_F(DataGrapherFixture, PlotDrawsTheChosenSeriesAndResetRemovesThem) {
  window.SetGraph(*graph, control);
  // The picture and plot count are taken before anything is plotted, as the state Reset must bring
  // back.
  control->RebuildPicture();
  const QImage before = control->CurrentPicture();
  const int partsBefore = control->GetPlotCount();

  Choose(0, 1);
  Choose(1, 3);  // Staff on the alternate axis
  ASSERT_TRUE(window.btnPlot->isEnabled());
  window.btnPlotClick();
  EXPECT_EQ(data().Mode, TKRVDataGraph::ModeTimeSeries);
  EXPECT_TRUE(data().GetYSeries(0).Selected);
  // In this mode the second row means the alternate axis, and its entry 3 leads to series 3, whose
  // max of 30 appears on that axis below.
  EXPECT_EQ(data().GetYSeries(3).Axis, 1);
  EXPECT_EQ(ScatterCount(), 2);
  EXPECT_TRUE(control->AltYAxis().Visible());
  EXPECT_EQ(control->AltYAxis().Maximum(), 30);

  // The same array in two rows of Multiple Time Series plots once.
  window.radTimeSeries->setChecked(true);
  window.radScatterClick();
  Choose(1, 1);  // both rows Sales
  window.btnPlotClick();
  EXPECT_EQ(data().Mode, TKRVDataGraph::ModeMultipleTimeSeries);
  EXPECT_EQ(ScatterCount(), 1);

  window.radScatter->setChecked(true);
  window.radScatterClick();
  // Entries 1 and 2 are Sales and Cost, which become series indexes 0 and 1 because None takes
  // entry 0.
  Choose(0, 1);
  Choose(1, 2);
  window.chbPlotLines->setChecked(true);
  window.btnPlotClick();
  EXPECT_EQ(data().Mode, TKRVDataGraph::ModeScatter);
  EXPECT_EQ(data().ScatterX, 0);
  EXPECT_EQ(data().ScatterY, 1);
  EXPECT_TRUE(data().PlotLines);
  EXPECT_EQ(ScatterCount(), 1);

  window.btnResetClick();
  EXPECT_EQ(data().Mode, TKRVDataGraph::ModeNone);
  EXPECT_EQ(control->GetPlotCount(), partsBefore);
  control->RebuildPicture();
  // Comparing whole images also catches axis changes left over from plotting, which the plot count
  // would not show.
  EXPECT_EQ(control->CurrentPicture(), before);

  // The choices survive closing and reopening for the same graph.
  window.btnCancelClick();
  EXPECT_FALSE(window.isVisible());
  window.SetGraph(*graph, control);
  // Entry 1 was the last choice in the first row, and it has to outlast Reset as well as closing.
  EXPECT_EQ(window.Selections[0], 1);
}

// The window beside its graph with two series plotted: build/test-artifacts.
TEST_F(DataGrapherFixture, WritesAPictureOfTheWindowBesideItsGraph) {
  window.SetGraph(*graph, control);
  Choose(0, 1);
  Choose(1, 2);
  window.btnPlotClick();
  // Redraws first so that the saved image includes the series just plotted. The check only covers
  // that the file could be saved; its pixels are not compared.
  control->RebuildPicture();
  EXPECT_TRUE(test::SavePictureBeside(control->CurrentPicture(), window, "data_grapher"));
}

}  // namespace
}  // namespace krv
