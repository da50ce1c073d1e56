// The country table: a country's name and flag by its two-letter code.
//
// The names (iso-codes' common name, else its name, in English and in each
// language of the interface that iso-codes translates) and the flags (a
// square and a 4:3 set) are compiled into the resources. A name is given in
// the current language (S's), in English where that language has none. A
// code is only ever looked up in the table: the table keeps the resource
// path of every flag, and a code that is not in it gives an empty name and
// the neutral placeholder flag. Codes are matched without regard to case
// ("de" and "DE").
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QHash>
#include <QImage>
#include <QJSValue>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class CountryTable {
public:
    enum class FlagShape { squared, wide };

    struct Country {
        QString name;
        QString squaredFlag;  // resource path
        QString wideFlag;     // resource path
    };

    static const CountryTable& instance();
    // Reads the table from the resources (":/countries/names.tsv", and
    // ":/countries/names/<language>.tsv" for the other languages).
    static CountryTable fromResources();

    // The placeholder's resource path.
    static QString placeholderFlag();

    // The country's name in the current language; empty when the code is
    // not in the table.
    QString name(const QString& code) const;
    // The country's name in `language` ("ar", "pt"; a locale name such as
    // "pt_BR" counts by its language), in English where the language has
    // none.
    QString name(const QString& code, const QString& language) const;
    // The languages besides English that have names of their own.
    QStringList languages() const;
    // The resource path of the country's flag, or of the placeholder.
    QString flagPath(const QString& code, FlagShape shape = FlagShape::squared) const;
    bool contains(const QString& code) const;
    // Every code of the table, upper case, sorted.
    QStringList codes() const;

    // The flag drawn into `size` (the flag's own proportions kept inside
    // it, centred), its corners rounded by `radius` pixels.
    QImage renderFlag(const QString& code, FlagShape shape, const QSize& size, qreal radius = 0) const;

private:
    const Country* find(const QString& code) const;
    QHash<QString, Country> m_countries;
    // Language -> code -> name.
    QHash<QString, QHash<QString, QString>> m_translated;
};

// The table for QML (singleton `Countries`):
//   Countries.name("DE"), Countries.flag("DE") -> "image://flag/squared/DE"
// `name` is a property whose value is a function (as S's templates): a
// binding that calls it reads a property that notifies the change of
// language, so the name follows the language. qmllint cannot type it: end
// such a line with `// qmllint disable type`.
class CountriesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Countries)
    QML_SINGLETON
    Q_PROPERTY(QJSValue name READ nameFunction NOTIFY languageChanged)
public:
    explicit CountriesQml(QObject* parent = nullptr);
    QJSValue nameFunction() const;
    // The name in the current language, for imperative code.
    Q_INVOKABLE QString nameOf(const QString& code) const;
    // An image source for the flag ("squared" or "wide"); the flag image
    // provider draws it. `radius`: corner radius in pixels.
    Q_INVOKABLE QString flag(const QString& code, const QString& shape = QStringLiteral("squared"), int radius = 0) const;

signals:
    void languageChanged();
};
