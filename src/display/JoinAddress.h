#pragma once

#include "app/PreferenceTypes.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tallyhoop {

class DisplayServices;

// What a join address is made of, read afresh for every address: the network mode in force (the district policy can
// change during a run), the teacher's relay host, the room token the relay announced last, this machine's LAN
// address and port, and the cloud service's host.
struct JoinAddressInputs
{
    NetworkMode mode = NetworkMode::direct;
    QString relayHost;
    std::optional<QString> relayRoomToken;
    std::optional<QString> lanAddress;
    quint16 port = 8080;
    QString cloudHost;

    bool operator==(const JoinAddressInputs&) const = default;
};

// The inputs as the display's services hold them now.
JoinAddressInputs joinAddressInputs(const DisplayServices& services);

// "cloud" or "direct".
QString networkModeKey(NetworkMode mode);

// A room token that can stand in an address as it is: letters, digits, "-" and "_", 1 to 64 of them. In cloud mode
// the token comes over the network, and a "/", "?", "#", "@" or space would change where the code sends students.
bool isSafeRoomToken(const QString& roomToken);

// Whether students can reach the game: a safe token, and in cloud mode the very token the relay announced.
bool joinAddressReady(const JoinAddressInputs& inputs, const QString& roomToken);
// Local mode: the LAN address ("0.0.0.0" without one) and the port; cloud mode: the relay host, else the cloud host.
QString joinHost(const JoinAddressInputs& inputs);
// Cloud mode always goes through the cloud host, whatever relay host is set.
QString joinURL(const JoinAddressInputs& inputs, const QString& roomToken);
QString joinURLWithPIN(const JoinAddressInputs& inputs, const QString& roomToken, const QString& pin);
// joinURL without its scheme: one leading "https://", then one leading "http://".
QString displayJoinURL(const JoinAddressInputs& inputs, const QString& roomToken);

// Renders a QR code of `text` in `dark` on `light` with an edge of `size` pixels, off the caller's thread.
using QRRenderer = std::function<QFuture<std::optional<QImage>>(const QString& text, const QColor& dark,
                                                                const QColor& light, double size)>;

QColor joinQRDarkColor();
// The join address with its PIN as a QR code, dark blue-black on white, `edgePixels` across.
QFuture<std::optional<QImage>> makeJoinQRImage(const QRRenderer& renderer, const JoinAddressInputs& inputs,
                                               const QString& roomToken, const QString& pin, double edgePixels);

} // namespace tallyhoop
