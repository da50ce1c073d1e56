// The account operations the screens call; each holds the repository only.
#pragma once

#include "features/profile/domain/repositories/profile_repository.h"

#include <memory>

// The profile, also kept in AppUser; raises the repository's Failure itself.
class LoadProfileUseCase {
public:
    explicit LoadProfileUseCase(std::shared_ptr<ProfileRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<ProfileEntity> call() {
        auto repository = m_repository;
        Result<ProfileEntity> result = co_await repository->load();
        if (!result) throw result.error();
        co_return std::move(*result);
    }

private:
    std::shared_ptr<ProfileRepository> m_repository;
};

class LogoutUseCase {
public:
    explicit LogoutUseCase(std::shared_ptr<ProfileRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<void>> call() { return m_repository->logout(); }

private:
    std::shared_ptr<ProfileRepository> m_repository;
};

// Deletes the account; only a completed deletion signs out. The sign-out
// after it tolerates the backend's refusal of the (already ended) session,
// so a deletion that went through is reported as done once the local
// sign-out steps have run.
class DeleteProfileUseCase {
public:
    explicit DeleteProfileUseCase(std::shared_ptr<ProfileRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<Result<void>> call() {
        auto repository = m_repository;
        Result<void> deleted = co_await repository->delete_();
        if (!deleted) co_return deleted;
        co_return co_await repository->signOutDeletedAccount();
    }

private:
    std::shared_ptr<ProfileRepository> m_repository;
};

class ChangeEmailUseCase {
public:
    explicit ChangeEmailUseCase(std::shared_ptr<ProfileRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<void>> call(QString email) { return m_repository->changeEmail(std::move(email)); }

private:
    std::shared_ptr<ProfileRepository> m_repository;
};

class ChangePasswordUseCase {
public:
    explicit ChangePasswordUseCase(std::shared_ptr<ProfileRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<Result<void>> call(ChangePasswordModel model) { return m_repository->changePassword(std::move(model)); }

private:
    std::shared_ptr<ProfileRepository> m_repository;
};
