// The language screen's rows and the notifications screen's switch.
#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "features/language/presentation/bloc/language_bloc.h"
#include "features/notifications/presentation/bloc/notifications_bloc.h"
#include "l10n/s.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_settings_blocs {

class TstSettingsBlocs : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { S::load(QStringLiteral("en")); }

    void languageRows_data() {
        QTest::addColumn<QString>("locale");  // the locale in effect
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("english");  // the name of the English row
        QTest::addColumn<QString>("german");

        QTest::newRow("English") << "en" << "en" << "English" << "German";
        QTest::newRow("German with a country") << "de_DE" << "de" << "Englisch" << "Deutsch";
        QTest::newRow("Arabic") << "ar" << "ar" << "الإنجليزية" << "الألمانية";
        QTest::newRow("deprecated code for Indonesian") << "in" << "id" << "" << "";
        QTest::newRow("Portuguese of Brazil") << "pt_BR" << "pt" << "" << "";
        QTest::newRow("a language not offered") << "zh" << "" << "" << "";
    }

    void languageRows() {
        QFETCH(QString, locale);
        QFETCH(QString, marked);
        QFETCH(QString, english);
        QFETCH(QString, german);
        S::load(locale);
        const QList<LanguageRow> rows = languagelist::rows(locale);
        QCOMPARE(rows.size(), 21);
        const QStringList order{"en", "ar", "de", "el", "es", "fr", "hi", "hy", "id", "it", "ja",
                                "kk", "ky", "pl", "pt", "ro", "ru", "tr", "uk", "uz", "vi"};
        QStringList codes, selected;
        for (const LanguageRow& row : rows) {
            codes << row.languageCode;
            if (row.selected) selected << row.languageCode;
            QVERIFY(!row.name.isEmpty());
        }
        QCOMPARE(codes, order);
        QCOMPARE(selected, marked.isEmpty() ? QStringList{} : QStringList{marked});
        if (!english.isEmpty()) {
            QCOMPARE(rows[0].name, english);
            QCOMPARE(rows[2].name, german);
        }
    }

    void injectorRowsFollowTheLanguage() {
        S::load(QStringLiteral("en"));
        LanguageInjector injector;
        QSignalSpy changed(&injector, &LanguageInjector::rowsChanged);
        QCOMPARE(injector.rows().value(0).toMap().value("selected").toBool(), true);
        S::load(QStringLiteral("de"));
        QVERIFY(changed.count() >= 1);
        const QVariantMap german = injector.rows().value(2).toMap();
        QCOMPARE(german.value("languageCode").toString(), QStringLiteral("de"));
        QCOMPARE(german.value("name").toString(), QStringLiteral("Deutsch"));
        QVERIFY(german.value("selected").toBool());
        QVERIFY(!injector.rows().value(0).toMap().value("selected").toBool());
    }

    // A tap on a row: AppEvent.changeLocale with that language for the root
    // state holder; the language in effect (also by a deprecated code or
    // with a country) sends nothing.
    void changeLocaleSendsOnlyAnotherLanguage_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("sent");  // empty: nothing
        QTest::newRow("another language") << "en" << "ar" << "ar";
        QTest::newRow("the language in effect") << "en" << "en" << "";
        QTest::newRow("in effect with a country") << "pt_BR" << "pt" << "";
        QTest::newRow("in effect by its deprecated code") << "in" << "id" << "";
        QTest::newRow("from Arabic to German") << "ar" << "de" << "de";
    }
    void changeLocaleSendsOnlyAnotherLanguage() {
        QFETCH(QString, current);
        QFETCH(QString, tapped);
        QFETCH(QString, sent);
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        registry.registerSingleton<AppInnerDatasource>([](ServiceRegistry&) { return std::make_shared<AppInnerDatasource>(); });
        QList<AppEvent> events;
        BusSubscription subscription =
            registry.get<AppInnerDatasource>()->listen([&events](const AppEvent& event) { events << event; });
        S::load(current);
        LanguageInjector injector;
        injector.changeLocale(tapped);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (sent.isEmpty()) {
            QVERIFY(events.isEmpty());
        } else {
            QTRY_COMPARE(events.size(), 1);
            QCOMPARE(events[0], AppEvent::changeLocale(l10n::AppLocale(sent)));
        }
        subscription.cancel();
        registry.reset();
    }

    void notificationsSwitch() {
        NotificationsBloc bloc;
        QVERIFY(!bloc.enabled());
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        QSignalSpy enabledChanged(&bloc, &NotificationsBloc::enabledChanged);
        bloc.switchNotification();
        QTRY_VERIFY(bloc.enabled());
        bloc.switchNotification();
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(enabledChanged.count(), 2);
        QVERIFY(!bloc.enabled());

        // A new screen starts off, whatever the last one showed.
        bloc.switchNotification();
        QTRY_VERIFY(bloc.enabled());
        bloc.close();
        NotificationsBloc next;
        QVERIFY(!next.enabled());
    }
};

NORVANE_TEST_MAIN(TstSettingsBlocs)

}  // namespace tst_settings_blocs
#include "tst_settings_blocs.moc"
