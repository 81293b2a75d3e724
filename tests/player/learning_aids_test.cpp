/*
 * Runs the widgets behind popup steps, detour links and the response hint of an answer field
 * inside a real frame host. The fixture loads and displays the example for each test, and its
 * helpers look up placed controls by object name. Tests then click, move the mouse or call the
 * handlers directly, and check the popups that open and what the scripted presenter recorded. The
 * work area, the widget under the cursor and the default text measurer are set through global
 * hooks, so the fixture resets them when a test ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "answers/input_field.h"
#include "answers/input_field_controls.h"
#include "answers/response_hint.h"
#include "document/control_info.h"
#include "document/krv_resources.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "player/detour_link_control.h"
#include "player/learning_aid_pictures.h"
#include "player/popup_msg.h"
#include "player/popup_step.h"
#include "player/popup_step_panel.h"
#include "player/steps_rollover.h"

namespace krv {
namespace {

// A fixed work area makes popup positions independent of the machine's real screen.
const QRect kScreen(0, 0, 1600, 1000);

// Item texts are joined without separators, so callers look for fragments rather than compare
// whole lines.
QString TextOf(rt::RichView& view) {
  QString text;
  for (int i = 0; i < view.document().count(); ++i) text += view.document().item(i).text;
  return text;
}

// The sample exercise shown in a player's frame host on the offscreen screen.
class LearningAids : public testing::Test {
 protected:
  LearningAids() : scope_(presenter_) {
    DrawLearningAidPictures(resources_);
    // The lambda reads workArea_ on each call, so a test can shrink the screen after the fixture
    // is built. It holds a pointer to the fixture and must be removed before the fixture goes
    // away.
    TfrmPopupMsg::SetWorkArea([this](const QPoint&) { return workArea_; });
    host_.setGeometry(200, 300, 637, 400);
    problem_.SetHostPanel(&host_);
    problem_.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/learning_aids.krvgs"));
    problem_.Display(host_);
    host_.show();
  }
  // Also runs when an ASSERT leaves a test early. The hooks may refer to the fixture or to locals
  // of the test, such as the measurer, and would otherwise dangle into the next test.
  ~LearningAids() override {
    TfrmPopupMsg::SetWorkArea(nullptr);
    TKRVPopupStepPanel::SetWidgetUnderCursor(nullptr);
    setDefaultTextMeasurer(nullptr);
  }

  // Records without a placed control are skipped, and the first match wins. A missing name throws,
  // as there is no reference to return, and the test fails with that name in the message.
  TKRVControlInfo& Record(const QString& name) {
    TKRVObjectManager& manager = problem_.ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i) {
      TKRVControlInfo* info = manager.Controls(i);
      if (info->object && info->object->Name() == name && info->control) return *info;
    }
    throw std::runtime_error("no control placed for " + name.toStdString());
  }
  // The casts are to references, so a control of another kind throws std::bad_cast instead of
  // giving a null pointer.
  TKRVPopupStepPanel& Panel(const QString& name) { return dynamic_cast<TKRVPopupStepPanel&>(*Record(name).control); }
  TKRVPopupStep& Step(const QString& name) { return dynamic_cast<TKRVPopupStep&>(*problem_.FindObject(name)); }
  TKRVDetourLinkControl& DetourLink() { return dynamic_cast<TKRVDetourLinkControl&>(*Record("DL1").control); }
  // The control item that holds the control.
  rt::ControlItem* ItemOf(QWidget* control) {
    // Searches only the document that holds S1 and gives null when the control is not in it. The
    // callback returns false once the item is found.
    rt::ControlItem* found = nullptr;
    Record("S1").view->document().forEachControlItem([&](rt::ControlItem& item) {
      if (item.widget() == control) found = &item;
      return found == nullptr;
    });
    return found;
  }

  // The host with a popup window drawn over it where it shows, written as a PNG.
  void SavePicture(QWidget& popup, const QString& fileName) {
    QApplication::processEvents();  // the queued reformats run, as they would before the student looks
    const QRect shown = popup.geometry();
    // The picture grows to the right and downwards until the popup fits with a margin of 10. With
    // the host at x 200 and 637 wide, a popup whose right edge is at 900 needs 900 - 200 + 10 =
    // 710 pixels.
    const QSize size = host_.size().expandedTo(QSize(shown.right() - host_.x() + 10, shown.bottom() - host_.y() + 10));
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, host_.grab());
    painter.drawPixmap(shown.topLeft() - host_.pos(), popup.grab());
    // The painter must let go of the image before it is saved.
    painter.end();
    QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
    EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/") + fileName));
  }

  QRect workArea_ = kScreen;
  // Declared before scope_, which is built from it, so the presenter also outlives the scope.
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_;
  TKRVResources resources_;
  TKRVProblem problem_;
  TKRVFrameHostWidget host_;
};

TEST_F(LearningAids, ActivePopupStepsShowAsLinksAndIcons) {
  TKRVPopupStepPanel& icon = Panel("PS1");
  ASSERT_NE(icon.Button(), nullptr);
  EXPECT_EQ(icon.size(), QSize(25, 25));
  EXPECT_EQ(icon.hostedDescent(), 7);
  EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(icon.Button()->toolTip(), "What is a perimeter?");
  EXPECT_EQ(Panel("PS3").Button()->Picture(), 3);

  TKRVPopupStepPanel& link = Panel("PS2");
  ASSERT_NE(link.Label(), nullptr);
  EXPECT_EQ(link.Label()->text(), "square");
  EXPECT_TRUE(link.Label()->font().underline());
  EXPECT_EQ(link.Label()->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(link.Label()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link.Label()->toolTip(), "Definition of a square");
  EXPECT_EQ(link.size(), link.Label()->size());

  // The hover popup of a rollover stands in for its hint.
  EXPECT_EQ(Panel("PS3").Button()->toolTip(), "");
}

// Hiding takes both the test mode and the step's own flag, and shows after Refresh. The icon
// shrinks to nothing, while the link keeps its word as plain black text because the sentence
// around it still needs it.
TEST_F(LearningAids, PopupStepsHiddenInTestsAreInactive) {
  problem_.SetTestMode(true);
  for (const char* name : {"PS1", "PS2"}) {
    Step(name).SetHiddenInTests(true);
    Panel(name).Refresh();
  }
  EXPECT_EQ(Panel("PS1").size(), QSize(0, 0));
  QLabel& label = *Panel("PS2").Label();
  EXPECT_TRUE(label.isVisible());
  EXPECT_FALSE(label.font().underline());
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(label.toolTip(), "");
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(Panel("PS2").MessagePopup(), nullptr);
  EXPECT_TRUE(presenter_.records().isEmpty());
}

TEST_F(LearningAids, ClickOpensAModelessPopupWithoutBanner) {
  TKRVPopupStepPanel& panel = Panel("PS1");
  panel.Button()->click();
  TfrmPopupMsg* popup = panel.MessagePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->windowTitle(), "What is a perimeter?");
  EXPECT_EQ(popup->BannerName(), "none");
  EXPECT_TRUE(popup->NeedHelpButton()->isHidden());
  EXPECT_FALSE(popup->isModal());
  EXPECT_TRUE(popup->windowFlags() & Qt::WindowMinimizeButtonHint);
  ASSERT_EQ(presenter_.records().size(), 1);
  EXPECT_EQ(presenter_.records()[0].kind, ui::ScriptedPresenter::Kind::Window);

  // A second click replaces the popup; closing the popups forgets it.
  QPointer<TfrmPopupMsg> first = popup;
  // Without a tooltip the popup's title falls back to "More Info".
  Step("PS1").SetTooltipText("");
  panel.Button()->click();
  // Carries out pending deleteLater calls, which would otherwise wait for an event loop that the
  // test does not run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull() || !first->isVisible());
  ASSERT_NE(panel.MessagePopup(), nullptr);
  EXPECT_EQ(panel.MessagePopup()->windowTitle(), "More Info");
  panel.ClosePopups();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(panel.MessagePopup(), nullptr);

  // A popup step without steps opens no window and shows a message instead.
  Step("PS1").Message().ClearSteps();
  panel.Button()->click();
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.messages()[0].text, "No steps are associated with this popup");
}

// The mouse goes from the icon to the popup's own buttons: the popup waits for it,
// while a rollover's hover popup goes with the mouse.
TEST_F(LearningAids, AClickedPopupStaysWhenTheMouseLeavesItsIconAHoverPopupGoes) {
  TKRVPopupStepPanel& icon = Panel("PS1");
  QTest::mouseMove(icon.Button(), QPoint(5, 5));
  QTest::mouseClick(icon.Button(), Qt::LeftButton, {}, QPoint(5, 5));
  QPointer<TfrmPopupMsg> popup = icon.MessagePopup();
  ASSERT_FALSE(popup.isNull());
  QTest::mouseMove(icon.Button(), QPoint(6, 6));
  // The lower left corner of the host lies away from the icon. Pending deletions are run next, so
  // a popup closed by this move would be caught by the null check.
  QTest::mouseMove(&host_, QPoint(5, host_.height() - 5));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(popup.isNull());
  EXPECT_TRUE(popup->isVisible());
  QTest::mouseClick(popup->ContinueButton(), Qt::LeftButton);
  // Pages count from 0, so this is the second one.
  EXPECT_EQ(popup->Page(), 1);
  QTest::mouseClick(popup->DoneButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popup.isNull());

  TKRVPopupStepPanel& rollover = Panel("PS3");
  QTest::mouseMove(rollover.Button(), QPoint(5, 5));
  ASSERT_NE(rollover.HoverPopup(), nullptr);
  QTest::mouseMove(&host_, QPoint(5, host_.height() - 5));
  EXPECT_EQ(rollover.HoverPopup(), nullptr);
}

TEST_F(LearningAids, WebLinkGoesToTheHost) {
  QStringList clicked;
  // Name and text are appended in pairs, so the two-entry list also proves that the host was
  // called just once.
  problem_.OnLinkClicked = [&](TKRVProblem&, const QString& name, const QString& text) { clicked << name << text; };
  QTest::mouseClick(Panel("PS4").Label(), Qt::LeftButton);
  EXPECT_EQ(clicked, QStringList({"https://en.wikipedia.org/wiki/Square", "More about squares"}));
  EXPECT_EQ(Panel("PS4").Label()->toolTip(), "https://en.wikipedia.org/wiki/Square");
}

TEST_F(LearningAids, RolloverOpensBelowOrAboveAndClosesWhenTheMouseLeaves) {
  FakeTextMeasurer measurer;
  // Seven pixels for every character make the popup's width independent of installed fonts: 36 * 7
  // + 10 = 262, where the 10 is the 5 pixel margin on both sides of the frame panel.
  measurer.fixedCharWidth = 7;
  setDefaultTextMeasurer(&measurer);
  TKRVPopupStepPanel& panel = Panel("PS3");
  // Taken in global coordinates, because the popup is a window of its own and its position is
  // compared with this rectangle.
  const QRect control(panel.mapToGlobal(QPoint(0, 0)), panel.size());

  panel.MouseEntered();
  TfrmStepsRollover* popup = panel.HoverPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->width(), 36 * 7 + 10);
  EXPECT_EQ(popup->height(), popup->FramePanel()->ContentHeight() + 10);
  EXPECT_EQ(popup->FramePanel()->geometry().topLeft(), QPoint(5, 5));
  EXPECT_EQ(popup->pos(), QPoint(control.left(), control.top() + control.height() + 20));
  EXPECT_TRUE(popup->testAttribute(Qt::WA_TransparentForMouseEvents));
  const QString text = TextOf(*popup->FramePanel()->View());
  EXPECT_TRUE(text.contains("First side") && text.contains("Second side") && text.contains("All four sides"));
  ASSERT_NE(panel.HoverTimer(), nullptr);
  EXPECT_EQ(panel.HoverTimer()->interval(), 100);
  EXPECT_TRUE(panel.HoverTimer()->isActive());

  // The mouse still on the icon keeps it; elsewhere closes it and frees the timer.
  QWidget* under = panel.Button();
  // The hook captures under by reference, so assigning to it moves the pretended cursor for the
  // next tick. HoverTick is called directly to avoid waiting for the 100 ms timer.
  TKRVPopupStepPanel::SetWidgetUnderCursor([&under] { return under; });
  panel.HoverTick();
  EXPECT_NE(panel.HoverPopup(), nullptr);
  under = &host_;
  panel.HoverTick();
  EXPECT_EQ(panel.HoverPopup(), nullptr);
  EXPECT_EQ(panel.HoverTimer(), nullptr);

  // Near the bottom of the screen it opens above the control; a missing step says so.
  workArea_ = QRect(0, 0, 1600, control.bottom() + 40);
  // No step is named Q, and the popup must still open with a notice in that step's place.
  Step("PS3").Message().AddStep("Q");
  panel.MouseEntered();
  popup = panel.HoverPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->y(), control.top() - popup->height());
  EXPECT_TRUE(TextOf(*popup->FramePanel()->View()).contains("Step with the name Q can not be found."));
  panel.MouseLeft();
  EXPECT_EQ(panel.HoverPopup(), nullptr);
}

TEST_F(LearningAids, DetourLinkOpensItsStepsDetourAndVanishesWhenFinished) {
  TKRVDetourLinkControl& link = DetourLink();
  EXPECT_EQ(link.toolTip(), "Click here to get more detailed help on answering this.");
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(link.size().isEmpty());
  rt::ControlItem* item = ItemOf(&link);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->vAlign, rt::ControlVAlign::Middle);
  EXPECT_EQ(item->vShift, 4);
  EXPECT_TRUE(item->vShiftAbsolute);

  QStringList detours;
  problem_.OnDetour = [&](TKRVProblem&, const QString& step) { detours << step; };
  link.click();
  EXPECT_EQ(detours, QStringList({"Ask"}));

  // Once the answers are finished the link is hidden and also sized to zero, so it takes up no
  // room in the text.
  problem_.FinishAnswers();
  EXPECT_TRUE(link.isHidden());
  EXPECT_EQ(link.size(), QSize(0, 0));
}

TEST_F(LearningAids, DetourLinkIsNotPrinted) {
  problem_.SetPrinting(true);
  int offset = 0;
  rt::RichView& view = *Record("DL1").view;
  // The printing flag is read during this refresh. Switching it off afterwards does not bring the
  // link back, so the checks below still see the printed form.
  problem_.FindObject("DL1")->RefreshControl(view, &DetourLink(), offset);
  problem_.SetPrinting(false);
  EXPECT_TRUE(DetourLink().isHidden());
  EXPECT_EQ(DetourLink().size(), QSize(0, 0));
}

TEST_F(LearningAids, RolloverOverTheTextPicture) {
  TKRVPopupStepPanel& panel = Panel("PS3");
  panel.MouseEntered();
  ASSERT_NE(panel.HoverPopup(), nullptr);
  SavePicture(*panel.HoverPopup(), "learning_aids_rollover.png");
  // The popup's outline is black and its inside white.
  const QImage grabbed = panel.HoverPopup()->grab().toImage();
  EXPECT_EQ(QColor(grabbed.pixel(grabbed.width() / 2, 0)), QColor(Qt::black));
  // Column 2 is inside the outline but left of the frame panel, which starts at 5, so no text can
  // cover the sampled pixel.
  EXPECT_EQ(QColor(grabbed.pixel(2, grabbed.height() / 2)), QColor(Qt::white));
}

TEST_F(LearningAids, ResponseTooltipUnderAFinishedWrongFieldPicture) {
  TKRVControlInfo& info = Record("S1");
  auto& editor = dynamic_cast<TKRVEqEditorField&>(*info.control);
  auto& field = dynamic_cast<TKRVInputField&>(*info.object);
  // 3*4+1 is 13 while the right answer is 12, so the field is marked wrong. The hint must show the
  // expression as typed, not its value.
  editor.SetText("3*4+1");
  // The check has to come first, and ShowCorrectAnswer then puts the field in the finished state
  // in which the hint appears.
  field.CheckAnswer(info);
  field.ShowCorrectAnswer(info);
  // Sent straight to the field, so the hint does not depend on where the real cursor is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), editor.mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(&editor, &enter);
  TfrmResponseHint* hint = editor.ResponseHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->pos(), editor.mapToGlobal(QPoint(5, editor.height() + 5)));
  EXPECT_EQ(hint->Formula()->Text(), "3*4+1");
  SavePicture(*hint, "learning_aids_response_tooltip.png");
}

}  // namespace
}  // namespace krv
