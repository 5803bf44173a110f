#pragma once

#include "engine/StudentMessages.h"

#include <QString>

#include <optional>

namespace tallyhoop {

// The one way students' entries reach the game, whichever road they came by: a socket, an HTTP post or the cloud
// relay. The engine implements it; the student service calls it on the main thread once the sender's session token
// checked out, so every road delivers the same entries to the same place.
class StudentInput
{
public:
    virtual ~StudentInput() = default;

    // The acknowledgement is also sent to the student by the engine; an HTTP post answers with it too.
    virtual std::optional<AnswerAckPayload> receiveAnswer(const AnswerPayload& payload) = 0;
    virtual void receiveBuzz(const QString& studentId, std::optional<qint64> thinkMs) = 0;
    virtual void receiveFinalWager(const QString& studentId, qint64 wager) = 0;
    virtual void receiveFinalAnswer(const QString& studentId, const QString& text) = 0;
};

} // namespace tallyhoop
