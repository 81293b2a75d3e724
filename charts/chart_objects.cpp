#include "charts/chart_objects.h"

#include <memory>

#include "charts/bar_chart.h"
#include "charts/data_grapher_window.h"
#include "charts/interactions_window.h"
#include "charts/number_line.h"
#include "charts/number_line_cursor.h"
#include "charts/pie_chart.h"
#include "charts/xy_cursor.h"
#include "charts/xy_graph.h"
#include "document/borrowed_services.h"
#include "document/object_kinds.h"
#include "graph/xy_graph_control.h"

namespace krv {

namespace {

// The given window when it is of the wanted kind, else a new one; bound to the graph and
// its control and shown without modality.
QWidget* ShowInteractionWindow(TKRVProblem&, TKRVInteractionWindow kind, TKRVNamedObject& object, QWidget* control,
                               QWidget* window) {
  auto* graph = dynamic_cast<TKRVXYGraph*>(&object);
  if (!graph) return window;
  auto* graphControl = dynamic_cast<TKRVXYGraphControl*>(control);
  QWidget* shown = nullptr;
  if (kind == TKRVInteractionWindow::DataGrapher) {
    auto* grapher = dynamic_cast<TfrmDataGrapher*>(window);
    if (!grapher) grapher = new TfrmDataGrapher();
    grapher->SetGraph(*graph, graphControl);
    shown = grapher;
  } else {
    auto* interactions = dynamic_cast<TfrmInteractions*>(window);
    if (!interactions) interactions = new TfrmInteractions();
    interactions->Setup(*graph, graphControl);
    shown = interactions;
  }
  // A window without owner is blocked while a modal window (the builder's preview) shows
  // the graph: it belongs to the graph's window, as a tool window of its own.
  QWidget* owner = control ? control->window() : nullptr;
  if (owner == shown) owner = nullptr;
  if (shown->parentWidget() != owner) shown->setParent(owner, shown->windowFlags());
  shown->show();
  shown->raise();
  return shown;
}

}  // namespace

void registerChartObjects() {
  RegisterObjectFactory(ObjectKind::XYGraph, [] { return std::make_unique<TKRVXYGraph>(); });
  RegisterObjectFactory(ObjectKind::NumberLine, [] { return std::make_unique<TKRVNumberLine>(); });
  RegisterObjectFactory(ObjectKind::PieChart, [] { return std::make_unique<TKRVPieChart>(); });
  RegisterObjectFactory(ObjectKind::BarChart, [] { return std::make_unique<TKRVBarChart>(); });
  borrowedServices().charts.showInteractionWindow = ShowInteractionWindow;
  RegisterObjectFactory(ObjectKind::XYCursor, [] { return std::make_unique<TKRVXYCursor>(); });
  RegisterObjectFactory(ObjectKind::NumberLineCursor, [] { return std::make_unique<TKRVNumberLineCursor>(); });
}

}  // namespace krv
