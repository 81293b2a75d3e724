// The object manager's answer loops: the Check Answer loop that turns the check
// codes of all answer controls into one feedback popup, and the smaller loops over
// the placed controls (combined code, store, clear, restore, finish, replay, grade,
// statistics, saved controls).

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "document/control_info.h"
#include "document/message.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "document/step.h"
#include "platform/errors.h"

namespace krv {

namespace {

// The modal result of a popup whose Need Help button the student pressed.
constexpr int kNeedHelp = 123;

const QString kIncomplete =
    QStringLiteral("Your expression is not complete.  Make sure that all blue boxes are filled in.");
const QString kMismatched = QStringLiteral(
    "Sorry, your answer is not in the correct format.  Please make sure there are no mismatched parentheses in your "
    "answer.");
// Ends in mid-sentence with a trailing space: ReactToWrongAnswer appends either the record's own
// message or kFullySimplified to complete it.
const QString kWrongForm = QStringLiteral(
    "Although your answer is equal to the correct answer, it is not in the correct form. Be sure to read any "
    "instructions given in the problem.  If there are no special instructions, ");
const QString kFullySimplified = QStringLiteral("make sure your answer is fully simplified.");
const QString kTryAgainOrHint = QStringLiteral("Please try again or select a hint.");
const QString kSelectHint = QStringLiteral("Your answer is not correct. Please select a hint.");
const QString kSeparator = QStringLiteral("<text br=\"0\">, </text>");

// Throws instead of returning null, so the methods below use the reference without a test of their
// own.
TKRVProblem& documentOf(TKRVObjectManager& manager) {
  TKRVProblem* problem = manager.Problem();
  if (!problem) throw KrvError(QStringLiteral("The answer controls belong to no exercise"));
  return *problem;
}

// Shows a fixed or checked text as one rich-text paragraph.
int show(TKRVProblem& problem, const QString& text, bool modal) {
  return problem.ShowPopupMessage(QStringLiteral("<text>") + text + QStringLiteral("</text>"), modal, 0);
}

// A message of the current step that has display steps; null when absent.
TKRVMessage* stepFinalMessage(TKRVStep* step) {
  // The tests run left to right: a null step or a missing message stops the chain before
  // FinalMessage() is called.
  return step && step->HasFinalMessage() && step->FinalMessage().StepCount() > 0 ? &step->FinalMessage() : nullptr;
}

TKRVMessage* stepCorrectMessage(TKRVStep* step) {
  return step && step->HasCorrectMessage() && step->CorrectMessage().StepCount() > 0 ? &step->CorrectMessage()
                                                                                        : nullptr;
}

}  // namespace

// Gives a snapshot of raw pointers while controls_ keeps ownership. Calls on the objects may
// remove records during a loop, so loops over this list ask StillPlaced before they touch a record
// again.
std::vector<TKRVControlInfo*> TKRVObjectManager::PlacedRecords() const {
  std::vector<TKRVControlInfo*> records;
  records.reserve(controls_.size());
  for (const auto& record : controls_) {
    if (record->object) records.push_back(record.get());
  }
  return records;
}

// A record without an object fails the first test, so neither TakesPart nor IsDone is called
// through a null pointer.
bool TKRVObjectManager::IsAnswerControl(TKRVControlInfo& record) {
  return record.object && record.object->TakesPart(record) && !record.object->IsDone();
}

std::vector<TKRVControlInfo*> TKRVObjectManager::Participants() const {
  std::vector<TKRVControlInfo*> records = PlacedRecords();
  std::erase_if(records, [](TKRVControlInfo* record) { return !IsAnswerControl(*record); });
  return records;
}

// Compares addresses only and doesn't read through the argument, so it can be asked about a record
// that has already been destroyed.
bool TKRVObjectManager::StillPlaced(const TKRVControlInfo* record) const {
  return std::any_of(controls_.begin(), controls_.end(), [record](const auto& r) { return r.get() == record; });
}

// Returns true when the question is over and false when it stays open or the step is left to
// GoToStep. With no participants the code stays 0: no popup appears, the placed controls are
// finished and the result is true.
bool TKRVObjectManager::CheckAnswers() {
  TKRVProblem& problem = documentOf(*this);
  const std::vector<TKRVControlInfo*> participants = Participants();
  // The most generous control decides for all: controls allowing 1 and 3 tries give the question
  // 3.
  int maxTries = 0;
  for (TKRVControlInfo* record : participants) maxTries = std::max(maxTries, record->object->MaxTries());
  const int count = static_cast<int>(participants.size());

  int code = 0;
  TKRVControlInfo* failing = nullptr;
  for (TKRVControlInfo* record : participants) {
    if (!StillPlaced(record)) continue;
    const int result = record->object->CheckAnswer(*record);
    // The first nonzero code wins, but the loop goes on so that the remaining controls are checked
    // too. Results 0, 4, 7 give code 4 with the second record as the failing one.
    if (result != 0 && !failing) {
      failing = record;
      code = result;
    }
  }

  if (code == 0) {
    if (count > 0) {
      problem.ClosePopup();
      // any_of stops at the first control that shows a message, so at most one control answers;
      // only if none does is the step's message or the general popup used.
      const bool shown = std::any_of(participants.begin(), participants.end(), [this](TKRVControlInfo* record) {
        return StillPlaced(record) && record->object->ShowRightMessage(*record);
      });
      if (!shown) {
        if (TKRVMessage* message = stepCorrectMessage(problem.CurrentStep()))
          message->ShowPopup(true);
        else
          problem.ShowCorrectPopup();
      }
    }
    // The list is built anew and not limited to participants, so it also covers controls placed
    // while a popup was open and those that take no part.
    for (TKRVControlInfo* record : PlacedRecords()) {
      if (StillPlaced(record)) record->object->Finish(*record);
    }
    return true;
  }

  // With maxTries 3, a wrong answer at Tries() 2 goes on to ReactToWrongAnswer, and at 3 it ends
  // here. A limit of 1 or less skips this block and is handled there as the final try.
  if (maxTries > 1 && problem.Tries() >= maxTries) {
    if (problem.ProblemType() == ptSocratic) {
      show(problem, kSelectHint, true);
      problem.GoToStep();
      return false;
    }
    // The feedback popup is built and shown first, as the argument, so it reads the answers before
    // FinishAfterWrong replaces or finishes them.
    return FinishAfterWrong(BuildFeedback(), participants);
  }
  return ReactToWrongAnswer(code, failing, participants, maxTries);
}

// Picks one message, from the specific to the general: fixed texts for codes 1 to 3, the
// single-control texts for 4 and 6, the failing control's own message, the step's message, then a
// general one. True means that this was the final try and the question is finished.
bool TKRVObjectManager::ReactToWrongAnswer(int code, TKRVControlInfo* failing,
                                           const std::vector<TKRVControlInfo*>& checked, int maxTries) {
  TKRVProblem& problem = documentOf(*this);
  const int count = static_cast<int>(checked.size());
  // A try remains unless the controls allow one try only.
  const bool final = maxTries <= 1;
  const bool socratic = problem.ProblemType() == ptSocratic;
  // The record may have gone while later controls were checked.
  if (!StillPlaced(failing)) failing = nullptr;
  // Copied now, because the text is still needed after calls that may remove the record.
  const QString message = failing ? failing->message : QString();
  // The popup has already been shown when this runs. While tries remain it yields false without
  // finishing anything; on the final try FinishAfterWrong decides.
  const auto finish = [&](int popupResult) { return final && FinishAfterWrong(popupResult, checked); };
  int result = 0;

  if (code == 1 || code == 2) return finish(show(problem, kIncomplete, final));
  if (code == 3) {
    // This popup is not modal even on the final try, and its result is dropped: the 0 passed on
    // cannot start the Need Help path.
    show(problem, kMismatched, false);
    return finish(0);
  }
  // Applies only when exactly one control was checked. With two, code 4 or 6 falls through to the
  // failing control's own message below.
  if ((code == 4 || code == 6) && count == 1) {
    auto* field = failing && ObjectIs(*failing->object, ObjectKind::InputField)
                      ? dynamic_cast<TKRVInputFieldFacts*>(failing->object)
                      : nullptr;
    if (field && field->FieldWrongMessage(*failing, final, result)) return finish(result);
    if (StepWrongMessage(final, result)) return finish(result);
    // Code 6 shows the record's message alone. Code 4 puts kWrongForm before it, and an empty
    // message is replaced by kFullySimplified.
    const QString text = code == 6 ? message : kWrongForm + (message.isEmpty() ? kFullySimplified : message);
    return finish(show(problem, text, final));
  }

  if (failing) {
    TKRVNamedObject& object = *failing->object;
    const bool shown = code == 7 ? object.ShowDefaultWrongMessage(*failing, final, result)
                                 : object.ShowWrongMessage(*failing, final, result);
    if (shown) return finish(result);
  }
  if (!StepWrongMessage(final, result)) {
    if (code == 7 && !message.isEmpty()) return finish(show(problem, message, final));
    // Inviting another try makes sense only if the controls allow more than one; with a single try
    // the student gets the full feedback with the correct answers, or in a Socratic problem the
    // request to select a hint.
    if (socratic)
      result = show(problem, maxTries > 1 ? kTryAgainOrHint : kSelectHint, final);
    else if (maxTries > 1)
      result = problem.ShowTryAgain(final);
    else
      result = BuildFeedback();
  }
  // Reached only after a step message or a general one, since the control's own message has
  // already returned through finish. The step change takes the place of finishing the controls.
  if (socratic && final) {
    problem.GoToStep();
    return false;
  }
  return finish(result);
}

// The first message in order that has display steps and whose condition holds is shown, and later
// ones are not tried. popupResult is reset even when false is returned, so no value from an
// earlier attempt survives.
bool TKRVObjectManager::StepWrongMessage(bool modal, int& popupResult) {
  popupResult = 0;
  TKRVStep* step = documentOf(*this).CurrentStep();
  if (!step) return false;
  for (int i = 0; i < step->WrongMessageCount(); ++i) {
    TKRVMessage& message = step->GetWrongMessage(i);
    if (message.StepCount() > 0 && message.ConditionHolds()) {
      popupResult = message.ShowPopup(modal);
      return true;
    }
  }
  return false;
}

// Returns the result of a modal popup, which FinishAfterWrong needs to recognise Need Help. The
// step's final message replaces the built text completely.
int TKRVObjectManager::BuildFeedback() {
  TKRVProblem& problem = documentOf(*this);
  // Need Help in the step's own final message opened the detour as in the built one:
  // the detour's questions then wait for the student rather than end with this one.
  if (TKRVMessage* message = stepFinalMessage(problem.CurrentStep())) return message->ShowPopup(true);
  const std::vector<TKRVControlInfo*> participants = Participants();
  // One accounting table among the participants is enough to choose the table text, which lists no
  // answers for the other controls.
  const bool table = std::any_of(participants.begin(), participants.end(), [](TKRVControlInfo* record) {
    return ObjectIs(*record->object, ObjectKind::AccountingTable);
  });
  QStringList lines{QStringLiteral("<text>Sorry, your answer is not correct.</text>")};
  int width = 0;
  if (table) {
    lines << QStringLiteral("<text/>")
          << QStringLiteral(
                 "<text>You have exceeded the maximum amount of tries.  Incorrect items will be marked with red "
                 "arrows. You can view your answer by hovering over the incorrect cell.</text>");
  } else if (participants.size() == 1 && ObjectIs(*participants.front()->object, ObjectKind::SDGrapher)) {
    TKRVNamedObject& grapher = *participants.front()->object;
    // If the object doesn't offer these facts the cast gives null, and the plain "Correct answer"
    // label is used.
    const auto* facts = dynamic_cast<const TKRVDrawingGrapherFacts*>(&grapher);
    const bool sample = facts && facts->ShowsSampleAnswer();
    lines << QStringLiteral(
                 "<table rows=\"2\" cols=\"2\" borderhspacing=\"0\" cellpadding=\"0\" cellhspacing=\"0\"><row><cell>")
          << (sample ? QStringLiteral("<text>A sample correct answer: </text>")
                     : QStringLiteral("<text>Correct answer: </text>"))
          << QStringLiteral("</cell><cell>") << QStringLiteral("<text>Your answer: </text>")
          << QStringLiteral("</cell></row><row><cell>") << grapher.GetOutputText() << QStringLiteral("</cell><cell>")
          << grapher.GetResponseText() << QStringLiteral("</cell></row></table>");
    width = 71;
  } else {
    const bool several = participants.size() > 1;
    lines << (several ? QStringLiteral("<text>Correct answers: </text>") : QStringLiteral("<text>Correct answer: </text>"));
    // Separators go between answers only: three controls give answer, separator, answer,
    // separator, answer. The second loop keeps the same order, so the two lists can be compared
    // item by item.
    for (std::size_t i = 0; i < participants.size(); ++i) {
      if (i > 0) lines << kSeparator;
      lines << participants[i]->object->GetOutputText();
    }
    lines << (several ? QStringLiteral("<text>Your answers: </text>") : QStringLiteral("<text>Your answer: </text>"));
    for (std::size_t i = 0; i < participants.size(); ++i) {
      if (i > 0) lines << kSeparator;
      lines << participants[i]->object->GetResponseText();
    }
  }
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return problem.ShowPopupMessage(text, true, width);
}

void TKRVObjectManager::FinishRecords(bool showCorrect) {
  const ShownTextBudgetScope shown(Problem());  // the correct answers shown
  std::vector<std::pair<TKRVControlInfo*, bool>> records;
  // TakesPart is asked for all records before the first one is finished, so finishing one control
  // can't change how a later one is classed. IsDone is not asked, so controls already done are
  // included.
  for (TKRVControlInfo* record : PlacedRecords()) records.emplace_back(record, record->object->TakesPart(*record));
  for (auto [record, participant] : records) {
    if (!StillPlaced(record)) continue;
    TKRVNamedObject& object = *record->object;
    if (participant) {
      if (showCorrect && !object.IsCorrect()) object.ShowCorrectAnswer(*record);
      // Showing the correct answer may remove the record, hence the second test.
      if (StillPlaced(record)) object.Finish(*record);
    } else if (ObjectIs(object, ObjectKind::DetourLink)) {
      object.Finish(*record);
    }
  }
}

// Returns true when the controls were finished here and false when an open detour keeps the
// question waiting.
bool TKRVObjectManager::FinishAfterWrong(int popupResult, const std::vector<TKRVControlInfo*>& checked) {
  TKRVProblem& problem = documentOf(*this);
  problem.SetAllCorrect(false);
  // Both conditions are needed: Need Help without an open detour ends the question in the normal
  // way.
  if (popupResult == kNeedHelp && problem.DetourOpen()) {
    // The correct answers were shown: the question is over, whatever its detour asks.
    // It keeps the answers that were checked while the detour is walked. The questions
    // the detour placed while the popup was open are the student's to answer.
    heldForDetour_.clear();
    for (TKRVControlInfo* record : checked) {
      if (StillPlaced(record) && IsAnswerControl(*record)) heldForDetour_.push_back(record);
    }
    // Finishes the held controls without showing correct answers in them; ShowHeldAnswers does
    // that from the same list.
    for (TKRVControlInfo* record : heldForDetour_) {
      if (StillPlaced(record)) record->object->Finish(*record);
    }
    problem.SetFinishAfterDetour(true);
    problem.SetTries(0);  // the detour's own questions count their tries afresh
    return false;
  }
  // In a Socratic problem the controls are finished but wrong answers are not replaced by the
  // correct ones.
  FinishRecords(problem.ProblemType() != ptSocratic);
  return true;
}

// Combines the codes without any popup: 0,0 gives 0; 1,1 gives 1; 0,1 gives 5; 0,8 gives 8. With
// no participants both flags stay true and the result is 0.
int TKRVObjectManager::AnswersCode() {
  bool allRight = true;
  bool allEmpty = true;
  bool instructor = false;
  for (TKRVControlInfo* record : Participants()) {
    if (!StillPlaced(record)) continue;
    const int code = record->object->CheckAnswer(*record);
    allRight = allRight && code == 0;
    allEmpty = allEmpty && code == 1;
    instructor = instructor || code == 8;
  }
  if (allRight) return 0;
  if (allEmpty) return 1;
  return instructor ? 8 : 5;
}

void TKRVObjectManager::StoreAllResponses() {
  const bool stats = documentOf(*this).AnswerStatsEnabled();
  for (TKRVControlInfo* record : Participants()) {
    if (!StillPlaced(record)) continue;
    // Stored before the statistic is taken, since RecordAnswerStat reads the object's response
    // text.
    record->object->StoreResponse(*record);
    if (stats) RecordAnswerStat(*record->object, false);
  }
}

void TKRVObjectManager::ClearAllAnswers() {
  for (TKRVControlInfo* record : Participants()) {
    if (StillPlaced(record)) record->object->ClearAnswer(*record);
  }
}

// Goes over all placed records, unlike ClearAllAnswers, so controls that are done get their
// answers back as well.
void TKRVObjectManager::RestoreAllAnswers() {
  for (TKRVControlInfo* record : PlacedRecords()) {
    if (StillPlaced(record)) record->object->RestoreAnswer(*record);
  }
}

void TKRVObjectManager::FinishAllAnswers() { FinishRecords(true); }

void TKRVObjectManager::ShowHeldAnswers() {
  // Empties the member before any control is called, so a second or nested call finds nothing left
  // to show.
  const std::vector<TKRVControlInfo*> held = std::exchange(heldForDetour_, {});
  const ShownTextBudgetScope shown(Problem());
  for (TKRVControlInfo* record : held) {
    if (!StillPlaced(record) || record->object->IsCorrect()) continue;
    record->object->ShowCorrectAnswer(*record);
    if (StillPlaced(record)) record->object->Finish(*record);
  }
}

// Destroys the waiting answer records of the steps that the predicate accepts. Records without a
// step stay, so the predicate is not called with null; controls already done stay too.
void TKRVObjectManager::DropWaitingControls(const std::function<bool(const TKRVStep*)>& of) {
  const auto going = [&of](const std::unique_ptr<TKRVControlInfo>& record) {
    return record->step && of(record->step) && IsAnswerControl(*record);
  };
  // A separate pass before the erase, because the pointer to the widget is reached through the
  // record and is gone with it.
  for (const auto& record : controls_) {
    if (going(record) && record->control) record->control->setEnabled(false);
  }
  if (std::erase_if(controls_, going) > 0) recordIndexValid_ = false;
}

// Saves copies of the answer controls for RestoreSavedControls, in Socratic problems only; for
// other types the saved list is left empty. Each copy is made after FinishOnLeave and so carries
// what that call changed in the record.
void TKRVObjectManager::FinishOnLeaveAll() {
  savedControls_.clear();
  const bool socratic = documentOf(*this).ProblemType() == ptSocratic;
  for (TKRVControlInfo* record : Participants()) {
    if (!StillPlaced(record)) continue;
    record->object->FinishOnLeave(*record);
    if (socratic && StillPlaced(record)) savedControls_.push_back(std::make_unique<TKRVControlInfo>(*record));
  }
}

void TKRVObjectManager::RestoreSavedControls() {
  TKRVProblem& problem = documentOf(*this);
  if (!savedControls_.empty()) {
    ClearControls();
    // New records are made, so pointers to the earlier ones no longer pass for placed.
    for (const auto& saved : savedControls_) controls_.push_back(std::make_unique<TKRVControlInfo>(*saved));
    savedControls_.clear();
    problem.SetExerciseState(esWaitingInput);
    if (TKRVStep* step = problem.CurrentStep()) step->SetWaitsForCheck(true);
  }
  problem.SetTries(0);
  // Must follow the rebuilding above, because it walks controls_. It runs even when nothing was
  // saved.
  RestoreAllAnswers();
  problem.DoChange();
}

// Checks and finishes all placed controls without feedback popups of its own. Controls that take
// no part are checked too and can clear the all-correct mark, but only participants are recorded
// in the statistics.
void TKRVObjectManager::ReplayFinish() {
  TKRVProblem& problem = documentOf(*this);
  const bool stats = problem.AnswerStatsEnabled();
  // Read once before the loop adds entries, so all statistics of this run carry the same flag.
  const bool firstRecording = stats && problem.AnswerStatCount() == 0;
  const bool socratic = problem.ProblemType() == ptSocratic;
  for (TKRVControlInfo* record : PlacedRecords()) {
    if (!StillPlaced(record)) continue;
    TKRVNamedObject& object = *record->object;
    const bool participant = object.TakesPart(*record);
    const int code = object.CheckAnswer(*record);
    if (stats && participant) RecordAnswerStat(object, firstRecording);
    if (!StillPlaced(record)) continue;
    if (code != 0) {
      if (!socratic) object.ShowCorrectAnswer(*record);
      problem.SetAllCorrect(false);
    }
    if (StillPlaced(record)) object.Finish(*record);
  }
}

void TKRVObjectManager::GradeAll() {
  // Must come first: ReplayFinish only ever sets the mark to false, so a mark left from before
  // would otherwise persist.
  documentOf(*this).SetAllCorrect(true);
  ReplayFinish();
}

void TKRVObjectManager::ResetAnswerStates() {
  savedControls_.clear();
  // The size is read again on each pass, so the loop copes with a list that changes length during
  // a reset.
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->ResetAnswerState();
}

void TKRVObjectManager::LoadStates(const xml::Element& element) {
  // Resetting first means that objects the element doesn't mention end up with reset values rather
  // than their previous state. Entries with no name or an unknown one are skipped.
  ResetAllValues();
  for (const xml::Element& child : element.childElements()) {
    const QString name = child.attributeNoCase(u"name");
    if (name.isEmpty()) continue;
    if (TKRVNamedObject* object = FindObject(name)) object->LoadState(child);
  }
}

// Takes the values as they are at the moment of the call, so callers check or store the answer
// beforehand.
void TKRVObjectManager::RecordAnswerStat(TKRVNamedObject& object, bool flag) {
  TKRVAnswerStatInfo record;
  record.Name = object.Name();
  record.Flag = flag;
  record.Output = object.GetPropertyText(QStringLiteral("output"));
  record.Response = object.GetPropertyText(QStringLiteral("response"));
  record.Correct = object.IsCorrect();
  documentOf(*this).AddAnswerStat(record);
}

}  // namespace krv
