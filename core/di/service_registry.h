// The process-wide service registry: every service, repository, data source,
// use case and state holder is constructed here, looked up by interface type.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

class ServiceRegistry {
public:
    enum class Kind { factory, lazySingleton, singleton, asyncSingleton };

    explicit ServiceRegistry(QString environment = QStringLiteral("prod")) : m_environment(std::move(environment)) {}

    // The one registry of the process.
    static ServiceRegistry& instance();

    const QString& environment() const { return m_environment; }

    template <typename T>
    using Builder = std::function<std::shared_ptr<T>(ServiceRegistry&)>;
    template <typename T>
    using AsyncBuilder = std::function<QCoro::Task<std::shared_ptr<T>>(ServiceRegistry&)>;

    // A new instance at every lookup.
    template <typename T>
    void registerFactory(Builder<T> build, const QStringList& environments = {}) {
        if (!inEnvironment(environments)) return;
        add<T>(Entry{Kind::factory, wrap(std::move(build)), {}});
    }

    // Built at the first lookup, the same instance afterwards.
    template <typename T>
    void registerLazySingleton(Builder<T> build, const QStringList& environments = {}) {
        if (!inEnvironment(environments)) return;
        add<T>(Entry{Kind::lazySingleton, wrap(std::move(build)), {}});
    }

    // Built now, at registration.
    template <typename T>
    void registerSingleton(Builder<T> build, const QStringList& environments = {}) {
        if (!inEnvironment(environments)) return;
        ensureAbsent<T>();
        std::shared_ptr<T> built = build(*this);
        add<T>(Entry{Kind::singleton, {}, std::any(built)});
    }

    // Built now; the registration completes when the asynchronous
    // construction has completed.
    template <typename T>
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): environments is read before the first suspension only
    QCoro::Task<void> registerSingletonAsync(AsyncBuilder<T> build, const QStringList& environments = {}) {
        if (!inEnvironment(environments)) co_return;
        ensureAbsent<T>();
        std::shared_ptr<T> built = co_await build(*this);
        add<T>(Entry{Kind::asyncSingleton, {}, std::any(built)});
    }

    template <typename T>
    std::shared_ptr<T> get() {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end()) {
            throw std::logic_error(std::string("ServiceRegistry: not registered: ") + typeid(T).name());
        }
        Entry& entry = it->second;
        switch (entry.kind) {
        case Kind::factory: return std::any_cast<std::shared_ptr<T>>(entry.build(*this));
        case Kind::lazySingleton:
            if (!entry.instance.has_value()) entry.instance = entry.build(*this);
            return std::any_cast<std::shared_ptr<T>>(entry.instance);
        case Kind::singleton:
        case Kind::asyncSingleton: return std::any_cast<std::shared_ptr<T>>(entry.instance);
        }
        return {};
    }

    template <typename T>
    bool isRegistered() const {
        return m_entries.contains(std::type_index(typeid(T)));
    }

    template <typename T>
    Kind kindOf() const {
        return m_entries.at(std::type_index(typeid(T))).kind;
    }

    // Number of registrations made (tests and diagnostics).
    std::size_t size() const { return m_entries.size(); }

    // One registration as it was made, in registration order (tests and
    // diagnostics): the registered type's name and its kind.
    struct Registration {
        std::type_index type;
        QString typeName;
        Kind kind;
    };
    const std::vector<Registration>& registrations() const { return m_order; }
    // Looks the registration up as `get` does for its type, without naming
    // the type: the object it gives (null when the builder gave none).
    std::shared_ptr<const void> resolve(const Registration& registration) {
        return m_entries.at(registration.type).resolve(*this);
    }

    // Drops every registration (tests only).
    void reset() {
        m_entries.clear();
        m_order.clear();
    }

private:
    struct Entry {
        Kind kind;
        std::function<std::any(ServiceRegistry&)> build;
        std::any instance;
        std::function<std::shared_ptr<const void>(ServiceRegistry&)> resolve;
    };

    static QString typeName(const std::type_info& type);

    bool inEnvironment(const QStringList& environments) const {
        return environments.isEmpty() || environments.contains(m_environment);
    }

    template <typename T>
    static std::function<std::any(ServiceRegistry&)> wrap(Builder<T> build) {
        return [build = std::move(build)](ServiceRegistry& registry) -> std::any { return std::any(build(registry)); };
    }

    template <typename T>
    void ensureAbsent() const {
        if (isRegistered<T>()) {
            throw std::logic_error(std::string("ServiceRegistry: registered twice: ") + typeid(T).name());
        }
    }

    template <typename T>
    void add(Entry entry) {
        ensureAbsent<T>();
        entry.resolve = [](ServiceRegistry& registry) -> std::shared_ptr<const void> { return registry.get<T>(); };
        m_order.push_back({std::type_index(typeid(T)), typeName(typeid(T)), entry.kind});
        m_entries.emplace(std::type_index(typeid(T)), std::move(entry));
    }

    QString m_environment;
    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<Registration> m_order;
};
