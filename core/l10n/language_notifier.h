// Tells the interface that the language changed (every S.load).
#pragma once

#include <QObject>

namespace l10n {

class LanguageNotifier : public QObject {
    Q_OBJECT

public:
    static LanguageNotifier& instance();

signals:
    void languageChanged();

private:
    LanguageNotifier() = default;
};

}  // namespace l10n
