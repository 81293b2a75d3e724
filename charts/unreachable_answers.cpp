#include "charts/unreachable_answers.h"

#include <cmath>
#include <optional>

#include "charts/number_line.h"
#include "charts/number_line_cursor.h"
#include "charts/xy_cursor.h"
#include "charts/xy_graph.h"
#include "core/numeric_routines.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// The value as this draw gives it (a plain number, or an expression over the variables);
// none when it fails or gives no finite number.
std::optional<double> DrawnNumber(const TKRVExpression& expression) {
  if (const auto plain = rtl::TryStrToFloat(expression.Text().trimmed())) return plain;
  try {
    const double value = const_cast<TKRVExpression&>(expression).Evaluate().toDouble();
    if (std::isfinite(value)) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The value as the author wrote it, with what this draw made of it when that differs.
QString Written(const TKRVExpression& expression, double value) {
  const QString text = expression.Text().trimmed();
  const QString drawn = rtl::FloatToStr(value);
  return text == drawn ? drawn : QStringLiteral("%1 = %2").arg(text, drawn);
}

// One axis of a point's reach: inside [min, max], on the multiples of `step` (a step of
// 0 or less snaps nowhere), within `tolerance` (0: the exact rule of the check).
struct Reach {
  double min, max, step, tolerance = 0;

  bool Reaches(double value) const {
    if (value < min - 1e-8 || value > max + 1e-8) return false;
    if (step <= 0) return true;
    const double nearest = rtl::RoundHalfEven(value / step) * step;
    return tolerance > 0 ? std::abs(nearest - value) <= tolerance : FloatsEqual(nearest, value, 0);
  }
  QString Describe() const {
    return QStringLiteral("steps of %1 between %2 and %3")
        .arg(rtl::FloatToStr(step), rtl::FloatToStr(min), rtl::FloatToStr(max));
  }
};

std::optional<Reach> AxisReach(const TKRVExpression& min, const TKRVExpression& max, const TKRVExpression& step) {
  const auto lo = DrawnNumber(min), hi = DrawnNumber(max), by = DrawnNumber(step);
  if (!lo || !hi || !by) return std::nullopt;
  return Reach{*lo, *hi, *by};
}

void CheckXYCursor(TKRVXYCursor& cursor, QStringList& lines) {
  TKRVXYGraph* graph = cursor.Graph();
  if (!graph) return;
  const auto x = AxisReach(graph->XAxis.Min, graph->XAxis.Max, graph->XAxis.TickSpacing);
  const auto y = AxisReach(graph->YAxis.Min, graph->YAxis.Max, graph->YAxis.TickSpacing);
  if (!x || !y) return;
  for (int i = 0; i < cursor.Points.Count(); ++i) {
    const auto px = DrawnNumber(cursor.Points.GetPoint(i).X), py = DrawnNumber(cursor.Points.GetPoint(i).Y);
    if (!px || !py || (x->Reaches(*px) && y->Reaches(*py))) continue;
    lines << QStringLiteral("%1: the correct point (%2,%3) cannot be reached: the point moves in x by %4, in y by %5")
                 .arg(cursor.Name(), Written(cursor.Points.GetPoint(i).X, *px), Written(cursor.Points.GetPoint(i).Y, *py),
                      x->Describe(), y->Describe());
  }
}

void CheckNumberLineCursor(TKRVNumberLineCursor& cursor, QStringList& lines) {
  TKRVNumberLine* line = cursor.Graph();
  if (!line) return;
  const TKRVExpression& step = cursor.Increment.Text().trimmed().isEmpty() ? line->TickSpacing : cursor.Increment;
  auto reach = AxisReach(line->Minimum, line->Maximum, step);
  const auto tolerance = cursor.Tolerance.Text().trimmed().isEmpty() ? std::optional(cursor.ToleranceValue())
                                                                      : DrawnNumber(cursor.Tolerance);
  if (!reach || !tolerance) return;
  reach->tolerance = *tolerance;
  for (int i = 0; i < cursor.Points.Count(); ++i) {
    const auto px = DrawnNumber(cursor.Points.GetPoint(i).X);
    if (!px || reach->Reaches(*px)) continue;
    lines << QStringLiteral("%1: the correct value %2 cannot be reached: the point moves in %3")
                 .arg(cursor.Name(), Written(cursor.Points.GetPoint(i).X, *px), reach->Describe());
  }
}

}  // namespace

QStringList UnreachableCursorAnswers(TKRVProblem& problem) {
  QStringList lines;
  const TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    if (auto* cursor = dynamic_cast<TKRVXYCursor*>(objects.Objects(i))) CheckXYCursor(*cursor, lines);
    if (auto* cursor = dynamic_cast<TKRVNumberLineCursor*>(objects.Objects(i))) CheckNumberLineCursor(*cursor, lines);
  }
  return lines;
}

}  // namespace krv
