// `krvtool render` of a placed XY graph: its --dump lines after "control W H" ("plot",
// "insets L R", "button ne|nw|se|sw X Y W H", then axes, ticks and parts) and its
// enlarged window.
#include <QDialog>
#include <ostream>

#include "charts/xy_graph.h"
#include "charts/xy_grapher_window.h"
#include "graph/sdgrapher_window.h"
#include "graph/xy_graph_control.h"
#include "krvtool/command.h"
#include "krvtool/graph_dump.h"
#include "krvtool/render_kinds.h"
#include "platform/ui/face_button.h"

namespace krv::tool {

namespace {

const char* CornerName(const TKRVXYGraphControl& control) {
  const ui::FaceButton* button = control.ZoomButtonControl();
  const bool right = button->x() + button->width() >= control.width();
  const bool bottom = button->y() > 0;
  return bottom ? (right ? "se" : "sw") : (right ? "ne" : "nw");
}

void DumpXYGraph(QWidget& widget, TKRVNamedObject&, std::ostream& out) {
  auto* control = dynamic_cast<TKRVXYGraphControl*>(&widget);
  if (!control) return;
  DumpPlotRect(out, *control);
  printLine(out, QStringLiteral("insets %1 %2").arg(control->TitleInsetLeft).arg(control->TitleInsetRight));
  if (const ui::FaceButton* button = control->ZoomButtonControl())
    printLine(out, QStringLiteral("button %1 %2 %3 %4 %5")
                       .arg(QLatin1String(CornerName(*control)))
                       .arg(button->x())
                       .arg(button->y())
                       .arg(button->width())
                       .arg(button->height()));
  DumpAxesAndParts(out, *control, false);
}

void OpenEnlargedXYGraph(QWidget&, TKRVNamedObject& object) {
  if (auto* graph = dynamic_cast<TKRVXYGraph*>(&object)) graph->ShowEnlarged();
}

// The graph's own enlarged window, or the Graph Window of a drawing grapher drawn on it.
QWidget* EnlargedXYGraphControl(QDialog& window) {
  if (auto* graphWindow = dynamic_cast<TfrmSDGrapher*>(&window)) return &graphWindow->GraphControl();
  auto* grapher = dynamic_cast<TFrmXYGrapher*>(&window);
  return grapher ? &grapher->Control() : nullptr;
}

}  // namespace

}  // namespace krv::tool

KRV_RENDER_KIND(krv::ObjectKind::XYGraph, krv::tool::DumpXYGraph, krv::tool::OpenEnlargedXYGraph,
                krv::tool::EnlargedXYGraphControl)
