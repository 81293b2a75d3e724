// The chart dialogs refuse at the field a value the chart could not draw as it is, with
// the reason, through the one check the charts use at play.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "builder/bar_chart_dialog.h"
#include "builder/item_list.h"
#include "builder/pie_chart_dialog.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

struct ValueField {
  const char* name;
  QString object;
  std::function<bool(TKRVProblem&)> open;
  // Shows the field's page and selects its slice or bar.
  std::function<QLineEdit*(QDialog&)> field;
};

struct TypedValue {
  const char* name;
  QString text;
  // What the refusal says, per field in the order of the fields' table; empty: taken;
  // "OK:" first: a relation between the axis ends, refused at OK rather than at the field.
  std::vector<QString> reasons;
};

// A click on the list's line, as the author picks a slice or bar.
void ClickLine(ItemList& list, int line) {
  const QRect rect = list.visualRect(list.model()->index(line, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

class ChartValueDialogs : public ExerciseObjectsTest {
 protected:
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(ChartValueDialogs, AValueThatCannotBeDrawnIsRefusedAtItsFieldWithTheReason) {
  const QString pie = "<piechart name=\"G1\"><legend visible=\"true\"/><data desc=\"Rent\" value=\"40\"/>"
                      "<data desc=\"Food\" value=\"60\"/></piechart>";
  const QString bars = "<barchart name=\"G1\"><axis min=\"0\" max=\"100\" tickspacing=\"10\"/>"
                       "<bar value=\"40\" text=\"Rent\"/><bar value=\"60\" text=\"Food\"/></barchart>";
  const auto openPie = [](TKRVProblem& problem) { return EditPieChartObject(problem, nullptr, problem.FindObject("G1")); };
  const auto openBars = [](TKRVProblem& problem) { return EditBarChartObject(problem, nullptr, problem.FindObject("G1")); };
  const auto barAxis = [](bool minimum) {
    return [minimum](QDialog& d) {
      auto& dialog = static_cast<TdlgBarChart&>(d);
      dialog.pageMain->setCurrentIndex(TdlgBarChart::pageAxis);
      return minimum ? dialog.edtXMin : dialog.edtXMax;
    };
  };
  const std::vector<ValueField> fields = {
      {"pie slice value", pie, openPie,
       [](QDialog& d) {
         auto& dialog = static_cast<TdlgPieChart&>(d);
         dialog.pageMain->setCurrentIndex(TdlgPieChart::pageData);
         ClickLine(*dialog.lboxPiePieces, 1);
         return dialog.edtPieceValue;
       }},
      {"bar value", bars, openBars,
       [](QDialog& d) {
         auto& dialog = static_cast<TdlgBarChart&>(d);
         dialog.pageMain->setCurrentIndex(TdlgBarChart::pageBars);
         ClickLine(*dialog.lboxFunctions, 1);
         return dialog.edtPlotFuncExpr;
       }},
      {"bar axis minimum", bars, openBars, barAxis(true)},
      {"bar axis maximum", bars, openBars, barAxis(false)},
  };
  const std::vector<TypedValue> values = {
      {"a fine value", "50", {"", "", "", ""}},
      {"above the axis", "4979", {"", "Food: the value 4979 is above the value axis, which ends at 100",
                                  "OK:runs from 4979 to 100", ""}},
      {"negative", "-30", {"Food: the value -30 is negative", "Food: the value -30 is below the value axis", "",
                           "OK:runs from 0 to -30"}},
      {"no number", "\"abc\"", {"Food: Could not convert", "Food: Could not convert", "Could not convert",
                                "Could not convert"}},
      {"a name that is no variable", "abc", {"Food: Error evaluating expression: abc",
                                             "Food: Error evaluating expression: abc", "Error evaluating expression: abc",
                                             "Error evaluating expression: abc"}},
      {"a failing variable", "~bad", {"conflict for variable <bad>", "conflict for variable <bad>",
                                      "conflict for variable <bad>", "conflict for variable <bad>"}},
      {"a text that does not read", "xyz+", {"invalid", "invalid", "invalid", "invalid"}},
  };
  for (size_t f = 0; f < fields.size(); ++f) {
    const ValueField& field = fields[f];
    for (const TypedValue& value : values) {
      SCOPED_TRACE(std::string(field.name) + ", " + value.name);
      const QString& reason = value.reasons[f];
      TKRVProblem problem;
      problem.LoadFromBytes(chart_dialog_test::Exercise(
          ("<var name=\"bad\" type=\"int\"><constraint><limits><limit type=\"ge\">5</limit><limit type=\"le\">1</limit>"
           "</limits></constraint></var>" + field.object)
              .toUtf8()));
      const chart_dialog_test::Typed typed =
          chart_dialog_test::TypeIntoField(presenter, [&] { field.open(problem); }, field.field, value.text, true);
      if (reason.isEmpty()) {
        EXPECT_EQ(typed.refusal, "");
        EXPECT_TRUE(typed.closed) << typed.refusedAtOK.toStdString();
        continue;
      }
      EXPECT_FALSE(typed.closed);
      if (reason.startsWith("OK:")) {
        EXPECT_EQ(typed.refusal, "");
        EXPECT_TRUE(typed.refusedAtOK.contains(reason.mid(3))) << typed.refusedAtOK.toStdString();
        continue;
      }
      EXPECT_TRUE(typed.refusal.contains(reason)) << typed.refusal.toStdString();
      EXPECT_TRUE(typed.stayed);
    }
  }
}

// A value over the variables is judged by every value it can take, not by the one this
// draw gave: with f3 drawn from 1 to 10 and 3 now, ~f3+5 on an axis that ends at 10 is
// refused at its field, the message naming the values that fail; a value sound in every
// draw is taken. Rows: pie slice and bar value x sound in every draw / in some.
TEST_F(ChartValueDialogs, AValueOverTheVariablesIsJudgedByEveryDraw) {
  const QString variable = "<var name=\"f3\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit>"
                           "<limit type=\"le\">10</limit></limits></constraint></var>";
  const QString pie = "<piechart name=\"G1\"><legend visible=\"true\"/><data desc=\"Rent\" value=\"40\"/>"
                      "<data desc=\"Food\" value=\"60\"/></piechart>";
  const QString bars = "<barchart name=\"G1\"><axis min=\"0\" max=\"10\" tickspacing=\"1\"/>"
                       "<bar value=\"4\" text=\"Rent\"/><bar value=\"6\" text=\"Food\"/></barchart>";
  const auto pieField = [](QDialog& d) {
    auto& dialog = static_cast<TdlgPieChart&>(d);
    dialog.pageMain->setCurrentIndex(TdlgPieChart::pageData);
    ClickLine(*dialog.lboxPiePieces, 1);
    return dialog.edtPieceValue;
  };
  const auto barField = [](QDialog& d) {
    auto& dialog = static_cast<TdlgBarChart&>(d);
    dialog.pageMain->setCurrentIndex(TdlgBarChart::pageBars);
    ClickLine(*dialog.lboxFunctions, 1);
    return dialog.edtPlotFuncExpr;
  };
  const auto openPie = [](TKRVProblem& problem) { return EditPieChartObject(problem, nullptr, problem.FindObject("G1")); };
  const auto openBars = [](TKRVProblem& problem) { return EditBarChartObject(problem, nullptr, problem.FindObject("G1")); };
  struct Row {
    const char* name;
    QString object;
    std::function<bool(TKRVProblem&)> open;
    std::function<QLineEdit*(QDialog&)> field;
    QString text;
    double now;      // f3 in the builder's draw: the value is sound in it
    QString reason;  // empty: taken
  };
  const std::vector<Row> rows = {
      {"bar sound in every draw", bars, openBars, barField, "~f3", 3, ""},
      {"bar above the axis in some draws", bars, openBars, barField, "~f3+5", 3, "is above the value axis, which ends at 10"},
      {"pie sound in every draw", pie, openPie, pieField, "~f3", 3, ""},
      {"pie negative in some draws", pie, openPie, pieField, "~f3-5", 9, "is negative"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TKRVProblem problem;
    problem.LoadFromBytes(chart_dialog_test::Exercise((variable + row.object).toUtf8()));
    auto* f3 = dynamic_cast<TKRVVariable*>(problem.FindObject("f3"));
    ASSERT_NE(f3, nullptr);
    f3->SetValue(Variant(row.now));
    const chart_dialog_test::Typed typed =
        chart_dialog_test::TypeIntoField(presenter, [&] { row.open(problem); }, row.field, row.text, true);
    if (row.reason.isEmpty()) {
      EXPECT_EQ(typed.refusal, "");
      EXPECT_TRUE(typed.closed) << typed.refusedAtOK.toStdString();
      continue;
    }
    EXPECT_TRUE(typed.refusal.contains(row.reason)) << typed.refusal.toStdString();
    EXPECT_TRUE(typed.refusal.contains(" draws, as when f3 = ")) << typed.refusal.toStdString();
    EXPECT_FALSE(typed.closed);
    EXPECT_TRUE(typed.refusedAtOK.contains(row.reason)) << typed.refusedAtOK.toStdString();
    // The builder's own draw is left as it was.
    EXPECT_EQ(f3->GetValue().toDouble(), row.now);
  }
}

}  // namespace
}  // namespace krv
