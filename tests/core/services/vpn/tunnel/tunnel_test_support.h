// Shared helpers of the tunnel tests: readable QCOMPARE output.
#pragma once

#include "support/coro.h"
#include "core/services/vpn/tunnel/tunnel_status.h"

#include <QTest>

namespace QTest {
template <>
inline char* toString(const TunnelStatus& status) {
    return qstrdup(
        qPrintable(::toString(status.state) + QStringLiteral(" since ") +
                   (status.connectedSince ? status.connectedSince->toString(Qt::ISODateWithMs) : QStringLiteral("-"))));
}
}  // namespace QTest

#include <QCoroTask>

#include <exception>

namespace tunneltest {

using testsupport::runCatching;

}  // namespace tunneltest
