#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "charts/xy_graph_base.h"
#include "charts/xy_plots.h"
#include "expr/expression.h"

namespace krv {

class TKRVNumberLine;
class TQXNumberLine;

// An interval of a number line whose ends are expressions; an empty end is no end, so a
// plot with one end is a single point.
class TKRVNumberLinePlot : public TKRVXYPlot {
 public:
  explicit TKRVNumberLinePlot(TKRVXYGraphBase* owner);

  TKRVExpression Min = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Max = TKRVExpression::CreateDefault(nullptr);
  bool MinInclude = false;
  bool MaxInclude = false;
  bool MinShowLabel = false;
  bool MaxShowLabel = false;
  bool IntervalNotation = false;

  Kind PlotKind() const override { return Kind::Interval; }
  // "[-3,x+1)": brackets for included ends, the raw expression texts.
  QString GetDescription() const override;
  // Adds the interval to a number line; an end that fails to evaluate raises.
  void AddToGraph(TQXCustomGraph& control) override;
  // Why the interval the last AddToGraph drew would be false on an axis from `axisMin` to
  // `axisMax`: its ends swapped (minimum above maximum), or nothing of it on the line. It
  // judges the ends as drawn, so that they are not evaluated (and paid for) twice.
  QString DrawingFault(double axisMin, double axisMax, double, double) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;

 private:
  double drawnMin_ = 0;
  double drawnMax_ = 0;
};

// The exercise's number line ("numberline", written "NumberLine"): an axis whose range
// and tick spacing are expressions, intervals and labels. It only shows values; the
// number-line cursor answers on it.
class TKRVNumberLine : public TKRVXYGraphBase {
 public:
  TKRVNumberLine();
  ~TKRVNumberLine() override;

  TKRVExpression Minimum = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Maximum = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression TickSpacing = TKRVExpression::CreateDefault(nullptr);
  // n > 0 every n-th tick labelled, 0 none, -1 the two ends, -2 the ends and zero.
  int LabelSpacing = -2;

  int PlotCount() const { return static_cast<int>(plots_.size()); }
  TKRVNumberLinePlot* GetPlot(int index) const { return plots_.at(static_cast<size_t>(index)).get(); }
  TKRVNumberLinePlot* AddPlot();
  void DeletePlot(int index);
  int LabelCount() const { return static_cast<int>(labels_.size()); }
  TKRVXYLabel* GetLabel(int index) const { return labels_.at(static_cast<size_t>(index)).get(); }
  TKRVXYLabel* AddLabel();
  void DeleteLabel(int index);

  // The on-screen control made last, the one made while printing, and the one cursors
  // draw on (the printing one while printing).
  TQXNumberLine* Control() const;
  TQXNumberLine* PrintControl() const;
  TQXNumberLine* ActiveControl() const;

  // Rebuilds the control's axis, intervals and labels from the current values. Axis
  // settings that fail are logged and count as 0; an interval end that fails raises.
  void SetupControl(TQXNumberLine& control);
  // The tick spacing's value; a failure is logged and counts as 0.
  double TickSpacingValue();

  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  void ResetValues() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  // The line spans the text's width.
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  bool IsOutputObject() override { return true; }

 private:
  // A setting's value, 0 when it fails (logged); for a setting the line cannot be drawn
  // without (`needed`) a failure is a fault of the set-up.
  double EvaluateSetting(TKRVExpression& expression, const QString& settingName, bool needed = false);
  void bindAxis();
  void readAxis(const xml::Element& element);

  std::vector<std::unique_ptr<TKRVNumberLinePlot>> plots_;
  std::vector<std::unique_ptr<TKRVXYLabel>> labels_;
  QPointer<TQXNumberLine> control_;
  QPointer<TQXNumberLine> printControl_;
};

}  // namespace krv
