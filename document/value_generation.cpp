#include "document/value_generation.h"

#include <QStringList>
#include <algorithm>
#include <ctime>
#include <exception>
#include <limits>
#include <utility>

#include "core/float_checks.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/build_slowdown.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

constexpr int kMaxPasses = 50;
// The pass loop reads the clock after this many objects and at the end of every pass:
// an object's own long loops read it themselves (CheckBudgetLeft), so the deadline is
// noticed at most a few objects late, and a pass that ends past it still fails.
constexpr int kObjectsPerClockRead = 32;

// The time a generation may take, in nanoseconds.
constexpr std::int64_t kTimeAllowed = std::int64_t(kGenerationSeconds) * kBuildSlowdown * 1'000'000'000;
std::int64_t timeAllowed = kTimeAllowed;

using Budget = GenerationBudgetScope::Budget;

// The budget of the generation under way, when there is one.
Budget* current = nullptr;

// The budget's clock, read at every variable, every sample of a plot and every
// evaluation: the coarse monotonic clock costs a sixth of the precise one, and its few
// milliseconds of grain are nothing beside a budget of seconds.
std::int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QString OverBudgetMessage(const QString& work) {
  return QStringLiteral("%1 takes too much work (more than %2 list elements or %3 seconds)")
      .arg(work)
      .arg(kGenerationElementBudget)
      .arg(kGenerationSeconds);
}

const QString& OverBudgetMessage() {
  static const QString message = OverBudgetMessage(QStringLiteral("Generating the values"));
  return message;
}

[[noreturn]] void RaiseOverBudget(const Budget& budget) {
  static const QString drawing = OverBudgetMessage(QStringLiteral("Drawing"));
  throw TKRVOverBudgetException(budget.drawing ? drawing : OverBudgetMessage());
}

// Whether the budget ran out; running out of time is found here.
bool OverBudget(Budget& budget) {
  if (!budget.overBudget && Now() > budget.deadline) budget.overBudget = true;
  return budget.overBudget;
}

// OverBudget with the clock read only when `readClock`: the flag, which spending and
// the objects' own clock reads set, is read every time.
bool OverBudget(Budget& budget, bool readClock) { return budget.overBudget || (readClock && OverBudget(budget)); }

QString ErrorLine(const TKRVNamedObject& object, const QString& message) {
  return QStringLiteral("Error in variable <%1>: %2").arg(object.Name(), message);
}

// Empties the group list, then rerandomizes (when asked) and resets every object. The
// objects' Rerandomize and ResetValues touch nothing but their own object, so one walk
// does both; the plan, when there is one, empties the variables it draws itself.
void StartGeneration(TKRVObjectManager& objects, TKRVGenerationPlan* plan, bool rerandomize) {
  objects.ClearGroups();
  if (plan) return plan->EmptyValues(rerandomize);
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    TKRVNamedObject& object = *objects.Objects(i);
    if (rerandomize) object.Rerandomize();
    object.ResetValues();
  }
}

// The passes of one generation run; the count is left on the document.
int GeneratePasses(TKRVProblem& problem, bool rerandomize) {
  TKRVObjectManager& objects = problem.ObjectManager();
  // Emptying edits nothing a plan is made of: the plan found here draws every pass.
  TKRVGenerationPlan* plan = objects.GenerationPlan();
  StartGeneration(objects, plan, rerandomize);
  int passes = 0;
  problem.SetGenerationPasses(0);
  const GenerationBudgetScope budget;
  // Logs the failures of the pass and ends the passes with no values.
  const auto stop = [&](const QStringList& errors) {
    for (const QString& line : errors) problem.Log(line);
    objects.ResetAllValues();
    problem.SetGenerationPasses(++passes);
    return passes;
  };
  int untilClockRead = kObjectsPerClockRead;
  while (true) {
    QStringList errors;
    bool lastPass = false;
    for (int i = 0; i < objects.ObjectCount(); ++i) {
      const int runStart = i;
      try {
        if (plan) {
          // The planned draws up to the next clock read in one call: they neither read
          // the clock nor spend, so the budget needs no look between them.
          plan->DrawPlannedRun(i, std::min(objects.ObjectCount() - 1, i + untilClockRead - 1));
          plan->Generate(i);
        } else {
          objects.Objects(i)->Generate();
        }
      } catch (const TKRVCircularReferenceException& e) {
        errors << ErrorLine(*objects.Objects(i), e.message());
        return stop(errors);
      } catch (const TKRVConstraintFatalException& e) {
        lastPass = true;
        errors << ErrorLine(*objects.Objects(i), e.message());
      } catch (const std::exception& e) {
        errors << ErrorLine(*objects.Objects(i), ExceptionMessage(e));
      } catch (...) {
        errors << ErrorLine(*objects.Objects(i), QStringLiteral("Unknown error"));
      }
      untilClockRead -= i - runStart;  // the objects the run drew count toward the clock read
      const bool readClock = --untilClockRead == 0 || i == objects.ObjectCount() - 1;
      if (readClock) untilClockRead = kObjectsPerClockRead;
      if (OverBudget(*current, readClock)) {
        if (errors.isEmpty() || !errors.last().endsWith(OverBudgetMessage())) errors << OverBudgetMessage();
        return stop(errors);
      }
    }
    problem.SetGenerationPasses(++passes);
    if (errors.isEmpty()) return passes;
    if (passes >= kMaxPasses) {
      for (const QString& line : errors) problem.Log(line);
      return passes;
    }
    objects.ResetAllValues();
    if (lastPass) return passes;
  }
}

}  // namespace

GenerationBudgetScope::GenerationBudgetScope(bool always) : outer_(current), opened_(always || !current) {
  if (!opened_) return;
  budget_.deadline = Now() + timeAllowed;
  current = &budget_;
}

GenerationBudgetScope::~GenerationBudgetScope() {
  if (opened_) current = outer_;
}

DrawingBudgetScope::DrawingBudgetScope() : GenerationBudgetScope(!current || !current->drawing) {
  budget_.drawing = true;
}

void SetGenerationTimeAllowed(std::int64_t nanoseconds) { timeAllowed = nanoseconds; }

void ResetGenerationTimeAllowed() { timeAllowed = kTimeAllowed; }

std::int64_t GenerationElementsLeft() {
  if (!current) return std::numeric_limits<std::int64_t>::max();
  CheckBudgetLeft();
  return kGenerationElementBudget - current->spent;
}

void CheckBudgetLeft() {
  if (current && OverBudget(*current)) RaiseOverBudget(*current);
}

void SpendGenerationElements(std::int64_t count) {
  if (current) current->spent += count;
}

void SpendElementsMade(std::int64_t count) {
  if (!current) return;
  if (count > GenerationElementsLeft()) RaiseGenerationOverBudget();
  current->spent += count;
}

void RaiseGenerationOverBudget() {
  if (!current) throw TKRVOverBudgetException(OverBudgetMessage());
  current->overBudget = true;
  RaiseOverBudget(*current);
}

void TKRVObjectManager::ResetAllValues() {
  ClearGroups();
  if (generationPlan_ && generationPlan_->Holds(*this)) return generationPlan_->EmptyValues(false);
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->ResetValues();
}

namespace {
TKRVGenerationPlanMaker planMaker = nullptr;
}  // namespace

void RegisterGenerationPlanMaker(TKRVGenerationPlanMaker maker) { planMaker = maker; }

TKRVGenerationPlan* TKRVObjectManager::GenerationPlan() {
  if (!planMaker) return nullptr;
  if (!generationPlan_ || !generationPlan_->Holds(*this)) generationPlan_ = planMaker(*this);
  return generationPlan_.get();
}

void TKRVObjectManager::RerandomizeAll() {
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->Rerandomize();
}

namespace {
int GenerateInDocument(TKRVObjectManager& objects, bool rerandomize) {
  TKRVProblem* problem = objects.Problem();
  if (!problem) {
    if (rerandomize) objects.RerandomizeAll();
    return 0;
  }
  // Values must not depend on the rounding mode a caller left behind.
  const RoundToNearestGuard rounding;
  return GeneratePasses(*problem, rerandomize);
}
}  // namespace

int TKRVObjectManager::GenerateValues() { return GenerateInDocument(*this, false); }

int TKRVObjectManager::GenerateNewValues() { return GenerateInDocument(*this, true); }

int GenerateValues(TKRVProblem& problem) {
  if (!problem.BuilderOwned()) problem.ActivityLog().clear();
  problem.SetAttempted(false);
  return problem.ObjectManager().GenerateNewValues();
}

}  // namespace krv
