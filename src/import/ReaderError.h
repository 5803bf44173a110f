#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tallyhoop {

// Base of the readers' error types: each holds the text the teacher sees, in message() and in what().
class ReaderError : public std::exception
{
public:
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    explicit ReaderError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace tallyhoop
