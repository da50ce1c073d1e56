// The account page's state holder (route "profile"): loads the profile and
// the traffic quota together and classifies the plan; signs out; deletes the
// account (the page asks first).
//
// A failure reaches the page once: a state that raises `showMessage` with a
// failure emits `failureToShow`, and the holder lowers the flag again with
// its own `switchMessage` event, so later states (a sign-out running after a
// failed load) do not show the same failure again.
#pragma once

#include "core/errors/failure.h"
#include "features/profile/domain/entities/limits_entity.h"
#include "features/profile/domain/entities/profile_entity.h"
#include "features/profile/domain/usecases/get_subscription_type_use_case.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class DeleteProfileUseCase;
class GetLimitsUseCase;
class LoadProfileUseCase;
class LogoutUseCase;

struct ProfileEvent {
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct Logout {
        bool operator==(const Logout&) const = default;
    };
    struct Delete {
        bool operator==(const Delete&) const = default;
    };
    struct SwitchMessage {
        bool operator==(const SwitchMessage&) const = default;
    };
    std::variant<Load, Logout, Delete, SwitchMessage> value;

    static ProfileEvent load() { return {Load{}}; }
    static ProfileEvent logout() { return {Logout{}}; }
    static ProfileEvent delete_() { return {Delete{}}; }
    static ProfileEvent switchMessage() { return {SwitchMessage{}}; }
    // "ProfileEvent.load()", "ProfileEvent.logout()", "ProfileEvent.delete()".
    QString toString() const;
    bool operator==(const ProfileEvent&) const = default;
};

struct ProfileAccount {
    std::optional<Failure> failure;
    std::optional<ProfileEntity> profile;
    std::optional<LimitsEntity> limits;
    std::optional<SubscriptionType> subscriptionType;
    bool isLoading = false;
    bool showMessage = false;
    bool operator==(const ProfileAccount&) const = default;
};

// `initial` (nothing loaded yet) or `account`.
struct ProfileState {
    std::optional<ProfileAccount> account;

    static ProfileState initial() { return {}; }
    static ProfileState accountState(ProfileAccount account) { return {std::move(account)}; }
    bool isInitial() const { return !account.has_value(); }
    bool operator==(const ProfileState&) const = default;
};

// What the account page shows of an `account` state, formatted (QML value
// type `accountView`; the default value is the empty view of `initial`).
struct AccountView {
    Q_GADGET
    QML_VALUE_TYPE(accountView)
    Q_PROPERTY(bool hasEmail MEMBER hasEmail)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString planName MEMBER planName)
    Q_PROPERTY(QString planTitle MEMBER planTitle)
    Q_PROPERTY(bool verified MEMBER verified)
    Q_PROPERTY(QString activeUntilText MEMBER activeUntilText)
    Q_PROPERTY(QString nextResetText MEMBER nextResetText)
    Q_PROPERTY(bool hasRemaining MEMBER hasRemaining)
    Q_PROPERTY(QString remainingText MEMBER remainingText)
    Q_PROPERTY(QString maximumText MEMBER maximumText)
    Q_PROPERTY(QString unitText MEMBER unitText)
    Q_PROPERTY(bool remainingLow MEMBER remainingLow)

public:
    bool hasEmail = false;
    QString email;
    QString planName;
    QString planTitle;
    bool verified = false;
    QString activeUntilText;  // empty: no end date
    QString nextResetText;    // empty: no next reset
    // The quota text, when the quota is shown.
    bool hasRemaining = false;
    QString remainingText;
    QString maximumText;
    QString unitText;
    bool remainingLow = false;  // at most a fifth of the maximum: red

    // The quota in gigabytes: maximum, used, remaining (see the .cpp).
    static std::optional<double> maximumGb(const std::optional<LimitsEntity>& limits);
    static double usedGb(const std::optional<LimitsEntity>& limits);
    static std::optional<double> remainingGb(const std::optional<LimitsEntity>& limits);
    static bool quotaHidden(const std::optional<ProfileEntity>& profile, const std::optional<LimitsEntity>& limits);
    // Plan name and title for a classification (none reads as free).
    static QString planNameOf(std::optional<SubscriptionType> type);
    static QString planTitleOf(std::optional<SubscriptionType> type);

    static AccountView from(const ProfileAccount& account);
    // The view of a state: empty in `initial`.
    static AccountView of(const ProfileState& state);
    bool operator==(const AccountView&) const = default;
};

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class ProfileBloc : public BlocBase {
#else
class ProfileBloc : public Bloc<ProfileEvent, ProfileState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from ProfileInjector")
    Q_PROPERTY(bool isInitial READ isInitial NOTIFY initialChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // AccountView::of the state, in the current language.
    Q_PROPERTY(AccountView view READ view NOTIFY viewChanged)

public:
    ProfileBloc(std::shared_ptr<LogoutUseCase> logoutUseCase, std::shared_ptr<LoadProfileUseCase> loadProfileUseCase,
                std::shared_ptr<DeleteProfileUseCase> deleteProfileUseCase,
                std::shared_ptr<GetLimitsUseCase> getLimitsUseCase,
                std::shared_ptr<GetSubscriptionTypeUseCase> getSubscriptionTypeUseCase, QObject* parent = nullptr);

    bool isInitial() const {
        return state().isInitial();
    }
    bool isLoading() const {
        return state().account && state().account->isLoading;
    }
    const AccountView& view() const {
        return m_view;
    }

    Q_INVOKABLE void logout() {
        add(ProfileEvent::logout());
    }
    // Only after the confirmation dialog closed with true.
    Q_INVOKABLE void deleteAccount() {
        add(ProfileEvent::delete_());
    }

    // The page shows a failure when a state raises it (see the top).
    static bool raisesFailure(const ProfileState& previous, const ProfileState& next);

signals:
    void failureToShow(const QString& text);
    // Each follows its own property, only when its value changed.
    void initialChanged();
    void loadingChanged();
    void viewChanged();

protected:
    QCoro::Task<void> onEvent(ProfileEvent event) override;
    void onTransition(const ProfileState& previous, const ProfileState& next) override;
    void onLanguageChanged() override;

private:
    QCoro::Task<void> onLoad();
    QCoro::Task<void> onSignOut(bool deleteFirst);
    // The view of the current state in the current language (viewChanged
    // when it differs).
    void refreshView();

    std::shared_ptr<LogoutUseCase> m_logoutUseCase;
    std::shared_ptr<LoadProfileUseCase> m_loadProfileUseCase;
    std::shared_ptr<DeleteProfileUseCase> m_deleteProfileUseCase;
    std::shared_ptr<GetLimitsUseCase> m_getLimitsUseCase;
    std::shared_ptr<GetSubscriptionTypeUseCase> m_getSubscriptionTypeUseCase;
    AccountView m_view;
};

// The page of route "profile": a new ProfileBloc with `load`.
class ProfileInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProfileBloc* bloc READ bloc NOTIFY blocChanged)

public:
    using Injector::Injector;
    ProfileBloc* bloc() const { return blocAs<ProfileBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override {
        return takeFromRegistry<ProfileBloc>([](ProfileBloc& b) { b.add(ProfileEvent::load()); });
    }
};
