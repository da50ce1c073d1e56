// The German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian
// and Turkish catalogues, read through S as the interface reads them: the
// concerns beyond the shared checks of tst_catalogue_texts.cpp (key set, plural words,
// unit texts, no-break spaces, line breaks, English fallback), namely where the
// link phrase stands in each consent sentence, the product name's case forms,
// each language's characters and its spacing before "?", ":" and ";", and the
// catalogue a regional locale name reaches. One table per concern; `coverage`
// fails for a language of kLanguages that lacks rows in one of them.
#include "core/l10n/accessor_table.h"
#include "core/l10n/message_registry.h"
#include "l10n/s.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include "support/test_main.h"

namespace tst_catalogues_more {

namespace {

using Json = nlohmann::ordered_json;

// QChar::isSpace() counts U+00A0 as a space. So trimmed() in characters() strips it from the ends
// of a text, and punctuationSpacing() refuses it before a mark in the languages that want no space
// there.
const QChar kNoBreakSpace(0x00A0);
// characters() meets the em dash before it looks at a row's lists, so the dash needs no place in
// `extra`; the row's emDashKey governs it instead.
const QChar kEmDash(0x2014);

// The languages whose catalogues these tables cover.
const QStringList kLanguages = {
    QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("pt"),
    QStringLiteral("ro"), QStringLiteral("uz"), QStringLiteral("uk"), QStringLiteral("tr"),
};

// --- Consent sentences: the link phrase each receives and the plain text before it.
struct ConsentRow {
    // The bare catalogue code, as kLanguages spells it. hasRowFor() compares the two for equality,
    // so a regional name here would leave the language without a row.
    const char* code;
    const char* templateKey;
    // Must equal, character for character, the text that sampleArgs() passes into this template;
    // consentSentences() compares the two before it looks at the sentence.
    QString phrase;
    // Includes the last space, apostrophe or guillemet, since its length is taken as the position
    // of the phrase: "Acepto la " has 10 characters, so the phrase must start at index 10. Empty
    // means that the sentence opens with the phrase.
    QString before;
};

// The list is built on the first call and returned by reference, so the data function and
// coverage() read the same rows without copying them. The language code and template key together
// name the test row, so a pair should appear once.
const QList<ConsentRow>& consentRows() {
    static const QList<ConsentRow> rows = {
        {"de", "signUpRegistrationBandwidth", QStringLiteral("Richtlinie zur Bandbreitenerfassung"),
         QStringLiteral("Ich akzeptiere die ")},
        {"de", "signUpRegistrationPrivacy", QStringLiteral("Datenschutzerklärung"), QStringLiteral("Ich akzeptiere die ")},
        {"de", "signUpRegistrationToC", QStringLiteral("Nutzungsbedingungen"), QStringLiteral("Ich akzeptiere die ")},
        {"es", "signUpRegistrationBandwidth", QStringLiteral("Política de recopilación de datos de ancho de banda"),
         QStringLiteral("Acepto la ")},
        {"es", "signUpRegistrationPrivacy", QStringLiteral("Política de privacidad"), QStringLiteral("Acepto la ")},
        {"es", "signUpRegistrationToC", QStringLiteral("Términos de servicio"), QStringLiteral("Acepto los ")},
        {"fr", "signUpRegistrationBandwidth", QStringLiteral("Politique de collecte des données de bande passante"),
         QStringLiteral("J’accepte la ")},
        {"fr", "signUpRegistrationPrivacy", QStringLiteral("Politique de confidentialité"),
         QStringLiteral("J’accepte la ")},
        {"fr", "signUpRegistrationToC", QStringLiteral("Conditions d’utilisation"), QStringLiteral("J’accepte les ")},
        {"it", "signUpRegistrationBandwidth", QStringLiteral("Informativa sulla raccolta dei dati di banda"),
         QStringLiteral("Accetto l'")},
        {"it", "signUpRegistrationPrivacy", QStringLiteral("Informativa sulla privacy"), QStringLiteral("Accetto l'")},
        {"it", "signUpRegistrationToC", QStringLiteral("Termini di servizio"), QStringLiteral("Accetto i ")},
        {"pt", "signUpRegistrationBandwidth", QStringLiteral("Política de recolha de dados de largura de banda"),
         QStringLiteral("Aceito a ")},
        {"pt", "signUpRegistrationPrivacy", QStringLiteral("Política de privacidade"), QStringLiteral("Aceito a ")},
        {"pt", "signUpRegistrationToC", QStringLiteral("Termos de serviço"), QStringLiteral("Aceito os ")},
        {"ro", "signUpRegistrationBandwidth", QStringLiteral("Politica de colectare a datelor despre lățimea de bandă"),
         QStringLiteral("Accept ")},
        {"ro", "signUpRegistrationPrivacy", QStringLiteral("Politica de confidențialitate"), QStringLiteral("Accept ")},
        {"ro", "signUpRegistrationToC", QStringLiteral("Termenii și condițiile"), QStringLiteral("Accept ")},
        // Uzbek and Turkish sentences begin with the link phrase
        {"uz",
         "signUpRegistrationBandwidth",
         QStringLiteral("Tarmoq o'tkazish qobiliyati ma'lumotlarini yig'ish siyosati"),
         {}},
        {"uz", "signUpRegistrationPrivacy", QStringLiteral("Maxfiylik siyosati"), {}},
        {"uz", "signUpRegistrationToC", QStringLiteral("Shartlar va qoidalar"), {}},
        // Ukrainian: the guillemets stand outside the link phrase
        {"uk", "signUpRegistrationBandwidth", QStringLiteral("Політика збору даних про пропускну здатність"),
         QStringLiteral("Я приймаю документ «")},
        {"uk", "signUpRegistrationPrivacy", QStringLiteral("Політика конфіденційності"),
         QStringLiteral("Я приймаю документ «")},
        {"uk", "signUpRegistrationToC", QStringLiteral("Умови використання"), QStringLiteral("Я приймаю ")},
        {"tr", "signUpRegistrationBandwidth", QStringLiteral("Bant Genişliği Toplama Politikası"), {}},
        {"tr", "signUpRegistrationPrivacy", QStringLiteral("Gizlilik Politikası"), {}},
        {"tr", "signUpRegistrationToC", QStringLiteral("Kullanım Koşulları"), {}},
    };
    return rows;
}

// --- The product's name in the six texts that carry it (with the language's case ending).
struct ProductNameRow {
    const char* code;
    // Pairs of message key and a piece of text that must occur in that message. A fragment may be
    // the bare name, the name with its ending, or a longer run of words where the wording around
    // the name is to be fixed too.
    QList<std::pair<const char*, QString>> fragments;
};

// Serves the languages where the bare name is enough. The match is a substring search, so whatever
// follows "Norvane VPN" is accepted; a language whose case ending matters has to spell the ending
// out in its own row, as Uzbek does with "Norvane VPN-ga".
QList<std::pair<const char*, QString>> plainProductName() {
    const QString name = QStringLiteral("Norvane VPN");
    return {{"dashboardWelcomeTitle", name}, {"referralShareInvitationTitle", name}, {"referralShareSubject", name},
            {"referralSubtitle", name},      {"signInWelcomeSubtitle", name},        {"signUpSubtitle", name}};
}

// A change of wording in a catalogue breaks the long German and Italian fragments even when the
// name itself is intact, so those rows must be updated together with the translation.
const QList<ProductNameRow>& productNameRows() {
    static const QList<ProductNameRow> rows = {
        {"de",
         {{"dashboardWelcomeTitle", QStringLiteral("Willkommen bei Norvane VPN")},
          {"referralShareInvitationTitle", QStringLiteral("Einladung zu Norvane VPN")},
          {"referralShareSubject", QStringLiteral("Norvane VPN testen")},
          {"referralSubtitle", QStringLiteral("Norvane VPN")},
          {"signInWelcomeSubtitle", QStringLiteral("Melden Sie sich bei Norvane VPN an")},
          {"signUpSubtitle", QStringLiteral("Erstellen Sie ein Konto, um Norvane VPN zu nutzen.")}}},
        {"es", plainProductName()},
        {"fr", plainProductName()},
        {"it",
         {{"dashboardWelcomeTitle", QStringLiteral("Benvenuto su Norvane VPN")},
          {"referralShareInvitationTitle", QStringLiteral("Invito a Norvane VPN")},
          {"referralShareSubject", QStringLiteral("Prova Norvane VPN")},
          {"referralSubtitle", QStringLiteral("Norvane VPN")},
          {"signInWelcomeSubtitle", QStringLiteral("Accedi a Norvane VPN")},
          {"signUpSubtitle", QStringLiteral("Norvane VPN")}}},
        {"pt", plainProductName()},
        {"ro", plainProductName()},
        {"uz",
         {{"dashboardWelcomeTitle", QStringLiteral("Norvane VPN-ga")},
          {"referralShareInvitationTitle", QStringLiteral("Norvane VPN-ga")},
          {"referralShareSubject", QStringLiteral("Norvane VPN-ni")},
          {"referralSubtitle", QStringLiteral("Norvane VPN-ni")},
          {"signInWelcomeSubtitle", QStringLiteral("Norvane VPN-ga")},
          {"signUpSubtitle", QStringLiteral("Norvane VPN-dan")}}},
        {"uk", plainProductName()},
        {"tr",
         {{"dashboardWelcomeTitle", QStringLiteral("Norvane VPN'e")},
          {"referralShareInvitationTitle", QStringLiteral("Norvane VPN davetiyesi")},
          {"referralShareSubject", QStringLiteral("Norvane VPN'i")},
          {"referralSubtitle", QStringLiteral("Norvane VPN'i")},
          {"signInWelcomeSubtitle", QStringLiteral("Norvane VPN'e")},
          {"signUpSubtitle", QStringLiteral("Norvane VPN'i")}}},
    };
    return rows;
}

// --- The characters a language writes: beyond printable ASCII only the listed
// ones (line breaks and no-break spaces have their own tables), none of the
// forbidden ASCII marks, and an em dash in exactly the listed text (or none).
struct CharacterRow {
    const char* code;
    // Matched one UTF-16 unit at a time and with case, so capital and small letters are listed
    // separately. A character beyond ASCII that is missing here fails the test, which is how
    // cedilla letters in Romanian or ы in Ukrainian are caught.
    QString extra;
    // Consulted for printable ASCII alone; other characters are refused by being absent from
    // `extra`.
    QString forbidden;
    // Key of the one message that must hold an em dash. Empty means that no message of the
    // language may hold one.
    QString emDashKey;
};

// Keep the letters precomposed. A letter written as a base plus a combining mark would put the
// mark itself on the list, and characters() would then accept that mark after any base letter.
const QList<CharacterRow>& characterRows() {
    static const QList<CharacterRow> rows = {
        {"de", QStringLiteral("Ääöüß"), QStringLiteral("\""), {}},
        {"es", QStringLiteral("¿Ááéíñóú"), QStringLiteral("\""), {}},
        // French: Latin-1 letters and the typographic apostrophe, never the ASCII one
        {"fr", QStringLiteral("ÀÉàâçéèêëîïôùûü’"), QStringLiteral("'\""), {}},
        // Italian: the plain apostrophe only
        {"it", QStringLiteral("àèéìòù"), QStringLiteral("\""), QStringLiteral("customRoutingFirstStepDescription")},
        {"pt", QStringLiteral("ÁÉáàâãçéêíóôõú"), QStringLiteral("\""), {}},
        // Romanian: the comma-below letters, never the cedilla forms
        {"ro", QStringLiteral("ăâîÎșȘț"), QStringLiteral("\""), QStringLiteral("customRoutingFirstStepDescription")},
        // Uzbek: printable ASCII, o' g' and the separation sign with the ASCII apostrophe
        {"uz", {}, QStringLiteral("\""), QStringLiteral("customRoutingFirstStepDescription")},
        // Ukrainian: the Ukrainian alphabet (no ы, э, ё, ъ) and guillemets
        {"uk", QStringLiteral("АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя«»"),
         QStringLiteral("\""), QStringLiteral("customRoutingFirstStepDescription")},
        {"tr", QStringLiteral("ıİşŞğçÇöÖüÜ"), QStringLiteral("\""), QStringLiteral("customRoutingFirstStepDescription")},
    };
    return rows;
}

// --- Spacing before "?", ":" and ";": French puts a no-break space before each,
// the other languages no space at all.
struct PunctuationRow {
    const char* code;
    // True demands U+00A0 directly before "?", ":" and ";" and also bars "!" from the texts
    // altogether. False refuses any white space, the no-break space included, before all four
    // marks.
    bool noBreakSpaceBefore;
};

const QList<PunctuationRow>& punctuationRows() {
    static const QList<PunctuationRow> rows = {
        {"de", false}, {"es", false}, {"fr", true},  {"it", false}, {"pt", false},
        {"ro", false}, {"uz", false}, {"uk", false}, {"tr", false},
    };
    return rows;
}

// --- A locale name with a region reaches the catalogue of its language, and
// S then speaks it (the text of settingsTitle in that language).
struct RegionalRow {
    const char* code;
    // Doubles as the name of the test row, so it should be unique. The Uzbek entry also carries a
    // script part, which the lookup has to get past to reach "uz".
    QString localeName;
    QString settingsTitle;
};

const QList<RegionalRow>& regionalRows() {
    static const QList<RegionalRow> rows = {
        {"de", QStringLiteral("de_AT"), QStringLiteral("Einstellungen")},
        {"es", QStringLiteral("es_MX"), QStringLiteral("Configuración")},
        {"fr", QStringLiteral("fr_CA"), QStringLiteral("Paramètres")},
        {"it", QStringLiteral("it_CH"), QStringLiteral("Impostazioni")},
        {"pt", QStringLiteral("pt_BR"), QStringLiteral("Definições")},
        {"ro", QStringLiteral("ro_MD"), QStringLiteral("Setări")},
        {"uz", QStringLiteral("uz_Latn_UZ"), QStringLiteral("Sozlamalar")},
        {"uk", QStringLiteral("uk_UA"), QStringLiteral("Налаштування")},
        {"tr", QStringLiteral("tr_TR"), QStringLiteral("Ayarlar")},
    };
    return rows;
}

// ---------------------------------------------------------------------------

QString keyText(std::string_view key) {
    // A string_view need not end in a null character, so the length is passed along instead of
    // letting Qt search for the end.
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// Reads the language loaded last, so S::load() must come first. A key without a text gives an
// empty string, which characters() then reports under the key's name.
QString textOf(std::string_view key, const l10n::MessageArgs& args = {}) {
    const auto text = S::byKey(key, args);
    return text ? *text : QString();
}

// The arguments the interface passes to a template in the current language.
l10n::MessageArgs sampleArgs(const l10n::AccessorInfo& accessor, std::int64_t count) {
    // A getter is a fixed text without placeholders, so it gets no arguments and the count is
    // ignored.
    if (accessor.kind == l10n::AccessorKind::getter) {
        return {};
    }
    // Ping and speed are passed as ready-made strings, not numbers, so the count has no influence
    // on these two texts.
    if (accessor.key == "dashboardConnectedInformationPingMs") return {l10n::MessageArg(QStringLiteral("42"))};
    if (accessor.key == "dashboardConnectedInformationSpeedKbps") return {l10n::MessageArg(QStringLiteral("512.5"))};
    // The link phrase is itself a message of the current language. It is looked up at the moment
    // of the call, so arguments made before a change of language would carry the old language's
    // phrase.
    if (accessor.key == "signUpRegistrationBandwidth")
        return {l10n::MessageArg(textOf("signUpRegistrationBandwidthPolicy"))};
    if (accessor.key == "signUpRegistrationPrivacy")
        return {l10n::MessageArg(textOf("signUpRegistrationPrivacyPolicy"))};
    // The terms phrase comes from a settings message, unlike the two policies, whose phrases have
    // keys beginning with the template's own key.
    if (accessor.key == "signUpRegistrationToC") return {l10n::MessageArg(textOf("settingsTermsOfService"))};
    // The remaining templates are taken to need one number. A new template that wants a string or
    // several arguments needs a branch of its own above.
    return {l10n::MessageArg(count)};
}

struct ShownText {
    QString key;
    QString text;
};

// Every text the current language shows: each fixed text, each template with
// its sample arguments over counts that reach every plural category.
QList<ShownText> shownTexts() {
    // The values separate the Slavic and Romanian plural forms. In Ukrainian 1, 21 and 101 take
    // one form, 2 and 3 another, and 0, 5, 11 and 20 a third; in Romanian 2 and 15 share a form,
    // while 20 and 100 take the next. Dropping values could leave a plural text unchecked.
    static const std::int64_t counts[] = {0, 1, 2, 3, 5, 11, 15, 20, 21, 100, 101};
    QList<ShownText> out;
    for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
        for (const std::int64_t count : counts) {
            out.push_back({keyText(accessor.key), textOf(accessor.key, sampleArgs(accessor, count))});
            // A getter reads the same at any count, so it is listed once; a template is listed
            // eleven times, once per count, under the same key. The break follows the push, or
            // fixed texts would not be listed at all.
            if (accessor.kind == l10n::AccessorKind::getter) break;
        }
    }
    return out;
}

// Reads the catalogue file itself, which shows what the finished text cannot: which pieces are
// literal and which are arguments.
Json catalogueSource(const QString& code) {
    // NORVANE_CATALOGUE_DIR has to be a string literal, since the compiler joins it to the file
    // name pattern.
    QFile file(QStringLiteral(NORVANE_CATALOGUE_DIR "/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // With exceptions turned off, broken JSON gives a discarded value, and a file that does not
    // open gives null above. Neither is an object, so the caller's is_object() check fails the
    // test in both cases.
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// Works for any row type with a `code` member. One matching row is enough; how many rows a
// language has is not looked at.
template <typename Row>
bool hasRowFor(const QList<Row>& rows, const QString& code) {
    return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return code == QLatin1String(row.code); });
}

void addLanguageRows() {
    QTest::addColumn<QString>("code");
    for (const QString& code : kLanguages) {
        QTest::newRow(qPrintable(code)) << code;
    }
}

}  // namespace

// Qt Test runs each slot once per row of its _data partner, matching the columns to QFETCH by name
// and type, so both sides must change together. The rows share one piece of global state, the
// language loaded in S, so a test that reads texts loads its own language first and relies on no
// earlier row.
class TstCataloguesMore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, including one that failed and returned early, so a
    // row's language does not carry over into the next test.
    void cleanup() { S::load(QStringLiteral("en")); }

    // Every covered language has rows in each per-language table.
    void coverage_data() { addLanguageRows(); }
    void coverage() {
        QFETCH(QString, code);
        // Gathers the gaps of all the tables before failing, so one run names everything a newly
        // added language still needs.
        QStringList missing;
        if (!hasRowFor(consentRows(), code)) missing << QStringLiteral("consentRows");
        if (!hasRowFor(productNameRows(), code)) missing << QStringLiteral("productNameRows");
        if (!hasRowFor(characterRows(), code)) missing << QStringLiteral("characterRows");
        if (!hasRowFor(punctuationRows(), code)) missing << QStringLiteral("punctuationRows");
        if (!hasRowFor(regionalRows(), code)) missing << QStringLiteral("regionalRows");
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no rows for %1 in: %2").arg(code, missing.join(u", "))));
    }

    void regionalLocale_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("settingsTitle");
        for (const RegionalRow& row : regionalRows()) {
            QTest::newRow(qPrintable(row.localeName))
                << QString::fromLatin1(row.code) << row.localeName << row.settingsTitle;
        }
    }
    void regionalLocale() {
        QFETCH(QString, code);
        QFETCH(QString, localeName);
        QFETCH(QString, settingsTitle);
        // The lookup by exact code gives the catalogue to compare against. The check that follows
        // stops the row before a null pointer is used.
        const l10n::MessageLookup* catalogue = l10n::findExact(code);
        QVERIFY(catalogue);
        QCOMPARE(catalogue->localeName(), code);
        // Compares pointers, so the regional name must yield the very same catalogue object:
        // "pt_BR" has to arrive at the one found under "pt", not at an equal copy.
        QCOMPARE(l10n::findGeneratedMessagesFor(localeName), catalogue);
        // The lookup above does not touch S, so loading the regional name is tested separately, by
        // a text that S then returns.
        S::load(localeName);
        QCOMPARE(S::current().settingsTitle(), settingsTitle);
    }

    // Each consent sentence holds its link phrase exactly once, right after the
    // listed plain text, and no literal piece of the template holds the phrase,
    // so the first occurrence the registration screen links is the argument.
    void consentSentences_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("templateKey");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("before");
        for (const ConsentRow& row : consentRows()) {
            // A language has several consent rows, so the template key is added to the code to
            // tell them apart in the test output.
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(row.code), QLatin1String(row.templateKey))))
                << QString::fromLatin1(row.code) << QString::fromLatin1(row.templateKey) << row.phrase << row.before;
        }
    }
    void consentSentences() {
        QFETCH(QString, code);
        QFETCH(QString, templateKey);
        QFETCH(QString, phrase);
        QFETCH(QString, before);
        // Must precede sampleArgs(), which reads the link phrase in the current language.
        S::load(code);
        const l10n::AccessorInfo* accessor = l10n::findAccessor(templateKey.toStdString());
        QVERIFY(accessor);
        // The count is a dummy here, as the consent keys are handled before sampleArgs() makes use
        // of it.
        const l10n::MessageArgs args = sampleArgs(*accessor, 0);
        QCOMPARE(l10n::argumentText(args.value(0)), phrase);  // the phrase key holds the link phrase
        const QString sentence = textOf(accessor->key, args);
        QCOMPARE(sentence.count(phrase), 1);
        // The position and the prefix check together fix the start of the sentence as `before`
        // followed by `phrase`. With an empty `before`, as in Uzbek, the index must be 0 and
        // startsWith() holds trivially.
        QCOMPARE(sentence.indexOf(phrase), before.size());
        QVERIFY(sentence.startsWith(before));
        // Some text must surround the phrase. Where `before` is empty, a sentence made of the
        // phrase alone would pass the checks above.
        QVERIFY(sentence.size() > phrase.size());

        // The rendered sentence looks the same whether the phrase was inserted or typed into the
        // template, so the pieces in the source are examined as well.
        const Json source = catalogueSource(code);
        QVERIFY(source.is_object());
        const Json& pieces = source["messages"][templateKey.toStdString()];
        QVERIFY(pieces.is_array());
        int arguments = 0;
        for (const Json& piece : pieces) {
            if (piece.is_string()) {
                QVERIFY2(!QString::fromStdString(piece.get<std::string>()).contains(phrase),
                         piece.get<std::string>().c_str());
            } else {
                // A piece that is not a string counts as an argument. Exactly one is required, so
                // the phrase found in the sentence can have come from nowhere else.
                ++arguments;
            }
        }
        QCOMPARE(arguments, 1);
    }

    // The product's name stays "Norvane VPN", in Latin letters, where English has it.
    void productName_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fragment");
        for (const ProductNameRow& row : productNameRows()) {
            for (const auto& [key, fragment] : row.fragments) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(row.code), QLatin1String(key))))
                    << QString::fromLatin1(row.code) << QString::fromLatin1(key) << fragment;
            }
        }
    }
    void productName() {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QString, fragment);
        S::load(code);
        const QString text = textOf(key.toStdString());
        QVERIFY2(text.contains(fragment), qPrintable(text));
        // Counts the first word alone, so endings on "VPN" do not matter, while a second mention
        // of the product in the same text fails.
        QCOMPARE(text.count(QStringLiteral("Norvane")), 1);
    }

    void characters_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("forbidden");
        QTest::addColumn<QString>("emDashKey");
        for (const CharacterRow& row : characterRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.extra << row.forbidden << row.emDashKey;
        }
    }
    void characters() {
        QFETCH(QString, code);
        QFETCH(QString, extra);
        QFETCH(QString, forbidden);
        QFETCH(QString, emDashKey);
        S::load(code);
        // Holds keys, not texts, so a template with a dash that is shown at eleven counts still
        // adds a single entry.
        QSet<QString> dashed;
        for (const ShownText& shown : shownTexts()) {
            QVERIFY2(!shown.text.isEmpty(), qPrintable(shown.key));
            // Trimming also removes line breaks and no-break spaces, so neither may stand at the
            // edge of a text.
            QVERIFY2(shown.text == shown.text.trimmed(),
                     qPrintable(shown.key + QStringLiteral(": leading or trailing space")));
            QVERIFY2(!shown.text.contains(QStringLiteral("  ")),
                     qPrintable(shown.key + QStringLiteral(": double space")));
            for (const QChar c : shown.text) {
                // Without this skip both characters would fail below, being neither printable
                // ASCII nor listed in `extra`.
                if (c == u'\n' || c == kNoBreakSpace) continue;
                if (c == kEmDash) {
                    dashed.insert(shown.key);
                    continue;
                }
                // Tabs and other control characters fall outside this range, are then looked up in
                // `extra`, and fail because no row lists them.
                const bool printableAscii = c.unicode() >= 0x20 && c.unicode() < 0x7F;
                // For French, the ASCII apostrophe U+0027 is printable and forbidden, so it fails,
                // while U+2019 is outside ASCII and listed in `extra`, so it passes. The message
                // gives the code in at least four hex digits, as look-alike characters are hard to
                // tell apart on screen.
                QVERIFY2(printableAscii ? !forbidden.contains(c) : extra.contains(c),
                         qPrintable(QStringLiteral("%1: U+%2 in \"%3\"")
                                        .arg(shown.key)
                                        .arg(c.unicode(), 4, 16, QChar(u'0'))
                                        .arg(shown.text)));
            }
        }
        // Comparing whole sets catches both errors: a dash missing from the expected message and a
        // dash in some other one.
        QCOMPARE(dashed, emDashKey.isEmpty() ? QSet<QString>{} : QSet<QString>{emDashKey});
    }

    void punctuationSpacing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("noBreakSpaceBefore");
        for (const PunctuationRow& row : punctuationRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.noBreakSpaceBefore;
        }
    }
    void punctuationSpacing() {
        QFETCH(QString, code);
        QFETCH(bool, noBreakSpaceBefore);
        S::load(code);
        for (const ShownText& shown : shownTexts()) {
            const QString& text = shown.text;
            for (qsizetype i = 0; i < text.size(); ++i) {
                // The Spanish opening "¿" is not among these marks, so the ordinary space before
                // it within a sentence is accepted.
                if (!QStringLiteral("?:;!").contains(text[i])) continue;
                // A mark at the very start has no predecessor and gets a null QChar, which is not
                // a space: that fails for French and passes for the others.
                const QChar previous = i > 0 ? text[i - 1] : QChar();
                if (noBreakSpaceBefore) {
                    // Applies to each such mark wherever it stands, so a French text with a time
                    // like "12:30" would fail too, the character before the colon being "2".
                    QVERIFY2(text[i] != u'!' && previous == kNoBreakSpace,
                             qPrintable(shown.key + QStringLiteral(": ") + text));
                } else {
                    QVERIFY2(!previous.isSpace(), qPrintable(shown.key + QStringLiteral(": ") + text));
                }
            }
        }
    }
};

// The class sits in the named namespace, outside the anonymous one, because the moc output
// included after the closing brace refers to it by its qualified name.
NORVANE_TEST_GUILESS_MAIN(TstCataloguesMore)

}  // namespace tst_catalogues_more
#include "tst_catalogues_more.moc"
