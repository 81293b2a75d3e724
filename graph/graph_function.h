#pragma once

#include <QPoint>
#include <QString>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "graph/function_path.h"
#include "graph/graph_part.h"

namespace krv {

class RealProgramCache;
class TKRVExpr;
class TQXGraphFunction;

enum TQXGraphFunctionType { ftFofX, ftFofY, ftFofT };

// True when the function is defined at t, with its point in pt.
using TQXGraphOnGetFuncValue = std::function<bool(TQXGraphFunction& sender, double t, TQXGraphPt& pt)>;
// The y of x of a plot whose OnGetFuncValue runs one parsed formula with the sample
// written into `sample`, the number the formula's variable is bound to: its program is
// then run straight, without the callback. A trace asks for it once, after its first
// defined sample (a formula that must read other values first gives none), and keeps it
// to its end; a sample the program does not give (a result that is no real number, a
// tree that is not real arithmetic on bound numbers) goes to OnGetFuncValue.
struct TQXGraphSampleFormula {
  std::shared_ptr<const TKRVExpr> tree;
  double* sample = nullptr;
};

using TQXGraphOnGetFuncRange = std::function<void(TQXGraphFunction& sender, double& min, double& max, int& nPoints)>;

// A curve given by a callback: y of x, x of y or a parametric point of t, sampled once
// per pixel along its axis. Gaps where the function is undefined end at the domain's
// edge (found by bisection), vertical asymptotes are not bridged, and arrowheads can
// mark the ends.
class TQXGraphFunction : public TQXGraphCustomPlot {
 public:
  explicit TQXGraphFunction(QObject* owner) : TQXGraphCustomPlot(owner) {}

  TQXGraphFunctionType FunctionType() const { return functionType_; }
  void SetFunctionType(TQXGraphFunctionType value) { Store(functionType_, value); }
  bool CheckAsymptote() const { return checkAsymptote_; }
  void SetCheckAsymptote(bool value) { Store(checkAsymptote_, value); }
  bool ArrowBegin() const { return arrowBegin_; }
  void SetArrowBegin(bool value) { Store(arrowBegin_, value); }
  bool ArrowEnd() const { return arrowEnd_; }
  void SetArrowEnd(bool value) { Store(arrowEnd_, value); }

  TQXGraphOnGetFuncValue OnGetFuncValue;
  TQXGraphOnGetFuncRange OnGetFuncRange;

  // See TQXGraphSampleFormula.
  std::function<TQXGraphSampleFormula(const TQXGraphFunction& sender)> OnBindSampleFormula;

  // The pixel of every sample of the last draw; kUndefinedPoint where undefined.
  static constexpr QPoint kUndefinedPoint{-2147483647 - 1, -2147483647 - 1};
  const std::vector<QPoint>& DrawnPoints() const;

  void GetDomain(double& tMin, double& tMax, int& count);
  // False when undefined: the event is missing, says so, throws or gives a NaN.
  bool Evaluate(double t, TQXGraphPt& pt);
  // While a trace runs, the graph it is traced for (what a sample may ask without
  // walking the plot's owners); otherwise the graph the plot belongs to.
  TQXCustomGraph* SamplingGraph() const { return tracingGraph_ ? tracingGraph_ : GetGraph(); }

  // The path Draw draws now; null when it draws nothing. Within one paint of the graph it
  // is traced once, for the region pass and the plot pass alike (and for a set-up's check
  // run ahead of that paint, TQXCustomGraph::AheadOfNextPicture).
  const FunctionPath* CurrentPath();

  // What the regular samples of the last trace gave: how many a point of finite numbers,
  // and the least and greatest y of those.
  struct SampledValues {
    int finite = 0;
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
  };
  const SampledValues& Sampled() const { return sampled_; }

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  // The distance to the nearest segment between two defined samples; -1 without one.
  double HitDistance(int x, int y) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  class Tracer;
  // The sample's y from the bound formula (true, `defined` saying whether it is); false
  // when the formula cannot tell and OnGetFuncValue is asked.
  bool sampleByFormula(double t, TQXGraphPt& pt, bool& defined);
  // Takes the formula for the rest of the trace, when one is offered.
  void bindSampleFormula();
  // Evaluates the regular samples, searches the domain's edges and tests for asymptotes,
  // noting the pen's way in `path_` and each sample's pixel, before rounding, in
  // `samplePixels_`.
  void TracePath(double tMin, double tMax, int count);
  // Bisects between an undefined t and a defined one; the edge point starts as the
  // defined sample's point.
  TQXGraphPt SearchEdge(double undefinedT, double definedT, TQXGraphPt edge);
  // IsAsymptote's first test, made at every sample without the call: false (with the
  // slope noted) while the chord from P to C keeps the sign of the slope before it.
  static bool MayBeAsymptote(TQXGraphPt p, TQXGraphPt c, double& previousSlope) {
    if (c.X == p.X) return false;
    const double slope = (c.Y - p.Y) / (c.X - p.X);
    if (!(slope * previousSlope >= 0)) return true;
    previousSlope = slope;
    return false;
  }
  bool IsAsymptote(Tracer& tracer, double step, TQXGraphPt p, double tp, TQXGraphPt c, double tc,
                   double& previousSlope);
  // One branch towards the asymptote: the first probe beyond the axis bound in the
  // direction of travel. False when no probe got there.
  bool FindBranchEnd(TQXGraphPt from, TQXGraphPt away, double t0, double dt, TQXGraphPt& end);
  // Draws `path_` in the bitmap's stipple: solid lines go out as one batch, each drawn as
  // alone; then the arrowheads.
  void StrokePath(Bitmap32& bitmap, bool asMask, Color32 pen);

  TQXGraphFunctionType functionType_ = ftFofX;
  bool checkAsymptote_ = true;
  bool arrowBegin_ = false;
  bool arrowEnd_ = false;
  // Each sample's pixel as mapped (x NaN where undefined); rounded to whole pixels into
  // `drawnPoints_` only when they are asked for, which a paint does not.
  std::vector<QPointF> samplePixels_;
  mutable std::vector<QPoint> drawnPoints_;
  mutable bool drawnPointsCurrent_ = true;
  void clearSamples();
  // The path of the paint `pathPaint_` (0: none) of `pathGraph_`, over the domain it was
  // traced for.
  FunctionPath path_;
  const TQXCustomGraph* pathGraph_ = nullptr;
  int pathPaint_ = 0;
  double pathMin_ = 0;
  double pathMax_ = 0;
  int pathCount_ = 0;
  // The axes' mapping the path's pixels were traced on.
  struct Frame {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int xPixels[2] = {0, 0}, yPixels[2] = {0, 0};
    int xType = 0, yType = 0;
    bool operator==(const Frame&) const = default;
  };
  Frame currentFrame() const;
  Frame pathFrame_;
  SampledValues sampled_;
  // A trace that ran out of its budget is not tried again over the same domain (every
  // paint would spend the budget again): its message, kept with the domain.
  struct RefusedTrace {
    double tMin = 0;
    double tMax = 0;
    int count = 0;
    QString message;
  };
  std::optional<RefusedTrace> refused_;
  TQXCustomGraph* tracingGraph_ = nullptr;  // the graph of the trace under way
  // Samples since the budget's clock was last read.
  unsigned samplesUnclocked_ = 0;
  // The formula of the trace under way and its program (none: every sample asks
  // OnGetFuncValue), and whether the trace asked for it.
  TQXGraphSampleFormula formula_;
  const RealProgramCache* formulaProgram_ = nullptr;
  bool formulaAsked_ = false;
  FixedPoints solidLines_;  // working memory of StrokePath: line ends in pairs
};

}  // namespace krv
