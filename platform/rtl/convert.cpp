#include "platform/rtl/convert.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/rtl/float_format.h"

namespace krv::rtl {

namespace {
bool isBlankChar(QChar c) { return c == u' ' || c == u'\t'; }

// Whole numbers of up to 15 digits and powers of ten up to 10^15 are exact doubles.
constexpr int kExactDigits = 15;

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}
}  // namespace

std::optional<long long> TryStrToInt64(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && isBlankChar(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return std::nullopt;
  unsigned long long magnitude = 0;
  const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + (negative ? 1 : 0);
  for (; i < n; ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0 || digit >= base) return std::nullopt;
    if (magnitude > (limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  if (negative) return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
  return static_cast<long long>(magnitude);
}

std::optional<int> TryStrToInt(const QString& text) {
  const std::optional<long long> value = TryStrToInt64(text);
  if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

int StrToInt(const QString& text) {
  const std::optional<int> value = TryStrToInt(text);
  if (!value) throw KrvError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return *value;
}

int StrToIntDef(const QString& text, int defaultValue) {
  return TryStrToInt(text).value_or(defaultValue);
}

std::optional<double> TryStrToFloat(QStringView text, QChar decimalSeparator) {
  qsizetype i = 0;
  qsizetype n = text.size();
  while (i < n && isBlankChar(text[i])) ++i;
  while (n > i && isBlankChar(text[n - 1])) --n;
  const qsizetype start = i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  int mantissaDigits = 0;
  bool seenSeparator = false;
  // The digits as a whole number and how many of them follow the separator.
  std::uint64_t digits = 0;
  int decimals = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') {
      if (++mantissaDigits <= kExactDigits) digits = digits * 10 + (c - u'0');
      if (seenSeparator) ++decimals;
    } else if (c == decimalSeparator && !seenSeparator) {
      seenSeparator = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  // At most 15 digits without exponent: the signed digits and the power of ten are
  // exact doubles, so their quotient is the text's value rounded as strtod rounds it
  // (the sign before the division, for the directed rounding modes).
  if (i == n && mantissaDigits <= kExactDigits) {
    const double whole = static_cast<double>(digits);
    return (negative ? -whole : whole) / kExactPowersOfTen[decimals];
  }
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype exponentStart = i;
    while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') ++i;
    if (i == exponentStart) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // A plain ASCII form of the checked text, converted in the "C" locale whatever the
  // process locale is.
  std::string ascii;
  ascii.reserve(static_cast<size_t>(n - start));
  for (qsizetype k = start; k < n; ++k) {
    const QChar c = text[k];
    if (c == u'+') continue;
    ascii.push_back(c == decimalSeparator ? '.' : c == u'E' ? 'e' : static_cast<char>(c.unicode()));
  }
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  char* end = nullptr;
  const double value = strtod_l(ascii.c_str(), &end, cLocale);
  if (end != ascii.c_str() + ascii.size()) return std::nullopt;
  // Underflow reads as zero; overflow does not convert.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

double StrToFloat(QStringView text, QChar decimalSeparator) {
  const std::optional<double> value = TryStrToFloat(text, decimalSeparator);
  if (!value) throw KrvError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return *value;
}

}  // namespace krv::rtl
