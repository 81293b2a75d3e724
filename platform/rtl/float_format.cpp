#include "platform/rtl/float_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace krv::rtl {

namespace {

// A finite value as 0.<digits> x 10^point, digits without leading or trailing zeros
// (empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;

  char digitAt(int k) const {
    return k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0';
  }
};

Decimal shortestDecimal(double x) {
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  // "-d.ddde+XX"
  const char* p = buffer;
  Decimal d;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  const char* end = result.ptr;
  const char* e = std::find(p, end, 'e');
  for (; p < e; ++p) {
    if (*p != '.') d.digits.push_back(*p);
  }
  const char* exponent = e + 1;
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, end, d.point);
  ++d.point;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `count` digits, rounding half away from zero; count <= 0 keeps none
// (count 0 still rounds up to one unit of the place before the first digit).
void roundToDigits(Decimal& d, int count) {
  if (count >= static_cast<int>(d.digits.size())) return;
  if (count < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<size_t>(count)] >= '5';
  d.digits.resize(static_cast<size_t>(count));
  if (up) {
    while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
    if (d.digits.empty()) {
      d.digits = "1";
      ++d.point;
    } else {
      ++d.digits.back();
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

Decimal roundedToDecimals(double x, int decimals) {
  Decimal d = shortestDecimal(x);
  if (!d.digits.empty()) roundToDigits(d, std::min(kFloatDigits, d.point + decimals));
  return d;
}

std::string groupedThousands(const std::string& integerDigits) {
  std::string out;
  const size_t n = integerDigits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(integerDigits[i]);
  }
  return out;
}

QString fixedText(const Decimal& d, int decimals, bool grouped) {
  std::string integerDigits;
  for (int k = 0; k < d.point; ++k) integerDigits.push_back(d.digitAt(k));
  if (integerDigits.empty()) integerDigits = "0";
  std::string out;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  out += grouped ? groupedThousands(integerDigits) : integerDigits;
  if (decimals > 0) {
    out.push_back('.');
    for (int k = d.point; k < d.point + decimals; ++k) out.push_back(d.digitAt(k));
  }
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

std::string exponentText(int exponent, bool withPlus, int minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  if (exponent < 0) return "-" + digits;
  return withPlus ? "+" + digits : digits;
}

// A whole number below 1e15 in magnitude is exact and has at most 15 digits.
bool isSmallWhole(double x) { return std::fabs(x) < 1e15 && x == std::trunc(x); }

// Such a number in fixed notation: the sign, the digits (grouped by three), then
// `decimals` zeros. Its shortest text is its digits, so no digit search is needed.
QString smallWholeFixedText(double x, int decimals, bool grouped) {
  char digits[16];
  int count = 0;
  for (auto whole = static_cast<std::uint64_t>(std::fabs(x)); count == 0 || whole != 0; whole /= 10)
    digits[count++] = static_cast<char>('0' + whole % 10);
  const bool negative = x < 0;
  const int commas = grouped ? (count - 1) / 3 : 0;
  QString out(negative + count + commas + (decimals > 0 ? decimals + 1 : 0), Qt::Uninitialized);
  QChar* p = out.data();
  if (negative) *p++ = u'-';
  for (int i = count - 1; i >= 0; --i) {
    *p++ = QLatin1Char(digits[i]);
    if (grouped && i > 0 && i % 3 == 0) *p++ = u',';
  }
  if (decimals > 0) {
    *p++ = u'.';
    std::fill_n(p, decimals, QChar(u'0'));
  }
  return out;
}

QString nonFiniteText(double x) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

}  // namespace

QString FloatToStr(double x) {
  if (isSmallWhole(x)) return smallWholeFixedText(x, 0, false);
  return FloatToStrGeneral(x, kFloatDigits);
}

QString FloatToStrGeneral(double x, int significantDigits) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  Decimal d = shortestDecimal(x);
  if (d.digits.empty()) return QStringLiteral("0");
  const int digits = std::clamp(significantDigits, 1, kFloatDigits);
  roundToDigits(d, digits);
  if (d.point > digits || d.point < -3) {
    std::string out;
    if (d.negative) out.push_back('-');
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += "E" + exponentText(d.point - 1, false, 1);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
  }
  return fixedText(d, std::max(0, static_cast<int>(d.digits.size()) - d.point), false);
}

QString FloatToStrFixed(double x, int decimals, bool grouped) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  decimals = std::max(0, decimals);
  if (isSmallWhole(x)) return smallWholeFixedText(x, decimals, grouped);
  return fixedText(roundedToDecimals(x, decimals), decimals, grouped);
}

namespace {

bool isDigitPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

struct FloatPicture {
  QString integerPart;   // the picture before its point (all of it without one)
  QString fractionPart;  // after the point
  int minIntegerDigits = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouped = false;
};

FloatPicture readFloatPicture(const QString& picture) {
  FloatPicture p;
  const qsizetype point = picture.indexOf(u'.');
  p.integerPart = point < 0 ? picture : picture.left(point);
  p.fractionPart = point < 0 ? QString() : picture.mid(point + 1);
  p.grouped = p.integerPart.contains(u',');
  p.integerPart.remove(u',');
  const qsizetype firstZero = p.integerPart.indexOf(u'0');
  if (firstZero >= 0) {
    for (qsizetype i = firstZero; i < p.integerPart.size(); ++i)
      if (isDigitPlaceholder(p.integerPart[i])) ++p.minIntegerDigits;
  }
  for (QChar c : p.fractionPart) {
    if (!isDigitPlaceholder(c)) continue;
    ++p.maxDecimals;
    if (c == u'0') p.minDecimals = p.maxDecimals;
  }
  return p;
}

// The integer digits placed right to left into the picture's placeholders; the
// leftmost placeholder takes every digit still left.
QString placeIntegerDigits(const QString& picture, QString digits) {
  qsizetype leftmost = -1;
  for (qsizetype i = 0; i < picture.size(); ++i)
    if (isDigitPlaceholder(picture[i])) {
      leftmost = i;
      break;
    }
  if (leftmost < 0) return picture;
  QString out;
  for (qsizetype i = picture.size() - 1; i >= 0; --i) {
    const QChar c = picture[i];
    if (!isDigitPlaceholder(c)) {
      out.prepend(c);
    } else if (i == leftmost) {
      out.prepend(digits);
      digits.clear();
    } else if (!digits.isEmpty()) {
      out.prepend(digits.back());
      digits.chop(1);
    }
  }
  return out;
}

QString placeFractionDigits(const QString& picture, QString digits) {
  QString out;
  for (QChar c : picture) {
    if (!isDigitPlaceholder(c)) {
      out.append(c);
    } else if (!digits.isEmpty()) {
      out.append(digits.front());
      digits.remove(0, 1);
    }
  }
  return out;
}

}  // namespace

QString FormatFloat(const QString& picture, double x) {
  if (picture.isEmpty() || !std::isfinite(x)) return FloatToStr(x);
  const FloatPicture p = readFloatPicture(picture);
  QString number = FloatToStrFixed(x, p.maxDecimals, p.grouped);
  const bool negative = number.startsWith(u'-');
  if (negative) number.remove(0, 1);
  const qsizetype point = number.indexOf(u'.');
  QString integerDigits = point < 0 ? number : number.left(point);
  QString fraction = point < 0 ? QString() : number.mid(point + 1);
  while (fraction.size() > p.minDecimals && fraction.endsWith(u'0')) fraction.chop(1);
  if (integerDigits == u"0") integerDigits.clear();
  int shownDigits = 0;
  for (QChar c : integerDigits)
    if (c.isDigit()) ++shownDigits;
  for (; shownDigits < p.minIntegerDigits; ++shownDigits) {
    if (p.grouped && shownDigits > 0 && shownDigits % 3 == 0) integerDigits.prepend(u',');
    integerDigits.prepend(u'0');
  }
  QString out = placeIntegerDigits(p.integerPart, integerDigits);
  if (!fraction.isEmpty()) out += u'.' + placeFractionDigits(p.fractionPart, fraction);
  else out += placeFractionDigits(p.fractionPart, {});
  return negative ? u'-' + out : out;
}

double FloatRoundedToWhole(double x) {
  // Below 1e15 the shortest text's first decimal is 5 or more exactly when the fraction
  // is at least one half (both sides read back as doubles), so the fraction decides.
  const double magnitude = std::fabs(x);
  if (magnitude < 1e15) {
    const double whole = std::trunc(magnitude);
    const double rounded = magnitude - whole >= 0.5 ? whole + 1 : whole;
    return x < 0 && rounded != 0 ? -rounded : rounded;
  }
  const Decimal d = roundedToDecimals(x, 0);
  // At most 17 integer digits: the whole number is exact in 64 bits, and its conversion
  // rounds to the nearest double as reading the text does.
  std::uint64_t whole = 0;
  for (int k = 0; k < d.point; ++k) whole = whole * 10 + static_cast<std::uint64_t>(d.digitAt(k) - '0');
  const double value = static_cast<double>(whole);
  return d.negative && whole != 0 ? -value : value;
}

QString FloatToStrExponent(double x, int significantDigits, int exponentDigits) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  significantDigits = std::max(1, significantDigits);
  Decimal d = shortestDecimal(x);
  int exponent = 0;
  if (!d.digits.empty()) {
    roundToDigits(d, std::min(kFloatDigits, significantDigits));
    exponent = d.point - 1;
  }
  std::string out;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  out.push_back(d.digitAt(0));
  if (significantDigits > 1) {
    out.push_back('.');
    for (int k = 1; k < significantDigits; ++k) out.push_back(d.digitAt(k));
  }
  out += "E" + exponentText(exponent, true, exponentDigits);
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

double RoundHalfEven(double x) {
  const double r = std::round(x);
  if (std::fabs(r - x) == 0.5) return 2.0 * std::round(x / 2.0);
  return r;
}

QString FormatG(double x, int digits) {
  // QString::number formats in the C locale whatever the machine's.
  return QString::number(x, 'g', digits < 1 ? 1 : digits);
}

}  // namespace krv::rtl
