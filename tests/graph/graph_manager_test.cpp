// The graph editor driven with the mouse and keys: a 300 x 300 graph with 20-pixel
// margins, both axes -10 .. 10 with ticks every unit (13 pixels), snapping to the grid.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/graph_text_objects.h"
#include "graph/graph_tools.h"
#include "graph/selection_tool.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// Fixture that drives one graph through its manager by mouse and key events, as a user would. The
// manager turns clicks into objects on the graph, built by the factory, and tests read the result
// back from the manager or from the object's points. Points hold their coordinates as text, which
// is why positions are compared as strings. Objects placed with make() need no registration: the
// manager counts and finds them through the graph. The counters add up over a whole test, so a
// test that wants one step's effect sets them to 0 first.
struct Editor : ::testing::Test {
  // Declaration order matters: the manager holds pointers to the graph and the factory, and
  // members are destroyed in reverse, so it goes first.
  TQXXYGraph graph;
  TGraphObjectFactory factory;
  std::unique_ptr<TGraphManager> manager;
  int changes = 0, toolChanges = 0, selectionChanges = 0, moves = 0;

  Editor() {
    graph.resize(300, 300);
    // Fixed margins keep the pixel sums in the tests true: 300 - 2 x 20 leaves 260 pixels for 20
    // units, so x = 1 lies 11 x 13 = 143 pixels right of the plot's left edge.
    graph.SetAutoAdjustMargins(false);
    for (TQXGraphAxis* axis : {&graph.AxisX(), &graph.AxisY()}) {
      axis->SetRange(-10, 10);
      axis->SetTickSpacing(1);
    }
    graph.show();
    // Built only after size, margins and axis ranges are set, since at() relies on the axes'
    // value-to-pixel mapping from here on.
    graph.RebuildPicture();
    manager = std::make_unique<TGraphManager>(&graph, &factory);
    // The handlers are attached after construction, so nothing the manager does while being built
    // is counted.
    manager->OnChange = [this](TGraphManager&) { ++changes; };
    manager->OnToolChanged = [this](TGraphManager&) { ++toolChanges; };
    manager->OnSelectionChanged = [this](TGraphManager&) { ++selectionChanges; };
    manager->OnObjectsMoved = [this](TGraphManager&) { ++moves; };
  }

  // Rounds to whole pixels, so a value between pixels comes back slightly off unless snapping
  // corrects it.
  QPoint at(double x, double y) const { return {graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y)}; }
  // The move comes first so that the graph's cursor is already at the point when the button goes
  // down, as with a real mouse.
  void clickPixel(QPoint p) {
    QTest::mouseMove(&graph, p);
    QTest::mousePress(&graph, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, p);
  }
  void click(double x, double y) { clickPixel(at(x, y)); }
  // Four equal steps with the button held, the last exactly on the target because i / 4 is then 1.
  // The release alone would give the selection tool no movement to follow.
  void drag(QPoint from, QPoint to) {
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(&graph, from + (to - from) * i / 4);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, to);
  }
  void key(Qt::Key k) { QTest::keyClick(&graph, k); }
  QString text(int id) { return factory.GetText(id); }
  // A drawn object made as the factory makes it.
  IEditableGraphObject* make(int kind, std::initializer_list<TQXGraphPt> points) {
    // The graph keeps the object; callers hold a plain pointer that dies with ClearObjects or a
    // delete. The kind must be one the factory knows, because CreateObject answers null for
    // others, such as 15.
    IEditableGraphObject* object = factory.CreateObject(&graph, kind);
    for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
    return object;
  }
  QString pointText(IEditableGraphObject* object, int i) {
    return object->GetPoint(i).XText + "," + object->GetPoint(i).YText;
  }
  // Gives 0 when there is no tool, when another tool is active and when the selection tool has no
  // handles, so callers need no checks of their own.
  int handleCount() {
    auto* tool = dynamic_cast<TSelectionTool*>(manager->Tool());
    return tool && tool->Handles() ? static_cast<int>(tool->Handles()->Members().size()) : 0;
  }
};

TEST_F(Editor, TheLineToolMakesASelectedLine) {
  manager->SetTool(gtLine);
  EXPECT_TRUE(manager->Cursor()->Visible());
  EXPECT_TRUE(manager->Cursor()->Focused());
  EXPECT_FALSE(manager->Cursor()->PlainCursor());
  EXPECT_EQ(manager->GetInstruction(), text(101));
  click(1, 1);
  EXPECT_EQ(manager->GetInstruction(), text(102));
  EXPECT_EQ(manager->GetCursorText(), QStringLiteral("(1,1)"));
  // A second click on the same spot is not counted: the tool stays at one click and still has no
  // object to give, so a line can't end where it starts.
  click(1, 1);
  EXPECT_EQ(manager->Tool()->ClickCount(), 1);
  EXPECT_EQ(manager->Tool()->CreateObject(), nullptr);
  // Reset here so that the greater-than-zero checks below speak of the finishing click alone.
  toolChanges = changes = selectionChanges = 0;
  click(3, 5);

  ASSERT_EQ(manager->ObjectCount(), 1);
  auto* line = dynamic_cast<TGraphLineObject*>(manager->GetObject(0)->GetGraphPart());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetObjectType(), 0);
  EXPECT_TRUE(line->ExtendLine());
  EXPECT_EQ(line->Color(), rtl::RGB(60, 112, 224));
  EXPECT_EQ(line->LineStyle(), grSolid);
  EXPECT_FALSE(line->GetShowPoints());
  EXPECT_EQ(pointText(line, 0), QStringLiteral("1,1"));
  EXPECT_EQ(pointText(line, 1), QStringLiteral("3,5"));
  EXPECT_EQ(manager->GetSelected(), line);
  EXPECT_EQ(handleCount(), 2);
  // Finishing a figure hands over to the select tool with the new object selected, which is why
  // the next figure needs SetTool again.
  EXPECT_EQ(manager->ToolCode(), gtSelect);
  EXPECT_FALSE(manager->Cursor()->Visible());
  EXPECT_EQ(manager->GetInstruction(),
            QStringLiteral("An object is selected.  Delete it, change style, or move it with keyboard arrow keys or by dragging."));
  EXPECT_GT(toolChanges, 0);
  EXPECT_GT(changes, 0);
  EXPECT_GT(selectionChanges, 0);

  // The style settings reach objects drawn afterwards. ShowPointsTypes lists object kinds, not
  // tool codes: 0 is the line's kind, as GetObjectType showed above.
  manager->LineStyle = 1;
  manager->ShowPointsTypes = {0};
  manager->SetTool(gtLine);
  click(-2, 0);
  click(-4, 3);
  auto* dashed = dynamic_cast<TGraphLineObject*>(manager->GetSelected()->GetGraphPart());
  EXPECT_EQ(dashed->LineStyle(), grDashed);
  EXPECT_TRUE(dashed->GetShowPoints());
}

TEST_F(Editor, EveryToolMakesItsKindAfterItsClicks) {
  // One row per tool: its code, the text ids of the instructions shown before each click, and the
  // kind of object made. The length of the instruction list is also the number of clicks and the
  // number of points expected.
  struct Case {
    int code;
    std::vector<int> instructions;
    int kind;
  } cases[] = {
      {3, {105, 106}, 1},           {4, {103, 104}, 2},           {5, {103, 104}, 3},
      {6, {107}, 4},                {7, {109, 110, 111}, 5},      {8, {112, 113}, 6},
      {9, {114, 115, 116}, 7},      {10, {117, 118, 119, 120}, 8}, {11, {101, 102}, 9},
      {12, {101, 102}, 10},         {14, {122}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    manager->ClearObjects();
    manager->SetTool(c.code);
    EXPECT_EQ(manager->Cursor()->PlainCursor(), c.code == gtRegion);
    // The instruction and the null object are checked before each click, so the figure must appear
    // on the last click and not earlier. The clicks zigzag, (-6,1), (-3,2), (0,1), (3,2), so that
    // no two coincide and no three in a row lie on one line.
    for (size_t i = 0; i < c.instructions.size(); ++i) {
      EXPECT_EQ(manager->GetInstruction(), text(c.instructions[i]));
      EXPECT_EQ(manager->Tool()->CreateObject(), nullptr);
      click(-6 + 3 * static_cast<double>(i), 1 + static_cast<double>(i % 2));
    }
    ASSERT_EQ(manager->ObjectCount(), 1);
    EXPECT_EQ(manager->GetObject(0)->GetObjectType(), c.kind);
    EXPECT_EQ(manager->GetObject(0)->GetPointCount(), static_cast<int>(c.instructions.size()));
    EXPECT_EQ(manager->GetSelected(), manager->GetObject(0));
  }
  // Codes without a tool leave the manager with none: no cursor, no cursor text and the general
  // instruction 100.
  for (int code : {0, 17}) {
    manager->SetTool(code);
    EXPECT_EQ(manager->Tool(), nullptr);
    EXPECT_FALSE(manager->Cursor()->Visible());
    EXPECT_EQ(manager->GetInstruction(), text(100));
    EXPECT_TRUE(manager->GetCursorText().isEmpty());
  }
  manager->SetTool(gtText);
  EXPECT_EQ(manager->GetInstruction(), text(121));
}

TEST_F(Editor, PolygonsCloseOnTheFirstPointAndPolylinesOnEscape) {
  // This test needs single pixels to count. Pixels 107 and 108 are 87 and 88 from the plot's left
  // edge, both between the 6th and 7th tick, so snapping to ticks could not tell them apart.
  manager->SnapMode = 1;
  manager->UpdateSnap();
  auto clickThree = [&] {
    clickPixel({100, 100});
    EXPECT_EQ(manager->GetInstruction(), text(124));
    clickPixel({200, 100});
    EXPECT_EQ(manager->GetInstruction(), text(125));
    clickPixel({200, 200});
    EXPECT_EQ(manager->GetInstruction(), text(126));
  };
  manager->SetTool(gtPolygon);
  EXPECT_EQ(manager->GetInstruction(), text(123));
  clickThree();
  // The closing distance ends between these two clicks: 8 pixels from the first corner is an
  // ordinary fourth corner, 7 pixels closes the figure. The closing click adds no point, so the
  // polygon has 4.
  clickPixel({108, 100});
  EXPECT_EQ(manager->Tool()->ClickCount(), 4);
  EXPECT_EQ(manager->ObjectCount(), 0);
  clickPixel({107, 100});
  ASSERT_EQ(manager->ObjectCount(), 1);
  EXPECT_EQ(manager->GetObject(0)->GetObjectType(), 13);
  EXPECT_EQ(manager->GetObject(0)->GetPointCount(), 4);

  manager->ClearObjects();
  manager->SetTool(gtPolygon);
  clickPixel({100, 100});
  clickPixel({200, 100});
  // Two corners are too few for a polygon, so Escape makes nothing but keeps them. The next click
  // is then the third corner, and the same key finishes the figure with 3 points.
  key(Qt::Key_Escape);
  EXPECT_EQ(manager->ObjectCount(), 0);
  clickPixel({200, 200});
  key(Qt::Key_Escape);
  ASSERT_EQ(manager->ObjectCount(), 1);
  EXPECT_EQ(manager->GetObject(0)->GetPointCount(), 3);
  EXPECT_EQ(manager->GetObject(0)->GetColor(), rtl::RGB(60, 224, 112));

  manager->ClearObjects();
  manager->LineStyle = 1;
  // 14 is the polyline's object kind; the tool has a different code, 16.
  manager->ShowPointsTypes = {14};
  manager->SetTool(gtPolyline);
  EXPECT_EQ(manager->GetInstruction(), text(127));
  clickPixel({100, 100});
  EXPECT_EQ(manager->GetInstruction(), text(128));
  clickPixel({200, 120});
  EXPECT_EQ(manager->GetInstruction(), text(130));
  // A polyline may finish from two points, one fewer than a polygon.
  key(Qt::Key_Escape);
  ASSERT_EQ(manager->ObjectCount(), 1);
  auto* polyline = dynamic_cast<TGraphPolylineObject*>(manager->GetObject(0)->GetGraphPart());
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->LineStyle(), grDashed);  // styled as a click finish is
  EXPECT_TRUE(polyline->GetShowPoints());
  EXPECT_EQ(manager->GetSelected(), polyline);
}

TEST_F(Editor, FindingSelectingAndColours) {
  IEditableGraphObject* line = make(gkLine, {{-5, 0}, {5, 0}});
  // In pixels the point is 4 right of and 1 above the origin. The probe at (0, 1/13) is thus 4
  // pixels from the point and only 1 from the line, and the point is still found: a point goes
  // before a nearer line.
  IEditableGraphObject* point = make(gkPoint, {{4.0 / 13, 1.0 / 13}});
  EXPECT_EQ(manager->FindObjectAt(0, 1.0 / 13), point);
  // Static and undeletable together take the point out of the search, so the line behind it is
  // found.
  point->SetStatic(true);
  point->SetUndeletable(true);
  EXPECT_EQ(manager->FindObjectAt(0, 1.0 / 13), line);
  point->SetStatic(false);
  // Text that gives no number leaves the point without a position, so the search passes over it
  // instead of failing.
  point->GetPoint(0).XText = QStringLiteral("zz");
  EXPECT_EQ(manager->FindObjectAt(0, 1.0 / 13), line);
  EXPECT_EQ(manager->FindObjectAt(0, 3), nullptr);
  // Puts back 4/13 as text, rounded to four places, because the point is selected again below.
  point->GetPoint(0).XText = QStringLiteral("0.3077");

  manager->SelectObject(line);
  click(-3, 0.25);  // 3 pixels from the line
  EXPECT_EQ(manager->GetSelected(), line);
  click(-6, -6);
  EXPECT_EQ(manager->GetSelected(), nullptr);

  manager->SetTool(gtLine);
  // The colour follows the active tool while drawing and the kind of the selected object
  // afterwards, hence a check after each change of either.
  EXPECT_EQ(manager->DrawColor(), Color32Of(0, 0, 255, 150));
  manager->SetTool(gtRegion);
  EXPECT_EQ(manager->DrawColor(), Color32Of(64, 128, 255, 255));
  manager->SelectObject(line);
  EXPECT_EQ(manager->DrawColor(), Color32Of(255, 185, 40, 255));
  manager->SelectObject(point);
  EXPECT_EQ(manager->DrawColor(), Color32Of(0, 0, 255, 150));

  // The selection is a weak link: an object freed elsewhere takes its handles along.
  manager->SelectObject(line);
  EXPECT_EQ(handleCount(), 2);
  // From here the pointer is dead and must not be used again; the manager has to notice the loss
  // by itself.
  delete line->GetGraphPart();
  EXPECT_EQ(manager->GetSelected(), nullptr);
  EXPECT_EQ(handleCount(), 0);
  EXPECT_EQ(graph.GetBlobCount(), 1);  // the hidden cursor alone

  EXPECT_EQ(factory.GetDefaultColor(), rtl::RGB(64, 128, 255));
  const std::pair<int, rtl::Color> colours[] = {
      {gkRectangle, rtl::RGB(60, 224, 112)}, {gkPolygon, rtl::RGB(60, 224, 112)}, {gkArrow, rtl::RGB(255, 0, 0)},
      {gkDblArrow, rtl::RGB(255, 0, 0)},     {gkRegion, rtl::RGB(255, 255, 166)}, {gkPoint, rtl::RGB(60, 112, 224)},
      {gkCircle, rtl::RGB(60, 112, 224)},    {gkCurve4, rtl::RGB(60, 112, 224)},
  };
  for (auto [kind, colour] : colours) EXPECT_EQ(factory.GetObjectColor(make(kind, {})), colour) << kind;
  // These handles are made without a first argument to belong to, so the test owns them and the
  // smart pointers free them.
  std::unique_ptr<TGraphHandle> round(factory.CreateHandle(nullptr, gkPoint));
  std::unique_ptr<TGraphHandle> hidden(factory.CreateHandle(nullptr, gkRegion));
  EXPECT_TRUE(round->RoundHandle && !round->HiddenHandle);
  EXPECT_TRUE(hidden->HiddenHandle && !hidden->RoundHandle);
  // Unknown input is answered, not thrown: null for a kind the factory does not make, -1 for a
  // tool name it does not know.
  EXPECT_EQ(factory.CreateObject(&graph, 15), nullptr);
  EXPECT_EQ(GraphToolCode("parabside"), 4);
  EXPECT_EQ(GraphToolCode("ParabUp"), 5);
  EXPECT_EQ(GraphToolCode("polyline"), 16);
  EXPECT_EQ(GraphToolCode("spiral"), -1);
}

TEST_F(Editor, DraggingBodiesAndHandles) {
  IEditableGraphObject* rectangle = make(gkRectangle, {{0, 0}, {4, 3}});
  manager->SelectObject(rectangle);
  moves = 0;
  // Pressing inside the body and not on a corner moves both points by the same (2,0). The four
  // mouse steps count as one move, reported once.
  drag(at(1, 1), at(3, 1));
  EXPECT_EQ(pointText(rectangle, 0), QStringLiteral("2,0"));
  EXPECT_EQ(pointText(rectangle, 1), QStringLiteral("6,3"));
  EXPECT_EQ(moves, 1);
  // Press and release on the same spot changes nothing and so reports no move.
  drag(at(3, 1), at(3, 1));
  EXPECT_EQ(moves, 1);

  rectangle->SetEditable(false);
  // Selection is dropped and made again after each flag change, so the drag starts from a
  // selection that has seen the new flag.
  manager->SelectObject(nullptr);
  manager->SelectObject(rectangle);
  // An object that is not editable stays put. Once it is also undeletable, the same drag of two
  // units up does move it, from 2,0 to 2,2, so the two flags must be read together.
  drag(at(3, 1), at(3, 3));
  EXPECT_EQ(pointText(rectangle, 0), QStringLiteral("2,0"));
  rectangle->SetUndeletable(true);
  manager->SelectObject(nullptr);
  manager->SelectObject(rectangle);
  drag(at(3, 1), at(3, 3));
  EXPECT_EQ(pointText(rectangle, 0), QStringLiteral("2,2"));

  IEditableGraphObject* circle = make(gkCircle, {{-6, -6}, {-3, -2}});
  manager->SelectObject(circle);
  // The circle's first point is its centre. Dragging it by (1,-2) takes the rim point along, from
  // -3,-2 to -2,-4, so the radius is kept.
  drag(at(-6, -6), at(-5, -8));
  EXPECT_EQ(pointText(circle, 0), QStringLiteral("-5,-8"));
  EXPECT_EQ(pointText(circle, 1), QStringLiteral("-2,-4"));
  // Dragging the rim point leaves the centre alone, which is how the radius changes.
  drag(at(-2, -4), at(-5, -4));
  EXPECT_EQ(pointText(circle, 0), QStringLiteral("-5,-8"));
  EXPECT_EQ(pointText(circle, 1), QStringLiteral("-5,-4"));
}

TEST_F(Editor, KeysMoveDeselectAndDelete) {
  IEditableGraphObject* line = make(gkLine, {{0, 0}, {2, 2}});
  IEditableGraphObject* edge = make(gkLine, {{9, 0}, {10, 2}});
  manager->SelectObject(line);
  key(Qt::Key_Right);
  EXPECT_EQ(pointText(line, 0), QStringLiteral("1,0"));
  EXPECT_EQ(pointText(line, 1), QStringLiteral("3,2"));
  manager->SelectObject(edge);
  // A step right would put the second point at 11, beyond the axis end at 10. The move is refused
  // for the whole object, so the first point stays too although it had room.
  key(Qt::Key_Right);
  EXPECT_EQ(pointText(edge, 0), QStringLiteral("9,0"));
  EXPECT_EQ(pointText(edge, 1), QStringLiteral("10,2"));

  // Return drops the selection unless KeepSelection is set.
  manager->KeepSelection = true;
  key(Qt::Key_Return);
  EXPECT_EQ(manager->GetSelected(), edge);
  manager->KeepSelection = false;
  key(Qt::Key_Return);
  EXPECT_EQ(manager->GetSelected(), nullptr);

  ui::ScriptedPresenter presenter;
  // While the scope lives, messages go to the scripted presenter, where the test can read them and
  // no dialog waits for an answer.
  ui::PresenterScope scope(presenter);
  edge->SetUndeletable(true);
  manager->SelectObject(edge);
  key(Qt::Key_Delete);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, QStringLiteral("This object can not be removed."));
  EXPECT_EQ(manager->ObjectCount(), 2);
  edge->SetUndeletable(false);

  manager->SelectObject(line);
  key(Qt::Key_Delete);
  ASSERT_EQ(manager->ObjectCount(), 1);
  // After a deletion the selection passes to an object that is left, so Delete pressed again
  // removes that one. With none left the tool becomes 0.
  EXPECT_EQ(manager->GetSelected(), edge);
  key(Qt::Key_Delete);
  EXPECT_EQ(manager->ObjectCount(), 0);
  EXPECT_EQ(manager->ToolCode(), 0);
}

// A key moves the selected object by one snap step as a whole: every point goes as
// far as the others, so no kind changes its size or shape (a circle's rim point
// went with its centre and then once more by itself), and a label goes with it.
TEST_F(Editor, KeysMoveEveryKindWhole) {
  const struct {
    int kind;
    std::vector<TQXGraphPt> points;
  } cases[] = {
      {gkPoint, {{1, 1}}},
      {gkLine, {{0, 0}, {2, 2}}},
      {gkArrow, {{0, 0}, {2, 1}}},
      {gkDblArrow, {{0, 0}, {-2, 1}}},
      {gkCircle, {{0, 0}, {2, 0}}},
      {gkParabolaUpDown, {{0, 0}, {1, 2}}},
      {gkParabolaLeftRight, {{0, 0}, {2, 1}}},
      {gkTriangle, {{0, 0}, {2, 0}, {1, 2}}},
      {gkRectangle, {{0, 0}, {2, 1}}},
      {gkCurve3, {{-2, 0}, {0, 2}, {2, 0}}},
      {gkCurve4, {{-3, 0}, {-1, 2}, {1, -2}, {3, 0}}},
      {gkPolygon, {{0, 0}, {3, 0}, {3, 2}, {0, 3}}},
      {gkPolyline, {{0, 0}, {1, 2}, {3, 1}}},
      {gkText, {{1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    manager->ClearObjects();
    // Points are added in a loop because make() takes a braced list and the table holds vectors.
    IEditableGraphObject* object = make(c.kind, {});
    for (TQXGraphPt p : c.points) object->AddPoint().SetXY(p);
    const bool labelled = c.kind != gkText;
    if (labelled) object->SetLabelText(manager.get(), QStringLiteral("A"));
    auto* label = dynamic_cast<TGraphObjectLabel*>(object->GetLabel());
    // Read before any key is pressed, since the label is compared with its own starting place and
    // not with that of the object.
    const TQXGraphPt labelAt = label ? label->GetPoint(0).GetXY() : TQXGraphPt{};
    manager->SelectObject(object);
    ASSERT_EQ(manager->GetSelected(), object);
    // One step right and two up give each axis a different shift, (1,2), so swapped or doubled
    // steps show. A circle from 0,0 to 2,0 must end at 1,2 and 3,2. All rows stay well inside the
    // axes, where no move is refused.
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(pointText(object, static_cast<int>(i)),
                rtl::FloatToStr(c.points[i].X + 1) + "," + rtl::FloatToStr(c.points[i].Y + 2))
          << "point " << i;
    }
    if (labelled) {
      ASSERT_NE(label, nullptr);
      EXPECT_NEAR(label->GetPoint(0).GetX(), labelAt.X + 1, 0.01);
      EXPECT_NEAR(label->GetPoint(0).GetY(), labelAt.Y + 2, 0.01);
    }
  }
}

TEST_F(Editor, ClearingSnappingTextsAndLifetimes) {
  make(gkPoint, {{1, 1}});
  manager->SelectObject(make(gkCircle, {{0, 0}, {1, 1}}));
  // Clearing two objects, one of them selected, must report exactly one selection change.
  selectionChanges = 0;
  manager->ClearObjects();
  EXPECT_EQ(manager->ObjectCount(), 0);
  EXPECT_EQ(manager->ToolCode(), 0);
  EXPECT_EQ(selectionChanges, 1);

  graph.AxisX().SetTickSpacing(2);
  // UpdateSnap takes over the new tick spacing. With ticks every 2 on x, 2.9 is nearest to 2,
  // while y keeps its step of 1.
  manager->UpdateSnap();
  manager->SetTool(gtPoint);
  // Presses the cursor directly at a value, which avoids the rounding to pixels that a mouse click
  // brings.
  manager->Cursor()->MoveTo(bsPress, 2.9, 1);
  EXPECT_EQ(pointText(manager->GetSelected(), 0), QStringLiteral("2,1"));
  manager->SnapMode = 2;
  // Mode 2 snaps to the given steps instead of the ticks: 2.9 / 0.5 = 5.8 rounds to 6 steps, which
  // is 3, and 1.2 / 0.5 = 2.4 rounds to 2 steps, which is 1.
  manager->SnapX = manager->SnapY = 0.5;
  manager->UpdateSnap();
  manager->SetTool(gtPoint);
  manager->Cursor()->MoveTo(bsPress, 2.9, 1.2);
  EXPECT_EQ(pointText(manager->GetSelected(), 0), QStringLiteral("3,1"));

  manager->UpdateCursorText({1.2345, 4.5678});
  EXPECT_EQ(manager->GetCursorText(), QStringLiteral("(1.23,4.57)"));

  // The hook turns coordinate text into numbers. It has to handle plain numbers too, so whatever
  // is not "a" goes on to StrToFloat.
  manager->OnEvaluate = [](const QString& t) { return t == QStringLiteral("a") ? 7.0 : rtl::StrToFloat(t); };
  IEditableGraphObject* point = manager->GetSelected();
  point->GetPoint(0).XText = QStringLiteral("a");
  EXPECT_EQ(point->GetPoint(0).GetX(), 7);

  // The graph outlives its manager and stays usable.
  manager->SetTool(gtLine);
  // The manager is destroyed with a line half drawn, the hardest moment: its cursor must leave the
  // graph, and later mouse and key events must not reach it.
  click(1, 1);
  manager.reset();
  QTest::mouseMove(&graph, at(2, 2));
  click(3, 3);
  QTest::keyClick(&graph, Qt::Key_Escape);
  EXPECT_FALSE(graph.Render().isNull());
  EXPECT_EQ(graph.GetBlobCount(), 0);
}

// Clearing a graph frees every drawn object with its label, whatever the order of the
// two in the graph's lists and whichever is freed first.
TEST_F(Editor, ClearingFreesDrawnObjectsWithAndWithoutLabels) {
  for (int kind = gkLine; kind <= gkPolyline; ++kind) {
    for (const auto& [keepTag, pairs] : {std::pair{0, 1}, {-1, 1}, {0, 40}, {-1, 40}}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", keeping tag " << keepTag << ", " << pairs << " pairs");
      for (int i = 0; i < pairs; ++i) {
        // Each pair is one object without a label and one with, so 40 pairs put 80 objects and 40
        // labels on the graph. All kinds get three points, whatever number they need.
        make(kind, {{-1, -1}, {0, 2}, {1, -1}});
        make(kind, {{2, 2}, {3, 4}, {4, 2}})->SetLabelText(manager.get(), QStringLiteral("B"));
      }
      for (int i = 0; i < graph.GetPartCount(); ++i)
        if (graph.GetPart(i)->Tag() == -1) graph.GetPart(i)->SetTag(1);  // locked, as after the last try
      graph.ClearParts(keepTag);
      EXPECT_EQ(manager->ObjectCount(), 0);
      // Blobs are left out of the sum because the manager's cursor is one and outlives the
      // clearing.
      EXPECT_EQ(graph.GetPlotCount() + graph.GetRegionCount() + graph.GetShapeCount() + graph.GetLabelCount(), 0);
    }
  }
}

// Drawn objects, a selected polygon with its handles and the line tool's rubber band.
TEST(GraphEditorPicture, WritesGraphEditor) {
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  for (TQXGraphAxis* axis : {&graph.AxisX(), &graph.AxisY()}) axis->SetTickSpacing(1);
  TGraphObjectFactory factory;
  // Declared after the graph and the factory so that it is destroyed before them.
  TGraphManager manager(&graph, &factory);
  graph.show();
  graph.RebuildPicture();
  auto at = [&](double x, double y) { return QPoint(graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y)); };
  auto click = [&](double x, double y) {
    QTest::mouseMove(&graph, at(x, y));
    QTest::mousePress(&graph, Qt::LeftButton, {}, at(x, y));
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, at(x, y));
  };
  auto draw = [&](int tool, std::initializer_list<TQXGraphPt> clicks) {
    manager.SetTool(tool);
    for (TQXGraphPt p : clicks) click(p.X, p.Y);
  };
  draw(gtCircle, {{-5, 5}, {-2, 5}});
  draw(gtArrow, {{-8, -8}, {-3, -4}});
  draw(gtPoint, {{6, 7}});
  draw(gtParabolaUpDown, {{5, -2}, {7, 2}});
  draw(gtRegion, {{-5, 5}});
  // The fifth click repeats the first corner and closes the polygon, which is then the selected
  // object when the picture is taken.
  draw(gtPolygon, {{1, 1}, {4, 2}, {3, 5}, {0, 4}, {1, 1}});
  graph.RebuildPicture();
  QImage picture = graph.Render();  // the polygon selected, with handles

  // One click and a mouse move leave the line unfinished, so the rubber band exists only on the
  // cursor's layer. That layer is painted over the earlier picture, which still shows the polygon
  // selected.
  draw(gtLine, {{-8, 0}});
  QTest::mouseMove(&graph, at(-2, -7));
  graph.RebuildPicture();
  graph.Render();
  QPainter painter(&picture);
  painter.drawImage(0, 0, manager.Cursor()->Layer()->Image());  // the rubber band
  // Painting has to end before the image is saved.
  painter.end();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_editor.png")));
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// With KRV_INTERACTIVE set, shows a graph editor at the screen's top left for
// KRV_INTERACTIVE_SECONDS (default 60) to be driven by hand or by xdotool: keys l, c,
// p, y, r, s pick the line, circle, polygon, polyline, region and select tools. Each
// change prints the instruction, the cursor text and the drawn objects; the window is
// saved to test-artifacts/graph_editor_live.png at the end. Skipped otherwise.
TEST(GraphEditorInteractive, ShowsAnEditorToDrive) {
  // An empty value counts as not set, so the test is skipped then too.
  if (qEnvironmentVariableIsEmpty("KRV_INTERACTIVE")) GTEST_SKIP() << "set KRV_INTERACTIVE to drive the editor";
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.move(0, 0);
  graph.SetShowGrid(true);
  for (TQXGraphAxis* axis : {&graph.AxisX(), &graph.AxisY()}) axis->SetTickSpacing(1);
  TGraphObjectFactory factory;
  TGraphManager manager(&graph, &factory);
  // Prints the whole state on one line for each event, points as their stored text, so that a
  // script can follow along.
  auto report = [&](TGraphManager& m) {
    QString objects;
    for (int i = 0; i < m.ObjectCount(); ++i) {
      IEditableGraphObject* o = m.GetObject(i);
      objects += QStringLiteral(" kind%1[").arg(o->GetObjectType());
      for (int p = 0; p < o->GetPointCount(); ++p) objects += o->GetPoint(p).XText + "," + o->GetPoint(p).YText + ";";
      objects += o->GetLineStyle() == 1 ? "]dashed" : "]";
    }
    std::printf("tool=%d instruction=\"%s\" cursor=%s selected=%d objects:%s\n", m.ToolCode(),
                qPrintable(m.GetInstruction()), qPrintable(m.GetCursorText()), m.GetSelected() != nullptr,
                qPrintable(objects));
    // Output to a pipe is buffered; without the flush a driving script would see the lines late.
    std::fflush(stdout);
  };
  manager.OnChange = report;
  manager.OnObjectsMoved = report;
  // Being set is enough here, whatever the value, even an empty one.
  manager.LineStyle = qEnvironmentVariableIsSet("KRV_DASHED") ? 1 : 0;
  // The key arrives by reference but is only read, so picking a tool does not take it from other
  // receivers.
  QObject::connect(&graph, &TQXCustomGraph::KeyDown, [&](int& key, Qt::KeyboardModifiers) {
    const std::pair<int, int> tools[] = {{Qt::Key_L, gtLine},     {Qt::Key_C, gtCircle}, {Qt::Key_P, gtPolygon},
                                         {Qt::Key_Y, gtPolyline}, {Qt::Key_R, gtRegion}, {Qt::Key_S, gtSelect}};
    for (auto [k, code] : tools)
      if (key == k) manager.SetTool(code);
  });
  graph.show();
  graph.setFocus();
  // A value that is not a number reads as 0, and the window then closes as soon as the event loop
  // starts.
  const int seconds = qEnvironmentVariableIsSet("KRV_INTERACTIVE_SECONDS")
                          ? qEnvironmentVariableIntValue("KRV_INTERACTIVE_SECONDS") : 60;
  QTimer::singleShot(seconds * 1000, [&] {
    QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
    graph.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_editor_live.png"));
    QCoreApplication::quit();
  });
  // Runs the event loop; the timer above saves the picture before it ends the loop.
  QCoreApplication::exec();
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Every drawing tool with the clicks one figure takes (0: polygon and polyline, which
// Escape or a closing click finish).
struct ToolClicks {
  int code;
  int clicks;
};
const ToolClicks kDrawingTools[] = {
    {gtLine, 2},  {gtCircle, 2},  {gtParabolaUpDown, 2}, {gtParabolaLeftRight, 2}, {gtPoint, 1},
    {gtTriangle, 3}, {gtRectangle, 2}, {gtCurve3, 3}, {gtCurve4, 4}, {gtArrow, 2},
    {gtDblArrow, 2}, {gtText, 1},  {gtRegion, 1},  {gtPolygon, 0}, {gtPolyline, 0},
};
// Four corners because the longest figure, the four-point curve, takes four clicks. They are whole
// numbers inside the axes, so they lie on the snap grid, and far enough apart that none closes a
// polygon by accident.
const TQXGraphPt kCorners[] = {{-6, -4}, {-2, 3}, {3, -1}, {6, 5}};

// What Escape leaves to the window around the graph (0 when the graph kept it).
struct EscapeWatch {
  // Starts at -1, which is no key, so "never called" differs from 0, "called but the key was used
  // up".
  int passed = -1;
  // Qt calls slots in the order they were connected, so a watch made after the manager sees the
  // key as earlier receivers left it. The lambda keeps this, so the watch must not be moved and
  // must outlive the last key sent to the graph.
  explicit EscapeWatch(TQXXYGraph& graph) {
    QObject::connect(&graph, &TQXCustomGraph::KeyDown, [this](int& key, Qt::KeyboardModifiers) { passed = key; });
  }
};

// Escape takes back what a tool has begun and keeps the key from the window; with
// nothing begun it goes on as before. Rows: every drawing tool x clicks placed 0 to
// one short of the figure (polygon and polyline keep theirs for Escape to finish).
TEST_F(Editor, EscapeTakesBackTheFigureBegunInEveryTool) {
  manager->SnapMode = 0;
  EscapeWatch watch(graph);
  for (const ToolClicks& tool : kDrawingTools) {
    // A polygon finishes on Escape from three corners, a polyline from two.
    const int lastBegun = tool.code == gtPolygon ? 2 : tool.code == gtPolyline ? 1 : tool.clicks - 1;
    // A tool of n clicks gives n rows, placed 0 to n - 1: the line two, the point only the empty
    // one. With three for the polygon and two for the polyline that makes 32 rows.
    for (int placed = 0; placed <= lastBegun; ++placed) {
      SCOPED_TRACE(testing::Message() << "tool " << tool.code << ", clicks " << placed);
      manager->ClearObjects();
      manager->SetTool(tool.code);
      // Taken before any click, to prove later that the tool is back at its first step.
      const QString first = manager->GetInstruction();
      for (int i = 0; i < placed; ++i) click(kCorners[i].X, kCorners[i].Y);
      key(Qt::Key_Escape);
      const bool begun = placed > 0;
      // Escape is used up as soon as one click is placed, also for a polygon or polyline that is
      // still too short to finish.
      EXPECT_EQ(watch.passed, begun ? 0 : int(Qt::Key_Escape));
      EXPECT_EQ(manager->ObjectCount(), 0);
      EXPECT_EQ(manager->ToolCode(), tool.code);
      if (tool.clicks == 0) {
        EXPECT_EQ(manager->Tool()->ClickCount(), placed);  // kept for Escape to finish
        continue;
      }
      EXPECT_EQ(manager->Tool()->ClickCount(), 0);
      EXPECT_EQ(manager->GetInstruction(), first);
      // The tool starts over: the next Escape is the window's, and the clicks make the figure.
      key(Qt::Key_Escape);
      EXPECT_EQ(watch.passed, int(Qt::Key_Escape));
      for (int i = 0; i < tool.clicks; ++i) click(kCorners[i].X, kCorners[i].Y);
      EXPECT_EQ(manager->ObjectCount(), 1);
    }
  }
}

// A text placed by the text tool is "???" until written: Escape takes it back and the
// text tool stays; Escape while it is typed puts the text back and closes the edit; a
// text written is the student's, and Escape leaves it alone. Rows: placed / typed /
// typed again after being written / written.
TEST_F(Editor, EscapeTakesBackATextPlacedOrBeingTyped) {
  EscapeWatch watch(graph);
  // Looked up anew at each use, because Escape or finishing an edit can remove the object or its
  // line edit and a stored pointer would then be stale.
  auto textObject = [&]() { return dynamic_cast<TGraphTextObject*>(manager->GetSelected()); };
  auto edit = [&]() -> QLineEdit* {
    return textObject() ? qobject_cast<QLineEdit*>(textObject()->InlineEdit()) : nullptr;
  };
  // A second click, inside the selected text, opens its edit.
  auto openEdit = [&] {
    ASSERT_NE(textObject(), nullptr);
    // The layout must be current before TextRect is read; the click then lands 8 pixels right of
    // and 6 below the text's upper left corner, inside the text.
    textObject()->UpdateLayout();
    clickPixel({textObject()->TextRect().Left + 8, textObject()->TextRect().Top + 6});
  };
  // Placed.
  manager->SetTool(gtText);
  click(2, 2);
  ASSERT_NE(textObject(), nullptr);
  key(Qt::Key_Escape);
  EXPECT_EQ(watch.passed, 0);
  EXPECT_EQ(manager->ObjectCount(), 0);
  EXPECT_EQ(manager->ToolCode(), gtText);
  key(Qt::Key_Escape);
  EXPECT_EQ(watch.passed, int(Qt::Key_Escape));

  // Being typed: the edit takes Escape, the text stays empty, the keys go back to the graph.
  graph.activateWindow();
  // No SetTool is needed: taking back the text left the text tool active.
  click(2, 2);
  openEdit();
  ASSERT_NE(edit(), nullptr);
  QTest::keyClicks(edit(), QStringLiteral("AB"));
  // Reset so that the check below can tell that the graph got no key at all, which differs from
  // getting one and using it up.
  watch.passed = -1;
  QTest::keyClick(edit(), Qt::Key_Escape);
  EXPECT_EQ(watch.passed, -1);  // the graph never saw it
  ASSERT_NE(textObject(), nullptr);
  // What was typed is dropped, and the text is empty as it was before the edit opened.
  EXPECT_EQ(textObject()->Text(), QString());
  EXPECT_EQ(edit(), nullptr);
  EXPECT_FALSE(manager->Editing());
  key(Qt::Key_Escape);  // still unwritten: taken back
  EXPECT_EQ(watch.passed, 0);
  EXPECT_EQ(manager->ObjectCount(), 0);

  // Written, then typed again: Escape puts the written text back and keeps it.
  click(-3, 4);
  openEdit();
  ASSERT_NE(edit(), nullptr);
  QTest::keyClicks(edit(), QStringLiteral("A"));
  QTest::keyClick(edit(), Qt::Key_Return);
  ASSERT_NE(textObject(), nullptr);
  EXPECT_EQ(textObject()->Text(), QStringLiteral("A"));
  openEdit();
  ASSERT_NE(edit(), nullptr);
  QTest::keyClicks(edit(), QStringLiteral("BC"));
  QTest::keyClick(edit(), Qt::Key_Escape);
  ASSERT_NE(textObject(), nullptr);
  EXPECT_EQ(textObject()->Text(), QStringLiteral("A"));
  // With the edit closed and the text written there is nothing to take back, so the key goes on to
  // the window and the object stays.
  key(Qt::Key_Escape);
  EXPECT_EQ(watch.passed, int(Qt::Key_Escape));
  EXPECT_EQ(manager->ObjectCount(), 1);
}

// Space and Enter click the drawing tool where the cursor stands, so a figure is drawn
// with the arrow keys alone. Rows: every drawing tool x Space / Enter / Return; the
// select tool and no tool leave the keys alone.
TEST_F(Editor, SpaceAndEnterClickTheToolAtTheCursor) {
  manager->SnapMode = 0;
  manager->UpdateSnap();
  EscapeWatch watch(graph);
  graph.setFocus();
  // Walks the cursor with arrow keys, from (-6,-4) to (-2,3) by four Rights and seven Ups. The
  // loops end only because steps and targets are whole numbers; a target off the grid would never
  // be met exactly.
  auto moveCursorTo = [&](TQXGraphPt target) {
    TGraphCursor& cursor = *manager->Cursor();
    while (cursor.LocationX() < target.X) key(Qt::Key_Right);
    while (cursor.LocationX() > target.X) key(Qt::Key_Left);
    while (cursor.LocationY() < target.Y) key(Qt::Key_Up);
    while (cursor.LocationY() > target.Y) key(Qt::Key_Down);
  };
  for (const ToolClicks& tool : kDrawingTools) {
    for (const Qt::Key placeKey : {Qt::Key_Space, Qt::Key_Enter, Qt::Key_Return}) {
      SCOPED_TRACE(testing::Message() << "tool " << tool.code << ", key " << placeKey);
      manager->ClearObjects();
      manager->SetTool(tool.code);
      // Polygon and polyline have no fixed count, so three corners stand in: enough for both to
      // finish.
      const int clicks = tool.clicks == 0 ? 3 : tool.clicks;
      for (int i = 0; i < clicks; ++i) {
        moveCursorTo(kCorners[i]);
        key(placeKey);
        EXPECT_EQ(watch.passed, 0);
      }
      if (tool.code == gtPolygon) {
        moveCursorTo(kCorners[0]);
        key(placeKey);  // on the first corner: closes it
      }
      // The place key only adds points to a polyline, so Escape is needed to end it.
      if (tool.code == gtPolyline) key(Qt::Key_Escape);
      ASSERT_EQ(manager->ObjectCount(), 1);
      IEditableGraphObject* made = manager->GetObject(0);
      ASSERT_EQ(made->GetPointCount(), clicks);
      for (int i = 0; i < clicks; ++i) {
        // Exact comparison holds because the cursor stood on whole values; the text the point
        // stores gives the same number back.
        EXPECT_EQ(made->GetPoint(i).GetX(), kCorners[i].X);
        EXPECT_EQ(made->GetPoint(i).GetY(), kCorners[i].Y);
      }
    }
  }
  // Without a drawing tool there is nothing to click, so Space must reach the window unchanged.
  for (const int code : {gtNone, gtSelect}) {
    manager->SetTool(code);
    key(Qt::Key_Space);
    EXPECT_EQ(watch.passed, int(Qt::Key_Space));
  }
}

}  // namespace
}  // namespace krv
