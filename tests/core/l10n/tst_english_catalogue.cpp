// Every entry of the English catalogue source against the generated S, the
// English catalogue table and the accessor table.
#include "core/l10n/accessor_table.h"
#include "core/l10n/message_registry.h"
#include "l10n/s.h"

#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>
#include "support/test_main.h"

namespace tst_english_catalogue {

using namespace l10n;
using Json = nlohmann::ordered_json;

namespace {

// Each call reads and parses the file afresh, so a test gets its own copy. The ordered_json type
// keeps the keys as the file lists them, which keysInCharacterCodeOrder needs; the default json
// type would sort them and hide a misplaced key. A file that can't be opened ends the whole run
// through qFatal.
Json englishSource() {
    // NORVANE_CATALOGUE_DIR has to be a string literal, since the path is joined from adjacent
    // literals at compile time.
    QFile file(QStringLiteral(NORVANE_CATALOGUE_DIR "/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read the English catalogue source");
    }
    return Json::parse(file.readAll().toStdString());
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The English text of a template from its pieces, with the English plural rule
// (one for exactly 1, other for every other whole number).
QString compose(const Json& entry, const QMap<QString, MessageArg>& args) {
    QString out;
    // A piece takes one of three shapes: a plain string is copied, an object with "arg" inserts
    // that argument's text, and any other object is read as a plural named by "plural".
    for (const Json& piece : entry["pieces"]) {
        if (piece.is_string()) {
            out += fromUtf8(piece.get<std::string>());
        } else if (piece.contains("arg")) {
            out += argumentText(args.value(fromUtf8(piece["arg"].get<std::string>())));
        } else {
            const auto n = argumentNumber(args.value(fromUtf8(piece["plural"].get<std::string>())));
            // The "one" form is optional but "other" is not: a piece without "one" uses "other"
            // even for 1. With both present, 1 picks "one" while 0, 5 and 21 pick "other".
            out += fromUtf8((n == 1 && piece.contains("one") ? piece["one"] : piece["other"]).get<std::string>());
        }
    }
    return out;
}

}  // namespace

// The slots share the process-wide S and rely on English being loaded in it. Q_OBJECT stands in a
// .cpp file here, so the moc output has to be included at the end of the file.
class TstEnglishCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and textsTheScreensRelyOn loads nothing
    // itself.
    void initTestCase() { S::load(QStringLiteral("en")); }

    // The totals are tied together: 170 getters, 9 methods and 63 entries without an accessor make
    // 242 messages, and 170 + 9 gives the 179 rows of the accessor table. Adding or removing a
    // message means changing the matching numbers here.
    void counts() {
        const Json source = englishSource();
        int getters = 0, methods = 0, none = 0;
        for (const auto& [key, entry] : source["messages"].items()) {
            const std::string kind = entry["accessor"].get<std::string>();
            getters += kind == "getter";
            methods += kind == "method";
            none += kind == "none";
        }
        QCOMPARE(source["messages"].size(), std::size_t{242});
        QCOMPARE(getters, 170);
        QCOMPARE(methods, 9);
        QCOMPARE(none, 63);
        QCOMPARE(accessorTable().size(), std::size_t{179});
        const MessageLookup* english = findExact(QStringLiteral("en"));
        QVERIFY(english != nullptr);
        QCOMPARE(english->localeName(), QStringLiteral("en"));
        QCOMPARE(english->size(), std::size_t{242});
    }

    // Keys compare byte by byte, so upper case sorts before lower case, and
    // "settingsTermsOfService" comes before "settingsTitle" because e precedes i.
    void keysInCharacterCodeOrder() {
        const Json source = englishSource();
        std::string previous;
        for (const auto& [key, entry] : source["messages"].items()) {
            // The strict comparison against an initially empty string also rejects an empty first
            // key; the failure message is the key that breaks the order.
            QVERIFY2(previous < key, key.c_str());
            previous = key;
        }
        const MessageLookup* english = findExact(QStringLiteral("en"));
        std::vector<std::string> keys;
        for (const auto& [key, entry] : source["messages"].items()) keys.push_back(key);
        // Comparing whole vectors requires the table to return its keys in the source's order, not
        // just the same set.
        QCOMPARE(english->keys(), keys);
    }

    // An entry with "text" gives one row without arguments, and a template gives four, such as
    // "referralFreeGB(0)" to "referralFreeGB(21)". The expected text comes from the JSON alone, so
    // it is independent of the generated code under test.
    void entry_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QList<MessageArg>>("args");
        QTest::addColumn<QString>("expected");
        const Json source = englishSource();
        for (const auto& [key, entry] : source["messages"].items()) {
            const QString accessor = fromUtf8(entry["accessor"].get<std::string>());
            if (entry.contains("text")) {
                QTest::newRow(key.c_str())
                    << fromUtf8(key) << accessor << MessageArgs{} << fromUtf8(entry["text"].get<std::string>());
                continue;
            }
            // A template: one row per sample, whole numbers 0, 1, 5 and 21, texts as given.
            for (const std::int64_t n : {0, 1, 5, 21}) {
                MessageArgs args;
                QMap<QString, MessageArg> named;
                // The same value goes into two containers: args is positional, in the order of
                // "params", as the generated code takes it, while named serves compose, whose
                // pieces refer to arguments by name.
                for (const Json& param : entry["params"]) {
                    const MessageArg value =
                        param["type"] == "int" ? MessageArg(n) : MessageArg(QStringLiteral("Privacy Policy"));
                    args.append(value);
                    named.insert(fromUtf8(param["name"].get<std::string>()), value);
                }
                // The cast matches %lld, since std::int64_t is plain long on some platforms.
                QTest::addRow("%s(%lld)", key.c_str(), static_cast<long long>(n))
                    << fromUtf8(key) << accessor << args << compose(entry, named);
            }
        }
    }
    void entry() {
        QFETCH(QString, key);
        QFETCH(QString, accessor);
        QFETCH(QList<MessageArg>, args);
        QFETCH(QString, expected);
        // This array must outlive keyView, which only points at its bytes.
        const QByteArray k = key.toUtf8();
        const std::string_view keyView(k.constData(), static_cast<std::size_t>(k.size()));

        // The English catalogue holds the same text.
        const MessageLookup* english = findExact(QStringLiteral("en"));
        const Message* message = english->find(keyView);
        QVERIFY(message != nullptr);
        QCOMPARE(message->apply(args), expected);

        // The accessor of S exists exactly for getters and methods, of that kind, and gives the text.
        const AccessorInfo* info = findAccessor(keyView);
        // For these entries the catalogue text is all there is to check, so the row ends before
        // info is dereferenced.
        if (accessor == QLatin1String("none")) {
            QVERIFY(info == nullptr);
            return;
        }
        QVERIFY(info != nullptr);
        // "none" has already returned, so comparing the two getter tests also settles the method
        // case.
        QCOMPARE(info->kind == AccessorKind::getter, accessor == QLatin1String("getter"));
        QCOMPARE(info->params.size(), static_cast<std::size_t>(args.size()));
        QCOMPARE(info->call(S::current(), args), expected);
        // With no catalogue at all, the accessor's built-in English text is the same.
        S::load(QStringLiteral("he"));
        QCOMPARE(info->call(S::current(), args), expected);
        // Puts back the language set by initTestCase for the next row and the slots after it.
        S::load(QStringLiteral("en"));
    }

    // These checks pin properties of the wording itself, which comparing the source with its
    // generated copies can't catch when both change together.
    void textsTheScreensRelyOn() {
        S& s = S::current();
        QCOMPARE(s.notificationSwitchTitle().count(QLatin1Char('\n')), 1);
        // This title is read from the catalogue by key, not through S.
        QCOMPARE(
            findExact(QStringLiteral("en"))->messageFor("clientVersionAlertTitle", QString(), {}).count(QLatin1Char('\n')),
            1);
        // The custom routing titles must have no trailing colon, while the matching "your rules"
        // labels below must end in one.
        QVERIFY(!s.customRoutingBypassTitle().endsWith(QLatin1Char(':')));
        QVERIFY(!s.customRoutingDirectionTitle().endsWith(QLatin1Char(':')));
        QVERIFY(!s.customRoutingMainServerTitle().endsWith(QLatin1Char(':')));
        QVERIFY(s.routingCustomRoutingYourRulesBypass().endsWith(QLatin1Char(':')));
        QVERIFY(s.routingCustomRoutingYourRulesDirection().endsWith(QLatin1Char(':')));
        QVERIFY(s.routingCustomRoutingYourRulesMainServer().endsWith(QLatin1Char(':')));
        QCOMPARE(s.referralFreeGB(15), QStringLiteral("Free 15 GB"));
        QCOMPARE(s.routingCustomRoutingTailorVPNGiftTitle(1), QStringLiteral("1 GB as a gift"));
        // Numbers are inserted without digit grouping, so 100000 stays "100000".
        QCOMPARE(s.dashboardTrafficNextResetInDays(100000), QStringLiteral("Next reset in 100000 days"));
        QCOMPARE(s.dashboardTrafficNextResetInHours(0), QStringLiteral("Next reset in 0 hours"));
        // One accessor's text is passed as the argument of another, so this line pins the "Terms
        // of Service" label as well as the sentence around it.
        QCOMPARE(
            s.signUpRegistrationToC(s.settingsTermsOfService()),
            QStringLiteral(
                "I agree to the Terms of Service: I will not break the laws of the country where I use the service, and I will pay for it."));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstEnglishCatalogue)

}  // namespace tst_english_catalogue
#include "tst_english_catalogue.moc"
