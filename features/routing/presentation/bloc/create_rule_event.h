// The events of the rule editor's state holder.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"

#include <QString>

#include <optional>
#include <variant>

// Carries one user action or start request of the rule editor as a value: a small struct per
// action, held in a single std::variant, so a receiver tells actions apart by the alternative
// held. The static functions wrap the matching struct, the invokables of CreateRuleBloc pass the
// result to add(), and onEvent takes it by value. A new action therefore needs a struct with
// equality, an entry in Variant and a factory function.
struct CreateRuleEvent {
    struct HideInfoCard {
        // Needed although there is no field to compare: std::variant can only be compared when
        // each of its alternatives can. Two events of this kind are equal.
        bool operator==(const HideInfoCard&) const = default;
    };
    struct Init {
        // Empty means that there is no existing rule to edit.
        std::optional<RuleEntity> rule;
        bool operator==(const Init&) const = default;
    };
    struct SelectServer {
        // The whole server, not its id: CreateRuleBloc::selectServer takes an id, so the listed
        // server has to be found before this event is built.
        RemoteVpnServerEntity server;
        bool operator==(const SelectServer&) const = default;
    };
    struct ExcludeAll {
        bool operator==(const ExcludeAll&) const = default;
    };
    struct SelectBypass {
        QString countryCode;
        bool operator==(const SelectBypass&) const = default;
    };
    struct AddBypassField {
        bool operator==(const AddBypassField&) const = default;
    };
    // Has no fields, like EditRule: the configuration to store is kept in the state, not sent
    // along.
    struct SaveRule {
        bool operator==(const SaveRule&) const = default;
    };
    struct SelectDirectionFrom {
        QString countryCode;
        bool operator==(const SelectDirectionFrom&) const = default;
    };
    struct SelectDirectionTo {
        QString countryCode;
        bool operator==(const SelectDirectionTo&) const = default;
    };
    struct AddDirectionsFields {
        bool operator==(const AddDirectionsFields&) const = default;
    };
    struct EditRule {
        bool operator==(const EditRule&) const = default;
    };
    struct DeleteBypass {
        QString countryCode;
        bool operator==(const DeleteBypass&) const = default;
    };
    struct DeleteDirection {
        // Source and target of the direction, in that order.
        QString countryCodeFrom;
        QString countryCodeTo;
        bool operator==(const DeleteDirection&) const = default;
    };
    struct ChangeName {
        QString name;
        bool operator==(const ChangeName&) const = default;
    };
    // The direction row whose source is oldCountry gets the source newCountry.
    struct ChangeSelectedDirectionsKey {
        // Names the row to change by its present source, which is enough because a source has one
        // direction.
        QString oldCountry;
        QString newCountry;
        bool operator==(const ChangeSelectedDirectionsKey&) const = default;
    };
    // The direction row of that source gets the target newCountry; no other
    // row changes, also when it shares the old target.
    struct ChangeSelectedDirectionsValue {
        QString source;
        QString newCountry;
        bool operator==(const ChangeSelectedDirectionsValue&) const = default;
    };

    using Variant = std::variant<HideInfoCard, Init, SelectServer, ExcludeAll, SelectBypass, AddBypassField, SaveRule,
                                 SelectDirectionFrom, SelectDirectionTo, AddDirectionsFields, EditRule, DeleteBypass,
                                 DeleteDirection, ChangeName, ChangeSelectedDirectionsKey, ChangeSelectedDirectionsValue>;

    // A default-constructed event holds HideInfoCard, the first alternative, so reordering Variant
    // changes what an empty event means.
    Variant value;

    static CreateRuleEvent hideInfoCard() { return {HideInfoCard{}}; }
    // Calling it without an argument equals passing std::nullopt.
    static CreateRuleEvent init(std::optional<RuleEntity> rule = std::nullopt) { return {Init{std::move(rule)}}; }
    static CreateRuleEvent selectServer(RemoteVpnServerEntity server) { return {SelectServer{std::move(server)}}; }
    static CreateRuleEvent excludeAll() { return {ExcludeAll{}}; }
    // Takes the string by value and moves it on, so a caller's temporary is not copied again.
    static CreateRuleEvent selectBypass(QString countryCode) { return {SelectBypass{std::move(countryCode)}}; }
    static CreateRuleEvent addBypassField() { return {AddBypassField{}}; }
    static CreateRuleEvent saveRule() { return {SaveRule{}}; }
    static CreateRuleEvent selectDirectionFrom(QString countryCode) {
        return {SelectDirectionFrom{std::move(countryCode)}};
    }
    static CreateRuleEvent selectDirectionTo(QString countryCode) {
        return {SelectDirectionTo{std::move(countryCode)}};
    }
    static CreateRuleEvent addDirectionsFields() { return {AddDirectionsFields{}}; }
    static CreateRuleEvent editRule() { return {EditRule{}}; }
    static CreateRuleEvent deleteBypass(QString countryCode) { return {DeleteBypass{std::move(countryCode)}}; }
    // Both parameters are strings, so swapped arguments still compile; the source comes first.
    static CreateRuleEvent deleteDirection(QString countryCodeFrom, QString countryCodeTo) {
        return {DeleteDirection{std::move(countryCodeFrom), std::move(countryCodeTo)}};
    }
    static CreateRuleEvent changeName(QString name) { return {ChangeName{std::move(name)}}; }
    static CreateRuleEvent changeSelectedDirectionsKey(QString oldCountry, QString newCountry) {
        return {ChangeSelectedDirectionsKey{std::move(oldCountry), std::move(newCountry)}};
    }
    // The first argument is the row's source, not its old target. For a row DE to FR, ("DE", "NL")
    // asks for DE to NL, while the same arguments to changeSelectedDirectionsKey ask for the
    // source NL.
    static CreateRuleEvent changeSelectedDirectionsValue(QString source, QString newCountry) {
        return {ChangeSelectedDirectionsValue{std::move(source), std::move(newCountry)}};
    }

    // Compares the alternative first, then its fields: selectBypass("DE") and deleteBypass("DE")
    // differ although both hold just "DE".
    bool operator==(const CreateRuleEvent&) const = default;
};
