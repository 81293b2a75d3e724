/*
 * Builds the popup menus of one editing surface and carries out what their items ask for. The
 * menus are made once in the constructor and adapted each time they open: an `aboutToShow` handler
 * finds the editor or expression field concerned, then sets what is enabled or visible for it.
 * Object items are passed to the surface, while function and constant items write text straight
 * into the field remembered at opening. The feedback menu also takes in copies of the main
 * window's menus on its first opening, so the menu bar has to be set before that.
 */
#include "builder/problem_edit_popups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "builder/dialog_parts.h"
#include "builder/problem_edit_base.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_text_actions.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/expression_field.h"

namespace krv {

namespace {

constexpr const char* kProblemEditPopupsGuard = "Editing surface menu";
// Tags mark the expression items whose inserted text differs from their caption. Items without a
// special text carry 0, so a new tag must be neither 0 nor one of these three.
constexpr int kMinusInfinityTag = -999;
constexpr int kPlusInfinityTag = 999;
constexpr int kMixedNumberTag = -10;

struct PopupFunctionGroup {
  const char* caption;
  std::initializer_list<const char*> items;
};

// These captions are also the text that gets inserted, since the items have no tag: a click on
// "SQRT(X)" writes exactly that. Changing a caption therefore changes what ends up in the field.
const PopupFunctionGroup kFunctionGroups[] = {
    {"Simple",
     {"ABS(X)", "DIV(A,B)", "CEIL(A)", "FLOOR(A)", "GCF(A,B)", "IFTHEN(A,B,C)", "LCM(A,B)", "MIN(A,B)", "MAX(A,B)",
      "MOD(A,B)", "RTX(X,N)", "ROUND(X,P)", "SQRT(X)", "TRUNC(X,P)", "SIMPAB(A,B)", "SIMPBA(A,B)", "GCS(X)", "GCSR(X)",
      "FRAC2MNUM(N,D,F)"}},
    {"Trigonometric",
     {"SIN(X)", "COS(X)", "TAN(X)", "ARCSIN(X)", "ARCCOS(X)", "ARCTAN(X)", "SEC(X)", "CSC(X)", "COT(X)", "ARCSEC(X)",
      "ARCCSC(X)", "ARCCOT(X)"}},
    {"Logarithmic", {"EXP(X)", "LN(X)", "LOG(X)", "LOGX(N,X)"}},
    {"Miscellaneous", {"PERM(N,R)", "COMB(N,R)"}},
};

QString WithoutAccelerators(QString caption) {
  // A doubled "&&" stands for a literal ampersand, so it is parked as \x01 while the single
  // accelerator marks are removed. "Cu&t" becomes "Cut" and "A&&B" becomes "A&B".
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return caption;
}

// An action without data gives 0 here, the same as an untagged item.
int TagOf(const QAction& action) { return action.data().toInt(); }

// The rich-text editor a widget is or lies in.
rt::RichEdit* RichEditOf(QWidget* widget) {
  // The walk starts at the widget itself, and a null widget simply yields null.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* edit = qobject_cast<rt::RichEdit*>(w)) return edit;
  }
  return nullptr;
}

bool ClipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

QString ExpressionItemText(const QString& caption, int tag) {
  // The tag wins over the caption: "- INFINITY" with tag -999 gives "-&inf;", whereas "pi" with
  // tag 0 gives its own caption.
  switch (tag) {
    case kMinusInfinityTag: return QStringLiteral("-&inf;");
    case kPlusInfinityTag: return QStringLiteral("&inf;");
    case kMixedNumberTag: return QStringLiteral("@MNUM{a;b;c}");
    default: return WithoutAccelerators(caption);
  }
}

TdmProblemEdit::TdmProblemEdit(TFormProblemEditBase& surface, rt::RichTextActions* actions) : surface_(surface) {
  if (!actions) {
    // The module's own set exists only when the caller passed none. Otherwise the caller keeps
    // ownership, and its actions must outlive this object's use of them.
    ownActions_ = std::make_unique<rt::RichTextActions>();
    // New tables have no borders.
    ownActions_->tableBorderWidth = 0;
    ownActions_->tableCellBorderWidth = 0;
    actions = ownActions_.get();
  }
  // This has to be set before the menus are built, because the builders fetch the clipboard and
  // table actions through it.
  actions_ = actions;
  BuildEditPopup();
  BuildFeedbackPopup();
  BuildExpressionPopup();
}

TdmProblemEdit::~TdmProblemEdit() {
  // The three menus have no parent widget, so they are deleted here, and their sub-menus go with
  // them. The body runs before the members are destroyed, so an own action set is still alive
  // while the menus that show its actions disappear.
  delete popEdit;
  delete popEditFeedback;
  delete popExpressionField;
}

void TdmProblemEdit::SetMainMenuBar(QMenuBar* menuBar) { mainMenuBar_ = menuBar; }

// ---- Building ----

QAction* TdmProblemEdit::AddObjectItem(QMenu& menu, const QString& caption, ObjectKind kind) {
  QAction* item = menu.addAction(caption);
  // The kind is captured in the handler, so one click method serves all object items. With the
  // menu as context object the connection ends when the menu does.
  QObject::connect(item, &QAction::triggered, &menu,
                   ui::guard(kProblemEditPopupsGuard, [this, kind] { mniInsertNumberLineClick(kind); }));
  return item;
}

void TdmProblemEdit::BuildEditPopup() {
  popEdit = new QMenu;
  popEdit->setObjectName(QStringLiteral("popEdit"));
  // These are the shared action objects and not copies, so their enabled state comes from the
  // action set, which TargetEditor refreshes at each opening.
  popEdit->addAction(actions_->action(rt::RichTextActions::Copy));
  popEdit->addAction(actions_->action(rt::RichTextActions::Cut));
  popEdit->addAction(actions_->action(rt::RichTextActions::Paste));
  popEdit->addSeparator();
  popEdit->addAction(actions_->action(rt::RichTextActions::InsertTable));
  popEdit->addSeparator();
  mniInsertObject = popEdit->addMenu(QStringLiteral("Insert Object"));
  mniInsertObject->menuAction()->setToolTip(QStringLiteral("Insert any object (this will eventually be removed)"));
  mniInsertObject->menuAction()->setStatusTip(mniInsertObject->menuAction()->toolTip());
  // Left empty here; popEditPopup fills it at each opening, because the variables change while the
  // surface lives.
  mniAlgorithmicValues = mniInsertObject->addMenu(QStringLiteral("Algorithmic Values"));
  mniInsertObject->addSeparator();
  // The four interaction items and the separator after them are kept as members, as popEditPopup
  // shows or hides them together. The plain objects below stay visible and need no member.
  mniShortAnswer = AddObjectItem(*mniInsertObject, QStringLiteral("Short Answer"), ObjectKind::InputField);
  mniMultipleChoice = AddObjectItem(*mniInsertObject, QStringLiteral("Multiple-Choice"), ObjectKind::MultChoice);
  mniTrueFalse = AddObjectItem(*mniInsertObject, QStringLiteral("True/False"), ObjectKind::TrueFalse);
  mniEssayAnswer = AddObjectItem(*mniInsertObject, QStringLiteral("Essay Answer"), ObjectKind::Essay);
  mniInteractionSeparator = mniInsertObject->addSeparator();
  AddObjectItem(*mniInsertObject, QStringLiteral("Equation Editor"), ObjectKind::Formula);
  AddObjectItem(*mniInsertObject, QStringLiteral("Figure"), ObjectKind::Figure);
  AddObjectItem(*mniInsertObject, QStringLiteral("Graph"), ObjectKind::XYGraph);
  AddObjectItem(*mniInsertObject, QStringLiteral("Pie Chart"), ObjectKind::PieChart);
  AddObjectItem(*mniInsertObject, QStringLiteral("Bar Chart"), ObjectKind::BarChart);
  AddObjectItem(*mniInsertObject, QStringLiteral("Number Line"), ObjectKind::NumberLine);
  popObjectProperties = popEdit->addAction(QStringLiteral("Object Properties"));
  QObject::connect(popObjectProperties, &QAction::triggered, popEdit,
                   ui::guard(kProblemEditPopupsGuard, [this] { popObjectPropertiesClick(); }));
  // `aboutToShow` is emitted inside exec() before the menu appears, so the items are up to date
  // when the user sees them.
  QObject::connect(popEdit, &QMenu::aboutToShow, popEdit, ui::guard(kProblemEditPopupsGuard, [this] { popEditPopup(); }));
}

void TdmProblemEdit::BuildFeedbackPopup() {
  popEditFeedback = new QMenu;
  popEditFeedback->setObjectName(QStringLiteral("popEditFeedback"));
  // These three sub-menus stay empty until MergeMainMenus copies the main window's items into
  // them.
  mniFormat = popEditFeedback->addMenu(QStringLiteral("Format"));
  mniTable = popEditFeedback->addMenu(QStringLiteral("Table"));
  mniInsert = popEditFeedback->addMenu(QStringLiteral("Insert"));
  popEditFeedback->addSeparator();
  popEditFeedback->addAction(actions_->action(rt::RichTextActions::Copy));
  popEditFeedback->addAction(actions_->action(rt::RichTextActions::Cut));
  popEditFeedback->addAction(actions_->action(rt::RichTextActions::Paste));
  popEditFeedback->addSeparator();
  QMenu* insertObject = popEditFeedback->addMenu(QStringLiteral("Insert Object"));
  mniFeedbackAlgorithmicValues = insertObject->addMenu(QStringLiteral("Algorithmic Values"));
  mniFeedbackEquationEditor = AddObjectItem(*insertObject, QStringLiteral("Equation Editor"), ObjectKind::Formula);
  popFeedbackObjectProperties = popEditFeedback->addAction(QStringLiteral("Object Properties"));
  QObject::connect(popFeedbackObjectProperties, &QAction::triggered, popEditFeedback,
                   ui::guard(kProblemEditPopupsGuard, [this] { popObjectPropertiesClick(); }));
  QObject::connect(popEditFeedback, &QMenu::aboutToShow, popEditFeedback,
                   ui::guard(kProblemEditPopupsGuard, [this] { popEditFeedbackPopup(); }));
}

QAction* TdmProblemEdit::AddExpressionItem(QMenu& menu, const QString& caption, int tag) {
  QAction* item = menu.addAction(caption);
  // The tag must be on the item before a click, as ExprPopupClicked reads both text and tag from
  // the action. The handler may keep the item pointer because its connection ends when the item is
  // deleted.
  item->setData(tag);
  QObject::connect(item, &QAction::triggered, &menu, ui::guard(kProblemEditPopupsGuard, [this, item] { ExprPopupClicked(*item); }));
  return item;
}

void TdmProblemEdit::BuildExpressionPopup() {
  popExpressionField = new QMenu;
  popExpressionField->setObjectName(QStringLiteral("popExpressionField"));
  // The five items share one handler that tells them apart by caption. A caption changed here must
  // be changed in mniExprClipboardClick too, or the item does nothing.
  const auto clipboardItem = [this](const char* caption, const char* shortcut) {
    QAction* item = popExpressionField->addAction(QString::fromLatin1(caption));
    item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    QObject::connect(item, &QAction::triggered, popExpressionField,
                     ui::guard(kProblemEditPopupsGuard, [this, item] { mniExprClipboardClick(*item); }));
    return item;
  };
  mniExprCut = clipboardItem("Cu&t", "Ctrl+X");
  mniExprCopy = clipboardItem("&Copy", "Ctrl+C");
  mniExprPaste = clipboardItem("&Paste", "Ctrl+V");
  mniExprDelete = clipboardItem("&Delete", "Ctrl+Del");
  mniExprSelectAll = clipboardItem("Select All", "Ctrl+A");
  popExpressionField->addSeparator();
  mniInsertSymbolInput = popExpressionField->addAction(QStringLiteral("Insert Symbol"));
  mniInsertSymbolInput->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  // Two items carry the same caption and shortcut but open different palettes. Both start hidden,
  // and popExpressionFieldPopup shows at most one of them, depending on the field's dialog.
  mniInsertSymbolInput->setVisible(false);
  QObject::connect(mniInsertSymbolInput, &QAction::triggered, popExpressionField,
                   ui::guard(kProblemEditPopupsGuard, [this] { surface_.ShowMorePalette(); }));
  mniInsertSymbol = popExpressionField->addAction(QStringLiteral("Insert Symbol"));
  mniInsertSymbol->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  mniInsertSymbol->setVisible(false);
  QObject::connect(mniInsertSymbol, &QAction::triggered, popExpressionField,
                   ui::guard(kProblemEditPopupsGuard, [this] { surface_.ShowSymbolPalette(); }));
  mniInsertMixedNumber = AddExpressionItem(*popExpressionField, QStringLiteral("Insert Mixed Number"), kMixedNumberTag);
  mniExprValues = popExpressionField->addMenu(QStringLiteral("Algorithmic Values"));
  mniFunctionSeparator = popExpressionField->addSeparator();

  QMenu* constants = popExpressionField->addMenu(QStringLiteral("Constants"));
  // No tag is passed, so it defaults to 0 and the caption itself, such as "pi", is inserted.
  for (const char* caption : {"e", "pi", "i"}) AddExpressionItem(*constants, QString::fromLatin1(caption));
  AddExpressionItem(*constants, QStringLiteral("- INFINITY"), kMinusInfinityTag);
  AddExpressionItem(*constants, QStringLiteral("+ INFINITY"), kPlusInfinityTag);
  // The constants join the function groups, so a field that takes no functions loses this sub-menu
  // as well.
  functionGroups << constants;
  for (const PopupFunctionGroup& group : kFunctionGroups) {
    QMenu* menu = popExpressionField->addMenu(QString::fromLatin1(group.caption));
    for (const char* caption : group.items) {
      QAction* item = AddExpressionItem(*menu, QString::fromLatin1(caption));
      // The opening handler changes the visibility of whole groups but not of items inside them,
      // so this one stays hidden.
      if (item->text() == QLatin1String("FRAC2MNUM(N,D,F)")) item->setVisible(false);
    }
    functionGroups << menu;
  }
  QObject::connect(popExpressionField, &QMenu::aboutToShow, popExpressionField,
                   ui::guard(kProblemEditPopupsGuard, [this] { popExpressionFieldPopup(); }));
}

// ---- Showing ----

void TdmProblemEdit::TargetEditor(rt::RichEdit* editor) {
  // Without an editor the actions keep their earlier target, but their states are still refreshed.
  if (editor) actions_->setTarget(editor);
  actions_->updateStates();
}

void TdmProblemEdit::ShowEditPopup(rt::RichEdit& editor, const QPoint& globalPos) {
  // The menu acts on the editor it opened on: a right click focuses it as a left one does.
  if (!editor.hasFocus()) editor.setFocus(Qt::MouseFocusReason);
  // Set before exec(), because the opening handler reads it. exec() returns only once the menu has
  // closed, and clearing it then lets a later popEditPopup call without an opened editor fall back
  // on the active one.
  popupComponent_ = &editor;
  popEdit->exec(globalPos);
  popupComponent_ = nullptr;
}

void TdmProblemEdit::popEditPopup() {
  // The editor is searched in a fixed order: the one the menu was opened on, then the active one,
  // then the one last reported by ClickedEditor. All three may be missing, so `editor` can be null
  // from here on.
  rt::RichEdit* editor = popupComponent_ ? qobject_cast<rt::RichEdit*>(popupComponent_.data()) : surface_.ActiveRichEdit();
  if (!editor) editor = surface_.ClickedEditor();
  TargetEditor(editor);
  popObjectProperties->setEnabled(surface_.CanEditObjectAtClick(editor));
  const bool interactions = surface_.CanInsertInteraction(editor);
  // The separator goes along with the four items, so no stray line remains at the top of the list
  // when interactions are not allowed.
  for (QAction* item : {mniInteractionSeparator, mniShortAnswer, mniMultipleChoice, mniTrueFalse, mniEssayAnswer})
    item->setVisible(interactions);
  surface_.BuildObjectMenu(*mniAlgorithmicValues, ObjectKind::Variable);
}

void TdmProblemEdit::popEditFeedbackPopup() {
  // Copying waits for the first opening, when the main window has had time to fill its menus. It
  // runs before the focus is looked up and happens once.
  if (!menusMerged_) MergeMainMenus();
  rt::RichEdit* editor = RichEditOf(QApplication::focusWidget());
  TargetEditor(editor);
  surface_.BuildObjectMenu(*mniFeedbackAlgorithmicValues, ObjectKind::Variable);
  popFeedbackObjectProperties->setEnabled(surface_.CanEditObjectAtClick(editor));
  // The equation item disappears only in the editor named "edtessay"; with no editor at all it
  // stays visible.
  mniFeedbackEquationEditor->setVisible(!editor || editor->objectName() != QLatin1String("edtessay"));
}

void TdmProblemEdit::popExpressionFieldPopup() {
  // The menu may know the widget it was opened for; only without one does the focused widget
  // count.
  QWidget* opened = ExpressionMenuFieldWidget(*popExpressionField);
  ui::ExpressionField* field = ui::expressionFieldOf(opened ? opened : QApplication::focusWidget());
  // The widget is remembered instead of the field, as a QPointer can notice a widget's deletion.
  // MenuField turns it back into a field when an item is clicked.
  menuField_ = field ? field->fieldWidget() : nullptr;
  const ui::ExpressionFieldProfile profile = field ? field->profile() : ui::ExpressionFieldProfile{};

  // The variables, but the one a variable dialog edits.
  mniExprValues->clear();
  // The list was just cleared, so this entry and its connection are made anew at each opening.
  QAction* create = mniExprValues->addAction(QStringLiteral("Create New Algorithmic Value"));
  QObject::connect(create, &QAction::triggered, mniExprValues, ui::guard(kProblemEditPopupsGuard, [this] { CreateVariableForField(); }));
  const QStringList names = surface_.ObjectNames(ObjectKind::Variable);
  bool separated = false;
  // Names compare without regard to case. With variables "a" and "B" while the dialog edits "b",
  // only "~a" is listed. The separator is added just before the first listed name, so it doesn't
  // appear when no name remains.
  for (const QString& name : names) {
    if (profile.dialog == ui::ExpressionFieldProfile::Dialog::Variable &&
        name.compare(profile.editedVariable, Qt::CaseInsensitive) == 0)
      continue;
    if (!separated) mniExprValues->addSeparator();
    separated = true;
    AddExpressionItem(*mniExprValues, QStringLiteral("~") + name);
  }

  const QList<QAction*> clipboardItems{mniExprCut, mniExprCopy, mniExprPaste, mniExprDelete, mniExprSelectAll};
  // While the field's drop-down list is open the whole menu is greyed out, sub-menus included,
  // since their menu actions are among these actions.
  if (field && field->dropDownOpen()) {
    for (QAction* item : popExpressionField->actions()) item->setEnabled(false);
  } else {
    // All items are enabled first, which undoes the state left by an earlier opening; the
    // clipboard items are then narrowed down. Cut, Copy and Delete need a selection, Paste needs
    // text on the clipboard.
    for (QAction* item : popExpressionField->actions()) item->setEnabled(true);
    const bool selection = field && field->hasSelectedText();
    mniExprCut->setEnabled(selection);
    mniExprCopy->setEnabled(selection);
    mniExprDelete->setEnabled(selection);
    mniExprPaste->setEnabled(ClipboardHasText());
  }

  QWidget* widget = field ? field->fieldWidget() : nullptr;
  // A field whose widget is an item view is a cell in a grid, which matters for the variable
  // dialog below.
  const bool inGrid = qobject_cast<QAbstractItemView*>(widget) != nullptr;
  const bool answerField = profile.dialog == ui::ExpressionFieldProfile::Dialog::AnswerField;
  const bool variableGrid = profile.dialog == ui::ExpressionFieldProfile::Dialog::Variable && inGrid;
  // A profile names one dialog, so `answerField` and `variableGrid` cannot both be true and the
  // two "Insert Symbol" items never show together. The mixed number is offered in either case.
  mniInsertSymbolInput->setVisible(answerField);
  mniInsertSymbol->setVisible(variableGrid);
  mniInsertMixedNumber->setVisible(answerField || variableGrid);

  // Functions are withheld either by the field's profile or by a "tag" property of -1 on its
  // widget. The separator and all groups follow this one value.
  const bool noFunctions =
      profile.functionsHidden || (widget && widget->property("tag").isValid() && widget->property("tag").toInt() == -1);
  mniFunctionSeparator->setVisible(!noFunctions);
  for (QMenu* group : functionGroups) group->menuAction()->setVisible(!noFunctions);
}

// ---- Main menus ----

void TdmProblemEdit::CopyMenuItem(QMenu& menu, QAction& item) {
  // A separator is created anew with the visibility the original has now; later changes to the
  // original don't reach it.
  if (item.isSeparator()) {
    QAction* separator = menu.addSeparator();
    separator->setVisible(item.isVisible());
    return;
  }
  QMenu* sub = item.menu();
  if (!sub) {
    // The same action is added to the second menu, so its state and its click handler stay shared
    // with the main window.
    menu.addAction(&item);
    return;
  }
  // A sub-menu is a new menu, so its caption, icon, data and state are those at the time of
  // copying. Only the plain items inside it go on following their originals, and the recursion
  // handles any depth.
  QMenu* copy = menu.addMenu(sub->icon(), sub->title());
  copy->menuAction()->setData(sub->menuAction()->data());
  copy->menuAction()->setVisible(sub->menuAction()->isVisible());
  copy->menuAction()->setEnabled(sub->menuAction()->isEnabled());
  for (QAction* child : sub->actions()) CopyMenuItem(*copy, *child);
}

void TdmProblemEdit::MergeMainMenus() {
  // The flag is set even without a menu bar, so the feedback popup tries this just once. A bar set
  // later is merged only by a direct call.
  menusMerged_ = true;
  if (!mainMenuBar_) return;
  const std::pair<QMenu*, const char*> targets[] = {{mniFormat, "F&ormat"}, {mniTable, "T&able"}, {mniInsert, "&Insert"}};
  for (const auto& [target, caption] : targets) {
    for (QAction* top : mainMenuBar_->actions()) {
      // The captions are compared with their accelerator marks, so a top menu must be named
      // exactly "F&ormat" to match. Where none matches, the target sub-menu stays empty.
      if (!top->menu() || top->text() != QLatin1String(caption)) continue;
      for (QAction* child : top->menu()->actions()) CopyMenuItem(*target, *child);
      break;
    }
  }
}

// ---- Items ----

void TdmProblemEdit::mniInsertNumberLineClick(ObjectKind kind) { surface_.InsertObject(kind); }

void TdmProblemEdit::popObjectPropertiesClick() { surface_.EditObjectProperties(); }

ui::ExpressionField* TdmProblemEdit::MenuField() const {
  // If the remembered widget has been deleted, its QPointer is null and the focused widget is
  // used. The result may be null, so callers check it.
  return ui::expressionFieldOf(menuField_ ? menuField_.data() : QApplication::focusWidget());
}

void TdmProblemEdit::ExprPopupClicked(QAction& item) {
  ui::ExpressionField* field = MenuField();
  if (!field) return;
  // The menu or a window opened from it may have taken the focus, so it goes back to the field
  // before the text is inserted.
  field->focusField();
  field->insertText(ExpressionItemText(item.text(), TagOf(item)));
}

void TdmProblemEdit::mniExprClipboardClick(QAction& item) {
  ui::ExpressionField* field = MenuField();
  if (!field) return;
  field->focusField();
  // The caption is reduced to a plain lower-case word for the comparison: "Cu&t" becomes "cut",
  // "Select All" becomes "select all".
  const QString operation = WithoutAccelerators(item.text()).toLower();
  if (operation == QLatin1String("cut")) field->cut();
  else if (operation == QLatin1String("copy")) field->copy();
  else if (operation == QLatin1String("paste")) field->paste();
  else if (operation == QLatin1String("delete")) field->deleteSelection();
  else if (operation == QLatin1String("select all")) field->selectAll();
}

// A null field may be passed on here, as the surface then looks for a focused one itself.
void TdmProblemEdit::CreateVariableForField() { surface_.CreateVariableForField(MenuField()); }

}  // namespace krv
