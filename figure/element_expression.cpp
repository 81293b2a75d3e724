#include "figure/element_expression.h"

#include <cmath>
#include <optional>

#include "core/float_checks.h"
#include "core/number_mask.h"
#include "core/variant.h"
#include "expr/expression.h"

namespace krv::fig {

namespace {

// Longer texts go through the expression parser, whatever they hold.
constexpr qsizetype kMaxPlainLength = 24;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of a plain decimal number as the figure writes its coordinates: an optional
// minus, digits, and maybe a point with digits after it; no blank, no exponent. It is
// the value the expression parser gives such a text: the number literal read as
// formatted text, negated by the minus.
std::optional<double> PlainNumber(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxPlainLength) return std::nullopt;
  const qsizetype start = text.front() == u'-' ? 1 : 0;
  qsizetype i = start;
  const auto digitsFrom = [&](qsizetype from) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i > from;
  };
  if (!digitsFrom(start)) return std::nullopt;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    if (!digitsFrom(i)) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const double magnitude = ParseFormattedNumber(text.mid(start), currDollar);
  if (!std::isfinite(magnitude)) return std::nullopt;
  return start == 1 ? -magnitude : magnitude;
}

}  // namespace

ElementExpression::ElementExpression(const QString& text) : text_(text), number_(std::nan("")) {}

ElementExpression::~ElementExpression() = default;

void ElementExpression::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  number_ = std::nan("");
  holder_.reset();
}

void ElementExpression::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  if (holder_) holder_->SetProblem(problem);
}

double ElementExpression::Evaluate() {
  if (!holder_) {
    if (!std::isnan(number_)) return number_;
    if (const std::optional<double> number = PlainNumber(text_)) return number_ = *number;
    holder_ = std::make_unique<TKRVExpression>(problem_, text_);
  }
  return CheckFloatResult(holder_->Evaluate().toDouble(), {});
}

}  // namespace krv::fig
