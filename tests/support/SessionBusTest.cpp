/*
 * Checks `sessionBusAdvertised` against an environment built for each case. A bus counts when
 * DBUS_SESSION_BUS_ADDRESS names one, other than the disabling address, or when the runtime folder
 * holds a listening socket named "bus". A plain file there does not count, and neither does an
 * empty folder.
 */
#include "support/SessionBus.h"

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// What the runtime folder holds under the name the per-user bus uses.
enum class BusEntry { none, socket, file };

TEST(SessionBus, OnlyABusThatIsAlreadyRunningCounts)
{
    const struct
    {
        const char* name;
        QString address;
        bool runtimeFolder;
        BusEntry entry;
        bool advertised;
    } cases[] = {
        {"an address", QStringLiteral("unix:path=/run/user/1000/bus"), false, BusEntry::none, true},
        {"the address that disables the bus", QStringLiteral("disabled:"), true, BusEntry::socket, false},
        {"the per-user bus socket", QString(), true, BusEntry::socket, true},
        {"a plain file where the socket would be", QString(), true, BusEntry::file, false},
        {"a runtime folder without a bus", QString(), true, BusEntry::none, false},
        {"neither address nor runtime folder", QString(), false, BusEntry::none, false},
    };
    // Each case gets a fresh temporary folder and an environment that starts empty, so nothing
    // from the test process's own environment reaches the check.
    for (const auto& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QLocalServer bus;
        const QString busPath = folder.filePath(QStringLiteral("bus"));
        if (c.entry == BusEntry::socket) {
            // QLocalServer listening on the path creates a real socket where the per-user bus
            // would be.
            ASSERT_TRUE(bus.listen(busPath));
        } else if (c.entry == BusEntry::file) {
            QFile file(busPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment environment;
        if (!c.address.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), c.address);
        }
        if (c.runtimeFolder) {
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        }
        EXPECT_EQ(sessionBusAdvertised(environment), c.advertised) << c.name;
    }
}

} // namespace
} // namespace tallyhoop::test
