#pragma once

#include <QDBusConnection>
#include <QProcessEnvironment>

#include <optional>

namespace tallyhoop {

// Whether the environment points at a session bus that is already running: by its address, or by the per-user bus
// socket in the runtime folder. Without either, connecting makes D-Bus "autolaunch" a bus of its own, which forks
// this threaded process to run a helper; a child forked while another thread holds an allocator lock can hang before
// it gets there, and the connecting thread waits on it for good.
bool sessionBusAdvertised(const QProcessEnvironment& environment);

// The session bus when the environment advertises one and it connects, else nothing. Never starts a bus.
std::optional<QDBusConnection> runningSessionBus();

// When the environment advertises no running session bus, gives this process the address "disabled:", so that
// nothing in it (Qt's accessibility bridge and the keychain connect on their own) starts a bus either. Called first in
// main, while no other thread exists to read the environment.
void keepSessionBusFromAutolaunching();

} // namespace tallyhoop
