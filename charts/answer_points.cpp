/*
 * Holds a cursor's correct points as pairs of expressions, stores them as XML, and converts
 * coordinates between numbers and text. The list owns its points and hands each one its problem,
 * both when a point is added and when the problem changes.
 */
#include "charts/answer_points.h"

#include <cmath>
#include <limits>

#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "core/variant.h"
#include "document/problem.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/unread_parts.h"

namespace krv {

QString CorrectValueText(const QString& shown, double value, const TKRVProblem* problem) {
  const auto currency = problem ? static_cast<TCurrencyType>(problem->Currency()) : currDollar;
  if (!std::isfinite(value)) return shown;
  try {
    // The tolerance is 0, so only an exact match keeps the shown text: "2.50" stays for 2.5, while
    // "0.33" for one third gives way to the full value.
    if (FloatsEqual(ParseFormattedNumber(shown, currency), value, 0)) return shown;
  } catch (const std::exception&) {
    // Text that reads as no number names no other number either: the value in full.
  }
  return rtl::FloatToStr(value);
}

QString CorrectValueText(const QString& shown, double value, const TKRVProblem* problem, const QString& format) {
  // A value that is not finite comes back as the shown text on either path.
  return format.trimmed().isEmpty() || !std::isfinite(value) ? CorrectValueText(shown, value, problem) : shown;
}

TKRVPoint::TKRVPoint(TKRVProblem* problem)
    : X(TKRVExpression::CreateDefault(problem)), Y(TKRVExpression::CreateDefault(problem)), problem_(problem) {}

void TKRVPoint::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  X.SetProblem(problem);
  Y.SetProblem(problem);
}

void TKRVPoint::WriteXML(xml::Element element) const {
  element.setAttribute(QStringLiteral("x"), X.Text());
  element.setAttribute(QStringLiteral("y"), Y.Text());
}

void TKRVPoint::ReadXML(const xml::Element& element) {
  X.SetText(element.attribute(u"x"));
  Y.SetText(element.attribute(u"y"));
  UnreadPartsScope::KeepChildren(element);
}

void TKRVPointList::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  for (const auto& point : points_) point->SetProblem(problem);
}

// Each point lives on the heap, so the returned reference stays valid when the vector grows, until
// that point is deleted. With three points, index 1 inserts before the second, and 3 or more
// appends.
TKRVPoint& TKRVPointList::AddPoint(int index) {
  auto point = std::make_unique<TKRVPoint>(problem_);
  TKRVPoint& added = *point;
  if (index < 0 || index >= Count()) points_.push_back(std::move(point));
  else points_.insert(points_.begin() + index, std::move(point));
  return added;
}

// An index out of range is ignored. References to the deleted point dangle.
void TKRVPointList::Delete(int index) {
  if (index >= 0 && index < Count()) points_.erase(points_.begin() + index);
}

void TKRVPointList::SaveToXML(xml::Element parent) const {
  for (const auto& point : points_) point->WriteXML(parent.appendElement(QStringLiteral("pt")));
}

void TKRVPointList::LoadFromXML(const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (child.name().compare(u"pt", Qt::CaseInsensitive) == 0) AddPoint().ReadXML(child);
    else UnreadPartsScope::KeepChild(child);
  }
}

// On failure `value` keeps what it held. Infinities count as numbers here; only NaN and exceptions
// give false.
bool TryEvaluateNumber(TKRVExpression& expression, double& value) {
  try {
    const double number = expression.Evaluate().toDouble();
    if (std::isnan(number)) return false;
    value = number;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

QString PointValueText(double value) { return rtl::FloatToStr(value); }

std::optional<double> PointValueFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  // The infinities are matched by name before the text goes to the number parser.
  if (trimmed.compare(u"INF", Qt::CaseInsensitive) == 0) return std::numeric_limits<double>::infinity();
  if (trimmed.compare(u"-INF", Qt::CaseInsensitive) == 0) return -std::numeric_limits<double>::infinity();
  return rtl::TryStrToFloat(trimmed);
}

}  // namespace krv
