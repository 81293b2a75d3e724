#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <cmath>

#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "charts/number_line_cursor.h"
#include "charts/point_cursor.h"
#include "chart_test_support.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "graph/graph_axis.h"
#include "graph/graph_label.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

constexpr const char* kLine = R"(<NumberLine name="X2"><axis min="-10" max="10" tickspacing="1"/></NumberLine>)";

// Number line X2 and cursor NC1 placed in one text, the line first, 600 pixels wide.
struct PlacedLineCursor : ::testing::Test {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
  TQXNumberLine* line = nullptr;
  TKRVNumberLineEdit* field = nullptr;

  QWidget* place(const QString& name) {
    QString stored = name;
    QWidget* control = problem.ObjectManager().CreateObjectControl(view, stored, {});
    auto item = std::make_unique<rt::ControlItem>(control);
    item->text = stored;
    view.document().append(std::move(item));
    problem.ObjectManager().RefreshControls(view, control);
    return control;
  }
  void show(const QString& cursorAttributes, const QString& points) {
    problem.LoadFromBytes(test::ExerciseOf(QString(kLine) + "<nlcursor name=\"NC1\" graph=\"X2\" show=\"1\" " +
                                           cursorAttributes + "><points>" + points + "</points></nlcursor>"));
    view.setStyles(problem.SharedStyleSheet());
    line = dynamic_cast<TQXNumberLine*>(place("X2"));
    ASSERT_TRUE(line);
    line->resize(600, line->height());
    line->RebuildPicture();
    field = dynamic_cast<TKRVNumberLineEdit*>(place("NC1"));
    ASSERT_TRUE(field);
  }
  TKRVNumberLineCursor& cursor() { return *dynamic_cast<TKRVNumberLineCursor*>(problem.FindObject("NC1")); }
  TKRVXYPointCursor& point() { return *cursor().ActivePointCursor(); }
  TKRVControlInfo& record() { return *problem.ObjectManager().FindControlInfo(field); }
  void moveTo(double x) { point().MoveTo(bsDrag, x, 0); }
  void key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(line, &press);
  }
  int check() { return cursor().CheckAnswer(record()); }
  QString fieldText() { return field->Text(); }
};

TEST_F(PlacedLineCursor, ToleranceComesFromTheSettingOrTheFormatsDecimals) {
  struct Case {
    const char* attributes;
    const char* correct;
    double response;
    bool right;
  };
  const Case cases[] = {
      {R"(format="#.##" increment="0.001")", "1.25", 1.255, true},
      {R"(format="#.##" increment="0.001")", "1.25", 1.27, false},
      {R"(format="#" increment="0.01")", "1.25", 1.26, false},
      {R"(format="#" increment="0.01")", "1.25", 1.25, true},
      {R"(tolerance="0.5" format="#.##" increment="0.1")", "3", 3.5, true},
      {R"(tolerance="0.5" format="#.##" increment="0.1")", "3", 3.6, false},
  };
  for (const Case& c : cases) {
    show(c.attributes, QStringLiteral("<pt x=\"9\"/><pt x=\"%1\"/>").arg(c.correct));
    moveTo(c.response);
    EXPECT_EQ(check(), c.right ? 0 : 5) << c.attributes << " " << c.response;
    EXPECT_EQ(cursor().IsCorrect(), c.right);
  }
}

TEST_F(PlacedLineCursor, PastTheLeftEndThePointIsMinusInfinity) {
  show(R"(format="#.#" increment="0.5")", R"(<pt x="-&amp;inf;"/>)");
  TQXGraphAxis& axis = line->Axis();
  moveTo(-12);
  EXPECT_TRUE(std::isinf(point().LocationX()) && point().LocationX() < 0);
  EXPECT_EQ(point().ViewX(), axis.PixelMin() - 10);
  EXPECT_EQ(fieldText(), "-&inf;");
  EXPECT_EQ(check(), 0);

  xml::Document state = xml::Document::parse("<state/>");
  cursor().SaveState(state.documentElement());
  EXPECT_EQ(state.documentElement().toXml(), R"(<state><data value="-INF"/></state>)");
  cursor().Response = 0;
  cursor().LoadState(state.documentElement().firstChildElementNoCase(u"data"));
  EXPECT_TRUE(std::isinf(cursor().Response) && cursor().Response < 0);

  // Right steps back onto the axis minimum, then by the increment.
  key(Qt::Key_Right);
  EXPECT_EQ(point().LocationX(), -10);
  EXPECT_EQ(fieldText(), "-10.0");  // a number mask keeps its decimals
  key(Qt::Key_Right);
  EXPECT_EQ(point().LocationX(), -9.5);
  EXPECT_EQ(check(), 5);  // every finite point is wrong
  moveTo(9.99);
  EXPECT_EQ(check(), 5);

  // Past the right end: plus infinity.
  moveTo(15);
  EXPECT_EQ(point().ViewX(), axis.PixelMax() + 10);
  EXPECT_EQ(fieldText(), "&inf;");
}

TEST_F(PlacedLineCursor, ArrowKeysStepByTheIncrementOrTheTickSpacing) {
  show("", R"(<pt x="1"/>)");
  moveTo(0);
  key(Qt::Key_Right);
  EXPECT_EQ(point().LocationX(), 1);
  key(Qt::Key_Up);
  EXPECT_EQ(point().LocationY(), 0);
  moveTo(2.3);
  EXPECT_EQ(point().LocationX(), 2);  // snapped as a drag is

  show(R"(increment="0.5")", R"(<pt x="1"/>)");
  moveTo(0);
  key(Qt::Key_Left);
  EXPECT_EQ(point().LocationX(), -0.5);

  // An increment that fails to evaluate steps by 1, not by nothing.
  show(R"(increment="~missing")", R"(<pt x="1"/>)");
  EXPECT_EQ(point().SnapIntervalX(), 1);
}

TEST_F(PlacedLineCursor, PromptsReferenceAndDuplicates) {
  show(R"(format="#")", R"(<pt x="2"/>)");
  EXPECT_EQ(cursor().GetReference(), "?");
  point().SetFocused(true);
  EXPECT_EQ(cursor().CursorInstruction(record()), "Use the arrow keys to plot your point, then click Check Answer.");
  point().SetFocused(false);
  EXPECT_EQ(cursor().CursorInstruction(record()),
            "Click Check Answer, or click on the point to select it for moving or deleting.");
  place("NC1");
  ASSERT_FALSE(presenter.messages().isEmpty());
  EXPECT_EQ(presenter.messages().last().text, "Attempt to create two NumberLine-Cursors at the same time.");

  QString output = "NC1.output";
  auto* shown = dynamic_cast<TKRVNumberLineEdit*>(problem.ObjectManager().CreateObjectControl(view, output, {}));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Text(), "2");
}

TEST_F(PlacedLineCursor, AWrongFinishMarksTheRightValueInRedPastTheEnd) {
  show(R"(format="#")", R"(<pt x="-&amp;inf;"/>)");
  moveTo(3);
  EXPECT_EQ(check(), 5);
  cursor().Finish(record());
  EXPECT_EQ(cursor().ActivePointCursor(), nullptr);
  TQXGraphLabel* mark = cursor().ActiveMarkLabel();
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->Tag(), -1);
  EXPECT_EQ(mark->SymbolColor(), rtl::RGB(191, 35, 36));
  line->RebuildPicture();
  EXPECT_EQ(mark->XToPixel(mark->LocationX()), line->Axis().PixelMin() - 10);
  // The mark stays through a refresh of the line.
  int offset = 0;
  problem.FindObject("X2")->RefreshControl(view, line, offset);
  EXPECT_EQ(line->GetLabelCount(), 1);
}

TEST(NumberLineCursorPlay, AnswersWithNumbersAndInfinities) {
  const QString sample = KRV_SOURCE_DIR "/examples/number_line.krvex";
  test::ToolRun run = test::runKrvtool({"play", sample, "--answer", "NC1=-INF", "--press", "check"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("correct picture=")) << run.out.toStdString();
  run = test::runKrvtool({"play", sample, "--answer", "NC1=-12", "--press", "check"});
  EXPECT_TRUE(run.out.contains("correct picture=")) << run.out.toStdString();
  run = test::runKrvtool({"play", sample, "--answer", "NC1=3", "--press", "check"});
  EXPECT_FALSE(run.out.contains("correct picture=")) << run.out.toStdString();
  run = test::runKrvtool({"play", sample, "--answer", "NC1=abc"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("NC1 takes a number, INF or -INF")) << run.err.toStdString();
}

}  // namespace
}  // namespace krv
