// The welcome screen: its start-up work (the cloud-app lookup and the
// Google port's preparation, both empty on this platform) under the
// loading overlay.
#pragma once

#include <QQmlEngine>

#include "features/shared/presentation/bloc/bloc.h"

#include <memory>
#include <variant>

class AppInnerDatasource;
class AppsFlyerService;
class FirebaseLoginUseCase;
class FirebaseService;
class GoogleRepository;
class LoggerService;

struct WelcomeState {
    bool isLoading = false;
    bool supportsGoogleAuthenticate = false;
    bool operator==(const WelcomeState&) const = default;
};

struct WelcomeEvent {
    struct Init {};
    std::variant<Init> value;
    static WelcomeEvent init() { return {Init{}}; }
};

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class WelcomeBloc : public BlocBase {
#else
class WelcomeBloc : public Bloc<WelcomeEvent, WelcomeState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool supportsGoogleAuthenticate READ supportsGoogleAuthenticate NOTIFY supportsGoogleAuthenticateChanged)

public:
    WelcomeBloc(std::shared_ptr<FirebaseService> firebaseService, std::shared_ptr<FirebaseLoginUseCase> firebaseLogin,
                std::shared_ptr<GoogleRepository> googleRepository, std::shared_ptr<AppInnerDatasource> appInner,
                std::shared_ptr<LoggerService> logger, std::shared_ptr<AppsFlyerService> appsFlyer);

    bool isLoading() const {
        return state().isLoading;
    }
    bool supportsGoogleAuthenticate() const {
        return state().supportsGoogleAuthenticate;
    }

signals:
    // Each follows its own property, only when its value changed.
    void loadingChanged();
    void supportsGoogleAuthenticateChanged();

protected:
    QCoro::Task<void> onEvent(WelcomeEvent event) override;
    void onTransition(const WelcomeState& previous, const WelcomeState& next) override {
        if (previous.isLoading != next.isLoading) emit loadingChanged();
        if (previous.supportsGoogleAuthenticate != next.supportsGoogleAuthenticate)
            emit supportsGoogleAuthenticateChanged();
    }

private:
    std::shared_ptr<FirebaseService> m_firebaseService;
    std::shared_ptr<FirebaseLoginUseCase> m_firebaseLogin;
    std::shared_ptr<GoogleRepository> m_googleRepository;
    std::shared_ptr<AppInnerDatasource> m_appInner;
    std::shared_ptr<LoggerService> m_logger;
    std::shared_ptr<AppsFlyerService> m_appsFlyer;
};
