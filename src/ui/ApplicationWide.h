#pragma once

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

namespace tallyhoop {

// The one object of `T` of the whole application: made on the first call, as a child of the application, for a watcher
// of every event (which must see them from the start, before any view asks) that every QML engine shares.
template <typename T> T* applicationWide()
{
    static QPointer<T> object;
    if (!object) {
        object = new T(QCoreApplication::instance());
    }
    return object;
}

// The same, handed to a QML engine as its singleton without the engine taking it over.
template <typename T> T* applicationWideForQml()
{
    T* object = applicationWide<T>();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace tallyhoop
