#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "charts/chart_value.h"
#include "charts/setup_faults.h"
#include "platform/xml/kept_keywords.h"
#include "document/named_object.h"
#include "expr/expression.h"
#include "platform/rtl/color.h"

namespace krv {

class TKRVBarChart;
class TQXBarChart;

// What bars and labels of a bar chart share: the chart they belong to and the "hide"
// flag.
class TKRVBarChartComponent {
 public:
  explicit TKRVBarChartComponent(TKRVBarChart& chart) : chart_(chart) {}
  virtual ~TKRVBarChartComponent() = default;

  bool Visible = true;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;

  TKRVBarChart& GetChart() const { return chart_; }
  virtual QString GetDescription() = 0;
  virtual void AddToGraph(TQXBarChart&) {}
  virtual void WriteXML(xml::Element element);
  virtual void ReadXML(const xml::Element& element);
  // ReadXML, keeping in Keywords what of the element it did not take (numbers and flags
  // that do not read, children of tags it does not know); WriteXML, putting that back. The
  // kept parts go with the item, wherever it comes to stand.
  void ReadElement(const xml::Element& element);
  void WriteElement(xml::Element element);

 private:
  TKRVBarChart& chart_;
};

// One bar: its value is an expression, its text may refer to variables.
class TKRVBarPiece : public TKRVBarChartComponent {
 public:
  explicit TKRVBarPiece(TKRVBarChart& chart);

  rtl::Color LineColor = rtl::clBlack;
  rtl::Color Color = rtl::clBlack;
  TKRVExpression Value = TKRVExpression::CreateDefault(nullptr);
  QString Text;
  bool HideLegend = false;

  QString GetDescription() override { return Value.Text(); }
  // A bar on the chart; a value that fails raises.
  void AddToGraph(TQXBarChart& chart) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
};

// A label at an expression-valued position.
class TKRVBarLabel : public TKRVBarChartComponent {
 public:
  explicit TKRVBarLabel(TKRVBarChart& chart);

  rtl::Color LabelColor = rtl::clBlack;
  QString Text;
  TKRVExpression X = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Y = TKRVExpression::CreateDefault(nullptr);
  int Units = 0;   // 0 axis values, 1 graph units
  int VAlign = 0;  // "Top", "Bottom", "Middle"
  int HAlign = 0;  // "Left", "Right", "Center"
  int Symbol = 0;  // "None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"
  rtl::Color SymbolColor = rtl::clBlack;
  rtl::Color SymbolBg = rtl::RGB(255, 255, 255);
  bool FillSymbol = false;
  int Size = 3;
  bool Formula = false;
  bool IntFuncs = false;

  QString GetDescription() override;
  // A graph label on the chart; an error is logged and leaves out the rest of the label.
  void AddToGraph(TQXBarChart& chart) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
};

// The exercise's bar chart (written "BarChart"): a value axis whose range and ticks are
// expressions, bars whose values are expressions, and labels. It only shows values.
class TKRVBarChart : public TKRVNamedObject {
 public:
  TKRVBarChart();
  ~TKRVBarChart() override;

  bool Grid = true;
  bool ShowLegend = true;
  bool UseLetters = false;
  bool ZeroBar = false;
  bool Horizontal = false;
  int BarWidth = 20;   // pixels
  int BarHeight = 400; // percent of BarWidth: the value axis' length
  int BarGap = 25;     // percent of BarWidth
  QString Title;
  int LabelSpacing = 2;
  QString AxisTitle;
  bool TitleVertical = false;
  TKRVExpression Minimum = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Maximum = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression TickSpacing = TKRVExpression::CreateDefault(nullptr);

  int BarCount() const { return static_cast<int>(bars_.size()); }
  TKRVBarPiece* GetBar(int index) const { return bars_.at(static_cast<size_t>(index)).get(); }
  TKRVBarPiece* AddBar();
  void DeleteBar(int index);
  int LabelCount() const { return static_cast<int>(labels_.size()); }
  TKRVBarLabel* GetLabel(int index) const { return labels_.at(static_cast<size_t>(index)).get(); }
  TKRVBarLabel* AddLabel();
  void DeleteLabel(int index);

  // Rebuilds the chart from the current values and sizes it. What cannot be drawn as it
  // is (an axis that fails or runs backwards, a bar that fails or lies beyond the axis)
  // is drawn as it comes and kept in Faults.
  void SetupControl(TQXBarChart& chart);
  // What the last set-up could not draw truly; where the exercise shows the chart it
  // gives way to "!ERROR" with these reasons as its hint.
  SetupFaults Faults;
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  // A bar's value checked against the value axis as it evaluates now.
  ChartValue CheckBarValue(const QString& what, TKRVExpression& value);

  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  bool IsOutputObject() override { return true; }

 private:
  void readAxis(const xml::Element& element);
  void writeAxis(xml::Element element);
  // The setting's value, or 0 after logging why it failed; a failing end of the axis is
  // a fault of the set-up.
  double axisSetting(TKRVExpression& expression, const char* setting, bool needed = false);

  std::vector<std::unique_ptr<TKRVBarPiece>> bars_;
  std::vector<std::unique_ptr<TKRVBarLabel>> labels_;
};

}  // namespace krv
