#pragma once

#include <QChar>
#include <QString>

namespace krv {

// The currency of an exercise; its character leads currency amounts.
enum TCurrencyType { currDollar, currPound, currEuro, currYen };

// "$", "£", "€" or "¥"; a value outside the four gives "$".
QChar CurrencyChar(TCurrencyType currency);

// A parsed number mask. Mask language: "#" a digit place (before the point a place
// padded with a blank, after it a decimal always shown), "-" an optional place (after
// the point a decimal shown unless it is a trailing zero), "," digit groups, "." the
// decimal point, "E" exponent form, "$" currency, "(" and ")" negatives in parentheses;
// any other character is ignored. Typical masks: "#", "-.###", "-.##", "$#,###.##".
struct TNumberMask {
  int Width = 0;          // the mask's length, one less for a "." without places; >= 1
  int IntDigits = 0;      // "#" before the first "." or "E": pad the integer part to this
  int MaxDecimals = 0;    // "#" and "-" after the first "." (up to an "E")
  int MinDecimals = 0;    // the "#" among them: decimals always shown
  bool Grouped = false;   // ","
  bool Exponent = false;  // "E"
  int ExpDigits = 0;      // "#" after the "E" (kept for callers; formatting ignores it)
  bool Currency = false;  // "$"
  bool NegParens = false; // both "(" and ")"
  bool Valid = false;     // filled by ParseNumberMask
  // Separator settings: parsing leaves them off; the document and the formula document
  // set them from their own settings before formatting.
  bool SIComma = false;         // digit groups separated by SICommaChar instead of ","
  QChar SICommaChar = u' ';
  bool SICommaDecimal = false;  // decimal point written as ","
  bool operator==(const TNumberMask&) const = default;
};

TNumberMask ParseNumberMask(const QString& mask);

// x as the mask shows it: fixed, grouped or exponent form, padded with blanks, with the
// currency character and parentheses. The value is first moved one precision step away
// from zero, so 2.675 shows as 2.68 under "-.##"; the step never reaches the digits
// shown (5e12 under "-.##" stays 5000000000000.00) and scales down with tiny values.
QString FormatByMaskRecord(const TNumberMask& mask, TCurrencyType currency, double x);
// A number's text under a mask and the number the text reads back as
// (ParseFormattedNumber under the same currency); NaN when only reading the text tells.
struct TMaskedNumber {
  QString text;
  double readBack;
};
// The text FormatByMaskRecord writes, with the number it reads back as when the writer
// knows it: most texts of fixed notation are written in one pass, which knows their digits.
TMaskedNumber FormatByMaskReadingBack(const TNumberMask& mask, TCurrencyType currency, double x);
// The same text always found through every step: what the one-pass writer must agree with.
QString FormatByMaskInFull(const TNumberMask& mask, TCurrencyType currency, double x);
// The mask under a document's separator settings, which replace the mask's own.
TNumberMask WithSeparatorSettings(TNumberMask mask, bool siComma, QChar siCommaChar, bool siCommaDecimal);
// x as the mask shows it under those settings.
QString FormatByMaskWithSeparators(const TNumberMask& mask, TCurrencyType currency, bool siComma, QChar siCommaChar,
                                   bool siCommaDecimal, double x);
// x rounded to a whole number as the mask "#" shows it, read back: the same number as
// ParseFormattedNumber(FormatNumberByMask("#", x)) (which it raises, for NaN), computed
// without the text for ordinary values.
double WholeNumberShown(double x);
// Parse, then format, separator settings off.
QString FormatNumberByMask(const QString& mask, TCurrencyType currency, double x);
// The same in dollars.
QString FormatNumberByMask(const QString& mask, double x);

// "-", then "." and `decimals` times "#" (required) or "-" (optional) when decimals > 0;
// grouped masks start with "-,--": (2, true, true) gives "-,---.##".
QString MakeNumberMask(int decimals, bool required, bool grouped);

// A number read back from formatted text: every ",", blank and currency character is
// dropped, "@CNUM{...}" unwrapped, "INF" and "-INF" are the infinities and "(...)" is
// negative. Throws KrvError (the conversion error) when the rest is no number.
double ParseFormattedNumber(const QString& text, TCurrencyType currency);

// A shown number's text as formula markup and expressions store it: every group
// separator removed and a decimal comma written as ".", so that it reads the same under
// any separator settings. ShownNumberText turns such a text back into the shown form:
// "." becomes the decimal comma when one is used, "," the group separator.
QString SourceNumberText(const QString& shown, QChar groupSeparator, bool decimalComma);
QString ShownNumberText(const QString& source, QChar groupSeparator, bool decimalComma);

// x rounded to `digits` significant digits with a "." decimal point, trailing zeros after
// the point and a bare point removed: (3, 1234.5) gives "1230", (2, 0.0012345) "0.0012".
// NaN gives "", the infinities "INF" and "-INF". Throws std::invalid_argument when
// digits < 1.
QString FormatSignificant(int digits, double x);

}  // namespace krv
