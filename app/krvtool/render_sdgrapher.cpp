// `krvtool render` of a drawing grapher: its "output" and "response" views dump as XY
// graphs do; its enlarged view is the Graph Window, opened through its button.
#include <QDialog>
#include <ostream>

#include "graph/sd_grapher.h"
#include "graph/sdgrapher_window.h"
#include "graph/xy_graph_control.h"
#include "krvtool/graph_dump.h"
#include "krvtool/render_kinds.h"

namespace krv::tool {

namespace {

void DumpSDGrapherView(QWidget& widget, TKRVNamedObject&, std::ostream& out) {
  auto* control = dynamic_cast<TKRVXYGraphControl*>(&widget);
  if (!control) return;
  DumpPlotRect(out, *control);
  DumpAxesAndParts(out, *control, false);
}

void OpenGraphWindow(QWidget&, TKRVNamedObject& object) {
  if (auto* grapher = dynamic_cast<TKRVSDGrapher*>(&object)) grapher->ButtonClick();
}

QWidget* GraphWindowControl(QDialog& window) {
  auto* graphWindow = dynamic_cast<TfrmSDGrapher*>(&window);
  return graphWindow ? &graphWindow->GraphControl() : nullptr;
}

}  // namespace

}  // namespace krv::tool

KRV_RENDER_KIND(krv::ObjectKind::SDGrapher, krv::tool::DumpSDGrapherView, krv::tool::OpenGraphWindow,
                krv::tool::GraphWindowControl)
