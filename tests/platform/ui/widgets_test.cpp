/*
 * Tests the custom widgets by driving them with simulated mouse input and then reading pixels,
 * positions or focus. Button tests give each face its own solid colour, so a single pixel of a
 * grabbed image tells which face was painted. Tests that depend on focus or exposure first wait
 * for the window system, since a window is not active or painted as soon as show() returns.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/ui/bevel_panel.h"
#include "platform/ui/face_button.h"
#include "platform/ui/hover_hint.h"
#include "platform/ui/tool_window.h"

namespace krv::ui {
namespace {

using Face = FaceButton::Face;

const QColor normalColor(200, 0, 0), hoverColor(0, 200, 0), downColor(0, 0, 200), disabledColor(90, 90, 90),
    markedColor(200, 200, 0);

// A strip of solid 20x20 faces: normal, hover, down, disabled, marked.
QPixmap faceStrip() {
  QPixmap strip(100, 20);
  QPainter painter(&strip);
  const QColor colors[] = {normalColor, hoverColor, downColor, disabledColor, markedColor};
  // Face i covers x from i * 20 to i * 20 + 19, so the disabled face, number 3, fills 60 to 79.
  for (int i = 0; i < 5; ++i) painter.fillRect(i * 20, 0, 20, 20, colors[i]);
  return strip;
}

FaceButton* stripButton(QWidget* parent) {
  auto* button = new FaceButton(parent);
  // The numbers are positions in the strip and must follow the order of the colours in
  // faceStrip().
  button->setFaceStrip(faceStrip(), QSize(20, 20),
                       {{Face::Normal, 0}, {Face::Hover, 1}, {Face::Down, 2}, {Face::Disabled, 3}, {Face::Marked, 4}});
  button->resize(20, 20);
  return button;
}

// The point (10, 10) is the centre only of a 20x20 widget, the size the button tests use.
QColor centrePixel(QWidget& widget) { return widget.grab().toImage().pixelColor(10, 10); }

TEST(FaceButton, ShowsHoverFaceUnderTheMouseAndDisabledFaceWhenDisabled) {
  QWidget window;
  window.resize(60, 40);
  FaceButton* button = stripButton(&window);
  button->move(20, 10);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Earlier tests leave the mouse anywhere: start from a known place beside the button.
  QTest::mouseMove(&window, QPoint(5, 5));
  EXPECT_FALSE(button->isHovered());
  EXPECT_EQ(centrePixel(*button), normalColor);

  // The button sits at (20, 10), so this window point is (10, 10) inside it.
  QTest::mouseMove(&window, QPoint(30, 20));
  EXPECT_TRUE(button->isHovered());
  EXPECT_EQ(centrePixel(*button), hoverColor);
  QTest::mouseMove(&window, QPoint(5, 5));
  EXPECT_EQ(centrePixel(*button), normalColor);

  button->setEnabled(false);
  EXPECT_EQ(centrePixel(*button), disabledColor);
  // Enabled again first, because the marked face is expected from a button that is checked and
  // enabled.
  button->setEnabled(true);
  button->setCheckable(true);
  button->setChecked(true);
  EXPECT_EQ(centrePixel(*button), markedColor);
  // Unchecked before it is pressed, so that the down face is tested without the marked state.
  button->setChecked(false);
  button->setDown(true);
  EXPECT_EQ(centrePixel(*button), downColor);
}

TEST(FaceButton, MissingFacesFallBackAndAPainterCallbackPaintsEveryFace) {
  FaceButton button;
  button.setFace(Face::Normal, faceStrip().copy(0, 0, 20, 20));
  button.resize(20, 20);
  button.setCheckable(true);
  button.setChecked(true);
  EXPECT_EQ(centrePixel(button), normalColor);  // no marked or down face
  button.setEnabled(false);
  const QColor greyed = centrePixel(button);
  EXPECT_NE(greyed, normalColor);
  // The normal colour (200, 0, 0) has a lightness of (200 + 0) / 2 = 100, so the greyed picture
  // has to exceed 100.
  EXPECT_GT(greyed.lightness(), normalColor.lightness());

  QList<Face> painted;
  button.setFacePainter([&](QPainter& painter, const QRect& rect, Face face) {
    painted << face;
    painter.fillRect(rect, hoverColor);
  });
  EXPECT_EQ(centrePixel(button), hoverColor);
  // The button is still checked and disabled from above, and the two states together give one
  // combined face. Only the last entry is compared, so extra paints do no harm.
  EXPECT_EQ(painted.last(), Face::MarkedDisabled);
}

TEST(ToolWindow, ShowingAndClickingItLeavesTheFocusInTheLineEdit) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  new QVBoxLayout(&window);
  window.layout()->addWidget(edit);
  window.show();
  window.activateWindow();
  // The focus checks mean something only in an active window, so the test stops here if activation
  // fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);

  ToolWindow tool(ToolWindow::Caption::Strip, &window);
  tool.setCaptionText("Symbols");
  tool.resize(120, 80);
  tool.showWithoutActivating();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  QApplication::processEvents();
  // Clicking the body is the harder case, as a click would normally activate a window and move the
  // focus.
  QTest::mouseClick(tool.body(), Qt::LeftButton, {}, QPoint(10, 10));
  QApplication::processEvents();

  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(QApplication::activeWindow(), &window);
  EXPECT_TRUE(tool.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST(ToolWindow, IsDraggedByItsCaptionStrip) {
  ToolWindow tool;
  tool.resize(120, 80);
  tool.move(100, 100);
  tool.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  const QPoint start = tool.pos();
  QWidget* strip = tool.captionStrip();
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 5));
  // Built by hand to describe a drag: no button changes during the move, but the left one is held.
  // The global position is worked out from the strip before the window moves.
  QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), strip->mapToGlobal(QPointF(35, 25)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(strip, &move);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(35, 25));
  // The pointer went from (5, 5) to (35, 25), and the window must follow by that difference.
  EXPECT_EQ(tool.pos(), start + QPoint(30, 20));
}

TEST(HoverHint, GoesBelowTheAnchorOrAboveItNearTheBottomAndLeftNearTheRightEdge) {
  const QRect area(0, 0, 800, 600);
  const QSize size(100, 50);
  // The anchor ends at y = 10 + 20 = 30, and the gap of 20 gives 50.
  EXPECT_EQ(hintPositionBelow(QRect(10, 10, 40, 20), 20, size, area), QPoint(10, 50));
  // Below, the hint would span 600 to 650 and leave the area, so it goes directly above at 560 -
  // 50 = 510, without the gap.
  EXPECT_EQ(hintPositionBelow(QRect(10, 560, 40, 20), 20, size, area), QPoint(10, 510));
  // Starting at 750 it would end at 850, so it shifts left to 800 - 100 = 700.
  EXPECT_EQ(hintPositionBelow(QRect(750, 10, 40, 20), 20, size, area), QPoint(700, 50));
  // Above would mean 20 - 50 = -30, so the place below is kept although 20 + 560 + 20 = 600 lies
  // outside the area.
  EXPECT_EQ(hintPositionBelow(QRect(10, 20, 40, 560), 20, size, area), QPoint(10, 600));  // no room above
}

TEST(HoverHint, ShowsWithoutTakingTheFocus) {
  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  HoverHint hint;
  hint.setContent(new QLineEdit("2x+1"));
  hint.showAt(edit.mapToGlobal(QPoint(5, edit.height() + 5)));
  QApplication::processEvents();
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &edit);
  EXPECT_TRUE(edit.hasFocus());
}

TEST(BevelPanel, PaintsItsFrameAndKeepsChildrenInside) {
  BevelPanel panel;
  Bevel bevel;
  bevel.outer = BevelStyle::Lowered;
  bevel.outerWidth = 1;
  bevel.borderWidth = 2;
  bevel.inner = BevelStyle::Raised;
  bevel.innerWidth = 1;
  bevel.light = Qt::white;
  bevel.shadow = QColor(128, 128, 128);
  bevel.face = QColor(255, 251, 240);
  panel.setBevel(bevel);
  panel.setBackground(QColor(0, 0, 255));
  panel.resize(40, 30);
  // The extent is the sum of the three widths, 1 + 2 + 1, and it is taken off on both sides: 40 -
  // 8 = 32 and 30 - 8 = 22.
  EXPECT_EQ(panel.bevelExtent(), 4);
  EXPECT_EQ(panel.contentsRect(), QRect(4, 4, 32, 22));
  const QImage image = panel.grab().toImage();
  // Going inwards along row 10, x = 0 is the outer bevel, 1 and 2 the border, and 3 the inner
  // bevel. The right side mirrors this, with the inner bevel at 36 and the outer one at 39.
  EXPECT_EQ(image.pixelColor(0, 10), bevel.shadow);  // lowered: shaded top-left
  EXPECT_EQ(image.pixelColor(39, 10), bevel.light);
  EXPECT_EQ(image.pixelColor(2, 10), bevel.face);
  EXPECT_EQ(image.pixelColor(3, 10), bevel.light);  // raised inner bevel: lit top-left
  EXPECT_EQ(image.pixelColor(36, 10), bevel.shadow);
  EXPECT_EQ(image.pixelColor(20, 15), QColor(0, 0, 255));
}

}  // namespace
}  // namespace krv::ui
