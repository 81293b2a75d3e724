// `krvtool render --dump` of a placed figure: per element, back to front,
// "element TAG NAME points=X,Y;..." in window pixels.
#include <ostream>

#include "figure/figure.h"
#include "figure/figure_control.h"
#include "figure/figure_dump.h"
#include "krvtool/command.h"
#include "krvtool/render_kinds.h"

namespace krv::tool {

namespace {

void DumpFigure(QWidget& control, TKRVNamedObject& object, std::ostream& out) {
  auto* figure = dynamic_cast<fig::TKRVFigure*>(&object);
  auto* figureControl = dynamic_cast<fig::TFigureControl*>(&control);
  if (!figure || !figureControl) return;
  for (const QString& line : fig::DumpFigureElements(*figure, figureControl->ViewPort())) printLine(out, line);
}

}  // namespace

}  // namespace krv::tool

KRV_RENDER_KIND(krv::ObjectKind::Figure, krv::tool::DumpFigure)
