/*
 * Resolves slash-separated name paths to objects in the application's Quick windows. parse splits
 * the text into an optional window name and a list of name/index steps. locate searches for each
 * step beneath the object the previous step found, and for the first step beneath the chosen
 * windows. The search uses walk, a breadth-first traversal over both object children and visual
 * children from childrenOf, with a seen set so an object reachable both ways is visited once. At
 * each step, shown objects take precedence over hidden ones, and the step's index picks among
 * them.
 */
#include "ItemPath.h"

#include "app/TallyhoopApp.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

namespace tallyhoop::e2e {

namespace {

// Short names map to window titles; any other name passes through as a literal title, so
// "Settings" also finds the settings window.
QString titleFor(const QString& name)
{
    if (name == QStringLiteral("control")) {
        return QLatin1String(TallyhoopApp::kControlPanelTitle);
    }
    if (name == QStringLiteral("display")) {
        return QLatin1String(TallyhoopApp::kGameDisplayTitle);
    }
    if (name == QStringLiteral("settings")) {
        return QStringLiteral("Settings");
    }
    if (name == QStringLiteral("report")) {
        return QStringLiteral("Report a Problem");
    }
    if (name == QStringLiteral("rating")) {
        return QStringLiteral("Rate Tallyhoop");
    }
    return name;
}

// An item's accessibility name, where the view gives it a dotted identifier ("lobby.pin") instead of an objectName.
bool hasAccessibleName(QObject* object, const QString& name)
{
    // Only dotted names on Quick items are checked against the accessibility name, so plain names
    // never query the accessible interface.
    if (!name.contains(u'.') || !qobject_cast<QQuickItem*>(object)) {
        return false;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible && accessible->text(QAccessible::Name) == name;
}

// Every object under `root` named `name`, breadth first.
QList<QObject*> named(QObject* root, const QString& name)
{
    QList<QObject*> found;
    walk(root, [&](QObject* object) {
        // The root is excluded so that a step never matches the object the previous step already
        // found.
        if (object != root && (object->objectName() == name || hasAccessibleName(object, name))) {
            found.append(object);
        }
        // Returning false keeps the walk going, so every match is collected rather than only the
        // first.
        return false;
    });
    return found;
}

} // namespace

QList<QObject*> childrenOf(QObject* object)
{
    // An object may sit in both the object and visual child lists; walk's seen set drops the
    // repeat.
    QList<QObject*> children = object->children();
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        const auto visual = item->childItems();
        for (QQuickItem* child : visual) {
            children.append(child);
        }
    }
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
        // The content item is appended explicitly so that a walk starting at a window reaches its
        // item tree.
        children.append(window->contentItem());
    }
    return children;
}

void walk(QObject* root, const std::function<bool(QObject*)>& visit)
{
    QSet<QObject*> seen;
    QList<QObject*> queue{root};
    while (!queue.isEmpty()) {
        QObject* object = queue.takeFirst();
        // Null entries are skipped, and an object reached a second time through the other tree is
        // not visited again.
        if (!object || seen.contains(object)) {
            continue;
        }
        seen.insert(object);
        // A true result ends the whole walk, not just this branch.
        if (visit(object)) {
            return;
        }
        queue.append(childrenOf(object));
    }
}

bool isShown(const QObject* object)
{
    if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
        // An item with no window counts as hidden, as does a visible item in a hidden window.
        return item->window() && item->isVisible() && item->window()->isVisible();
    }
    // Popups, dialogs and menus are no items; they say whether they are open.
    const QVariant visible = object->property("visible");
    // An object with no "visible" property counts as hidden.
    return visible.isValid() && visible.toBool();
}

QQuickWindow* windowNamed(const QList<QQuickWindow*>& windows, const QString& name)
{
    const QString title = titleFor(name);
    for (QQuickWindow* window : windows) {
        if (window->title() == title) {
            return window;
        }
    }
    return nullptr;
}

std::optional<ItemPath> ItemPath::parse(const QString& text)
{
    // A step is an identifier that may contain dots and dashes, optionally followed by a decimal
    // index, e.g. "lobby.pin[2]" gives name "lobby.pin" and index 2.
    static const QRegularExpression step(QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_.-]*)(?:\[(\d+)\])?$)"));
    ItemPath path;
    QString rest = text;
    // Only the first colon splits, e.g. "display:board/cell[3]" gives window "display" and steps
    // board[0], cell[3]; a later colon stays in a step and fails the pattern.
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        path.window = rest.left(colon);
        rest = rest.mid(colon + 1);
    }
    // Empty text or a doubled slash yields an empty part, which fails the pattern, so parse
    // returns nothing.
    for (const QString& part : rest.split(u'/')) {
        const QRegularExpressionMatch match = step.match(part);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        path.steps.append({match.captured(1), match.captured(2).isEmpty() ? 0 : match.captured(2).toInt()});
    }
    return path;
}

QObject* ItemPath::locate(const QList<QQuickWindow*>& windows) const
{
    QList<QObject*> roots;
    if (!window.isEmpty()) {
        // An unknown window name leaves no roots, so the first step finds nothing and locate
        // returns null.
        if (QQuickWindow* only = windowNamed(windows, window)) {
            roots.append(only);
        }
    } else {
        // The Control Panel is searched first, so its matches come before those of other windows.
        if (QQuickWindow* control = windowNamed(windows, QStringLiteral("control"))) {
            roots.append(control);
        }
        for (QQuickWindow* other : windows) {
            if (!roots.contains(other)) {
                roots.append(other);
            }
        }
    }
    QObject* current = nullptr;
    for (const Step& step : steps) {
        QList<QObject*> found;
        if (current) {
            found = named(current, step.name);
        } else {
            for (QObject* root : roots) {
                found.append(named(root, step.name));
            }
        }
        QList<QObject*> shown;
        for (QObject* object : found) {
            if (isShown(object)) {
                shown.append(object);
            }
        }
        // Hidden matches count only when none is shown. For example, with three matches of which
        // only the second is visible, index 0 picks the second and index 1 returns null.
        const QList<QObject*>& candidates = shown.isEmpty() ? found : shown;
        if (step.index >= candidates.size()) {
            return nullptr;
        }
        current = candidates.at(step.index);
    }
    return current;
}

} // namespace tallyhoop::e2e
