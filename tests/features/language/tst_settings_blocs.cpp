// The language screen's rows and the notifications screen's switch.
#include "core/buses/inner_datasources.h"
#include "features/language/presentation/bloc/language_bloc.h"
#include "features/notifications/presentation/bloc/notifications_bloc.h"
#include "l10n/s.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_settings_blocs {

// Checks which languages the language screen lists and marks, how its model reacts to a change of
// language, what a tap sends over the bus, and how the notifications switch flips. The language
// tests share one piece of state, the language loaded through S::load, so they load their own
// before they build rows or a bloc. Blocs live inside a single test, and are closed there where
// the behaviour after closing matters.
class TstSettingsBlocs : public QObject {
    Q_OBJECT

private slots:
    // The loaded language outlives a test function, so a case that ends in Arabic would otherwise
    // leak into whatever runs next.
    void cleanup() { S::load(QStringLiteral("en")); }

    // An empty `marked` means that no row may be selected; an empty `english` skips both name
    // checks of that case.
    void languageRows_data() {
        QTest::addColumn<QString>("locale");  // the locale in effect
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("english");  // the name of the English row
        QTest::addColumn<QString>("german");

        QTest::newRow("English") << "en"
                                 << "en"
                                 << "English"
                                 << "German";
        QTest::newRow("German with a country") << "de_DE"
                                               << "de"
                                               << "Englisch"
                                               << "Deutsch";
        QTest::newRow("Arabic") << "ar"
                                << "ar"
                                << "الإنجليزية"
                                << "الألمانية";
        // The list carries the code "id", so comparing "in" with the row codes as plain text would
        // leave the screen without a mark.
        QTest::newRow("deprecated code for Indonesian") << "in"
                                                        << "id"
                                                        << ""
                                                        << "";
        QTest::newRow("Portuguese of Brazil") << "pt_BR"
                                              << "pt"
                                              << ""
                                              << "";
        // "zh" is not among the 21 codes: nothing is marked, yet the rows must still come with
        // non-empty names.
        QTest::newRow("a language not offered") << "zh"
                                                << ""
                                                << ""
                                                << "";
    }

    void languageRows() {
        QFETCH(QString, locale);
        QFETCH(QString, marked);
        QFETCH(QString, english);
        QFETCH(QString, german);
        // The texts and the argument of rows() get the same locale, so the names and the mark
        // describe one language.
        S::load(locale);
        const QList<LanguageRow> rows = languagelist::rows(locale);
        QCOMPARE(rows.size(), 21);
        // English comes first and the other twenty follow sorted by code. The name checks below
        // rely on this order: index 0 is English, index 2 is German.
        const QStringList order{"en", "ar", "de", "el", "es", "fr", "hi", "hy", "id", "it", "ja",
                                "kk", "ky", "pl", "pt", "ro", "ru", "tr", "uk", "uz", "vi"};
        QStringList codes, selected;
        for (const LanguageRow& row : rows) {
            codes << row.languageCode;
            // Collecting the codes instead of a flag also catches two rows marked at once.
            if (row.selected) selected << row.languageCode;
            QVERIFY(!row.name.isEmpty());
        }
        QCOMPARE(codes, order);
        // Without a mark the expected list has to be empty; a list holding one empty string would
        // not compare equal to it.
        QCOMPARE(selected, marked.isEmpty() ? QStringList{} : QStringList{marked});
        if (!english.isEmpty()) {
            QCOMPARE(rows[0].name, english);
            QCOMPARE(rows[2].name, german);
        }
    }

    // A change of language keeps the 21 rows: their names change in place
    // and the mark moves from one row to the other (dataChanged of those
    // roles only, no row inserted, removed, moved or reset).
    void rowsFollowTheLanguage() {
        S::load(QStringLiteral("en"));
        // No row is tapped in this test, so the bloc gets no bus.
        LanguageBloc bloc(nullptr);
        LanguageRowsModel* model = bloc.rows();
        QCOMPARE(model->rowCount(), 21);
        QVERIFY(model->rows().value(0).selected);
        // Gathers whatever must not happen, by name, so that a failed comparison shows which
        // notification came.
        QStringList notified;
        connect(model, &QAbstractItemModel::rowsInserted, this, [&] { notified << "insert"; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [&] { notified << "remove"; });
        connect(model, &QAbstractItemModel::rowsMoved, this, [&] { notified << "move"; });
        connect(model, &QAbstractItemModel::modelReset, this, [&] { notified << "reset"; });
        QList<int> marksMoved;
        int renamed = 0;
        connect(model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                    // The lambda records from.row() alone, so a signal spanning several rows would
                    // hide the others. A failed QCOMPARE here leaves just the lambda, but the test
                    // still counts as failed.
                    QCOMPARE(from.row(), to.row());
                    for (int role : roles) {
                        if (role == LanguageRowsModel::SelectedRole)
                            marksMoved << from.row();
                        else if (role == LanguageRowsModel::NameRole)
                            ++renamed;
                        else
                            notified << "changed role " + QString::number(role);
                    }
                });
        // Loading the language is the sole trigger. The checks follow without running the event
        // loop, so the model has to be updated by the time load() returns.
        S::load(QStringLiteral("de"));
        QCOMPARE(notified, QStringList{});
        // Row 0, English, loses the mark and row 2, German, gains it; no other row may report the
        // selected role.
        QCOMPARE(marksMoved, (QList<int>{0, 2}));
        // A language whose name is spelled alike in English and German may report no new name,
        // hence a lower bound rather than 21.
        QVERIFY2(renamed >= 15, qPrintable(QString::number(renamed)));
        // Roles are looked up by name, as QML delegates address them, so their numbers may change
        // freely.
        const QHash<int, QByteArray> roles = model->roleNames();
        const QModelIndex german = model->index(2);
        QCOMPARE(model->data(german, roles.key("languageCode")).toString(), QStringLiteral("de"));
        QCOMPARE(model->data(german, roles.key("name")).toString(), QStringLiteral("Deutsch"));
        QVERIFY(model->data(german, roles.key("selected")).toBool());
        QVERIFY(!model->data(model->index(0), roles.key("selected")).toBool());
        // After the changes in place the model must equal a list built from scratch for German.
        QCOMPARE(model->rows(), languagelist::rows(QStringLiteral("de")));

        // A closed holder follows no more.
        bloc.close();
        // German stays marked although English is loaded again, which shows that close() ended the
        // following.
        S::load(QStringLiteral("en"));
        QVERIFY(model->rows().value(2).selected);
    }

    // A tap on a row: AppEvent.changeLocale with that language for the root
    // state holder; the language in effect (also by a deprecated code or
    // with a country) sends nothing.
    void changeLocaleSendsOnlyAnotherLanguage_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("sent");  // empty: nothing
        QTest::newRow("another language") << "en"
                                          << "ar"
                                          << "ar";
        QTest::newRow("the language in effect") << "en"
                                                << "en"
                                                << "";
        QTest::newRow("in effect with a country") << "pt_BR"
                                                  << "pt"
                                                  << "";
        QTest::newRow("in effect by its deprecated code") << "in"
                                                          << "id"
                                                          << "";
        QTest::newRow("from Arabic to German") << "ar"
                                               << "de"
                                               << "de";
    }
    void changeLocaleSendsOnlyAnotherLanguage() {
        QFETCH(QString, current);
        QFETCH(QString, tapped);
        QFETCH(QString, sent);
        auto bus = std::make_shared<AppInnerDatasource>();
        QList<AppEvent> events;
        BusSubscription subscription = bus->listen([&events](const AppEvent& event) { events << event; });
        S::load(current);
        LanguageBloc bloc(bus);
        bloc.changeLocale(tapped);
        // When nothing should be sent there is no condition to wait for, so two rounds of the
        // event loop give a late event the chance to show up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (sent.isEmpty()) {
            QVERIFY(events.isEmpty());
        } else {
            QTRY_COMPARE(events.size(), 1);
            QCOMPARE(events[0], AppEvent::changeLocale(l10n::AppLocale(sent)));
        }
        // A closed holder sends nothing.
        events.clear();
        bloc.close();
        // The tap must name a language other than the current one, or the silence would prove
        // nothing: "en" taps "ru", the others tap "en".
        bloc.changeLocale(current == QLatin1String("en") ? QStringLiteral("ru") : QStringLiteral("en"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(events.isEmpty());
        // Ends the listening while `events`, which the listener writes to by reference, is still
        // alive.
        subscription.cancel();
    }

    void notificationsSwitch() {
        NotificationsBloc bloc;
        QVERIFY(!bloc.enabled());
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        QSignalSpy enabledChanged(&bloc, &NotificationsBloc::enabledChanged);
        bloc.switchNotification();
        // The switch may take effect later than the call, so the test waits for "on" before it
        // flips again.
        QTRY_VERIFY(bloc.enabled());
        bloc.switchNotification();
        // Off to on to off makes two changes. Both signals must have come twice, so neither flip
        // is lost or reported double.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(enabledChanged.count(), 2);
        QVERIFY(!bloc.enabled());

        // A new screen starts off, whatever the last one showed.
        bloc.switchNotification();
        QTRY_VERIFY(bloc.enabled());
        bloc.close();
        // The first bloc was closed while on; a new one must not inherit that.
        NotificationsBloc next;
        QVERIFY(!next.enabled());
    }
};

NORVANE_TEST_MAIN(TstSettingsBlocs)

}  // namespace tst_settings_blocs
#include "tst_settings_blocs.moc"
