#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/numeric_routines.h"
#include "core/variant.h"
#include "document/object_manager.h"
#include "expr/variable_generator.h"

namespace krv {

class TKRVNamedObject;
class TKRVProblem;
class TKRVVariable;

// The generation plan of a document's objects: one compact record per object, in
// generation order. A variable whose constraint is made only of fixed values draws from
// what its record holds (bounds evaluated, a relative prime's candidates, a text list
// with its exclusions applied): the same random draws, values and failures as its own
// draw, without merging its constraints or reading its expressions again. Any other
// object generates itself (a general record).
class GenerationPlan : public TKRVGenerationPlan {
 public:
  explicit GenerationPlan(TKRVObjectManager& objects);

  bool Holds(const TKRVObjectManager& objects) const override;
  void Generate(int index) override;

  // How many records draw from the plan rather than generating their object.
  int PlannedCount() const;

 private:
  enum class Kind : std::uint8_t { General, WholeNumber, RelativePrime, NumberPick, TextPick };
  struct Record {
    Kind kind = Kind::General;
    int list = -1;  // the record's entry in relativePrimes_, numbers_ or texts_
    bool grouped = false;  // the variable has a group
    TKRVNamedObject* object = nullptr;
    TKRVVariable* variable = nullptr;  // set for every kind but General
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

  // A number list of fixed values within the bounds, shown as bare digits: each
  // inclusion's value, text and shown number, the positions the exclusions leave, and
  // whether an exclusion removes an inclusion.
  struct NumberList {
    std::vector<Variant> values;
    std::vector<QString> texts;
    std::vector<double> shown;
    std::vector<int> kept;
    std::vector<char> excluded;
  };

  Record Planned(TKRVNamedObject& object);
  // The bounds the limits give, as a draw computes them; false when a limit is no fixed
  // value or the bounds conflict.
  bool PlanBounds(TKRVConstraint& constraint, Record& record);
  bool PlanNumberList(TKRVConstraint& constraint, Record& record);
  bool PlanNumber(TKRVVariable& variable, Record& record);
  bool PlanText(TKRVVariable& variable, Record& record);

  void DrawWholeNumber(const Record& record);
  void DrawRelativePrime(const Record& record);
  void DrawNumber(const Record& record);
  void DrawText(const Record& record);
  // Sets the listed number at `position` and checks it against the record's limits.
  void SetListedNumber(const Record& record, const NumberList& list, int position);
  // Clears the value and reports that it is out of range.
  [[noreturn]] static void RaiseRangeExceeded(TKRVVariable& variable);
  // Records the variable's pick as its group's choice.
  void AddGroup(const TKRVVariable& variable, int position, int itemCount);
  // Fails for good when the variable lists fewer items than the group chose among.
  static void CheckGroupSize(const TKRVVariable& variable, int itemCount, const TKRVGroupInfo& chosen);
  static QString FailureMessage(const TKRVVariable& variable, const char* format);
  // Sets the whole number `shown` and checks it against the record's limits.
  void CheckedWhole(const Record& record, double shown);
  static void SetBareDigits(TKRVVariable& variable, double shown);

  TKRVObjectManager& objects_;
  TKRVProblem* problem_;
  std::uint64_t namesVersion_;
  std::uint64_t expressionEdits_;
  std::uint64_t variableEdits_;
  std::vector<Record> records_;
  std::vector<RelativePrimeDraw> relativePrimes_;
  std::vector<NumberList> numbers_;
  std::vector<TextList> texts_;
};

// A new GenerationPlan of the objects: the document's maker of plans (registered with
// the variables).
std::unique_ptr<TKRVGenerationPlan> MakeGenerationPlan(TKRVObjectManager& objects);

}  // namespace krv
