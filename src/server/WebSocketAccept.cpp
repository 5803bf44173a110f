/*
 * Computes the handshake answer by appending the fixed RFC 6455 GUID to the client's key exactly
 * as sent, hashing with SHA-1 and Base64-encoding the 20-byte digest.
 */
#include "server/WebSocketAccept.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace tallyhoop {

std::string webSocketAccept(std::string_view key)
{
    static constexpr char kGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    QByteArray input(key.data(), static_cast<qsizetype>(key.size()));
    input.append(kGuid);
    return QCryptographicHash::hash(input, QCryptographicHash::Sha1).toBase64().toStdString();
}

} // namespace tallyhoop
