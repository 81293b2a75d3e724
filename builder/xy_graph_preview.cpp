#include "builder/xy_graph_preview.h"

#include "charts/xy_graph.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"

namespace krv {

namespace {

double EvaluateOr0(TKRVExpression& expression) {
  try {
    return expression.Evaluate().toDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

void SetupAxis(TQXGraphAxis& axis, TKRVXYAxisSettings& settings, bool calculator) {
  axis.SetMinimum(EvaluateOr0(settings.Min));
  axis.SetMaximum(EvaluateOr0(settings.Max));
  axis.SetTickSpacing(EvaluateOr0(settings.TickSpacing));
  axis.SetLabelSpacing(calculator ? 0 : settings.LabelSpacing);
  axis.SetTitle(calculator ? QString() : settings.Title);
  axis.SetValueFormat(settings.Format);
  axis.SetLocation(static_cast<TQXGraphAxisOrigin>(settings.Location));
  axis.SetOrigin(static_cast<TQXGraphAxisOrigin>(settings.LabelOrigin));
}

}  // namespace

TQXCustomGraph* NewXYGraphPreview(QWidget* parent) { return new TQXXYGraph(parent); }

// Until the graph's live control lands: the axes, title, grid and size of the graph.
void SetupXYGraphPreview(TKRVXYGraph& graph, TQXCustomGraph& preview) {
  static const int kNormal[] = {105, 150, 230, 320};
  static const int kCalculatorHeight[] = {70, 100, 140, 210};
  const bool calculator = graph.Style == 1;
  const int index = graph.SizeIndex();
  int width = graph.CustomWidth;
  int height = graph.CustomHeight;
  if (index >= 0 && index < 4) {
    width = kNormal[index];
    height = calculator ? kCalculatorHeight[index] : width;
  }
  preview.resize(width, height);
  preview.SetIsotropic(!calculator && !graph.Anisotropic);
  preview.SetSquareGraph(!calculator && graph.SquareGraph);
  preview.SetShowGrid(!calculator && graph.ShowGrid);
  preview.SetShowOutline(calculator);
  preview.SetTitle(graph.Title);
  preview.SetTitlePosition(graph.TitleAtBottom ? tpBottom : tpTop);
  SetupAxis(preview.AxisX(), graph.XAxis, calculator);
  SetupAxis(preview.AxisY(), graph.YAxis, calculator);
  preview.Changed();
}

}  // namespace krv
