#include "core/number_mask.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/masked_number_writer.h"
#include "core/numeric_routines.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// The place of |x|'s leading digit when 1 <= |x| < 1e15 and it lies well between two
// powers of ten: log10 |x| is then far from a whole number, so that its floor and
// ceiling are this place and the next whatever the logarithm's last bits. Nothing
// otherwise.
std::optional<int> placeBetweenPowersOfTen(double x) {
  const double magnitude = std::fabs(x);
  if (!(magnitude >= 1 && magnitude < 1e15)) return std::nullopt;
  int place = 0;
  while (magnitude >= rtl::kExactPowersOfTen[place + 1]) ++place;
  if (magnitude <= rtl::kExactPowersOfTen[place] * (1 + 1e-9) ||
      magnitude >= rtl::kExactPowersOfTen[place + 1] * (1 - 1e-9))
    return std::nullopt;
  return place;
}

// The place (a power of ten) of a value's leading digit: 2 for 345.6, -3 for 0.0012;
// floor(log10 |x|).
int leadingPlace(double x) {
  if (const std::optional<int> place = placeBetweenPowersOfTen(x)) return *place;
  return static_cast<int>(std::floor(std::log10(std::fabs(x))));
}

// ceil(log10 |x|): 3 for 345.6 and for 1000.
int placeAbove(double x) {
  if (const std::optional<int> place = placeBetweenPowersOfTen(x)) return *place + 1;
  return static_cast<int>(std::ceil(std::log10(std::fabs(x))));
}

// One precision step away from zero, so that a value stored just below a half
// (2.675 as 2.67499999...) shows as written. The step is ten to the power
// ceil(log10 |x|) - 14 at every magnitude (tiny values keep their digits), but always a
// place below `lastPlace`, the last place the text shows: the step may carry a value
// across a half of that place, yet never shows as a digit of its own (5e12 with two
// decimals stays 5000000000000.00).
double steppedAway(double x, int placeAbove, int lastPlace) {
  const double step = std::min(PowerOfTen(placeAbove - 14), PowerOfTen(lastPlace - 1));
  return x > 0 ? x + step : x - step;
}

double nudged(double x, int lastPlace) {
  if (x == 0 || !std::isfinite(x)) return x;
  return steppedAway(x, placeAbove(x), lastPlace);
}

// A whole number below 1e14 has nothing below its units for the step to carry across,
// and its leading place is found exactly, so the step would never show. (Nearer 1e15
// the logarithm can round up to the next place, and the step then shows.)
bool takesNoStep(double x) { return std::fabs(x) < 1e14 && x == std::trunc(x); }

// The last place of a fixed text with `decimals` places, which shows at most
// rtl::kFloatDigits significant digits.
int fixedLastPlace(double x, int decimals) {
  if (x == 0 || !std::isfinite(x)) return -decimals;
  return std::max(-decimals, leadingPlace(x) + 1 - rtl::kFloatDigits);
}

// Drops optional decimals: trailing zeros beyond the required places, then a bare point.
QString trimmedDecimals(const TNumberMask& mask, QString text) {
  if (mask.MinDecimals >= mask.MaxDecimals) return text;
  const qsizetype point = text.indexOf(u'.');
  if (point < 0) return text;
  const qsizetype keep = point + 1 + mask.MinDecimals;
  while (text.size() > keep && text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

// Exponent form: the mantissa keeps c integer digits when the mask asks for two or
// more ("##.#E": 12345 -> "12.3E3"), else one ("#.##E": 12345 -> "1.23E4").
QString exponentText(const TNumberMask& mask, double x) {
  const int c = mask.IntDigits - (x < 0 ? 1 : 0);  // a minus takes one of the places
  const int significant = c < 2 ? mask.MaxDecimals + 1 : c + mask.MaxDecimals;
  const int shown = std::clamp(significant, 1, rtl::kFloatDigits);
  const double value = x == 0 || !std::isfinite(x) ? x : nudged(x, leadingPlace(x) + 1 - shown);
  const QString scientific = rtl::FloatToStrExponent(value, significant, 2);
  const qsizetype e = scientific.indexOf(u'E');
  if (e < 0) return scientific;  // INF, NAN
  QString mantissa = scientific.left(e);
  int exponent = rtl::StrToInt(scientific.mid(e + 1));
  if (c >= 2) {
    const qsizetype point = (mantissa.startsWith(u'-') ? 1 : 0) + c;
    mantissa.remove(u'.');
    if (point < mantissa.size()) mantissa.insert(point, u'.');
    exponent -= c - 1;
  }
  return trimmedDecimals(mask, mantissa) + u'E' + QString::number(exponent);
}

// A grouped mask shows fixed notation even with an "E".
bool showsExponent(const TNumberMask& mask) { return mask.Exponent && !mask.Grouped; }

// The value whose fixed text the mask shows: x moved by the precision step.
double steppedForFixed(const TNumberMask& mask, double x) {
  if (takesNoStep(x)) return x;
  // Well between two powers of ten one comparison finds both places the step needs.
  if (const std::optional<int> place = placeBetweenPowersOfTen(x)) {
    return steppedAway(x, *place + 1, std::max(-mask.MaxDecimals, *place + 1 - rtl::kFloatDigits));
  }
  return nudged(x, fixedLastPlace(x, mask.MaxDecimals));
}

// The digits the short road finds for x moved by the precision step. The step moves a
// value by less than 2e-13 of itself and never towards zero: below 1e10 units of the
// last place, less than 0.002 units. So where the product of x itself lies more than
// 1/32 unit from a half, the moved value rounds to the same digits (and the short road
// finds them): the step need not be found.
std::optional<rtl::FixedDigits> steppedFixedDigits(const TNumberMask& mask, double x, int decimals) {
  if (const std::optional<rtl::FixedDigits> digits = rtl::FixedDigitsFarFromHalf(x, decimals, 1e10, 1.0 / 32)) {
    return digits;
  }
  return rtl::FixedDigitsByShortRoad(steppedForFixed(mask, x), decimals);
}

QString numberText(const TNumberMask& mask, double x) {
  if (showsExponent(mask)) return exponentText(mask, x);
  return trimmedDecimals(mask, rtl::FloatToStrFixed(steppedForFixed(mask, x), mask.MaxDecimals, mask.Grouped));
}

// The length of the integer part: up to the point without its group commas; a text
// without a point counts whole.
qsizetype integerLength(const QString& text) {
  qsizetype commas = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u',') {
      ++commas;
    } else if (text[i] == u'.') {
      return i - commas;
    }
  }
  return text.size();
}

// The number's text padded on the left with blanks to IntDigits integer places, with the
// currency character and parentheses. A negative value's minus (none when it rounded to
// zero) becomes the parentheses around the rest, or a minus before the currency character.
QString decoratedText(const TNumberMask& mask, TCurrencyType currency, double x, const QString& number) {
  const qsizetype blanks = std::max<qsizetype>(0, mask.IntDigits - integerLength(number));
  const bool decorated = mask.Currency || mask.NegParens;
  if (blanks == 0 && !decorated) return number;
  const qsizetype minus = decorated && x < 0 ? number.indexOf(u'-') : -1;
  const QChar symbol = CurrencyChar(currency);
  const bool leadingSymbol = mask.Currency && (minus >= 0 ? mask.NegParens : !std::isnan(x));
  // A minus turns into "(" and ")" or into "-" and the currency character: one more.
  QString text(leadingSymbol + blanks + number.size() + (minus >= 0 ? 1 : 0), Qt::Uninitialized);
  QChar* p = text.data();
  if (leadingSymbol) *p++ = symbol;
  p = std::fill_n(p, blanks, QChar(u' '));
  if (minus < 0) {
    std::copy(number.cbegin(), number.cend(), p);
    return text;
  }
  p = std::copy_n(number.cbegin(), minus, p);
  if (mask.NegParens) {
    *p++ = u'(';
  } else {
    *p++ = u'-';
    *p++ = symbol;
  }
  p = std::copy(number.cbegin() + minus + 1, number.cend(), p);
  if (mask.NegParens) *p = u')';
  return text;
}

// The separator settings come last, once the text is complete: a group separator that
// is itself a "." must not be taken for the decimal point by the steps before.
QString withSeparatorSettings(const TNumberMask& mask, QString text) {
  if (!mask.SIComma && !mask.SICommaDecimal) return text;
  bool pointDone = false;
  for (QChar& c : text) {
    if (c == u',' && mask.SIComma) {
      c = mask.SICommaChar;
    } else if (c == u'.' && mask.SICommaDecimal && !pointDone) {
      c = u',';
      pointDone = true;
    }
  }
  return text;
}

// The text of a finite x under a mask of fixed notation, written in one pass from the
// digits FloatToStrFixed finds without the digit search: what numberText, decoratedText
// and withSeparatorSettings write one after the other. Written into `text`
// (rtl::SizeForWriting); gives the number the text reads back as, when every character
// the reading drops or keeps is known: NaN otherwise. Nothing, and `text` untouched,
// when only the digit search finds the digits.
std::optional<double> writeFixedMaskedNumber(QString& text, const TNumberMask& mask, TCurrencyType currency,
                                             double x) {
  const int maxDecimals = std::max(0, mask.MaxDecimals);
  const std::optional<rtl::FixedDigits> digits = steppedFixedDigits(mask, x, maxDecimals);
  if (!digits) return std::nullopt;
  int decimals = maxDecimals;
  std::uint64_t fraction = digits->fraction;
  if (mask.MinDecimals < mask.MaxDecimals) {
    for (; decimals > std::max(0, mask.MinDecimals) && fraction % 10 == 0; --decimals) fraction /= 10;
  }
  const int count = rtl::WholeDigitCount(digits->whole);

  const bool negative = digits->negative;
  const int groups = mask.Grouped ? (count - 1) / 3 : 0;
  // Padding counts the group separators too when no point follows (integerLength).
  const int blanks = std::max(0, mask.IntDigits - (negative + count + (decimals > 0 ? 0 : groups)));
  // A minus is "-", or "(" and ")", or "-" and the currency character.
  const int signLength = !negative ? 0 : (mask.NegParens || mask.Currency) ? 2 : 1;
  const bool leadingSymbol = mask.Currency && (!negative || mask.NegParens);
  const QChar symbol = CurrencyChar(currency);
  const QChar groupSeparator = mask.SIComma ? mask.SICommaChar : QChar(u',');
  const QChar point = mask.SICommaDecimal ? QChar(u',') : QChar(u'.');

  rtl::SizeForWriting(text, leadingSymbol + blanks + signLength + count + groups + (decimals > 0 ? decimals + 1 : 0));
  QChar* end = text.data() + text.size();
  if (negative && mask.NegParens) *--end = u')';
  rtl::WriteDigitsBefore(end, digits->whole, fraction, decimals, mask.Grouped, groupSeparator, point);
  QChar* p = text.data();
  if (leadingSymbol) *p++ = symbol;
  p = std::fill_n(p, blanks, QChar(u' '));
  if (negative && mask.NegParens) {
    *p = u'(';
  } else if (negative) {
    *p++ = u'-';
    if (mask.Currency) *p = symbol;
  }

  // The reading drops group separators, blanks and the currency character and takes up
  // to 15 digits exactly: the digits over the power of ten, negated as it negates them.
  const bool separatorsDropped = groups == 0 || groupSeparator == u',' || groupSeparator == u' ' ||
                                 groupSeparator == symbol;
  if (!separatorsDropped || (decimals > 0 && point != u'.') || count + decimals > rtl::kFloatDigits)
    return std::numeric_limits<double>::quiet_NaN();
  const double power = rtl::kExactPowersOfTen[decimals];
  const double units = static_cast<double>(digits->whole) * power + static_cast<double>(fraction);
  return !negative ? units / power : mask.NegParens ? -(units / power) : -units / power;
}

}  // namespace

QChar CurrencyChar(TCurrencyType currency) {
  switch (currency) {
    case currPound: return QChar(0x00A3);
    case currEuro: return QChar(0x20AC);
    case currYen: return QChar(0x00A5);
    case currDollar: break;
  }
  return u'$';
}

TNumberMask ParseNumberMask(const QString& mask) {
  TNumberMask m;
  m.Valid = true;
  m.Width = static_cast<int>(mask.size());
  m.Grouped = mask.contains(u',');
  m.Exponent = mask.contains(u'E');
  m.Currency = mask.contains(u'$');
  m.NegParens = mask.contains(u'(') && mask.contains(u')');
  for (const QChar c : mask) {
    if (c == u'.' || c == u'E') break;
    if (c == u'#') ++m.IntDigits;
  }
  const qsizetype point = mask.indexOf(u'.');
  if (point >= 0) {
    for (qsizetype i = point + 1; i < mask.size() && mask[i] != u'E'; ++i) {
      if (mask[i] == u'#') {
        ++m.MaxDecimals;
        ++m.MinDecimals;
      } else if (mask[i] == u'-') {
        ++m.MaxDecimals;
      }
    }
    if (m.MaxDecimals == 0) --m.Width;
  }
  if (m.Width < 1) m.Width = 1;
  if (m.Exponent) m.ExpDigits = static_cast<int>(mask.mid(mask.indexOf(u'E') + 1).count(u'#'));
  return m;
}

TNumberMask WithSeparatorSettings(TNumberMask mask, bool siComma, QChar siCommaChar, bool siCommaDecimal) {
  mask.SIComma = siComma;
  mask.SICommaChar = siCommaChar;
  mask.SICommaDecimal = siCommaDecimal;
  return mask;
}

QString FormatByMaskWithSeparators(const TNumberMask& mask, TCurrencyType currency, bool siComma, QChar siCommaChar,
                                   bool siCommaDecimal, double x) {
  return FormatByMaskRecord(WithSeparatorSettings(mask, siComma, siCommaChar, siCommaDecimal), currency, x);
}

QString FormatByMaskRecord(const TNumberMask& mask, TCurrencyType currency, double x) {
  return FormatByMaskReadingBack(mask, currency, x).text;
}

TMaskedNumber FormatByMaskReadingBack(const TNumberMask& mask, TCurrencyType currency, double x) {
  TMaskedNumber number;
  number.readBack = WriteByMaskReadingBack(number.text, mask, currency, x);
  return number;
}

double WriteByMaskReadingBack(QString& text, const TNumberMask& mask, TCurrencyType currency, double x) {
  if (std::isfinite(x) && !showsExponent(mask)) {
    if (const std::optional<double> readBack = writeFixedMaskedNumber(text, mask, currency, x)) return *readBack;
  }
  text = FormatByMaskInFull(mask, currency, x);
  return std::numeric_limits<double>::quiet_NaN();
}

QString FormatByMaskInFull(const TNumberMask& mask, TCurrencyType currency, double x) {
  return withSeparatorSettings(mask, decoratedText(mask, currency, x, numberText(mask, x)));
}

double WholeNumberShown(double x) {
  // A whole number (a drawn candidate, a value read back) shows as itself, "0" as +0.
  if (std::trunc(x) == x && std::fabs(x) < 1e15) return x + 0.0;
  // Below 1e15 the text has at most 15 digits and no exponent, so the digits need not
  // become text; beyond, and for the infinities and NaN, the text decides.
  if (std::isfinite(x) && std::fabs(x) < 1e15) {
    // The step moves a value by less than 1e-13 of itself, so only a fraction just below
    // one half can round otherwise with it than without; elsewhere it is not taken.
    const double magnitude = std::fabs(x);
    const double fraction = magnitude - std::trunc(magnitude);
    if (fraction >= 0.5 || fraction < 0.5 - 1e-12 * std::max(1.0, magnitude)) return rtl::FloatRoundedToWhole(x);
    return rtl::FloatRoundedToWhole(nudged(x, fixedLastPlace(x, 0)));
  }
  return ParseFormattedNumber(FormatNumberByMask(QStringLiteral("#"), x), currDollar);
}

QString FormatNumberByMask(const QString& mask, TCurrencyType currency, double x) {
  return FormatByMaskRecord(ParseNumberMask(mask), currency, x);
}

QString FormatNumberByMask(const QString& mask, double x) {
  return FormatNumberByMask(mask, currDollar, x);
}

QString MakeNumberMask(int decimals, bool required, bool grouped) {
  QString mask = grouped ? QStringLiteral("-,---") : QStringLiteral("-");
  if (decimals > 0) mask += u'.' + QString(decimals, required ? u'#' : u'-');
  return mask;
}

double ParseFormattedNumber(const QString& text, TCurrencyType currency) {
  const QChar currencyChar = CurrencyChar(currency);
  const auto dropped = [currencyChar](QChar c) { return c == u',' || c == u' ' || c == currencyChar; };
  QStringView t = text;
  // Most texts are plain numbers, with nothing to drop; the others are short.
  QVarLengthArray<QChar, 64> kept;
  if (std::any_of(text.cbegin(), text.cend(), dropped)) {
    kept.resize(text.size());
    QChar* end = kept.data();
    for (const QChar c : text) {
      if (!dropped(c)) *end++ = c;
    }
    t = QStringView(kept.constData(), end - kept.constData());
  }
  if (t.startsWith(QLatin1String("@CNUM{")) && t.indexOf(u'}') == t.size() - 1) t = t.sliced(6, t.size() - 7);
  if (t == QLatin1String("INF")) return std::numeric_limits<double>::infinity();
  if (t == QLatin1String("-INF")) return -std::numeric_limits<double>::infinity();
  if (t.size() >= 3 && t.startsWith(u'(') && t.endsWith(u')')) return -rtl::StrToFloat(t.sliced(1, t.size() - 2));
  return rtl::StrToFloat(t);
}

QString SourceNumberText(const QString& shown, QChar groupSeparator, bool decimalComma) {
  QString source = shown;
  source.remove(groupSeparator);
  if (decimalComma) source.replace(u',', u'.');
  return source;
}

QString ShownNumberText(const QString& source, QChar groupSeparator, bool decimalComma) {
  QString shown = source;
  for (QChar& c : shown) {
    if (c == u'.' && decimalComma) {
      c = u',';
    } else if (c == u',') {
      c = groupSeparator;
    }
  }
  return shown;
}

QString FormatSignificant(int digits, double x) {
  if (digits < 1) throw std::invalid_argument("FormatSignificant needs at least one digit");
  if (std::isnan(x)) return {};
  if (std::isinf(x)) return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Past 340 places every double has shown all of its digits, so more places would
  // only add zeros that are trimmed again; the cap also keeps a huge digit count from
  // overflowing or asking for a text of that many places.
  const long long places =
      x == 0 ? digits - 1LL : digits - 1LL - static_cast<long long>(std::floor(std::log10(std::fabs(x))));
  const int decimals = static_cast<int>(std::min(places, 340LL));
  QString text;
  if (decimals < 0) {
    const double step = std::pow(10.0, -decimals);
    text = rtl::FloatToStrFixed(rtl::RoundHalfEven(x / step) * step, 0);
  } else {
    text = rtl::FloatToStrFixed(x, decimals);
  }
  if (!text.contains(u'.')) return text;
  // A carry (9.99 to two digits is "10.0") can leave one digit too many.
  int counted = 0;
  bool significant = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!c.isDigit()) continue;
    significant = significant || c != u'0';
    if (significant && ++counted > digits) {
      text.truncate(i);
      break;
    }
  }
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
  }
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

}  // namespace krv
