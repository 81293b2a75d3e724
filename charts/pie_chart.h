#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "charts/pie_label.h"
#include "platform/xml/kept_keywords.h"
#include "document/named_object.h"
#include "expr/expression.h"
#include "platform/rtl/color.h"

namespace krv {

class TKRVPieChart;
class TQXPieChart;

// The legend settings of a pie chart object, as the control's legend has them.
struct TKRVPieLegend {
  int LegendSpacing = 10;
  int LabelSpacing = 5;
  TQXPieLegendLabelFormat LabelFormat = lfPercent;
  TQXPieLegendAlign LegendAlign = lpRight;
  bool Visible = true;
  QString ValueFormat;
};

// One slice: its value is an expression over the exercise's variables.
class TKRVPiePiece {
 public:
  explicit TKRVPiePiece(TKRVPieChart& chart);

  TKRVExpression Value = TKRVExpression::CreateDefault(nullptr);
  rtl::Color Color = rtl::clBlack;
  QString Desc;  // "~" references expanded when shown

  // Adds the slice to a control: its colour, the chart's outline, its text expanded and
  // its value; a value that cannot be shown makes it a slice in error.
  void AddToChart(TQXPieChart& control);
  // The legend label of the slice with the raw text.
  QString GetLabelText();
  // The value the pie shows; 0 with `error` saying why when the value fails to evaluate,
  // is negative or is not a finite number. `slice` names the slice in the message.
  double ShownValue(const QString& slice, QString& error);

 private:
  TKRVPieChart& chart_;
};

// The exercise's pie chart ("piechart"): a title, a size, an outline colour, legend
// settings and slices whose values are expressions. It only shows values.
class TKRVPieChart : public TKRVNamedObject {
 public:
  enum TPieSize { psSmall, psMedium, psLarge };

  TKRVPieChart();
  ~TKRVPieChart() override;

  TPieSize Size = psSmall;
  rtl::Color OutlineColor = rtl::clBlack;
  QString Title;
  TKRVPieLegend Legend;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;

  int PieceCount() const { return static_cast<int>(pieces_.size()); }
  TKRVPiePiece* GetPiece(int index) const { return pieces_.at(static_cast<size_t>(index)).get(); }
  TKRVPiePiece* AddPiece();
  void DeletePiece(int index);
  // 30, 60 or 100 pixels.
  int Radius() const;
  // The sum of the slices' values; evaluation errors reach the caller.
  double Total();
  // Why the slices cannot share a pie: there are slices, each value can be drawn, and
  // their total is 0 (no share to draw). Empty otherwise.
  QString TotalFault();
  TPieNumberSettings NumberSettings() const;

  // Fills the control anew from the current values and sizes it.
  void SetupControl(TQXPieChart& control);

  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  bool IsOutputObject() override { return true; }

 private:
  void readLegend(const xml::Element& element);
  void writeLegend(xml::Element element) const;

  std::vector<std::unique_ptr<TKRVPiePiece>> pieces_;
};

}  // namespace krv
