// The document's facade: object creation and lookup, reference values, counters,
// question types, the builder's lists, events, popups and number formatting.
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/masked_number_writer.h"
#include "core/number_mask.h"
#include "core/random.h"
#include "document/layout_manager.h"
#include "document/model_manager.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/problem_numbers.h"
#include "document/stand_in_object.h"
#include "document/window_manager.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/trim.h"

namespace krv {

namespace {

// The distinct, trimmed, non-empty texts, sorted without regard to letter case.
QStringList distinctSorted(const QStringList& texts) {
  QStringList result;
  for (const QString& text : texts) {
    // Trimming comes before the duplicate test, so " 0.00" and "0.00 " count as one text. The
    // first spelling met is the one kept: "Rate" followed by "rate" gives only "Rate".
    const QString trimmed = rtl::Trim(text);
    if (!trimmed.isEmpty() && !result.contains(trimmed, Qt::CaseInsensitive)) result << trimmed;
  }
  rtl::SortCaseInsensitive(result);
  return result;
}

// The question type an object asks; none for kinds that ask none.
std::optional<TKRVQuestionType> questionTypeOf(TKRVNamedObject& object) {
  using K = ObjectKind;
  // The kind alone does not settle the type here, the number of choices does: 2 gives qtTF, while
  // 3, or any other count, gives qtMC. An object that does not offer TKRVChoiceFacts yields no
  // type.
  if (ObjectIs(object, K::MultChoice)) {
    const auto* choice = dynamic_cast<const TKRVChoiceFacts*>(&object);
    if (!choice) return std::nullopt;
    return choice->ChoiceCount() == 2 ? qtTF : qtMC;
  }
  // A popup step hidden in tests yields no type, so an exercise whose only question is such a step
  // is detected as having none.
  if (ObjectIs(object, K::PopupStep)) {
    const auto* popup = dynamic_cast<const TKRVPopupStepFacts*>(&object);
    if (!popup || popup->HiddenInTests()) return std::nullopt;
    return qtPopup;
  }
  switch (object.Kind()) {
    case K::InputField:
      return qtSA;
    case K::SDGrapher:
      return qtGraphing;
    // Both cursor kinds share one type, so a caller cannot tell a graph from a number line by it.
    case K::XYCursor:
    case K::NumberLineCursor:
      return qtPointPlot;
    case K::FillIn:
      return qtFillin;
    case K::Essay:
      return qtEssay;
    case K::AccountingTable:
      return qtTable;
    case K::Timeline:
      return qtTimeline;
    default:
      return std::nullopt;
  }
}

// The one key form for groupPoints_. Writing and reading both go through it, so "Ratio" and
// "RATIO" share an entry; a lookup with the raw name could miss.
QString groupKey(const QString& group) { return group.toCaseFolded(); }

}  // namespace

// ---- Objects ----

// clang-format off
TKRVNamedObject* TKRVProblem::NewVariable(const QString& n, TKRVNamedObject* b) { return objectManager_->NewVariable(n, b); }
TKRVNamedObject* TKRVProblem::NewInputField(const QString& n, TKRVNamedObject* b) { return objectManager_->NewInputField(n, b); }
TKRVNamedObject* TKRVProblem::NewMultChoice(const QString& n, TKRVNamedObject* b) { return objectManager_->NewMultChoice(n, b); }
TKRVNamedObject* TKRVProblem::NewTrueFalse(const QString& n, TKRVNamedObject* b) { return objectManager_->NewTrueFalse(n, b); }
TKRVNamedObject* TKRVProblem::NewFormula(const QString& n, TKRVNamedObject* b) { return objectManager_->NewFormula(n, b); }
TKRVNamedObject* TKRVProblem::NewFigure(const QString& n, TKRVNamedObject* b) { return objectManager_->NewFigure(n, b); }
TKRVNamedObject* TKRVProblem::NewFillIn(const QString& n, TKRVNamedObject* b) { return objectManager_->NewFillIn(n, b); }
TKRVNamedObject* TKRVProblem::NewXYGraph(const QString& n, TKRVNamedObject* b) { return objectManager_->NewXYGraph(n, b); }
TKRVNamedObject* TKRVProblem::NewNumberLine(const QString& n, TKRVNamedObject* b) { return objectManager_->NewNumberLine(n, b); }
TKRVNamedObject* TKRVProblem::NewBarChart(const QString& n, TKRVNamedObject* b) { return objectManager_->NewBarChart(n, b); }
TKRVNamedObject* TKRVProblem::NewPieChart(const QString& n, TKRVNamedObject* b) { return objectManager_->NewPieChart(n, b); }
TKRVNamedObject* TKRVProblem::NewEssay(const QString& n, TKRVNamedObject* b) { return objectManager_->NewEssay(n, b); }
TKRVNamedObject* TKRVProblem::NewPopupStep(const QString& n, TKRVNamedObject* b) { return objectManager_->NewPopupStep(n, b); }
// clang-format on

TKRVNamedObject* TKRVProblem::FindObject(const QString& name) const { return objectManager_->FindObject(name); }
void TKRVProblem::FocusNextControl(QWidget* control) { objectManager_->FocusNextControl(control); }

QWidget* TKRVProblem::ActiveDrawingGraph() const { return objectManager_->ActiveDrawingGraph(); }

TKRVNamedObject* TKRVProblem::CopyObject(const QString& name) { return objectManager_->CopyObject(name); }
TKRVNamedObject* TKRVProblem::CopyVariable(const QString& name) { return objectManager_->CopyVariable(name); }

// Appends to the caller's list without clearing it, so several kinds can be gathered by repeated
// calls. The entries hold plain pointers, which are of no use once their object is deleted.
void TKRVProblem::ListObjects(NamedObjectList& list, ObjectKind kind) const {
  for (int i = 0; i < objectManager_->ObjectCount(); ++i) {
    TKRVNamedObject* object = objectManager_->Objects(i);
    if (ObjectIs(*object, kind)) list.emplace_back(object->Name(), object);
  }
}

void TKRVProblem::ListVariables(NamedObjectList& list) const { ListObjects(list, ObjectKind::Variable); }
void TKRVProblem::ListAllObjects(NamedObjectList& list) const { objectManager_->ListObjects(list); }
// This goes to the manager's DeleteObject with the object's name, so it concerns the object itself
// and not just its controls.
void TKRVProblem::RemoveObjectControls(const QString& name) { objectManager_->DeleteObject(name); }

// Finds the longest variable or array name beginning at `start`, which counts from 1. With
// "2abx+1" and start 2 the run is "abx"; if only "ab" is a variable, "abx" fails, "ab" matches and
// count becomes 2. When nothing matches, count keeps the value it came with.
bool TKRVProblem::RecogniseVariable(const QString& text, int start, int& count) const {
  const qsizetype from = start - 1;
  // Covers a start of 0 or less as well as one past the end, and so an empty text too.
  if (from < 0 || from >= text.size()) return false;
  qsizetype end = from;
  while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_')) ++end;
  // Longest first, as otherwise a variable "a" would take the beginning of "ab". If the character
  // at the start is no letter, digit or underscore, the length is 0 and the loop does not run.
  for (qsizetype length = end - from; length > 0; --length) {
    const TKRVNamedObject* object = objectManager_->FindObject(text.mid(from, length));
    // An object of another kind does not end the search: a shorter prefix may still name a
    // variable.
    if (object && (ObjectIs(*object, ObjectKind::Variable) || ObjectIs(*object, ObjectKind::Array))) {
      count = static_cast<int>(length);
      return true;
    }
  }
  return false;
}

// Display asks this after generating the values, and sets randomValues_ from it unless the version
// mode is 3.
bool TKRVProblem::HasRandomVariables() const {
  for (int i = 0; i < objectManager_->ObjectCount(); ++i) {
    const auto* facts = dynamic_cast<const TKRVVariableFacts*>(objectManager_->Objects(i));
    if (facts && ObjectIs(*objectManager_->Objects(i), ObjectKind::Variable) && facts->IsRandom()) return true;
  }
  return false;
}

void TKRVProblem::ResetArrayValues() { objectManager_->ResetArrayValues(); }
bool TKRVProblem::HasEssay() const { return objectManager_->HasEssay(); }
TKRVNamedObject* TKRVProblem::FirstEssay() const { return objectManager_->FirstEssay(); }
bool TKRVProblem::HasAccountingTable() const { return objectManager_->HasAccountingTable(); }
bool TKRVProblem::AllAnswered() const { return objectManager_->AllAnswered(); }
bool TKRVProblem::AnyAnswered() const { return objectManager_->AnyAnswered(); }
QString TKRVProblem::GetInstructionText(const QWidget* focus) { return objectManager_->GetInstructionText(focus); }
int TKRVProblem::LayoutType() const { return layoutManager_->LayoutType(); }
void TKRVProblem::SortSteps() { windowManager_->SortSteps(); }
double TKRVProblem::TotalScore() const { return objectManager_->TotalScore(); }

void TKRVProblem::EvaluateModel(const QString& name, const Variant& arguments, Variant& value) {
  modelManager_->EvaluateModel(name, arguments, value);
}

int TKRVProblem::ModelArgCount(const QString& name) const { return modelManager_->GetArgCount(name); }

// ---- Values of references ----

void TKRVProblem::EvaluateReference(const QString& reference, bool raw, Variant& value) {
  objectManager_->GetValue(reference, raw, value);
}

void TKRVProblem::GetValueUnformatted(const QString& reference, bool raw, Variant& value) {
  // Must stay a named local: a temporary would end with its own statement, before GetValue runs.
  const ScopedUnformattedEvaluation unformatted;
  objectManager_->GetValue(reference, raw, value);
}

void TKRVProblem::GetPropertyValue(const QString& reference, Variant& value) {
  objectManager_->GetPropertyValue(reference, value);
}

QString TKRVProblem::ReparseObjectText(const QString& reference) {
  // An object whose text refers back to itself (an answer field whose response names
  // the field) would be written back without end; the second visit stops it.
  static std::vector<std::pair<const TKRVProblem*, TKRVNamedObject*>> reparsing;
  // The lookup may give null. Such a reference skips the circularity test but still goes to
  // GetText, which reports on it in its own way.
  TKRVNamedObject* object = FindObject(reference);
  // The list is static and so shared by all problems; the pair keeps a visit in one document apart
  // from a visit in another.
  const std::pair<const TKRVProblem*, TKRVNamedObject*> visit{this, object};
  if (object && std::find(reparsing.begin(), reparsing.end(), visit) != reparsing.end())
    throw KrvError(QStringLiteral("Circular reference evalulating field <%1>").arg(object->Name()));
  // Pushed also for a null object, because Leave pops once for every call. Visits nest, so the
  // last entry is this call's own when it ends, whether by return or by exception.
  reparsing.push_back(visit);
  struct Leave {
    ~Leave() { reparsing.pop_back(); }
  } leave;
  try {
    const QString text = objectManager_->GetText(reference);
    return RequireBorrowedService(borrowedServices().expressions.reparse, "Expression parsing")(*this, text);
  } catch (const std::exception& e) {
    // Each level an error passes through puts its own reference in front, so a failure deep in
    // nested references shows the path that led to it, outermost first.
    throw KrvError(QStringLiteral("Error parsing: ") + reference + QStringLiteral("\r\n") + ExceptionMessage(e));
  }
}

// ---- Numbers ----

QString TKRVProblem::FormatNumber(const QString& format, double value) const {
  // Parses the mask on every call. Code that writes many numbers in one format can parse it once
  // and use FormatNumberRec.
  return FormatNumberRec(ParseNumberMask(format), value);
}

QString TKRVProblem::FormatNumberRec(const TNumberMask& mask, double value) const {
  return FormatNumberReadingBack(mask, value).text;
}

TMaskedNumber TKRVProblem::FormatNumberReadingBack(const TNumberMask& mask, double value) const {
  TMaskedNumber number;
  // One call fills both halves of the result: the text through the reference, the number as the
  // return value. Take both from here so that they belong together.
  number.readBack = WriteNumberReadingBack(*this, number.text, mask, value);
  return number;
}

double WriteNumberReadingBack(const TKRVProblem& problem, QString& text, const TNumberMask& mask, double value) {
  // The mask's separator settings are overlaid with the exercise's own before writing, so one
  // parsed mask can serve exercises with different settings.
  return WriteByMaskReadingBack(text,
                                WithSeparatorSettings(mask, problem.SICommaFormatting(), problem.SICommaChar(),
                                                      problem.SICommaDecimal()),
                                static_cast<TCurrencyType>(problem.Currency()), value);
}

double TKRVProblem::StrToNumber(const QString& text) const {
  // Reads with the same currency setting that WriteNumberReadingBack writes with; a change to one
  // side needs the other.
  return ParseFormattedNumber(text, static_cast<TCurrencyType>(currency_));
}

QChar TKRVProblem::GroupSeparator() const { return siCommaFormatting_ ? siCommaChar_ : QChar(u','); }

// ---- Counters ----

void TKRVProblem::AddScore(int points) {
  if (!printing_) runningScore_ += points;
}

void TKRVProblem::ResetScore() {
  // Display resets the score through here, so a display made while printing leaves the running
  // score as it was.
  if (!printing_) runningScore_ = 0;
}

// Entries are not merged by name: the same name added twice is deducted twice in
// RemainingSocPoints.
void TKRVProblem::AddSocPoint(const QString& name, int points) { socPoints_.push_back({name, points}); }

int TKRVProblem::RemainingSocPoints() const {
  // lrint follows the current rounding mode, by default to the nearest and halves to even. A base
  // of 10 with a multiplier of 0.25 gives 2.5 and so 2; with 0.75 it gives 7.5 and so 8. Entries
  // of 3 and 2 then leave 3 of the 8.
  long remaining = std::lrint(PointBase() * socraticPointMultiplier_);
  for (const TKRVSocPointInfo& entry : socPoints_) remaining -= entry.Points;
  // Deductions beyond the total end at 0, never below.
  return remaining > 0 ? static_cast<int>(remaining) : 0;
}

void TKRVProblem::AddGroupPoints(const QString& group, int points) {
  const QString key = groupKey(group);
  // The first entry for a group stands: 5 points for "A" and later 3 for "a" leave 5. Restart and
  // Reset empty the table.
  if (!groupPoints_.contains(key)) groupPoints_.insert(key, points);
}

// Gives 0 both for a group without an entry and for one entered with 0 points.
int TKRVProblem::GroupPointsUsed(const QString& group) const { return groupPoints_.value(groupKey(group), 0); }

int TKRVProblem::VersionIndex(int count) {
  // An index of -1 means none is chosen yet. The first call with a positive count draws one, and
  // later calls return it whatever count they pass, so callers should agree on the count.
  if (versionIndex_ == -1) {
    // Nothing is stored here, so a later call with a positive count can still draw.
    if (count <= 0) return 0;
    versionIndex_ = RandomInt(count);
  }
  return versionIndex_;
}

void TKRVProblem::SetUseIV(int index) {
  if (index < 0) {
    const int entry = meta_.indexOfName(QStringLiteral("useiv"));
    if (entry >= 0) {
      meta_.remove(entry);
      // Removing an entry moves the later ones up by one. With "useiv" at 1 and the remembered
      // position at 3, that position must become 2 to point at the same entry.
      if (entry < problemTypeMetaPosition_) --problemTypeMetaPosition_;
    }
    // Back to undrawn, so the next VersionIndex call picks anew.
    versionIndex_ = -1;
    versionMode_ = 0;
    return;
  }
  meta_.setValue(QStringLiteral("useiv"), QString::number(index));
  // With the index set, VersionIndex returns it without drawing, and mode 3 makes Display treat
  // the values as not random.
  versionIndex_ = index;
  versionMode_ = 3;
}

QString TKRVProblem::GetCaption() const {
  return captionPrefix_.isEmpty() ? captionTitle_ : captionPrefix_ + QStringLiteral(": ") + captionTitle_;
}

// ---- Question types and lists ----

TKRVQuestionTypes TKRVProblem::DetectQuestionTypes() const {
  TKRVQuestionTypes types;
  for (int i = 0; i < objectManager_->ObjectCount(); ++i) {
    TKRVNamedObject& object = *objectManager_->Objects(i);
    if (object.Removed() || dynamic_cast<const TKRVStandInObject*>(&object)) continue;
    if (const std::optional<TKRVQuestionType> type = questionTypeOf(object)) types.set(*type);
  }
  return types;
}

void TKRVProblem::ListFormats(QStringList& formats) const {
  QStringList gathered;
  for (int i = 0; i < objectManager_->ObjectCount(); ++i) objectManager_->Objects(i)->AddFormats(gathered);
  // Replaces what the caller's list held, unlike ListObjects, which appends.
  formats = distinctSorted(gathered);
}

void TKRVProblem::ListVariableGroups(QStringList& groups) const {
  QStringList gathered;
  for (int i = 0; i < objectManager_->ObjectCount(); ++i) {
    TKRVNamedObject& object = *objectManager_->Objects(i);
    const auto* facts = dynamic_cast<const TKRVVariableFacts*>(&object);
    // Variables with a blank group name add an empty text here, which distinctSorted drops.
    if (facts && ObjectIs(object, ObjectKind::Variable)) gathered << facts->GroupName();
  }
  groups = distinctSorted(gathered);
}

// ---- Events ----

void TKRVProblem::DoChange() {
  // The handler is optional; the event methods below test theirs in the same way.
  if (OnChange) OnChange(*this);
}

void TKRVProblem::Changed() {
  if (printing_) return;
  // Once set, the mark stays even if the answers are cleared again, and AnyAnswered is no longer
  // asked. Display and Reset take it back.
  if (!changedMark_) changedMark_ = AnyAnswered();
  DoChange();
}

void TKRVProblem::DoObjectClick(QWidget* control) {
  if (OnObjectClick) OnObjectClick(control);
}

void TKRVProblem::DoGraphHelp(QObject*, int helpCode) {
  if (OnGraphHelp) OnGraphHelp(*this, helpCode);
}

void TKRVProblem::DetourLinkClicked(const QString& stepName) {
  if (OnDetour) OnDetour(*this, stepName);
}

void TKRVProblem::LinkClicked(const QString& linkName, const QString& linkText) {
  if (OnLinkClicked) OnLinkClicked(*this, linkName, linkText);
}

void TKRVProblem::DoUndoChanged(QObject* sender) {
  if (OnUndoChanged) OnUndoChanged(sender);
}

void TKRVProblem::ObjectDblClick(TKRVNamedObject& object, QWidget* control) {
  if (OnObjectDblClick) OnObjectDblClick(object, control);
}

// ---- Popups and tool windows ----

QWidget* TKRVProblem::HostPanel() const { return hostPanel_.data(); }
// BindFrameHost sets this from the host's widget. FrameHost takes an empty panel as a sign that
// the widget is gone, so passing null here also makes it give null for such a host.
void TKRVProblem::SetHostPanel(QWidget* panel) { hostPanel_ = panel; }
QWidget* TKRVProblem::HostControl() const { return hostControl_.data(); }
void TKRVProblem::SetHostControl(QWidget* control) { hostControl_ = control; }
QWidget* TKRVProblem::PopupForm() const { return popupForm_.data(); }
void TKRVProblem::SetPopupForm(QWidget* popup) { popupForm_ = popup; }
QWidget* TKRVProblem::InteractionWindow() const { return interactionWindow_.data(); }

int TKRVProblem::ShowPopupMessage(const QString& rvxml, bool modal, int width) {
  // The earlier popup goes first, since popupForm_ has room for one and is handed to the service
  // for the next.
  ClosePopup();
  return RequireBorrowedService(borrowedServices().popups.showMessage, "Message popups")(*this, rvxml, modal, width,
                                                                                 popupForm_);
}

int TKRVProblem::ShowTryAgain(bool modal) {
  return ShowPopupMessage(QStringLiteral("<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>"),
                          modal, 40);
}

void TKRVProblem::ShowCorrectPopup() {
  RequireBorrowedService(borrowedServices().popups.showCorrect, "The correct-answer popup")(*this, HostPanel());
}

void TKRVProblem::ClosePopup() {
  if (!popupForm_) return;
  QWidget* popup = popupForm_.data();
  // Cleared before close(), so that a handler run by the closing that calls ClosePopup again
  // returns at once.
  popupForm_.clear();
  popup->close();
  // Later, as the popup may be closing itself from one of its own buttons.
  popup->deleteLater();
}

int TKRVProblem::ConfirmHint(const QString& rvxml, int width) {
  return RequireBorrowedService(borrowedServices().popups.confirmHint, "Hint confirmation")(*this, rvxml, width);
}

void TKRVProblem::ShowGraphInteractions(TKRVNamedObject& graph, QWidget* control) {
  ShowInteractionWindow(TKRVInteractionWindow::GraphInteractions, graph, control);
}

void TKRVProblem::ShowDataGrapher(TKRVNamedObject& graph, QWidget* control) {
  ShowInteractionWindow(TKRVInteractionWindow::DataGrapher, graph, control);
}

void TKRVProblem::ShowInteractionWindow(TKRVInteractionWindow kind, TKRVNamedObject& graph, QWidget* control) {
  // Fetched before the old window is freed, so a failure here leaves that window in place.
  const auto& show = RequireBorrowedService(borrowedServices().charts.showInteractionWindow, "Graph windows");
  // A window of the other kind cannot be carried over. One of the same kind is passed to the
  // service, which gets null when there is none.
  if (interactionWindow_ && interactionKind_ != kind) FreeInteractionWindow();
  interactionWindow_ = show(*this, kind, graph, control, interactionWindow_.data());
  // Set only after the service returns; it has meaning only while interactionWindow_ is set.
  interactionKind_ = kind;
}

// NextStep calls this first, so a window opened from one step does not stay for the next. The
// pointer is cleared before closing, as in ClosePopup.
void TKRVProblem::FreeInteractionWindow() {
  if (!interactionWindow_) return;
  QWidget* window = interactionWindow_.data();
  interactionWindow_.clear();
  window->close();
  window->deleteLater();
}

}  // namespace krv
