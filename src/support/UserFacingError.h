#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tallyhoop {

// An error that carries the text the teacher sees. Each kind of error composes its text once, when it is made;
// what() gives the same text in UTF-8.
class UserFacingError : public std::exception
{
public:
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    explicit UserFacingError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

private:
    QString m_message;
    QByteArray m_what;
};

// The teacher-facing text of a caught error: the message of a UserFacingError, what() of any other exception, and
// a general text for anything else. Empty for no error.
QString describeError(const std::exception_ptr& error);

} // namespace tallyhoop
