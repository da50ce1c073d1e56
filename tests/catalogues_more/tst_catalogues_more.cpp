// The German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian
// and Turkish catalogues, read through S as the interface reads them. One table
// per concern; each language has its rows in every table at the top of the
// file, and `coverage` fails for a language of kLanguages that lacks them.
#include "core/l10n/accessor_table.h"
#include "core/l10n/message_registry.h"
#include "l10n/s.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace {

using Json = nlohmann::ordered_json;

// Checks nine translated catalogues against hand-written expectations, by loading one language at
// a time into S and reading its texts by key. The tables at the top hold what is expected per
// language, the helpers turn the accessor table into the list of texts a language shows, and the
// test class feeds the tables to Qt Test as data rows. Checks that span a whole language walk that
// list, while the others look up single keys. S holds one current language for the process, so a
// language must be loaded before texts or sample arguments are read. The consent check also reads
// the catalogue's JSON source.
const QChar kNoBreakSpace(0x00A0);
// The characters test collects the texts holding this character by key instead of looking it up in
// a language's extra letters.
const QChar kEmDash(0x2014);

// The languages whose catalogues these tables cover.
const QStringList kLanguages = {
    QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("pt"), QStringLiteral("ro"),
    QStringLiteral("uz"), QStringLiteral("uk"), QStringLiteral("tr"),
};

// The two keys whose texts change with a count. pluralWords_data also compares a row's key with
// this one to choose between "days" and "hours" in the row's name.
const char* const kDays = "dashboardTrafficNextResetInDays";
const char* const kHours = "dashboardTrafficNextResetInHours";

// --- Plural words: a pattern ("%1" stands for the number) and the counts that give it.
struct PluralRow {
    // Each row type calls its language member "code", because the template hasRowFor reads that
    // member from whatever row type it is given.
    const char* code;
    const char* key;
    // Must hold at least one number, since the first one becomes part of the test row's name. Rows
    // of one language and key start with different numbers, which keeps those names apart.
    QList<int> numbers;
    // The whole expected text, not a fragment; the number replaces "%1" before the comparison.
    QString pattern;
};

// The counts sit at the edges of each language's plural rule. Ukrainian goes by the last digit
// except for 11 to 14, so 21 takes the form of 1, 22 that of 2, and 11 and 111 that of 5. Romanian
// looks at the last two digits: 19, 101 and 119 read "zile", while 20, 100 and 120 read "de zile".
// French and Portuguese use the singular for 0 as well as for 1.
const QList<PluralRow>& pluralRows() {
    // CLDR puts 1000000 into a plural category of its own for Spanish, French, Italian and
    // Portuguese; the rows with that count expect the ordinary plural text there. Uzbek and
    // Turkish keep the noun unchanged after a number, yet 1 has its own row, so both plural
    // branches are read.
    static const QList<PluralRow> rows = {
        {"de", kDays, {1}, QStringLiteral("Nächster Reset in %1 Tag")},
        {"de", kDays, {0, 2, 5, 21, 101}, QStringLiteral("Nächster Reset in %1 Tagen")},
        {"de", kHours, {1}, QStringLiteral("Nächster Reset in %1 Stunde")},
        {"de", kHours, {0, 2, 5, 21, 23}, QStringLiteral("Nächster Reset in %1 Stunden")},

        {"es", kDays, {1}, QStringLiteral("Próximo reinicio en %1 día")},
        {"es", kDays, {0, 2, 5, 21, 1000000}, QStringLiteral("Próximo reinicio en %1 días")},
        {"es", kHours, {1}, QStringLiteral("Próximo reinicio en %1 hora")},
        {"es", kHours, {0, 2, 5, 21, 1000000}, QStringLiteral("Próximo reinicio en %1 horas")},

        {"fr", kDays, {0, 1}, QStringLiteral("Prochaine réinitialisation dans %1 jour")},
        {"fr", kDays, {2, 5, 21, 1000000}, QStringLiteral("Prochaine réinitialisation dans %1 jours")},
        {"fr", kHours, {0, 1}, QStringLiteral("Prochaine réinitialisation dans %1 heure")},
        {"fr", kHours, {2, 5, 21, 1000000}, QStringLiteral("Prochaine réinitialisation dans %1 heures")},

        {"it", kDays, {1}, QStringLiteral("Prossimo reset tra %1 giorno")},
        {"it", kDays, {0, 2, 5, 21, 1000000}, QStringLiteral("Prossimo reset tra %1 giorni")},
        {"it", kHours, {1}, QStringLiteral("Prossimo reset tra %1 ora")},
        {"it", kHours, {0, 2, 5, 21, 23}, QStringLiteral("Prossimo reset tra %1 ore")},

        {"pt", kDays, {0, 1}, QStringLiteral("Próxima reposição em %1 dia")},
        {"pt", kDays, {2, 5, 21, 1000000}, QStringLiteral("Próxima reposição em %1 dias")},
        {"pt", kHours, {0, 1}, QStringLiteral("Próxima reposição em %1 hora")},
        {"pt", kHours, {2, 5, 21, 23}, QStringLiteral("Próxima reposição em %1 horas")},

        {"ro", kDays, {1}, QStringLiteral("Următoarea resetare în %1 zi")},
        {"ro", kDays, {0, 2, 5, 19, 101, 119}, QStringLiteral("Următoarea resetare în %1 zile")},
        {"ro", kDays, {20, 21, 100, 120}, QStringLiteral("Următoarea resetare în %1 de zile")},
        {"ro", kHours, {1}, QStringLiteral("Următoarea resetare în %1 oră")},
        {"ro", kHours, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, QStringLiteral("Următoarea resetare în %1 ore")},
        {"ro", kHours, {20, 21, 22, 23}, QStringLiteral("Următoarea resetare în %1 de ore")},

        {"uz", kDays, {1}, QStringLiteral("Keyingi qayta tiklash %1 kundan keyin")},
        {"uz", kDays, {0, 2, 5, 21}, QStringLiteral("Keyingi qayta tiklash %1 kundan keyin")},
        {"uz", kHours, {1}, QStringLiteral("Keyingi qayta tiklash %1 soatdan keyin")},
        {"uz", kHours, {0, 2, 5, 21}, QStringLiteral("Keyingi qayta tiklash %1 soatdan keyin")},

        {"uk", kDays, {1, 21, 101}, QStringLiteral("Наступне скидання через %1 день")},
        {"uk", kDays, {2, 3, 4, 22, 24, 102}, QStringLiteral("Наступне скидання через %1 дні")},
        {"uk", kDays, {0, 5, 11, 12, 14, 100, 111}, QStringLiteral("Наступне скидання через %1 днів")},
        {"uk", kHours, {1, 21}, QStringLiteral("Наступне скидання через %1 годину")},
        {"uk", kHours, {2, 3, 4, 22, 23}, QStringLiteral("Наступне скидання через %1 години")},
        {"uk", kHours, {0, 5, 11, 12, 19, 20, 111}, QStringLiteral("Наступне скидання через %1 годин")},

        {"tr", kDays, {1}, QStringLiteral("Sonraki sıfırlama %1 gün sonra")},
        {"tr", kDays, {0, 2, 5, 21}, QStringLiteral("Sonraki sıfırlama %1 gün sonra")},
        {"tr", kHours, {1}, QStringLiteral("Sonraki sıfırlama %1 saat sonra")},
        {"tr", kHours, {0, 2, 5, 21}, QStringLiteral("Sonraki sıfırlama %1 saat sonra")},
    };
    return rows;
}

// --- The ping, the speed and the two gigabyte texts with the arguments their
// callers pass ("42", "512.5", 15 and 1), no-break spaces included.
struct UnitRow {
    const char* code;
    // The argument is handed over as text, so the number appears as the caller wrote it.
    QString ping;
    // Also a text argument: "512.5" keeps its decimal point even in languages that write a decimal
    // comma.
    QString speed;
    // Made with the integer 15, while giftGB is made with the integer 1. Both are numbers and not
    // texts, which the data column for the argument has to preserve.
    QString freeGB;
    QString giftGB;
};

const QList<UnitRow>& unitRows() {
    static const QList<UnitRow> rows = {
        {"de", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB gratis"), QStringLiteral("1\u00A0GB geschenkt")},
        {"es", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB gratis"), QStringLiteral("1\u00A0GB de regalo")},
        {"fr", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0Go gratuits"), QStringLiteral("1\u00A0Go offerts")},
        {"it", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB gratis"), QStringLiteral("1\u00A0GB in regalo")},
        {"pt", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB grátis"), QStringLiteral("1\u00A0GB de oferta")},
        {"ro", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15 GB gratuit"), QStringLiteral("1GB cadou")},
        {"uz", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("Bepul 15 GB"), QStringLiteral("Sovg'a sifatida 1GB")},
        {"uk", QStringLiteral("42\u00A0мс"), QStringLiteral("512.5\u00A0Кб/с"), QStringLiteral("15\u00A0ГБ безкоштовно"), QStringLiteral("1\u00A0ГБ у подарунок")},
        {"tr", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/sn"), QStringLiteral("Ücretsiz 15 GB"), QStringLiteral("1 GB hediye")},
    };
    return rows;
}

// --- No-break spaces: the keys whose texts hold one; no other text may.
struct NoBreakRow {
    const char* code;
    // Compared as a complete set. An empty list therefore means that no text of the language may
    // hold a no-break space, not that the language goes unchecked.
    QStringList keys;
};

// The two texts that join a number and a gigabyte unit. The languages that write a no-break space
// between the two share this list.
const QStringList kGigabyteKeys = {QStringLiteral("referralFreeGB"), QStringLiteral("routingCustomRoutingTailorVPNGiftTitle")};

// The French list follows from the spacing rule in punctuationRows: a text with "?", ":" or ";"
// needs a no-break space before the mark and so must be named here. Adding such a mark to a French
// text that has none so far means adding its key as well. Ukrainian adds the ping and speed keys
// because its units are joined the same way.
const QList<NoBreakRow>& noBreakRows() {
    static const QList<NoBreakRow> rows = {
        {"de", kGigabyteKeys},
        {"es", kGigabyteKeys},
        {"fr", kGigabyteKeys + QStringList{
                   // before the final "?"
                   QStringLiteral("accountDeleteAlertDescription"), QStringLiteral("recoverAccountResendPrompt"),
                   QStringLiteral("signInForgotPassword"), QStringLiteral("signInNoAccountPrompt"), QStringLiteral("signUpAccountPrompt"),
                   // before the final ":"
                   QStringLiteral("notificationRecommendationTitle"), QStringLiteral("routingCustomRoutingYourRulesBypass"),
                   QStringLiteral("routingCustomRoutingYourRulesDirection"), QStringLiteral("routingCustomRoutingYourRulesMainServer"),
                   QStringLiteral("subscriptionsFreeActiveUntil"),
                   // before the ":" or ";" inside the text
                   QStringLiteral("customRoutingDirectionToastDescription"), QStringLiteral("customRoutingFirstStepDescription"),
                   QStringLiteral("referralSubtitle"), QStringLiteral("networkRoutingDescription"),
                   QStringLiteral("signUpRegistrationBandwidth")}},
        {"it", kGigabyteKeys},
        {"pt", kGigabyteKeys},
        {"ro", {}},
        {"uz", {}},
        {"uk", kGigabyteKeys + QStringList{QStringLiteral("dashboardConnectedInformationPingMs"),
                                           QStringLiteral("dashboardConnectedInformationSpeedKbps")}},
        {"tr", {}},
    };
    return rows;
}

// --- Consent sentences: the link phrase each receives and the plain text before it.
struct ConsentRow {
    const char* code;
    // Names the sentence, not the phrase. Which key supplies the phrase is decided in sampleArgs.
    const char* templateKey;
    // Must equal the text of the key that sampleArgs reads for this template. For
    // signUpRegistrationToC that is settingsTermsOfService, so rewording the settings entry also
    // changes what is expected here.
    QString phrase;
    // Includes the space or opening mark directly in front of the phrase, because its length is
    // compared with the phrase's position. "Ich akzeptiere die " is 19 characters long, so the
    // phrase must start at index 19; the Italian "Accetto l'" ends without a space and gives 10.
    QString before;
};

// Each language has three rows, one per consent template. The article in front of the phrase
// belongs to the sentence and may differ between them, as in Spanish "Acepto la " and "Acepto los
// ".
const QList<ConsentRow>& consentRows() {
    static const QList<ConsentRow> rows = {
        {"de", "signUpRegistrationBandwidth", QStringLiteral("Richtlinie zur Bandbreitenerfassung"), QStringLiteral("Ich akzeptiere die ")},
        {"de", "signUpRegistrationPrivacy", QStringLiteral("Datenschutzerklärung"), QStringLiteral("Ich akzeptiere die ")},
        {"de", "signUpRegistrationToC", QStringLiteral("Nutzungsbedingungen"), QStringLiteral("Ich akzeptiere die ")},
        {"es", "signUpRegistrationBandwidth", QStringLiteral("Política de recopilación de datos de ancho de banda"), QStringLiteral("Acepto la ")},
        {"es", "signUpRegistrationPrivacy", QStringLiteral("Política de privacidad"), QStringLiteral("Acepto la ")},
        {"es", "signUpRegistrationToC", QStringLiteral("Términos de servicio"), QStringLiteral("Acepto los ")},
        {"fr", "signUpRegistrationBandwidth", QStringLiteral("Politique de collecte des données de bande passante"), QStringLiteral("J’accepte la ")},
        {"fr", "signUpRegistrationPrivacy", QStringLiteral("Politique de confidentialité"), QStringLiteral("J’accepte la ")},
        {"fr", "signUpRegistrationToC", QStringLiteral("Conditions d’utilisation"), QStringLiteral("J’accepte les ")},
        {"it", "signUpRegistrationBandwidth", QStringLiteral("Informativa sulla raccolta dei dati di banda"), QStringLiteral("Accetto l'")},
        {"it", "signUpRegistrationPrivacy", QStringLiteral("Informativa sulla privacy"), QStringLiteral("Accetto l'")},
        {"it", "signUpRegistrationToC", QStringLiteral("Termini di servizio"), QStringLiteral("Accetto i ")},
        {"pt", "signUpRegistrationBandwidth", QStringLiteral("Política de recolha de dados de largura de banda"), QStringLiteral("Aceito a ")},
        {"pt", "signUpRegistrationPrivacy", QStringLiteral("Política de privacidade"), QStringLiteral("Aceito a ")},
        {"pt", "signUpRegistrationToC", QStringLiteral("Termos de serviço"), QStringLiteral("Aceito os ")},
        {"ro", "signUpRegistrationBandwidth", QStringLiteral("Politica de colectare a datelor despre lățimea de bandă"), QStringLiteral("Accept ")},
        {"ro", "signUpRegistrationPrivacy", QStringLiteral("Politica de confidențialitate"), QStringLiteral("Accept ")},
        {"ro", "signUpRegistrationToC", QStringLiteral("Termenii și condițiile"), QStringLiteral("Accept ")},
        // Uzbek and Turkish sentences begin with the link phrase
        {"uz", "signUpRegistrationBandwidth", QStringLiteral("Tarmoq o'tkazish qobiliyati ma'lumotlarini yig'ish siyosati"), {}},
        {"uz", "signUpRegistrationPrivacy", QStringLiteral("Maxfiylik siyosati"), {}},
        {"uz", "signUpRegistrationToC", QStringLiteral("Shartlar va qoidalar"), {}},
        // Ukrainian: the guillemets stand outside the link phrase
        {"uk", "signUpRegistrationBandwidth", QStringLiteral("Політика збору даних про пропускну здатність"), QStringLiteral("Я приймаю документ «")},
        {"uk", "signUpRegistrationPrivacy", QStringLiteral("Політика конфіденційності"), QStringLiteral("Я приймаю документ «")},
        {"uk", "signUpRegistrationToC", QStringLiteral("Умови використання"), QStringLiteral("Я приймаю ")},
        {"tr", "signUpRegistrationBandwidth", QStringLiteral("Bant Genişliği Toplama Politikası"), {}},
        {"tr", "signUpRegistrationPrivacy", QStringLiteral("Gizlilik Politikası"), {}},
        {"tr", "signUpRegistrationToC", QStringLiteral("Kullanım Koşulları"), {}},
    };
    return rows;
}

// --- The two lines of notificationSwitchTitle.
struct LineBreakRow {
    const char* code;
    // Written without a trailing space: the test joins the two halves with a bare line break and
    // compares the result as a whole, so a space at the break would count as a difference.
    QString first;
    QString second;
};

const QList<LineBreakRow>& lineBreakRows() {
    static const QList<LineBreakRow> rows = {
        {"de", QStringLiteral("Behalten Sie Ihr"), QStringLiteral("Datenvolumen im Blick")},
        {"es", QStringLiteral("Mantente al tanto"), QStringLiteral("de tu tráfico")},
        {"fr", QStringLiteral("Suivez l’état de votre"), QStringLiteral("trafic")},
        {"it", QStringLiteral("Tieni d'occhio lo stato"), QStringLiteral("del tuo traffico")},
        {"pt", QStringLiteral("Acompanhe o estado"), QStringLiteral("do seu tráfego")},
        {"ro", QStringLiteral("Rămâneți informat despre"), QStringLiteral("starea traficului dvs.")},
        {"uz", QStringLiteral("Trafik holatingiz haqida"), QStringLiteral("xabardor bo'ling")},
        {"uk", QStringLiteral("Стежте за станом"), QStringLiteral("свого трафіку")},
        {"tr", QStringLiteral("Trafik durumunuz hakkında"), QStringLiteral("bilgi sahibi olun")},
    };
    return rows;
}

// --- The product's name in the six texts that carry it (with the language's case ending).
struct ProductNameRow {
    const char* code;
    // A fragment has to occur in the text; it need not be the whole text. That leaves the rest of
    // the sentence free to be reworded.
    QList<std::pair<const char*, QString>> fragments;
};

// For languages whose rows look just for the bare name. It returns a list by value, so each row
// owns its copy.
QList<std::pair<const char*, QString>> plainProductName() {
    const QString name = QStringLiteral("Norvane VPN");
    return {{"dashboardWelcomeTitle", name}, {"referralShareInvitationTitle", name}, {"referralShareSubject", name},
            {"referralSubtitle", name},      {"signInWelcomeSubtitle", name},        {"signUpSubtitle", name}};
}

// The longer fragments pin what surrounds the name. In Uzbek that is the ending after a hyphen
// (-ga, -ni, -dan), in Turkish the one after an apostrophe, and in German and Italian mostly the
// whole phrase with its preposition. A translation that needs another case ending must change its
// fragment here too.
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
    // Compared exactly, upper and lower case being different characters. German lists "ö" but not
    // "Ö", so a text that begins with "Ö" fails until the letter is added.
    QString extra;
    // Consulted just for printable ASCII. A character outside that range is refused by being
    // absent from extra and need not be listed here.
    QString forbidden;
    // Empty means that no text of the language may hold an em dash; otherwise the named text must
    // hold one and no other may.
    QString emDashKey;
};

// Look-alike characters are the reason for listing letters one by one. The Romanian "ș" with a
// comma below is accepted, while the similar letter with a cedilla is another code point and
// fails. The Ukrainian row needs no Latin letters for names such as VPN, because printable ASCII
// is accepted apart from the forbidden marks.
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
        {"uk", QStringLiteral("АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя«»"), QStringLiteral("\""),
         QStringLiteral("customRoutingFirstStepDescription")},
        {"tr", QStringLiteral("ıİşŞğçÇöÖüÜ"), QStringLiteral("\""), QStringLiteral("customRoutingFirstStepDescription")},
    };
    return rows;
}

// --- Spacing before "?", ":" and ";": French puts a no-break space before each,
// the other languages no space at all.
struct PunctuationRow {
    const char* code;
    // True demands a no-break space and also rules out "!" altogether; false demands that no white
    // space of any sort stands before the mark.
    bool noBreakSpaceBefore;
};

const QList<PunctuationRow>& punctuationRows() {
    static const QList<PunctuationRow> rows = {
        {"de", false},
        {"es", false},
        {"fr", true},
        {"it", false},
        {"pt", false},
        {"ro", false},
        {"uz", false},
        {"uk", false},
        {"tr", false},
    };
    return rows;
}

// --- The texts deliberately the same as English (for a template: with the
// sample arguments); every other text must differ, so none falls back.
struct SameAsEnglishRow {
    const char* code;
    // Works in both directions: a listed text must equal the English one and an unlisted text must
    // differ. An entry therefore has to go once its translation changes.
    QStringList keys;
};

// These are templates, so it is the filled text that is compared, for example "42 ms" on both
// sides.
const QStringList kLatinUnits = {QStringLiteral("dashboardConnectedInformationPingMs"),
                                 QStringLiteral("dashboardConnectedInformationSpeedKbps")};
// Shared by languages that keep the English form of all six. A language that translates even one
// of them needs a list of its own, since a listed text that differs fails.
const QStringList kCommonSame = {QStringLiteral("changeLanguageHindi"), QStringLiteral("commonGB"),
                                 QStringLiteral("commonGoogle"),        QStringLiteral("commonMB"),
                                 QStringLiteral("commonPremium"),       QStringLiteral("dashboardConnectedInformationPing")};

// French writes "Go" for gigabytes and so lists its keys singly, without commonGB and commonMB.
// Turkish writes "Kb/sn" and leaves the speed key out, though its ping reads as in English.
// Ukrainian uses Cyrillic units and keeps just one text.
const QList<SameAsEnglishRow>& sameAsEnglishRows() {
    static const QList<SameAsEnglishRow> rows = {
        {"de", kLatinUnits + kCommonSame +
                   QStringList{QStringLiteral("accountSubscriptionDescriptionStatus"),
                               QStringLiteral("accountSubscriptionSubscriptionTypeBasic"),
                               QStringLiteral("customRoutingNameTitle"), QStringLiteral("routingRoutingTitle")}},
        {"es", kLatinUnits + kCommonSame},
        {"fr", kLatinUnits + QStringList{QStringLiteral("changeLanguageHindi"), QStringLiteral("changeLanguageKazakh"),
                                         QStringLiteral("commonGoogle"), QStringLiteral("commonPremium"),
                                         QStringLiteral("customRoutingDirectionTitle"),
                                         QStringLiteral("dashboardConnectedInformationPing"),
                                         QStringLiteral("settingsNotifications")}},
        {"it", kLatinUnits + kCommonSame +
                   QStringList{QStringLiteral("customRoutingBypassTitle"), QStringLiteral("routingCustomRoutingYourRulesBypass"),
                               QStringLiteral("routingRoutingTitle")}},
        {"pt", kLatinUnits + kCommonSame},
        {"ro", kLatinUnits + kCommonSame},
        {"uz", kLatinUnits + kCommonSame},
        {"uk", {QStringLiteral("commonGoogle")}},
        {"tr", QStringList{QStringLiteral("dashboardConnectedInformationPingMs"), QStringLiteral("commonGB"),
                           QStringLiteral("commonGoogle"), QStringLiteral("commonMB"), QStringLiteral("commonPremium"),
                           QStringLiteral("dashboardConnectedInformationPing")}},
    };
    return rows;
}

// ---------------------------------------------------------------------------

QString keyText(std::string_view key) {
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// Reads from the language S has loaded at the time of the call. A key without a text gives an
// empty string and no error, and the emptiness check in the characters test reports it.
QString textOf(std::string_view key, const l10n::MessageArgs& args = {}) {
    const auto text = S::byKey(key, args);
    return text ? *text : QString();
}

// The arguments the interface passes to a template in the current language.
l10n::MessageArgs sampleArgs(const l10n::AccessorInfo& accessor, std::int64_t count) {
    // A getter takes no arguments, so the count is ignored and the result is the same for each
    // count.
    if (accessor.kind == l10n::AccessorKind::getter) {
        return {};
    }
    if (accessor.key == "dashboardConnectedInformationPingMs") return {l10n::MessageArg(QStringLiteral("42"))};
    if (accessor.key == "dashboardConnectedInformationSpeedKbps") return {l10n::MessageArg(QStringLiteral("512.5"))};
    // The consent templates get a text that is itself translated, looked up in the current
    // language. Calling this before S::load would put another language's phrase into the sentence.
    if (accessor.key == "signUpRegistrationBandwidth") return {l10n::MessageArg(textOf("signUpRegistrationBandwidthPolicy"))};
    if (accessor.key == "signUpRegistrationPrivacy") return {l10n::MessageArg(textOf("signUpRegistrationPrivacyPolicy"))};
    if (accessor.key == "signUpRegistrationToC") return {l10n::MessageArg(textOf("settingsTermsOfService"))};
    // What is left takes a number: the plural texts and the gigabyte texts. A new template that
    // expects text needs a branch of its own above this line.
    return {l10n::MessageArg(count)};
}

struct ShownText {
    // The same key can occur several times in the list, once per count, so the tests that compare
    // keys collect them in a set first.
    QString key;
    QString text;
};

// Every text the current language shows: each fixed text, each template with
// its sample arguments over counts that reach every plural category.
QList<ShownText> shownTexts() {
    // The counts cover the forms of the strictest languages here. For Ukrainian 1, 21 and 101 give
    // one form, 2 and 3 the next, and 0, 5, 11, 15, 20 and 100 the third. For Romanian 20, 21 and
    // 100 bring in "de".
    static const std::int64_t counts[] = {0, 1, 2, 3, 5, 11, 15, 20, 21, 100, 101};
    QList<ShownText> out;
    for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
        for (const std::int64_t count : counts) {
            out.push_back({keyText(accessor.key), textOf(accessor.key, sampleArgs(accessor, count))});
            // One pass is enough for a fixed text. A template goes through all eleven counts, also
            // when its argument is a fixed sample such as "42"; the repeated texts do no harm to
            // the checks.
            if (accessor.kind == l10n::AccessorKind::getter) break;
        }
    }
    return out;
}

// Gives the raw pieces of a catalogue, which the lookup through S no longer shows once a template
// is filled in.
Json catalogueSource(const QString& code) {
    QFile file(QStringLiteral(NORVANE_CATALOGUE_DIR "/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file gives a null value, which the caller's is_object check turns into a
        // test failure.
        return {};
    }
    // The last argument switches exceptions off. Broken JSON then comes back as a discarded value,
    // which is not an object either, so both failures end at the same check in the caller.
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// One template serves all nine row types. One row with the code is enough for true, also in the
// tables that hold several rows per language.
template <typename Row>
bool hasRowFor(const QList<Row>& rows, const QString& code) {
    return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return code == QLatin1String(row.code); });
}

// Shared by the tests that need nothing but a language code. The code is also the row's name, so a
// single language can be picked on the command line.
void addLanguageRows() {
    QTest::addColumn<QString>("code");
    for (const QString& code : kLanguages) {
        QTest::newRow(qPrintable(code)) << code;
    }
}

}  // namespace

// The data functions copy the tables into Qt Test rows and the test functions of the same name
// fetch them by column name, so column names and types must agree between the two. Except for
// coverage and keySet, which leave S alone, each test loads its language itself and relies on no
// other test having run before it.
class TstCataloguesMore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, so a failed row cannot leave its language loaded for
    // the next one.
    void cleanup() { S::load(QStringLiteral("en")); }

    // Every covered language has rows in each per-language table.
    void coverage_data() { addLanguageRows(); }
    // Without this, a language missing from a table would simply produce no rows in that table's
    // test, and the test would pass without having looked at it.
    void coverage() {
        QFETCH(QString, code);
        // The names are gathered first and reported together, so one run shows all tables that
        // still lack the language.
        QStringList missing;
        if (!hasRowFor(pluralRows(), code)) missing << QStringLiteral("pluralRows");
        if (!hasRowFor(unitRows(), code)) missing << QStringLiteral("unitRows");
        if (!hasRowFor(noBreakRows(), code)) missing << QStringLiteral("noBreakRows");
        if (!hasRowFor(consentRows(), code)) missing << QStringLiteral("consentRows");
        if (!hasRowFor(lineBreakRows(), code)) missing << QStringLiteral("lineBreakRows");
        if (!hasRowFor(productNameRows(), code)) missing << QStringLiteral("productNameRows");
        if (!hasRowFor(characterRows(), code)) missing << QStringLiteral("characterRows");
        if (!hasRowFor(punctuationRows(), code)) missing << QStringLiteral("punctuationRows");
        if (!hasRowFor(sameAsEnglishRows(), code)) missing << QStringLiteral("sameAsEnglishRows");
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no rows for %1 in: %2").arg(code, missing.join(u", "))));
    }

    // The catalogue answers its code and holds exactly the accessor keys, a
    // template where English has one; S loads it for the code and a regional name.
    void keySet_data() { addLanguageRows(); }
    void keySet() {
        QFETCH(QString, code);
        // Goes to the registry of catalogues and not through S, so the answer does not depend on
        // the loaded language.
        const l10n::MessageLookup* catalogue = l10n::findExact(code);
        QVERIFY(catalogue);
        QCOMPARE(catalogue->localeName(), code);
        // A fixed count next to the comparison with the accessor table. Adding or removing a key
        // in the table and the catalogues means changing this number too.
        QCOMPARE(catalogue->size(), std::size_t{178});
        QSet<QString> keys;
        for (const std::string& key : catalogue->keys()) {
            keys.insert(QString::fromStdString(key));
        }
        QSet<QString> accessorKeys;
        for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
            accessorKeys.insert(keyText(accessor.key));
            // The loop finds accessor keys the catalogue lacks. The comparison of the two sets
            // after it finds the opposite, catalogue keys without an accessor.
            const l10n::Message* message = catalogue->find(accessor.key);
            QVERIFY2(message, accessor.key.data());
            // A text with a placeholder must belong to an accessor that takes an argument, and a
            // fixed text to one that takes none; a mismatch either loses the argument or leaves a
            // gap in the text.
            QCOMPARE(message->isTemplate(), accessor.kind == l10n::AccessorKind::method);
        }
        QCOMPARE(keys, accessorKeys);
        // The regional name, "de_XX" for example, has no catalogue of its own here and must lead
        // to that of its language. The pointers are compared, so it has to be the same object and
        // not an equal one.
        QCOMPARE(l10n::findGeneratedMessagesFor(code + QStringLiteral("_XX")), catalogue);
    }

    void pluralWords_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("pattern");
        for (const PluralRow& row : pluralRows()) {
            const QString unit = QLatin1String(row.key) == QLatin1String(kDays) ? QStringLiteral("days") : QStringLiteral("hours");
            // Gives names such as "ro days 20". The first count tells the plural forms of one
            // language and unit apart.
            const QString name = QStringLiteral("%1 %2 %3").arg(QLatin1String(row.code), unit).arg(row.numbers.first());
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(row.code) << QString::fromLatin1(row.key) << row.numbers << row.pattern;
        }
    }
    void pluralWords() {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, pattern);
        S::load(code);
        // The language is loaded once for the row; a count that fails ends the row, so later
        // counts are not tried.
        for (const int n : numbers) {
            // arg writes the number as plain digits without group separators, so 1000000 in
            // Spanish must read "Próximo reinicio en 1000000 días". A catalogue that grouped the
            // digits would fail here.
            QCOMPARE(textOf(key.toStdString(), {l10n::MessageArg(std::int64_t{n})}), pattern.arg(n));
        }
    }

    void unitTemplates_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        // A QVariant column, because the same test takes text for ping and speed and an integer
        // for the two gigabyte texts.
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("expected");
        for (const UnitRow& row : unitRows()) {
            const QString c = QString::fromLatin1(row.code);
            QTest::newRow(qPrintable(c + QStringLiteral(" ping"))) << c << QStringLiteral("dashboardConnectedInformationPingMs") << QVariant(QStringLiteral("42")) << row.ping;
            QTest::newRow(qPrintable(c + QStringLiteral(" speed"))) << c << QStringLiteral("dashboardConnectedInformationSpeedKbps") << QVariant(QStringLiteral("512.5")) << row.speed;
            QTest::newRow(qPrintable(c + QStringLiteral(" free GB"))) << c << QStringLiteral("referralFreeGB") << QVariant(15) << row.freeGB;
            QTest::newRow(qPrintable(c + QStringLiteral(" gift GB"))) << c << QStringLiteral("routingCustomRoutingTailorVPNGiftTitle") << QVariant(1) << row.giftGB;
        }
    }
    void unitTemplates() {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QVariant, argument);
        QFETCH(QString, expected);
        S::load(code);
        // Restores the type the caller would pass: an int becomes the 64-bit number, anything else
        // goes in as text. Turning 15 into the text "15" would test another kind of argument than
        // the interface uses.
        const l10n::MessageArg arg = argument.typeId() == QMetaType::Int ? l10n::MessageArg(std::int64_t{argument.toInt()})
                                                                          : l10n::MessageArg(argument.toString());
        QCOMPARE(textOf(key.toStdString(), {arg}), expected);
    }

    // No-break spaces stand in exactly the listed texts.
    void noBreakSpaces_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("keys");
        for (const NoBreakRow& row : noBreakRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.keys;
        }
    }
    void noBreakSpaces() {
        QFETCH(QString, code);
        QFETCH(QStringList, keys);
        S::load(code);
        // A set, so a template that shows a no-break space at several counts is entered once.
        QSet<QString> holding;
        for (const ShownText& shown : shownTexts()) {
            if (shown.text.contains(kNoBreakSpace)) holding.insert(shown.key);
        }
        // Fails both for a listed text that has lost its no-break space and for an unlisted one
        // that has gained one. The order of the keys in the table does not matter.
        QCOMPARE(holding, QSet<QString>(keys.begin(), keys.end()));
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
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(row.code), QLatin1String(row.templateKey))))
                << QString::fromLatin1(row.code) << QString::fromLatin1(row.templateKey) << row.phrase << row.before;
        }
    }
    void consentSentences() {
        QFETCH(QString, code);
        QFETCH(QString, templateKey);
        QFETCH(QString, phrase);
        QFETCH(QString, before);
        // Has to come before sampleArgs, which reads the link phrase from the loaded language.
        S::load(code);
        const l10n::AccessorInfo* accessor = l10n::findAccessor(templateKey.toStdString());
        // The accessor is dereferenced next, so a misspelt template key in the table must stop the
        // row here.
        QVERIFY(accessor);
        // The count is of no importance: the three consent templates take a phrase and not a
        // number.
        const l10n::MessageArgs args = sampleArgs(*accessor, 0);
        QCOMPARE(l10n::argumentText(args.value(0)), phrase);  // the phrase key holds the link phrase
        const QString sentence = textOf(accessor->key, args);
        // A second occurrence would leave it open which one is the link.
        QCOMPARE(sentence.count(phrase), 1);
        // The position must equal the length of the listed text, and the next check compares its
        // characters. Together they fix everything in front of the phrase; for Turkish and Uzbek
        // the listed text is empty and the position must be 0.
        QCOMPARE(sentence.indexOf(phrase), before.size());
        QVERIFY(sentence.startsWith(before));
        // Needed above all where nothing stands before the phrase: a Turkish or Uzbek sentence
        // made of the phrase alone would pass the checks before this one.
        QVERIFY(sentence.size() > phrase.size());

        const Json source = catalogueSource(code);
        QVERIFY(source.is_object());
        // A template is stored as an array in which strings are the literal pieces and anything
        // else stands for an argument. The parsed document is const, so this lookup adds no entry.
        const Json& pieces = source["messages"][templateKey.toStdString()];
        QVERIFY(pieces.is_array());
        int arguments = 0;
        for (const Json& piece : pieces) {
            if (piece.is_string()) {
                // The finished sentence cannot tell a literal phrase from an inserted one. If the
                // translator had typed the phrase into the template, the link would be found in
                // the literal text, so the pieces are searched separately.
                QVERIFY2(!QString::fromStdString(piece.get<std::string>()).contains(phrase), piece.get<std::string>().c_str());
            } else {
                ++arguments;
            }
        }
        // No argument would mean a sentence without the inserted phrase, and two would insert it
        // twice.
        QCOMPARE(arguments, 1);
    }

    // notificationSwitchTitle breaks where the language breaks it; no other text holds a line break.
    void lineBreaks_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        for (const LineBreakRow& row : lineBreakRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.first << row.second;
        }
    }
    void lineBreaks() {
        QFETCH(QString, code);
        QFETCH(QString, first);
        QFETCH(QString, second);
        S::load(code);
        // The comparison covers the whole text. None of the halves holds a break itself, so this
        // also means exactly one line break, and no carriage return before it.
        QCOMPARE(S::current().notificationSwitchTitle(), first + u'\n' + second);
        for (const ShownText& shown : shownTexts()) {
            if (shown.key != QLatin1String("notificationSwitchTitle")) {
                // A carriage return is refused as well, so a break that came in with Windows line
                // endings does not slip through.
                QVERIFY2(!shown.text.contains(u'\n') && !shown.text.contains(u'\r'), qPrintable(shown.key));
            }
        }
    }

    // The product's name stays "Norvane VPN", in Latin letters, where English has it.
    void productName_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fragment");
        for (const ProductNameRow& row : productNameRows()) {
            // Each fragment becomes a row of its own, so a wrong case ending in one text does not
            // hide the other five.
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
        // Read without arguments, as the row supplies none.
        const QString text = textOf(key.toStdString());
        QVERIFY2(text.contains(fragment), qPrintable(text));
        // Counts the first word alone, so it also catches a second mention of the name in another
        // form than the expected fragment.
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
        // Collected over all texts of the language and judged after the loop, because a listed
        // text that lacks its dash can be noticed only at the end.
        QSet<QString> dashed;
        for (const ShownText& shown : shownTexts()) {
            // Also catches a key without any text, for which textOf gives an empty string.
            QVERIFY2(!shown.text.isEmpty(), qPrintable(shown.key));
            // trimmed removes line breaks and no-break spaces at the ends too, so these are
            // refused there even in texts that may hold them inside.
            QVERIFY2(shown.text == shown.text.trimmed(), qPrintable(shown.key + QStringLiteral(": leading or trailing space")));
            QVERIFY2(!shown.text.contains(QStringLiteral("  ")), qPrintable(shown.key + QStringLiteral(": double space")));
            for (const QChar c : shown.text) {
                // These two are left to the lineBreaks and noBreakSpaces tests, which know the
                // texts that may hold them.
                if (c == u'\n' || c == kNoBreakSpace) continue;
                if (c == kEmDash) {
                    dashed.insert(shown.key);
                    continue;
                }
                // Covers the space up to the tilde. A tab or another control character falls
                // outside, is looked up in extra instead, and fails because no row lists one.
                const bool printableAscii = c.unicode() >= 0x20 && c.unicode() < 0x7F;
                // ASCII passes unless forbidden, everything else fails unless listed. In French
                // the apostrophe U+0027 is printable ASCII and forbidden, so it fails, while
                // U+2019 is beyond ASCII and listed, so it passes. The loop goes by UTF-16 units,
                // so a character that needs two of them, such as most emoji, would fail on its
                // first unit.
                QVERIFY2(printableAscii ? !forbidden.contains(c) : extra.contains(c),
                         qPrintable(QStringLiteral("%1: U+%2 in \"%3\"").arg(shown.key).arg(c.unicode(), 4, 16, QChar(u'0')).arg(shown.text)));
            }
        }
        // With no key named, the set must stay empty. Otherwise it must hold that one key, so both
        // a stray dash and a vanished one are reported.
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
                if (!QStringLiteral("?:;!").contains(text[i])) continue;
                // A mark at the very start has nothing before it and gets a null character. That
                // is no white space and passes for most languages, but it is not a no-break space,
                // so the French row refuses it.
                const QChar previous = i > 0 ? text[i - 1] : QChar();
                if (noBreakSpaceBefore) {
                    // Goes by the characters alone: an ordinary space before the mark fails here,
                    // and so would a colon inside a time such as 12:30. An exclamation mark fails
                    // whatever stands before it.
                    QVERIFY2(text[i] != u'!' && previous == kNoBreakSpace, qPrintable(shown.key + QStringLiteral(": ") + text));
                } else {
                    // isSpace is true for a no-break space and a line break as well, so neither
                    // may stand before a mark.
                    QVERIFY2(!previous.isSpace(), qPrintable(shown.key + QStringLiteral(": ") + text));
                }
            }
        }
    }

    // No key falls back to English: every text differs from English unless listed.
    void noEnglishFallback_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("sameKeys");
        for (const SameAsEnglishRow& row : sameAsEnglishRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.keys;
        }
    }
    void noEnglishFallback() {
        QFETCH(QString, code);
        QFETCH(QStringList, sameKeys);
        // Keeps a text together with the arguments that made it, so the English text can be made
        // from the same arguments after the language has changed.
        struct Call {
            const l10n::AccessorInfo* accessor;
            l10n::MessageArgs args;
            QString text;
        };
        S::load(code);
        // Two passes are needed because S holds one language at a time: first all texts of the
        // tested language, then the same calls in English.
        QList<Call> calls;
        for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
            // A template is compared at each of these counts, and the verdict must hold for all of
            // them: a single plural form left in English is enough to fail an unlisted key.
            for (const std::int64_t count : {1, 2, 5, 15}) {
                const l10n::MessageArgs args = sampleArgs(accessor, count);
                calls.push_back({&accessor, args, textOf(accessor.key, args)});
                if (accessor.kind == l10n::AccessorKind::getter) break;
            }
        }
        // Must come after the first pass is complete. From here on textOf answers in English, and
        // the translated texts survive only in the list.
        S::load(QStringLiteral("en"));
        for (const Call& call : calls) {
            const QString key = keyText(call.accessor->key);
            // Uses the stored arguments instead of asking sampleArgs again. The German phrase
            // "Datenschutzerklärung" is thus inserted into the English sentence too, and a
            // difference can come only from the template itself and not from its translated
            // phrase.
            const QString english = textOf(call.accessor->key, call.args);
            if (sameKeys.contains(key)) {
                // A listed text that has been translated since fails here, which keeps the list
                // from holding entries that no longer apply.
                QVERIFY2(call.text == english, qPrintable(key + QStringLiteral(": listed as English, reads ") + call.text));
            } else {
                QVERIFY2(call.text != english, qPrintable(key + QStringLiteral(": reads as English: ") + english));
            }
        }
    }
};

// The tests handle texts and files and open no window, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TstCataloguesMore)
#include "tst_catalogues_more.moc"
