// Events of the rule list's state holder, also carried by the routing bus.
#pragma once

#include <QString>

#include <variant>

// Holds one of two alternatives, told apart by the variant's active type; equality also compares
// the payload, so `deleteRule(2)` differs from `deleteRule(3)`.
struct RoutingEvent {
    struct Init {
        bool operator==(const Init&) const = default;
    };
    struct DeleteRule {
        int index;
        bool operator==(const DeleteRule&) const = default;
    };
    using Variant = std::variant<Init, DeleteRule>;

    Variant value;

    static RoutingEvent init() { return {Init{}}; }
    static RoutingEvent deleteRule(int index) { return {DeleteRule{index}}; }

    QString toString() const {
        if (const auto* d = std::get_if<DeleteRule>(&value)) {
            return QStringLiteral("RoutingEvent.deleteRule(index: ") + QString::number(d->index) + QStringLiteral(")");
        }
        // Reached for `Init`; a third alternative would print as init too unless it gets its own
        // branch above.
        return QStringLiteral("RoutingEvent.init()");
    }
    bool operator==(const RoutingEvent&) const = default;
};
