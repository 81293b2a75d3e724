#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QPointer>
#include <QTest>

#include "core/random.h"
#include "document/frame_panel_widget.h"
#include "document/borrowed_services.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/step.h"
#include "support/fake_frame_panel.h"
#include "platform/richtext/rich_view.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "document/krv_resources.h"
#include "player/popup_correct.h"
#include "player/popup_pictures.h"
#include "player/player_services.h"
#include "player/popup_msg.h"

namespace krv {
namespace {

constexpr int W = 7;   // width of "x" under the fake measurer
constexpr int H = 13;  // its height

QString rvxml(const QString& words) {
  return QStringLiteral("<rvxml><document stringtags=\"0\"><text>%1</text></document></rvxml>").arg(words);
}

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() : scope_(presenter_) {
    measurer_.fixedCharWidth = W;
    measurer_.fixedAscent = 10;
    measurer_.fixedDescent = 3;
    setDefaultTextMeasurer(&measurer_);
    TfrmPopupMsg::SetWorkArea([](const QPoint&) { return QRect(0, 0, 1600, 1000); });
    owner_.setGeometry(300, 200, 637, 400);
    const QString steps = "<step name=\"A\">" + rvxml("first") + "<detour><step name=\"D\"/></detour></step>" +
                          "<step name=\"B\">" + rvxml("second") + "</step><step name=\"C\">" + rvxml("third") +
                          "</step><step name=\"D\">" + rvxml("detour") + "</step><step name=\"E\">" +
                          rvxml("one</text><text>two</text><text>three</text><text>four") + "</step>";
    problem_.LoadFromBytes(("<krv><meta name=\"problemtype\" value=\"guided\"/><windows><window name=\"W\">" + steps +
                            "</window></windows><layout type=\"full\"><frame window=\"W\"/></layout>"
                            "<controller><display step=\"A\"/></controller></krv>")
                               .toUtf8());
    message_.SetCw(20);
  }
  ~PopupTest() override {
    TfrmPopupMsg::SetWorkArea(nullptr);
    setDefaultTextMeasurer(nullptr);
  }

  // A popup for the message with these steps, owned by the test; closed and freed at the end.
  TfrmPopupMsg& Popup(const QStringList& steps, bool correct = false) {
    message_.ClearSteps();
    for (const QString& step : steps) message_.AddStep(step);
    auto* popup = new TfrmPopupMsg(&owner_, false, false, false, correct, message_);
    popup->setAttribute(Qt::WA_DeleteOnClose, false);
    popups_.emplace_back(popup);
    return *popup;
  }

  FakeTextMeasurer measurer_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_;
  QWidget owner_;
  TKRVProblem problem_;
  TKRVMessage message_{&problem_};
  std::vector<std::unique_ptr<TfrmPopupMsg>> popups_;
};

TEST_F(PopupTest, WidthInCharactersOfX) {
  struct Case {
    int cw;        // message width; -1: a fixed text
    int textWidth; // fixed text width
    int chars;
  };
  for (const Case& c : {Case{20, 0, 38}, Case{90, 0, 90}, Case{-1, 40, 40}, Case{-1, 0, 70}, Case{-1, -5, 70}}) {
    TfrmPopupMsg* popup;
    if (c.cw >= 0) {
      message_.SetCw(c.cw);
      popup = &Popup({"A"});
    } else {
      popup = TfrmPopupMsg::CreateText(&owner_, c.textWidth, false,
                                       "<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>",
                                       problem_);
      popups_.emplace_back(popup);
      popup->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    EXPECT_EQ(popup->width(), c.chars * W) << "cw " << c.cw << " text width " << c.textWidth;
    EXPECT_EQ(popup->BannerName(), "wrong");
  }
}

TEST_F(PopupTest, FixedLinesSetTheHeightFittingPagesGrow) {
  message_.SetCh(5);
  TfrmPopupMsg& fixed = Popup({"A", "B"});
  EXPECT_EQ(fixed.height(), TfrmPopupMsg::TopPanelHeight + TfrmPopupMsg::BottomPanelHeight + 5 * H + 10);

  message_.SetCh(0);
  TfrmPopupMsg& fitting = Popup({"A", "B"});
  const int firstHeight = fitting.height();
  EXPECT_GT(firstHeight, TfrmPopupMsg::TopPanelHeight + TfrmPopupMsg::BottomPanelHeight + 10);
  fitting.PressContinue();
  EXPECT_GE(fitting.height(), firstHeight);
  EXPECT_EQ(fitting.Page(), 1);
}

// Continue keeps the earlier pages in view above the new one while the screen has
// room; on a screen too small the whole new page is scrolled into view.
TEST_F(PopupTest, ContinueShowsTheWholeNextPageUnderTheEarlierOnes) {
  struct Case {
    QStringList steps;
    int screenHeight;
    bool earlierInView;
  };
  const Case cases[] = {{{"A", "E"}, 1000, true},
                        {{"E", "A"}, 1000, true},
                        {{"A", "B", "E"}, 1000, true},
                        {{"E", "B", "E"}, 520, false}};
  for (const Case& c : cases) {
    TfrmPopupMsg::SetWorkArea([&c](const QPoint&) { return QRect(0, 0, 1600, c.screenHeight); });
    TfrmPopupMsg& popup = Popup(c.steps);
    popup.show();
    for (int page = 1; page < c.steps.size(); ++page) {
      QTest::keyClick(&popup, Qt::Key_Return);
      QApplication::processEvents();
      rt::RichView& view = *popup.FramePanel()->View();
      const int first = c.earlierInView ? 0 : popup.FramePanel()->ContentStart();
      const int last = view.document().count() - 1;
      const int top = view.itemRect(&view.document().item(first)).top();
      const int bottom = view.itemRect(&view.document().item(last)).bottom();
      const std::string where = (c.steps.join(",") + ", page " + QString::number(page)).toStdString();
      EXPECT_GE(top, view.scrollPos()) << where;
      EXPECT_LT(bottom, view.scrollPos() + view.viewport()->height()) << where;
      EXPECT_LE(popup.geometry().bottom(), c.screenHeight) << where;
    }
  }
}

TEST_F(PopupTest, ContinueWalksThePagesAndEnterOnTheLastCloses) {
  TfrmPopupMsg& popup = Popup({"A", "B", "C"});
  int result = -1;
  QObject::connect(&popup, &QDialog::finished, [&result](int r) { result = r; });
  popup.show();
  EXPECT_FALSE(popup.ContinueButton()->isHidden());
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(popup.Page(), page);
    EXPECT_EQ(popup.ContinueButton()->isEnabled(), page < 2) << "page " << page;
    // Enter reaches the popup also while the page's text has the focus.
    QWidget* target = page == 0 ? static_cast<QWidget*>(popup.FramePanel()->View()) : &popup;
    QTest::keyClick(target, Qt::Key_Return);
  }
  EXPECT_EQ(result, TfrmPopupMsg::DoneResult);
}

// Every button of a message popup is reached by Tab (and Shift+Tab back) with its focus
// drawn, and Space or Enter presses the one reached; Enter with no button tabbed to
// presses the default. Rows: popups (two pages with Need Help, one page with Need Help,
// one page alone) x their buttons x Space and Enter.
TEST_F(PopupTest, TabReachesEveryButtonAndSpaceOrEnterPressesIt) {
  FakeFrameHost host;
  problem_.Display(host);
  ASSERT_EQ(problem_.CurrentStep()->Name(), "A");  // a step with a detour: Need Help
  struct Row {
    QStringList steps;
    bool correct;
    QStringList buttons;  // in the order of the row
  } const rows[] = {
      {{"A", "B"}, false, {"btnContinue", "btnDone", "btnNeedHelp"}},
      {{"B"}, false, {"btnDone", "btnNeedHelp"}},
      {{"B"}, true, {"btnDone"}},
  };
  for (const Row& row : rows) {
    for (int target = 0; target < row.buttons.size(); ++target) {
      for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        for (const bool backward : {false, true}) {
          SCOPED_TRACE(testing::Message() << row.steps.join(',').toStdString() << " " << row.buttons[target].toStdString()
                                          << (key == Qt::Key_Space ? " Space" : " Enter")
                                          << (backward ? " by Shift+Tab" : " by Tab"));
          problem_.Restart(host);  // back on the step with a detour: Need Help opened it
          ASSERT_EQ(problem_.CurrentStep()->Name(), "A");
          TfrmPopupMsg& popup = Popup(row.steps, row.correct);
          QString pressed;
          for (ui::FaceButton* button : popup.findChildren<ui::FaceButton*>())
            QObject::connect(button, &QAbstractButton::clicked, [&pressed, button] { pressed += button->objectName(); });
          auto* wanted = popup.findChild<ui::FaceButton*>(row.buttons[target]);
          const QImage unfocused = wanted->grab().toImage();
          popup.show();
          popup.activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
          for (int tabs = 0; tabs < 8 && !wanted->hasFocus(); ++tabs) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &popup;
            if (backward) QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else QTest::keyClick(focus, Qt::Key_Tab);
          }
          ASSERT_TRUE(wanted->hasFocus());
          EXPECT_NE(wanted->grab().toImage(), unfocused) << "the focus is not drawn";
          QTest::keyClick(wanted, key);
          EXPECT_EQ(pressed, row.buttons[target]);
          popup.close();
        }
      }
    }
  }
  // With no button tabbed to, Enter presses the default: Continue, then Done.
  TfrmPopupMsg& popup = Popup({"A", "B"});
  popup.show();
  QTest::keyClick(popup.FramePanel()->View(), Qt::Key_Return);
  EXPECT_EQ(popup.Page(), 1);
  QTest::keyClick(popup.FramePanel()->View(), Qt::Key_Return);
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(PopupTest, MissingStepsShowTryAgain) {
  TfrmPopupMsg& missing = Popup({"Q"});
  EXPECT_TRUE(problem_.ActivityLog().join('\n').contains("Step with the name Q can not be found."));
  EXPECT_TRUE(missing.ContinueButton()->isHidden());
  EXPECT_EQ(TfrmPopupMsg::TryAgainPage(),
            "<rvxml><document><text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text></document></rvxml>");

  problem_.ActivityLog().clear();
  message_.SetCondition("1 = 1");
  TfrmPopupMsg& empty = Popup({});
  EXPECT_EQ(empty.Page(), 0);
  EXPECT_TRUE(problem_.ActivityLog().isEmpty());
}

TEST_F(PopupTest, NeedHelpOnlyForAWrongAnswerWithADetour) {
  FakeFrameHost host;
  problem_.Display(host);
  ASSERT_TRUE(problem_.CurrentStep());
  ASSERT_EQ(problem_.CurrentStep()->Name(), "A");
  EXPECT_FALSE(Popup({"B"}).NeedHelpButton()->isHidden());
  EXPECT_TRUE(Popup({"B"}, true).NeedHelpButton()->isHidden());
  EXPECT_EQ(popups_.back()->BannerName(), "right");

  presenter_.answerDialog([](QDialog& dialog) {
    static_cast<TfrmPopupMsg&>(dialog).PressNeedHelp();
    return dialog.result();
  });
  EXPECT_EQ(Popup({"B"}).Execute(true), TfrmPopupMsg::NeedHelpResult);
  EXPECT_EQ(problem_.CurrentStep()->Name(), "D");  // the detour opened
}

TEST_F(PopupTest, PlacedOverTheOwnerInsideTheWorkArea) {
  owner_.move(300, 200);
  TfrmPopupMsg& centred = Popup({"A"});
  const QPoint ownerOrigin = owner_.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(centred.x(), ownerOrigin.x() + (637 - centred.width()) / 2);

  // Centred, the popup would start above the work area and end below it.
  TfrmPopupMsg::SetWorkArea([](const QPoint&) { return QRect(0, 300, 1600, 60); });
  owner_.move(300, 0);
  TfrmPopupMsg& cut = Popup({"A"});
  EXPECT_EQ(cut.y(), 300);       // moved down to the work area
  EXPECT_EQ(cut.height(), 60);   // and cut at its bottom
  EXPECT_EQ(cut.x(), centred.x());
}

// The popup is a tool window of the size it gives itself: the window manager offers no
// resizing, so it draws no resize handle under the buttons. Rows: a page, a later page
// after Continue, a popup cut by the work area, a fixed text.
TEST_F(PopupTest, ThePopupTakesNoSizeButItsOwn) {
  const auto expectFixed = [](const TfrmPopupMsg& popup, const char* row) {
    EXPECT_EQ(popup.minimumSize(), popup.size()) << row;
    EXPECT_EQ(popup.maximumSize(), popup.size()) << row;
  };
  expectFixed(Popup({"A"}), "a page");
  TfrmPopupMsg& paged = Popup({"E", "A"});
  paged.PressContinue();
  expectFixed(paged, "a later page");
  TfrmPopupMsg::SetWorkArea([](const QPoint&) { return QRect(0, 300, 1600, 60); });
  owner_.move(300, 0);
  TfrmPopupMsg& cut = Popup({"A"});
  EXPECT_EQ(cut.height(), 60);
  expectFixed(cut, "cut by the work area");
  TfrmPopupMsg* text = TfrmPopupMsg::CreateText(&owner_, 40, false, "<text>Please try again.</text>", problem_);
  popups_.emplace_back(text);
  text->setAttribute(Qt::WA_DeleteOnClose, false);
  expectFixed(*text, "a fixed text");
}

TEST_F(PopupTest, PlayerServicesKeepOnePopupOpen) {
  const BorrowedServices previous = borrowedServices();
  registerPlayerServices();
  problem_.SetHostPanel(&owner_);

  EXPECT_EQ(problem_.ShowTryAgain(false), 0);
  QPointer<QWidget> first = problem_.PopupForm();
  auto* tryAgain = dynamic_cast<TfrmPopupMsg*>(first.data());
  ASSERT_TRUE(tryAgain);
  EXPECT_EQ(tryAgain->width(), 40 * W);
  EXPECT_EQ(tryAgain->BannerName(), "wrong");
  EXPECT_TRUE(tryAgain->isVisible());
  EXPECT_EQ(presenter_.records().back().kind, ui::ScriptedPresenter::Kind::Window);

  message_.AddStep("B");
  message_.SetCorrectStyle(true);
  EXPECT_EQ(message_.ShowPopup(false), 0);
  EXPECT_TRUE(!first || !first->isVisible());  // the new popup closed the open one
  auto* feedback = dynamic_cast<TfrmPopupMsg*>(problem_.PopupForm());
  ASSERT_TRUE(feedback);
  EXPECT_EQ(feedback->BannerName(), "right");

  feedback->PressDone();
  EXPECT_EQ(problem_.PopupForm(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  borrowedServices() = previous;
}

TEST(CorrectPopup, DrawsOneOfFivePicturesRepeatablyAndIsShapedToIt) {
  {
    TfrmPopupCorrect plain;  // no module: a plain box whose OK shows its caption
    EXPECT_TRUE(plain.mask().isEmpty());
    EXPECT_TRUE(plain.OkButton()->captionShown());
  }
  TKRVResources resources;
  DrawPopupPictures(resources);
  SeedRandom(7);
  TfrmPopupCorrect first;
  SeedRandom(7);
  TfrmPopupCorrect again;
  EXPECT_EQ(first.PictureIndex(), again.PictureIndex());
  EXPECT_GE(first.PictureIndex(), 0);
  EXPECT_LT(first.PictureIndex(), TfrmPopupCorrect::PictureChoices);
  EXPECT_FALSE(first.mask().contains(QPoint(0, 0)));  // olive corner is cut away
  EXPECT_TRUE(first.mask().contains(first.rect().center()));
  EXPECT_FALSE(first.OkButton()->captionShown());

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  presenter.answerDialog([](QDialog& dialog) {
    QTest::keyClick(&dialog, Qt::Key_Return);
    return dialog.result();
  });
  ShowCorrectPopup(nullptr);
  ASSERT_EQ(presenter.records().size(), 1);
  EXPECT_EQ(presenter.records().front().text, "frmPopupCorrect");
}


// Pictures for the developer to look at, drawn with the real fonts.
TEST(PopupScreenshots, TwoPageWrongAnswerAndCorrectPopups) {
  TKRVResources resources;
  DrawPopupPictures(resources);
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TKRVProblem problem;
  problem.LoadFromBytes(("<krv><meta name=\"problemtype\" value=\"guided\"/><windows><window name=\"W\"><step name=\"A\">" +
                         rvxml("Sorry, your answer is not correct.") + "</step><step name=\"B\">" +
                         rvxml("Correct answer: 5") + "</step></window></windows></krv>")
                            .toUtf8());
  QWidget owner;
  owner.setGeometry(100, 100, 637, 400);
  TKRVMessage message(&problem);
  message.AddStep("A");
  message.AddStep("B");
  TfrmPopupMsg popup(&owner, false, false, false, false, message);
  popup.setAttribute(Qt::WA_DeleteOnClose, false);
  popup.show();
  popup.PressContinue();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(popup.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/popup_wrong_two_pages.png")));
  TfrmPopupCorrect correct;
  EXPECT_TRUE(correct.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/popup_correct.png")));
}

}  // namespace
}  // namespace krv
