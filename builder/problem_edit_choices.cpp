// The editing surface's multiple-choice tool bar: it follows the caret into the
// choices of a placed multiple choice.

#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "builder/mc_toolbar.h"
#include "builder/problem_edit_base.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/active_control_manager.h"
#include "platform/richtext/rich_edit.h"

namespace krv {

namespace {

// The choice panel a focused choice editor lies in (however deep); none for others.
TKRVMCAnswerPanel* ChoicePanelOf(QWidget* focused) {
  // A null focus ends here as well, because qobject_cast of null gives null, so the parent walk
  // below has a widget to start from.
  if (!qobject_cast<rt::RichEdit*>(focused)) return nullptr;
  // The walk goes from the inside out, so with nested panels the innermost one is returned.
  for (QWidget* w = focused->parentWidget(); w; w = w->parentWidget()) {
    if (auto* panel = dynamic_cast<TKRVMCAnswerPanel*>(w)) return panel;
  }
  return nullptr;
}

}  // namespace

TfrmMCToolbar* TFormProblemEditBase::ChoiceToolbar() const { return choiceToolbar_; }

TfrmMCToolbar* TFormProblemEditBase::EnsureChoiceToolbar() {
  // The bar is made on first need and kept, so its two callbacks are wired just once. Its parent
  // is the surface, which the callbacks capture.
  if (!choiceToolbar_) {
    choiceToolbar_ = new TfrmMCToolbar(this);
    choiceToolbar_->OnEditChoice = [this](TKRVMultChoice& object, TKRVMCControl& control) {
      EditMultChoice(object, control);
    };
    choiceToolbar_->OnChoicesRebuilt = [this] { HookChoiceEditors(); };
  }
  return choiceToolbar_;
}

void TFormProblemEditBase::StoreChoiceEdits() {
  // `ChoiceToolbar()` may be null until a choice has been focused, and a hidden bar stands for no
  // choice being edited, so there is nothing to store in either case.
  if (!choiceToolbar_ || !choiceToolbar_->isVisible()) return;
  if (TKRVMCControl* control = choiceToolbar_->Control()) control->Model().StoreEditedAnswers(control);
}

void TFormProblemEditBase::UpdateChoiceToolbar() {
  QWidget* focused = TActiveControlManager::ActiveControl();
  TKRVMCAnswerPanel* panel = ChoicePanelOf(focused);
  // The focus may lie in a choice panel of some other window. Only a panel inside this surface
  // counts; others go on to the hiding branch below.
  if (panel && isAncestorOf(panel)) {
    TfrmMCToolbar* bar = EnsureChoiceToolbar();
    // When the caret jumps straight from one control to another, the bar is hidden before it gets
    // the new panel, and ShowToolbar then brings it up again.
    if (editedChoiceControl_ && editedChoiceControl_ != &panel->Control()) bar->hide();
    bar->SetAnswerPanel(panel);
    bar->ShowToolbar();
    editedPanel_ = panel;
    editedChoiceControl_ = &panel->Control();
    return;
  }
  // A click on the bar keeps the choice being edited.
  if (choiceToolbar_ && focused && choiceToolbar_->isAncestorOf(focused)) return;
  // Reached when the focus left the choices for anything but the bar, or when no control is active
  // at all.
  if (choiceToolbar_) choiceToolbar_->hide();
  // The edits are stored before the two pointers are cleared, since the control is needed to read
  // them.
  if (editedChoiceControl_ && problem_) editedChoiceControl_->Model().StoreEditedAnswers(editedChoiceControl_);
  editedPanel_ = nullptr;
  editedChoiceControl_ = nullptr;
}

void TFormProblemEditBase::FocusFirstChoice(TKRVNamedObject& object, rt::RichEdit& editor) {
  TKRVObjectManager& objects = problem_->ObjectManager();
  // The search runs from the last record down, so of several matching controls the one with the
  // highest index gets the focus.
  for (int i = objects.ControlCount() - 1; i >= 0; --i) {
    const TKRVControlInfo* record = objects.Controls(i);
    auto* control = record->object == &object ? dynamic_cast<TKRVMCControl*>(record->control.data()) : nullptr;
    // The same object can have controls in other views, so the record must belong to the given
    // editor. A control without panels has nothing to focus and is passed over.
    if (!control || record->view != &editor || control->AnswerPanelCount() == 0) continue;
    if (rt::RichView* choice = control->GetAnswerPanel(0).Editor()) choice->setFocus(Qt::OtherFocusReason);
    return;
  }
}

void TFormProblemEditBase::EditMultChoice(TKRVMultChoice& object, TKRVMCControl& control) {
  // The dialog runs before the control is used again and may lead to its deletion; the QPointer
  // then turns null and the method stops.
  const QPointer<TKRVMCControl> guard(&control);
  // Text typed into the choices goes into the object first, so that the dialog opens on the
  // current answers.
  object.StoreEditedAnswers(&control);
  const ObjectDialogEntry entry = ObjectDialogOf(ObjectKind::MultChoice);
  // No registered dialog, a dialog that reports no change and a vanished control all end here,
  // before anything is rebuilt.
  if (!entry || !entry(*problem_, this, &object) || !guard) return;
  object.RebuildControl(guard);
  // The rebuilt control may differ in size, so its editor is laid out again before the surface is
  // told about the height.
  if (auto* editor = qobject_cast<TKRVRichViewEdit*>(TKRVNamedObject::FindRichView(guard))) {
    editor->format();
    EditorHeightChanged(*editor);
  }
  RefreshViews();
}

}  // namespace krv
