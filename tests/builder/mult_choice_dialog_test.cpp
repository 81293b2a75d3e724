#include "builder/mult_choice_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "builder/essay_dialog.h"
#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "builder/mc_toolbar.h"
#include "builder/problem_edit.h"
#include "builder/values_list.h"
#include "platform/ui/edit_grid.h"
#include "builder/weblink_dialog.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/window_manager.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "player/popup_step.h"

namespace krv {
namespace {

QString Choice(const char* text, const char* attributes = "") {
  return QStringLiteral("<answer%1><rvxml><document stringtags=\"0\"><text>%2</text></document></rvxml></answer>")
      .arg(QString::fromLatin1(attributes), QString::fromLatin1(text));
}

QString ThreeChoices(const QString& extra = {}) {
  return QStringLiteral("<multchoice name=\"M1\" distractor=\"letter\">") + Choice("Half", " correct=\"1\"") +
         Choice("Twice") + Choice("Same") + extra + QStringLiteral("</multchoice>");
}

class ChoiceTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override {
    surface.show();
    surface.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&surface));
  }
  void Load(const QString& objects) {
    const QString path = dir.filePath("exercise.krvex");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EditingExercise(objects, "</text><control name=\"M1\"/><text>"));
    file.close();
    surface.LoadFromFile(path);
    QCoreApplication::processEvents();
  }
  TKRVProblem& Problem() { return *surface.Problem(); }
  TKRVMultChoice& Model() { return dynamic_cast<TKRVMultChoice&>(*Problem().FindObject("M1")); }
  TKRVMCControl& Control() {
    TKRVObjectManager& manager = Problem().ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i) {
      if (auto* control = dynamic_cast<TKRVMCControl*>(manager.Controls(i)->control.data())) return *control;
    }
    throw std::runtime_error("no placed multiple choice");
  }
  QWidget* ChoiceEditor(int position) { return Control().GetAnswerPanel(position).Editor(); }
  // Puts the caret into a choice and lets the surface hear of it.
  void FocusChoice(int position) {
    ChoiceEditor(position)->setFocus();
    QCoreApplication::processEvents();
  }
  TfrmMCToolbar& Bar() {
    TfrmMCToolbar* bar = surface.ChoiceToolbar();
    if (!bar) throw std::runtime_error("no tool bar");
    return *bar;
  }
  QStringList Bodies() {
    QStringList texts;
    for (int i = 0; i < Model().AnswerCount(); ++i) {
      const QString body = Model().GetAnswer(i).Body;
      const qsizetype start = body.indexOf("<text>") + 6;
      texts << body.mid(start, body.indexOf("</text>") - start);
    }
    return texts;
  }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  QTemporaryDir dir;
  TfrmProblemEdit surface;
};

// ---- The tool bar ----

// Only the author's drag keeps the bar in a place of its own: a move the window system
// makes leaves it under the control it serves, 5 pixels below.
TEST_F(ChoiceTest, TheBarStaysWhereDraggedAndNowhereElse) {
  Load(ThreeChoices());
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "dragged by the author" : "moved by the window system");
    FocusChoice(0);
    TfrmMCToolbar& bar = Bar();
    const QPoint under = Control().mapToGlobal(QPoint(0, Control().height() + 5));
    ASSERT_EQ(bar.pos(), under);
    const QPoint elsewhere = under + QPoint(40, 120);
    if (drag) {
      QWidget* strip = bar.captionStrip();
      QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 5));
      QMouseEvent move(QEvent::MouseMove, QPointF(45, 125), strip->mapToGlobal(QPointF(45, 125)), Qt::NoButton,
                       Qt::LeftButton, {});
      QApplication::sendEvent(strip, &move);
      QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(45, 125));
    } else {
      bar.move(elsewhere);
    }
    ASSERT_EQ(bar.pos(), elsewhere);
    FocusChoice(1);
    EXPECT_EQ(bar.pos(), drag ? elsewhere : under);
  }
}

TEST_F(ChoiceTest, TheBarFollowsTheCaretIntoAChoice) {
  Load(ThreeChoices());
  FocusChoice(1);
  TfrmMCToolbar& bar = Bar();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.pos(), Control().mapToGlobal(QPoint(0, Control().height() + 5)));
  EXPECT_EQ(bar.lblCaption->text(), "<b>Choice B</b> is:");
  EXPECT_EQ(QApplication::focusWidget(), ChoiceEditor(1));
  bar.UpdateMenu();
  EXPECT_TRUE(bar.mniDelete->isEnabled());
  EXPECT_TRUE(bar.mniMoveUp->isEnabled());
  EXPECT_TRUE(bar.mniMoveDown->isEnabled());
  EXPECT_TRUE(chart_dialog_test::SavePicture(bar, "mc_toolbar.png"));

  // Marks: single-answer mode keeps one correct choice; "locked in place" fixes it.
  bar.chbCorrect->click();
  EXPECT_TRUE(Model().GetAnswer(1).Correct);
  EXPECT_FALSE(Model().GetAnswer(0).Correct);
  bar.chbCorrect->click();  // unticking is impossible with one answer
  EXPECT_TRUE(Model().GetAnswer(1).Correct);
  EXPECT_TRUE(bar.chbCorrect->isChecked());
  bar.chbFixed->click();
  EXPECT_TRUE(Model().GetAnswer(1).Fixed);
  EXPECT_EQ(QApplication::focusWidget(), ChoiceEditor(1));

  // Leaving for another window hides the bar.
  QLineEdit elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  elsewhere.setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar.isVisible());
}

TEST_F(ChoiceTest, ManageChoicesKeepsTheTypedTexts) {
  Load(ThreeChoices());
  FocusChoice(2);
  static_cast<rt::RichEdit*>(ChoiceEditor(2))->insertText(QStringLiteral("!"));
  Bar().mniDelete->trigger();
  EXPECT_EQ(Bodies(), (QStringList{"Half", "Twice"}));
  EXPECT_EQ(QApplication::focusWidget(), ChoiceEditor(1));
  Bar().UpdateMenu();
  EXPECT_FALSE(Bar().mniDelete->isEnabled());  // two choices stay

  static_cast<rt::RichEdit*>(ChoiceEditor(1))->insertText(QStringLiteral("?"));
  Bar().mniInsertAbove->trigger();
  EXPECT_EQ(Model().AnswerCount(), 3);
  EXPECT_EQ(Bar().AnswerPanel(), &Control().GetAnswerPanel(1));
  EXPECT_TRUE(Bodies()[2].startsWith("?Twice"));

  FocusChoice(2);
  Bar().mniMoveUp->trigger();
  EXPECT_EQ(QApplication::focusWidget(), ChoiceEditor(1));
  EXPECT_TRUE(Bodies()[1].startsWith("?Twice"));
}

// ---- The dialog ----

TEST_F(ChoiceTest, TheDialogStoresSettingsAndFeedback) {
  Load(ThreeChoices());
  TdlgMultChoice dialog(&surface);
  dialog.SetSurface(&surface);
  dialog.LoadMultChoice(Model());
  EXPECT_TRUE(dialog.pageMain->isTabVisible(1));
  EXPECT_FALSE(dialog.pageMain->isTabVisible(2));
  EXPECT_FALSE(dialog.chbOverride->isChecked());
  EXPECT_EQ(dialog.spnTries->value(), 2);
  EXPECT_EQ(dialog.grpTries->title(), "Maximum # of Tries (Default=2)");
  dialog.edtCorrect->insertText(QStringLiteral("Well done"));
  dialog.spnColumns->setValue(3);
  dialog.show();
  EXPECT_TRUE(chart_dialog_test::SavePicture(dialog, "mc_dialog_options.png"));
  dialog.pageMain->setCurrentIndex(1);
  EXPECT_TRUE(chart_dialog_test::SavePicture(dialog, "mc_dialog.png"));
  dialog.btnOK1->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Model().RightMessage().GetStepsCommaText(), "M1_right");
  EXPECT_EQ(Model().DefaultMessage().StepCount(), 0);
  EXPECT_EQ(Model().Columns(), 3);
  EXPECT_EQ(Model().MaxTriesAttr(), 0);

  TdlgMultChoice again(&surface);
  again.SetSurface(&surface);
  again.LoadMultChoice(Model());
  EXPECT_TRUE(again.edtCorrect->document().count() > 0);
  bool shown = false;
  for (const auto& item : again.edtCorrect->document().items()) shown |= item->text.contains("Well done");
  EXPECT_TRUE(shown);
}

TEST_F(ChoiceTest, PerChoiceMessagesStayAsTheyWere) {
  const QString withMessage = QStringLiteral("<multchoice name=\"M1\">") + Choice("Half", " correct=\"1\"") +
                              QStringLiteral("<answer><rvxml><document stringtags=\"0\"><text>Twice</text></document>"
                                             "</rvxml><msg><display step=\"Q1\"/></msg></answer>") +
                              Choice("Same") + QStringLiteral("</multchoice>");
  Load(withMessage);
  const QByteArray before = Problem().SaveToBytes();
  TdlgMultChoice dialog(&surface);
  dialog.SetSurface(&surface);
  dialog.LoadMultChoice(Model());
  EXPECT_FALSE(dialog.pageMain->isTabVisible(1));
  EXPECT_TRUE(dialog.pageMain->isTabVisible(2));
  dialog.btnOK1->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Problem().SaveToBytes(), before);
}

// Cancel closes the dialogs that share the OK, Cancel and Help row, and changes nothing.
TEST_F(ChoiceTest, CancelClosesTheDialogAndChangesNothing) {
  Load(ThreeChoices());
  const QByteArray before = Problem().SaveToBytes();
  TdlgMultChoice dialog(&surface);
  dialog.SetSurface(&surface);
  dialog.LoadMultChoice(Model());
  dialog.spnColumns->setValue(3);
  dialog.show();
  dialog.btnCancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Problem().SaveToBytes(), before);

  TdlgEssayEdit essay(&surface);
  essay.show();
  essay.btnCancel->click();
  EXPECT_EQ(essay.result(), QDialog::Rejected);
  EXPECT_FALSE(essay.isVisible());
}

TEST_F(ChoiceTest, FeedbackAndSettingsOpensTheObjectsDialog) {
  Load(ThreeChoices());
  FocusChoice(0);
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = dynamic_cast<TdlgMultChoice&>(shown);
    EXPECT_EQ(dialog.lblName->text(), "M1");
    dialog.chbOverride->setChecked(true);
    dialog.spnTries->setValue(4);
    dialog.btnOK1->click();
    return dialog.result();
  });
  Bar().btnMCEdit->click();
  EXPECT_EQ(Model().MaxTriesAttr(), 4);
  EXPECT_TRUE(Problem().SaveToBytes().contains("maxtries=\"4\""));
}

// Words typed into the text stay undoable through every dialog that places nothing in
// it and every removal of an object that never was in it.
TEST_F(ChoiceTest, DialogsThatPlaceNothingKeepTheUndoOfTheText) {
  const QString variable = QStringLiteral(R"(<var name="v" type="int"><constraint><incl><expr>4</expr></incl></constraint></var>)");
  struct Case {
    const char* what;
    std::function<void(TKRVRichViewEdit& editor)> run;
  };
  const Case cases[] = {
      {"Feedback and Settings",
       [&](TKRVRichViewEdit&) {
         FocusChoice(0);
         // Words typed into the choice stay undoable there too.
         QTest::keyClick(ChoiceEditor(0), Qt::Key_End, Qt::ControlModifier);
         QTest::keyClicks(ChoiceEditor(0), "more");
         presenter.answerDialog([](QDialog& shown) {
           auto& dialog = dynamic_cast<TdlgMultChoice&>(shown);
           dialog.btnOK1->click();
           return dialog.result();
         });
         Bar().btnMCEdit->click();
         auto* choice = static_cast<rt::RichEdit*>(ChoiceEditor(0));
         EXPECT_TRUE(choice->canUndo());
         QTest::keyClick(choice, Qt::Key_Z, Qt::ControlModifier);
         EXPECT_EQ(Problem().SaveContentXML(*choice).count("more"), 0);
       }},
      {"cancelled Add New Algorithmic Value",
       [&](TKRVRichViewEdit& editor) {
         presenter.answerDialog(int(QDialog::Rejected));
         EXPECT_FALSE(surface.InsertObject(ObjectKind::Variable, &editor));
       }},
      {"cancelled new graph",
       [&](TKRVRichViewEdit& editor) {
         presenter.answerDialog(int(QDialog::Rejected));
         EXPECT_FALSE(surface.InsertObject(ObjectKind::XYGraph, &editor));
       }},
      {"Delete in the values list",
       [&](TKRVRichViewEdit&) {
         TfrmVarListMgr list;
         list.SetProblem(&Problem());
         list.LoadVariables();
         list.gridVars->SetCurrentCell(0, TfrmVarListMgr::colName);
         presenter.answer(ui::Answer::Ok);
         list.actVarDelete->trigger();
         EXPECT_EQ(Problem().FindObject("v"), nullptr);
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Load(ThreeChoices() + variable);
    TKRVRichViewEdit& editor = *surface.FrameEditors().at(0);
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&editor, "typed");
    ASSERT_TRUE(editor.canUndo());
    each.run(editor);
    EXPECT_TRUE(editor.canUndo());
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    const QString text = Problem().SaveContentXML(editor);
    EXPECT_FALSE(text.contains("typed")) << text.toStdString();
  }
}

// ---- Weblinks ----

TEST_F(ChoiceTest, AWeblinkNeedsItsAddressAndText) {
  Load(ThreeChoices());
  TKRVPopupStep* step = nullptr;
  QStringList captions;
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = dynamic_cast<TdlgWeblink&>(shown);
    captions << dialog.windowTitle();
    dialog.btnOK1->click();  // both empty
    dialog.edtURL->setText(QStringLiteral("https://example.org/"));
    dialog.btnOK1->click();  // no description
    dialog.edtDesc->setText(QStringLiteral("More on rectangles"));
    EXPECT_TRUE(chart_dialog_test::SavePicture(dialog, "weblink_dialog.png"));
    dialog.btnOK1->click();
    return dialog.result();
  });
  ASSERT_TRUE(EditWeblink(Problem(), step, &surface));
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(step->IsWebLink());
  EXPECT_EQ(step->Url(), "https://example.org/");
  EXPECT_EQ(step->HyperlinkText(), "More on rectangles");
  QStringList texts;
  for (const auto& message : presenter.messages()) texts << message.text;
  EXPECT_EQ(texts, (QStringList{"Please specify URL", "Please specify link description to be put in text"}));
  EXPECT_EQ(captions, QStringList{"Insert a Weblink"});

  // Cancel on a new one leaves nothing; a step that is no web link is not offered.
  const int objects = Problem().ObjectManager().ObjectCount();
  TKRVPopupStep* none = nullptr;
  presenter.answerDialog(QDialog::Rejected);
  EXPECT_FALSE(EditWeblink(Problem(), none, &surface));
  EXPECT_EQ(Problem().ObjectManager().ObjectCount(), objects);
  auto* plain = dynamic_cast<TKRVPopupStep*>(Problem().NewPopupStep());
  EXPECT_FALSE(EditWeblink(Problem(), plain, &surface));
  presenter.answerDialog([&](QDialog& shown) {
    captions << shown.windowTitle();
    return 0;
  });
  EXPECT_FALSE(EditWeblink(Problem(), step, &surface));
  EXPECT_EQ(captions.last(), "Edit a Weblink");
  EXPECT_NE(Problem().FindObject(step->Name()), nullptr);  // an existing link stays on Cancel
}

}  // namespace
}  // namespace krv
