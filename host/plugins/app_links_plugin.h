// Deep links: the link the application was started with, and a signal for
// links delivered while it runs.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace host {

class AppLinksPlugin : public QObject {
    Q_OBJECT
public:
    explicit AppLinksPlugin(const QStringList& arguments, QObject* parent = nullptr);

    // The first command-line argument that is an absolute link with a scheme
    // other than "file"; empty when there is none.
    Q_INVOKABLE QString initialLink() const { return m_initialLink; }

    // The first link among `arguments`, chosen as initialLink() says.
    static QString linkIn(const QStringList& arguments);

signals:
    // A link delivered to the running application.
    void linkReceived(const QString& link);

private:
    QString m_initialLink;
};

}  // namespace host
