#include "charts/chart_objects.h"

#include <memory>

#include "charts/bar_chart.h"
#include "charts/pie_chart.h"
#include "charts/xy_cursor.h"
#include "charts/xy_graph.h"
#include "document/object_kinds.h"

namespace krv {

void registerChartObjects() {
  RegisterObjectFactory(ObjectKind::XYGraph, [] { return std::make_unique<TKRVXYGraph>(); });
  RegisterObjectFactory(ObjectKind::PieChart, [] { return std::make_unique<TKRVPieChart>(); });
  RegisterObjectFactory(ObjectKind::BarChart, [] { return std::make_unique<TKRVBarChart>(); });
  RegisterObjectFactory(ObjectKind::XYCursor, [] { return std::make_unique<TKRVXYCursor>(); });
}

}  // namespace krv
