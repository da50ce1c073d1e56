// Display formatting of numbers, durations and dates.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <chrono>

namespace NumX {
// 0 gives "–"; any other integer its decimal digits.
QString format(qint64 value);
inline QString format(int value) { return format(static_cast<qint64>(value)); }
// Above 0: rounded to one decimal ("3.0", "2.5"); otherwise "––.–".
QString format(double value);
}  // namespace NumX

namespace DurationExtension {
// "HH:MM:SS": whole hours (not wrapped at 24), minutes and seconds, each
// as an absolute value padded to two digits.
QString hms(std::chrono::milliseconds duration);
}  // namespace DurationExtension

namespace DateFormatter {
// The date in the locale's abbreviated month-day-year form (skeleton
// "yMMMd"), always with ASCII digits. `localeName` defaults to the
// application's default locale (QLocale()).
QString format(const QDateTime& dateTime, const QString& localeName = QLocale().name());
}  // namespace DateFormatter
