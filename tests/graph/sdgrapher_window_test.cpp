// The Graph Window and the drawing grapher's review tooltip, as frames: sizes, the
// places of their parts, the Enter key and their colours.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <cstdio>

#include "graph/graph_axis.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/editable_graph_object.h"
#include "graph/graph_palette.h"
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
