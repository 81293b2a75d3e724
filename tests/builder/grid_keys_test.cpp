// Every editable grid of the builder, typed into as the author types: a value, a key,
// the next value. What was typed stays where it was typed.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "answers/input_field.h"
#include "builder/input_field_dialog.h"
#include "builder/values_list.h"
#include "builder/variable_dialog.h"
#include "builder/xy_graph_dialog.h"
#include "builder_objects.h"
#include "charts/xy_graph.h"
#include "charts/xy_data_plots.h"
#include "chart_dialog_support.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// One grid of one dialog, open and ready for typing into its insert row.
struct GridUser {
  virtual ~GridUser() = default;
  virtual ui::EditGrid& Grid() = 0;
  virtual QWidget& Window() = 0;
  virtual int Column() const = 0;
  // Three values the column takes, in the order typed.
  virtual QStringList Values() const = 0;
  // What the edited object holds of the column after the typing.
  virtual QStringList Stored() = 0;
};

struct Problem {
  Problem(const QByteArray& bytes) { problem.LoadFromBytes(bytes); }
  TKRVProblem problem;
};

struct Solutions : Problem, GridUser {
  Solutions() : Problem(ObjectsExercise("<field name=\"S1\" rule=\"text\"/>")) {
    dialog.LoadField(dynamic_cast<TKRVInputField&>(*problem.FindObject("S1")));
    dialog.pageMain->setCurrentIndex(TdlgInputField::pageSolutions);
  }
  ui::EditGrid& Grid() override { return *dialog.gridSolutions; }
  QWidget& Window() override { return dialog; }
  int Column() const override { return TdlgInputField::colValue; }
  QStringList Values() const override { return {"\"compound\"", "\"compound interest\"", "\"interest\""}; }
  QStringList Stored() override {
    QStringList texts;
    for (int i = 0; i < dialog.WorkingCopy()->SolutionCount(); ++i) texts << dialog.WorkingCopy()->GetSolution(i).Text();
    return texts;
  }
  TdlgInputField dialog;
};

struct Constraints : Problem, GridUser {
  Constraints() : Problem(ObjectsExercise("<var name=\"V1\" type=\"int\"/>")) {
    dialog.LoadVariable(dynamic_cast<TKRVVariable&>(*problem.FindObject("V1")));
  }
  ui::EditGrid& Grid() override { return *dialog.gridConstr; }
  QWidget& Window() override { return dialog; }
  int Column() const override { return TdlgVariableEdit::colValue; }
  QStringList Values() const override { return {"11", "22", "33"}; }
  QStringList Stored() override {
    QStringList texts;
    for (int row = 0; row < Grid().RowCount(); ++row) texts << Grid().CellText(row, Column());
    return texts;
  }
  TdlgVariableEdit dialog;
};

struct ValueNames : Problem, GridUser {
  ValueNames() : Problem(ObjectsExercise({})) {
    list.SetProblem(&problem);
    list.LoadVariables();
  }
  ui::EditGrid& Grid() override { return *list.gridVars; }
  QWidget& Window() override { return list; }
  int Column() const override { return TfrmVarListMgr::colName; }
  QStringList Values() const override { return {"rate", "years", "total"}; }
  QStringList Stored() override {
    QStringList names;
    for (int row = 0; row < Grid().RowCount(); ++row) names << list.VariableAt(row)->Name();
    return names;
  }
  TfrmVarListMgr list;
};

struct DataPoints : Problem, GridUser {
  explicit DataPoints(const QByteArray& variables = {})
      : Problem(chart_dialog_test::Exercise(variables + "<xygraph name=\"X1\"><xaxis min=\"-10\" max=\"10\"/>"
                                                        "<yaxis min=\"-10\" max=\"10\"/></xygraph>")) {
    dialog.LoadGraph(dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")));
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    emit dialog.popAdd->triggered(dialog.mniAddPlotData);
  }
  ui::EditGrid& Grid() override { return *dialog.gridPlotData; }
  QWidget& Window() override { return dialog; }
  int Column() const override { return 0; }
  QStringList Values() const override { return {"1", "2", "3"}; }
  QStringList Stored() override {
    QStringList xs;
    auto* plot = dynamic_cast<TKRVXYPlotData*>(dialog.WorkGraph()->GetPlot(0));
    for (int i = 0; plot && i < plot->DataPointCount(); ++i) xs << plot->GetDataPoint(i).X.Text();
    return xs;
  }
  // The points as "{x,y}".
  QStringList Points() {
    QStringList points;
    auto* plot = dynamic_cast<TKRVXYPlotData*>(dialog.WorkGraph()->GetPlot(0));
    for (int i = 0; plot && i < plot->DataPointCount(); ++i)
      points << QStringLiteral("{%1,%2}").arg(plot->GetDataPoint(i).X.Text(), plot->GetDataPoint(i).Y.Text());
    return points;
  }
  TdlgXYGraph dialog;
};

struct Row {
  const char* grid;
  std::function<std::unique_ptr<GridUser>()> make;
  Qt::Key key;
  // Whether the key leads to the same column of the next row (else to the next cell
  // that takes typing, along the row).
  bool down;
};

class GridKeys : public ExerciseObjectsTest, public ::testing::WithParamInterface<Row> {
 protected:
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

template <class User>
std::function<std::unique_ptr<GridUser>()> make() {
  return [] { return std::make_unique<User>(); };
}

// Shows the grid's window with the focus in the grid, at the empty row's cell `column`.
void StartTyping(GridUser& user, int column) {
  user.Window().show();
  QApplication::setActiveWindow(&user.Window());
  user.Grid().setFocus();
  user.Grid().SetCurrentCell(0, column);
}

TEST_P(GridKeys, AValueTypedAndPostedIsNeverTypedOver) {
  const Row& row = GetParam();
  std::unique_ptr<GridUser> user = row.make();
  ui::EditGrid& grid = user->Grid();
  StartTyping(*user, user->Column());
  const auto type = [](const QString& text) {
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  };
  const auto press = [](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();  // Return commits through a queued call
  };
  const QStringList values = user->Values();
  type(values[0]);
  press(row.key);
  EXPECT_EQ(grid.CellText(0, user->Column()), values[0]);
  EXPECT_NE(std::pair(grid.CurrentRow(), grid.CurrentColumn()), std::pair(0, user->Column()));
  if (row.down) {
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_EQ(grid.CurrentColumn(), user->Column());
    EXPECT_TRUE(grid.IsInsertRow(1));
  }
  type(values[1]);
  press(row.key);
  if (!row.down) {
    // Along the row, the next value goes into another cell; the first stays.
    EXPECT_EQ(grid.CellText(0, user->Column()), values[0]);
    EXPECT_EQ(presenter.messages().size(), 0u);
    return;
  }
  type(values[2]);
  press(row.key);
  EXPECT_EQ(presenter.messages().size(), 0u);
  const QStringList cells{grid.CellText(0, user->Column()), grid.CellText(1, user->Column()),
                          grid.CellText(2, user->Column())};
  EXPECT_EQ(cells, values);
  EXPECT_EQ(user->Stored(), values);
  EXPECT_EQ(grid.RowCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    EveryGrid, GridKeys,
    ::testing::Values(Row{"AnswerSolutions", make<Solutions>(), Qt::Key_Return, true},
                      Row{"AnswerSolutions", make<Solutions>(), Qt::Key_Down, true},
                      Row{"AnswerSolutions", make<Solutions>(), Qt::Key_Tab, true},
                      Row{"VariableConstraints", make<Constraints>(), Qt::Key_Return, true},
                      Row{"VariableConstraints", make<Constraints>(), Qt::Key_Down, true},
                      Row{"VariableConstraints", make<Constraints>(), Qt::Key_Tab, false},
                      // (Enter in the values list posts the name and presses the list's
                      // default button, Close: it is walked by the rename road.)
                      Row{"ValuesListNames", make<ValueNames>(), Qt::Key_Down, true},
                      Row{"ValuesListNames", make<ValueNames>(), Qt::Key_Tab, false},
                      Row{"GraphDataPoints", make<DataPoints>(), Qt::Key_Return, true},
                      Row{"GraphDataPoints", make<DataPoints>(), Qt::Key_Down, true},
                      Row{"GraphDataPoints", make<DataPoints>(), Qt::Key_Tab, false}),
    [](const ::testing::TestParamInfo<Row>& info) {
      const char* key = info.param.key == Qt::Key_Return ? "Enter" : info.param.key == Qt::Key_Down ? "Down" : "Tab";
      return std::string(info.param.grid) + key;
    });

// Rows typed cell by cell, as the author fills a table: a value, Tab, a value, Enter.
// Enter goes on at the cell where the row was begun, so each row keeps its values. A
// constraint row is begun at its operator list, which is picked, not typed into: Enter
// goes on down the value column.
struct RowByRow {
  const char* grid;
  std::function<std::unique_ptr<GridUser>()> make;
  int begin;             // the column each row is begun at
  QList<QStringList> rows;  // the words typed into each row, Tab between them, Enter after
  int next;              // the column Enter leads to in the next row
};

class GridRows : public ExerciseObjectsTest, public ::testing::WithParamInterface<RowByRow> {
 protected:
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_P(GridRows, EnterAfterARowGoesOnWhereTheRowWasBegun) {
  const RowByRow& c = GetParam();
  std::unique_ptr<GridUser> user = c.make();
  ui::EditGrid& grid = user->Grid();
  StartTyping(*user, c.begin);
  const auto press = [](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();  // Return commits through a queued call
  };
  for (int row = 0; row < c.rows.size(); ++row) {
    for (int i = 0; i < c.rows[row].size(); ++i) {
      if (i > 0) press(Qt::Key_Tab);
      for (const QChar ch : c.rows[row][i]) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    }
    press(Qt::Key_Return);
    EXPECT_EQ(grid.CurrentRow(), row + 1);
    EXPECT_EQ(grid.CurrentColumn(), c.next);
  }
  EXPECT_EQ(presenter.messages().size(), 0u);
  EXPECT_EQ(grid.RowCount(), c.rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    EveryGridOfSeveralColumns, GridRows,
    ::testing::Values(
        RowByRow{"GraphDataPoints", make<DataPoints>(), 0, {{"1", "10"}, {"2", "20"}, {"3", "30"}}, 0},
        RowByRow{"VariableConstraints", make<Constraints>(), TdlgVariableEdit::colOperator, {{"", "11"}, {"22"}, {"33"}},
                 TdlgVariableEdit::colValue}),
    [](const ::testing::TestParamInfo<RowByRow>& info) { return std::string(info.param.grid); });

// The author's walk in a new points plot: 1 Tab ~f1 Enter 2 Tab ~f2 Enter 3 Tab ~f3 Enter.
TEST_F(ExerciseObjectsTest, PointsTypedRowByRowKeepTheirRows) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  QByteArray variables;
  for (const char* name : {"f1", "f2", "f3"})
    variables += QByteArray("<var name=\"") + name + "\" type=\"int\"><constraint><incl><expr>2</expr></incl></constraint></var>";
  DataPoints user(variables);
  StartTyping(user, 0);
  for (const char* key : {"1", "\t", "~f1", "\n", "2", "\t", "~f2", "\n", "3", "\t", "~f3", "\n"}) {
    const QString text = QString::fromLatin1(key);
    if (text == "\t" || text == "\n") {
      QTest::keyClick(QApplication::focusWidget(), text == "\t" ? Qt::Key_Tab : Qt::Key_Return);
      QCoreApplication::processEvents();
      continue;
    }
    for (const QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
  }
  EXPECT_EQ(user.Points(), (QStringList{"{1,~f1}", "{2,~f2}", "{3,~f3}"}));
  EXPECT_EQ(presenter.messages().size(), 0u);
  for (const auto& record : presenter.records()) ADD_FAILURE() << ui::describe(record).toStdString();
}

}  // namespace
}  // namespace krv
