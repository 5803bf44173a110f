#include "KeyboardSteps.h"

#include "ui/KeyOrigin.h"

#include <algorithm>
#include <iterator>

#include <QTest>
#include <qpa/qwindowsysteminterface.h>

namespace tallyhoop::test {
namespace {

// More stops than any screen has.
constexpr int kMostTabStops = 80;

} // namespace

void KeyboardSteps::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    m_harness.window()->requestActivate();
    QTest::keyClick(m_harness.window(), key, modifiers);
    m_harness.settle();
}

void KeyboardSteps::pressClosing(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    m_harness.keysMayLeave();
    press(key, modifiers);
}

void KeyboardSteps::holdReturn(int repeats)
{
    // X's key code for Return, which every key from the keyboard carries; moments far from those of QTest's keys.
    constexpr quint32 kReturnScanCode = 36;
    static ulong clock = 200000000;
    clock += 100000;
    ulong at = clock;
    QWindow* window = m_harness.window();
    const auto send = [&](QEvent::Type type) {
        QWindowSystemInterface::handleExtendedKeyEvent(window, at, type, Qt::Key_Return, Qt::NoModifier,
                                                       kReturnScanCode, Qt::Key_Return, 0, QStringLiteral("\r"));
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    window->requestActivate();
    send(QEvent::KeyPress);
    m_harness.settle();
    for (int repeat = 0; repeat < repeats; ++repeat) {
        at += 33;
        send(QEvent::KeyRelease);
        send(QEvent::KeyPress);
        m_harness.settle();
    }
    at += 33;
    send(QEvent::KeyRelease);
    m_harness.settle();
}

void KeyboardSteps::type(const QString& text)
{
    for (const QChar character : text) {
        QTest::keyClick(m_harness.window(), character.toLatin1());
    }
    m_harness.settle();
}

QQuickItem* KeyboardSteps::focused() const
{
    return m_harness.window()->activeFocusItem();
}

QString KeyboardSteps::focusedName() const
{
    const QQuickItem* item = focused();
    return item ? item->objectName() : QStringLiteral("<nothing>");
}

QQuickItem* KeyboardSteps::tabTo(const QString& name, bool backwards)
{
    // Keys the application placed on the item are not the teacher's until Tab brings them there: round the window.
    QQuickItem* const start = focused();
    if (start && start->objectName() == name && KeyOrigin::instance()->chosen(start)) {
        return start;
    }
    for (int stop = 0; stop < kMostTabStops; ++stop) {
        const QQuickItem* before = focused();
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QQuickItem* item = focused();
        if (item && item->objectName() == name) {
            return item;
        }
        // Round the window, or held where it was by a box that keeps the keys: Tab will not reach it.
        if (item == start || item == before) {
            return nullptr;
        }
    }
    return nullptr;
}

QStringList KeyboardSteps::exitsFrom(QQuickItem* item)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> ways[] = {
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
    };
    QStringList landed;
    for (const auto& [key, modifiers] : ways) {
        item->forceActiveFocus(Qt::TabFocusReason);
        m_harness.settle();
        press(key, modifiers);
        landed.append(focusedName());
    }
    return landed;
}

bool KeyboardSteps::showsFocusRing(const QQuickItem* item)
{
    if (!item) {
        return false;
    }
    // The item's own ring: declared in it (a ring may be drawn round the box the item sits in), or drawn on it. A ring
    // further down belongs to another control (a card's button, a list's row).
    QList<QQuickItem*> rings = item->findChildren<QQuickItem*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
    const QList<QQuickItem*> drawnOn = item->childItems();
    std::copy_if(drawnOn.begin(), drawnOn.end(), std::back_inserter(rings),
                 [](const QQuickItem* child) { return child->objectName() == QStringLiteral("focusRing"); });
    return std::any_of(rings.begin(), rings.end(),
                       [](const QQuickItem* ring) { return ring->isVisible() && ring->opacity() > 0; });
}

} // namespace tallyhoop::test
