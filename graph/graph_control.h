#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/text_tokenizer.h"
#include "graph/graph_types.h"
#include "platform/rtl/color.h"
#include "platform/text/font.h"

namespace krv {

class TQXCustomGraph;
class TQXGraphAxis;
class TQXGraphPart;

using TQXFormatNumberEvent = std::function<QString(TQXCustomGraph& sender, double value, const QString& format)>;

// The graph control: three axes, the lists of the parts placed on it, and what the
// axes and parts ask of it while they draw (plot rectangle, tick lengths, the title
// edge and the extent of what was drawn below and left of the plot).
class TQXCustomGraph : public QWidget {
 public:
  explicit TQXCustomGraph(QWidget* parent = nullptr);
  ~TQXCustomGraph() override;

  TQXGraphAxis& AxisX() const { return *axisX_; }
  TQXGraphAxis& AxisY() const { return *axisY_; }
  // Hidden, at the maximum end of the X axis, without grid; parts with UseAltYAxis map
  // their Y values through it.
  TQXGraphAxis& AltYAxis() const { return *altYAxis_; }

  const PixelRect& PlotRect() const { return plotRect_; }
  void SetPlotRect(const PixelRect& rect) { plotRect_ = rect; }

  int MajorTickLength() const { return majorTickLength_; }
  void SetMajorTickLength(int pixels);
  int MinorTickLength() const { return minorTickLength_; }
  void SetMinorTickLength(int pixels);
  rtl::Color GridColor() const { return gridColor_; }
  void SetGridColor(rtl::Color color);
  TQXGraphTitlePosition TitlePosition() const { return titlePosition_; }
  void SetTitlePosition(TQXGraphTitlePosition position);
  // The control's font; axes take copies of it when they are made.
  const FontSpec& GraphFont() const { return font_; }

  // Number display of formula labels.
  TQXEqCurrency CurrencyType() const { return currencyType_; }
  void SetCurrencyType(TQXEqCurrency currency);
  bool SIComma() const { return siComma_; }
  void SetSIComma(bool value);
  QChar SICommaChar() const { return siCommaChar_; }
  void SetSICommaChar(QChar c);
  bool SICommaDecimal() const { return siCommaDecimal_; }
  void SetSICommaDecimal(bool value);

  // Formats every axis label and value label when set.
  TQXFormatNumberEvent OnFormatNumber;

  // Paint state. The title edge follows the outermost thing drawn on the title's side:
  // with tpBottom the largest y reported, with tpTop the smallest.
  int TitleEdge() const { return titleEdge_; }
  void SetTitleEdge(int y) { titleEdge_ = y; }
  void UpdateTitleEdge(int y);
  int LowestDrawnY() const { return lowestDrawnY_; }
  void SetLowestDrawnY(int y) { lowestDrawnY_ = y; }
  void UpdateLowestDrawnY(int y);
  int LeftmostDrawnX() const { return leftmostDrawnX_; }
  void SetLeftmostDrawnX(int x) { leftmostDrawnX_ = x; }
  void UpdateLeftmostDrawnX(int x);

  // x percent of the control's width, y percent of its height counted upwards.
  int PercentToPixelX(double x) const;
  int PercentToPixelY(double y) const;
  double PercentToPixelXF(double x) const;
  double PercentToPixelYF(double y) const;

  // Part lists, in the order the parts were filed.
  int GetPlotCount() const { return count(TQXGraphPartKind::Plot); }
  TQXGraphPart* GetPlot(int i) const { return at(TQXGraphPartKind::Plot, i); }
  int GetRegionCount() const { return count(TQXGraphPartKind::Region); }
  TQXGraphPart* GetRegion(int i) const { return at(TQXGraphPartKind::Region, i); }
  int GetLabelCount() const { return count(TQXGraphPartKind::Label); }
  TQXGraphPart* GetLabel(int i) const { return at(TQXGraphPartKind::Label, i); }
  int GetShapeCount() const { return count(TQXGraphPartKind::Shape); }
  TQXGraphPart* GetShape(int i) const { return at(TQXGraphPartKind::Shape, i); }
  int GetBlobCount() const { return count(TQXGraphPartKind::Blob); }
  TQXGraphPart* GetBlob(int i) const { return at(TQXGraphPartKind::Blob, i); }
  // Regions, shapes, plots, labels and blobs, in that order; none beyond the end.
  int GetPartCount() const;
  TQXGraphPart* GetPart(int i) const;

  // A part joins or leaves the list of its kind (parts do this themselves when made,
  // moved or freed); either repaints.
  void FilePart(TQXGraphPart* part, TQXGraphPartKind kind);
  void UnfilePart(TQXGraphPart* part);

  // The picture must be rebuilt: sets NeedsRepaint and schedules a paint.
  virtual void Changed();
  bool NeedsRepaint = true;

 private:
  int count(TQXGraphPartKind kind) const;
  TQXGraphPart* at(TQXGraphPartKind kind, int i) const;
  std::vector<TQXGraphPart*>& list(TQXGraphPartKind kind);

  FontSpec font_{QStringLiteral("Arial"), 8};
  std::unique_ptr<TQXGraphAxis> axisX_;
  std::unique_ptr<TQXGraphAxis> axisY_;
  std::unique_ptr<TQXGraphAxis> altYAxis_;
  PixelRect plotRect_;
  int majorTickLength_ = 5;
  int minorTickLength_ = 3;
  rtl::Color gridColor_ = rtl::clGrayText;
  TQXGraphTitlePosition titlePosition_ = tpTop;
  TQXEqCurrency currencyType_ = currDollar;
  bool siComma_ = false;
  QChar siCommaChar_ = QChar(u' ');
  bool siCommaDecimal_ = false;
  int titleEdge_ = 0;
  int lowestDrawnY_ = 0;
  int leftmostDrawnX_ = 0;
  bool destroying_ = false;
  // Indexed by TQXGraphPartKind (None has no list).
  std::vector<TQXGraphPart*> lists_[5];
};

}  // namespace krv
