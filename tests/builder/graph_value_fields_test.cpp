// The graph dialog refuses at its field a value the graph cannot draw, in this draw or
// in another: a point's coordinate in the points grid (the cell is marked with the
// reason), a region's seed, a function, a tick spacing. Leaving the field or cell says it
// there with no box; OK says it in a box and keeps the dialog open.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "builder/item_list.h"
#include "builder/xy_graph_dialog.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

class GraphValueFields : public ExerciseObjectsTest {
 protected:
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};

  // f3 drawn from 1 to 10, 3 in the builder's draw.
  void Load() {
    problem.LoadFromBytes(chart_dialog_test::Exercise(
        "<var name=\"f3\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"le\">10</limit>"
        "</limits></constraint></var><xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/><yaxis "
        "min=\"-10\" max=\"10\" tickspacing=\"1\"/><plot type=\"function\" fx=\"x\"/><plot type=\"data\"><data><pt "
        "x=\"1\" y=\"2\"/></data></plot><region x=\"1\" y=\"5\" color=\"clLime\" xoff=\"0\" yoff=\"0\"/></xygraph>"));
    auto* f3 = dynamic_cast<TKRVVariable*>(problem.FindObject("f3"));
    ASSERT_NE(f3, nullptr);
    f3->SetValue(Variant(3.0));
  }

  TKRVProblem problem;
};

struct Value {
  const char* name;
  QString coordinate, function, spacing;  // the text typed into each kind of field
  QString reason;                         // empty: taken; else one of its "|" parts is said
  bool overDraws = false;
};

const std::vector<Value> kValues = {
    {"sound", "~f3", "x+~f3", "~f3", ""},
    // (a function reads every other name as a mistake for x)
    {"a name that is no variable", "abc", "abc", "abc", "abc|must be a function of x"},
    {"no such variable", "~nope", "x+~nope", "~nope", "nope"},
    {"failing in some draws", "sqrt(4-~f3)", "x+sqrt(4-~f3)", "5-~f3", "", true},
};

bool Says(const QString& message, const QString& reasons) {
  for (const QString& reason : reasons.split(u'|'))
    if (message.contains(reason)) return true;
  return false;
}

const std::vector<std::pair<const char*, chart_dialog_test::Ending>> kEndings = {
    {"Tab", chart_dialog_test::Ending::Tab}, {"Enter", chart_dialog_test::Ending::Enter}};

// Rows: the points grid's x and y cells x the values x Tab / Enter out of the cell, then OK.
TEST_F(GraphValueFields, APointThatCannotBeDrawnMarksItsCellAndIsSaidAtOK) {
  for (const int column : {0, 1}) {
    for (const Value& value : kValues) {
      for (const auto& [endingName, ending] : kEndings) {
        SCOPED_TRACE(std::string(column == 0 ? "x" : "y") + ", " + value.name + ", " + endingName);
        Load();
        QString mark, under, atOK;
        bool boxed = false, closed = false;
        presenter.answerDialog([&](QDialog& d) {
          auto& dialog = static_cast<TdlgXYGraph&>(d);
          dialog.show();
          QApplication::setActiveWindow(&dialog);
          dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
          dialog.lboxFunctions->Select(1);
          dialog.ShowPlot();
          ui::EditGrid& grid = *dialog.gridPlotData;
          grid.setFocus();
          grid.SetCurrentCell(0, column);
          grid.StartEdit();
          grid.SetEditorText(value.coordinate);
          QTest::keyClick(grid.InplaceLine(), ending == chart_dialog_test::Ending::Tab ? Qt::Key_Tab : Qt::Key_Return);
          QCoreApplication::processEvents();  // Return commits through a queued call
          boxed = !presenter.messages().isEmpty();
          mark = grid.CellFault(0, column);
          under = dialog.pnlFaults->isVisible() ? dialog.pnlFaults->text() : QString();
          EXPECT_EQ(grid.CellText(0, column), value.coordinate) << "the text is kept as typed";
          dialog.btnOK1->click();
          closed = !dialog.isVisible();
          if (!presenter.messages().isEmpty()) atOK = presenter.messages().back().text;
          if (!closed) EXPECT_EQ(grid.CurrentColumn(), column);
          return closed ? dialog.result() : static_cast<int>(QDialog::Rejected);
        });
        EditXYGraphObject(problem, nullptr, problem.FindObject("G1"));
        presenter.clear();
        EXPECT_FALSE(boxed) << "leaving a cell opens no box";
        if (value.reason.isEmpty() && !value.overDraws) {
          EXPECT_EQ(mark, "");
          EXPECT_TRUE(closed) << atOK.toStdString();
          continue;
        }
        EXPECT_TRUE(Says(mark, value.reason)) << mark.toStdString();
        EXPECT_EQ(mark.contains(" draws, as when f3 = "), value.overDraws) << mark.toStdString();
        EXPECT_TRUE(under.contains(mark)) << under.toStdString();
        EXPECT_FALSE(closed);
        EXPECT_TRUE(atOK.startsWith(QStringLiteral("Row 1 of the points, %1: ").arg(column == 0 ? "x" : "y")))
            << atOK.toStdString();
        EXPECT_TRUE(atOK.contains(mark)) << atOK.toStdString();
      }
    }
  }
}

// Rows: region seed x, function text, x tick spacing x the values x Tab / Enter / OK.
TEST_F(GraphValueFields, ASeedFunctionOrSpacingThatCannotBeDrawnIsRefusedAtItsField) {
  struct Field {
    const char* name;
    std::function<QLineEdit*(QDialog&)> pick;
    QString Value::*text;
  };
  const std::vector<Field> fields = {
      {"region seed x",
       [](QDialog& d) {
         auto& dialog = static_cast<TdlgXYGraph&>(d);
         dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabRegions);
         dialog.lboxRegions->Select(0);
         dialog.ShowRegion();
         return dialog.edtRegionX;
       },
       &Value::coordinate},
      {"function",
       [](QDialog& d) {
         auto& dialog = static_cast<TdlgXYGraph&>(d);
         dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
         dialog.lboxFunctions->Select(0);
         dialog.ShowPlot();
         return dialog.edtPlotFuncExpr;
       },
       &Value::function},
      {"x tick spacing",
       [](QDialog& d) {
         auto& dialog = static_cast<TdlgXYGraph&>(d);
         dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabXAxis);
         return dialog.X.edtTickSpacing;
       },
       &Value::spacing},
  };
  std::vector<std::pair<const char*, chart_dialog_test::Ending>> endings = kEndings;
  endings.push_back({"OK", chart_dialog_test::Ending::None});
  for (const Field& field : fields) {
    for (const Value& value : kValues) {
      for (const auto& [endingName, ending] : endings) {
        SCOPED_TRACE(std::string(field.name) + ", " + value.name + ", " + endingName);
        Load();
        const chart_dialog_test::Typed typed = chart_dialog_test::TypeIntoField(
            presenter, [&] { EditXYGraphObject(problem, nullptr, problem.FindObject("G1")); }, field.pick,
            value.*field.text, true, ending);
        presenter.clear();
        if (value.reason.isEmpty() && !value.overDraws) {
          EXPECT_EQ(typed.refusal, "");
          EXPECT_TRUE(typed.closed) << typed.refusedAtOK.toStdString();
          continue;
        }
        EXPECT_FALSE(typed.closed);
        EXPECT_TRUE(Says(typed.refusedAtOK, value.reason)) << typed.refusedAtOK.toStdString();
        EXPECT_EQ(typed.refusedAtOK.contains(" draws, as when f3 = "), value.overDraws)
            << typed.refusedAtOK.toStdString();
        if (ending == chart_dialog_test::Ending::None) continue;
        EXPECT_TRUE(Says(typed.refusal, value.reason)) << typed.refusal.toStdString();
        EXPECT_EQ(typed.boxed, ending == chart_dialog_test::Ending::Enter);
        EXPECT_EQ(typed.stayed, ending == chart_dialog_test::Ending::Enter);
      }
    }
  }
}

}  // namespace
}  // namespace krv
