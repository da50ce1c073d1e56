// The owner object of a screen's state holder, created by the screen's QML
// page. It takes a new state holder from the registry as soon as the page
// begins to be built (`create`, in `classBegin`), so the page's
// `readonly property XBloc bloc: injector.bloc` is never null while the page
// binds; it hands it to the page (`bloc`) and closes it when the page goes
// away. The screen's first event is added in `create` (it is handled on a
// later turn of the event loop, after the page is complete), or, where it
// needs the page's values such as the route's `extra`, in `start`, which runs
// once the page is complete.
//
//   class ServersInjector : public Injector {
//       Q_OBJECT
//       Q_PROPERTY(ServersBloc* bloc READ typedBloc NOTIFY blocChanged)
//   public:
//       ServersBloc* typedBloc() const { return blocAs<ServersBloc>(); }
//   protected:
//       std::shared_ptr<BlocBase> create() override {
//           return takeFromRegistry<ServersBloc>([](ServersBloc& b) { b.add(ServersEvent::init()); });
//       }
//   };
//
//   // ServersPage.qml
//   ThemeScope { ServersInjector { id: injector } ... injector.bloc.state ... }
#pragma once

#include "core/di/service_registry.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <functional>
#include <memory>

class Injector : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(BlocBase* blocBase READ blocBase NOTIFY blocChanged)
    // The route's extra value, when the page passes it on (set before
    // completion).
    Q_PROPERTY(QVariant extra READ extra WRITE setExtra NOTIFY extraChanged)
    // True once `start` has run (the first event of a screen that adds it
    // there is on its way); a page may show its loading layer until then.
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)

public:
    using QObject::QObject;
    ~Injector() override {
        if (m_bloc) m_bloc->close();
    }

    void classBegin() override {
        m_bloc = create();
        if (m_bloc) QQmlEngine::setObjectOwnership(m_bloc.get(), QQmlEngine::CppOwnership);
        emit blocChanged();
    }
    void componentComplete() override {
        if (!m_bloc) return;
        start();
        m_started = true;
        emit startedChanged();
    }

    BlocBase* blocBase() const { return m_bloc.get(); }
    bool started() const { return m_started; }
    const QVariant& extra() const { return m_extra; }
    void setExtra(const QVariant& extra) {
        if (m_extra == extra) return;
        m_extra = extra;
        emit extraChanged();
    }

signals:
    void blocChanged();
    void extraChanged();
    void startedChanged();

protected:
    // A new state holder, with its first event added unless `start` adds it.
    virtual std::shared_ptr<BlocBase> create() = 0;
    // The page is complete (its bindings, `extra` among them, are set): adds
    // the first event of a screen that needs them. Nothing by default.
    virtual void start() {}

    template <typename B>
    B* blocAs() const {
        return static_cast<B*>(m_bloc.get());
    }

    template <typename B>
    static std::shared_ptr<BlocBase> takeFromRegistry(const std::function<void(B&)>& firstEvent) {
        std::shared_ptr<B> bloc = ServiceRegistry::instance().get<B>();
        if (firstEvent) firstEvent(*bloc);
        return bloc;
    }

private:
    std::shared_ptr<BlocBase> m_bloc;
    QVariant m_extra;
    bool m_started = false;
};
