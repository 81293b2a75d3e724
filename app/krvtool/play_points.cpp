// `krvtool play --answer` for the point answers on graphs: kept apart from the other
// answer kinds, whose formula headers and the graph's cannot share a file.
#include "charts/point_cursor.h"
#include "document/named_object.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "krvtool/play_answers.h"
#include "platform/errors.h"

namespace krv::tool {

void MoveAnswerPoint(TKRVNamedObject& object, TKRVXYPointCursor* point, double x, double y) {
  if (!point) throw KrvError(QStringLiteral("%1 has no point on a graph").arg(object.Name()));
  point->MoveTo(bsFollow, x, y);
}

void MoveAnswerPointPastEnd(TKRVNamedObject& object, TKRVXYPointCursor* point, bool right) {
  TQXCustomGraph* graph = point ? point->GetGraph() : nullptr;
  if (!graph) throw KrvError(QStringLiteral("%1 has no point on a graph").arg(object.Name()));
  const TQXGraphAxis& axis = graph->AxisX();
  const double past = axis.PixelsToLength(TKRVXYPointCursor::kPastEndPixels);
  point->MoveTo(bsFollow, right ? axis.Maximum() + past : axis.Minimum() - past, 0);
}

}  // namespace krv::tool
