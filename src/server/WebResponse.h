#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

namespace tallyhoop {

// What a route handler returns. The server sets "Content-Length" and "Connection" itself and adds
// "Cache-Control: no-store" unless the handler gave a "Cache-Control" header.
struct WebResponse
{
    int status = 200;
    QString reason = QStringLiteral("OK");
    QMap<QString, QString> headers;
    QByteArray body;
    // When above zero the reply is written this long after the handler returned; the connection reads nothing
    // meanwhile.
    std::chrono::milliseconds delay{0};

    // "Content-Type: application/json; charset=utf-8" with the text's UTF-8 bytes.
    static WebResponse json(int status, const QString& reason, const QString& jsonText,
                            std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    static WebResponse okJSON(const QString& jsonText);
    static WebResponse okJSON(const QByteArray& utf8);
    // A status and reason with no headers and an empty body.
    static WebResponse bare(int status, const QString& reason);
    // The answer when the service a request waited for has gone: an empty 500.
    static WebResponse serviceGone();

    // The bytes on the wire: status line, headers, empty line, body.
    std::string serialize(bool keepAlive) const;
    std::shared_ptr<const std::string> wireBytes(bool keepAlive) const;
};

} // namespace tallyhoop
