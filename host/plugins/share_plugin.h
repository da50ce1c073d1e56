// The share sheet of a desktop: an address is handed to the user's mail
// program as a new message (subject and body), as desktop share sheets do.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace host {

class SharePlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The mailto address that shares `uri` with `subject`.
    static QString mailtoFor(const QString& uri, const QString& subject);

    // Shares an address; the title has no place in a mail message. Returns
    // "success" when the mail program was started, else "unavailable".
    Q_INVOKABLE QString shareUri(const QString& uri, const QString& subject, const QString& title);

    // Files cannot be attached through a mail address: "unavailable".
    Q_INVOKABLE QString shareFiles(const QStringList& paths, const QString& subject);
};

}  // namespace host
