/*
 * Registers the object kinds a grapher exercise needs, wraps an objects fragment in a complete
 * document to load it, and cuts the same fragment out of the saved bytes. Loading registers first,
 * so a test need not.
 */
#include "sd_grapher_support.h"

#include "document/object_kinds.h"
#include "document/stand_in_object.h"
#include "expr/expression_services.h"
#include "expr/variable.h"
#include "graph/graph_objects_registry.h"

namespace krv::test {

void RegisterGrapherKinds() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  registerStandInObjects();
  registerExpressionServices();
  registerVariableObjects();
  registerGraphObjects();
  RegisterObjectFactory(ObjectKind::XYGraph, [] { return std::make_unique<FakeXYGraph>(); });
}

std::unique_ptr<TKRVProblem> LoadGrapherProblem(const QString& objects) {
  RegisterGrapherKinds();
  auto problem = std::make_unique<TKRVProblem>();
  problem->LoadFromBytes(("<krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8());
  return problem;
}

QString WrittenObjects(TKRVProblem& problem) {
  const QString text = QString::fromUtf8(problem.SaveToBytes());
  const qsizetype start = text.indexOf(QLatin1String("<objects>"));
  const qsizetype end = text.indexOf(QLatin1String("</objects>"));
  // The 9 is the length of "<objects>"; a text lacking either tag comes back whole, not as an
  // empty string.
  return start < 0 || end < 0 ? text : text.mid(start + 9, end - start - 9).trimmed();
}

}  // namespace krv::test
