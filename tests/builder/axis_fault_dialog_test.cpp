// The number line and XY graph dialogs refuse an axis they cannot draw, with the
// reason at the field, as they refuse a text that does not parse; a range whose ends
// disagree is judged when both are entered, at OK, never against the partner's old value.
#include <QApplication>
#include <QRegularExpression>
#include <array>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "builder/bar_chart_dialog.h"
#include "builder/number_line_dialog.h"
#include "builder/xy_graph_dialog.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "core/random.h"
#include "document/problem.h"
#include "expr/variable.h"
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

// An axis field over the variables is judged by every value it can take, not by the one
// this draw gave (f3 drawn from 1 to 10, 3 now): its own value when it is left, on Enter
// and at OK, the relation of the ends at OK; the message says in how many draws it fails
// and with which values. Table: XY graph x and y axes, number line, bar chart axis x
// minimum, maximum, tick spacing x plain sound, plain faulty, over the variables sound in
// every draw, faulty in some draws, faulty in all x Tab out of the field, Enter, OK.
TEST_F(AxisFaultDialogs, AnAxisFieldOverTheVariablesIsJudgedByEveryDraw) {
  struct Dialog {
    const char* name;
    QString object;
    std::function<bool(TKRVProblem&)> open;
    // The minimum, maximum and tick spacing fields, their page shown.
    std::function<std::array<QLineEdit*, 3>(QDialog&)> fields;
  };
  const auto graphFields = [](int tab) {
    return [tab](QDialog& d) {
      auto& dialog = static_cast<TdlgXYGraph&>(d);
      dialog.pageMain->setCurrentIndex(tab);
      const TdlgXYGraph::AxisControls& axis = tab == TdlgXYGraph::tabXAxis ? dialog.X : dialog.Y;
      return std::array{axis.edtMin, axis.edtMax, axis.edtTickSpacing};
    };
  };
  const auto openGraph = [](TKRVProblem& problem) { return EditXYGraphObject(problem, nullptr, problem.FindObject("G1")); };
  const QString graph = "<xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/><yaxis min=\"-10\" "
                        "max=\"10\" tickspacing=\"1\"/></xygraph>";
  const std::vector<Dialog> dialogs = {
      {"graph x axis", graph, openGraph, graphFields(TdlgXYGraph::tabXAxis)},
      {"graph y axis", graph, openGraph, graphFields(TdlgXYGraph::tabYAxis)},
      {"number line", "<numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/></numberline>",
       [](TKRVProblem& problem) { return EditNumberLineObject(problem, nullptr, problem.FindObject("G1")); },
       [](QDialog& d) {
         auto& line = static_cast<TdlgNumberLine&>(d);
         return std::array{line.edtXMin, line.edtXMax, line.edtXTickSpacing};
       }},
      {"bar chart axis",
       "<barchart name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/><bar value=\"0\" text=\"Rent\"/>"
       "<bar value=\"1\" text=\"Food\"/></barchart>",
       [](TKRVProblem& problem) { return EditBarChartObject(problem, nullptr, problem.FindObject("G1")); },
       [](QDialog& d) {
         auto& bars = static_cast<TdlgBarChart&>(d);
         bars.pageMain->setCurrentIndex(TdlgBarChart::pageAxis);
         return std::array{bars.edtXMin, bars.edtXMax, bars.edtXTickSpacing};
       }},
  };
  enum class Judged { Taken, AtField, AtOK };
  struct Value {
    const char* name;
    std::array<QString, 3> texts;      // for the minimum, maximum, tick spacing
    std::array<Judged, 3> judged;      // where each is refused
    std::array<QString, 3> reasons;
    bool overDraws;                    // the message counts the draws that fail
  };
  const std::vector<Value> values = {
      {"plain sound", {"-5", "5", "2"}, {Judged::Taken, Judged::Taken, Judged::Taken}, {}, false},
      {"plain faulty", {"\"abc\"", "\"abc\"", "0"}, {Judged::AtField, Judged::AtField, Judged::AtField},
       // The bar chart reads its ends as numbers itself.
       {"is not a number|Could not convert", "is not a number|Could not convert", "the spacing 0 draws no tick"}, false},
      {"sound in every draw", {"~f3-20", "~f3+20", "~f3"}, {Judged::Taken, Judged::Taken, Judged::Taken}, {}, false},
      {"faulty in some draws", {"~f3+5", "20-~f3*5", "5-~f3"}, {Judged::AtOK, Judged::AtOK, Judged::AtField},
       {"its minimum must be below its maximum", "its minimum must be below its maximum", "draws no tick"}, true},
      {"faulty in every draw", {"~f3+20", "-~f3-20", "-~f3"}, {Judged::AtOK, Judged::AtOK, Judged::AtField},
       {"its minimum must be below its maximum", "its minimum must be below its maximum", "draws no tick"}, false},
  };
  const std::array<const char*, 3> fieldNames = {"minimum", "maximum", "tick spacing"};
  const std::vector<std::pair<const char*, chart_dialog_test::Ending>> endings = {
      {"Tab", chart_dialog_test::Ending::Tab},
      {"Enter", chart_dialog_test::Ending::Enter},
      {"OK", chart_dialog_test::Ending::None}};
  // One of the reasons "|" parts.
  const auto says = [](const QString& message, const QString& reasons) {
    for (const QString& reason : reasons.split(u'|'))
      if (message.contains(reason)) return true;
    return false;
  };
  for (const Dialog& dialog : dialogs) {
    for (size_t f = 0; f < 3; ++f) {
      for (const Value& value : values) {
        for (const auto& [endingName, ending] : endings) {
          SCOPED_TRACE(std::string(dialog.name) + ", " + fieldNames[f] + ", " + value.name + ", " + endingName);
          TKRVProblem problem;
          problem.LoadFromBytes(chart_dialog_test::Exercise(
              ("<var name=\"f3\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit "
               "type=\"le\">10</limit></limits></constraint></var>" + dialog.object)
                  .toUtf8()));
          auto* f3 = dynamic_cast<TKRVVariable*>(problem.FindObject("f3"));
          ASSERT_NE(f3, nullptr);
          f3->SetValue(Variant(3.0));
          const chart_dialog_test::Typed typed = chart_dialog_test::TypeIntoField(
              presenter, [&] { dialog.open(problem); }, [&](QDialog& d) { return dialog.fields(d)[f]; },
              value.texts[f], true, ending);
          const Judged judged = value.judged[f];
          if (judged == Judged::Taken) {
            EXPECT_EQ(typed.refusal, "");
            EXPECT_TRUE(typed.closed) << typed.refusedAtOK.toStdString();
            continue;
          }
          EXPECT_FALSE(typed.closed);
          EXPECT_TRUE(says(typed.refusedAtOK, value.reasons[f])) << typed.refusedAtOK.toStdString();
          EXPECT_EQ(typed.refusedAtOK.contains(" draws, as when f3 = "), value.overDraws) << typed.refusedAtOK.toStdString();
          if (judged == Judged::AtOK || ending == chart_dialog_test::Ending::None) {
            EXPECT_EQ(typed.refusal, "");
            EXPECT_FALSE(typed.boxed);
            continue;
          }
          EXPECT_TRUE(says(typed.refusal, value.reasons[f])) << typed.refusal.toStdString();
          EXPECT_EQ(typed.refusal.contains(" draws, as when f3 = "), value.overDraws) << typed.refusal.toStdString();
          // Enter asks for the check and gets a box; leaving the field gets none, and the
          // focus goes where the author sent it.
          EXPECT_EQ(typed.boxed, ending == chart_dialog_test::Ending::Enter);
          EXPECT_EQ(typed.stayed, ending == chart_dialog_test::Ending::Enter);
          EXPECT_EQ(f3->GetValue().toDouble(), 3.0) << "the builder's own draw stays";
        }
      }
    }
  }
}

// A normal curve has no page of its own in the graph dialog (it is read from the
// exercise): its mean and standard deviation are judged with the whole graph at OK, over
// the same 20 draws, and the question names the draws and values that fail. Rows: mean,
// standard deviation x plain sound, plain faulty, over the variables sound in every
// draw, faulty in some draws (f3 is 3 now), faulty in all.
TEST_F(AxisFaultDialogs, ANormalCurveOverTheVariablesIsJudgedByEveryDrawAtOK) {
  struct Row {
    const char* name;
    QString mean, sd;
    QString reason;  // empty: taken
    bool overDraws = false;
  };
  const std::vector<Row> rows = {
      {"plain sound", "0", "1", ""},
      {"plain faulty sd", "0", "0", "the standard deviation is 0; it must be above 0"},
      {"plain faulty mean", "\"abc\"", "1", "the mean \"abc\": Could not convert"},
      {"sd sound in every draw", "0", "~f3", ""},
      {"mean sound in every draw", "~f3/10", "1", ""},
      {"sd faulty in some draws", "0", "5-~f3", "it must be above 0", true},
      {"mean faulty in some draws", "sqrt(4-~f3)", "1", "the mean", true},
      {"sd faulty in every draw", "0", "-~f3", "it must be above 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TKRVProblem problem;
    problem.LoadFromBytes(chart_dialog_test::Exercise(
        ("<var name=\"f3\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"le\">10</limit>"
         "</limits></constraint></var><xygraph name=\"G1\"><xaxis min=\"-4\" max=\"4\" tickspacing=\"1\"/><yaxis "
         "min=\"0\" max=\"0.5\" tickspacing=\"0.1\"/><plot type=\"normal\" mu=\"" + row.mean.toHtmlEscaped() +
         "\" sd=\"" + row.sd.toHtmlEscaped() + "\"/></xygraph>")
            .toUtf8()));
    auto* f3 = dynamic_cast<TKRVVariable*>(problem.FindObject("f3"));
    ASSERT_NE(f3, nullptr);
    f3->SetValue(Variant(3.0));
    QString asked;
    bool closed = false;
    presenter.answer(ui::Answer::No);
    presenter.answerDialog([&](QDialog& d) {
      auto& dialog = static_cast<TdlgXYGraph&>(d);
      dialog.show();
      dialog.btnOK1->click();
      closed = !dialog.isVisible();
      if (!presenter.messages().isEmpty()) asked = presenter.messages().back().text;
      return closed ? dialog.result() : static_cast<int>(QDialog::Rejected);
    });
    EditXYGraphObject(problem, nullptr, problem.FindObject("G1"));
    presenter.clear();
    if (row.reason.isEmpty()) {
      EXPECT_TRUE(closed);
      EXPECT_EQ(asked, "");
      continue;
    }
    EXPECT_FALSE(closed) << "the question answered No";
    EXPECT_TRUE(asked.contains(row.reason)) << asked.toStdString();
    EXPECT_EQ(asked.contains(" draws, as when f3 = "), row.overDraws) << asked.toStdString();
  }
}

// A value that fails with many values over the draws is said with the three met most
// often and a count of the rest, so the box stays readable: tick spacing 4-~f3 fails with
// seven values (f3 from 4 to 10).
TEST_F(AxisFaultDialogs, AValueFailingWithManyValuesIsSaidWithTheMostFrequentThree) {
  TKRVProblem problem;
  problem.LoadFromBytes(chart_dialog_test::Exercise(
      "<var name=\"f3\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"le\">10</limit>"
      "</limits></constraint></var><numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/></numberline>"));
  auto* f3 = dynamic_cast<TKRVVariable*>(problem.FindObject("f3"));
  ASSERT_NE(f3, nullptr);
  f3->SetValue(Variant(3.0));
  SeedRandom(7);  // the draws judged: more than three failing values among them
  const chart_dialog_test::Typed typed = chart_dialog_test::TypeIntoField(
      presenter, [&] { EditNumberLineObject(problem, nullptr, problem.FindObject("G1")); },
      [](QDialog& d) { return static_cast<TdlgNumberLine&>(d).edtXTickSpacing; }, "4-~f3");
  EXPECT_EQ(typed.refusal.count(" draws, as when f3 = "), 3) << typed.refusal.toStdString();
  EXPECT_TRUE(typed.refusal.contains(QRegularExpression("In \\d+ more of the 20 draws it fails with other values.$")))
      << typed.refusal.toStdString();
}

// The draws that judge a value are made in a copy of the exercise and the generator is
// given back after them: the value is judged by the same draws at its field and at OK, and
// the builder's next draw is the one it would have been. Rows: number line, graph x axis,
// bar chart axis; a tick spacing faulty in some draws, left with Tab, then OK.
TEST_F(AxisFaultDialogs, AValueIsJudgedByTheSameDrawsAtItsFieldAndAtOK) {
  struct Row {
    const char* name;
    QString object;
    Open open;
    std::function<QLineEdit*(QDialog&)> field;
  };
  const std::vector<Row> rows = {
      {"number line", "<numberline name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/></numberline>",
       [](TKRVProblem& problem) { return EditNumberLineObject(problem, nullptr, problem.FindObject("G1")); },
       [](QDialog& d) { return static_cast<TdlgNumberLine&>(d).edtXTickSpacing; }},
      {"graph x axis",
       "<xygraph name=\"G1\"><xaxis min=\"-10\" max=\"10\" tickspacing=\"1\"/><yaxis min=\"-10\" max=\"10\" "
       "tickspacing=\"1\"/></xygraph>",
       [](TKRVProblem& problem) { return EditXYGraphObject(problem, nullptr, problem.FindObject("G1")); },
       [](QDialog& d) {
         auto& dialog = static_cast<TdlgXYGraph&>(d);
         dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabXAxis);
         return dialog.X.edtTickSpacing;
       }},
      {"bar chart axis",
       "<barchart name=\"G1\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/><bar value=\"0\" text=\"Rent\"/></barchart>",
       [](TKRVProblem& problem) { return EditBarChartObject(problem, nullptr, problem.FindObject("G1")); },
       [](QDialog& d) {
         auto& bars = static_cast<TdlgBarChart&>(d);
         bars.pageMain->setCurrentIndex(TdlgBarChart::pageAxis);
         return bars.edtXTickSpacing;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TKRVProblem problem;
    problem.LoadFromBytes(chart_dialog_test::Exercise(
        ("<var name=\"f3\" type=\"int\"><constraint><limits><limit type=\"ge\">1</limit><limit type=\"le\">10</limit>"
         "</limits></constraint></var>" + row.object)
            .toUtf8()));
    auto* f3 = dynamic_cast<TKRVVariable*>(problem.FindObject("f3"));
    ASSERT_NE(f3, nullptr);
    f3->SetValue(Variant(3.0));
    SeedRandom(7);
    const std::mt19937_64 before = RandomEngine();
    const chart_dialog_test::Typed typed = chart_dialog_test::TypeIntoField(
        presenter, [&] { row.open(problem); }, row.field, "5-~f3", true, chart_dialog_test::Ending::Tab);
    EXPECT_TRUE(typed.refusal.contains(" draws, as when f3 = ")) << typed.refusal.toStdString();
    EXPECT_EQ(typed.refusedAtOK.toStdString(), typed.refusal.toStdString());
    EXPECT_TRUE(RandomEngine() == before) << "the generator's next number kept";
    EXPECT_EQ(f3->GetValue().toDouble(), 3.0) << "the builder's own draw stays";
  }
}

}  // namespace
}  // namespace krv
