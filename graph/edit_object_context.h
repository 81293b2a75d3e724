#pragma once

#include <QString>

namespace krv {

class TKRVXYGraphEditObject;

// The axis ranges the edit objects measure in. Without an XY graph both axes run from
// 0 to 10 and HasGraph is false.
struct EditObjectRanges {
  double XMin = 0;
  double XMax = 10;
  double YMin = 0;
  double YMax = 10;
  bool HasGraph = false;
};

// What an edit object asks of the drawing grapher that owns it: the values of its
// point texts, the ranges of the graph it is drawn on, and the objects rules name.
class EditObjectContext {
 public:
  virtual ~EditObjectContext() = default;

  // The value of a point's coordinate text; errors of the expression propagate.
  virtual double EvaluateCoordinate(const QString& text) = 0;
  // Asked anew by every measurement (a check answers from its snapshot).
  virtual EditObjectRanges AxisRanges() = 0;
  // The object a rule names in this grapher, or none.
  virtual TKRVXYGraphEditObject* FindObject(const QString& name) = 0;
  // The drawing grapher of the exercise with that name, or none (also when the object
  // of that name is no drawing grapher).
  virtual EditObjectContext* FindGrapher(const QString& name) = 0;
};

}  // namespace krv
