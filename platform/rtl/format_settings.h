#pragma once

#include <QChar>
#include <QString>

class QDateTime;
class QTime;

namespace krv::rtl {

// The process-wide number and date conventions. A record built by default holds the
// United States values, which the system uses whatever the machine's locale; the
// start-up sets the process-wide record to them once, before any exercise is loaded.
struct FormatSettings {
  QString currencyString = QStringLiteral("$");
  int currencyFormat = 0;           // "$1": symbol before the amount, no blank
  int negativeCurrencyFormat = 0;   // "($1)": negative amounts in parentheses
  QChar thousandSeparator = u',';
  QChar decimalSeparator = u'.';
  int currencyDecimals = 2;
  QChar dateSeparator = u'/';
  QString shortDateFormat = QStringLiteral("M/d/yyyy");
  QString longDateFormat = QStringLiteral("dddd, MMMM dd, yyyy");
  QChar timeSeparator = u':';
  QString timeAMString = QStringLiteral("AM");
  QString timePMString = QStringLiteral("PM");
  QString shortTimeFormat = QStringLiteral("h:mm AMPM");
  QString longTimeFormat = QStringLiteral("h:mm:ss AMPM");
  QChar listSeparator = u',';
};

// The process-wide record (user-interface thread only).
FormatSettings& formatSettings();

// Start-up: the process-wide record and Qt's default locale both take the United
// States conventions, whatever the machine's locale.
void UseUnitedStatesFormats();

// A time in the long time form of the settings, 12-hour clock: "3:04:05 PM".
QString TimeToStr(const QTime& time);
// The short date form, a blank and the long time form: "7/4/2024 3:04:05 PM".
QString DateTimeToStr(const QDateTime& dateTime);

}  // namespace krv::rtl
