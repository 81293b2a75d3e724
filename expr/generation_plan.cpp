#include "expr/generation_plan.h"

#include <QSet>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "core/float_checks.h"
#include "core/formatted_number.h"
#include "core/number_mask.h"
#include "core/random.h"
#include "core/real_comparison.h"
#include "core/variant_ops.h"
#include "document/object_lookup.h"
#include "document/problem.h"
#include "document/problem_numbers.h"
#include "expr/expr_parser.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/rtl/ascii.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// The relative prime choices one plan lists (some 16 bytes each): past them a rule's
// draw counts its choices in the prime table at each draw.
constexpr std::ptrdiff_t kListedChoicesRoom = 65536;

// Whole numbers this far from zero are written as their bare digits whatever they are.
constexpr double kLargestPlannedBound = 1e13;

// A group name of blanks alone is no group.
bool IsGrouped(const TKRVVariable& variable) {
  return std::any_of(variable.Group().begin(), variable.Group().end(), [](QChar c) { return !c.isSpace(); });
}

// A mask that writes a whole number as its bare digits, which read back as itself.
bool WritesBareDigits(const TNumberMask& mask) {
  return !mask.Grouped && !mask.Currency && !mask.NegParens && !mask.Exponent && mask.MaxDecimals == 0 &&
         mask.IntDigits <= 1;
}

// A holder that evaluates as the one a merge of constraints builds from its text.
bool ReadsAsMergedHolder(const TKRVExpression& holder, const TKRVProblem* problem) {
  return holder.Problem() == problem && holder.EmptyIsZero && !holder.ExpandReferences && !holder.ParenthesizeValues &&
         !holder.KeepMathResults && !holder.Unformatted && !holder.FunctionPowers && !holder.OnSymbol &&
         !holder.OnSymbolValue && !holder.OnCreateParser;
}

// A few decimal digits and nothing else: a lone number token.
bool IsShortDigitRun(const QString& text) {
  return !text.isEmpty() && text.size() <= 9 &&
         std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The value of a holder whose tree is a fixed value; false, having evaluated nothing,
// for any other (one that refers to a variable would draw it). Most bounds and listed
// numbers are bare digits, whose value is read as the parser reads it, without parsing.
bool FixedValue(TKRVExpression& holder, const TKRVProblem* problem, Variant& value) {
  if (!ReadsAsMergedHolder(holder, problem)) return false;
  if (!holder.Tree() && IsShortDigitRun(holder.Text())) {
    value = NumberTokenValue(holder.Text());
    return true;
  }
  holder.Parse();
  if (!holder.Tree() || !holder.TreeIsFixedValue()) return false;
  value = holder.Evaluate();
  return true;
}

int ClampedToInt(double x) {
  return static_cast<int>(std::clamp(x, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool WithinPlannedBounds(double lo, double hi) {
  return std::fabs(lo) <= kLargestPlannedBound && std::fabs(hi) <= kLargestPlannedBound;
}

// The whole number x shows as and its bare digits; false when it is too large for them.
bool BareDigitsOf(double x, double& shown, QString& text) {
  shown = WholeNumberShown(x);
  if (!(std::fabs(shown) <= kLargestPlannedBound)) return false;
  rtl::WriteFloatToStrFixed(text, shown, 0);
  shown += 0.0;  // "0" reads as +0
  return true;
}

// A fixed value shown as bare digits: its value, number and text; nothing for any other.
struct FixedDigits {
  Variant value;
  double shown = 0;
  QString text;
};
std::optional<FixedDigits> FixedBareDigits(TKRVExpression& holder, const TKRVProblem* problem) {
  FixedDigits digits;
  if (!FixedValue(holder, problem, digits.value) || !BareDigitsOf(digits.value.toDouble(), digits.shown, digits.text)) {
    return std::nullopt;
  }
  return digits;
}

// Whether `value` is the formatted number of that text and number, to the bit.
bool IsFormattedNumber(const Variant& value, const QString& text, double number) {
  if (value.kind() != VarKind::Formatted) return false;
  const TKRVData& data = value.asFormatted();
  return std::bit_cast<std::uint64_t>(data.Number) == std::bit_cast<std::uint64_t>(number) && data.Formatted == text;
}

}  // namespace

QString GenerationPlan::FailureMessage(const TKRVVariable& variable, const char* format) {
  return QString::fromLatin1(format).arg(variable.Name());
}

struct GenerationPlan::Sizes {
  std::size_t relativePrimes, numbers, listEntries, readAt, excludedShown, texts, textEntries, reads, limits, readings,
      formulas, readEntries;
};

GenerationPlan::Sizes GenerationPlan::SizesNow() const {
  return {relativePrimes_.size(), numbers_.size(),  listShown_.size(), readAt_.size(),
          excludedShown_.size(),  texts_.size(),    textTexts_.size(), reads_.size(),
          limits_.size(),         readings_.size(), formulas_.size(),  readVariables_.size()};
}

template <typename T>
static void CutVector(std::vector<T>& v, std::size_t size) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(size), v.end());
}

void GenerationPlan::CutTo(const Sizes& sizes) {
  CutVector(relativePrimes_, sizes.relativePrimes);
  CutVector(numbers_, sizes.numbers);
  CutVector(listValues_, sizes.listEntries);
  CutVector(listTexts_, sizes.listEntries);
  CutVector(listShown_, sizes.listEntries);
  CutVector(listReads_, sizes.listEntries);
  CutVector(listValueIsShown_, sizes.listEntries);
  CutVector(listExcluded_, sizes.listEntries);
  CutVector(listKept_, sizes.listEntries);
  CutVector(listFixedKept_, sizes.listEntries);
  CutVector(readAt_, sizes.readAt);
  CutVector(excludedShown_, sizes.excludedShown);
  CutVector(texts_, sizes.texts);
  CutVector(textValues_, sizes.textEntries);
  CutVector(textTexts_, sizes.textEntries);
  CutVector(textExcludedAnyCase_, sizes.textEntries);
  CutVector(textKept_, sizes.textEntries);
  CutVector(reads_, sizes.reads);
  CutVector(limits_, sizes.limits);
  CutVector(readings_, sizes.readings);
  CutVector(formulas_, sizes.formulas);
  CutVector(readVariables_, sizes.readEntries);
  CutVector(readNumbers_, sizes.readEntries);
}

GenerationPlan::GenerationPlan(TKRVObjectManager& objects)
    : objects_(objects), problem_(objects.Problem()), objectListEdits_(objects.ObjectListEdits()) {
  records_.reserve(static_cast<std::size_t>(objects.ObjectCount()));
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    TKRVNamedObject& object = *objects.Objects(i);
    // Most objects of a document are no variables: they generate themselves, and their
    // records add nothing to the plan's arrays.
    if (!object.VariableFacts()) {
      records_.push_back(Record{.object = &object});
      continue;
    }
    const Sizes sizes = SizesNow();
    records_.push_back(Planned(object));
    if (records_.back().kind == Kind::General) CutTo(sizes);
  }
  namesVersion_ = problem_ ? problem_->ObjectNamesVersion() : 0;
  expressionEdits_ = expressionEditCount;
  variableEdits_ = variableEditCount;
}

bool GenerationPlan::Holds(const TKRVObjectManager& objects) const {
  // The records follow the list in order: while no object was added or removed, they
  // hold the same objects.
  return &objects == &objects_ && objects_.Problem() == problem_ && expressionEditCount == expressionEdits_ &&
         variableEditCount == variableEdits_ && (!problem_ || problem_->ObjectNamesVersion() == namesVersion_) &&
         objects.ObjectListEdits() == objectListEdits_;
}

int GenerationPlan::PlannedCount() const {
  return static_cast<int>(
      std::count_if(records_.begin(), records_.end(), [](const Record& r) { return r.kind != Kind::General; }));
}

// A variable with one constraint, without condition, alternate versions or a formula,
// whose parts are all fixed values, is planned; any other object generates itself.
GenerationPlan::Record GenerationPlan::Planned(TKRVNamedObject& object) {
  Record general;
  general.object = &object;
  auto* variable = dynamic_cast<TKRVVariable*>(&object);
  if (!variable || !problem_ || variable->Problem() != problem_ || variable->InitialValues().Count() > 0 ||
      variable->ConstraintCount() != 1) {
    return general;
  }
  TKRVConstraint& constraint = variable->GetConstraint(0);
  if (constraint.Problem() != problem_ || constraint.MathValues()) return general;
  Record record = general;
  const int group = IsGrouped(*variable) ? GroupSlotOf(variable->Group()) : -1;
  try {
    Reads reads;
    if (!constraint.Condition.Text().isEmpty() && !PlanCondition(constraint.Condition, reads)) return general;
    bool planned = false;
    switch (variable->VarType()) {
      case TKRVVarType::Integer: planned = PlanNumber(*variable, group, record, reads); break;
      case TKRVVarType::Real: planned = PlanReal(*variable, group, record, reads); break;
      case TKRVVarType::Text: planned = PlanText(*variable, group, record); break;
      default: break;
    }
    if (!planned) return general;
    int readsAt = -1;
    if (reads.condition >= 0 || reads.limitCount > 0) {
      reads_.push_back(reads);
      readsAt = static_cast<int>(reads_.size()) - 1;
    }
    switch (record.kind) {
      case Kind::NumberPick: numbers_[static_cast<std::size_t>(record.at)].reads = readsAt; break;
      case Kind::TextPick: texts_[static_cast<std::size_t>(record.at)].reads = readsAt; break;
      case Kind::RelativePrime: relativePrimes_[static_cast<std::size_t>(record.at)].reads = readsAt; break;
      default: record.at = readsAt; break;
    }
    record.readsAtDraw =
        readsAt >= 0 || (record.kind == Kind::NumberPick && numbers_[static_cast<std::size_t>(record.at)].readCount > 0);
    return record;
  } catch (const std::exception&) {
    return general;  // the draw reports what failed here
  }
}

// A slot for each distinct name, and beside it the slots whose lookups compare equal to
// that name as FindGroup compares.
int GenerationPlan::GroupSlotOf(const QString& name) {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == name) return static_cast<int>(i);
  }
  const int slot = static_cast<int>(groups_.size());
  groups_.push_back({name, nullptr, {}});
  for (int other = 0; other < slot; ++other) {
    GroupSlot& o = groups_[static_cast<std::size_t>(other)];
    if (rtl::SameText(name, o.name, Qt::CaseInsensitive)) groups_.back().sameNamed.push_back(other);
    if (rtl::SameText(o.name, name, Qt::CaseInsensitive)) o.sameNamed.push_back(slot);
  }
  groupEditsSeen_ = objects_.GroupEdits() - 1;  // looked up at the first draw
  return slot;
}

TKRVVariable* GenerationPlan::NumberVariableNamed(const QString& name) const {
  TKRVObjectLookup lookup;
  TKRVNamedObject* object = problem_->ObjectManager().LookUp(name, lookup);
  auto* variable = object && lookup.isVariable ? dynamic_cast<TKRVVariable*>(object) : nullptr;
  return variable && variable->IsNumberType() ? variable : nullptr;
}

// As a draw reads the holder directly: a lone reference through its variable, any other
// tree through its compiled formula.
int GenerationPlan::PlanReading(TKRVExpression& holder) {
  if (!ReadsAsMergedHolder(holder, problem_)) return -1;
  holder.Parse();
  if (!holder.Tree()) return -1;
  if (const QString name = LoneReference(holder); !name.isEmpty()) return PlanReadingOf(RealFormula(), {name});
  RealFormula formula;
  if (!formula.Compile(*holder.Tree(), problem_)) return -1;
  std::vector<QString> names = formula.References();
  return PlanReadingOf(std::move(formula), names);
}

// The formula (compiled or none) reading the numbers of the variables so named.
int GenerationPlan::PlanReadingOf(RealFormula formula, const std::vector<QString>& names) {
  Reading reading;
  reading.first = static_cast<int>(readVariables_.size());
  for (const QString& name : names) {
    TKRVVariable* variable = NumberVariableNamed(name);
    if (!variable) return -1;  // what was added is cut with the rest of the record's
    readVariables_.push_back(variable);
    readNumbers_.emplace_back();
  }
  reading.count = static_cast<int>(names.size());
  if (reading.count == 1) reading.variable = readVariables_.back();
  if (formula.Compiled() && formula.IsOneOperation(reading.operation)) {
    reading.kind = ReadingKind::Operation;
  } else if (formula.Compiled()) {
    // What a record cut from the plan stored after the last formula kept is dropped first.
    formulaSteps_.KeepUpTo(formulas_.empty() ? nullptr : &formulas_.back());
    formulas_.push_back(formulaSteps_.Add(formula));
    reading.formula = static_cast<int>(formulas_.size()) - 1;
    reading.kind = ReadingKind::Formula;
  }
  readings_.push_back(reading);
  return static_cast<int>(readings_.size()) - 1;
}

// A condition is read as a comparison; any other the variable evaluates itself.
bool GenerationPlan::PlanCondition(TKRVExpression& condition, Reads& reads) {
  if (condition.ExpandReferences || condition.Problem() != problem_) return false;
  RealFormula formula;
  condition.Parse();
  if (!condition.Tree() || !formula.Compile(*condition.Tree(), problem_) || !formula.Compares()) return false;
  std::vector<QString> names = formula.References();
  reads.condition = PlanReadingOf(std::move(formula), names);
  return reads.condition >= 0;
}

// Whole numbers within fixed bounds, shown as their bare digits: drawn from the range, a
// relative prime's candidates or the inclusions.
bool GenerationPlan::PlanNumber(TKRVVariable& variable, int group, Record& record, Reads& reads) {
  TKRVConstraint& constraint = variable.GetConstraint(0);
  if (!WritesBareDigits(variable.NumberFormat()) || constraint.Prime() || !PlanBounds(constraint, 1, record, reads)) {
    return false;
  }
  const bool boundsRead = reads.limitCount > 0;
  if (constraint.InclusionCount() > 0) return !boundsRead && PlanNumberList(constraint, group, record);
  if (group >= 0 || variable.MaxAttempts() < 1 || constraint.ExclusionCount() > 0) return false;
  if (constraint.RelativePrime.Text().isEmpty()) {
    if (!boundsRead && !DrawsWholeNumbers(record)) return false;
    record.kind = Kind::WholeNumber;
    return true;
  }
  if (boundsRead || !WithinPlannedBounds(record.lo, record.hi)) return false;
  Variant n;
  if (!FixedValue(constraint.RelativePrime, problem_, n)) return false;
  relativePrimes_.push_back({PrimeDrawOf(RoundToInt32(std::trunc(n.toDouble())), ClampedToInt(std::ceil(record.lo)),
                                          ClampedToInt(std::floor(record.hi))),
                             -1});
  record.at = static_cast<int>(relativePrimes_.size()) - 1;
  record.kind = Kind::RelativePrime;
  return true;
}

int GenerationPlan::PrimeDrawOf(int n, int Min, int Max) {
  for (std::size_t i = 0; i < primeDraws_.size(); ++i) {
    if (primeDraws_[i].Draws(n, Min, Max)) return static_cast<int>(i);
  }
  RelativePrimeDraw draw(n, Min, Max);
  if (listedChoices_ + draw.FirstFactorCount() <= kListedChoicesRoom) {
    listedChoices_ += draw.FirstFactorCount();
    draw.ListChoices();
  }
  primeDraws_.push_back(std::move(draw));
  return static_cast<int>(primeDraws_.size()) - 1;
}

// Real numbers between finite bounds, without lists, prime rules or a group.
bool GenerationPlan::PlanReal(TKRVVariable& variable, int group, Record& record, Reads& reads) {
  TKRVConstraint& constraint = variable.GetConstraint(0);
  if (group >= 0 || constraint.InclusionCount() > 0 || constraint.ExclusionCount() > 0 || constraint.Prime() ||
      !constraint.RelativePrime.Text().isEmpty()) {
    return false;
  }
  const double eps = std::pow(10.0, -(variable.NumberFormat().MaxDecimals + 1));
  if (!PlanBounds(constraint, eps, record, reads)) return false;
  if (reads.limitCount == 0 && !(std::isfinite(record.lo) && std::isfinite(record.hi))) return false;
  record.kind = Kind::RealNumber;
  return true;
}

// Shown numbers grow with the number drawn: when both ends pass the limits, all do.
bool GenerationPlan::DrawsWholeNumbers(const Record& record) {
  return WithinPlannedBounds(record.lo, record.hi) && !record.checks.Fail(WholeNumberShown(record.lo)) &&
         !record.checks.Fail(WholeNumberShown(record.hi));
}

// The lower limits come first, as a merge of constraints gives them.
bool GenerationPlan::PlanBounds(TKRVConstraint& constraint, double eps, Record& record, Reads& reads) {
  std::vector<Limit> limits;
  bool read = false;
  bool upperSeen = false;
  for (int i = 0; i < constraint.LimitCount(); ++i) {
    TKRVConstraintLimit& limit = constraint.GetLimit(i);
    if (limit.IsLower() && upperSeen) return false;
    upperSeen = upperSeen || !limit.IsLower();
    Limit planned;
    planned.type = limit.LimitType();
    Variant value;
    if (FixedValue(limit.Bound, problem_, value)) {
      planned.bound = value.toDouble();
    } else {
      planned.reading = PlanReading(limit.Bound);
      if (planned.reading < 0) return false;
      read = true;
    }
    limits.push_back(planned);
  }
  reads.eps = eps;
  if (!read) return BoundsOf(limits, eps, record);  // the draw reports a conflict
  reads.firstLimit = static_cast<int>(limits_.size());
  reads.limitCount = static_cast<int>(limits.size());
  limits_.insert(limits_.end(), limits.begin(), limits.end());
  return true;
}

bool GenerationPlan::BoundsOf(std::span<const Limit> limits, double eps, Record& record) {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  TKRVMergedConstraint::LimitChecks checks;
  for (const Limit& limit : limits) {
    checks.Take(limit.type, limit.bound);
    NarrowBounds(limit.type, limit.bound, eps, lo, hi);
  }
  if (!(lo <= hi)) return false;
  record.lo = lo;
  record.hi = hi;
  record.checks = checks;
  return true;
}

// Every inclusion the exclusions leave lies within the bounds and passes the limits, so
// that the first one drawn is taken and kept.
bool GenerationPlan::PlanNumberList(TKRVConstraint& constraint, int group, Record& record) {
  if (!constraint.RelativePrime.Text().isEmpty()) return false;
  NumberList list;
  list.group = group;
  list.first = static_cast<int>(listShown_.size());
  list.count = constraint.InclusionCount();
  list.readAt = static_cast<int>(readAt_.size());
  for (int i = 0; i < constraint.InclusionCount(); ++i) {
    TKRVExpression& inclusion = constraint.GetInclusion(i);
    TKRVVariable* reads = nullptr;
    std::optional<FixedDigits> digits = FixedBareDigits(inclusion, problem_);
    if (!digits) {
      // A group takes its position from an inclusion that must be fixed.
      if (group >= 0) return false;
      const int reading = PlanReading(inclusion);
      if (reading < 0) return false;
      const Reading& planned = readings_[static_cast<std::size_t>(reading)];
      if (planned.kind != ReadingKind::Reference) return false;
      reads = planned.variable;
      digits.emplace();
    }
    listValueIsShown_.push_back(!reads && IsFormattedNumber(digits->value, digits->text, digits->shown));
    listValues_.push_back(std::move(digits->value));
    listTexts_.push_back(std::move(digits->text));
    listShown_.push_back(digits->shown);
    if (reads) readAt_.push_back(i);
    listReads_.push_back(reads);
  }
  list.readCount = static_cast<int>(readAt_.size()) - list.readAt;
  list.excludedAt = static_cast<int>(excludedShown_.size());
  for (int i = 0; i < constraint.ExclusionCount(); ++i) {
    std::optional<FixedDigits> digits = FixedBareDigits(constraint.GetExclusion(i), problem_);
    if (!digits) return false;
    excludedShown_.push_back(digits->shown);
  }
  list.excludedCount = constraint.ExclusionCount();
  std::sort(excludedShown_.begin() + list.excludedAt, excludedShown_.end());
  for (int i = 0; i < list.count; ++i) {
    const auto at = static_cast<std::size_t>(list.first + i);
    const bool isExcluded = !listReads_[at] && Excludes(list, listShown_[at]);
    listExcluded_.push_back(isExcluded);
    listKept_.push_back(0);  // room for the positions left
    listFixedKept_.push_back(0);
    if (isExcluded || listReads_[at]) continue;
    const double y = listShown_[at];
    if (!(record.lo <= y && y <= record.hi) || record.checks.Fail(y)) return false;
    listKept_[static_cast<std::size_t>(list.first + list.keptCount++)] = i;
  }
  if (list.keptCount == 0 && list.readCount == 0) return false;  // the draw reports the empty set
  std::copy_n(listKept_.begin() + list.first, list.keptCount, listFixedKept_.begin() + list.first);
  list.fixedKeptCount = list.keptCount;
  numbers_.push_back(list);
  record.at = static_cast<int>(numbers_.size()) - 1;
  record.kind = Kind::NumberPick;
  return true;
}

// The inclusions the exclusions leave, compared in any letter case, as a text pick does.
bool GenerationPlan::PlanText(TKRVVariable& variable, int group, Record& record) {
  TKRVConstraint& constraint = variable.GetConstraint(0);
  if (constraint.InclusionCount() == 0) return false;
  TextList list;
  list.group = group;
  list.first = static_cast<int>(textTexts_.size());
  list.count = constraint.InclusionCount();
  for (int i = 0; i < constraint.InclusionCount(); ++i) {
    Variant value;
    if (!FixedValue(constraint.GetInclusion(i), problem_, value)) return false;
    textTexts_.push_back(ValueText(value));
    textValues_.push_back(std::move(value));
  }
  QSet<QString> excluded;
  for (int i = 0; i < constraint.ExclusionCount(); ++i) {
    Variant value;
    if (!FixedValue(constraint.GetExclusion(i), problem_, value)) return false;
    excluded.insert(ValueText(value).toCaseFolded());
  }
  for (int i = 0; i < list.count; ++i) {
    const bool isExcluded = excluded.contains(textTexts_[static_cast<std::size_t>(list.first + i)].toCaseFolded());
    textExcludedAnyCase_.push_back(isExcluded);
    textKept_.push_back(0);
    if (!isExcluded) textKept_[static_cast<std::size_t>(list.first + list.keptCount++)] = i;
  }
  if (list.keptCount == 0) return false;  // the draw reports the empty set
  texts_.push_back(list);
  record.at = static_cast<int>(texts_.size()) - 1;
  record.kind = Kind::TextPick;
  return true;
}

// As each object's Rerandomize and ResetValues, without calls through the objects for
// the variables planned. Each touches nothing but its own object, so the planned
// variables are emptied in one run apart from the other objects.
void GenerationPlan::EmptyValues(bool rerandomize) {
  if (!emptiedListed_) ListEmptied();
  if (rerandomize) {
    for (TKRVVariable* variable : emptiedVariables_) variable->EmptyForGeneration(true);
  } else {
    for (TKRVVariable* variable : emptiedVariables_) variable->EmptyForGeneration(false);
  }
  for (TKRVNamedObject* object : emptiedObjects_) {
    if (rerandomize) object->Rerandomize();
    object->ResetValues();
  }
}

void GenerationPlan::ListEmptied() {
  for (const Record& record : records_) {
    if (record.kind == Kind::General) {
      emptiedObjects_.push_back(record.object);
    } else {
      emptiedVariables_.push_back(&record.Variable());
    }
  }
  emptiedListed_ = true;
}

inline void GenerationPlan::DrawRecord(const Record& record) {
  try {
    switch (record.kind) {
      case Kind::WholeNumber: DrawWholeNumber(record); break;
      case Kind::RealNumber: DrawRealNumber(record); break;
      case Kind::RelativePrime: DrawRelativePrime(record); break;
      case Kind::NumberPick: DrawNumber(record); break;
      case Kind::TextPick: DrawText(record); break;
      case Kind::General: break;
    }
  } catch (...) {
    record.Variable().HoldFailure(std::current_exception());
    throw;
  }
}

// As the variable's Calculate: nothing for a value it has or a locked one; a variable
// found on a cycle or failed in this pass fails again as it does, and one whose reads
// do not hold draws itself. A variable drawn here is as ClearValue leaves it: without a
// value or an unformatted value (only a failed draw leaves one behind), so that a draw
// sets its value without clearing it first.
inline bool GenerationPlan::DrawIfPlanned(Record& record) {
  if (record.kind == Kind::General) return false;
  TKRVVariable& variable = record.Variable();
  if (variable.locked_ || !variable.value_.isEmpty()) return true;
  if (variable.onCycle_ || variable.failed_ || variable.calculating_) return false;
  if (record.readsAtDraw && !ReadForDraw(record)) return false;
  DrawRecord(record);
  return true;
}

void GenerationPlan::Generate(int index) {
  Record& record = records_[static_cast<std::size_t>(index)];
  if (!DrawIfPlanned(record)) record.object->Generate();
}

void GenerationPlan::DrawPlannedRun(int& index, int end) {
  for (; index < end; ++index) {
    if (!DrawIfPlanned(records_[static_cast<std::size_t>(index)])) return;
  }
}

// A number variable's value as evaluating a reference to it reads it; false when it has
// none or it is no number.
inline bool GenerationPlan::NumberOf(const TKRVVariable& variable, double& number, bool* formatted) {
  const Variant& value = variable.value_;
  const bool isFormatted = value.kind() == VarKind::Formatted;
  if (!isFormatted && value.kind() != VarKind::Double) return false;
  number = value.toDouble();
  if (formatted) *formatted = isFormatted;
  return true;
}

inline int GenerationPlan::ReadsOf(const Record& record) const {
  const auto at = static_cast<std::size_t>(record.at);
  switch (record.kind) {
    case Kind::NumberPick: return numbers_[at].reads;
    case Kind::TextPick: return texts_[at].reads;
    case Kind::RelativePrime: return relativePrimes_[at].reads;
    case Kind::General: return -1;
    default: return record.at;
  }
}

// Reading evaluates nothing and draws nothing, so that a variable that then draws itself
// reads the same. Bounds read are written over the record's: every read writes them anew.
bool GenerationPlan::ReadForDraw(Record& record) {
  if (UnformattedEvaluation()) return false;  // references then read unformatted values
  if (const int readsAt = ReadsOf(record); readsAt >= 0) {
    const Reads& reads = reads_[static_cast<std::size_t>(readsAt)];
    double truth = 0;
    if (reads.condition >= 0 && (!Read(readings_[static_cast<std::size_t>(reads.condition)], truth) || truth == 0)) {
      return false;
    }
    if (reads.limitCount > 0) {
      const std::span<Limit> limits(limits_.data() + reads.firstLimit, static_cast<std::size_t>(reads.limitCount));
      for (Limit& limit : limits) {
        if (limit.reading >= 0 && !Read(readings_[static_cast<std::size_t>(limit.reading)], limit.bound)) return false;
      }
      if (!BoundsOf(limits, reads.eps, record)) return false;
      if (record.kind == Kind::WholeNumber && !DrawsWholeNumbers(record)) return false;
      if (record.kind == Kind::RealNumber && !(std::isfinite(record.lo) && std::isfinite(record.hi))) return false;
    }
  }
  return record.kind != Kind::NumberPick || ReadInclusions(numbers_[static_cast<std::size_t>(record.at)], record);
}

// As a draw reads the variables: their values as they stand, without drawing them.
inline bool GenerationPlan::Read(const Reading& reading, double& value) {
  switch (reading.kind) {
    case ReadingKind::Reference: return NumberOf(*reading.variable, value);
    case ReadingKind::Operation: return ReadOperation(reading, value);
    case ReadingKind::Formula: return RunFormula(reading, value);
  }
  return false;
}

// The operation as the formula's run computes it, to the bit.
inline bool GenerationPlan::ReadOperation(const Reading& reading, double& value) {
  RealFormula::Number read;
  if (!NumberOf(*reading.variable, read.number, &read.formatted)) return false;
  const RealFormula::OneOperation& operation = reading.operation;
  const RealFormula::Number constant{operation.constant, operation.constantFormatted};
  const RealFormula::Number& left = operation.referenceFirst ? read : constant;
  const RealFormula::Number& right = operation.referenceFirst ? constant : read;
  try {
    if (operation.compares) {
      const auto op = static_cast<VarCompareOp>(operation.op);
      value = VarCompareReals(op, left.number, left.formatted, right.number, right.formatted) ? 1 : 0;
    } else {
      value = VarRealArithmetic(static_cast<VarOp>(operation.op), left.number, right.number);
    }
    return true;
  } catch (const std::exception&) {
    return false;  // the evaluation raises the failure as the variable reports it
  }
}

bool GenerationPlan::RunFormula(const Reading& reading, double& value) {
  TKRVVariable* const* variables = readVariables_.data() + reading.first;
  RealFormula::Number* numbers = readNumbers_.data() + reading.first;
  for (int i = 0; i < reading.count; ++i) {
    if (!NumberOf(*variables[i], numbers[i].number, &numbers[i].formatted)) return false;
  }
  try {
    return formulaSteps_.Run(formulas_[static_cast<std::size_t>(reading.formula)], numbers, value);
  } catch (const std::exception&) {
    return false;  // the evaluation raises the failure as the variable reports it
  }
}

// Bare digits of two whole numbers are the same text when the numbers are equal ("0" for
// both zeros).
inline bool GenerationPlan::Excludes(const NumberList& list, double shown) const {
  const auto first = excludedShown_.begin() + list.excludedAt;
  return std::binary_search(first, first + list.excludedCount, shown);
}

// The positions left are the fixed ones and the references read, in the list's order;
// they are listed again only when a reference's exclusion changed since the last read.
bool GenerationPlan::ReadInclusions(NumberList& list, const Record& record) {
  if (list.readCount == 0) return true;
  bool keptHolds = list.keptRead;
  const auto fail = [&] {
    list.keptRead = keptHolds;
    return false;
  };
  for (int r = 0; r < list.readCount; ++r) {
    const auto i = static_cast<std::size_t>(list.first + readAt_[static_cast<std::size_t>(list.readAt + r)]);
    const TKRVVariable& variable = *listReads_[i];
    double x = 0;
    if (!NumberOf(variable, x) || !variable.UnformattedValueIfAny()) return fail();
    const double y = WholeNumberShown(x) + 0.0;  // its text is written once it is picked
    if (!(std::fabs(y) <= kLargestPlannedBound)) return fail();
    listShown_[i] = y;
    const bool excluded = Excludes(list, y);
    if (excluded != static_cast<bool>(listExcluded_[i])) {
      listExcluded_[i] = excluded;
      keptHolds = false;
    }
    if (excluded) continue;
    if (!(record.lo <= y && y <= record.hi) || record.checks.Fail(y)) return fail();
  }
  if (!keptHolds) ListKept(list);
  list.keptRead = true;
  return list.keptCount > 0;
}

void GenerationPlan::ListKept(NumberList& list) {
  int* kept = listKept_.data() + list.first;
  const int* fixed = listFixedKept_.data() + list.first;
  const int* const fixedEnd = fixed + list.fixedKeptCount;
  int count = 0;
  for (int r = 0; r < list.readCount; ++r) {
    const int at = readAt_[static_cast<std::size_t>(list.readAt + r)];
    if (listExcluded_[static_cast<std::size_t>(list.first + at)]) continue;
    for (; fixed != fixedEnd && *fixed < at; ++fixed) kept[count++] = *fixed;
    kept[count++] = at;
  }
  for (; fixed != fixedEnd; ++fixed) kept[count++] = *fixed;
  list.keptCount = count;
}

// Every number between the bounds passes the limits (DrawsWholeNumbers holds for them).
inline void GenerationPlan::DrawWholeNumber(const Record& record) {
  const double x = std::clamp(RandomReal() * (record.hi - record.lo + 1) + (record.lo - 0.5), record.lo, record.hi);
  record.Variable().SetBareDigits(WholeNumberShown(x));
}

// The first number whose text keeps no needless trailing zero, within the limits.
void GenerationPlan::DrawRealNumber(const Record& record) {
  TKRVVariable& variable = record.Variable();
  for (int attempt = 0; attempt < variable.MaxAttempts(); ++attempt) {
    const double x = record.lo + RandomReal() * (record.hi - record.lo);
    QString& text = variable.NumberRoom();  // written over the last value's text
    double y = WriteNumberReadingBack(*problem_, text, variable.NumberFormat(), x);
    if (DropsTrailingZero(text)) continue;
    if (std::isnan(y)) y = problem_->StrToNumber(text);
    variable.HoldWrittenNumber(y, y);
    if (record.checks.Fail(y)) RaiseRangeExceeded(variable);
    return;
  }
  throw TKRVConstraintException(
      FailureMessage(variable, "Could not find a valid random value for <%1> given its constraints"));
}

// A whole number in the range of int shows as itself.
inline void GenerationPlan::DrawRelativePrime(const Record& record) {
  const PrimeList& list = relativePrimes_[static_cast<std::size_t>(record.at)];
  CheckedWhole(record, primeDraws_[static_cast<std::size_t>(list.draw)].Next());
}

inline void GenerationPlan::CheckedWhole(const Record& record, double shown) {
  TKRVVariable& variable = record.Variable();
  variable.SetBareDigits(shown);
  if (record.checks.Fail(shown + 0.0)) RaiseRangeExceeded(variable);
}

void GenerationPlan::RaiseRangeExceeded(TKRVVariable& variable) {
  variable.ClearValue();
  throw TKRVConstraintException(FailureMessage(variable, "Variable <%1> range was exceeded."));
}

// A fixed value's text is copied and is its own unformatted value (or holds one apart);
// a reference's bare digits are written in the value's room, and its variable gives the
// unformatted value.
inline void GenerationPlan::SetListed(TKRVVariable& variable, const NumberList& list, int position) {
  const auto at = static_cast<std::size_t>(list.first + position);
  const double shown = listShown_[at];
  if (const TKRVVariable* read = listReads_[at]) {
    rtl::WriteFloatToStrFixed(variable.NumberRoom(), shown, 0);
    variable.value_.HoldRoom(shown);
    variable.SetUnformattedValue(*read->UnformattedValueIfAny());
  } else {
    variable.SetNumberCopy(listTexts_[at], shown);
    if (listValueIsShown_[at]) {
      variable.UnformattedIsTheValue();
    } else {
      variable.SetUnformattedValue(listValues_[at]);
    }
  }
}

// The group's position when another variable of the group chose one, else the pick. A
// position picked among those kept passes the limits: a fixed value was checked when
// planned, a reference when read.
void GenerationPlan::DrawNumber(const Record& record) {
  const NumberList& list = numbers_[static_cast<std::size_t>(record.at)];
  const int picked = listKept_[static_cast<std::size_t>(list.first + RandomInt(list.keptCount))];
  TKRVVariable& variable = record.Variable();
  if (list.group < 0) return SetListed(variable, list, picked);
  const TKRVGroupInfo* chosen = ChosenGroup(list.group);
  if (!chosen) {
    SetListed(variable, list, picked);
    AddGroup(variable, list.group, picked, list.count);
    return;
  }
  CheckGroupSize(variable, list.count, *chosen);
  SetListed(variable, list, chosen->chosenIndex);
  const auto at = static_cast<std::size_t>(list.first + chosen->chosenIndex);
  if (record.checks.Fail(listShown_[at])) RaiseRangeExceeded(variable);
  if (listExcluded_[at]) {
    throw TKRVConstraintException(
        FailureMessage(variable, "Value for <%1> determined by groupId is excluded based on exclusion list"));
  }
}

// The list of groups is emptied at every pass and may be added to by variables that draw
// themselves: the slots are looked up again whenever it was edited by any other hand.
inline const TKRVGroupInfo* GenerationPlan::ChosenGroup(int group) {
  if (objects_.GroupEdits() != groupEditsSeen_) LookUpGroups();
  return groups_[static_cast<std::size_t>(group)].chosen;
}

// Most lookups follow the emptying of the list at the start of a pass: none finds anything.
void GenerationPlan::LookUpGroups() {
  const bool none = !objects_.HasGroups();
  for (GroupSlot& slot : groups_) slot.chosen = none ? nullptr : objects_.FindGroup(slot.name);
  groupEditsSeen_ = objects_.GroupEdits();
}

// Called when the record's slot found no entry: the new entry is then the first that the
// slot and the slots of names that compare equal to it find.
void GenerationPlan::AddGroup(const TKRVVariable& variable, int group, int position, int itemCount) {
  const bool inStep = objects_.GroupEdits() == groupEditsSeen_;
  const TKRVGroupInfo* added = &objects_.AddGroup(variable.Group(), position, itemCount);
  if (!inStep) return;
  GroupSlot& slot = groups_[static_cast<std::size_t>(group)];
  slot.chosen = added;
  for (const int other : slot.sameNamed) {
    GroupSlot& o = groups_[static_cast<std::size_t>(other)];
    if (!o.chosen) o.chosen = added;
  }
  groupEditsSeen_ = objects_.GroupEdits();
}

void GenerationPlan::CheckGroupSize(const TKRVVariable& variable, int itemCount, const TKRVGroupInfo& chosen) {
  if (itemCount < chosen.itemCount) {
    throw TKRVConstraintFatalException(
        FailureMessage(variable, "Inclusion set for <%1> does not have same amount of items as others in same group."));
  }
}

// The group's position when another variable of the group chose one, else the pick.
void GenerationPlan::DrawText(const Record& record) {
  TKRVVariable& variable = record.Variable();
  const TextList& list = texts_[static_cast<std::size_t>(record.at)];
  const int source = textKept_[static_cast<std::size_t>(list.first + RandomInt(list.keptCount))];
  const TKRVGroupInfo* chosen = list.group >= 0 ? ChosenGroup(list.group) : nullptr;
  if (!chosen) {
    if (list.group >= 0) AddGroup(variable, list.group, source, list.count);
    variable.SetTextValue(textTexts_[static_cast<std::size_t>(list.first + source)]);
    return;
  }
  CheckGroupSize(variable, list.count, *chosen);
  const auto position = static_cast<std::size_t>(list.first + chosen->chosenIndex);
  if (const Variant& value = textValues_[position]; value.isString()) {
    variable.SetTextValue(value.asString());  // the same value, its text assigned in place
  } else {
    variable.SetValue(value);
  }
  if (textExcludedAnyCase_[position]) {
    throw TKRVConstraintException(
        FailureMessage(variable, "Value for <%1> determined by groupId is excluded base on exclusion list"));
  }
}

std::unique_ptr<TKRVGenerationPlan> MakeGenerationPlan(TKRVObjectManager& objects) {
  return std::make_unique<GenerationPlan>(objects);
}

}  // namespace krv
