/*
 * Turns a gathered problem report and its crash payloads into one compact JSON body and posts it.
 * The reply is then reduced to either the reference string the service assigns or a ReportError.
 * send picks the target address and rejects any that is not https with a host before touching the
 * network. It also adds the endpoint's extra certificate authorities to the request's TLS
 * settings. In the finished handler, the deadline and size cut-offs are checked first, then the
 * HTTP status, and only then the body.
 */
#include "app/DiagnosticsReporter.h"

#include "support/Log.h"
#include "support/OutsideText.h"
#include "support/ReplyLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace tallyhoop {

// An http error without a message of its own falls back to the bare status: a 503 with no "error"
// text reads "the server said 503", and a non-HTTP answer reads "the server said -1".
QString ReportError::description() const
{
    switch (kind) {
    case Kind::http:
        return message.isEmpty() ? QStringLiteral("the server said ") + QString::number(status) : message;
    case Kind::badResponse:
        return QStringLiteral("the server sent something unexpected");
    case Kind::transport:
        return message;
    }
    // Reached only for a kind value outside the enumeration, since the switch returns for each of
    // the three named kinds.
    return message;
}

namespace DiagnosticsReporter {

QByteArray body(const DiagnosticsReport& report, const QList<QByteArray>& payloads, int omitted)
{
    QJsonObject environment;
    // A key repeated in the list keeps only its last value, because QJsonObject::insert replaces
    // an existing member.
    for (const auto& [key, value] : report.environment) {
        environment.insert(key, value);
    }
    QJsonArray crashPayloads;
    for (const QByteArray& payload : payloads) {
        // fromUtf8 replaces invalid byte sequences, so a binary payload still travels as a JSON
        // string, though not byte for byte.
        crashPayloads.append(QString::fromUtf8(payload));
    }
    const QJsonObject object{
        {QStringLiteral("generated_at"), DiagnosticsReport::timestamp(report.generatedAt)},
        {QStringLiteral("description"), report.userDescription},
        {QStringLiteral("environment"), environment},
        {QStringLiteral("log"), QJsonArray::fromStringList(report.logLines)},
        {QStringLiteral("crash_payloads"), crashPayloads},
        {QStringLiteral("crash_payloads_omitted"), omitted},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void send(QNetworkAccessManager& network, MainScheduler& scheduler, const CloudEndpoint& endpoint,
          const DiagnosticsReport& report, const QList<QByteArray>& payloads, int omitted, Done done,
          const std::optional<QUrl>& address)
{
    QUrl target;
    if (address) {
        target = *address;
    } else {
        target = endpoint.origin;
        target.setPath(QLatin1String(kPath));
    }
    // An explicit address goes through the same check, so a plain http or host-less address never
    // reaches the network.
    if (!target.isValid() || target.scheme() != QLatin1String("https") || target.host().isEmpty()) {
        // The failure is reported on a later event-loop turn, so done never runs before send
        // returns, just as with a real reply.
        QTimer::singleShot(0, [done = std::move(done)] { done(ReportError{ReportError::Kind::badResponse, 0, {}}); });
        return;
    }
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!endpoint.extraAuthorities.isEmpty()) {
        // The authorities are added to the request's existing configuration, so they are trusted
        // alongside the system's, not instead of them.
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(endpoint.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = network.post(request, body(report, payloads, omitted));
    // Armed before the finished handler is connected; replyCutOff later tells that handler whether
    // one of these limits ended the transfer.
    limitReply(*reply, scheduler, {.deadline = kTimeout, .maxBytes = kMaxServiceReplyBytes});
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // deleteLater rather than delete, because the reply is still read below while its signal
        // is being delivered.
        reply->deleteLater();
        switch (replyCutOff(*reply)) {
        case ReplyCutOff::deadline:
            done(ReportError{ReportError::Kind::transport, 0,
                             QStringLiteral("the server didn't answer within %1 seconds").arg(kTimeout.count())});
            return;
        case ReplyCutOff::tooLarge:
            done(ReportError{ReportError::Kind::transport, 0, QStringLiteral("the server's answer was too large")});
            return;
        case ReplyCutOff::none:
            break;
        }
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A network error that does carry an HTTP status falls through, so a 4xx or 5xx answer is
        // judged by its status and body.
        if (!statusAttribute.isValid() && reply->error() != QNetworkReply::NoError) {
            done(ReportError{ReportError::Kind::transport, 0, reply->errorString()});
            return;
        }
        // The value -1 marks an answer that ended without an error yet had no HTTP status; it is
        // treated like any other non-200 status.
        const int status = statusAttribute.isValid() ? statusAttribute.toInt() : -1;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        // An empty body, or one that is not a JSON object, reads as an empty object, so the
        // lookups below simply find nothing.
        const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
        if (status != 200) {
            const QJsonValue error = object.value(QStringLiteral("error"));
            if (error.isString() && !error.toString().isEmpty()) {
                qCInfo(Log::app, "problem report refused — %s", qUtf8Printable(error.toString()));
            }
            // Only a string "error" is passed on, through shownOutsideText; a missing or
            // non-string one leaves the message empty, so description shows the status.
            done(ReportError{ReportError::Kind::http, status,
                             error.isString() ? shownOutsideText(error.toString()) : QString()});
            return;
        }
        // A 200 answer without a string "id" is badResponse; an empty string still counts as a
        // reference.
        const QJsonValue id = object.value(QStringLiteral("id"));
        if (!id.isString()) {
            done(ReportError{ReportError::Kind::badResponse, status, {}});
            return;
        }
        qCInfo(Log::app, "problem report sent — reference %s", qUtf8Printable(id.toString()));
        done(id.toString());
    });
}

} // namespace DiagnosticsReporter

} // namespace tallyhoop
