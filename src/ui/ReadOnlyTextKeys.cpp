#include "ReadOnlyTextKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace tallyhoop {

ReadOnlyTextKeys::ReadOnlyTextKeys(QObject* parent) : QObject(parent)
{}

void ReadOnlyTextKeys::setTarget(QQuickItem* target)
{
    if (m_target == target) {
        return;
    }
    if (m_target) {
        m_target->removeEventFilter(this);
    }
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
    }
    Q_EMIT targetChanged();
}

bool ReadOnlyTextKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || watched != m_target || !m_target->property("readOnly").toBool()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
        return false;
    }
    // Unclaimed, the override goes on to the items around the box and then the shortcuts; the key itself still
    // reaches the box when no shortcut takes it (the arrows, Page Up and Down).
    event->ignore();
    return true;
}

} // namespace tallyhoop
