/*
 * Exercises the context menus, palettes and selection conversions of an authoring surface in real
 * Qt windows, with focus, mouse and keyboard events. Most tests load an exercise, give the focus
 * to an editor or field, call the menu's popup handler to refresh its items, then read captions or
 * trigger actions and check the text or the problem. Focus is the state they share: the handlers
 * and the inserted text follow the focused widget, so it has to be set before the handler runs.
 * The grid tests instead open the menu with a right click and let a timer pick from it. A scripted
 * presenter answers dialogs and collects messages.
 */
#include "builder/problem_edit_popups.h"

#include "builder_objects.h"
#include "chart_dialog_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include "builder/dialog_parts.h"
#include "builder/input_field_dialog.h"
#include "builder/more_palette_commands.h"
#include "builder/problem_edit.h"
#include "builder/variable_dialog.h"
#include "builder/xy_graph_dialog.h"
#include "document/krv_rich_view_edit.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "answers/input_field.h"
#include "charts/xy_graph.h"
#include "expr/variable.h"
#include "equation/formula_editor.h"
#include "equation/formula_object.h"
#include "equation/more_palette.h"
#include "equation/rv_items.h"
#include "equation/symbol_dialog.h"
#include "equation/tool_buttons_dialog.h"
#include "equation/tool_palette.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_text_actions.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/expression_field.h"
#include "platform/ui/face_button.h"
#include "platform/ui/qt_presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// The path is built at compile time from the source directory, so the tests that load it need the
// source tree in place when they run.
const QString kPopupsSample = QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex");

// With V1 to V3 taken, the next free variable name is V4, which the test for creating a value from
// an expression field relies on.
const char kThreeVariables[] =
    R"(<var name="V1" type="int"/><var name="V2" type="int"/><var name="V3" type="int"/>)";

// A dialog entry that records the objects it was run for and answers as told.
struct PopupsFakeDialog {
  ObjectKind kind;
  bool answer = true;
  QStringList calls;
  // The entry registered before this one, kept so that the destructor can put it back.
  ObjectDialogEntry previous;

  // Members are initialised before the body runs, so the old entry is read before it is replaced.
  // The registered function captures this, so the object has to stay at its address until the
  // destructor restores the old entry.
  explicit PopupsFakeDialog(ObjectKind k, bool a = true) : kind(k), answer(a), previous(ObjectDialogOf(k)) {
    RegisterObjectDialog(kind, [this](TKRVProblem& problem, AuthoringSurface*, TKRVNamedObject* object) {
      if (!object) object = problem.NewVariable();  // as the creating entry does
      // The name is recorded before the answer is returned, so cancelled runs appear in the list
      // too.
      calls << object->Name();
      return answer;
    });
  }
  ~PopupsFakeDialog() { RegisterObjectDialog(kind, previous); }
};

// The visible captions of a menu, accelerators removed; "-" for a visible separator.
QStringList Captions(QMenu& menu) {
  // Reads the actions as they stand; a test that depends on fresh visibility or fresh entries has
  // to run the popup handler first.
  QStringList captions;
  for (QAction* action : menu.actions()) {
    if (!action->isVisible()) continue;
    captions << (action->isSeparator() ? QStringLiteral("-") : QString(action->text()).remove('&'));
  }
  return captions;
}

// Searches depth first and compares an action's own caption before going into its sub-menu. Hidden
// actions are found as well, which lets a test assert that an item exists but is not visible. The
// result is null when nothing matches.
QAction* Item(QMenu& menu, const QString& caption) {
  for (QAction* action : menu.actions()) {
    if (QString(action->text()).remove('&') == caption) return action;
    if (action->menu()) {
      if (QAction* inner = Item(*action->menu(), caption)) return inner;
    }
  }
  return nullptr;
}

class PopupsTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override {
    // The tests depend on keyboard focus, which needs an active window. If the surface does not
    // become active, the fatal assertion keeps the test body from running.
    surface.show();
    surface.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&surface));
  }
  void Load(const QString& objects, const QString& text = {}) {
    const QString path = dir.filePath("exercise.krvex");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EditingExercise(objects, text));
    // Closing writes out the buffered bytes before the surface opens the same path.
    file.close();
    surface.LoadFromFile(path);
  }
  // In the sample exercise, index 0 is the question frame and index 1 the solution frame.
  TKRVRichViewEdit& Editor(int index = 0) { return *surface.FrameEditors().at(index); }
  TKRVProblem& Problem() { return *surface.Problem(); }
  TdmProblemEdit& Popups() { return surface.Popups(); }
  // A line edit in a window of its own, focused, that shows the surface's expression menu.
  QLineEdit& FocusedLine(const QString& text) {
    line.setText(text);
    line.show();
    line.activateWindow();
    // A non-fatal check, because Google Test's fatal assertions need a function that returns void
    // and this one returns the field.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&line));
    line.setFocus();
    // The line lives outside the surface, so it has to be given the surface's expression menu
    // explicitly.
    ui::LineExpressionField::of(line).setExpressionMenu(SurfaceExpressionMenu(&surface));
    return line;
  }
  // Clicks a control item as the author does, so that the surface knows the clicked item.
  void ClickItem(rt::RichEdit& editor, const rt::Item& item) {
    const QRect box = editor.itemRect(&item);
    // The item's box is in document coordinates and the click in viewport coordinates, so the
    // document position of the viewport's origin is subtracted. Scrolled down by 100, an item
    // centred at y 130 is clicked at y 30.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, box.center() - editor.toDocument({}));
  }

  // Members are destroyed in reverse order, so the surface goes first, then the scope, and the
  // presenter last. Moving the presenter below either of them would leave them using a destroyed
  // object.
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  QTemporaryDir dir;
  TfrmProblemEdit surface;
  QLineEdit line;
};

// ---- The frame editors' menu ----

TEST_F(PopupsTest, TheEditMenuOffersInteractionsInTheLastFrameOnly) {
  surface.LoadFromFile(kPopupsSample);
  TdmProblemEdit& popups = Popups();
  Editor(0).setFocus();
  // The handler is called directly, without showing a menu: it adapts the items to the focused
  // frame, and the captions are read afterwards.
  popups.popEditPopup();
  EXPECT_EQ(Captions(*popups.mniInsertObject),
            (QStringList{"Algorithmic Values", "-", "Equation Editor", "Figure", "Graph", "Pie Chart", "Bar Chart",
                         "Number Line"}));
  EXPECT_EQ(Captions(*popups.mniAlgorithmicValues), (QStringList{"New", "-", "V1"}));
  EXPECT_EQ(Captions(*popups.popEdit), (QStringList{"Copy", "Cut", "Paste", "-", "Insert Table...", "-",
                                                    "Insert Object", "Object Properties"}));

  Editor(1).setFocus();
  popups.popEditPopup();
  // Compares the first eight captions, enough to show that the answer types come in between the
  // algorithmic values and the object list seen in the first frame.
  EXPECT_EQ(Captions(*popups.mniInsertObject).mid(0, 8),
            (QStringList{"Algorithmic Values", "-", "Short Answer", "Multiple-Choice", "True/False", "Essay Answer",
                         "-", "Equation Editor"}));

  // Object Properties: only with a control item clicked.
  TKRVRichViewEdit& question = Editor(0);
  question.setFocus();
  const rt::Item* control = nullptr;
  const rt::Item* text = nullptr;
  // Takes the first control and the first text that is not blank, since a click on white space
  // would be a weaker counterpart to the click on a control.
  for (const auto& item : question.document().items()) {
    if (item->asControl() && !control) control = item.get();
    if (item->asText() && !item->text.trimmed().isEmpty() && !text) text = item.get();
  }
  ASSERT_TRUE(control && text);
  ClickItem(question, *text);
  popups.popEditPopup();
  EXPECT_FALSE(popups.popObjectProperties->isEnabled());
  ClickItem(question, *control);
  popups.popEditPopup();
  EXPECT_TRUE(popups.popObjectProperties->isEnabled());
}

TEST_F(PopupsTest, TheEditMenuInsertsBorderlessTablesAndPastesPlacedObjects) {
  surface.LoadFromFile(kPopupsSample);
  TdmProblemEdit& popups = Popups();
  TKRVRichViewEdit& question = Editor(0);
  question.setFocus();
  popups.popEditPopup();
  // The answer is queued before the action is triggered, because the table dialog asks the
  // presenter for it while the action runs.
  presenter.answerDialog(QDialog::Accepted);
  popups.Actions().action(rt::RichTextActions::InsertTable)->trigger();
  const rt::TableItem* table = nullptr;
  for (const auto& item : question.document().items()) {
    if (item->asTable()) table = item->asTable();
  }
  ASSERT_NE(table, nullptr);
  // Searches the whole saved exercise, so it also depends on the sample having no such attribute
  // of its own.
  EXPECT_FALSE(Problem().SaveToBytes().contains("border"));

  // Copy the answer field S1 out of the question, paste it in the solution: a new field.
  const int before = Problem().ObjectManager().ObjectCount();
  for (const auto& item : question.document().items()) {
    if (item->asControl() && item->text == "S1") question.selectItem(item.get());
  }
  ASSERT_TRUE(question.hasSelection());
  Item(*popups.popEdit, "Copy")->trigger();
  TKRVRichViewEdit& solution = Editor(1);
  solution.setFocus();
  popups.popEditPopup();
  Item(*popups.popEdit, "Paste")->trigger();
  // Exactly one more object shows that the paste made a copy rather than a second placement of S1;
  // S2 is the name the copy gets.
  EXPECT_EQ(Problem().ObjectManager().ObjectCount(), before + 1);
  ASSERT_NE(Problem().FindObject("S2"), nullptr);
  bool placed = false;
  solution.document().forEachControlItem([&](rt::ControlItem& item) {
    // Matching the name alone would accept an item without its control, so the widget has to exist
    // too. The flag gathers the result over the items, and returning true goes on to the next one.
    placed |= item.text == "S2" && item.widget() != nullptr;
    return true;
  });
  EXPECT_TRUE(placed);
}

TEST_F(PopupsTest, TheFeedbackMenuCopiesTheMainMenusOnce) {
  QMenuBar bar;
  QMenu* format = bar.addMenu(QStringLiteral("F&ormat"));
  QAction* bold = format->addAction(QStringLiteral("&Bold"));
  format->addSeparator();
  QMenu* align = format->addMenu(QStringLiteral("&Alignment"));
  align->addAction(QStringLiteral("&Left"));
  bar.addMenu(QStringLiteral("T&able"))->addAction(QStringLiteral("&Insert Table..."));
  bar.addMenu(QStringLiteral("&Insert"))->addAction(QStringLiteral("&Picture..."));
  bar.addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
  surface.SetMainMenuBar(&bar);
  Load(kThreeVariables);

  rt::RichEdit feedback(&surface);
  feedback.show();
  feedback.setFocus();
  TdmProblemEdit& popups = Popups();
  // The handler runs at each opening of the menu. Five runs in a row would show repeated entries
  // if it added the copied items without clearing the earlier ones.
  for (int i = 0; i < 5; ++i) popups.popEditFeedbackPopup();
  EXPECT_EQ(Captions(*popups.mniFormat), (QStringList{"Bold", "-", "Alignment"}));
  EXPECT_EQ(popups.mniFormat->actions().first(), bold);  // the same action: its state follows
  EXPECT_EQ(Captions(*Item(*popups.mniFormat, "Alignment")->menu()), QStringList{"Left"});
  EXPECT_EQ(Captions(*popups.mniTable), QStringList{"Insert Table..."});
  EXPECT_EQ(Captions(*popups.mniInsert), QStringList{"Picture..."});
  EXPECT_EQ(Captions(*popups.mniFeedbackAlgorithmicValues), (QStringList{"New", "-", "V1", "V2", "V3"}));
  EXPECT_TRUE(popups.mniFeedbackEquationEditor->isVisible());
  EXPECT_FALSE(popups.popFeedbackObjectProperties->isEnabled());
  // The change is made on the main menu's action and read from the feedback menu without running
  // the handler again, which works because both menus hold the same action.
  bold->setVisible(false);
  EXPECT_FALSE(popups.mniFormat->actions().first()->isVisible());

  // The same widget gets another object name and nothing else changes, so the hidden equation item
  // is due to the name alone.
  feedback.setObjectName(QStringLiteral("edtessay"));
  popups.popEditFeedbackPopup();
  EXPECT_FALSE(popups.mniFeedbackEquationEditor->isVisible());
}

// ---- The expression fields' menu ----

TEST_F(PopupsTest, TheExpressionMenuFollowsTheFieldAndInsertsItsTexts) {
  Load(kThreeVariables);
  QLineEdit& field = FocusedLine(QStringLiteral("abc"));
  // Text on the clipboard gives Paste something to insert; it has to be there before the handler
  // decides which items are enabled.
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  TdmProblemEdit& popups = Popups();
  popups.popExpressionFieldPopup();
  EXPECT_FALSE(popups.mniExprCut->isEnabled());
  EXPECT_FALSE(popups.mniExprCopy->isEnabled());
  EXPECT_FALSE(popups.mniExprDelete->isEnabled());
  EXPECT_TRUE(popups.mniExprPaste->isEnabled());
  EXPECT_TRUE(popups.mniExprSelectAll->isEnabled());
  EXPECT_EQ(Captions(*popups.popExpressionField),
            (QStringList{"Cut", "Copy", "Paste", "Delete", "Select All", "-", "Algorithmic Values", "-", "Constants",
                         "Simple", "Trigonometric", "Logarithmic", "Miscellaneous"}));
  EXPECT_EQ(Captions(*popups.mniExprValues),
            (QStringList{"Create New Algorithmic Value", "-", "~V1", "~V2", "~V3"}));
  // The lookup does not skip hidden actions, so this shows that the function is in the menu but
  // not offered for this field.
  EXPECT_FALSE(Item(*popups.popExpressionField, "FRAC2MNUM(N,D,F)")->isVisible());

  const struct {
    const char* item;
    const char* inserted;
  } cases[] = {{"- INFINITY", "-&inf;"}, {"+ INFINITY", "&inf;"}, {"Insert Mixed Number", "@MNUM{a;b;c}"},
               {"ROUND(X,P)", "ROUND(X,P)"}, {"pi", "pi"}, {"~V2", "~V2"}};
  for (const auto& entry : cases) {
    field.setText(QStringLiteral("abc"));
    // With the whole text selected, the insertion replaces "abc", so the field must afterwards
    // equal the inserted text exactly. Two captions differ from what they insert: "+ INFINITY"
    // gives "&inf;".
    field.selectAll();
    Item(*popups.popExpressionField, QString::fromLatin1(entry.item))->trigger();
    EXPECT_EQ(field.text(), QString::fromLatin1(entry.inserted)) << entry.item;
  }

  field.setText(QStringLiteral("abc"));
  // Selects two characters from position 0, so Cut leaves "c" in the field and puts "ab" on the
  // clipboard.
  field.setSelection(0, 2);
  popups.popExpressionFieldPopup();
  EXPECT_TRUE(popups.mniExprCut->isEnabled());
  popups.mniExprCut->trigger();
  EXPECT_EQ(field.text(), "c");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
  // The handler is not run again here. Delete is still enabled from the refresh made while "ab"
  // was selected, and trigger() would do nothing on a disabled action.
  popups.mniExprSelectAll->trigger();
  popups.mniExprDelete->trigger();
  EXPECT_EQ(field.text(), "");

  // With this tag the function groups disappear together with the separator before them, while the
  // editing items and the algorithmic values stay.
  field.setProperty("tag", -1);
  popups.popExpressionFieldPopup();
  EXPECT_EQ(Captions(*popups.popExpressionField),
            (QStringList{"Cut", "Copy", "Paste", "Delete", "Select All", "-", "Algorithmic Values"}));
}

TEST_F(PopupsTest, TheExpressionMenuShowsWhatTheDialogOffers) {
  Load(kThreeVariables);
  FocusedLine(QStringLiteral("x"));
  ui::ExpressionField& field = ui::LineExpressionField::of(line);
  TdmProblemEdit& popups = Popups();
  // Runs the handler before each reading, because it is what applies the focused field's profile
  // to the items. The three values are the symbol input, the symbol palette and the mixed number,
  // in that order.
  const auto shown = [&] {
    popups.popExpressionFieldPopup();
    return QList<bool>{popups.mniInsertSymbolInput->isVisible(), popups.mniInsertSymbol->isVisible(),
                       popups.mniInsertMixedNumber->isVisible()};
  };
  EXPECT_EQ(shown(), (QList<bool>{false, false, false}));
  field.setProfile({ui::ExpressionFieldProfile::Dialog::AnswerField, {}, false});
  EXPECT_EQ(shown(), (QList<bool>{true, false, true}));
  // In the variable dialog: the palette only for the grid, and never the variable it edits.
  field.setProfile({ui::ExpressionFieldProfile::Dialog::Variable, QStringLiteral("V2"), false});
  EXPECT_EQ(shown(), (QList<bool>{false, false, false}));
  EXPECT_EQ(Captions(*popups.mniExprValues), (QStringList{"Create New Algorithmic Value", "-", "~V1", "~V3"}));

  // The grid gets the same profile as the line had, so the different result comes from the kind of
  // widget. As a child of the line it shares the active window, and being added after its parent
  // was shown it needs its own show() before it can take the focus.
  ui::EditGrid grid(&line);
  grid.setProfile({ui::ExpressionFieldProfile::Dialog::Variable, QStringLiteral("V2"), false});
  grid.show();
  grid.setFocus();
  EXPECT_EQ(shown(), (QList<bool>{false, true, true}));
}

TEST_F(PopupsTest, CreateNewAlgorithmicValueNamesTheVariableAfterTheField) {
  Load(kThreeVariables);
  QLineEdit& field = FocusedLine(QStringLiteral("rate"));
  PopupsFakeDialog dialog(ObjectKind::Variable);
  Popups().popExpressionFieldPopup();
  Item(*Popups().mniExprValues, "Create New Algorithmic Value")->trigger();
  // "rate" is usable as a name and not yet taken, so the new variable gets it, and the whole text
  // is replaced by the reference "~rate".
  EXPECT_EQ(dialog.calls, QStringList{"rate"});
  EXPECT_EQ(field.text(), "~rate");

  // A text that names nothing: a new variable, its reference at the caret.
  field.setText(QStringLiteral("2*"));
  Item(*Popups().mniExprValues, "Create New Algorithmic Value")->trigger();
  EXPECT_EQ(dialog.calls.last(), "V4");
  // setText leaves the caret at the end, so the reference follows "2*" and the typed text stays.
  EXPECT_EQ(field.text(), "2*~V4");

  // Cancel takes the variable named after the field back.
  dialog.answer = false;
  field.setText(QStringLiteral("speed"));
  Item(*Popups().mniExprValues, "Create New Algorithmic Value")->trigger();
  // The dialog did run for an object called "speed", so the variable existed for a time; the next
  // line shows that it was removed after the cancel.
  EXPECT_EQ(dialog.calls.last(), "speed");
  EXPECT_EQ(Problem().FindObject("speed"), nullptr);
  EXPECT_EQ(field.text(), "speed");
}

// ---- The expression grids of the dialogs ----

// A dialog with an expression grid, open on the surface's exercise with the surface's menu.
struct GridDialog {
  // Owns the dialog. The grid and the button are children of it, so those pointers are valid only
  // as long as this one.
  std::unique_ptr<QDialog> dialog;
  ui::EditGrid* grid = nullptr;
  // The grid column that takes the expressions the tests type.
  int column = 0;
  QPushButton* cancel = nullptr;
};

GridDialog VariableGrid(TKRVProblem& problem, AuthoringSurface& surface) {
  auto dialog = std::make_unique<TdlgVariableEdit>();
  // Edits "b" and not "a", because a variable is not offered in its own dialog and the tests pick
  // "~a" from the menu.
  dialog->LoadVariable(dynamic_cast<TKRVVariable&>(*problem.FindObject("b")));
  dialog->SetEditor(&surface);
  dialog->show();
  // The pointers are copied out while the local still owns the dialog. Moving it within the braces
  // would empty the local before the later members read it, since braced values are evaluated from
  // left to right.
  GridDialog open{nullptr, dialog->gridConstr, TdlgVariableEdit::colValue, dialog->btnCancel};
  open.dialog = std::move(dialog);
  return open;
}

GridDialog SolutionsGrid(TKRVProblem& problem, AuthoringSurface& surface) {
  auto dialog = std::make_unique<TdlgInputField>();
  dialog->LoadField(dynamic_cast<TKRVInputField&>(*problem.FindObject("S1")));
  dialog->SetEditor(&surface);
  dialog->show();
  // The grid's page has to be the current one, or the grid is not visible and cannot take the
  // focus or the clicks.
  dialog->pageMain->setCurrentIndex(TdlgInputField::pageSolutions);
  GridDialog open{nullptr, dialog->gridSolutions, TdlgInputField::colValue, dialog->btnCancel};
  open.dialog = std::move(dialog);
  return open;
}

GridDialog PointsGrid(TKRVProblem& problem, AuthoringSurface& surface) {
  auto dialog = std::make_unique<TdlgXYGraph>();
  dialog->SetEditor(&surface);
  dialog->LoadGraph(dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")));
  dialog->show();
  dialog->pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
  // Sends the signal that choosing the item would send, which adds a data plot without opening the
  // menu.
  emit dialog->popAdd->triggered(dialog->mniAddPlotData);
  GridDialog open{nullptr, dialog->gridPlotData, 0, dialog->btnCancel};
  open.dialog = std::move(dialog);
  return open;
}

// Each test over these dialogs runs the same steps through the function pointer; the name labels
// failures in the trace.
const struct GridDialogCase {
  const char* name;
  GridDialog (*open)(TKRVProblem&, AuthoringSurface&);
} kGridDialogs[] = {{"variable", VariableGrid}, {"answer field", SolutionsGrid}, {"XY graph", PointsGrid}};

// One exercise serves the three dialogs: "b", "S1" and "X1" are the objects they open, and "a" is
// the value picked from the menus.
const char kGridDialogObjects[] =
    R"(<var name="a" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
    R"(<var name="b" type="int"/><field name="S1"/>)"
    R"(<xygraph name="X1"><xaxis min="-10" max="10" tickspacing="1"/><yaxis min="-10" max="10" tickspacing="1"/></xygraph>)";

// Picks the items of `path` with the mouse from the menu the next right click opens and
// from its sub-menus, as the author does.
class MenuPicker : public QObject {
 public:
  // The right click returns only after the menu has closed, so the picking has to happen from a
  // timer while the menu runs. The picker must therefore exist before the click.
  explicit MenuPicker(QStringList path) : path_(std::move(path)) { timer_ = startTimer(10); }
  // The path loses an entry with each click, so an empty path means that the last item was
  // reached.
  bool Done() const { return path_.isEmpty(); }

 protected:
  void timerEvent(QTimerEvent*) override {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // After a click the same menu can still be the active popup until its sub-menu opens. Skipping
    // the menu already picked from keeps the next caption from being searched for in the wrong
    // one.
    if (!menu || menu == picked_ || !menu->isVisible() || path_.isEmpty()) return;
    QAction* item = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isVisible() && QString(action->text()).remove('&') == path_.front()) item = action;
    }
    // Without a match the path is left as it is and the next tick tries again.
    if (!item) return;
    // The state is updated before the click, because the click can run an event loop of its own
    // and bring the timer back in here. For "Algorithmic Values" then "~a", the first click leaves
    // "~a" to be found in the sub-menu, and the second stops the timer.
    picked_ = menu;
    path_.removeFirst();
    if (path_.isEmpty()) killTimer(timer_);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }

 private:
  QStringList path_;
  // Becomes null when the menu is deleted, so a later menu at the same address is not taken for
  // the old one.
  QPointer<QMenu> picked_;
  int timer_ = 0;
};

// Types each character into whichever widget has the focus, as the keyboard does.
void TypeKeys(const char* text) {
  // The focus is looked up again for each key, because the first one can open a cell's editor. For
  // "3*", the "3" goes to the grid and the "*" to the line that opened over the cell.
  for (const char* key = text; *key; ++key) QTest::keyClick(QApplication::focusWidget(), *key);
}

// Opens the dialog, active, and types `text` into the first row of its grid.
GridDialog OpenTyping(const GridDialogCase& entry, TKRVProblem& problem, AuthoringSurface& surface, const char* text) {
  GridDialog open = entry.open(problem, surface);
  open.dialog->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(open.dialog.get()));
  open.grid->setFocus();
  // The current cell is set before typing, since the first key opens the editor there. No Enter is
  // sent, so the caller gets the grid still in edit.
  open.grid->SetCurrentCell(0, open.column);
  TypeKeys(text);
  return open;
}

// Right-clicks the widget (at its centre by default) through its window, as the X server
// delivers a click: the press, then the context menu.
void RightClick(QWidget& widget, std::optional<QPoint> at = {}) {
  QWidget* window = widget.window();
  // Qt adds the context menu event when the click arrives at the window; a click sent to the
  // widget itself would bring just the mouse events. The point is therefore mapped from the widget
  // to its window.
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget.mapTo(window, at.value_or(widget.rect().center())));
}

// The author types "3*" into a cell and builds "3*~a" with the menu; on a cell not in
// edit the menu opens it and inserts after its text.
TEST_F(PopupsTest, TheGridMenuInsertsAtTheCaretOfTheCell) {
  Load(kGridDialogObjects);
  for (const GridDialogCase& entry : kGridDialogs) {
    SCOPED_TRACE(entry.name);
    GridDialog open = OpenTyping(entry, Problem(), surface, "3*");
    ui::EditGrid& grid = *open.grid;
    // The in-place line is dereferenced below, so the test stops here if typing did not open an
    // editor.
    ASSERT_NE(grid.InplaceLine(), nullptr);

    MenuPicker values({"Algorithmic Values", "~a"});
    RightClick(*grid.InplaceLine());
    ASSERT_TRUE(values.Done());
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditorText(), "3*~a");
    QTest::keyClick(grid.InplaceLine(), Qt::Key_Return);
    // Lets events still pending after the Return key run before the state of the grid is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.CellText(0, open.column), "3*~a");

    MenuPicker constant({"Constants", "pi"});
    // Enter moved on to the row below: the menu opens on the cell just entered.
    RightClick(*grid.viewport(), grid.visualRect(grid.model()->index(0, open.column)).center());
    ASSERT_TRUE(constant.Done());
    ASSERT_TRUE(grid.IsEditing());
    // The constant goes after the existing text without a separator, so "3*~a" and "pi" give
    // "3*~api".
    EXPECT_EQ(grid.EditorText(), "3*~api");
    EXPECT_TRUE(presenter.messages().isEmpty()) << ui::describe(presenter.messages().value(0)).toStdString();
  }
}

// "Create New Algorithmic Value" on a cell in edit: the new value's reference goes in
// at the caret and the edit goes on, its partial text unchecked.
TEST_F(PopupsTest, ANewValueFromTheGridMenuGoesIntoTheCellBeingEdited) {
  Load(kGridDialogObjects);
  // Keeps the menu command from opening the real variable dialog. The first grid dialog is not
  // affected, because it is constructed directly and not through the registered entry.
  PopupsFakeDialog variable(ObjectKind::Variable);
  for (const GridDialogCase& entry : kGridDialogs) {
    SCOPED_TRACE(entry.name);
    GridDialog open = OpenTyping(entry, Problem(), surface, "2*");
    ASSERT_NE(open.grid->InplaceLine(), nullptr);
    MenuPicker create({"Algorithmic Values", "Create New Algorithmic Value"});
    RightClick(*open.grid->InplaceLine());
    ASSERT_TRUE(create.Done());
    ASSERT_FALSE(variable.calls.isEmpty());
    ASSERT_TRUE(open.grid->IsEditing());
    // The problem keeps the values made in earlier passes, so the name differs from pass to pass
    // and is taken from the last recorded call.
    EXPECT_EQ(open.grid->EditorText(), "2*~" + variable.calls.last());
    EXPECT_TRUE(presenter.messages().isEmpty()) << ui::describe(presenter.messages().value(0)).toStdString();
  }
}

// Cancel closes the dialog whatever a cell in edit holds; so does the close box.
TEST_F(PopupsTest, CancelAlwaysCancelsTheGridDialogs) {
  Load(kGridDialogObjects);
  for (const GridDialogCase& entry : kGridDialogs) {
    for (const bool closeBox : {false, true}) {
      SCOPED_TRACE(std::string(entry.name) + (closeBox ? " close box" : " Cancel"));
      // "3+" lacks its right operand, so a check of the cell on the way out would have something
      // to object to; the empty message list below shows that none was reported.
      GridDialog open = OpenTyping(entry, Problem(), surface, "3+");
      ASSERT_TRUE(open.grid->IsEditing());
      if (closeBox) open.dialog->close();
      else QTest::mouseClick(open.cancel, Qt::LeftButton);
      EXPECT_FALSE(open.dialog->isVisible());
      EXPECT_EQ(open.dialog->result(), QDialog::Rejected);
      EXPECT_TRUE(presenter.messages().isEmpty()) << ui::describe(presenter.messages().value(0)).toStdString();
    }
  }
}

// ---- Selection conversions ----

TEST_F(PopupsTest, SelectedTextBecomesAnAlgorithmicValue) {
  Load(kThreeVariables, "rate. 3x V1");
  TKRVRichViewEdit& editor = Editor();
  editor.setFocus();
  rt::Item& text = editor.document().item(0);
  PopupsFakeDialog dialog(ObjectKind::Variable);

  editor.setSelection({&text, 0}, {&text, 5});
  ASSERT_EQ(editor.selectedText(), "rate.");
  // The full stop is dropped from "rate." to make the name.
  EXPECT_TRUE(surface.ConvertToVariable());
  EXPECT_EQ(dialog.calls, QStringList{"rate"});
  ASSERT_NE(Problem().FindObject("rate"), nullptr);

  // "3x" does not start with a letter, "V1" exists: a new variable each time.
  for (const char* selected : {"3x", "V1"}) {
    // The conversion changed the document, so the remaining text is fetched again as the last item
    // instead of through the earlier reference.
    rt::Item& rest = *editor.document().items().back();
    const int at = static_cast<int>(rest.text.indexOf(QLatin1String(selected)));
    // indexOf gives -1 when the text is not found, which must not be used as a selection offset.
    ASSERT_GE(at, 0) << selected;
    editor.setSelection({&rest, at}, {&rest, at + 2});
    EXPECT_EQ(surface.VariableFromSelection(), nullptr) << selected;
  }
  const QStringList names = {"a b", "x_1", "é1", "q?", "Rate2"};
  QStringList made;
  for (const QString& name : names) {
    TKRVNamedObject* variable = surface.VariableFromSelection(name);
    made << (variable ? variable->Name() : QStringLiteral("-"));
  }
  // A space and a question mark are dropped, so "a b" gives "ab" and "q?" gives "q". The
  // underscore and the accented letter lead to a refusal, recorded as "-".
  EXPECT_EQ(made, (QStringList{"ab", "-", "-", "q", "Rate2"}));
}

TEST_F(PopupsTest, SelectedTextAndSymbolsBecomeAFormula) {
  Load({}, "x+");
  TKRVRichViewEdit& editor = Editor();
  editor.setFocus();
  rt::Item& text = editor.document().item(0);
  // An empty selection at offset 2 puts the caret after "x+", so the symbol is inserted behind the
  // text.
  editor.setSelection({&text, 2}, {&text, 2});
  editor.insertItem(std::make_unique<TKRVRVSymbolItemInfo>(QStringLiteral("&alpha;"), 0));
  const QByteArray before = Problem().SaveToBytes();
  editor.selectAll();
  ASSERT_TRUE(surface.ConvertToFormula());
  auto* formula = dynamic_cast<TKRVFormula*>(Problem().FindObject("F1"));
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(formula->Markup(), "x+&alpha;");
  // The text and the symbol are both gone from the document, replaced by a single control that
  // carries the name of the formula.
  ASSERT_EQ(editor.document().count(), 1);
  ASSERT_NE(editor.document().item(0).asControl(), nullptr);
  EXPECT_EQ(editor.document().item(0).text, "F1");

  // A placed formula and variable join the markup of the next one.
  editor.selectAll();
  TKRVNamedObject* next = surface.FormulaFromSelection();
  ASSERT_NE(next, nullptr);
  // The placed formula contributes its markup and not its name; otherwise the result would be
  // "F1".
  EXPECT_EQ(dynamic_cast<TKRVFormula*>(next)->Markup(), "x+&alpha;");

  editor.undo();
  // Both ends are the same position, which clears the selection for the last check of this test.
  editor.setSelection({&editor.document().item(0), 0}, {&editor.document().item(0), 0});
  // Joins the pieces in document order, so the check does not depend on how many items the undo
  // restores.
  QString restored;
  for (const auto& item : editor.document().items()) {
    if (item->asText()) restored += item->text;
    if (auto* symbol = dynamic_cast<const TKRVRVSymbolItemInfo*>(item.get())) restored += symbol->Markup();
  }
  EXPECT_EQ(restored, "x+&alpha;");
  EXPECT_EQ(surface.FormulaFromSelection(), nullptr);  // nothing selected
  (void)before;
}

// ---- Palettes ----

TEST_F(PopupsTest, TheMorePaletteTypesMarkupIntoTheFocusedField) {
  Load({});
  QLineEdit& field = FocusedLine({});
  surface.ShowMorePalette();
  TfrmMorePalette* palette = surface.MorePalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(palette->pos(), field.mapToGlobal(QPoint(0, field.height())));
  // Showing the palette must leave the focus in the field, since a palette click types into the
  // focused widget.
  EXPECT_EQ(QApplication::focusWidget(), &field);
  // The 38 names less "plusminus" and "r", which the button catalogue has no face for.
  QStringList shownNames;
  for (ui::FaceButton* button : palette->pnlMain->findChildren<ui::FaceButton*>()) shownNames << button->text();
  EXPECT_EQ(shownNames.size(), 36);
  EXPECT_TRUE(shownNames.contains("sqrt") && shownNames.contains("sub") && !shownNames.contains("r"));

  // The expected markup comes from a separate formula editor instead of fixed strings. It is
  // cleared between the two commands so that the second text does not contain the first.
  TQXEqEditor fresh;
  fresh.InsertSqrt();
  const QString sqrt = fresh.Text();
  fresh.Clear();
  fresh.InsertSymbol(16);
  const QString pi = fresh.Text();
  ui::FaceButton button;
  // The shown palette has "sqrt" in small letters, so the capitals also check that the case of a
  // caption does not matter.
  for (const QString& caption : {QStringLiteral("SQRT"), QStringLiteral("pi")}) {
    button.setText(caption);
    surface.MorePaletteClick(button);
  }
  EXPECT_EQ(field.text(), sqrt + pi);
  // Without this, the comparison above could pass with nothing inserted for the root.
  EXPECT_FALSE(sqrt.isEmpty());

  button.setText(QStringLiteral("foo"));
  surface.MorePaletteClick(button);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Button foo not available.");

  // A rich-text editor takes no markup text.
  Editor().setFocus();
  const QByteArray before = Problem().SaveToBytes();
  button.setText(QStringLiteral("pi"));
  surface.MorePaletteClick(button);
  EXPECT_EQ(Problem().SaveToBytes(), before);
}

TEST_F(PopupsTest, TheSymbolPaletteLeavesOutTheOperatorKeys) {
  Load({});
  QLineEdit& field = FocusedLine({});
  surface.ShowSymbolPalette();
  TdlgSymbolFormula* palette = surface.SymbolPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), &field);
  // The captions are markup, so the two comparison signs are written as entities. isHidden() tells
  // whether the button itself was hidden, apart from the state of its parents.
  for (const char* caption : {"+", "-", "&lt;", "&gt;", "="})
    EXPECT_TRUE(palette->SymbolButton(QString::fromLatin1(caption))->isHidden()) << caption;
  EXPECT_FALSE(palette->SymbolButton(QStringLiteral("&alpha;"))->isHidden());
}

TEST_F(PopupsTest, CustomizePaletteEditsTheExercisesToolPalette) {
  surface.LoadFromFile(kPopupsSample);
  const QStringList before = Problem().ToolButtonNames();
  // The cancelled run comes first, while the names read before it are still the ones to compare
  // with.
  presenter.answerDialog(QDialog::Rejected);
  surface.CustomizePalette();
  EXPECT_EQ(Problem().ToolButtonNames(), before);

  // The function acts as the author on the dialog it is given. The cast to a reference throws if
  // another kind of dialog arrives.
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = dynamic_cast<TdlgToolButtons&>(shown);
    EXPECT_TRUE(dialog.pnlShowTools->isHidden());
    EXPECT_FALSE(dialog.pnlInstructions->isHidden());
    // Starts from the tools already pressed, so that adding one does not drop the others.
    QStringList pressed = dialog.GetPressed();
    pressed << QStringLiteral("pi");
    dialog.SetPressed(pressed);
    // Clicking the button runs the dialog's own handling of OK; the value returned below is the
    // accepted result.
    dialog.btnOK->click();
    return 1;
  });
  surface.CustomizePalette();
  EXPECT_TRUE(Problem().ToolButtonNames().contains(QStringLiteral("pi"), Qt::CaseInsensitive));
  EXPECT_TRUE(Problem().SaveToBytes().contains("pi"));
  bool shown = false;
  // The problem's list and the saved bytes are checked above; this looks at the buttons of the
  // palette itself, which has to follow the change as well.
  for (ui::FaceButton* button : surface.ToolPalette()->findChildren<ui::FaceButton*>())
    shown |= button->text().compare(QStringLiteral("pi"), Qt::CaseInsensitive) == 0;
  EXPECT_TRUE(shown);
}

// ---- As the author sees them ----

TEST_F(PopupsTest, PicturesOfTheMenus) {
  surface.LoadFromFile(kPopupsSample);
  TdmProblemEdit& popups = Popups();
  Editor(1).setFocus();
  const QPoint at = Editor(1).mapToGlobal(QPoint(20, 20));
  // popup() returns at once, unlike exec(), so both menus can be open together and be drawn by the
  // event processing below.
  popups.popEdit->popup(at);
  popups.mniInsertObject->popup(at + QPoint(popups.popEdit->width(), 0));
  QCoreApplication::processEvents();
  EXPECT_TRUE(chart_dialog_test::SavePicture(*popups.popEdit, "popup_edit.png"));
  EXPECT_TRUE(chart_dialog_test::SavePicture(*popups.mniInsertObject, "popup_insert_object.png"));
  // The menu opened last is closed first.
  popups.mniInsertObject->close();
  popups.popEdit->close();

  FocusedLine(QStringLiteral("2*x"));
  popups.popExpressionField->popup(line.mapToGlobal(QPoint(0, line.height())));
  QCoreApplication::processEvents();
  EXPECT_TRUE(chart_dialog_test::SavePicture(*popups.popExpressionField, "popup_expression.png"));
  // A lower bound on the height, so that a menu reduced to a few entries does not pass just
  // because its picture could be saved.
  EXPECT_GT(popups.popExpressionField->height(), 200);
  popups.popExpressionField->close();
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Run by hand under a real display to right-click in the surface (see the variable
// dialog's DISABLED_ByHand); a line edit beside it shows the expression menu.
TEST(Popups, DISABLED_ByHand) {
  // Shows real dialogs on the screen, where the fixture's scripted presenter would answer them
  // itself.
  ui::QtPresenter onScreen;
  ui::PresenterScope scope(onScreen);
  TfrmProblemEdit surface;
  surface.LoadFromFile(kPopupsSample);
  surface.move(0, 0);
  surface.show();
  QLineEdit line;
  line.setGeometry(700, 40, 200, 24);
  ui::LineExpressionField::of(line).setExpressionMenu(SurfaceExpressionMenu(&surface));
  line.show();
  const int seconds = qEnvironmentVariableIntValue("KRV_BY_HAND_SECONDS");
  // An unset or non-numeric variable reads as 0 and gives 60 seconds, as does a negative one; a
  // value of 5 quits after 5000 milliseconds.
  QTimer::singleShot((seconds > 0 ? seconds : 60) * 1000, &surface, [] { QApplication::quit(); });
  QApplication::exec();
  // Prints the exercise as it would be saved, so the effect of the manual edits can be read after
  // the run.
  std::printf("%s\n", surface.Problem()->SaveToBytes().constData());
}

}  // namespace
}  // namespace krv
