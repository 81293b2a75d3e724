#include "builder/values_list.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "builder/variable_dialog.h"
#include "builder_objects.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "fake_surface.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

using List = TfrmVarListMgr;

QByteArray variable(const char* name, const char* type = "int", const char* value = "4") {
  return QByteArray("<var name=\"") + name + "\" type=\"" + type + "\"><constraint><incl><expr>" + value +
         "</expr></incl></constraint></var>";
}

class ValuesList : public ExerciseObjectsTest {
 protected:
  void Load(const QByteArray& objects) {
    problem.LoadFromBytes(ObjectsExercise(objects));
    list.SetProblem(&problem);
    list.LoadVariables();
  }
  QStringList Names() {
    QStringList names;
    for (int row = 0; row < list.gridVars->RowCount(); ++row) names << list.gridVars->CellText(row, List::colName);
    return names;
  }
  bool TypeName(int row, const QString& text) {
    ui::EditGrid& grid = *list.gridVars;
    grid.SetCurrentCell(row, List::colName);
    grid.StartEdit();
    grid.SetEditorText(text);
    return grid.EndEdit();
  }

  TKRVProblem problem;
  List list;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(ValuesList, ListsSortedAndRenamesInPlace) {
  Load(variable("b") + variable("A", "real", "2.5") + variable("c", "text", "\"hi\""));
  list.show();
  EXPECT_EQ(Names(), (QStringList{"A", "b", "c"}));
  EXPECT_EQ(list.gridVars->CellText(0, List::colType), "Decimal");
  EXPECT_EQ(list.gridVars->CellText(1, List::colValue), "4");

  EXPECT_FALSE(TypeName(1, "  "));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages().back().text, "Item must have a name.");
  list.gridVars->SetEditorText("A");
  EXPECT_FALSE(list.gridVars->EndEdit());
  EXPECT_EQ(presenter.messages().size(), 2);
  EXPECT_TRUE(presenter.messages().back().text.contains("already exists")) << presenter.messages().back().text.toStdString();
  list.gridVars->SetEditorText("b");
  EXPECT_TRUE(list.gridVars->EndEdit());
  EXPECT_NE(problem.FindObject("b"), nullptr);

  EXPECT_TRUE(TypeName(1, "rate"));
  EXPECT_NE(problem.FindObject("rate"), nullptr);
  EXPECT_EQ(problem.FindObject("b"), nullptr);

  // Type, format, link group and notes edited in their cells.
  list.gridVars->SetCellText(1, List::colType, "Decimal");
  EXPECT_EQ(static_cast<TKRVVariable*>(problem.FindObject("rate"))->VarType(), TKRVVarType::Real);
  list.gridVars->SetCellText(1, List::colFormat, "-.##");
  list.gridVars->SetCellText(1, List::colLinkId, "G1");
  list.gridVars->SetCellText(1, List::colNotes, "the rate");
  auto* rate = static_cast<TKRVVariable*>(problem.FindObject("rate"));
  EXPECT_EQ(rate->GetFormat(), "-.##");
  EXPECT_EQ(rate->Group(), "G1");
  EXPECT_EQ(rate->InstructorComments(), "the rate");
}

TEST_F(ValuesList, DuplicateSelectsTheCopyAndDeleteAsksAndRemovesControls) {
  Load(variable("b") + variable("A") + variable("c"));
  rt::RichView view;
  problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><control name=\"b\"/></document></rvxml>");
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
  list.gridVars->SetCurrentCell(1, List::colName);
  list.actDuplicate->trigger();
  const int copyRow = list.gridVars->CurrentRow();
  ASSERT_NE(list.VariableAt(copyRow), nullptr);
  EXPECT_NE(list.VariableAt(copyRow)->Name(), "b");
  EXPECT_EQ(list.gridVars->RowCount(), 4);

  list.gridVars->SetCurrentCell(list.RowOf(static_cast<TKRVVariable*>(problem.FindObject("b"))), List::colName);
  presenter.answer(ui::Answer::Cancel);
  list.actVarDelete->trigger();
  EXPECT_NE(problem.FindObject("b"), nullptr);
  presenter.answer(ui::Answer::Ok);
  list.actVarDelete->trigger();
  ASSERT_EQ(presenter.messages().size(), 2);
  EXPECT_EQ(presenter.messages().back().text, "Are you sure you want to delete variable: b ?");
  EXPECT_EQ(presenter.messages().back().buttons, ui::Buttons::OkCancel);
  EXPECT_EQ(problem.FindObject("b"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(list.gridVars->RowCount(), 3);

  Load({});
  EXPECT_EQ(list.gridVars->RowCount(), 0);
  EXPECT_FALSE(list.actVarDelete->isEnabled());
}

TEST_F(ValuesList, AMathVariableKeepsItsDialogAndTypeButNotItsFormat) {
  Load(variable("M", "math", "1+1") + variable("N"));
  EXPECT_EQ(list.gridVars->CellText(0, List::colType), "Mathematica");
  const QString refusal = "This object is not available for editing.\n\rVisit the Help section for more information.";
  list.gridVarsButtonClick(0, List::colName);
  list.gridVarsButtonClick(0, List::colConstraints);
  list.gridVars->SetCurrentCell(0, List::colType);
  EXPECT_TRUE(list.gridVarsKeyDown(Qt::Key_Return));
  ASSERT_EQ(presenter.messages().size(), 3);
  for (const auto& message : presenter.messages()) EXPECT_EQ(message.text, refusal);
  EXPECT_TRUE(presenter.records().size() == 3);  // no dialog opened

  list.gridVars->SetCellText(0, List::colFormat, "-.#");
  list.gridVars->SetCellText(0, List::colLinkId, "G");
  auto* math = static_cast<TKRVVariable*>(problem.FindObject("M"));
  EXPECT_EQ(math->GetFormat(), "-.#");
  EXPECT_EQ(math->Group(), "G");
  EXPECT_TRUE(math->IsMathKind());

  // An ordinary variable's dialog opens on its Name button, saving at once.
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = static_cast<TdlgVariableEdit&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.btnOK1->text(), "Save");
    EXPECT_EQ(dialog.pages->currentIndex(), 0);
    dialog.btnOK1->click();
    return dialog.result();
  });
  list.gridVarsButtonClick(1, List::colName);
  EXPECT_EQ(presenter.records().back().kind, ui::ScriptedPresenter::Kind::Dialog);
}

TEST_F(ValuesList, AddCancelledLeavesNothingAndCloseCallsTheReturnEvent) {
  Load(variable("A"));
  presenter.answerDialog(int(QDialog::Rejected));
  list.actAddVariable->trigger();
  EXPECT_EQ(list.gridVars->RowCount(), 1);
  TKRVProblem::NamedObjectList variables;
  problem.ListVariables(variables);
  EXPECT_EQ(variables.size(), 1u);

  FakeSurface surface(problem);
  list.SetEditor(&surface);
  int returned = 0;
  list.OnReturn = [&](List&) { ++returned; };
  list.show();
  list.btnHelp1->click();
  list.btnOK1->click();
  EXPECT_EQ(returned, 1);
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(surface.topics, QStringList{"varlist"});
}

TEST_F(ValuesList, PictureOfThirtyVariables) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/variables-30.krvex"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  problem.LoadFromBytes(file.readAll());
  list.SetProblem(&problem);
  list.HideBackButton();
  list.LoadVariables();
  list.resize(860, 560);
  list.show();
  EXPECT_EQ(list.gridVars->RowCount(), 30);
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(list.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/values_list.png")));
}

}  // namespace
}  // namespace krv
