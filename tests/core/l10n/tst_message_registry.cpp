// Loading languages, the registry, the English fallbacks and the one-pair cache.
// The registry is process-wide, so the cases run in order and each uses
// locale names of its own.
#include "core/l10n/app_locale.h"
#include "core/l10n/language_notifier.h"
#include "core/l10n/message_registry.h"
#include "l10n/s.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_message_registry {

using namespace l10n;

namespace {

// A catalogue that holds only some keys, to show the fallbacks.
const MessageLookup& partialCatalogue(const QString& name, const QString& tag) {
    // The static map owns the catalogues for the rest of the process, and each sits behind its own
    // pointer, so references handed out stay valid as the map grows. A finder returns a bare
    // address into it.
    static std::map<QString, std::unique_ptr<MessageLookup>> catalogues;
    // The name alone is the key: a second call with the same name and another tag returns the
    // first catalogue with its first tag.
    auto& slot = catalogues[name];
    if (!slot) {
        std::vector<std::pair<std::string, Message>> entries;
        entries.emplace_back("settingsTitle", Message::fixed(tag + QStringLiteral(" settings")));
        // The tag is captured by value because the function is called long after this one returns.
        // With 15 and the tag "ZY" it gives "15 ZY", clearly different from the English "Free 15
        // GB".
        entries.emplace_back("referralFreeGB", Message::composed([tag](const MessageArgs& args) {
                                 return argumentText(args.value(0)) + QStringLiteral(" ") + tag;
                             }));
        slot = std::make_unique<MessageLookup>(name, std::move(entries));
    }
    return *slot;
}

// The finder accepts whatever name it is asked for. It keeps asked as a bare pointer, so the list
// must live as long as the finder may be called; the names in it show how often and with which
// name the registry called.
CatalogueFinder finderFor(const QString& tag, QStringList* asked = nullptr) {
    return [tag, asked](const QString& name) -> const MessageLookup* {
        if (asked) asked->append(name);
        return &partialCatalogue(name, tag);
    };
}

}  // namespace

// Qt Test runs the slots in the order of their declaration, and that order matters: the first
// needs a process in which nothing has been loaded, and later ones dereference
// MessageRegistry::instance() without creating it.
class TstMessageRegistry : public QObject {
    Q_OBJECT

private slots:
    // Has to stay first, as the registry is still null only before a load. It shows that
    // S::current() can be used that early and answers from English text built into the accessors.
    void beforeTheFirstLoadTextsAreEnglish() {
        QVERIFY(MessageRegistry::instance() == nullptr);
        QVERIFY(!defaultLocaleName().has_value());
        QCOMPARE(S::current().settingsTitle(), QStringLiteral("Settings"));
        QCOMPARE(S::current().referralFreeGB(15), QStringLiteral("Free 15 GB"));
    }

    void loadingEnglish() {
        // The spy counts only signals sent after it is created, so it has to come before the load.
        QSignalSpy changed(&LanguageNotifier::instance(), &LanguageNotifier::languageChanged);
        S& s = S::load(AppLocale(QStringLiteral("en")));
        // Loading returns the shared object, not a new one, so a reference taken earlier keeps
        // following the current language.
        QCOMPARE(&s, &S::current());
        QCOMPARE(changed.count(), 1);
        QVERIFY(MessageRegistry::instance() != nullptr);
        QVERIFY(MessageRegistry::instance()->contains(QStringLiteral("en")));
        QCOMPARE(defaultLocaleName(), std::optional<QString>(QStringLiteral("en")));
        QCOMPARE(s.settingsTitle(), QStringLiteral("Settings"));
        QCOMPARE(s.dashboardTrafficNextResetInDays(1), QStringLiteral("Next reset in 1 day"));
    }

    // The country has three states: a code, an empty string and absent. The marker "-" is needed
    // because an empty string is a case of its own.
    void loadNames_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("country");  // "-": absent
        QTest::addColumn<QString>("defaultName");
        QTest::newRow("language only") << "en"
                                       << ""
                                       << "-"
                                       << "en";
        QTest::newRow("pt_BR") << "pt"
                               << ""
                               << "BR"
                               << "pt_BR";
        // With an empty country only the language code is used and the script is dropped, giving
        // "zh"; the next row, with the country absent, keeps it and gives "zh_Hant".
        QTest::newRow("empty country: language code") << "zh"
                                                      << "Hant"
                                                      << ""
                                                      << "zh";
        QTest::newRow("script without country") << "zh"
                                                << "Hant"
                                                << "-"
                                                << "zh_Hant";
        QTest::newRow("in is read as id") << "in"
                                          << ""
                                          << "-"
                                          << "id";
        QTest::newRow("lower-case country") << "en"
                                            << ""
                                            << "us"
                                            << "en_US";
    }
    void loadNames() {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, country);
        QFETCH(QString, defaultName);
        const AppLocale locale(language, country == QLatin1String("-") ? std::nullopt : std::optional<QString>(country),
                               script.isEmpty() ? std::nullopt : std::optional<QString>(script));
        S::load(locale);
        // Only the name is checked. It is set whether or not a catalogue exists, as with "zh",
        // which initializeMessages rejects below.
        QCOMPARE(S::currentLocaleName(), defaultName);
    }

    // The result tells whether a catalogue was found under the name or one of the forms derived
    // from it. "he" and "iw" swap into each other, so both fail, and "zh" fails although loadNames
    // has already made it the current locale.
    void initializeMessagesResolvesTheLanguage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::newRow("en") << "en" << true;
        QTest::newRow("pt_BR via the short name") << "pt_BR" << true;
        QTest::newRow("uk_UA") << "uk_UA" << true;
        QTest::newRow("in via the swap") << "in" << true;
        QTest::newRow("he") << "he" << false;
        QTest::newRow("iw") << "iw" << false;
        QTest::newRow("zh") << "zh" << false;
    }
    void initializeMessagesResolvesTheLanguage() {
        QFETCH(QString, name);
        QFETCH(bool, result);
        QCOMPARE(initializeMessages(name), result);
    }

    // The load still succeeds and keeps "he" as the current name; just the texts fall back.
    // English is not registered under "he" or "iw" to achieve this, so the registry still shows
    // that the language is missing.
    void aLanguageWithoutCatalogueShowsEnglish() {
        S& s = S::load(QStringLiteral("he"));
        QCOMPARE(S::currentLocaleName(), QStringLiteral("he"));
        QVERIFY(!MessageRegistry::instance()->contains(QStringLiteral("he")));
        QVERIFY(!MessageRegistry::instance()->contains(QStringLiteral("iw")));
        QCOMPARE(s.settingsTitle(), QStringLiteral("Settings"));
        QCOMPARE(s.dashboardTrafficNextResetInHours(5), QStringLiteral("Next reset in 5 hours"));
        QCOMPARE(s.signUpRegistrationPrivacy(QStringLiteral("Privacy Policy")),
                 QStringLiteral("I agree to the Privacy Policy."));
        QCOMPARE(s.routingCustomRoutingTailorVPNGiftTitle(1), QStringLiteral("1 GB as a gift"));
    }

    void ptBrReadsThePortugueseCatalogue() {
        S::load(AppLocale(QStringLiteral("pt"), QStringLiteral("BR")));
        QCOMPARE(S::currentLocaleName(), QStringLiteral("pt_BR"));
        // May be null, and the checks hold either way: with a catalogue the title must come from
        // it, without one it must be the English text.
        const MessageLookup* portuguese = generatedCatalogue("pt");
        QCOMPARE(MessageRegistry::instance()->contains(QStringLiteral("pt")), portuguese != nullptr);
        // The catalogue is registered under "pt" alone while the current name is "pt_BR", so
        // reading a text has to resolve the name first.
        QVERIFY(!MessageRegistry::instance()->contains(QStringLiteral("pt_BR")));
        const QString expected =
            portuguese ? portuguese->messageFor("settingsTitle", QString(), {}) : QStringLiteral("Settings");
        QCOMPARE(S::current().settingsTitle(), expected);
    }

    // The fallback works key by key: the partial catalogue answers for its two keys, and the
    // remaining texts come out in English within the same language, plural forms included.
    void aCatalogueWithoutAKeyFallsBackToEnglish() {
        // Registering before the load is enough for "zy" to be found; ensure() is used because it
        // creates the registry if needed.
        MessageRegistry::ensure().registerCatalogue(QStringLiteral("zy"), finderFor(QStringLiteral("ZY")));
        S& s = S::load(QStringLiteral("zy"));
        QCOMPARE(s.settingsTitle(), QStringLiteral("ZY settings"));
        QCOMPARE(s.referralFreeGB(15), QStringLiteral("15 ZY"));
        QCOMPARE(s.networkErrorUnknown(), QStringLiteral("Something went wrong"));
        QCOMPARE(s.dashboardTrafficNextResetInDays(5), QStringLiteral("Next reset in 5 days"));
        QCOMPARE(s.dashboardConnectedInformationSpeedKbps(QStringLiteral("12.5")), QStringLiteral("12.5 Kb/s"));
    }

    // The cache holds one pair, a locale name and the catalogue found for it, and a failed search
    // is stored as well, as a null catalogue. Registering that very name must therefore clear the
    // pair, or the stored failure would keep hiding the new catalogue.
    void registrationUnderTheCachedNameClearsTheCache() {
        S& s = S::load(QStringLiteral("zx-qq"));
        QCOMPARE(S::currentLocaleName(), QStringLiteral("zx_QQ"));
        // This read fills the cache: the locale is "zx_QQ" and, with no catalogue for it, the text
        // is English.
        QCOMPARE(s.settingsTitle(), QStringLiteral("Settings"));
        MessageRegistry& registry = *MessageRegistry::instance();
        QCOMPARE(registry.lastLocale(), std::optional<QString>(QStringLiteral("zx_QQ")));
        QVERIFY(registry.lastCatalogue() == nullptr);

        // Another name leaves the cache alone.
        registry.registerCatalogue(QStringLiteral("zw"), finderFor(QStringLiteral("ZW")));
        QCOMPARE(registry.lastLocale(), std::optional<QString>(QStringLiteral("zx_QQ")));

        QStringList asked;
        registry.registerCatalogue(QStringLiteral("zx_QQ"), finderFor(QStringLiteral("ZX"), &asked));
        // The finder runs during registration, once, before any text is read.
        QCOMPARE(asked, QStringList{QStringLiteral("zx_QQ")});
        QVERIFY(!registry.lastLocale().has_value());
        // The same S, without another load, now resolves the name again and shows the new text in
        // place of "Settings".
        QCOMPARE(s.settingsTitle(), QStringLiteral("ZX settings"));

        // A second registration of the same name changes nothing.
        registry.registerCatalogue(QStringLiteral("zx_QQ"), finderFor(QStringLiteral("other"), &asked));
        // Still one name in the list: the second finder is not even called, so the first
        // registration wins.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(s.settingsTitle(), QStringLiteral("ZX settings"));
    }

    void registrationUnderNameAndCanonicalForm() {
        MessageRegistry& registry = *MessageRegistry::instance();
        QStringList asked;
        // The finder is asked for the canonical name only, "zv_AB", yet the catalogue is then
        // known under both spellings, so either one finds it.
        registry.registerCatalogue(QStringLiteral("zv-ab"), finderFor(QStringLiteral("ZV"), &asked));
        QCOMPARE(asked, QStringList{QStringLiteral("zv_AB")});
        QVERIFY(registry.contains(QStringLiteral("zv-ab")));
        QVERIFY(registry.contains(QStringLiteral("zv_AB")));
        // A finder that finds nothing registers nothing.
        registry.registerCatalogue(QStringLiteral("zu"), [](const QString&) -> const MessageLookup* { return nullptr; });
        QVERIFY(!registry.contains(QStringLiteral("zu")));
    }

    void switchingLanguagesKeepsEveryCatalogue() {
        // Russian: the built-in catalogue once it exists, a stand-in until then.
        MessageRegistry& registry = *MessageRegistry::instance();
        if (!generatedCatalogue("ru")) {
            registry.registerCatalogue(QStringLiteral("ru"), finderFor(QStringLiteral("RU")));
        }
        S::load(QStringLiteral("en"));
        QCOMPARE(S::current().settingsTitle(), QStringLiteral("Settings"));
        S::load(QStringLiteral("ru"));
        const MessageLookup* russian = registry.catalogue(QStringLiteral("ru"));
        QVERIFY(russian != nullptr);
        const QString russianTitle = russian->messageFor("settingsTitle", QString(), {});
        // Guards the next comparison: were the two titles equal, it would pass even if the
        // language had not changed.
        QVERIFY(russianTitle != QStringLiteral("Settings"));
        QCOMPARE(S::current().settingsTitle(), russianTitle);
        // Taken once both languages are loaded, so going back to English must neither drop Russian
        // nor register anything again.
        const QStringList before = registry.registeredNames();
        S::load(QStringLiteral("en"));
        QCOMPARE(S::current().settingsTitle(), QStringLiteral("Settings"));
        QCOMPARE(registry.registeredNames(), before);
        QVERIFY(registry.contains(QStringLiteral("en")));
        QVERIFY(registry.contains(QStringLiteral("ru")));
    }

    void anUnchangedLocaleIsNotResolvedAgain() {
        S& s = S::load(QStringLiteral("en"));
        MessageRegistry& registry = *MessageRegistry::instance();
        // This first read may have to resolve the locale. Doing it before the counter is read
        // keeps that work out of the loop's balance, so the 200 reads that follow must add
        // nothing.
        s.settingsTitle();
        const quint64 before = registry.resolutions();
        for (int i = 0; i < 100; ++i) {
            s.settingsTitle();
            s.dashboardTrafficNextResetInDays(i);
        }
        QCOMPARE(registry.resolutions(), before);
        S::load(QStringLiteral("zy"));
        s.settingsTitle();
        s.networkTitle();
        // One load and two reads cost a single resolution. The partial "zy" catalogue has no
        // networkTitle, so falling back to English for a missing key does not resolve the locale
        // again either.
        QCOMPARE(registry.resolutions(), before + 1);
    }

    void byKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<MessageArg>>("args");
        QTest::addColumn<QString>("expected");  // empty: no accessor
        QTest::newRow("getter") << "settingsTitle" << MessageArgs{} << "Settings";
        QTest::newRow("plural method") << "dashboardTrafficNextResetInDays" << MessageArgs{std::int64_t{5}}
                                       << "Next reset in 5 days";
        QTest::newRow("text method") << "dashboardConnectedInformationPingMs" << MessageArgs{QStringLiteral("42")}
                                     << "42 ms";
        // A missing argument is not an error: it reads as 0 in the text.
        QTest::newRow("missing argument") << "referralFreeGB" << MessageArgs{} << "Free 0 GB";
        // No value comes back for an entry that has no accessor, just as for an unknown key, so a
        // caller can't tell the two apart from the result.
        QTest::newRow("entry without accessor") << "accountChangePassword" << MessageArgs{} << "";
        QTest::newRow("unknown key") << "noSuchKey" << MessageArgs{} << "";
    }
    void byKey() {
        QFETCH(QString, key);
        QFETCH(QList<MessageArg>, args);
        QFETCH(QString, expected);
        // The expected texts are English, while the slot before this one leaves "zy" loaded.
        S::load(QStringLiteral("en"));
        // Kept in a variable because the string_view passed to byKey points into it.
        const QByteArray utf8 = key.toUtf8();
        const auto text = S::byKey(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), args);
        if (expected.isEmpty()) {
            QVERIFY(!text.has_value());
        } else {
            // Comparing optionals makes a missing text a plain test failure, with no need to
            // dereference it first.
            QCOMPARE(text, std::optional<QString>(expected));
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstMessageRegistry)

}  // namespace tst_message_registry
#include "tst_message_registry.moc"
