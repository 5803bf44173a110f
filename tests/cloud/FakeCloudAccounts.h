#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace tallyhoop::test {

// The cloud service's account endpoints as the fake relay answers them on its origin: any address with "@" and "."
// gets a code, the one code kCode signs in and gets a fresh session token, "/api/auth/me" answers for a live token,
// and "/api/auth/signout-all" ends every session.
class FakeCloudAccounts
{
public:
    static constexpr char kCode[] = "246810";

    struct Answer
    {
        int status = 404;
        QByteArray body;
    };

    Answer handle(const QByteArray& method, const QByteArray& path, const QByteArray& authorization,
                  const QByteArray& body);
    // Whether an "Authorization" header names a session this service gave out and has not ended.
    bool isLive(const QByteArray& authorization) const;

    int codesSent() const { return m_codesSent; }

private:
    QString m_email;
    QSet<QByteArray> m_live;
    int m_codesSent = 0;
    int m_issued = 0;
};

} // namespace tallyhoop::test
