#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace krv::rtl {

// Whole numbers and reals from text, the same on every machine locale.
//
// Integers: optional leading blanks, an optional sign, then decimal digits or a hex
// number ("$1F", "0x1F"); anything after the digits (a trailing blank too) fails, as
// does a value outside the 32-bit range.
std::optional<int> TryStrToInt(const QString& text);
std::optional<long long> TryStrToInt64(const QString& text);
// Throws KrvError "'<text>' is not a valid integer value" when the text does not convert.
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);

// Reals: optional blanks around, optional sign, digits with at most one decimal
// separator (`decimalSeparator`, "." by default) and an optional exponent ("e5",
// "E-3"); no group separators. Values beyond the double range fail.
std::optional<double> TryStrToFloat(QStringView text, QChar decimalSeparator = u'.');
inline std::optional<double> TryStrToFloat(const QString& text, QChar decimalSeparator = u'.') {
  return TryStrToFloat(QStringView(text), decimalSeparator);
}
// Throws KrvError "'<text>' is not a valid floating point value".
double StrToFloat(QStringView text, QChar decimalSeparator = u'.');
inline double StrToFloat(const QString& text, QChar decimalSeparator = u'.') {
  return StrToFloat(QStringView(text), decimalSeparator);
}

}  // namespace krv::rtl
