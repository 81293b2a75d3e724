#include "builder/variable_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include "builder_objects.h"
#include "fake_surface.h"

#include "document/authoring_surface.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/qt_presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

class VariableDialog : public ExerciseObjectsTest {};

// Types a value into a grid cell as the author does: open, type, leave.
bool typeCell(ui::EditGrid& grid, int row, int column, const QString& text) {
  grid.SetCurrentCell(row, column);
  grid.StartEdit();
  grid.SetEditorText(text);
  return grid.EndEdit();
}

// An exercise of `objects` (the integer variable V1 alone unless given), the dialog open
// on its V1, messages scripted; `before` holds the exercise as it was saved before.
struct DialogOnV1 {
  explicit DialogOnV1(const char* objects = "<var name=\"V1\" type=\"int\"/>")
      : variable(LoadV1(problem, objects)), before(problem.SaveToBytes()) {
    dialog.LoadVariable(variable);
    dialog.show();
  }
  static TKRVVariable& LoadV1(TKRVProblem& problem, const char* objects) {
    problem.LoadFromBytes(ObjectsExercise(objects));
    return dynamic_cast<TKRVVariable&>(*problem.FindObject("V1"));
  }
  ui::EditGrid& grid() { return *dialog.gridConstr; }
  TKRVProblem problem;
  TKRVVariable& variable;
  const QByteArray before;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TdlgVariableEdit dialog;
};

void chooseType(TdlgVariableEdit& dialog, int type) {
  dialog.radType->button(type)->click();
}

TEST_F(VariableDialog, TheCreatingEntryIsAWizardAndCancelLeavesNothingBehind) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"V1\" type=\"int\"/>"));
  const QByteArray before = problem.SaveToBytes();
  const int objects = problem.ObjectManager().ObjectCount();
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  QStringList captions;
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgVariableEdit&>(shown);
    dialog.show();
    captions << dialog.btnOK1->text();
    EXPECT_EQ(dialog.edtName->text(), "V2");
    // A control of the new variable already placed in the text goes with it.
    problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><control name=\"V2\"/></document></rvxml>");
    EXPECT_EQ(problem.ObjectManager().ControlCount(), 1);
    dialog.btnOK1->click();
    EXPECT_EQ(dialog.pages->currentWidget(), dialog.tabOptions);
    captions << dialog.btnOK1->text();
    dialog.btnCancel->click();
    return dialog.result();
  });
  TKRVVariable* variable = nullptr;
  EXPECT_FALSE(EditAlgorithmicValue(problem, variable, nullptr));
  EXPECT_EQ(captions, (QStringList{"Next", "Save"}));
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(problem.FindObject("V2"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.ObjectManager().ObjectCount(), objects);
  EXPECT_EQ(problem.SaveToBytes(), before);

  // Saved from the Options page, the new variable stays.
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgVariableEdit&>(shown);
    dialog.show();
    typeCell(*dialog.gridConstr, 0, TdlgVariableEdit::colValue, "4");
    dialog.btnOK1->click();
    dialog.btnOK1->click();
    return dialog.result();
  });
  EXPECT_TRUE(EditAlgorithmicValue(problem, variable, nullptr));
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->Name(), "V2");
  EXPECT_EQ(variable->GetConstraint(0).GetInclusion(0).Text(), "4");
}

TEST_F(VariableDialog, ObjectPropertiesSavesAtOnceAndLoadsTheFormat) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"R1\" type=\"real\" group=\"G\"/><var name=\"T1\" type=\"text\"/>"));
  FakeSurface surface(problem);
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgVariableEdit&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.btnOK1->text(), "Save");
    EXPECT_EQ(dialog.spnFormatPrec->value(), 3);
    EXPECT_TRUE(dialog.chbFormatZeros->isChecked());
    EXPECT_FALSE(dialog.chbFormatComma->isChecked());
    EXPECT_EQ(dialog.cbxGroupId->currentText(), "G");
    EXPECT_TRUE(dialog.grpFormat->isEnabled());
    for (int type : {2, 3}) {
      chooseType(dialog, type);
      EXPECT_FALSE(dialog.grpFormat->isEnabled()) << type;
      EXPECT_FALSE(dialog.grpPrime->isEnabled()) << type;
    }
    chooseType(dialog, 1);
    EXPECT_TRUE(dialog.grpPrime->isEnabled());
    dialog.edtName->setText("R2");
    EXPECT_EQ(dialog.lblVariable->text(), "R2");
    dialog.spnFormatPrec->setValue(2);
    dialog.chbFormatComma->setChecked(true);
    dialog.btnHelp1->click();
    dialog.btnOK1->click();
    return dialog.result();
  });
  EXPECT_TRUE(EditVariableObject(problem, &surface, problem.FindObject("R1")));
  auto& variable = dynamic_cast<TKRVVariable&>(*problem.FindObject("R2"));
  EXPECT_EQ(variable.GetFormat(), "-,---.##");
  EXPECT_EQ(surface.topics, QStringList{"varedit"});
}

TEST_F(VariableDialog, TheGridChecksValuesCarriesOperatorsAndAsksBeforeDeleting) {
  DialogOnV1 open;
  TKRVVariable& variable = open.variable;
  ui::ScriptedPresenter& presenter = open.presenter;
  TdlgVariableEdit& dialog = open.dialog;
  ui::EditGrid& grid = *dialog.gridConstr;
  EXPECT_EQ(grid.RowCount(), 0);

  // A value that does not parse keeps its cell in edit.
  grid.SetCurrentCell(0, TdlgVariableEdit::colValue);
  grid.StartEdit();
  grid.SetEditorText("2+");
  EXPECT_FALSE(grid.EndEdit());
  EXPECT_TRUE(grid.IsEditing());
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
  EXPECT_FALSE(presenter.messages()[0].text.isEmpty());
  grid.SetEditorText("2");
  ASSERT_TRUE(grid.EndEdit());
  EXPECT_EQ(grid.CellText(0, TdlgVariableEdit::colOperator), "=");
  EXPECT_TRUE(grid.HasCellPicture(0, TdlgVariableEdit::colDelete));

  // A typed row takes the operator of the row before it.
  grid.SetCellText(0, TdlgVariableEdit::colOperator, ">");
  ASSERT_TRUE(typeCell(grid, 1, TdlgVariableEdit::colValue, "7"));
  EXPECT_EQ(grid.CellText(1, TdlgVariableEdit::colOperator), ">");
  ASSERT_TRUE(typeCell(grid, 1, TdlgVariableEdit::colOperator, "<"));
  ASSERT_TRUE(typeCell(grid, 2, TdlgVariableEdit::colValue, "10"));
  EXPECT_EQ(grid.CellText(2, TdlgVariableEdit::colOperator), "<");

  // Insert adds a row at the current one with the value column current.
  grid.SetCurrentCell(1, TdlgVariableEdit::colOperator);
  QTest::keyClick(&grid, Qt::Key_Insert);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.CurrentRow(), 1);
  EXPECT_EQ(grid.CurrentColumn(), TdlgVariableEdit::colValue);
  EXPECT_EQ(grid.CellText(1, TdlgVariableEdit::colOperator), ">");
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(grid.RowCount(), 3);

  // The delete mark asks; No keeps the row, Yes removes it.
  presenter.answer(ui::Answer::No);
  presenter.answer(ui::Answer::Yes);
  const QRect mark = grid.visualRect(grid.model()->index(1, TdlgVariableEdit::colDelete));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, mark.center());
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(presenter.messages().last().text, "Are you sure you want to delete this item?");
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, mark.center());
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CellText(1, TdlgVariableEdit::colValue), "10");

  // Text offers "=" alone, and rows already there keep theirs.
  chooseType(dialog, 2);
  EXPECT_EQ(grid.Column(TdlgVariableEdit::colOperator).items, QStringList{"="});
  EXPECT_EQ(grid.CellText(0, TdlgVariableEdit::colOperator), ">");
  grid.SetCellText(0, TdlgVariableEdit::colValue, "\"b\"");
  dialog.btnOK1->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(variable.GetConstraint(0).GetLimit(0).LimitType(), TKRVLimitType::Gt);
  EXPECT_EQ(variable.GetConstraint(0).GetLimit(1).LimitType(), TKRVLimitType::Lt);
}

// The author picks an operator from the insert row's list, tabs to the value and types
// it: one constraint row, saved as one limit.
TEST_F(VariableDialog, AnOperatorAndAValueTypedWithTabAreOneConstraint) {
  DialogOnV1 open;
  TKRVVariable& variable = open.variable;
  TdlgVariableEdit& dialog = open.dialog;
  QApplication::setActiveWindow(&dialog);
  ui::EditGrid& grid = *dialog.gridConstr;
  grid.setFocus();
  grid.SetCurrentCell(0, TdlgVariableEdit::colOperator);
  QTest::keyClick(&grid, Qt::Key_Return);  // drops the operator list down
  auto* list = grid.findChild<QComboBox*>();
  ASSERT_NE(list, nullptr);
  QTRY_VERIFY(list->view()->isVisible());
  QTest::keyClick(list->view(), Qt::Key_Down);
  QTest::keyClick(list->view(), Qt::Key_Down);
  QTest::keyClick(list->view(), Qt::Key_Return);
  EXPECT_FALSE(grid.IsEditing());
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.CurrentRow(), 0);
  EXPECT_EQ(grid.CurrentColumn(), TdlgVariableEdit::colValue);
  QTest::keyClicks(&grid, "2");
  ASSERT_NE(grid.InplaceLine(), nullptr);
  QTest::keyClick(grid.InplaceLine(), Qt::Key_Return);
  QCoreApplication::processEvents();  // Return commits through a queued call
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.CellText(0, TdlgVariableEdit::colOperator), "\u2265");
  EXPECT_EQ(grid.CellText(0, TdlgVariableEdit::colValue), "2");

  dialog.btnOK1->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(variable.ConstraintCount(), 1);
  ASSERT_EQ(variable.GetConstraint(0).LimitCount(), 1);
  EXPECT_EQ(variable.GetConstraint(0).GetLimit(0).LimitType(), TKRVLimitType::Ge);
  EXPECT_EQ(variable.GetConstraint(0).InclusionCount(), 0);
}

TEST_F(VariableDialog, RefusedEntriesKeepTheDialogOpenAndTheVariableUnchanged) {
  DialogOnV1 open("<var name=\"V1\" type=\"text\"/><var name=\"V2\" type=\"int\"/>");
  TKRVVariable& variable = open.variable;
  ui::ScriptedPresenter& presenter = open.presenter;
  TdlgVariableEdit& dialog = open.dialog;
  ui::EditGrid& grid = open.grid();
  ASSERT_TRUE(typeCell(grid, 0, TdlgVariableEdit::colValue, "'a'"));
  ASSERT_TRUE(typeCell(grid, 1, TdlgVariableEdit::colValue, "solid"));
  dialog.memComments->setPlainText("notes");
  dialog.pages->setCurrentWidget(dialog.tabOptions);
  grid.SetCurrentCell(0, 0);

  dialog.btnOK1->click();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(presenter.messages().last().text.startsWith("Since you've selected the \"text or symbol\""));
  EXPECT_EQ(dialog.pages->currentWidget(), dialog.tabConstraints);
  EXPECT_EQ(grid.CurrentRow(), 1);
  EXPECT_EQ(grid.CurrentColumn(), TdlgVariableEdit::colValue);
  EXPECT_EQ(open.problem.SaveToBytes(), open.before);

  grid.SetCellText(1, TdlgVariableEdit::colValue, "\"solid\"");
  for (const char* name : {" ", "V2"}) {
    dialog.edtName->setText(name);
    dialog.btnOK1->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(open.problem.SaveToBytes(), open.before);
  }
  EXPECT_EQ(presenter.messages()[1].text, "Variable name must be filled in.");
  EXPECT_EQ(presenter.messages()[2].text, "A component named V2 already exists");

  dialog.edtName->setText("V3");
  dialog.btnOK1->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(variable.Name(), "V3");
  EXPECT_EQ(variable.InstructorComments(), "notes");
}

// Rows: a value naming a variable that does not exist, one that closes a circle of two
// variables, one of three, one naming the variable itself, and sound ones (a chain, the
// same variable twice) x typed into a constraint cell (refused as the cell is left) and
// set in the grid then OK (refused at OK). The message names the missing variable or
// the circle; nothing is written.
TEST_F(VariableDialog, AValueNamingNoVariableOrClosingACircleIsRefusedWithItsName) {
  struct Row {
    const char* value;
    const char* message;  // empty: accepted
  } const rows[] = {
      {"~q+1", "Variable <q> does not exist."},
      {"~[q]*2", "Variable <q> does not exist."},
      {"~p+1", "Variable V1 would read its own value in a circle: V1 -> p -> V1."},
      {"~r-1", "Variable V1 would read its own value in a circle: V1 -> r -> p -> V1."},
      {"~V1+1", "Variable V1 would read its own value in a circle: V1 -> V1."},
      {"~s+~s", ""},
      {"3", ""},
  };
  const char* objects = R"(<var name="V1" type="int"/>)"
                        R"(<var name="p" type="int"><constraint><incl><expr>~V1+1</expr></incl></constraint></var>)"
                        R"(<var name="r" type="int"><constraint><incl><expr>~p*2</expr></incl></constraint></var>)"
                        R"(<var name="s" type="int"><constraint><incl><expr>4</expr></incl></constraint></var>)";
  for (const Row& row : rows) {
    for (const bool atOk : {false, true}) {
      SCOPED_TRACE(std::string(row.value) + (atOk ? " at OK" : " in the cell"));
      DialogOnV1 open(objects);
      ui::ScriptedPresenter& presenter = open.presenter;
      TdlgVariableEdit& dialog = open.dialog;
      ui::EditGrid& grid = open.grid();
      const bool refused = *row.message != 0;
      if (atOk) {
        ASSERT_TRUE(typeCell(grid, 0, TdlgVariableEdit::colValue, "1"));
        grid.SetCellText(0, TdlgVariableEdit::colValue, row.value);
      } else {
        EXPECT_EQ(typeCell(grid, 0, TdlgVariableEdit::colValue, row.value), !refused);
      }
      if (!atOk && refused) {
        ASSERT_FALSE(presenter.messages().isEmpty());
        EXPECT_EQ(presenter.messages().last().text.toStdString(), row.message);
        continue;
      }
      dialog.btnOK1->click();
      EXPECT_EQ(dialog.result() == QDialog::Accepted, !refused);
      if (refused) {
        ASSERT_FALSE(presenter.messages().isEmpty());
        EXPECT_EQ(presenter.messages().last().text.toStdString(), row.message);
        EXPECT_EQ(open.problem.SaveToBytes(), open.before);
      } else {
        EXPECT_TRUE(presenter.messages().isEmpty()) << presenter.messages().value(0).text.toStdString();
      }
    }
  }
}

TEST_F(VariableDialog, PictureWithFiveRows) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise(
      "<var name=\"V1\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"lt\">10</limit>"
      "</limits><incl><expr>2</expr><expr>5</expr></incl><excl><expr>3</expr></excl></constraint></var>"));
  TdlgVariableEdit dialog;
  dialog.LoadVariable(dynamic_cast<TKRVVariable&>(*problem.FindObject("V1")));
  dialog.show();
  QApplication::processEvents();
  ui::EditGrid& grid = *dialog.gridConstr;
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.CellText(0, TdlgVariableEdit::colOperator), "\u2265");
  EXPECT_EQ(grid.CellText(4, TdlgVariableEdit::colOperator), "\u2260");
  grid.SetCurrentCell(5, TdlgVariableEdit::colValue);
  EXPECT_EQ(dialog.size(), QSize(485, 597));
  const QImage picture = dialog.grab().toImage();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/variable_dialog.png")));
  // Inside the third data row's value cell, away from its text.
  const QRect cell = grid.visualRect(grid.model()->index(2, TdlgVariableEdit::colValue));
  const QPoint inside = grid.viewport()->mapTo(&dialog, cell.topRight() + QPoint(-6, cell.height() / 2));
  EXPECT_EQ(picture.pixelColor(inside), QColor(255, 255, 225));
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Run by hand under a real display to drive the dialogs with the mouse:
//   test_builder --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_ByHand*'
// Closes itself after KRV_BY_HAND_SECONDS (default 60) and prints what was saved.
TEST_F(VariableDialog, DISABLED_ByHand) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise(
      "<var name=\"V1\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"lt\">10</limit>"
      "</limits><incl><expr>2</expr><expr>5</expr></incl><excl><expr>3</expr></excl></constraint></var>"));
  TdlgVariableEdit dialog;
  dialog.LoadVariable(dynamic_cast<TKRVVariable&>(*problem.FindObject("V1")));
  ui::QtPresenter onScreen;
  ui::PresenterScope scope(onScreen);
  const int seconds = qEnvironmentVariableIntValue("KRV_BY_HAND_SECONDS");
  QTimer::singleShot((seconds > 0 ? seconds : 60) * 1000, &dialog, &QDialog::reject);
  const int result = dialog.exec();
  std::printf("result %d\n%s\n", result, problem.SaveToBytes().constData());
}

}  // namespace
}  // namespace krv
