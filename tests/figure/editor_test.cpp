/*
 * Scripted presses, moves and releases drive the figure's drawing and selection tools against a
 * RecordingWorkspace, and the tests then read back what changed: the figure's elements, the
 * selection and the log of calls made on the workspace. Positions given to tools are world units
 * with y counting upwards, while handles and the text box are checked in pixels with y counting
 * downwards. Messages go to a ScriptedPresenter that a PresenterScope installs, so a test that
 * provokes one needs that scope before it acts. The manager, the snap grid and the handles are
 * also tested directly, without a tool in between.
 */
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "figure/box_elements.h"
#include "figure/editor_tools.h"
#include "figure/handles.h"
#include "figure/line_element.h"
#include "figure/part_element.h"
#include "figure/poly_element.h"
#include "figure/recording_painter.h"
#include "figure/text_element.h"
#include "platform/ui/scripted_presenter.h"
#include "recording_workspace.h"
#include "support/error_of.h"
#include "test_element.h"

namespace krv::fig {
namespace {

using testing::RecordingWorkspace;

constexpr auto kNone = Qt::NoModifier;

// The stop at the midpoint gives the tool two moves before the release, so a tool that counted its
// travel twice would end in the wrong place.
void Drag(TTool& tool, QPointF from, QPointF to, Qt::KeyboardModifiers shift = kNone) {
  tool.MouseDown(Qt::LeftButton, shift, from.x(), from.y());
  tool.MouseMove(shift, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
  tool.MouseMove(shift, to.x(), to.y());
  tool.MouseUp(Qt::LeftButton, shift, to.x(), to.y());
}

void Click(TTool& tool, Qt::MouseButton button, double x, double y) {
  tool.MouseDown(button, kNone, x, y);
  tool.MouseUp(button, kNone, x, y);
}

// The clipboard text serves as a full description of one element. It includes the element's name,
// so two elements that differ only by name need the names replaced before they compare equal.
QString ElementXml(TAbstractElement& element) { return TKRVFigure::ClipboardText({&element}); }

TEST(FigureDrawingTools, ElementsFromTheGeometryOfADrag) {
  RecordingWorkspace ws;
  auto line = CreateTool(toolLine, ws);
  // Travel of 0 across and 30 up gives an angle of 90 degrees and a length of 30. The sine and
  // cosine are compared as text, so they have to come out as a clean 1 and 0 without rounding
  // residue.
  Drag(*line, {10, 10}, {10, 40});
  ASSERT_EQ(ws.figure.ElementCount(), 1);
  TAbstractElement* vertical = ws.figure.Element(0);
  EXPECT_EQ(vertical->Name(), "Line1");
  EXPECT_EQ(vertical->Rotation(), "90");
  EXPECT_EQ(vertical->CosineText(), "0");
  EXPECT_EQ(vertical->SineText(), "1");
  EXPECT_EQ(static_cast<TLineElement*>(vertical)->Length(), "30");
  Drag(*line, {40, 10}, {10, 10});
  EXPECT_EQ(ws.figure.Element(1)->Rotation(), "180");
  EXPECT_EQ(line->Cursor, Qt::CrossCursor);

  // Drags of 5 units or less in both directions make nothing.
  Drag(*line, {50, 50}, {55, 45});
  // The drag just above travels 5 across and 5 down, exactly at the limit, so the two lines drawn
  // before it are still the whole figure.
  EXPECT_EQ(ws.figure.ElementCount(), 2);

  auto rectangle = CreateTool(toolFilledRectangle, ws);
  // This drag and the next cover the same square from different starting corners. Both must give
  // the lower left corner 40,20 as origin and a positive size of 40 by 40.
  Drag(*rectangle, {80, 20}, {40, 60});
  Drag(*rectangle, {40, 20}, {80, 60});
  ASSERT_EQ(ws.figure.ElementCount(), 4);
  EXPECT_EQ(ws.figure.Element(2)->Name(), "Rect1");
  EXPECT_EQ(ws.figure.Element(3)->Name(), "Rect2");
  QString first = ElementXml(*ws.figure.Element(2));
  QString second = ElementXml(*ws.figure.Element(3));
  // QString::replace changes the string in place, so from here on both texts hold the name R.
  EXPECT_EQ(first.replace("Rect1", "R"), second.replace("Rect2", "R"));
  EXPECT_TRUE(first.contains(R"(originx="40" originy="20")")) << first.toStdString();
  EXPECT_TRUE(first.contains(R"(width="40" height="40")") && first.contains(R"(fill="fSolid")")) << first.toStdString();

  auto arc = CreateTool(toolArc, ws);
  // An arc keeps the direction of its drag, unlike a rectangle: 60 - 100 = -40 across and 80 - 50
  // = 30 up. Ordering the corners here would turn the arc round.
  Drag(*arc, {100, 50}, {60, 80});
  EXPECT_EQ(ws.figure.Element(4)->ScaleX(), "-40");
  EXPECT_EQ(ws.figure.Element(4)->ScaleY(), "30");
  EXPECT_EQ(ws.selection, TElementList{ws.figure.Element(4)});
}

TEST(FigureDrawingTools, PolygonClicksMessagesAndKeys) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  RecordingWorkspace ws;
  auto polygon = CreateTool(toolPolygon, ws);
  auto& tool = static_cast<TPolygonTool&>(*polygon);
  Click(tool, Qt::LeftButton, 10, 10);
  Click(tool, Qt::LeftButton, 10, 10);  // the same point again adds no vertex
  EXPECT_EQ(tool.Points().Count(), 1);
  // The right button ends the shape without adding its own position. Had 50,50 counted, there
  // would be two points and no message. A shape that is too short is dropped, so the next one
  // starts with no points.
  Click(tool, Qt::RightButton, 50, 50);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "You need at least 2 points for a polygon.");
  EXPECT_EQ(ws.figure.ElementCount(), 0);
  EXPECT_EQ(tool.Points().Count(), 0);

  Click(tool, Qt::LeftButton, 10, 10);
  Click(tool, Qt::LeftButton, 60, 10);
  tool.KeyPress(Qt::Key_Escape);
  EXPECT_EQ(tool.Points().Count(), 0);
  EXPECT_EQ(ws.figure.ElementCount(), 0);

  for (QPointF p : {QPointF(10, 10), QPointF(60, 10), QPointF(35, 50)}) Click(tool, Qt::LeftButton, p.x(), p.y());
  tool.KeyPress(Qt::Key_Return);
  ASSERT_EQ(ws.figure.ElementCount(), 1);
  auto* made = dynamic_cast<TPolygonElement*>(ws.figure.Element(0));
  ASSERT_TRUE(made);
  TDoublePtList points;
  // The vertices are read back from the finished element through the manager, which shows that the
  // element reproduces the clicked world points. The small tolerance allows for floating point
  // arithmetic on the way.
  ws.manager.GetPoints(made, points);
  ASSERT_EQ(points.Count(), 3);
  EXPECT_NEAR(points.GetX(2), 35, 1e-9);
  EXPECT_NEAR(points.GetY(2), 50, 1e-9);

  auto polyline = CreateTool(toolPolyline, ws);
  Click(*polyline, Qt::LeftButton, 10, 10);
  Click(*polyline, Qt::RightButton, 10, 10);
  // The presenter still holds the polygon message from earlier, so the newest one is taken.
  EXPECT_EQ(presenter.messages().last().text, "You need at least 2 points for a polyline.");
  EXPECT_EQ(ws.figure.ElementCount(), 1);
}

TEST(FigureDrawingTools, TextToolEditBox) {
  RecordingWorkspace ws;
  ws.image.show();
  auto created = CreateTool(toolText, ws);
  auto& tool = static_cast<TTextTool&>(*created);
  EXPECT_EQ(tool.Cursor, Qt::IBeamCursor);

  tool.MouseDown(Qt::LeftButton, kNone, 40, 150);
  ASSERT_TRUE(tool.HasEdit());
  tool.MouseUp(Qt::LeftButton, kNone, 40, 150);
  // The key goes to the edit box and not to the tool, since the box is what takes the typing while
  // it is open.
  QTest::keyClick(tool.Edit(), Qt::Key_Return);  // nothing typed: nothing made
  EXPECT_FALSE(tool.HasEdit());
  EXPECT_EQ(ws.figure.ElementCount(), 0);

  tool.MouseDown(Qt::LeftButton, kNone, 40, 150);
  // Each press that opens a box needs a fresh Edit() call, because Return and Esc take the
  // previous box away.
  QLineEdit* edit = tool.Edit();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->geometry().left(), 40);
  // QRect::bottom() is the last row inside the box, so one is added to get its lower edge. World y
  // 150 lies at pixel row 50 here because y is counted from the opposite edge.
  EXPECT_EQ(edit->geometry().bottom() + 1, 50);  // the text sits on the clicked point
  QTest::keyClicks(edit, "AB");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(ws.figure.ElementCount(), 1);
  auto* text = dynamic_cast<TTextElement*>(ws.figure.Element(0));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text, "AB");
  EXPECT_EQ(text->FontName(), "Times New Roman");
  EXPECT_EQ(text->FontSize(), 10);
  EXPECT_EQ(text->PositionX(), 40);
  EXPECT_EQ(text->PositionY(), 150);

  // Esc discards; a click elsewhere commits an open box.
  tool.MouseDown(Qt::LeftButton, kNone, 10, 10);
  QTest::keyClicks(tool.Edit(), "gone");
  QTest::keyClick(tool.Edit(), Qt::Key_Escape);
  EXPECT_FALSE(tool.HasEdit());
  tool.MouseDown(Qt::LeftButton, kNone, 10, 10);
  QTest::keyClicks(tool.Edit(), "kept");
  // One press does two things: it commits "kept" as the second element, then opens a new box at
  // 100,100. That is why HasEdit() is still true below.
  tool.MouseDown(Qt::LeftButton, kNone, 100, 100);
  ASSERT_EQ(ws.figure.ElementCount(), 2);
  EXPECT_EQ(static_cast<TTextElement*>(ws.figure.Element(1))->Text, "kept");
  EXPECT_TRUE(tool.HasEdit());
}

TEST(FigureManager, FindHitFilesAndMoves) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  RecordingWorkspace ws;
  // A null parent puts the element at the top level of the figure. The first two squares overlap
  // between 30 and 60, so the point 40,40 lies in both, and the ellipse lies far from it.
  TAbstractElement* back = ws.manager.CreateRectangle(nullptr, {10, 10}, fUnfilled, {60, 60});
  TAbstractElement* front = ws.manager.CreateRectangle(nullptr, {30, 30}, fUnfilled, {90, 90});
  TAbstractElement* away = ws.manager.CreateEllipse(nullptr, {200, 100}, fSolid, {220, 120});

  TElementList found;
  // The area measures 1.5 by 1.5, so it counts as a click and yields just the frontmost hit. The
  // larger area below yields all that it covers, from back to front.
  ws.manager.FindElements(nullptr, found, false, 40, 40, 41.5, 41.5);  // under 3 x 3 pixels: a click
  EXPECT_EQ(found, TElementList{front});
  found.clear();
  ws.manager.FindElements(nullptr, found, false, 0, 0, 100, 100);
  EXPECT_EQ(found, (TElementList{back, front}));
  // The order of the list passed in decides, not the order in the figure: the last entry that is
  // hit wins. Swapping the two squares below therefore swaps the answer.
  EXPECT_EQ(ws.manager.HitTestList({back, front, away}, 40, 40), front);
  EXPECT_EQ(ws.manager.HitTestList({front, back}, 40, 40), back);
  EXPECT_EQ(ws.manager.HitTestList({away}, 40, 40), nullptr);

  QTemporaryDir dir;
  const QString file = dir.filePath("f.fig");
  ws.manager.SaveToFile(file);
  const QByteArray saved = ws.figure.FigureXml();
  // LoadFromFile returns true when the load failed and false when it worked. A failed load reports
  // the file and leaves the three elements in place.
  EXPECT_TRUE(ws.manager.LoadFromFile(dir.filePath("missing.fig")));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "File " + dir.filePath("missing.fig") + " does not exist.");
  EXPECT_EQ(ws.figure.ElementCount(), 3);
  EXPECT_FALSE(ws.manager.LoadFromFile(file));
  // Equal XML shows that loading replaces the elements and does not add to them. The element
  // pointers taken before the load are not used after it.
  EXPECT_EQ(ws.figure.FigureXml(), saved);

  // A world offset moves an element inside a turned group by that offset on screen.
  TPartElement* group = ws.figure.Root().Add(std::make_unique<TPartElement>());
  group->SetRotation("90");
  TAbstractElement* inside = testing::AddBox(*group, 10, 0);
  const QPointF before = inside->GetInsertionPointWorld();
  // With the group turned by 90 degrees, the world offset 5,2 is the offset 2,-5 in the group's
  // own axes. Adding 5,2 directly to the local position would move the box -2,5 on screen.
  ws.manager.MoveElement(inside, 5, 2);
  const QPointF after = inside->GetInsertionPointWorld();
  EXPECT_NEAR(after.x() - before.x(), 5, 1e-9);
  EXPECT_NEAR(after.y() - before.y(), 2, 1e-9);
}

TEST(FigureSnapGrid, PointsAndAngles) {
  RecordingWorkspace ws;
  ws.grid.Snap = true;
  // With a grid of 10, halves go to the even multiple: 25 is 2.5 cells and gives 20, 35 is 3.5
  // cells and gives 40, and -15 gives -20. Alt leaves the point as it is while snapping is on.
  const struct {
    double x, y;
    bool alt;
    double sx, sy;
  } cases[] = {{14.9, 25, false, 10, 20}, {15, 35, false, 20, 40}, {14.9, 25, true, 14.9, 25}, {-15, 5, false, -20, 0}};
  for (const auto& c : cases) {
    double x = c.x;
    double y = c.y;
    ws.grid.SnapPoint(x, y, c.alt);
    EXPECT_EQ(x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(y, c.sy) << c.x << "," << c.y;
  }
  // Angles snap in steps of 15 degrees: 22.4 / 15 is 1.49 and gives 15, while 23 / 15 is 1.53 and
  // gives 30. With snapping off the angle is still rounded to a whole degree.
  EXPECT_EQ(ws.grid.SnapAngle(false, 22.4), 15);
  EXPECT_EQ(ws.grid.SnapAngle(false, 23), 30);
  ws.grid.Snap = false;
  EXPECT_EQ(ws.grid.SnapAngle(false, 22.4), 22);
  double x = 14.9;
  double y = 25;
  ws.grid.SnapPoint(x, y, true);  // Alt snaps while snapping is off
  EXPECT_EQ(QPointF(x, y), QPointF(10, 20));
}

// A selected element under the press is dragged by the tool.
template <typename Tool>
Tool& StartOn(RecordingWorkspace& ws, std::unique_ptr<TTool>& holder, TAbstractElement* target, QPointF press) {
  // The holder owns the tool, so the returned reference is good only until the holder is given
  // another one. The selection is set before the press because the press looks for a selected
  // element under the pointer.
  holder = std::make_unique<Tool>(ws);
  ws.selection = {target};
  holder->MouseDown(Qt::LeftButton, kNone, press.x(), press.y());
  return static_cast<Tool&>(*holder);
}

TEST(FigureSelectionTools, RotationInWholeTurnsAndSnapSteps) {
  RecordingWorkspace ws;
  TAbstractElement* box = ws.manager.CreateRectangle(nullptr, {100, 100}, fUnfilled, {140, 140});
  // One unit of travel to the right is one degree, and the sum is brought into a single turn: 350
  // + 20 gives 10, and -730 gives 350. Snapping applies to the travel and not to the result: 7
  // rounds to 0 and leaves 10, 8 rounds to 15 and gives 25.
  const struct {
    const char* start;
    double travel;
    bool snap;
    const char* expected;
  } cases[] = {{"350", 20, false, "10"}, {"0", -20, false, "340"}, {"0", -730, false, "350"},
               {"10", 7, true, "10"},    {"10", 8, true, "25"}};
  std::unique_ptr<TTool> tool;
  for (const auto& c : cases) {
    box->SetRotation(c.start);
    ws.grid.Snap = c.snap;
    auto& rotation = StartOn<TRotationTool>(ws, tool, box, {120, 120});
    ASSERT_EQ(rotation.State, TSelectionTool::stDrag);
    rotation.MouseMove(kNone, 120 + c.travel, 120);
    rotation.MouseUp(Qt::LeftButton, kNone, 120 + c.travel, 120);
    EXPECT_EQ(box->Rotation(), c.expected) << c.start << " by " << c.travel;
  }

  // A rotation that is no plain number fails the press; later moves rotate nothing.
  box->SetRotation("0");
  // The setter raises an error but keeps the bad text, while the cosine stays at the 1 that
  // belonged to the rotation "0".
  EXPECT_FALSE(errorOf([&] { box->SetRotation("~K"); }).empty());
  ws.grid.Snap = false;
  tool = std::make_unique<TRotationTool>(ws);
  ws.selection = {box};
  // The press is wrapped by itself, so the error is known to come from it and not from building
  // the tool.
  EXPECT_FALSE(errorOf([&] { tool->MouseDown(Qt::LeftButton, kNone, 120, 120); }).empty());
  tool->MouseMove(kNone, 150, 120);
  EXPECT_EQ(box->Rotation(), "~K");
  EXPECT_EQ(box->CosineText(), "1");
}

TEST(FigureSelectionTools, ScalingGroupsAndProportions) {
  RecordingWorkspace ws;
  TPartElement* group = ws.figure.Root().Add(std::make_unique<TPartElement>());
  testing::AddBox(*group, 100, 100, 20, 20);
  std::unique_ptr<TTool> tool;
  auto& scaling = StartOn<TScalingTool>(ws, tool, group, {110, 110});
  ASSERT_EQ(scaling.State, TSelectionTool::stDrag);
  scaling.MouseMove(kNone, 130, 110);
  scaling.MouseUp(Qt::LeftButton, kNone, 130, 110);
  // A group's scale grows by the travel divided by 100: 1 + 20 / 100 = 1.2. With no vertical
  // travel the other scale stays at 1.
  EXPECT_EQ(group->ScaleX(), "1.2");
  EXPECT_EQ(group->ScaleY(), "1");

  // Shift with a zero start width and mostly horizontal travel: the plain sums stay. (A
  // box of no width is hit nowhere, so the drag is set up as a press would leave it.)
  TAbstractElement* flat = ws.manager.CreateRectangle(nullptr, {10, 10}, fUnfilled, {60, 40});
  auto& shiftScaling = static_cast<TScalingTool&>(*(tool = std::make_unique<TScalingTool>(ws)));
  shiftScaling.Target = flat;
  shiftScaling.State = TSelectionTool::stDrag;
  shiftScaling.Start = QPointF(0, 0);
  // A proportion cannot be taken from a start width of 0, so the tool has to fall back to 0 + 50 =
  // 50 and 30 + 5 = 35.
  shiftScaling.StartScaleX = 0;
  shiftScaling.StartScaleY = 30;
  shiftScaling.MouseMove(Qt::ShiftModifier, 50, 5);
  EXPECT_EQ(flat->ScaleX(), "50");
  EXPECT_EQ(flat->ScaleY(), "35");
}

TEST(FigureSelectionTools, BandSelectsAndMovesFollowTheGrid) {
  RecordingWorkspace ws;
  TAbstractElement* a = ws.manager.CreateRectangle(nullptr, {10, 10}, fUnfilled, {30, 30});
  TAbstractElement* b = ws.manager.CreateRectangle(nullptr, {50, 10}, fUnfilled, {70, 30});
  auto select = CreateTool(toolTranslation, ws);
  EXPECT_EQ(select->Cursor, Qt::ArrowCursor);
  Drag(*select, {80, 40}, {5, 5});  // dragged up and left: the corners are ordered
  EXPECT_EQ(ws.selection, (TElementList{a, b}));
  EXPECT_TRUE(ws.calls.contains("SelectInRect 0 5,5 80,40")) << ws.calls.join(" | ").toStdString();

  ws.grid.Snap = true;
  // Emptying the log here makes the checks below see only the calls of the next drag, not those of
  // the band selection.
  ws.TakeCalls();
  // The press snaps to 20,20 and the end to 40,20, so both selected squares move by 20 and not by
  // the raw travel of 23. Pressing on one of them carries the whole selection along.
  Drag(*select, {21, 19}, {44, 19});
  EXPECT_EQ(a->PositionX(), 30);  // 20 -> 40 on the grid
  EXPECT_EQ(b->PositionX(), 70);
  const QStringList calls = ws.TakeCalls();
  EXPECT_EQ(calls.first(), "HitSelected");
  EXPECT_TRUE(calls.contains("SetFramesVisible 0"));
  // Frames are hidden while the elements move. At the end the insertion points and frames come
  // back first and the refresh follows them.
  EXPECT_EQ(calls.mid(calls.size() - 3),
            QStringList({"SetInsertionPointsVisible 1", "SetFramesVisible 1", "RefreshAfterEdit"}));
}

TEST(FigureHandles, SquareClampedDragAndFrames) {
  RecordingWorkspace ws(100, 80);
  ws.image.show();
  TGrabber grabber(ws.image, ws.grid, 50, 40);
  // A handle is 7 pixels square with its centre 3 pixels in, so centre 50,40 starts at 47,37.
  EXPECT_EQ(grabber.geometry(), QRect(47, 37, 7, 7));
  int moves = 0;
  bool released = false;
  grabber.OnMove = [&](TGrabber&) { ++moves; };
  grabber.OnRelease = [&](TGrabber&) { released = true; };
  QTest::mousePress(&grabber, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(grabber.Dragging());
  // The event is built by hand because it must say that the left button is held although no button
  // changed. Its position lies far beyond the right and top edges.
  QMouseEvent move(QEvent::MouseMove, QPointF(400, -300), grabber.mapToGlobal(QPointF(400, -300)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&grabber, &move);
  QTest::mouseRelease(&grabber, Qt::LeftButton, {}, QPoint(400, -300));
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(released);
  EXPECT_EQ(grabber.X, 100);  // stopped at the figure's edge
  EXPECT_EQ(grabber.Y, 80);
  // World 100,80 is pixel 100,0, so part of the handle hangs outside the image while its centre
  // stays on the corner.
  EXPECT_EQ(grabber.geometry(), QRect(97, -3, 7, 7));

  // A line's unit box repeats its corners: two handles, not four.
  TRecordingShapePainter painter;
  TAbstractElement* line = ws.manager.CreateLine(nullptr, {10, 10}, 0, 0, 1, {50, 10});
  TFrame frame(line);
  TWorldPoints corners;
  ws.manager.GetCorners(line, corners);
  // The frame works in pixels. World y 10 in a figure 80 high is row 70, which gives squares from
  // 67 to 74. Filling comes before framing, or the fill would cover the outline.
  for (size_t i = 0; i < 4; ++i) frame.Corners[i] = ws.grid.WorldToPixel(corners[i].x(), corners[i].y());
  frame.Paint(&painter);
  EXPECT_EQ(painter.Lines(), QStringList({"FillRect 7,67 14,74", "FrameRect 7,67 14,74", "FillRect 47,67 54,74",
                                          "FrameRect 47,67 54,74"}));
  frame.Style = 3;
  frame.Corners = {QPoint(1, 1), QPoint(1, 9), QPoint(9, 9), QPoint(9, 1)};
  painter.Calls.clear();
  // The pen is parked at 0,0 so that a frame that forgot to move to its last corner first would
  // show a line from there. Starting at the last corner is what closes the outline.
  painter.MoveTo(0, 0);
  frame.Paint(&painter);
  EXPECT_EQ(painter.Lines(), QStringList({"LineTo 9,1 1,1", "LineTo 1,1 1,9", "LineTo 1,9 9,9", "LineTo 9,9 9,1"}));
}

TEST(FigureSelectionTools, VertexToolKeepsOnlyAPolygon) {
  RecordingWorkspace ws;
  TDoublePtList points;
  points.AddXY(10, 10);
  points.AddXY(60, 10);
  points.AddXY(35, 50);
  TAbstractElement* triangle = ws.manager.CreatePolygon(nullptr, points, fSolid);
  TAbstractElement* box = ws.manager.CreateRectangle(nullptr, {100, 100}, fUnfilled, {140, 140});
  ws.selection = {triangle, box};
  auto vertex = CreateTool(toolVertex, ws);
  // Creating the tool is enough to trim the selection, so the selection has to be set before
  // CreateTool. The box is dropped because it has no vertices to edit.
  EXPECT_EQ(ws.selection, TElementList{triangle});
  EXPECT_TRUE(ws.TakeCalls().contains("ShowVertexHandles"));
  // A press on the box counts as a press on nothing: it clears the selection. The point 35,20
  // below lies inside the triangle and selects it again.
  Click(*vertex, Qt::LeftButton, 120, 120);
  EXPECT_TRUE(ws.selection.empty());
  Click(*vertex, Qt::LeftButton, 35, 20);
  EXPECT_EQ(ws.selection, TElementList{triangle});
  EXPECT_TRUE(ws.TakeCalls().contains("ShowVertexHandles"));
  // A tool number with no interactive tool gives a null pointer, which callers have to expect.
  EXPECT_EQ(CreateTool(toolBitmap, ws), nullptr);
}

}  // namespace
}  // namespace krv::fig
