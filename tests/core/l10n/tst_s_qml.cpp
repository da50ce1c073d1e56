// The QML face of S: texts as notifying properties, templates callable from
// bindings, and bindings that follow a change of language.
#include "core/l10n/message_registry.h"
#include "l10n/s.h"
#include "l10n/s_qml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_s_qml {

using namespace l10n;

namespace {

const MessageLookup& standIn() {
    static const MessageLookup catalogue(QStringLiteral("zq"), [] {
        std::vector<std::pair<std::string, Message>> entries;
        entries.emplace_back("settingsTitle", Message::fixed(QStringLiteral("Réglages")));
        entries.emplace_back("dashboardTrafficNextResetInDays", Message::composed([](const MessageArgs& args) {
                                 return QStringLiteral("Reset dans ") + argumentText(args.value(0)) +
                                        QStringLiteral(" j");
                             }));
        return entries;
    }());
    return catalogue;
}

}  // namespace

class TstSQml : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerLocalisationQml();
        MessageRegistry::ensure().registerCatalogue(QStringLiteral("zq"),
                                                    [](const QString&) -> const MessageLookup* { return &standIn(); });
        S::load(QStringLiteral("en"));
    }

    void bindingsFollowTheLanguage() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Norvane.L10n 1.0
            QtObject {
                property string title: S.settingsTitle
                property string days: S.dashboardTrafficNextResetInDays(3)
                property string gift: S.routingCustomRoutingTailorVPNGiftTitle(1)
                property string consent: S.signUpRegistrationPrivacy(S.signUpRegistrationPrivacyPolicy)
                property string direct: S.formatReferralFreeGB(15)
                property string locale: S.localeName
                property bool rtl: S.rightToLeft
                property int direction: S.layoutDirection
            }
        )",
                          QUrl(QStringLiteral("qrc:/tst_s_qml.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));

        QCOMPARE(object->property("title").toString(), QStringLiteral("Settings"));
        QCOMPARE(object->property("days").toString(), QStringLiteral("Next reset in 3 days"));
        QCOMPARE(object->property("gift").toString(), QStringLiteral("1 GB as a gift"));
        QCOMPARE(object->property("consent").toString(), QStringLiteral("I agree to the Privacy Policy."));
        QCOMPARE(object->property("direct").toString(), QStringLiteral("Free 15 GB"));
        QCOMPARE(object->property("locale").toString(), QStringLiteral("en"));
        QCOMPARE(object->property("rtl").toBool(), false);
        QCOMPARE(object->property("direction").toInt(), int(Qt::LeftToRight));

        S::load(QStringLiteral("zq"));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Réglages"));
        QCOMPARE(object->property("days").toString(), QStringLiteral("Reset dans 3 j"));
        QCOMPARE(object->property("gift").toString(), QStringLiteral("1 GB as a gift"));
        QCOMPARE(object->property("locale").toString(), QStringLiteral("zq"));

        S::load(QStringLiteral("ar"));
        QCOMPARE(object->property("rtl").toBool(), true);
        QCOMPARE(object->property("direction").toInt(), int(Qt::RightToLeft));
        // Numbers stay in ASCII digits whatever the language.
        QVERIFY(object->property("days").toString().contains(QStringLiteral("3")));

        S::load(QStringLiteral("en"));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Settings"));
        QCOMPARE(object->property("days").toString(), QStringLiteral("Next reset in 3 days"));
        QCOMPARE(object->property("rtl").toBool(), false);
    }

    void everyGetterIsANotifyingProperty() {
        SQml face;
        QSignalSpy changed(&face, &SQml::languageChanged);
        const QMetaObject* meta = face.metaObject();
        int texts = 0;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY(property.hasNotifySignal());
            QCOMPARE(property.notifySignal().name(), QByteArray("languageChanged"));
            if (property.metaType() == QMetaType::fromType<QString>() && QByteArray(property.name()) != "localeName") {
                ++texts;
                const auto expected = S::byKey(property.name());
                QVERIFY2(expected.has_value(), property.name());
                QCOMPARE(property.read(&face).toString(), *expected);
            }
        }
        QCOMPARE(texts, 170);
        S::load(QStringLiteral("en"));
        QCOMPARE(changed.count(), 1);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstSQml)

}  // namespace tst_s_qml
#include "tst_s_qml.moc"
