// `krvtool render --dump` of a placed number line: "plot", the axes with their ticks,
// and one "part" line per part, each interval followed by its "interval" line.
#include <ostream>

#include "charts/number_line_control.h"
#include "krvtool/graph_dump.h"
#include "krvtool/render_kinds.h"

namespace krv::tool {

namespace {

void DumpNumberLine(QWidget& widget, TKRVNamedObject&, std::ostream& out) {
  if (auto* line = dynamic_cast<TQXNumberLine*>(&widget)) DumpGraphGeometry(out, *line, false);
}

}  // namespace

}  // namespace krv::tool

KRV_RENDER_KIND(krv::ObjectKind::NumberLine, krv::tool::DumpNumberLine)
