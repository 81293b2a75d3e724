#include "graph/graph_function.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <limits>

#include "document/value_generation.h"
#include "expr/expr_node.h"
#include "expr/real_program.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/gr_utils.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

constexpr int kMaxHalvings = 50;
constexpr int kBranchProbes = 10;
constexpr int kFunctionArrowSize = 10;

// Puts the line style back to solid when the draw ends, also by an exception.
class SolidStyleOnExit {
 public:
  SolidStyleOnExit(Bitmap32& bitmap, Color32 color) : bitmap_(bitmap), color_(color) {}
  ~SolidStyleOnExit() { GRSetLineStyle(bitmap_, grSolid, color_); }
  SolidStyleOnExit(const SolidStyleOnExit&) = delete;
  SolidStyleOnExit& operator=(const SolidStyleOnExit&) = delete;

 private:
  Bitmap32& bitmap_;
  Color32 color_;
};

}  // namespace

// Notes the pen's moves and lines, in axis values or fixed pixels, into a path, with the
// points the arrows need: the first two drawn points, then the last two.
class TQXGraphFunction::Tracer {
 public:
  Tracer(TQXGraphFunction& plot, FunctionPath& path)
      : xAxis_(*plot.GetXAxis()), yAxis_(*plot.GetYAxis()), path_(path) {}

  FixedPoint Pixel(TQXGraphPt p) const { return {xAxis_.ValueToFixed(p.X), yAxis_.ValueToFixed(p.Y)}; }
  // A sample's fixed pixel and its pixel before rounding, each coordinate mapped once.
  void Map(TQXGraphPt p, FixedPoint& fixed, QPointF& pixel) const {
    const double x = xAxis_.ValueToPixelF(p.X), y = yAxis_.ValueToPixelF(p.Y);
    fixed = {FixedFromFloat(x), FixedFromFloat(y)};
    pixel = QPointF(x, y);
  }
  void MoveTo(TQXGraphPt p) { MoveTo(Pixel(p)); }
  void MoveTo(FixedPoint f) { path_.steps.push_back({FunctionPath::Move, f}); }
  void LineTo(TQXGraphPt p) { LineTo(Pixel(p)); }
  void LineTo(FixedPoint to, FunctionPath::StepKind kind = FunctionPath::Line) { path_.steps.push_back({kind, to}); }
  void Record(TQXGraphPt p) {
    if (recording()) Record(Pixel(p));
  }
  void Record(FixedPoint f) {
    if (!recording()) return;
    std::vector<FixedPoint>& arrows = path_.arrows;
    if (arrows.size() < 4)
      arrows.push_back(f);
    else
      arrows[2] = arrows[3], arrows[3] = f;
  }

 private:
  bool recording() const { return path_.arrowBegin || path_.arrowEnd; }

  const TQXGraphAxis& xAxis_;
  const TQXGraphAxis& yAxis_;
  FunctionPath& path_;
};

void TQXGraphFunction::GetDomain(double& tMin, double& tMax, int& count) {
  tMin = -std::numeric_limits<double>::infinity();
  tMax = std::numeric_limits<double>::infinity();
  count = 100;
  if (OnGetFuncRange) OnGetFuncRange(*this, tMin, tMax, count);
  if (functionType_ == ftFofT) return;
  const TQXGraphAxis* axis = functionType_ == ftFofX ? GetXAxis() : GetYAxis();
  if (!axis) return;
  tMin = std::max(axis->Minimum(), tMin);
  tMax = std::min(axis->Maximum(), tMax);
  count = std::abs(axis->ValueToPixel(tMax) - axis->ValueToPixel(tMin)) + 1;
}

bool TQXGraphFunction::Evaluate(double t, TQXGraphPt& pt) {
  pt = {};
  if (functionType_ == ftFofX) pt.X = t;
  if (functionType_ == ftFofY) pt.Y = t;
  bool defined = false;
  if (!formulaProgram_ || !sampleByFormula(t, pt, defined)) {
    if (!OnGetFuncValue) return false;
    try {
      defined = OnGetFuncValue(*this, t, pt);
    } catch (const TKRVOverBudgetException&) {
      throw;
    } catch (...) {
    }
    if (defined && !formulaAsked_) bindSampleFormula();
  }
  // A sample that ran the drawing out of its budget or time, whoever caught its failure,
  // ends the plot: no later sample would be drawn. The clock is read at every 16th
  // sample only (reading it costs as much as a simple sample): the trace fails at most
  // 15 samples later, drawing nothing either way.
  if (++samplesUnclocked_ % 16 == 0) CheckBudgetLeft();
  if (!defined) return false;
  // A NaN coordinate would map to pixel 0: a stray stroke to the corner.
  return !std::isnan(pt.X) && !std::isnan(pt.Y);
}

// The same value OnGetFuncValue gives once the formula is bound: it runs the same program
// on the same number, and a failure it raises leaves the sample undefined there too (a
// division by zero, the usual one where a plot is undefined, is told without raising).
bool TQXGraphFunction::sampleByFormula(double t, TQXGraphPt& pt, bool& defined) {
  if (!formulaProgram_) return false;
  *formula_.sample = t;
  double y = 0;
  bool dividedByZero = false;
  try {
    const bool ran = formulaProgram_->EvaluateBound(*formula_.tree, y, &dividedByZero);
    if (dividedByZero) {
      defined = false;
      return true;
    }
    if (!ran) return false;
  } catch (...) {
    defined = false;
    return true;
  }
  pt.Y = y;
  defined = true;
  return true;
}

void TQXGraphFunction::bindSampleFormula() {
  if (formulaAsked_ || !tracingGraph_) return;
  // Asked once a trace, whether or not the plot can bind one.
  formulaAsked_ = true;
  if (functionType_ != ftFofX || !OnBindSampleFormula) return;
  formula_ = OnBindSampleFormula(*this);
  formulaProgram_ = formula_.tree && formula_.sample ? formula_.tree->NumberProgram() : nullptr;
}

TQXGraphPt TQXGraphFunction::SearchEdge(double undefinedT, double definedT, TQXGraphPt edge) {
  const double eps = std::max(std::max(std::fabs(undefinedT), std::fabs(definedT)) * 1e-9, 1e-9);
  for (int n = 0; n < kMaxHalvings && std::fabs(undefinedT - definedT) > eps; ++n) {
    const double m = (undefinedT + definedT) / 2;
    TQXGraphPt p;
    if (Evaluate(m, p)) {
      definedT = m;
      edge = p;
    } else {
      undefinedT = m;
    }
  }
  return edge;
}

bool TQXGraphFunction::FindBranchEnd(TQXGraphPt from, TQXGraphPt away, double t0, double dt, TQXGraphPt& end) {
  const TQXGraphAxis& xAxis = *GetXAxis();
  const TQXGraphAxis& yAxis = *GetYAxis();
  const bool towardsMaxX = from.X > away.X;
  const bool towardsMaxY = from.Y > away.Y;
  TQXGraphPt probe = from;
  for (int k = 0; k < kBranchProbes; ++k) {
    if (k > 0) Evaluate(t0 + (k / 10.0) * dt, probe);  // used whether defined or not
    const bool beyondX = towardsMaxX ? probe.X > xAxis.Maximum() : probe.X < xAxis.Minimum();
    const bool beyondY = towardsMaxY ? probe.Y > yAxis.Maximum() : probe.Y < yAxis.Minimum();
    if (beyondX || beyondY) {
      end = probe;
      return true;
    }
  }
  return false;
}

// The chord from P to C runs against the slopes on both sides of it: the curve went
// through infinity between them. Each branch is then drawn out to beyond the plot.
bool TQXGraphFunction::IsAsymptote(Tracer& tracer, double step, TQXGraphPt p, double tp, TQXGraphPt c, double tc,
                                   double& previousSlope) {
  if (c.X == p.X) return false;
  const double slope = (c.Y - p.Y) / (c.X - p.X);
  auto noAsymptote = [&] {
    previousSlope = slope;
    return false;
  };
  if (slope * previousSlope >= 0) return noAsymptote();
  TQXGraphPt a;
  if (!Evaluate(tp - 0.001 * step, a) && !Evaluate(tp - 0.002 * step, a)) return noAsymptote();
  if (p.X == a.X) return noAsymptote();
  const double slopeA = (p.Y - a.Y) / (p.X - a.X);
  if (!(slopeA * previousSlope > 0)) return noAsymptote();
  TQXGraphPt b;
  if (!Evaluate(tc + 0.001 * step, b) && !Evaluate(tc + 0.002 * step, b)) return noAsymptote();
  if (b.X == c.X) return noAsymptote();
  const double slopeB = (b.Y - c.Y) / (b.X - c.X);
  if (!(slopeA * slopeB > 0)) return noAsymptote();

  TQXGraphPt end;
  if (FindBranchEnd(p, a, tp, tc - tp, end)) {
    tracer.LineTo(end);
    tracer.Record(end);
  }
  if (FindBranchEnd(c, b, tc, tp - tc, end)) {
    tracer.MoveTo(end);
    tracer.LineTo(c);
    tracer.Record(end);
    tracer.Record(c);
  } else {
    // Without a start for the right branch the next line must still not bridge the gap.
    tracer.MoveTo(c);
  }
  previousSlope = 0;
  return true;
}

const FunctionPath* TQXGraphFunction::CurrentPath() {
  TQXCustomGraph* graph = GetGraph();
  if (!graph) return nullptr;
  double tMin = 0;
  double tMax = 0;
  int count = 0;
  GetDomain(tMin, tMax, count);
  if (count < 2 || !std::isfinite(tMin) || !std::isfinite(tMax)) {
    clearSamples();
    return nullptr;
  }
  const int paint = graph->PaintInProgress();
  const Frame frame = currentFrame();
  const bool traced = paint != 0 && graph == pathGraph_ && paint == pathPaint_ && tMin == pathMin_ &&
                      tMax == pathMax_ && count == pathCount_ && frame == pathFrame_;
  if (!traced) {
    pathPaint_ = 0;
    if (refused_ && refused_->tMin == tMin && refused_->tMax == tMax && refused_->count == count) {
      throw TKRVOverBudgetException(refused_->message);
    }
    refused_.reset();
    try {
      const DrawingBudgetScope budget;  // the samples of one trace share it
      const QScopedValueRollback<TQXCustomGraph*> tracing(tracingGraph_, graph);
      // The formula a sample binds holds for this trace only.
      struct FormulaForTrace {
        TQXGraphFunction& plot;
        ~FormulaForTrace() {
          plot.formula_ = {};
          plot.formulaProgram_ = nullptr;
          plot.formulaAsked_ = false;
        }
      } formulaForTrace{*this};
      samplesUnclocked_ = 15;  // the first sample reads the clock
      TracePath(tMin, tMax, count);
    } catch (const std::exception& e) {
      path_.steps.clear();
      path_.arrows.clear();
      clearSamples();
      if (const auto* refusal = dynamic_cast<const TKRVOverBudgetException*>(&e))
        refused_ = RefusedTrace{tMin, tMax, count, refusal->message()};
      throw;
    }
    pathGraph_ = graph;
    pathPaint_ = paint;
    pathMin_ = tMin;
    pathMax_ = tMax;
    pathCount_ = count;
    pathFrame_ = frame;
  }
  return &path_;
}

TQXGraphFunction::Frame TQXGraphFunction::currentFrame() const {
  const TQXGraphAxis& x = *GetXAxis();
  const TQXGraphAxis& y = *GetYAxis();
  return {x.Minimum(),
          x.Maximum(),
          y.Minimum(),
          y.Maximum(),
          {x.PixelMin(), x.PixelMax()},
          {y.PixelMin(), y.PixelMax()},
          static_cast<int>(x.AxisType()),
          static_cast<int>(y.AxisType())};
}

void TQXGraphFunction::TracePath(double tMin, double tMax, int count) {
  path_.steps.clear();
  path_.arrows.clear();
  path_.arrowBegin = arrowBegin_;
  path_.arrowEnd = arrowEnd_;
  // A line a sample, a move and a line at each gap, the closing line.
  path_.steps.reserve(std::min<size_t>(static_cast<size_t>(count), 65536) + 8);
  Tracer tracer(*this, path_);
  const double step = (tMax - tMin) / (count - 1);
  samplePixels_.assign(static_cast<size_t>(count), QPointF(std::numeric_limits<double>::quiet_NaN(), 0));
  drawnPointsCurrent_ = false;
  sampled_ = {};
  bool drawing = false;
  double previousSlope = 0;
  TQXGraphPt previous;
  FixedPoint previousFixed;
  double previousT = tMin;
  for (int i = 0; i < count; ++i) {
    const double t = tMin + step * i;
    const bool last = i == count - 1;
    TQXGraphPt point;
    const bool ok = Evaluate(t, point);
    FixedPoint fixed;
    if (ok) {
      tracer.Map(point, fixed, samplePixels_[static_cast<size_t>(i)]);
      if (std::isfinite(point.X) && std::isfinite(point.Y)) {
        ++sampled_.finite;
        sampled_.minY = std::min(sampled_.minY, point.Y);
        sampled_.maxY = std::max(sampled_.maxY, point.Y);
      }
    }
    if (ok && !drawing) {
      if (!last) {
        if (i == 0) {
          tracer.MoveTo(fixed);
          tracer.Record(fixed);
        } else {
          const TQXGraphPt edge = SearchEdge(previousT, t, point);
          tracer.MoveTo(edge);
          tracer.LineTo(fixed);
          tracer.Record(edge);
          tracer.Record(fixed);
        }
        drawing = true;
      }
    } else if (ok) {
      if (!checkAsymptote_ || !MayBeAsymptote(previous, point, previousSlope) ||
          !IsAsymptote(tracer, step, previous, previousT, point, t, previousSlope)) {
        tracer.LineTo(fixed, last ? FunctionPath::LastLine : FunctionPath::Line);
        tracer.Record(fixed);
      }
    } else if (drawing) {
      const TQXGraphPt edge = SearchEdge(t, previousT, previous);
      tracer.LineTo(edge);
      tracer.Record(edge);
      drawing = false;
    }
    if (last && ok && drawing) tracer.LineTo(previousFixed, FunctionPath::Closing);
    previous = point;
    previousFixed = fixed;
    previousT = t;
  }
}

void TQXGraphFunction::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  if (!Visible() && !asMask) return;
  if (!CurrentPath()) return;
  const Color32 pen = asMask ? maskColor : Color32FromColor(Color());
  GRSetLineStyle(bitmap, asMask ? grSolid : LineStyle(), pen);
  SolidStyleOnExit solidAfterwards(bitmap, pen);
  StrokePath(bitmap, asMask, pen);
}

void TQXGraphFunction::StrokePath(Bitmap32& bitmap, bool asMask, Color32 pen) {
  const bool stippled = bitmap.Stipple().size() > 1;
  solidLines_.clear();
  solidLines_.reserve(2 * path_.steps.size());
  for (const FunctionPath::Step& step : path_.steps) {
    if (step.kind == FunctionPath::Move) {
      GRMoveTo(bitmap, step.to.X, step.to.Y);
      continue;
    }
    if (step.kind == FunctionPath::Closing && !asMask) continue;
    const FixedPoint from = bitmap.PenPos, to = step.to;
    const bool always = asMask && step.kind != FunctionPath::Line;
    if (!always && FixedToPixel(to.X) == FixedToPixel(from.X) && FixedToPixel(to.Y) == FixedToPixel(from.Y)) continue;
    // The stipple runs on from line to line.
    if (stippled)
      bitmap.PolylineStippled({from, to}, false);
    else
      solidLines_.push_back(from), solidLines_.push_back(to);
    bitmap.PenPos = to;
  }
  if (!solidLines_.empty()) bitmap.LinesSubpixel(solidLines_, bitmap.Stipple().front());
  std::vector<FixedPoint> a = path_.arrows;
  if (a.empty()) return;
  if (a.size() == 1) a.assign(4, a[0]);
  if (a.size() == 2) a = {a[0], a[1], a[0], a[1]};
  if (a.size() == 3) a = {a[0], a[1], a[1], a[2]};
  // Begin: from the second point to the first; end: from the third to the fourth.
  if (path_.arrowBegin) GRArrowHead(bitmap, a[1], a[0], kFunctionArrowSize, pen);
  if (path_.arrowEnd) GRArrowHead(bitmap, a[2], a[3], kFunctionArrowSize, pen);
}

void TQXGraphFunction::clearSamples() {
  sampled_ = {};
  samplePixels_.clear();
  drawnPoints_.clear();
  drawnPointsCurrent_ = true;
}

const std::vector<QPoint>& TQXGraphFunction::DrawnPoints() const {
  if (!drawnPointsCurrent_) {
    drawnPoints_.resize(samplePixels_.size());
    for (size_t i = 0; i < samplePixels_.size(); ++i) {
      const QPointF p = samplePixels_[i];
      drawnPoints_[i] = std::isnan(p.x()) ? kUndefinedPoint
                                          : QPoint(static_cast<int>(rtl::RoundHalfEven(p.x())),
                                                   static_cast<int>(rtl::RoundHalfEven(p.y())));
    }
    drawnPointsCurrent_ = true;
  }
  return drawnPoints_;
}

double TQXGraphFunction::HitDistance(int x, int y) {
  double best = -1;
  const std::vector<QPoint>& points = DrawnPoints();
  for (size_t i = 1; i < points.size(); ++i) {
    const QPoint a = points[i - 1];
    const QPoint b = points[i];
    if (a == kUndefinedPoint || b == kUndefinedPoint) continue;
    const double d = PointSegmentDistance(x, y, false, a.x(), a.y(), b.x(), b.y());
    if (std::isfinite(d) && (best < 0 || d < best)) best = d;
  }
  return best;
}

std::unique_ptr<TQXGraphPart> TQXGraphFunction::Clone() const {
  auto copy = std::make_unique<TQXGraphFunction>(nullptr);
  CopyPlotTo(*copy);
  copy->functionType_ = functionType_;
  copy->checkAsymptote_ = checkAsymptote_;
  copy->arrowBegin_ = arrowBegin_;
  copy->arrowEnd_ = arrowEnd_;
  return copy;
}

}  // namespace krv
