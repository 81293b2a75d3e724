/*
 * Evaluates and stores the coordinate texts of a defining point, and finds the drawn-object
 * interface of a graph part.
 */
#include "graph/editable_graph_object.h"

#include "core/number_mask.h"
#include "graph/graph_part.h"
#include "platform/rtl/convert.h"

namespace krv {

double TQXGraphExprPt::Evaluate(const QString& text) const {
  return OnEvaluate ? OnEvaluate(text) : rtl::StrToFloat(text);
}

// Overwrites any expression held before, and rounds: 12.3456 becomes "12.35".
void TQXGraphExprPt::SetX(double x) { XText = FormatSignificant(4, x); }
void TQXGraphExprPt::SetY(double y) { YText = FormatSignificant(4, y); }

void TQXGraphExprPt::SetXY(TQXGraphPt pt) {
  SetX(pt.X);
  SetY(pt.Y);
}

void TQXGraphExprPt::Assign(const TQXGraphExprPt& source) {
  XText = source.XText;
  YText = source.YText;
}

// A null part gives null too.
IEditableGraphObject* AsEditableObject(TQXGraphPart* part) { return dynamic_cast<IEditableGraphObject*>(part); }

}  // namespace krv
