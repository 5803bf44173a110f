/*
 * Tests the layered Settings store. A user file holds typed values across restarts, launch
 * arguments parse into typed values, and an administrator file is read only when it is protected.
 * Reads resolve administrator over launch argument over user, and writes go only to the user file.
 * Typed reads fall back to their default when the stored value has another type. Table entries
 * name their key, default, lowest allowed layer and Boolean rule.
 */
#include "support/Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using tallyhoop::Settings;

namespace {

// The mode is applied after the file is closed, so a test can leave a file writable by anyone. An
// ASSERT that fails here leaves only this helper, not the test.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace

// The test process's config folder is shared with the libraries it loads: a sound server's client keeps its own files
// there. The per-test guard on the default folders watches only the application's own settings folder, so a file
// another program left (kept here for the guard to see at the test's end) is no test's fault.
TEST(DefaultFoldersGuard, AnotherProgramsFilesInTheConfigFolderAreNotTheTests)
{
    // The test run is expected to point XDG_CONFIG_HOME at a folder of its own. The user file must
    // sit in its "Tallyhoop" subfolder, beside the "pulse" file left here.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/pulse")));
    writeFile(config + QStringLiteral("/pulse/cookie"), "not ours");
    EXPECT_EQ(QFileInfo(Settings::defaultUserFile()).absolutePath(), config + QStringLiteral("/Tallyhoop"));
}

TEST(SettingsTest, KeepsEachTypeAcrossARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.json"));
    {
        Settings settings(path, {}, QString());
        settings.setValue(QStringLiteral("sound.enabled"), false);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. The value survives only if the
        // integer is kept as an integer, not passed through a double, which would make it …992.
        settings.setValue(QStringLiteral("capacity.students"), qint64(9007199254740993LL));
        settings.setValue(QStringLiteral("sound.volume"), 0.75);
        settings.setValue(QStringLiteral("display.theme"), QStringLiteral("Dark"));
        settings.setValue(QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3));
        settings.setValue(QStringLiteral("number.text"), QStringLiteral("42"));
    }
    Settings settings(path, {}, QString());
    EXPECT_FALSE(settings.boolValue(QStringLiteral("sound.enabled"), true));
    EXPECT_EQ(settings.intValue(QStringLiteral("capacity.students"), 0), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(settings.doubleValue(QStringLiteral("sound.volume"), 0), 0.75);
    EXPECT_EQ(settings.stringValue(QStringLiteral("display.theme")), QStringLiteral("Dark"));
    EXPECT_EQ(settings.bytesValue(QStringLiteral("blob")), QByteArray("\x00\x01\xff", 3));

    // A value of the wrong type reads as the default.
    struct Case
    {
        const char* key;
    } wrongTypes[] = {{"display.theme"}, {"number.text"}, {"sound.volume"}};
    for (const auto& c : wrongTypes) {
        SCOPED_TRACE(c.key);
        // The exact rule takes only a stored Boolean. The texts "Dark" and "42" and the number
        // 0.75 all read as the default true.
        EXPECT_TRUE(settings.boolValue(QString::fromLatin1(c.key), true));
    }
    EXPECT_EQ(settings.intValue(QStringLiteral("number.text"), -1), -1);
    // A stored Boolean is not an integer either, so false does not read as 0 here.
    EXPECT_EQ(settings.intValue(QStringLiteral("sound.enabled"), -1), -1);
    EXPECT_EQ(settings.stringValue(QStringLiteral("sound.enabled"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(settings.bytesValue(QStringLiteral("display.theme"), "d"), QByteArray("d"));
    EXPECT_FALSE(settings.value(QStringLiteral("missing")).has_value());

    settings.remove(QStringLiteral("display.theme"));
    // After removal the key reads as the default passed in, not as the old "Dark".
    EXPECT_EQ(settings.stringValue(QStringLiteral("display.theme"), QStringLiteral("Light")), QStringLiteral("Light"));
}

TEST(SettingsTest, ACorruptUserFileReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.json"));
    writeFile(path, "{ not json");
    // The unreadable file gives an empty store rather than a failed construction, so every key
    // reads as missing.
    Settings settings(path, {}, QString());
    EXPECT_FALSE(settings.value(QStringLiteral("display.theme")).has_value());
}

TEST(SettingsTest, LaunchArgumentsParseAsTypedValues)
{
    // The first argument is the program name and is skipped. "YES" becomes a Boolean, "12" an
    // integer and "0.5" a double, while other text stays a string. A final option with no value
    // after it is not stored.
    const auto parsed = Settings::parseLaunchArguments(
        {QStringLiteral("tallyhoop"), QStringLiteral("-district.requireCloudMode"), QStringLiteral("YES"),
         QStringLiteral("-count"), QStringLiteral("12"), QStringLiteral("-ratio"), QStringLiteral("0.5"),
         QStringLiteral("-relay.host"), QStringLiteral("relay.example"), QStringLiteral("--flag"), QStringLiteral("x"),
         QStringLiteral("-dangling")});
    EXPECT_EQ(parsed.value(QStringLiteral("district.requireCloudMode")), QVariant(true));
    EXPECT_EQ(parsed.value(QStringLiteral("count")), QVariant(12LL));
    EXPECT_EQ(parsed.value(QStringLiteral("ratio")), QVariant(0.5));
    EXPECT_EQ(parsed.value(QStringLiteral("relay.host")), QVariant(QStringLiteral("relay.example")));
    EXPECT_FALSE(parsed.contains(QStringLiteral("-flag")));
    EXPECT_FALSE(parsed.contains(QStringLiteral("dangling")));
}

// A valueless flag must not swallow the file after it, and nothing after "--" is an option.
TEST(SettingsTest, ValuelessFlagsAndTheEndOfOptions)
{
    // "-TallyhoopUITesting" is stored as true without taking "quiz.csv" as its value. Everything
    // after "--" is ignored, so exactly three keys result.
    const auto parsed = Settings::parseLaunchArguments(
        {QStringLiteral("tallyhoop"), QStringLiteral("-TallyhoopUITesting"), QStringLiteral("quiz.csv"),
         QStringLiteral("-TallyhoopStartSignedOut"), QStringLiteral("-display.theme"), QStringLiteral("Light"),
         QStringLiteral("--"), QStringLiteral("-relay.host"), QStringLiteral("after.example")});
    EXPECT_EQ(parsed.value(QStringLiteral("TallyhoopUITesting")), QVariant(true));
    EXPECT_EQ(parsed.value(QStringLiteral("TallyhoopStartSignedOut")), QVariant(true));
    EXPECT_EQ(parsed.value(QStringLiteral("display.theme")), QVariant(QStringLiteral("Light")));
    EXPECT_FALSE(parsed.contains(QStringLiteral("relay.host")));
    EXPECT_EQ(parsed.size(), 3);
}

TEST(SettingsTest, AdministratorBeatsArgumentsBeatsUser)
{
    QTemporaryDir dir;
    const QString admin = dir.filePath(QStringLiteral("managed.json"));
    writeFile(admin, R"({"district.requireCloudMode": true, "relay.host": "forced.example"})");
    const QString user = dir.filePath(QStringLiteral("user.json"));
    // The layers each hold different keys: the administrator file holds relay.host and the
    // cloud-mode key, the arguments hold relay.host and the theme, and the user file holds all
    // three written below.
    Settings settings(user,
                      {QStringLiteral("app"), QStringLiteral("-relay.host"), QStringLiteral("arg.example"),
                       QStringLiteral("-display.theme"), QStringLiteral("Light")},
                      admin);
    settings.setValue(QStringLiteral("relay.host"), QStringLiteral("user.example"));
    settings.setValue(QStringLiteral("display.theme"), QStringLiteral("Dark"));
    settings.setValue(QStringLiteral("sound.enabled"), true);

    // relay.host is set in all three layers and the administrator's value wins. The theme is set
    // in argument and user, and the argument wins. sound.enabled exists only in the user layer and
    // is read from it.
    EXPECT_EQ(settings.stringValue(QStringLiteral("relay.host")), QStringLiteral("forced.example"));
    EXPECT_EQ(settings.stringValue(QStringLiteral("display.theme")), QStringLiteral("Light"));
    EXPECT_TRUE(settings.boolValue(QStringLiteral("sound.enabled"), false));
    EXPECT_TRUE(settings.boolValue(QStringLiteral("district.requireCloudMode"), false));
    // Writing never touches the administrator's file.
    settings.setValue(QStringLiteral("district.requireCloudMode"), false);
    settings.sync();
    // The user's false is stored but stays hidden beneath the administrator's true. The
    // administrator file keeps its exact bytes after sync.
    EXPECT_TRUE(settings.boolValue(QStringLiteral("district.requireCloudMode"), false));
    EXPECT_EQ(tallyhoop::test::readFile(admin),
              QByteArray(R"({"district.requireCloudMode": true, "relay.host": "forced.example"})"));
}

TEST(SettingsTest, AdministratorFileIsIgnoredUnlessRootOwnedAndProtected)
{
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("writable.json"));
    writeFile(writable, R"({"district.requireCloudMode": true})", 0666);
    // A file that anyone can write is ignored, even though its JSON is valid.
    EXPECT_TRUE(Settings::readAdministratorFile(writable).isEmpty());

    const QString link = dir.filePath(QStringLiteral("link.json"));
    const QString target = dir.filePath(QStringLiteral("target.json"));
    writeFile(target, R"({"district.requireCloudMode": true})");
    ASSERT_TRUE(QFile::link(target, link));
    // A link is refused even when the file it points to would itself be accepted.
    EXPECT_TRUE(Settings::readAdministratorFile(link).isEmpty());

    EXPECT_TRUE(Settings::readAdministratorFile(dir.filePath(QStringLiteral("missing.json"))).isEmpty());

    // Only root can create a root-owned file or hand it to another owner. As root, the 0644 target
    // is read, and after its owner changes it is ignored.
    if (::geteuid() == 0) {
        EXPECT_FALSE(Settings::readAdministratorFile(target).isEmpty());
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        EXPECT_TRUE(Settings::readAdministratorFile(target).isEmpty());
    }
}

TEST(SettingsTest, LenientRuleReadsBooleansFromAnyScalar)
{
    EXPECT_TRUE(tallyhoop::settingAsBool(QVariant(true)));
    EXPECT_FALSE(tallyhoop::settingAsBool(QVariant(false)));
    // The lenient rule takes any non-zero number as true, negative fractions included, and a text
    // as true only when it reads as yes. Lists and an empty QVariant are false.
    EXPECT_TRUE(tallyhoop::settingAsBool(QVariant(qlonglong(2))));
    EXPECT_FALSE(tallyhoop::settingAsBool(QVariant(qlonglong(0))));
    EXPECT_TRUE(tallyhoop::settingAsBool(QVariant(-1.5)));
    EXPECT_FALSE(tallyhoop::settingAsBool(QVariant(0.0)));
    EXPECT_TRUE(tallyhoop::settingAsBool(QVariant(QStringLiteral("Yes"))));
    EXPECT_FALSE(tallyhoop::settingAsBool(QVariant(QStringLiteral("nope"))));
    EXPECT_FALSE(tallyhoop::settingAsBool(QVariant(QVariantList{true})));
    EXPECT_FALSE(tallyhoop::settingAsBool(QVariant()));
}

// Each table entry is read only from the layers its scope allows, by its own Boolean rule.
TEST(SettingsTest, TableKeysFollowTheirScopeAndRule)
{
    using namespace tallyhoop;
    constexpr BoolSetting userExact{"test.userExact", true};
    constexpr BoolSetting argumentLenient{"test.argumentLenient", false, SettingScope::launchArgument,
                                          BoolRule::lenient};
    constexpr IntSetting count{"test.count", 7};
    QTemporaryDir dir;
    const QStringList arguments{QStringLiteral("app"), QStringLiteral("-test.count"), QStringLiteral("12")};
    // The administrator path names a file that does not exist, so only the argument and user
    // layers take part.
    Settings settings(dir.filePath(QStringLiteral("user.json")), arguments,
                      dir.filePath(QStringLiteral("absent.json")));

    settings.setValue(QStringLiteral("test.userExact"), QStringLiteral("YES"));
    // The exact rule rejects the text "YES" stored in the user file, so the read falls back to the
    // default true.
    EXPECT_TRUE(settings.read(userExact)) << "a text is not a Boolean under the exact rule: the default";
    settings.write(userExact, false);
    EXPECT_FALSE(settings.read(userExact));

    settings.setValue(QStringLiteral("test.argumentLenient"), true);
    // This key's scope starts at the launch-argument layer, so a value in the user file is never
    // read and the default false stands.
    EXPECT_FALSE(settings.read(argumentLenient)) << "the user's layer is below this key's scope";

    EXPECT_EQ(settings.read(count), 12) << "a launch argument beats the user's value";
    settings.remove(count);
    // Removing the key clears only the user's value. The launch argument still gives 12.
    EXPECT_EQ(settings.read(count), 12);
}
