// `krvtool render --dump` of a placed pie or bar chart: the lines DumpChartControl writes.
#include <ostream>

#include "charts/chart_dump.h"
#include "krvtool/command.h"
#include "krvtool/render_kinds.h"

namespace krv::tool {

namespace {

void DumpChart(QWidget& control, TKRVNamedObject&, std::ostream& out) {
  for (const QString& line : DumpChartControl(control)) printLine(out, line);
}

}  // namespace

}  // namespace krv::tool

KRV_RENDER_KIND(krv::ObjectKind::PieChart, krv::tool::DumpChart)
KRV_RENDER_KIND(krv::ObjectKind::BarChart, krv::tool::DumpChart)
