/*
 * Builds the address students use to join, and its QR code. joinAddressInputs gathers the mode,
 * hosts, announced relay token, LAN address and port from the display's services. The remaining
 * functions work only on those inputs and a room token: they check the token, choose a host and
 * form URLs. makeJoinQRImage hands the PIN-bearing URL to a renderer supplied by the caller.
 */
#include "display/JoinAddress.h"

#include "display/DisplayServices.h"
#include "student/StudentRelay.h"
#include "support/BuildInfo.h"

namespace tallyhoop {

namespace {

constexpr qsizetype kMaxRoomTokenLength = 64;

// Tests only ASCII ranges, so accented or other non-ASCII letters are rejected.
bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

JoinAddressInputs joinAddressInputs(const DisplayServices& services)
{
    const DisplayPreferences& preferences = services.preferences();
    JoinAddressInputs inputs;
    inputs.mode = preferences.networkMode();
    inputs.relayHost = preferences.relayHost();
    inputs.relayRoomToken = services.network().relay()->lastRoomToken();
    inputs.lanAddress = services.hostingAddress().lanAddress();
    inputs.port = services.hostingAddress().port();
    inputs.cloudHost = cloudHost();
    return inputs;
}

QString networkModeKey(NetworkMode mode)
{
    return mode == NetworkMode::cloud ? QStringLiteral("cloud") : QStringLiteral("direct");
}

bool isSafeRoomToken(const QString& roomToken)
{
    // Example: "ab-12_X" passes. An empty token, or one of 65 characters, fails before the loop.
    if (roomToken.isEmpty() || roomToken.size() > kMaxRoomTokenLength) {
        return false;
    }
    for (const QChar c : roomToken) {
        if (!isAsciiLetterOrDigit(c) && c != u'-' && c != u'_') {
            return false;
        }
    }
    return true;
}

bool joinAddressReady(const JoinAddressInputs& inputs, const QString& roomToken)
{
    if (!isSafeRoomToken(roomToken)) {
        return false;
    }
    // Direct mode needs only a safe token. Cloud mode also needs the relay to have announced
    // exactly this token, and a relay with no announced token (nullopt) never matches.
    return inputs.mode == NetworkMode::direct || inputs.relayRoomToken == roomToken;
}

QString joinHost(const JoinAddressInputs& inputs)
{
    if (inputs.mode == NetworkMode::cloud) {
        return inputs.relayHost.isEmpty() ? inputs.cloudHost : inputs.relayHost;
    }
    return inputs.lanAddress.value_or(QStringLiteral("0.0.0.0")) + u':' + QString::number(inputs.port);
}

QString joinURL(const JoinAddressInputs& inputs, const QString& roomToken)
{
    if (inputs.mode == NetworkMode::cloud) {
        // Cloud URLs use HTTPS to cloudHost and ignore relayHost. Direct URLs use plain HTTP to
        // the LAN host and port.
        return QStringLiteral("https://") + inputs.cloudHost + QStringLiteral("/r/") + roomToken;
    }
    return QStringLiteral("http://") + joinHost(inputs) + QStringLiteral("/r/") + roomToken;
}

QString joinURLWithPIN(const JoinAddressInputs& inputs, const QString& roomToken, const QString& pin)
{
    return joinURL(inputs, roomToken) + QStringLiteral("?pin=") + pin;
}

QString displayJoinURL(const JoinAddressInputs& inputs, const QString& roomToken)
{
    QString url = joinURL(inputs, roomToken);
    // The prefixes are checked in turn, so at most one of each is removed.
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (url.startsWith(scheme)) {
            url.remove(0, scheme.size());
        }
    }
    return url;
}

QColor joinQRDarkColor()
{
    return QColor::fromRgbF(0.05F, 0.05F, 0.10F);
}

QFuture<std::optional<QImage>> makeJoinQRImage(const QRRenderer& renderer, const JoinAddressInputs& inputs,
                                               const QString& roomToken, const QString& pin, double edgePixels)
{
    return renderer(joinURLWithPIN(inputs, roomToken, pin), joinQRDarkColor(), QColor(Qt::white), edgePixels);
}

} // namespace tallyhoop
