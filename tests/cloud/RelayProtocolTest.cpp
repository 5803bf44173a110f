/*
 * Checks RelayProtocol's pure helpers without any sockets: room token encoding and the relay URL,
 * the relay address derived from a cloud origin, student count parsing, the hello and addressed
 * messages, and which apiProxy requests are accepted or refused. The parsed helper compares JSON
 * by structure, so key order and spacing in the produced text do not matter. The proxy helper
 * wraps a payload in the apiProxy envelope that readApiProxy reads.
 */
#include "cloud/RelayProtocol.h"
#include "TestSupport.h"
#include "cloud/CloudOrigin.h"
#include "support/BuildInfo.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tallyhoop;

namespace {

// Invalid or non-object text gives an empty object, so two unreadable texts would compare equal
// here.
QJsonObject parsed(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Builds the same {"type","payload"} envelope the relay sends, so each case varies only the
// payload.
QJsonObject proxy(const QJsonObject& payload)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("apiProxy")}, {QStringLiteral("payload"), payload}};
}

TEST(RelayProtocol, RoomTokensKeepOnlyAsciiLettersAndDigits)
{
    // Every character other than an ASCII letter or digit becomes %XX with upper-case hex, even
    // ".", "_" and "~", which ordinary URL encoding leaves alone. Non-ASCII text is escaped byte
    // by byte from UTF-8: "é" is two bytes, so it gives two escapes. An empty token stays empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ab-c1"), QStringLiteral("ab%2Dc1")},
        {QStringLiteral("AZaz09"), QStringLiteral("AZaz09")},
        {QStringLiteral("a.b_c~d"), QStringLiteral("a%2Eb%5Fc%7Ed")},
        {QStringLiteral("a b/?&="), QStringLiteral("a%20b%2F%3F%26%3D")},
        {QStringLiteral("é"), QStringLiteral("%C3%A9")},
        {QString(), QString()},
    };
    for (const auto& [token, encoded] : cases) {
        EXPECT_EQ(RelayProtocol::encodeRoomToken(token), encoded) << token.toStdString();
    }
    const QString base = QStringLiteral("wss://relay.test/ctl");
    // Without a token the base comes back unchanged, with no "?room=" at all.
    EXPECT_EQ(RelayProtocol::buildRelayURL(base, std::nullopt), base);
    EXPECT_EQ(RelayProtocol::buildRelayURL(base, QStringLiteral("ab-c1")), base + QStringLiteral("?room=ab%2Dc1"));
}

TEST(RelayProtocol, RelayAddressIsTheOriginsSecureSocketForm)
{
    // The https origin keeps its host and port; only the scheme becomes wss and the path /ctl is
    // added.
    const CloudEndpoint endpoint{QUrl(QStringLiteral("https://127.0.0.1:4443")), {}};
    EXPECT_EQ(endpoint.relayControlUrl(), QStringLiteral("wss://127.0.0.1:4443/ctl"));
    // The build's own: the cloud host's wss form, whatever the launch arguments say in a build without the override.
    EXPECT_EQ(cloudEndpointFromArguments({}).relayControlUrl(),
              QStringLiteral("wss://") + cloudHost() + QStringLiteral("/ctl"));
}

#ifdef TALLYHOOP_CLOUD_TEST_OVERRIDE
TEST(CloudEndpoint, TheTestOverrideTakesOnlyAnHttpsOriginOnLoopback)
{
    const QString authority = test::dataPath(QStringLiteral("tls/ca.pem"));
    // The origin compiled into the build, expected whenever the override is refused.
    const QUrl built = cloudOrigin();
    struct Case
    {
        QStringList arguments;
        QUrl origin;
        // How many extra certificate authorities the endpoint should trust.
        qsizetype authorities;
    };
    const std::vector<Case> cases = {
        {{"-cloud.origin", "https://127.0.0.1:4443", "-cloud.testCA", authority}, QUrl("https://127.0.0.1:4443"), 1},
        {{"-cloud.origin", "https://127.0.0.2:1"}, QUrl("https://127.0.0.2:1"), 0},
        {{"-cloud.origin", "https://[::1]:4443"}, QUrl("https://[::1]:4443"), 0},
        {{"-cloud.origin", "https://relay.example.com", "-cloud.testCA", authority}, built, 0},
        {{"-cloud.origin", "https://localhost:4443"}, built, 0},
        {{"-cloud.origin", "http://127.0.0.1:4443"}, built, 0},
        {{"-cloud.origin", "https://10.0.0.5:4443"}, built, 0},
        {{"-cloud.testCA", authority}, built, 0},
        {{"-cloud.origin"}, built, 0},
    };
    for (const Case& c : cases) {
        const CloudEndpoint endpoint = cloudEndpointFromArguments(c.arguments);
        EXPECT_EQ(endpoint.origin, c.origin) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(endpoint.extraAuthorities.size(), c.authorities) << c.arguments.join(' ').toStdString();
    }
}
#endif

TEST(RelayProtocol, StudentCountsAreIntegralNumbersOnly)
{
    // Whole numbers pass even when stored as a double (2.0 gives 2). Fractions, text, booleans,
    // null and values beyond the qint64 range, such as 1e300, give no count.
    const std::vector<std::pair<QJsonValue, std::optional<qint64>>> cases = {
        {QJsonValue(0), 0},
        {QJsonValue(7), 7},
        {QJsonValue(2.0), 2},
        {QJsonValue(2.5), std::nullopt},
        {QJsonValue(QStringLiteral("3")), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(), std::nullopt},
        {QJsonValue(1e300), std::nullopt},
    };
    for (const auto& [value, count] : cases) {
        // The value is printed inside a one-element array because QJsonDocument cannot hold a bare
        // scalar.
        EXPECT_EQ(RelayProtocol::integralCount(value), count)
            << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST(RelayProtocol, HelloAndAddressedMessages)
{
    // With no token the payload has no roomToken key; when a token is given it goes in raw,
    // "ab-c1" keeping its dash, not percent-encoded as in the URL.
    EXPECT_EQ(parsed(RelayProtocol::helloText(QStringLiteral("http://127.0.0.1:9"), std::nullopt)),
              parsed(R"({"type":"controllerHello","payload":{"macHTTPBase":"http://127.0.0.1:9"}})"));
    EXPECT_EQ(
        parsed(RelayProtocol::helloText(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("ab-c1"))),
        parsed(R"({"type":"controllerHello","payload":{"macHTTPBase":"http://127.0.0.1:9","roomToken":"ab-c1"}})"));

    // The "_to" key is added at the top level, and every other field, unknown ones such as "extra"
    // included, is kept as it came.
    const QByteArray addressed = RelayProtocol::addressedText(
        R"({"type":"joined","payload":{"team":null,"n":1},"extra":[1]})", QStringLiteral("S-1"));
    EXPECT_EQ(parsed(addressed), parsed(R"({"type":"joined","payload":{"team":null,"n":1},"extra":[1],"_to":"S-1"})"));
    // The addressed text is written in compact form, with no spaces.
    EXPECT_FALSE(addressed.contains(' '));
    // Text that is not a JSON object (an array, invalid text, a bare string) gives an empty result
    // rather than a message.
    for (const QByteArray& notObject : {QByteArray("[1]"), QByteArray("nope"), QByteArray("\"x\"")}) {
        EXPECT_TRUE(RelayProtocol::addressedText(notObject, QStringLiteral("S-1")).isEmpty()) << notObject.data();
    }
}

TEST(RelayProtocol, ProxiedCallsThatPassAreTakenAsReceived)
{
    // Accepted fields are copied as received: the method keeps its lower case, and only the body
    // is changed, decoded from Base64.
    const auto request =
        RelayProtocol::readApiProxy(proxy({{"id", "r1"},
                                           {"method", "post"},
                                           {"path", "/r/ab-c1/api/join"},
                                           {"contentType", "application/json"},
                                           {"bodyB64", QString::fromLatin1(QByteArray("{\"a\":1}").toBase64())}}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->id, QStringLiteral("r1"));
    EXPECT_EQ(request->method, QStringLiteral("post"));
    EXPECT_EQ(request->path, QStringLiteral("/r/ab-c1/api/join"));
    EXPECT_EQ(request->contentType, QStringLiteral("application/json"));
    EXPECT_EQ(request->body, QByteArray("{\"a\":1}"));

    // A body that is not Base64 is left out; the call still goes.
    const auto unreadableBody = RelayProtocol::readApiProxy(
        proxy({{"id", "r2"}, {"method", "POST"}, {"path", "/api/answer"}, {"bodyB64", "*!*"}}));
    ASSERT_TRUE(unreadableBody);
    EXPECT_TRUE(unreadableBody->body.isEmpty());

    // A body of exactly kMaxProxyBodyBase64 characters is still accepted; the refused cases use
    // one more, so the limit is inclusive.
    const QString largestBody(RelayProtocol::kMaxProxyBodyBase64, QLatin1Char('A'));
    EXPECT_TRUE(RelayProtocol::readApiProxy(
        proxy({{"id", "r3"}, {"method", "POST"}, {"path", "/api/answer"}, {"bodyB64", largestBody}})));
}

TEST(RelayProtocol, ProxiedCallsRefused)
{
    // A valid request; each case changes or removes one key, so a refusal can only come from that
    // key.
    const QJsonObject base{{"id", "r1"}, {"method", "GET"}, {"path", "/api/status"}};
    struct Case
    {
        const char* name;
        const char* key;
        QJsonValue value; // undefined: the key is removed
    };
    // Methods other than GET and POST are refused in any case. Paths must start with a slash and
    // use a case-sensitive prefix. Any "..", raw, escaped in either case or escaped twice, is
    // refused, as are broken or truncated escapes. The id must be present and text, the method
    // must be text, and control characters in the content type are refused.
    const std::vector<Case> cases = {
        {"PUT", "method", "PUT"},
        {"DELETE in lower case", "method", "delete"},
        {"upper-case prefix", "path", "/API/status"},
        {"no leading slash", "path", "api/status"},
        {"outside the prefixes", "path", "/admin"},
        {"dot dot", "path", "/api/../deckimage/x"},
        {"encoded dot dot", "path", "/api/%2E%2E/x"},
        {"encoded dot dot, lower case", "path", "/api/%2e%2e/x"},
        {"double-encoded dot", "path", "/api/%252e%252e/x"},
        {"broken escape", "path", "/api/%zz"},
        {"cut escape", "path", "/api/status%2"},
        {"id as a number", "id", 1},
        {"no id", "id", QJsonValue::Undefined},
        {"method not text", "method", QJsonArray{"GET"}},
        {"CR in the content type", "contentType", "text/plain\r\nX-Admin: 1"},
        {"tab in the content type", "contentType", "text/plain\t"},
        {"oversize body", "bodyB64", QString(RelayProtocol::kMaxProxyBodyBase64 + 1, QLatin1Char('A'))},
    };
    for (const Case& c : cases) {
        QJsonObject payload = base;
        // An undefined value stands for a removed key, so "no id" is a payload without that key
        // rather than one with a null id.
        if (c.value.isUndefined()) {
            payload.remove(QLatin1String(c.key));
        } else {
            payload.insert(QLatin1String(c.key), c.value);
        }
        EXPECT_FALSE(RelayProtocol::readApiProxy(proxy(payload))) << c.name;
    }
    // An envelope with no payload, or with a payload that is not an object, is refused too.
    EXPECT_FALSE(RelayProtocol::readApiProxy(QJsonObject{{"type", "apiProxy"}}));
    EXPECT_FALSE(RelayProtocol::readApiProxy(QJsonObject{{"type", "apiProxy"}, {"payload", "x"}}));
}

} // namespace
