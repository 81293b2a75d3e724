// The editing surface's object menus, selection conversions and floating palettes.

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>

#include "builder/more_palette_commands.h"
#include "builder/problem_edit_base.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/active_control_manager.h"
#include "equation/formula_editor.h"
#include "equation/formula_object.h"
#include "equation/more_palette.h"
#include "equation/rv_items.h"
#include "equation/symbol_dialog.h"
#include "equation/tool_buttons_dialog.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/doc_editor.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/expression_field.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

constexpr const char* kProblemEditToolsGuard = "Editing surface";

// The buttons of the more palette the surface opens for expression fields.
const char kMorePaletteButtons[] =
    "sqrt,alpha,angle,beta,cdelta,or,and,element,notelement,emptyset,exp,super,over,gamma,ge,gt,imag,inf,intersect,"
    "le,lognot,lt,mu,ne,not,nroot,pair,pi,plusminus,propsubset,notpropsubset,r,notsubset,subset,sigma,theta,union,"
    "sub";

// Characters a selection loses before it names a variable.
const QString kNameJunk = QStringLiteral(" \"`.,;:'~!@#$%^&*(){}[]\\|/?");

// Only plain ASCII counts, so an accented letter in a selection keeps it from becoming a variable
// name.
bool IsAsciiLetter(QChar ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsAsciiDigit(QChar ch) { return ch >= '0' && ch <= '9'; }

// The selection of the editor's innermost level as text: text items give their
// selected characters, symbol items their markup, control items what `control` says.
QString SelectionText(rt::RichEdit& editor, const std::function<QString(rt::ControlItem&)>& control) {
  // With the caret in a table cell the selection belongs to the cell's own document, so the
  // innermost level is read.
  rt::DocEditor& level = editor.innermostEditor();
  QString text;
  for (const rt::ItemSpan& span : level.selectedSpans()) {
    rt::Item& item = level.document().item(span.index);
    if (const rt::TextItem* run = item.asText()) {
      // `to` is exclusive: for the text "abcdef" a span from 2 to 5 gives "cde".
      text += run->text.mid(span.from, span.to - span.from);
    } else if (const auto* symbol = dynamic_cast<const TKRVRVSymbolItemInfo*>(&item)) {
      // Symbol items are tested before controls, and an empty `control` function leaves placed
      // controls out of the text.
      text += symbol->Markup();
    } else if (rt::ControlItem* placed = item.asControl(); placed && control) {
      text += control(*placed);
    }
  }
  return text;
}

}  // namespace

// ---- Object menus ----

QStringList TFormProblemEditBase::ObjectNames(ObjectKind kind) const {
  QStringList names;
  // Without a loaded problem the list is empty, and a menu built from it holds just "New".
  if (!problem_) return names;
  TKRVObjectManager& manager = problem_->ObjectManager();
  for (int i = 0; i < manager.ObjectCount(); ++i) {
    TKRVNamedObject* object = manager.Objects(i);
    // The manager still lists objects marked as removed, so they are filtered out here.
    if (object->Kind() == kind && !object->Removed()) names << object->Name();
  }
  // Sorting ignores case, so "b" comes between "A" and "C".
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

void TFormProblemEditBase::BuildObjectMenu(QMenu& menu, ObjectKind kind) {
  // Clearing deletes the old items that belong to the menu, along with their connections, so the
  // same menu can be filled again and again.
  menu.clear();
  QAction* create = menu.addAction(QStringLiteral("New"));
  create->setData(static_cast<int>(kind));
  connect(create, &QAction::triggered, &menu, ui::guard(kProblemEditToolsGuard, [this, kind] {
            // The editor is looked up at the click and not when the menu is built, so it is the
            // one clicked at that moment.
            rt::RichEdit* editor = ClickedEditor();
            if (kind != ObjectKind::Variable) {
              InsertObject(kind, editor);
              return;
            }
            rt::RichEdit* focused = ActiveRichEdit();
            // A selection can supply the new variable's name. When there is none, or it makes no
            // valid name, null is passed and the dialog starts without a variable.
            InsertVariable(focused && focused->hasSelection() ? VariableFromSelection() : nullptr, editor);
          }));
  menu.addSeparator();
  for (const QString& name : ObjectNames(kind)) {
    // An ampersand in a name is doubled for display, as Qt would otherwise take it for an
    // accelerator mark. The handler captures the unchanged name, which is what finds the object.
    QAction* item = menu.addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(item, &QAction::triggered, &menu,
            ui::guard(kProblemEditToolsGuard, [this, name] { InsertObjectReference(name, ClickedEditor()); }));
  }
}

bool TFormProblemEditBase::InsertVariable(TKRVNamedObject* variable, rt::RichEdit* editor) {
  if (!variable) return InsertOrEditObject(ObjectKind::Variable, editor, nullptr);
  // A variable named after the selection exists only for its dialog: Cancel takes it back.
  const QString name = variable->Name();
  if (InsertOrEditObject(ObjectKind::Variable, editor, variable)) return true;
  // After the dialog the variable is looked up by the name copied beforehand and not through the
  // pointer, since it may already be gone.
  if (problem_->FindObject(name)) problem_->RemoveObjectControls(name);
  return false;
}

// ---- Selection conversions ----

TKRVNamedObject* TFormProblemEditBase::FormulaFromSelection() {
  rt::RichEdit* editor = ActiveRichEdit();
  if (!editor || !editor->hasSelection()) return nullptr;
  // Placed formulas add their markup, variables their name after "~", and other controls nothing.
  // The text "2" followed by a placed variable x becomes "2~x".
  const QString markup = SelectionText(*editor, [this](rt::ControlItem& item) -> QString {
    const TKRVControlInfo* record = problem_->ObjectManager().FindControlInfo(item.widget());
    TKRVNamedObject* object = record ? record->object : nullptr;
    if (auto* formula = dynamic_cast<TKRVFormula*>(object)) return formula->Markup();
    if (object && object->Kind() == ObjectKind::Variable) return QStringLiteral("~") + object->Name();
    return {};
  });
  // The formula is created in the problem at this point but not yet placed; the caller puts it
  // into the text by name.
  auto* formula = dynamic_cast<TKRVFormula*>(problem_->NewFormula());
  if (formula) formula->SetMarkup(markup);
  return formula;
}

bool TFormProblemEditBase::ConvertToFormula() {
  // The editor is fetched before the formula is made, so the reference goes to the editor that
  // held the selection.
  rt::RichEdit* editor = ActiveRichEdit();
  TKRVNamedObject* formula = FormulaFromSelection();
  return formula && InsertObjectReference(formula->Name(), editor);
}

TKRVNamedObject* TFormProblemEditBase::VariableFromSelection(const QString& text) {
  QString name = text;
  if (name.isEmpty()) {
    rt::RichEdit* editor = ActiveRichEdit();
    if (!editor || !editor->hasSelection()) return nullptr;
    name = SelectionText(*editor, {});
  }
  // Text that already names an object as it stands is emptied, which makes the checks below fail.
  // The lookup is repeated after the junk is removed, because cleaning can also produce a known
  // name.
  if (problem_->FindObject(name)) name.clear();
  name.removeIf([](QChar ch) { return kNameJunk.contains(ch); });
  // A name needs a letter first and then letters or digits only. "my var!" is cleaned to "myvar"
  // and passes; "2x" fails on its first character, and "my_var" fails because the underscore is
  // not among the removed characters.
  const bool wellFormed = !name.isEmpty() && IsAsciiLetter(name[0]) &&
                          std::all_of(name.begin(), name.end(), [](QChar ch) { return IsAsciiLetter(ch) || IsAsciiDigit(ch); });
  if (!wellFormed || problem_->FindObject(name)) return nullptr;
  // A name the problem refuses by an exception is treated like an unusable one, and the caller
  // gets null.
  try {
    return problem_->NewVariable(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool TFormProblemEditBase::ConvertToVariable() {
  rt::RichEdit* editor = ActiveRichEdit();
  if (!editor) return false;
  // Without a usable selection this still opens the variable dialog, only with no preset name.
  return InsertVariable(editor->hasSelection() ? VariableFromSelection() : nullptr, editor);
}

void TFormProblemEditBase::CreateVariableForField(ui::ExpressionField* field) {
  if (!field) field = ui::expressionFieldOf(QApplication::focusWidget());
  // The dialog takes the focus: the field is found again through its widget.
  const QPointer<QWidget> fieldWidget = field ? field->fieldWidget() : nullptr;
  // Text in the field may name the new variable: "rate" creates it before the dialog opens, and
  // after OK the field holds "~rate". With an empty or unusable text the dialog chooses the name.
  const QString text = field ? field->fieldText().trimmed() : QString();
  TKRVNamedObject* variable = text.isEmpty() ? nullptr : VariableFromSelection(text);
  const bool namedByField = variable != nullptr;

  const QString before = variable ? variable->Name() : QString();
  const ObjectDialogEntry entry = ObjectDialogOf(ObjectKind::Variable);
  if (!entry) {
    // The variable was created ahead of the dialog, so it has to be taken back when there is no
    // dialog to complete it.
    if (variable) problem_->RemoveObjectControls(before);
    ShowNotAvailable();
    return;
  }
  // The names before the dialog are kept, so that a variable created inside it can be recognised
  // afterwards.
  const QStringList known = ObjectNames(ObjectKind::Variable);
  if (!entry(*problem_, this, variable)) {
    // Cancel removes only the variable made from the field's text. The lookup by name covers the
    // case that the dialog has already removed it.
    if (namedByField && problem_->FindObject(before)) problem_->RemoveObjectControls(before);
    return;
  }
  QString name = before;
  if (!variable) {
    // The dialog doesn't return the new variable, so the names are compared with those from
    // before. If several are new, the last in sort order is taken.
    for (const QString& candidate : ObjectNames(ObjectKind::Variable)) {
      if (!known.contains(candidate)) name = candidate;
    }
  }
  // The field may have disappeared with its widget while the dialog was open; the variable then
  // stays but no reference is written.
  ui::ExpressionField* target = fieldWidget ? ui::expressionFieldOf(fieldWidget) : nullptr;
  if (!target || name.isEmpty()) return;
  target->focusField();
  // The text that named the variable becomes its reference.
  if (namedByField) target->selectAll();
  target->insertText(QStringLiteral("~") + name);
}

// ---- Palettes ----

void TFormProblemEditBase::PlaceUnderFocus(QWidget& palette) {
  QWidget* focused = QApplication::focusWidget();
  // Without a focused widget the palette is shown where it last was.
  if (focused) {
    QPoint topLeft = focused->mapToGlobal(QPoint(0, focused->height()));
    QScreen* screen = focused->screen();
    if (screen) {
      const QRect area = screen->availableGeometry();
      // Before its first showing a palette may not have its final size, so the larger of frame and
      // size hint is used in each direction.
      const QSize size = palette.frameGeometry().size().expandedTo(palette.sizeHint());
      // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919, a
      // palette 300 wide may start at 1620 at most. The inner max keeps the upper bound from
      // falling below the lower one, which std::clamp requires, when the palette is larger than
      // the screen.
      topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
      topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    // A top-level window moves in global coordinates, while a child widget needs the point
    // translated into its parent's.
    palette.move(palette.parentWidget() && !palette.isWindow() ? palette.parentWidget()->mapFromGlobal(topLeft)
                                                               : topLeft);
  }
  // Showing without activation leaves the focus in the field, which is where MorePaletteClick
  // looks for its target.
  if (auto* tool = dynamic_cast<ui::ToolWindow*>(&palette)) tool->showWithoutActivating();
}

TfrmMorePalette* TFormProblemEditBase::MorePalette() const { return morePalette_; }

TdlgSymbolFormula* TFormProblemEditBase::SymbolPalette() const { return symbolPalette_; }

void TFormProblemEditBase::ShowSymbolPalette() {
  if (!symbolPalette_) {
    QWidget* focused = QApplication::focusWidget();
    // The palette belongs to the window that has the focus at its first opening, so that it can
    // sit above a property dialog.
    symbolPalette_ = new TdlgSymbolFormula(focused ? focused->window() : this);
    for (const char* caption : {"+", "-", "&lt;", "&gt;", "="}) {
      if (ui::FaceButton* button = symbolPalette_->SymbolButton(QString::fromLatin1(caption))) button->hide();
    }
    // The size is taken after the buttons are hidden, so the palette doesn't keep room for them.
    symbolPalette_->adjustSize();
  }
  PlaceUnderFocus(*symbolPalette_);
}

void TFormProblemEditBase::ShowMorePalette() {
  if (!morePalette_) {
    QWidget* focused = QApplication::focusWidget();
    morePalette_ = new TfrmMorePalette(focused ? focused->window() : this);
    morePalette_->ShowNames(QString::fromLatin1(kMorePaletteButtons));
    morePalette_->OnButtonClick = [this](QAbstractButton& button) { MorePaletteClick(button); };
  }
  PlaceUnderFocus(*morePalette_);
}

void TFormProblemEditBase::MorePaletteClick(QAbstractButton& button) {
  const QString caption = button.text();
  const std::optional<TPaletteCommand> command = MorePaletteCommand(caption);
  if (!command) {
    ui::showInformation(QStringLiteral("Button ") + caption + QStringLiteral(" not available."));
    return;
  }
  // The hidden editor serves to turn the command into markup; the result goes only into a focused
  // expression field.
  const QString markup = MarkupOfCommand(*hiddenEditor_, *command);
  // Rich text takes formulas through its own tools, not as markup text.
  if (ui::ExpressionField* field = ui::expressionFieldOf(QApplication::focusWidget())) field->insertText(markup);
}

void TFormProblemEditBase::CustomizePalette() {
  if (!problem_) return;
  TdlgToolButtons dialog(this);
  dialog.SetProblem(problem_.get());
  dialog.SetShowToolsVisible(false);
  dialog.SetInstructionsVisible(true);
  // Only a dialog closed with result 1 refreshes the tool palette; any other result leaves it as
  // it is.
  if (dialog.Execute() == 1) UpdateToolPalette();
}

}  // namespace krv
