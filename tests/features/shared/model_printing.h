// Readable QCOMPARE output for the configuration values.
#pragma once

#include "features/shared/domain/entities/selected_config.h"

#include <QTest>

namespace QTest {
// QCOMPARE releases this text with delete[], so these specialisations return a qstrdup copy. The
// pointer from qPrintable would not do, as its buffer ends with the statement.
template <>
inline char* toString(const RemoteVpnServerEntity& value) {
    return qstrdup(qPrintable(::debugText(value)));
}
template <>
inline char* toString(const ConfigRequestEntity& value) {
    return qstrdup(qPrintable(::debugText(value)));
}
template <>
inline char* toString(const RuleEntity& value) {
    return qstrdup(qPrintable(::debugText(value)));
}
template <>
inline char* toString(const SelectedConfig& value) {
    return qstrdup(qPrintable(::debugText(value)));
}
}  // namespace QTest
