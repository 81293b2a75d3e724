#include "expr/variable_generator.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <exception>

#include "core/float_checks.h"
#include "core/formatted_number.h"
#include "core/numeric_routines.h"
#include "core/random.h"
#include "core/string_utils.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/problem_numbers.h"
#include "expr/evaluation_budget.h"
#include "expr/expression_messages.h"
#include "expr/reference_nodes.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/rtl/ascii.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// The largest number of the prime table: inclusions beyond it cannot be checked.
constexpr double kLargestTablePrime = 9973;

TKRVProblem& ProblemOf(TKRVVariable& variable) {
  if (!variable.Problem()) throw KrvError(QStringLiteral("Variable <%1> belongs to no exercise").arg(variable.Name()));
  return *variable.Problem();
}

bool IsConversionFailure(const std::exception& e) {
  return ExceptionMessage(e).contains(QLatin1String("Could not convert"));
}

// A group name of blanks alone is no group.
bool HasGroup(const TKRVVariable& variable) {
  for (const QChar c : variable.Group()) {
    if (!c.isSpace()) return true;
  }
  return false;
}

// A bound outside the int range is clamped into it; the picker works on ints.
int ClampToInt(double x) {
  return static_cast<int>(std::clamp(x, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Texts compared as the pick compares them: a set of them finds one in constant time,
// so that a long inclusion list is filtered by a long exclusion list in linear time.
QString TextKey(const QString& text, bool caseSensitive) { return caseSensitive ? text : text.toCaseFolded(); }

// The candidates still in a draw, in their first order: the k-th that remains is found
// and dropped in log n steps (a Fenwick tree of counts), where erasing it from the list
// would move every one after it. The draws are the same as with the list.
class RemainingCandidates {
 public:
  explicit RemainingCandidates(std::size_t n) : tree_(n + 1, 0) {
    for (std::size_t i = 1; i <= n; ++i) {
      tree_[i] += 1;
      if (const std::size_t up = i + (i & -i); up <= n) tree_[up] += tree_[i];
    }
  }
  // The place in the first list of the k-th (from 0) that remains.
  std::size_t Find(int k) const {
    std::size_t place = 0;
    for (std::size_t step = std::bit_floor(tree_.size() - 1); step > 0; step >>= 1) {
      if (place + step < tree_.size() && tree_[place + step] <= k) {
        place += step;
        k -= tree_[place];
      }
    }
    return place;
  }
  void Drop(std::size_t place) {
    for (std::size_t i = place + 1; i < tree_.size(); i += i & -i) --tree_[i];
  }

 private:
  std::vector<int> tree_;
};

}  // namespace

TKRVMergedConstraint& TKRVVariableGenerator::KeptMerge(TKRVVariable& variable) {
  if (!variable.merged_) variable.merged_ = std::make_unique<TKRVMergedConstraint>();
  return *variable.merged_;
}

// Made by Draw alone, in this file: inline, a draw costs no calls to make the generator.
inline TKRVVariableGenerator::TKRVVariableGenerator(TKRVVariable& variable)
    : variable_(variable),
      problem_(ProblemOf(variable)),
      candidates_(KeptMerge(variable).candidates) {}

QString TKRVVariableGenerator::Message(const char* format) const {
  return QString::fromLatin1(format).arg(variable_.Name());
}

void TKRVVariableGenerator::Draw(TKRVVariable& variable) {
  // One draw is one evaluation: what it makes of its inclusions, their texts too, counts
  // together.
  const EvaluationBudgetScope budget;
  TKRVVariableGenerator generator(variable);
  try {
    switch (variable.VarType()) {
      case TKRVVarType::Integer:
      case TKRVVarType::Real: generator.GenerateNumber(); break;
      case TKRVVarType::Text: generator.GenerateText(); break;
      case TKRVVarType::Symbolic: generator.GenerateSymbolic(); break;
      case TKRVVarType::Math: generator.GenerateMath(); break;
    }
  } catch (...) {
    // What a failed draw read is not kept for the next one: a large list it built would
    // stay in memory beside those of every other variable that failed.
    if (variable.merged_->drawn) variable.merged_->ForgetKnownValues();
    throw;
  }
}

// ---- Merging ----

void TKRVMergedConstraint::Merging::Clear() {
  limits.clear();
  inclusions.clear();
  exclusions.clear();
  prime = false;
  relativePrime = nullptr;
}

namespace {

// A kept text shares its characters with the constraint's text it was copied from, so
// that any change of that text detaches it from them: while both still share them they
// are the same text, which spares comparing the characters.
bool SameText(const QString& kept, const QString& text) { return SharesCharacters(kept, text) || kept == text; }

bool SameTexts(const std::vector<QString>& texts, const std::vector<const QString*>& merged) {
  return std::equal(texts.begin(), texts.end(), merged.begin(), merged.end(),
                    [](const QString& text, const QString* mergedText) { return SameText(text, *mergedText); });
}

void CopyTexts(const std::vector<const QString*>& merged, std::vector<QString>& texts) {
  texts.clear();
  for (const QString* text : merged) texts.push_back(*text);
}

const QString& TextOrEmpty(const QString* text) {
  static const QString empty;
  return text ? *text : empty;
}

}  // namespace

bool TKRVMergedConstraint::Copy::Holds() const {
  const Merging& merged = merging;
  return std::equal(texts.limits.begin(), texts.limits.end(), merged.limits.begin(), merged.limits.end(),
                    [](const Limit& limit, const Merging::Limit& mergedLimit) {
                      return limit.type == mergedLimit.type && SameText(limit.text, *mergedLimit.text);
                    }) &&
         SameTexts(texts.inclusions, merged.inclusions) && SameTexts(texts.exclusions, merged.exclusions) &&
         texts.prime == merged.prime && SameText(texts.relativePrime, TextOrEmpty(merged.relativePrime));
}

void TKRVMergedConstraint::Copy::TakeTexts(TKRVProblem* problem, bool mathValues) {
  texts.problem = problem;
  texts.mathValues = mathValues;
  texts.limits.clear();
  for (const Merging::Limit& limit : merging.limits) texts.limits.push_back({limit.type, *limit.text});
  CopyTexts(merging.inclusions, texts.inclusions);
  CopyTexts(merging.exclusions, texts.exclusions);
  texts.prime = merging.prime;
  texts.relativePrime = TextOrEmpty(merging.relativePrime);
}

void TKRVMergedConstraint::ForgetKnownValues() {
  known = {};
  known.limits.resize(drawn->LimitCount());
  known.inclusions.resize(drawn->InclusionCount());
  known.exclusions.resize(drawn->ExclusionCount());
}

void TKRVMergedConstraint::DrawFrom(TKRVConstraint& merged) {
  drawn = &merged;
  shown.clear();
  ForgetKnownValues();
  unconstrained = merged.LimitCount() == 0 && merged.InclusionCount() == 0 && merged.ExclusionCount() == 0 &&
                  !merged.Prime() && merged.RelativePrime.Text().isEmpty();
}

void TKRVMergedConstraint::Source::Take(const TKRVConstraint& constraint, bool nowApplies) {
  applies = nowApplies;
  changes = constraint.ChangeCount();
}

// Only the conditions are evaluated at every draw: while they select the same
// constraints and those count the same changes, the merged constraint stands.
void TKRVVariableGenerator::MergeConstraints() {
  TKRVMergedConstraint& kept = *variable_.merged_;
  const std::vector<std::unique_ptr<TKRVConstraint>>& constraints = variable_.constraints_;
  const std::size_t count = constraints.size();
  const bool mathValues = variable_.VarType() == TKRVVarType::Math;
  bool confirmed = kept.drawn && kept.mergedFor == &problem_ && kept.mergedMathValues == mathValues &&
                   kept.sourceCount == count;
  // Nothing was edited since every constraint applied unconditionally and merged into
  // `drawn`: they all still apply and count the same changes.
  if (confirmed && kept.unconditional && kept.unconditionalAt == expressionEditCount) {
    merged_ = kept.drawn;
    if (kept.unconstrained) ThrowUnconstrained();
    return;
  }
  kept.unconditional = false;
  if (kept.constraintStates.size() != count) kept.constraintStates.resize(count);
  bool unconditional = true;
  for (std::size_t k = 0; k < count; ++k) {
    TKRVConstraint& constraint = *constraints[k];
    TKRVMergedConstraint::ConstraintState& state = kept.constraintStates[k];
    // A constraint without a condition always applies.
    const bool withoutCondition = constraint.Condition.Text().isEmpty();
    unconditional = unconditional && withoutCondition;
    const bool applies = withoutCondition || ConditionHolds(constraint, static_cast<int>(k));
    state.applying = applies;
    if (confirmed) confirmed = state.source.Confirms(constraint, applies);
  }
  if (!confirmed) Remerge(kept, mathValues);
  merged_ = kept.drawn;
  kept.unconditional = unconditional;
  kept.unconditionalAt = expressionEditCount;
  if (kept.unconstrained) ThrowUnconstrained();
}

void TKRVVariableGenerator::ThrowUnconstrained() const {
  throw TKRVConstraintException(QStringLiteral("Constraint not set for variable %1").arg(variable_.Name()));
}

// A failure of the condition is reported as the constraint's. A comparison gives 1 or 0,
// which is what TKRVConstraint::ConditionHolds makes of its value.
bool TKRVVariableGenerator::ConditionHolds(TKRVConstraint& constraint, int k) {
  std::unique_ptr<TKRVMergedConstraint::DirectFormula>& condition = variable_.merged_->constraintStates[k].condition;
  if (!condition) condition = std::make_unique<TKRVMergedConstraint::DirectFormula>();
  TKRVMergedConstraint::DirectFormula& direct = *condition;
  double truth = 0;
  if (CompiledDirect(constraint.Condition, direct) && direct.formula.Compares() && RunDirect(direct, truth)) {
    return truth != 0;
  }
  try {
    return constraint.ConditionHolds();
  } catch (const TKRVCircularReferenceException&) {
    throw;
  } catch (const std::exception& e) {
    throw TKRVConstraintException(QStringLiteral("Constraint(%1) error for variable %2 - %3")
                                      .arg(k + 1)
                                      .arg(variable_.Name(), ExceptionMessage(e)));
  }
}

// Merges the constraints that apply; the constraint is built anew only when the texts
// they merge into changed. Most variables have one constraint, which is then drawn from
// as it stands.
void TKRVVariableGenerator::Remerge(TKRVMergedConstraint& kept, bool mathValues) {
  const int count = variable_.ConstraintCount();
  if (TKRVConstraint* own = ServesAsMerged(kept, mathValues)) {
    kept.copy.reset();
    kept.DrawFrom(*own);
  } else {
    if (!kept.copy) kept.copy = std::make_unique<TKRVMergedConstraint::Copy>();
    TKRVMergedConstraint::Copy& copy = *kept.copy;
    copy.merging.Clear();
    for (int k = 0; k < count; ++k) {
      if (kept.constraintStates[k].applying) MergeOne(variable_.GetConstraint(k), copy.merging);
    }
    if (!copy.constraint || copy.texts.problem != &problem_ || copy.texts.mathValues != mathValues || !copy.Holds()) {
      copy.TakeTexts(&problem_, mathValues);
      copy.constraint = BuildMerged(copy.texts);
      kept.DrawFrom(*copy.constraint);
    }
  }
  kept.mergedFor = &problem_;
  kept.mergedMathValues = mathValues;
  for (int k = 0; k < count; ++k) {
    TKRVMergedConstraint::ConstraintState& state = kept.constraintStates[k];
    state.source.Take(variable_.GetConstraint(k), state.applying);
  }
  kept.sourceCount = static_cast<std::size_t>(count);
}

// A later constraint replaces the bounds of a side and the inclusions of the earlier
// ones and adds to their exclusions.
void TKRVVariableGenerator::MergeOne(TKRVConstraint& constraint, TKRVMergedConstraint::Merging& merged) {
  for (const bool lower : {true, false}) {
    bool first = true;
    for (int i = 0; i < constraint.LimitCount(); ++i) {
      TKRVConstraintLimit& limit = constraint.GetLimit(i);
      if (limit.IsLower() != lower) continue;
      if (first) {
        std::erase_if(merged.limits, [lower](const TKRVMergedConstraint::Merging::Limit& l) {
          return (l.type == TKRVLimitType::Gt || l.type == TKRVLimitType::Ge) == lower;
        });
      }
      first = false;
      merged.limits.push_back({limit.LimitType(), &limit.Bound.Text()});
    }
  }
  if (constraint.InclusionCount() > 0) {
    merged.inclusions.clear();
    for (int i = 0; i < constraint.InclusionCount(); ++i) merged.inclusions.push_back(&constraint.GetInclusion(i).Text());
  }
  for (int i = 0; i < constraint.ExclusionCount(); ++i) merged.exclusions.push_back(&constraint.GetExclusion(i).Text());
  if (constraint.Prime()) merged.prime = true;
  if (!constraint.RelativePrime.Text().isEmpty()) merged.relativePrime = &constraint.RelativePrime.Text();
}

// A constraint merged alone gives its limits with the lower ones first (the order in
// which they are read, and may draw the variables they refer to) and holders that read
// as BuildMerged's; one written so is drawn from as it stands.
TKRVConstraint* TKRVVariableGenerator::ServesAsMerged(const TKRVMergedConstraint& kept, bool mathValues) const {
  if (mathValues) return nullptr;  // a math variable's holders parenthesize the values they substitute
  const auto applies = [](const TKRVMergedConstraint::ConstraintState& state) { return state.applying; };
  const std::vector<TKRVMergedConstraint::ConstraintState>& states = kept.constraintStates;
  if (std::count_if(states.begin(), states.end(), applies) != 1) return nullptr;
  TKRVConstraint& constraint =
      variable_.GetConstraint(static_cast<int>(std::find_if(states.begin(), states.end(), applies) - states.begin()));
  if (constraint.Problem() != &problem_ || constraint.MathValues() || !ReadsAsMerged(constraint.RelativePrime)) {
    return nullptr;
  }
  bool upperSeen = false;
  for (int i = 0; i < constraint.LimitCount(); ++i) {
    TKRVConstraintLimit& limit = constraint.GetLimit(i);
    if (limit.IsLower() && upperSeen) return nullptr;
    upperSeen = upperSeen || !limit.IsLower();
    if (!ReadsAsMerged(limit.Bound)) return nullptr;
  }
  for (int i = 0; i < constraint.InclusionCount(); ++i) {
    if (!ReadsAsMerged(constraint.GetInclusion(i))) return nullptr;
  }
  for (int i = 0; i < constraint.ExclusionCount(); ++i) {
    if (!ReadsAsMerged(constraint.GetExclusion(i))) return nullptr;
  }
  return &constraint;
}

// The options of a holder BuildMerged makes for a variable of numbers or text (a holder
// assigned over another's may have others).
bool TKRVVariableGenerator::ReadsAsMerged(const TKRVExpression& holder) const {
  return holder.Problem() == &problem_ && holder.EmptyIsZero && !holder.ExpandReferences &&
         !holder.ParenthesizeValues && !holder.KeepMathResults && !holder.Unformatted && !holder.FunctionPowers &&
         !holder.OnSymbol && !holder.OnSymbolValue && !holder.OnCreateParser;
}

std::unique_ptr<TKRVConstraint> TKRVVariableGenerator::BuildMerged(const TKRVMergedConstraint::Texts& texts) {
  auto merged = std::make_unique<TKRVConstraint>(texts.problem, texts.mathValues);
  for (const TKRVMergedConstraint::Limit& limit : texts.limits) merged->AddLimit(limit.type, limit.text);
  for (const QString& text : texts.inclusions) merged->AddInclusion(text);
  for (const QString& text : texts.exclusions) merged->AddExclusion(text);
  merged->SetPrime(texts.prime);
  merged->RelativePrime.SetText(texts.relativePrime);
  return merged;
}

// ---- Alternate versions ----

bool TKRVVariableGenerator::UsesInitialValues() const {
  return problem_.VersionMode() != 0 && variable_.InitialValues().Count() > 0;
}

int TKRVVariableGenerator::InitialValuePosition(int count) {
  switch (problem_.VersionMode()) {
    case 3: {
      const int position = problem_.VersionIndex();
      if (position < 0 || position >= count) throw KrvError(QStringLiteral("List index out of bounds (%1)").arg(position));
      return position;
    }
    case 2: {
      const int position = problem_.VersionIndex(count);
      return position < count ? position : 0;
    }
    default: return 0;
  }
}

void TKRVVariableGenerator::TakeInitialValue() {
  TKRVInitialValues& values = variable_.InitialValues();
  candidates_.clear();
  candidates_.reserve(values.Count());
  for (int i = 0; i < values.Count(); ++i) {
    TKRVExpression& holder = values.Get(i);
    try {
      QString text;
      switch (variable_.VarType()) {
        case TKRVVarType::Integer:
        case TKRVVarType::Real: text = FormatListedNumber(NumberOf(holder)); break;
        case TKRVVarType::Symbolic: text = problem_.ExpandText(holder.Text()); break;
        default: text = ValueText(holder.Evaluate()); break;
      }
      candidates_.push_back({text, i});
    } catch (const std::exception& e) {
      if (!IsConversionFailure(e)) throw;
      throw KrvError(variable_.Name() + QStringLiteral(": Variable type doesn't match initial value: ") + holder.Text());
    }
  }
  variable_.ClearValue();
  const Candidate& entry = candidates_.at(InitialValuePosition(static_cast<int>(candidates_.size())));
  switch (variable_.VarType()) {
    case TKRVVarType::Integer:
    case TKRVVarType::Real: {
      SetNumberFromCandidate(entry.text, problem_.StrToNumber(entry.text), values.Get(entry.source));
      CheckLimits(variable_.value_.toDouble());
      break;
    }
    case TKRVVarType::Text: variable_.SetTextValue(entry.text); break;
    case TKRVVarType::Symbolic: variable_.SetSymbolicValue(entry.text); break;
    case TKRVVarType::Math: variable_.SetMathValue(entry.text); break;
  }
}

// ---- Numbers ----

double TKRVVariableGenerator::NumberOf(TKRVExpression& holder) { return holder.Evaluate().toDouble(); }

QString LoneReference(const TKRVExpression& holder) {
  const TKRVExpr* tree = holder.Tree();
  const auto* reference = tree ? ExprAs<TKRVExprVariable>(*tree) : nullptr;
  if (!reference || reference->Problem != holder.Problem() || reference->Name.contains(u'.')) return {};
  return reference->Name;
}

const Variant& TKRVVariableGenerator::ValueOf(TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known) {
  using State = TKRVMergedConstraint::KnownValue::State;
  if (known.state == State::Fixed) return known.value;
  if (known.state == State::Varies) {
    if (TKRVVariable* variable = ReferencedNumberVariable(known)) return DrawnValue(holder, *variable);
  }
  known.value = holder.Evaluate();
  if (known.state == State::Unread) {
    known.state = holder.TreeIsFixedValue() ? State::Fixed : State::Varies;
    if (known.state == State::Varies) {
      known.varying = std::make_unique<TKRVMergedConstraint::KnownValue::Varying>();
      known.varying->reference.name = LoneReference(holder);
    }
  }
  return known.value;
}

// What evaluating the reference reads outside an unformatted evaluation: the variable's
// value as shown. The holder's text never changes: a merged constraint that reads other
// texts is built anew.
TKRVVariable* TKRVVariableGenerator::ReferencedNumberVariable(TKRVMergedConstraint::VariableReference& reference) {
  if (reference.name.isEmpty() || UnformattedEvaluation()) return nullptr;
  // The variable found holds while the document's names stay the same.
  if (reference.lookup.problem != &problem_ || reference.namesVersion != problem_.ObjectNamesVersion()) {
    TKRVNamedObject* object = problem_.ObjectManager().LookUp(reference.name, reference.lookup);
    reference.variable = object && reference.lookup.isVariable ? dynamic_cast<TKRVVariable*>(object) : nullptr;
    reference.namesVersion = reference.lookup.namesVersion;
  }
  return reference.variable && reference.variable->IsNumberType() ? reference.variable : nullptr;
}

// Evaluating the holder reads each reference as ReferencedNumberVariable finds it, and a
// variable's number as ReadNumber gives it once the variable has its value; the tree,
// parsed from the same text, stays the same (a holder that substitutes references parses
// another text at each evaluation).
bool TKRVVariableGenerator::CompiledDirect(const TKRVExpression& holder, TKRVMergedConstraint::DirectFormula& direct) {
  const TKRVExpr* tree = holder.Tree();
  if (!tree || holder.ExpandReferences) return false;
  // A text that no longer shares the kept one's characters is compiled anew.
  if (direct.tree != tree || direct.problem != holder.Problem() || !SharesCharacters(direct.text, holder.Text())) {
    direct.tree = tree;
    direct.text = holder.Text();
    direct.problem = holder.Problem();
    direct.formula.Compile(*tree, &problem_);
    direct.references.assign(direct.formula.References().size(), {});
    for (std::size_t i = 0; i < direct.references.size(); ++i) {
      direct.references[i].name = direct.formula.References()[i];
    }
    direct.numbers.resize(direct.references.size());
  }
  return direct.formula.Compiled();
}

bool TKRVVariableGenerator::RunDirect(TKRVMergedConstraint::DirectFormula& direct, double& value) {
  for (std::size_t i = 0; i < direct.references.size(); ++i) {
    TKRVVariable* variable = ReferencedNumberVariable(direct.references[i]);
    RealFormula::Number& read = direct.numbers[i];
    if (!variable || variable->value_.isEmpty() || !variable->ReadNumber(read.number, read.formatted)) return false;
  }
  try {
    return direct.formula.Run(direct.numbers.data(), value);
  } catch (const std::exception&) {
    // Evaluating the holder raises the failure as its owner reports it.
    return false;
  }
}

// The variable's value, drawn first when it has none; a failure of its draw is reported
// as a failed evaluation of the expression.
const Variant& TKRVVariableGenerator::DrawnValue(const TKRVExpression& holder, TKRVVariable& variable) {
  if (!variable.value_.isEmpty()) return variable.value_;
  const EvaluationBudgetScope budget;
  try {
    variable.Calculate();
  } catch (const TKRVCircularReferenceException&) {
    throw;
  } catch (const std::exception& e) {
    throw KrvError(ExpressionEvaluationErrorMessage(holder.Text(), ExceptionMessage(e)));
  }
  return variable.value_;
}

double TKRVVariableGenerator::NumberValueOf(TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known) {
  using State = TKRVMergedConstraint::KnownValue::State;
  switch (known.state) {
    case State::Unread: return ValueOf(holder, known).toDouble();
    case State::Fixed:
      if (!known.number) known.number = known.value.toDouble();
      return *known.number;
    case State::Varies: {
      if (TKRVVariable* variable = ReferencedNumberVariable(known)) return DrawnValue(holder, *variable).toDouble();
      double value = 0;
      if (DirectNumber(holder, known.varying->formula, value)) return value;
      return holder.Evaluate().toDouble();
    }
  }
  return 0;
}

const Variant& TKRVVariableGenerator::InclusionValue(int index) {
  return ValueOf(merged_->GetInclusion(index), variable_.merged_->known.inclusions[index]);
}

const Variant& TKRVVariableGenerator::ExclusionValue(int index) {
  return ValueOf(merged_->GetExclusion(index), variable_.merged_->known.exclusions[index]);
}

// An integer variable shows its numbers as whole numbers, then in its own format.
double TKRVVariableGenerator::ShownValue(double x) const {
  return variable_.VarType() == TKRVVarType::Integer ? WholeNumberShown(x) : x;
}

TKRVVariableGenerator::ShownNumber TKRVVariableGenerator::Shown(double x) {
  const double shown = ShownValue(x);
  QString text = variable_.value_.TakeRoom();  // the last value's text is room for this one
  if (ReadsBackAsItself(shown)) {
    rtl::WriteFloatToStrFixed(text, shown, 0);
    return {std::move(text), shown, shown + 0.0, true};
  }
  const double readBack = WriteNumberReadingBack(problem_, text, variable_.NumberFormat(), shown);
  return {std::move(text), shown, readBack, false};
}

// A whole number below 1e14 under a mask without separators, currency, parentheses,
// decimals, exponent or padding is written as its bare digits, which read back as itself.
// (Nearer 1e15 the rounding step can show in the last digit.)
bool TKRVVariableGenerator::ReadsBackAsItself(double shown) const {
  const TNumberMask& mask = variable_.NumberFormat();
  return variable_.VarType() == TKRVVarType::Integer && !mask.Grouped && !mask.Currency && !mask.NegParens &&
         !mask.Exponent && mask.MaxDecimals == 0 && mask.IntDigits <= 1 && std::fabs(shown) < 1e14;
}

// Such a number's bare digits are also its unformatted text.
void TKRVVariableGenerator::SetNumberReadingBackAsItself(QString text, double y) {
  variable_.NumberRoom() = std::move(text);
  variable_.value_.HoldRoom(y);
  variable_.UnformattedIsTheValue();
}

double TKRVVariableGenerator::ReadBack(const QString& text, double shown) const {
  return ReadsBackAsItself(shown) ? shown + 0.0 : problem_.StrToNumber(text);  // + 0.0: "0" reads as +0
}

double TKRVVariableGenerator::ReadBack(const ShownNumber& number) const {
  return std::isnan(number.readBack) ? ReadBack(number.text, number.shown) : number.readBack;
}

double TKRVVariableGenerator::ListedReadBack(TKRVMergedConstraint::KnownValues::ListedInclusion& inclusion) const {
  if (inclusion.readBack) return *inclusion.readBack;
  const double y = ReadBack(inclusion.text, inclusion.shown);
  if (inclusion.kept) inclusion.readBack = y;
  return y;
}

void TKRVVariableGenerator::CheckShownSettings() {
  shownSettingsChecked_ = true;
  TKRVMergedConstraint& kept = *variable_.merged_;
  TKRVMergedConstraint::ShownSettings& under = kept.shownUnder;
  const TNumberMask& mask = variable_.NumberFormat();
  const QChar separator = problem_.GroupSeparator();
  // Compared in place rather than copied first: this runs at every pick.
  if (under.type == variable_.VarType() && under.mask == mask && under.groupSeparator == separator &&
      under.decimalComma == problem_.SICommaDecimal() && under.currency == problem_.Currency()) {
    return;
  }
  under = {variable_.VarType(), mask, separator, problem_.SICommaDecimal(), problem_.Currency()};
  ++kept.shownChanges;
  kept.shown.clear();
}

namespace {

// The slot of a number in a table of 2^slotBits. A whole number takes the slot of its
// value modulo the table's size, so that consecutive whole numbers (a referenced integer
// variable's range) never share one; any other number the slot its bits give.
std::size_t ListedSlot(double x, std::uint64_t bits, int slotBits) {
  if (std::fabs(x) < 1e9 && x == std::trunc(x)) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(x)) & ((std::uint64_t{1} << slotBits) - 1);
  }
  return (bits * 0x9E3779B97F4A7C15) >> (64 - slotBits);
}

// A table starts with few slots, as most lists are short and fixed, and doubles while
// two numbers want one slot, up to 2^kMaxSlotBits for a reference that takes many values.
constexpr int kFirstSlotBits = 3;
constexpr int kMaxSlotBits = 7;

int SlotBits(const std::vector<TKRVMergedConstraint::Listed>& table) { return std::countr_zero(table.size()); }

void DoubleTable(std::vector<TKRVMergedConstraint::Listed>& table) {
  std::vector<TKRVMergedConstraint::Listed> doubled(table.size() * 2);
  const int slotBits = SlotBits(doubled);
  for (TKRVMergedConstraint::Listed& entry : table) {
    if (!entry.text.isNull()) {
      const double x = std::bit_cast<double>(entry.bits);
      doubled[ListedSlot(x, entry.bits, slotBits)] = std::move(entry);
    }
  }
  table = std::move(doubled);
}

}  // namespace

// The remembered numbers are a table of slots: a number takes the slot of the one
// before it, so that finding one costs one comparison.
const TKRVMergedConstraint::Listed& TKRVVariableGenerator::ListedNumber(double x) {
  if (!shownSettingsChecked_) CheckShownSettings();
  std::vector<TKRVMergedConstraint::Listed>& listed = variable_.merged_->shown;
  if (listed.empty()) listed.resize(std::size_t{1} << kFirstSlotBits);
  const auto bits = std::bit_cast<std::uint64_t>(x);
  std::size_t place = ListedSlot(x, bits, SlotBits(listed));
  // An empty slot has no text.
  while (!listed[place].text.isNull() && listed[place].bits != bits && SlotBits(listed) < kMaxSlotBits) {
    DoubleTable(listed);
    place = ListedSlot(x, bits, SlotBits(listed));
  }
  TKRVMergedConstraint::Listed& slot = listed[place];
  if (slot.bits == bits && !slot.text.isNull()) return slot;
  ShownNumber number = Shown(x);
  slot = {bits, std::move(number.text), number.shown};
  return slot;
}

void TKRVVariableGenerator::SetNumberFromCandidate(const QString& text, double y, TKRVExpression& source,
                                                   TKRVMergedConstraint::KnownValue* known) {
  if (std::isinf(y)) {
    variable_.KeepUnformattedApart();
    variable_.value_ = VarFormattedCreate(y > 0 ? QStringLiteral("&inf;") : QStringLiteral("-&inf;"), y);
    variable_.SetUnformattedValue(variable_.value_);
    return;
  }
  variable_.SetNumberCopy(text, y);
  // A fixed value reads no variable, so it is its own unformatted value (assigned as it
  // stands: a conditional expression would copy it first).
  if (known && known->state == TKRVMergedConstraint::KnownValue::State::Fixed) {
    variable_.SetUnformattedValue(known->value);
  } else if (const Variant* unformatted = ReferencedUnformattedValue(source, known)) {
    variable_.SetUnformattedValue(*unformatted);
  } else {
    variable_.SetUnformattedValue(source.EvaluateUnformatted());
  }
}

// Evaluated unformatted, the reference reads the variable's unformatted value, which a
// number variable that has its value holds (one without it fails to be read).
const Variant* TKRVVariableGenerator::ReferencedUnformattedValue(const TKRVExpression& source,
                                                                 TKRVMergedConstraint::KnownValue* known) {
  if (!known || known->state != TKRVMergedConstraint::KnownValue::State::Varies || source.ExpandReferences) {
    return nullptr;
  }
  const TKRVVariable* variable = ReferencedNumberVariable(*known);
  if (!variable || variable->value_.isEmpty()) return nullptr;
  return variable->UnformattedValueIfAny();
}

void TKRVVariableGenerator::RaiseRangeExceeded() {
  variable_.ClearValue();
  throw TKRVConstraintException(Message("Variable <%1> range was exceeded."));
}

double TKRVVariableGenerator::RealSpacing(int decimals) {
  TKRVMergedConstraint& kept = *variable_.merged_;
  if (kept.epsDecimals != decimals) {
    kept.eps = std::pow(10.0, -(decimals + 1));
    kept.epsDecimals = decimals;
  }
  return kept.eps;
}

// Limits that are all fixed values give the same bounds at every generation.
void TKRVVariableGenerator::ComputeBounds() {
  eps_ = variable_.VarType() == TKRVVarType::Real ? RealSpacing(variable_.NumberFormat().MaxDecimals) : 1;
  if (merged_->LimitCount() == 0) return;
  const std::optional<TKRVMergedConstraint::KnownValues::FixedBounds>& fixed = variable_.merged_->known.fixedBounds;
  if (fixed && fixed->eps == eps_) {
    limitChecks_ = fixed->checks;
    lo_ = fixed->lo;
    hi_ = fixed->hi;
    return;
  }
  ReadBounds();
}

void TKRVVariableGenerator::ReadBounds() {
  const int count = merged_->LimitCount();
  TKRVMergedConstraint::KnownValues& known = variable_.merged_->known;
  bool allFixed = true;
  for (int i = 0; i < count; ++i) {
    TKRVConstraintLimit& limit = merged_->GetLimit(i);
    const double x = NumberValueOf(limit.Bound, known.limits[i]);
    allFixed = allFixed && known.limits[i].state == TKRVMergedConstraint::KnownValue::State::Fixed;
    limitChecks_.Take(limit.LimitType(), x);
    NarrowBounds(limit.LimitType(), x, eps_, lo_, hi_);
  }
  if (hi_ < lo_) throw TKRVConstraintException(Message("Maximum and minimum constraints conflict for variable <%1>"));
  if (allFixed) known.fixedBounds = {eps_, lo_, hi_, limitChecks_};
}

void TKRVVariableGenerator::GenerateNumber() {
  MergeConstraints();
  ComputeBounds();
  if (UsesInitialValues()) {
    TakeInitialValue();
    return;
  }
  const bool hasInclusions = merged_->InclusionCount() > 0;
  if (!hasInclusions && !merged_->RelativePrime.Text().isEmpty()) {
    PickPrime(RelativePrimeNumber());
  } else if (!hasInclusions && merged_->Prime()) {
    PickPrime(0);
  } else if (!hasInclusions) {
    DrawRandomNumber();
  } else {
    PickNumberInclusion();
  }
}

// The number the value must be prime to, truncated; one beyond the int range is a range
// error rather than a wrapped number.
int TKRVVariableGenerator::RelativePrimeNumber() {
  return RoundToInt32(std::trunc(NumberValueOf(merged_->RelativePrime, variable_.merged_->known.relativePrime)));
}

// Without bounds on both sides there is nothing to draw from.
void TKRVVariableGenerator::PickPrime(int n) {
  if (!std::isfinite(lo_) || !std::isfinite(hi_)) {
    throw TKRVConstraintException(Message("Could not find a valid random value for <%1> given its constraints"));
  }
  std::vector<int> exclusions;
  for (int i = 0; i < merged_->ExclusionCount(); ++i) {
    exclusions.push_back(ClampToInt(std::trunc(ExclusionValue(i).toDouble())));
  }
  const int Min = ClampToInt(std::ceil(lo_));
  const int Max = ClampToInt(std::floor(hi_));
  int x = 0;
  if (exclusions.empty() && !merged_->Prime()) {
    std::optional<RelativePrimeDraw>& draw = variable_.merged_->relativePrimeDraw;
    if (!draw || !draw->Draws(n, Min, Max)) draw.emplace(n, Min, Max);
    x = draw->Next();
  } else {
    x = PickRelativePrime(n, Min, Max, exclusions, merged_->Prime());
  }
  ShownNumber number = Shown(x);
  if (number.readsBackAsItself) {
    SetNumberReadingBackAsItself(std::move(number.text), number.shown + 0.0);
  } else if (!std::isnan(number.readBack)) {
    variable_.SetNumberValue(std::move(number.text), number.readBack, x);
  } else {
    variable_.SetNumberValue(number.text, x);
  }
  CheckLimits(variable_.value_.toDouble());
}

TKRVVariableGenerator::FormattedExclusions& TKRVVariableGenerator::EmptiedExclusionTexts() {
  FormattedExclusions& texts = variable_.merged_->excludedTexts;
  if (merged_->ExclusionCount() == 0) {
    texts.clear();  // most variables exclude nothing
  } else {
    texts.assign(merged_->ExclusionCount(), std::nullopt);
  }
  return texts;
}

QSet<QString> TKRVVariableGenerator::FormattedExclusionKeys(FormattedExclusions& formatted) {
  QSet<QString> keys;
  keys.reserve(merged_->ExclusionCount());
  for (int i = 0; i < merged_->ExclusionCount(); ++i) {
    CheckBudgetLeft();
    if (!formatted[i]) formatted[i] = FormatListedNumber(ExclusionValue(i).toDouble());
    keys.insert(TextKey(*formatted[i], false));
  }
  return keys;
}

bool TKRVVariableGenerator::IsExcludedNumber(const QString& text, FormattedExclusions& formatted) {
  for (int i = 0; i < merged_->ExclusionCount(); ++i) {
    if (!formatted[i]) formatted[i] = FormatListedNumber(ExclusionValue(i).toDouble());
    if (rtl::SameText(*formatted[i], text, Qt::CaseInsensitive)) return true;
  }
  return false;
}

void TKRVVariableGenerator::DrawRandomNumber() {
  if (HasGroup(variable_)) {
    throw TKRVConstraintFatalException(Message("Variable <%1> must have an inclusion set in order to use a group id."));
  }
  if (!std::isfinite(lo_) || !std::isfinite(hi_)) {
    throw TKRVConstraintException(Message("Could not find a valid random value for <%1> given its constraints"));
  }
  // Most drawn variables exclude nothing: their draws skip the exclusion texts.
  const bool excludes = merged_->ExclusionCount() > 0;
  FormattedExclusions* excluded = excludes ? &EmptiedExclusionTexts() : nullptr;
  for (int i = 0; i < merged_->ExclusionCount(); ++i) {
    CheckBudgetLeft();
    (*excluded)[i] = FormatListedNumber(ExclusionValue(i).toDouble());
  }
  const bool real = variable_.VarType() == TKRVVarType::Real;
  for (int attempt = 0; attempt < variable_.MaxAttempts(); ++attempt) {
    const double r = RandomReal();
    double x = real ? lo_ + r * (hi_ - lo_) : std::clamp(r * (hi_ - lo_ + 1) + (lo_ - 0.5), lo_, hi_);
    ShownNumber number = Shown(x);
    const QString& t = number.text;
    if ((real && DropsTrailingZero(t)) || (excludes && IsExcludedNumber(t, *excluded))) {
      variable_.value_.GiveRoom(std::move(number.text));  // the next attempt writes there
      continue;
    }
    TakeDrawnNumber(number);
    return;
  }
  if (excludes && DrawFromValuesLeft(*excluded)) return;
  throw TKRVConstraintException(Message("Could not find a valid random value for <%1> given its constraints"));
}

// Every draw fell on an excluded value: the whole numbers of the range that are left are
// listed and one of them drawn, so that a range with one value left gives it.
bool TKRVVariableGenerator::DrawFromValuesLeft(FormattedExclusions& excluded) {
  constexpr double kMostListed = 1 << 20;
  if (variable_.VarType() == TKRVVarType::Real || !(hi_ - lo_ < kMostListed)) return false;
  const QSet<QString> keys = FormattedExclusionKeys(excluded);
  std::vector<double> left;
  for (double x = std::ceil(lo_); x <= hi_; ++x) {
    CheckBudgetLeft();
    if (!keys.contains(TextKey(Shown(x).text, false))) left.push_back(x);
  }
  if (left.empty()) return false;
  const auto at = std::min(left.size() - 1, static_cast<std::size_t>(RandomReal() * static_cast<double>(left.size())));
  ShownNumber number = Shown(left[at]);
  TakeDrawnNumber(number);
  return true;
}

// The drawn number as shown becomes the value, within the limits.
void TKRVVariableGenerator::TakeDrawnNumber(ShownNumber& number) {
  const double y = ReadBack(number);
  if (number.readsBackAsItself) {
    SetNumberReadingBackAsItself(std::move(number.text), y);
  } else {
    variable_.SetNumberValue(std::move(number.text), y, y);
  }
  CheckLimits(y);
}

std::vector<TKRVMergedConstraint::KnownValues::ListedInclusion>& TKRVVariableGenerator::ListedInclusions() {
  if (!shownSettingsChecked_) CheckShownSettings();
  TKRVMergedConstraint& kept = *variable_.merged_;
  TKRVMergedConstraint::KnownValues& known = kept.known;
  if (known.listedInclusions.size() != static_cast<size_t>(merged_->InclusionCount()) ||
      kept.listedUnder != kept.shownChanges) {
    known.listedInclusions.assign(merged_->InclusionCount(), {});
    known.listedExclusions.assign(merged_->ExclusionCount(), std::nullopt);
    known.listedExclusionKeys.clear();
    kept.listedUnder = kept.shownChanges;
  }
  return known.listedInclusions;
}

TKRVVariableGenerator::FormattedExclusions& TKRVVariableGenerator::ExclusionTexts() {
  using State = TKRVMergedConstraint::KnownValue::State;
  TKRVMergedConstraint::KnownValues& known = variable_.merged_->known;
  const bool fixed = std::all_of(known.exclusions.begin(), known.exclusions.end(),
                                 [](const TKRVMergedConstraint::KnownValue& value) { return value.state == State::Fixed; });
  return fixed ? known.listedExclusions : EmptiedExclusionTexts();
}

// A fixed inclusion is shown and checked against fixed exclusions once; the candidates
// and the draw are the same as when every value is read at every pick.
void TKRVVariableGenerator::PickNumberInclusion() {
  using State = TKRVMergedConstraint::KnownValue::State;
  TKRVMergedConstraint::KnownValues& known = variable_.merged_->known;
  const bool relativePrime = !merged_->RelativePrime.Text().isEmpty();
  const bool primeRule = relativePrime || merged_->Prime();
  std::vector<TKRVMergedConstraint::KnownValues::ListedInclusion>& listed = ListedInclusions();
  std::vector<int>& candidates = variable_.merged_->pickedFrom;
  candidates.clear();
  try {
    const int n = relativePrime ? RelativePrimeNumber() : 0;
    for (int i = 0; i < merged_->InclusionCount(); ++i) {
      TKRVMergedConstraint::KnownValues::ListedInclusion& inclusion = listed[i];
      // A kept inclusion costs nothing to read again.
      if (!inclusion.kept) {
        CheckBudgetLeft();
        double x = InclusionValue(i).toDouble();
        if (primeRule) {
          if (std::fabs(x) > kLargestTablePrime || x != std::trunc(x)) continue;
          try {
            x = PickRelativePrime(n, static_cast<int>(x), static_cast<int>(x), {}, merged_->Prime());
          } catch (const std::exception&) {
            continue;
          }
        }
        const TKRVMergedConstraint::Listed& number = ListedNumber(x);
        inclusion.text = number.text;
        inclusion.shown = number.shown;
        inclusion.kept = !primeRule && known.inclusions[i].state == State::Fixed;
      }
      candidates.push_back(i);
    }
  } catch (const std::exception& e) {
    if (IsConversionFailure(e)) throw KrvError(QStringLiteral("Variable type doesn't match constraints"));
    throw;
  }
  if (merged_->ExclusionCount() > 0) {
    // Reading a fixed exclusion again changes nothing, so what it removed stands.
    FormattedExclusions& excluded = ExclusionTexts();
    const bool exclusionsFixed = &excluded == &known.listedExclusions;
    QSet<QString> excludedNow;
    QSet<QString>& excludedKeys = exclusionsFixed ? known.listedExclusionKeys : excludedNow;
    const auto isExcludedText = [&](const QString& text) {
      if (excludedKeys.isEmpty()) excludedKeys = FormattedExclusionKeys(excluded);
      return excludedKeys.contains(TextKey(text, false));
    };
    std::erase_if(candidates, [&](int i) {
      TKRVMergedConstraint::KnownValues::ListedInclusion& inclusion = listed[i];
      if (inclusion.kept && inclusion.exclusionKnown) return inclusion.excluded;
      const bool isExcluded = isExcludedText(inclusion.text);
      if (inclusion.kept && exclusionsFixed) {
        inclusion.exclusionKnown = true;
        inclusion.excluded = isExcluded;
      }
      return isExcluded;
    });
  }
  variable_.ClearValue();
  const bool grouped = HasGroup(variable_);
  const TKRVGroupInfo* chosen = nullptr;
  bool chosenFound = false;
  int picked = -1;
  std::optional<RemainingCandidates> remaining;  // made when the first is dropped
  for (int left = static_cast<int>(candidates.size()); left > 0; --left) {
    CheckBudgetLeft();
    const int index = RandomInt(left);
    const std::size_t place = remaining ? remaining->Find(index) : static_cast<std::size_t>(index);
    TKRVMergedConstraint::KnownValues::ListedInclusion& inclusion = listed[candidates[place]];
    const double y = ListedReadBack(inclusion);
    if (lo_ <= y && y <= hi_) {
      picked = candidates[place];
      // Setting a fixed value reads nothing, so when the group already chose the value
      // that replaces it, it is not set: its limits are checked alone.
      if (grouped && known.inclusions[picked].state == State::Fixed) {
        chosen = ChosenGroup();
        chosenFound = true;
      }
      if (chosen) {
        CheckLimits(y);
      } else {
        SetNumberFromCandidate(inclusion.text, y, merged_->GetInclusion(picked), &known.inclusions[picked]);
        CheckLimits(variable_.value_.toDouble());
      }
      break;
    }
    if (!remaining) remaining.emplace(candidates.size());
    remaining->Drop(place);
  }
  if (picked < 0) {
    throw TKRVConstraintException(Message("Could not find acceptable value from inclusion list for variable <%1>"));
  }
  if (grouped) ApplyNumberGroup(picked, chosenFound ? chosen : ChosenGroup());
}

const TKRVGroupInfo* TKRVVariableGenerator::ChosenGroup() const {
  return problem_.ObjectManager().FindGroup(variable_.Group());
}

int TKRVVariableGenerator::GroupPosition(int picked, const TKRVGroupInfo* chosen) {
  if (!chosen) {
    auto group = std::make_unique<TKRVGroupInfo>();
    group->name = variable_.Group();
    group->chosenIndex = picked;
    group->itemCount = merged_->InclusionCount();
    problem_.ObjectManager().AddGroup(std::move(group));
    return -1;
  }
  variable_.ClearValue();
  if (merged_->InclusionCount() < chosen->itemCount) {
    throw TKRVConstraintFatalException(
        Message("Inclusion set for <%1> does not have same amount of items as others in same group."));
  }
  return chosen->chosenIndex;
}

void TKRVVariableGenerator::ApplyNumberGroup(int picked, const TKRVGroupInfo* chosen) {
  const int position = GroupPosition(picked, chosen);
  if (position < 0) return;
  TKRVMergedConstraint::KnownValues::ListedInclusion& inclusion = variable_.merged_->known.listedInclusions[position];
  const QString* text = &inclusion.text;
  double y = 0;
  if (inclusion.kept) {
    y = ListedReadBack(inclusion);
  } else {
    const TKRVMergedConstraint::Listed& listed = ListedNumber(InclusionValue(position).toDouble());
    text = &listed.text;
    y = ReadBack(listed.text, listed.shown);
  }
  SetNumberFromCandidate(*text, y, merged_->GetInclusion(position), &variable_.merged_->known.inclusions[position]);
  CheckLimits(variable_.value_.toDouble());
  if (merged_->ExclusionCount() == 0) return;
  // The value's text is the kept text unless it is infinite.
  const bool excludedAsKept = inclusion.kept && inclusion.exclusionKnown && !std::isinf(y);
  if (excludedAsKept ? inclusion.excluded : IsExcludedNumber(ValueText(variable_.value_), ExclusionTexts())) {
    throw TKRVConstraintException(Message("Value for <%1> determined by groupId is excluded based on exclusion list"));
  }
}

// ---- Text, symbolic and math ----

QString TKRVVariableGenerator::EvaluatedText(TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known) {
  using State = TKRVMergedConstraint::KnownValue::State;
  if (known.state == State::Fixed && known.text) return *known.text;
  QString text = ValueText(ValueOf(holder, known));
  if (known.state == State::Fixed) known.text = text;
  return text;
}

bool TKRVVariableGenerator::MergeAndTakeInitialValue() {
  MergeConstraints();
  if (!UsesInitialValues()) return false;
  TakeInitialValue();
  return true;
}

template <typename TextOf>
int TKRVVariableGenerator::PickListEntry(TextOf textOf, bool caseSensitive, bool fatalWhenEmpty, QString& picked) {
  candidates_.clear();
  candidates_.reserve(merged_->InclusionCount());
  TKRVMergedConstraint::KnownValues& known = variable_.merged_->known;
  for (int i = 0; i < merged_->InclusionCount(); ++i) {
    CheckBudgetLeft();
    candidates_.push_back({textOf(merged_->GetInclusion(i), known.inclusions[i]), i});
  }
  if (merged_->ExclusionCount() > 0) {
    QSet<QString> excluded;
    excluded.reserve(merged_->ExclusionCount());
    for (int i = 0; i < merged_->ExclusionCount(); ++i) {
      CheckBudgetLeft();
      excluded.insert(TextKey(textOf(merged_->GetExclusion(i), known.exclusions[i]), caseSensitive));
    }
    std::erase_if(candidates_, [&](const Candidate& c) { return excluded.contains(TextKey(c.text, caseSensitive)); });
  }
  if (candidates_.empty()) {
    if (fatalWhenEmpty) throw TKRVConstraintFatalException(Message("No items found in inclusion set for variable <%1>"));
    throw TKRVConstraintException(Message("Inclusion set for <%1> is empty."));
  }
  const Candidate& candidate = candidates_[RandomInt(static_cast<int>(candidates_.size()))];
  picked = candidate.text;
  return candidate.source;
}

template <typename TextOf>
void TKRVVariableGenerator::CheckGroupExclusion(const QString& text, TextOf textOf) {
  for (int i = 0; i < merged_->ExclusionCount(); ++i) {
    const QString& excluded = textOf(merged_->GetExclusion(i), variable_.merged_->known.exclusions[i]);
    if (rtl::SameText(excluded, text, Qt::CaseInsensitive)) {
      throw TKRVConstraintException(Message("Value for <%1> determined by groupId is excluded base on exclusion list"));
    }
  }
}

int TKRVVariableGenerator::PickEvaluatedEntry(bool caseSensitive, QString& picked) {
  TKRVMergedConstraint::KnownValues& known = variable_.merged_->known;
  const TKRVMergedConstraint::KnownValues::FixedList& fixed = known.fixedList;
  if (!fixed.made || fixed.caseSensitive != caseSensitive) {
    const auto evaluatedText = [this](TKRVExpression& holder, TKRVMergedConstraint::KnownValue& value) {
      return EvaluatedText(holder, value);
    };
    const int source = PickListEntry(evaluatedText, caseSensitive, false, picked);
    KeepFixedList(caseSensitive);
    return source;
  }
  // The same draw as PickListEntry over the same entries, which never change.
  if (fixed.kept.empty()) throw TKRVConstraintException(Message("Inclusion set for <%1> is empty."));
  const int source = fixed.kept[RandomInt(static_cast<int>(fixed.kept.size()))];
  picked = *known.inclusions[source].text;
  return source;
}

// Keeps the entries PickListEntry just left in `candidates_` when every text it read
// was a fixed value's.
void TKRVVariableGenerator::KeepFixedList(bool caseSensitive) {
  using State = TKRVMergedConstraint::KnownValue::State;
  TKRVMergedConstraint::KnownValues& known = variable_.merged_->known;
  const auto isFixed = [](const TKRVMergedConstraint::KnownValue& value) {
    return value.state == State::Fixed && value.text.has_value();
  };
  if (!std::all_of(known.inclusions.begin(), known.inclusions.end(), isFixed) ||
      !std::all_of(known.exclusions.begin(), known.exclusions.end(), isFixed)) {
    return;
  }
  TKRVMergedConstraint::KnownValues::FixedList& fixed = known.fixedList;
  fixed.kept.clear();
  for (const Candidate& candidate : candidates_) fixed.kept.push_back(candidate.source);
  QSet<QString> excluded;
  excluded.reserve(static_cast<qsizetype>(known.exclusions.size()));
  for (const TKRVMergedConstraint::KnownValue& exclusion : known.exclusions) excluded.insert(TextKey(*exclusion.text, false));
  fixed.excludedAnyCase.assign(known.inclusions.size(), 0);
  for (size_t i = 0; i < known.inclusions.size(); ++i)
    fixed.excludedAnyCase[i] = excluded.contains(TextKey(*known.inclusions[i].text, false));
  fixed.caseSensitive = caseSensitive;
  fixed.made = true;
}

bool TKRVVariableGenerator::CheckedByFixedList(int position) {
  const TKRVMergedConstraint::KnownValues::FixedList& fixed = variable_.merged_->known.fixedList;
  if (!fixed.made) return false;
  if (fixed.excludedAnyCase[position]) {
    throw TKRVConstraintException(Message("Value for <%1> determined by groupId is excluded base on exclusion list"));
  }
  return true;
}

void TKRVVariableGenerator::GenerateText() {
  if (MergeAndTakeInitialValue()) return;
  QString text;
  const int source = PickEvaluatedEntry(false, text);
  // The variable takes the group's position when another variable of its group chose
  // one, else its own pick.
  const int position = HasGroup(variable_) ? GroupPosition(source) : -1;
  if (position < 0) {
    variable_.SetTextValue(text);
    return;
  }
  const Variant& value = InclusionValue(position);
  variable_.SetValue(value);
  if (!CheckedByFixedList(position)) {
    CheckGroupExclusion(ValueText(value), [this](TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known) {
      return EvaluatedText(holder, known);
    });
  }
}

void TKRVVariableGenerator::GenerateSymbolic() {
  if (MergeAndTakeInitialValue()) return;
  const auto expanded = [this](TKRVExpression& holder, TKRVMergedConstraint::KnownValue&) {
    return problem_.ExpandText(holder.Text());
  };
  QString text;
  const int source = PickListEntry(expanded, false, true, text);
  variable_.SetSymbolicValue(text);
  if (!HasGroup(variable_)) return;
  const int position = GroupPosition(source);
  if (position < 0) return;
  const QString groupText = problem_.ExpandText(merged_->GetInclusion(position).Text());
  variable_.SetSymbolicValue(groupText);
  CheckGroupExclusion(groupText, expanded);
}

void TKRVVariableGenerator::GenerateMath() {
  if (MergeAndTakeInitialValue()) return;
  QString text;
  const int source = PickEvaluatedEntry(true, text);
  if (HasGroup(variable_)) {
    const int position = GroupPosition(source);
    if (position >= 0) {
      text = ValueText(InclusionValue(position));
      if (!CheckedByFixedList(position)) {
        CheckGroupExclusion(text, [this](TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known) {
          return EvaluatedText(holder, known);
        });
      }
    }
  }
  variable_.SetMathValue(text);
}

}  // namespace krv
