#pragma once

#include "display/DisplayServices.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace tallyhoop {

class StudentRelay;

// Calls back when what a join address is made of may have changed. Main thread only.
//
// `joinInputs`: the room token, the PIN, the network mode, the relay host, and the relay's state and room (its
// announcement comes with the state); neither the LAN address nor the district policy has a change notice, so also
// once a second. It does not follow every change of the engine: that would rebuild the address for every answer.
// `everyNotice`: every change notice of the engine, the student service, the relay and the preferences, and nothing
// in between.
class JoinInputFollower : public QObject
{
public:
    enum class Scope
    {
        joinInputs,
        everyNotice
    };

    static constexpr std::chrono::seconds kPollInterval{1};

    JoinInputFollower(DisplayServices& services, Scope scope, std::function<void()> onChange,
                      QObject* parent = nullptr);
    ~JoinInputFollower() override;

private:
    // Whether the student service's relay is another one than before.
    bool followRelay();
    void schedulePoll();

    DisplayServices& m_services;
    Scope m_scope;
    std::function<void()> m_onChange;
    std::weak_ptr<StudentRelay> m_followedRelay;
    QList<QMetaObject::Connection> m_relayConnections;
    TaskHandle m_poll;
};

} // namespace tallyhoop
