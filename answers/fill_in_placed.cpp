// The fill-in's side of its placed controls: making them, refreshing what they show,
// their look, and the check contract as it reads and locks the drop-down.

#include "answers/answer_look.h"
#include "answers/fill_in.h"
#include "answers/fill_in_control.h"
#include "answers/input_field_controls.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "document/object_manager.h"
#include "equation/rv_items.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kFillInPlacedGuard = "Fill-in";

// Null when the info holds no widget or another kind, such as a label; the check methods below
// test for that.
TKRVFillInControl* FillInControlOf(const TKRVControlInfo& info) {
  return dynamic_cast<TKRVFillInControl*>(info.control.data());
}

}  // namespace

// A property name asks for a disabled label, an empty one for the drop-down itself. Either starts
// at 1 x 1 and is sized when RefreshControl fills it. Ownership passes to the caller on release.
QWidget* TKRVFillIn::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  TKRVProblem* problem = Problem();
  if (!property.isEmpty()) {
    auto label = std::make_unique<TKRVEqLabelField>();
    label->PropertyName = property;
    label->SetIncludeLeading(true);
    label->setEnabled(false);
    label->SetTransparent(!DesignMode());
    if (DesignMode()) label->SetColor(rtl::toQColor(problem->ObjectColor()));
    label->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
    label->SetAutoSize(false);
    label->resize(1, 1);
    return label.release();
  }

  // Labels have returned above, so only making a drop-down adds points to the problem.
  if (problem) problem->AddScore(GetPoints());
  auto control = std::make_unique<TKRVFillInControl>(this);
  TKRVFillInControl* placed = control.get();
  control->OnChange = [this, placed] { ChoiceChanged(*placed); };
  // True swallows the key. While the problem is checking, every key is swallowed; otherwise only
  // Enter is used here, to click the problem once all is answered or else to move to the next
  // control.
  control->OnKeyPress = [this, placed](QChar key) {
    TKRVProblem* owner = Problem();
    if (!owner) return false;
    if (owner->Checking()) return true;
    if (key != u'\r') return false;
    if (owner->AllAnswered()) {
      owner->DoObjectClick(placed);
    } else {
      owner->FocusNextControl(placed);
    }
    return true;
  };
  if (DesignMode()) control->setEnabled(false);
  control->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
  control->resize(1, 1);
  ApplyLook(*control);
  return control.release();
}

void TKRVFillIn::RefreshControl(rt::RichView&, QWidget* control, int&) {
  if (auto* fillIn = dynamic_cast<TKRVFillInControl*>(control)) {
    RefreshFillInControl(*fillIn);
  } else if (auto* label = dynamic_cast<TKRVEqLabelField*>(control)) {
    RefreshLabel(*label);
  }
}

// Once done, outside a Socratic problem, a wrong response gives way to the right answer: with
// choice 0 selected and choice 2 correct, choice 2 is shown. A Socratic problem keeps showing what
// the student chose.
QString TKRVFillIn::ShownText() const {
  const TKRVProblem* problem = Problem();
  if (DesignMode()) return DisplayTextAt(correctIndex_);
  if (Done() && problem && problem->ProblemType() != ptSocratic)
    return DisplayTextAt(Correct() ? selected_ : correctIndex_);
  return selected_ < 0 ? TKRVFillInControl::BlankText : DisplayTextAt(selected_);
}

void TKRVFillIn::RefreshFillInControl(TKRVFillInControl& control) {
  BuildDisplayOrder();
  control.SetFormulaMode(useFormulas_);
  control.SetInterpretFunctions(interpretFunctions_);
  control.SetAlignment(align_);
  std::vector<TKRVFillInListBox::Item> items;
  items.reserve(order_.size() + 1);
  // The blank entry carries no choice, which is how SelectedChoice and IsEmpty recognise an
  // unanswered fill-in.
  items.push_back({});
  for (int index : order_) {
    if (!ValidIndex(index)) continue;
    TKRVFillInChoice& choice = GetChoice(index);
    items.push_back({DisplayText(choice), &choice});
  }
  control.SetItems(std::move(items));
  // The entries must be in place by now, since SetText looks the text up among them to find the
  // selection. AutoSize follows once text and margin are known.
  control.SetText(ShownText());
  control.SetMargin(2);
  control.AutoSize();
  ApplyLook(control);
}

void TKRVFillIn::RefreshLabel(TKRVEqLabelField& label) {
  label.SetTextMode(!useFormulas_);
  label.EqDocument().SetInterpretFunctions(interpretFunctions_);
  QString text;
  if (SamePropertyName(label.PropertyName, "output")) {
    text = DisplayTextAt(correctIndex_);
    if (text.isEmpty()) text = QStringLiteral("Correct answer not defined");
  } else if (SamePropertyName(label.PropertyName, "response")) {
    text = DisplayTextAt(selected_);
    if (text.isEmpty()) text = Done() ? QStringLiteral("nothing") : Name() + u'.' + label.PropertyName;
  } else {
    text = QStringLiteral("INVALID_INPUT_PROPERTY");
  }
  if (DesignMode()) label.SetText(QString());
  // A text the label rejects with an exception becomes the control's error message instead of
  // ending the refresh, and the label is sized in either case.
  try {
    label.SetText(text);
    SetControlError(*this, label, {});
  } catch (const std::exception& error) {
    SetControlError(*this, label, ExceptionMessage(error));
  }
  label.SizeToContent();
}

// Depends on Done(), so callers that change the answer's state must do so first. A finished box
// has edges in its face colour and looks flat. The bevel is a copy of the current one, so the open
// state takes its shadow from a fresh Bevel to drop an earlier finished colour.
void TKRVFillIn::ApplyLook(TKRVFillInControl& control) {
  const TKRVProblem* problem = Problem();
  ui::Bevel bevel = control.bevel();
  SetAnswerBoxFrame(bevel);
  QColor colour;
  if (Done()) {
    colour = rtl::toQColor(FinishedColorOf(problem));
    bevel.light = bevel.shadow = colour;
  } else {
    colour = Qt::white;
    bevel.light = rtl::toQColor(HighlightColorOf(problem));
    bevel.shadow = ui::Bevel{}.shadow;
  }
  bevel.face = colour;
  control.setBevel(bevel);
  control.setBackground(colour);
}

// Records only whether there is an answer; selected_ waits for StoreResponse. The view is laid out
// again.
void TKRVFillIn::ChoiceChanged(TKRVFillInControl& control) {
  SetEmpty(control.SelectedChoice() == nullptr);
  TKRVProblem* problem = Problem();
  if (problem) problem->Changed();
  if (rt::RichView* view = FindRichView(&control)) {
    view->format();
    if (problem) problem->UpdateLayout();
  }
}

// Outside design mode, this is the case where ShownText has replaced the student's choice with the
// correct one.
bool TKRVFillIn::ShowsResponseHint() const {
  return Done() && !Correct() && (!Problem() || Problem()->ProblemType() != ptSocratic);
}

// ---- The check contract ---------------------------------------------------------

bool TKRVFillIn::TakesPart(TKRVControlInfo& info) { return FillInControlOf(info) && info.property.isEmpty(); }

bool TKRVFillIn::IsEmpty(TKRVControlInfo& info) {
  const TKRVFillInControl* control = FillInControlOf(info);
  return !control || !control->SelectedChoice();
}

int TKRVFillIn::CheckAnswer(TKRVControlInfo& info) {
  int code = TKRVInputObject::CheckAnswer(info);
  // The response is stored before SelectionCode judges it. Its code then replaces the base
  // class's, and scoring is all or nothing: code 0 earns the full points, any other code 0.
  if (AcceptsInput()) StoreResponse(info);
  if (FillInControlOf(info)) code = SelectionCode();
  SetCorrect(code == 0);
  SetScore(code == 0 ? GetPoints() : 0);
  return code;
}

void TKRVFillIn::StoreResponse(TKRVControlInfo& info) {
  if (!AcceptsInput()) return;
  const TKRVFillInControl* control = FillInControlOf(info);
  // The index counts the fill-in's own choices. It is looked up by choice because list positions
  // differ, with the blank first and the rest in display order.
  selected_ = control ? IndexOfChoice(control->SelectedChoice()) : -1;
}

void TKRVFillIn::ShowCorrectAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ShowCorrectAnswer(info);
  if (Problem() && Problem()->ProblemType() != ptSocratic) Problem()->SetAnswersRevealed(true);
  if (TKRVFillInControl* control = FillInControlOf(info)) {
    // Only the shown text changes; selected_ still holds the student's response.
    control->SetText(DisplayTextAt(correctIndex_));
    ApplyLook(*control);
  }
}

void TKRVFillIn::ClearAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ClearAnswer(info);
  selected_ = -1;
  SetEmpty(true);
  if (TKRVFillInControl* control = FillInControlOf(info)) {
    control->SetSelected(-1);
    ApplyLook(*control);
  }
}

void TKRVFillIn::RestoreAnswer(TKRVControlInfo& info) {
  TKRVInputObject::RestoreAnswer(info);
  if (TKRVFillInControl* control = FillInControlOf(info)) ApplyLook(*control);
}

void TKRVFillIn::Finish(TKRVControlInfo& info) {
  TKRVInputObject::Finish(info);
  // The base class runs first because the colours follow Done().
  if (TKRVFillInControl* control = FillInControlOf(info)) ApplyLook(*control);
}

}  // namespace krv
