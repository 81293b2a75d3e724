// Plots that have not one point to draw: at play the graph says why instead of showing
// an empty plot area where the author meant a curve.
#include <cmath>
#include <functional>
#include <limits>

#include "charts/xy_histogram.h"
#include "charts/xy_plots.h"
#include "document/value_generation.h"
#include "platform/rtl/float_format.h"
#include "platform/errors.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

// As many samples of a function's x range as a wide graph has pixel columns: a curve
// defined only on a narrow stretch is still met.
constexpr int kFunctionSamples = 1000;
// The parametric curve's own count (its GetLimits).
constexpr int kParametricSamples = 200;

double finiteOrThrow(double value) {
  if (!std::isfinite(value)) throw KrvError(QStringLiteral("the value is not a finite number"));
  return value;
}

// Why `sample` gives no point at any of `count` steps from `from` to `to`; empty at the
// first point it gives. A text that does not read fails alike everywhere, and past the
// drawing's budget every sample fails: the first such failure is the answer.
QString failingEverywhere(double from, double to, int count, const std::function<void(double)>& sample) {
  QString first;
  for (int i = 0; i < count; ++i) {
    const double s = count == 1 ? from : from + (to - from) * i / (count - 1);
    try {
      sample(s);
      return {};
    } catch (const TKRVParseException& e) {
      return ExceptionMessage(e);
    } catch (const TKRVOverBudgetException& e) {
      return ExceptionMessage(e);  // the work the drawing may do is spent
    } catch (const std::exception& e) {
      if (first.isEmpty()) first = ExceptionMessage(e);
    }
  }
  return first;
}

// "no point to draw" and why, when `sample` gives no point anywhere.
QString noPoint(double from, double to, int count, const std::function<void(double)>& sample) {
  const QString why = failingEverywhere(from, to, count, sample);
  return why.isEmpty() ? why : QStringLiteral("no point to draw: ") + why;
}

}  // namespace

QString TKRVXYPlotHistogram::DrawingFault(double, double, double yMin, double yMax) {
  if (!ShowHistogram) return {};
  // The classes counted as a paint counts them.
  TQXPlotHistogramKRV counted(nullptr);
  counted.Histogram = this;
  counted.SetVisible(true);
  try {
    if (!counted.Count()) return {};
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  }
  for (int i = 0; i < ClassCount(); ++i) {
    if (GetClass(i).IsEmpty()) continue;
    const double frequency = counted.Frequencies[static_cast<size_t>(i)];
    const QString which = QStringLiteral("the class from %1 to %2 has the frequency %3")
                              .arg(rtl::FloatToStrGeneral(counted.LowerBounds[static_cast<size_t>(i)], 15),
                                   rtl::FloatToStrGeneral(counted.UpperBounds[static_cast<size_t>(i)], 15),
                                   rtl::FloatToStrGeneral(frequency, 15));
    // The bar stands on 0: beyond the y axis it would be cut off or not drawn at all.
    if (frequency > yMax) return which + QStringLiteral(", above the y axis, which ends at ") + rtl::FloatToStrGeneral(yMax, 15);
    if (frequency < yMin) return which + QStringLiteral(", below the y axis, which starts at ") + rtl::FloatToStrGeneral(yMin, 15);
  }
  return {};
}

QString TKRVXYPlotFunc::DrawingFault(double xMin, double xMax, double, double) {
  if (Fx.Text().trimmed().isEmpty()) return {};
  double from = -std::numeric_limits<double>::infinity(), to = std::numeric_limits<double>::infinity();
  int count = 0;
  GetLimits(from, count, to);
  from = std::max(from, xMin);
  to = std::min(to, xMax);
  if (!(from <= to)) return {};  // limits outside the axis: nothing to draw, nothing failed
  return noPoint(from, to, kFunctionSamples, [this](double x) {
    x_ = x;
    finiteOrThrow(Fx.Evaluate().toDouble());
  });
}

QString TKRVXYPlotParam::DrawingFault(double, double, double, double) {
  double from = -std::numeric_limits<double>::infinity(), to = std::numeric_limits<double>::infinity();
  int count = 0;
  GetLimits(from, count, to);
  if (!std::isfinite(from) || !std::isfinite(to)) return {};
  return noPoint(from, to, kParametricSamples, [this](double t) {
    t_ = t;
    finiteOrThrow(Xt.Evaluate().toDouble());
    finiteOrThrow(Yt.Evaluate().toDouble());
  });
}

QString TKRVXYPlotLinear::DrawingFault(double, double, double, double) {
  return noPoint(0, 0, 1, [this](double) {
    const double a = finiteOrThrow(A.Evaluate().toDouble());
    const double b = finiteOrThrow(B.Evaluate().toDouble());
    finiteOrThrow(C.Evaluate().toDouble());
    if (a == 0 && b == 0) throw KrvError(QStringLiteral("a and b are both 0"));
  });
}

}  // namespace krv
