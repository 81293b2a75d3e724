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
  double number = std::nan("");  // the value of a long plain number once read
};

ElementExpression::ElementExpression(const QString& text) { SetText(text); }

ElementExpression::~ElementExpression() { DropLong(); }

ElementExpression::Long& ElementExpression::MakeLong() const {
  if (!HasLong()) {
    new (&slot_.part) std::unique_ptr<Long>(std::make_unique<Long>());
    state_ |= kHasLong;
  }
  return *slot_.part;
}

void ElementExpression::DropLong() {
  if (HasLong()) {
    slot_.part.~unique_ptr();
    state_ &= static_cast<std::uint8_t>(~kHasLong);
  }
  slot_.number = std::nan("");
}

QString ElementExpression::Text() const {
  if (!IsShort()) return slot_.part->text;
  return QString::fromLatin1(short_.data(), ShortSize());
}

bool ElementExpression::HasText(const QString& text) const {
  if (!IsShort()) return slot_.part->text == text;
  if (text.size() != ShortSize()) return false;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].unicode() != static_cast<unsigned char>(short_[static_cast<std::size_t>(i)])) return false;
  return true;
}

void ElementExpression::SetText(const QString& text) {
  if (HasText(text)) return;
  DropLong();
  if (IsShortLatin1(text, kShortCapacity)) {
    for (qsizetype i = 0; i < text.size(); ++i) short_[static_cast<std::size_t>(i)] = static_cast<char>(text[i].unicode());
    state_ = static_cast<std::uint8_t>(text.size());
  } else {
    MakeLong().text = text;
    state_ = kNotShort | kHasLong;
  }
}

void ElementExpression::SetProblem(TKRVProblem* problem) {
  if (HasLong() && slot_.part->holder) slot_.part->holder->SetProblem(problem);
}

double ElementExpression::Evaluate(TKRVProblem* problem) const {
  double& number = HasLong() ? slot_.part->number : slot_.number;
  if (!std::isnan(number)) return number;
  if (!HasLong() || !slot_.part->holder) {
    const QString text = Text();
    if (const std::optional<double> plain = PlainNumber(text)) return number = *plain;
    MakeLong().holder = std::make_unique<TKRVExpression>(problem, text);
  }
  return CheckFloatResult(slot_.part->holder->Evaluate().toDouble(), {});
}

}  // namespace krv::fig
