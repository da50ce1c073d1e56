// The state holder of the VPN privacy-policy page: Accept records the
// acceptance with one backend call; the page closes once the backend
// confirms both the terms and the privacy policy (`accepted`).
#pragma once

#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>
#include <QString>

#include <memory>
#include <variant>

class AcceptPrivacyPolicyUseCase;

struct AcceptPrivacyPolicyEvent {
    struct Accept {
        bool operator==(const Accept&) const = default;
    };
    std::variant<Accept> value;

    static AcceptPrivacyPolicyEvent accept() { return {Accept{}}; }
    bool operator==(const AcceptPrivacyPolicyEvent&) const = default;
};

struct AcceptPrivacyPolicyState {
    bool isLoading = false;
    bool isAccepted = false;

    static AcceptPrivacyPolicyState initial(bool isLoading = false, bool isAccepted = false) {
        return {isLoading, isAccepted};
    }
    bool operator==(const AcceptPrivacyPolicyState&) const = default;
};

class AcceptPrivacyPolicyBloc : public Bloc<AcceptPrivacyPolicyEvent, AcceptPrivacyPolicyState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from AcceptVpnPrivacyPolicyInjector")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isAccepted READ isAccepted NOTIFY acceptedChanged)

public:
    explicit AcceptPrivacyPolicyBloc(std::shared_ptr<AcceptPrivacyPolicyUseCase> useCase, QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    bool isAccepted() const { return state().isAccepted; }

    Q_INVOKABLE void accept() { add(AcceptPrivacyPolicyEvent::accept()); }

    // The page reacts (closes) exactly when isAccepted turned true.
    static bool listenWhen(const AcceptPrivacyPolicyState& previous, const AcceptPrivacyPolicyState& current) {
        return previous.isAccepted != current.isAccepted && current.isAccepted;
    }

signals:
    // The backend confirmed the acceptance: the page closes.
    void accepted();
    void loadingChanged();
    void acceptedChanged();

protected:
    QCoro::Task<void> onEvent(AcceptPrivacyPolicyEvent event) override;
    void onTransition(const AcceptPrivacyPolicyState& previous, const AcceptPrivacyPolicyState& next) override;

private:
    std::shared_ptr<AcceptPrivacyPolicyUseCase> m_useCase;
};

// The page of route "accept-vpn-privacy-policy".
class AcceptVpnPrivacyPolicyInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AcceptPrivacyPolicyBloc* bloc READ bloc NOTIFY blocChanged)
    // The full policy on the service's website (opened in the system browser).
    Q_PROPERTY(QString policyUrl READ policyUrl CONSTANT)
    // The policy's short summary, shown in the page.
    Q_PROPERTY(QString policySummary READ policySummary CONSTANT)

public:
    AcceptPrivacyPolicyBloc* bloc() const { return blocAs<AcceptPrivacyPolicyBloc>(); }
    static QString policyUrl();
    static QString policySummary();

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<AcceptPrivacyPolicyBloc>({}); }
};
