#include "builder/essay_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "answers/essay.h"
#include "builder/problem_edit.h"
#include "builder_objects.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window_manager.h"
#include "document/krv_rich_view_edit.h"
#include "equation/formula_editor.h"
#include "equation/formula_object.h"
#include "platform/richtext/rich_doc.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

class EssayTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override {
    surface.show();
    surface.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&surface));
  }
  void Load(const QByteArray& bytes) {
    const QString path = dir.filePath("exercise.krvex");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    surface.LoadFromFile(path);
  }
  TKRVProblem& Problem() { return *surface.Problem(); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  QTemporaryDir dir;
  TfrmProblemEdit surface;
};

QStringList Texts(const ui::ScriptedPresenter& presenter) {
  QStringList texts;
  for (const auto& message : presenter.messages()) texts << message.text;
  return texts;
}

TEST_F(EssayTest, ANewEssayIsKeptOnlyWithASampleAnswer) {
  Load(EditingExercise({}));
  TKRVEssay* essay = nullptr;
  presenter.answerDialog(QDialog::Rejected);
  EXPECT_FALSE(EditEssay(Problem(), essay, &surface));
  EXPECT_EQ(Problem().FindObject("ES1"), nullptr);
  EXPECT_EQ(Problem().WindowManager().FindStep("ES1_sample"), nullptr);

  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = dynamic_cast<TdlgEssayEdit&>(shown);
    dialog.btnOK1->click();  // blank: refused, the dialog stays
    EXPECT_EQ(dialog.result(), 0);
    dialog.edtSample->setFocus();
    dialog.InsertFormulaEditor();
    EXPECT_NE(dialog.FormulaEditorInUse(), nullptr);
    dialog.btnOK1->click();
    return dialog.result();
  });
  ASSERT_TRUE(EditEssay(Problem(), essay, &surface));
  ASSERT_NE(essay, nullptr);
  EXPECT_EQ(Texts(presenter), QStringList{"Please provide sample answer for this Essay"});
  EXPECT_EQ(essay->SampleAnswer().GetStepsCommaText(), essay->Name() + "_sample");
  TKRVStep* step = Problem().WindowManager().FindStep(essay->Name() + "_sample");
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(step->Content().contains("F1"));  // a formula alone is a sample answer
}

TEST_F(EssayTest, WithoutAFeedbackWindowNothingOpens) {
  QByteArray bytes = EditingExercise({});
  bytes.replace("<window name=\"Feedback\"/>", "");
  Load(bytes);
  TKRVEssay* essay = nullptr;
  EXPECT_FALSE(EditEssay(Problem(), essay, &surface));
  EXPECT_EQ(Texts(presenter), QStringList{"Feedback window not found"});
  EXPECT_EQ(Problem().FindObject("ES1"), nullptr);
  for (const auto& record : presenter.records()) EXPECT_NE(record.kind, ui::ScriptedPresenter::Kind::Dialog);
}

TEST_F(EssayTest, ASampleOfTwoStepsBecomesOne) {
  Load(EditingExercise(
      R"(<essay name="ES1"><sampleanswermsg><display step="Q1"/><display step="Q1"/></sampleanswermsg></essay>)",
      "A sample"));
  auto* essay = dynamic_cast<TKRVEssay*>(Problem().FindObject("ES1"));
  ASSERT_NE(essay, nullptr);
  ASSERT_EQ(essay->SampleAnswer().StepCount(), 2);
  presenter.answer(ui::Answer::No);
  presenter.answer(ui::Answer::Yes);
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = dynamic_cast<TdlgEssayEdit&>(shown);
    dialog.btnOK1->click();
    EXPECT_EQ(dialog.result(), 0);  // No keeps the dialog open
    dialog.btnOK1->click();
    return dialog.result();
  });
  ASSERT_TRUE(EditEssay(Problem(), essay, &surface));
  EXPECT_EQ(essay->SampleAnswer().StepCount(), 1);
  ASSERT_FALSE(presenter.messages().isEmpty());
  EXPECT_TRUE(presenter.messages()[0].text.endsWith("Do you want to proceed ?"));
}

TEST_F(EssayTest, AVariableRenamedWhileTheDialogIsOpenIsRenamedInTheSample) {
  Load(EditingExercise(R"(<var name="V1" type="int"><constraint><incl><expr>4</expr></incl></constraint></var>)"));
  TKRVEssay* essay = nullptr;
  presenter.answerDialog([this](QDialog& shown) {
    auto& dialog = dynamic_cast<TdlgEssayEdit&>(shown);
    dialog.show();
    dialog.edtSample->setFocus();
    QTest::keyClicks(dialog.edtSample, "Sample ");
    dialog.popVars->popup(dialog.btnVariable->mapToGlobal(QPoint(0, dialog.btnVariable->height())));
    QAction* variable = nullptr;
    for (QAction* action : dialog.popVars->actions())
      if (action->text() == "V1") variable = action;
    EXPECT_NE(variable, nullptr);
    if (variable) variable->trigger();
    dialog.popVars->hide();
    Problem().FindObject("V1")->SetName("Width");
    dialog.btnOK1->click();
    return dialog.result();
  });
  ASSERT_TRUE(EditEssay(Problem(), essay, &surface));
  TKRVStep* step = Problem().WindowManager().FindStep(essay->Name() + "_sample");
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(step->Content().contains("Width")) << step->Content().toStdString();
  EXPECT_FALSE(step->Content().contains("V1")) << step->Content().toStdString();
}

TEST_F(EssayTest, ThePaletteTypesIntoTheSamplesFormula) {
  Load(EditingExercise({}));
  auto* essay = dynamic_cast<TKRVEssay*>(Problem().NewEssay());
  TdlgEssayEdit dialog(&surface);
  dialog.SetSurface(&surface);
  ASSERT_TRUE(dialog.LoadEssay(*essay));
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.edtSample->setFocus();
  ASSERT_TRUE(dialog.edtSample->hasFocus());
  dialog.btnInsertSymbol->click();
  TQXEqEditor* formula = dialog.FormulaEditorInUse();
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), formula);
  ui::FaceButton button;
  for (const char* caption : {"equal", "grad"}) {
    button.setText(QString::fromLatin1(caption));
    dialog.MorePaletteClick(button);
  }
  TQXEqEditor expected;
  expected.TypeChar('=');
  expected.InsertSymbol(85);
  EXPECT_EQ(formula->Text(), expected.Text());
  button.setText(QStringLiteral("foo"));
  dialog.MorePaletteClick(button);
  EXPECT_EQ(Texts(presenter), QStringList{"Button type foo not available"});
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(dialog.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/essay_dialog.png")));
}

}  // namespace
}  // namespace krv
