#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/segment_intersection.h"
#include "core/variant.h"
#include "expr/expression.h"
#include "platform/xml/node.h"

namespace krv {

class TKRVProblem;
class TKRVVariable;
class TKRVXYGraph;
class TKRVXYInteraction;
class TKRVXYPlot;
class TQXCustomGraph;
class TQXGraphLabel;
struct TKRVPlotMarker;

// Two values of a parameter count as equal when, both rounded to single precision, they
// differ by at most 0.0001 times the smaller magnitude (so zero equals only zero).
bool SameParamValue(double a, double b);

// One slider of an interaction: the variable it changes, its range and step.
class TKRVXYParam {
 public:
  explicit TKRVXYParam(TKRVXYInteraction* interaction);

  TKRVXYInteraction* Interaction;
  QString VarName;
  TKRVExpression Min = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Max = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Inc = TKRVExpression::CreateDefault(nullptr);
  // Run-time state of the Graph Interactions window, never written.
  TKRVVariable* Variable = nullptr;
  Variant LastValue;
  Variant TargetValue;
};

// The decoded form of one plot link ("G2:P1.XY").
struct TKRVPlotLinkInfo {
  TKRVXYGraph* Graph = nullptr;
  TKRVXYPlot* Plot = nullptr;
  int Kind = 0;  // 0 XX, 1 YY, 2 XY, 3 YX
  int Index = 0;
  QString PlotName;
  QString GraphName;
};

// What a plot lets the student explore: x or y values to mark, sliders for variables,
// and the plots that follow a mark on this one.
class TKRVXYInteraction {
 public:
  explicit TKRVXYInteraction(TKRVXYGraph* graph);
  ~TKRVXYInteraction();

  bool XAxisMarker = false;
  bool YAxisMarker = false;
  QStringList PlotLinks;  // unsorted, compared in any case
  TKRVXYGraph* Graph;
  QString CurrentValuesText;
  QString StartValuesText;

  int ParamCount() const { return static_cast<int>(params_.size()); }
  TKRVXYParam& GetParam(int index) { return *params_.at(static_cast<size_t>(index)); }
  // Appends when the index is negative, else inserts there; bound to the graph's problem.
  TKRVXYParam& AddParam(int index);
  void DeleteParam(int index);

  int PlotLinkCount() const { return static_cast<int>(PlotLinks.size()); }
  // Decodes link `index`; true when its plot was found.
  bool GetPlotLink(int index, TKRVPlotLinkInfo& info) const;
  // No marker flag and no parameter: plot links alone leave the settings empty.
  bool IsEmpty() const { return !XAxisMarker && !YAxisMarker && params_.empty(); }
  // Deletes every link whose plot is not found.
  void RemoveDeadLinks();

  void WriteXML(xml::Element element);
  void ReadXML(const xml::Element& element);

 private:
  TKRVProblem* problem() const;
  std::vector<std::unique_ptr<TKRVXYParam>> params_;
};

// A label without text marking a followed point on another curve: a circle of size 3 in
// the marker's colour with guide lines and labels on both axes, on top. None when the
// point is undefined or outside the control's axis ranges.
TQXGraphLabel* CreateLinkedPointLabel(const TKRVPlotMarker& marker, TQXCustomGraph& control, TQXGraphPt point);

}  // namespace krv
