#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <climits>
#include <memory>

#include "charts/chart_window_place.h"
#include "charts/data_graph.h"
#include "charts/data_grapher_window.h"
#include "charts/interactions_window.h"
#include "charts/xy_data_plots.h"
#include "charts/xy_graph.h"
#include "chart_test_support.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "graph/graph_axis.h"
#include "graph/graph_scatter.h"
#include "graph/xy_graph_control.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// k and m move the first curve; the second follows marks of the first; graph G2 is
// linked and holds a curve that follows too.
const char* const kInteractionsExercise =
    R"~(<krv><objects>)~"
    R"~(<var name="k" comments="Slope" format="#" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)~"
    R"~(<var name="m" comments="Shift" format="#.#" type="real"><constraint><incl><expr>1</expr></incl></constraint></var>)~"
    R"~(<var name="t" comments="Word" type="text"><constraint><incl><expr>"ab"</expr></incl></constraint></var>)~"
    R"~(<array name="XS"><data expr="2"/><data expr="10"/><data expr="1.5"/></array>)~"
    R"~(<array name="YS"><data expr="~k*2+~m"/><data expr="~k*10+~m"/><data expr="~k*1.5+~m"/></array>)~"
    R"~(<xygraph name="G" graphlinks="G2" size="large"><xaxis min="-20" max="40" tickspacing="5"/><yaxis min="-20" max="40" tickspacing="5"/>)~"
    R"~(<plot label="P1" title="the line" type="data" linecolor="clBlue" shiftcolor="clRed" drawlines="1"><data><pt x="~XS" y="~YS"/></data>)~"
    R"~(<Interaction xaxis="1" plotlinks="P2,G2:Q1"><Param varname="k" min="0" max="10" inc="1"/>)~"
    R"~(<Param varname="m" min="0" max="5" inc="0.5"/></Interaction></plot>)~"
    R"~(<plot label="P2" title="the diagonal" type="data" drawlines="1"><data><pt x="~XS" y="~XS"/></data><Interaction yaxis="1"/></plot>)~"
    R"~(</xygraph>)~"
    R"~(<xygraph name="G2"><xaxis min="-20" max="20"/><yaxis min="-20" max="20"/>)~"
    R"~(<plot label="Q1" title="follower" type="data" drawlines="1"><data><pt x="~XS" y="~XS"/></data></plot></xygraph>)~"
    R"~(</objects></krv>)~";

struct InteractionsFixture : ::testing::Test {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
  std::vector<std::unique_ptr<QWidget>> controls;
  TKRVXYGraph* graph = nullptr;
  TKRVXYGraph* graph2 = nullptr;
  TKRVXYGraphControl* control = nullptr;
  TfrmInteractions window;
  std::vector<int> sleeps;
  std::vector<QString> frameValues;
  qint64 now = 0;

  InteractionsFixture() {
    SetChartWorkArea([](const QPoint&) { return QRect(0, 0, 1024, 768); });
    problem.LoadFromBytes(kInteractionsExercise);
    graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G"));
    graph2 = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G2"));
    control = &place(*graph);
    place(*graph2);
    control->move(100, 50);
    window.Clock = [this] { return now += 30; };
    window.Sleep = [this](int ms) {
      sleeps.push_back(ms);
      frameValues.push_back(variable("k")->GetValue().toText());
    };
  }
  ~InteractionsFixture() override { SetChartWorkArea(nullptr); }

  TKRVXYGraphControl& place(TKRVXYGraph& g) {
    controls.emplace_back(g.NewControl(view, {}, {}));
    auto& placed = dynamic_cast<TKRVXYGraphControl&>(*controls.back());
    int offset = 0;
    g.RefreshControl(view, &placed, offset);
    return placed;
  }
  TKRVVariable* variable(const char* name) { return dynamic_cast<TKRVVariable*>(problem.FindObject(name)); }
  TKRVXYParam& param(int i) { return graph->GetPlot(0)->Interaction()->GetParam(i); }
  std::vector<QString> Texts(const std::vector<QLabel*>& labels) {
    std::vector<QString> texts;
    for (QLabel* label : labels) texts.push_back(label->text());
    return texts;
  }
  // The hints of the control's scatter parts.
  QStringList Hints(TQXCustomGraph& c) {
    QStringList hints;
    for (int i = 0; i < c.GetPlotCount(); ++i) hints << c.GetPlot(i)->Hint();
    return hints;
  }
  // Labels of pnlMain whose left edge is at x = left.
  QStringList LabelsOf(QWidget& panel) {
    QStringList texts;
    for (QLabel* label : panel.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) texts << label->text();
    return texts;
  }
};

TEST_F(InteractionsFixture, ListsTheCurvesAndPlacesItselfUnderTheGraph) {
  window.Setup(*graph, control);
  EXPECT_EQ(window.windowTitle(), "Graph Interactions");
  ASSERT_EQ(window.Curves.size(), 2u);
  EXPECT_EQ(window.Curves[1].first, "the diagonal");
  EXPECT_FALSE(window.lbxPlots->isHidden());
  EXPECT_EQ(window.lblSelect->text(), "Select a curve");
  EXPECT_EQ(window.lbxPlots->height(), 30 + 2 * window.lbxPlots->frameWidth());
  EXPECT_EQ(window.pnlTop->height(), 8 + window.lbxPlots->height() + 5);
  EXPECT_EQ(window.lbxPlots->currentRow(), 0);
  EXPECT_EQ(window.pos(), QPoint(100, 50 + control->height() + 20));
  // The client is as wide as the widest control + 10.
  int right = 0;
  for (QWidget* child : window.pnlMain->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    right = std::max(right, child->geometry().right() + 1);
  EXPECT_EQ(window.width(), right + 10);
  EXPECT_EQ(window.Sliders().size(), 2u);
  EXPECT_NE(window.XValueList(), nullptr);
  EXPECT_EQ(window.YValueList(), nullptr);

  // Near the screen's edge it moves back onto it.
  control->move(1000, 740);
  window.Setup(*graph, control);
  EXPECT_EQ(window.x() + window.width(), 1024);
  EXPECT_EQ(window.y() + window.height(), 768);

  // One curve: no list, its title in the label.
  graph->GetPlot(1)->FreeInteraction();
  window.Setup(*graph, control);
  EXPECT_TRUE(window.lbxPlots->isHidden());
  EXPECT_EQ(window.lblSelect->text(), "the line");
}

TEST_F(InteractionsFixture, TheCurveUnderThePointerIsPreselected) {
  control->resize(300, 300);
  control->RebuildPicture();
  // (10, 10) lies on the diagonal only.
  control->UpdateHint(QPoint(control->AxisX().ValueToPixel(10), control->AxisY().ValueToPixel(10)));
  ASSERT_TRUE(control->HintWindow() && control->HintWindow()->isVisible())
      << control->AxisX().ValueToPixel(10) << "," << control->AxisY().ValueToPixel(10) << " parts "
      << control->GetPlotCount();
  window.Setup(*graph, control);
  EXPECT_EQ(window.lbxPlots->currentRow(), 1);
  EXPECT_EQ(window.Sliders().size(), 0u);
  EXPECT_NE(window.YValueList(), nullptr);
}

TEST_F(InteractionsFixture, SlidersStandAtTheVariablesValues) {
  struct Case {
    const char *min, *max, *inc;
    int value;
    int steps, position;
    QString shown, minText, maxText, message;
  };
  const QString zero =
      "Increment for parameter k is set to zero.  This is not correct.  It must be set to a number greater than zero.";
  for (const Case& c : {Case{"0", "10", "0.5", 3, 20, 6, "3", "0", "10", ""},
                        Case{"0", "10", "0", 3, 10, 3, "3", "0", "10", zero},
                        Case{"5", "5", "1", 3, 0, 0, "5", "5", "5", ""},
                        Case{"0", "10^12", "10^-3", 3, INT_MAX, 0, "0", "0", "1000000000000", ""}}) {
    presenter.clear();
    param(0).Min.SetText(c.min);
    param(0).Max.SetText(c.max);
    param(0).Inc.SetText(c.inc);
    variable("k")->SetValue(c.value);
    window.Setup(*graph, control);
    SCOPED_TRACE(c.inc);
    QSlider* slider = window.Sliders().at(0);
    EXPECT_EQ(slider->maximum(), c.steps);
    EXPECT_EQ(slider->value(), c.position);
    EXPECT_EQ(window.ValueLabels.at(0)->text(), c.shown);
    const QStringList labels = LabelsOf(*window.pnlMain);
    EXPECT_TRUE(labels.contains(c.minText)) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(c.maxText)) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains("Slope"));
    EXPECT_TRUE(labels.contains("Current Value:  "));
    if (c.message.isEmpty()) {
      EXPECT_TRUE(presenter.messages().isEmpty());
    } else {
      ASSERT_EQ(presenter.messages().size(), 1);
      EXPECT_EQ(presenter.messages()[0].text, c.message);
    }
    EXPECT_EQ(window.Sliders().size(), 2u);  // the next slider is built as well
  }
}

TEST_F(InteractionsFixture, BadBoundsAreReportedAndTheSliderDoesNothing) {
  param(0).Min.SetText("1/");
  window.Setup(*graph, control);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
  EXPECT_TRUE(presenter.messages()[0].text.startsWith("Error getting min value for variable k\r\nExpression: 1/\r\n"
                                                      "Error: "))
      << presenter.messages()[0].text.toStdString();
  QSlider* slider = window.Sliders().at(0);
  slider->setValue(1);
  window.TrackBarMouseUp();
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(variable("k")->GetValue().toInt32(), 2);

  // A text variable stands at 0 with its minimum shown; the other sliders still work.
  presenter.clear();
  param(0).Min.SetText("0");
  param(0).VarName = "t";
  window.Setup(*graph, control);
  EXPECT_EQ(window.Sliders().at(0)->value(), 0);
  EXPECT_EQ(window.ValueLabels.at(0)->text(), "0");
  EXPECT_EQ(window.Sliders().size(), 2u);
  // A parameter whose variable does not exist gets no controls.
  param(0).VarName = "nothing";
  window.Setup(*graph, control);
  ASSERT_EQ(window.Sliders().size(), 1u);
  window.Sliders()[0]->setValue(5);
  EXPECT_EQ(window.ValueLabels.at(0)->text(), "2.5");
}

// Keys move a slider as the mouse does; letting the key go animates the graph to the value
// the label shows, once for a held key.
TEST_F(InteractionsFixture, AKeyLetGoOnASliderAnimatesAsAMouseRelease) {
  window.Setup(*graph, control);
  QSlider* k = window.Sliders().at(0);
  QTest::keyPress(k, Qt::Key_End);
  QTest::keyRelease(k, Qt::Key_End);
  EXPECT_EQ(window.ValueLabels.at(0)->text().toDouble(), variable("k")->GetValue().toDouble());
  EXPECT_EQ(sleeps.size(), 11u);
  EXPECT_TRUE(graph->Exploring);

  sleeps.clear();
  QKeyEvent held(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
  QTest::keyPress(k, Qt::Key_Left);
  QApplication::sendEvent(k, &held);
  EXPECT_TRUE(sleeps.empty()) << "a key still held";
  QTest::keyRelease(k, Qt::Key_Left);
  EXPECT_EQ(sleeps.size(), 11u);
  EXPECT_EQ(window.ValueLabels.at(0)->text().toDouble(), variable("k")->GetValue().toDouble());
}

TEST_F(InteractionsFixture, ReleasingASliderAnimatesInElevenFrames) {
  window.Setup(*graph, control);
  QSlider* k = window.Sliders().at(0);
  EXPECT_EQ(k->value(), 2);
  // A release at the old position animates nothing.
  k->setValue(3);
  k->setValue(2);
  window.TrackBarMouseUp();
  EXPECT_TRUE(sleeps.empty());

  k->setValue(4);
  EXPECT_EQ(window.ValueLabels.at(0)->text(), "4");
  // A release that arrives during the animation is ignored.
  window.Sleep = [this](int ms) {
    sleeps.push_back(ms);
    frameValues.push_back(variable("k")->GetValue().toText());
    window.TrackBarMouseUp();
  };
  window.TrackBarMouseUp();
  EXPECT_EQ(frameValues, (std::vector<QString>{"2", "2.2", "2.4", "2.6", "2.8", "3", "3.2", "3.4", "3.6", "3.8", "4"}));
  EXPECT_EQ(sleeps, std::vector<int>(11, 170));
  EXPECT_EQ(variable("k")->GetValue().toDouble(), 4.0);
  EXPECT_TRUE(graph->Exploring);
  EXPECT_TRUE(graph2->Exploring);
  // The moved curve and the starting one, with the changes in their hints.
  const QStringList hints = Hints(*control);
  EXPECT_TRUE(hints.contains("the line\r\nSlope = 4")) << hints.join('|').toStdString();
  EXPECT_TRUE(hints.contains("the line\r\nSlope = 2")) << hints.join('|').toStdString();

  // Two sliders moved before one release animate together.
  sleeps.clear();
  window.Sliders().at(0)->setValue(6);
  window.Sliders().at(1)->setValue(4);  // m = 2
  window.TrackBarMouseUp();
  EXPECT_EQ(sleeps.size(), 11u);
  EXPECT_EQ(variable("k")->GetValue().toDouble(), 6.0);
  EXPECT_EQ(variable("m")->GetValue().toDouble(), 2.0);

  // Reset Graph: every variable as before the first animation, no marks, sliders back.
  window.XValueList()->setCurrentIndex(1);
  window.btnResetGraphClick();
  EXPECT_EQ(variable("k")->GetValue().toDouble(), 2.0);
  EXPECT_EQ(variable("m")->GetValue().toDouble(), 1.0);
  EXPECT_FALSE(graph->Exploring);
  EXPECT_FALSE(graph2->Exploring);
  EXPECT_EQ(graph->GetPlot(0)->MarkerCount(), 0);
  EXPECT_EQ(graph->GetPlot(1)->MarkerCount(), 0);
  EXPECT_EQ(graph2->GetPlot(0)->MarkerCount(), 0);
  EXPECT_EQ(window.Sliders().at(0)->value(), 2);
  EXPECT_EQ(window.Sliders().at(1)->value(), 2);
  EXPECT_EQ(Hints(*control).size(), 2);  // no starting curves any more
}

TEST_F(InteractionsFixture, MarkedValuesTurnRedAndEarlierOnesGrey) {
  window.Setup(*graph, control);
  QComboBox* list = window.XValueList();
  ASSERT_NE(list, nullptr);
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  EXPECT_EQ(items, (QStringList{"Select a value to plot", "1.5", "2", "10"}));

  list->setCurrentIndex(2);  // x = 2
  TKRVXYPlot* p1 = graph->GetPlot(0);
  TKRVXYPlot* p2 = graph->GetPlot(1);
  TKRVXYPlot* q1 = graph2->GetPlot(0);
  ASSERT_EQ(p1->MarkerCount(), 1);
  EXPECT_EQ(p1->GetMarker(0).Value, 2);
  EXPECT_EQ(p1->GetMarker(0).Color, rtl::clRed);
  ASSERT_EQ(p2->MarkerCount(), 1);
  EXPECT_EQ(p2->GetMarker(0).OtherPlot, p1);
  ASSERT_EQ(q1->MarkerCount(), 1);
  EXPECT_EQ(q1->GetMarker(0).Color, rtl::clRed);

  list->setCurrentIndex(3);  // x = 10
  for (TKRVXYPlot* plot : {p1, p2, q1}) {
    ASSERT_EQ(plot->MarkerCount(), 2);
    EXPECT_EQ(plot->GetMarker(0).Color, rtl::RGB(128, 128, 128));
    EXPECT_EQ(plot->GetMarker(1).Color, rtl::clRed);
  }
  // The marks are drawn on both graphs: a labelled point at x = 10 on each curve.
  EXPECT_GT(control->GetLabelCount(), 0);
  EXPECT_GT(graph2->GetControl(0)->GetLabelCount(), 0);
}

TEST_F(InteractionsFixture, AClickOpensTheWindowOnceAndTheBuilderOpensNothing) {
  graph->GraphClick(*control, Qt::LeftButton, {}, 10, 10);
  auto* shown = dynamic_cast<TfrmInteractions*>(problem.InteractionWindow());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->Graph, graph);
  graph->GraphClick(*control, Qt::LeftButton, {}, 10, 10);
  EXPECT_EQ(problem.InteractionWindow(), shown);

  // A graph with a data graph replaces it by the Data Grapher.
  graph2->GetDataGraph().XSeries.ArrayName = "XS";
  graph2->GraphClick(*graph2->GetControl(0), Qt::LeftButton, {}, 10, 10);
  EXPECT_NE(dynamic_cast<TfrmDataGrapher*>(problem.InteractionWindow()), nullptr);

  // The window of a control that goes hides.
  problem.FreeInteractionWindow();
  graph->GraphClick(*control, Qt::LeftButton, {}, 10, 10);
  QPointer<QWidget> again = problem.InteractionWindow();
  ASSERT_TRUE(again && again->isVisible());
  controls.front().reset();
  EXPECT_TRUE(!again || !again->isVisible());
}

// The window beside its graph, as the student sees them: build/test-artifacts.
TEST_F(InteractionsFixture, WritesAPictureOfTheWindowBesideItsGraph) {
  window.Setup(*graph, control);
  window.Sliders().at(0)->setValue(4);
  window.TrackBarMouseUp();
  window.XValueList()->setCurrentIndex(3);
  control->RebuildPicture();
  EXPECT_TRUE(test::SavePictureBeside(control->CurrentPicture(), window, "graph_interactions"));
}

}  // namespace
}  // namespace krv
