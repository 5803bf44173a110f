#include "KeyPlace.h"

#include "KeyboardSteps.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRectF>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tallyhoop::test {
namespace {

// A rounding pixel at a clipping edge is no cut.
constexpr qreal kEdgeSlack = 1.0;
// How long keys that moved by a deferred step (a call queued for later, a scroll's animation) may take to settle
// where they go; keys in place are seen at once.
constexpr int kKeysSettleMs = 2000;
// Keys a failure names: the last ones pressed before the look.
constexpr qsizetype kKeysNamed = 12;

bool isTextBox(const QQuickItem* item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// An open menu's item (or a list's row in a popup) shows where the keys are by its highlight, not by a ring.
bool showsHighlight(const QQuickItem* item)
{
    const QVariant highlighted = item->property("highlighted");
    return highlighted.isValid() && highlighted.toBool();
}

// An open menu whose every entry is disabled (the game's menu over a sheet that holds the game back) has nothing to
// highlight: the keys stay on the menu itself, as on any desktop, until Escape closes it. The menu is asked for its
// entries: they are its content, not children of the item that holds the keys.
bool menuWithNothingToChoose(const QQuickItem* item)
{
    QObject* menu = item->inherits("QQuickPopupItem") ? item->parent() : nullptr;
    if (!menu || !menu->inherits("QQuickMenu")) {
        return false;
    }
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        if (entry && entry->property("highlighted").isValid() && entry->isVisible() && entry->isEnabled()) {
            return false;
        }
    }
    return true;
}

// A control whose style draws where the keys are (a stock button or switch) has no ring of ours to show.
bool styleShowsFocus(const QQuickItem* item)
{
    const QVariant visualFocus = item->property("visualFocus");
    return visualFocus.isValid() && visualFocus.toBool() && !item->findChild<QQuickItem*>(QStringLiteral("focusRing"));
}

// The Tab stop that handed the keys on to `item` (a list to its current row), or null.
const QQuickItem* stopAround(const QQuickItem* item)
{
    for (const QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (around->hasActiveFocus() && takesKeys(around)) {
            return around;
        }
    }
    return nullptr;
}

bool transparent(const QQuickItem* item)
{
    for (const QQuickItem* around = item; around; around = around->parentItem()) {
        if (around->opacity() <= 0) {
            return true;
        }
    }
    return false;
}

// The part of the window where the item can be seen: the window cut by every clipping item around it.
QRectF visibleArea(QQuickWindow* window, const QQuickItem* item)
{
    QRectF area(0, 0, window->width(), window->height());
    for (const QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (around->clip()) {
            area &= around->mapRectToScene(QRectF(0, 0, around->width(), around->height()));
        }
    }
    return area;
}

// Whether as much of the item shows as the area can hold: the whole of it when it fits.
bool inView(QQuickWindow* window, const QQuickItem* item)
{
    const QRectF placed = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF area = visibleArea(window, item);
    const QRectF seen = placed & area;
    return seen.width() + kEdgeSlack >= std::min(placed.width(), area.width()) &&
           seen.height() + kEdgeSlack >= std::min(placed.height(), area.height()) && !seen.isEmpty();
}

// The window a shortcut (or an action with one) serves: the window of the item it was declared in, else the window
// that had the keys when it fired.
QQuickWindow* windowOf(QObject* shortcut)
{
    for (QObject* around = shortcut; around; around = around->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(around); item && item->window()) {
            return item->window();
        }
        if (auto* window = qobject_cast<QQuickWindow*>(around)) {
            return window;
        }
    }
    return qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
}

} // namespace

bool takesKeys(const QQuickItem* item)
{
    if (item->activeFocusOnTab()) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus) != 0;
}

QString describeItem(const QQuickItem* item)
{
    if (!item) {
        return QStringLiteral("<nothing>");
    }
    if (!item->objectName().isEmpty()) {
        return item->objectName();
    }
    const QString name = QString::fromUtf8(item->metaObject()->className());
    for (const QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (!around->objectName().isEmpty()) {
            return name + QStringLiteral(" in ") + around->objectName();
        }
    }
    return name;
}

QString itemOutOfPlace(QQuickWindow* window, const QQuickItem* item, const QQuickItem* screenRoot)
{
    if (!item || item == window->contentItem()) {
        return QStringLiteral("no item holds the keys");
    }
    const QString name = describeItem(item);
    if (item == screenRoot) {
        return QStringLiteral("the keys are on the screen's bare root %1").arg(name);
    }
    if (!item->isVisible() || transparent(item) || item->width() <= 0 || item->height() <= 0) {
        return QStringLiteral("%1 holds the keys but is not shown").arg(name);
    }
    if (!item->isEnabled()) {
        return QStringLiteral("%1 holds the keys but is disabled").arg(name);
    }
    if (menuWithNothingToChoose(item)) {
        return {};
    }
    const bool textBox = isTextBox(item);
    const QQuickItem* stop = takesKeys(item) || textBox ? item : stopAround(item);
    if (!stop) {
        return QStringLiteral("%1 holds the keys but is no control Tab stops on").arg(name);
    }
    if (!inView(window, item)) {
        return QStringLiteral("%1 holds the keys out of view").arg(name);
    }
    const bool marked = KeyboardSteps::showsFocusRing(item) || showsHighlight(item) || styleShowsFocus(item) ||
                        KeyboardSteps::showsFocusRing(stop);
    if (!textBox && !marked) {
        return QStringLiteral("%1 holds the keys with no ring").arg(name);
    }
    return {};
}

QString keysOutOfPlace(QQuickWindow* window, const QQuickItem* screenRoot)
{
    return itemOutOfPlace(window, window->activeFocusItem(), screenRoot);
}

KeyGuard::KeyGuard()
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyGuard::~KeyGuard()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool KeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (UnguardedKeys::active()) {
        return QObject::eventFilter(watched, event);
    }
    // A key reaches its window first, then the items the window hands it to: the window's arrival is the key. A key a
    // shortcut takes (a game key, a default action, Escape in a dialog or a menu) never arrives as a key press: the
    // shortcut's own event is that key.
    if (event->type() == QEvent::KeyPress) {
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            note(window, static_cast<QKeyEvent*>(event));
        }
    } else if (event->type() == QEvent::Shortcut) {
        if (QQuickWindow* window = windowOf(watched)) {
            note(window, static_cast<QShortcutEvent*>(event)->key().toString());
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyGuard::note(QQuickWindow* window, const QKeyEvent* key)
{
    const bool typed = !key->text().isEmpty() && key->text().front().isPrint() &&
                       (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
    note(window, typed ? key->text() : QKeySequence(key->keyCombination()).toString());
}

void KeyGuard::note(QQuickWindow* window, const QString& key)
{
    m_keys.append(key);
    if (m_keys.size() > kKeysNamed) {
        m_keys.removeFirst();
    }
    if (!m_windows.contains(window)) {
        m_windows.append(window);
    }
}

void KeyGuard::forget()
{
    m_windows.clear();
    m_keys.clear();
    m_mayLeave = false;
}

void KeyGuard::look(const QQuickItem* screenRoot)
{
    const QList<QPointer<QQuickWindow>> windows = std::exchange(m_windows, {});
    const std::string keys = std::exchange(m_keys, {}).join(u' ').toStdString();
    if (std::exchange(m_mayLeave, false)) {
        return;
    }
    for (const QPointer<QQuickWindow>& window : windows) {
        if (!window || !window->isVisible()) {
            ADD_FAILURE() << "a window closed after the keys " << keys
                          << " (a step that closes it on purpose says so first)";
            continue;
        }
        const QQuickItem* root = screenRoot && screenRoot->window() == window ? screenRoot : nullptr;
        QString fault = keysOutOfPlace(window, root);
        if (!fault.isEmpty()) {
            (void)QTest::qWaitFor(
                [&] {
                    fault = window ? keysOutOfPlace(window, root) : QString();
                    return fault.isEmpty();
                },
                kKeysSettleMs);
        }
        if (!fault.isEmpty()) {
            const QString where =
                window->title().isEmpty() ? QString() : QStringLiteral(" in \"%1\"").arg(window->title());
            ADD_FAILURE() << "after the keys " << keys << where.toStdString() << ": " << fault.toStdString();
        }
    }
}

} // namespace tallyhoop::test
