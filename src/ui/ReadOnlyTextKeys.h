#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// Lets the window's shortcuts (Escape, Return, a dialog's close) work while a read-only text box has the keys. Qt's
// text edit claims every shortcut key while it is read-only, so with the keys in such a box Escape closed nothing and
// Return pressed no default button. The box keeps the two shortcuts it answers itself: copy and select all.
class ReadOnlyTextKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The text edit (a TextArea); it is watched only while its `readOnly` is true.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit ReadOnlyTextKeys(QObject* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

Q_SIGNALS:
    void targetChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_target;
};

} // namespace tallyhoop
