/*
 * Runs an exercise's life on the editing surface: it creates the document, loads and displays it,
 * wires its editors, and turns clicks, keys and menu commands into inserted or edited objects. A
 * derived class calls Initialize once its widgets exist, and the content panel must be set before
 * anything is displayed. Each mouse press records an editor and an item index, which later
 * commands use when no editor is given or has the focus. Whether the exercise was modified is
 * decided by comparing digests of its XML, not by tracking edits.
 */
#include "builder/problem_edit_base.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <set>

#include "answers/mult_choice_control.h"
#include "builder/exercise_package.h"
#include "builder/mc_toolbar.h"
#include "builder/oxa_actions.h"
#include "builder/problem_edit_popups.h"
#include "core/string_utils.h"
#include "equation/more_palette.h"
#include "equation/symbol_dialog.h"
#include "document/control_info.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/krv_rich_view_edit.h"
#include "document/layout_manager.h"
#include "document/named_object.h"
#include "document/object_facts.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/style_factory.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "equation/active_control_manager.h"
#include "equation/formula_editor.h"
#include "equation/rv_items.h"
#include "platform/xml/document.h"
#include "platform/xml/writer.h"
#include "equation/tool_palette.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Marks a choice's widgets once the surface has wired them.
const char kHookedProperty[] = "krvSurfaceHooked";

const char kEssayConflict[] = "You may not combine an essay answer with other answer types.";

// Restores a flag of the document when the scope ends.
class EditingDisplayScope {
 public:
  // The flag ends up false whatever it was before, so these scopes must not be nested: the inner
  // one would switch it off for the rest of the outer one.
  explicit EditingDisplayScope(TKRVProblem& problem) : problem_(problem) { problem_.SetEditingDisplay(true); }
  ~EditingDisplayScope() { problem_.SetEditingDisplay(false); }

 private:
  TKRVProblem& problem_;
};

bool IsMathVariable(TKRVNamedObject& object) {
  // The cast goes to an interface of facts, so an object that does not implement it yields null
  // and counts as not a math variable.
  const auto* variable = dynamic_cast<const TKRVVariableFacts*>(&object);
  return variable && variable->IsMathKind();
}

bool IsWebLink(TKRVNamedObject& object) {
  const auto* step = dynamic_cast<const TKRVPopupStepFacts*>(&object);
  return step && step->IsWebLink();
}

// The dialog of an object's kind; a true/false question uses the multiple choice's.
ObjectDialogEntry DialogOf(ObjectKind kind) {
  // The fallback goes one level up, to the kind's base; a kind with neither its own entry nor its
  // base's gives an empty entry, which callers treat as not editable.
  ObjectDialogEntry entry = ObjectDialogOf(kind);
  if (!entry && KindFacts(kind).base) entry = ObjectDialogOf(*KindFacts(kind).base);
  return entry;
}

// A dialog entry reports only success or failure, not what it made. This set of addresses, taken
// just before the dialog runs, lets NewObjectSince find the new object; the addresses are only
// compared, never followed.
std::set<const TKRVNamedObject*> ObjectsOf(TKRVProblem& problem) {
  std::set<const TKRVNamedObject*> objects;
  TKRVObjectManager& manager = problem.ObjectManager();
  for (int i = 0; i < manager.ObjectCount(); ++i) objects.insert(manager.Objects(i));
  return objects;
}

// The first object the document holds that `before` did not.
TKRVNamedObject* NewObjectSince(TKRVProblem& problem, const std::set<const TKRVNamedObject*>& before) {
  TKRVObjectManager& manager = problem.ObjectManager();
  for (int i = 0; i < manager.ObjectCount(); ++i) {
    if (!before.count(manager.Objects(i))) return manager.Objects(i);
  }
  return nullptr;
}

// The operator symbol a Ctrl key types in the text; empty for any other key.
QString OperatorOfKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  // Alt is excluded because AltGr arrives as Ctrl+Alt on Windows, and characters typed with it
  // must stay ordinary text. Ctrl+8 gives "*", Ctrl+= gives "+" and Ctrl+Shift+= gives "=", while
  // Ctrl+Shift+8 gives nothing.
  if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)) return {};
  const int key = event.key();
  if (modifiers & Qt::ShiftModifier) {
    // With Shift held Qt reports the shifted key of "=" on most layouts.
    return key == Qt::Key_Equal || key == Qt::Key_Plus ? QStringLiteral("=") : QString();
  }
  switch (key) {
    case Qt::Key_8: return QStringLiteral("*");
    case Qt::Key_Equal: return QStringLiteral("+");
    case Qt::Key_Minus: return QStringLiteral("-");
    default: return {};
  }
}

}  // namespace

TFormProblemEditBase::TFormProblemEditBase(QWidget* owner) : TBaseForm(owner) {}

TFormProblemEditBase::~TFormProblemEditBase() {
  // Done first, so that no focus notice is directed at a form that is already being taken apart.
  TActiveControlManager::Instance().UnregisterForm(this);
  // Each of these may be gone already or never have been made; its pointer is then null and the
  // delete does nothing.
  delete morePalette_.data();
  delete symbolPalette_.data();
  delete choiceToolbar_.data();
  // The frames go before the document whose text they show.
  if (contentPanel_) contentPanel_->RemoveFramePanels();
}

void TFormProblemEditBase::Initialize() {
  // The surface's menus share the builder's rich-text actions when the builder runs.
  popups_ = std::make_unique<TdmProblemEdit>(*this, TdmOXA::Instance() ? &TdmOXA::Instance()->Actions() : nullptr);
  problem_ = CreateProblem();
  // Follows the creation of the document, because the handler of focus notices reads problem_. The
  // palette comes later still, and that handler tests for its absence.
  TActiveControlManager::Instance().RegisterForm(this);
  FocusIfRunning();
  palette_ = CreateToolPalette();
  // Builds markup for the palettes' buttons; never shown.
  hiddenEditor_ = new TQXEqEditor(this);
  hiddenEditor_->setObjectName(QStringLiteral("hiddenFormulaEditor"));
  hiddenEditor_->hide();
}

// Needs the popups, so it may be called only after Initialize; the two getters below return null
// before that instead.
void TFormProblemEditBase::SetMainMenuBar(QMenuBar* menuBar) { popups_->SetMainMenuBar(menuBar); }

QMenu* TFormProblemEditBase::FeedbackPopup() { return popups_ ? popups_->popEditFeedback : nullptr; }

QMenu* TFormProblemEditBase::ExpressionFieldPopup() { return popups_ ? popups_->popExpressionField : nullptr; }

void TFormProblemEditBase::ShowHelpTopic(const QString& topic) {
  if (OnHelpTopic) OnHelpTopic(*this, topic);
}

// ---- Style sheet and document ----

rt::StyleSheet TFormProblemEditBase::CreateStyleSheet() { return TKRVFactory::Instance().CreateStyleSheet(); }

rt::StyleSheet& TFormProblemEditBase::StyleSheet() {
  // Made at the first request and then kept, so each document this surface creates starts from the
  // same sheet.
  if (!styleSheet_) styleSheet_ = std::make_unique<rt::StyleSheet>(CreateStyleSheet());
  return *styleSheet_;
}

rt::StyleSheet& TFormProblemEditBase::GetStyleSheet() { return problem_ ? problem_->StyleSheet() : StyleSheet(); }

std::unique_ptr<TKRVProblem> TFormProblemEditBase::CreateProblem() {
  auto problem = std::make_unique<TKRVProblem>();
  problem->SetAuthoring(true);
  problem->SetBuilderOwned(true);
  problem->SetEditMode(true);
  problem->SetShowNames(false);
  problem->OnGraphHelp = [this](TKRVProblem&, int helpCode) {
    // The handler is looked up when help is asked for, so it may be assigned after the document
    // was created.
    if (OnGraphHelp) OnGraphHelp(helpCode);
  };
  // The control and the server path are kept by the surface as well, because their setters may be
  // called before a document exists; a new document gets them here.
  if (control_) problem->SetHostControl(control_);
  if (!mathServerPath_.isEmpty()) problem->SetMathServerPath(mathServerPath_);
  problem->SetStyleSheet(StyleSheet());
  return problem;
}

void TFormProblemEditBase::FocusIfRunning() {
  const int state = problem_ ? problem_->ExerciseState() : 0;
  if (state == 2 || state == 3) setFocus();
}

void TFormProblemEditBase::SetMathServerPath(const QString& path) {
  mathServerPath_ = path;
  if (problem_) problem_->SetMathServerPath(path);
}

void TFormProblemEditBase::SetControl(QWidget* control) {
  control_ = control;
  if (problem_) problem_->SetHostControl(control);
}

// ---- Loading and saving ----

void TFormProblemEditBase::ClearContent() {
  if (contentPanel_) contentPanel_->RemoveFramePanels();
  // The heights are keyed by editor address. Kept past the frames' removal, an entry could be
  // taken for a new editor that happens to get the same address.
  editorHeights_.clear();
  clickedEditor_ = nullptr;
  clickedItem_ = 0;
}

void TFormProblemEditBase::LoadFromFile(const QString& fileName) {
  fileName_ = fileName;
  // Stays false until the last line, so an exception anywhere in loading or display leaves the
  // surface marked as not loaded.
  loaded_ = false;
  delete morePalette_.data();
  delete symbolPalette_.data();
  delete choiceToolbar_.data();
  ClearContent();
  // A file that is not a package makes LoadPackage return false and is then read as a plain
  // exercise.
  if (!LoadPackage(fileName)) problem_->LoadFromFile(fileName);
  // Every step shown in one window's editor becomes part of the first one.
  QList<QStringList> stepsBefore;
  const TKRVWindowManager& windows = problem_->WindowManager();
  for (int i = 0; i < windows.WindowCount(); ++i) {
    QStringList& names = stepsBefore.emplace_back();
    for (int j = 0; j < windows.GetWindow(i).StepCount(); ++j) names << windows.GetWindow(i).GetStep(j).Name();
  }
  DisplayProblem();
  NoteMergedWindows(stepsBefore);
  // Taken after the display, so what laying out does to the document, such as merging steps, does
  // not count as the author's change.
  TakeSnapshot();
  loaded_ = true;
}

// Compares step names from before and after the display. A window that had steps A, B and C and
// now has only A is noted as A, B, C: the step that took the others in comes first, then each that
// is gone. Windows that lost no step are skipped.
void TFormProblemEditBase::NoteMergedWindows(const QList<QStringList>& stepsBefore) {
  mergedWindows_.clear();
  const TKRVWindowManager& windows = problem_->WindowManager();
  for (int i = 0; i < windows.WindowCount() && i < stepsBefore.size(); ++i) {
    const TKRVWindow& window = windows.GetWindow(i);
    if (window.StepCount() >= stepsBefore[i].size()) continue;
    MergedWindow merged{window.Name(), {}};
    if (window.StepCount() > 0) merged.steps << window.GetStep(0).Name();
    for (const QString& name : stepsBefore[i]) {
      if (window.IndexOfStep(name) < 0) merged.steps << name;
    }
    mergedWindows_ << merged;
  }
}

bool TFormProblemEditBase::LoadPackage(const QString& fileName) {
  // Cleared before reading, so that a plain file opened after a package does not keep the earlier
  // member's name.
  packageMember_.clear();
  problem_->SetPackageMember({});
  std::optional<krv::PackageMember> member = ReadExercisePackage(fileName);
  if (!member) return false;
  problem_->LoadFromBytes(member->bytes);
  packageMember_ = member->name;
  problem_->SetPackageMember(member->name);
  return true;
}

void TFormProblemEditBase::SaveToFile(const QString& fileName) {
  problem_->SaveToFile(fileName);
  // Reached only when the save did not throw; after a failed save the old snapshot stays, and the
  // changes still count as unsaved.
  TakeSnapshot();
}

// The exercise's XML goes into the digest as it is written, never held whole: an
// exercise may hold a figure of a hundred thousand elements.
std::optional<QByteArray> TFormProblemEditBase::DocumentDigest() {
  try {
    xml::Document document;
    document.deferContent();
    problem_->WriteXML(document.createDocumentElement(QStringLiteral("krv")));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    xml::writeDocument(document, [&](QByteArrayView block) { digest.addData(block); });
    return digest.result();
  } catch (...) {
    // A write that fails part-way is no state to compare with.
    return std::nullopt;
  }
}

void TFormProblemEditBase::TakeSnapshot() { snapshot_ = problem_ ? DocumentDigest() : std::nullopt; }

// Anything unknown counts as modified: no snapshot, no document, or a write that fails now. Each
// call writes the whole exercise through the digest, so its cost grows with the exercise.
bool TFormProblemEditBase::IsModified() {
  if (!snapshot_ || !problem_) return true;
  const std::optional<QByteArray> now = DocumentDigest();
  return !now || *now != *snapshot_;
}

// ---- Display ----

void TFormProblemEditBase::DisplayProblem() {
  // Every step shows at once while the exercise is laid out for editing; the
  // exercise's own setting is what it is written and previewed with.
  const bool unroll = problem_->Unroll();
  // Both ways out put the author's setting back: the handler before it rethrows, and the line
  // after the block. Without that, a failed display would leave the exercise unrolled for its next
  // save.
  problem_->SetUnroll(true);
  try {
    EditingDisplayScope editing(*problem_);
    problem_->Display(*contentPanel_);
  } catch (...) {
    problem_->SetUnroll(unroll);
    throw;
  }
  problem_->SetUnroll(unroll);
  AfterLayout();
  UpdateToolPalette();
  if (OnAfterDisplay) OnAfterDisplay();
  // Connections to lambdas cannot be made unique, so a second pass over the same editors would run
  // each handler twice. LoadFromFile removes the old frames before it gets here.
  for (TKRVRichViewEdit* editor : FrameEditors()) {
    editor->setMouseTracking(true);
    editor->viewport()->setMouseTracking(true);
    // Recorded before the signal is connected, so a later heightChanged that reports the same
    // height causes no layout.
    editorHeights_[editor] = editor->documentHeight();
    connect(editor, &TKRVRichViewEdit::heightChanged, this,
            ui::guard("Editing surface", [this, editor](int) { EditorHeightChanged(*editor); }));
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            ui::guard("Editing surface", [this, editor](QPoint point) { ShowEditPopup(*editor, point); }));
    HookEditor(*editor);
  }
  HookChoiceEditors();
}

void TFormProblemEditBase::HookChoiceEditors() {
  // The choices of a placed multiple choice are edited in place: their editors act
  // as the frame editor around them does.
  TKRVObjectManager& manager = problem_->ObjectManager();
  for (int i = 0; i < manager.ControlCount(); ++i) {
    auto* control = dynamic_cast<TKRVMCControl*>(manager.Controls(i)->control.data());
    // Null when the control is gone, is not a multiple choice or sits in no frame editor; such
    // records are skipped.
    auto* frameEditor = control ? qobject_cast<TKRVRichViewEdit*>(TKRVNamedObject::FindRichView(control)) : nullptr;
    if (!frameEditor) continue;
    const auto showFramePopup = [this, frameEditor](QWidget* widget) {
      // The property makes it harmless to pass over a widget again; a second connection would open
      // the menu twice.
      if (widget->property(kHookedProperty).toBool()) return;
      widget->setProperty(kHookedProperty, true);
      widget->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(widget, &QWidget::customContextMenuRequested, this,
              ui::guard("Editing surface", [this, widget, frameEditor](QPoint point) {
                popups_->ShowEditPopup(*frameEditor, widget->mapToGlobal(point));
              }));
    };
    showFramePopup(control);
    for (int k = 0; k < control->AnswerPanelCount(); ++k) {
      showFramePopup(&control->GetAnswerPanel(k));
      auto* choice = qobject_cast<rt::RichEdit*>(control->GetAnswerPanel(k).Editor());
      if (!choice || choice->property(kHookedProperty).toBool()) continue;
      choice->setProperty(kHookedProperty, true);
      HookEditor(*choice);
      choice->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(choice, &QWidget::customContextMenuRequested, this,
              ui::guard("Editing surface", [this, choice](QPoint point) { ShowEditPopup(*choice, point); }));
    }
  }
}

void TFormProblemEditBase::HookEditor(rt::RichEdit& editor) {
  // Both are watched because keys reach the editor while mouse events reach its viewport.
  editor.installEventFilter(this);
  editor.viewport()->installEventFilter(this);
}

void TFormProblemEditBase::SetUpContentEditor(rt::RichEdit& editor) {
  AuthoringSurface::SetUpContentEditor(editor);
  HookContentEditor(editor);
}

void TFormProblemEditBase::HookContentEditor(rt::RichEdit& editor) {
  editor.setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the menu's position in its viewport's coordinates.
  connect(&editor, &QWidget::customContextMenuRequested, this, ui::guard("Editing surface", [this, &editor](QPoint point) {
            // Moves the focus to this editor before the menu opens, so commands that look for the
            // active editor find the one that was clicked.
            editor.setFocus(Qt::MouseFocusReason);
            popups_->popEditFeedback->exec(editor.viewport()->mapToGlobal(point));
          }));
  HookEditor(editor);
}

void TFormProblemEditBase::ShowEditPopup(rt::RichEdit& editor, QPoint point) {
  popups_->ShowEditPopup(editor, editor.mapToGlobal(point));
}

// Returns the editors in the order of the layout's frames, which CanInsertInteraction relies on to
// find the last one. Frames without a panel, or whose view is another kind of widget, are left
// out.
QList<TKRVRichViewEdit*> TFormProblemEditBase::FrameEditors() const {
  QList<TKRVRichViewEdit*> editors;
  if (!problem_) return editors;
  TKRVLayoutManager& layout = problem_->LayoutManager();
  for (int i = 0; i < layout.FrameCount(); ++i) {
    TKRVFramePanel* panel = layout.Frames(i).Panel();
    if (auto* editor = panel ? qobject_cast<TKRVRichViewEdit*>(panel->View()) : nullptr) editors << editor;
  }
  return editors;
}

void TFormProblemEditBase::FocusFirstEditor() {
  for (TKRVRichViewEdit* editor : FrameEditors()) {
    if (!editor->isEnabled() || !editor->isVisible() || editor->focusPolicy() == Qt::NoFocus) continue;
    editor->setFocus();
    return;
  }
}

void TFormProblemEditBase::UpdateToolPalette() {
  if (!palette_) return;
  if (!problem_) {
    palette_->hide();
    return;
  }
  palette_->SetAlternateLook(false);
  palette_->BuildButtons(problem_->ToolButtonNames());
  palette_->UpdateButtons();
  palette_->show();
}

void TFormProblemEditBase::EditorHeightChanged(TKRVRichViewEdit& editor) {
  const int height = editor.documentHeight();
  if (editorHeights_.value(&editor, -1) == height) return;
  // Stored before the layout runs: a height signal sent during UpdateLayout with the same height
  // then stops at the test above instead of starting another layout.
  editorHeights_[&editor] = height;
  problem_->UpdateLayout();
}

void TFormProblemEditBase::RefreshViews() {
  for (TKRVRichViewEdit* editor : FrameEditors()) {
    problem_->ReplaceErrorLabels(*editor);
    editor->format();
  }
  problem_->UpdateLayout();
}

// ---- The focused editor ----

rt::RichEdit* TFormProblemEditBase::ActiveRichEdit() {
  // The focus may sit in a part of the editor (its viewport) rather than in the editor.
  for (QWidget* widget = TActiveControlManager::ActiveControl(); widget; widget = widget->parentWidget()) {
    if (auto* editor = qobject_cast<rt::RichEdit*>(widget)) return editor;
    // parentWidget() also leads from a window to its owner. Stopping here keeps a focused field in
    // a dialog from being taken for an editor that owns the dialog.
    if (widget->isWindow()) break;
  }
  return nullptr;
}

rt::RichEdit* TFormProblemEditBase::ClickedEditor() const { return clickedEditor_.data(); }

bool TFormProblemEditBase::CanEditObjectAtClick(rt::RichEdit* editor) const {
  // The index dates from the last mouse press, and the text may have become shorter since, so it
  // is checked against the current item count.
  if (!editor || editor != clickedEditor_ || clickedItem_ < 0 || clickedItem_ >= editor->document().count()) return false;
  return editor->document().item(clickedItem_).asControl() != nullptr;
}

bool TFormProblemEditBase::CanInsertInteraction(rt::RichEdit* editor) const {
  if (!editor) return false;
  // With layout type 0 any editor will do. Otherwise it must be the last frame's editor or one
  // nested in it, such as a choice's editor inside a multiple choice.
  if (problem_->LayoutType() == 0) return true;
  const QList<TKRVRichViewEdit*> editors = FrameEditors();
  return !editors.isEmpty() && (editors.last() == editor || editors.last()->isAncestorOf(editor));
}

bool TFormProblemEditBase::IsAnswerClass(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::InputField:
    case ObjectKind::MultChoice:
    case ObjectKind::TrueFalse:
    case ObjectKind::FillIn:
    case ObjectKind::SDGrapher:
    case ObjectKind::NumberLineCursor:
    case ObjectKind::XYCursor:
      return true;
    default:
      return false;
  }
}

// Keeps essays and answer kinds apart from both sides: an exercise with an essay takes no answer
// object, and one with an answer object takes no essay. Removed objects are still listed by the
// manager but do not block an essay. Kinds that are neither are accepted.
bool TFormProblemEditBase::CanInsertClass(ObjectKind kind) const {
  if (IsAnswerClass(kind)) return !problem_->HasEssay();
  if (kind != ObjectKind::Essay) return true;
  TKRVObjectManager& manager = problem_->ObjectManager();
  for (int i = 0; i < manager.ObjectCount(); ++i) {
    TKRVNamedObject* object = manager.Objects(i);
    if (!object->Removed() && IsAnswerClass(object->Kind())) return false;
  }
  return true;
}

void TFormProblemEditBase::ShowNotAvailable() {
  ui::showInformation(QStringLiteral("This object is not available for editing.\n\rVisit the Help section for more information."));
}

// ---- Inserting ----

bool TFormProblemEditBase::InsertObject(ObjectKind kind, rt::RichEdit* editor) {
  // Falls back to the editor last clicked, and if there is none InsertOrEditObject tries the
  // focused one.
  return InsertOrEditObject(kind, editor ? editor : clickedEditor_.data(), nullptr);
}

// Takes one of three paths: choices are created and placed without a dialog, kinds that cannot be
// edited here get a message, and the others go through their dialog. True means a reference was
// placed in the text. When `object` is given, its dialog opens on it and another reference to the
// same object is inserted.
bool TFormProblemEditBase::InsertOrEditObject(ObjectKind kind, rt::RichEdit* editor, TKRVNamedObject* object) {
  if (!editor) editor = ActiveRichEdit();
  if (!CanInsertClass(kind)) {
    ui::showWarning(QString::fromLatin1(kEssayConflict));
    return false;
  }
  if (kind == ObjectKind::MultChoice || kind == ObjectKind::TrueFalse) {
    // Choices are edited in place: no dialog on insertion, and what the author types
    // next is a new multiple choice's first choice (true and false are written already).
    if (!editor) return false;
    TKRVNamedObject* created = kind == ObjectKind::TrueFalse ? problem_->NewTrueFalse() : problem_->NewMultChoice();
    if (!InsertObjectReference(created->Name(), editor)) return false;
    if (kind == ObjectKind::MultChoice) FocusFirstChoice(*created, *editor);
    return true;
  }
  // Variables of the math kind and popup steps that are not web links are turned down before the
  // dialog lookup, since their kinds may well have an entry that serves the other variables and
  // steps.
  if (object && ((kind == ObjectKind::Variable && IsMathVariable(*object)) ||
                 (kind == ObjectKind::PopupStep && !IsWebLink(*object)))) {
    ShowNotAvailable();
    return false;
  }
  const ObjectDialogEntry entry = DialogOf(kind);
  if (!entry) {
    ShowNotAvailable();
    return false;
  }
  const std::set<const TKRVNamedObject*> before = ObjectsOf(*problem_);
  // False from the dialog ends the insertion here, before the text is touched.
  if (!entry(*problem_, this, object)) return false;
  if (!object) object = NewObjectSince(*problem_, before);
  if (!object || !InsertObjectReference(object->Name(), editor)) return false;
  // The dialog took the focus: typing goes on after the object.
  if (editor) editor->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TFormProblemEditBase::InsertObjectReference(const QString& name, rt::RichEdit* editor) {
  if (!editor) editor = ActiveRichEdit();
  if (!editor) return false;
  QWidget* control = problem_->CreateObjectControlFor(*editor, name);
  auto item = std::make_unique<TKRVRVControlItemInfo>(control, editor->currentTextStyle());
  item->text = name;
  // Not hidden here: the editor shows the control when it hosts it, but keeps one
  // hidden on purpose out of sight.
  if (const TKRVControlInfo* record = problem_->ObjectManager().FindControlInfo(control); record && record->object) {
    try {
      // Runs before the item goes into the document, so the object can adjust it first. A failure
      // is swallowed and the item is inserted all the same.
      record->object->UpdateRVItem(*editor, *item);
    } catch (...) {
      // The control shows what it can; the next refresh tries again.
    }
  }
  return editor->insertItem(std::move(item));
}

// ---- Editing placed objects ----

bool TFormProblemEditBase::EditObjectAt(rt::RichEdit& editor, int index) {
  if (index < 0 || index >= editor.document().count()) return false;
  rt::ControlItem* item = editor.document().item(index).asControl();
  return item && EditObjectItem(editor, *item);
}

// Returns true once a dialog was run, even a cancelled one, and false when the control has no
// object or its kind no dialog. The refresh depends on the dialog's own result, not on this one.
bool TFormProblemEditBase::EditObjectItem(rt::RichEdit& editor, rt::ControlItem& item) {
  StoreChoiceEdits();
  const TKRVControlInfo* record = problem_->ObjectManager().FindControlInfo(item.widget());
  TKRVNamedObject* object = record ? record->object : nullptr;
  ObjectDialogEntry entry;
  if (object && !(object->Kind() == ObjectKind::Variable && IsMathVariable(*object)) &&
      !(object->Kind() == ObjectKind::PopupStep && !IsWebLink(*object))) {
    entry = DialogOf(object->Kind());
  }
  if (!entry) {
    ShowNotAvailable();
    return false;
  }
  // The dialog runs its own event loop, in which the editor may be destroyed; the guard is tested
  // before each later use.
  const QPointer<rt::RichEdit> guard(&editor);
  if (entry(*problem_, this, object) && guard) {
    // The placed control redraws as the exercise shows it: what cannot be drawn truly
    // gives way to "!ERROR" with the reason, as in the preview.
    problem_->ObjectManager().RefreshControls(editor, item.widget());
    // A changed variable gets its values generated anew before RefreshViews formats the text that
    // may show them.
    if (object->Kind() == ObjectKind::Variable) problem_->ObjectManager().GenerateValues();
    RefreshViews();
    problem_->ReplaceErrorLabels(editor);
  }
  // The double click's button went up while the dialog had the mouse.
  if (guard) {
    // The event is allocated with new because postEvent takes ownership of it; it is delivered
    // after the current handler has returned.
    QCoreApplication::postEvent(editor.viewport(),
                                new QMouseEvent(QEvent::MouseButtonRelease, lastClickPoint_,
                                                editor.viewport()->mapToGlobal(lastClickPoint_), Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
  }
  return true;
}

void TFormProblemEditBase::EditObjectProperties() {
  rt::RichEdit* editor = ActiveRichEdit();
  if (!editor) editor = clickedEditor_.data();
  if (editor && clickedItem_ != -1) EditObjectAt(*editor, clickedItem_);
}

// ---- Frame-editor handlers ----

rt::RichEdit* TFormProblemEditBase::WatchedEditor(QObject* watched) const {
  if (auto* editor = qobject_cast<rt::RichEdit*>(watched)) return editor;
  auto* widget = qobject_cast<QWidget*>(watched);
  auto* editor = widget ? qobject_cast<rt::RichEdit*>(widget->parentWidget()) : nullptr;
  // A direct child counts only if it is the viewport, so other child widgets of an editor, such as
  // a scroll bar's container, are not treated as text.
  return editor && editor->viewport() == widget ? editor : nullptr;
}

void TFormProblemEditBase::EditorMouseDown(rt::RichEdit& editor, QPoint point) {
  lastClickPoint_ = point;
  const rt::ItemPos hit = editor.hitTest(editor.toDocument(point), true);
  // An index of -1 records a press that hit no item; CanEditObjectAtClick and EditObjectProperties
  // both refuse it.
  clickedItem_ = hit.item ? editor.document().indexOf(hit.item) : -1;
  clickedEditor_ = &editor;
}

void TFormProblemEditBase::EditorDoubleClick(rt::RichEdit& editor) {
  // The editor has selected what was double-clicked, at the innermost level (in a
  // table cell too): a control item alone opens its object's dialog.
  const std::vector<rt::Item*> selected = editor.selectedItems();
  rt::ControlItem* item = selected.size() == 1 ? selected.front()->asControl() : nullptr;
  if (!item) return;
  // Remembered because the refresh after the dialog can disturb the selection. It is put back only
  // if the selected items differ, and only if the editor still exists.
  const rt::ItemSelection bounds = editor.selection();
  const QPointer<rt::RichEdit> guard(&editor);
  if (EditObjectItem(editor, *item) && guard && editor.selectedItems() != selected)
    editor.setSelection(bounds.start, bounds.end);
}

// The press is swallowed without inserting anything, so the editor does not handle it, and the
// symbol goes in when the key comes up. Holding Ctrl+8 thus yields a single "*": the repeated
// presses are consumed and the repeated releases are skipped as auto-repeat.
bool TFormProblemEditBase::EditorOperatorKey(QKeyEvent& event, bool release) {
  const QString symbol = OperatorOfKey(event);
  if (symbol.isEmpty()) return false;
  if (release && !event.isAutoRepeat()) {
    if (rt::RichEdit* editor = ActiveRichEdit(); editor && !editor->isReadOnly())
      editor->insertItem(std::make_unique<TKRVRVSymbolItemInfo>(symbol, editor->currentTextStyle()));
  }
  return true;
}

bool TFormProblemEditBase::eventFilter(QObject* watched, QEvent* event) {
  rt::RichEdit* editor = WatchedEditor(watched);
  if (!editor) return TBaseForm::eventFilter(watched, event);
  return ui::guardedOr("Editing surface", false, [&] {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        // The position is used as a viewport coordinate, so a press that arrives through the
        // editor itself is passed over. Returning false lets the editor go on to place its caret.
        if (watched == editor->viewport())
          EditorMouseDown(*editor, static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
      case QEvent::MouseButtonDblClick: {
        if (watched != editor->viewport() || inDoubleClick_ ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
          return false;
        // The editor selects first; the surface acts on what it selected.
        inDoubleClick_ = true;
        // This call comes back through the same filter. The flag makes the inner pass return
        // false, so the editor handles the click; the outer pass then returns true, which keeps
        // the editor from getting it a second time.
        QCoreApplication::sendEvent(watched, event);
        inDoubleClick_ = false;
        EditorDoubleClick(*editor);
        return true;
      }
      case QEvent::ShortcutOverride:
        if (!OperatorOfKey(*static_cast<QKeyEvent*>(event)).isEmpty()) {
          // Accepting the override makes Qt deliver the combination as an ordinary key press
          // instead of triggering a shortcut bound to it, for example a menu's.
          event->accept();
          return true;
        }
        return false;
      case QEvent::KeyPress:
        return EditorOperatorKey(*static_cast<QKeyEvent*>(event), false);
      case QEvent::KeyRelease:
        return EditorOperatorKey(*static_cast<QKeyEvent*>(event), true);
      default:
        return false;
    }
  });
}

void TFormProblemEditBase::reject() {
  // Inside another window a reject, such as Escape causes in a dialog, is ignored, as it would
  // otherwise take the surface out of its host.
  if (isWindow()) TBaseForm::reject();
}

bool TFormProblemEditBase::event(QEvent* event) {
  if (event->type() == TActiveControlManager::NoticeType()) {
    ui::guarded("Editing surface", [this] {
      UpdateChoiceToolbar();
      QWidget* focused = TActiveControlManager::ActiveControl();
      // Focus that moves outside the surface leaves the palette's target as it was; the choice
      // toolbar is updated in either case.
      if (focused && isAncestorOf(focused)) UpdatePaletteTarget();
    });
    return true;
  }
  return TBaseForm::event(event);
}

void TFormProblemEditBase::UpdatePaletteTarget() {
  if (!palette_) return;
  palette_->show();
  auto* formula = qobject_cast<TQXEqEditor*>(TActiveControlManager::ActiveControl());
  // Only a formula editor that holds the focus itself, in exercise state 1, becomes the target.
  // Focus anywhere else on the surface clears it, so the palette does not keep pointing at a
  // formula the author has left.
  palette_->SetTarget(formula && problem_->ExerciseState() == 1 ? formula : nullptr);
  palette_->SetPanelEnabled(false);
}

}  // namespace krv
