#pragma once

#include <QChar>
#include <QSet>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "core/variant.h"
#include "document/object_lookup.h"
#include "expr/real_program.h"
#include "expr/variable.h"

namespace krv {

class TKRVConstraint;
class TKRVExpression;
class TKRVProblem;
class TKRVVariable;
struct TKRVGroupInfo;
enum class TKRVLimitType;
enum class TKRVVarType;

// A variable's constraints merged for a generation, and what the draws learnt of them.
// The variable keeps the last merge, so that while its constraints stay the same their
// expressions are parsed only once.
struct TKRVMergedConstraint {
  struct Limit {
    TKRVLimitType type;
    QString text;
  };
  struct Texts {
    TKRVProblem* problem = nullptr;
    bool mathValues = false;
    std::vector<Limit> limits;
    std::vector<QString> inclusions;
    std::vector<QString> exclusions;
    bool prime = false;
    QString relativePrime;
  };
  // The texts of the generation under way, pointing into the variable's constraints,
  // merged here so that the lists keep their room from one generation to the next.
  struct Merging {
    struct Limit {
      TKRVLimitType type;
      const QString* text;
    };
    std::vector<Limit> limits;
    std::vector<const QString*> inclusions;
    std::vector<const QString*> exclusions;
    bool prime = false;
    const QString* relativePrime = nullptr;
    // Empties the lists, keeping their room.
    void Clear();
  };
  // A merge of several constraints, made at the first one: the texts they merged into,
  // the room to merge them in, and the constraint built from the texts.
  struct Copy {
    Texts texts;
    Merging merging;
    std::unique_ptr<TKRVConstraint> constraint;
    // `texts` holds what `merging` points to.
    bool Holds() const;
    // Copies the texts `merging` points to into `texts`.
    void TakeTexts(TKRVProblem* problem, bool mathValues);
  };
  std::unique_ptr<Copy> copy;
  // The document and the kind of values `drawn` was merged for.
  TKRVProblem* mergedFor = nullptr;
  bool mergedMathValues = false;
  // What the draws read: the copy's constraint, or the variable's one applying constraint
  // when it reads as one built from its texts would (no copy of it is made nor parsed
  // again).
  TKRVConstraint* drawn = nullptr;
  // How many constraints the variable had at the last merge.
  std::size_t sourceCount = 0;
  // `drawn` sets nothing at all: no limit, list or prime rule.
  bool unconstrained = false;
  // No constraint had a condition when the merge was last made or confirmed, and
  // expressionEditCount counted this then: while it still does, the merge stands
  // without reading the constraints again. Beside the fields above, which a draw reads
  // first, so that a confirmed merge costs one line of memory.
  bool unconditional = false;
  std::uint64_t unconditionalAt = 0;
  // Draws from `merged` from now on: what was known of the last one is forgotten.
  void DrawFrom(TKRVConstraint& merged);

  // A "~name" reference to a variable: the name, its lookup, and the variable found under
  // the lookup's names version.
  struct VariableReference {
    QString name;
    TKRVObjectLookup lookup;
    TKRVVariable* variable = nullptr;
    std::uint64_t namesVersion = 0;
  };
  // An expression whose tree is real arithmetic on constants and references
  // (RealFormula), computed from the numbers of the variables it refers to while they
  // have them, without evaluating the expression. Compiled from the holder's tree `tree`
  // parsed from `text`.
  struct DirectFormula {
    const TKRVExpr* tree = nullptr;
    QString text;
    const TKRVProblem* problem = nullptr;
    RealFormula formula;
    std::vector<VariableReference> references;  // one for each of formula.References()
    std::vector<RealFormula::Number> numbers;   // room for the numbers read
  };

  // What one of the variable's constraints held when `drawn` was merged: whether it
  // applied, and its change count. While every constraint applies or not as then and
  // counts the same, the merge gives the same constraint again and is skipped.
  struct Source {
    bool applies = false;
    TKRVConstraint::Changes changes = 0;
    bool Confirms(const TKRVConstraint& constraint, bool nowApplies) const {
      return applies == nowApplies && (!applies || changes == constraint.ChangeCount());
    }
    void Take(const TKRVConstraint& constraint, bool nowApplies);
  };
  // What is kept of each of the variable's constraints, in one record: a draw reads them
  // all, and most variables have one.
  struct ConstraintState {
    Source source;
    // Whether it applies in the draw under way.
    bool applying = false;
    // Its condition computed without evaluating it, made when first asked for (most
    // constraints have none).
    std::unique_ptr<DirectFormula> condition;
  };
  std::vector<ConstraintState> constraintStates;

  // What a value is checked against: the largest bound of the "gt" limits and of the
  // "ge" ones, the smallest of the "lt" and of the "le" ones, NaN where there is none. A
  // value fails them when it fails any one limit (a NaN bound fails no value).
  struct LimitChecks {
    double gt = std::numeric_limits<double>::quiet_NaN();
    double ge = std::numeric_limits<double>::quiet_NaN();
    double lt = std::numeric_limits<double>::quiet_NaN();
    double le = std::numeric_limits<double>::quiet_NaN();
    // Failing the largest of the lower bounds of a kind is failing one of them, and
    // likewise for the smallest of the upper ones; NaN bounds are left out, as no value
    // fails them.
    void Take(TKRVLimitType type, double bound) {
      if (std::isnan(bound)) return;
      switch (type) {
        case TKRVLimitType::Gt:
          if (!(bound <= gt)) gt = bound;
          break;
        case TKRVLimitType::Ge:
          if (!(bound <= ge)) ge = bound;
          break;
        case TKRVLimitType::Lt:
          if (!(bound >= lt)) lt = bound;
          break;
        case TKRVLimitType::Le:
          if (!(bound >= le)) le = bound;
          break;
      }
    }
    bool Fail(double x) const { return x <= gt || x < ge || x >= lt || x > le; }
  };

  // The value of one of the constraint's expressions, kept from its first evaluation
  // when the expression is a fixed value (TKRVExpression::TreeIsFixedValue); the last
  // value evaluated when it varies (a lone reference's is read from its variable).
  struct KnownValue {
    enum class State { Unread, Fixed, Varies };
    State state = State::Unread;
    Variant value;
    std::optional<QString> text;  // ValueText of a fixed value, once asked for
    std::optional<double> number;  // the number of a fixed value, once read as one
    // What reads a varying value without evaluating the expression, made when the value
    // is first found to vary (most values are fixed, and a generation touches them all).
    struct Varying {
      // A lone "~name" reference, so that the value of a number variable is read directly.
      VariableReference reference;
      // A number computed from the variables it refers to.
      DirectFormula formula;
    };
    std::unique_ptr<Varying> varying;  // set while the state is Varies
  };
  // One for each limit, inclusion and exclusion of `constraint` and its relative prime;
  // made afresh with the constraint.
  struct KnownValues {
    std::vector<KnownValue> limits;
    std::vector<KnownValue> inclusions;
    std::vector<KnownValue> exclusions;
    KnownValue relativePrime;
    // What the limits give when every one is a fixed value, for the spacing `eps`.
    struct FixedBounds {
      double eps;
      double lo;
      double hi;
      LimitChecks checks;
    };
    std::optional<FixedBounds> fixedBounds;
    // A text or math list whose inclusions and exclusions are all fixed values: the
    // positions of the inclusions the exclusions leave, and for each inclusion whether an
    // exclusion matches it in any case (the group's check). Made at the first pick that
    // finds the list fixed.
    struct FixedList {
      bool made = false;
      bool caseSensitive = false;
      std::vector<int> kept;
      std::vector<char> excludedAnyCase;
    };
    FixedList fixedList;
    // A number pick's inclusions as the variable shows them under `listedUnder`: read
    // at every pick, or kept from the first when the inclusion is a fixed value and no
    // prime rule applies; and for a kept one, once every exclusion is fixed, whether an
    // exclusion removes it.
    struct ListedInclusion {
      bool kept = false;
      bool exclusionKnown = false;
      bool excluded = false;
      QString text;
      double shown = 0;
      std::optional<double> readBack;  // ReadBack of a kept one's text, once read
    };
    std::vector<ListedInclusion> listedInclusions;
    // The exclusions as the variable shows them under `listedUnder`, each formatted when
    // first needed, while every exclusion is a fixed value.
    std::vector<std::optional<QString>> listedExclusions;
    // The keys the pick compares with listedExclusions, made when first needed.
    QSet<QString> listedExclusionKeys;
  };
  KnownValues known;
  // Empties `known` for `drawn`: every value is read afresh at the next draw.
  void ForgetKnownValues();

  // What a number's shown text depends on: the variable's type and format and the
  // document's number settings.
  struct ShownSettings {
    TKRVVarType type{};
    TNumberMask mask;
    QChar groupSeparator;
    bool decimalComma = false;
    int currency = 0;
  };
  // The numbers of the listed values (inclusions, exclusions, alternate versions) as the
  // variable shows them, keyed by the number's bits: they come back at every generation.
  // Valid under `shownUnder`; a table of slots (TKRVVariableGenerator::ListedNumber).
  ShownSettings shownUnder;
  // Counts the changes of `shownUnder`: what was shown under it holds while it counts the same.
  std::uint32_t shownChanges = 0;
  struct Listed {
    std::uint64_t bits;
    QString text;
    double shown;  // the number the text shows (TKRVVariableGenerator::ShownValue)
  };
  std::vector<Listed> shown;

  // Room the generator reuses from one generation to the next: the candidates of a pick.
  struct Candidate {
    QString text;
    int source;  // position of the inclusion or initial value it came from
  };
  // The spacing of a real variable's numbers for `epsDecimals` decimals, kept as it is
  // asked for at every generation.
  int epsDecimals = -1;
  double eps = 1;
  std::vector<Candidate> candidates;
  // The exclusions as the variable shows them, formatted during one pick.
  std::vector<std::optional<QString>> excludedTexts;

  // The last relative prime rule drawn from without exclusions, kept while it stays.
  std::optional<RelativePrimeDraw> relativePrimeDraw;
  // The `shownChanges` known.listedInclusions and known.listedExclusions were shown under.
  std::uint32_t listedUnder = 0;
  // The positions of the inclusions a number pick draws from.
  std::vector<int> pickedFrom;
};

// The name of the reference that is the whole of the holder's tree, without a property;
// empty for any other tree.
QString LoneReference(const TKRVExpression& holder);

// A real number's text that ends in a zero the format did not have to write: the draw
// takes another number. Inline: most texts end in another digit, found at once.
inline bool DropsTrailingZero(const QString& text) {
  if (text.isEmpty() || text.back() != u'0') return false;
  const qsizetype dot = text.indexOf(u'.');
  return dot < 0 || dot < text.size() - 1;
}

// Narrows the bounds [lo, hi] of a draw by one limit of bound x; `eps` is the spacing
// of the variable's numbers.
inline void NarrowBounds(TKRVLimitType type, double x, double eps, double& lo, double& hi) {
  switch (type) {
    case TKRVLimitType::Gt:
      if (lo + eps < x) lo = x + eps;
      break;
    case TKRVLimitType::Ge:
      if (x > lo) lo = x;
      break;
    case TKRVLimitType::Lt:
      if (hi - eps > x) hi = x - eps;
      break;
    case TKRVLimitType::Le:
      if (x < hi) hi = x;
      break;
  }
}

// Draws one value for a variable: merges its constraints, then takes an alternate
// version's value, draws a number within the bounds, or picks from the inclusions,
// honouring exclusions, prime rules and the variable's group. Numbers are compared
// as the variable's format shows them. Lives for one generation.
class TKRVVariableGenerator {
 public:
  // Makes a generator for the variable and runs it.
  static void Draw(TKRVVariable& variable);

 private:
  explicit TKRVVariableGenerator(TKRVVariable& variable);

  using Candidate = TKRVMergedConstraint::Candidate;

  // The variable's merged constraint, made at its first generation and kept after.
  static TKRVMergedConstraint& KeptMerge(TKRVVariable& variable);

  void MergeConstraints();
  [[noreturn]] void ThrowUnconstrained() const;
  // Whether the k-th constraint's condition holds.
  bool ConditionHolds(TKRVConstraint& constraint, int k);
  void Remerge(TKRVMergedConstraint& kept, bool mathValues);
  static void MergeOne(TKRVConstraint& constraint, TKRVMergedConstraint::Merging& merged);
  // The one constraint that applies, when it can be drawn from as it stands; null else.
  TKRVConstraint* ServesAsMerged(const TKRVMergedConstraint& kept, bool mathValues) const;
  bool ReadsAsMerged(const TKRVExpression& holder) const;
  static std::unique_ptr<TKRVConstraint> BuildMerged(const TKRVMergedConstraint::Texts& texts);
  bool UsesInitialValues() const;
  void TakeInitialValue();
  int InitialValuePosition(int count);

  void GenerateNumber();
  void ComputeBounds();
  // Reads the limits, which ComputeBounds has not kept.
  void ReadBounds();
  // The spacing of a real variable's numbers: 10^-(decimals + 1).
  double RealSpacing(int decimals);
  int RelativePrimeNumber();
  void PickPrime(int n);
  void DrawRandomNumber();
  void PickNumberInclusion();
  // `chosen` is the group's entry FindGroup gives (null before any variable of the group
  // chose a position).
  void ApplyNumberGroup(int picked, const TKRVGroupInfo* chosen);
  // The exclusions as the variable's format shows them, each formatted when first
  // needed and kept for the rest of one pass over the candidates.
  using FormattedExclusions = std::vector<std::optional<QString>>;
  // The kept room for them, emptied for a new pass.
  FormattedExclusions& EmptiedExclusionTexts();
  bool DrawFromValuesLeft(FormattedExclusions& excluded);
  bool IsExcludedNumber(const QString& text, FormattedExclusions& formatted);
  // Every exclusion formatted, as keys of the texts that compare equal to it.
  QSet<QString> FormattedExclusionKeys(FormattedExclusions& formatted);
  // known.listedInclusions for the pick under way, emptied (with known.listedExclusions)
  // when the shown settings changed.
  std::vector<TKRVMergedConstraint::KnownValues::ListedInclusion>& ListedInclusions();
  // The exclusions' texts for a pick: kept while every exclusion is fixed, else emptied.
  FormattedExclusions& ExclusionTexts();

  // Merges the constraints; true when an alternate version's value was taken.
  bool MergeAndTakeInitialValue();
  void GenerateText();
  void GenerateSymbolic();
  void GenerateMath();
  // Text, symbolic and math pick alike: `textOf` gives a candidate's text from a holder.
  template <typename TextOf>
  int PickListEntry(TextOf textOf, bool caseSensitive, bool fatalWhenEmpty, QString& picked);
  template <typename TextOf>
  void CheckGroupExclusion(const QString& text, TextOf textOf);
  // A text or math pick (PickListEntry over the evaluated texts), drawn from the kept
  // list once every inclusion and exclusion is a fixed value.
  int PickEvaluatedEntry(bool caseSensitive, QString& picked);
  void KeepFixedList(bool caseSensitive);
  // CheckGroupExclusion of the group's inclusion at `position` answered by the kept
  // fixed list; false when there is none.
  bool CheckedByFixedList(int position);
  // The group's position when another variable of the group chose one; -1 (after
  // recording this variable's choice) when it is the first.
  int GroupPosition(int picked) { return GroupPosition(picked, ChosenGroup()); }
  int GroupPosition(int picked, const TKRVGroupInfo* chosen);
  // The entry of the variable's group, null while no variable of the group chose.
  const TKRVGroupInfo* ChosenGroup() const;

  // The number the variable's text shows for x: an integer variable's whole number.
  double ShownValue(double x) const;
  // x as the variable shows it: the ShownValue and its text in the variable's format,
  // with the number the text reads back as when the formatter knows it (NaN otherwise).
  struct ShownNumber {
    QString text;
    double shown;
    double readBack;
    bool readsBackAsItself;  // ReadsBackAsItself(shown)
  };
  // Bare digits are written in the room the variable kept from its last text.
  ShownNumber Shown(double x);
  void TakeDrawnNumber(ShownNumber& number);
  // The number the variable's text of `shown` (a ShownValue) reads back as as the
  // exercise reads numbers; ReadsBackAsItself when that is `shown` itself.
  bool ReadsBackAsItself(double shown) const;
  double ReadBack(const QString& text, double shown) const;
  double ReadBack(const ShownNumber& number) const;
  // ReadBack of a listed inclusion's text, kept with a kept inclusion: its text, and
  // the settings it is read under, stay.
  double ListedReadBack(TKRVMergedConstraint::KnownValues::ListedInclusion& inclusion) const;
  // Sets the value of a text that ReadsBackAsItself as `y`.
  void SetNumberReadingBackAsItself(QString text, double y);
  // A listed value's number shown in the variable's format, remembered between
  // generations.
  const TKRVMergedConstraint::Listed& ListedNumber(double x);
  QString FormatListedNumber(double x) { return ListedNumber(x).text; }
  // Forgets the remembered texts when what they depend on changed; done once per
  // generation, before the first of them is looked up.
  void CheckShownSettings();
  // `y` is the candidate's text read as the exercise reads numbers.
  // `known` is the source's known value, when it is an expression of the merged constraint.
  void SetNumberFromCandidate(const QString& text, double y, TKRVExpression& source,
                              TKRVMergedConstraint::KnownValue* known = nullptr);
  // The unformatted value of a lone reference to a number variable that has its values:
  // that variable's own, which evaluating the expression unformatted reads. Null when
  // the expression must be evaluated.
  const Variant* ReferencedUnformattedValue(const TKRVExpression& source, TKRVMergedConstraint::KnownValue* known);
  // Checks x against the limits ComputeBounds read (inline: every value set is checked).
  void CheckLimits(double x) {
    if (limitChecks_.Fail(x)) RaiseRangeExceeded();
  }
  // Clears the value and reports that it is out of range.
  [[noreturn]] void RaiseRangeExceeded();
  double NumberOf(TKRVExpression& holder);
  // The value of an expression of the merged constraint, whose known value is `known`;
  // it stays with `known` until the expression is evaluated again. The value of a lone
  // reference to a number variable is the variable's own, read without evaluating the
  // expression: it holds while that variable keeps its value.
  const Variant& ValueOf(TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known);
  // The number variable that `known` refers to as a lone reference; null when it refers
  // to nothing of the kind.
  TKRVVariable* ReferencedNumberVariable(TKRVMergedConstraint::KnownValue& known) {
    return known.varying ? ReferencedNumberVariable(known.varying->reference) : nullptr;
  }
  TKRVVariable* ReferencedNumberVariable(TKRVMergedConstraint::VariableReference& reference);
  // The number `holder` evaluates to, computed by `direct` from the numbers of the
  // variables it refers to; false, having read and drawn nothing, when the holder must be
  // evaluated: its tree is no such arithmetic, or a variable has no number yet.
  bool DirectNumber(const TKRVExpression& holder, TKRVMergedConstraint::DirectFormula& direct, double& value) {
    return CompiledDirect(holder, direct) && RunDirect(direct, value);
  }
  // `direct` compiled from the holder's tree, anew when the tree or its text changed;
  // false when the tree is no such arithmetic.
  bool CompiledDirect(const TKRVExpression& holder, TKRVMergedConstraint::DirectFormula& direct);
  // The compiled formula run on the referenced variables' numbers (DirectNumber).
  bool RunDirect(TKRVMergedConstraint::DirectFormula& direct, double& value);
  static const Variant& DrawnValue(const TKRVExpression& holder, TKRVVariable& variable);
  // ValueOf(holder, known).toDouble(); a varying value is read without being kept.
  double NumberValueOf(TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known);
  const Variant& InclusionValue(int index);
  const Variant& ExclusionValue(int index);
  QString EvaluatedText(TKRVExpression& holder, TKRVMergedConstraint::KnownValue& known);
  QString Message(const char* format) const;

  TKRVVariable& variable_;
  TKRVProblem& problem_;
  TKRVConstraint* merged_ = nullptr;  // the variable's merged constraint
  double lo_ = -std::numeric_limits<double>::infinity();
  double hi_ = std::numeric_limits<double>::infinity();
  double eps_ = 1;
  bool shownSettingsChecked_ = false;
  // The limits of the merged constraint, read once per generation: the variables they
  // refer to keep their values while this one is drawn.
  TKRVMergedConstraint::LimitChecks limitChecks_;
  std::vector<Candidate>& candidates_;
};

}  // namespace krv
