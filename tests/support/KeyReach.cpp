#include "KeyReach.h"

#include "KeyPlace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtCore/private/qobject_p.h>

#include <algorithm>

namespace tallyhoop::test {
namespace {

// More stops than any screen has: a walk this long has gone past its start without coming back to it.
constexpr int kMostTabStops = 300;
// How long a stop may take to scroll into view.
constexpr int kStopSettleMs = 1000;

bool shown(const QQuickItem* item)
{
    return item->isVisible() && item->isEnabled() && item->width() > 0 && item->height() > 0;
}

QString nameOf(const QObject* object, const QQuickItem* placed)
{
    if (!object->objectName().isEmpty()) {
        return object->objectName();
    }
    QString name = QString::fromUtf8(object->metaObject()->className());
    for (const QQuickItem* around = placed; around; around = around->parentItem()) {
        if (around != object && !around->objectName().isEmpty()) {
            return name + QStringLiteral(" in ") + around->objectName();
        }
    }
    return name;
}

QString nameOf(const QQuickItem* item)
{
    return nameOf(item, item);
}

// Every visible item under `root`, itself included. From the content item that takes in the popups too: they hang
// under the overlay, one of its children.
QList<QQuickItem*> itemsUnder(QQuickItem* root)
{
    QList<QQuickItem*> items;
    QList<QQuickItem*> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (!item->isVisible()) {
            continue;
        }
        items.append(item);
        queue.append(item->childItems());
    }
    return items;
}

bool isPopupItem(const QQuickItem* item)
{
    return item->inherits("QQuickPopupItem");
}

QQuickItem* popupItemAround(QQuickItem* item)
{
    for (QQuickItem* around = item; around; around = around->parentItem()) {
        if (isPopupItem(around)) {
            return around;
        }
    }
    return nullptr;
}

// Where clicks land now: in the popup that has the keys (the keys leave a popup only as it closes), else in the
// topmost open modal popup (it stops clicks on everything under it), else anywhere in the window.
QQuickItem* clickScope(QQuickWindow* window, QQuickItem* focused)
{
    if (QQuickItem* popup = focused ? popupItemAround(focused) : nullptr) {
        return popup;
    }
    QQuickItem* topModal = nullptr;
    for (QQuickItem* item : itemsUnder(window->contentItem())) {
        const QObject* popup = item->parent();
        if (isPopupItem(item) && popup && popup->property("modal").toBool() &&
            (!topModal || item->z() >= topModal->z())) {
            topModal = item;
        }
    }
    return topModal ? topModal : window->contentItem();
}

bool takesClicks(const QQuickItem* item)
{
    // A menu's items answer the arrows and Return of their open menu; the menu bar's menus open by their Alt keys.
    if (item->inherits("QQuickMenuItem") || item->inherits("QQuickMenuBarItem")) {
        return false;
    }
    if (item->inherits("QQuickMouseArea")) {
        return item->property("acceptedButtons").toInt() != Qt::NoButton;
    }
    return item->inherits("QQuickAbstractButton");
}

bool isPushButton(const QQuickItem* item)
{
    return item->inherits("QQuickAbstractButton") && !item->inherits("QQuickMenuItem") &&
           !item->inherits("QQuickSwitch") && !item->inherits("QQuickCheckBox") &&
           !item->inherits("QQuickRadioButton") && !item->inherits("QQuickTabButton") &&
           !item->inherits("QQuickItemDelegate");
}

// Items that are one Tab stop together while the arrows walk between them (a grid of tiles) each name their group in
// the property `arrowKeysGroup`: Tab reaches one of them, whichever holds the group's keys, and the group's own tests
// show that the arrows reach the rest.
QObject* arrowKeysGroupOf(const QQuickItem* item)
{
    return item->property("arrowKeysGroup").value<QObject*>();
}

void letEventsRun()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// While one lives, QML reacts to no signal but a key handler's (`Keys.on…`): no signal handler, no `Connections`, no
// binding. Return is pressed for real, so a button's own key handler runs and calls `clicked()`, which the walk counts
// through a plain connection; what the screen would do about that click (a handler deleting a deck, closing a dialog,
// opening a popup) never runs, so every button can be pressed in turn and the screen is the same after the walk.
// Reactions in C++ (a dialog button box closing its dialog) still happen.
class MutedQmlReactions
{
public:
    MutedQmlReactions()
    {
        s_forward = QAbstractDeclarativeData::signalEmitted;
        QAbstractDeclarativeData::signalEmitted = &MutedQmlReactions::emitted;
    }
    ~MutedQmlReactions() { QAbstractDeclarativeData::signalEmitted = s_forward; }
    MutedQmlReactions(const MutedQmlReactions&) = delete;
    MutedQmlReactions& operator=(const MutedQmlReactions&) = delete;

private:
    static void emitted(QAbstractDeclarativeData* data, QObject* sender, int signal, void** arguments)
    {
        if (sender->inherits("QQuickKeysAttached") || QThread::currentThread() != qApp->thread()) {
            s_forward(data, sender, signal, arguments);
        }
    }

    static inline void (*s_forward)(QAbstractDeclarativeData*, QObject*, int, void**) = nullptr;
};

class Walker
{
public:
    Walker(QQuickWindow* window, const QSet<QString>& allowed) : m_window(window), m_allowed(allowed) {}

    KeyWalk walk()
    {
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window)) {
            m_result.traps.append(QStringLiteral("the window never takes the keys"));
            return m_result;
        }
        QPointer<QQuickItem> start = focused();
        const QVariant startReason = start ? start->property("focusReason") : QVariant();
        // Found before the walk moves the keys: a popup that has them keeps them until it closes.
        QQuickItem* scope = clickScope(m_window, start);

        walkTab();
        for (const Met& stop : m_stops) {
            m_result.stops.append(stop.name);
        }
        walkBacktab();
        noteWhatTabMissed(scope);
        pressReturnOnButtons();

        if (start) {
            start->forceActiveFocus(startReason.isValid() ? Qt::FocusReason(startReason.toInt())
                                                          : Qt::OtherFocusReason);
        } else {
            dropKeys();
        }
        letEventsRun();
        return m_result;
    }

private:
    // An item the walk met, kept by what names it too: a long list or grid destroys the rows scrolled out of sight
    // and makes them anew as they come back, so a row met again may be another item in the same place.
    struct Met
    {
        QPointer<QQuickItem> item;
        QString place;
        QString name;
    };

    // The item with the keys; null for none (the window's content item holds them when no item does).
    QQuickItem* focused() const
    {
        QQuickItem* item = m_window->activeFocusItem();
        return item == m_window->contentItem() ? nullptr : item;
    }

    void note(QStringList& list, const QString& name)
    {
        if (!m_allowed.contains(name) && !list.contains(name)) {
            list.append(name);
        }
    }

    void trap(const QString& what) { note(m_result.traps, what); }

    // Whether the item is inside a form box that types Tab as a character (its `typesTabs`).
    static bool typesTabs(const QQuickItem* item)
    {
        for (; item; item = item->parentItem()) {
            if (item->property("typesTabs").toBool()) {
                return true;
            }
        }
        return false;
    }

    // Tab (Shift+Tab when `backwards`) until the keys come round to the first item it reached, noting each stop in
    // `stops`. An item that keeps the keys is a trap: the walk notes it and goes on from the item after it in the
    // window's focus chain, so one trap does not hide the next.
    void walkRound(bool backwards, QList<Met>& stops)
    {
        const QString key = backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
        // Held weakly: a list that rebuilds its rows as the keys move deletes the row they left.
        QPointer<QQuickItem> at = focused();
        for (int pressed = 0; pressed < kMostTabStops; ++pressed) {
            const QVariant textBefore = at ? at->property("text") : QVariant();
            const Qt::KeyboardModifiers shift = backwards ? Qt::ShiftModifier : Qt::NoModifier;
            const Qt::Key tab = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
            if (typesTabs(at)) {
                // A box whose text holds tabs is left by Ctrl+Tab; it is a trap only if that fails too.
                QTest::keyClick(m_window, tab, shift | Qt::ControlModifier);
                letEventsRun();
            } else {
                QTest::keyClick(m_window, tab, shift);
                letEventsRun();
            }
            QQuickItem* reached = focused();
            if (!reached) {
                // With no item holding the keys before, nothing here takes them, and whatever takes a click is
                // found unreached below.
                if (at) {
                    trap(QStringLiteral("%1 from %2 leads nowhere").arg(key, nameOf(at)));
                }
                return;
            }
            if (reached == at) {
                const bool typed = at->property("text") != textBefore;
                QQuickItem* next = at->nextItemInFocusChain(!backwards);
                const bool elsewhere = next && next != at && next != m_window->contentItem();
                if (!typed && !elsewhere) {
                    // The only stop there is: the key came round to it at once.
                    if (stops.isEmpty()) {
                        stopAt(at, stops);
                    }
                    return;
                }
                trap(typed       ? QStringLiteral("%1 eats %2").arg(nameOf(at), key)
                     : backwards ? QStringLiteral("%1 keeps the keys on %2").arg(nameOf(at), key)
                                 : QStringLiteral("%1 keeps the keys").arg(nameOf(at)));
                if (indexOf(stops, at) < 0) {
                    stopAt(at, stops);
                }
                if (!elsewhere) {
                    return;
                }
                next->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                letEventsRun();
                reached = focused();
                if (!reached || reached == at) {
                    return;
                }
            }
            const qsizetype seen = indexOf(stops, reached);
            if (seen == 0) {
                return;
            }
            if (seen > 0) {
                // The keys go round a loop that leaves out where they started.
                trap(QStringLiteral("%1 never comes back to %2").arg(key, stops.first().name));
                return;
            }
            stopAt(reached, stops);
            if (!backwards) {
                noteIfUnseen(reached);
            }
            at = reached;
        }
        trap(QStringLiteral("%1 never comes back to %2 within %3 stops")
                 .arg(key, stops.isEmpty() ? QStringLiteral("its start") : stops.first().name)
                 .arg(kMostTabStops));
    }

    void walkTab() { walkRound(false, m_stops); }

    // A stop must show where the keys are: in view, ring showing. A scroll that brings it into view may still run.
    void noteIfUnseen(QQuickItem* item)
    {
        const QPointer<QQuickItem> stop(item);
        QString fault = itemOutOfPlace(m_window, item, nullptr);
        if (!fault.isEmpty()) {
            (void)QTest::qWaitFor(
                [&] {
                    fault = stop ? itemOutOfPlace(m_window, stop, nullptr) : QString();
                    return fault.isEmpty();
                },
                kStopSettleMs);
        }
        if (!fault.isEmpty()) {
            note(m_result.unseen, fault);
        }
    }

    // Shift+Tab from the first stop Tab reached, round the window back to it: it must stop where Tab stopped, no more
    // and no fewer.
    void walkBacktab()
    {
        if (m_stops.isEmpty() || !m_stops.first().item) {
            return;
        }
        m_stops.first().item->forceActiveFocus(Qt::TabFocusReason);
        letEventsRun();
        if (focused() != m_stops.first().item) {
            return;
        }
        QList<Met> back;
        walkRound(true, back);
        for (const Met& stop : back) {
            if (indexOf(m_stops, stop) < 0) {
                trap(QStringLiteral("Shift+Tab stops on %1, Tab never does").arg(stop.name));
            }
        }
        for (const Met& stop : m_stops) {
            if (indexOf(back, stop) < 0) {
                trap(QStringLiteral("Shift+Tab never stops on %1").arg(stop.name));
            }
        }
    }

    // The item's place in the window: the names (or classes) of it and of every item around it.
    static QString placeOf(const QQuickItem* item)
    {
        QStringList path;
        for (const QQuickItem* around = item; around; around = around->parentItem()) {
            path.append(around->objectName().isEmpty() ? QString::fromUtf8(around->metaObject()->className())
                                                       : around->objectName());
        }
        return path.join(u'/');
    }

    static bool sameItem(const Met& met, const QQuickItem* item)
    {
        return met.item ? met.item == item : met.place == placeOf(item);
    }

    static qsizetype indexOf(const QList<Met>& stops, const QQuickItem* item)
    {
        for (qsizetype index = 0; index < stops.size(); ++index) {
            if (sameItem(stops[index], item)) {
                return index;
            }
        }
        return -1;
    }

    // The same stop met by another walk: the same item, or one in its place and named alike.
    static qsizetype indexOf(const QList<Met>& stops, const Met& met)
    {
        for (qsizetype index = 0; index < stops.size(); ++index) {
            const bool same =
                stops[index].item && met.item ? stops[index].item == met.item : stops[index].place == met.place;
            if (same) {
                return index;
            }
        }
        return -1;
    }

    // Tab gives the keys to an item that takes them from Tab; a focus scope among them (a list) hands them on to the
    // item inside it that holds its focus (its current row), which is where they land. Both are reached.
    void stopAt(QQuickItem* item, QList<Met>& stops)
    {
        stops.append({item, placeOf(item), nameOf(item)});
        for (QQuickItem* around = item; around; around = around->parentItem()) {
            if (around == item || (around->hasActiveFocus() && takesKeys(around))) {
                m_reached.append({around, placeOf(around), {}});
                if (QObject* group = arrowKeysGroupOf(around)) {
                    m_groupsReached.insert(group);
                }
            }
        }
    }

    bool reachedByTab(const QQuickItem* item) const
    {
        for (const QQuickItem* around = item; around; around = around->parentItem()) {
            QObject* group = arrowKeysGroupOf(around);
            if ((group && m_groupsReached.contains(group)) ||
                std::any_of(m_reached.begin(), m_reached.end(),
                            [&](const Met& met) { return sameItem(met, around); })) {
                return true;
            }
        }
        return false;
    }

    void noteWhatTabMissed(QQuickItem* scope)
    {
        for (QQuickItem* item : itemsUnder(scope)) {
            if (!shown(item) || reachedByTab(item)) {
                continue;
            }
            if (takesClicks(item)) {
                note(m_result.withoutKeys, nameOf(item));
            }
            // A tap handler belongs to the item it sits in.
            for (QObject* child : item->children()) {
                if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()) {
                    note(m_result.withoutKeys, nameOf(child, item));
                }
            }
        }
    }

    // Return on every push button Tab stopped on, with the keys put there by Tab from the stop before it (or Shift+Tab
    // from the one after): a button takes Return only where the teacher moved the keys onto it, and none where the
    // application placed them.
    void pressReturnOnButtons()
    {
        const qsizetype count = m_stops.size();
        for (qsizetype index = 0; index < count; ++index) {
            QQuickItem* button = m_stops.at(index).item.data();
            if (!button || !m_window->isVisible() || !shown(button) || !isPushButton(button)) {
                continue;
            }
            tabOnto(button, m_stops.at((index + count - 1) % count).item.data(), Qt::Key_Tab);
            tabOnto(button, m_stops.at((index + 1) % count).item.data(), Qt::Key_Backtab);
            // A stop that can no longer take the keys (a row a long list has scrolled away and is letting go of) is
            // one of many alike, and the ones still shown are pressed.
            if (focused() != button) {
                continue;
            }
            const QString name = nameOf(button);
            QSignalSpy clicked(button, SIGNAL(clicked()));
            {
                const MutedQmlReactions muted;
                QTest::keyClick(m_window, Qt::Key_Return);
            }
            letEventsRun();
            if (clicked.isEmpty()) {
                note(m_result.deafToReturn, name);
            }
        }
    }

    // The keys to `target` by `key` (Tab or Shift+Tab) from `from`, unless they are there already.
    void tabOnto(QQuickItem* target, QQuickItem* from, Qt::Key key)
    {
        if (focused() == target || !from || !shown(from)) {
            return;
        }
        from->forceActiveFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        letEventsRun();
        QTest::keyClick(m_window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        letEventsRun();
    }

    // Leaves no item with the keys, as the walk found the window.
    void dropKeys()
    {
        for (int scope = 0; scope < kMostTabStops; ++scope) {
            QQuickItem* item = focused();
            if (!item) {
                return;
            }
            item->setFocus(false);
            if (focused() == item) {
                return;
            }
        }
    }

    QQuickWindow* m_window;
    const QSet<QString>& m_allowed;
    QList<Met> m_stops;
    QList<Met> m_reached;
    QSet<QObject*> m_groupsReached;
    KeyWalk m_result;
};

} // namespace

QString KeyWalk::describe() const
{
    QStringList lines;
    if (!withoutKeys.isEmpty()) {
        lines.append(QStringLiteral("take a click, Tab never reaches them: ") + withoutKeys.join(QStringLiteral(", ")));
    }
    if (!deafToReturn.isEmpty()) {
        lines.append(QStringLiteral("Tab reaches them, Return does not press them: ") +
                     deafToReturn.join(QStringLiteral(", ")));
    }
    if (!traps.isEmpty()) {
        lines.append(QStringLiteral("Tab traps: ") + traps.join(QStringLiteral(", ")));
    }
    if (!unseen.isEmpty()) {
        lines.append(QStringLiteral("Tab stops where the keys can't be seen: ") + unseen.join(QStringLiteral("; ")));
    }
    return lines.join(u'\n');
}

KeyWalk walkKeys(QQuickWindow* window, const QSet<QString>& allowed)
{
    const UnguardedKeys walking;
    return Walker(window, allowed).walk();
}

} // namespace tallyhoop::test
