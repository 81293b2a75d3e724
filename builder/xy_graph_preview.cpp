/*
 * Stores the graph in the control before calling the graph's own SetupControl, which fills the
 * control from it.
 */
#include "builder/xy_graph_preview.h"

#include "charts/xy_graph.h"
#include "graph/xy_graph_control.h"

namespace krv {

TKRVXYGraphControl* NewXYGraphPreview(QWidget* parent) { return new TKRVXYGraphControl(parent); }

void SetupXYGraphPreview(TKRVXYGraph& graph, TKRVXYGraphControl& preview) {
  preview.Graph = &graph;
  graph.SetupControl(preview, false);
}

}  // namespace krv
