#include "builder/values_list.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QRegularExpression>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "builder/variable_dialog.h"
#include "core/variant.h"
#include "document/named_object.h"
#include "builder_objects.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "fake_surface.h"
#include "document/control_info.h"
#include "document/err_label.h"
#include "platform/richtext/rich_edit.h"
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
  // How the author deletes a variable: by the Delete action (its question answered OK)
  // or by the grid's row delete.
  enum class Way { DeleteAction, GridRow };
  TKRVVariable* Variable(const char* name) { return static_cast<TKRVVariable*>(problem.FindObject(name)); }
  void Delete(const char* name, Way way) {
    const int row = list.RowOf(Variable(name));
    list.gridVars->SetCurrentCell(row, List::colName);
    if (way == Way::DeleteAction) {
      presenter.answer(ui::Answer::Ok);
      list.actVarDelete->trigger();
    } else {
      list.gridVars->DeleteRow(row);
    }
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

// Every kind of place an exercise refers to a variable from, each with the text that
// the place holds after "a" became "len".
struct VariableUse {
  const char* place;
  const char* object;  // the object holding the place
  const char* xml;     // its element
  const char* renamed;  // a text its element holds after the rename
};

const VariableUse kVariableUses[] = {
    {"expression of a variable", "b", R"(<var name="b" type="int"><constraint><incl><expr>~a*6</expr></incl></constraint></var>)", "~len*6"},
    {"constraint limits", "c", R"(<var name="c" type="int"><constraint><limits><limit type="ge">~a</limit><limit type="le">~a+9</limit></limits></constraint></var>)", "~len+9"},
    {"solution", "S1", R"(<field name="S1" rule="anyform"><solution><expr>(~a)/6</expr></solution></field>)", "(~len)/6"},
    {"message condition", "S2", R"(<field name="S2"><solution><expr>1</expr></solution><msgwrong cw="50" ch="0"><expr>~S2.response &lt; ~a</expr></msgwrong></field>)", "&lt; ~len"},
    {"formula markup", "F1", R"(<formula name="F1" dofunc="1"><expr>r = 2*~a</expr></formula>)", "r = 2*~len"},
    {"plot", "X1", R"(<xygraph name="X1" title="y = ~a x"><xaxis min="-6" max="6"/><yaxis min="-6" max="6"/><plot type="function" fx="~a*x"><Interaction xaxis="1"><Param varname="a" min="1" max="3" inc="1"/></Interaction></plot><region x="~a" y="1" color="clRed"/><label x="~a" y="-~a" text="P"/></xygraph>)", R"(fx="~len*x")"},
    {"region", "X1", nullptr, R"(<region x="~len")"},
    {"point", "X1", nullptr, R"(y="-~len")"},
    {"slider of an interaction", "X1", nullptr, R"(varname="len")"},
    {"pie chart value", "P1", R"(<piechart name="P1"><data desc="N" color="clBlue" value="~a"/><data desc="S" color="clRed" value="3"/></piechart>)", R"(value="~len")"},
    {"bar chart value", "B1", R"(<BarChart name="B1"><axis min="0" max="100"/><bar color="clBlue" value="~a+1" text="Mon"/></BarChart>)", R"(value="~len+1")"},
    {"figure expression", "FIG1", R"(<figure name="FIG1" width="200" height="100"><line name="L" originx="0" originy="0" length="~a*10" color="clBlack"/></figure>)", R"(length="~len*10")"},
    {"choice text", "M1", R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>~a apples</text></document></rvxml></answer><answer><rvxml><document stringtags="0"><text>none</text></document></rvxml></answer></multchoice>)", "~len apples"},
    {"name followed by letters", "d", R"(<var name="d" type="text"><constraint><incl><expr>"~ab"</expr></incl></constraint></var>)", "~[len]b"},
};

QString WrittenObject(TKRVProblem& problem, const QString& name) {
  TKRVNamedObject* object = problem.FindObject(name);
  if (!object) return {};
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  object->SaveToStream(stream);
  return QString::fromUtf8(stream.data());
}

QByteArray AllUses() {
  QByteArray objects = variable("a", "int", "3");
  for (const VariableUse& use : kVariableUses)
    if (use.xml) objects += use.xml;
  return objects;
}

// The author renames the variable in its Name cell with the keyboard.
TEST_F(ValuesList, ARenameIsFollowedEverywhereTheExerciseRefersToTheVariable) {
  Load(AllUses());
  list.show();
  list.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  ui::EditGrid& grid = *list.gridVars;
  grid.setFocus();
  grid.SetCurrentCell(list.RowOf(static_cast<TKRVVariable*>(problem.FindObject("a"))), List::colName);
  QTest::keyClick(&grid, Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(line, nullptr);
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(line, "len");
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();  // the grid ends the edit after the key
  ASSERT_NE(problem.FindObject("len"), nullptr);
  ASSERT_EQ(problem.FindObject("a"), nullptr);

  for (const VariableUse& use : kVariableUses) {
    const QString written = WrittenObject(problem, use.object);
    EXPECT_TRUE(written.contains(QString::fromUtf8(use.renamed))) << use.place << ": " << written.toStdString();
  }
  const QString saved = QString::fromUtf8(problem.SaveToBytes());
  EXPECT_FALSE(saved.contains(QRegularExpression("~a\\b"))) << saved.toStdString();
  EXPECT_FALSE(saved.contains("varname=\"a\""));
  // The values follow the new name: b is six times len, S1's solution len/6.
  problem.ObjectManager().GenerateValues();
  Variant len, b, d;
  problem.ObjectManager().GetValue("len", false, len);
  problem.ObjectManager().GetValue("b", false, b);
  problem.ObjectManager().GetValue("d", false, d);
  EXPECT_EQ(b.toDouble(), 6 * len.toDouble());
  EXPECT_EQ(d.toText(), "3b");

  // One Undo gives the variable its name back everywhere.
  ASSERT_TRUE(list.actUndo->isEnabled());
  QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(problem.FindObject("a"), nullptr);
  const QString back = QString::fromUtf8(problem.SaveToBytes());
  EXPECT_FALSE(back.contains("~len") || back.contains("[len]") || back.contains("\"len\"")) << back.toStdString();
  EXPECT_EQ(back.count("~a"), saved.count("~len"));
  EXPECT_FALSE(list.actUndo->isEnabled());
}

// A delete in the list is one change the author can take back, wherever the variable
// was placed, and it leaves the text editors' own undo as it was.
TEST_F(ValuesList, ADeleteIsUndoneAndTheEditorsKeepTheirUndo) {
  enum class Place { Nowhere, EditorText, ReadOnlyText };
  for (const Place place : {Place::Nowhere, Place::EditorText, Place::ReadOnlyText}) {
    for (const Way way : {Way::DeleteAction, Way::GridRow}) {
      SCOPED_TRACE(testing::Message() << "place " << static_cast<int>(place) << ", way " << static_cast<int>(way));
      Load(variable("a", "int", "7") + variable("b"));
      rt::RichEdit editor;
      rt::RichView view;
      const QString content = "<rvxml><document stringtags=\"0\"><control name=\"a\"/></document></rvxml>";
      if (place == Place::EditorText) problem.LoadContentXML(editor, content);
      if (place == Place::ReadOnlyText) problem.LoadContentXML(view, content);
      editor.insertText("typed before");
      ASSERT_TRUE(editor.canUndo());

      Delete("a", way);
      ASSERT_EQ(problem.FindObject("a"), nullptr);
      EXPECT_TRUE(editor.canUndo());
      if (place == Place::EditorText) {
        ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
        auto* mark = dynamic_cast<TErrLabel*>(problem.ObjectManager().Controls(0)->control.data());
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->text(), "a not found");
      } else {
        EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
      }

      ASSERT_TRUE(list.actUndo->isEnabled());
      EXPECT_EQ(list.actUndo->text(), "Undo Delete");
      list.actUndo->trigger();
      auto* back = dynamic_cast<TKRVVariable*>(problem.FindObject("a"));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(Names(), (QStringList{"a", "b"}));
      EXPECT_TRUE(QString::fromUtf8(problem.SaveToBytes()).contains("<expr>7</expr>"));
      EXPECT_FALSE(list.actUndo->isEnabled());
      if (place == Place::EditorText) {
        problem.ObjectManager().RefreshControls(editor, nullptr);
        ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
        EXPECT_EQ(problem.ObjectManager().Controls(0)->object, back);
      }
      // What was typed before the delete is still undone by the editor.
      ASSERT_TRUE(editor.canUndo());
      editor.undo();
      EXPECT_FALSE(QString::fromUtf8(problem.SaveToBytes()).contains("typed before"));
      problem.LoadFromBytes(ObjectsExercise({}));
    }
  }
}

TEST_F(ValuesList, DeletingAVariableInUseNamesItsUsersFirst) {
  Load(AllUses());
  rt::RichView view;
  problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><control name=\"a\"/></document></rvxml>");
  list.gridVars->SetCurrentCell(list.RowOf(static_cast<TKRVVariable*>(problem.FindObject("a"))), List::colName);
  presenter.answer(ui::Answer::Cancel);
  list.actVarDelete->trigger();
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages().back().text.toStdString(),
            "Variable a is used by b, c, S1, S2, F1, X1, P1, B1, FIG1, M1, d.\n\n"
            "Are you sure you want to delete variable: a ?");
  EXPECT_NE(problem.FindObject("a"), nullptr);
}

// Rows: deleted by the Delete action and by the grid's row delete x a variable that uses
// the deleted one directly (b) and one that uses that one (c). Neither shows the value
// made from the deleted variable; Undo Delete gives both their values again.
TEST_F(ValuesList, AVariableUsingADeletedOneNoLongerShowsItsOldValue) {
  for (const Way way : {Way::DeleteAction, Way::GridRow}) {
    SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way));
    Load(variable("a", "int", "7") + variable("b", "int", "~a+1") + variable("c", "int", "~b*2"));
    const auto value = [&](const char* name) { return list.gridVars->CellText(list.RowOf(Variable(name)), List::colValue); };
    ASSERT_EQ(value("b"), "8");
    ASSERT_EQ(value("c"), "16");
    Delete("a", way);
    ASSERT_EQ(problem.FindObject("a"), nullptr);
    EXPECT_NE(value("b"), "8");
    EXPECT_NE(value("c"), "16");

    list.actUndo->trigger();
    EXPECT_EQ(value("b"), "8");
    EXPECT_EQ(value("c"), "16");
  }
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
