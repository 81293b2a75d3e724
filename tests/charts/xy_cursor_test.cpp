/*
 * Drives the point answers on XY graphs and number lines from small exercise texts through
 * loading, placing, moving, checking and finishing. Most tests of the XY cursor share one fixture,
 * which loads an exercise, puts the graph and then the answer field into a rich view, and moves
 * the point by code or by key events. A move snaps to the graph's ticks and becomes the cursor's
 * response, which the check compares with the correct points; finishing then replaces the movable
 * point with a mark. The remaining tests build their own problem, graph or enlarged window and
 * need no placed field.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "answers/response_hint.h"
#include "charts/answer_points.h"
#include "charts/point_cursor.h"
#include "charts/unreachable_answers.h"
#include "charts/xy_cursor.h"
#include "charts/xy_graph.h"
#include "charts/xy_grapher_window.h"
#include "charts/xy_position_label.h"
#include "core/random.h"
#include "chart_test_support.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "graph/graph_axis.h"
#include "graph/graph_label.h"
#include "graph/xy_graph_control.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

// Ticks of 1 from -5 to 5 make the whole numbers in that range the reachable coordinates, which
// the expected values of many tests below rest on.
constexpr const char* kCursorGraph =
    R"(<xygraph name="X1" size="large"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>)";
// Either point is accepted as right, but the first one, (2,3), is what the field and the red mark
// show as the correct answer. Without show="1" the answer field would take no room.
constexpr const char* kCursor =
    R"(<xycursor name="XC1" graph="X1" maxtries="3" show="1"><points><pt x="2" y="3"/><pt x="-1" y="4"/></points></xycursor>)";

QRgb PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y); }

// Compares channel by channel, so blending at an edge does not fail a test: with the default
// tolerance a wanted red of 255 accepts 247 to 255.
bool Near(QRgb pixel, int r, int g, int b, int tolerance = 8) {
  return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
         std::abs(qBlue(pixel) - b) <= tolerance;
}

// An exercise with graph X1 and cursor XC1 placed in one text, graph first.
struct PlacedCursor : ::testing::Test {
  // Members are built in this order and destroyed in reverse, so the presenter exists before the
  // scope that refers to it and outlives it. The view likewise goes before the problem whose
  // objects its controls show.
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
  // Both stay null until show() runs; a test that calls load() alone has to keep its own pointers.
  // A second show() replaces them.
  TKRVXYGraphControl* graph = nullptr;
  TKRVXYEdit* field = nullptr;

  // The view is emptied before the problem is reloaded, so no control of the old exercise is left
  // when its objects are replaced. The styles come last because they belong to the exercise just
  // loaded.
  void load(const QString& objects) {
    view.clear();
    problem.LoadFromBytes(test::ExerciseOf(objects));
    view.setStyles(problem.SharedStyleSheet());
  }
  // Puts one control at the end of the text. The item joins the document before the refresh, so
  // the refresh finds the control in its final place.
  QWidget* place(const QString& name) {
    QString stored = name;
    QWidget* control = problem.ObjectManager().CreateObjectControl(view, stored, {});
    auto item = std::make_unique<rt::ControlItem>(control);
    item->text = stored;
    view.document().append(std::move(item));
    problem.ObjectManager().RefreshControls(view, control);
    return control;
  }
  // The cursor is placed second because it works on a graph control that is already there. The
  // assertion leaves only this function when it fails; the calling test goes on.
  void show(const QString& objects = QString(kCursorGraph) + kCursor) {
    load(objects);
    graph = dynamic_cast<TKRVXYGraphControl*>(place("X1"));
    field = dynamic_cast<TKRVXYEdit*>(place("XC1"));
    ASSERT_TRUE(graph && field);
  }
  // Looked up by name at each call, so the result belongs to the exercise loaded now, even after a
  // second show().
  TKRVXYCursor& cursor() { return *dynamic_cast<TKRVXYCursor*>(problem.FindObject("XC1")); }
  // Valid only while a point is active: after Finish the cursor has none, and this would
  // dereference null.
  TKRVXYPointCursor& point() { return *cursor().ActivePointCursor(); }
  // The record that the check and finish calls take; it is found through the field, so show() must
  // have run.
  TKRVControlInfo& record() { return *problem.ObjectManager().FindControlInfo(field); }
  // Goes through the normal move, snapping included: 2.4 on ticks of 1 ends at 2, and the cursor's
  // response follows.
  void moveTo(double x, double y) { point().MoveTo(bsFollow, x, y); }
  // Sends the key straight to the graph, so no shown window or keyboard focus is needed. The event
  // is handled before the call returns, and a test can look at the result at once.
  void key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(graph, &press);
  }
  // Rebuilds first, so the pixels show the latest position, mode and focus and not an earlier
  // drawing.
  QImage picture() {
    graph->RebuildPicture();
    return graph->CurrentPicture();
  }
};

// ---- answer points

TEST(AnswerPoints, ListReadsEveryPtInAnyCaseAppendingAndWritesBothCoordinates) {
  xml::Document doc = xml::Document::parse(R"(<points><pt x="1" y="2"/><other/><pt x="3"/><PT x="5" y="6"/></points>)");
  TKRVPointList list;
  // An entry already in the list shows that loading appends: this one plus two "pt" and one "PT"
  // make 4, and the unrelated element is passed over. The old entry keeps index 0, so the last one
  // read is at index 3.
  list.AddPoint().X.SetText("9");
  list.LoadFromXML(doc.documentElement());
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetPoint(0).X.Text(), "9");
  EXPECT_EQ(list.GetPoint(3).X.Text(), "5");
  EXPECT_EQ(list.GetPoint(2).Y.Evaluate().toDouble(), 0);  // a missing y is 0

  xml::Document out = xml::Document::parse("<points/>");
  TKRVPointList written;
  // A formula is written as its text and not as its value, and an empty y still gets its
  // attribute.
  written.AddPoint().X.SetText("a+1");
  written.SaveToXML(out.documentElement());
  EXPECT_EQ(out.documentElement().toXml(), R"(<points><pt x="a+1" y=""/></points>)");
}

TEST(AnswerPoints, StateTextsKeepFifteenDigitsAndTheInfinities) {
  // In doubles this sum is 0.30000000000000004; at fifteen digits the tail disappears and "0.3"
  // remains.
  EXPECT_EQ(PointValueText(0.1 + 0.2), "0.3");
  EXPECT_EQ(PointValueText(-INFINITY), "-INF");
  EXPECT_EQ(PointValueFromText("inf"), INFINITY);
  EXPECT_EQ(PointValueFromText(" -1.5 "), -1.5);
  EXPECT_FALSE(PointValueFromText("abc"));
}

// ---- correct answers no point can reach

// A correct answer off the snap grid (or outside the axis) is named by the load's
// warning (the engine's list, `krvtool load`), and what the finished exercise names as
// correct reads back as the value the check accepts, never as a neighbour of the grid
// it rejects. Rows: XY cursor and number-line cursor x on the grid, off it, outside the
// axis, and on a finer increment; each x a plain number and a value over the variables,
// judged as the draw gives it.
TEST(UnreachableAnswers, AreWarnedOfAndNeverNamedAsAnotherPoint) {
  // Fixed values let each row be worked by hand: ~h/2 is 1.5 and misses ticks of 1 but meets an
  // increment of 0.5, ~h*3 is 9 and lies beyond an axis ending at 5, and ~k/3 is 1.333..., which
  // meets neither spacing.
  const QString variables = test::FixedVariable("h", 3) + test::FixedVariable("k", 4);
  const QString xyGraph = variables + kCursorGraph;
  const QString line = variables + R"(<NumberLine name="N1"><axis min="-5" max="5" tickspacing="1"/></NumberLine>)";
  // One exercise with a single cursor and a single correct point, so a row gives either no warning
  // or exactly one. The last field is the unrounded answer: 0.5 stays "0.5" although the point can
  // stop only at 0 or 1.
  struct Row {
    QString objects;
    const char* name;
    bool warned;
    const char* shownAsCorrect;
  } const rows[] = {
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points></xycursor>)", "XC1", false, "(2,3)"},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="0.5" y="0"/></points></xycursor>)", "XC1", true, "(0.5,0)"},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="7" y="0"/></points></xycursor>)", "XC1", true, "(7,0)"},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="2" y=""/></points></nlcursor>)", "NC1", false, "2"},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="0.5" y=""/></points></nlcursor>)", "NC1", true, "0.5"},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="7" y=""/></points></nlcursor>)", "NC1", true, "7"},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5"><points><pt x="0.5" y=""/></points></nlcursor>)", "NC1", false,
       "0.5"},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="~h-1" y="~h"/></points></xycursor>)", "XC1", false, "(2,3)"},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="~h/2" y="~h"/></points></xycursor>)", "XC1", true, "(1.5,3)"},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="~h" y="~h*3"/></points></xycursor>)", "XC1", true, "(3,9)"},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5"><points><pt x="~k/2" y=""/></points></nlcursor>)", "NC1", false,
       "2"},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5"><points><pt x="~h/2" y=""/></points></nlcursor>)", "NC1", false,
       "1.5"},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5"><points><pt x="~k/3" y=""/></points></nlcursor>)", "NC1", true,
       "1.33333333333333"},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="~k*2" y=""/></points></nlcursor>)", "NC1", true, "8"},
      // A format the author chose is the shown form of the correct answer too.
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5" format="#.##"><points><pt x="~k/3" y=""/></points></nlcursor>)",
       "NC1", true, "1.33"},
      {xyGraph + R"(<xycursor name="XC1" graph="X1" format="#.##"><points><pt x="~k/3" y="~h"/></points></xycursor>)", "XC1",
       true, "(1.33,3.00)"},
  };
  // The rows reuse one file name in this folder; opening it for writing empties it, so nothing of
  // the previous row remains.
  QTemporaryDir folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.objects.toStdString());
    TKRVProblem problem;
    problem.LoadFromBytes(test::ExerciseOf(row.objects));
    const QStringList warnings = UnreachableCursorAnswers(problem);
    EXPECT_EQ(warnings.size(), row.warned ? 1 : 0) << warnings.join('\n').toStdString();
    // The text is looked at only when a warning is expected; value(0) gives an empty string if the
    // list is empty, which fails the check instead of reading past the end.
    if (row.warned) {
      EXPECT_TRUE(warnings.value(0).startsWith(QString::fromLatin1(row.name) + ": the correct "));
      // A value over the variables is named as written, with what this draw made of it.
      if (row.objects.contains("x=\"~")) EXPECT_TRUE(warnings.value(0).contains(" = ")) << warnings.value(0).toStdString();
    }
    // Reads the correct answer through the interface shared by input objects, so XY and
    // number-line cursors go through the same lines.
    Variant output;
    dynamic_cast<TKRVInputObject&>(*problem.FindObject(row.name)).GetOutput(output);
    EXPECT_EQ(output.toText(), row.shownAsCorrect);

    const QString file = folder.filePath(QStringLiteral("cursor.krvex"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(test::ExerciseOf(row.objects));
    // Closing flushes the buffered bytes; the tool started next would otherwise read an incomplete
    // exercise.
    out.close();
    // The same exercise goes through the command line, where the warning has to appear in exactly
    // the rows in which the direct call gave one.
    const test::ToolRun run = test::runKrvtool({"load", file});
    EXPECT_EQ(run.out.contains(QStringLiteral("[Warning] %1: the correct ").arg(row.name)), row.warned) << run.out.toStdString();
  }
}

// A correct point over the variables is judged over many draws, not only the current
// one: the warning says in how many it cannot be reached, also when the current draw
// reaches it, and judging draws nothing the exercise or the next draw would see. Rows:
// XY / number-line cursor x a plain value / a value over a variable (the answer, an axis
// end, a tick spacing, an increment) x reachable in every draw / in some / in none.
TEST(UnreachableAnswers, OverTheVariablesAreJudgedOverManyDraws) {
  // h is 1, 2, 3 or 4: even in about half of the draws.
  const QString h = R"(<var name="h" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">4</limit></limits></constraint></var>)";
  const QString xyGraph = h + kCursorGraph;
  const QString line = h + R"(<NumberLine name="N1"><axis min="-5" max="5" tickspacing="1"/></NumberLine>)";
  // Decides the expected text: no warning for the first, a count of draws for the second and "(in
  // every draw)" for the third.
  enum Reached { kEvery, kSome, kNone };
  // The classes follow from h being 1 to 4. ~h/2 on ticks of 1 is reached for 2 and 4 but not for
  // 1 and 3, so it is kSome; ~h/3 with increment 0.5 is reached only for h = 3; x = 3 on an axis
  // ending at ~h needs h to be 3 or 4; ~h+0.5 never meets a tick.
  struct Row {
    QString objects;
    const char* name;
    Reached reached;
    // True only if nothing in the row depends on h. The row with a tick spacing of ~h has the
    // plain point (2,0) and is still false, because its grid changes from draw to draw.
    bool plain;
  } const rows[] = {
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points></xycursor>)", "XC1", kEvery, true},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="0.5" y="3"/></points></xycursor>)", "XC1", kNone, true},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="~h" y="~h-1"/></points></xycursor>)", "XC1", kEvery, false},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="~h/2" y="~h"/></points></xycursor>)", "XC1", kSome, false},
      {xyGraph + R"(<xycursor name="XC1" graph="X1"><points><pt x="~h+0.5" y="0"/></points></xycursor>)", "XC1", kNone, false},
      {h + R"(<xygraph name="X1"><xaxis min="-5" max="5" tickspacing="~h"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>
            <xycursor name="XC1" graph="X1"><points><pt x="2" y="0"/></points></xycursor>)", "XC1", kSome, false},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="2" y=""/></points></nlcursor>)", "NC1", kEvery, true},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="0.5" y=""/></points></nlcursor>)", "NC1", kNone, true},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5"><points><pt x="~h/2" y=""/></points></nlcursor>)", "NC1",
       kEvery, false},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="0.5"><points><pt x="~h/3" y=""/></points></nlcursor>)", "NC1",
       kSome, false},
      {line + R"(<nlcursor name="NC1" graph="N1"><points><pt x="~h+0.5" y=""/></points></nlcursor>)", "NC1", kNone, false},
      {line + R"(<nlcursor name="NC1" graph="N1" increment="~h"><points><pt x="2" y=""/></points></nlcursor>)", "NC1", kSome,
       false},
      {h + R"(<NumberLine name="N1"><axis min="-5" max="~h" tickspacing="1"/></NumberLine>
            <nlcursor name="NC1" graph="N1"><points><pt x="3" y=""/></points></nlcursor>)", "NC1", kSome, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.objects.toStdString());
    // Repeats each row from several starting draws, since the verdict must not depend on which
    // value of h the exercise happens to hold.
    for (const int seed : {1, 2, 3}) {
      // This first load is the reference: it is never judged, and it records the h that was drawn
      // and the number the generator would give next.
      SeedRandom(seed);
      TKRVProblem problem;
      problem.LoadFromBytes(test::ExerciseOf(row.objects));
      const QString drawn = problem.ExpandText("~h");
      // Taking the number advances the generator, so it is read last in both halves, after the
      // same load.
      const std::uint64_t next = RandomEngine()();
      // Seeding again makes the second load draw exactly as the first. The one added step is the
      // judging, so a changed h or a changed next number could come only from it.
      SeedRandom(seed);
      TKRVProblem again;
      again.LoadFromBytes(test::ExerciseOf(row.objects));
      const QStringList warnings = UnreachableCursorAnswers(again);
      EXPECT_EQ(again.ExpandText("~h"), drawn) << "the exercise's own draw kept";
      EXPECT_EQ(RandomEngine()(), next) << "the generator's next number kept";
      ASSERT_EQ(warnings.size(), row.reached == kEvery ? 0 : 1) << warnings.join('\n').toStdString();
      // A row reached in every draw has no warning text left to examine.
      if (row.reached == kEvery) continue;
      const QString warning = warnings.value(0);
      EXPECT_TRUE(warning.startsWith(QString::fromLatin1(row.name) + ": the correct ")) << warning.toStdString();
      // With no variable involved a count would tell the reader nothing, so the word "draw" must
      // not appear at all.
      if (row.plain) {
        EXPECT_FALSE(warning.contains("draw")) << "a plain value is the same in every draw: " << warning.toStdString();
      } else if (row.reached == kNone) {
        EXPECT_TRUE(warning.endsWith(" (in every draw)")) << warning.toStdString();
      } else {
        // The number counts the draws that miss the point. It has to be 1 to 20: with 0 there
        // would be no warning, and 21 misses are worded as "in every draw".
        const QRegularExpressionMatch some = QRegularExpression(R"( \(in (\d+) of 21 draws\)$)").match(warning);
        ASSERT_TRUE(some.hasMatch()) << warning.toStdString();
        EXPECT_GT(some.captured(1).toInt(), 0);
        EXPECT_LT(some.captured(1).toInt(), 21);
      }
    }
  }
}

// ---- the point cursor

TEST(PointCursor, SizeAndCrosshairFollowModeFocusAndNumberLine) {
  // Focus changes the size on both kinds of axis, while the crosshair lines belong to the XY graph
  // alone.
  for (bool onLine : {false, true}) {
    TQXXYGraph graph;
    graph.resize(300, 300);
    graph.AxisX().SetRange(-10, 10);
    auto* point = new TKRVXYPointCursor(&graph);
    point->OnNumberLine = onLine;
    point->SetMode(TKRVXYPointCursor::mdPlaced);
    point->SetVisible(true);
    EXPECT_EQ(point->Size, 3);
    // Focus enlarges the point from 3 to 5 and turns on the crosshair; losing it below must undo
    // both.
    point->SetFocused(true);
    EXPECT_EQ(point->Size, 5);
    EXPECT_EQ(point->ShowVertLine, !onLine);
    EXPECT_EQ(point->ShowHorzLine, !onLine);
    EXPECT_TRUE(point->StickyFocus);
    point->SetFocused(false);
    EXPECT_EQ(point->Size, 3);
    EXPECT_FALSE(point->ShowVertLine || point->ShowHorzLine);
    // The point has no focus at this stage, so the crosshair checked below comes from the placing
    // mode itself.
    point->SetMode(TKRVXYPointCursor::mdPlacing);
    EXPECT_TRUE(point->FollowsMouse());
    EXPECT_EQ(point->ShowVertLine, !onLine);
  }
}

TEST(PointCursor, OnANumberLinePastTheEndsStandsTenPixelsOutOnTheAxis) {
  TQXXYGraph graph;
  graph.resize(400, 100);
  graph.AxisX().SetRange(-10, 10);
  graph.AxisY().SetRange(-1, 1);
  graph.RebuildPicture();
  auto* point = new TKRVXYPointCursor(&graph);
  point->OnNumberLine = true;
  point->SetMode(TKRVXYPointCursor::mdPlaced);
  point->SetSnapIntervalX(1);
  // The margin is fixed in pixels, so its length in axis units depends on the scale. If 20 units
  // took 200 pixels, ten pixels would be 1 and the point would stand at -11.
  const double tenPixels = graph.AxisX().PixelsToLength(10);
  // Beyond an end the distance does not count: -12 and, further down, 30 both land ten pixels
  // outside. The snap interval of 1 does not pull the point back to a tick, and the y of 0.7 is
  // dropped.
  point->MoveTo(bsDrag, -12, 0.7);
  EXPECT_DOUBLE_EQ(point->LocationX(), -10 - tenPixels);
  EXPECT_EQ(point->LocationY(), 0);
  EXPECT_EQ(point->ViewX(), graph.AxisX().ValueToPixel(-10) - 10);
  point->MoveTo(bsDrag, 30, 0);
  EXPECT_DOUBLE_EQ(point->LocationX(), 10 + tenPixels);
  point->MoveTo(bsDrag, 3.4, 0.5);  // inside: snapped, y held on the line
  EXPECT_EQ(point->LocationX(), 3);
  EXPECT_EQ(point->LocationY(), 0);
  // The four limits are passed by reference and changed in place: the lower x limit moves out by
  // the same ten pixels, and the y range shrinks to the line itself.
  double xMin = -10, xMax = 10, yMin = -1, yMax = 1;
  point->SnapRange(xMin, xMax, yMin, yMax);
  EXPECT_DOUBLE_EQ(xMin, -10 - tenPixels);
  EXPECT_EQ(yMin, 0);
  EXPECT_EQ(yMax, 0);
}

// ---- the XY cursor object

TEST(XYCursorXml, ReadsAndWritesItsSettings) {
  // The source holds two lists of points whose tags differ in case; they are read into one list in
  // order and written back as a single element. Formulas such as "~a" survive as text.
  TKRVProblem problem;
  problem.LoadFromBytes(test::ExerciseOf(
      R"(<xycursor name="XC1" graph="X1" format="#.#" startx="1" starty="~a" clear="1" customcorrectanswer="1" )"
      R"(customanswerx="~a" customanswery="b"><points><pt x="2" y="3"/></points><Points><pt x="4" y="5"/></Points></xycursor>)"));
  auto* loaded = dynamic_cast<TKRVXYCursor*>(problem.FindObject("XC1"));
  ASSERT_TRUE(loaded);
  TKRVXYCursor& cursor = *loaded;
  // A loaded cursor without the attribute is hidden, while a newly created one is shown. Since
  // "show" is written only when set, both cases come back unchanged from a save and load.
  EXPECT_FALSE(cursor.Show);  // not written: hidden
  EXPECT_EQ(cursor.Points.Count(), 2);
  EXPECT_EQ(cursor.GetReference(), "(?,?)");
  EXPECT_EQ(cursor.SolutionTexts(), "(2,3)\r\n(4,5)");
  EXPECT_EQ(test::WrittenElement(cursor).toStdString(),
            R"(<xycursor graph="X1" format="#.#" startx="1" starty="~a" clear="1" customcorrectanswer="1" )"
            R"(customanswerx="~a" customanswery="b"><points><pt x="2" y="3"/><pt x="4" y="5"/></points></xycursor>)");
  TKRVXYCursor fresh;
  EXPECT_TRUE(fresh.Show);
  EXPECT_EQ(test::WrittenElement(fresh).toStdString(), R"(<xycursor show="1"/>)");
}

TEST_F(PlacedCursor, ChecksAgainstEveryCorrectPointWithTheRelativeTolerance) {
  show();
  // The point starts out placed, so there is a response to check before the student has moved
  // anything.
  EXPECT_FALSE(cursor().Empty());  // answered from the start
  moveTo(-1, 4);
  // Matches the second point of the list; 0 is the code for a right answer and 5, further down,
  // the one for a wrong answer.
  EXPECT_EQ(cursor().CheckAnswer(record()), 0);
  EXPECT_TRUE(cursor().Correct());
  // Focus is taken away first, so that finding it again below shows that the wrong check gave it
  // back.
  point().SetFocused(false);
  // Takes x from the first correct point and y from the second. Both numbers occur in the list,
  // but not in one point, so the answer is wrong.
  moveTo(2, 4);
  EXPECT_EQ(cursor().CheckAnswer(record()), 5);
  EXPECT_TRUE(point().Focused());
  moveTo(2.4, 3);  // snapped to the ticks
  EXPECT_EQ(cursor().ResponseX, 2);
  EXPECT_EQ(cursor().CheckAnswer(record()), 0);

  auto& c = cursor();
  // With no correct points left nothing can match, and the check answers wrong rather than
  // accepting the response.
  c.Points.Clear();
  EXPECT_EQ(c.CheckAnswer(record()), 5);
  // The coordinate is a formula that evaluates to 1000000000; y is left unset and counts as 0,
  // which the moves below use.
  c.Points.AddPoint().X.SetText("10^9");
  // Snapping off and a wider axis let the point rest at 1e9 + 5 itself; ticks would round away the
  // small differences being tested.
  point().SetSnapIntervalX(0);
  graph->AxisX().SetRange(0, 2e9);
  // The tolerance grows with the value: being 5 off at 1e9 is a relative error of 5e-9 and passes,
  // while 20 off is 2e-8 and fails.
  for (auto [x, code] : {std::pair{1e9 + 5, 0}, {1e9 + 20, 5}}) {
    moveTo(x, 0);
    EXPECT_EQ(point().LocationX(), x);
    EXPECT_EQ(c.CheckAnswer(record()), code) << x;
  }
}

TEST_F(PlacedCursor, StateSavesBothCoordinatesAndRestoresWhatReads) {
  show();
  moveTo(1.5, -2);  // the default tick snap would round: take it off
  // Written straight into the response, since the move above has ended on whole ticks.
  cursor().ResponseX = 1.5;
  cursor().ResponseY = -2;
  xml::Document doc = xml::Document::parse("<states/>");
  EXPECT_EQ(cursor().SaveState(doc.documentElement()).toXml(), R"(<data valuex="1.5" valuey="-2"/>)");
  cursor().ResponseX = 0.1 + 0.2;
  EXPECT_EQ(cursor().SaveState(doc.documentElement()).attribute(u"valuex"), "0.3");

  TKRVXYCursor restored;
  // A value other than the start, so that one can see it survive the unreadable y in the saved
  // state.
  restored.ResponseY = 7;
  restored.LoadState(xml::Document::parse(R"(<data valuex="1.5" valuey="abc"/>)").documentElement());
  EXPECT_EQ(restored.ResponseX, 1.5);
  EXPECT_EQ(restored.ResponseY, 7);
  // One readable coordinate is taken over, but it does not count as a response; that needs both,
  // as the next load shows.
  EXPECT_FALSE(restored.Responded());
  restored.LoadState(xml::Document::parse(R"(<data valuex="-1" valuey="4"/>)").documentElement());
  EXPECT_TRUE(restored.Responded());
  // The start value is used only when there is no response yet: here the restored -1 stays, while
  // the unanswered cursor below takes the 3.
  restored.StartX.SetText("3");
  restored.Generate();
  EXPECT_EQ(restored.ResponseX, -1);
  TKRVXYCursor unanswered;
  unanswered.StartX.SetText("3");
  unanswered.Generate();
  EXPECT_EQ(unanswered.ResponseX, 3);
}

TEST_F(PlacedCursor, ThePointLooksAsItsModeAndFocusSay) {
  show();
  moveTo(2, 2);  // off the axes, whose dark lines would read as a crosshair
  QImage image = picture();
  // The pixel position is kept because dropping the focus changes only the look, so both pictures
  // are probed at the same spots.
  const int px = point().ViewX(), py = point().ViewY();


  EXPECT_TRUE(Near(PixelAt(image, px, py), 0, 0, 0)) << Qt::hex << PixelAt(image, px, py);
  // Four pixels out is still inside the focused point, whose size is 5, but past its black centre.
  EXPECT_TRUE(Near(PixelAt(image, px + 4, py), 255, 203, 90)) << Qt::hex << PixelAt(image, px + 4, py);
  bool crosshair = false;
  // These columns lie well outside the point, so darkness here can come only from the crosshair.
  // One dark pixel among the five is enough, which also allows a broken line.
  for (int dx = 28; dx <= 32; ++dx) crosshair |= qGray(PixelAt(image, px + dx, py)) < 100;
  EXPECT_TRUE(crosshair);

  point().SetFocused(false);
  image = picture();
  // Without focus the point has size 3: black at the centre and two pixels out, no longer black at
  // five.
  EXPECT_TRUE(Near(PixelAt(image, px, py), 0, 0, 0));
  EXPECT_TRUE(Near(PixelAt(image, px + 2, py), 0, 0, 0));
  EXPECT_FALSE(Near(PixelAt(image, px + 5, py), 0, 0, 0));
  // For the missing crosshair all five columns must be light, where one dark one was enough above.
  for (int dx = 28; dx <= 32; ++dx) EXPECT_GT(qGray(PixelAt(image, px + dx, py)), 100);

  point().SetMode(TKRVXYPointCursor::mdPlacing);
  image = picture();
  // While it is being placed the point is grey instead of black; its position is read anew after
  // the change of mode.
  EXPECT_TRUE(Near(PixelAt(image, point().ViewX(), point().ViewY()), 153, 153, 153));
}

TEST_F(PlacedCursor, KeysStepByTheTicksEnterChecksAndDeleteDoesNothing) {
  // The two spacings differ, 0.5 across and 2 up, so a step taken from the wrong axis would show.
  show(QString(R"(<xygraph name="X1" size="large"><xaxis min="-5" max="5" tickspacing="0.5"/>)"
               R"(<yaxis min="-6" max="6" tickspacing="2"/></xygraph>)") +
       kCursor);
  moveTo(0, 0);
  key(Qt::Key_Right);
  EXPECT_EQ(point().LocationX(), 0.5);
  key(Qt::Key_Up);
  EXPECT_EQ(point().LocationY(), 2);
  // Only the shown text is rounded: the location stays 0.5, which the check after the Delete key
  // reads again.
  EXPECT_EQ(field->Text(), "(1,2)");  // "#" rounds the half
  key(Qt::Key_Delete);
  EXPECT_EQ(point().LocationX(), 0.5);
  EXPECT_TRUE(point().Focused());
  QWidget* clicked = nullptr;
  // Enter on a placed point has to report a click on the answer field, although the key went to
  // the graph.
  problem.OnObjectClick = [&](QWidget* control) { clicked = control; };
  key(Qt::Key_Return);
  EXPECT_EQ(clicked, field);

  // Enter sets a point that is being placed down, without a check.
  clicked = nullptr;
  point().SetMode(TKRVXYPointCursor::mdPlacing);
  key(Qt::Key_Return);
  EXPECT_EQ(point().Mode(), TKRVXYPointCursor::mdPlaced);
  // Setting the point down also ends its focus, so a further Enter does not meet the same state as
  // at the start of this test.
  EXPECT_FALSE(point().Focused());
  EXPECT_EQ(clicked, nullptr);

  // Without a tick spacing (left blank: a spacing that fails now shows "!ERROR" instead
  // of a graph) the keys step by 1.
  show(QString(R"(<xygraph name="X1" size="large"><xaxis min="-5" max="5" tickspacing=""/></xygraph>)") + kCursor);
  moveTo(0, 0);
  key(Qt::Key_Right);
  EXPECT_EQ(point().LocationX(), 1);
}

TEST_F(PlacedCursor, AClickOnTheFieldGivesTheGraphTheKeyboard) {
  show();
  view.resize(500, 500);
  view.show();
  // The focus is examined in a shown window, so the test waits until the window system has really
  // put it up.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), field->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &press);
  // Asks which widget the window would give the keys to; unlike hasFocus, this holds even if the
  // desktop has not made the window active.
  EXPECT_EQ(view.window()->focusWidget(), graph);
}

TEST_F(PlacedCursor, AWrongFinishLeavesARedMarkAtTheCorrectPointWithTheAnswerOnHover) {
  show();
  // The x is right and the y is not, so the mark at (2,3) cannot be mistaken for one at the
  // response.
  moveTo(2, 4);
  cursor().CheckAnswer(record());
  cursor().ShowCorrectAnswer(record());
  cursor().Finish(record());
  // The movable point is gone from here on, so the fixture's point() and moveTo() may no longer be
  // used.
  EXPECT_EQ(cursor().ActivePointCursor(), nullptr);
  EXPECT_EQ(field->Text(), "(2,3)");
  ASSERT_EQ(graph->GetLabelCount(), 1);
  auto* mark = static_cast<TQXGraphLabel*>(graph->GetLabel(0));
  EXPECT_EQ(mark->Tag(), -1);
  EXPECT_EQ(mark->SymbolSize(), 4);
  EXPECT_TRUE(mark->FillSymbol());
  // Red tells a wrong finish from a right one, whose mark is black.
  EXPECT_EQ(mark->SymbolColor(), rtl::RGB(191, 35, 36));
  EXPECT_EQ(mark->SymbolBackground(), rtl::RGB(154, 176, 216));
  EXPECT_EQ(mark->LocationX(), 2);
  EXPECT_EQ(mark->LocationY(), 3);

  // A refresh of the graph keeps the mark.
  int offset = 0;
  dynamic_cast<TKRVXYGraph*>(problem.FindObject("X1"))->RefreshControl(view, graph, offset);
  ASSERT_EQ(graph->GetLabelCount(), 1);

  bool update = false;
  // The label's own handlers are called directly, so this part does not depend on mouse events or
  // on hit testing.
  mark->OnEnter(*graph, *mark, update);
  TfrmResponseHint* hint = cursor().MarkHint().Window();
  ASSERT_TRUE(hint);
  // The window stands ten pixels right of and below the mark's centre, in screen coordinates.
  EXPECT_EQ(hint->pos(), graph->mapToGlobal(QPoint(mark->XToPixel(2) + 10, mark->YToPixel(3) + 10)));
  mark->OnLeave(*graph, *mark, update);
  EXPECT_EQ(cursor().MarkHint().Window(), nullptr);

  // A new cursor with "clear" takes the old marks away.
  auto* again = dynamic_cast<TKRVXYCursor*>(problem.ObjectManager().NewXYCursor("XC2"));
  again->GraphName = "X1";
  // Set by hand here instead of through the "clear" attribute; the old mark has to be gone once
  // the new cursor has been placed.
  again->ClearMarks = true;
  again->Reset();
  cursor().Reset();
  place("XC2");
  EXPECT_EQ(graph->GetLabelCount(), 0);
}

// The pointer rests on the mark, then leaves the graph without crossing it again (down
// onto the field below, or out of the window): the answer goes with it.
TEST_F(PlacedCursor, TheAnswerOnHoverGoesWhenThePointerLeavesTheGraph) {
  show();
  // A wrong point, so that finishing leaves the mark at (2,3) with an answer to show on hover.
  moveTo(1, 1);
  cursor().CheckAnswer(record());
  cursor().ShowCorrectAnswer(record());
  cursor().Finish(record());
  ASSERT_EQ(graph->GetLabelCount(), 1);
  auto* mark = static_cast<TQXGraphLabel*>(graph->GetLabel(0));
  // The pixel position of the mark is taken from the picture as drawn now, so the pointer really
  // lands on it.
  graph->RebuildPicture();
  const QPointF onMark(mark->XToPixel(2), mark->YToPixel(3));
  QMouseEvent hover(QEvent::MouseMove, onMark, graph->mapToGlobal(onMark), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(graph, &hover);
  ASSERT_TRUE(cursor().MarkHint().Window());
  // No mouse move off the mark comes before this event, so leaving the graph must close the answer
  // by itself.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(graph, &leave);
  EXPECT_EQ(cursor().MarkHint().Window(), nullptr);
  // The graph must also forget the label under the pointer; otherwise the next move onto the mark
  // would not count as entering it, and the answer would stay away.
  EXPECT_EQ(graph->HoverLabel(), nullptr);
  // Back on the mark, the answer shows again.
  QApplication::sendEvent(graph, &hover);
  EXPECT_TRUE(cursor().MarkHint().Window());
}

// After the last wrong try the field beside the graph shows the correct point, as the
// red mark does: the example does not call it the student's, and its final message
// names both.
TEST(PointAnswerExample, EachTextNamesWhatItShows) {
  const QString path = QStringLiteral(KRV_SOURCE_DIR "/examples/point_answer.krvex");
  QStringList args{"play", path, "--answer", "XC1=1,1"};
  // Presses the check three times with the same wrong answer to use up the tries before closing.
  for (int i = 0; i < 3; ++i) args << "--press" << "check";
  const test::ToolRun run = test::runKrvtool(args << "--press" << "close");
  EXPECT_TRUE(run.out.contains("| Correct answer: (2,3)\n| Your answer: (1,1)\n")) << run.out.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // Cuts the exercise off just before the field; of what remains only the last text run, the one
  // directly beside the field, is examined for "Your".
  const QString beforeField = text.left(text.indexOf(QStringLiteral("<control name=\"XC1\"")));
  EXPECT_FALSE(beforeField.mid(beforeField.lastIndexOf(QStringLiteral("<text>"))).contains(QStringLiteral("Your")));
}

TEST_F(PlacedCursor, ARightFinishMarksTheResponseInBlack) {
  show();
  // The second correct point is used on purpose: the mark must stand at the response, not at
  // (2,3), the point the list names first.
  moveTo(-1, 4);
  cursor().CheckAnswer(record());
  cursor().Finish(record());
  ASSERT_EQ(graph->GetLabelCount(), 1);
  auto* mark = static_cast<TQXGraphLabel*>(graph->GetLabel(0));
  EXPECT_EQ(mark->SymbolColor(), rtl::clBlack);
  EXPECT_EQ(mark->LocationX(), -1);
}

// Goes through the states in order, from a focused point over test mode, no focus and placing to a
// finished cursor. Each step starts from the state the previous one left.
TEST_F(PlacedCursor, StatusTextsFollowThePoint) {
  show();
  EXPECT_EQ(cursor().CursorInstruction(record()), "Use the arrow keys to move the graph cursor, then click Check Answer.");
  problem.SetTestMode(true);
  EXPECT_EQ(cursor().CursorInstruction(record()),
            "Use the arrow keys to move the graph cursor, then click Next Question or Previous Question.");
  point().SetFocused(false);
  EXPECT_EQ(cursor().CursorInstruction(record()),
            "Click Check Answer, or click on the point to select it for moving or deleting.");
  point().SetMode(TKRVXYPointCursor::mdPlacing);
  EXPECT_EQ(cursor().CursorInstruction(record()),
            "Use the arrow keys to move the graph cursor, then press enter to plot a point.");
  cursor().Finish(record());
  EXPECT_EQ(cursor().CursorInstruction(record()), "");
}

TEST_F(PlacedCursor, FieldsShowTheOutputAndHideWithoutShow) {
  // The limits 7 and 7 leave one possible value, so ~a is 7 whatever is drawn.
  show(QString(kCursorGraph) + R"(<var name="a" type="int"><constraint><limits><limit type="ge">7</limit><limit type="le">7</limit></limits></constraint></var>)" +
       kCursor + R"(<xycursor name="XC2" graph="X1" customcorrectanswer="1" customanswerx="~a" customanswery="1"/>)");
  // The suffix asks for the correct answer instead of the response, so the field shows (2,3)
  // although the point has not been moved there.
  auto* output = dynamic_cast<TKRVXYEdit*>(place("XC1.output"));
  ASSERT_TRUE(output);
  EXPECT_EQ(output->Text(), "(2,3)");
  // A custom correct answer replaces the list of points, which is empty for this cursor.
  auto* custom = dynamic_cast<TKRVXYEdit*>(place("XC2.output"));
  EXPECT_EQ(custom->Text(), "(7,1)");
  EXPECT_EQ(cursor().GetSolutionValues(), "(2,3)\r\n(-1,4)");

  // XC2 has no "show": its answer field takes no room.
  presenter.clear();
  QWidget* hidden = place("XC2");
  // The field is still created, with no size, and since the messages were cleared just before, the
  // empty list shows that placing it raised no complaint.
  EXPECT_EQ(hidden->size(), QSize(0, 0));
  EXPECT_TRUE(presenter.messages().isEmpty());
  // XC1 placed again.
  place("XC1");
  // The first field of this cursor is still in the view, so the second attempt has to end in one
  // error message, matched letter for letter.
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Attempt to create to XY-Cursors at the same time.");
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
}

TEST_F(PlacedCursor, InTheBuilderAHiddenFieldIsItalicAndShowsTheStart) {
  // Only the field is placed, with no graph control in the view, so the fixture's show() would not
  // fit. Edit mode is set between loading and placing because the field takes its look when it is
  // placed.
  load(QString(kCursorGraph) + R"(<xycursor name="XC1" graph="X1" startx="1" starty="2"/>)");
  problem.SetEditMode(true);
  auto* shown = dynamic_cast<TKRVXYEdit*>(place("XC1"));
  ASSERT_TRUE(shown);
  // Italic marks a cursor without "show": in the builder its field stays visible for editing,
  // while a student would see nothing.
  EXPECT_TRUE(shown->FormulaFont().spec.italic);
  EXPECT_EQ(shown->Text(), "(1,2)");
  EXPECT_FALSE(shown->isEnabled());
}

// ---- the enlarged window

TEST(EnlargedWindowPoint, ButtonsPromptsCoordinatesAndEnterTwice) {
  TFrmXYGrapher window;
  window.resize(366, 398);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui::FaceButton& ok = *window.OKButton();
  ui::FaceButton& cancel = *window.CancelButton();
  // Positions are worked out from the real widths, not from fixed numbers, so the test holds for
  // other fonts and styles.
  const int panelWidth = ok.parentWidget()->width();
  EXPECT_TRUE(cancel.isHidden());
  EXPECT_EQ(ok.x(), (panelWidth - ok.width()) / 2);

  window.SetPointCursor(true);
  EXPECT_FALSE(cancel.isHidden());
  EXPECT_EQ(cancel.x(), ok.x() + ok.width() + 10);
  // The two buttons are centred as one block with a gap of 10. With buttons 80 wide in a panel of
  // 366, OK would start at (366 - 170) / 2 = 98.
  EXPECT_EQ(ok.x(), (panelWidth - (ok.width() + 10 + cancel.width())) / 2);
  EXPECT_EQ(window.PromptLabel()->text(), " Click on the graph to plot a point.");
  // The prompt follows mode and focus by itself; no call to update it is made between the changes.
  window.PointCursor()->SetMode(TKRVXYPointCursor::mdPlaced);
  window.PointCursor()->SetFocused(true);
  EXPECT_EQ(window.PromptLabel()->text(), " Click on the graph or use the arrow keys to plot a point.");
  window.PointCursor()->SetFocused(false);
  EXPECT_EQ(window.PromptLabel()->text(), " Click on the point to select it.");

  window.SetShowPosition(true);
  // Reports a position without moving the point, so only the label is tested; the trailing space
  // belongs to its text.
  window.PointMoved(1.5, -2);
  EXPECT_EQ(PositionText(window.PositionLabel()), "(1.5,-2) ");

  // Back to placing, so that the first Enter only plots the point and leaves the window open; the
  // second one accepts it.
  window.PointCursor()->SetMode(TKRVXYPointCursor::mdPlacing);
  QTest::keyClick(&window.Control(), Qt::Key_Return);
  EXPECT_EQ(window.PointCursor()->Mode(), TKRVXYPointCursor::mdPlaced);
  EXPECT_TRUE(window.isVisible());
  QTest::keyClick(&window.Control(), Qt::Key_Return);
  EXPECT_EQ(window.result(), QDialog::Accepted);

  window.SetPointCursor(false);
  EXPECT_TRUE(cancel.isHidden());
  EXPECT_FALSE(window.HasPointCursor());
}

// The longest prompt beside wide coordinates: both show whole, side by side.
TEST(EnlargedWindowPoint, ThePromptAndTheCoordinatesBothShowWhole) {
  TFrmXYGrapher window;
  window.resize(366, 398);
  window.SetPointCursor(true);
  window.SetShowPosition(true);
  window.PointCursor()->SetMode(TKRVXYPointCursor::mdPlaced);
  window.PointCursor()->SetFocused(true);
  window.PointMoved(-4.5, -3.25);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Lets pending layout work finish, since the geometry compared below is final only after that.
  QApplication::processEvents();
  QLabel& prompt = *window.PromptLabel();
  QWidget& position = *AsWidget(window.PositionLabel());
  ASSERT_EQ(prompt.text(), " Click on the graph or use the arrow keys to plot a point.");
  EXPECT_FALSE(prompt.geometry().intersects(position.geometry()));
  EXPECT_LE(position.sizeHint().width(), position.width());
  const int room = prompt.contentsRect().width();
  // Two ways to show the whole prompt are accepted: it fits on one line, or it wraps and the label
  // is high enough for the wrapped lines.
  const bool oneLine = prompt.fontMetrics().horizontalAdvance(prompt.text()) <= room;
  const bool wrapped = prompt.wordWrap() && prompt.heightForWidth(prompt.width()) <= prompt.height();
  EXPECT_TRUE(oneLine || wrapped) << room << " px for the prompt";
}

TEST_F(PlacedCursor, TheEnlargedWindowTakesThePointAndGivesItBackOnOK) {
  show();
  moveTo(1, 2);
  bool checked = false;
  // The callback is set before the window is opened and plays the user inside ShowEnlarged, so its
  // checks run while the dialog exists.
  presenter.answerDialog([&](QDialog& dialog) {
    auto& window = dynamic_cast<TFrmXYGrapher&>(dialog);
    TKRVXYPointCursor* copy = window.PointCursor();
    EXPECT_TRUE(copy);
    // A fatal assertion cannot be used in a function that returns a value, so a missing point
    // leaves by hand, as if cancelled.
    if (!copy) return QDialog::Rejected;
    EXPECT_EQ(copy->LocationX(), 1);
    EXPECT_EQ(copy->LocationY(), 2);
    EXPECT_EQ(copy->Mode(), TKRVXYPointCursor::mdPlaced);
    EXPECT_TRUE(copy->Focused());
    EXPECT_EQ(PositionText(window.PositionLabel()), "(1,2) ");
    // Moves the window's own point; the one on the small graph takes over the position only
    // through the OK returned below.
    copy->MoveTo(bsPress, -3, 4);
    checked = true;
    return QDialog::Accepted;
  });
  dynamic_cast<TKRVXYGraph*>(problem.FindObject("X1"))->ShowEnlarged();
  // Without this flag the checks inside the callback would pass unnoticed if the dialog had never
  // been opened.
  EXPECT_TRUE(checked);
  EXPECT_EQ(point().LocationX(), -3);
  // The move in the window counts as an answer: it reaches the cursor's response and not just the
  // drawn point.
  EXPECT_EQ(cursor().ResponseY, 4);
  EXPECT_FALSE(cursor().Empty());
}

}  // namespace
}  // namespace krv
