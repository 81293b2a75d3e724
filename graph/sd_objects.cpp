/*
 * Holds the kind tables of required drawing objects and wires rule and object conditions to their
 * grapher. A kind code indexes the keyword list and selects the editor bits that may satisfy it.
 * Each constructor builds its expressions on the grapher's problem and sends name lookups back to
 * the grapher, which must therefore outlive the object or rule. Both active conditions run through
 * one helper, so a blank text and a failure are treated alike.
 */
#include "graph/sd_objects.h"

#include "graph/graph_objects.h"
#include "graph/sd_grapher.h"
#include "platform/errors.h"
#include "platform/exception_message.h"

namespace krv {

const QStringList& SDKindKeywords() {
  static const QStringList words{"line",   "circle", "parabola",    "point",  "triangle", "rectangle", "polygon",
                                 "curve3", "curve4", "lineorcurve", "arrow1", "arrow2",   "region",    "polyline"};
  return words;
}

const QStringList& SDSnapKeywords() {
  static const QStringList words{"grid", "none", "custom"};
  return words;
}

// Codes outside the list fall back to "line" rather than failing: -1 and 14 both give it, as does
// 9 ("lineorcurve"), while 13 gives "polyline".
QString SDKindEditType(int kind) {
  if (kind == sdkLineOrCurve || kind < 0 || kind >= SDKindKeywords().size()) return QStringLiteral("line");
  return SDKindKeywords().at(kind);
}

// Each graph kind is one bit, so a kind that accepts several shapes is an OR of theirs and a drawn
// shape can be tested with a single AND.
int SDKindMask(int kind) {
  auto bit = [](int code) { return 1 << code; };
  switch (kind) {
    case sdkLine: return bit(gkLine);
    case sdkCircle: return bit(gkCircle);
    case sdkParabola: return bit(gkParabolaUpDown) | bit(gkParabolaLeftRight);
    case sdkPoint: return bit(gkPoint);
    case sdkTriangle: return bit(gkTriangle);
    case sdkRectangle: return bit(gkRectangle);
    case sdkCurve3: return bit(gkCurve3);
    case sdkCurve4: return bit(gkCurve4);
    case sdkLineOrCurve: return bit(gkLine) | bit(gkCurve3) | bit(gkCurve4);
    case sdkArrow1: return bit(gkArrow);
    case sdkArrow2: return bit(gkDblArrow);
    case sdkRegion: return bit(gkRegion);
    case sdkPolyline: return bit(gkPolyline);
    default: return 0;  // polygon
  }
}

namespace {

// An active condition: true when blank, else its value; an error names the owner.
bool ActiveHolds(TKRVExpression& condition, const char* errorLead) {
  // Blank text is settled before Evaluate, so an object or rule without a condition is on by
  // default.
  if (condition.Text().trimmed().isEmpty()) return true;
  try {
    return condition.Evaluate().toBool();
  } catch (const std::exception& error) {
    // The lead text is put before the original message so that the reader learns which sort of
    // condition failed.
    throw KrvError(QString::fromLatin1(errorLead) + ExceptionMessage(error));
  }
}

}  // namespace

TKRVSDObject::TKRVSDObject(TKRVSDGrapher& grapher) : ActiveCondition(TKRVExpression::CreateDefault(grapher.Problem())) {
  ActiveCondition.SetOnInputValue([&grapher](const TKRVExprObject& node, const QString& name, const Variant& args,
                                             const QString& property) {
    return grapher.ResolveReference(node, name, args, property);
  });
  ActiveCondition.SetOnNamedObject(
      [&grapher](const TKRVExprObject& node, const QString& name, int count, const QString& property) {
        grapher.RejectReference(node, name, count, property);
      });
}

bool TKRVSDObject::ActiveConditionHolds() {
  return ActiveHolds(ActiveCondition, "Required object active condition error: ");
}

TKRVSDRule::TKRVSDRule(TKRVSDGrapher& grapher)
    : Grapher(grapher), Message(grapher.Problem()), ActiveCondition(TKRVExpression::CreateDefault(grapher.Problem())) {
  TKRVSDGrapher* owner = &grapher;
  // The callbacks capture the grapher and not the rule, so they do not depend on where the rule
  // itself is stored.
  Message.EvaluateCondition = [owner](TKRVProblem&, const QString& condition) {
    return owner->ConditionValue(condition);
  };
  ActiveCondition.SetOnInputValue([owner](const TKRVExprObject& node, const QString& name, const Variant& args,
                                          const QString& property) {
    return owner->ResolveReference(node, name, args, property);
  });
  ActiveCondition.SetOnNamedObject(
      [owner](const TKRVExprObject& node, const QString& name, int count, const QString& property) {
        owner->RejectReference(node, name, count, property);
      });
}

bool TKRVSDRule::ActiveConditionHolds() { return ActiveHolds(ActiveCondition, "Active condition error: "); }

}  // namespace krv
