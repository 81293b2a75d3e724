#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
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
  void EmptyValues(bool rerandomize) override;

  // How many records draw from the plan rather than generating their object.
  int PlannedCount() const;

 private:
  enum class Kind : std::uint8_t { General, WholeNumber, RealNumber, RelativePrime, NumberPick, TextPick };
  struct Record {
    Kind kind = Kind::General;
    int list = -1;  // the record's entry in relativePrimes_, numbers_ or texts_
    int reads = -1;  // its entry in reads_ when it reads other variables at each draw
    bool grouped = false;  // the variable has a group
    int group = -1;  // its entry in groups_ when grouped
    bool readsAtDraw = false;  // it reads other variables at each draw
    TKRVNamedObject* object = nullptr;
    TKRVVariable* variable = nullptr;  // set for every kind but General
    // The bounds and limits: fixed, or those of the last draw when its limits read them.
    double lo = 0;
    double hi = 0;
    TKRVMergedConstraint::LimitChecks checks;
  };
  // A text list of fixed values: each inclusion's value and text, the positions the
  // exclusions leave, and whether an exclusion matches an inclusion in any case.
  struct TextList {
    std::vector<Variant> values;
    std::vector<QString> texts;
    std::vector<int> kept;
    std::vector<char> excludedAnyCase;
  };

  // A number list within the bounds, shown as bare digits: each inclusion's value, text
  // and shown number, the positions the exclusions leave, and whether an exclusion
  // removes an inclusion. An inclusion that is a lone reference to a number variable
  // (`reads`, null for a fixed value) has its number and exclusion read again at each
  // draw, and the positions left with it; its text is written when it is picked.
  struct NumberList {
    std::vector<Variant> values;
    std::vector<QString> texts;
    std::vector<double> shown;
    std::vector<int> kept;
    std::vector<char> excluded;
    std::vector<TKRVVariable*> reads;
    std::vector<int> readAt;  // the positions of the references
    std::vector<int> fixedKept;  // the fixed values' positions the exclusions leave
    std::vector<double> excludedShown;  // the numbers the exclusions show, in order
    // A fixed value that is itself the formatted number the variable then holds, so that
    // it stands for its own unformatted value.
    std::vector<char> valueIsShown;
    bool keptRead = false;  // `kept` holds the positions left by the references last read
    // An exclusion shows the same bare digits.
    bool Excludes(double shown) const;
  };

  // An expression read from number variables at each draw: a lone reference's number,
  // or a formula run on the numbers of the variables it refers to (one for each of the
  // formula's references).
  struct Reading {
    RealFormula formula;  // not compiled for a lone reference
    std::vector<TKRVVariable*> variables;
    std::vector<RealFormula::Number> numbers;  // room for the numbers read
  };
  // A limit and its bound: fixed, or read again at each draw when it has a reading.
  struct Limit {
    TKRVLimitType type{};
    double bound = 0;
    std::optional<Reading> reading;
  };
  // What a record reads of other variables at each draw: its condition, and its limits
  // in order when one of them reads a variable (else the record holds its bounds).
  struct Reads {
    std::optional<Reading> condition;
    std::vector<Limit> limits;
    double eps = 1;  // the spacing of the variable's numbers
  };
  // A group name the planned variables give, with the object manager's entry for it as
  // FindGroup finds it, kept while the list of groups is not edited behind the plan.
  struct GroupSlot {
    QString name;
    const TKRVGroupInfo* chosen = nullptr;
    std::vector<int> sameNamed;  // the other slots whose lookups find an entry of this name
  };

  Record Planned(TKRVNamedObject& object);
  int GroupSlotOf(const QString& name);
  // The expression as a reading of number variables; false when it is none.
  bool PlanReading(TKRVExpression& holder, Reading& reading) const;
  TKRVVariable* NumberVariableNamed(const QString& name) const;
  bool PlanCondition(TKRVExpression& condition, Reads& reads) const;
  // The bounds the limits give, as a draw computes them, or the limits kept in `reads`
  // when one of them reads a variable; false when a limit is neither fixed nor such a
  // reading, or fixed bounds conflict.
  bool PlanBounds(TKRVConstraint& constraint, double eps, Record& record, Reads& reads);
  bool PlanNumberList(TKRVConstraint& constraint, Record& record);
  bool PlanNumber(TKRVVariable& variable, Record& record, Reads& reads);
  bool PlanReal(TKRVVariable& variable, Record& record, Reads& reads);
  bool PlanText(TKRVVariable& variable, Record& record);

  // The record as this draw reads it (its condition holds, its bounds read, its list's
  // readings taken); false when the variable must draw itself.
  bool ReadForDraw(Record& record);
  static bool Read(Reading& reading, double& value);
  static bool NumberOf(const TKRVVariable& variable, double& number, bool* formatted = nullptr);
  // Narrows [lo, hi] by the limits as a draw does; false when the bounds conflict.
  static bool BoundsOf(const std::vector<Limit>& limits, double eps, Record& record);
  // Reads the list's lone references; false when one is no whole number the plan
  // shows, or leaves the bounds, or has no unformatted value to give.
  static bool ReadInclusions(NumberList& list, const Record& record);
  // The positions the exclusions leave, fixed values and references read, in order.
  static void ListKept(NumberList& list);
  void DrawRecord(const Record& record);
  // A whole-number draw between the record's bounds shows bare digits that pass its limits.
  static bool DrawsWholeNumbers(const Record& record);

  void DrawWholeNumber(const Record& record);
  void DrawRealNumber(const Record& record);
  void DrawRelativePrime(const Record& record);
  void DrawNumber(const Record& record);
  void DrawText(const Record& record);
  // Sets the listed number at `position` and checks it against the record's limits.
  void SetListedNumber(const Record& record, NumberList& list, int position);
  // Clears the value and reports that it is out of range.
  [[noreturn]] static void RaiseRangeExceeded(TKRVVariable& variable);
  // The entry of the record's group that FindGroup finds, null when none.
  const TKRVGroupInfo* ChosenGroup(const Record& record);
  void LookUpGroups();
  // Records the variable's pick as its group's choice.
  void AddGroup(const Record& record, int position, int itemCount);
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
  std::vector<RelativePrimeDraw> relativePrimes_;
  std::vector<NumberList> numbers_;
  std::vector<TextList> texts_;
  std::vector<Reads> reads_;
  std::vector<GroupSlot> groups_;
  std::uint64_t groupEditsSeen_ = 0;  // the object manager's GroupEdits the slots follow
  // The objects in order for EmptyValues, listed at its first call: a planned variable is
  // emptied by the plan, any other object (null `planned`) by its own calls.
  struct Emptied {
    TKRVNamedObject* object;
    TKRVVariable* planned;
  };
  std::vector<Emptied> emptied_;
};

// A new GenerationPlan of the objects: the document's maker of plans (registered with
// the variables).
std::unique_ptr<TKRVGenerationPlan> MakeGenerationPlan(TKRVObjectManager& objects);

}  // namespace krv
