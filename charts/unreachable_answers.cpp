#include "charts/unreachable_answers.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "charts/number_line.h"
#include "charts/number_line_cursor.h"
#include "charts/xy_cursor.h"
#include "charts/xy_graph.h"
#include "core/numeric_routines.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/trial_draws.h"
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

// Written as a number (or left blank): the same in every draw.
bool Plain(const TKRVExpression& expression) {
  const QString text = expression.Text().trimmed();
  return text.isEmpty() || rtl::TryStrToFloat(text).has_value();
}

bool AllPlain(std::initializer_list<const TKRVExpression*> expressions) {
  return std::all_of(expressions.begin(), expressions.end(), [](const TKRVExpression* e) { return Plain(*e); });
}

// One correct point of a cursor as one draw gives it: why no placing reaches it (empty
// when one does), and whether what it is judged by reads the variables.
struct Judged {
  QString key;  // the cursor and the point
  QString fault;
  bool varies = false;
};

void CheckXYCursor(TKRVXYCursor& cursor, std::vector<Judged>& judged) {
  TKRVXYGraph* graph = cursor.Graph();
  if (!graph) return;
  const auto x = AxisReach(graph->XAxis.Min, graph->XAxis.Max, graph->XAxis.TickSpacing);
  const auto y = AxisReach(graph->YAxis.Min, graph->YAxis.Max, graph->YAxis.TickSpacing);
  if (!x || !y) return;
  const bool axesVary = !AllPlain({&graph->XAxis.Min, &graph->XAxis.Max, &graph->XAxis.TickSpacing, &graph->YAxis.Min,
                                   &graph->YAxis.Max, &graph->YAxis.TickSpacing});
  for (int i = 0; i < cursor.Points.Count(); ++i) {
    const TKRVExpression& X = cursor.Points.GetPoint(i).X;
    const TKRVExpression& Y = cursor.Points.GetPoint(i).Y;
    Judged point{QStringLiteral("%1 %2").arg(cursor.Name()).arg(i), {}, axesVary || !AllPlain({&X, &Y})};
    const auto px = DrawnNumber(X), py = DrawnNumber(Y);
    if (px && py && !(x->Reaches(*px) && y->Reaches(*py)))
      point.fault = QStringLiteral("%1: the correct point (%2,%3) cannot be reached: the point moves in x by %4, in y by %5")
                        .arg(cursor.Name(), Written(X, *px), Written(Y, *py), x->Describe(), y->Describe());
    judged.push_back(point);
  }
}

void CheckNumberLineCursor(TKRVNumberLineCursor& cursor, std::vector<Judged>& judged) {
  TKRVNumberLine* line = cursor.Graph();
  if (!line) return;
  const TKRVExpression& step = cursor.Increment.Text().trimmed().isEmpty() ? line->TickSpacing : cursor.Increment;
  auto reach = AxisReach(line->Minimum, line->Maximum, step);
  const auto tolerance = cursor.Tolerance.Text().trimmed().isEmpty() ? std::optional(cursor.ToleranceValue())
                                                                      : DrawnNumber(cursor.Tolerance);
  if (!reach || !tolerance) return;
  reach->tolerance = *tolerance;
  const bool lineVaries = !AllPlain({&line->Minimum, &line->Maximum, &step, &cursor.Tolerance});
  for (int i = 0; i < cursor.Points.Count(); ++i) {
    const TKRVExpression& X = cursor.Points.GetPoint(i).X;
    Judged point{QStringLiteral("%1 %2").arg(cursor.Name()).arg(i), {}, lineVaries || !Plain(X)};
    const auto px = DrawnNumber(X);
    if (px && !reach->Reaches(*px))
      point.fault = QStringLiteral("%1: the correct value %2 cannot be reached: the point moves in %3")
                        .arg(cursor.Name(), Written(X, *px), reach->Describe());
    judged.push_back(point);
  }
}

// Every cursor's correct points as the exercise's current draw gives them.
std::vector<Judged> JudgeDraw(TKRVProblem& problem) {
  std::vector<Judged> judged;
  const TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    if (auto* cursor = dynamic_cast<TKRVXYCursor*>(objects.Objects(i))) CheckXYCursor(*cursor, judged);
    if (auto* cursor = dynamic_cast<TKRVNumberLineCursor*>(objects.Objects(i))) CheckNumberLineCursor(*cursor, judged);
  }
  return judged;
}

// The draws of a copy of the exercise that judge a point over the variables, besides
// the current one (as the chart dialogs judge a value).
constexpr int kMoreDraws = 20;

}  // namespace

QStringList UnreachableCursorAnswers(TKRVProblem& problem) {
  const std::vector<Judged> now = JudgeDraw(problem);
  QHash<QString, int> counts;
  QHash<QString, QString> firstFaults;
  if (std::any_of(now.begin(), now.end(), [](const Judged& point) { return point.varies; })) {
    TrialDraws(problem).Draw(kMoreDraws, [&counts, &firstFaults](TKRVProblem& copy) {
      for (const Judged& point : JudgeDraw(copy)) {
        if (point.fault.isEmpty()) continue;
        ++counts[point.key];
        firstFaults.insert(point.key, firstFaults.value(point.key, point.fault));
      }
    });
  }
  QStringList lines;
  for (const Judged& point : now) {
    if (!point.varies) {
      if (!point.fault.isEmpty()) lines << point.fault;
      continue;
    }
    const int draws = kMoreDraws + 1;
    const int count = counts.value(point.key) + (point.fault.isEmpty() ? 0 : 1);
    if (count == 0) continue;
    const QString fault = point.fault.isEmpty() ? firstFaults.value(point.key) : point.fault;
    lines << fault + (count == draws ? QStringLiteral(" (in every draw)")
                                     : QStringLiteral(" (in %1 of %2 draws)").arg(count).arg(draws));
  }
  return lines;
}

}  // namespace krv
