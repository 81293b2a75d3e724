#include "builder/input_field_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "answers/input_field.h"
#include "builder/answer_rule_examples.h"
#include "builder/variable_dialog.h"
#include "builder_objects.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "expr/variable.h"
#include "fake_surface.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// An exercise with a question window and, unless told otherwise, a feedback window
// that no frame shows.
QByteArray FieldExercise(const QByteArray& objects, bool feedbackWindow = true) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>" + objects +
         "</objects><windows><window name=\"Question\"><step name=\"Q1\"/></window>" +
         (feedbackWindow ? QByteArray("<window name=\"Feedback\"/>") : QByteArray()) +
         "</windows><layout type=\"full\"><frame window=\"Question\"/></layout></krv>";
}

class AnswerFieldDialog : public ExerciseObjectsTest {
 protected:
  void Load(const QByteArray& objects, bool feedbackWindow = true) {
    problem.LoadFromBytes(FieldExercise(objects, feedbackWindow));
  }
  TKRVInputField* Field(const QString& name) { return dynamic_cast<TKRVInputField*>(problem.FindObject(name)); }
  QString FieldXml(const QString& name) {
    QByteArray bytes = problem.SaveToBytes();
    const int start = bytes.indexOf("<field name=\"" + name.toUtf8() + "\"");
    return start < 0 ? QString() : QString::fromUtf8(bytes.mid(start, bytes.indexOf("</field>", start) - start));
  }

  TKRVProblem problem;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

// Types a value into a grid cell as the author does: open, type, leave.
bool typeCell(ui::EditGrid& grid, int row, const QString& text) {
  grid.SetCurrentCell(row, TdlgInputField::colValue);
  grid.StartEdit();
  grid.SetEditorText(text);
  return grid.EndEdit();
}

// Clicks the main button until the dialog closes or has clicked the button `times` times.
void saveThroughWizard(TdlgInputField& dialog) {
  for (int i = 0; i < 6 && dialog.isVisible(); ++i) dialog.btnOK->click();
}

void setFeedback(TKRVProblem& problem, TKRVRichViewEdit& editor, const QString& text) {
  problem.LoadContentXML(editor, "<rvxml><document><text>" + text + "</text></document></rvxml>");
}

TEST_F(AnswerFieldDialog, TheWizardStartsANewFieldWithDefaultsAndCancelLeavesNothing) {
  Load({});
  const QByteArray before = problem.SaveToBytes();
  QStringList captions;
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Answer Definition");
    EXPECT_EQ(dialog.lblName->text(), "S1");
    EXPECT_EQ(dialog.TickedRule(), 0);
    EXPECT_EQ(dialog.spnPlaces->value(), 3);
    EXPECT_FALSE(dialog.chbTrailingZeros->isChecked());
    EXPECT_EQ(dialog.spnTries->value(), 3);
    EXPECT_FALSE(dialog.chbOverrideTries->isChecked());
    EXPECT_FALSE(dialog.spnTries->isEnabled());
    EXPECT_EQ(dialog.gridSolutions->RowCount(), 0);
    EXPECT_EQ(dialog.RuleCaptionColor(0), QColor(0, 0, 255));
    EXPECT_EQ(dialog.RuleCaptionColor(2), QColor(Qt::black));
    for (int page = 0; page < 5; ++page) {
      EXPECT_EQ(dialog.pageMain->currentIndex(), page);
      captions << dialog.btnOK->text();
      if (page < 4) dialog.btnOK->click();
    }
    dialog.btnCancel->click();
    return dialog.result();
  });
  TKRVInputField* field = nullptr;
  EXPECT_FALSE(EditAnswerDefinition(problem, field, nullptr));
  EXPECT_EQ(captions, (QStringList{"Next", "Next", "Next", "Next", "Save"}));
  EXPECT_EQ(field, nullptr);
  EXPECT_EQ(problem.FindObject("S1"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);

  // Clicking the last tab directly turns the button into Save at once.
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.btnOK->text(), "Next");
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageFeedback);
    EXPECT_EQ(dialog.btnOK->text(), "Save");
    dialog.btnOK->click();
    return dialog.result();
  });
  EXPECT_TRUE(EditAnswerDefinition(problem, field, nullptr));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Name(), "S1");
}

TEST_F(AnswerFieldDialog, SolutionsAndRequiredCommasAreSavedAndObjectPropertiesCancelChangesNothing) {
  Load("<var name=\"V1\" type=\"int\"><constraint><incl><expr>4</expr></incl></constraint></var>");
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageSolutions);
    ui::EditGrid& grid = *dialog.gridSolutions;
    EXPECT_TRUE(typeCell(grid, 0, "~V1"));
    grid.InsertRow(1);
    EXPECT_TRUE(typeCell(grid, 2, "2"));
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(dialog.WorkingCopy()->SolutionCount(), 3);
    dialog.radComma->button(2)->click();
    saveThroughWizard(dialog);
    return dialog.result();
  });
  TKRVInputField* field = nullptr;
  ASSERT_TRUE(EditAnswerDefinition(problem, field, nullptr));
  ASSERT_EQ(field->SolutionCount(), 2);
  EXPECT_EQ(field->GetSolution(0).Text(), "~V1");
  EXPECT_EQ(field->GetSolution(1).Text(), "2");
  const QString xml = FieldXml("S1");
  EXPECT_TRUE(xml.contains("commanumber=\"required\"")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("format=\"-,---.---\"")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("enforceformatting=\"1\"")) << xml.toStdString();
  EXPECT_FALSE(xml.contains("maxtries")) << xml.toStdString();

  const QByteArray saved = problem.SaveToBytes();
  FakeSurface surface(problem);
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.btnOK->text(), "Save");
    EXPECT_EQ(dialog.radComma->checkedId(), 2);
    EXPECT_EQ(dialog.gridSolutions->RowCount(), 2);
    EXPECT_EQ(dialog.gridSolutions->CellText(0, TdlgInputField::colValue), "~V1");
    dialog.RuleRadio(2)->click();
    dialog.chbMathStyle->click();
    dialog.btnHelp1->click();
    dialog.btnCancel->click();
    return dialog.result();
  });
  EXPECT_FALSE(EditInputFieldObject(problem, &surface, field));
  EXPECT_EQ(problem.SaveToBytes(), saved);
  EXPECT_EQ(surface.topics, QStringList{"inputfield"});
}

TEST_F(AnswerFieldDialog, ARuleTheBuilderDoesNotOfferIsResetToAnyForm) {
  Load("<field name=\"S1\" rule=\"numericmult\"><solution><expr>5</expr></solution></field>");
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.TickedRule(), 0);
    dialog.btnOK->click();
    return dialog.result();
  });
  ASSERT_TRUE(EditInputFieldObject(problem, nullptr, Field("S1")));
  ASSERT_FALSE(presenter.messages().isEmpty());
  EXPECT_EQ(presenter.messages().front().text,
            "Current Answer Rule not available in OXA.  It will be reset to \"Accept any unsimplified or simplified "
            "equivalent answers.\"");
  EXPECT_EQ(presenter.messages().front().messageKind, ui::MessageKind::Warning);
  EXPECT_TRUE(FieldXml("S1").contains("rule=\"anyform\"")) << FieldXml("S1").toStdString();
}

TEST_F(AnswerFieldDialog, OrderedPairsAreRequiredToLeaveTheSolutionsPageAndCoupleWithCommas) {
  Load("<field name=\"S1\"><solution><expr>3</expr></solution></field>");
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.SetNewField(true);
    dialog.show();
    dialog.radComma->button(2)->click();
    dialog.chbAcceptOrderPairs->click();
    EXPECT_EQ(dialog.radComma->checkedId(), 1);
    EXPECT_FALSE(dialog.grpComma->isEnabled());
    dialog.chbAcceptOrderPairs->click();
    dialog.chbAllSolutions->click();
    EXPECT_EQ(dialog.radComma->checkedId(), 1);
    EXPECT_FALSE(dialog.grpComma->isEnabled());
    // "Optional" (or "Required") clears both boxes.
    dialog.chbAcceptOrderPairs->setChecked(true);
    dialog.radComma->button(0)->setChecked(true);
    dialog.radCommaClick(0);
    EXPECT_FALSE(dialog.chbAllSolutions->isChecked());
    EXPECT_FALSE(dialog.chbAcceptOrderPairs->isChecked());
    EXPECT_TRUE(dialog.grpComma->isEnabled());
    dialog.chbAcceptOrderPairs->click();

    dialog.pageMain->setCurrentIndex(TdlgInputField::pageSolutions);
    dialog.gridSolutions->SetCurrentCell(0, TdlgInputField::colValue);
    presenter.clear();
    dialog.btnOK->click();  // Next
    EXPECT_EQ(dialog.pageMain->currentIndex(), TdlgInputField::pageSolutions);
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageOptions);  // a tab
    EXPECT_EQ(dialog.pageMain->currentIndex(), TdlgInputField::pageSolutions);
    EXPECT_EQ(dialog.gridSolutions->CurrentRow(), 0);
    EXPECT_EQ(presenter.messages().size(), 2);
    for (const auto& message : presenter.messages())
      EXPECT_EQ(message.text, "The solution should use ordered pair syntax: (expr1,expr2)");

    EXPECT_TRUE(typeCell(*dialog.gridSolutions, 0, "(1,2)"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.pageMain->currentIndex(), TdlgInputField::pageOptions);
    saveThroughWizard(dialog);
    return dialog.result();
  });
  ASSERT_TRUE(EditInputFieldObject(problem, nullptr, Field("S1")));
  EXPECT_TRUE(Field("S1")->OrderedPairs());
  EXPECT_EQ(Field("S1")->CommaNumber(), 1);
}

TEST_F(AnswerFieldDialog, TheSubsetChoiceAndTheToleranceField) {
  Load("<field name=\"S1\"/>");
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.SubsetRadio()->click();
    EXPECT_EQ(dialog.TickedRule(), 5);
    EXPECT_TRUE(dialog.RuleRadio(5)->isChecked());
    EXPECT_EQ(dialog.edtTolerance->text(), "0");
    EXPECT_TRUE(dialog.grpTolerance->isEnabled());
    EXPECT_TRUE(dialog.grpFormat->isEnabled());
    EXPECT_FALSE(dialog.grpTextMatching->isEnabled());
    EXPECT_EQ(dialog.lblCurrentRule->text(), "Accept integer or decimal equivalents only.");
    // The subset remembers its last choice.
    dialog.RuleRadio(1)->click();
    dialog.RuleRadio(0)->click();
    EXPECT_FALSE(dialog.RuleRadio(1)->isChecked());
    EXPECT_FALSE(dialog.RuleRadio(1)->isEnabled());
    dialog.SubsetRadio()->click();
    EXPECT_EQ(dialog.TickedRule(), 1);
    dialog.RuleRadio(3)->click();
    EXPECT_TRUE(dialog.grpTextMatching->isEnabled());
    EXPECT_FALSE(dialog.grpComma->isEnabled());
    dialog.RuleRadio(5 - 5)->click();
    dialog.SubsetRadio()->click();
    dialog.RuleRadio(5)->click();

    dialog.pageMain->setCurrentIndex(TdlgInputField::pageOptions);
    dialog.edtTolerance->setText("2+");
    dialog.edtTolerance->setFocus();
    presenter.clear();
    QTest::keyClick(dialog.edtTolerance, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(presenter.messages().size(), 1);
    if (presenter.messages().isEmpty()) return int(QDialog::Rejected);
    EXPECT_TRUE(presenter.messages().front().text.startsWith("Error in expression: ")) << presenter.messages().front().text.toStdString();
    EXPECT_EQ(presenter.messages().front().messageKind, ui::MessageKind::Error);
    TKRVExpression holder(&problem, "2+");
    EXPECT_ANY_THROW(holder.Parse());
    EXPECT_EQ(dialog.edtTolerance->cursorPosition(), std::clamp(holder.ErrorColumn() - 1, 0, 2));
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtTolerance);

    // Going to Cancel checks nothing.
    presenter.clear();
    dialog.btnCancel->setFocus();
    EXPECT_TRUE(presenter.messages().isEmpty());
    dialog.btnCancel->click();
    return dialog.result();
  });
  EXPECT_FALSE(EditInputFieldObject(problem, nullptr, Field("S1")));
  EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(AnswerFieldDialog, FeedbackIsStoredAsStepsOfTheFeedbackWindow) {
  Load({});
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    setFeedback(problem, *dialog.edtIncFeedback, "Wrong!");
    setFeedback(problem, *dialog.edtCorFeedback, "   ");
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageFeedback);
    dialog.btnOK->click();
    return dialog.result();
  });
  TKRVInputField* field = nullptr;
  ASSERT_TRUE(EditAnswerDefinition(problem, field, nullptr));
  TKRVMessage& wrong = field->DefaultWrongMessage();
  ASSERT_EQ(wrong.StepCount(), 1);
  EXPECT_EQ(wrong.GetStep(0), "S1_wrong");
  EXPECT_EQ(field->RightMessage().StepCount(), 0);
  TKRVWindow* feedback = problem.WindowManager().LastUnplacedWindow();
  ASSERT_NE(feedback, nullptr);
  ASSERT_NE(problem.WindowManager().FindStep("S1_wrong"), nullptr);
  EXPECT_EQ(problem.WindowManager().FindStep("S1_right"), nullptr);

  // Object Properties shows the stored text again.
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    EXPECT_EQ(dialog.edtIncFeedback->document().count(), 1);
    EXPECT_EQ(dialog.edtIncFeedback->document().item(0).text, "Wrong!");
    return int(QDialog::Rejected);
  });
  EditInputFieldObject(problem, nullptr, field);
}

TEST_F(AnswerFieldDialog, WithoutAFeedbackWindowTheFieldIsSavedWithoutItsTexts) {
  Load({}, false);
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    setFeedback(problem, *dialog.edtIncFeedback, "Wrong!");
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageFeedback);
    dialog.btnOK->click();
    return dialog.result();
  });
  TKRVInputField* field = nullptr;
  ASSERT_TRUE(EditAnswerDefinition(problem, field, nullptr));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages().front().text,
            "Could not find feedback window to store feedback messsage.  New messages are being ignored.");
  EXPECT_NE(problem.FindObject("S1"), nullptr);
  EXPECT_EQ(field->DefaultWrongMessage().StepCount(), 0);
}

// The author learns on the feedback page, before typing, that no text can be kept.
TEST_F(AnswerFieldDialog, WithoutAFeedbackWindowTheFeedbackPageSaysSoAndTakesNoTyping) {
  for (const bool feedbackWindow : {false, true}) {
    SCOPED_TRACE(feedbackWindow);
    Load({}, feedbackWindow);
    presenter.answerDialog([&](QDialog& shown) {
      auto& dialog = static_cast<TdlgInputField&>(shown);
      dialog.show();
      QApplication::setActiveWindow(&dialog);
      dialog.pageMain->setCurrentIndex(TdlgInputField::pageFeedback);
      auto* notice = dialog.findChild<QLabel*>("lblNoFeedbackWindow");
      EXPECT_NE(notice, nullptr);
      if (notice) {
        EXPECT_EQ(notice->isVisible(), !feedbackWindow);
        EXPECT_EQ(notice->text(),
                  "Could not find feedback window to store feedback messsage.  New messages are being ignored.");
      }
      for (TKRVRichViewEdit* editor : {dialog.edtIncFeedback, dialog.edtCorFeedback}) {
        EXPECT_EQ(editor->isEnabled(), feedbackWindow);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTest::keyClicks(editor, "Typed");
        EXPECT_EQ(editor->document().count() > 0 && editor->document().item(0).text.contains("Typed"), feedbackWindow);
      }
      return int(QDialog::Rejected);
    });
    TKRVInputField* field = nullptr;
    EXPECT_FALSE(EditAnswerDefinition(problem, field, nullptr));
  }
}

TEST_F(AnswerFieldDialog, CreateAlgorithmicValueTypesItsReferenceOverTheSelection) {
  Load("<field name=\"S1\"/>");
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageSolutions);
    ui::EditGrid& grid = *dialog.gridSolutions;
    grid.setFocus();
    grid.SetCurrentCell(0, TdlgInputField::colValue);
    grid.StartEdit();
    grid.SetEditorText("2*x");
    grid.InplaceLine()->setFocus();
    grid.InplaceLine()->setSelection(2, 1);
    dialog.btnCreateValue->click();
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditorText(), "2*~V1");
    EXPECT_EQ(grid.InplaceLine()->cursorPosition(), 5);
    EXPECT_TRUE(grid.EndEdit());
    EXPECT_EQ(grid.CellText(0, TdlgInputField::colValue), "2*~V1");
    dialog.btnCancel->click();
    return dialog.result();
  });
  // The variable dialog: a value, then Next and Save.
  presenter.answerDialog([&](QDialog& shown) {
    auto& variableDialog = static_cast<TdlgVariableEdit&>(shown);
    variableDialog.show();
    typeCell(*variableDialog.gridConstr, 0, "4");
    variableDialog.btnOK1->click();
    variableDialog.btnOK1->click();
    return variableDialog.result();
  });
  EditInputFieldObject(problem, nullptr, Field("S1"));
  EXPECT_NE(problem.FindObject("V1"), nullptr);
}

TEST_F(AnswerFieldDialog, TheExamplesPopupIsSizedToItsTableAndClosesOnAPress) {
  Load({});
  QPointer<TfrmAnswerRuleHints> window = ShowAnswerRuleExamples(problem, 0, 20, 20);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width(), 470);
  EXPECT_EQ(window->height(), window->View()->documentHeight() + 55);
  ASSERT_FALSE(presenter.records().isEmpty());
  EXPECT_EQ(presenter.records().back().kind, ui::ScriptedPresenter::Kind::Window);
  rt::RichDoc& doc = window->View()->document();
  int formulas = 0;
  bool table = false;
  for (int i = 0; i < doc.count(); ++i) {
    if (doc.item(i).asTable()) table = true;
  }
  (void)formulas;
  EXPECT_TRUE(table);
  EXPECT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join("\n").toStdString();

  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(window->grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/answer_rule_examples.png")));

  QTest::mouseClick(window->View()->viewport(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);

  for (int rule : {1, 2, 4, 5}) {
    QPointer<TfrmAnswerRuleHints> other = ShowAnswerRuleExamples(problem, rule, 20, 20);
    EXPECT_EQ(other->width(), TfrmAnswerRuleHints::ClientWidthOf(rule));
    EXPECT_GT(other->View()->documentHeight(), 60) << rule;
    other->close();
  }
  TfrmAnswerRuleHints lone;
  EXPECT_ANY_THROW(lone.SetRule(0));
}

TEST_F(AnswerFieldDialog, PictureOfTheRulePage) {
  Load("<field name=\"S1\" rule=\"reducednum\"/>");
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgInputField&>(shown);
    dialog.show();
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageRule);
    QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/answer_field_dialog.png")));
    for (int page : {TdlgInputField::pageSolutions, TdlgInputField::pageOptions, TdlgInputField::pageFeedback}) {
      dialog.pageMain->setCurrentIndex(page);
      EXPECT_TRUE(dialog.grab().save(
          QStringLiteral(KRV_BINARY_DIR "/test-artifacts/answer_field_dialog_%1.png").arg(page)));
    }
    return int(QDialog::Rejected);
  });
  EditInputFieldObject(problem, nullptr, Field("S1"));
}

}  // namespace
}  // namespace krv
