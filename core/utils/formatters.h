// Display formatting of numbers, durations and dates.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <chrono>
#include <optional>

namespace NumX {
// 0 gives "–"; any other integer its decimal digits.
QString format(qint64 value);
inline QString format(int value) {
    return format(static_cast<qint64>(value));
}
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
// "yMMMd"), always with ASCII digits. `localeName` defaults to the current
// language of the interface (S::currentLocaleName()).
QString format(const QDateTime& dateTime, const QString& localeName = {});

// The time left until `moment` as text: whole days when at least one
// ("Next reset in 2 days"), else whole hours when at least one, else none;
// none when `now` is after `moment`.
std::optional<QString> inDaysOrHours(const QDateTime& moment, const QDateTime& now = QDateTime::currentDateTime());
}  // namespace DateFormatter
