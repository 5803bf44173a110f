#pragma once

#include "cloud/CloudOrigin.h"
#include "support/MainScheduler.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tallyhoop {

// One request to the cloud account service: the path on the service's origin, the headers the client sets and no
// others, and the time the whole transfer may take.
struct AccountRequest
{
    QByteArray method;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body; // none: no body at all (not even an empty one)
    std::chrono::milliseconds timeout{0};

    QByteArray header(const QByteArray& name) const;
};

// How one request ended.
struct AccountResponse
{
    // No answer: unreachable, refused, timed out, TLS refused or cancelled.
    bool transportFailed = false;
    // The HTTP status; 0 for an answer that was not HTTP.
    int status = 0;
    QByteArray body;
};

// Sends account requests. The application's goes over HTTPS; unit tests give their own.
class AccountTransport
{
public:
    using Done = std::function<void(AccountResponse)>;
    virtual ~AccountTransport() = default;
    // `done` runs once, on the main thread, never before send returns.
    virtual void send(const AccountRequest& request, Done done) = 0;
};

// HTTPS to the cloud endpoint with Qt's network manager: certificate checks always on (the endpoint's extra
// authority trusted beside the system's), redirects followed only within the same origin so a bearer token never
// leaves it, the request's time-out as the deadline of the whole transfer (timed by `scheduler`) and the answer
// held to kMaxServiceReplyBytes; a request cut off by either ends as a transport failure. Main thread only.
class NetworkAccountTransport : public QObject, public AccountTransport
{
    Q_OBJECT

public:
    NetworkAccountTransport(QNetworkAccessManager& network, MainScheduler& scheduler, CloudEndpoint endpoint,
                            QObject* parent = nullptr);

    void send(const AccountRequest& request, Done done) override;

private:
    QNetworkAccessManager& m_network;
    MainScheduler& m_scheduler;
    const CloudEndpoint m_endpoint;
};

// The account service's four endpoints: how each request is made and how its answer is read. The answers are
// outside input: only the named keys are read, each only when it has the expected type.
namespace account_api {

inline constexpr char kRequestPath[] = "/api/auth/request";
inline constexpr char kVerifyPath[] = "/api/auth/verify";
inline constexpr char kMePath[] = "/api/auth/me";
inline constexpr char kSignOutAllPath[] = "/api/auth/signout-all";
inline constexpr std::chrono::seconds kSignInTimeout{15};
inline constexpr std::chrono::seconds kSessionTimeout{10};

// A JSON object of string values in the order given, compact, UTF-8.
QByteArray jsonBody(const QList<QPair<QString, QString>>& fields);

// A sign-in POST with a JSON body and no bearer token.
AccountRequest postJSON(const QString& path, const QList<QPair<QString, QString>>& fields);
// The two requests that carry the session token: no body, no content type.
AccountRequest me(const QString& token);
AccountRequest signOutAll(const QString& token);

// The service's own "error" text when the body is a JSON object holding one as a string.
std::optional<QString> errorMessage(const QByteArray& body);

// The account as the client reads it.
struct AccountInfo
{
    bool educator = false;
    std::optional<QString> id; // only a non-empty string
};
AccountInfo readAccount(const QJsonObject& account);

// A verify answer's body: the session token, and the account when it came along. None without a string token.
struct VerifyReply
{
    QString token;
    std::optional<AccountInfo> account;
};
std::optional<VerifyReply> readVerifyReply(const QByteArray& body);
// A me answer's account, when the body is an object holding an "account" object.
std::optional<AccountInfo> readMeReply(const QByteArray& body);

} // namespace account_api

} // namespace tallyhoop
