// The message catalogues beyond English, read through S as the interface
// reads them. One table per concern; a language's rows stand together in the
// tables at the top, so a new catalogue adds its rows there (the coverage
// check fails for a catalogue that has none in a table).
#include "catalogue_support.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include "support/test_main.h"

namespace tst_catalogue_texts {

using namespace cataloguetest;

namespace {

const QChar kNoBreakSpace(0x00A0);

// --- Plural words: a pattern ("%1" stands for the number) and the numbers that give it.
struct PluralRow {
    // Must equal the registry's code exactly, in ASCII: it is read as Latin-1, passed to S::load
    // and compared with translatedCodes() by the coverage check.
    const char* code;
    // Either kDays or kHours. pluralWords_data tells the unit from the ending "Days" and takes
    // every other key for hours.
    const char* key;
    // Must not be empty, because the first number becomes part of the test row's name. Rows of one
    // language and key should start with different numbers to keep those names apart, as 1, 2 and
    // 0 do for Russian days.
    QList<int> numbers;
    // The whole sentence, not just the plural word. It must contain "%1", which QString::arg
    // replaces with the plain digits: 1000000 is expected without group separators.
    QString pattern;
};

const char* const kDays = "dashboardTrafficNextResetInDays";
const char* const kHours = "dashboardTrafficNextResetInHours";

// Covers the range without gaps for ky, kk, hi and hy, whose hour text reads the same from 2 to
// 23. The number 1 stands in a separate row of these languages.
const QList<int> kHoursTwoTo23 = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

// The numbers probe the borders of the plural rules. In Russian 21 and 101 take the word of 1, and
// 22 that of 2, but 11, 12, 111 and 112 take the word of 5. In Polish only 1 itself is singular:
// 21 and 101 go with 5, while 22 goes with 2. Where two rows share a pattern, as Polish days for 2
// and for 5, the numbers belong to different plural categories that happen to read alike; both are
// kept so that either branch is tested.
const QList<PluralRow>& pluralRows() {
    // In Arabic the last two digits decide from 3 on: 103 reads like 3, 111 like 11, while 100,
    // 101 and 102 share a form of their own, so 102 does not read like 2. Romanian adds "de" when
    // the last two digits are 00 or 20 to 99: 119 gives "zile", 120 "de zile". French and
    // Portuguese count 0 as singular. The rows with 1000000 reach the category that CLDR keeps for
    // whole millions in Spanish, French, Italian and Portuguese; the text must still be the
    // ordinary plural.
    static const QList<PluralRow> rows = {
        {"ru", kDays, {1, 21, 31, 101, 1001}, QStringLiteral("Следующий сброс через %1 день")},
        {"ru", kDays, {2, 3, 4, 22, 24, 102, 104}, QStringLiteral("Следующий сброс через %1 дня")},
        {"ru",
         kDays,
         {0, 5, 10, 11, 12, 14, 15, 20, 25, 100, 111, 112, 1000},
         QStringLiteral("Следующий сброс через %1 дней")},
        {"ru", kHours, {1, 21, 31, 101, 1001}, QStringLiteral("Следующий сброс через %1 час")},
        {"ru", kHours, {2, 3, 4, 22, 24, 102, 104}, QStringLiteral("Следующий сброс через %1 часа")},
        {"ru",
         kHours,
         {0, 5, 10, 11, 12, 14, 15, 20, 25, 100, 111, 112, 1000},
         QStringLiteral("Следующий сброс через %1 часов")},

        {"pl", kDays, {1}, QStringLiteral("Odnowienie limitu za %1 dzień")},
        {"pl", kDays, {2, 3, 4, 22, 102}, QStringLiteral("Odnowienie limitu za %1 dni")},
        {"pl", kDays, {0, 5, 11, 12, 14, 21, 100, 101, 112}, QStringLiteral("Odnowienie limitu za %1 dni")},
        {"pl", kHours, {1}, QStringLiteral("Odnowienie limitu za %1 godzinę")},
        {"pl", kHours, {2, 3, 4, 22, 24, 102}, QStringLiteral("Odnowienie limitu za %1 godziny")},
        {"pl", kHours, {0, 5, 11, 12, 13, 14, 21, 25, 100, 101, 112}, QStringLiteral("Odnowienie limitu za %1 godzin")},

        {"ky", kDays, {1}, QStringLiteral("Кийинки калыбына келтирүү %1 күндөн кийин")},
        {"ky", kDays, {0, 2, 5, 11, 21, 100}, QStringLiteral("Кийинки калыбына келтирүү %1 күндөн кийин")},
        {"ky", kHours, {0, 1}, QStringLiteral("Кийинки калыбына келтирүү %1 сааттан кийин")},
        {"ky", kHours, kHoursTwoTo23, QStringLiteral("Кийинки калыбына келтирүү %1 сааттан кийин")},

        {"kk", kDays, {1}, QStringLiteral("Келесі жаңарту %1 күннен кейін")},
        {"kk", kDays, {0, 2, 5, 11, 21, 100}, QStringLiteral("Келесі жаңарту %1 күннен кейін")},
        {"kk", kHours, {0, 1}, QStringLiteral("Келесі жаңарту %1 сағаттан кейін")},
        {"kk", kHours, kHoursTwoTo23, QStringLiteral("Келесі жаңарту %1 сағаттан кейін")},

        {"ar", kDays, {0, 1}, QStringLiteral("إعادة التعيين التالية خلال %1 يوم")},
        {"ar", kDays, {2}, QStringLiteral("إعادة التعيين التالية خلال %1 يومين")},
        {"ar", kDays, {3, 10, 103, 110}, QStringLiteral("إعادة التعيين التالية خلال %1 أيام")},
        {"ar", kDays, {11, 99, 111, 199}, QStringLiteral("إعادة التعيين التالية خلال %1 يومًا")},
        {"ar", kDays, {100, 101, 102, 200, 1000}, QStringLiteral("إعادة التعيين التالية خلال %1 يوم")},
        {"ar", kHours, {2}, QStringLiteral("إعادة التعيين التالية خلال %1 ساعتين")},
        {"ar", kHours, {3, 10, 103, 110}, QStringLiteral("إعادة التعيين التالية خلال %1 ساعات")},
        {"ar", kHours, {0, 1, 11, 99, 100, 101, 102, 111, 200}, QStringLiteral("إعادة التعيين التالية خلال %1 ساعة")},

        {"el", kDays, {1}, QStringLiteral("Επόμενη επαναφορά σε %1 ημέρα")},
        {"el", kDays, {0, 2, 5, 11, 21, 101}, QStringLiteral("Επόμενη επαναφορά σε %1 ημέρες")},
        {"el", kHours, {1}, QStringLiteral("Επόμενη επαναφορά σε %1 ώρα")},
        {"el", kHours, {0, 2, 5, 11, 21, 101}, QStringLiteral("Επόμενη επαναφορά σε %1 ώρες")},

        {"hi", kDays, {0, 1}, QStringLiteral("अगला रीसेट %1 दिन में")},
        {"hi", kDays, {2, 5, 21, 100}, QStringLiteral("अगला रीसेट %1 दिन में")},
        {"hi", kHours, {0, 1}, QStringLiteral("अगला रीसेट %1 घंटे में")},
        {"hi", kHours, kHoursTwoTo23, QStringLiteral("अगला रीसेट %1 घंटे में")},

        {"hy", kDays, {0, 1}, QStringLiteral("Հաջորդ թարմացումը %1 օրից")},
        {"hy", kDays, {2, 5, 21, 100}, QStringLiteral("Հաջորդ թարմացումը %1 օրից")},
        {"hy", kHours, {1}, QStringLiteral("Հաջորդ թարմացումը %1 ժամից")},
        {"hy", kHours, kHoursTwoTo23, QStringLiteral("Հաջորդ թարմացումը %1 ժամից")},

        {"id", kDays, {0, 1, 2, 5, 11, 21, 100}, QStringLiteral("Reset berikutnya dalam %1 hari")},
        {"id", kHours, {0, 1, 2, 5, 11, 21, 100}, QStringLiteral("Reset berikutnya dalam %1 jam")},

        {"ja", kDays, {1}, QStringLiteral("次のリセットまで%1日")},
        {"ja", kDays, {0, 2, 5, 11, 21, 100}, QStringLiteral("次のリセットまで%1日")},
        {"ja", kHours, {1}, QStringLiteral("次のリセットまで%1時間")},
        {"ja", kHours, {0, 2, 5, 11, 21, 100}, QStringLiteral("次のリセットまで%1時間")},

        {"vi", kDays, {0, 1, 2, 5, 21, 100}, QStringLiteral("Đặt lại sau %1 ngày")},
        {"vi", kHours, {0, 1, 2, 5, 21, 23}, QStringLiteral("Đặt lại sau %1 giờ")},

        // German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian, Turkish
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
        {"ro",
         kHours,
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         QStringLiteral("Următoarea resetare în %1 ore")},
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

// --- Unit templates: the ping, the speed and the two gigabyte texts with the
// arguments their callers pass (the gigabyte callers pass 15 and 1).
struct UnitRow {
    // The same code must appear in the other tables as well, or coverage fails for the language.
    const char* code;
    // Text of dashboardConnectedInformationPingMs. The number goes in as ready text, so no plural
    // choice or number format applies to it.
    QString ping;    // for "42"
    // Text of dashboardConnectedInformationSpeedKbps. The decimal point is expected unchanged in
    // every language, because the caller passes "512.5" as text.
    QString speed;   // for "512.5"
    // Text of referralFreeGB, which receives a whole number and not text.
    QString freeGB;  // for 15
    // Text of routingCustomRoutingTailorVPNGiftTitle, also with a whole number. Some languages
    // write the unit without a space here, such as "1GB cadou" beside "15 GB gratuit".
    QString giftGB;  // for 1
};

const QList<UnitRow>& unitRows() {
    static const QList<UnitRow> rows = {
        {"ru", QStringLiteral("42\u00A0мс"), QStringLiteral("512.5\u00A0Кб/с"), QStringLiteral("15\u00A0ГБ бесплатно"),
         QStringLiteral("1\u00A0ГБ в подарок")},
        {"pl", QStringLiteral("42\u00A0ms"), QStringLiteral("512.5\u00A0Kb/s"), QStringLiteral("15\u00A0GB za darmo"),
         QStringLiteral("1\u00A0GB w prezencie")},
        {"ky", QStringLiteral("42 мс"), QStringLiteral("512.5 Кб/с"), QStringLiteral("Акысыз 15 ГБ"),
         QStringLiteral("Белек катары 1ГБ")},
        {"kk", QStringLiteral("42 мс"), QStringLiteral("512.5 Кб/с"), QStringLiteral("Тегін 15 ГБ"),
         QStringLiteral("Сыйлық ретінде 1ГБ")},
        {"ar", QStringLiteral("42 م.ث"), QStringLiteral("512.5 ك.ب/ث"), QStringLiteral("15 GB مجاناً"),
         QStringLiteral("1 GB هدية")},
        {"el", QStringLiteral("42\u00A0ms"), QStringLiteral("512.5\u00A0Kb/s"), QStringLiteral("15\u00A0GB δωρεάν"),
         QStringLiteral("1\u00A0GB δώρο")},
        {"hi", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("मुफ़्त 15 GB"),
         QStringLiteral("1 GB उपहार में")},
        {"hy", QStringLiteral("42 մվ"), QStringLiteral("512.5 ԿԲ/վրկ"), QStringLiteral("Անվճար 15 ԳԲ"),
         QStringLiteral("1 ԳԲ նվեր")},
        {"id", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15 GB gratis"),
         QStringLiteral("Hadiah 1 GB")},
        {"ja", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("無料15 GB"),
         QStringLiteral("1GBのギフト")},
        {"vi", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15 GB miễn phí"),
         QStringLiteral("Tặng 1 GB")},

        // German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian, Turkish
        {"de", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB gratis"),
         QStringLiteral("1\u00A0GB geschenkt")},
        {"es", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB gratis"),
         QStringLiteral("1\u00A0GB de regalo")},
        {"fr", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0Go gratuits"),
         QStringLiteral("1\u00A0Go offerts")},
        {"it", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB gratis"),
         QStringLiteral("1\u00A0GB in regalo")},
        {"pt", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15\u00A0GB grátis"),
         QStringLiteral("1\u00A0GB de oferta")},
        {"ro", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("15 GB gratuit"),
         QStringLiteral("1GB cadou")},
        {"uz", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/s"), QStringLiteral("Bepul 15 GB"),
         QStringLiteral("Sovg'a sifatida 1GB")},
        {"uk", QStringLiteral("42\u00A0мс"), QStringLiteral("512.5\u00A0Кб/с"),
         QStringLiteral("15\u00A0ГБ безкоштовно"), QStringLiteral("1\u00A0ГБ у подарунок")},
        {"tr", QStringLiteral("42 ms"), QStringLiteral("512.5 Kb/sn"), QStringLiteral("Ücretsiz 15 GB"),
         QStringLiteral("1 GB hediye")},
    };
    return rows;
}

// --- No-break spaces: the keys whose texts hold one; no other text may.
struct NoBreakRow {
    // Also serves directly as the name of the test row, so a language should have one row only.
    const char* code;
    // An empty list is a real expectation: no text of that language may hold a no-break space. The
    // row must exist even then, because coverage asks for it. The order of the keys does not
    // matter, as they are compared as a set.
    QStringList keys;
};

// For the languages that put a no-break space between number and unit in all four unit templates.
const QStringList kUnitKeys = {
    QStringLiteral("dashboardConnectedInformationPingMs"),
    QStringLiteral("dashboardConnectedInformationSpeedKbps"),
    QStringLiteral("referralFreeGB"),
    QStringLiteral("routingCustomRoutingTailorVPNGiftTitle"),
};

// For the languages that do so in the gigabyte texts but write ping and speed with an ordinary
// space.
const QStringList kGigabyteKeys = {QStringLiteral("referralFreeGB"),
                                   QStringLiteral("routingCustomRoutingTailorVPNGiftTitle")};

// A key belongs here when the finished text holds the space, wherever it comes from. shownTexts()
// fills a consent sentence with its link phrase, so a no-break space inside the phrase would count
// for the sentence as well. French lists signUpRegistrationBandwidth but not its phrase
// signUpRegistrationBandwidthPolicy, so there the space belongs to the sentence itself.
const QList<NoBreakRow>& noBreakRows() {
    // The Ukrainian list names the same four keys as kUnitKeys in another order, which makes no
    // difference to the set comparison.
    static const QList<NoBreakRow> rows = {
        {"ru", kUnitKeys},
        {"pl", kUnitKeys},
        {"ky", {}},
        {"kk", {}},
        {"ar", {}},
        {"el", kUnitKeys},
        {"hi", {}},
        {"hy", {}},
        {"id", {}},
        {"ja", {}},
        {"vi", {}},

        // German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian, Turkish
        {"de", kGigabyteKeys},
        {"es", kGigabyteKeys},
        {"fr",
         kGigabyteKeys +
             QStringList{// before the final "?"
                         QStringLiteral("accountDeleteAlertDescription"), QStringLiteral("recoverAccountResendPrompt"),
                         QStringLiteral("signInForgotPassword"), QStringLiteral("signInNoAccountPrompt"),
                         QStringLiteral("signUpAccountPrompt"),
                         // before the final ":"
                         QStringLiteral("notificationRecommendationTitle"),
                         QStringLiteral("routingCustomRoutingYourRulesBypass"),
                         QStringLiteral("routingCustomRoutingYourRulesDirection"),
                         QStringLiteral("routingCustomRoutingYourRulesMainServer"),
                         QStringLiteral("subscriptionsFreeActiveUntil"),
                         // before the ":" or ";" inside the text
                         QStringLiteral("customRoutingDirectionToastDescription"),
                         QStringLiteral("customRoutingFirstStepDescription"), QStringLiteral("referralSubtitle"),
                         QStringLiteral("networkRoutingDescription"), QStringLiteral("signUpRegistrationBandwidth")}},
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

// --- The two lines of notificationSwitchTitle.
struct LineBreakRow {
    const char* code;
    // The text before the line feed, which is not stored itself. A space left at the end of the
    // line in the catalogue would make the comparison fail.
    QString first;
    // The text after the line feed, up to the end of the message.
    QString second;
};

// For French the catalogue must hold "Suivez l’état de votre", a line feed and "trafic". Where the
// break falls depends on the language's word order, so it cannot be derived from the English text
// and is written down per language.
const QList<LineBreakRow>& lineBreakRows() {
    static const QList<LineBreakRow> rows = {
        {"ru", QStringLiteral("Следите за состоянием"), QStringLiteral("своего трафика")},
        {"pl", QStringLiteral("Śledź stan"), QStringLiteral("swojego transferu")},
        {"ky", QStringLiteral("Трафик абалыңыз тууралуу"), QStringLiteral("маалыматтуу болуңуз")},
        {"kk", QStringLiteral("Трафик күйіңіз туралы"), QStringLiteral("хабардар болыңыз")},
        {"ar", QStringLiteral("ابقَ على اطلاع بحالة"), QStringLiteral("حركة بياناتك")},
        {"el", QStringLiteral("Μείνετε ενήμεροι για την"), QStringLiteral("κατάσταση της κίνησής σας")},
        {"hi", QStringLiteral("अपनी ट्रैफ़िक स्थिति के बारे में"), QStringLiteral("सूचित रहें")},
        {"hy", QStringLiteral("Տեղեկացված մնացեք"), QStringLiteral("ձեր թրաֆիկի կարգավիճակի մասին")},
        {"id", QStringLiteral("Selalu tahu status"), QStringLiteral("kuota Anda")},
        {"ja", QStringLiteral("トラフィックの状態を"), QStringLiteral("常に把握しましょう")},
        {"vi", QStringLiteral("Luôn nắm rõ trạng thái"), QStringLiteral("lưu lượng của bạn")},

        // German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian, Turkish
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

// --- The keys whose text is deliberately the same as English; every other
// text must differ from English (a key falling back to English would not).
struct SameAsEnglishRow {
    // Read as Latin-1 and handed to S::load, so the row tests exactly the catalogue of that code.
    const char* code;
    // Binding in both directions: a listed key must read as in English and an unlisted one must
    // not. When a listed text gets a translation of its own, its key has to leave the list.
    QStringList keys;
};

// Only for languages whose whole text matches the English one, space included. Greek and Polish
// also write "ms" but with a no-break space, so their texts differ and these keys are not listed
// for them.
const QStringList kLatinUnits = {QStringLiteral("dashboardConnectedInformationPingMs"),
                                 QStringLiteral("dashboardConnectedInformationSpeedKbps")};
// Shared by de, es, it, pt, ro and uz. French cannot use it, since its commonGB and commonMB are
// not the English texts, and spells out its keys instead.
const QStringList kCommonSame = {
    QStringLiteral("changeLanguageHindi"), QStringLiteral("commonGB"),
    QStringLiteral("commonGoogle"),        QStringLiteral("commonMB"),
    QStringLiteral("commonPremium"),       QStringLiteral("dashboardConnectedInformationPing")};

// The lists are built from shared parts plus the keys peculiar to a language. Before adding a key
// to a shared part, check each language that uses it, because the test fails for any of them whose
// text differs from English.
const QList<SameAsEnglishRow>& sameAsEnglishRows() {
    // Not every language keeps both: Japanese and Ukrainian list commonGoogle alone, so their
    // commonPremium must differ from English.
    static const QStringList brands = {QStringLiteral("commonGoogle"), QStringLiteral("commonPremium")};
    // Holds the same two keys as kLatinUnits. The rows for hi, id, ja and vi use this list and
    // those for de to uz use the other, so a change to one usually concerns both.
    static const QStringList latinUnits = {QStringLiteral("dashboardConnectedInformationPingMs"),
                                           QStringLiteral("dashboardConnectedInformationSpeedKbps")};
    // Turkish shows why the unit keys are sometimes listed singly: its ping "42 ms" equals the
    // English text, but its speed "512.5 Kb/sn" does not, so only the ping key stands in the row.
    static const QList<SameAsEnglishRow> rows = {
        {"ru", brands},
        {"pl", brands + QStringList{QStringLiteral("accountSubscriptionDescriptionStatus"),
                                    QStringLiteral("changeLanguageHindi"), QStringLiteral("commonGB"),
                                    QStringLiteral("commonMB"), QStringLiteral("dashboardConnectedInformationPing"),
                                    QStringLiteral("routingRoutingTitle")}},
        {"ky", brands},
        {"kk", brands},
        {"ar", brands},
        {"el", brands + QStringList{QStringLiteral("commonGB"), QStringLiteral("commonMB"),
                                    QStringLiteral("dashboardConnectedInformationPing")}},
        {"hi", brands + latinUnits + QStringList{QStringLiteral("commonGB"), QStringLiteral("commonMB")}},
        {"hy", brands},
        {"id", brands + latinUnits +
                   QStringList{QStringLiteral("accountSubscriptionDescriptionStatus"),
                               QStringLiteral("accountSubscriptionSubscriptionTypeBasic"),
                               QStringLiteral("changeLanguageHindi"), QStringLiteral("changeLanguageKazakh"),
                               QStringLiteral("commonGB"), QStringLiteral("commonMB"),
                               QStringLiteral("dashboardConnectedInformationPing")}},
        {"ja", latinUnits + QStringList{QStringLiteral("commonGB"), QStringLiteral("commonGoogle"),
                                        QStringLiteral("commonMB"), QStringLiteral("dashboardConnectedInformationPing")}},
        {"vi", brands + latinUnits +
                   QStringList{QStringLiteral("accountSubscriptionSubscriptionTypeBasic"), QStringLiteral("commonGB"),
                               QStringLiteral("commonMB"), QStringLiteral("dashboardConnectedInformationPing")}},

        // German, Spanish, French, Italian, Portuguese, Romanian, Uzbek, Ukrainian, Turkish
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
        {"it",
         kLatinUnits + kCommonSame +
             QStringList{QStringLiteral("customRoutingBypassTitle"),
                         QStringLiteral("routingCustomRoutingYourRulesBypass"), QStringLiteral("routingRoutingTitle")}},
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

// The texts that carry the product's name.
const QStringList kProductNameKeys = {
    QStringLiteral("dashboardWelcomeTitle"), QStringLiteral("referralShareInvitationTitle"),
    QStringLiteral("referralShareSubject"),  QStringLiteral("referralSubtitle"),
    QStringLiteral("signInWelcomeSubtitle"), QStringLiteral("signUpSubtitle"),
};

// Works for any of the row types, as all it needs is a member named code. It stops at the first
// match, so a language with many plural rows costs no more, and it does not tell whether those
// rows are complete.
template <typename Row>
bool hasRowFor(const QList<Row>& rows, const QString& code) {
    return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return code == QLatin1String(row.code); });
}

// Takes the languages from the built-in catalogues and not from the tables above, so a catalogue
// without table rows is still tested, and coverage can report it. English is left out by
// translatedCodes().
void addCodeRows() {
    // The column name must match the QFETCH(QString, code) of each test that uses these rows.
    QTest::addColumn<QString>("code");
    for (const QString& code : translatedCodes()) {
        QTest::newRow(code.toLatin1().constData()) << code;
    }
}

}  // namespace

// Each test comes with a _data method that supplies one row per language or per expected text. The
// test makes the row's language current, which changes the state shared by S, and then reads texts
// through S or the helpers. Tests that take their rows from the tables would pass over a language
// missing there without a word; coverage closes that gap.
class TstCatalogueTexts : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row, also when a check has failed and returned early. Without it the
    // language of one row would stay current for whatever runs next.
    void cleanup() { useLanguage(QStringLiteral("en")); }

    // Every catalogue present has rows in each per-language table.
    void coverage_data() { addCodeRows(); }
    // Gathers all the gaps first and fails once, so a single run names every table that still
    // needs rows for the language.
    void coverage() {
        QFETCH(QString, code);
        QStringList missing;
        if (!hasRowFor(pluralRows(), code)) missing << QStringLiteral("pluralRows");
        if (!hasRowFor(unitRows(), code)) missing << QStringLiteral("unitRows");
        if (!hasRowFor(noBreakRows(), code)) missing << QStringLiteral("noBreakRows");
        if (!hasRowFor(lineBreakRows(), code)) missing << QStringLiteral("lineBreakRows");
        if (!hasRowFor(sameAsEnglishRows(), code)) missing << QStringLiteral("sameAsEnglishRows");
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no rows for %1 in: %2").arg(code, missing.join(u", "))));
    }

    // Exactly the accessor keys, each once, and the catalogue answers its code.
    void keySet_data() { addCodeRows(); }
    // Looks at the catalogue itself and not through S, so a key that is missing cannot be hidden
    // by a text from elsewhere.
    void keySet() {
        QFETCH(QString, code);
        const l10n::MessageLookup* catalogue = l10n::findExact(code);
        // Stops the test here if there is no catalogue, because the following lines use the
        // pointer.
        QVERIFY(catalogue);
        QCOMPARE(catalogue->localeName(), code);
        // The number is fixed on purpose of comparison: a message added to or removed from the
        // catalogues needs a new value here and in the check of the set below.
        QCOMPARE(catalogue->size(), std::size_t{179});
        QSet<QString> keys;
        for (const std::string& key : catalogue->keys()) {
            keys.insert(QString::fromStdString(key));
        }
        // The set drops repeated keys. With size() also at 179, a smaller set here would mean that
        // a key occurs twice.
        QCOMPARE(keys.size(), 179);
        QSet<QString> accessorKeys;
        for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
            accessorKeys.insert(codeText(accessor.key));
            const l10n::Message* message = catalogue->find(accessor.key);
            // Must come before the next line, which reads through the pointer. The key serves as
            // the failure message, which requires its characters to end with a null.
            QVERIFY2(message, accessor.key.data());
            // A getter passes no arguments, so its message must be fixed text; a method passes
            // some, so its message must be a template. A mismatch would lose the arguments or
            // leave a template unfilled.
            QCOMPARE(message->isTemplate(), accessor.kind == l10n::AccessorKind::method);
        }
        // The loop has shown that each accessor has a message. Equal sets add the opposite
        // direction: the catalogue holds no key without an accessor.
        QCOMPARE(keys, accessorKeys);
    }

    // Turns each table row into one test row that carries its whole list of numbers, so the name
    // shows the plural group and not a single count.
    void pluralWords_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("pattern");
        for (const PluralRow& row : pluralRows()) {
            // Needed in the name because the same language and first number occur for both units,
            // such as 1 for German days and German hours.
            const QString unit =
                QLatin1String(row.key).endsWith(u"Days") ? QStringLiteral("days") : QStringLiteral("hours");
            // The two-argument arg fills %1 and %2 together, and the second call fills the
            // remaining %3. The first Russian row becomes "ru days 1", the next "ru days 2" and
            // the third "ru days 0".
            const QString name =
                QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(row.code), unit).arg(row.numbers.first());
            QTest::newRow(name.toUtf8().constData())
                << QString::fromLatin1(row.code) << QString::fromLatin1(row.key) << row.numbers << row.pattern;
        }
    }
    // Checks the numbers of a row one after another and stops at the first that fails; the
    // compared sentences contain the number, so the message shows which one it was.
    void pluralWords() {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, pattern);
        useLanguage(code);
        for (const int n : numbers) {
            // Passed as a 64-bit whole number, not as text, because the plural form is chosen from
            // its value.
            const auto text = S::byKey(key.toStdString(), {l10n::MessageArg(std::int64_t{n})});
            QVERIFY(text);
            // For Russian days and 21 the pattern becomes "Следующий сброс через 21 день"; a
            // catalogue that looked only for the number 1 would give another word and fail.
            QCOMPARE(*text, pattern.arg(n));
        }
    }

    // Expands each UnitRow into four test rows and ties its fields to the message keys. For
    // Russian these are "ru ping", "ru speed", "ru free GB" and "ru gift GB".
    void unitTemplates_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        // A QVariant, because ping and speed take text while the gigabyte messages take a whole
        // number, and a column has one type.
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("expected");
        for (const UnitRow& row : unitRows()) {
            // A QByteArray so that the + below joins texts; two plain character pointers cannot be
            // added.
            const QByteArray code(row.code);
            const QString c = QString::fromLatin1(row.code);
            QTest::newRow((code + " ping").constData()) << c << QStringLiteral("dashboardConnectedInformationPingMs")
                                                        << QVariant(QStringLiteral("42")) << row.ping;
            QTest::newRow((code + " speed").constData()) << c << QStringLiteral("dashboardConnectedInformationSpeedKbps")
                                                         << QVariant(QStringLiteral("512.5")) << row.speed;
            QTest::newRow((code + " free GB").constData())
                << c << QStringLiteral("referralFreeGB") << QVariant(15) << row.freeGB;
            QTest::newRow((code + " gift GB").constData())
                << c << QStringLiteral("routingCustomRoutingTailorVPNGiftTitle") << QVariant(1) << row.giftGB;
        }
    }
    // Compares the complete text, so wording, digits, unit and the kind of space all have to match
    // the table.
    void unitTemplates() {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QVariant, argument);
        QFETCH(QString, expected);
        useLanguage(code);
        // The stored type decides how the argument is passed: QVariant(15) holds an int and
        // becomes a whole number, "42" holds a QString and stays text. The type has to be asked
        // for, since toString() would also turn 15 into text and the message would not get the
        // kind of argument its callers pass.
        const l10n::MessageArg arg = argument.typeId() == QMetaType::Int
                                         ? l10n::MessageArg(std::int64_t{argument.toInt()})
                                         : l10n::MessageArg(argument.toString());
        const auto text = S::byKey(key.toStdString(), {arg});
        QVERIFY(text);
        QCOMPARE(*text, expected);
    }

    // No-break spaces stand exactly in the listed texts and nowhere else.
    void noBreakSpaces_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("keys");
        for (const NoBreakRow& row : noBreakRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.keys;
        }
    }
    // Reads every text of the language, so a no-break space that slipped into an unrelated message
    // is found as well.
    void noBreakSpaces() {
        QFETCH(QString, code);
        QFETCH(QStringList, keys);
        useLanguage(code);
        // A set, because shownTexts() can return the same key several times, once for each
        // different text that the sample counts produce.
        QSet<QString> holding;
        for (const ShownText& shown : shownTexts()) {
            if (shown.text.contains(kNoBreakSpace)) {
                holding.insert(shown.key);
            }
        }
        // Fails in both directions: for a listed key whose text lost its no-break space, and for
        // an unlisted one that gained it. For Kyrgyz the expected set is empty.
        QCOMPARE(holding, QSet<QString>(keys.begin(), keys.end()));
    }

    // Each consent sentence holds its link phrase exactly once, so the link marks that phrase.
    void consentSentences_data() {
        // Combines each language with each pair of consentTemplates(), giving names such as "ru
        // signUpRegistrationToC".
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("templateKey");
        QTest::addColumn<QString>("phraseKey");
        for (const QString& code : translatedCodes()) {
            for (const auto& [templateKey, phraseKey] : consentTemplates()) {
                QTest::newRow(qPrintable(code + u' ' + codeText(templateKey)))
                    << code << codeText(templateKey) << codeText(phraseKey);
            }
        }
    }
    void consentSentences() {
        QFETCH(QString, code);
        QFETCH(QString, templateKey);
        QFETCH(QString, phraseKey);
        useLanguage(code);
        // Read while the tested language is current, as the interface does, since the sentence has
        // to contain the phrase in that language's form.
        const QString phrase = textOf(phraseKey.toStdString());
        // textOf() gives an empty text for a message it cannot get. Such a phrase would make the
        // count below meaningless, so it is ruled out first.
        QVERIFY(!phrase.isEmpty());
        const QString sentence = textOf(templateKey.toStdString(), {l10n::MessageArg(phrase)});
        // With no occurrence there would be nothing to mark as a link, and with two it would be
        // unclear which one is meant.
        QCOMPARE(sentence.count(phrase), 1);
        // A template made of the placeholder alone would pass the count; the sentence must have
        // words of its own around the phrase.
        QVERIFY(sentence.length() > phrase.length());
        // The sentence above is a finished copy, so changing the language does not alter it.
        useLanguage(QStringLiteral("en"));
        // The English template is filled with the same translated phrase. If the English phrase
        // were used, a sentence that was never translated could still look different just because
        // of its link.
        QVERIFY(sentence != textOf(templateKey.toStdString(), {l10n::MessageArg(phrase)}));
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
    // Covers both sides of the rule: the break expected in one message and its absence from all
    // others.
    void lineBreaks() {
        QFETCH(QString, code);
        QFETCH(QString, first);
        QFETCH(QString, second);
        useLanguage(code);
        // Comparing the split list also fixes the number of breaks: without a line feed there is
        // one part, with two there are three, and neither equals the expected pair.
        QCOMPARE(S::current().notificationSwitchTitle().split(u'\n'), (QStringList{first, second}));
        // Templates are included with their sample arguments, so a line break inside a link phrase
        // would be reported for the consent sentence too.
        for (const ShownText& shown : shownTexts()) {
            if (shown.key != QLatin1String("notificationSwitchTitle")) {
                QVERIFY2(!shown.text.contains(u'\n'), qPrintable(shown.key));
            }
        }
    }

    // The product's name stands in Latin letters in the six texts that carry it.
    void productName_data() { addCodeRows(); }
    // The search is case-sensitive and wants the name in one piece with an ordinary space, so a
    // transliterated, inflected or split name fails. A missing message reads as empty and fails
    // too.
    void productName() {
        QFETCH(QString, code);
        useLanguage(code);
        for (const QString& key : kProductNameKeys) {
            QVERIFY2(textOf(key.toStdString()).contains(QLatin1String("Norvane VPN")), qPrintable(key));
        }
    }

    // No key falls back to English: every text differs from English unless listed as the same.
    void noEnglishFallback_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("sameKeys");
        for (const SameAsEnglishRow& row : sameAsEnglishRows()) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << row.keys;
        }
    }
    // Works in two passes: first it collects all texts of the tested language, then it switches to
    // English once and compares. Each text is kept with the arguments that made it, so both
    // languages are asked the same question.
    void noEnglishFallback() {
        QFETCH(QString, code);
        QFETCH(QStringList, sameKeys);
        struct Call {
            // Points into the accessor table and does not own the entry, so the table must stay in
            // place until the second pass is done.
            const l10n::AccessorInfo* accessor;
            // For a consent sentence this holds the link phrase of the tested language. Used again
            // in English, it leaves the template's own words as the only possible difference.
            l10n::MessageArgs args;
            QString text;
        };
        useLanguage(code);
        QList<Call> calls;
        for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
            // Several counts are tried because a single plural form could be left in English while
            // the others are translated.
            for (const std::int64_t count : {1, 2, 5, 15}) {
                const l10n::MessageArgs args = sampleArgs(accessor, count);
                calls.push_back({&accessor, args, textOf(accessor.key, args)});
                // A getter takes no arguments, so further counts would only repeat the same text.
                if (accessor.kind == l10n::AccessorKind::getter) break;
            }
        }
        // From here textOf() reads English; everything needed from the tested language is already
        // stored in calls.
        useLanguage(QStringLiteral("en"));
        for (const Call& call : calls) {
            const QString key = codeText(call.accessor->key);
            const QString english = textOf(call.accessor->key, call.args);
            // Checked before the comparison, because an empty text differs from the English one
            // and would otherwise pass as a translation.
            QVERIFY2(!call.text.isEmpty(), qPrintable(key));
            // A listed template must match English for every sample count, not just for one of
            // them.
            if (sameKeys.contains(key)) {
                QVERIFY2(call.text == english,
                         qPrintable(key + QStringLiteral(": listed as the English text, reads ") + call.text));
            } else {
                // The message prints the English text, since the translated one is the same at
                // this point.
                QVERIFY2(call.text != english, qPrintable(key + QStringLiteral(": reads as English: ") + english));
            }
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstCatalogueTexts)

}  // namespace tst_catalogue_texts
#include "tst_catalogue_texts.moc"
