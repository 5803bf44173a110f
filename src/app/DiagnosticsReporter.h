#pragma once

#include "app/DiagnosticsReport.h"
#include "cloud/CloudOrigin.h"
#include "support/MainScheduler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace tallyhoop {

// Why a problem report was not accepted. Its description is what the report window shows after "Could not send: ".
struct ReportError
{
    enum class Kind
    {
        http,        // any status but 200; -1 when the answer was not HTTP
        badResponse, // 200 without a JSON object carrying a string "id"
        transport    // no connection, a TLS failure: the network's own description; past the deadline or the size
                     // limit: ours
    };
    Kind kind = Kind::badResponse;
    int status = 0;
    QString message;

    QString description() const;
};

// Sends a problem report with stored crash payloads to the cloud service's "/api/diagnostics" and gives back the
// reference it assigns. No credentials go with it. Nothing is retried or stored: on failure the caller keeps the
// payloads for a later attempt.
namespace DiagnosticsReporter {

// The whole transfer, from sending the report to the answer's last byte.
inline constexpr std::chrono::seconds kTimeout{20};
inline constexpr char kPath[] = "/api/diagnostics";

using Result = std::variant<QString, ReportError>;
using Done = std::function<void(const Result& result)>;

// The request body: exactly "generated_at", "description", "environment", "log", "crash_payloads" (each payload's
// bytes as UTF-8 text, invalid sequences replaced) and "crash_payloads_omitted".
QByteArray body(const DiagnosticsReport& report, const QList<QByteArray>& payloads, int omitted);

// Posts to `address` when given, else to the endpoint's origin with kPath, trusting the endpoint's extra
// authorities besides the system's; the deadline is timed by `scheduler`. `done` runs on the main thread. Main thread
// only.
void send(QNetworkAccessManager& network, MainScheduler& scheduler, const CloudEndpoint& endpoint,
          const DiagnosticsReport& report, const QList<QByteArray>& payloads, int omitted, Done done,
          const std::optional<QUrl>& address = {});

} // namespace DiagnosticsReporter

} // namespace tallyhoop
