#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "core/segment_intersection.h"
#include "platform/xml/kept_keywords.h"
#include "platform/xml/node.h"

namespace krv {

class TKRVArray;
class TKRVXYGraph;
class TQXCustomGraph;
class TQXGraphAxis;
class TQXGraphScatter;

// One array series of a data graph with the axis it gets when plotted.
class TKRVDataGraphSet {
 public:
  QString ArrayName;
  double Min = 0;
  double Max = 0;
  double Inc = 0;  // 0: only the axis ends are labelled
  QString Format;
  // Run time: chosen for the current plot, and on which Y axis (0 the Y axis, 1 the
  // alternate one).
  bool Selected = false;
  int Axis = 0;
  // What of its element did not read, written back with the series wherever it comes to stand.
  KeptKeywords Kept;

  void WriteXML(xml::Element element) const;
  void ReadXML(const xml::Element& element);
  // ReadXML and WriteXML, keeping what did not read in Kept.
  void ReadElement(const xml::Element& element);
  void WriteElement(xml::Element element) const;
};

// The array series a student may plot in the Data Grapher: an X series and Y series
// drawn as time series on one or two Y axes or against each other as a scatter diagram.
// The window sets the run-time mode and selection; the graph's set-up calls Build.
class TKRVDataGraph {
 public:
  enum Modes { ModeNone = 0, ModeMultipleTimeSeries = 1, ModeTimeSeries = 2, ModeScatter = 3 };

  explicit TKRVDataGraph(TKRVXYGraph* graph);
  ~TKRVDataGraph();

  TKRVXYGraph* Graph;
  TKRVDataGraphSet XSeries;
  int NumberSets = 5;
  // Run time, never saved.
  int Mode = ModeNone;
  int ScatterX = 0;
  int ScatterY = 0;
  bool PlotLines = false;
  TKRVArray* XArray = nullptr;
  TKRVArray* YArray = nullptr;

  int YSeriesCount() const { return static_cast<int>(ySeries_.size()); }
  // Raises the list's index error outside the list.
  TKRVDataGraphSet& GetYSeries(int index) const;
  // A negative index appends; returns the new empty set.
  TKRVDataGraphSet& AddYSeries(int index);
  void DeleteYSeries(int index);

  // Back to an empty data graph (the object stays: parts drawn from it may still paint).
  void Clear();
  // No Y series and no X array name.
  bool IsEmpty() const;
  void ClearSelection();
  void SelectYSeries(int index, int axis);

  // Adds the plot of the present mode to the control and sets its axes.
  void Build(TQXCustomGraph& control);
  // The callbacks of the scatter parts Build makes.
  bool GetDataValue(TQXGraphScatter& sender, int index, TQXGraphPt& point);
  void GetDataRange(TQXGraphScatter& sender, int& first, int& count);

  void WriteXML(xml::Element element) const;
  void ReadXML(const xml::Element& element);

 private:
  TKRVArray* FindArray(const QString& name) const;
  TQXGraphScatter& AddSeriesScatter(TQXCustomGraph& control, int n);
  void SetAxisFromSeries(TQXGraphAxis& axis, const TKRVDataGraphSet& series, const TKRVArray* array) const;
  void BuildTimeSeries(TQXCustomGraph& control);
  void BuildTwoAxisTimeSeries(TQXCustomGraph& control);
  void BuildScatter(TQXCustomGraph& control);

  std::vector<std::unique_ptr<TKRVDataGraphSet>> ySeries_;
};

}  // namespace krv
