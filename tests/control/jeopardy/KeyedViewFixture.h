#pragma once

#include "ControlViewFixture.h"

#include "app/KeyActionRegistry.h"

#include <QTest>

namespace tallyhoop::test {

// The Control Panel's views on the real services together with the application's shortcut keys, which the live
// screens take over while they are shown. Keys are pressed on the real window, as a teacher's keyboard does.
class KeyedViewFixture : public ControlViewFixture
{
protected:
    KeyedViewFixture() { makeServices(keys.get()); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        harness.window()->requestActivate();
        QTest::keyClick(harness.window(), key, modifiers);
        harness.settle();
    }
    void typeText(const QString& text)
    {
        for (const QChar character : text) {
            QTest::keyClick(harness.window(), character.toLatin1());
        }
        harness.settle();
    }
    template <typename T> T* child(const QString& name) const { return qobject_cast<T*>(harness.findObject(name)); }

    std::unique_ptr<KeyActionRegistry> keys = std::make_unique<KeyActionRegistry>();
};

} // namespace tallyhoop::test
