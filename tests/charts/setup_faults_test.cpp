// An axis or value that cannot be drawn truly is not drawn at all where the exercise
// shows it: the control gives way to "!ERROR" with the reason as its hint.
#include <QLabel>
#include <gtest/gtest.h>

#include "chart_test_support.h"
#include "document/control_info.h"
#include "document/err_label.h"
#include "document/object_manager.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

struct Row {
  const char* what;
  QString object;  // the element, named G1
  QString reason;  // a part of the hint; empty when the control is drawn
};

TEST(SetupFaults, EveryAxisThatCannotBeDrawnShowsErrorWithItsReason) {
  const QString numberLine = "<numberline name=\"G1\"><axis min=\"%1\" max=\"%2\" tickspacing=\"1\"/></numberline>";
  const QString graph = "<xygraph name=\"G1\"><xaxis min=\"%1\" max=\"%2\" tickspacing=\"1\"/>"
                        "<yaxis min=\"%3\" max=\"%4\" tickspacing=\"1\"/></xygraph>";
  const std::vector<Row> rows = {
      {"number line drawn", numberLine.arg("-10", "10"), ""},
      {"number line reversed", numberLine.arg("5", "-20"), "the number line runs from 5 to -20"},
      {"number line empty range", numberLine.arg("3", "3"), "the number line runs from 3 to 3"},
      {"number line minimum not a number", numberLine.arg("abc", "10"), "Error in object G1 setting min: "},
      {"number line maximum from a failing variable", numberLine.arg("0", "~bad"), "Error in object G1 setting max: "},
      {"graph drawn", graph.arg("-6", "6", "-6", "6"), ""},
      {"graph x reversed", graph.arg("6", "-6", "-6", "6"), "the x axis runs from 6 to -6"},
      {"graph y reversed", graph.arg("-6", "6", "6", "-6"), "the y axis runs from 6 to -6"},
      {"graph minimum not a number", graph.arg("-6", "6", "abc", "6"), "Error in object G1 setting ymin: "},
      {"graph maximum from a failing variable", graph.arg("-6", "~bad", "-6", "6"), "Error in object G1 setting xmax: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ui::ScriptedPresenter presenter;
    ui::PresenterScope scope(presenter);
    TKRVProblem problem;
    problem.LoadFromBytes(test::ExerciseOf("<var name=\"bad\" type=\"int\"><constraint><limits><limit type=\"ge\">5</limit>"
                                           "<limit type=\"le\">1</limit></limits></constraint></var>" +
                                           row.object));
    rt::RichView view;
    problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><control name=\"G1\"/></document></rvxml>");
    ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
    QWidget* control = problem.ObjectManager().Controls(0)->control;
    auto* label = dynamic_cast<TErrLabel*>(control);
    if (row.reason.isEmpty()) {
      EXPECT_EQ(label, nullptr) << control->toolTip().toStdString();
      continue;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "!ERROR: G1");
    EXPECT_TRUE(label->toolTip().contains(row.reason)) << label->toolTip().toStdString();
  }
}

}  // namespace
}  // namespace krv
