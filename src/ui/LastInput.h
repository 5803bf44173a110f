#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// Whether the teacher's last press was a key rather than a click or a touch, for QML: keys a popup's going hands
// back show their ring where a key closed it (Escape, Return on "Done"), and none where a click did. It watches every
// press the application takes from the moment it is first asked.
class LastInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool byKeys READ byKeys NOTIFY byKeysChanged)

public:
    explicit LastInput(QObject* parent = nullptr);

    bool byKeys() const { return m_byKeys; }

Q_SIGNALS:
    void byKeysChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note(bool byKeys);

    bool m_byKeys = false;
};

} // namespace tallyhoop
