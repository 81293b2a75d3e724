// The multiple choice's side of its live controls: making them, refreshing them
// from the model and taking the builder's edits back.

#include "answers/answer_parts.h"
#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "answers/rich_view_panel.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/formula_label.h"
#include "equation/krv_formula_label.h"
#include "equation/rv_items.h"
#include "platform/exception_message.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

constexpr const char* kMultChoiceControlsGuard = "Multiple choice";

QColor DesignColor(const TKRVProblem* problem) { return rtl::toQColor(problem->ObjectColor()); }

}  // namespace

// The property picks the widget: empty gives the choices themselves, "hint" the response summary,
// anything else a formula label. Only the bare widget is made here; UpdateRVItem fills it and
// settles its size. The caller takes ownership of the returned pointer.
QWidget* TKRVMultChoice::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  TKRVProblem* problem = Problem();
  const bool design = DesignMode();
  if (problem && problem->Reviewing()) done_ = true;
  BuildDisplayOrder();

  if (property.isEmpty()) {
    // Points are added for the choices alone; the hint and label branches below return without
    // touching the score.
    if (problem) problem->AddScore(GetPoints());
    auto control = std::make_unique<TKRVMCControl>(*this, design);
    // The destructor walks this list to tell the controls that their model is gone.
    choiceControls_.emplace_back(control.get());
    control->setBackground(design ? DesignColor(problem) : QColor(Qt::white));
    if (design) {
      control->SetHostEditor(&view);
    } else {
      // Only the player's control reports clicks as a change of the exercise; the builder's gets
      // its host editor instead.
      control->OnChoiceClick = [this] { ChoiceChanged(); };
    }
    return control.release();
  }

  if (SamePropertyName(property, "hint")) {
    auto panel = std::make_unique<TKRVRichViewPanel>(problem);
    ui::Bevel none;
    none.inner = none.outer = ui::BevelStyle::None;
    none.borderWidth = 0;
    panel->setBevel(none);
    panel->setEnabled(false);
    panel->setBackground(design ? DesignColor(problem) : QColor(Qt::white));
    return panel.release();
  }

  auto label = std::make_unique<TKRVEqLabel>();
  label->PropertyName = property;
  label->setEnabled(false);
  if (problem) {
    TQXEqDocument& document = label->EqDocument();
    document.SetSIComma(problem->SICommaFormatting());
    document.SetSICommaChar(problem->SICommaChar());
    document.SetSICommaDecimal(problem->SICommaDecimal());
  }
  label->SetTransparent(!design);
  if (design) label->SetColor(DesignColor(problem));
  // With no text styles there is no first style to take a font from, so the label keeps its own.
  if (view.styles() && !view.styles()->textStyles.empty()) label->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
  // A placeholder size: UpdateRVItem later fits the label to its text or shrinks it to 0 x 0.
  label->SetAutoSize(false);
  label->resize(1, 1);
  return label.release();
}

// Tells the widgets made by NewControl apart by their type and refreshes each from the model. Any
// other widget falls through to the base class.
void TKRVMultChoice::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  QWidget* widget = item.widget();
  if (auto* control = dynamic_cast<TKRVMCControl*>(widget)) {
    item.widthPercent = 100;
    RebuildControl(control);
    TKRVProblem* problem = Problem();
    // Marks go on after the rebuild, which can reset the button faces. A printout shows them only
    // when the answer is finished, a review in any case.
    if (problem && ((problem->Printing() && done_) || problem->Reviewing())) control->MarkAnswers();
    return;
  }
  if (auto* panel = dynamic_cast<TKRVRichViewPanel*>(widget)) {
    item.widthPercent = 100;
    // Auto-size is off while the content loads, so the panel is not fitted with the old wrapping.
    // Turning it on again after SetKeepWidth fits it once, at the kept width.
    panel->SetAutoSize(false);
    panel->LoadContent(GetResponseSummaryXML());
    panel->SetKeepWidth(true);
    panel->SetAutoSize(true);
    item.vAlign = rt::ControlVAlign::Baseline;
    item.vShiftAbsolute = true;
    // Needs the fitted height, so it must follow SetAutoSize(true). A panel 40 high with spacing 1
    // gives -(40 + 2) = -42.
    item.vShift = -(panel->height() + 2 * item.spacing);
    return;
  }
  if (auto* label = dynamic_cast<TKRVEqLabel*>(widget)) {
    QString text;
    if (SamePropertyName(label->PropertyName, "response")) {
      if (multiAnswers_) {
        text = ChosenLabels();
      } else if (selected_ >= 0 && selected_ < AnswerCount()) {
        text = GetAnswerLabel(*answers_[selected_]);
      }
      if (text.isEmpty()) text = QStringLiteral("nothing");
    } else if (SamePropertyName(label->PropertyName, "output")) {
      text = GetPropertyText(QStringLiteral("output"));
    } else {
      text = Name() + u'.' + label->PropertyName;
    }
    label->EqDocument().SetInterpretFunctions(false);
    try {
      label->SetText(text);
      // An empty message replaces an error left by an earlier text that failed.
      SetControlError(*this, *label, {});
    } catch (const std::exception& error) {
      label->SetErrorText(QStringLiteral("!ERROR"));
      SetControlError(*this, *label, ExceptionMessage(error));
    }
    // Only "output" can be empty here: the response falls back to "nothing" and the default text
    // holds at least a dot.
    if (text.isEmpty()) {
      label->resize(0, 0);
    } else {
      label->SizeToContent();
    }
    return;
  }
  TKRVNamedObject::UpdateRVItem(view, item);
}

// Brings a control in line with the model in two passes: the first decides which editors keep
// their text and clears the rest, the second loads bodies, marks and captions. Positions follow
// the display order, rebuilt first. Updating() stays true until all the panels are filled and is
// lowered just before UpdateSize.
void TKRVMultChoice::RebuildControl(QWidget* widget) {
  auto* control = dynamic_cast<TKRVMCControl*>(widget);
  if (!control) return;
  control->SetUpdating(true);
  BuildDisplayOrder();
  std::vector<bool> made;
  control->SetPanelCount(AnswerCount(), &made);
  // A choice editor that already holds its answer's text keeps it, and with it the undo
  // of what the author typed there.
  std::vector<bool> kept(static_cast<size_t>(control->AnswerPanelCount()), false);
  for (int p = 0; p < control->AnswerPanelCount(); ++p) {
    TKRVMCAnswerPanel& panel = control->GetAnswerPanel(p);
    const TKRVMCAnswer* answer = AnswerAt(p);
    // New panels, empty bodies and the player's views are never kept. The comparison is between
    // saved forms, so it must run before the view is cleared.
    kept[p] = control->Editable() && !made[p] && Problem() && answer && !answer->Body.isEmpty() &&
              Problem()->SaveContentXML(*panel.View()) == answer->Body;
    if (!kept[p]) panel.View()->clear();
    if (control->Editable()) panel.SetModified(false);
  }
  control->SetColumns(columns_);
  if (control->Editable()) control->ResetButtonFaces();
  for (int p = 0; p < control->AnswerPanelCount(); ++p) {
    TKRVMCAnswerPanel& panel = control->GetAnswerPanel(p);
    const TKRVMCAnswer& answer = *AnswerAt(p);
    if (Problem() && !answer.Body.isEmpty() && !kept[p]) Problem()->LoadContentXML(*panel.View(), answer.Body);
    panel.SetCorrect(answer.Correct);
    panel.SetFixed(answer.Fixed);
    panel.LabelButton()->setText(LabelText(p));
    // With several answers the ticks always come from the model, on old panels too; a single
    // answer is restored only on panels made in this call.
    if (!control->Editable() && multiAnswers_) {
      panel.LabelButton()->setChecked(answer.Chosen);
      panel.SetTicked(answer.Chosen);
    }
    if (made[p] && !control->Editable()) {
      // order_ maps a display position to an answer index. With order_ {2, 0, 1} and selected_ 0,
      // position 1 is checked and becomes the selected position.
      if (!multiAnswers_ && order_[p] == selected_) {
        panel.LabelButton()->setChecked(true);
        control->SetSelectedPos(p);
      }
    }
    panel.AlignChildren();
  }
  if (!control->Editable()) {
    bool fresh = false;
    for (bool m : made) fresh = fresh || m;
    // When no panel is new, the player's faces are not reset here.
    if (fresh) control->ResetButtonFaces();
  }
  control->FitLabelWidth();
  // Loading bodies may set the flags again. One left set would make StoreEditedAnswers and
  // EditorExit take the loaded text for an edit.
  for (int p = 0; p < control->AnswerPanelCount(); ++p) control->GetAnswerPanel(p).SetModified(false);
  control->SetUpdating(false);
  control->UpdateSize();
}

// One modified editor is enough to save the bodies of all the panels. Does nothing for a player's
// control or without a problem, which does the saving.
void TKRVMultChoice::StoreEditedAnswers(QWidget* widget) {
  auto* control = dynamic_cast<TKRVMCControl*>(widget);
  if (!control || !control->Editable() || !Problem()) return;
  bool modified = false;
  for (int p = 0; p < control->AnswerPanelCount(); ++p) modified = modified || control->GetAnswerPanel(p).IsModified();
  if (!modified) return;
  for (int p = 0; p < control->AnswerPanelCount(); ++p) {
    TKRVMCAnswer* answer = AnswerAt(p);
    if (answer) answer->Body = Problem()->SaveContentXML(*control->GetAnswerPanel(p).View());
    control->GetAnswerPanel(p).SetModified(false);
  }
}

// The object can stand in several places of the text, so every control record is searched. Records
// of its other widgets are passed over by the type test in StoreEditedAnswers.
void TKRVMultChoice::StoreAllEditedAnswers() {
  TKRVObjectManager* manager = ObjectManager();
  if (!manager || !DesignMode()) return;
  for (int i = 0; i < manager->ControlCount(); ++i) {
    TKRVControlInfo* record = manager->Controls(i);
    if (record->object == this) StoreEditedAnswers(record->control);
  }
}

void TKRVMultChoice::EditorExit(QWidget* widget) {
  auto* control = dynamic_cast<TKRVMCControl*>(widget);
  if (!control) return;
  // Checked before storing, because StoreEditedAnswers clears the flags. Leaving an unchanged
  // control thus rebuilds no others.
  bool modified = false;
  for (int p = 0; p < control->AnswerPanelCount(); ++p) modified = modified || control->GetAnswerPanel(p).IsModified();
  if (!modified) return;
  StoreEditedAnswers(control);
  SyncOtherControls(control);
}

// The edited control is left out, as it already shows the new text. Only choice controls are
// rebuilt, not hint panels or labels.
void TKRVMultChoice::SyncOtherControls(QWidget* edited) {
  TKRVObjectManager* manager = ObjectManager();
  if (!manager) return;
  for (int i = 0; i < manager->ControlCount(); ++i) {
    TKRVControlInfo* record = manager->Controls(i);
    if (record->object == this && record->control && record->control != edited &&
        dynamic_cast<TKRVMCControl*>(record->control.data()))
      RebuildControl(record->control);
  }
}

// The list holds QPointers, so controls deleted earlier read as null and are skipped.
TKRVMultChoice::~TKRVMultChoice() {
  // The base deletes the controls after this object is gone; an editable one must not
  // store its texts into it then.
  for (const QPointer<QObject>& control : choiceControls_)
    if (auto* choices = dynamic_cast<TKRVMCControl*>(control.data())) choices->ModelGone();
}

void TKRVMultChoice::ChoiceChanged() {
  if (Problem()) Problem()->Changed();
}

}  // namespace krv
