#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "charts/xy_plots.h"

namespace krv {

class TQXGraphScatter;

// Points whose x and y are expressions; an expression may give an array, so that one
// definition stands for a series. Drawn as a scatter with symbols and joining lines;
// while the graph is explored the points saved at the start show beside the moved ones.
class TKRVXYPlotData : public TKRVXYPlot {
 public:
  explicit TKRVXYPlotData(TKRVXYGraphBase* owner);
  ~TKRVXYPlotData() override;

  int Symbols;  // TQXGRShape; a new plot has circles (squares on a calculator-style graph)
  bool FillSymbol = true;
  rtl::Color SymbolColor = rtl::clBlack;
  rtl::Color SymbolBackground = rtl::clWhite;
  bool DrawLines = true;
  int SymbolSize = 2;
  // The evaluated points (a NaN point is a gap), filled on first use and dropped by
  // every change of the definitions and by Refresh.
  mutable std::vector<TQXGraphPt> Points;
  // The points when the exploration began.
  std::vector<TQXGraphPt> SavedPoints;

  int DataPointCount() const { return static_cast<int>(dataPoints_.size()); }
  TKRVXYPlotDataPoint& GetDataPoint(int index) const { return *dataPoints_.at(static_cast<size_t>(index)); }
  // A negative index appends.
  TKRVXYPlotDataPoint& AddDataPoint(int index);
  void DeleteDataPoint(int index);
  // Moves `count` definitions from `from` so that they start at `to`.
  void MoveDataPoints(int from, int to, int count);

  // Fills Points when it is empty.
  void Evaluate() const;

  Kind PlotKind() const override { return Kind::Data; }
  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void Refresh() override { Points.clear(); }
  void SetProblem(TKRVProblem* problem) override;
  // A filled definition that draws no point (it fails, or gives no finite number), or
  // every point beyond the axes on one side.
  QString DrawingFault(double xMin, double xMax, double yMin, double yMax) override;
  void SavePoints() override;
  // Crossings of the saved or the current points (evaluated when needed) with x = value
  // or y = value.
  std::vector<TQXGraphPt> FindPointsAtX(bool saved, double x) override;
  std::vector<TQXGraphPt> FindPointsAtY(bool saved, double y) override;

  int PointCount() const override;
  TQXGraphPt GetPoint(int index) const override;
  int SavedPointCount() const override { return static_cast<int>(SavedPoints.size()); }
  TQXGraphPt GetSavedPoint(int index) const override { return SavedPoints.at(static_cast<size_t>(index)); }

 private:
  TQXGraphScatter& AddScatter(TQXCustomGraph& control, bool saved);
  void AddMarkerPoints(TQXCustomGraph& control, bool saved);
  std::vector<TQXGraphPt> FindPoints(bool saved, bool alongX, double value);

  std::vector<std::unique_ptr<TKRVXYPlotDataPoint>> dataPoints_;
  // Why the first filled definition of the evaluation that made Points draws no point
  // of its own; empty when each draws.
  mutable QString pointsFault_;
};

// A line and a label at one place under a normal curve.
struct TKRVNormalMarker {
  bool ShowLine = false;  // from the curve down to the x axis
  rtl::Color LineColor = rtl::clBlack;
  int LineStyle = 0;
  bool LabelTick = false;  // a label under the x axis
  bool IncludeMu = false;  // the label starts with "&mu;"
  int Offset = 0;          // extra label margin in pixels
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;
};

// The density of a normal distribution, with lines and labels at mu, the sigma steps
// and two further x values.
class TKRVXYPlotNormal : public TKRVXYPlot {
 public:
  explicit TKRVXYPlotNormal(TKRVXYGraphBase* owner);

  enum MarkerIndex { SigNeg3, SigNeg2, SigNeg1, MuMarker, Sig1, Sig2, Sig3, X1Marker, X2Marker, MarkerTotal };

  TKRVExpression Mu = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression SD = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Min = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Max = TKRVExpression::CreateDefault(nullptr);
  bool CustomLimits = false;
  std::array<TKRVNormalMarker, MarkerTotal> Markers{};
  TKRVExpression X1Value = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression X2Value = TKRVExpression::CreateDefault(nullptr);
  QString X1Format;
  QString X2Format;

  Kind PlotKind() const override { return Kind::Normal; }
  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;
  // The density at x; false when mu or sigma fails or sigma is 0.
  bool EvaluateAt(double x, TQXGraphPt& pt) override;
  void GetLimits(double& min, int& count, double& max) override;
  // A mean or standard deviation that gives no number, a deviation not above 0, or a
  // curve wholly beyond the y axis: the curve would be empty or flat.
  QString DrawingFault(double xMin, double xMax, double yMin, double yMax) override;

 private:
  // Raises when mu or sigma does not evaluate or sigma is 0.
  double Density(double x);
  // Mu and sigma, each evaluated once as the set-up draws with them; false when one
  // fails. Why the curve cannot be drawn truly with them goes to settingsFault_.
  bool EvaluateSettings(double& mu, double& sd);
  QString settingsFault_;
  void AddMarker(TQXCustomGraph& control, const TKRVNormalMarker& marker, QString text, double x);
  void AddValueMarker(TQXCustomGraph& control, TKRVExpression& value, const QString& format, MarkerIndex index);
};

}  // namespace krv
