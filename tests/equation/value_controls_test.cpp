/*
 * Checks what the controls for an exercise's variables and arrays show: text, tint, size and hint,
 * both in play and in the builder. Fixture tests load objects from an XML string, then have show()
 * create the control for a reference such as A1.7 and refresh it through its object. The builder
 * and show-names switches belong to the shared problem, so a test sets them before the refresh
 * that is to use them. The last test works without the fixture and renders a sample exercise into
 * picture files.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "equation/krv_formula_label.h"
#include "equation/math_image_control.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

QByteArray exercise(const QString& objects) {
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

// V1 has a digit-grouping mask, BAD fails to evaluate and NONE is empty. FillArray(3,10,1) gives
// three items from 10 in steps of 1, so A1 holds 1, 10, 11, 12, 2: five items, which puts item 7
// out of bounds.
const QString kVariables = QStringLiteral(
    R"x(<var name="V1" type="int" format="#,###"><constraint><incl><expr>1234</expr></incl></constraint></var>)x"
    R"x(<var name="BAD" type="int"><constraint><incl><expr>1/0</expr></incl></constraint></var>)x"
    R"x(<var name="NONE" type="text"><constraint><incl><expr>''</expr></incl></constraint></var>)x"
    R"x(<var name="M" type="math"><constraint><incl><expr>'x^2'</expr></incl></constraint></var>)x"
    R"x(<array name="A1"><data expr="1"/><data expr="FillArray(3,10,1)"/><data expr="2"/></array>)x");

struct ValueControls : testing::Test {
  ValueControls() {
    problem.LoadFromBytes(exercise(kVariables));
    view.setStyles(problem.SharedStyleSheet());
    view.resize(600, 300);
  }
  // The control of the reference, placed and refreshed as a control item does.
  template <typename Control>
  Control& show(const QString& reference) {
    QWidget* control = problem.CreateObjectControlFor(view, reference);
    auto* typed = dynamic_cast<Control*>(control);
    EXPECT_NE(typed, nullptr) << reference.toStdString();
    // An ASSERT macro cannot be used in a function that returns a reference, so a throw ends the
    // test before a null control is dereferenced.
    if (!typed) throw std::runtime_error("no control");
    int offset = 0;
    // Objects are found by the part before the first dot: A1 refreshes the control of A1.7, and V1
    // that of V1.unf.
    problem.FindObject(reference.section(u'.', 0, 0))->RefreshControl(view, control, offset);
    return *typed;
  }

  // Members are destroyed in reverse order, so the problem outlives the view that takes its styles
  // and controls from it.
  TKRVProblem problem;
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  // Declared after the presenter it refers to, so it is gone first. It is already in place when
  // the constructor body loads the exercise.
  ui::PresenterScope scope{presenter};
};

TEST_F(ValueControls, AVariableShowsItsValueOrWhyItHasNone) {
  auto& value = show<TMathImageControl>("V1");
  EXPECT_EQ(value.Text(), "@CNUM{1234}");
  EXPECT_TRUE(value.Transparent());
  EXPECT_FALSE(value.isEnabled());
  EXPECT_TRUE(value.AutoSize());
  EXPECT_GT(value.width(), 1);
  EXPECT_EQ(show<TMathImageControl>("V1.unf").Text(), "1234");

  auto& failed = show<TMathImageControl>("BAD");
  EXPECT_EQ(failed.Text(), "!ERROR");
  EXPECT_TRUE(failed.toolTip().contains("1/0")) << failed.toolTip().toStdString();

  auto& empty = show<TMathImageControl>("NONE");
  // In play an empty value takes no room, unlike in the builder.
  EXPECT_EQ(empty.size(), QSize(0, 0));
  EXPECT_FALSE(empty.AutoSize());
}

TEST_F(ValueControls, InTheBuilderAVariableIsTintedAndMayShowItsName) {
  problem.SetBuilderOwned(true);
  auto& value = show<TMathImageControl>("V1");
  EXPECT_FALSE(value.Transparent());
  EXPECT_EQ(value.Color(), QColor(250, 210, 250));
  EXPECT_EQ(value.Text(), "@CNUM{1234}");
  // An empty value keeps a blank place the author can see.
  EXPECT_GT(show<TMathImageControl>("NONE").width(), 0);

  problem.SetShowNames(true);
  // With names on, a tilde and the name replace the value, but a failed variable still says that
  // it failed.
  EXPECT_EQ(show<TMathImageControl>("V1").Text(), "~V1");
  EXPECT_EQ(show<TMathImageControl>("BAD").Text(), "~BAD:ERROR!");
  // A math variable's name is not left in its 1 x 1 control.
  auto& math = show<TMathImageControl>("M");
  EXPECT_EQ(math.Text(), "~M");
  EXPECT_EQ(math.size(), math.ContentSize());
  EXPECT_GT(math.width(), 1);
}

TEST_F(ValueControls, AnArrayShowsItsListLengthOrItem) {
  auto& list = show<TKRVEqLabel>("A1");
  EXPECT_EQ(list.Text(), "1,10,11,12,2");
  EXPECT_TRUE(list.Transparent());
  EXPECT_EQ(list.Color(), QColor(Qt::white));
  EXPECT_FALSE(list.isEnabled());
  EXPECT_FALSE(list.EqDocument().InterpretFunctions());
  EXPECT_EQ(show<TKRVEqLabel>("A1.length").Text(), "5");

  auto& outside = show<TKRVEqLabel>("A1.7");
  EXPECT_EQ(outside.Text(), "!ERROR");
  EXPECT_EQ(outside.toolTip(), "Array index is out of bounds");  // in play the reason alone
}

// A list of 50,000 numbers is shown whole by one control (it took four seconds when
// the formula placed each number in the middle of its row).
TEST_F(ValueControls, ALongArrayIsShownWhole) {
  // The count is 50000 and the step 0, so every item is 1.2345678.
  problem.LoadFromBytes(exercise(R"x(<array name="L"><data expr="FillArray(50000,1.2345678,0)"/></array>)x"));
  auto& list = show<TKRVEqLabel>("L");
  EXPECT_EQ(list.Text(), QStringLiteral("1.2345678,").repeated(50000).chopped(1));
  // 50,000 numbers and the 49,999 commas between them make 99,999 elements.
  EXPECT_EQ(list.EqDocument().Count(), 2 * 50000 - 1);
  EXPECT_GT(list.width(), 50000);
}

TEST_F(ValueControls, InTheBuilderAnArrayIsTintedAndItsFailureIsTheHint) {
  problem.SetBuilderOwned(true);
  auto& outside = show<TKRVEqLabel>("A1.7");
  EXPECT_EQ(outside.Text(), "!ERROR");
  EXPECT_FALSE(outside.Transparent());
  EXPECT_EQ(outside.Color(), QColor(210, 230, 255));
  EXPECT_EQ(outside.toolTip(), "array: A1.7 - Array index is out of bounds");
  // The record keeps the bare reason, while the hint puts the kind and the reference before it.
  TKRVControlInfo* record = problem.ObjectManager().FindControlInfo(&outside);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->error, "Array index is out of bounds");

  problem.SetShowNames(true);
  int offset = 0;
  // Refreshing the same control, not a new one, proves that the old error is cleared from both the
  // record and the hint.
  problem.FindObject("A1")->RefreshControl(view, &outside, offset);
  EXPECT_EQ(outside.Text(), "~A1.7");
  EXPECT_TRUE(record->error.isEmpty());
  EXPECT_EQ(outside.toolTip(), "array: A1.7");
  EXPECT_EQ(show<TKRVEqLabel>("A1").Text(), "~A1");
  EXPECT_EQ(show<TKRVEqLabel>("A1.length").Text(), "~A1.length");
}

// The sample's window as the student sees it and as the builder shows it with names:
// written as pictures to look at.
TEST(ValueControlSample, TheWindowOfTheSampleRendersToAPicture) {
  for (const bool builder : {false, true}) {
    TKRVProblem problem;
    ui::ScriptedPresenter presenter;
    ui::PresenterScope scope{presenter};
    problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/arrays.krvex"));
    problem.SetBuilderOwned(builder);
    problem.SetShowNames(builder);
    auto* step = dynamic_cast<TKRVStep*>(problem.FindElement("Show"));
    ASSERT_TRUE(step);
    rt::RichEdit view;
    view.setReadOnly(true);
    view.setStyles(problem.SharedStyleSheet());
    view.resize(560, 120);
    problem.LoadContentXML(view, step->Content());
    view.show();
    view.format();
    const QImage picture = view.grab().toImage();
    const QString name = builder ? "arrays-builder.png" : "arrays-window.png";
    EXPECT_TRUE(picture.save(QDir(QStringLiteral(KRV_BINARY_DIR)).filePath(name)));
    // Each pass has its own problem, so the count does not add up over the two.
    EXPECT_EQ(problem.ObjectManager().ControlCount(), 5);
  }
}

}  // namespace
}  // namespace krv
