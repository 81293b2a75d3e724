// The Graph Window and the drawing grapher's review tooltip, as frames: sizes, the
// places of their parts, the Enter key and their colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <cstdio>

#include "graph/graph_axis.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_tools.h"
#include "graph/editable_graph_object.h"
#include "graph/graph_palette.h"
#include "graph/graph_text_objects.h"
#include "graph/sdgrapher_hint.h"
#include "graph/sdgrapher_window.h"
#include "graph/xy_graph_control.h"
#include "platform/ui/face_button.h"

namespace krv {
namespace {

struct GraphWindow : ::testing::Test {
  TfrmSDGrapher window;

  GraphWindow() { TfrmSDGrapher::SetWorkAreaForTests(QRect(0, 0, 1280, 1024)); }
  ~GraphWindow() override { TfrmSDGrapher::SetWorkAreaForTests(QRect()); }

  QSize client() const { return window.ClientArea()->size(); }
  QColor pixelOf(const QImage& image, QWidget* widget, QPoint at) {
    return image.pixelColor(widget->mapTo(&window, at));
  }
  void clickGraph(double x, double y) {
    TKRVXYGraphControl& graph = window.GraphControl();
    const QPoint p(graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y));
    QTest::mouseMove(&graph, p);
    QTest::mousePress(&graph, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, p);
  }
};

TEST_F(GraphWindow, OpensAtTheNormalSizeAndSwitchesSizesFromItsStrip) {
  EXPECT_EQ(window.windowTitle(), "Graph Window");
  EXPECT_EQ(client(), QSize(420, 460));
  EXPECT_EQ(window.btnMaximize->toolTip(), "Maximize Window");
  EXPECT_EQ(window.btnMedium->toolTip(), "Big");
  EXPECT_TRUE(window.btnNormal->toolTip().isEmpty());
  window.show();
  window.btnMedium->click();
  EXPECT_EQ(client(), QSize(525, 570));
  window.btnNormal->click();
  EXPECT_EQ(client(), QSize(420, 460));
  window.btnMaximize->click();
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
  window.CaptionButtonClick(1);
  EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(client(), QSize(525, 570));
  window.CaptionButtonClick(7);  // no such button
  EXPECT_EQ(client(), QSize(525, 570));
}

TEST_F(GraphWindow, NeverTallerThanTheWorkAreaAndMovedOntoIt) {
  TfrmSDGrapher::SetWorkAreaForTests(QRect(0, 0, 1000, 500));
  TfrmSDGrapher small;
  EXPECT_LE(small.maximumHeight(), 500);
  small.move(700, 300);
  small.show();
  small.CaptionButtonClick(1);
  const QRect frame = small.frameGeometry();
  EXPECT_LE(frame.height(), 500);
  EXPECT_LE(frame.right(), 999);
  EXPECT_LE(frame.bottom(), 499);
  EXPECT_GE(frame.top(), 0);
}

TEST_F(GraphWindow, PanelsSitAsTheFormAlignsThem) {
  window.ShowButtons();
  window.show();
  EXPECT_EQ(window.pnlPalette->geometry(), QRect(0, 0, 49, 460 - 37));
  EXPECT_EQ(window.pnlButtons->geometry(), QRect(0, 460 - 37, 420, 37));
  EXPECT_EQ(window.pnlMain->geometry(), QRect(49, 0, 420 - 49, 460 - 37));
  EXPECT_EQ(window.pnlTop->height(), 16);
  EXPECT_EQ(window.pnlPrompt->geometry(), QRect(0, 16, 420 - 49 - 9, 31));
  EXPECT_EQ(window.pnlRight->width(), 9);
  EXPECT_EQ(window.pnlBottom->height(), 16);
  EXPECT_EQ(window.pnlStatus->height(), 14);
  EXPECT_GE(window.pnlGraph->width(), 316);
  EXPECT_GE(window.pnlGraph->height(), 300);
  EXPECT_EQ(window.lblPrompt->geometry(), QRect(20, 0, window.pnlPrompt->width() - 90, 31));
  EXPECT_EQ(window.lblPos->size(), QSize(132, 18));
  EXPECT_EQ(window.lblPos->text(), "(0,0)");
  // The palette stands vertically at the column's right edge, 20 from the top.
  TfrmGraphPalette& palette = window.Palette();
  EXPECT_TRUE(palette.Vertical());
  EXPECT_EQ(palette.pos(), QPoint(49 - palette.width(), 20));
}

TEST_F(GraphWindow, CancelThenOKCentredRightOfThePaletteOrOKAlone) {
  window.ShowButtons();
  window.show();
  const int row = 420 - 49;
  const int pair = window.btnCancel->width() + 60 + window.btnOK->width();
  EXPECT_EQ(window.btnOK->size(), QSize(93, 25));
  EXPECT_EQ(window.btnCancel->size(), QSize(92, 25));
  EXPECT_EQ(window.btnCancel->x(), 49 + (row - pair) / 2);
  EXPECT_EQ(window.btnOK->x(), window.btnCancel->x() + window.btnCancel->width() + 60);
  window.btnCancel->hide();
  window.resize(window.width() + 2, window.height());
  QApplication::processEvents();
  EXPECT_EQ(window.btnOK->x(), 49 + (row + 2 - 93) / 2);
}

TEST_F(GraphWindow, TheGraphIsSetUpForDrawingAndThePromptFollowsTheTool) {
  TKRVXYGraphControl& graph = window.GraphControl();
  EXPECT_TRUE(graph.ShowGrid());
  EXPECT_TRUE(graph.Isotropic());
  EXPECT_EQ(graph.AxisX().Minimum(), -10);
  EXPECT_EQ(graph.AxisY().Maximum(), 10);
  EXPECT_EQ(graph.AxisX().LabelSpacing(), -1);
  EXPECT_EQ(graph.GridColor(), rtl::RGB(204, 204, 204));
  EXPECT_EQ(window.Manager().ToolCode(), 0);
  window.Manager().SetTool(gtLine);
  EXPECT_EQ(window.lblPrompt->text(), window.Manager().GetInstruction());
  EXPECT_FALSE(window.lblPrompt->text().isEmpty());
}

TEST_F(GraphWindow, EnterIsOKOnlyWithTheSelectToolAndNothingSelected) {
  window.show();
  window.Manager().SetTool(0);
  QTest::keyClick(&window.GraphControl(), Qt::Key_Return);
  EXPECT_NE(window.result(), QDialog::Accepted);

  window.Manager().SetTool(gtLine);
  clickGraph(0, 1);
  clickGraph(2, 5);
  window.Manager().SetTool(gtSelect);
  window.Manager().SelectObject(window.Manager().GetObject(0));
  ASSERT_TRUE(window.Manager().GetSelected());
  QTest::keyClick(&window.GraphControl(), Qt::Key_Return);
  EXPECT_NE(window.result(), QDialog::Accepted);
  EXPECT_TRUE(window.isVisible());

  window.Manager().SelectObject(nullptr);
  QTest::keyClick(&window.GraphControl(), Qt::Key_Return);
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

// The window with its buttons, shown and active.
void ShowActive(TfrmSDGrapher& dialog) {
  dialog.ShowButtons();
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// In the Graph Window Escape takes back what a tool has begun and the window stays
// with the drawing; with nothing begun it cancels the window as before. Rows: tools
// (one of each figure size, the polygon and the text) x nothing begun / first points /
// text placed / text being typed.
TEST_F(GraphWindow, EscapeTakesBackWhatIsBegunAndCancelsOnlyWithNothingBegun) {
  struct Row {
    int tool;
    int clicks;      // clicks placed before Escape
    bool typeText;   // the text's edit is open
    bool staysOpen;
  } const rows[] = {
      {gtLine, 0, false, false},    {gtLine, 1, false, true},    {gtArrow, 1, false, true},
      {gtCircle, 1, false, true},   {gtCurve3, 2, false, true},  {gtCurve4, 3, false, true},
      {gtTriangle, 2, false, true}, {gtPolygon, 2, false, true}, {gtText, 1, false, true},
      {gtText, 1, true, true},      {gtPoint, 1, false, false},  {gtSelect, 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tool " << row.tool << ", clicks " << row.clicks << ", typing " << row.typeText);
    TfrmSDGrapher dialog;
    ShowActive(dialog);
    TKRVXYGraphControl& graph = dialog.GraphControl();
    dialog.Manager().SetTool(row.tool);
    for (int i = 0; i < row.clicks; ++i) {
      const QPoint p(graph.AxisX().ValueToPixel(-4 + 3 * i), graph.AxisY().ValueToPixel(i % 2 ? 2 : -2));
      QTest::mouseMove(&graph, p);
      QTest::mouseClick(&graph, Qt::LeftButton, {}, p);
    }
    if (row.typeText) {
      auto* text = dynamic_cast<TGraphTextObject*>(dialog.Manager().GetSelected());
      ASSERT_NE(text, nullptr);
      text->UpdateLayout();
      QTest::mouseClick(&graph, Qt::LeftButton, {}, {text->TextRect().Left + 8, text->TextRect().Top + 6});
      ASSERT_TRUE(dialog.Manager().Editing());
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(dialog.isVisible(), row.staysOpen);
    if (row.staysOpen) {
      EXPECT_EQ(dialog.Manager().Tool() ? dialog.Manager().Tool()->ClickCount() : 0,
                row.tool == gtPolygon ? row.clicks : 0);
      EXPECT_EQ(dialog.Manager().ObjectCount(), row.typeText ? 1 : 0);
    }
  }
}

// The window drawn by keys alone: Tab walks from the graph through the palette's
// buttons, each shown with its dotted frame; Space or Enter on a tool picks it and hands
// the keys back to the graph, whose arrows move the cursor and whose Space or Enter
// clicks there. Rows: Space / Enter.
TEST_F(GraphWindow, DrawnByKeysAlone) {
  for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
    SCOPED_TRACE(press);
    TfrmSDGrapher dialog;
    ShowActive(dialog);
    TKRVXYGraphControl& graph = dialog.GraphControl();
    ASSERT_TRUE(graph.hasFocus());
    TfrmGraphPalette& palette = dialog.Palette();
    // The graph shows its focus with no tool picked: a dotted frame around the plot.
    auto framePixels = [&graph] {
      const QImage image = graph.grab().toImage();
      int dark = 0;
      for (int y = graph.PlotRect().Top; y < graph.PlotRect().Bottom; ++y)
        dark += image.pixelColor(graph.PlotRect().Left - 3, y).lightness() < 128;
      return dark;
    };
    EXPECT_GT(framePixels(), 20);
    const QImage unmarkedButton = palette.btnLine->grab().toImage();
    QList<QWidget*> reached;
    for (int i = 0; i < 20 && !palette.btnLine->hasFocus(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    ASSERT_TRUE(palette.btnLine->hasFocus());
    EXPECT_TRUE(reached.contains(palette.btnSelect));
    EXPECT_LT(framePixels(), 5);  // the mark went with the focus
    EXPECT_NE(palette.btnLine->grab().toImage(), unmarkedButton);  // the button's dotted frame
    QTest::keyClick(palette.btnLine, press);
    EXPECT_EQ(dialog.Manager().ToolCode(), gtLine);
    ASSERT_TRUE(graph.hasFocus());
    // Two steps right, a click; three up, a click (a step is the grid's).
    TGraphCursor& cursor = *dialog.Manager().Cursor();
    for (int i = 0; i < 2; ++i) QTest::keyClick(&graph, Qt::Key_Right);
    const TQXGraphPt first{cursor.LocationX(), cursor.LocationY()};
    EXPECT_GT(first.X, 0);
    QTest::keyClick(&graph, press);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&graph, Qt::Key_Up);
    const TQXGraphPt second{cursor.LocationX(), cursor.LocationY()};
    EXPECT_GT(second.Y, first.Y);
    QTest::keyClick(&graph, press);
    ASSERT_EQ(dialog.Manager().ObjectCount(), 1);
    IEditableGraphObject* line = dialog.Manager().GetObject(0);
    EXPECT_EQ(line->GetPoint(0).GetXY().X, first.X);
    EXPECT_EQ(line->GetPoint(0).GetXY().Y, first.Y);
    EXPECT_EQ(line->GetPoint(1).GetXY().X, second.X);
    EXPECT_EQ(line->GetPoint(1).GetXY().Y, second.Y);
    EXPECT_TRUE(dialog.isVisible());
    // Enter on the line now selected keeps the window; with nothing selected it is OK.
    dialog.Manager().SelectObject(nullptr);
    QTest::keyClick(&graph, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
}

TEST_F(GraphWindow, ColoursOfThePaletteColumnAndTheStatusStrip) {
  window.ShowButtons();
  window.show();
  const QImage image = window.grab().toImage();
  const QPoint belowPalette(10, window.Palette().geometry().bottom() + 20);
  EXPECT_EQ(pixelOf(image, window.ClientArea(), belowPalette), QColor(120, 147, 195));
  EXPECT_EQ(pixelOf(image, window.pnlStatus, QPoint(40, 7)), QColor(Qt::white));
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  image.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/sdgrapher_window.png"));
}

TEST(SDGrapherHint, CaptionsAndSizeFollowTheGraphs) {
  TfrmSDGrapherHint hint(false);
  EXPECT_EQ(hint.CorrectCaption()->text(), "Correct answer:");
  EXPECT_EQ(hint.StudentCaption()->text(), "Your answer:");
  EXPECT_EQ(TfrmSDGrapherHint(true).CorrectCaption()->text(), "A sample correct answer:");
  hint.CorrectGraph().resize(150, 150);
  hint.StudentGraph().resize(150, 150);
  hint.Arrange();
  const int label = hint.CorrectCaption()->height();
  EXPECT_EQ(hint.size(), QSize(150 + 150 + 15, 150 + 10 + label));
  EXPECT_EQ(hint.CorrectGraph().pos(), QPoint(5, 5 + label));
  EXPECT_EQ(hint.StudentGraph().pos(), QPoint(160, 5 + label));
  EXPECT_EQ(hint.StudentCaption()->x(), 170);
  hint.show();
  const QImage image = hint.grab().toImage();
  EXPECT_EQ(image.pixelColor(hint.width() / 2, 3), QColor(255, 255, 217));
}

TEST(SDGrapherHint, OpensBelowTheButtonOrAboveItAndStaysOnTheScreen) {
  const QSize button(30, 24), hint(315, 180), screen(1280, 1024);
  struct Case {
    QPoint button;
    QPoint at;
  } cases[] = {
      {{100, 100}, {105, 129}},                   // below, 5 right
      {{100, 900}, {105, 900 + 29 - 180 - 29}},   // above: would pass the bottom
      {{1200, 100}, {1280 - 315, 129}},           // pushed left
      {{1200, 900}, {1280 - 315, 900 - 180 + 0}},  // the bottom right corner: both
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfrmSDGrapherHint::PlaceBeside(c.button, button, hint, screen), c.at) << c.button.x() << "," << c.button.y();
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Shows the Graph Window for a person or xdotool to draw in; prints the objects and
// the result when it closes.
TEST(GraphWindowInteractive, ShowsTheWindowToDrawIn) {
  if (qEnvironmentVariableIsEmpty("KRV_INTERACTIVE")) GTEST_SKIP() << "set KRV_INTERACTIVE to draw in the window";
  TfrmSDGrapher window;
  window.move(0, 0);
  window.ShowButtons();
  const int result = window.exec();
  TGraphManager& manager = window.Manager();
  std::printf("result=%s objects=%d\n", result == QDialog::Accepted ? "OK" : "Cancel", manager.ObjectCount());
  for (int i = 0; i < manager.ObjectCount(); ++i) {
    IEditableGraphObject* o = manager.GetObject(i);
    std::printf("kind%d", o->GetObjectType());
    for (int p = 0; p < o->GetPointCount(); ++p)
      std::printf(" (%s,%s)", qPrintable(o->GetPoint(p).XText), qPrintable(o->GetPoint(p).YText));
    std::printf("\n");
  }
}

}  // namespace
}  // namespace krv
