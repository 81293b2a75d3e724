#include "document/value_generation.h"

#include <QStringList>
#include <exception>

#include "core/float_checks.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

constexpr int kMaxPasses = 50;

QString ErrorLine(const TKRVNamedObject& object, const QString& message) {
  return QStringLiteral("Error in variable <%1>: %2").arg(object.Name(), message);
}

// The passes of one generation run; the count is left on the document.
int GeneratePasses(TKRVProblem& problem) {
  TKRVObjectManager& objects = problem.ObjectManager();
  objects.ResetAllValues();
  int passes = 0;
  problem.SetGenerationPasses(0);
  while (true) {
    QStringList errors;
    bool lastPass = false;
    for (int i = 0; i < objects.ObjectCount(); ++i) {
      TKRVNamedObject& object = *objects.Objects(i);
      try {
        object.Generate();
      } catch (const TKRVCircularReferenceException& e) {
        errors << ErrorLine(object, e.message());
        for (const QString& line : errors) problem.Log(line);
        objects.ResetAllValues();
        problem.SetGenerationPasses(++passes);
        return passes;
      } catch (const TKRVConstraintFatalException& e) {
        lastPass = true;
        errors << ErrorLine(object, e.message());
      } catch (const std::exception& e) {
        errors << ErrorLine(object, ExceptionMessage(e));
      } catch (...) {
        errors << ErrorLine(object, QStringLiteral("Unknown error"));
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

void TKRVObjectManager::ResetAllValues() {
  ClearGroups();
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->ResetValues();
}

void TKRVObjectManager::RerandomizeAll() {
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->Rerandomize();
}

int TKRVObjectManager::GenerateValues() {
  TKRVProblem* problem = Problem();
  if (!problem) return 0;
  // Values must not depend on the rounding mode a caller left behind.
  const RoundToNearestGuard rounding;
  return GeneratePasses(*problem);
}

int GenerateValues(TKRVProblem& problem) {
  if (!problem.BuilderOwned()) problem.ActivityLog().clear();
  problem.SetAttempted(false);
  problem.ObjectManager().RerandomizeAll();
  return problem.ObjectManager().GenerateValues();
}

}  // namespace krv
