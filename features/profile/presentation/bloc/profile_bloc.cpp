/*
 * Runs the account page's events as coroutines and turns the resulting state into formatted text
 * for QML. A load or a sign-out builds a ProfileAccount and emits it; onTransition then compares
 * the old state with the new one, signals what changed, rebuilds the cached view and announces a
 * newly raised failure. The AccountView functions keep nothing between calls: they work from their
 * arguments and the current language, so a language change needs no new state. After their awaits
 * the coroutines check that the bloc still exists and is open before they emit.
 */
#include "features/profile/presentation/bloc/profile_bloc.h"

#include "core/enums/enums.h"
#include "core/utils/formatters.h"
#include "features/profile/domain/usecases/get_limits_use_case.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "l10n/s.h"

#include <QPointer>

namespace {

// Binary gigabytes, so 5368709120 bytes read as 5; being a double, it also keeps fractions in the
// divisions below.
constexpr double kBytesPerGb = 1024.0 * 1024.0 * 1024.0;

// The text of a failed call: the thrown Failure's own text, or the error's.
QString describe(std::exception_ptr error) {
    // An exception_ptr cannot be inspected directly, so it is rethrown to let the handlers pick by
    // type; the last one takes whatever is not a std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure.toString();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace

QString ProfileEvent::toString() const {
    return std::visit(
        [](const auto& e) -> QString {
            using E = std::decay_t<decltype(e)>;
            // The final branch takes any type not named before it, so a new event alternative
            // needs its own branch here or it prints as switchMessage.
            if constexpr (std::is_same_v<E, Load>)
                return QStringLiteral("ProfileEvent.load()");
            else if constexpr (std::is_same_v<E, Logout>)
                return QStringLiteral("ProfileEvent.logout()");
            else if constexpr (std::is_same_v<E, Delete>)
                return QStringLiteral("ProfileEvent.delete()");
            else
                return QStringLiteral("ProfileEvent.switchMessage()");
        },
        value);
}

// ---- AccountView ----

std::optional<double> AccountView::maximumGb(const std::optional<LimitsEntity>& limits) {
    if (!limits || !limits->limits.maxUsage) return std::nullopt;
    return static_cast<double>(*limits->limits.maxUsage) / kBytesPerGb;
}

// A quota that was not read counts as zero use.
double AccountView::usedGb(const std::optional<LimitsEntity>& limits) {
    return limits ? static_cast<double>(limits->limits.currentUsage) / kBytesPerGb : 0.0;
}

std::optional<double> AccountView::remainingGb(const std::optional<LimitsEntity>& limits) {
    const std::optional<double> maximum = maximumGb(limits);
    const double used = usedGb(limits);
    // With a 10 GB maximum, 4 GB used gives 6, while 10 GB or more used gives none rather than
    // zero or a negative number.
    if (!maximum || !(used < *maximum)) return std::nullopt;
    return *maximum - used;
}

bool AccountView::quotaHidden(const std::optional<ProfileEntity>& profile, const std::optional<LimitsEntity>& limits) {
    // A known maximum is not enough: the quota also stays hidden until the profile is loaded and
    // verified.
    return !maximumGb(limits) || !profile || !profile->isVerified;
}

QString AccountView::planNameOf(std::optional<SubscriptionType> type) {
    const S& s = S::current();
    if (!type) return s.accountSubscriptionSubscriptionTypeFree();
    switch (*type) {
    case SubscriptionType::free: return s.accountSubscriptionSubscriptionTypeFree();
    case SubscriptionType::basic: return s.accountSubscriptionSubscriptionTypeBasic();
    // Both classifications share one name; planTitleOf is what tells a package from a
    // subscription.
    case SubscriptionType::premium:
    case SubscriptionType::package: return s.commonPremium();
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new enumerator is not handled above.
    return s.accountSubscriptionSubscriptionTypeFree();
}

QString AccountView::planTitleOf(std::optional<SubscriptionType> type) {
    const S& s = S::current();
    if (type == SubscriptionType::package) return s.accountSubscriptionDescriptionPackage();
    return s.accountSubscriptionDescriptionSubscriptionPlan();
}

AccountView AccountView::from(const ProfileAccount& account) {
    AccountView view;
    if (account.profile && !account.profile->email.isEmpty()) {
        view.hasEmail = true;
        view.email = account.profile->email;
    }
    view.planName = planNameOf(account.subscriptionType);
    view.planTitle = planTitleOf(account.subscriptionType);
    view.verified = account.profile && account.profile->isVerified;
    if (account.profile && account.profile->status.activeUntil)
        view.activeUntilText = DateFormatter::format(*account.profile->status.activeUntil);
    if (account.limits && account.limits->limits.nextReset)
        view.nextResetText = DateFormatter::format(*account.limits->limits.nextReset);
    const std::optional<double> remaining = remainingGb(account.limits);
    if (!quotaHidden(account.profile, account.limits) && remaining) {
        // The dereference cannot hit an empty optional, because a visible quota and a remaining
        // amount both require a maximum.
        const double maximum = *maximumGb(account.limits);
        view.hasRemaining = true;
        view.remainingText = NumX::format(*remaining);
        view.maximumText = NumX::format(maximum);
        view.unitText = units(StorageUnits::gb);
        // The boundary counts as low: of 10 GB, 2 remaining is not above 0.2 * 10 and sets the
        // flag, while 2.5 does not.
        view.remainingLow = !(*remaining > 0.2 * maximum);
    }
    return view;
}

AccountView AccountView::of(const ProfileState& state) {
    return state.account ? from(*state.account) : AccountView{};
}

// ---- ProfileBloc ----

ProfileBloc::ProfileBloc(std::shared_ptr<LogoutUseCase> logoutUseCase,
                         std::shared_ptr<LoadProfileUseCase> loadProfileUseCase,
                         std::shared_ptr<DeleteProfileUseCase> deleteProfileUseCase,
                         std::shared_ptr<GetLimitsUseCase> getLimitsUseCase,
                         std::shared_ptr<GetSubscriptionTypeUseCase> getSubscriptionTypeUseCase, QObject* parent)
    : Bloc(ProfileState::initial(), parent),
      m_logoutUseCase(std::move(logoutUseCase)),
      m_loadProfileUseCase(std::move(loadProfileUseCase)),
      m_deleteProfileUseCase(std::move(deleteProfileUseCase)),
      m_getLimitsUseCase(std::move(getLimitsUseCase)),
      m_getSubscriptionTypeUseCase(std::move(getSubscriptionTypeUseCase)) {}

// Needs the flag and a failure together. A sign-out begun while a load failure is still due copies
// both into its loading state, and the comparison with the previous state keeps that from showing
// the failure again. Once the flag has been lowered, an equal failure raised anew is shown.
bool ProfileBloc::raisesFailure(const ProfileState& previous, const ProfileState& next) {
    if (!next.account || !next.account->showMessage || !next.account->failure) return false;
    // The same failure still waiting to be switched off is not shown twice.
    const bool alreadyDue =
        previous.account && previous.account->showMessage && previous.account->failure == next.account->failure;
    return !alreadyDue;
}

void ProfileBloc::onTransition(const ProfileState& previous, const ProfileState& next) {
    if (previous.isInitial() != next.isInitial()) emit initialChanged();
    const auto loading = [](const ProfileState& s) { return s.account && s.account->isLoading; };
    if (loading(previous) != loading(next)) emit loadingChanged();
    // This reads state() and not next, so state() must already return the new state here. Running
    // it before the failure signal lets a slot of that signal read the matching view.
    refreshView();
    if (!raisesFailure(previous, next)) return;
    add(ProfileEvent::switchMessage());
    emit failureToShow(next.account->failure->getMessage());
}

void ProfileBloc::onLanguageChanged() {
    // The plan texts were fetched in the former language and are stored in m_view, so they have to
    // be built again although the state is the same.
    refreshView();
}

void ProfileBloc::refreshView() {
    AccountView next = AccountView::of(state());
    if (next == m_view) return;
    // Stored before the signal, because QML reads the property again when viewChanged arrives.
    m_view = std::move(next);
    emit viewChanged();
}

QCoro::Task<void> ProfileBloc::onEvent(ProfileEvent event) {
    if (std::holds_alternative<ProfileEvent::Load>(event.value)) {
        co_await onLoad();
    } else if (std::holds_alternative<ProfileEvent::Logout>(event.value)) {
        co_await onSignOut(false);
    } else if (std::holds_alternative<ProfileEvent::Delete>(event.value)) {
        co_await onSignOut(true);
    } else if (state().account && state().account->showMessage) {
        // Only the flag drops; the failure stays in the account. raisesFailure returns false for
        // this state, so the event that onTransition adds does not set off another one.
        ProfileAccount account = *state().account;
        account.showMessage = false;
        emitState(ProfileState::accountState(std::move(account)));
    }
}

QCoro::Task<void> ProfileBloc::onLoad() {
    QPointer<ProfileBloc> self(this);
    // The bloc may be destroyed while a call is pending: the QPointer then turns null, and the
    // local copies keep the use cases alive without it.
    auto loadProfile = m_loadProfileUseCase;
    auto getLimits = m_getLimitsUseCase;
    auto classify = m_getSubscriptionTypeUseCase;
    // Both calls start now and both run to their end.
    QCoro::Task<ProfileEntity> profileTask = loadProfile->call();
    QCoro::Task<LimitsEntity> limitsTask = getLimits->call();
    std::optional<ProfileEntity> profile;
    std::optional<LimitsEntity> limits;
    QStringList errors;
    // Each await has its own try block, so a failed profile call still leaves the quota call
    // awaited and its error collected too.
    try {
        profile = co_await std::move(profileTask);
    } catch (...) {
        errors << describe(std::current_exception());
    }
    try {
        limits = co_await std::move(limitsTask);
    } catch (...) {
        errors << describe(std::current_exception());
    }
    // No member may be touched after the awaits until this check has passed.
    if (!self || isClosed()) co_return;

    ProfileAccount account;
    // All or nothing: if only the quota call fails, the profile that did arrive is dropped and the
    // account carries just the failure.
    if (errors.isEmpty()) {
        account.profile = std::move(profile);
        account.limits = std::move(limits);
        // Reads the account's copy because the local profile has been moved from; with no errors
        // it is certain to hold a value.
        account.subscriptionType = classify->call({*account.profile, account.limits});
    } else {
        // Whatever the two failures were, the page says "Something went wrong".
        account.failure = Failure::unknown(errors.join(QStringLiteral("; ")));
        account.showMessage = true;
    }
    emitState(ProfileState::accountState(std::move(account)));
}

QCoro::Task<void> ProfileBloc::onSignOut(bool deleteFirst) {
    // Before the first load has finished there is no account to mark as loading, so a sign-out or
    // deletion requested then does nothing.
    if (!state().account) co_return;
    QPointer<ProfileBloc> self(this);
    // Kept across the await as the state to return to if the call fails.
    const ProfileAccount before = *state().account;
    ProfileAccount loading = before;
    loading.isLoading = true;
    emitState(ProfileState::accountState(loading));

    auto logout = m_logoutUseCase;
    auto deleteProfile = m_deleteProfileUseCase;
    Result<void> result;
    if (deleteFirst)
        result = co_await deleteProfile->call();
    else
        result = co_await logout->call();
    if (!self || isClosed()) co_return;
    // On success the sign-out chain has already sent the application to the
    // login screen, which replaces the page.
    if (result) co_return;
    // Starting from the snapshot instead of the loading copy takes back the busy flag set above.
    // After a success nothing is emitted, so that flag stays set.
    ProfileAccount failed = before;
    failed.failure = result.error();
    failed.showMessage = true;
    emitState(ProfileState::accountState(std::move(failed)));
}
