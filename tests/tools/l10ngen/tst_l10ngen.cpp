// The catalogue generator accepts a catalogue of English's shape and refuses
// (failing the build) one whose key set or template shapes differ.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>
#include "support/test_main.h"

namespace tst_l10ngen {

using Json = nlohmann::ordered_json;

namespace {

// Reads and parses in one go. An unreadable file ends the whole test run through qFatal, since the
// class calls this while it is being constructed, before a test could report a failure. Invalid
// JSON makes parse throw. The ordered Json type keeps the keys in file order, so a later dump
// lists them as the source does.
Json readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return Json::parse(file.readAll().toStdString());
}

// A complete, valid German catalogue derived from English: every accessor key,
// fixed texts marked, templates with English's pieces.
Json translationFrom(const Json& english, const std::string& locale) {
    // Builds the messages by walking the English entries once. A fixed text "Settings" becomes
    // "Settings [de]" for locale "de", so it is never empty and differs from English. A template's
    // pieces are copied unchanged, so its shape matches by construction.
    Json messages = Json::object();
    for (const auto& [key, entry] : english["messages"].items()) {
        // Entries without an accessor are left out because the generator rejects a translation
        // that contains them. The const lookup needs the field to exist, so every English entry
        // must carry "accessor".
        if (entry["accessor"] == "none") continue;
        if (entry.contains("text"))
            messages[key] = entry["text"].get<std::string>() + " [" + locale + "]";
        else
            messages[key] = entry["pieces"];
    }
    return Json{{"locale", locale}, {"messages", messages}};
}

// What one generator run left behind. The default exit code of -1 stands for "gave no exit code of
// its own" and so differs from the 0 and 1 that the tests expect.
struct RunResult {
    int exitCode = -1;
    QString errors;
};

// Passes the output folder first and the catalogues after it, the order the generator's command
// line takes here. A program that cannot start, or runs longer than 60 seconds, gives the default
// result with -1 and no error text.
RunResult runGenerator(const QString& outDir, const QStringList& catalogues) {
    QProcess process;
    process.start(QStringLiteral(L10NGEN_PATH), QStringList{outDir} + catalogues);
    if (!process.waitForFinished(60000)) return {};
    // The exit code means something only after a normal exit. A crash is turned into -1, so it
    // can't pass for the orderly refusal with code 1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    // A failed check records the failure and returns from this helper only; the calling test runs
    // on. The file is flushed and closed when the function returns, so the generator started
    // afterwards reads the whole text.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

}  // namespace

// Each row of the main test takes a valid pair of catalogues, applies one change and compares the
// generator's verdict with the row. Two further tests look at the generated table's text and at a
// run without English.
class TstL10nGen : public QObject {
    Q_OBJECT

private:
    // Loaded once, when the test object is constructed, and shared by all tests. Tests must change
    // copies only, or a change would leak into the rows that follow.
    Json m_english = readJson(QStringLiteral(NORVANE_CATALOGUE_DIR "/en.json"));

    // Applies one named change to the English source or the German catalogue.
    // Returns the raw text of the German file when the change is textual.
    std::optional<QByteArray> mutate(const QString& mutation, Json& en, Json& de, QString& deName) {
        // References into the caller's objects, so the branches below edit the catalogues in
        // place. Assigning through a key that isn't there yet adds it.
        auto& dm = de["messages"];
        auto& em = en["messages"];
        // The empty branch leaves both catalogues valid. A name that matches no branch ends the
        // same way, so a misspelt row that expects an error fails on the exit code instead of
        // passing unnoticed.
        if (mutation == "none") {
        } else if (mutation == "missing key") {
            dm.erase("settingsTitle");
        } else if (mutation == "unknown key") {
            // The correctly spelt settingsTitle stays in place, so the extra key is the only
            // difference and no missing key is reported beside it.
            dm["settingsTitel"] = "Einstellungen";
        } else if (mutation == "key without accessor") {
            // translationFrom skipped this key because English gives it no accessor. Adding it
            // back is what the generator must refuse, although the key does exist in English.
            dm["accountChangePassword"] = "Passwort ändern";
        } else if (mutation == "fixed text as template") {
            dm["settingsTitle"] = Json::array({"Einstellungen"});
        } else if (mutation == "template as text") {
            dm["referralFreeGB"] = "15 GB gratis";
        } else if (mutation == "template drops its argument") {
            dm["referralFreeGB"] = Json::array({"GB gratis"});
        } else if (mutation == "template repeats its argument") {
            dm["referralFreeGB"] = Json::parse(R"([{"arg": "n"}, " GB, ", {"arg": "n"}])");
        } else if (mutation == "plural choice dropped") {
            // The argument n is still there, so only the lost plural choice sets this template
            // apart from English.
            dm["dashboardTrafficNextResetInDays"] = Json::parse(R"(["Reset in ", {"arg": "n"}, " Tagen"])");
        } else if (mutation == "plural choice added") {
            dm["referralFreeGB"] = Json::parse(R"([{"arg": "n"}, " ", {"plural": "n", "one": "GB", "other": "GB"}])");
        } else if (mutation == "plural without other") {
            // Index 3 counts from zero: text, argument, blank, plural choice. The pieces are
            // copied from English, so this and the next two changes rely on the English template
            // keeping its plural choice in fourth place.
            dm["dashboardTrafficNextResetInDays"][3] = Json::parse(R"({"plural": "n", "one": "Tag"})");
        } else if (mutation == "unknown plural category") {
            dm["dashboardTrafficNextResetInDays"][3]["several"] = "Tage";
        } else if (mutation == "plural form not a text") {
            dm["dashboardTrafficNextResetInDays"][3]["few"] = 3;
        } else if (mutation == "unknown argument") {
            dm["referralFreeGB"] = Json::parse(R"([{"arg": "count"}, " GB"])");
        } else if (mutation == "plural over a text argument") {
            dm["signUpRegistrationPrivacy"] = Json::parse(R"([{"arg": "link"}, {"plural": "link", "other": "x"}])");
        } else if (mutation == "malformed piece") {
            dm["referralFreeGB"] = Json::parse(R"([{"arg": "n", "bold": true}, " GB"])");
        } else if (mutation == "empty text") {
            dm["settingsTitle"] = "";
        } else if (mutation == "duplicate key") {
            // A Json object can't hold one key twice, so the duplicate has to be put into the
            // dumped text. The search string must match the spacing that dump(2) writes; otherwise
            // nothing is replaced and the catalogue stays valid.
            QByteArray text = QByteArray::fromStdString(de.dump(2));
            text.replace("\"messages\": {", "\"messages\": {\n    \"settingsTitle\": \"Doppelt\",");
            return text;
        } else if (mutation == "invalid JSON") {
            // The dump ends in a line feed and the closing brace. Cutting those two characters
            // leaves the outermost object open.
            return QByteArray::fromStdString(de.dump(2)).chopped(2);
        } else if (mutation == "locale differs from the file name") {
            de["locale"] = "fr";
        } else if (mutation == "unsupported language") {
            // Locale and file name change together, so the name check agrees and only the language
            // code is left to object to.
            de["locale"] = "xx";
            deName = "xx.json";
        } else if (mutation == "unknown top-level field") {
            de["version"] = 2;
        } else if (mutation == "English accessor kind misspelt") {
            // From here on the English source is changed where the name says so. The German
            // catalogue was derived beforehand from the untouched English, so it does not follow
            // the change.
            em["settingsTitle"]["accessor"] = "gettr";
        } else if (mutation == "English getter with a template") {
            em["settingsTitle"] = Json::parse(
                R"({"accessor": "getter", "params": [{"name": "n", "type": "int"}], "pieces": [{"arg": "n"}]})");
        } else if (mutation == "English unused parameter") {
            em["referralFreeGB"]["pieces"] = Json::parse(R"(["Free GB"])");
        } else if (mutation == "English reserved key") {
            em["current"] = Json::parse(R"({"accessor": "getter", "text": "Current"})");
        } else if (mutation == "English key not camel case") {
            em["Settings-title"] = Json::parse(R"({"accessor": "getter", "text": "Settings"})");
        }
        // No raw text: the caller writes out the German object as it now stands.
        return std::nullopt;
    }

private slots:
    // Qt Test runs generator() once for each row. The first column picks the branch in mutate and
    // must match it letter for letter; the second is a fragment searched for in the error output,
    // so it need not be the whole message.
    void generator_data() {
        QTest::addColumn<QString>("mutation");
        QTest::addColumn<QString>("error");  // empty: accepted
        QTest::newRow("valid catalogue") << "none"
                                         << "";
        QTest::newRow("missing key") << "missing key"
                                     << "missing key settingsTitle";
        QTest::newRow("unknown key") << "unknown key"
                                     << "unknown key settingsTitel";
        // Starts like the row above, but the longer fragment proves that the generator tells a key
        // without an accessor from one English does not have.
        QTest::newRow("key without accessor") << "key without accessor"
                                              << "unknown key accountChangePassword (English has no accessor";
        QTest::newRow("fixed text as template") << "fixed text as template"
                                                << "settingsTitle: English has a fixed text here";
        QTest::newRow("template as text") << "template as text"
                                          << "referralFreeGB: English has a template here";
        QTest::newRow("template drops its argument") << "template drops its argument"
                                                     << "referralFreeGB: the template's shape differs";
        QTest::newRow("template repeats its argument") << "template repeats its argument"
                                                       << "referralFreeGB: the template's shape differs";
        QTest::newRow("plural choice dropped") << "plural choice dropped"
                                               << "dashboardTrafficNextResetInDays: the template's shape differs";
        QTest::newRow("plural choice added") << "plural choice added"
                                             << "referralFreeGB: the template's shape differs";
        QTest::newRow("plural without other") << "plural without other"
                                              << "must give the form \"other\"";
        QTest::newRow("unknown plural category") << "unknown plural category"
                                                 << "\"several\" is not a plural category";
        QTest::newRow("plural form not a text") << "plural form not a text"
                                                << "the form \"few\" must be a text";
        QTest::newRow("unknown argument") << "unknown argument"
                                          << "unknown argument \"count\"";
        QTest::newRow("plural over a text argument") << "plural over a text argument"
                                                     << "needs a whole-number argument";
        QTest::newRow("malformed piece") << "malformed piece"
                                         << "an argument piece holds only";
        QTest::newRow("empty text") << "empty text"
                                    << "settingsTitle: the text is empty";
        QTest::newRow("duplicate key") << "duplicate key"
                                       << "\"settingsTitle\" appears more than once";
        QTest::newRow("invalid JSON") << "invalid JSON"
                                      << "is not valid JSON";
        // The file is still de.json here. The expected name follows the locale field inside it,
        // which the change set to "fr".
        QTest::newRow("locale differs from the file name") << "locale differs from the file name"
                                                           << "must be named fr.json";
        QTest::newRow("unsupported language") << "unsupported language"
                                              << "\"xx\" is not one of the supported language codes";
        QTest::newRow("unknown top-level field") << "unknown top-level field"
                                                 << "unknown top-level field \"version\"";
        QTest::newRow("English accessor kind misspelt") << "English accessor kind misspelt"
                                                        << "\"accessor\" must be";
        QTest::newRow("English getter with a template") << "English getter with a template"
                                                        << "a getter has a fixed text";
        QTest::newRow("English unused parameter") << "English unused parameter"
                                                  << "the parameter \"n\" is not used";
        QTest::newRow("English reserved key") << "English reserved key"
                                              << "current: this name is reserved";
        QTest::newRow("English key not camel case") << "English key not camel case"
                                                    << "lower camel case";
    }
    // Writes both catalogues to a fresh folder, runs the generator and checks either the complete
    // set of output files or the refusal.
    void generator() {
        QFETCH(QString, mutation);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Json en = m_english;
        Json de = translationFrom(m_english, "de");
        QString deName = QStringLiteral("de.json");
        const auto raw = mutate(mutation, en, de, deName);
        const QString enPath = dir.filePath(QStringLiteral("en.json"));
        // Must come after mutate, which may have changed the name to xx.json.
        const QString dePath = dir.filePath(deName);
        writeText(enPath, QByteArray::fromStdString(en.dump(2)));
        writeText(dePath, raw ? *raw : QByteArray::fromStdString(de.dump(2)));
        // This folder does not exist yet, so the accepted row also shows that the generator
        // creates it.
        const QString out = dir.filePath(QStringLiteral("out"));

        const RunResult result = runGenerator(out, {enPath, dePath});
        if (error.isEmpty()) {
            QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
            for (const char* name :
                 {"s.h", "s.cpp", "s_qml.h", "s_qml.cpp", "messages_all.cpp", "messages_en.cpp", "messages_de.cpp"}) {
                // The file name is the failure message, so the log tells which output was not
                // written.
                QVERIFY2(QFile::exists(QDir(out).filePath(QString::fromLatin1(name))), name);
            }
        } else {
            // Exactly 1 is required: a crash or a time-out arrives as -1 and does not count as a
            // refusal.
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
            // A refused run must not leave the header behind, where a build could pick it up.
            QVERIFY(!QFile::exists(QDir(out).filePath(QStringLiteral("s.h"))));
        }
    }

    // No-break spaces and line feeds reach the generated table unchanged, and
    // every plural category a language uses is carried.
    void generatedTableKeepsTextsExactly() {
        QTemporaryDir dir;
        Json de = translationFrom(m_english, "de");
        // The doubled backslash hands the JSON parser an escape, which it turns into a real
        // no-break space. That keeps the character visible in this source.
        de["messages"]["referralFreeGB"] = Json::parse("[{\"arg\": \"n\"}, \"\\u00a0GB gratis\"]");
        de["messages"]["notificationSwitchTitle"] = "Bleib informiert\nüber deinen Verkehr";
        // All six plural forms are given, each with its own letter, so a form that is dropped or
        // swapped with another shows up in the check at the end.
        de["messages"]["dashboardTrafficNextResetInDays"] = Json::parse(
            R"(["Reset in ", {"arg": "n"}, " ", {"plural": "n", "zero": "z", "one": "o", "two": "t", "few": "f", "many": "m", "other": "x"}])");
        writeText(dir.filePath("en.json"), QByteArray::fromStdString(m_english.dump(2)));
        writeText(dir.filePath("de.json"), QByteArray::fromStdString(de.dump(2)));
        const QString out = dir.filePath(QStringLiteral("out"));
        const RunResult result = runGenerator(out, {dir.filePath("en.json"), dir.filePath("de.json")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        QFile file(QDir(out).filePath(QStringLiteral("messages_de.cpp")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray code = file.readAll();
        // In the raw strings the backslashes are literal, so the generated source must contain the
        // escapes themselves, with upper-case hex digits, though the input wrote them in lower
        // case.
        QVERIFY(code.contains(R"(QStringLiteral("\u00A0GB gratis"))"));
        QVERIFY(code.contains(R"(QStringLiteral("Bleib informiert\n\u00FCber deinen Verkehr"))"));
        for (const char* form :
             {".zero = QStringLiteral(\"z\")", ".one = QStringLiteral(\"o\")", ".two = QStringLiteral(\"t\")",
              ".few = QStringLiteral(\"f\")", ".many = QStringLiteral(\"m\")", ".other = QStringLiteral(\"x\")"}) {
            QVERIFY2(code.contains(form), form);
        }
    }

    // The German catalogue is valid in itself, so the run can fail only because no English one is
    // on the command line.
    void englishIsRequired() {
        QTemporaryDir dir;
        writeText(dir.filePath("de.json"), QByteArray::fromStdString(translationFrom(m_english, "de").dump(2)));
        const RunResult result = runGenerator(dir.filePath("out"), {dir.filePath("de.json")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.errors.contains(QStringLiteral("en.json is missing")));
    }
};

// Stands inside the namespace so that the class name is found without a qualifier. The moc include
// follows outside it, because the class with Q_OBJECT is defined in this source file.
NORVANE_TEST_GUILESS_MAIN(TstL10nGen)

}  // namespace tst_l10ngen
#include "tst_l10ngen.moc"
