#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "core/number_mask.h"
#include "core/variant.h"
#include "document/named_object.h"
#include "document/object_facts.h"
#include "document/value_generation.h"
#include "expr/expression.h"
#include "expr/held_value.h"
#include "platform/rtl/float_format.h"

namespace krv {

struct TKRVMergedConstraint;
enum class TKRVVarType { Integer = 0, Real = 1, Text = 2, Symbolic = 3, Math = 4 };
enum class TKRVLimitType { Gt = 0, Ge = 1, Lt = 2, Le = 3 };

// Grows at every change of a variable's type, format, group, math-server use, set of
// constraints or alternate versions, in every exercise: a generation plan holds while
// it (and expressionEditCount) count the same.
inline std::uint64_t variableEditCount = 0;

const QStringList& VarTypeWords();    // "int", "real", "text", "symbolic", "math"
const QStringList& LimitTypeWords();  // "gt", "ge", "lt", "le"
// Builder captions by type: the expression editor's and the value list's.
const QStringList& VarTypeEditorNames();
const QStringList& VarTypeListNames();

// One bound of a constraint.
class TKRVConstraintLimit {
 public:
  // Every change of the type or of the bound's text grows `changes`.
  TKRVConstraintLimit(TKRVProblem* problem, TKRVLimitType type, const QString& text,
                      std::shared_ptr<std::uint64_t> changes);
  TKRVConstraintLimit(const TKRVConstraintLimit&) = delete;
  TKRVConstraintLimit& operator=(const TKRVConstraintLimit&) = delete;

  TKRVLimitType LimitType() const { return type_; }
  void SetLimitType(TKRVLimitType type);
  TKRVExpression Bound;
  // ">", ">=", "<", "<=".
  QString Sign() const;
  bool IsLower() const { return type_ == TKRVLimitType::Gt || type_ == TKRVLimitType::Ge; }

 private:
  TKRVLimitType type_;
  const std::shared_ptr<std::uint64_t> changes_;
};

// One author's constraint of a variable: bounds, values to choose from, values to
// avoid, prime rules, and a condition under which it applies.
class TKRVConstraint {
 public:
  explicit TKRVConstraint(TKRVProblem* problem, bool mathValues = false);
  // Moved into a new constraint only: one assigned over another could count as it did.
  TKRVConstraint(TKRVConstraint&&) = default;
  TKRVConstraint& operator=(TKRVConstraint&&) = delete;

  int LimitCount() const { return static_cast<int>(limits_.size()); }
  TKRVConstraintLimit& GetLimit(int index) { return *limits_.at(index); }
  int InclusionCount() const { return static_cast<int>(inclusions_.size()); }
  TKRVExpression& GetInclusion(int index) { return *inclusions_.at(index); }
  int ExclusionCount() const { return static_cast<int>(exclusions_.size()); }
  TKRVExpression& GetExclusion(int index) { return *exclusions_.at(index); }
  // A negative position appends; an insertion outside the list adds nothing.
  void AddLimit(TKRVLimitType type, const QString& text, int position = -1);
  void AddInclusion(const QString& text, int position = -1);
  void AddExclusion(const QString& text, int position = -1);
  void ClearInclusions();
  void ClearExclusions();
  void ClearLimits();
  void DeleteLimit(int index);
  void RemoveLimits(bool lower);

  TKRVExpression Condition;
  TKRVExpression RelativePrime;
  bool Prime() const { return prime_; }
  void SetPrime(bool prime);

  // What merging a variable's constraints reads of this one, counted: grows at every
  // change of the lists, of the prime rule, of a text or of a limit's type (the
  // condition aside, which is evaluated at every draw). While it stays the same, the
  // constraint reads as it did.
  using Changes = std::uint64_t;
  Changes ChangeCount() const { return *changes_; }
  bool MathValues() const { return mathValues_; }
  TKRVProblem* Problem() const { return problem_; }

  // True when the condition is blank or evaluates to true; a failing condition
  // raises "Constraint conditional error: " + its message.
  bool ConditionHolds();
  // The builder's one-line summary (">=1, <=10, =[2,3], <>5, Prime, RPrime[6]").
  QString GetText() const;
  // False only for a single fixed value (one inclusion and nothing else).
  bool IsRandom() const;
  void ReadXML(const xml::Element& element);
  void WriteXML(xml::Element element) const;

 private:
  std::unique_ptr<TKRVExpression> NewHolder(const QString& text) const;
  void ReadValueElement(const xml::Element& element);

  TKRVProblem* problem_;
  bool mathValues_;
  bool prime_ = false;
  // The count of ChangeCount, shared with the holders of the relative prime, the limits
  // and the lists, whose texts' changes grow it. A constraint moved from shares it with
  // the one moved into (const: the move copies it).
  const std::shared_ptr<std::uint64_t> changes_ = std::make_shared<std::uint64_t>(0);
  std::vector<std::unique_ptr<TKRVConstraintLimit>> limits_;
  std::vector<std::unique_ptr<TKRVExpression>> inclusions_;
  std::vector<std::unique_ptr<TKRVExpression>> exclusions_;
};

// The expressions of a variable's alternate versions.
class TKRVInitialValues {
 public:
  explicit TKRVInitialValues(TKRVProblem* problem) : problem_(problem) {}
  int Count() const { return static_cast<int>(values_.size()); }
  TKRVExpression& Get(int index) { return *values_.at(index); }
  void Add(const QString& text, int position = -1);
  void Clear() {
    values_.clear();
    ++variableEditCount;
  }
  void SetProblem(TKRVProblem* problem);
  QString GetText() const;  // "IV[10,20]"
  void ReadXML(const xml::Element& element);
  void WriteXML(xml::Element element) const;

 private:
  TKRVProblem* problem_;
  std::vector<std::unique_ptr<TKRVExpression>> values_;
};

// An algorithmic variable ("var"): its value is drawn within its constraints the
// first time it is read and kept until the exercise is reset.
class TKRVVariable : public TKRVNamedObject, public TKRVVariableFacts {
 public:
  TKRVVariable();
  ~TKRVVariable() override;
  // Variables are made side by side in a slab of their own, apart from what their
  // reading allocates, so that a generation and a read of thousands of them touch
  // neighbouring lines and pages.
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* object, std::size_t size, std::align_val_t alignment);

  void AddConstraint(std::unique_ptr<TKRVConstraint> constraint);
  void ClearConstraints();
  int ConstraintCount() const { return static_cast<int>(constraints_.size()); }
  TKRVConstraint& GetConstraint(int index) { return *constraints_.at(index); }
  TKRVInitialValues& InitialValues() { return initialValues_; }

  TKRVVarType VarType() const { return varType_; }
  void SetVarType(TKRVVarType type);
  // The author's format trimmed, or the type's default ("#", "-.###", none).
  QString GetFormat() const;
  void SetFormat(const QString& text);
  const QString& Group() const { return group_; }
  void SetGroup(const QString& group) {
    group_ = group;
    ++variableEditCount;
  }
  const QString& EmptyExpr() const { return emptyExpr_; }
  void SetEmptyExpr(const QString& text) { emptyExpr_ = text; }
  bool UseMathServer() const { return useMathServer_; }
  void SetUseMathServer(bool use);
  bool MathServerError() const { return mathServerError_; }
  bool Locked() const { return locked_; }
  const TNumberMask& NumberFormat() const { return numberFormat_; }
  int MaxAttempts() const { return maxAttempts_; }

  Variant GetValue();
  Variant GetUnformattedValue();
  QString GetFormattedText();
  QString EqText();
  void SetValue(const Variant& value) {
    KeepUnformattedApart();
    value_ = value;
  }
  // SetValue(Variant(text)).
  void SetTextValue(const QString& text) {
    KeepUnformattedApart();
    value_.SetText(text);
  }
  void SetValueFromText(const QString& text);
  // The author's override: as SetValueFromText, and a number is its own unformatted
  // value, so nothing computed from the value drawn before outlives it. A number
  // variable raises for a text that is no number.
  void OverrideValue(const QString& text);
  // Cleared several times per generation: a few flags written, the value left as the
  // room of the next.
  void ClearValue() {
    if (unformattedHeld_) DropHeldUnformatted();
    unformattedIsValue_ = false;
    value_.Forget();
    unformattedNumber_ = std::numeric_limits<double>::quiet_NaN();
    onCycle_ = false;
    if (failed_) ClearFailure();
  }
  // Rerandomize (when `unlock`) and ResetValues in one, as a generation starts.
  void EmptyForGeneration(bool unlock) {
    if (unlock) locked_ = false;
    if (!locked_) ClearValue();
  }
  // One line per constraint, then the initial values, separated by CR LF.
  QString GetConstraintsText() const;
  // Generates the value when there is none and it is not locked.
  void Calculate() {
    if (!locked_ && value_.isEmpty()) CalculateAnew();
  }

  // TKRVVariableFacts
  bool IsMathKind() const override { return varType_ == TKRVVarType::Math; }
  bool IsSymbolicKind() const override { return varType_ == TKRVVarType::Symbolic; }
  bool IsRandom() const override;
  QString GroupName() const override { return group_; }
  QString PlainValueText() override;
  bool ReadNumber(double& number, bool& formatted) override;
  int ShownTextKey() const override;

  // TKRVNamedObject
  TKRVVariableFacts* VariableFacts() override { return this; }
  QString GetReference() override { return GetFormattedText(); }
  void SetProblem(TKRVProblem* problem) override;
  void Rerandomize() override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Generate() override { Calculate(); }
  void ResetValues() override;
  void Clear() override;
  void ImportValue(TKRVProblem& other) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;
  bool HasProperty(const QString& property) override;
  void GetProperty(const QString& property, Variant& value) override;
  QString GetPropertyText(const QString& property) override;
  bool IsOutputObject() override { return true; }
  // The control shows the value as a formula label (made by the equation layer).
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;

 private:
  friend class TKRVVariableGenerator;
  friend class GenerationPlan;
  // Calculate with neither a value nor a lock: draws the value, or fails on a cycle.
  void CalculateAnew();
  // Runs the generator; CalculateAnew decides whether and where.
  void Draw();
  bool IsNumberType() const { return varType_ == TKRVVarType::Integer || varType_ == TKRVVarType::Real; }
  Variant EmptyValue();
  // A number's value text as formulas show it, under the document's settings.
  QString MarkedNumberText(const QString& text);
  void SetNumberValue(const QString& text, double x);
  // The same with `text` already read as the exercise reads numbers (`number`).
  void SetNumberValue(QString text, double number, double x);
  void SetSymbolicValue(const QString& text);
  void SetMathValue(const QString& text);
  // Every unformatted value but a drawn number's general text is set through here.
  void SetUnformattedValue(const Variant& value);
  // Called before value_ changes while the unformatted value stays: one that is the
  // value itself becomes a copy of it.
  void KeepUnformattedApart() {
    if (!unformattedIsValue_) return;
    HoldUnformatted(value_);
    unformattedIsValue_ = false;
  }
  void HoldUnformatted(const Variant& value) {
    unformattedValue_ = value;
    unformattedHeld_ = !unformattedValue_.isEmpty();
  }
  void DropUnformatted() {
    if (unformattedHeld_) DropHeldUnformatted();
  }
  void DropHeldUnformatted();
  // The unformatted value is the value itself, which the caller knows.
  void UnformattedIsTheValue() {
    unformattedNumber_ = std::numeric_limits<double>::quiet_NaN();
    DropUnformatted();
    unformattedIsValue_ = true;
  }
  // The text of the next formatted number is written here, the value emptied; then
  // HoldWrittenNumber holds it.
  QString& NumberRoom() {
    KeepUnformattedApart();
    return value_.Room();
  }
  // The number whose text was written in NumberRoom() becomes the value. A number `x` not
  // NaN is the unformatted value, its general text made when first asked for.
  void HoldWrittenNumber(double number, double x) {
    value_.HoldRoom(number);
    if (std::isnan(x)) return;
    DropUnformatted();
    unformattedNumber_ = x;
  }
  // The value becomes a formatted number of a copy of `text`, written in the room of the
  // last value: a value that shares no characters leaves its room to the next draw,
  // rather than taking and dropping a share of the listed text at every generation.
  void SetNumberCopy(const QString& text, double number) {
    rtl::WriteCopy(NumberRoom(), text);
    value_.HoldRoom(number);
  }
  // The value becomes the whole number `shown` as its bare digits, which are also its
  // unformatted value.
  void SetBareDigits(double shown) {
    rtl::WriteFloatToStrFixed(NumberRoom(), shown, 0);
    value_.HoldRoom(shown + 0.0);  // + 0.0: "0" reads as +0
    UnformattedIsTheValue();
  }
  // The draw's failure, raised again at each later read in the pass.
  void HoldFailure(std::exception_ptr failure) {
    failure_ = std::move(failure);
    failed_ = true;
  }
  [[noreturn]] void RethrowFailure(bool toReader) const;
  void ClearFailure() {
    failure_ = nullptr;
    failed_ = false;
  }
  TKRVProblem* ValueProblem() const { return valueProblem_ ? valueProblem_ : Problem(); }
  // The unformatted value, null when there is none.
  const Variant* UnformattedValueIfAny() const {
    if (unformattedIsValue_) return &value_.get();
    return unformattedHeld_ ? &unformattedValue_ : nullptr;
  }

  // What a generation and a read of the values touch of every variable sits in lines of
  // memory of their own, apart from the author's texts and settings: a document of
  // thousands of variables touches few lines of each. The first line holds what emptying
  // and drawing write (the value held with the room of the next text), the second a
  // failed draw and what reading the formatted text asks of every variable; a number
  // shown marked reads the third, and a number drawn in a format the fourth.
  alignas(64) bool locked_ = false;
  bool calculating_ = false;
  // Found on a cycle of variables that read each other; cleared with the value.
  bool onCycle_ = false;
  // The unformatted value is the value itself (a formatted number of the same text and
  // number), which is then not copied: most drawn numbers read back as their own text.
  // unformattedValue_ is empty and unformattedNumber_ NaN while it is set.
  bool unformattedIsValue_ = false;
  // unformattedValue_ holds a value: emptying reads this rather than the value's line.
  bool unformattedHeld_ = false;
  // failure_ holds a failure: emptying and the plan's draws read this rather than the
  // failure's line.
  bool failed_ = false;
  HeldValue value_;
  // A drawn number whose unformatted value, its general text, is made when first asked
  // for (few ever are); NaN when unformattedValue_ holds the unformatted value.
  double unformattedNumber_ = std::numeric_limits<double>::quiet_NaN();
  // The failure of its draw, raised again when the variable is read later rather than
  // drawing it again with all it reads: a failed variable fails once per pass of the
  // generation. Cleared with the value.
  alignas(64) std::exception_ptr failure_;
  int maxAttempts_ = 50;
  // The failure came of reading another variable that failed: a reader is told only that
  // this one has no value, so that a chain of readers does not repeat the chain's faults.
  bool failureReadAnother_ = false;
  TKRVVarType varType_ = TKRVVarType::Integer;
  // The document as SetProblem last gave it, beside the value; null leaves it to Problem(),
  // which an object also takes over when it is assigned another's content without one.
  TKRVProblem* valueProblem_ = nullptr;
  // Read with the formatted text: the empty value's text.
  QString emptyExpr_;
  // The last value text marked as a number ("@CNUM{...}", "@CURR{...}", "@NEGP{...}")
  // and the document's settings it was marked under: a text shows the same value at
  // every reference to it. The texts are copies of their own, so that the value's text
  // stays free to be written over at the next draw.
  struct MarkedNumber {
    QString text;
    QChar separator;
    QChar currency;
    bool siCommaDecimal = false;
    QString marked;
  };
  alignas(64) MarkedNumber markedNumber_;
  alignas(64) TNumberMask numberFormat_;
  // Set only through HoldUnformatted and DropUnformatted, which keep unformattedHeld_.
  Variant unformattedValue_;
  std::unique_ptr<TKRVMergedConstraint> merged_;  // the generator's, kept between generations
  QString group_;
  std::vector<std::unique_ptr<TKRVConstraint>> constraints_;
  TKRVInitialValues initialValues_;
  QString format_;
  bool useMathServer_ = false;
  bool mathServerError_ = false;
};

// The controls of variables and arrays, made and filled by the equation layer through
// the document's borrowed services; raise while nobody filled them.
QWidget* NewValueControl(TKRVNamedObject& object, rt::RichView& view, const QString& property);
void RefreshValueControl(TKRVNamedObject& object, rt::RichView& view, QWidget* control);

// Registers the classes of "var" and "array" elements. Called once at start-up.
void registerVariableObjects();

}  // namespace krv
