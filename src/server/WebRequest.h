#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tallyhoop {

// One HTTP request as a route handler sees it.
struct WebRequest
{
    QString method;                                 // upper-case
    QString path;                                   // the target before "?", not percent-decoded
    QList<std::pair<QString, QString>> queryParams; // decoded, in order, duplicates kept
    std::map<std::string, std::string> headers;     // lower-case names, UTF-8 as received
    QByteArray body;                                // exactly Content-Length bytes, or empty
    std::optional<QString> address;                 // the peer's address text
    QMap<QString, QString> params;                  // route parameters by pattern segment, ":file" → "pic 1.png"

    // The value of the first query pair with this key.
    std::optional<QString> queryValue(const QString& key) const;
};

} // namespace tallyhoop
