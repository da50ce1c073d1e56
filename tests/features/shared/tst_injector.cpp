// The screen pattern: an injector created by a QML page takes a new state
// holder from the registry, adds the first event, and closes it with the page.
// A text the holder formats in C++ follows its state and the language.
#include "core/di/service_registry.h"
#include "features/shared/presentation/injector.h"
#include "l10n/s.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>

#include <memory>
#include "support/test_main.h"

namespace tst_injector {

struct CounterEvent {
    int step = 1;
    bool operator==(const CounterEvent&) const = default;
};
struct CounterState {
    int count = 0;
    bool operator==(const CounterState&) const = default;
};

class CounterBloc : public Bloc<CounterEvent, CounterState> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    // A text formatted here, in the language in effect.
    Q_PROPERTY(QString label READ label NOTIFY textsChanged)
public:
    CounterBloc() : Bloc(CounterState{}) {}
    int count() const { return state().count; }
    QString label() const { return S::current().commonConnected() + QLatin1Char(' ') + QString::number(count()); }
    int languageChanges = 0;
    Q_INVOKABLE void increment() { add(CounterEvent{1}); }

protected:
    QCoro::Task<void> onEvent(CounterEvent event) override {
        emitState(CounterState{state().count + event.step});
        co_return;
    }
    void onLanguageChanged() override { ++languageChanges; }
};

class CounterInjector : public Injector {
    Q_OBJECT
    Q_PROPERTY(CounterBloc* bloc READ bloc NOTIFY blocChanged)
public:
    CounterBloc* bloc() const { return blocAs<CounterBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override {
        return takeFromRegistry<CounterBloc>([](CounterBloc& b) { b.add(CounterEvent{10}); });
    }
};

// Its first event needs the page's value: added once the page is complete.
class StepInjector : public Injector {
    Q_OBJECT
    Q_PROPERTY(CounterBloc* bloc READ bloc NOTIFY blocChanged)
public:
    CounterBloc* bloc() const { return blocAs<CounterBloc>(); }
    int starts = 0;

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<CounterBloc>({}); }
    void start() override {
        ++starts;
        bloc()->add(CounterEvent{extra().toInt()});
    }
};

// Notes what a page's binding saw.
class BindingProbe : public QObject {
    Q_OBJECT
public:
    int evaluations = 0;
    int withoutHolder = 0;
    Q_INVOKABLE bool seen(QObject* holder) {
        ++evaluations;
        if (!holder) ++withoutHolder;
        return holder != nullptr;
    }
};

class TestInjector : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qmlRegisterType<CounterInjector>("Norvane.Test", 1, 0, "CounterInjector");
        qmlRegisterType<StepInjector>("Norvane.Test", 1, 0, "StepInjector");
        qmlRegisterUncreatableType<CounterBloc>("Norvane.Test", 1, 0, "CounterBloc", QStringLiteral("from injectors"));
    }

    // The page binds its holder's values without a guard: the holder is
    // there from the first binding on, and the first event that needs the
    // page's extra is added once, with the extra the page set.
    void holderIsThereWhileThePageBinds() {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        registry.registerFactory<CounterBloc>([](ServiceRegistry&) { return std::make_shared<CounterBloc>(); });

        QQmlEngine engine;
        BindingProbe probe;
        engine.rootContext()->setContextProperty(QStringLiteral("probe"), &probe);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Norvane.Test
            Item {
                id: page
                property var extra: 7
                readonly property CounterBloc bloc: injector.bloc
                // Every evaluation is noted: with or without the holder.
                property int shown: probe.seen(page.bloc) ? page.bloc.count : -1
                property alias injector: injector
                StepInjector { id: injector; extra: page.extra }
            })",
                          QUrl());
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        QTRY_COMPARE(page->property("shown").toInt(), 7);
        QVERIFY(probe.evaluations > 0);
        QCOMPARE(probe.withoutHolder, 0);
        QCOMPARE(page->property("injector").value<StepInjector*>()->starts, 1);
        QVERIFY(page->property("injector").value<StepInjector*>()->started());
        registry.reset();
    }

    void pageOwnsItsStateHolder() {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        std::vector<std::weak_ptr<CounterBloc>> made;
        registry.registerFactory<CounterBloc>([&](ServiceRegistry&) {
            auto bloc = std::make_shared<CounterBloc>();
            made.push_back(bloc);
            return bloc;
        });

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Norvane.Test
            Item {
                property alias injector: injector
                property int shown: injector.bloc ? injector.bloc.count : -1
                CounterInjector { id: injector }
                function tap() { injector.bloc.increment() }
            })",
                          QUrl());
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        QTRY_COMPARE(page->property("shown").toInt(), 10);  // the first event
        QMetaObject::invokeMethod(page.get(), "tap");
        QTRY_COMPARE(page->property("shown").toInt(), 11);

        // A second page gets its own holder.
        std::unique_ptr<QObject> second(component.create());
        QTRY_COMPARE(second->property("shown").toInt(), 10);
        QCOMPARE(made.size(), std::size_t(2));

        // The page goes away: its holder is closed.
        auto first = made[0].lock();
        page.reset();
        QVERIFY(first->isClosed());
        QVERIFY(!made[1].lock()->isClosed());
        registry.reset();
    }

    // A binding on a text the holder formats is evaluated again after every
    // state and after every change of language, while the holder is open.
    void formattedTextsFollowStateAndLanguage() {
        S::load(QStringLiteral("en"));
        CounterBloc bloc;
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("counter"), &bloc);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { property string shown: counter.label }", QUrl());
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        QCOMPARE(page->property("shown").toString(), QStringLiteral("Connected 0"));

        bloc.increment();
        QTRY_COMPARE(page->property("shown").toString(), QStringLiteral("Connected 1"));
        S::load(QStringLiteral("de"));
        QCOMPARE(bloc.languageChanges, 1);
        QCOMPARE(page->property("shown").toString(), S::current().commonConnected() + QStringLiteral(" 1"));
        QVERIFY(S::current().commonConnected() != QLatin1String("Connected"));

        // Closed: neither the hook nor the notification.
        bloc.close();
        S::load(QStringLiteral("en"));
        QCOMPARE(bloc.languageChanges, 1);
        QVERIFY(page->property("shown").toString() != QStringLiteral("Connected 1"));
    }
};

NORVANE_TEST_MAIN(TestInjector)

}  // namespace tst_injector
#include "tst_injector.moc"
