#include "graph/graph_function.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/gr_utils.h"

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

// Pen moves and lines in axis values, and the points the arrows need: the first two
// drawn points, then the last two.
class TQXGraphFunction::Stroker {
 public:
  Stroker(TQXGraphFunction& plot, Bitmap32& bitmap, bool recordArrows)
      : xAxis_(*plot.GetXAxis()), yAxis_(*plot.GetYAxis()), bitmap_(bitmap), recordArrows_(recordArrows) {}

  FixedPoint Pixel(TQXGraphPt p) const { return {xAxis_.ValueToFixed(p.X), yAxis_.ValueToFixed(p.Y)}; }
  void MoveTo(TQXGraphPt p) { MoveTo(Pixel(p)); }
  void MoveTo(FixedPoint f) { GRMoveTo(bitmap_, f.X, f.Y); }
  // A line from the pen in the pen's stipple, left out (and the pen left) when both
  // ends lie in one whole pixel, unless `always`. The stipple runs on from line to line.
  // Solid lines wait in a batch that goes out as one call (Flush), each line drawn as
  // alone.
  void LineTo(TQXGraphPt p, bool always = false) { LineTo(Pixel(p), always); }
  void LineTo(FixedPoint to, bool always = false) {
    const FixedPoint from = bitmap_.PenPos;
    if (!always && FixedToPixel(to.X) == FixedToPixel(from.X) && FixedToPixel(to.Y) == FixedToPixel(from.Y)) return;
    if (bitmap_.Stipple().size() > 1)
      bitmap_.PolylineStippled({from, to}, false);
    else
      solidLines_.insert(solidLines_.end(), {from, to});
    bitmap_.PenPos = to;
  }
  void Flush() {
    if (!solidLines_.empty()) bitmap_.LinesSubpixel(solidLines_, bitmap_.Stipple().front());
    solidLines_.clear();
  }
  void Record(TQXGraphPt p) {
    if (recordArrows_) Record(Pixel(p));
  }
  void Record(FixedPoint f) {
    if (!recordArrows_) return;
    if (arrows_.size() < 4)
      arrows_.push_back(f);
    else
      arrows_[2] = arrows_[3], arrows_[3] = f;
  }
  // Begin: from the second point to the first; end: from the third to the fourth.
  void DrawArrows(bool begin, bool end, Color32 color) {
    Flush();
    if (arrows_.empty()) return;
    std::vector<FixedPoint> a = arrows_;
    if (a.size() == 1) a.assign(4, a[0]);
    if (a.size() == 2) a = {a[0], a[1], a[0], a[1]};
    if (a.size() == 3) a = {a[0], a[1], a[1], a[2]};
    if (begin) GRArrowHead(bitmap_, a[1], a[0], kFunctionArrowSize, color);
    if (end) GRArrowHead(bitmap_, a[2], a[3], kFunctionArrowSize, color);
  }

 private:
  const TQXGraphAxis& xAxis_;
  const TQXGraphAxis& yAxis_;
  Bitmap32& bitmap_;
  bool recordArrows_;
  std::vector<FixedPoint> arrows_;
  FixedPoints solidLines_;  // ends in pairs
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
  if (!OnGetFuncValue) return false;
  try {
    if (!OnGetFuncValue(*this, t, pt)) return false;
  } catch (...) {
    return false;
  }
  // A NaN coordinate would map to pixel 0: a stray stroke to the corner.
  return !std::isnan(pt.X) && !std::isnan(pt.Y);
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
bool TQXGraphFunction::IsAsymptote(Stroker& stroker, double step, TQXGraphPt p, double tp, TQXGraphPt c, double tc,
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
    stroker.LineTo(end);
    stroker.Record(end);
  }
  if (FindBranchEnd(c, b, tc, tp - tc, end)) {
    stroker.MoveTo(end);
    stroker.LineTo(c);
    stroker.Record(end);
    stroker.Record(c);
  } else {
    // Without a start for the right branch the next line must still not bridge the gap.
    stroker.MoveTo(c);
  }
  previousSlope = 0;
  return true;
}

void TQXGraphFunction::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  if (!GetGraph() || (!Visible() && !asMask)) return;
  double tMin = 0;
  double tMax = 0;
  int count = 0;
  GetDomain(tMin, tMax, count);
  if (count < 2 || !std::isfinite(tMin) || !std::isfinite(tMax)) {
    drawnPoints_.clear();
    return;
  }
  const double step = (tMax - tMin) / (count - 1);
  const Color32 pen = asMask ? maskColor : Color32FromColor(Color());
  GRSetLineStyle(bitmap, asMask ? grSolid : LineStyle(), pen);
  SolidStyleOnExit solidAfterwards(bitmap, pen);
  Stroker stroker(*this, bitmap, arrowBegin_ || arrowEnd_);

  StartSampling(tMin, tMax, count);
  drawnPoints_.assign(static_cast<size_t>(count), kUndefinedPoint);
  bool drawing = false;
  double previousSlope = 0;
  TQXGraphPt previous;
  double previousT = tMin;
  for (int i = 0; i < count; ++i) {
    const double t = tMin + step * i;
    const bool last = i == count - 1;
    const Sample& sample = EvaluateSample(i, t, stroker);
    const bool ok = sample.defined;
    const TQXGraphPt point = sample.pt;
    if (ok) drawnPoints_[static_cast<size_t>(i)] = sample.pixel;
    if (ok && !drawing) {
      if (!last) {
        if (i == 0) {
          stroker.MoveTo(sample.fixed);
          stroker.Record(sample.fixed);
        } else {
          const TQXGraphPt edge = SearchEdge(previousT, t, point);
          stroker.MoveTo(edge);
          stroker.LineTo(sample.fixed);
          stroker.Record(edge);
          stroker.Record(sample.fixed);
        }
        drawing = true;
      }
    } else if (ok) {
      if (!checkAsymptote_ || !IsAsymptote(stroker, step, previous, previousT, point, t, previousSlope)) {
        stroker.LineTo(sample.fixed, asMask && last);
        stroker.Record(sample.fixed);
      }
    } else if (drawing) {
      const TQXGraphPt edge = SearchEdge(t, previousT, previous);
      stroker.LineTo(edge);
      stroker.Record(edge);
      drawing = false;
    }
    if (asMask && last && ok && drawing) stroker.LineTo(previous, true);
    previous = point;
    previousT = t;
  }
  stroker.DrawArrows(arrowBegin_, arrowEnd_, pen);
}

void TQXGraphFunction::StartSampling(double tMin, double tMax, int count) {
  const int paint = GetGraph()->PaintInProgress();
  reuseSamples_ = paint != 0 && paint == samplesPaint_ && tMin == samplesMin_ && tMax == samplesMax_ &&
                  samples_.size() == static_cast<size_t>(count);
  if (reuseSamples_) return;
  samplesPaint_ = paint;
  samplesMin_ = tMin;
  samplesMax_ = tMax;
  samples_.assign(paint != 0 ? static_cast<size_t>(count) : 0, Sample{});
}

const TQXGraphFunction::Sample& TQXGraphFunction::EvaluateSample(int i, double t, const Stroker& stroker) {
  Sample& sample = samplesPaint_ == 0 ? scratchSample_ : samples_[static_cast<size_t>(i)];
  if (samplesPaint_ != 0 && reuseSamples_) return sample;
  sample.pt = {};
  sample.defined = Evaluate(t, sample.pt);
  if (sample.defined) {
    sample.fixed = stroker.Pixel(sample.pt);
    sample.pixel = QPoint(XToPixel(sample.pt.X), YToPixel(sample.pt.Y));
  }
  return sample;
}

double TQXGraphFunction::HitDistance(int x, int y) {
  double best = -1;
  for (size_t i = 1; i < drawnPoints_.size(); ++i) {
    const QPoint a = drawnPoints_[i - 1];
    const QPoint b = drawnPoints_[i];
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
