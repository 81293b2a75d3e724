#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <memory>

#include "answers/input_field.h"
#include "answers/input_field_controls.h"
#include "document/frame_host_widget.h"
#include "document/krv_resources.h"
#include "document/problem.h"
#include "document/step.h"
#include "platform/errors.h"
#include "platform/ui/scripted_presenter.h"
#include "player/popup_msg.h"
#include "player/popup_pictures.h"
#include "player/problem_panel_base.h"
#include "support/example_file.h"

namespace krv {
namespace {

// A form whose button update can be made to fail.
class TestPanel : public TKRVProblemPanelBase {
 public:
  bool failUpdate = false;
  int updates = 0;

 protected:
  void UpdateButtons() override {
    ++updates;
    if (failUpdate) throw KrvError("the bar is gone");
  }
};

using test::ExampleBytes;

QString Page(const QString& words) {
  return "<rvxml><document stringtags=\"0\"><text>" + words + "</text></document></rvxml>";
}

// One field S1 (answer 5, three tries) in step Q1; `stepExtra` goes into Q1, `steps`
// into a feedback window.
QByteArray FieldExercise(const QString& stepExtra = {}, const QString& steps = {}) {
  return ("<krv><objects><field name=\"S1\" format=\"#\" maxtries=\"3\" rule=\"anyform\">"
          "<solution><expr>5</expr></solution></field></objects><windows><window name=\"Question\">"
          "<step name=\"Q1\"><rvxml><document stringtags=\"0\"><text>Sides? </text><control name=\"S1\" br=\"0\"/>"
          "</document></rvxml>" +
          stepExtra + "</step></window><window name=\"Feedback\">" + steps +
          "</window></windows><layout type=\"full\"><frame window=\"Question\"/></layout>"
          "<controller><display step=\"Q1\"/></controller></krv>")
      .toUtf8();
}

class PanelTest : public ::testing::Test {
 protected:
  PanelTest() : scope_(presenter_), panel_(TKRVProblemPanelBase::Create<TestPanel>()) {
    TfrmPopupMsg::SetWorkArea([](const QPoint&) { return QRect(0, 0, 1600, 1000); });
    panel_->show();
  }
  ~PanelTest() override { TfrmPopupMsg::SetWorkArea(nullptr); }

  void Load(const QByteArray& xml, bool testMode = false) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    panel_->LoadFromStream(buffer, testMode, -1, -1, false);
  }
  TKRVProblem& Problem() { return panel_->Problem(); }

  TKRVEqEditorField& Editor(const QString& name) {
    for (TKRVEqEditorField* editor : panel_->MainArea().findChildren<TKRVEqEditorField*>())
      if (editor->Field().Name() == name) return *editor;
    throw KrvError("no control for " + name);
  }
  void Answer(const QString& name, const QString& text) { Editor(name).SetText(text); }

  QString Status() {
    QLabel label;
    panel_->UpdateStatus(label, nullptr);
    return label.text();
  }

  // The object names of the popups and dialogs opened so far.
  QStringList Opened() const {
    QStringList names;
    for (const auto& record : presenter_.records())
      if (record.kind == ui::ScriptedPresenter::Kind::Dialog || record.kind == ui::ScriptedPresenter::Kind::Window)
        names << record.text;
    return names;
  }

  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_;
  std::unique_ptr<TestPanel> panel_;
};

TEST_F(PanelTest, CreatedWithTheDesignedSizeAndADocument) {
  EXPECT_EQ(panel_->size(), QSize(637, 400));
  EXPECT_EQ(Problem().HostPanel(), panel_.get());
  panel_->SetSpaceSeparators(true);
  panel_->SetNumberFormatFlag(true);
  EXPECT_TRUE(Problem().SICommaFormatting());
  EXPECT_TRUE(Problem().SICommaDecimal());
  EXPECT_EQ(Status(), "");
}

TEST_F(PanelTest, WrongTriesThenTheCorrectAnswers) {
  Load(FieldExercise());
  EXPECT_EQ(Problem().ExerciseState(), esWaitingInput);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    Answer("S1", "4");
    panel_->CheckAnswer();
    EXPECT_EQ(Problem().ExerciseState(), esWaitingInput);
    auto* popup = dynamic_cast<TfrmPopupMsg*>(Problem().PopupForm());
    ASSERT_TRUE(popup) << "attempt " << attempt;
    EXPECT_EQ(popup->WidthInChars(), 40);
    EXPECT_EQ(presenter_.records().back().kind, ui::ScriptedPresenter::Kind::Window);
  }
  Answer("S1", "4");
  panel_->CheckAnswer();
  EXPECT_EQ(presenter_.records().back().kind, ui::ScriptedPresenter::Kind::Dialog);
  EXPECT_EQ(Problem().ExerciseState(), esComplete);
  EXPECT_FALSE(Problem().Checking());
  EXPECT_EQ(Editor("S1").Text(), "5");  // the correct answer, locked
  EXPECT_TRUE(Editor("S1").ReadOnly());
  EXPECT_EQ(Status(),
            "The exercise is complete. Roll your mouse over the red indicators to see incorrect answers.");
}

TEST_F(PanelTest, ARightAnswerShowsItsMessageElseTheCongratulationPicture) {
  struct Case {
    QString stepExtra, steps, opened;
  } cases[] = {
      {{}, {}, "frmPopupCorrect"},
      {"<msgcorrect cw=\"50\"><display step=\"Yes\"/></msgcorrect>", "<step name=\"Yes\">" + Page("Yes!") + "</step>",
       "frmPopupMsg"},
  };
  for (const Case& c : cases) {
    presenter_.clear();
    Load(FieldExercise(c.stepExtra, c.steps));
    Answer("S1", "5");
    QPoint pictureCentre;
    presenter_.answerDialog([&](QDialog& dialog) {
      pictureCentre = dialog.geometry().center();
      return int(QDialog::Accepted);
    });
    panel_->CheckAnswer();
    EXPECT_EQ(Opened(), QStringList{c.opened});
    if (c.opened == "frmPopupCorrect") {  // modal, centred over the panel
      const QPoint panelCentre = panel_->mapToGlobal(panel_->rect().center());
      EXPECT_LE((pictureCentre - panelCentre).manhattanLength(), 2);
    }
    EXPECT_EQ(Problem().ExerciseState(), esComplete);
    EXPECT_EQ(Status(), "The exercise is complete.");
  }
}

TEST_F(PanelTest, TheStatusFollowsTheState) {
  Load(ExampleBytes("accounting_table.krvex"));
  const struct {
    int state;
    bool allCorrect, revealed;
    QString status;
  } cases[] = {
      {esPaused, true, false, "Click Continue to see more."},
      {esWaitingHint, true, false, "Please select a hint to continue."},
      {esComplete, false, false, "The exercise is complete."},
      {esComplete, false, true,
       "This question is complete. Roll your mouse over red arrows to see incorrect answers."},
  };
  for (const auto& c : cases) {
    Problem().SetExerciseState(c.state);
    Problem().SetAllCorrect(c.allCorrect);
    Problem().SetAnswersRevealed(c.revealed);
    EXPECT_EQ(Status(), c.status) << "state " << c.state;
  }
}

TEST_F(PanelTest, TestModeChecksNothingAndShowsTheSampleAnswer) {
  panel_->SetPreviewMode(true);
  Load(ExampleBytes("essay.krvex"), true);
  panel_->CheckAnswer();
  EXPECT_EQ(Problem().Tries(), 0);
  EXPECT_FALSE(Problem().Checking());

  panel_->CheckAnswerInTest();
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.messages()[0].messageKind, ui::MessageKind::Information);
  EXPECT_EQ(presenter_.messages()[0].text,
            "Essay questions cannot be checked automatically\n\rClick Show Answer to view a sample answer.");

  panel_->ShowAnswer();
  EXPECT_EQ(Opened(), QStringList{"frmPopupMsg"});  // the placed essay's sample answer
  EXPECT_EQ(Problem().ExerciseState(), esWaitingInput);

  // An essay that no step places: every answer is revealed and locked, and the
  // exercise moves on (a test ends waiting, not complete).
  Load(FieldExercise().replace("</objects>", "<essay name=\"ES1\"/></objects>"), true);
  panel_->ShowAnswer();
  EXPECT_EQ(Editor("S1").Text(), "5");
  EXPECT_TRUE(Editor("S1").ReadOnly());
}

TEST_F(PanelTest, ACheckRunsOnceAndAFailingOneClearsTheFlag) {
  Load(FieldExercise());
  Answer("S1", "5");
  Problem().SetChecking(true);
  panel_->CheckAnswer();
  EXPECT_EQ(Problem().Tries(), 0);

  Problem().SetChecking(false);
  panel_->failUpdate = true;
  EXPECT_THROW(panel_->CheckAnswer(), KrvError);
  EXPECT_FALSE(Problem().Checking());
}

TEST_F(PanelTest, AFailingUpdateShowsTheErrorAndPlayGoesOn) {
  Load(FieldExercise());
  panel_->failUpdate = true;
  panel_->UpdateAll();
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.messages()[0].messageKind, ui::MessageKind::Error);
  EXPECT_EQ(presenter_.messages()[0].text,
            "The following error occurred during the update process.\r\nthe bar is gone");
  panel_->failUpdate = false;
  Answer("S1", "5");
  panel_->CheckAnswer();
  EXPECT_EQ(Problem().ExerciseState(), esComplete);
}

TEST_F(PanelTest, LinksSimilarExerciseAndReload) {
  Load(FieldExercise());
  Problem().LinkClicked("L", "T");
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.messages()[0].text, "External link \"L\" requested\r\nT");
  QStringList links;
  panel_->OnExternalLink = [&](TKRVProblemPanelBase&, const QString& name, const QString& text) {
    links << name + "|" + text;
  };
  Problem().LinkClicked("L", "T");
  EXPECT_EQ(links, QStringList{"L|T"});
  EXPECT_EQ(presenter_.messages().size(), 1);

  // Without a host reload nothing happens.
  panel_->Reload();
  Problem().SetVersionMode(2);
  int reloads = 0;
  bool pendingDuringReload = false;
  panel_->OnReload = [&](TKRVProblemPanelBase& sender) {
    ++reloads;
    pendingDuringReload = sender.SimilarPending();
    EXPECT_FALSE(sender.Problem().Attempted());
  };
  Problem().SetAttempted(false);
  panel_->SimilarExercise();
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(pendingDuringReload);
  EXPECT_FALSE(panel_->SimilarPending());
  EXPECT_EQ(Problem().VersionMode(), 0);
  EXPECT_TRUE(Problem().Attempted());
}

TEST_F(PanelTest, ADetourOpensAfterTheLinkHandlerReturned) {
  Load(("<krv><meta name=\"problemtype\" value=\"guided\"/><windows><window name=\"W\">"
        "<step name=\"A\">" + Page("first") + "<detour><step name=\"D\"/></detour></step>"
        "<step name=\"D\">" + Page("detour") + "</step></window></windows>"
        "<layout type=\"full\"><frame window=\"W\"/></layout><controller><display step=\"A\"/></controller></krv>")
           .toUtf8());
  ASSERT_TRUE(Problem().CurrentStep());
  Problem().DetourLinkClicked("A");
  EXPECT_EQ(Problem().CurrentStep()->Name(), "A");
  EXPECT_EQ(panel_->PendingDetour(), "A");
  QCoreApplication::processEvents();
  EXPECT_EQ(Problem().CurrentStep()->Name(), "D");
}

// Pictures for the developer to look at: the panel with a wrong answer and its popup.
TEST_F(PanelTest, Screenshots) {
  TKRVResources resources;
  DrawPopupPictures(resources);
  Load(ExampleBytes("feedback.krvex"));
  Answer("S1", "4");
  panel_->CheckAnswer();
  QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(panel_->grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/panel_wrong_answer.png")));
  ASSERT_TRUE(Problem().PopupForm());
  EXPECT_TRUE(Problem().PopupForm()->grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/panel_try_again.png")));
}

}  // namespace
}  // namespace krv
