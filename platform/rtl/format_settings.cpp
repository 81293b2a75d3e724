/*
 * Builds time and date text from one shared settings record that starts with the United States
 * values. Only the separators and the AM/PM strings come from the record; field order and padding
 * are fixed in the code.
 */
#include "platform/rtl/format_settings.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace krv::rtl {

namespace {
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

FormatSettings& formatSettings() {
  static FormatSettings settings;
  return settings;
}

void UseUnitedStatesFormats() {
  // Assigning a fresh record also undoes changes made to single fields since the start.
  formatSettings() = FormatSettings{};
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QString TimeToStr(const QTime& time) {
  const FormatSettings& s = formatSettings();
  // Hours 0 and 12 both leave remainder 0 and show as 12, while 15 shows as 3.
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QString::number(hour12) + s.timeSeparator + twoDigits(time.minute()) + s.timeSeparator +
         twoDigits(time.second()) + u' ' + (time.hour() < 12 ? s.timeAMString : s.timePMString);
}

QString DateTimeToStr(const QDateTime& dateTime) {
  const FormatSettings& s = formatSettings();
  const QDate date = dateTime.date();
  return QString::number(date.month()) + s.dateSeparator + QString::number(date.day()) +
         s.dateSeparator + QString::number(date.year()) + u' ' + TimeToStr(dateTime.time());
}

}  // namespace krv::rtl
