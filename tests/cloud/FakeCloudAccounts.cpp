/*
 * Answers the account endpoints of a fake cloud service from in-memory state. A code request
 * remembers the last email. A verify carrying that email and kCode mints a numbered token and adds
 * it to the live set. /me and signout-all accept only a live bearer token, and signout-all empties
 * the set. Each answer is a status and a compact JSON body, with errors as an object holding one
 * error field, and unknown method and path pairs get 404.
 */
#include "FakeCloudAccounts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tallyhoop::test {

namespace {

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray error(const QString& text)
{
    return json({{QStringLiteral("error"), text}});
}

QJsonObject account()
{
    return {{QStringLiteral("educator"), true}, {QStringLiteral("id"), QStringLiteral("acct-e2e")}};
}

} // namespace

bool FakeCloudAccounts::isLive(const QByteArray& authorization) const
{
    // Skips the seven characters of the bearer prefix and looks the rest up in the live set; any
    // other scheme is never live.
    return authorization.startsWith("Bearer ") && m_live.contains(authorization.mid(7));
}

FakeCloudAccounts::Answer FakeCloudAccounts::handle(const QByteArray& method, const QByteArray& path,
                                                    const QByteArray& authorization, const QByteArray& body)
{
    // A body that is not a JSON object gives an empty object and therefore an empty email; /me and
    // signout-all ignore it.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QString email = request.value(QStringLiteral("email")).toString();
    if (method == "POST" && path == "/api/auth/request") {
        // Only checks that both characters appear somewhere; each accepted request replaces the
        // remembered email, so only the latest address can verify.
        if (!email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.'))) {
            return {400, error(QStringLiteral("That doesn't look like an email address."))};
        }
        m_email = email;
        ++m_codesSent;
        return {200, "{}"};
    }
    if (method == "POST" && path == "/api/auth/verify") {
        // An empty email is refused outright, which also covers a verify sent before any code was
        // requested.
        if (email.isEmpty() || email != m_email ||
            request.value(QStringLiteral("code")).toString() != QLatin1String(kCode)) {
            return {401, error(QStringLiteral("That code isn't right. Check the latest email."))};
        }
        // Tokens count up from fake-session-1, and earlier tokens stay live, so several sessions
        // coexist until signout-all.
        const QByteArray token = "fake-session-" + QByteArray::number(++m_issued);
        m_live.insert(token);
        return {200,
                json({{QStringLiteral("token"), QString::fromLatin1(token)}, {QStringLiteral("account"), account()}})};
    }
    if (method == "GET" && path == "/api/auth/me") {
        if (!isLive(authorization)) {
            return {401, error(QStringLiteral("Not signed in."))};
        }
        return {200, json({{QStringLiteral("account"), account()}})};
    }
    if (method == "POST" && path == "/api/auth/signout-all") {
        if (!isLive(authorization)) {
            return {401, error(QStringLiteral("Not signed in."))};
        }
        // Ends every session, not only the caller's.
        m_live.clear();
        return {204, {}};
    }
    return {404, error(QStringLiteral("Not found."))};
}

} // namespace tallyhoop::test
