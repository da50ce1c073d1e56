// The account's traffic quota as the application uses it.
#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <optional>

// The traffic counters, in bytes.
struct Limit {
    qint64 currentUsage = 0;
    std::optional<qint64> maxUsage;      // none: no maximum
    std::optional<QDateTime> nextReset;  // none: no reset planned

    bool operator==(const Limit&) const = default;
};

struct LimitsEntity {
    bool isOnline = false;
    bool isSuspended = false;
    Limit limits;

    bool operator==(const LimitsEntity&) const = default;
};
