#include "app/AltKeyFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tallyhoop {

namespace {

bool isTextField(const QObject* object)
{
    return object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit");
}

} // namespace

AltKeyFilter::AltKeyFilter(QObject* parent) : QObject(parent)
{}

bool AltKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) || key->text().isEmpty() || !isTextField(watched)) {
        return false;
    }
    // The same key without its text: the field still handles it as a key (or leaves it to its parents), types nothing.
    QKeyEvent textless(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count(), key->device());
    textless.setAccepted(key->isAccepted());
    QCoreApplication::sendEvent(watched, &textless);
    key->setAccepted(textless.isAccepted());
    return true;
}

} // namespace tallyhoop
