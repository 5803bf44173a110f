#include "ui/LastInput.h"

#include "ui/ApplicationWide.h"

#include <QCoreApplication>
#include <QEvent>

namespace tallyhoop {

LastInput::LastInput(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

LastInput* LastInput::instance()
{
    return applicationWide<LastInput>();
}

LastInput* LastInput::create(QQmlEngine*, QJSEngine*)
{
    return applicationWideForQml<LastInput>();
}

namespace {

// Made as the application starts, so that the first press is known before any view asks.
void watchFromTheStart()
{
    LastInput::instance();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFromTheStart)

bool LastInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // A key a shortcut takes (Escape in a dialog, a default action) arrives only as its override.
    case QEvent::ShortcutOverride:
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
