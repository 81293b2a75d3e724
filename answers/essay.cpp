/*
 * Keeps a student's free-text answer and an author's sample answer, and decides which of them a
 * control shows. The student's answer lives in the control's editor and as XML text in answerXML_:
 * StoreResponse and CheckAnswer copy it from the editor, UpdateRVItem puts it back, and SaveState
 * and LoadState carry it to and from the saved state. The sample answer is a message made on
 * demand, shown in a popup, in an "output" display or in the control while authoring. The
 * control's property tells the cases apart: an empty one marks the field that takes the answer.
 */
#include "answers/essay.h"

#include "answers/answer_parts.h"
#include "answers/essay_control.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window_manager.h"
#include "document/xml_readers.h"
#include "platform/exception_message.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/presenter.h"
#include "platform/xml/document.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

TKRVEssayControl* EssayControlOf(const TKRVControlInfo& info) {
  return dynamic_cast<TKRVEssayControl*>(info.control.data());
}

}  // namespace

TKRVEssay::TKRVEssay() : TKRVInputObject(ObjectKind::Essay, QStringLiteral("essay")) {}

TKRVEssay::~TKRVEssay() = default;

TKRVMessage& TKRVEssay::SampleAnswer() {
  if (!sampleAnswer_) sampleAnswer_ = std::make_unique<TKRVMessage>(Problem());
  // The exercise is set again at each call, because the message may have been made before the
  // essay was given its present exercise.
  sampleAnswer_->SetProblem(Problem());
  return *sampleAnswer_;
}

void TKRVEssay::ShowSampleAnswer() {
  // Tests the member directly, since SampleAnswer() would create an empty message just to find
  // that there is nothing to show.
  if (!sampleAnswer_ || sampleAnswer_->IsEmpty()) {
    ui::showInformation(QStringLiteral("Sample answer is not provided for essay ") + Name());
    return;
  }
  if (Problem()) Problem()->ClosePopup();
  SampleAnswer().ShowPopup(true, true);
}

void TKRVEssay::GetResponse(Variant& value) { value = Variant(answerXML_); }

void TKRVEssay::GetOutput(Variant& value) { value = Variant(QString()); }

void TKRVEssay::ElementNameChanged(const QString& oldName, const QString& newName) {
  // Only the sample answer follows: the right and wrong messages keep their step names.
  if (sampleAnswer_) sampleAnswer_->RenameStep(oldName, newName);
}

void TKRVEssay::SetSampleView(rt::RichView* view) {
  sampleView_ = view;
  // The same view is kept a second time as a guarded pointer, which Qt sets to null when the view
  // is destroyed; the raw pointer cannot tell. ObjectNameChanged tests this one before it uses
  // sampleView_.
  sampleViewObject_ = view;
}

void TKRVEssay::ObjectNameChanged(const QString& oldName, const QString& newName) {
  if (!sampleViewObject_ || !sampleAnswer_ || !Problem()) return;
  for (int i = 0; i < sampleAnswer_->StepCount(); ++i) {
    TKRVStep* step = Problem()->WindowManager().FindStep(sampleAnswer_->GetStep(i));
    if (!step) continue;
    // The step renames what its view holds: for this while, that is the sample editor.
    rt::RichView* own = step->View();
    step->SetView(sampleView_);
    step->ObjectNameChanged(oldName, newName);
    // The step gets its own view back before the next one is handled, so the sample editor is lent
    // to one step at a time.
    step->SetView(own);
  }
}

void TKRVEssay::ReadXML(const xml::Element& element) {
  TKRVInputObject::ReadXML(element);
  hideToolPalette_ = XmlStrToBool(element.attribute(u"hidetoolpalette"), false);
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "sampleanswermsg")) {
      // Children that the shared answer parts read are left out here; the others are handed on as
      // unread.
      if (!TKRVAnswerParts::ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
      continue;
    }
    // Old steps go first, so if the element occurs twice the later one replaces the earlier.
    SampleAnswer().ClearSteps();
    SampleAnswer().LoadFromXML(child);
  }
}

void TKRVEssay::WriteXML(xml::Element element) {
  TKRVInputObject::WriteXML(element);
  if (hideToolPalette_) element.setAttribute(QStringLiteral("hidetoolpalette"), QStringLiteral("1"));
  if (sampleAnswer_ && sampleAnswer_->StepCount() > 0)
    sampleAnswer_->SaveToXML(element.appendElement(QStringLiteral("sampleanswermsg")));
}

bool TKRVEssay::DesignMode() const { return Problem() && Problem()->Authoring(); }

bool TKRVEssay::AcceptsInput() const { return !Problem() || Problem()->AcceptsInput(); }

QWidget* TKRVEssay::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  if (Problem()) Problem()->AddScore(GetPoints());
  // Owned here until the setup is done, so an error on the way frees the control; release then
  // hands it to the caller.
  auto control = std::make_unique<TKRVEssayControl>(*this, property);
  control->Editor().setStyles(view.styles());
  if (DesignMode()) {
    control->Editor().SetDesignMode(true);
    control->Editor().setEnabled(false);
    control->setEnabled(false);
  }
  return control.release();
}

void TKRVEssay::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  TKRVEssayControl* control = dynamic_cast<TKRVEssayControl*>(item.widget());
  if (!control) {
    TKRVInputObject::UpdateRVItem(view, item);
    return;
  }
  item.widthPercent = 100;
  TKRVProblem* problem = Problem();
  if (SamePropertyName(control->Property(), "output")) {
    control->ClearContent();
    if (sampleAnswer_) {
      sampleAnswer_->RenderSteps(control->Editor());
      if (!problem || !problem->Printing()) control->EditorChanged();
    }
    control->SetReadOnlyLook(true);
  } else if (!DesignMode()) {
    // While the student writes, the editor already holds the newest answer: a
    // refresh of the text around it must not put back an older one. A display of
    // the answer (".response") only shows it.
    const bool display = !control->Property().isEmpty();
    // For the answer field, an editor that is still empty is filled from the stored text, for
    // example after a state was loaded. Once it holds something and input is accepted, it is left
    // alone. When input is closed, the stored text is loaded over what the editor shows.
    if (!answerXML_.isEmpty() && (display || !AcceptsInput() || !control->HoldsAnswer()))
      control->LoadAnswer(answerXML_);
    control->SetReadOnlyLook(display || (problem && problem->Reviewing()));
  } else {
    if (sampleAnswer_) sampleAnswer_->RenderSteps(control->Editor());
    control->EditorChanged();
    control->SetReadOnlyLook(true);
  }
}

bool TKRVEssay::TakesPart(TKRVControlInfo& info) {
  // An "output" display shows the sample answer; taking it as the answer would be wrong.
  return info.property.isEmpty() && EssayControlOf(info) != nullptr;
}

bool TKRVEssay::IsEmpty(TKRVControlInfo& info) {
  const TKRVEssayControl* control = EssayControlOf(info);
  return !control || !control->HoldsAnswer();
}

int TKRVEssay::CheckAnswer(TKRVControlInfo& info) {
  // The inherited check still runs, but its code is returned only when there is no essay control;
  // otherwise the result is 1 for an empty essay and 8 for a written one.
  const int code = TKRVInputObject::CheckAnswer(info);
  TKRVEssayControl* control = EssayControlOf(info);
  if (!control) return code;
  answerXML_ = control->GetXML();
  return IsEmpty(info) ? 1 : 8;
}

void TKRVEssay::StoreResponse(TKRVControlInfo& info) {
  TKRVEssayControl* control = EssayControlOf(info);
  // When input is closed the stored answer stays as it was, yet the essay is still marked as
  // responded.
  if (control && AcceptsInput()) answerXML_ = control->GetXML();
  SetResponded(true);
}

void TKRVEssay::ClearAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ClearAnswer(info);
  // Text and editor are cleared together; with the text left in place, the next UpdateRVItem would
  // find an empty editor and load the old answer again.
  answerXML_.clear();
  if (TKRVEssayControl* control = EssayControlOf(info)) control->ClearContent();
}

xml::Element TKRVEssay::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  if (answerXML_.isEmpty()) return data;
  try {
    // The answer is parsed so that it goes into the state as real child elements, not as escaped
    // text. An empty answer leaves the data element without children.
    const xml::Document answer = xml::Document::parse(answerXML_.toUtf8());
    data.appendImported(answer.documentElement());
  } catch (const std::exception& error) {
    // Only a foreign state can be malformed; the rest of the review data still saves.
    if (Problem()) Problem()->AddWarning(ExceptionMessage(error));
  }
  return data;
}

void TKRVEssay::LoadState(const xml::Element& data) {
  for (const xml::Element& child : data.childElements()) {
    // The reverse of SaveState: the "rvxml" element becomes a text of its own again, which
    // SaveState can parse and the control can load. The editor is filled later, by UpdateRVItem.
    if (SameXmlName(child.name(), "rvxml")) answerXML_ = child.toStandaloneXml();
  }
}

}  // namespace krv
