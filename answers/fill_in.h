#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "answers/input_object.h"
#include "platform/xml/kept_keywords.h"
#include "document/message.h"

namespace krv {

class TKRVFillIn;
class TKRVFillInControl;
class TKRVEqLabelField;

// One text the student can pick in a fill-in, with its own wrong-answer message.
class TKRVFillInChoice {
 public:
  TKRVFillInChoice(TKRVFillIn& owner, QString value);

  TKRVFillIn& Owner() const { return owner_; }
  // As the author wrote it; "~" references are expanded for display.
  const QString& Value() const { return value_; }
  void SetValue(const QString& value) { value_ = value; }
  TKRVMessage& Message() { return message_; }
  const TKRVMessage& Message() const { return message_; }

 private:
  TKRVFillIn& owner_;
  QString value_;
  TKRVMessage message_;
};

// The drop-down fill-in ("fillin"): a blank in the exercise text where the student
// picks one of several texts. One choice is correct; each may carry a wrong-answer
// message. Choices may show shuffled, typeset as formulas, and may be copied from an
// earlier fill-in ("choicesource").
class TKRVFillIn : public TKRVInputObject {
 public:
  enum TAlign { alLeft, alRight, alCenter };

  TKRVFillIn();
  ~TKRVFillIn() override;

  // ---- Choices (the builder's operations) ----
  int ChoiceCount() const { return static_cast<int>(choices_.size()); }
  TKRVFillInChoice& GetChoice(int index) const { return *choices_.at(static_cast<std::size_t>(index)); }
  // The model index of the choice; -1 for a choice of another fill-in.
  int IndexOfChoice(const TKRVFillInChoice* choice) const;
  // Appends (negative or too large index) or inserts; the only choice becomes correct.
  TKRVFillInChoice& AddChoice(const QString& value, int index = -1);
  // The correct index follows its choice; deleting the correct choice makes the
  // first one correct.
  void DeleteChoice(int index);
  // Moves `count` choices starting at `from` so that the block starts at `to`; the
  // correct index follows its choice. Out-of-range blocks are ignored.
  void MoveChoices(int from, int to, int count);

  int CorrectIndex() const { return correctIndex_; }
  // A negative or too large index gives 0 (-1 while there are no choices).
  void SetCorrectIndex(int index);
  // Model index of the chosen choice; -1 for none.
  int Selected() const { return selected_; }
  void SetSelected(int index) { selected_ = index; }
  // The display order as model indexes; empty until built.
  const std::vector<int>& Order() const { return order_; }
  bool Shuffle() const { return shuffle_; }
  void SetShuffle(bool on) { shuffle_ = on; }
  bool UseFormulas() const { return useFormulas_; }
  void SetUseFormulas(bool on) { useFormulas_ = on; }
  bool InterpretFunctions() const { return interpretFunctions_; }
  void SetInterpretFunctions(bool on) { interpretFunctions_ = on; }
  int Align() const { return align_; }
  void SetAlign(int align) { align_ = align; }
  bool StateLoaded() const { return stateLoaded_; }

  // Fills Order unless it already has an entry per choice: shuffled when Shuffle is
  // on outside the builder's design mode, else the model order.
  void BuildDisplayOrder();
  // The choice's value with its references expanded (as formula text when formulas
  // are on); "!ERROR" when a reference fails.
  QString DisplayText(const TKRVFillInChoice& choice) const;
  // The display text of the choice at a model index; empty for an invalid index.
  QString DisplayTextAt(int index) const;
  // The code the current selection earns: 0 correct, 1 nothing chosen, 5 wrong.
  int SelectionCode() const;
  // The student committed a choice in the control: the document hears of it and the
  // text around the control is laid out anew.
  void ChoiceChanged(TKRVFillInControl& control);
  // The control's look: finished (flat, in the finished colour) or open.
  void ApplyLook(TKRVFillInControl& control);
  // A done, wrong fill-in outside socratic exercises shows the student's answer on hover.
  bool ShowsResponseHint() const;

  void GetResponse(Variant& value) override;
  void GetOutput(Variant& value) override;
  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  void Generate() override;
  // A new attempt forgets a restored state: its choice and order are drawn anew.
  void Rerandomize() override { stateLoaded_ = false; }
  void ResetValues() override;
  void Clear() override;
  void Reset() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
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

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < ChoiceCount(); }
  bool DesignMode() const;
  bool AcceptsInput() const;
  void CopyChoicesFrom(const QString& sourceName);
  void RefreshFillInControl(TKRVFillInControl& control);
  void RefreshLabel(TKRVEqLabelField& label);
  // The text the control shows: the correct choice in the builder, the right or
  // wrong answer's text once done, else the student's choice (empty for none).
  QString ShownText() const;

  std::vector<std::unique_ptr<TKRVFillInChoice>> choices_;
  int correctIndex_ = -1;
  int selected_ = -1;
  std::vector<int> order_;
  bool shuffle_ = false;
  bool stateLoaded_ = false;
  bool useFormulas_ = false;
  bool interpretFunctions_ = false;
  int align_ = alLeft;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords keywords_;
};

}  // namespace krv
