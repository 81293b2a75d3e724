#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

#include "document/content_hooks.h"
#include "document/control_info.h"
#include "document/err_label.h"
#include "document/krv_rich_view_edit.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "fake_objects.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rvxml_hooks.h"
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

  problem.SetPreviewMode(true);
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

// A control whose refresh raises gives way to a white label with the message as its hint
// until a refresh succeeds again; a control that could not be made at all stays a label.
TEST_F(LiveControls, AFailingRefreshShowsAnErrorLabelUntilTheNextRefreshWorks) {
  problem.SetAuthoring(false);
  problem.SetPreviewMode(true);
  LabelControlObject& field = addControlObject(problem, ObjectKind::InputField, "S1");
  addControlObject(problem, ObjectKind::XYGraph, "X1", "boom");
  place("S1", "width=80");
  QPointer<QWidget> unmade = place("X1");
  field.refreshFailure = "Division by zero";
  manager().RefreshControls(view, nullptr);

  auto widgets = [&] {
    std::vector<QWidget*> found;
    view.document().forEachControlItem([&](rt::ControlItem& item) {
      found.push_back(item.widget());
      return true;
    });
    return found;
  };
  auto* label = dynamic_cast<TErrLabel*>(widgets()[0]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "!ERROR: S1");
  EXPECT_EQ(label->Background(), QColor(Qt::white));
  EXPECT_EQ(label->toolTip(), "Division by zero");
  EXPECT_EQ(manager().FindControlInfo(label)->object, &field);
  EXPECT_EQ(manager().GetControlData(label), "\r\nwidth=80");
  EXPECT_TRUE(problem.ActivityLog().join('\n').contains("Error refreshing object S1: Division by zero"));
  EXPECT_EQ(manager().ControlCount(), 2);

  manager().RefreshControls(view, nullptr);  // still failing: a label again
  EXPECT_TRUE(dynamic_cast<TErrLabel*>(widgets()[0]));
  field.refreshFailure.clear();
  manager().RefreshControls(view, nullptr);
  ASSERT_TRUE(qobject_cast<QLabel*>(widgets()[0]));
  EXPECT_FALSE(dynamic_cast<TErrLabel*>(widgets()[0]));
  EXPECT_EQ(qobject_cast<QLabel*>(widgets()[0])->text(), "S1.");
  EXPECT_EQ(widgets()[1], unmade.data());
  EXPECT_EQ(manager().ControlCount(), 2);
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


// The items of a view by their stored references.
QStringList references(rt::RichView& view) {
  QStringList names;
  view.document().forEachControlItem([&](rt::ControlItem& item) {
    names << item.text;
    return true;
  });
  return names;
}

TEST_F(LiveControls, PastedObjectsAreCopiesAndDeletedOnesWaitForUndo) {
  const ScopedObjectFactory fields(ObjectKind::InputField, [] {
    return std::make_unique<LabelControlObject>(ObjectKind::InputField, QStringLiteral("field"));
  });
  const ScopedObjectFactory variables(ObjectKind::Variable, [] {
    return std::make_unique<LabelControlObject>(ObjectKind::Variable, QStringLiteral("var"));
  });
  manager().NewInputField("S1");
  manager().NewVariable("V1");
  TKRVRichViewEdit editor;
  problem.BindContentView(editor);
  problem.LoadContentXML(editor, "<rvxml><document><control name=\"S1\" data=\"width=90\"/>"
                                 "<control name=\"V1\"/><control name=\"S1.output\"/></document></rvxml>");
  rt::DocEditor& edit = editor.editor();
  rt::RichDoc& doc = editor.document();

  edit.selectItem(&doc.item(0));
  const QString clip = edit.copyRvxml(editor.hooks().get());
  edit.setCaret(edit.docEnd());
  ASSERT_TRUE(edit.pasteRvxml(clip, editor.hooks().get()));
  EXPECT_EQ(references(editor), QStringList({"S1", "V1", "S1.output", "S2"}));
  TKRVNamedObject* copy = manager().FindObject("S2");
  ASSERT_TRUE(copy);
  QWidget* pasted = doc.item(doc.count() - 1).asControl()->widget();
  ASSERT_TRUE(pasted);
  EXPECT_EQ(manager().FindControlInfo(pasted)->object, copy);
  EXPECT_EQ(qobject_cast<QLabel*>(pasted)->text(), "S2.");
  EXPECT_EQ(HelpKeyword(*pasted), "@S2");
  EXPECT_EQ(manager().GetControlData(pasted), "\r\nwidth=90");

  // A pasted reference to a property keeps it: the copy's output display.
  edit.selectItem(&doc.item(2));
  const QString outputClip = edit.copyRvxml(editor.hooks().get());
  edit.setCaret(edit.docEnd());
  ASSERT_TRUE(edit.pasteRvxml(outputClip, editor.hooks().get()));
  EXPECT_EQ(references(editor).last(), "S3.output");
  EXPECT_EQ(qobject_cast<QLabel*>(doc.item(doc.count() - 1).asControl()->widget())->text(), "S3.output");

  // Deleting a control marks its object removed, so it is not written; undo brings it back.
  edit.selectItem(&doc.item(0));
  ASSERT_TRUE(edit.deleteSelection());
  EXPECT_TRUE(manager().FindObject("S1")->Removed());
  EXPECT_FALSE(problem.SaveToBytes().contains("name=\"S1\""));
  ASSERT_TRUE(edit.undo());
  EXPECT_FALSE(manager().FindObject("S1")->Removed());
  EXPECT_TRUE(problem.SaveToBytes().contains("name=\"S1\""));

  // A variable is never marked, and the player marks nothing.
  edit.selectItem(&doc.item(1));
  ASSERT_TRUE(edit.deleteSelection());
  EXPECT_FALSE(manager().FindObject("V1")->Removed());
  problem.SetAuthoring(false);
  edit.selectItem(&doc.item(0));
  ASSERT_TRUE(edit.deleteSelection());
  EXPECT_FALSE(manager().FindObject("S1")->Removed());

  // Outside authoring a paste places the same object again.
  edit.setCaret(edit.docEnd());
  ASSERT_TRUE(edit.pasteRvxml(clip, editor.hooks().get()));
  EXPECT_EQ(manager().FindObject("S4"), nullptr);
  EXPECT_EQ(references(editor).last(), "S1");
}

// An answer object whose control is a line edit.
class EditControlObject : public FakePropertyObject {
 public:
  EditControlObject() : FakePropertyObject(ObjectKind::InputField, QStringLiteral("field")) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override { return new QLineEdit; }
  bool TakesPart(TKRVControlInfo&) override { return true; }
};

TEST_F(LiveControls, FocusMovesToTheNextAnswerControlAndWrapsRound) {
  addControlObject(problem, ObjectKind::InputField, "S1");
  addControlObject(problem, ObjectKind::XYGraph, "X1");
  addControlObject(problem, ObjectKind::InputField, "S2");
  place("S1");
  place("X1");
  place("V9");
  place("S2");
  TKRVControlInfo* s1 = manager().Controls(0);
  TKRVControlInfo* s2 = manager().Controls(3);
  EXPECT_EQ(manager().NextAnswerControl(s1), s2);
  EXPECT_EQ(manager().NextAnswerControl(s2), s1);
  EXPECT_EQ(manager().NextAnswerControl(manager().Controls(1)), s2);
  TKRVControlInfo stranger;
  EXPECT_EQ(manager().NextAnswerControl(&stranger), s2);  // counts as the first record, S1's

  problem.ObjectManager().ClearControls();
  addFake<EditControlObject>(problem, ObjectKind::InputField, "S3");
  QWidget* only = place("S3");
  EXPECT_EQ(manager().NextAnswerControl(manager().FindControlInfo(only)), nullptr);
  addFake<EditControlObject>(problem, ObjectKind::InputField, "S4");
  QWidget* next = place("S4");
  view.resize(400, 200);
  view.show();
  QApplication::setActiveWindow(&view);
  view.format();
  manager().Focus(*manager().FindControlInfo(only));
  ASSERT_EQ(manager().FocusedControl(), only);
  manager().FocusNextControl(only);
  EXPECT_TRUE(next->hasFocus());
  QWidget* marked = nullptr;
  int offset = -1;
  bool found = false;
  manager().FocusedMarkerOffset(marked, offset, found);
  EXPECT_EQ(marked, next);
  EXPECT_EQ(offset, next->height() / 2);
  EXPECT_TRUE(found);
  next->clearFocus();
  manager().FocusedMarkerOffset(marked, offset, found);
  EXPECT_EQ(marked, nullptr);
  EXPECT_FALSE(found);
  EXPECT_EQ(manager().FocusedControl(), nullptr);
}

// A drawing grapher whose graph control is active or not.
class FakeGrapher : public FakePropertyObject, public TKRVDrawingGrapherFacts {
 public:
  FakeGrapher() : FakePropertyObject(ObjectKind::SDGrapher, QStringLiteral("sdgrapher")) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    graph = new QLabel("graph");
    return graph;
  }
  bool ShowsSampleAnswer() const override { return false; }
  QString DrawingGrapherInstruction(TKRVControlInfo&) override { return {}; }
  QWidget* GraphControl() const override { return graph; }
  bool GraphActive() const override { return active; }
  QPointer<QWidget> graph;
  bool active = false;
};

// A popup step's panel that counts how often it closed its popups.
class FakePopupPanel : public QLabel, public TKRVPopupStepPanelFacts {
 public:
  void ClosePopups() override { ++closes; }
  int closes = 0;
};

class FakePopupStepObject : public FakePropertyObject {
 public:
  FakePopupStepObject() : FakePropertyObject(ObjectKind::PopupStep, QStringLiteral("popupstep")) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override { return new FakePopupPanel; }
};

TEST_F(LiveControls, GraphsPopupPanelsAndPrintPictures) {
  auto& idle = addFake<FakeGrapher>(problem, ObjectKind::SDGrapher, "SDG1");
  auto& drawing = addFake<FakeGrapher>(problem, ObjectKind::SDGrapher, "SDG2");
  addFake<FakePopupStepObject>(problem, ObjectKind::PopupStep, "PS1");
  place("SDG1");
  place("SDG2");
  auto* popup = dynamic_cast<FakePopupPanel*>(place("PS1"));
  ASSERT_TRUE(popup);
  EXPECT_EQ(manager().ActiveDrawingGraph(), nullptr);
  drawing.active = true;
  EXPECT_EQ(manager().ActiveDrawingGraph(), drawing.graph.data());
  idle.active = true;
  EXPECT_EQ(manager().ActiveDrawingGraph(), idle.graph.data());

  manager().ClosePopupPanels();
  EXPECT_EQ(popup->closes, 1);

  QImage picture;
  popup->resize(40, 20);
  manager().PaintControl(popup, picture);
  EXPECT_EQ(picture.size(), QSize(40, 20));
  QImage untouched(3, 3, QImage::Format_ARGB32);
  manager().PaintControl(place("V9"), untouched);  // a label without an object
  EXPECT_EQ(untouched.size(), QSize(3, 3));
}

// An object that prints as a green block in place of its control.
class PicturedObject : public FakePropertyObject {
 public:
  PicturedObject() : FakePropertyObject(ObjectKind::InputField, QStringLiteral("field")) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    auto* label = new QLabel("screen");
    label->resize(30, 12);
    return label;
  }
  QImage PaintToBitmap(TKRVControlInfo& info) override {
    QImage picture(info.control->size(), QImage::Format_ARGB32);
    picture.fill(Qt::green);
    return picture;
  }
};

TEST_F(LiveControls, PrintingDrawsTheObjectsPicture) {
  addFake<PicturedObject>(problem, ObjectKind::InputField, "S1");
  problem.BindContentView(view);
  problem.LoadContentXML(view, "<rvxml><document><control name=\"S1\"/></document></rvxml>");
  QImage page(200, 60, QImage::Format_ARGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  view.render(painter, 96, 200);
  painter.end();
  int green = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) green += page.pixelColor(x, y) == QColor(Qt::green);
  }
  EXPECT_EQ(green, 30 * 12);
}

}  // namespace
}  // namespace krv
