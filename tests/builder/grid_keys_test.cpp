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
  DataPoints()
      : Problem(chart_dialog_test::Exercise("<xygraph name=\"X1\"><xaxis min=\"-10\" max=\"10\"/>"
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

TEST_P(GridKeys, AValueTypedAndPostedIsNeverTypedOver) {
  const Row& row = GetParam();
  std::unique_ptr<GridUser> user = row.make();
  ui::EditGrid& grid = user->Grid();
  user->Window().show();
  QApplication::setActiveWindow(&user->Window());
  grid.setFocus();
  grid.SetCurrentCell(0, user->Column());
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

}  // namespace
}  // namespace krv
