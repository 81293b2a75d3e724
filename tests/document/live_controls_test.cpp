#include <QLabel>
#include <gtest/gtest.h>

#include "document/control_info.h"
#include "document/err_label.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "fake_objects.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// A document in a mode, a view on its styles, and the control items placed in the view.
struct LiveControls : testing::Test {
  LiveControls() {
    view.setStyles(problem.SharedStyleSheet());
    problem.SetAuthoring(true);
  }
  TKRVObjectManager& manager() { return problem.ObjectManager(); }
  // Places the control of `reference` in a new control item at the end of the view.
  QWidget* place(const QString& reference, const QString& data = {}) {
    QString stored = reference;
    QWidget* control = manager().CreateObjectControl(view, stored, data);
    auto item = std::make_unique<rt::ControlItem>(control);
    item->text = stored;
    item->data = data;
    view.document().append(std::move(item));
    return control;
  }

  TKRVProblem problem;
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(LiveControls, AuthoringPlacesControlsAndLabelsWithHints) {
  TagDisplayNames() = QStringList{"xygraph=Graph"};
  addControlObject(problem, ObjectKind::InputField, "S1");
  addControlObject(problem, ObjectKind::XYGraph, "X1", "boom");
  TKRVStep step(nullptr);
  step.SetName("first");
  problem.SetCurrentStep(&step);

  QWidget* field = place("S1.output");
  ASSERT_EQ(qobject_cast<QLabel*>(field)->text(), "S1.output");
  const TKRVControlInfo* record = manager().FindControlInfo(field);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->property, "output");
  EXPECT_EQ(record->step, &step);
  EXPECT_EQ(field->toolTip(), "field: S1.output");
  EXPECT_EQ(field->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(step.WaitsForCheck());

  auto* missing = dynamic_cast<TErrLabel*>(place("V9"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->text(), "V9 not found");
  EXPECT_EQ(missing->ObjectName(), "V9");
  EXPECT_EQ(missing->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_EQ(missing->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(missing->toolTip(), "Object V9 does not exist in this problem");
  EXPECT_EQ(manager().FindControlInfo(missing)->error, "Object V9 does not exist in this problem");
  EXPECT_FALSE(manager().FindControlInfo(missing)->object);

  auto* failing = dynamic_cast<TErrLabel*>(place("X1"));
  ASSERT_TRUE(failing);
  EXPECT_EQ(failing->text(), "!ERROR: X1");
  EXPECT_EQ(failing->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(failing->toolTip(), "Graph: X1 - boom");
  EXPECT_EQ(manager().ControlCount(), 3);
  TagDisplayNames().clear();
}

TEST_F(LiveControls, PlayerLeavesAMissingObjectEmptyAndPreviewKeepsTheArrow) {
  problem.SetAuthoring(false);
  EXPECT_EQ(place("V9"), nullptr);
  EXPECT_EQ(manager().ControlCount(), 0);

  problem.SetAuthorPreview(true);
  QWidget* label = place("V9");
  ASSERT_TRUE(dynamic_cast<TErrLabel*>(label));
  EXPECT_NE(label->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LiveControls, RefreshPutsTheNewObjectsControlInPlaceOfItsLabel) {
  const ScopedObjectFactory variables(ObjectKind::Variable, [] {
    return std::make_unique<LabelControlObject>(ObjectKind::Variable, QStringLiteral("var"));
  });
  QPointer<QWidget> label = place("V9");
  QPointer<QWidget> outputLabel = place("S9.output", "width=200");
  ASSERT_EQ(manager().ControlCount(), 2);

  manager().NewVariable("V9");
  addControlObject(problem, ObjectKind::InputField, "S9");
  manager().RefreshControls(view, nullptr);

  EXPECT_TRUE(label.isNull());
  EXPECT_TRUE(outputLabel.isNull());
  ASSERT_EQ(manager().ControlCount(), 2);
  std::vector<QWidget*> widgets;
  view.document().forEachControlItem([&](rt::ControlItem& item) {
    widgets.push_back(item.widget());
    return true;
  });
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(qobject_cast<QLabel*>(widgets[0])->text(), "V9.");
  EXPECT_EQ(manager().FindControlInfo(widgets[0])->object, manager().FindObject("V9"));
  // The item's own reference and data: S9's output display, still 200 wide.
  EXPECT_EQ(qobject_cast<QLabel*>(widgets[1])->text(), "S9.output");
  EXPECT_EQ(widgets[1]->width(), 200);
  EXPECT_EQ(manager().GetControlData(widgets[1]), "\r\nwidth=200");
}

TEST_F(LiveControls, ControlDataAndSizes) {
  addControlObject(problem, ObjectKind::InputField, "S1");
  struct Case {
    const char* data;
    const char* written;
  };
  for (const Case& c : {Case{"width=200", "\r\nwidth=200"}, Case{"width=200\r\nheight=50", "\r\nwidth=200\r\nheight=50"},
                        Case{"", ""}, Case{"height=50", ""}}) {
    QWidget* control = place("S1", c.data);
    EXPECT_EQ(manager().GetControlData(control), c.written) << c.data;
  }
  EXPECT_TRUE(presenter.records().isEmpty());
  EXPECT_EQ(manager().GetControlData(nullptr), "");

  QWidget* control = place("S1", "width=abc");
  const int width = control->width();
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Error reading attribute width: value is not an integer.");
  EXPECT_EQ(control->width(), width);
  EXPECT_EQ(manager().FindControlInfo(control)->width, 0);
}

// Places an item stored as "V1" while it hears a rename.
class RenameListener : public FakePropertyObject {
 public:
  RenameListener(rt::RichView* view) : FakePropertyObject(ObjectKind::Variable, "var"), view_(view) {}
  void ObjectNameChanged(const QString&, const QString&) override {
    QString reference = "V1";
    placed = ObjectManager()->CreateObjectControl(*view_, reference, {});
  }
  QPointer<QWidget> placed;

 private:
  rt::RichView* view_;
};

TEST_F(LiveControls, AnItemOfTheOldNameGetsTheRenamedObjectsControl) {
  addControlObject(problem, ObjectKind::InputField, "V2");
  auto& listener = addFake<RenameListener>(problem, ObjectKind::Variable, "L1", &view);
  manager().ObjectNameChanged("V1", "V2");
  ASSERT_TRUE(listener.placed);
  EXPECT_EQ(qobject_cast<QLabel*>(listener.placed.data())->text(), "V2.");
  delete listener.placed.data();
}

TEST_F(LiveControls, AnImportSourceServesTheObject) {
  const ScopedObjectFactory fields(ObjectKind::InputField, [] {
    return std::make_unique<LabelControlObject>(ObjectKind::InputField, QStringLiteral("field"));
  });
  TKRVProblem other;
  addControlObject(other, ObjectKind::InputField, "V1");
  addControlObject(problem, ObjectKind::InputField, "V1_EX_1");
  manager().SetImportSource(&other);
  QString reference = "V1.output";
  QWidget* control = manager().CreateObjectControl(view, reference, {});
  EXPECT_EQ(reference, "V1_EX_2.output");
  EXPECT_EQ(qobject_cast<QLabel*>(control)->text(), "V1_EX_2.output");
  QString absent = "Q7";
  QWidget* label = manager().CreateObjectControl(view, absent, {});
  EXPECT_TRUE(dynamic_cast<TErrLabel*>(label));
  manager().SetImportSource(nullptr);
  delete control;
  delete label;
}

TEST_F(LiveControls, ARecordDiesWithItsControl) {
  addControlObject(problem, ObjectKind::InputField, "S1");
  QString reference = "S1";
  QWidget* control = manager().CreateObjectControl(view, reference, {});
  ASSERT_EQ(manager().ControlCount(), 1);
  delete control;
  EXPECT_EQ(manager().ControlCount(), 0);
  EXPECT_EQ(manager().FindControlInfo(control), nullptr);
}

}  // namespace
}  // namespace krv
