/*
 * Table tests of the pure functions that turn JoinAddressInputs into a join address, in direct and
 * cloud modes. They check the host, the URL with and without its PIN, the shorter address shown on
 * screen, and whether the address is ready. A second group checks which room tokens
 * isSafeRoomToken accepts, and that in direct mode readiness rests on that check alone.
 */
#include "display/JoinAddress.h"
#include "student/JoinCodes.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

const QString kCloudHost = QStringLiteral("cloud.example.org");

// Direct-mode inputs on port 8080 by default; the cloud host is filled in too, so cloud() can
// start from these.
JoinAddressInputs local(std::optional<QString> lan = QStringLiteral("192.168.1.20"), quint16 port = 8080)
{
    JoinAddressInputs inputs;
    inputs.mode = NetworkMode::direct;
    inputs.lanAddress = std::move(lan);
    inputs.port = port;
    inputs.cloudHost = kCloudHost;
    return inputs;
}

// announced is the room the relay said it holds; a cloud row is ready only when it equals the
// token asked for and that token is safe.
JoinAddressInputs cloud(std::optional<QString> announced, QString relayHost = {})
{
    JoinAddressInputs inputs = local();
    inputs.mode = NetworkMode::cloud;
    inputs.relayRoomToken = std::move(announced);
    inputs.relayHost = std::move(relayHost);
    return inputs;
}

struct AddressCase
{
    const char* name;
    JoinAddressInputs inputs;
    QString token;
    QString pin;
    bool ready;
    QString host;
    QString withPin;
    QString shown;
};

// Lets gtest print a failing case by its name.
void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class JoinAddressTable : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(JoinAddressTable, BuildsEachPartOfTheAddress)
{
    const AddressCase& c = GetParam();
    EXPECT_EQ(joinAddressReady(c.inputs, c.token), c.ready);
    // In cloud mode a relay host replaces the host but not the cloud host in the URL; without a
    // LAN address the host falls back to 0.0.0.0.
    EXPECT_EQ(joinHost(c.inputs), c.host);
    // Direct addresses use http and cloud addresses use https.
    EXPECT_EQ(joinURLWithPIN(c.inputs, c.token, c.pin), c.withPin);
    // In every row the URL with PIN is the plain URL plus "?pin=" and the PIN, whether the PIN is
    // empty or not.
    EXPECT_EQ(joinURL(c.inputs, c.token) + QStringLiteral("?pin=") + c.pin, c.withPin);
    // The shown address is the URL without its scheme and without the PIN query.
    EXPECT_EQ(displayJoinURL(c.inputs, c.token), c.shown);
}

// The district policy reaches these functions as the mode in force (DisplayPreferences::networkMode), so "cloud
// forced while the stored mode is direct" is the cloud rows; the preferences test covers the forcing itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinAddressTable,
    ::testing::Values(
        AddressCase{"local", local(), "k7m2p9", "4821", true, "192.168.1.20:8080",
                    "http://192.168.1.20:8080/r/k7m2p9?pin=4821", "192.168.1.20:8080/r/k7m2p9"},
        AddressCase{"local on the provider's port", local(QStringLiteral("127.0.0.2"), 41234), "abcdef", "1", true,
                    "127.0.0.2:41234", "http://127.0.0.2:41234/r/abcdef?pin=1", "127.0.0.2:41234/r/abcdef"},
        AddressCase{"local without a LAN address", local(std::nullopt), "k7m2p9", "4821", true, "0.0.0.0:8080",
                    "http://0.0.0.0:8080/r/k7m2p9?pin=4821", "0.0.0.0:8080/r/k7m2p9"},
        AddressCase{"local, empty token", local(), "", "4821", false, "192.168.1.20:8080",
                    "http://192.168.1.20:8080/r/?pin=4821", "192.168.1.20:8080/r/"},
        AddressCase{"local, empty PIN", local(), "k7m2p9", "", true, "192.168.1.20:8080",
                    "http://192.168.1.20:8080/r/k7m2p9?pin=", "192.168.1.20:8080/r/k7m2p9"},
        AddressCase{"cloud, the announced token", cloud(QStringLiteral("Room_7-x")), "Room_7-x", "4821", true,
                    kCloudHost, "https://cloud.example.org/r/Room_7-x?pin=4821", "cloud.example.org/r/Room_7-x"},
        AddressCase{"cloud, a relay host is the host but not the address",
                    cloud(QStringLiteral("k7m2p9"), QStringLiteral("relay.school.lan:3001")), "k7m2p9", "4821", true,
                    "relay.school.lan:3001", "https://cloud.example.org/r/k7m2p9?pin=4821",
                    "cloud.example.org/r/k7m2p9"},
        AddressCase{"cloud, another token announced", cloud(QStringLiteral("older1")), "k7m2p9", "4821", false,
                    kCloudHost, "https://cloud.example.org/r/k7m2p9?pin=4821", "cloud.example.org/r/k7m2p9"},
        AddressCase{"cloud, nothing announced", cloud(std::nullopt), "k7m2p9", "4821", false, kCloudHost,
                    "https://cloud.example.org/r/k7m2p9?pin=4821", "cloud.example.org/r/k7m2p9"},
        AddressCase{"cloud, empty token even when announced empty", cloud(QString()), "", "", false, kCloudHost,
                    "https://cloud.example.org/r/?pin=", "cloud.example.org/r/"},
        // A token from the network that would move the code elsewhere: "evil.example/x" after a "@", a path, a
        // query or a fragment.
        AddressCase{"cloud, a token with an at sign", cloud(QStringLiteral("x@evil.example")), "x@evil.example", "4821",
                    false, kCloudHost, "https://cloud.example.org/r/x@evil.example?pin=4821",
                    "cloud.example.org/r/x@evil.example"},
        AddressCase{"cloud, a token with a slash", cloud(QStringLiteral("a/../b")), "a/../b", "4821", false, kCloudHost,
                    "https://cloud.example.org/r/a/../b?pin=4821", "cloud.example.org/r/a/../b"},
        // One scheme comes off, never a second: a host that begins with "http" keeps it.
        AddressCase{"a host that begins like a scheme",
                    [] {
                        JoinAddressInputs inputs = cloud(QStringLiteral("abc"));
                        inputs.cloudHost = QStringLiteral("http.example");
                        return inputs;
                    }(),
                    "abc", "1", true, "http.example", "https://http.example/r/abc?pin=1", "http.example/r/abc"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::to_string(info.index); });

TEST(JoinRoomToken, OnlyLettersDigitsDashAndUnderscoreUpToSixtyFour)
{
    // Accepted tokens use ASCII letters, digits, dash and underscore, with 1 to 64 characters.
    // Anything else is refused, including an empty token, a percent escape, a dot or a non-ASCII
    // letter.
    const struct
    {
        QString token;
        bool safe;
    } cases[] = {
        {QStringLiteral("k7m2p9"), true},
        {QStringLiteral("AZaz09-_"), true},
        {QString(64, u'a'), true},
        {QString(65, u'a'), false}, // longer than any room the relay makes
        {QString(), false},
        {QStringLiteral("a b"), false},
        {QStringLiteral("a?pin=0000"), false}, // would replace the PIN
        {QStringLiteral("a#b"), false},
        {QStringLiteral("a@b"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a.b"), false},
        {QStringLiteral("a%2Fb"), false},
        {QStringLiteral("é"), false}, // a letter, but not one an address carries as it is
        {QStringLiteral("a\nb"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSafeRoomToken(c.token), c.safe) << c.token.toStdString();
        // In direct mode readiness matches the token check in every row here, since no
        // announcement is needed.
        EXPECT_EQ(joinAddressReady(local(), c.token), c.safe) << c.token.toStdString();
    }
}

TEST(JoinRoomToken, EveryLocalTokenIsSafe)
{
    for (const char c : std::string_view(kRoomTokenAlphabet)) {
        // Six copies of each character of kRoomTokenAlphabet, so every character it holds is shown
        // to pass.
        EXPECT_TRUE(isSafeRoomToken(QString(6, QLatin1Char(c))));
    }
}

} // namespace
} // namespace tallyhoop::test
