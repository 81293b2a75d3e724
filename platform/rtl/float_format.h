#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace krv::rtl {

// Reals as text in United States form ("." decimal point, "," between digit groups),
// the same on every machine locale.
//
// The digits are those of the shortest decimal text that reads back as the same double,
// rounded half away from zero: a stored 2.675 shows with two decimals as "2.68", as it
// was written, and not as the binary value just below it. At most 15 significant
// digits are shown; places beyond them are zeros. An infinity is "INF" or "-INF", NaN
// is "NAN", and a value that rounds to zero has no minus sign.

inline constexpr int kFloatDigits = 15;

// 10^0 to 10^15, exact as doubles, as is every whole number of up to 15 digits.
inline constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The general form, the system's one text of a number: fixed notation with trailing
// zeros and a bare point removed; scientific ("1E20", "1.5E-7") when the value needs
// more than 15 integer digits or lies below 0.0001.
QString FloatToStr(double x);
// The same general form with `significantDigits` (1..15) significant digits: fixed while
// the integer digits fit in them, scientific otherwise: (3, 33.333) gives "33.3", (3,
// 1234) "1.23E3", (3, 0.00001234) "1.23E-5".
QString FloatToStrGeneral(double x, int significantDigits);

// Fixed notation with exactly `decimals` places (none when `decimals` <= 0); with
// `grouped`, "," between groups of three integer digits.
QString FloatToStrFixed(double x, int decimals, bool grouped = false);
// The same written into `text`, in its own room when that suffices and nothing else
// shares it.
void WriteFloatToStrFixed(QString& text, double x, int decimals, bool grouped = false);
// `text` made `size` characters long, to be written over: in its own room when that
// suffices and nothing else shares it, else newly made.
void SizeForWriting(QString& text, qsizetype size);
// `text` made a copy of `source`, written over in the same way.
void WriteCopy(QString& text, QStringView source);
// The digits FloatToStrFixed(x, decimals) writes for a finite x and 0 <= decimals, when
// it finds them without the digit search: whether a minus is shown, the whole units, and
// the `decimals` places as a whole number. Nothing when only the digit search finds them.
struct FixedDigits {
  bool negative;
  std::uint64_t whole;
  std::uint64_t fraction;
};
std::optional<FixedDigits> FixedDigitsByShortRoad(double x, int decimals);
// The same digits found from the product |x|·10^decimals alone when it lies below
// `below` (at most 1e13) and its fraction more than `margin` (at least 1/64) from one
// half. Nothing otherwise.
std::optional<FixedDigits> FixedDigitsFarFromHalf(double x, int decimals, double below, double margin);
// The number of digits of `whole` (< 10^15), at least one.
int WholeDigitCount(std::uint64_t whole);
// Writes the digits of `whole` (< 10^15), with `groupSeparator` between groups of three
// when `grouped`, then `point` and `decimals` places of `fraction`, so that the text ends
// just before `end`; gives where it starts.
// Inline: it writes every shown number.
inline QChar* WriteDigitsBefore(QChar* end, std::uint64_t whole, std::uint64_t fraction, int decimals, bool grouped,
                                QChar groupSeparator, QChar point) {
  QChar* p = end;
  for (int k = 0; k < decimals; ++k, fraction /= 10) *--p = QLatin1Char(static_cast<char>('0' + fraction % 10));
  if (decimals > 0) *--p = point;
  for (int k = 0;; ++k) {
    if (grouped && k > 0 && k % 3 == 0) *--p = groupSeparator;
    *--p = QLatin1Char(static_cast<char>('0' + whole % 10));
    whole /= 10;
    if (whole == 0) return p;
  }
}
// The same text always found through the shortest digits. FloatToStrFixed reaches most
// texts by shorter roads; this one is what they must agree with.
QString FloatToStrFixedByDigits(double x, int decimals, bool grouped = false);

// x through a float picture: "0" is a digit always shown, "#" a digit shown when
// significant, "." the decimal point (left out when no decimal follows), "," anywhere
// before the point groups the integer digits by three; other characters are copied.
// Digits are rounded as FloatToStrFixed rounds them and a value that rounds to zero has
// no minus sign: FormatFloat("##0.##", 2.675) is "2.68", of -0.001 "0". An empty
// picture gives FloatToStr(x).
QString FormatFloat(const QString& picture, double x);

// The number FloatToStrFixed(x, 0) writes, read back, without the text; for finite x
// with |x| < 1e17.
double FloatRoundedToWhole(double x);

// Scientific notation with `significantDigits` digits: one digit, ".", the others (no
// "." when there are none), "E", the exponent's sign and at least `exponentDigits`
// digits: FloatToStrExponent(12345, 3, 2) is "1.23E+04".
QString FloatToStrExponent(double x, int significantDigits, int exponentDigits = 2);

// x rounded to a whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4),
// whatever the floating-point rounding mode.
double RoundHalfEven(double x);

// C's "%.<digits>g" with "." on every locale: FormatG(2.5, 6) is "2.5", FormatG(1e6, 6)
// "1e+06". (The C library's own follows the machine's locale.)
QString FormatG(double x, int digits = 6);

}  // namespace krv::rtl
