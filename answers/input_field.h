#pragma once

#include <QString>
#include <QtCore/qnamespace.h>
#include <functional>

#include "answers/answer_parts.h"
#include "platform/xml/kept_keywords.h"
#include "document/named_object.h"
#include "document/object_facts.h"
#include "expr/answer_rules.h"

namespace krv {

class TKRVEqEditorField;
class TKRVEqLabelField;
class TKRVEvaluator;
class TQXEqDocument;
class TQXEqEditor;

// The typed answer field ("field"): the student writes a formula in a formula editor
// placed in the exercise text, and the field judges it against its solutions under
// an answer rule (text comparison here, every other rule through the answer
// evaluator). It holds the answer definition, the student's response (formula
// markup, trimmed) and the flags of the check contract.
class TKRVInputField : public TKRVNamedObject, public TKRVInputFieldFacts {
 public:
  TKRVInputField();
  ~TKRVInputField() override;

  // ---- Answer definition ----
  int Rule() const { return rule_; }
  void SetRule(int rule) {
    rule_ = rule;
    keywords_.Forget(u"rule");
  }
  const QString& Format() const { return format_; }
  void SetFormat(const QString& format) { format_ = format; }
  const QString& Tol() const { return tol_; }
  void SetTol(const QString& text) { tol_ = text; }
  const QString& DispAns() const { return dispans_; }
  void SetDispAns(const QString& text) { dispans_ = text; }
  int MaxTriesSetting() const { return parts_.MaxTriesSetting(); }
  void SetMaxTriesSetting(int tries) { parts_.SetMaxTriesSetting(tries); }
  bool AllSolutions() const { return allSolutions_; }
  bool OrderedPairs() const { return orderedPairs_; }
  int CommaNumber() const { return commaNumber_; }
  // Coupled as the builder edits them: all solutions or ordered pairs on make
  // grouped numbers not allowed; any grouping but "not allowed" turns both off.
  void SetAllSolutions(bool on);
  void SetOrderedPairs(bool on);
  void SetCommaNumber(int value);
  bool NoFunc() const { return noFunc_; }
  void SetNoFunc(bool on) { noFunc_ = on; }
  bool IgnoreSpaces() const { return ignoreSpaces_; }
  void SetIgnoreSpaces(bool on) { ignoreSpaces_ = on; }
  bool IgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(bool on) { ignoreCase_ = on; }
  bool EnforceFormatting() const { return enforceFormatting_; }
  void SetEnforceFormatting(bool on) { enforceFormatting_ = on; }
  bool AcceptUnformattedValues() const { return acceptUnformatted_; }
  void SetAcceptUnformattedValues(bool on) { acceptUnformatted_ = on; }
  // Kept and written back; nothing in the player uses them.
  bool DisableParenMatching() const { return disableParenMatching_; }
  void SetDisableParenMatching(bool on) { disableParenMatching_ = on; }
  bool DontAcceptTrailingZeros() const { return dontAcceptTrailingZeros_; }
  void SetDontAcceptTrailingZeros(bool on) { dontAcceptTrailingZeros_ = on; }
  bool IsDecoy() const { return isDecoy_; }
  void SetIsDecoy(bool on) { isDecoy_ = on; }

  int SolutionCount() const { return parts_.SolutionCount(); }
  TKRVSolution& GetSolution(int index) { return parts_.GetSolution(index); }
  void InsertSolution(int index, const QString& text) { parts_.InsertSolution(index, text); }
  void DeleteSolution(int index) { parts_.DeleteSolution(index); }
  // The solution texts joined by CR LF, "~" references expanded when asked (a text
  // whose expansion fails stays as it is).
  QString GetSolutionsText(bool expand);
  // "no solution", else every solution text joined by "," with all solutions, else
  // the first.
  QString SolutionsSummary() const;
  // Text rule only: the message of the last solution that fails to evaluate; empty
  // when all evaluate.
  QString CheckTextSolutions();

  TKRVMessage& RightMessage() { return parts_.RightMessage(); }
  TKRVMessage& DefaultWrongMessage() { return parts_.DefaultWrongMessage(); }
  int WrongMessageCount() const { return parts_.WrongMessageCount(); }
  TKRVMessage& GetWrongMessage(int index) { return parts_.GetWrongMessage(index); }
  TKRVAnswerParts& Parts() { return parts_; }
  // Only the conditional wrong messages: the first that holds is shown.
  bool ShowConditionalWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult);

  // Comments, settings, solutions and messages of another field.
  using TKRVNamedObject::Assign;
  void Assign(const TKRVInputField& source);

  // ---- Student state ----
  const QString& Response() const { return response_; }
  void SetResponse(const QString& text) { response_ = text; }
  bool Done() const { return flags_.done; }
  bool Correct() const { return flags_.correct; }
  bool Responded() const { return flags_.responded; }
  // The answer rule's message of the last check (codes 4 and 6).
  const QString& CheckMessage() const { return checkMessage_; }
  // The solution the evaluator matched in the last check; -1 for none.
  int MatchedAnswer() const { return matchedAnswer_; }

  // ---- Checking and showing ----
  // The correct answer as formula markup: of solution `index`, or of the whole
  // answer for -1. Never raises: errors give "Error parsing: " + the text or
  // "!!ERROR", and a log line.
  QString AnswerText(int index);
  // The number format of solution `index`: the field's format, else the format of
  // the variable the solution names alone; empty otherwise or on any error.
  QString FormatText(int index);
  // The tolerance: the "tol" text evaluated; 0 on any error.
  double Tolerance();
  // The text rule's judgement of the stored response: 0 or 5. An error of a solution
  // propagates.
  int TextCompare();
  // Runs the evaluator once it is set up; tests put a recorder here. Unset: Check.
  std::function<int(TKRVEvaluator& evaluator)> OnRunEvaluator;

  // TKRVInputFieldFacts
  int AnswerRule() const override { return rule_; }
  bool FieldWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) override {
    return ShowConditionalWrongMessage(info, modal, popupResult);
  }

  // TKRVNamedObject
  void SetProblem(TKRVProblem* problem) override;
  QString GetOutputText() override;
  QString GetResponseText() override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  bool IsCorrect() override { return flags_.correct; }
  bool IsDone() override { return flags_.done; }
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  void Reset() override;
  void ResetAnswerState() override;
  int MaxTries() override;
  bool TakesPart(TKRVControlInfo& info) override;
  bool IsEmpty(TKRVControlInfo& info) override;
  int CheckAnswer(TKRVControlInfo& info) override;
  void StoreResponse(TKRVControlInfo& info) override;
  void ShowCorrectAnswer(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  void RestoreAnswer(TKRVControlInfo& info) override;
  bool ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) override;
  bool ShowRightMessage(TKRVControlInfo& info) override;
  void Finish(TKRVControlInfo& info) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;
  bool HasProperty(const QString& property) override;
  void GetProperty(const QString& property, Variant& value) override;
  QString GetPropertyText(const QString& property) override;
  void GetPropertyValue(const QString& property, Variant& value) override;
  void AddFormats(QStringList& formats) override;

  // ---- Controls (input_field_controls.cpp) ----
  // The formula editor the student types in (no property), or a read-only label that
  // shows "output", "response" or, for another property, that it is no property.
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  // Locked (finished) or open, as the done flag says.
  void ApplyLook(TQXEqEditor& editor);
  // The editor's keys; true when the field used the key. Ctrl+Tab moves on; Enter
  // checks when every answer control holds an answer, else moves on; while the
  // exercise checks, every key is swallowed.
  bool EditorKeyDown(TQXEqEditor& editor, int key, Qt::KeyboardModifiers modifiers);
  bool EditorKeyPress(TQXEqEditor& editor, QChar key);
  void EditorChanged();
  void EditorUndoChanged(TQXEqEditor& editor);
  void EditorEnter(TQXEqEditor& editor);
  void EditorResized(TQXEqEditor& editor);
  // Whether a finished wrong answer shows the student's answer on hover.
  bool ShowsResponseHint() const;
  // Whether the field's formulas read function names, "e" and "i" as mathematics: not
  // with nofunc, and not for a text answer, which is words.
  bool InterpretsFunctions() const;

 private:
  void RefreshEditor(rt::RichView& view, TQXEqEditor& editor);
  // The correct answer, "No Solution" without solutions, or that it does not parse.
  void ShowAnswerIn(TQXEqEditor& editor);
  void RefreshLabel(TKRVEqLabelField& label);
  // In the builder: the solutions in red, or the error that keeps them from showing.
  void ShowSolutionsForAuthor(TQXEqEditor& editor);
  void SetItemError(QWidget& control, const QString& error);

  int EvaluatorCheck(TQXEqEditor& editor);
  void SetUpEvaluator(TKRVEvaluator& evaluator);
  // The response as an expression text: in brackets with all solutions.
  QString ResponseList() const;
  // The correct answer as shown, and whether it is words (a text answer or an error
  // text), whose "e", "i" and "sin" are letters, not mathematics.
  struct ShownAnswer {
    QString markup;
    bool words = false;
    QString error{};  // why a solution could not be shown (then the markup says it failed)
  };
  ShownAnswer AnswerShown();
  ShownAnswer SolutionShown(int index);
  ShownAnswer SolutionMarkup(int index);
  // Sets the document up for the correct answer and gives the answer's markup.
  // The answer shown for the field; `error`, when given, takes why a solution failed
  // (the hint of the control that shows it).
  QString PrepareShownAnswer(TQXEqDocument& document, QString* error = nullptr);
  // Turns the response into the value of an expression; with variables as texts
  // when `asText`.
  Variant EvaluateResponse(bool asText);
  bool AcceptsInput() const;
  QString Expand(const QString& text) const;
  void Log(const QString& line) const;
  // Runs a property computation under the guard against a field that refers to itself.
  template <typename Computation>
  void Guarded(Computation compute);

  TKRVAnswerParts parts_;
  TKRVAnswerFlags flags_;
  QString checkMessage_;
  QString response_;
  QString format_;
  int rule_ = 0;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords keywords_;
  bool allSolutions_ = false;
  int commaNumber_ = kCommaAllowed;
  bool orderedPairs_ = false;
  bool noFunc_ = false;
  bool disableParenMatching_ = false;
  bool ignoreSpaces_ = true;
  bool ignoreCase_ = true;
  QString dispans_;
  QString tol_;
  bool enforceFormatting_ = false;
  bool acceptUnformatted_ = false;
  bool dontAcceptTrailingZeros_ = false;
  bool isDecoy_ = false;
  int matchedAnswer_ = -1;
  // Set while a property is computed, to stop a field that refers to itself.
  bool evaluating_ = false;
};

}  // namespace krv
