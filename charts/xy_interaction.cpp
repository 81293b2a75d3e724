/*
 * Keeps the interactive settings of a plot, namely axis markers, parameter sliders and links to
 * other plots, and creates the label that marks a followed point. Parameters are owned by the
 * interaction and tied to the graph's problem as they are added, whether by a caller or by
 * ReadXML. Links are stored as text and resolved through the graph each time they are asked for,
 * so a link can go dead when its plot disappears; WriteXML removes such links before saving.
 */
#include "charts/xy_interaction.h"

#include <algorithm>
#include <cmath>

#include "charts/chart_xml.h"
#include "charts/xy_graph.h"
#include "charts/xy_plots.h"
#include "document/xml_readers.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "platform/rtl/string_list.h"
#include "platform/xml/unread_parts.h"

namespace krv {

bool SameParamValue(double a, double b) {
  const double fa = static_cast<float>(a), fb = static_cast<float>(b);
  // For 1000 and 1000.05 the difference of about 0.05 is within 0.1, so they are equal; 1 and
  // 1.001 are not. NaN equals nothing, since the comparison is then false.
  return std::fabs(fa - fb) <= 0.0001 * std::min(std::fabs(fa), std::fabs(fb));
}

TKRVXYParam::TKRVXYParam(TKRVXYInteraction* interaction) : Interaction(interaction) {}

TKRVXYInteraction::TKRVXYInteraction(TKRVXYGraph* graph) : Graph(graph) {}

TKRVXYInteraction::~TKRVXYInteraction() = default;

TKRVProblem* TKRVXYInteraction::problem() const { return Graph ? Graph->Problem() : nullptr; }

TKRVXYParam& TKRVXYInteraction::AddParam(int index) {
  auto param = std::make_unique<TKRVXYParam>(this);
  for (TKRVExpression* e : {&param->Min, &param->Max, &param->Inc}) e->SetProblem(problem());
  // The reference is taken before the move. It stays valid when the vector grows, because the
  // parameter itself lives on the heap and only its pointer moves.
  TKRVXYParam& added = *param;
  if (index < 0 || index >= ParamCount()) params_.push_back(std::move(param));
  else params_.insert(params_.begin() + index, std::move(param));
  return added;
}

void TKRVXYInteraction::DeleteParam(int index) { params_.erase(params_.begin() + index); }

bool TKRVXYInteraction::GetPlotLink(int index, TKRVPlotLinkInfo& info) const {
  info = {};
  const bool found = Graph && Graph->ParsePlotLink(PlotLinks.at(index), info);
  // The index is set after parsing and is filled in even when the link was not found.
  info.Index = index;
  return found;
}

void TKRVXYInteraction::RemoveDeadLinks() {
  // Runs from the end because removing an entry shifts the ones after it.
  for (int i = PlotLinkCount() - 1; i >= 0; --i) {
    TKRVPlotLinkInfo info;
    if (!GetPlotLink(i, info)) PlotLinks.removeAt(i);
  }
}

void TKRVXYInteraction::WriteXML(xml::Element element) {
  chart_xml::SetFlag(element, "xaxis", XAxisMarker);
  chart_xml::SetFlag(element, "yaxis", YAxisMarker);
  // Links to plots that are gone are dropped first; when none is left there is nothing
  // to write, as for a graph that never had links.
  RemoveDeadLinks();
  if (!PlotLinks.isEmpty()) element.setAttribute("plotlinks", rtl::CommaText(PlotLinks));
  for (const auto& param : params_) {
    xml::Element p = element.appendElement("Param");
    p.setAttribute("varname", param->VarName);
    p.setAttribute("min", param->Min.Text());
    p.setAttribute("max", param->Max.Text());
    p.setAttribute("inc", param->Inc.Text());
  }
}

void TKRVXYInteraction::ReadXML(const xml::Element& element) {
  XAxisMarker = chart_xml::ReadFlag(element, "xaxis");
  YAxisMarker = chart_xml::ReadFlag(element, "yaxis");
  const QString links = element.attribute(u"plotlinks");
  PlotLinks = links.isEmpty() ? QStringList() : rtl::SplitCommaText(links);
  params_.clear();
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "Param")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    // AddParam ties the three expressions to the problem before their texts are set.
    TKRVXYParam& param = AddParam(-1);
    param.VarName = child.attribute(u"varname");
    param.Min.SetText(child.attribute(u"min"));
    param.Max.SetText(child.attribute(u"max"));
    param.Inc.SetText(child.attribute(u"inc"));
    UnreadPartsScope::KeepChildren(child);
  }
}

TQXGraphLabel* CreateLinkedPointLabel(const TKRVPlotMarker& marker, TQXCustomGraph& control, TQXGraphPt point) {
  // This test has to be explicit: comparisons with NaN are false, so the range check below would
  // let such a point through.
  if (std::isnan(point.X) || std::isnan(point.Y)) return nullptr;
  const TQXGraphAxis& x = control.AxisX();
  const TQXGraphAxis& y = control.AxisY();
  // Points exactly on an axis limit still get a label.
  if (point.X < x.Minimum() || point.X > x.Maximum() || point.Y < y.Minimum() || point.Y > y.Maximum()) return nullptr;
  auto* label = new TQXGraphLabel(&control);
  label->SetLocationX(point.X);
  label->SetLocationY(point.Y);
  label->SetSymbol(grCircle);
  label->SetSymbolSize(3);
  label->SetSymbolColor(marker.Color);
  label->SetSymbolBackground(marker.Color);
  label->SetFillSymbol(true);
  label->SetExtendToXAxis(true);
  label->SetExtendToYAxis(true);
  label->SetLabelXAxis(true);
  label->SetLabelYAxis(true);
  label->SetOnTop(true);
  return label;
}

}  // namespace krv
