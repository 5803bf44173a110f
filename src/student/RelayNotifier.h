#pragma once

#include <QObject>

namespace tallyhoop {

// Tells views that a relay's published state changed, so a banner or a join address can read it afresh. Lives on the
// main thread; the relay emits after the new value is readable.
class RelayNotifier : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void connectionStateChanged();
    void connectedStudentsChanged();
    void lastErrorChanged();
};

} // namespace tallyhoop
