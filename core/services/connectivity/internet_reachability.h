// Whether the internet is reachable, and its changes: the main connection
// screen shows the no-internet dialog from it.
//
// The application's monitor follows the host's connectivity plug-in
// ("connectivity_plus": checkConnectivity() and connectivityChanged(list),
// over QNetworkInformation); ["none"] is disconnected, anything else
// connected. Without the plug-in the internet counts as reachable.
#pragma once

#include "core/buses/broadcast.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

enum class InternetStatus { connected, disconnected };

// "InternetStatus.connected", "InternetStatus.disconnected".
QString toString(InternetStatus status);

class InternetReachability {
public:
    virtual ~InternetReachability() = default;
    virtual InternetStatus status() const = 0;
    // Each change of status, delivered on a later turn of the event loop.
    [[nodiscard]] virtual BusSubscription onStatusChange(std::function<void(InternetStatus)> listener) = 0;
};

class HostInternetReachability : public QObject, public InternetReachability {
    Q_OBJECT
public:
    // `plugin`: the host's connectivity plug-in, or null.
    explicit HostInternetReachability(QObject* plugin, QObject* parent = nullptr);

    // ["none"] (or an empty list) is disconnected.
    static InternetStatus statusOf(const QStringList& connectivity);

    InternetStatus status() const override { return m_status; }
    BusSubscription onStatusChange(std::function<void(InternetStatus)> listener) override;

private slots:
    void onConnectivityChanged(const QStringList& connectivity);

private:
    QPointer<QObject> m_plugin;
    InternetStatus m_status = InternetStatus::connected;
    Broadcast<InternetStatus> m_changes;
};

// A monitor that publishes what it is told (tests and the window harness).
class ManualInternetReachability : public InternetReachability {
public:
    InternetStatus status() const override { return m_status; }
    BusSubscription onStatusChange(std::function<void(InternetStatus)> listener) override {
        return m_changes.listen([listener = std::move(listener)](const InternetStatus& s) { listener(s); });
    }
    void set(InternetStatus status) {
        if (status == m_status) return;
        m_status = status;
        m_changes.add(status);
    }

private:
    InternetStatus m_status = InternetStatus::connected;
    Broadcast<InternetStatus> m_changes;
};
