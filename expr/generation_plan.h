#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/numeric_routines.h"
#include "core/variant.h"
#include "document/object_manager.h"
#include "expr/real_program.h"
#include "expr/variable_generator.h"

namespace krv {

class TKRVNamedObject;
class TKRVProblem;
class TKRVVariable;

// The generation plan of a document's objects: one compact record per object, in
// generation order. A variable with one constraint draws from what its record holds
// (bounds evaluated, a relative prime's candidates, a number or text list with its
// exclusions applied): the same random draws, values and failures as its own draw,
// without merging its constraints or reading its expressions again. What the constraint
// reads of other number variables (a condition, a bound, an inclusion that is a lone
// reference) is resolved once to those variables and read from their values at each
// draw; when a draw finds what it reads is not there (a variable without its value, a
// formula that gives no number, a condition that does not hold) the variable draws
// itself, before anything is drawn. Any other object generates itself (a general record).
class GenerationPlan : public TKRVGenerationPlan {
 public:
  explicit GenerationPlan(TKRVObjectManager& objects);

  bool Holds(const TKRVObjectManager& objects) const override;
  void Generate(int index) override;
  void DrawPlannedRun(int& index, int end) override;
  void EmptyValues(bool rerandomize) override;

  // How many records draw from the plan rather than generating their object.
  int PlannedCount() const;

 private:
  enum class Kind : std::uint8_t { General, WholeNumber, RealNumber, RelativePrime, NumberPick, TextPick };
  // What a draw reads of a record fits one cache line; its list and readings lie in the
  // plan's arrays, in record order.
  struct alignas(64) Record {
    TKRVNamedObject* object = nullptr;  // a TKRVVariable for every kind but General
    // The bounds and limits: fixed, or those of the last draw when its limits read them.
    double lo = 0;
    double hi = 0;
    TKRVMergedConstraint::LimitChecks checks;
    // The record's entry in relativePrimes_, numbers_ or texts_ by its kind; for a whole
    // or real number, its entry in reads_ when it reads other variables (else -1).
    int at = -1;
    Kind kind = Kind::General;
    bool readsAtDraw = false;  // it reads other variables at each draw
    TKRVVariable& Variable() const { return static_cast<TKRVVariable&>(*object); }
  };
  static_assert(sizeof(Record) == 64);
  // A text list of fixed values: its inclusions are the entries from `first` of the
  // text arrays (each value, its text, whether an exclusion matches it in any case), and
  // the positions the exclusions leave are the first `keptCount` of textKept_ from `first`.
  struct TextList {
    int reads = -1;  // its entry in reads_ when it reads other variables (a condition)
    int first = 0;
    int count = 0;
    int keptCount = 0;
    int group = -1;  // its entry in groups_ when the variable has a group
  };

  // A number list within the bounds, shown as bare digits: its inclusions are the
  // entries from `first` of the list arrays (each one's value, text, shown number,
  // whether an exclusion removes it). An inclusion that is a lone reference to a number
  // variable (listReads_, null for a fixed value) has its number and exclusion read again
  // at each draw, and the positions left with it; its text is written when it is picked.
  // The positions left are the first `keptCount` of listKept_ from `first`, those of the
  // fixed values alone the first `fixedKeptCount` of listFixedKept_ from `first`.
  struct NumberList {
    int first = 0;
    int count = 0;
    int keptCount = 0;
    int fixedKeptCount = 0;
    int readAt = 0;  // the positions of the references: readAt_ from here
    int readCount = 0;
    int excludedAt = 0;  // the numbers the exclusions show, in order: excludedShown_ from here
    int excludedCount = 0;
    int reads = -1;  // its entry in reads_ when it reads other variables
    int group = -1;  // its entry in groups_ when the variable has a group
    bool keptRead = false;  // the kept positions are those left by the references last read
  };

  // An expression read from number variables at each draw, in the form decided when it
  // was planned: a lone reference's number; one operation of a reference and a constant,
  // computed straight; or a formula run on the numbers of the variables it refers to (one
  // for each of the formula's references): readVariables_ and readNumbers_ from `first`.
  enum class ReadingKind : std::uint8_t { Reference, Operation, Formula };
  struct Reading {
    ReadingKind kind = ReadingKind::Reference;
    int formula = -1;  // its entry in formulas_ (a Formula)
    TKRVVariable* variable = nullptr;  // the one variable a Reference or Operation reads
    RealFormula::OneOperation operation;  // an Operation's
    int first = 0;
    int count = 0;
  };
  // A limit and its bound: fixed, or read again at each draw when it has a reading.
  struct Limit {
    TKRVLimitType type{};
    int reading = -1;  // its entry in readings_
    double bound = 0;
  };
  // What a record reads of other variables at each draw: its condition, and its limits
  // in order (limits_ from `firstLimit`) when one of them reads a variable (else the
  // record holds its bounds).
  struct Reads {
    int condition = -1;  // its entry in readings_
    int firstLimit = 0;
    int limitCount = 0;
    double eps = 1;  // the spacing of the variable's numbers
  };
  struct PrimeList {
    int draw = 0;  // its entry in primeDraws_
    int reads = -1;  // its entry in reads_ when it reads other variables (a condition)
  };
  // A group name the planned variables give, with the object manager's entry for it as
  // FindGroup finds it, kept while the list of groups is not edited behind the plan.
  struct GroupSlot {
    QString name;
    const TKRVGroupInfo* chosen = nullptr;
    std::vector<int> sameNamed;  // the other slots whose lookups find an entry of this name
  };
  // The sizes of the plan's arrays, so that a variable found unplanned leaves nothing in them.
  struct Sizes;

  Record Planned(TKRVNamedObject& object);
  Sizes SizesNow() const;
  void CutTo(const Sizes& sizes);
  int GroupSlotOf(const QString& name);
  // The expression as a reading of number variables (its entry in readings_); -1 when it is none.
  int PlanReading(TKRVExpression& holder);
  int PlanReadingOf(RealFormula formula, const std::vector<QString>& names);
  TKRVVariable* NumberVariableNamed(const QString& name) const;
  bool PlanCondition(TKRVExpression& condition, Reads& reads);
  // The bounds the limits give, as a draw computes them, or the limits kept in `reads`
  // when one of them reads a variable; false when a limit is neither fixed nor such a
  // reading, or fixed bounds conflict.
  bool PlanBounds(TKRVConstraint& constraint, double eps, Record& record, Reads& reads);
  bool PlanNumberList(TKRVConstraint& constraint, int group, Record& record);
  bool PlanNumber(TKRVVariable& variable, int group, Record& record, Reads& reads);
  bool PlanReal(TKRVVariable& variable, int group, Record& record, Reads& reads);
  bool PlanText(TKRVVariable& variable, int group, Record& record);

  // Draws the record as Generate does; false, having drawn nothing, when its object
  // generates itself.
  bool DrawIfPlanned(Record& record);
  // The record as this draw reads it (its condition holds, its bounds read, its list's
  // readings taken); false when the variable must draw itself.
  bool ReadForDraw(Record& record);
  // The record's entry in reads_, -1 when it reads no other variable.
  int ReadsOf(const Record& record) const;
  bool Read(const Reading& reading, double& value);
  static bool NumberOf(const TKRVVariable& variable, double& number, bool* formatted = nullptr);
  // Narrows [lo, hi] by the limits as a draw does; false when the bounds conflict.
  static bool BoundsOf(std::span<const Limit> limits, double eps, Record& record);
  // Reads the list's lone references; false when one is no whole number the plan
  // shows, or leaves the bounds, or has no unformatted value to give.
  bool ReadInclusions(NumberList& list, const Record& record);
  // The positions the exclusions leave, fixed values and references read, in order.
  void ListKept(NumberList& list);
  // Whether an exclusion of the list shows the same bare digits.
  bool Excludes(const NumberList& list, double shown) const;
  void DrawRecord(const Record& record);
  // A whole-number draw between the record's bounds shows bare digits that pass its limits.
  static bool DrawsWholeNumbers(const Record& record);

  void DrawWholeNumber(const Record& record);
  void DrawRealNumber(const Record& record);
  void DrawRelativePrime(const Record& record);
  void DrawNumber(const Record& record);
  void DrawText(const Record& record);
  // Sets the listed number at `position`, without checking it against the limits.
  void SetListed(TKRVVariable& variable, const NumberList& list, int position);
  // Clears the value and reports that it is out of range.
  [[noreturn]] static void RaiseRangeExceeded(TKRVVariable& variable);
  // The entry of the group's slot that FindGroup finds, null when none.
  const TKRVGroupInfo* ChosenGroup(int group);
  void LookUpGroups();
  // Records the variable's pick as its group's choice (its slot `group`).
  void AddGroup(const TKRVVariable& variable, int group, int position, int itemCount);
  // Fails for good when the variable lists fewer items than the group chose among.
  static void CheckGroupSize(const TKRVVariable& variable, int itemCount, const TKRVGroupInfo& chosen);
  static QString FailureMessage(const TKRVVariable& variable, const char* format);
  // Sets the whole number `shown` and checks it against the record's limits.
  void CheckedWhole(const Record& record, double shown);

  TKRVObjectManager& objects_;
  TKRVProblem* problem_;
  std::uint64_t objectListEdits_;
  std::uint64_t namesVersion_;
  std::uint64_t expressionEdits_;
  std::uint64_t variableEdits_;
  std::vector<Record> records_;
  std::vector<PrimeList> relativePrimes_;
  std::vector<NumberList> numbers_;
  // The number lists' inclusions, list after list.
  std::vector<Variant> listValues_;
  std::vector<QString> listTexts_;
  std::vector<double> listShown_;
  std::vector<TKRVVariable*> listReads_;
  // A fixed value that is itself the formatted number the variable then holds, so that
  // it stands for its own unformatted value.
  std::vector<char> listValueIsShown_;
  std::vector<char> listExcluded_;
  std::vector<int> listKept_;
  std::vector<int> listFixedKept_;
  std::vector<int> readAt_;
  std::vector<double> excludedShown_;
  std::vector<TextList> texts_;
  // The text lists' inclusions, list after list.
  std::vector<Variant> textValues_;
  std::vector<QString> textTexts_;
  std::vector<char> textExcludedAnyCase_;
  std::vector<int> textKept_;
  std::vector<Reads> reads_;
  std::vector<Limit> limits_;
  std::vector<Reading> readings_;
  std::vector<RealFormulaStore::Stored> formulas_;  // where each formula lies in formulaSteps_
  std::vector<TKRVVariable*> readVariables_;
  std::vector<RealFormula::Number> readNumbers_;
  std::vector<GroupSlot> groups_;
  std::uint64_t groupEditsSeen_ = 0;  // the object manager's GroupEdits the slots follow
  // What EmptyValues empties, listed at its first call: the planned variables, emptied by
  // the plan, and the other objects, by their own calls.
  void ListEmptied();
  std::vector<TKRVVariable*> emptiedVariables_;
  std::vector<TKRVNamedObject*> emptiedObjects_;
  bool emptiedListed_ = false;

  // The readings' formulas, stored in the order they were planned (formulas_ tells where
  // each lies): a draw runs them in place.
  RealFormulaStore formulaSteps_;

  // The two ways Read computes a reading other than a lone reference: one operation
  // straight, or a stored formula run in place.
  static bool ReadOperation(const Reading& reading, double& value);
  bool RunFormula(const Reading& reading, double& value);

  // The relative prime draws, one for each rule (number and bounds) the planned variables
  // give, shared by the variables of that rule; their choices listed while the plan has
  // room for them (kListedChoicesRoom in all).
  int PrimeDrawOf(int n, int Min, int Max);
  std::vector<RelativePrimeDraw> primeDraws_;
  std::ptrdiff_t listedChoices_ = 0;
};

// A new GenerationPlan of the objects: the document's maker of plans (registered with
// the variables).
std::unique_ptr<TKRVGenerationPlan> MakeGenerationPlan(TKRVObjectManager& objects);

}  // namespace krv
