// The route tree: which screen each route builds, each route's location, the
// page stacks of a location, navigation by route name (go replaces the
// location's stack, push puts one page on top), the extras that two routes
// take, and the redirect of web addresses handed over as a location.
//
// The QML view shows `stack`: the root navigator's rows, in which a shell
// route appears as one frame holding a nested stack of its own.
#pragma once

#include "core/navigation/app_routes.h"
#include "core/navigation/route_stack_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class AppRouter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(RouteStackModel* stack READ stack CONSTANT)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
    Q_PROPERTY(QString currentRouteName READ currentRouteName NOTIFY locationChanged)

public:
    static constexpr const char* initialLocation = "/init-loader";

    // A node of the tree: a page route (with a member) or a shell route.
    struct Node {
        std::optional<AppRoutes> route;  // none for a shell
        QString shellId;                 // "auth", "main", "routingMain" for shells
        QString path;
        std::vector<Node> children;
    };

    // One page of the current configuration.
    struct Match {
        AppRoutes route;
        QString location;
        QVariant extra;
        QStringList shells;  // the shell routes it lives under, outermost first
        bool operator==(const Match&) const = default;
    };

    explicit AppRouter(QObject* parent = nullptr);

    // The tree, top level in order.
    static const std::vector<Node>& tree();
    // A route's location: its parents' paths and its own joined with "/",
    // empty segments dropped, one leading "/"; shells add no segment.
    static QString locationOf(AppRoutes route);
    // The route whose location is `location` (the query and fragment ignored).
    static std::optional<AppRoutes> routeAt(const QString& location);
    // The redirect rule: web addresses become the initial location.
    static QString redirect(const QString& location);
    // Whether `route` takes an extra value, and whether it needs one.
    static bool acceptsExtra(AppRoutes route);
    static bool requiresExtra(AppRoutes route);

    // Goes to a location (redirect applied). False when it matches no route;
    // the current location then stays. Not for views: they name routes by
    // the Route enumeration, which qmllint checks.
    bool go(const QString& location);
    // Goes to a route by member: the stack becomes the pages of its location.
    bool goTo(AppRoutes route, const QVariant& extra = {});
    // Puts the route's own page on top of the current stack.
    bool pushTo(AppRoutes route, const QVariant& extra = {});
    // By the views' Route value (`Router.goTo(Route.Network)`,
    // `Router.pushTo(Route.CreateRule, rule)`); a number that names no route
    // is refused with a warning.
    Q_INVOKABLE bool goTo(routeenum::Route route, const QVariant& extra = {});
    Q_INVOKABLE bool pushTo(routeenum::Route route, const QVariant& extra = {});
    // By route name (the root's effects, deep links, tests); views use the
    // Route forms above.
    bool goNamed(const QString& routeName, const QVariant& extra = {});
    bool pushNamed(const QString& routeName, const QVariant& extra = {});
    // Removes the top page; false when only one page is left.
    Q_INVOKABLE bool pop();

    bool canPop() const { return m_matches.size() > 1; }
    QString location() const;
    QString currentRouteName() const;
    const std::vector<Match>& matches() const { return m_matches; }
    // The route names of the current stack, bottom first.
    QStringList pageChain() const;
    // The extra of the top page.
    QVariant currentExtra() const;
    RouteStackModel* stack() const { return m_stack; }

signals:
    void locationChanged();

private:
    static std::vector<Match> matchesFor(AppRoutes route, const QVariant& extra);
    void setMatches(std::vector<Match> matches);

    std::vector<Match> m_matches;
    RouteStackModel* m_stack;
};
