// The number line and XY graph dialogs refuse an axis they cannot draw, with the
// reason at the field, as they refuse a text that does not parse; a range whose ends
// disagree is judged when both are entered, at OK, never against the partner's old value.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "builder/number_line_dialog.h"
#include "builder/xy_graph_dialog.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "document/problem.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

using Open = std::function<bool(TKRVProblem&)>;

struct Axis {
  const char* name;
  QString object;
  Open open;
  // The minimum and maximum fields of the axis in the open dialog.
  std::function<std::pair<QLineEdit*, QLineEdit*>(QDialog&)> fields;
};

struct Value {
  const char* name;
  bool atMinimum;
  QString text;
  QString reason;  // empty: taken
  bool atOK = false;  // a relation between the ends: refused at OK, not at the field
};

class AxisFaultDialogs : public ExerciseObjectsTest {
 protected:
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(AxisFaultDialogs, AnAxisThatCannotBeDrawnIsRefusedAtItsField) {
  const auto openLine = [](TKRVProblem& problem) {
    return EditNumberLineObject(problem, nullptr, problem.FindObject("G1"));
  };
  const auto openGraph = [](TKRVProblem& problem) {
    return EditXYGraphObject(problem, nullptr, problem.FindObject("G1"));
  };
  const QString graph =
      "<xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/><yaxis min=\"-10\" max=\"10\" "
      "tickspacing=\"1\"/></xygraph>";
  const auto graphFields = [](int tab) {
    return [tab](QDialog& d) {
      auto& dialog = static_cast<TdlgXYGraph&>(d);
      dialog.pageMain->setCurrentIndex(tab);
      const TdlgXYGraph::AxisControls& axis = tab == TdlgXYGraph::tabXAxis ? dialog.X : dialog.Y;
      return std::pair(axis.edtMin, axis.edtMax);
    };
  };
  const std::vector<Axis> axes = {
      {"number line", "<numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/></numberline>", openLine,
       [](QDialog& d) { auto& line = static_cast<TdlgNumberLine&>(d); return std::pair(line.edtXMin, line.edtXMax); }},
      {"graph x axis", graph, openGraph, graphFields(TdlgXYGraph::tabXAxis)},
      {"graph y axis", graph, openGraph, graphFields(TdlgXYGraph::tabYAxis)},
  };
  const std::vector<Value> values = {
      {"a minimum below the maximum", true, "5", ""},
      {"a minimum above the maximum", true, "20", "runs from 20 to 10", true},
      {"a maximum below the minimum", false, "-20", "runs from -10 to -20", true},
      {"a minimum that is no number", true, "\"abc\"", "is not a number"},
      {"a maximum from a variable that fails", false, "~bad", "conflict for variable <bad>"},
  };
  for (const Axis& axis : axes) {
    for (const Value& value : values) {
      SCOPED_TRACE(std::string(axis.name) + ", " + value.name);
      TKRVProblem problem;
      problem.LoadFromBytes(chart_dialog_test::Exercise(
          ("<var name=\"bad\" type=\"int\"><constraint><limits><limit type=\"ge\">5</limit><limit type=\"le\">1</limit>"
           "</limits></constraint></var>" + axis.object)
              .toUtf8()));
      const chart_dialog_test::Typed typed = chart_dialog_test::TypeIntoField(
          presenter, [&] { axis.open(problem); },
          [&](QDialog& dialog) {
            auto [minimum, maximum] = axis.fields(dialog);
            return value.atMinimum ? minimum : maximum;
          },
          value.text, true);
      if (value.reason.isEmpty()) {
        EXPECT_EQ(typed.refusal, "");
        EXPECT_EQ(typed.refusedAtOK, "");
        EXPECT_TRUE(typed.closed);
        continue;
      }
      EXPECT_FALSE(typed.closed);
      EXPECT_TRUE(typed.refusedAtOK.contains(value.reason)) << typed.refusedAtOK.toStdString();
      if (value.atOK) {
        EXPECT_EQ(typed.refusal, "");
        continue;
      }
      EXPECT_TRUE(typed.refusal.contains(value.reason)) << typed.refusal.toStdString();
      EXPECT_TRUE(typed.stayed);
    }
  }
}

}  // namespace
}  // namespace krv
