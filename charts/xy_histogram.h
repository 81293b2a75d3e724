#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "charts/xy_plots.h"
#include "graph/graph_part.h"

namespace krv {

class TKRVArray;
class TKRVXYGraph;
class TKRVXYPlotHistogram;
class TQXPlotHistogramKRV;
class TQXGraphTickList;

// One class of a histogram: X and Y are its two bounds (the smaller one is the lower
// bound), with the colours of its bar and the label of its tick on the X axis.
class TKRVXyPlotHistogramPoint : public TKRVXYPlotDataPoint {
 public:
  using TKRVXYPlotDataPoint::TKRVXYPlotDataPoint;

  rtl::Color FillColor = rtl::clTeal;  // clNone: no fill
  rtl::Color LineColor = rtl::clBlack;  // clNone: no frame
  QString DataLabel;

  // (X + Y) / 2, or -2147483647 for an empty class; evaluation errors are raised.
  double Midpoint();

  void WriteXML(xml::Element element) const override;
  void ReadXML(const xml::Element& element) override;
};

// The frequency distribution of an array's values over classes whose bounds are
// expressions: bars, the frequency polygon through the class midpoints, or both.
class TKRVXYPlotHistogram : public TKRVXYPlot {
 public:
  explicit TKRVXYPlotHistogram(TKRVXYGraphBase* owner);
  ~TKRVXYPlotHistogram() override;

  QString DataArray;         // the array object holding the data
  bool Relative = false;     // counts divided by the number of values
  bool ShowPolygon = false;  // the frequency polygon
  bool DataSet = true;       // the array holds raw data; otherwise one frequency per class
  bool ShowHistogram = true;  // the bars

  int ClassCount() const { return static_cast<int>(classes_.size()); }
  TKRVXyPlotHistogramPoint& GetClass(int index) const { return *classes_.at(static_cast<size_t>(index)); }
  // A negative index appends.
  TKRVXyPlotHistogramPoint& AddClass(int index);

  Kind PlotKind() const override { return Kind::Histogram; }
  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;
  QString DrawingFault(double xMin, double xMax, double yMin, double yMax) override;

 private:
  std::vector<std::unique_ptr<TKRVXyPlotHistogramPoint>> classes_;
  // The part of the last set-up, whose count the check judges.
  QPointer<TQXPlotHistogramKRV> drawnPart_;
};

// The graph part of a histogram: at every paint it evaluates the classes, counts the
// array found by name and draws bars and polygon on the graph's bitmap.
class TQXPlotHistogramKRV : public TQXGraphCustomPlot {
 public:
  explicit TQXPlotHistogramKRV(QObject* owner) : TQXGraphCustomPlot(owner) {}
  ~TQXPlotHistogramKRV() override;

  TKRVXYPlotHistogram* Histogram = nullptr;
  TKRVArray* DataArrayObject = nullptr;
  std::vector<double> Frequencies;
  std::vector<double> LowerBounds;
  std::vector<double> UpperBounds;

  // Finds the array and fills the three lists; false when there is nothing to draw
  // (no histogram or array, or a hidden part). A failing bound or element raises.
  // Within one paint of the graph (and a check run ahead of it) the classes are counted
  // once, for the region pass, the plot pass and the check alike.
  bool Count();
  // The frequency polygon after Count: for each class that is not empty, the integer
  // mean of its bounds' fixed X pixels and the fixed Y pixel of its frequency.
  FixedPoints PolygonVertices() const;

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  bool countNow();
  // The paint (0: none) of the graph whose count the lists hold, and its result.
  const TQXCustomGraph* countedGraph_ = nullptr;
  int countedPaint_ = 0;
  bool counted_ = false;
};

// The X-axis ticks of the graph's visible histograms: one major, centred tick without
// grid line at the midpoint of each class that has a data label, labelled with it
// ("~" references expanded). A class that fails to evaluate is left out.
void AddHistogramTicks(TKRVXYGraph& graph, TQXGraphTickList& ticks);

}  // namespace krv
