#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/segment_intersection.h"
#include "core/variant.h"

class QObject;

namespace krv {

class TGraphManager;
class TKRVNamedObject;
class TKRVXYGraphControl;
class XYGraphLink;

// What the drawing grapher reads of one plot of an exercise's XY graph: its "label"
// and "title" texts and its points. Function and parametric plots give samples
// through GetLimits and EvaluateAt, a linear plot its two ends in the graph window,
// a data plot its evaluated and saved points. A kind answers false, 0 or nothing for
// what it does not have.
class XYGraphPlotLink {
 public:
  enum class Kind { Function, Parametric, Linear, Data, Normal, Histogram, Interval };

  virtual ~XYGraphPlotLink() = default;

  virtual Kind PlotKind() const = 0;
  virtual QString PlotLabel() const = 0;
  virtual QString PlotTitle() const = 0;

  // Function: min and max narrowed to the custom domain when the plot has one (a
  // failing expression leaves the value); count unchanged. Parametric: count 200 and
  // the parameter range (a failing end is left as it was).
  virtual void GetLimits(double& min, int& count, double& max) {
    (void)min;
    (void)count;
    (void)max;
  }
  // The point at x (function) or t (parametric); false where undefined or on an error.
  virtual bool EvaluateAt(double t, TQXGraphPt& pt) {
    (void)t;
    (void)pt;
    return false;
  }
  // Linear: where a x + b y = c leaves the graph window; false when a = b = 0 or on an
  // error.
  virtual bool GetEndPoints(TQXGraphPt& first, TQXGraphPt& second) {
    (void)first;
    (void)second;
    return false;
  }
  // Data: the evaluated points, and those saved when an interaction started.
  virtual int PointCount() const { return 0; }
  virtual TQXGraphPt GetPoint(int index) const {
    (void)index;
    return {};
  }
  virtual int SavedPointCount() const { return 0; }
  virtual TQXGraphPt GetSavedPoint(int index) const {
    (void)index;
    return {};
  }
};

// Replaces the graph's own enlarged window when set (the drawing grapher's Graph Window).
using XYGraphEnlargeHandler = std::function<void(XYGraphLink& graph)>;

// What the drawing grapher asks of the exercise's XY graph ("xygraph"). The graph
// object of the charts implements it; graph/ only sees this face.
class XYGraphLink {
 public:
  virtual ~XYGraphLink() = default;

  // The exercise object behind the link.
  virtual TKRVNamedObject& GraphObject() = 0;

  // The axis limits evaluated from their expressions; false when one fails (the values
  // are then those that could be evaluated, else left as they were).
  virtual bool EvaluateXRange(double& min, double& max) = 0;
  virtual bool EvaluateYRange(double& min, double& max) = 0;
  // The size setting: 0 small, 1 medium, 2 large, 3 extra large, 4 custom.
  virtual int SizeIndex() const = 0;
  virtual void SetSizeIndex(int index) = 0;

  // The plots, in document order, each with its label, title and samples.
  virtual int PlotLinkCount() const = 0;
  virtual XYGraphPlotLink* GetPlotLink(int index) = 0;

  // The enlarge button's switch and the handler that replaces the enlarged window.
  virtual void SetEnlargeEnabled(bool enabled) = 0;
  virtual bool EnlargeEnabled() const = 0;
  virtual void SetOnEnlarge(XYGraphEnlargeHandler handler) = 0;
  // Runs the handler when one is set, otherwise the graph's own enlarged window.
  virtual void ShowEnlarged() = 0;

  // The drawing graphers drawn on this graph: a drawing-grapher object or an empty entry
  // (anything else is refused); the list is made on first use.
  virtual void AddSDGrapher(TKRVNamedObject* grapher) = 0;
  virtual int SDGrapherCount() const = 0;
  virtual TKRVNamedObject* GetSDGrapher(int index) const = 0;

  // A drawing palette's Help request, passed on to the exercise's graph-help event.
  virtual void DoGraphHelp(QObject* sender, int helpCode) = 0;

  // The graph editor of the graph's active control, or none.
  virtual TGraphManager* ActiveManager() = 0;
  // The graph control of the current display (the normal one or the printing one), or none.
  virtual TKRVXYGraphControl* ActiveControl() const = 0;
  // Configures a control completely from the graph; interactive adds the enlarge button
  // and the double click.
  virtual void SetupControl(TKRVXYGraphControl& control, bool interactive) = 0;
  // Every live control the graph made (in the text and for printing).
  virtual std::vector<TKRVXYGraphControl*> GraphControls() const = 0;
};

// Resolves the rule language's object references ("@NAME.PROPERTY") in the expressions
// of a graph's labels and shapes, the drawing grapher having turned the graph's plots
// into polylines that such references name. The drawing grapher registers the maker at
// start-up; until it does, no reference to a plot resolves.
class XYGraphReferences {
 public:
  virtual ~XYGraphReferences() = default;
  // True, with the value, when the reference names something known.
  virtual bool Resolve(const QString& objectName, const Variant& arguments, const QString& member,
                       Variant& value) = 0;
};
using XYGraphReferencesMaker = std::function<std::unique_ptr<XYGraphReferences>(XYGraphLink& graph)>;
void SetXYGraphReferencesMaker(XYGraphReferencesMaker maker);
// A new resolver for the graph's present plots; null while no maker is registered.
std::unique_ptr<XYGraphReferences> MakeXYGraphReferences(XYGraphLink& graph);

}  // namespace krv
