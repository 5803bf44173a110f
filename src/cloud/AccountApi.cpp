/*
 * Builds the account service's requests, reads its JSON answers and sends requests over Qt's
 * network manager. A request is a plain AccountRequest value made by postJSON, me or signOutAll.
 * NetworkAccountTransport::send turns it into a QNetworkRequest on the endpoint's origin, and its
 * finished handler folds the reply into one AccountResponse handed to `done`. The readers share
 * jsonObject, so any body that is not a JSON object reads as no answer rather than as an error.
 */
#include "cloud/AccountApi.h"

#include "support/ReplyLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

namespace tallyhoop {

namespace {

// Gives none both for a parse error and for valid JSON whose top level is an array or a scalar, so
// callers test only one case.
std::optional<QJsonObject> jsonObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// Session requests carry the token as a bearer header, have no body and use the shorter session
// time-out; me changes the method to GET afterwards.
AccountRequest bearerRequest(const char* path, const QString& token)
{
    return {.method = "POST",
            .path = QString::fromLatin1(path),
            .headers = {{"Authorization", QByteArray("Bearer ") + token.toUtf8()}},
            .body = std::nullopt,
            .timeout = account_api::kSessionTimeout};
}

} // namespace

// Names match without regard to case, as HTTP header names do. When a name is listed twice the
// first value wins, and a missing name gives an empty array.
QByteArray AccountRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

NetworkAccountTransport::NetworkAccountTransport(QNetworkAccessManager& network, MainScheduler& scheduler,
                                                 CloudEndpoint endpoint, QObject* parent)
    : QObject(parent), m_network(network), m_scheduler(scheduler), m_endpoint(std::move(endpoint))
{}

void NetworkAccountTransport::send(const AccountRequest& request, Done done)
{
    // Only the path is replaced; the origin's scheme, host and port stay, so a request path cannot
    // move it to another host.
    QUrl address = m_endpoint.origin;
    address.setPath(request.path);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done({.transportFailed = true}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest outgoing(address);
    for (const auto& [name, value] : request.headers) {
        outgoing.setRawHeader(name, value);
    }
    // Redirects to another origin are not followed, so the Authorization header stays with the
    // endpoint.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (!m_endpoint.extraAuthorities.isEmpty()) {
        // The extra authorities are added to the request's own TLS configuration, so the ones
        // already in it keep counting.
        QSslConfiguration tls = outgoing.sslConfiguration();
        tls.addCaCertificates(m_endpoint.extraAuthorities);
        outgoing.setSslConfiguration(tls);
    }
    // A body-less POST goes without an upload device, so no content type is made up for it.
    QNetworkReply* reply = request.body ? m_network.sendCustomRequest(outgoing, request.method, *request.body)
                                        : m_network.sendCustomRequest(outgoing, request.method);
    limitReply(*reply, m_scheduler, {.deadline = request.timeout, .maxBytes = kMaxServiceReplyBytes});
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // deleteLater only schedules the deletion, so the reply can still be read below within
        // this handler.
        reply->deleteLater();
        if (replyCutOff(*reply) != ReplyCutOff::none) {
            // Whatever status came before the cut, the answer is incomplete: no answer at all.
            done({.transportFailed = true});
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            // No status: either the transfer failed, or something answered that was not HTTP.
            done({.transportFailed = reply->error() != QNetworkReply::NoError, .status = 0, .body = {}});
            return;
        }
        // Any status is passed on as it came, 401 and 500 included; judging it is left to the
        // caller.
        done({.transportFailed = false, .status = status.toInt(), .body = reply->readAll()});
    });
}

namespace account_api {

QByteArray jsonBody(const QList<QPair<QString, QString>>& fields)
{
    // QJsonDocument sorts an object's keys; the body keeps the order it was given, so it is put together here with
    // each key and value escaped by Qt.
    const auto quoted = [](const QString& text) {
        // Quoting through a one-element array lets Qt do the escaping. For example, a"b becomes
        // ["a\"b"], and dropping the first and last byte leaves "a\"b" with its quotes.
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    };
    QByteArray body = "{";
    for (const auto& [key, value] : fields) {
        // A size above 1 means a pair already follows the brace. So {email: x, code: 1} gives
        // {"email":"x","code":"1"}, and no fields give {}.
        if (body.size() > 1) {
            body += ',';
        }
        body += quoted(key) + ':' + quoted(value);
    }
    return body + '}';
}

AccountRequest postJSON(const QString& path, const QList<QPair<QString, QString>>& fields)
{
    return {.method = "POST",
            .path = path,
            .headers = {{"Content-Type", "application/json"}},
            .body = jsonBody(fields),
            .timeout = kSignInTimeout};
}

AccountRequest me(const QString& token)
{
    AccountRequest request = bearerRequest(kMePath, token);
    // Of the four requests this is the only GET; signOutAll stays a POST.
    request.method = "GET";
    return request;
}

AccountRequest signOutAll(const QString& token)
{
    return bearerRequest(kSignOutAllPath, token);
}

std::optional<QString> errorMessage(const QByteArray& body)
{
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object) {
        return std::nullopt;
    }
    const QJsonValue error = object->value(QStringLiteral("error"));
    // A non-string error such as {"error": 5} gives none, so the caller falls back to its own
    // message.
    if (!error.isString()) {
        return std::nullopt;
    }
    return error.toString();
}

AccountInfo readAccount(const QJsonObject& account)
{
    AccountInfo info;
    const QJsonValue educator = account.value(QStringLiteral("educator"));
    // Only a JSON true counts: "true" or 1 read as not an educator.
    info.educator = educator.isBool() && educator.toBool();
    const QJsonValue id = account.value(QStringLiteral("id"));
    // An empty id reads as none, so applyMe never overwrites a stored id with an empty one.
    if (id.isString() && !id.toString().isEmpty()) {
        info.id = id.toString();
    }
    return info;
}

std::optional<VerifyReply> readVerifyReply(const QByteArray& body)
{
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object) {
        return std::nullopt;
    }
    const QJsonValue token = object->value(QStringLiteral("token"));
    // An empty token could never prove anyone, so it is no sign-in either.
    if (!token.isString() || token.toString().isEmpty()) {
        return std::nullopt;
    }
    VerifyReply reply{token.toString(), std::nullopt};
    const QJsonValue account = object->value(QStringLiteral("account"));
    // A missing or non-object account leaves it empty; the token alone is still a sign-in.
    if (account.isObject()) {
        reply.account = readAccount(account.toObject());
    }
    return reply;
}

std::optional<AccountInfo> readMeReply(const QByteArray& body)
{
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object) {
        return std::nullopt;
    }
    const QJsonValue account = object->value(QStringLiteral("account"));
    // A body without an account object gives none, and the caller keeps the state it had.
    if (!account.isObject()) {
        return std::nullopt;
    }
    return readAccount(account.toObject());
}

} // namespace account_api

} // namespace tallyhoop
