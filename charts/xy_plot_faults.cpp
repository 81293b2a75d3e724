// Plots that have not one point to draw: at play the graph says why instead of showing
// an empty plot area where the author meant a curve.
#include <cmath>
#include <functional>
#include <limits>

#include "charts/xy_data_plots.h"
#include "charts/xy_histogram.h"
#include "expr/array.h"
#include "document/problem.h"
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

// One expression sampled by a check: the references are substituted at the first sample
// and the later ones evaluate the tree as parsed, as the samples of a drawing do (no value
// the text refers to changes between them).
class SampledExpression {
 public:
  explicit SampledExpression(TKRVExpression& expression) : expression_(expression) {}
  double operator()() {
    if (first_) {
      first_ = false;
      return expression_.Evaluate().toDouble();
    }
    double value = 0;
    if (expression_.EvaluateBoundAsParsed(value)) return value;
    return expression_.EvaluateAsParsed().toDouble();
  }

 private:
  TKRVExpression& expression_;
  bool first_ = true;
};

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

QString number(double value) { return rtl::FloatToStrGeneral(value, 15); }

// Why points that all lie on one side beyond the axes draw nothing (a line between two
// of them never crosses the plot area); empty when one may be drawn or none is given.
class BeyondAxes {
 public:
  BeyondAxes(double xMin, double xMax, double yMin, double yMax) : xMin_(xMin), xMax_(xMax), yMin_(yMin), yMax_(yMax) {}
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    ++count_;
    left_ &= x < xMin_;
    right_ &= x > xMax_;
    below_ &= y < yMin_;
    above_ &= y > yMax_;
  }
  QString Fault(const QString& what) const {
    if (count_ == 0) return {};
    if (above_) return what + QStringLiteral(" above the y axis, which ends at ") + number(yMax_);
    if (below_) return what + QStringLiteral(" below the y axis, which starts at ") + number(yMin_);
    if (left_) return what + QStringLiteral(" left of the x axis, which starts at ") + number(xMin_);
    if (right_) return what + QStringLiteral(" right of the x axis, which ends at ") + number(xMax_);
    return {};
  }

 private:
  double xMin_, xMax_, yMin_, yMax_;
  int count_ = 0;
  bool left_ = true, right_ = true, below_ = true, above_ = true;
};

// The curve's samples from `from` to `to`, when every one lies beyond the y axis on one side.
QString curveBeyond(double from, double to, double xMin, double xMax, double yMin, double yMax,
                    const std::function<double(double)>& sample) {
  BeyondAxes beyond(xMin, xMax, yMin, yMax);
  for (int i = 0; i < kFunctionSamples; ++i) {
    const double x = from + (to - from) * i / (kFunctionSamples - 1);
    try {
      beyond.Add(x, sample(x));
    } catch (const std::exception&) {
    }
  }
  return beyond.Fault(QStringLiteral("every point of the curve lies"));
}

// The value as a finite number; `what` names it in the message.
double finiteSetting(TKRVExpression& expression, const QString& what) {
  double value = 0;
  try {
    value = expression.Evaluate().toDouble();
  } catch (const std::exception& e) {
    throw KrvError(QStringLiteral("the %1 %2: %3").arg(what, expression.Text(), ExceptionMessage(e)));
  }
  if (!std::isfinite(value)) throw KrvError(QStringLiteral("the %1 %2 is not a finite number").arg(what, expression.Text()));
  return value;
}

}  // namespace

QString TKRVXYPlotHistogram::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  if (!ShowHistogram) return {};
  TKRVProblem* problem = Problem();
  if (!DataArray.trimmed().isEmpty() && problem && !dynamic_cast<TKRVArray*>(problem->FindObject(DataArray)))
    return QStringLiteral("the data array %1 does not exist").arg(DataArray);
  // The classes counted as a paint counts them.
  TQXPlotHistogramKRV counted(nullptr);
  counted.Histogram = this;
  counted.SetVisible(true);
  try {
    if (!counted.Count()) return {};
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  }
  BeyondAxes beyond(xMin, xMax, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  for (int i = 0; i < ClassCount(); ++i) {
    if (GetClass(i).IsEmpty()) continue;
    beyond.Add(counted.LowerBounds[static_cast<size_t>(i)], 0);
    beyond.Add(counted.UpperBounds[static_cast<size_t>(i)], 0);
  }
  if (QString fault = beyond.Fault(QStringLiteral("every class lies")); !fault.isEmpty()) return fault;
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

QString TKRVXYPlotFunc::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  if (Fx.Text().trimmed().isEmpty()) return {};
  double from = -std::numeric_limits<double>::infinity(), to = std::numeric_limits<double>::infinity();
  int count = 0;
  GetLimits(from, count, to);
  from = std::max(from, xMin);
  to = std::min(to, xMax);
  if (!(from <= to)) return {};  // limits outside the axis: nothing to draw, nothing failed
  SampledExpression y(Fx);
  const auto value = [this, &y](double x) {
    x_ = x;
    return finiteOrThrow(y());
  };
  if (QString fault = noPoint(from, to, kFunctionSamples, value); !fault.isEmpty()) return fault;
  return curveBeyond(from, to, xMin, xMax, yMin, yMax, value);
}

QString TKRVXYPlotNormal::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  try {
    finiteSetting(Mu, QStringLiteral("mean"));
    const double sd = finiteSetting(SD, QStringLiteral("standard deviation"));
    if (sd <= 0) return QStringLiteral("the standard deviation is %1; it must be above 0").arg(number(sd));
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  }
  double from = xMin, to = xMax;
  int count = 0;
  GetLimits(from, count, to);
  from = std::max(from, xMin);
  to = std::min(to, xMax);
  if (!(from <= to)) return {};
  return curveBeyond(from, to, xMin, xMax, yMin, yMax, [this](double x) {
    TQXGraphPt point;
    return EvaluateAt(x, point) ? point.Y : std::numeric_limits<double>::quiet_NaN();
  });
}

QString TKRVXYPlotData::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  BeyondAxes beyond(xMin, xMax, yMin, yMax);
  for (const auto& definition : dataPoints_) {
    if (definition->X.Text().trimmed().isEmpty() || definition->Y.Text().trimmed().isEmpty()) continue;  // a gap
    const QString which = QStringLiteral("the point {%1, %2}").arg(definition->X.Text(), definition->Y.Text());
    try {
      const Variant x = definition->X.Evaluate();
      const Variant y = definition->Y.Evaluate();
      if (x.isArray() != y.isArray()) throw KrvError(QStringLiteral("an array is paired with a single value"));
      if (!x.isArray()) {
        beyond.Add(finiteOrThrow(x.toDouble()), finiteOrThrow(y.toDouble()));
        continue;
      }
      const VariantArray& xs = x.asArray();
      const VariantArray& ys = y.asArray();
      for (size_t j = 0; j < std::min(xs.size(), ys.size()); ++j)
        beyond.Add(finiteOrThrow(xs[j].toDouble()), finiteOrThrow(ys[j].toDouble()));
    } catch (const std::exception& e) {
      return which + QStringLiteral(" is not drawn: ") + ExceptionMessage(e);
    }
  }
  return beyond.Fault(QStringLiteral("every point lies"));
}

QString TKRVXYPlotParam::DrawingFault(double, double, double, double) {
  double from = -std::numeric_limits<double>::infinity(), to = std::numeric_limits<double>::infinity();
  int count = 0;
  GetLimits(from, count, to);
  if (!std::isfinite(from) || !std::isfinite(to)) return {};
  SampledExpression x(Xt), y(Yt);
  return noPoint(from, to, kParametricSamples, [this, &x, &y](double t) {
    t_ = t;
    finiteOrThrow(x());
    finiteOrThrow(y());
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
