#include "KeyboardSteps.h"

#include <QTest>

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
    const QQuickItem* start = focused();
    for (int stop = 0; stop < kMostTabStops; ++stop) {
        QQuickItem* item = focused();
        if (item && item->objectName() == name) {
            return item;
        }
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        // Round the window, or held where it was by a box that keeps the keys: Tab will not reach it.
        if (focused() == start || focused() == item) {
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
    const auto* ring = item ? item->findChild<QQuickItem*>(QStringLiteral("focusRing")) : nullptr;
    return ring && ring->isVisible();
}

} // namespace tallyhoop::test
