/*
 * Turns numbers, durations and dates into display text, with dashes or an empty result where there
 * is nothing to show. Dates go through ICU, which chooses the field order for the locale, and fall
 * back to the ISO form if any ICU step fails. Remaining time is worded by the translated strings.
 */
#include "core/utils/formatters.h"

#include "l10n/s.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace NumX {

QString format(qint64 value) {
    if (value == 0) return QString(QChar(0x2013));
    return QString::number(value);
}

QString format(double value) {
    // Zero, negative values and NaN all fail this test and get the dashes; 0.04 passes and shows
    // as "0.0".
    if (value > 0) return QString::number(value, 'f', 1);
    return QStringLiteral("\u2013\u2013.\u2013");
}

}  // namespace NumX

namespace DurationExtension {

QString hms(std::chrono::milliseconds duration) {
    using namespace std::chrono;
    // The cast drops the fraction, so 1999 ms counts as 1 second.
    const qint64 totalSeconds = duration_cast<seconds>(duration).count();
    // For 3,725,000 ms the total is 3725 seconds: 1 hour, 62 % 60 = 2 minutes and 5 seconds,
    // giving "01:02:05".
    const qint64 hours = std::llabs(totalSeconds / 3600);
    const qint64 minutes = std::llabs((totalSeconds / 60) % 60);
    const qint64 secs = std::llabs(totalSeconds % 60);
    auto pad = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return pad(hours) + QLatin1Char(':') + pad(minutes) + QLatin1Char(':') + pad(secs);
}

}  // namespace DurationExtension

namespace DateFormatter {

QString format(const QDateTime& dateTime, const QString& localeName) {
    const QString chosen = localeName.isEmpty() ? S::currentLocaleName() : localeName;
    // The locale keyword makes ICU use Latin digits even where the language has its own.
    const std::string name = (chosen.isEmpty() ? QStringLiteral("en") : chosen).toStdString() + "@numbers=latn";
    const icu::Locale locale(name.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return dateTime.date().toString(Qt::ISODate);
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMMd"), status);
    if (U_FAILURE(status)) return dateTime.date().toString(Qt::ISODate);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) return dateTime.date().toString(Qt::ISODate);
    icu::UnicodeString out;
    // UDate counts milliseconds since the epoch, the unit Qt returns, so no scaling is needed.
    formatter.format(static_cast<UDate>(dateTime.toMSecsSinceEpoch()), out);
    // Both sides hold UTF-16 units; the length is passed because the ICU buffer need not be
    // null-terminated.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

std::optional<QString> inDaysOrHours(const QDateTime& moment, const QDateTime& now) {
    if (now > moment) return std::nullopt;
    const qint64 seconds = now.secsTo(moment);
    // Division rounds down: 90,000 seconds is 1 day, 86,399 is 0 days and so 23 hours, and under
    // 3600 gives nothing.
    const qint64 days = seconds / 86400;
    if (days >= 1) return S::current().dashboardTrafficNextResetInDays(static_cast<int>(days));
    const qint64 hours = seconds / 3600;
    if (hours >= 1) return S::current().dashboardTrafficNextResetInHours(static_cast<int>(hours));
    return std::nullopt;
}

}  // namespace DateFormatter
