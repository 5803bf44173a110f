#pragma once

#include "StudentServiceFixture.h"
#include "StudentSocket.h"

#include <memory>
#include <optional>

namespace tallyhoop::test {

// The student service hosting on a real loopback server, with the student-message callbacks wired to the engine's
// intake as the application wires them, and students playing through real sockets.
class StudentSessionFixture : public StudentServiceFixture
{
protected:
    StudentSessionFixture();

    std::unique_ptr<StudentSocket> openSocket();
    // Opens a socket, sends the student's "wsJoin" and reads the replies into `replies`.
    std::unique_ptr<StudentSocket> connect(const JoinedStudent& student, QStringList* replies = nullptr);

    static QString answerText(const JoinedStudent& student, const QString& value,
                              std::optional<qint64> serial = std::nullopt);
    static QString buzzText(const JoinedStudent& student, std::optional<qint64> thinkMs = std::nullopt);
    static QString finalWagerText(const JoinedStudent& student, qint64 wager);
    static QString finalAnswerText(const JoinedStudent& student, const QString& text);
};

} // namespace tallyhoop::test
