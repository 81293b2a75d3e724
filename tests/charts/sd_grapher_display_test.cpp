// The drawing grapher on a real XY graph: its button and views in the text, the wiring
// of the graph's live control, the Graph Window through the Presenter, the locking after
// the last try and the review tooltip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>

#include "charts/xy_graph.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "graph/drawn_objects_text.h"
#include "graph/graph_manager.h"
#include "graph/graph_palette.h"
#include "graph/graph_part.h"
#include "graph/sd_grapher.h"
#include "graph/sdgrapher_button.h"
#include "graph/sdgrapher_hint.h"
#include "graph/sdgrapher_window.h"
#include "graph/xy_graph_control.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/presenter.h"
#include "platform/ui/scripted_presenter.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

// Both axes run from -6 to 6 with a tick at every whole number, so a click that snaps to the ticks
// lands on whole coordinates.
const QString kDisplayGraph = R"(<xygraph name="X1" size="medium"><xaxis min="-6" max="6" tickspacing="1"/><yaxis min="-6" max="6" tickspacing="1"/></xygraph>)";

// Stands in for the rich text: it makes controls, keeps them alive, and holds the info record that
// the grapher's answer methods ask for. Members are destroyed from the last to the first, so the
// records go before the controls, and the controls before the view and the exercise they were made
// from.
struct Grapher : ::testing::Test {
  TKRVProblem problem;
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  std::vector<std::unique_ptr<QWidget>> controls;
  std::vector<std::unique_ptr<TKRVControlInfo>> infos;

  // Puts the graph X1 in front of the given objects, so a grapher in a test can name it without
  // declaring it.
  void load(const QString& objects) {
    problem.LoadFromBytes(("<krv><objects>" + kDisplayGraph + objects + "</objects></krv>").toUtf8());
  }
  TKRVXYGraph& graph() { return dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")); }
  TKRVSDGrapher& grapher(const char* name = "SDG1") { return dynamic_cast<TKRVSDGrapher&>(*problem.FindObject(name)); }
  // A control as the rich text places it: made, then refreshed.
  QWidget& place(TKRVNamedObject& object, const QString& property = {}) {
    // NewControl returns a bare pointer, and the list takes ownership of it at once, so the
    // control lives until the fixture is destroyed.
    controls.emplace_back(object.NewControl(view, {}, property));
    QWidget& control = *controls.back();
    int offset = 0;
    object.RefreshControl(view, &control, offset);
    // The record points to the control and the object without owning them; infoOf later finds it
    // by the control's address.
    auto info = std::make_unique<TKRVControlInfo>();
    info->control = &control;
    info->object = &object;
    info->property = property;
    infos.push_back(std::move(info));
    return control;
  }
  // Works only for controls made through place. One made by hand has no record, and asking for it
  // throws.
  TKRVControlInfo& infoOf(QWidget& control) {
    for (auto& info : infos)
      if (info->control == &control) return *info;
    throw std::runtime_error("not placed");
  }
  TKRVXYGraphControl& placeGraph() { return dynamic_cast<TKRVXYGraphControl&>(place(graph())); }
  TKRVSDGrapherButton& placeButton(const char* name = "SDG1") {
    return dynamic_cast<TKRVSDGrapherButton&>(place(grapher(name)));
  }
  // The property picks the drawing to show: "response" is the student's and "output" is the
  // correct answer.
  TKRVXYGraphControl& placeView(const char* name, const char* property) {
    return dynamic_cast<TKRVXYGraphControl&>(place(grapher(name), property));
  }
  // The drawn objects of a control's manager in the text form.
  QString shown(TKRVXYGraphControl& control) {
    // This grapher belongs to no exercise and serves only to collect the objects from the manager.
    // The result has the same form that SetDrawnText and drawInWindow accept, so a test can
    // compare strings directly.
    TKRVSDGrapher scratch;
    TKRVEditObjectList list;
    scratch.CollectDrawnObjects(control.GraphManager(), list);
    return DrawnObjectsText(list);
  }
  // Draws in the Graph Window and presses OK (or Cancel).
  void drawInWindow(const QString& text, bool ok) {
    // Only registers what to do when the dialog appears, so it has to be called before
    // OpenGraphWindow. The text and the choice are captured by value because the callback runs
    // after this function has returned.
    presenter.answerDialog([this, text, ok](QDialog& dialog) {
      auto& window = dynamic_cast<TfrmSDGrapher&>(dialog);
      // Has to be read here, inside the callback, because the open flags are down again once the
      // window has closed.
      seenWhileOpen = problem.GraphWindowShown() && grapher().GraphWindowOpen && grapher().GetStatusHint().isEmpty();
      for (auto& object : ReadDrawnObjectsText(text, &grapher())) {
        IEditableGraphObject* drawable = object->AddToManager(window.Manager());
        drawable->GetGraphPart()->SetTag(-1);
      }
      return ok ? QDialog::Accepted : QDialog::Rejected;
    });
  }
  // Becomes true only from inside the dialog callback, so a test that finds it true also knows the
  // window really opened.
  bool seenWhileOpen = false;
};

// Placing the button is what turns the plain graph into a drawing surface, so the height and the
// score are noted before that step and compared after it.
TEST_F(Grapher, InThePlayerTheGraphBecomesTheDrawingSurface) {
  load(R"(<sdgrapher name="SDG1" graph="X1" points="3" snap="custom" snapx="0.5" snapy="0.25" hidepointvalues="1"
            toolbuttons="line,parabup" defaulttool="parabup">
            <prepopulatedobjects><object type="point"><point x="1" y="1"/></object></prepopulatedobjects></sdgrapher>)");
  TKRVXYGraphControl& control = placeGraph();
  const int heightBefore = control.height();
  const int scoreBefore = problem.RunningScore();
  TKRVSDGrapherButton& button = placeButton();
  // The grapher's 3 points join the running score when its button is placed, before anything has
  // been drawn.
  EXPECT_EQ(problem.RunningScore(), scoreBefore + 3);
  EXPECT_TRUE(button.isEnabled());
  TGraphManager& manager = control.GraphManager();
  // Mode 2 is what snap="custom" gives, and the two steps after it come from the attributes snapx
  // and snapy.
  EXPECT_EQ(manager.SnapMode, 2);
  EXPECT_EQ(manager.SnapX, 0.5);
  EXPECT_EQ(manager.SnapY, 0.25);
  EXPECT_TRUE(manager.HidePointValues);
  EXPECT_TRUE(manager.KeepSelection);
  EXPECT_TRUE(control.ShowPalette());
  // The control grows by the palette's height, so the palette does not take room from the graph.
  EXPECT_EQ(control.height(), heightBefore + control.PaletteHeight());
  // The palette offers just the tools listed in the attribute, in that order.
  EXPECT_EQ(control.Palette()->ToolNames(), QStringList({"line", "parabup"}));
  EXPECT_EQ(manager.ToolCode(), 1);  // the pre-drawn objects shown after the default tool select
  EXPECT_EQ(graph().SDGrapherCount(), 1);
  EXPECT_TRUE(graph().EnlargeEnabled());
  // The pre-drawn point is on the graph and cannot be deleted.
  ASSERT_EQ(manager.ObjectCount(), 1);
  EXPECT_TRUE(manager.GetObject(0)->GetUndeletable());
  // A pre-drawn object alone is enough for the grapher not to count as empty.
  EXPECT_FALSE(grapher().Empty());
  // A quarter of the button hangs below the text's baseline: a button 26 high, for example, goes
  // down 6.5, rounded to 7.
  EXPECT_EQ(button.hostedDescent(), qRound(button.height() / 4.0));
}

// The text names the grapher before its graph: the graph's control is wired before it is
// set up, and still snaps to the graph's ticks.
TEST_F(Grapher, TheGraphSnapsToItsTicksWhateverThePlacingOrder) {
  load(R"(<sdgrapher name="SDG1" graph="X1" defaulttool="point"/>)");
  // The helper place would create and refresh in one go, so the control is made by hand here to
  // let the button come between the two steps.
  controls.emplace_back(graph().NewControl(view, {}, {}));
  auto& control = dynamic_cast<TKRVXYGraphControl&>(*controls.back());
  placeButton();
  int offset = 0;
  graph().RefreshControl(view, &control, offset);
  // The click below only draws a point if the point tool, code 6, is active, so a different tool
  // ends the test here.
  ASSERT_EQ(control.GraphManager().ToolCode(), 6);
  // The press misses the ticks on purpose: with ticks 1 apart, 0.2 goes to 0 and 1.3 goes to 1.
  control.GraphManager().Cursor()->MoveTo(bsPress, 0.2, 1.3);
  EXPECT_EQ(shown(control), "point (0,1)");
}

TEST_F(Grapher, TheDefaultToolAndTheTestModeColour) {
  load(R"(<sdgrapher name="SDG1" graph="X1" defaulttool="parabup"/>)");
  // Test mode is set before the controls are placed, so it is already known when the palette gets
  // its colour.
  problem.SetTestMode(true);
  TKRVXYGraphControl& control = placeGraph();
  placeButton();
  EXPECT_EQ(control.GraphManager().ToolCode(), 5);  // "parabup" draws sideways parabolas
  EXPECT_EQ(control.Palette()->palette().color(QPalette::Window), QColor(107, 162, 156));
}

TEST_F(Grapher, InTheBuilderTheButtonIsDisabledAndNothingIsPreDrawn) {
  // The builder's mode is on before the exercise is loaded and placed. The same kind of pre-drawn
  // point that appears in the player must then stay off the graph.
  problem.SetEditMode(true);
  load(R"(<sdgrapher name="SDG1" graph="X1"><prepopulatedobjects><object type="point"><point x="1" y="1"/></object></prepopulatedobjects></sdgrapher>)");
  TKRVXYGraphControl& control = placeGraph();
  TKRVSDGrapherButton& button = placeButton();
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(control.GraphManager().ObjectCount(), 0);
  EXPECT_FALSE(control.ShowPalette());
}

TEST_F(Grapher, ViewsOfTwoGraphersTheSecondStartingFromACleanGraph) {
  load(R"(<sdgrapher name="SDG1" graph="X1"><answer><object type="point"><point x="1" y="1"/></object></answer></sdgrapher>
          <sdgrapher name="SDG2" graph="X1" clear="1"><answer><object type="point"><point x="2" y="2"/></object></answer></sdgrapher>)");
  // Both drawings are set before any control exists, so the views placed later have to take them
  // from the graphers and not from a live graph.
  grapher("SDG1").SetDrawnText("line (0,0) (1,1)");
  grapher("SDG2").SetDrawnText("circle (0,0) (1,0)");
  placeGraph();
  placeButton("SDG1");
  placeButton("SDG2");
  // Because of clear="1" the second grapher does not build on the first one's drawing, and the
  // clean start between them takes an entry of its own.
  EXPECT_EQ(graph().SDGrapherCount(), 3);  // SDG1, the clean start, SDG2
  EXPECT_EQ(shown(placeView("SDG1", "response")), "line (0,0) (1,1)");
  EXPECT_EQ(shown(placeView("SDG2", "response")), "circle (0,0) (1,0)");
  EXPECT_EQ(shown(placeView("SDG1", "output")), "point (1,1)");
  EXPECT_EQ(shown(placeView("SDG2", "output")), "point (2,2)");
  TKRVXYGraphControl& view = placeView("SDG1", "output");
  // A view is for looking at only: its tool code stays 0, while the drawing graph has a tool
  // selected.
  EXPECT_EQ(view.GraphManager().ToolCode(), 0);
}

TEST_F(Grapher, FinishLocksTheDrawingAndTheCorrectAnswerIsShownFrozen) {
  load(R"(<sdgrapher name="SDG1" graph="X1"><answer><object type="point"><point x="1+1" y="1"/></object></answer></sdgrapher>)");
  TKRVXYGraphControl& control = placeGraph();
  TKRVSDGrapherButton& button = placeButton();
  // Queues the drawing for the window opened on the next line; without it the dialog would have no
  // scripted answer.
  drawInWindow("line (0,1) (2,5)", true);
  grapher().OpenGraphWindow();
  ASSERT_EQ(control.GraphManager().ObjectCount(), 1);
  grapher().Finish(infoOf(button));
  // After the finish the line is no longer an object the manager could edit. It lives on as graph
  // parts, which the loop below counts.
  EXPECT_EQ(control.GraphManager().ObjectCount(), 0);
  EXPECT_FALSE(control.ShowPalette());
  EXPECT_FALSE(graph().EnlargeEnabled());
  EXPECT_FALSE(control.OnGraphClick);
  int locked = 0;
  // The comparison adds 1 for each part tagged 1. The check asks for at least one and leaves open
  // how many parts a drawn line is made of.
  for (int i = 0; i < control.GetPartCount(); ++i) locked += control.GetPart(i)->Tag() == 1;
  EXPECT_GE(locked, 1);

  grapher().ShowCorrectAnswer(infoOf(button));
  // The answer was written as 1+1; showing it replaces the expression by its value, so what is
  // shown no longer depends on evaluating it again.
  EXPECT_EQ(grapher().GetAnswer(0)->GetPoint(0).XText, "2");  // frozen: the value, not 1+1
  EXPECT_EQ(shown(control), "point (2,1)");
}

TEST_F(Grapher, ClearAnswerBringsBackThePreDrawnObjects) {
  load(R"(<sdgrapher name="SDG1" graph="X1"><prepopulatedobjects><object type="point"><point x="1" y="1"/></object></prepopulatedobjects></sdgrapher>)");
  TKRVXYGraphControl& control = placeGraph();
  TKRVSDGrapherButton& button = placeButton();
  drawInWindow("line (0,1) (2,5)", true);
  grapher().OpenGraphWindow();
  // The two objects are the pre-drawn point and the line added in the window.
  ASSERT_EQ(control.GraphManager().ObjectCount(), 2);
  grapher().ClearAnswer(infoOf(button));
  ASSERT_EQ(control.GraphManager().ObjectCount(), 1);
  // That the remaining object cannot be deleted shows it is the pre-drawn point and not the
  // student's line.
  EXPECT_TRUE(control.GraphManager().GetObject(0)->GetUndeletable());
}

// Views placed before anything is drawn follow the check, Start Over and the finish;
// the response view keeps the student's drawing while the graph shows the answer.
TEST_F(Grapher, ViewsFollowTheDrawingThroughCheckStartOverAndFinish) {
  load(R"(<sdgrapher name="SDG1" graph="X1"><reqobject name="p" type="point"/>
            <answer><object type="point"><point x="1" y="1"/></object></answer></sdgrapher>)");
  TKRVXYGraphControl& control = placeGraph();
  TKRVSDGrapherButton& button = placeButton();
  // Both views are placed before there is a drawing, so what they show later can only come from
  // updates, not from their first refresh.
  TKRVXYGraphControl& response = placeView("SDG1", "response");
  TKRVXYGraphControl& output = placeView("SDG1", "output");
  EXPECT_EQ(shown(response), "");
  EXPECT_TRUE(grapher().Empty());

  drawInWindow("point (2,2)", true);
  grapher().OpenGraphWindow();
  // The response view is compared after the check, which is the moment it must have caught up with
  // the drawing.
  grapher().CheckAnswer(infoOf(button));
  EXPECT_EQ(shown(response), "point (2,2)");

  // Starting over has to empty three places at once: the graph, the response view and the text
  // stored in the grapher.
  grapher().ClearAnswer(infoOf(button));
  EXPECT_EQ(shown(control), "");
  EXPECT_EQ(shown(response), "");
  EXPECT_TRUE(grapher().Empty());
  EXPECT_EQ(grapher().DrawnText(), "");

  // The second drawing differs from the first, so a response view still holding the old point
  // (2,2) would be noticed.
  drawInWindow("point (3,2)", true);
  grapher().OpenGraphWindow();
  EXPECT_FALSE(grapher().Empty());
  grapher().CheckAnswer(infoOf(button));
  // From here the graph and the response view part ways: the graph changes to the answer (1,1),
  // while the view must keep (3,2) even after the finish.
  grapher().ShowCorrectAnswer(infoOf(button));
  EXPECT_EQ(shown(control), "point (1,1)");
  grapher().Finish(infoOf(button));
  EXPECT_EQ(shown(response), "point (3,2)");
  EXPECT_EQ(shown(output), "point (1,1)");
}

TEST_F(Grapher, TheGraphWindowTakesTheDrawingOnOKOnly) {
  load(R"(<sdgrapher name="SDG1" graph="X1"/>)");
  TKRVXYGraphControl& control = placeGraph();
  // The same graph is placed twice, to see that an accepted drawing reaches both live controls and
  // not just the first.
  TKRVXYGraphControl& second = placeGraph();
  placeButton();
  EXPECT_TRUE(grapher().Empty());
  // Cancel comes first: the window does open and objects are added in it, yet neither the graph
  // nor the grapher may change.
  drawInWindow("line (0,1) (2,5)", false);
  grapher().OpenGraphWindow();
  EXPECT_TRUE(seenWhileOpen);
  EXPECT_EQ(control.GraphManager().ObjectCount(), 0);
  EXPECT_TRUE(grapher().Empty());

  drawInWindow("line (0,1) (2,5); point (1,3)", true);
  grapher().OpenGraphWindow();
  // Both open flags have to drop again once the window is closed, or the exercise would go on as
  // if it were still up.
  EXPECT_FALSE(problem.GraphWindowShown());
  EXPECT_FALSE(grapher().GraphWindowOpen);
  EXPECT_EQ(grapher().DrawnText(), "line (0,1) (2,5); point (1,3)");
  EXPECT_EQ(shown(control), "line (0,1) (2,5); point (1,3)");
  EXPECT_EQ(shown(second), "line (0,1) (2,5); point (1,3)");
  EXPECT_FALSE(grapher().Empty());
  EXPECT_EQ(control.GraphManager().ToolCode(), 1);
}

// A grapher whose graph is not in the text has nothing to draw on: its button (or
// its Graph Window) says why in the exercise's log, once, naming the graph.
TEST_F(Grapher, AGrapherWithoutItsGraphInTheTextSaysWhichGraphIsMissing) {
  // Three different causes with three wordings: the graph exists but has no control in the text,
  // no graph has that name, or no name was given.
  const struct {
    const char* graph;
    const char* said;
  } cases[] = {
      {R"(graph="X1")", "its graph X1 is not placed in the text"},
      {R"(graph="X9")", "the exercise has no XY graph named X9"},
      {"", "it names no XY graph"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    load(QStringLiteral(R"(<sdgrapher name="SDG1" %1 toolbuttons="line"/>)").arg(QString::fromUtf8(c.graph)));
    // Only the button is placed. Leaving out placeGraph is what creates the situation of the first
    // case, where X1 itself exists.
    placeButton();
    // The button and the window both run into the missing graph, and together they must leave a
    // single line in the log. Each case has its own wording, so one case's line is not counted for
    // another.
    grapher().ButtonClick();
    grapher().OpenGraphWindow();
    const QString warning =
        QStringLiteral("[Warning] The drawing grapher SDG1 has nothing to draw on: ") + QString::fromUtf8(c.said);
    EXPECT_EQ(problem.ActivityLog().filter(warning).size(), 1) << problem.ActivityLog().join('\n').toStdString();
  }
}

TEST_F(Grapher, TheStatusHintFollowsTheTool) {
  load(R"(<sdgrapher name="SDG1" graph="X1"/>)");
  TKRVXYGraphControl& control = placeGraph();
  placeButton();
  // With no tool chosen yet, the hint tells the student how to enlarge the graph; once a tool is
  // set, it passes on the instruction of the graph's manager.
  EXPECT_EQ(grapher().GetStatusHint(), "To pop up your graph, click the Click to enlarge graph button.");
  control.GraphManager().SetTool(2);
  EXPECT_EQ(grapher().GetStatusHint(), control.GraphManager().GetInstruction());
}

TEST_F(Grapher, AFinishedWrongGrapherShowsBothGraphsOnHover) {
  load(R"(<sdgrapher name="SDG1" graph="X1" sampleanswer="1"><answer><object type="point"><point x="1" y="1"/></object></answer></sdgrapher>)");
  placeGraph();
  TKRVSDGrapherButton& button = placeButton();
  // The drawing (2,2) differs from the answer (1,1), which makes the finished grapher a wrong one
  // and gives the hint two different graphs to show.
  grapher().SetDrawnText("point (2,2)");
  grapher().Finish(infoOf(button));
  button.show();
  // sendEvent delivers the event before it returns, so the hint can be examined at once without
  // running an event loop or moving a real pointer.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&button, &enter);
  TfrmSDGrapherHint* hint = button.Hint();
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->isVisible());
  // This wording belongs to sampleanswer="1", where the answer shown is one of several possible.
  EXPECT_EQ(hint->CorrectCaption()->text(), "A sample correct answer:");
  // The graphs stand side by side with 15 pixels of extra width: two graphs 200 wide would make a
  // window of 415.
  EXPECT_EQ(hint->width(), hint->CorrectGraph().width() + hint->StudentGraph().width() + 15);
  // The height comes from the correct graph, its caption and 10 pixels more.
  EXPECT_EQ(hint->height(), hint->CorrectGraph().height() + 10 + hint->CorrectCaption()->height());
  EXPECT_EQ(shown(hint->CorrectGraph()), "point (1,1)");
  EXPECT_EQ(shown(hint->StudentGraph()), "point (2,2)");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_FALSE(hint->isVisible());
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.Hint(), hint);  // one window for every hover
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// The sample played as a student plays it: the drawing goes through the Graph Window.
TEST(DrawingGrapherSample, DrawingsAreCheckedThroughTheGraphWindow) {
  const QString file = QStringLiteral(KRV_SOURCE_DIR "/examples/drawing_grapher.krvex");
  // Each call is a separate run of the tool with the same seed, so tries made in one script do not
  // count in the next.
  auto play = [&](const QStringList& script) {
    return test::runKrvtool(QStringList{"--seed", "1", "play", file} + script);
  };
  // The line rises from 1 to 5 over 2 units, a slope of 2, and passes through (0,1). The point
  // fits it too: 2 * 1 + 1 = 3.
  const test::ToolRun right = play({"--answer", "SDG1=line (0,1) (2,5); point (1,3)", "--press", "check"});
  ASSERT_EQ(right.exitCode, 0) << right.err.toStdString();
  EXPECT_TRUE(right.out.contains("correct picture=")) << right.out.toStdString();
  EXPECT_TRUE(right.out.contains("\nstate 3\n")) << right.out.toStdString();

  // This line does pass through (0,1) but rises only 1 per unit, so the message is about the
  // slope. State 1 instead of 3 shows the exercise is still open.
  const test::ToolRun slope = play({"--answer", "SDG1=line (0,1) (1,2); point (1,2)", "--press", "check"});
  EXPECT_TRUE(slope.out.contains("| Your line does not rise 2 units for every unit to the right.")) << slope.out.toStdString();
  EXPECT_TRUE(slope.out.contains("\nstate 1\n")) << slope.out.toStdString();

  // The reverse mistake: the slope is 2, but the line meets the vertical axis at 1 - 2 = -1, so
  // only the point it should pass through is wrong.
  const test::ToolRun through = play({"--answer", "SDG1=line (1,1) (2,3); point (2,3)", "--press", "check"});
  EXPECT_TRUE(through.out.contains("| Your line does not pass through (0, 1).")) << through.out.toStdString();

  // The line is right but the point is missing. No specific message fits, so the general one
  // appears.
  const test::ToolRun alone = play({"--answer", "SDG1=line (0,1) (2,5)", "--press", "check"});
  EXPECT_TRUE(alone.out.contains("| Please try again.")) << alone.out.toStdString();
  const test::ToolRun twice = play({"--answer", "SDG1=line (0,1) (2,5)", "--press", "check", "--press", "check"});
  // The last wrong try ends with the review: the correct graph and the student's.
  EXPECT_TRUE(twice.out.contains("popup modal width=50 banner=wrong\n| The correct graph and yours:"))
      << twice.out.toStdString();

  // Start Over after a wrong try gives back the start: nothing to check until drawn.
  const test::ToolRun over = play({"--answer", "SDG1=line (0,1) (2,3); point (1,2)", "--press", "check", "--press",
                                   "startover", "--press", "check"});
  // Fields are counted from 0, so this takes the second to the fourth line of the output, which
  // describe the exercise before any answer. section drops the last line break, so it is added
  // again.
  const QString start = over.out.section(u'\n', 1, 3) + u'\n';
  EXPECT_TRUE(start.contains("bar Check Answer (disabled), Start Over (disabled)")) << over.out.toStdString();
  // The opening state must appear twice at the end: once after starting over, and once after the
  // check that is refused because nothing is drawn.
  EXPECT_TRUE(over.out.endsWith("press startover\n" + start + "press check\nnot offered\n" + start))
      << over.out.toStdString();

  // An unknown kind of object stops the run with exit code 1 and names the word on the error
  // output.
  const test::ToolRun bad = play({"--answer", "SDG1=hexagon (0,0)"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("Not a drawn object: hexagon")) << bad.err.toStdString();
}

// A labelled drawing on the exercise's graph is freed with the exercise after the check,
// right or wrong, and the whole transcript is printed.
TEST(DrawingGrapherTearDown, ALabelledDrawingIsFreedWithTheExercise) {
  const QString file = QStringLiteral(KRV_SOURCE_DIR "/tests/charts/data/arch.krvex");
  // Right at once, or wrong three times.
  for (const auto& [arch, tries] : {std::pair{"(0,3)", 1}, std::pair{"(0,-4)", 3}}) {
    const QString drawing = QStringLiteral("D=line (-5,-3) (5,-3) label=B; curve3 (-4,-3) %1 (4,-3)").arg(arch);
    QStringList args{"play", file, "--answer", drawing};
    // Pressing check again without a new drawing repeats the same wrong answer until the tries are
    // gone.
    for (int i = 0; i < tries; ++i) args << "--press" << "check";
    const test::ToolRun run = test::runKrvtool(args);
    // The exit code also covers the clean-up at the end of the run: a crash while the exercise is
    // being freed would not give 0.
    EXPECT_EQ(run.exitCode, 0) << arch << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("press check\n")) << run.out.toStdString();
    // Both ways lead to state 3, the right answer at once and the last wrong try alike.
    EXPECT_TRUE(run.out.contains("\nstate 3\n")) << run.out.toStdString();
  }
}

}  // namespace
}  // namespace krv
