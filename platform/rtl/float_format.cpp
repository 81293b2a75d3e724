#include "platform/rtl/float_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace krv::rtl {

namespace {

// A finite value as 0.<digits> x 10^point, digits without leading or trailing zeros
// (none for zero).
struct Decimal {
  static constexpr int kMostDigits = 17;  // of a shortest text
  bool negative = false;
  char digits[kMostDigits] = {};
  int count = 0;
  int point = 0;

  char digitAt(int k) const { return k >= 0 && k < count ? digits[k] : '0'; }
  void dropTrailingZeros() {
    while (count > 0 && digits[count - 1] == '0') --count;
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
    if (*p != '.') d.digits[d.count++] = *p;
  }
  const char* exponent = e + 1;
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, end, d.point);
  ++d.point;
  d.dropTrailingZeros();
  return d;
}

// Keeps the first `count` digits, rounding half away from zero; count <= 0 keeps none
// (count 0 still rounds up to one unit of the place before the first digit).
void roundToDigits(Decimal& d, int count) {
  if (count >= d.count) return;
  if (count < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digits[count] >= '5';
  d.count = count;
  if (up) {
    while (d.count > 0 && d.digits[d.count - 1] == '9') --d.count;
    if (d.count == 0) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.point;
    } else {
      ++d.digits[d.count - 1];
    }
  }
  d.dropTrailingZeros();
}

Decimal roundedToDecimals(double x, int decimals) {
  Decimal d = shortestDecimal(x);
  if (d.count > 0) roundToDigits(d, std::min(kFloatDigits, d.point + decimals));
  return d;
}

QString fixedText(const Decimal& d, int decimals, bool grouped) {
  const bool negative = d.negative && d.count > 0;
  const int integerCount = std::max(d.point, 1);
  const int commas = grouped ? (integerCount - 1) / 3 : 0;
  QString out(negative + integerCount + commas + (decimals > 0 ? decimals + 1 : 0), Qt::Uninitialized);
  QChar* p = out.data();
  if (negative) *p++ = u'-';
  if (d.point <= 0) *p++ = u'0';
  for (int k = 0; k < d.point; ++k) {
    if (grouped && k > 0 && (d.point - k) % 3 == 0) *p++ = u',';
    *p++ = QLatin1Char(d.digitAt(k));
  }
  if (decimals > 0) {
    *p++ = u'.';
    for (int k = d.point; k < d.point + decimals; ++k) *p++ = QLatin1Char(d.digitAt(k));
  }
  return out;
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

constexpr int kMostScaledDecimals = 15;

// 10^n for 0 <= n <= 15 as a whole number.
constexpr std::uint64_t kWholePowersOfTen[] = {1,         10,         100,         1000,         10000,
                                               100000,    1000000,    10000000,    100000000,    1000000000,
                                               10000000000, 100000000000, 1000000000000, 10000000000000,
                                               100000000000000, 1000000000000000};
std::uint64_t wholePowerOfTen(int n) { return kWholePowersOfTen[n]; }

// |x| with `decimals` places as a whole number of the last place (2.675 with two places:
// 268), found from the product |x|·10^decimals without the digit search. Below 1e13 the
// text keeps fewer than 15 digits, and that product and the shortest text times
// 10^decimals are each within 2^-9 of the exact |x|·10^decimals, so both round alike
// unless the product's fraction lies within 1/64 of one half; then, and beyond 1e13,
// nothing. A caller may ask for a product below `below` and a fraction more than
// `margin` from one half.
std::optional<std::uint64_t> scaledByProduct(double x, int decimals, double below = 1e13, double margin = 1.0 / 64) {
  if (decimals > kMostScaledDecimals) return std::nullopt;
  const double scaled = std::fabs(x) * kExactPowersOfTen[decimals];
  if (!(scaled < below)) return std::nullopt;
  const double whole = std::trunc(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= margin) return std::nullopt;
  return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}

FixedDigits digitsOfScaled(double x, std::uint64_t scaled, int decimals) {
  const std::uint64_t unit = wholePowerOfTen(decimals);
  return FixedDigits{x < 0 && scaled != 0, scaled / unit, scaled % unit};
}

// A number in fixed notation from its whole units and the first `decimals` places of its
// fraction (`fraction` < 10^decimals): the sign, the integer digits (grouped by three),
// then the places.
// `whole` < 10^15. Written into `out` (SizeForWriting).
void writeFixedNumberText(QString& out, bool negative, std::uint64_t whole, std::uint64_t fraction, int decimals,
                          bool grouped) {
  const int count = WholeDigitCount(whole);
  const int commas = grouped ? (count - 1) / 3 : 0;
  SizeForWriting(out, negative + count + commas + (decimals > 0 ? decimals + 1 : 0));
  QChar* p = WriteDigitsBefore(out.data() + out.size(), whole, fraction, decimals, grouped, u',', u'.');
  if (negative) *--p = u'-';
}

QString fixedNumberText(bool negative, std::uint64_t whole, std::uint64_t fraction, int decimals, bool grouped) {
  QString out;
  writeFixedNumberText(out, negative, whole, fraction, decimals, grouped);
  return out;
}

// The shortest text of x when it is a fixed text of at most 15 significant digits and
// 0.001 <= |x| < 1e15, found without the digit search: the fewest places at which a
// whole number N of the last place reads back as x (N / 10^places, both exact, is the
// text read as a double). Below 10^15 units such an N and the product |x|·10^places
// each lie within 0.12 units of the exact |x|·10^places, so N is the rounded product.
// Nothing otherwise.
std::optional<QString> shortFixedText(double x) {
  const double magnitude = std::fabs(x);
  if (!(magnitude >= 1e-3 && magnitude < 1e15)) return std::nullopt;
  for (int places = 1; places <= kMostScaledDecimals; ++places) {
    const double unit = kExactPowersOfTen[places];
    const double scaled = std::round(magnitude * unit);
    if (scaled >= 1e15) return std::nullopt;
    if (scaled / unit == magnitude) {
      const auto whole = static_cast<std::uint64_t>(scaled);
      return fixedNumberText(x < 0, whole / wholePowerOfTen(places), whole % wholePowerOfTen(places), places, false);
    }
  }
  return std::nullopt;
}

QString nonFiniteText(double x) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

}  // namespace

QString FloatToStr(double x) {
  if (isSmallWhole(x)) return fixedNumberText(x < 0, static_cast<std::uint64_t>(std::fabs(x)), 0, 0, false);
  if (std::optional<QString> text = shortFixedText(x)) return *std::move(text);
  return FloatToStrGeneral(x, kFloatDigits);
}

QString FloatToStrGeneral(double x, int significantDigits) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  Decimal d = shortestDecimal(x);
  if (d.count == 0) return QStringLiteral("0");
  const int digits = std::clamp(significantDigits, 1, kFloatDigits);
  roundToDigits(d, digits);
  if (d.point > digits || d.point < -3) {
    std::string out;
    if (d.negative) out.push_back('-');
    out.push_back(d.digits[0]);
    if (d.count > 1) out.append(".").append(d.digits + 1, static_cast<size_t>(d.count - 1));
    out += 'E';
    out += exponentText(d.point - 1, false, 1);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
  }
  return fixedText(d, std::max(0, d.count - d.point), false);
}

int WholeDigitCount(std::uint64_t whole) {
  int count = 1;
  while (count < kFloatDigits && whole >= wholePowerOfTen(count)) ++count;
  return count;
}

std::optional<FixedDigits> FixedDigitsByShortRoad(double x, int decimals) {
  if (isSmallWhole(x)) return FixedDigits{x < 0, static_cast<std::uint64_t>(std::fabs(x)), 0};
  if (const std::optional<std::uint64_t> scaled = scaledByProduct(x, decimals)) {
    return digitsOfScaled(x, *scaled, decimals);
  }
  return std::nullopt;
}

std::optional<FixedDigits> FixedDigitsFarFromHalf(double x, int decimals, double below, double margin) {
  if (const std::optional<std::uint64_t> scaled = scaledByProduct(x, decimals, below, margin)) {
    return digitsOfScaled(x, *scaled, decimals);
  }
  return std::nullopt;
}

void SizeForWriting(QString& text, qsizetype size) {
  if (!text.isDetached() || text.capacity() < size) {
    text = QString(size, Qt::Uninitialized);
  } else if (text.size() != size) {  // a number drawn again mostly has as many characters
    text.resize(size);
  }
}

void WriteCopy(QString& text, QStringView source) {
  SizeForWriting(text, source.size());
  std::copy(source.cbegin(), source.cend(), text.data());
}

QString FloatToStrFixed(double x, int decimals, bool grouped) {
  QString text;
  WriteFloatToStrFixed(text, x, decimals, grouped);
  return text;
}

void WriteFloatToStrFixed(QString& text, double x, int decimals, bool grouped) {
  if (!std::isfinite(x)) {
    text = nonFiniteText(x);
    return;
  }
  decimals = std::max(0, decimals);
  if (isSmallWhole(x)) {
    writeFixedNumberText(text, x < 0, static_cast<std::uint64_t>(std::fabs(x)), 0, decimals, grouped);
  } else if (const std::optional<FixedDigits> digits = FixedDigitsByShortRoad(x, decimals)) {
    writeFixedNumberText(text, digits->negative, digits->whole, digits->fraction, decimals, grouped);
  } else {
    text = FloatToStrFixedByDigits(x, decimals, grouped);
  }
}

QString FloatToStrFixedByDigits(double x, int decimals, bool grouped) {
  if (!std::isfinite(x)) return nonFiniteText(x);
  decimals = std::max(0, decimals);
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
  if (d.count > 0) {
    roundToDigits(d, std::min(kFloatDigits, significantDigits));
    exponent = d.point - 1;
  }
  std::string out;
  if (d.negative && d.count > 0) out.push_back('-');
  out.push_back(d.digitAt(0));
  if (significantDigits > 1) {
    out.push_back('.');
    for (int k = 1; k < significantDigits; ++k) out.push_back(d.digitAt(k));
  }
  out += 'E';
  out += exponentText(exponent, true, exponentDigits);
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
