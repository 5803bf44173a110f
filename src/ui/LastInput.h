#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tallyhoop {

// Whether the teacher's last press was a key rather than a click or a touch, for QML: keys a popup's going hands
// back show their ring where a key closed it (Escape, Return on "Done"), and none where a click did. It watches every
// press the application takes from the moment the application starts (a key a shortcut takes included); one lives per
// application, shared by every QML engine.
class LastInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool byKeys READ byKeys NOTIFY byKeysChanged)

public:
    // The application's one instance, made with it.
    static LastInput* instance();
    static LastInput* create(QQmlEngine*, QJSEngine*);

    bool byKeys() const { return m_byKeys; }

Q_SIGNALS:
    void byKeysChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T> friend T* applicationWide();
    explicit LastInput(QObject* parent);

    void note(bool byKeys);

    bool m_byKeys = false;
};

} // namespace tallyhoop
