#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "answers/essay_control.h"
#include "answers/input_field_controls.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/frame_host_widget.h"
#include "document/krv_resources.h"
#include "document/frame_panel.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/formula_editor.h"
#include "equation/tool_palette.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "player/lv_prefs_dialog.h"
#include "player/panel_pictures.h"
#include "player/problem_panel.h"
#include "player/progress_meter.h"
#include "support/example_file.h"

namespace krv {
namespace {

// One answer field (solution 5) in step Q1, then a pausing step.
QByteArray Exercise(const QString& type, const QString& extra = {}) {
  return QStringLiteral(
             "<krv><meta name=\"problemtype\" value=\"%1\"/>%2<objects>"
             "<field name=\"S1\" format=\"#\" rule=\"anyform\"><solution><expr>5</expr></solution></field></objects>"
             "<windows><window name=\"W\"><step name=\"Q1\"><rvxml><document stringtags=\"0\"><text>Type 5: </text>"
             "<control name=\"S1\" br=\"0\"/></document></rvxml></step><step name=\"A1\" pause=\"1\"><rvxml>"
             "<document stringtags=\"0\"><text>Solution.</text></document></rvxml></step></window></windows>"
             "<layout type=\"full\"><frame window=\"W\"/></layout>"
             "<controller><display step=\"Q1\"/><display step=\"A1\"/></controller></krv>")
      .arg(type, extra)
      .toUtf8();
}

using test::ExampleBytes;

class PanelFormTest : public ::testing::Test {
 protected:
  PanelFormTest() : scope_(presenter_) {
    DrawPanelPictures(resources_);
    panel_.reset(TKRVProblemPanelBase::Create<TKRVProblemPanel>());
    panel_->SetCompact(true);
  }

  TKRVProblemPanel& Panel() { return *panel_; }
  TKRVProblem& Problem() { return panel_->Problem(); }

  void Load(const QByteArray& xml, bool testMode = false) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    panel_->LoadFromStream(buffer, testMode, -1, -1, false);
  }
  void SetState(int state) {
    Problem().SetExerciseState(state);
    panel_->UpdateAll();
  }
  TQXEqEditor* Field() { return panel_->MainArea().findChild<TQXEqEditor*>(); }
  void Answer(const QString& markup) {
    Field()->SetText(markup);
    Problem().Changed();
  }
  QImage Grab() { return panel_->grab().toImage(); }

  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_;
  TKRVResources resources_;
  std::unique_ptr<TKRVProblemPanel> panel_;
};

TEST_F(PanelFormTest, BarOffersTheButtonsOfStateAndProblemType) {
  const QStringList types{"exercise", "guided", "sample", "socratic"};
  const char* expected[5][4] = {
      {"Start Over", "", "Done", ""},
      {"Check Answer, Start Over", "Check Answer", "Check Answer, Done", "Check Answer"},
      {"Continue, Start Over", "Continue", "Continue, Done", "Continue"},
      {"Similar Exercise", "", "Done", ""},
      {"Start Over", "", "Done", ""},
  };
  for (int type = 0; type < 4; ++type) {
    Load(Exercise(types[type]));
    for (int state = 0; state < 5; ++state) {
      SetState(state);
      EXPECT_EQ(Panel().BarText().remove(" (disabled)").toStdString(), expected[state][type]) << types[type].toStdString() << " state "
                                                                        << state;
    }
  }
}

TEST_F(PanelFormTest, ButtonsStandFromTheLeftColumnAndFollowTheAnswers) {
  Load(Exercise("exercise"));
  ASSERT_EQ(Problem().ExerciseState(), esWaitingInput);
  EXPECT_EQ(Panel().btnCheckAnswer->x(), 77);
  EXPECT_EQ(Panel().btnStartOver->x(), 197);
  EXPECT_EQ(Panel().BarText().toStdString(), "Check Answer (disabled), Start Over (disabled)");
  Answer("5");
  EXPECT_EQ(Panel().BarText().toStdString(), "Check Answer, Start Over");
  Problem().SetGraphWindowShown(true);
  SetState(esPaused);
  EXPECT_EQ(Panel().BarText().toStdString(), "Continue (disabled), Start Over (disabled)");
  Problem().SetGraphWindowShown(false);

  Load(Exercise("sample"));
  SetState(esPaused);
  EXPECT_EQ(Panel().btnContinue->x(), 22);
  EXPECT_EQ(Panel().btnDone->x(), 122);
  EXPECT_EQ(Panel().btnDone->width(), 92);
}

TEST_F(PanelFormTest, ColoursAndPanelsOfEachMode) {
  Panel().SetCompact(false);
  Panel().resize(882, 500);
  const QRgb ordinary = qRgb(154, 176, 218);
  Load(Exercise("exercise"));
  QImage image = Grab();
  EXPECT_EQ(image.pixel(30, 450), ordinary);  // the palette column below the palette
  EXPECT_EQ(image.pixel(5, 20), ordinary);    // the top strip
  EXPECT_FALSE(Panel().pnlLeft->isHidden());
  EXPECT_TRUE(Panel().pnlLeftSample->isHidden());
  EXPECT_FALSE(Panel().pnlRight->isHidden());
  EXPECT_EQ(Panel().pnlMainFrame->x(), 67);

  Load(Exercise("sample"));
  image = Grab();
  EXPECT_EQ(image.pixel(5, 300), qRgb(120, 147, 195));
  EXPECT_EQ(Panel().FormColor(), QColor(120, 147, 195));
  for (QWidget* hidden : {Panel().pnlLeft, Panel().pnlRight, Panel().pnlRightBorder, Panel().pnlTop,
                          Panel().pnlTopSpacer})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_EQ(Panel().pnlMainFrame->geometry(), QRect(12, 0, 882 - 12, 500 - 34));

  Load(Exercise("exercise"), true);
  image = Grab();
  EXPECT_EQ(image.pixel(30, 450), qRgb(107, 162, 156));
  EXPECT_EQ(image.pixel(5, 20), qRgb(70, 143, 129));
  EXPECT_EQ(image.pixel(5, 42), qRgb(107, 162, 156));  // the top margin under the strip
}

TEST_F(PanelFormTest, ProgressMeterStandsLeftOfTheRightColumns) {
  Load(Exercise("exercise"));
  EXPECT_EQ(Panel().mtrProgress->geometry(), QRect(440, 19, 155, 7));
  EXPECT_EQ(Panel().lblProgress->x(), 440);
  EXPECT_FALSE(Panel().mtrProgress->isHidden());
  EXPECT_EQ(Panel().lblProgress->text(), "Problem Progress");
  EXPECT_EQ(Panel().mtrProgress->Position(), Problem().ProgressPercent());
  SetState(esNotStarted);
  EXPECT_TRUE(Panel().mtrProgress->isHidden());
  EXPECT_TRUE(Panel().lblProgress->isHidden());

  Load(Exercise("sample"));
  EXPECT_EQ(Panel().mtrProgress->x(), 452);
  EXPECT_FALSE(Panel().ProgressHidden());
}

TEST_F(PanelFormTest, ProgressHiddenOnceStaysHidden) {
  Load(Exercise("exercise"), true);
  EXPECT_TRUE(Panel().mtrProgress->isHidden());
  SetState(esWaitingInput);
  EXPECT_TRUE(Panel().ProgressHidden());
  Load(Exercise("exercise"));
  EXPECT_TRUE(Panel().mtrProgress->isHidden()) << "the flag outlives the exercise";
}

TEST_F(PanelFormTest, EnterChecksContinuesOrMovesOnByState) {
  int reloads = 0;
  int dones = 0;
  Panel().OnReload = [&](TKRVProblemPanelBase&) { ++reloads; };
  Panel().OnDone = [&](TKRVProblemPanelBase&) { ++dones; };
  Load(Exercise("exercise"));
  QTest::keyClick(&Panel(), Qt::Key_Return);
  EXPECT_EQ(Problem().Tries(), 0) << "Check Answer is disabled while the field is empty";
  Answer("5");
  presenter_.answerDialog(QDialog::Accepted);  // the correct-answer popup
  QTest::keyClick(&Panel(), Qt::Key_Return);
  EXPECT_EQ(Problem().ExerciseState(), esPaused);
  EXPECT_EQ(Panel().lblStatus->text(), "Click Continue to see more.");
  QTest::keyClick(&Panel(), Qt::Key_Enter);
  EXPECT_EQ(Problem().ExerciseState(), esComplete);
  QTest::keyClick(&Panel(), Qt::Key_Return);
  EXPECT_EQ(reloads, 1) << "Similar Exercise";

  Load(Exercise("sample"));
  SetState(esComplete);
  QTest::keyClick(&Panel(), Qt::Key_Return);
  EXPECT_EQ(dones, 1);
  EXPECT_EQ(reloads, 1);
}

// The student's keys go wherever the focus is: on the answer field while the step waits
// for it, on the panel while Enter continues or moves on, with no click in between.
TEST_F(PanelFormTest, KeysAloneCarryTheStudentThroughTheExercise) {
  // The guided exercise opens on its pausing step.
  QByteArray opensPaused = Exercise("guided");
  opensPaused.replace(R"(<controller><display step="Q1"/><display step="A1"/>)",
                      R"(<controller><display step="A1"/><display step="Q1"/>)");
  struct Press {
    const char* keys;  // typed text, or "Return"
    int state;         // the state after it
    const char* focus; // "field" or "panel"
  };
  struct Walk {
    const char* name;
    QByteArray xml;
    int firstState;
    const char* firstFocus;
    std::vector<Press> presses;
    int reloads;
  };
  const Walk walks[] = {
      {"ordinary", Exercise("exercise"), esWaitingInput, "field",
       {{"5", esWaitingInput, "field"}, {"Return", esPaused, "panel"}, {"Return", esComplete, "panel"}},
       1},
      {"guided, opening paused", opensPaused, esPaused, "panel",
       {{"Return", esWaitingInput, "field"}, {"5", esWaitingInput, "field"}, {"Return", esComplete, "panel"}},
       0},
  };
  Panel().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel()));
  for (const Walk& walk : walks) {
    int reloads = 0;
    Panel().OnReload = [&](TKRVProblemPanelBase&) { ++reloads; };
    Load(walk.xml);
    const auto focus = [this]() -> std::string {
      QWidget* focused = QApplication::focusWidget();
      if (focused == &Panel()) return "panel";
      if (focused && Field() && (focused == Field() || Field()->isAncestorOf(focused))) return "field";
      return "elsewhere";
    };
    EXPECT_EQ(Problem().ExerciseState(), walk.firstState) << walk.name;
    EXPECT_EQ(focus(), walk.firstFocus) << walk.name;
    for (const Press& press : walk.presses) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr) << walk.name << ", before " << press.keys;
      if (QString::fromLatin1(press.keys) == "Return")
        QTest::keyClick(focused, Qt::Key_Return);
      else
        QTest::keyClicks(focused, QString::fromLatin1(press.keys));
      EXPECT_EQ(Problem().ExerciseState(), press.state) << walk.name << ", after " << press.keys;
      EXPECT_EQ(focus(), press.focus) << walk.name << ", after " << press.keys;
    }
    // Enter on a complete exercise: Similar Exercise where the bar offers it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(reloads, walk.reloads) << walk.name;
  }
}

TEST_F(PanelFormTest, TestModeBarAndPrintQuestion) {
  QStringList actions;
  Panel().OnAction = [&](TKRVProblemPanelBase&, const QString& keyword) { actions << keyword; };
  Panel().SetPreviewMode(true);
  Load(ExampleBytes("essay.krvex"), true);
  SetState(esWaitingInput);
  EXPECT_EQ(Panel().BarText().toStdString(), "Check Answer, Reload, Show Answer, Print Question");
  EXPECT_EQ(Panel().btnCheckAnswerTest->x(), 77);
  EXPECT_EQ(Panel().btnReload->x(), 197);
  EXPECT_EQ(Panel().btnShowAnswer->x(), 317);
  EXPECT_EQ(Panel().btnPrintQuestion->geometry().right() + 1, 637 - 26);

  SetState(esNotStarted);
  EXPECT_EQ(Panel().BarText().toStdString(), "Show Sample Answer, Print Question");
  EXPECT_EQ(Panel().btnShowSampleAnswer->geometry().right() + 1, 637 - 162);

  Panel().btnPrintTestClick(Qt::NoModifier);
  Panel().btnPrintTestClick(Qt::ControlModifier);
  EXPECT_EQ(actions.join(", ").toStdString(), "printquestion, printquestionpreview");

  // Without an essay placed, state 0 offers Print Question alone.
  Load(Exercise("exercise"), true);
  SetState(esNotStarted);
  EXPECT_EQ(Panel().BarText().toStdString(), "Print Question");
}

// A picture of a dialog as the student would see it, for the developer to look at.
void SaveDialogPicture(QDialog& dialog, const char* name) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(dialog.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/") + QLatin1String(name)));
}

TEST_F(PanelFormTest, MenuPreferencesAndAbout) {
  EXPECT_FALSE(Panel().mniPopupPrefs->isVisible());
  EXPECT_FALSE(Panel().mniShowVariables->isVisible());
  EXPECT_TRUE(Panel().About1->isVisible());
  Panel().SetShowMenu(true);
  EXPECT_TRUE(Panel().mniPopupPrefs->isVisible());
  EXPECT_TRUE(Panel().mniShowVariables->isVisible());
  EXPECT_TRUE(Panel().mniPopupSep->isVisible());

  // Without a document the box and the colour are disabled.
  bool boxEnabled = true;
  presenter_.answerDialog([&](QDialog& dialog) {
    boxEnabled = static_cast<TdlgLVPrefs&>(dialog).cbxInactiveBorders->isEnabled();
    return int(QDialog::Rejected);
  });
  Panel().mniPopupPrefs->trigger();
  EXPECT_FALSE(boxEnabled);

  int reloads = 0;
  Panel().OnReload = [&](TKRVProblemPanelBase&) { ++reloads; };
  Load(Exercise("exercise"));
  Problem().SetUseBorderColor(false);
  // Cancel changes nothing.
  presenter_.answerDialog([](QDialog& dialog) {
    static_cast<TdlgLVPrefs&>(dialog).RestoreDefaults();
    return int(QDialog::Rejected);
  });
  Panel().mniPopupPrefs->trigger();
  EXPECT_FALSE(Problem().UseBorderColor());
  EXPECT_EQ(reloads, 0);
  // Restore Defaults, then OK: written back and reloaded.
  Problem().SetNormalFrameColor(rtl::RGB(1, 2, 3));
  Panel().PrefsStyle().textStyles.front().size = 14;
  QString font, size;
  presenter_.answerDialog([&](QDialog& dialog) {
    auto& prefs = static_cast<TdlgLVPrefs&>(dialog);
    EXPECT_TRUE(prefs.cbxInactiveBorders->isEnabled());
    EXPECT_EQ(prefs.cbxSize->currentText(), "14");
    prefs.btnDefaults->click();
    SaveDialogPicture(dialog, "preferences.png");
    font = prefs.cbxFont->currentText();
    size = prefs.cbxSize->currentText();
    return int(QDialog::Accepted);
  });
  Panel().mniPopupPrefs->trigger();
  EXPECT_EQ(font, "Times New Roman");
  EXPECT_EQ(size, "11");
  EXPECT_TRUE(Problem().UseBorderColor());
  EXPECT_EQ(Problem().NormalFrameColor(), rtl::RGB(192, 192, 192));
  EXPECT_EQ(Panel().PrefsStyle().textStyles.front().size, 11);
  EXPECT_EQ(reloads, 1);

  // About: the about box, unless Ctrl, the right Shift and the right button are held.
  presenter_.clear();
  Panel().SetAboutVersion("4.2.0.0");
  QString version;
  presenter_.answerDialog([&](QDialog& dialog) {
    version = dialog.findChild<QLabel*>("lblVersion")->text();
    SaveDialogPicture(dialog, "about.png");
    return int(QDialog::Accepted);
  });
  const auto chord = Qt::ControlModifier | Qt::ShiftModifier;
  QKeyEvent leftShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, 0xFFE1, 0);
  QApplication::sendEvent(&Panel(), &leftShift);
  Panel().About1Click(chord, Qt::RightButton);
  ASSERT_EQ(presenter_.records().size(), 1);
  EXPECT_EQ(presenter_.records().first().text, "dlgAbout");
  EXPECT_EQ(version, "4.2.0.0");
  EXPECT_EQ(Panel().VarList(), nullptr);
  QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  QApplication::sendEvent(&Panel(), &rightShift);
  Panel().About1Click(chord, Qt::RightButton);
  EXPECT_NE(Panel().VarList(), nullptr);
  EXPECT_EQ(presenter_.records().size(), 1);
}

TEST_F(PanelFormTest, TypingInAScrolledFrameKeepsTheFieldInViewAndTheMarkerOnItsFrame) {
  QString lines;
  for (int i = 1; i <= 30; ++i) lines += QStringLiteral("<text>Line %1 of a long question.</text>").arg(i);
  Panel().resize(640, 420);
  Panel().show();
  QApplication::setActiveWindow(&Panel());
  Load(QStringLiteral("<krv><objects><field name=\"S1\" rule=\"anyform\"><solution><expr>5</expr></solution></field>"
                      "</objects><windows><window name=\"Question\"><step name=\"Q1\"><rvxml><document stringtags=\"0\">%1"
                      "<control name=\"S1\"/></document></rvxml></step></window><window name=\"Solution\">"
                      "<step name=\"A1\"><rvxml><document stringtags=\"0\"><text>Solution.</text></document></rvxml>"
                      "</step></window></windows><layout type=\"topbottom\"><frame window=\"Question\"/>"
                      "<frame window=\"Solution\" minlines=\"4\"/></layout><controller><display step=\"Q1\"/>"
                      "</controller></krv>")
           .arg(lines)
           .toUtf8());
  rt::RichView* view = Problem().LayoutManager().Frames(0).Panel()->View();
  ASSERT_NE(view, nullptr);
  const int bottom = view->verticalScrollBar()->maximum();
  ASSERT_GT(bottom, 0);
  view->setScrollPos(bottom);
  TQXEqEditor* field = Field();
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field, Qt::LeftButton);
  for (const char* key : {"1", "2", "3", "4"}) {
    QTest::keyClicks(field, key);
    EXPECT_EQ(view->scrollPos(), bottom) << "after " << key;
  }
  const QRect frame(view->mapTo(&Panel(), QPoint(0, 0)), view->size());
  const QRect shown(field->mapTo(&Panel(), QPoint(0, 0)), field->size());
  EXPECT_TRUE(frame.contains(shown)) << shown.y() << " in " << frame.y() << ".." << frame.bottom();
  ASSERT_TRUE(Panel().pnlArrowMarker->isVisible());
  const int markerMiddle = Panel().pnlArrowMarker->mapTo(&Panel(), QPoint(0, Panel().pnlArrowMarker->height() / 2)).y();
  EXPECT_GE(markerMiddle, frame.top());
  EXPECT_LE(markerMiddle, frame.bottom());
}

TEST_F(PanelFormTest, PaletteFollowsTheFocusedEditor) {
  Panel().show();
  QApplication::setActiveWindow(&Panel());
  Load(Exercise("exercise"));
  TfrmToolPalette* palette = Panel().ToolPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->parentWidget(), Panel().pnlLeft);
  EXPECT_EQ(palette->pos(), QPoint(4, 60));
  Field()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(palette->Target(), Field());
  EXPECT_TRUE(palette->btnHelp->isEnabled());
  Panel().SetPaletteHelpEnabled(false);
  Panel().setFocus();
  Field()->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(palette->btnHelp->isEnabled());
  EXPECT_FALSE(palette->AlternateLook());

  Load(ExampleBytes("essay.krvex"), true);
  EXPECT_TRUE(palette->AlternateLook());
  SetState(esWaitingInput);
  TKRVEssayControl* essay = nullptr;
  for (QWidget* widget : Panel().MainArea().findChildren<QWidget*>())
    if (!essay) essay = dynamic_cast<TKRVEssayControl*>(widget);
  ASSERT_NE(essay, nullptr);
  essay->Editor().setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget()->parentWidget(), essay);
  EXPECT_TRUE(palette->ForceEnabled());
  EXPECT_EQ(palette->Target(), nullptr);

  Load(ExampleBytes("palette.krvex"));
  EXPECT_TRUE(palette->isHidden());
}

// The arrow marker is placed when what the fields stand in moves, not once for each
// field that receives its size as the step is shown.
TEST_F(PanelFormTest, ShowingAStepOfManyFieldsPlacesTheMarkerOnce) {
  class CountingMarker : public QWidget {
   public:
    using QWidget::QWidget;
    void setVisible(bool visible) override {
      ++placed;
      QWidget::setVisible(visible);
    }
    int placed = 0;
  };
  constexpr int kFields = 40;
  QString objects;
  QString text;
  for (int i = 1; i <= kFields; ++i) {
    objects += QStringLiteral("<field name=\"S%1\" format=\"#\" rule=\"anyform\"><solution><expr>%1</expr>"
                              "</solution></field>").arg(i);
    text += QStringLiteral("<text>Field %1: </text><control name=\"S%1\" br=\"0\"/>").arg(i);
  }
  Load(QStringLiteral("<krv><objects>%1</objects><windows><window name=\"W\"><step name=\"Q1\"><rvxml>"
                      "<document stringtags=\"0\">%2</document></rvxml></step></window></windows>"
                      "<layout type=\"full\"><frame window=\"W\"/></layout><controller><display step=\"Q1\"/>"
                      "</controller></krv>")
           .arg(objects, text)
           .toUtf8());
  ASSERT_EQ(Problem().ObjectManager().ControlCount(), kFields);
  CountingMarker marker(&Panel());
  Problem().SetArrowMarker(&marker);
  Panel().show();
  QApplication::processEvents();
  EXPECT_LE(marker.placed, 3);
  Problem().SetArrowMarker(Panel().pnlArrowMarker);
}


// A guided exercise played step by step: each shown step scrolls to its field and lays
// out what it appended, and the controls of the steps before stay as they are, however
// many there are (the host of the view's controls moves, not each control).
TEST_F(PanelFormTest, ShowingAStepLeavesTheControlsOfTheStepsBeforeAlone) {
  class MoveCounter : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Move || event->type() == QEvent::Resize) ++events;
      return false;
    }
    int events = 0;
  };
  constexpr int kSteps = 30;
  constexpr int kWatched = 10;
  QString objects;
  QString steps;
  QString controller;
  for (int i = 1; i <= kSteps; ++i) {
    objects += QStringLiteral("<field name=\"S%1\" format=\"#\" rule=\"anyform\"><solution><expr>%1</expr>"
                              "</solution></field>").arg(i);
    steps += QStringLiteral("<step name=\"Q%1\"><rvxml><document stringtags=\"0\"><text>Step %1 asks for a "
                            "number that the student types into the field after this sentence: </text>"
                            "<control name=\"S%1\" br=\"0\"/></document></rvxml></step>").arg(i);
    controller += QStringLiteral("<display step=\"Q%1\"/>").arg(i);
  }
  Panel().resize(400, 300);
  Panel().show();
  Load(QStringLiteral("<krv><objects>%1</objects><windows><window name=\"W\">%2</window></windows>"
                      "<layout type=\"full\"><frame window=\"W\"/></layout><controller>%3</controller></krv>")
           .arg(objects, steps, controller)
           .toUtf8());
  QApplication::processEvents();
  // The placed controls are those of the step shown last: its field.
  TKRVObjectManager& records = Problem().ObjectManager();
  std::vector<QWidget*> answered;
  const auto answerTheField = [&](int answer) {
    ASSERT_EQ(records.ControlCount(), 1);
    auto* field = dynamic_cast<TKRVEqEditorField*>(records.Controls(0)->control.data());
    ASSERT_NE(field, nullptr);
    answered.push_back(field);
    field->SetText(QString::number(answer));
    presenter_.answerDialog(QDialog::Accepted);  // the correct-answer popup
    Panel().CheckAnswer();
    QApplication::processEvents();
  };
  for (int i = 1; i <= kWatched; ++i) answerTheField(i);
  rt::RichView* view = rt::RichView::containing(answered.front());
  ASSERT_NE(view, nullptr);
  const int scrolledTo = view->scrollPos();
  MoveCounter counter;
  for (QWidget* field : answered) field->installEventFilter(&counter);
  for (int i = kWatched + 1; i <= kSteps; ++i) answerTheField(i);
  EXPECT_EQ(Problem().ExerciseState(), esComplete);
  EXPECT_GT(view->scrollPos(), scrolledTo);
  EXPECT_EQ(counter.events, 0);
}

}  // namespace
}  // namespace krv
