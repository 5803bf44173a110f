#pragma once

#include <QtGlobal>

namespace tallyhoop {

// The lowest layer a key is read from. Every key may be forced by the administrator; the layers below the scope
// are never consulted, so a user cannot lift a policy by editing their own settings file.
enum class SettingScope
{
    user,           // the administrator's file, then the launch arguments, then the user's settings
    launchArgument, // the administrator's file, then the launch arguments
    administrator   // the administrator's file only
};

// How a stored value becomes a Boolean.
enum class BoolRule
{
    exact,  // only a stored Boolean counts; any other type reads as the default
    lenient // a number when not zero, a text that begins with Y, y, T, t or 1 to 9 (settingAsBool)
};

struct BoolSetting
{
    const char* key;
    bool fallback;
    SettingScope scope = SettingScope::user;
    BoolRule rule = BoolRule::exact;
};

// How a stored value becomes an integer.
enum class IntRule
{
    exact,    // only a stored integer counts; any other type reads as the default
    converted // also a whole-number double, a Boolean (1 or 0) or a text holding an integer; anything else is 0
};

struct IntSetting
{
    const char* key;
    qint64 fallback;
    SettingScope scope = SettingScope::user;
    IntRule rule = IntRule::exact;
};

struct DoubleSetting
{
    const char* key;
    double fallback;
    SettingScope scope = SettingScope::user;
};

struct StringSetting
{
    const char* key;
    const char* fallback = "";
    SettingScope scope = SettingScope::user;
};

struct BytesSetting
{
    const char* key;
    SettingScope scope = SettingScope::user;
};

// Every key the application reads or writes, declared once: its type, default, scope and conversion rule. A key
// read anywhere else is a bug.
namespace setting {

// The district requires cloud mode (and a local server that answers only this computer). An administrator's or a
// launch argument's choice, never the teacher's.
inline constexpr BoolSetting districtRequireCloudMode{"district.requireCloudMode", false, SettingScope::launchArgument,
                                                      BoolRule::lenient};
// The wheel and the projector's animations shortened or left out.
inline constexpr BoolSetting reduceMotion{"display.reduceMotion", false};
// The projector's look: "Dark", "Light" or "High Contrast"; "Normal", "Large" or "Extra Large".
inline constexpr StringSetting theme{"display.theme", "Dark"};
inline constexpr StringSetting fontSize{"display.fontSize", "Normal"};
// Sound effects on; a value that is not a Boolean reads as on.
inline constexpr BoolSetting soundEnabled{"display.soundEnabled", true};
inline constexpr DoubleSetting volume{"display.volume", 0.8};
// The position of the projector among the screens; 0: no preference.
inline constexpr IntSetting preferredDisplayIndex{"display.preferredDisplayIndex", 0, SettingScope::user,
                                                  IntRule::converted};
// The teacher's own hosting mode, "direct" or "cloud", kept while the district policy overrides it.
inline constexpr StringSetting networkMode{"network.mode", "direct"};
// The signed-in teacher's e-mail address and cloud account id; empty: none. The session token is in the keychain.
inline constexpr StringSetting cloudEmail{"cloud.email"};
inline constexpr StringSetting cloudAccountId{"cloud.accountId"};
// The relay's host (empty: the cloud service's own) and its controller port.
inline constexpr StringSetting relayHost{"relay.host"};
inline constexpr IntSetting relayControllerPort{"relay.controllerPort", 3001};
// Where earlier versions kept the relay secret in clear text; it is moved to the keychain and never written here.
inline constexpr StringSetting legacyRelaySecret{"relay.secret"};
// The rating card's counters and the anonymous install registration. "rating.lastGameMode" is "direct" or "cloud";
// the versions are application versions; a text left empty counts as absent.
inline constexpr IntSetting ratingCompletedGames{"rating.completedGames", 0};
inline constexpr StringSetting ratingLastGameMode{"rating.lastGameMode"};
inline constexpr IntSetting ratingLastGameStudents{"rating.lastGameStudents", 0};
inline constexpr IntSetting ratingDeclineCount{"rating.declineCount", 0};
inline constexpr StringSetting ratingLastAskedVersion{"rating.lastAskedVersion"};
inline constexpr StringSetting ratingRatedVersion{"rating.ratedVersion"};
// True once the cloud service has accepted this installation; back to false when it no longer knows it.
inline constexpr BoolSetting ratingInstallRegistered{"rating.installRegistered", false};
// The fastText model file the lint's similarity checks run on; none configured: the checks report nothing.
inline constexpr StringSetting lintEmbeddingModelPath{"lint.embeddingModelPath"};
// The local language model that drafts questions: an OpenAI-compatible chat endpoint on this computer (a loopback
// address only; anything else is refused) and the model it runs. No model named: the first one the endpoint lists.
inline constexpr StringSetting aiEndpoint{"ai.endpoint", "http://127.0.0.1:11434/v1"};
inline constexpr StringSetting aiModel{"ai.model"};
// The version of the first-run tour the teacher finished; 0 (also a value that is not an integer): never finished.
inline constexpr IntSetting onboardingCompletedVersion{"onboarding.completedVersion", 0};
// The folders the application's own file dialogs open in: where each kind of file was last saved, and where the last
// file imported through the open panel was. Empty, or a folder that is gone: the Documents folder, else home.
inline constexpr StringSetting saveFolderCSV{"dialogs.saveFolder.csv"};
inline constexpr StringSetting saveFolderPDF{"dialogs.saveFolder.pdf"};
inline constexpr StringSetting saveFolderText{"dialogs.saveFolder.txt"};
inline constexpr StringSetting saveFolderDeckFile{"dialogs.saveFolder.tallyhoopdeck"};
inline constexpr StringSetting saveFolderBoardFile{"dialogs.saveFolder.tallyhoopboard"};
inline constexpr StringSetting importFolder{"dialogs.importFolder"};
// The last capacity-test result, compact JSON stored as bytes.
inline constexpr BytesSetting capacityTestLastResult{"capacityTest.lastResult.v3"};

} // namespace setting

} // namespace tallyhoop
