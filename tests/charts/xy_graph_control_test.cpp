/*
 * Tests the live control of an XY graph: how an exercise's XML becomes axes, plots, labels,
 * regions, shapes, ticks and buttons on a widget, and how that widget answers clicks, keys,
 * printing and enlarging. The fixture loads an exercise, then makes and refreshes a control the
 * way the rich text does, and the tests read the result from the control, the graph or the
 * activity log. Modes such as preview, editing or printing belong to the problem and are read when
 * a control is set up, so tests set them before placing one. Dialogs are answered by a scripted
 * presenter, and the GIF writer is tested by itself too.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "charts/xy_graph.h"
#include "charts/xy_grapher_window.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "graph/editable_graph_object.h"
#include "graph/graph_axis.h"
#include "graph/graph_factory.h"
#include "graph/graph_objects.h"
#include "graph/graph_manager.h"
#include "graph/graph_label.h"
#include "graph/graph_palette.h"
#include "graph/graph_region.h"
#include "graph/graph_scatter.h"
#include "graph/graph_shape.h"
#include "graph/xy_graph_control.h"
#include "platform/canvas/gif_writer.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "support/file_size_limit.h"

namespace krv {
namespace {

// An exercise holding the graph element (and variables before it).
QByteArray Exercise(const QString& objects) {
  return ("<krv><objects>" + objects + "</objects></krv>").toUtf8();
}

// The controls are declared last and so destroyed first, while the problem and the view they were
// made from still exist.
struct LiveGraph : ::testing::Test {
  TKRVProblem problem;
  rt::RichView view;
  std::vector<std::unique_ptr<QWidget>> controls;

  // Each call reads a new exercise into the same problem, so the caller works with the returned
  // graph and not with one from an earlier load. The graph in the XML has to be named X1.
  TKRVXYGraph& load(const QString& objects) {
    problem.LoadFromBytes(Exercise(objects));
    auto* graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("X1"));
    EXPECT_TRUE(graph);
    return *graph;
  }
  // A control as the rich text places it: made, then refreshed.
  TKRVXYGraphControl& place(TKRVXYGraph& graph) {
    // The fixture owns the widget from here on and keeps it until the test ends, so one graph can
    // have several controls at a time. The cast to a reference throws if the graph made another
    // kind of widget.
    controls.emplace_back(graph.NewControl(view, {}, {}));
    auto& control = dynamic_cast<TKRVXYGraphControl&>(*controls.back());
    int offset = 0;
    graph.RefreshControl(view, &control, offset);
    // The picture is rebuilt at once, so tests can read the parts without waiting for a paint
    // event.
    control.RebuildPicture();
    return control;
  }
  QString log() { return problem.ActivityLog().join(u'\n'); }
};

TEST_F(LiveGraph, SizesFollowSizeAndStyleAndStayWithinBounds) {
  // The calculator style has its own, flatter sizes, but a custom size is taken as given in either
  // style. Both dimensions are held between 1 and 4096, so 100000 by 0 becomes 4096 by 1.
  struct Case {
    QString attributes;
    QSize size;
  } cases[] = {
      {"", {105, 105}},
      {R"(size="medium")", {150, 150}},
      {R"(size="large")", {230, 230}},
      {R"(size="xlarge")", {320, 320}},
      {R"(style="ti82")", {105, 70}},
      {R"(size="medium" style="ti82")", {150, 100}},
      {R"(size="large" style="ti82")", {230, 140}},
      {R"(size="xlarge" style="ti82")", {320, 210}},
      {R"(size="custom" width="300" height="200")", {300, 200}},
      {R"(size="custom" width="300" height="200" style="ti82")", {300, 200}},
      {R"(size="custom" width="100000" height="0")", {4096, 1}},
  };
  for (const Case& c : cases) {
    TKRVXYGraph& graph = load(QString("<xygraph name=\"X1\" %1/>").arg(c.attributes));
    EXPECT_EQ(place(graph).size(), c.size) << c.attributes.toStdString();
  }
  // The stored size is written back as it was read.
  TKRVXYGraph& graph = load(R"(<xygraph name="X1" size="custom" width="100000" height="230"/>)");
  place(graph);
  // The limits apply to the widget alone. If they were written back to the graph, opening and
  // saving an exercise would change it.
  EXPECT_EQ(graph.CustomWidth, 100000);
}

TEST_F(LiveGraph, CalculatorStyleDrawsWithoutLabelsTitlesOrGridAndOutlinesThePlot) {
  // The XML asks for a grid, titles and labels, so the checks show that the style overrides them
  // and not merely that they were absent.
  TKRVXYGraph& graph = load(
      R"(<xygraph name="X1" grid="1" style="ti82" size="xlarge" title="T">)"
      R"(<xaxis title="x" min="-5" max="5" tickspacing="1" labelspacing="1"/>)"
      R"(<yaxis title="y" min="-5" max="5" tickspacing="1" labelspacing="1"/></xygraph>)");
  TKRVXYGraphControl& control = place(graph);
  EXPECT_FALSE(control.ShowGrid());
  EXPECT_TRUE(control.ShowOutline());
  EXPECT_FALSE(control.Isotropic());
  EXPECT_EQ(control.AxisX().LabelSpacing(), 0);
  EXPECT_EQ(control.AxisX().Title(), "");
  EXPECT_EQ(control.AxisX().TickStyle(), tkInverted);
  EXPECT_FALSE(control.AxisY().ShowMaxArrow());
  EXPECT_EQ(control.AxisX().LabelFont().face, "Courier New");
  EXPECT_EQ(control.MarginLeft(), 6);
  EXPECT_EQ(control.MarginTop(), 15);
}

TEST_F(LiveGraph, AFailingSettingIsLoggedCountsAsZeroAndTheRestIsDrawn) {
  // The minimum and the label's y are unfinished expressions. The minimum falls back to 0 and the
  // axis is still used, while a label without a position is left out altogether.
  TKRVXYGraph& graph = load(
      R"(<xygraph name="X1"><xaxis min="1/" max="10" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/>)"
      R"(<plot type="function" fx="x"/><label x="1" y="~nosuch+" text="T"/></xygraph>)");
  TKRVXYGraphControl& control = place(graph);
  EXPECT_EQ(control.AxisX().Minimum(), 0);
  EXPECT_EQ(control.AxisX().Maximum(), 10);
  EXPECT_EQ(control.GetPlotCount(), 1);
  // The log entry names the object and the setting, so the author can find the expression that
  // failed.
  EXPECT_TRUE(log().contains("Error in object X1 setting xmin")) << log().toStdString();
  EXPECT_TRUE(log().contains("Error creating graph label <T> for graph X1.")) << log().toStdString();
  EXPECT_EQ(control.GetLabelCount(), 0);
}

TEST_F(LiveGraph, PartsArePlacedFromTheirExpressions) {
  TKRVXYGraph& graph = load(
      R"(<xygraph name="X1" size="xlarge"><xaxis min="-10" max="10" tickspacing="1"/>)"
      R"(<yaxis min="-10" max="10" tickspacing="1"/>)"
      R"(<label x="3" y="4" units="ytick" text="Y"/>)"
      R"(<region x="2"/><region x="2" y="0" xoff="5"/>)"
      R"(<shape><data><pt x="1" y="1"/><pt x="2" y="2"/><pt x="3" y="1"/></data></shape>)"
      R"(<shape linecolor="clRed" condlinecolor="clBlue" condexpr="@2.y=5">)"
      R"(<data><pt x="1" y="1"/><pt x="2" y="5"/><pt x="3" y="1"/></data></shape>)"
      R"(<shape><data><pt x="[1,2,3]" y="[1,2]"/></data></shape></xygraph>)");
  TKRVXYGraphControl& control = place(graph);
  ASSERT_EQ(control.GetLabelCount(), 1);
  auto* label = dynamic_cast<TQXGraphLabel*>(control.GetLabel(0));
  // With the unit ytick the label's x expression is the place on the Y axis, here 3, and its y
  // expression the distance from it. That is why the 4 turns up in the margin, as 2 + 4, and not
  // as a location.
  EXPECT_EQ(label->LocationY(), 3);
  EXPECT_EQ(label->LocationX(), 0);
  EXPECT_EQ(label->LocationUnits(), YAxis);
  EXPECT_EQ(label->LabelMargin(), 2 + 4);  // the default margin grown by the offset

  ASSERT_EQ(control.GetRegionCount(), 2);
  auto* seeded = dynamic_cast<TQXGraphRegion*>(control.GetRegion(0));
  auto* moved = dynamic_cast<TQXGraphRegion*>(control.GetRegion(1));
  EXPECT_EQ(seeded->LocationY(), 0);  // a missing "y" reads as 0
  // Both regions have the same coordinates once the missing y reads as 0, so the difference
  // between their seeds comes from the offset alone.
  EXPECT_EQ(moved->SeedX() - seeded->SeedX(), 10);

  // Three vertices against two y values: the third point is not drawn, nor the shape.
  ASSERT_EQ(control.GetShapeCount(), 2);
  // The longer list sets the number of points, so the shape has three, and the third has no y. The
  // graph keeps such a shape while the control leaves it out.
  EXPECT_EQ(graph.GetShape(2)->PointCount(), 3);
  EXPECT_TRUE(std::isnan(graph.GetShape(2)->GetPointValue(2).Y));
  // "@2.y" in the condition is the second point's y.
  auto* conditional = dynamic_cast<TQXGraphShape*>(control.GetShape(1));
  // The second point is (2, 5), so the condition holds and the conditional blue replaces the red.
  EXPECT_EQ(conditional->LineColor(), Color32FromColor(rtl::clBlue));
}

TEST_F(LiveGraph, LabelsNameTheGraphsLabelledPlots) {
  // The delimiter x is needed because the label's expression ends in a parenthesis followed by a
  // quote. P has the value 2 at x = 2, and Q does not exist, so the second label cannot be
  // evaluated.
  TKRVXYGraph& graph = load(R"x(<xygraph name="X1" size="xlarge"><xaxis min="-6" max="6"/><yaxis min="-6" max="6"/>)x"
                            R"x(<plot label="P" type="function" fx="x^2/2"/><label x="2" y="@P.Y(2)" text="on P"/>)x"
                            R"x(<label x="1" y="@Q.Y(1)" text="no Q"/></xygraph>)x");
  TKRVXYGraphControl& control = place(graph);
  ASSERT_EQ(control.GetLabelCount(), 1);  // the label naming no plot is left out
  EXPECT_TRUE(std::isfinite(dynamic_cast<TQXGraphLabel*>(control.GetLabel(0))->LocationY()));
  EXPECT_TRUE(log().contains("no Q")) << log().toStdString();
}

TEST_F(LiveGraph, DataPlotsNormalCurvesAndHistogramsEnterTheSetUp) {
  // One graph holds all kinds of plots, together with labels at intersections and a region, to
  // show that they work side by side in a single set-up.
  TKRVXYGraph& graph = load(
      R"(<array name="A"><data expr="1"/><data expr="2"/></array>)"
      R"(<xygraph name="X1" size="xlarge"><xaxis min="-10" max="10" tickspacing="1"/>)"
      R"(<yaxis min="-10" max="10" tickspacing="1"/>)"
      R"(<plot hide="1" type="normal" mu="0" sd="1"><sig1marker showline="1"/></plot>)"
      R"(<plot label="P1" type="data"><data><pt x="0" y="0"/><pt x="4" y="4"/></data></plot>)"
      R"(<plot label="P2" type="data"><data><pt x="0" y="4"/><pt x="4" y="0"/></data></plot>)"
      R"(<plot label="F" type="function" fx="4-x"/>)"
      R"(<plot type="histogram" dataset="1" showhistogram="1" dataarray="A">)"
      R"(<data><pt x="0" y="2" datalabel="low"/><pt x="2" y="4"/></data></plot>)"
      R"(<label units="intersect" plotint1="P1" plotint2="P2" text="X"/>)"
      R"(<label units="intersect" plotint1="P1" plotint2="F" text="none"/>)"
      R"(<region x="5" y="5"/></xygraph>)");
  TKRVXYGraphControl& control = place(graph);
  // The hidden normal curve still brings its marker line when the graph has a region.
  int lines = 0;
  // Other scatter parts are on the control too, so the marker line is picked out as the one that
  // stores its data and is visible.
  for (int i = 0; i < control.GetPlotCount(); ++i) {
    auto* plot = dynamic_cast<TQXGraphScatter*>(control.GetPlot(i));
    if (plot && plot->StoreData() && plot->Visible()) ++lines;
  }
  EXPECT_EQ(lines, 1);
  // Only the intersection of the two data plots is labelled.
  ASSERT_EQ(control.GetLabelCount(), 1);
  auto* label = dynamic_cast<TQXGraphLabel*>(control.GetLabel(0));
  // P1 and P2 cross at (2, 2). F runs through the same point but is a function, so the second
  // label finds no intersection and is not made.
  EXPECT_DOUBLE_EQ(label->LocationX(), 2);
  EXPECT_DOUBLE_EQ(label->LocationY(), 2);
  // The labelled class gives its X tick at its midpoint.
  control.AxisX().BuildTickList();
  int found = 0;
  for (const TQXGraphTick& tick : *control.AxisX().TickList())
    if (tick.LabelText == "low") {
      ++found;
      // The labelled class runs from 0 to 2, which puts its midpoint at 1.
      EXPECT_EQ(tick.Value, 1);
      EXPECT_EQ(tick.MarkKind, 2);
    }
  EXPECT_EQ(found, 1);
}

TEST_F(LiveGraph, CustomTicksStayWhenTheAutomaticOnesAreHidden) {
  // The second custom tick has an unfinished expression and is dropped without taking the first
  // one with it. The enlarged settings are given for the Y axis alone.
  TKRVXYGraph& graph = load(
      R"(<xygraph name="X1" hidexticks="1"><xaxis min="-5" max="5" tickspacing="1"/>)"
      R"(<yaxis min="-5" max="5" tickspacing="1" enlargedticks="1" tickspacingenlarged="0.5"/>)"
      R"(<xtick value="2.5" type="major"/><xtick value="1/"/></xygraph>)");
  TKRVXYGraphControl& control = place(graph);
  control.AxisX().BuildTickList();
  ASSERT_TRUE(control.AxisX().TickList());
  ASSERT_EQ(control.AxisX().TickList()->Count(), 1);
  EXPECT_EQ((*control.AxisX().TickList())[0].Value, 2.5);
  // A tick without a label of its own shows its value.
  EXPECT_EQ((*control.AxisX().TickList())[0].LabelText, "2.5");
  EXPECT_EQ(control.AxisX().LabelSpacing(), 0);
  // The graph in the text ignores the enlarged spacing; it is for the window.
  EXPECT_FALSE(control.AxisY().Zoomed);

  // The enlarged view takes the enlarged settings of the axes that have them.
  ui::ScriptedPresenter presenter;
  const ui::PresenterScope scope(presenter);
  // The starting values are the opposite of what is expected, so the checks also fail if the
  // callback never runs.
  double xSpacing = 0, ySpacing = 0;
  bool xZoomed = true, yZoomed = false;
  // The values are copied out here because the window's control can be read while the window is
  // open, not after ShowEnlarged has returned.
  graph.OnEnlargeCreated = [&](TFrmXYGrapher& window) {
    xSpacing = window.Control().AxisX().TickSpacing();
    ySpacing = window.Control().AxisY().TickSpacing();
    xZoomed = window.Control().AxisX().Zoomed;
    yZoomed = window.Control().AxisY().Zoomed;
  };
  graph.ShowEnlarged();
  EXPECT_EQ(xSpacing, 1);
  EXPECT_FALSE(xZoomed);
  EXPECT_EQ(ySpacing, 0.5);
  EXPECT_TRUE(yZoomed);
}

TEST_F(LiveGraph, TheZoomButtonSitsInItsCornerAndKeepsTheTitleClear) {
  // The title is inset just where it shares an edge with the button. In the first case both are at
  // the top, in the second the button alone is, and in the third it has moved to the title's edge.
  // Without a button there is no inset.
  struct Case {
    QString attributes;
    bool button;
    bool insets;
  } cases[] = {
      {R"(titlepos="top")", true, true},
      {R"(zoombtn="North-West")", true, false},
      {R"(zoombtn="south-west")", true, true},
      {R"(zoombtn="None")", false, false},
  };
  for (const Case& c : cases) {
    TKRVXYGraph& graph = load(QString(R"(<xygraph name="X1" title="T" %1/>)").arg(c.attributes));
    TKRVXYGraphControl& control = place(graph);
    ui::FaceButton* button = control.ZoomButtonControl();
    ASSERT_EQ(button != nullptr, c.button) << c.attributes.toStdString();
    const int inset = c.insets ? button->width() : 0;
    // Both sides get the button's width, although the button stands on one side, so the title's
    // space stays symmetrical.
    EXPECT_EQ(control.TitleInsetLeft, inset) << c.attributes.toStdString();
    EXPECT_EQ(control.TitleInsetRight, inset);
    if (!button) continue;
    EXPECT_EQ(button->toolTip(), "Click to enlarge graph");
    // Qt holds back the resize event of a hidden widget until it is shown, so the control is shown
    // first to make the button move at once.
    control.show();
    control.resize(300, 300);  // the button keeps its corner
    if (c.attributes.contains("North-West")) {
      EXPECT_EQ(button->pos(), QPoint(0, 0));
    } else if (c.attributes.contains("south-west")) {
      EXPECT_EQ(button->pos(), QPoint(0, 300 - button->height()));
    } else {
      // Without an attribute the button sits in the upper right corner.
      EXPECT_EQ(button->pos(), QPoint(300 - button->width(), 0));
    }
  }
}

// Set-ups one after another on one control: the enlarge button stays the same widget
// while it is wanted, moves with its corner, opens the window once a click, and goes
// when a set-up wants none.
TEST_F(LiveGraph, TheZoomButtonOutlivesASetUpThatKeepsIt) {
  TKRVXYGraph& graph = load(R"(<xygraph name="X1" title="T" titlepos="top"/>)");
  TKRVXYGraphControl& control = place(graph);
  int enlarged = 0;
  graph.SetOnEnlarge([&](XYGraphLink&) { ++enlarged; });
  // Counts the real child widgets, so a button left behind by an earlier set-up would show even if
  // the control no longer pointed to it.
  auto buttons = [&] { return control.findChildren<ui::FaceButton*>().size(); };
  // A QPointer becomes null when its widget is deleted, so comparing it after a set-up cannot
  // touch a dead button.
  QPointer<ui::FaceButton> first = control.ZoomButtonControl();
  ASSERT_TRUE(first);
  struct Step {
    int corner;
    bool interactive;
    bool sameButton;
    int buttons;
  } steps[] = {
      {1, true, true, 1},    // set up again: the button stays
      {2, true, true, 1},    // another corner: moved, not made anew
      {1, false, false, 0},  // printing: no button
      {1, true, false, 1},   // made again
      {0, true, false, 0},   // "None"
  };
  for (const Step& step : steps) {
    QPointer<ui::FaceButton> before = control.ZoomButtonControl();
    graph.ZoomButton = step.corner;
    graph.SetupControl(control, step.interactive);
    // The number shown on failure joins corner and mode: 21 is corner 2, interactive, and 10 is
    // corner 1 while printing.
    SCOPED_TRACE(step.corner * 10 + step.interactive);
    EXPECT_EQ(buttons(), step.buttons);
    ui::FaceButton* button = control.ZoomButtonControl();
    EXPECT_EQ(button != nullptr, step.buttons == 1);
    if (step.sameButton) EXPECT_EQ(button, before.data());
    else if (button) EXPECT_NE(button, before.data());
    if (!button) continue;
    EXPECT_EQ(button->pos(), step.corner == 2 ? QPoint(0, 0) : QPoint(control.width() - button->width(), 0));
    EXPECT_EQ(control.TitleInsetLeft, button->width());
    enlarged = 0;
    button->click();
    // Exactly one call per click shows that repeated set-ups of the same button do not connect the
    // handler again.
    EXPECT_EQ(enlarged, 1);
  }
}

TEST_F(LiveGraph, ADoubleClickEnlargesUnlessTheGraphHasInteractions) {
  ui::ScriptedPresenter presenter;
  const ui::PresenterScope scope(presenter);
  TKRVXYGraph& graph = load(R"(<xygraph name="X1" size="small" style="ti82"/>)");
  TKRVXYGraphControl& control = place(graph);
  QSize panel;
  // The panel's size is taken while the window exists, for comparison after it has closed.
  graph.OnEnlargeCreated = [&](TFrmXYGrapher& window) {
    window.adjustSize();
    panel = window.GraphPanel()->minimumSize();
  };
  int okCalls = 0;
  graph.OnEnlargeOK = [&](TFrmXYGrapher&) { ++okCalls; };
  // The answer is given in advance because the dialog opens and closes within the double click.
  // Accepting it is what leads to the OK callback.
  presenter.answerDialog(QDialog::Accepted);
  ASSERT_TRUE(control.OnDblClick);
  control.OnDblClick(control);
  ASSERT_EQ(presenter.records().size(), 1);
  EXPECT_EQ(presenter.records()[0].text, "frmXYGrapher");
  // A small calculator graph is 105 by 70, a ratio of 1.5, so the panel is 350 wide and 350 / 1.5,
  // rounded to 233, high.
  EXPECT_EQ(panel, QSize(350, 233));
  EXPECT_EQ(okCalls, 1);

  // A zero custom size counts as ratio 1.
  TKRVXYGraph& flat = load(R"(<xygraph name="X1" size="custom" width="0" height="0" style="ti82"/>)");
  place(flat);
  flat.OnEnlargeCreated = [&](TFrmXYGrapher& window) { panel = window.GraphPanel()->minimumSize(); };
  flat.ShowEnlarged();
  EXPECT_EQ(panel, QSize(350, 350));

  // With interactions a double click opens nothing; a click asks for the window.
  TKRVXYGraph& explored = load(
      R"(<var name="A" type="int"/><xygraph name="X1"><plot type="function" fx="~A*x">)"
      R"(<Interaction><Param varname="A" min="1" max="3" inc="1"/></Interaction></plot></xygraph>)");
  // The handler for a double click is still called directly here; with an interaction on the plot
  // it must do nothing by itself.
  TKRVXYGraphControl& exploredControl = place(explored);
  presenter.clear();
  exploredControl.OnDblClick(exploredControl);
  EXPECT_TRUE(presenter.records().isEmpty());
  EXPECT_TRUE(exploredControl.OnGraphClick);
  problem.SetAuthoring(true);
  // The same graph gets another control after the switch to authoring, and this one has no click
  // handler.
  TKRVXYGraphControl& authored = place(explored);
  EXPECT_FALSE(authored.OnGraphClick);
}

// Goes through the menu of the preview from the right click to the written file. The mode is set
// before the control is placed.
TEST_F(LiveGraph, ThePreviewMenuSavesAGifAndCopiesThePicture) {
  problem.SetPreviewMode(true);
  TKRVXYGraph& graph = load(
      R"(<xygraph name="X1" size="large"><xaxis min="-5" max="5" tickspacing="1"/>)"
      R"(<yaxis min="-5" max="5" tickspacing="1"/></xygraph>)");
  TKRVXYGraphControl& control = place(graph);
  QTemporaryDir dir;
  const QString file = dir.filePath("graph.gif");
  ui::ScriptedPresenter presenter;
  const ui::PresenterScope scope(presenter);
  // The file name has to be waiting before the action is triggered, since the save dialog asks for
  // it at once.
  presenter.answerFile(file);
  emit control.PlotRightMouseDown(10, 10, 0, 0);
  QMenu* menu = graph.PreviewMenu();
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "Save GIF Image...");
  EXPECT_EQ(menu->actions()[1]->text(), "Copy to Clipboard");
  // The actions are triggered directly afterwards, so the menu itself does not have to stay open.
  menu->hide();
  menu->actions()[0]->trigger();
  ASSERT_EQ(presenter.records().size(), 1);
  EXPECT_EQ(presenter.records()[0].caption, "Save Graph as GIF image");
  const QImage gif(file, "GIF");
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(gif.size(), control.size());
  // The X axis row: axis colour between the ticks.
  const int row = control.AxisY().ValueToPixel(0);
  const int column = control.AxisX().ValueToPixel(0.5);
  EXPECT_EQ(QColor(gif.pixel(column, row)), QColor(64, 64, 64));

  menu->actions()[1]->trigger();
  EXPECT_EQ(QApplication::clipboard()->image().size(), control.size());
}

TEST(GifWriter, WritesAPictureQtReadsBackWithManyColours) {
  // A GIF colour table holds at most 256 colours, and this gradient has far more, so colours have
  // to be merged. The full row of one grey is common enough that it must survive exactly.
  QImage image(300, 40, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y * 6));
  for (int x = 0; x < image.width(); ++x) image.setPixel(x, 20, qRgb(64, 64, 64));
  const QByteArray bytes = EncodeGif(image);
  QImage back;
  ASSERT_TRUE(back.loadFromData(bytes, "GIF"));
  EXPECT_EQ(back.size(), image.size());
  EXPECT_EQ(QColor(back.pixel(150, 20)), QColor(64, 64, 64));
  // An empty image gives no bytes instead of a broken file.
  EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
}

// A picture that cannot be written whole leaves the file that was there as it was.
TEST(GifWriter, AFailedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("graph.gif");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older picture");
  old.close();
  QImage image(200, 200, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y, (x * y) % 256));
  std::string error;
  {
    // The limit of 64 bytes stops the write part-way, since the noisy 200 by 200 picture needs
    // much more. The block ends the limit before the old file is read again.
    test::FileSizeLimit limit(64);
    try {
      WriteGifFile(image, path);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  // The message joins the path with the system's own reason, so the user learns why the save
  // failed.
  EXPECT_EQ(error, "Cannot create file \"" + path.toStdString() + "\". File too large");
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "an older picture");
}

// A graph can have a screen control and a print control at the same time. The active one is the
// print control while the problem is printing and the screen control otherwise.
TEST_F(LiveGraph, ControlsInTheBuilderAndWhilePrinting) {
  problem.SetEditMode(true);
  TKRVXYGraph& graph = load(R"(<xygraph name="X1"/>)");
  TKRVXYGraphControl& edited = place(graph);
  EXPECT_FALSE(edited.isEnabled());
  // In the builder the control is disabled and takes the problem's colour for objects.
  EXPECT_EQ(edited.Color(), problem.ObjectColor());
  problem.SetEditMode(false);
  problem.SetPrinting(true);
  TKRVXYGraphControl& printed = place(graph);
  EXPECT_EQ(graph.PrintControl(), &printed);
  EXPECT_EQ(graph.ActiveControl(), &printed);
  // Placing a control for printing must not replace the one on the screen, or the graph would lose
  // it when printing ends.
  EXPECT_EQ(graph.Control(), &edited);
  EXPECT_FALSE(printed.ZoomButtonControl());
  problem.SetPrinting(false);
  EXPECT_EQ(graph.ActiveControl(), &edited);
  EXPECT_EQ(graph.ControlCount(), 2);
  // Destroying the widgets takes them off the graph's books, so it is left with no pointer to a
  // dead control.
  controls.clear();
  EXPECT_EQ(graph.ControlCount(), 0);
  EXPECT_EQ(graph.ActiveControl(), nullptr);
}

TEST_F(LiveGraph, TheControlFontIsTimesInTheSizeAndStyleOfTheFirstTextStyle) {
  TKRVXYGraph& graph = load(R"(<xygraph name="X1"/>)");
  // The first style is changed after the load and handed to the view before the control is placed,
  // since the font is worked out at that time.
  rt::TextStyle& first = problem.StyleSheet().textStyles.front();
  first.fontName = QStringLiteral("Arial");
  first.size = 14;
  first.bold = true;
  view.setStyles(problem.SharedStyleSheet());
  const FontSpec font = place(graph).GraphFont();
  // The style's own face, Arial, is ignored; its size and its bold setting are taken over.
  EXPECT_EQ(font.face, "Times New Roman");
  EXPECT_EQ(font.pointSize, 14);
  EXPECT_TRUE(font.bold);
  EXPECT_FALSE(font.italic);
}

TEST_F(LiveGraph, PreDrawnObjectsArePlacedAsTheAuthorsNotAsDrawn) {
  // Of the three objects the hexagon is of no known kind, so two are placed and it is passed over.
  const QString xml = R"(<xygraph name="X1"><drawobjects><object type="point"><point x="1" y="1"/></object>)"
                      R"(<object type="arrow1"><point x="-5" y="-5"/><point x="-3" y="-1"/></object><object type="hexagon"/></drawobjects></xygraph>)";
  TKRVXYGraph& graph = load(xml);
  TKRVXYGraphControl& control = place(graph);
  TGraphManager& manager = control.GraphManager();
  EXPECT_EQ(manager.ObjectCount(), 0);  // tag 0: not the student's
  int placed = 0;
  for (int i = 0; i < control.GetPartCount(); ++i) {
    auto* drawn = dynamic_cast<IEditableGraphObject*>(control.GetPart(i));
    // The control's parts include others besides drawn objects, and the cast sorts those out.
    if (!drawn) continue;
    ++placed;
    EXPECT_EQ(control.GetPart(i)->Tag(), 0);
    if (drawn->GetObjectType() == gkArrow) {
      // The arrow has no colour in the XML and gets red.
      EXPECT_EQ(drawn->GetColor(), rtl::RGB(255, 0, 0));
    }
  }
  EXPECT_EQ(placed, 2);
  EXPECT_EQ(manager.ToolCode(), 1);
  // Refreshing places them anew, not twice.
  int offset = 0;
  // A refresh runs the whole set-up again. The objects from the first run have to go before they
  // are placed once more, or there would be four.
  graph.RefreshControl(view, &control, offset);
  int again = 0;
  for (int i = 0; i < control.GetPartCount(); ++i) again += dynamic_cast<IEditableGraphObject*>(control.GetPart(i)) != nullptr;
  EXPECT_EQ(again, 2);
  // While the player steps through a list of exercises the tool is left alone.
  problem.SetExerciseList(true);
  TKRVXYGraphControl& listed = place(graph);
  EXPECT_EQ(listed.GraphManager().ToolCode(), 0);
}

TEST_F(LiveGraph, EnterIsTakenOnlyWithAHandler) {
  TKRVXYGraph& graph = load(R"(<xygraph name="X1"/>)");
  TKRVXYGraphControl& control = place(graph);
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // A new Qt event starts out accepted, so it is set to ignored first; otherwise the check could
  // not tell whether the control had taken the key.
  plain.ignore();
  QApplication::sendEvent(&control, &plain);
  EXPECT_FALSE(plain.isAccepted());
  int entered = 0;
  control.OnEnterKey = [&](TKRVXYGraphControl&) { ++entered; };
  QKeyEvent handled(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&control, &handled);
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(handled.isAccepted());
}

TEST_F(LiveGraph, ThePaletteGrowsTheControlOnceAndAsksForAToolOnAPlotClick) {
  TKRVXYGraph& graph = load(R"(<xygraph name="X1"/>)");
  TKRVXYGraphControl& control = place(graph);
  const int height = control.height();
  control.SetShowPalette(true);
  // The second call is deliberate: showing a palette that is already there must not add its height
  // again.
  control.SetShowPalette(true);
  ASSERT_NE(control.Palette(), nullptr);
  EXPECT_EQ(control.height(), height + control.Palette()->height());
  ui::ScriptedPresenter presenter;
  const ui::PresenterScope scope(presenter);
  const PixelRect& plot = control.PlotRect();
  const QPoint centre((plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2);
  // No tool has been chosen, so a click into the plot brings up the message instead of drawing.
  QTest::mouseClick(&control, Qt::LeftButton, {}, centre);
  ASSERT_EQ(presenter.records().size(), 1);
  EXPECT_EQ(presenter.records()[0].text, "Select a tool from the palette.");
  control.SetShowPalette(false);
  EXPECT_EQ(control.height(), height);
}

// Every tool of the palette shows, also under a graph narrower than the palette; the
// plot keeps its size.
TEST_F(LiveGraph, AGraphNarrowerThanItsPaletteGrowsToShowEveryTool) {
  for (const char* size : {"small", "medium", "large"}) {
    TKRVXYGraph& graph = load(QStringLiteral(R"(<xygraph name="X1" size="%1"/>)").arg(QLatin1String(size)));
    TKRVXYGraphControl& control = place(graph);
    const QSize before = control.size();
    control.grab();  // lays the plot out
    // This is a copy, not a reference, because PlotRect refers to the control's own rectangle,
    // which changes once the palette is shown.
    const PixelRect plot = control.PlotRect();
    control.SetShowPalette(true);
    control.grab();
    const QWidget& palette = *control.Palette();
    // The control widens just when the palette is the wider of the two, and a graph that is wide
    // enough keeps its width.
    EXPECT_EQ(control.width(), std::max(before.width(), palette.width())) << size;
    EXPECT_EQ(control.PlotRect().Width(), plot.Width()) << size;
    EXPECT_EQ(control.PlotRect().Height(), plot.Height()) << size;
    for (const QWidget* tool : palette.findChildren<QWidget*>()) {
      // Hidden children take no part in what the user sees, so their position does not matter.
      if (tool->isHidden()) continue;
      // Positions are relative to the palette and are mapped to the control, whose rectangle must
      // contain the whole tool and not only its corner.
      const QRect shown(palette.mapTo(&control, tool->pos()), tool->size());
      EXPECT_TRUE(control.rect().contains(shown)) << size << " " << tool->toolTip().toStdString();
    }
    control.SetShowPalette(false);
    // Hiding the palette has to undo the extra width as well as the height.
    EXPECT_EQ(control.size(), before) << size;
  }
}

}  // namespace
}  // namespace krv
