// Network connectivity and its changes, from QNetworkInformation (the system's
// network manager); without one, from the state of the network interfaces.
#pragma once

#include <QObject>
#include <QStringList>

namespace host {

class ConnectivityPlugin : public QObject {
    Q_OBJECT
public:
    explicit ConnectivityPlugin(QObject* parent = nullptr);

    // The kinds of connection that are up: "wifi", "ethernet", "mobile",
    // "bluetooth" or "other"; ["none"] without a connection.
    Q_INVOKABLE QStringList checkConnectivity() const;

signals:
    void connectivityChanged(const QStringList& connectivity);

private:
    bool m_backend = false;
};

}  // namespace host
