/*
 * Tests `districtRequiresCloudMode`. The launch argument is read as a boolean, the user's own
 * settings are ignored, and a root-owned administrator file overrides the argument whenever it
 * holds the key. Each case builds a fresh Settings from a user file in a temporary directory.
 */
#include "student/DistrictPolicy.h"
#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tallyhoop {
namespace {

TEST(DistrictPolicy, LaunchArgumentsReadAsBooleans)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* value; // nullptr: no argument
        bool expected;
    };
    // Per these cases, YES, yes, true, T and non-zero numbers such as "7", "  +007" and "0.5" are
    // true. NO, no, false, 0, -0, 000, an empty value, "maybe" and no argument at all are false.
    const Case cases[] = {
        {nullptr, false}, {"YES", true}, {"true", true}, {"1", true},      {"7", true},    {"NO", false},
        {"false", false}, {"0", false},  {"no", false},  {"", false},      {"yes", true},  {"T", true},
        {"  +007", true}, {"-0", false}, {"0.5", true},  {"maybe", false}, {"000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        QStringList arguments{QStringLiteral("tallyhoop")};
        if (c.value) {
            arguments << QStringLiteral("-district.requireCloudMode") << QString::fromUtf8(c.value);
        }
        // The administrator path names a file that does not exist, so only the launch argument can
        // decide.
        const Settings settings(dir.filePath(QStringLiteral("user.json")), arguments, dir.filePath("absent.json"));
        EXPECT_EQ(districtRequiresCloudMode(settings), c.expected);
    }
}

TEST(DistrictPolicy, UserSettingsAreNeverConsulted)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("user.json")), {}, dir.filePath("absent.json"));
    // Even `true` written to the user settings leaves the result false.
    settings.write(setting::districtRequireCloudMode, true);
    EXPECT_FALSE(districtRequiresCloudMode(settings));
}

// The administrator's file must be owned by root; a test running as root can write one.
TEST(DistrictPolicy, ForcedValueWinsOverTheLaunchArgument)
{
    // The test is skipped unless the effective user is root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "writing a root-owned administrator file needs root";
    }
    QTemporaryDir dir;
    const QString adminFile = dir.filePath(QStringLiteral("managed.json"));
    const auto writeForced = [&](const char* json) {
        QFile file(adminFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        // The file is made writable only by its owner and readable by everyone.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    };
    const QString user = dir.filePath(QStringLiteral("user.json"));
    const QStringList argYes{QStringLiteral("app"), QStringLiteral("-district.requireCloudMode"),
                             QStringLiteral("YES")};
    const QStringList argNo{QStringLiteral("app"), QStringLiteral("-district.requireCloudMode"), QStringLiteral("NO")};

    writeForced(R"({"district.requireCloudMode": true})");
    // The forced `true` wins over the argument's NO.
    EXPECT_TRUE(districtRequiresCloudMode(Settings(user, argNo, adminFile)));
    writeForced(R"({"district.requireCloudMode": false})");
    EXPECT_FALSE(districtRequiresCloudMode(Settings(user, argYes, adminFile)));
    writeForced(R"({"district.requireCloudMode": 1})");
    // A numeric 1 and the text "YES" in the file both read as true.
    EXPECT_TRUE(districtRequiresCloudMode(Settings(user, {}, adminFile)));
    writeForced(R"({"district.requireCloudMode": "YES"})");
    EXPECT_TRUE(districtRequiresCloudMode(Settings(user, {}, adminFile)));
    writeForced(R"({"other": true})");
    // A file without the key leaves the decision to the argument YES.
    EXPECT_TRUE(districtRequiresCloudMode(Settings(user, argYes, adminFile)));
}

} // namespace
} // namespace tallyhoop
