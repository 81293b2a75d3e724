#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/xml/kept_keywords.h"
#include "document/message.h"
#include "expr/expression.h"

namespace krv {

class TKRVSDGrapher;

// The kinds a required object may have ("type" of "reqobject"); the index is the kind code.
enum TKRVSDKind {
  sdkLine = 0,
  sdkCircle = 1,
  sdkParabola = 2,
  sdkPoint = 3,
  sdkTriangle = 4,
  sdkRectangle = 5,
  sdkPolygon = 6,
  sdkCurve3 = 7,
  sdkCurve4 = 8,
  sdkLineOrCurve = 9,
  sdkArrow1 = 10,
  sdkArrow2 = 11,
  sdkRegion = 12,
  sdkPolyline = 13,
};

// "line", "circle", ... "polyline", in kind-code order.
const QStringList& SDKindKeywords();
// "grid", "none", "custom".
const QStringList& SDSnapKeywords();
// The edit-object type word of the object a kind stands for in rules ("line" for
// "lineorcurve").
QString SDKindEditType(int kind);
// The graph editor's kind bits of a required kind (the parabola both orientations,
// "lineorcurve" line and both curves; polygon none).
int SDKindMask(int kind);

// An object the student must draw: its name in rules, its kind, the label and line
// style the drawing must carry, and a condition that switches it on.
class TKRVSDObject {
 public:
  explicit TKRVSDObject(TKRVSDGrapher& grapher);

  QString Name;
  int Kind = sdkLine;
  bool RequireLabel = false;
  QString Label;
  bool Dashed = false;
  bool ShowPoints = false;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;
  // Names no object: rejects "@" references.
  TKRVExpression ActiveCondition;

  // True for a blank condition; an evaluation error raises "Required object active
  // condition error: " + its message.
  bool ActiveConditionHolds();
};

// A rule on the drawing: a feedback message whose condition is the test and whose
// steps are the feedback, and a condition that switches the rule on.
class TKRVSDRule {
 public:
  explicit TKRVSDRule(TKRVSDGrapher& grapher);

  TKRVSDGrapher& Grapher;
  TKRVMessage Message;
  TKRVExpression ActiveCondition;

  // The test's text (the message's condition).
  const QString& GetCondition() const { return Message.Condition(); }
  // True for a blank condition; an evaluation error raises "Active condition error: " +
  // its message.
  bool ActiveConditionHolds();
};

}  // namespace krv
