#include "figure/element_expression.h"

#include <cmath>
#include <cstring>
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

// Whether every character of the text is one byte of Latin-1 (other than NUL, which a
// short text would not tell from its end).
bool IsShortLatin1(const QString& text, std::size_t capacity) {
  if (static_cast<std::size_t>(text.size()) > capacity) return false;
  for (QChar c : text)
    if (c.unicode() == 0 || c.unicode() > 0xFF) return false;
  return true;
}

}  // namespace

struct ElementExpression::Long {
  QString text;  // empty while the text is short
  std::unique_ptr<TKRVExpression> holder;
};

ElementExpression::ElementExpression(const QString& text) : number_(std::nan("")) { SetText(text); }

ElementExpression::~ElementExpression() = default;

QString ElementExpression::Text() const {
  if (!IsShort()) return long_->text;
  return QString::fromLatin1(short_.data(), shortSize_);
}

bool ElementExpression::HasText(const QString& text) const {
  if (!IsShort()) return long_->text == text;
  if (text.size() != shortSize_) return false;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].unicode() != static_cast<unsigned char>(short_[static_cast<std::size_t>(i)])) return false;
  return true;
}

void ElementExpression::SetText(const QString& text) {
  if (HasText(text)) return;
  long_.reset();
  if (IsShortLatin1(text, kShortCapacity)) {
    for (qsizetype i = 0; i < text.size(); ++i) short_[static_cast<std::size_t>(i)] = static_cast<char>(text[i].unicode());
    shortSize_ = static_cast<std::uint8_t>(text.size());
  } else {
    shortSize_ = kNotShort;
    long_ = std::make_unique<Long>();
    long_->text = text;
  }
  number_ = std::nan("");
}

void ElementExpression::SetProblem(TKRVProblem* problem) {
  if (long_ && long_->holder) long_->holder->SetProblem(problem);
}

double ElementExpression::Evaluate(TKRVProblem* problem) const {
  if (!std::isnan(number_)) return number_;
  if (!long_ || !long_->holder) {
    const QString text = Text();
    if (const std::optional<double> number = PlainNumber(text)) return number_ = *number;
    if (!long_) long_ = std::make_unique<Long>();
    long_->holder = std::make_unique<TKRVExpression>(problem, text);
  }
  return CheckFloatResult(long_->holder->Evaluate().toDouble(), {});
}

}  // namespace krv::fig
