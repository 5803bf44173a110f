#include "ui/LastInput.h"

#include <QCoreApplication>
#include <QEvent>

namespace tallyhoop {

LastInput::LastInput(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

bool LastInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        note(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        note(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void LastInput::note(bool byKeys)
{
    if (byKeys == m_byKeys) {
        return;
    }
    m_byKeys = byKeys;
    Q_EMIT byKeysChanged();
}

} // namespace tallyhoop
