// What QML pages need from C++ to navigate with extras and to reach the root
// (QML singleton `Navigation`):
//   Navigation.openLegalPage("/legal/privacy", S.settingsPrivacyPolicy)
//   Navigation.openRuleEditor(row.rule)       // a rule, or nothing for a new one
//   Navigation.pushWithRule("servers", row.rule)
//   Navigation.rootBloc                       // the root state holder
//
// A legal page is one of the three fixed paths on the legal-page address of
// the build settings; no other address reaches the web page route this way.
#pragma once

#include <QtQml/qqmlregistration.h>

#include "features/shared/presentation/bloc/bloc.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

class App;

class AppRouter;

class AppNavigation : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
    Q_PROPERTY(QObject* app READ app NOTIFY rootChanged)
    Q_PROPERTY(BlocBase* rootBloc READ rootBloc NOTIFY rootChanged)

public:
    explicit AppNavigation(QObject* parent = nullptr);

    // The address of a legal page ("/legal/tos", "/legal/privacy",
    // "/legal/bandwidth") on `base` (default: the build's legal-page
    // address); empty for any other path.
    static QString legalPageUrl(const QString& path, const QString& base = {});

    // Pushes the web page route with the page's address and title; false for
    // a path that is not a legal page.
    Q_INVOKABLE bool openLegalPage(const QString& path, const QString& title);
    // Pushes the rule editor: on the given rule (a rule value from a state
    // holder's row), or on a new rule when `rule` holds none.
    Q_INVOKABLE bool openRuleEditor(const QVariant& rule = {});
    // Pushes `routeName` with the rule as its extra (when it holds one).
    Q_INVOKABLE bool pushWithRule(const QString& routeName, const QVariant& rule);

    // The root object of the running application and its state holder
    // (null before the root view is mounted).
    static void setRoot(App* app);
    static App* currentRoot();
    QObject* app() const;
    BlocBase* rootBloc() const;

    // Mirrors the whole window for a right-to-left language: the layout
    // direction of `contentItem` (the window's root item, which also holds
    // the popup overlay) and its children, and the application's layout
    // direction. `context` is a QML item whose imports name LayoutMirroring.
    Q_INVOKABLE static void applyLayoutDirection(QQuickItem* contentItem, bool rightToLeft, QObject* context);

    // The router the pages use: the registry's.
    static AppRouter* router();

signals:
    void rootChanged();
};
