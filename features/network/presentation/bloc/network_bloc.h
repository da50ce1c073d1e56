// The network screen's state holder: one switch that sends the user's
// country ("direct_out") past the tunnel in the current configuration. A
// change is saved as the current selection and announced to the main
// screen on the servers bus.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/errors/failure.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class AppUser;
class ChangeRequestConfigUseCase;
class TouchService;

struct NetworkEvent {
    struct Init {
        bool operator==(const Init&) const = default;
    };
    struct SwitchExcludeVpnTraffic {
        bool operator==(const SwitchExcludeVpnTraffic&) const = default;
    };
    std::variant<Init, SwitchExcludeVpnTraffic> value;

    static NetworkEvent init() { return {Init{}}; }
    static NetworkEvent switchExcludeVpnTraffic() { return {SwitchExcludeVpnTraffic{}}; }
    bool operator==(const NetworkEvent&) const = default;
};

struct NetworkState {
    bool isLoading = false;
    bool excludeVpnTraffic = false;
    bool settingsEnabled = true;
    std::optional<QString> countryCode;
    std::optional<Failure> failure;
    bool showMessage = false;

    static NetworkState initial() { return {}; }
    bool operator==(const NetworkState&) const = default;
};

class NetworkBloc : public Bloc<NetworkEvent, NetworkState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from NetworkInjector")
    // Each group of properties is notified on its own, when it changes.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool excludeVpnTraffic READ excludeVpnTraffic NOTIFY switchChanged)
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY switchChanged)
    // Empty when the country is unknown (the country row is hidden then).
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY countryChanged)
    // In the current language: notified on a change of language too.
    Q_PROPERTY(QString countryName READ countryName NOTIFY countryChanged)

public:
    NetworkBloc(std::shared_ptr<ChangeRequestConfigUseCase> changeRequestConfigUseCase,
                std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                std::shared_ptr<TouchService> touchService, std::shared_ptr<AppUser> appUser, QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    bool excludeVpnTraffic() const { return state().excludeVpnTraffic; }
    bool settingsEnabled() const { return state().settingsEnabled; }
    QString countryCode() const { return state().countryCode.value_or(QString()); }
    QString countryName() const;

    Q_INVOKABLE void switchExcludeVpnTraffic() { add(NetworkEvent::switchExcludeVpnTraffic()); }

signals:
    void loadingChanged();
    void switchChanged();
    void countryChanged();

protected:
    QCoro::Task<void> onEvent(NetworkEvent event) override;
    void onTransition(const NetworkState& previous, const NetworkState& next) override;
    void onLanguageChanged() override;

private:
    QCoro::Task<void> onInit();
    QCoro::Task<void> onSwitchExcludeVpnTraffic();

    std::shared_ptr<ChangeRequestConfigUseCase> m_changeRequestConfigUseCase;
    std::shared_ptr<ServersInnerDatasource> m_serversInnerDatasource;
    std::shared_ptr<TouchService> m_touchService;
    std::shared_ptr<AppUser> m_appUser;
};

// The page of route "network".
class NetworkInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NetworkBloc* bloc READ bloc NOTIFY blocChanged)

public:
    NetworkBloc* bloc() const { return blocAs<NetworkBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override {
        return takeFromRegistry<NetworkBloc>([](NetworkBloc& b) { b.add(NetworkEvent::init()); });
    }
};
