// Where the application was installed from.
#pragma once

#include <QCoroTask>

class InstallSourceService {
public:
    virtual ~InstallSourceService() = default;
    // Whether the application came from outside the official store.
    virtual QCoro::Task<bool> isExternalInstall() = 0;
};

// This platform has no install-source query: the answer is always no.
class InstallSourceServiceImpl final : public InstallSourceService {
public:
    QCoro::Task<bool> isExternalInstall() override { co_return false; }
};
