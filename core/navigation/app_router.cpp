/*
 * Maps routes to locations over a fixed tree of pages and shells, and keeps the list of pages now
 * stacked. goTo replaces the whole list with the route's chain of pages, pushTo appends only the
 * route's own page, and pop takes the last page off. Each of them builds a new list and hands it
 * to setMatches, which regroups it into nested rows for the stack model and then announces the
 * change. Locations, route names and routeenum::Route values are first translated to AppRoutes and
 * then take the same path.
 */
#include "core/navigation/app_router.h"

#include <QRegularExpression>

#include <QDebug>
#include <QUrl>

#include <functional>

namespace {

using Node = AppRouter::Node;

Node page(AppRoutes route, std::vector<Node> children = {}) {
    return Node{route, {}, approutes::path(route), std::move(children)};
}

// A shell has neither route nor path: it groups pages without adding a segment to their locations.
Node shell(QString id, std::vector<Node> children) {
    return Node{std::nullopt, std::move(id), {}, std::move(children)};
}

// The nesting decides both the location and the pages stacked beneath a route: changePassword lies
// under main and profile, so going to it stacks three pages. A route entered twice would be found
// only at its first place, as findPath searches depth first.
std::vector<Node> buildTree() {
    return {
        page(AppRoutes::init),
        shell(QStringLiteral("auth"), {page(AppRoutes::welcome), page(AppRoutes::loginByEmail),
                                       page(AppRoutes::registrationByEmail), page(AppRoutes::resetPassword)}),
        shell(QStringLiteral("main"),
              {page(AppRoutes::dashboard),
               page(AppRoutes::main,
                    {page(AppRoutes::profile, {page(AppRoutes::changePassword), page(AppRoutes::changeEmail)}),
                     page(AppRoutes::settings,
                          {page(AppRoutes::language), page(AppRoutes::notifications), page(AppRoutes::network)}),
                     page(AppRoutes::referral),
                     shell(QStringLiteral("routingMain"), {page(AppRoutes::routingEmpty), page(AppRoutes::routingFirst),
                                                           page(AppRoutes::rules), page(AppRoutes::createRule)}),
                     page(AppRoutes::servers), page(AppRoutes::acceptVpnPrivacyPolicy)})}),
        page(AppRoutes::webview),
    };
}

QString joinLocation(const QStringList& paths) {
    QStringList segments;
    for (const QString& path : paths) {
        // Skipping empty parts makes "a", "/a" and "a/" equal, and the empty path of a shell
        // vanishes. With no segments left the result is "/".
        for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) segments << segment;
    }
    return QStringLiteral("/") + segments.join(QLatin1Char('/'));
}

// Walks the tree to `route`, collecting the page ancestors and the shells.
bool findPath(const std::vector<Node>& nodes, AppRoutes route, std::vector<const Node*>& trail) {
    for (const Node& node : nodes) {
        trail.push_back(&node);
        // A shell's empty route never equals a route, so the search just passes through it to its
        // children.
        if (node.route == route) return true;
        if (findPath(node.children, route, trail)) return true;
        // Undoing the step leaves the trail as it was on entry when a branch fails; on success it
        // runs from the root to the route.
        trail.pop_back();
    }
    return false;
}

// Groups a flat list of matches into the nested rows of the navigators.
std::vector<RouteStackModel::Row> rowsFor(const std::vector<AppRouter::Match>& matches, std::size_t begin,
                                          std::size_t end, int depth) {
    std::vector<RouteStackModel::Row> rows;
    std::size_t i = begin;
    while (i < end) {
        const AppRouter::Match& match = matches[i];
        // The shells of a match run from the outermost inwards, and depth says how many are
        // already open. For rules the matches are main with [main] and rules with [main,
        // routingMain]: at depth 0 both go into one main shell row, and at depth 1 main becomes a
        // page row and rules goes into a routingMain row.
        if (match.shells.size() > static_cast<qsizetype>(depth)) {
            const QString shellId = match.shells[depth];
            // Only neighbouring matches share a shell row; a page outside the shell between them
            // splits it into two rows with the same id.
            std::size_t j = i + 1;
            while (j < end && matches[j].shells.size() > static_cast<qsizetype>(depth) &&
                   matches[j].shells[depth] == shellId) {
                ++j;
            }
            RouteStackModel::Row row;
            row.isShell = true;
            row.shellId = shellId;
            // The run holds at least match i, and each level uses up one shell, so the recursion
            // ends.
            row.children = rowsFor(matches, i, j, depth + 1);
            rows.push_back(std::move(row));
            i = j;
        } else {
            RouteStackModel::Row row;
            row.route = match.route;
            row.location = match.location;
            row.extra = match.extra;
            rows.push_back(std::move(row));
            ++i;
        }
    }
    return rows;
}

}  // namespace

AppRouter::AppRouter(QObject* parent) : QObject(parent), m_stack(new RouteStackModel({}, this)) {
    // m_stack must exist by now, because setMatches fills it during this call.
    go(QString::fromLatin1(initialLocation));
}

const std::vector<AppRouter::Node>& AppRouter::tree() {
    // The tree is never changed after it is built, which keeps the node pointers in a trail valid.
    static const std::vector<Node> nodes = buildTree();
    return nodes;
}

QString AppRouter::locationOf(AppRoutes route) {
    std::vector<const Node*> trail;
    if (!findPath(tree(), route, trail)) return {};
    QStringList paths;
    for (const Node* node : trail) paths << node->path;
    return joinLocation(paths);
}

std::optional<AppRoutes> AppRouter::routeAt(const QString& location) {
    QString path = location;
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    // Query and fragment play no part in the match: "/a?x=1#y" is compared as "/a".
    if (cut >= 0) path.truncate(cut);
    // Brings the request into the form locationOf returns, so a trailing or doubled slash still
    // matches.
    path = joinLocation({path});
    for (AppRoutes route : approutes::all) {
        // Should two routes share a location, the earlier one in approutes::all wins. A route
        // outside the tree gives an empty string, which cannot equal a path starting with "/".
        if (locationOf(route) == path) return route;
    }
    return std::nullopt;
}

QString AppRouter::redirect(const QString& location) {
    // Full web addresses lead to the initial location; other text passes unchanged and is left to
    // routeAt.
    if (location.startsWith(QLatin1String("http://")) || location.startsWith(QLatin1String("https://"))) {
        return QString::fromLatin1(initialLocation);
    }
    return location;
}

// For routes not named here matchesFor drops the extra value without a warning.
bool AppRouter::acceptsExtra(AppRoutes route) {
    return route == AppRoutes::createRule || route == AppRoutes::webview;
}

bool AppRouter::requiresExtra(AppRoutes route) {
    // createRule is absent because it opens with or without an extra value.
    return route == AppRoutes::webview;
}

std::vector<AppRouter::Match> AppRouter::matchesFor(AppRoutes route, const QVariant& extra) {
    std::vector<const Node*> trail;
    std::vector<Match> result;
    if (!findPath(tree(), route, trail)) return result;
    QStringList paths;
    QStringList shells;
    for (const Node* node : trail) {
        if (!node->route) {
            // A shell yields no match of its own; its id is copied into the matches of the pages
            // that follow it on the trail.
            shells << node->shellId;
            continue;
        }
        paths << node->path;
        // paths holds only the pages so far, so each ancestor gets its own shorter location.
        Match match{*node->route, joinLocation(paths), {}, shells};
        // Only the target page carries the extra value; its ancestors have none.
        if (*node->route == route && acceptsExtra(route)) match.extra = extra;
        result.push_back(std::move(match));
    }
    return result;
}

bool AppRouter::go(const QString& requested) {
    const QString location = redirect(requested);
    const auto route = routeAt(location);
    if (!route) {
        qWarning().noquote() << "AppRouter: no route matches" << location;
        return false;
    }
    return goTo(*route);
}

bool AppRouter::goTo(AppRoutes route, const QVariant& extra) {
    // Checked before anything changes, so a refused call leaves the current stack as it was.
    if (requiresExtra(route) && !extra.isValid()) {
        qWarning().noquote() << "AppRouter: route" << approutes::routeName(route) << "needs its extra value";
        return false;
    }
    setMatches(matchesFor(route, extra));
    return true;
}

bool AppRouter::pushTo(AppRoutes route, const QVariant& extra) {
    if (requiresExtra(route) && !extra.isValid()) {
        qWarning().noquote() << "AppRouter: route" << approutes::routeName(route) << "needs its extra value";
        return false;
    }
    std::vector<Match> pushed = matchesFor(route, extra);
    if (pushed.empty()) return false;
    std::vector<Match> matches = m_matches;
    // The ancestors are left out, but the page brings its shell list along: profile pushed on
    // dashboard lands in the same main shell row, with no main page between them.
    matches.push_back(pushed.back());
    setMatches(std::move(matches));
    return true;
}

namespace {

std::optional<AppRoutes> knownRoute(routeenum::Route route) {
    const int number = static_cast<int>(route);
    // The number is checked before the conversion because an enum variable can hold a value that
    // no enumerator has.
    if (number < 0 || number >= static_cast<int>(approutes::all.size())) {
        qWarning().noquote() << "AppRouter: unknown route" << number;
        return std::nullopt;
    }
    return toAppRoute(route);
}

}  // namespace

bool AppRouter::goTo(routeenum::Route route, const QVariant& extra) {
    const auto known = knownRoute(route);
    // The right side runs only when the route is known, so the empty optional is never
    // dereferenced.
    return known && goTo(*known, extra);
}

bool AppRouter::pushTo(routeenum::Route route, const QVariant& extra) {
    const auto known = knownRoute(route);
    return known && pushTo(*known, extra);
}

bool AppRouter::goNamed(const QString& routeName, const QVariant& extra) {
    const auto route = approutes::fromRouteName(routeName);
    if (!route) {
        qWarning().noquote() << "AppRouter: unknown route name" << routeName;
        return false;
    }
    return goTo(*route, extra);
}

bool AppRouter::pushNamed(const QString& routeName, const QVariant& extra) {
    const auto route = approutes::fromRouteName(routeName);
    if (!route) {
        qWarning().noquote() << "AppRouter: unknown route name" << routeName;
        return false;
    }
    return pushTo(*route, extra);
}

bool AppRouter::pop() {
    if (!canPop()) return false;
    std::vector<Match> matches = m_matches;
    // Ancestors stacked by goTo become the way back: after changePassword comes profile, then
    // main. A shell row disappears with its last page.
    matches.pop_back();
    setMatches(std::move(matches));
    return true;
}

QString AppRouter::location() const {
    // A pushed page reports its own place in the tree, whatever pages lie beneath it.
    return m_matches.empty() ? QString() : m_matches.back().location;
}

QString AppRouter::currentRouteName() const {
    return m_matches.empty() ? QString() : approutes::routeName(m_matches.back().route);
}

QStringList AppRouter::pageChain() const {
    QStringList names;
    // Runs from the bottom page to the top one; shells do not appear.
    for (const Match& match : m_matches) names << approutes::routeName(match.route);
    return names;
}

QVariant AppRouter::currentExtra() const {
    return m_matches.empty() ? QVariant() : m_matches.back().extra;
}

void AppRouter::setMatches(std::vector<Match> matches) {
    // Must be compared before the move below, which overwrites the old list.
    const bool changed = matches != m_matches;
    m_matches = std::move(matches);
    // The model is updated before the signal, so a listener to locationChanged already finds the
    // new rows. It is applied even when the list is unchanged; only the signal is held back.
    m_stack->apply(rowsFor(m_matches, 0, m_matches.size(), 0));
    if (changed) emit locationChanged();
}
