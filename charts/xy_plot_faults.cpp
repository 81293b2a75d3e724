// Plots that have not one point to draw: at play the graph says why instead of showing
// an empty plot area where the author meant a curve.
#include <cmath>
#include <limits>

#include "charts/xy_data_plots.h"
#include "charts/xy_histogram.h"
#include "expr/array.h"
#include "document/problem.h"
#include "charts/xy_plots.h"
#include "document/value_generation.h"
#include "graph/graph_function.h"
#include "platform/rtl/float_format.h"
#include "platform/errors.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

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

}  // namespace

QString TKRVXYPlotHistogram::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  if (!ShowHistogram) return {};
  TKRVProblem* problem = Problem();
  if (!DataArray.trimmed().isEmpty() && problem && !dynamic_cast<TKRVArray*>(problem->FindObject(DataArray)))
    return QStringLiteral("the data array %1 does not exist").arg(DataArray);
  // The classes as the drawing counts them, for the check and the picture alike.
  if (!drawnPart_) return {};
  TQXPlotHistogramKRV& counted = *drawnPart_;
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

QString TKRVXYPlot::DrawnCurveFault(double xMin, double xMax, double yMin, double yMax, bool judgeBeyond) {
  if (!drawnCurve_) return {};
  firstSampleFailure_.clear();
  const QString noPoint = QStringLiteral("no point to draw: ");
  try {
    if (!drawnCurve_->CurrentPath()) return {};  // no sample to take there: nothing drawn, nothing failed
  } catch (const std::exception& e) {
    return noPoint + ExceptionMessage(e);  // the work the drawing may do is spent
  }
  const TQXGraphFunction::SampledValues& sampled = drawnCurve_->Sampled();
  if (sampled.finite == 0)
    return noPoint + (firstSampleFailure_.isEmpty() ? QStringLiteral("the value is not a finite number")
                                                    : firstSampleFailure_);
  if (!judgeBeyond) return {};
  // The samples lie within the x axis: the lowest and the highest say where all lie.
  BeyondAxes beyond(xMin, xMax, yMin, yMax);
  beyond.Add(xMin, sampled.minY);
  beyond.Add(xMin, sampled.maxY);
  return beyond.Fault(QStringLiteral("every point of the curve lies"));
}

QString TKRVXYPlotFunc::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  return DrawnCurveFault(xMin, xMax, yMin, yMax, true);
}

bool TKRVXYPlotNormal::EvaluateSettings(double& mu, double& sd) {
  settingsFault_.clear();
  const auto setting = [this](TKRVExpression& expression, const QString& what, double& value) {
    try {
      value = expression.Evaluate().toDouble();
    } catch (const std::exception& e) {
      if (settingsFault_.isEmpty())
        settingsFault_ = QStringLiteral("the %1 %2: %3").arg(what, expression.Text(), ExceptionMessage(e));
      return false;
    } catch (...) {
      return false;
    }
    if (!std::isfinite(value) && settingsFault_.isEmpty())
      settingsFault_ = QStringLiteral("the %1 %2 is not a finite number").arg(what, expression.Text());
    return true;
  };
  if (!setting(Mu, QStringLiteral("mean"), mu) || !setting(SD, QStringLiteral("standard deviation"), sd)) return false;
  if (settingsFault_.isEmpty() && sd <= 0)
    settingsFault_ = QStringLiteral("the standard deviation is %1; it must be above 0").arg(number(sd));
  return true;
}

QString TKRVXYPlotNormal::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  if (!settingsFault_.isEmpty()) return settingsFault_;
  return DrawnCurveFault(xMin, xMax, yMin, yMax, true);
}

QString TKRVXYPlotData::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  try {
    Evaluate();  // done by the set-up already: the points as drawn
  } catch (const std::exception&) {
    // the fault the evaluation noted says why
  }
  if (!pointsFault_.isEmpty()) return pointsFault_;
  BeyondAxes beyond(xMin, xMax, yMin, yMax);
  for (const TQXGraphPt& point : Points) beyond.Add(point.X, point.Y);
  return beyond.Fault(QStringLiteral("every point lies"));
}

QString TKRVXYPlotParam::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  return DrawnCurveFault(xMin, xMax, yMin, yMax, false);
}

QString TKRVXYPlotLinear::DrawingFault(double xMin, double xMax, double yMin, double yMax) {
  return DrawnCurveFault(xMin, xMax, yMin, yMax, false);
}

}  // namespace krv
