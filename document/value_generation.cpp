#include "document/value_generation.h"

#include <QStringList>
#include <exception>

#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

constexpr int kMaxPasses = 50;

void ResetAllValues(TKRVObjectManager& objects) {
  objects.ClearGroups();
  for (int i = 0; i < objects.ObjectCount(); ++i) objects.Objects(i)->ResetValues();
}

QString ErrorLine(const TKRVNamedObject& object, const QString& message) {
  return QStringLiteral("Error in variable <%1>: %2").arg(object.Name(), message);
}

}  // namespace

int GenerateValues(TKRVProblem& problem) {
  TKRVObjectManager& objects = problem.ObjectManager();
  if (!problem.BuilderOwned()) problem.ActivityLog().clear();
  for (int i = 0; i < objects.ObjectCount(); ++i) objects.Objects(i)->Rerandomize();
  ResetAllValues(objects);
  int passes = 0;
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
        ResetAllValues(objects);
        return passes + 1;
      } catch (const TKRVConstraintFatalException& e) {
        lastPass = true;
        errors << ErrorLine(object, e.message());
      } catch (const std::exception& e) {
        errors << ErrorLine(object, ExceptionMessage(e));
      } catch (...) {
        errors << ErrorLine(object, QStringLiteral("Unknown error"));
      }
    }
    ++passes;
    if (errors.isEmpty()) return passes;
    if (passes >= kMaxPasses) {
      for (const QString& line : errors) problem.Log(line);
      return passes;
    }
    ResetAllValues(objects);
    if (lastPass) return passes;
  }
}

}  // namespace krv
