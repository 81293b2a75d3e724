/*
 * Drives a figure workspace with synthetic keys, mouse drags and actions, and checks the figure,
 * the selection and the painted picture afterwards. A fixture builds a shown workspace over three
 * elements, and a link object stands in for the editor window, counting the calls that come back
 * and giving scripted answers. The last test takes no synthetic input: it connects the workspace
 * to a real tool and runs an event loop so that a person can drag with the mouse.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "figure/box_elements.h"
#include "figure/editor_tools.h"
#include "figure/figure.h"
#include "figure/figure_workspace.h"
#include "figure/image32.h"
#include "figure/picture_element.h"
#include "figure/poly_element.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/scripted_presenter.h"

namespace krv::fig {
namespace {

// The editor window as the workspace sees it: the mouse road ends at a selection tool
// and every call is counted.
struct RecordingLink : TFigureEditorLink {
  int selectionsShown = 0;
  int refreshes = 0;
  QList<int> paletteKeys;
  // The scripted reply to AskGridSize. A first value of 0 or less makes the link refuse, as a
  // cancelled dialog would, so a test sets a positive pair before it triggers the action.
  std::pair<int, int> gridAnswer{0, 0};
  void ShowSelection(const TElementList&) override { ++selectionsShown; }
  void RefreshValues() override { ++refreshes; }
  void PaletteKey(int key, Qt::KeyboardModifiers) override { paletteKeys << key; }
  bool AskGridSize(int& x, int& y) override {
    if (gridAnswer.first <= 0) return false;
    x = gridAnswer.first;
    y = gridAnswer.second;
    return true;
  }
};

// Builds a fresh figure of 300 by 200 for each test, with a rectangle, an ellipse and a triangle
// standing side by side so that none overlaps another.
struct Workspace : ::testing::Test {
  Workspace() {
    figure.Width = 300;
    figure.Height = 200;
    ws = std::make_unique<TFigureWorkSpace>(figure, &link);
    ws->resize(400, 300);
    ws->show();
    // The order of creation fixes the element order: a is element 0, b is 1 and c is 2. The Tab,
    // Delete and arrange checks all count on it.
    a = ws->Manager().CreateRectangle(nullptr, {20, 20}, fSolid, {60, 60});
    b = ws->Manager().CreateEllipse(nullptr, {100, 20}, fUnfilled, {160, 60});
    TDoublePtList points;
    points.AddXY(200, 20);
    points.AddXY(260, 20);
    points.AddXY(230, 80);
    c = ws->Manager().CreatePolygon(nullptr, points, fSolid);
    ws->Redraw();
  }
  QPoint Pixel(double x, double y) { return ws->Grid().WorldToPixel(x, y); }
  // Sends both halves of a key press, because the workspace acts on some keys going down and on
  // others coming up. Tests that need one half call KeyDown or KeyUp directly.
  void Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    ws->KeyDown(key, shift);
    ws->KeyUp(key, shift);
  }
  // The workspace is built from the figure and the link, so both are declared before it: members
  // are destroyed in reverse order, and ws goes first.
  TKRVFigure figure;
  RecordingLink link;
  std::unique_ptr<TFigureWorkSpace> ws;
  TAbstractElement* a = nullptr;
  TAbstractElement* b = nullptr;
  TAbstractElement* c = nullptr;
};

TEST_F(Workspace, BandSelectionAndInsertionPointHandles) {
  // The pivot handles are switched on before the band selects, and the three selected elements
  // then give three handles.
  ws->SetInsertionPointsVisible(true);
  ws->SelectInRect(false, 0, 0, 300, 200);
  ASSERT_EQ(ws->SelectionCount(), 3);
  ASSERT_EQ(ws->InsertionPoints().size(), 3u);
  EXPECT_EQ(link.selectionsShown, 1);  // one report after the band, none per element
  const QPointF bPivot = b->GetInsertionPointWorld();
  TWorldPoints before;
  ws->Manager().GetCorners(b, before);

  TInsertionPt* handle = ws->InsertionPoints()[1];
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(3, 3));
  // The target is kept in image coordinates, 10 pixels right and 10 up from the press. Handle
  // coordinates would change meaning as soon as the handle moves, which is why the release maps
  // this point again.
  const QPoint to = ws->FImage().mapFromGlobal(handle->mapToGlobal(QPoint(3, 3))) + QPoint(10, -10);
  // The move is built by hand so that it reports the left button as held, with no button of its
  // own, which is what a drag looks like to a widget.
  QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromParent(to)), handle->mapToGlobal(QPointF(handle->mapFromParent(to))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromParent(to));
  EXPECT_NE(b->GetInsertionPointWorld(), bPivot);
  TWorldPoints after;
  ws->Manager().GetCorners(b, after);
  // Dragging the handle moves only the pivot. The four corners must stay where they were, within
  // rounding.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x(), before[i].x(), 1e-3);
    EXPECT_NEAR(after[i].y(), before[i].y(), 1e-3);
  }
  // The rectangle is selected too, yet its pivot stays at x = 20: the drag belongs to one handle,
  // not to the whole selection.
  EXPECT_NEAR(a->GetInsertionPointWorld().x(), 20, 1e-9);

  ws->NotifyInspector = false;
  // The count is taken here rather than assumed, since the drag above may have added reports. With
  // NotifyInspector off, neither clearing nor adding may raise it.
  const int shown = link.selectionsShown;
  ws->ClearSelection(false);
  ws->AddToSelection(a);
  EXPECT_EQ(link.selectionsShown, shown);
}

TEST_F(Workspace, TabSpaceAndDelete) {
  // With nothing selected, Tab starts at the first element.
  Key(Qt::Key_Tab);
  ASSERT_EQ(ws->SelectionCount(), 1);
  EXPECT_EQ(ws->SelectedElement(0), a);
  // Shift+Tab reaches Qt programs as Key_Backtab. It steps back from a and wraps round to c, and
  // the next Tab wraps forward to a again. The key-up alone is enough for the step.
  ws->KeyUp(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ws->SelectedElement(0), c);
  Key(Qt::Key_Tab);
  EXPECT_EQ(ws->SelectedElement(0), a);
  Key(Qt::Key_Space);
  EXPECT_EQ(ws->SelectionCount(), 0);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Delete);
  EXPECT_EQ(figure.ElementCount(), 2);
  EXPECT_EQ(figure.Element(0), b);
  // Letters go to the palette without modifiers, and Ctrl+T.
  Key(Qt::Key_R);
  Key(Qt::Key_T, Qt::ControlModifier);
  Key(Qt::Key_R, Qt::ControlModifier);
  // Three presses leave two entries, because Ctrl+R does not reach the palette.
  EXPECT_EQ(link.paletteKeys, QList<int>({Qt::Key_R, Qt::Key_T}));
}

TEST_F(Workspace, ArrowKeysNudgeElementsOrTheCurrentVertex) {
  ws->SelectOnly(a);
  // World y grows upwards, so Down lowers it. With Ctrl the step here is 10, from 20 to 10; the
  // plain arrow then moves by 1, to 9.
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(a->PositionY(), 10);
  Key(Qt::Key_Down);
  EXPECT_EQ(a->PositionY(), 9);
  Key(Qt::Key_Right);
  EXPECT_EQ(a->PositionX(), 21);

  ws->SelectOnly(c);
  ws->ShowVertexHandles();
  ASSERT_EQ(ws->VertexHandles().size(), 3u);
  // While vertex handles are shown, the arrow moves the current vertex instead of the element:
  // point 0 rises from 20 to 21 and point 1 keeps its place.
  Key(Qt::Key_Up);
  TDoublePtList points;
  ws->Manager().GetPoints(c, points);
  EXPECT_NEAR(points.GetY(0), 21, 1e-3);
  EXPECT_NEAR(points.GetY(1), 20, 1e-3);
  EXPECT_NEAR(points.GetX(1), 260, 1e-3);
}

TEST_F(Workspace, InsertAndDeleteVertices) {
  ws->SelectOnly(c);
  ws->ShowVertexHandles();
  // Insert halves the side before the current vertex: x = (200 + 230) / 2 = 215 and y = (20 + 80)
  // / 2 = 50. The new point becomes vertex 0 and stays current.
  Key(Qt::Key_Insert);
  TDoublePtList points;
  ws->Manager().GetPoints(c, points);
  ASSERT_EQ(points.Count(), 4);
  EXPECT_NEAR(points.GetX(0), 215, 1e-3);  // between the first (200, 20) and the last (230, 80)
  EXPECT_NEAR(points.GetY(0), 50, 1e-3);
  EXPECT_EQ(ws->CurrentVertex(), 0);
  ws->KeyDown(Qt::Key_Insert, Qt::AltModifier);
  ws->Manager().GetPoints(c, points);
  ASSERT_EQ(points.Count(), 5);
  EXPECT_NEAR(points.GetX(3), 222.5, 1e-3);  // between the last (230, 80) and the first (215, 50)
  EXPECT_NEAR(points.GetY(3), 65, 1e-3);
  // Five points and four presses leave two points, so the last press removes nothing. It must not
  // fall through to deleting the selected element either.
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Delete);
  ws->Manager().GetPoints(c, points);
  EXPECT_EQ(points.Count(), 2);
  EXPECT_EQ(figure.ElementCount(), 3);  // the polygon stays
}

TEST_F(Workspace, FrameEdgesResizeTheFigure) {
  ui::BevelPanel& sizer = ws->Sizer();
  const int e = sizer.bevelExtent();
  QWidget& image = ws->FImage();
  const QPoint aOnScreen = image.mapToGlobal(Pixel(20, 20));
  const QPoint bottom(sizer.width() / 2, sizer.height() - 1);
  QTest::mousePress(&sizer, Qt::LeftButton, {}, bottom);
  QMouseEvent move(QEvent::MouseMove, QPointF(bottom + QPoint(0, 20)), sizer.mapToGlobal(QPointF(bottom + QPoint(0, 20))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&sizer, &move);
  QTest::mouseRelease(&sizer, Qt::LeftButton, {}, bottom + QPoint(0, 20));
  EXPECT_EQ(figure.Height, 220);
  EXPECT_EQ(image.height(), 220);
  // The place of a is read again instead of reusing (20, 20), so the check is about the screen:
  // the element must not appear to move, whatever the drag did to its world coordinates.
  EXPECT_EQ(image.mapToGlobal(Pixel(a->PositionX(), a->PositionY())), aOnScreen);

  // Worked out after the first drag, because the frame is now taller and its middle has moved.
  const QPoint right(sizer.width() - 1, sizer.height() / 2);
  QTest::mousePress(&sizer, Qt::LeftButton, {}, right);
  QMouseEvent wider(QEvent::MouseMove, QPointF(right + QPoint(30, 0)), sizer.mapToGlobal(QPointF(right + QPoint(30, 0))),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&sizer, &wider);
  // Without a position the release lands at the middle of the widget. The width still ends at 300
  // + 30 = 330, so the size comes from the move, not from the release.
  QTest::mouseRelease(&sizer, Qt::LeftButton);
  EXPECT_EQ(figure.Width, 330);

  // Across the opposite edge: the figure stops at 1.
  const QPoint top(sizer.width() / 2, 0);
  QTest::mousePress(&sizer, Qt::LeftButton, {}, top);
  QMouseEvent across(QEvent::MouseMove, QPointF(top + QPoint(0, 900)), sizer.mapToGlobal(QPointF(top + QPoint(0, 900))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&sizer, &across);
  QTest::mouseRelease(&sizer, Qt::LeftButton);
  EXPECT_EQ(figure.Height, 1);
  // The bevel keeps its full extent on both sides even around a figure one unit high.
  EXPECT_EQ(sizer.height(), 1 + 2 * e);
}

TEST_F(Workspace, ClipboardOrderGridAndPictures) {
  ui::ScriptedPresenter presenter;
  // Messages go to the scripted presenter while this scope lives, so the picture error below can
  // be read back from it.
  ui::PresenterScope scope(presenter);
  ws->SelectOnly(a);
  ws->CopySelection(false);
  EXPECT_TRUE(QApplication::clipboard()->text().contains("<krvclip type=\"figure\"><figure><rectangle"))
      << QApplication::clipboard()->text().toStdString();
  // The copy is appended as the fourth element and becomes the whole selection, which is why a is
  // selected again before it is arranged.
  ws->PasteFromClipboard();
  ASSERT_EQ(figure.ElementCount(), 4);
  ASSERT_EQ(ws->SelectionCount(), 1);
  EXPECT_EQ(ws->SelectedElement(0), figure.Element(3));

  ws->SelectOnly(a);
  ws->ArrangeAction(0)->trigger();  // Bring to Front
  // Front is the end of the element list and back is index 0.
  EXPECT_EQ(figure.Element(3), a);
  ws->ArrangeAction(2)->trigger();  // Send to Back
  EXPECT_EQ(figure.Element(0), a);
  EXPECT_EQ(ws->ArrangeAction(3)->text(), "Send Bac&kward");

  link.gridAnswer = {20, 25};
  ws->GridSetSizeAction()->trigger();
  EXPECT_EQ(ws->Painter().GridSizeX, 20);
  EXPECT_EQ(ws->Grid().GridSizeY(), 25);

  QTemporaryDir dir;
  const QString notImage = dir.filePath("x.png");
  QFile file(notImage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an image");
  file.close();
  // The name ends in .png but the content is plain text, so loading fails. That must give one
  // warning and leave the count at 4.
  ws->InsertPicture({10, 10}, notImage);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Error: Unable to load image");
  EXPECT_EQ(presenter.messages()[0].caption, "Error");
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Warning);
  EXPECT_EQ(figure.ElementCount(), 4);
  QImage image(40, 30, QImage::Format_ARGB32);
  image.fill(Qt::red);
  const QString png = dir.filePath("p.png");
  ASSERT_TRUE(image.save(png));
  ws->InsertPicture({70, 90}, png);
  ASSERT_EQ(figure.ElementCount(), 5);
  auto* picture = dynamic_cast<TPictureElement*>(figure.Element(4));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->PositionX(), 70);
  EXPECT_EQ(picture->PositionY(), 90);
  // A new picture takes its scale from the image size in pixels, 40 by 30, and holds it as text.
  EXPECT_EQ(picture->ScaleX(), "40");
  EXPECT_EQ(picture->ScaleY(), "30");
}

TEST_F(Workspace, PictureOfSelectionHandlesAndGrid) {
  ws->GridLinesAction()->trigger();
  ws->GridVisibleAction()->trigger();
  ws->SetInsertionPointsVisible(true);
  ws->SelectInRect(false, 0, 0, 300, 200);
  ws->ClearSelection(false);
  ws->AddToSelection(c);
  // The handles are shown while c is the only selected element; a and b join the selection
  // afterwards.
  ws->ShowVertexHandles();
  ws->AddToSelection(a);
  ws->AddToSelection(b);
  ws->Redraw();
  const QImage shot = ws->grab().toImage();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  shot.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/figure_workspace.png"));

  // Grabs the image widget alone, so that the points from Pixel can be used directly, without the
  // offset of the frame around it.
  const QImage picture = ws->FImage().grab().toImage();
  // A style-2 corner handle of the rectangle: black inside, a white border.
  const QPoint corner = Pixel(60, 60);
  EXPECT_EQ(picture.pixelColor(corner + QPoint(1, 1)), QColor(Qt::black));  // off the grid lines
  EXPECT_EQ(picture.pixelColor(corner + QPoint(-3, -3)), QColor(Qt::white));
  // Between two grid lines the picture is white.
  EXPECT_EQ(picture.pixelColor(Pixel(285, 115)), QColor(Qt::white));
}


// The editor's mouse road ending at a tool, for driving the workspace by hand.
struct ToolLink : TFigureEditorLink {
  // Empty until the workspace exists, because CreateTool needs one. It must be set before the
  // first mouse event arrives, since the handlers use it unchecked.
  std::unique_ptr<TTool> tool;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override {
    std::printf("press %g,%g\n", x, y);
    tool->MouseDown(button, shift, x, y);
  }
  void MouseMove(Qt::KeyboardModifiers shift, double x, double y) override { tool->MouseMove(shift, x, y); }
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override {
    std::printf("release %g,%g\n", x, y);
    tool->MouseUp(button, shift, x, y);
  }
};

// Shows the workspace with the Select tool for KRV_DRIVE_SECONDS seconds (skipped
// without it), then prints the selection and the elements' places: run it on a real
// display and drag with the mouse.
TEST(FigureWorkspaceDrive, ByHandOnARealDisplay) {
  // An unset or non-numeric variable reads as 0, so an ordinary run skips this test.
  const int seconds = qEnvironmentVariableIntValue("KRV_DRIVE_SECONDS");
  if (seconds <= 0) GTEST_SKIP() << "set KRV_DRIVE_SECONDS to drive the workspace by hand";
  TKRVFigure figure;
  figure.Width = 300;
  figure.Height = 200;
  ToolLink link;
  TFigureWorkSpace ws(figure, &link);
  link.tool = CreateTool(toolTranslation, ws);
  ws.Manager().CreateRectangle(nullptr, {20, 20}, fSolid, {80, 70});
  ws.Manager().CreateEllipse(nullptr, {120, 40}, fUnfilled, {200, 120});
  ws.setWindowTitle("Figure workspace");
  ws.resize(360, 260);
  ws.move(0, 0);
  ws.show();
  ws.Redraw();
  QEventLoop loop;
  // The timer takes milliseconds, so 5 seconds become 5000. Its quit is what ends the loop below,
  // during which the mouse events are delivered.
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  std::printf("selected %d\n", ws.SelectionCount());
  for (int i = 0; i < figure.ElementCount(); ++i)
    std::printf("%s at %g,%g\n", qPrintable(figure.Element(i)->Name()), figure.Element(i)->PositionX(),
                figure.Element(i)->PositionY());
  const QImage shot = ws.grab().toImage();
  shot.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/figure_workspace_driven.png"));
}

}  // namespace
}  // namespace krv::fig
