/*
 * Turns route names and shell ids into URLs of QML files in the module's resource folder. A route
 * name is resolved to an AppRoutes value and then to a page name, while a shell id maps straight
 * to a file name. A missing file is treated differently for the two: a page still gets its URL
 * along with a critical log line, whereas a shell falls back to a common frame.
 */
#include "features/application/presentation/app_pages.h"

#include <QDebug>
#include <QFile>

QString AppPages::pageName(AppRoutes route) {
    // The page name cannot be derived from the route: main gives ServicePlanPage and loginByEmail
    // gives WelcomeBackPage. With no default case, compilers that warn about unhandled enumerators
    // point out a route added without a page.
    switch (route) {
    case AppRoutes::init: return QStringLiteral("InitPage");
    case AppRoutes::createRule: return QStringLiteral("CreateRulePage");
    case AppRoutes::rules: return QStringLiteral("RulesPage");
    case AppRoutes::routingFirst: return QStringLiteral("FirstRoutingPage");
    case AppRoutes::routingEmpty: return QStringLiteral("EmptyRoutingPage");
    case AppRoutes::network: return QStringLiteral("NetworkPage");
    case AppRoutes::notifications: return QStringLiteral("NotificationsPage");
    case AppRoutes::main: return QStringLiteral("ServicePlanPage");
    case AppRoutes::changeEmail: return QStringLiteral("ChangeEmailPage");
    case AppRoutes::changePassword: return QStringLiteral("ChangePasswordPage");
    case AppRoutes::language: return QStringLiteral("LanguagePage");
    case AppRoutes::profile: return QStringLiteral("ProfilePage");
    case AppRoutes::settings: return QStringLiteral("SettingsPage");
    case AppRoutes::dashboard: return QStringLiteral("DashboardPage");
    case AppRoutes::welcome: return QStringLiteral("WelcomePage");
    case AppRoutes::registrationByEmail: return QStringLiteral("EmailRegistrationPage");
    case AppRoutes::loginByEmail: return QStringLiteral("WelcomeBackPage");
    case AppRoutes::webview: return QStringLiteral("WebViewPage");
    case AppRoutes::resetPassword: return QStringLiteral("ResetPasswordPage");
    case AppRoutes::referral: return QStringLiteral("ReferralPage");
    case AppRoutes::servers: return QStringLiteral("ServersPage");
    case AppRoutes::acceptVpnPrivacyPolicy: return QStringLiteral("AcceptVpnPrivacyPolicyPage");
    }
    return {};
}

QString AppPages::shellName(const QString& shellId) {
    if (shellId == QLatin1String("auth")) return QStringLiteral("AuthShell");
    if (shellId == QLatin1String("main")) return QStringLiteral("MainShell");
    if (shellId == QLatin1String("routingMain")) return QStringLiteral("RoutingShell");
    return {};
}

bool AppPages::hasPage(const QString& name) {
    // An empty name, as from an unknown shell id, is refused before it could be looked up as a
    // file called ".qml".
    return !name.isEmpty() && QFile::exists(moduleFolder() + name + QStringLiteral(".qml"));
}

static QUrl moduleUrl(const QString& name) {
    // The folder already begins with ":/", the form QFile reads, so putting qrc in front makes the
    // URL: InitPage becomes qrc:/Norvane/App/InitPage.qml.
    return QUrl(QStringLiteral("qrc") + AppPages::moduleFolder() + name + QStringLiteral(".qml"));
}

QUrl AppPages::pageUrl(const QString& routeName) {
    const auto route = approutes::fromRouteName(routeName);
    if (!route) {
        qCritical().noquote() << "AppPages: no route named" << ('"' + routeName + '"');
        return {};
    }
    const QString name = pageName(*route);
    if (!hasPage(name)) qCritical().noquote() << "AppPages: the page" << name << "is not in the module";
    return moduleUrl(name);
}

QUrl AppPages::shellUrl(const QString& shellId) {
    const QString name = shellName(shellId);
    // An unknown id and a known shell without a file both end at ShellFrame, whose own presence is
    // not checked.
    return moduleUrl(hasPage(name) ? name : QStringLiteral("ShellFrame"));
}
