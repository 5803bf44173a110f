/*
 * Implements the recording student service. broadcast and send both append to one ordered sent
 * list, and only direct sends keep their recipient. The other service calls update a field and log
 * a line to calls. takeMessages walks sent from a private cursor and turns each entry into one
 * readable line through describe, so each call returns only the messages sent since the last one.
 * clearSent empties the list and rewinds the cursor together. describe replaces an admitted
 * student's id with their name.
 */
#include "FakeStudentService.h"

namespace tallyhoop::test {

namespace {

// Entries are joined as "name=score" with commas, in list order: Ann 100 and Bob 0 give
// "Ann=100,Bob=0".
QString scoreList(const QList<IndividualScoreEntry>& entries)
{
    QStringList parts;
    for (const auto& entry : entries) {
        parts.append(QStringLiteral("%1=%2").arg(entry.name).arg(entry.score));
    }
    return parts.join(QLatin1Char(','));
}

QString teamList(const QList<TeamScoreEntry>& entries)
{
    QStringList parts;
    for (const auto& entry : entries) {
        parts.append(QStringLiteral("%1=%2").arg(entry.name).arg(entry.score));
    }
    return parts.join(QLatin1Char(','));
}

// A missing value prints as "-", so an absent serial or score stays visible in the line.
QString optionalNumber(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

} // namespace

void FakeStudentService::broadcast(const WSMessage& message)
{
    sent.push_back(Sent{message, std::nullopt});
}

void FakeStudentService::send(const WSMessage& message, const QString& studentId)
{
    sent.push_back(Sent{message, studentId});
}

void FakeStudentService::setCurrentPIN(const QString& pin)
{
    currentPIN = pin;
    calls.append(QStringLiteral("setCurrentPIN ") + pin);
}

void FakeStudentService::setRosterLocked(bool locked)
{
    rosterLocked = locked;
    calls.append(QStringLiteral("setRosterLocked ") + (locked ? QStringLiteral("true") : QStringLiteral("false")));
}

QStringList FakeStudentService::rosterNames() const
{
    // With no admitted students the names kept from an earlier class are returned; otherwise the
    // base service builds the list.
    return students.isEmpty() ? keptRosterNames : StudentService::rosterNames();
}

void FakeStudentService::stopServer()
{
    calls.append(QStringLiteral("stopServer"));
}

void FakeStudentService::cancelGame()
{
    calls.append(QStringLiteral("cancelGame"));
}

QString FakeStudentService::admit(const QString& name, std::optional<QString> teamName)
{
    // Ids count from 1 using the size before the append: the first admit gives "S1" and the third
    // gives "S3".
    const QString id = QStringLiteral("S%1").arg(students.size() + 1);
    students.append(StudentInfo{id, name, std::move(teamName)});
    return id;
}

void FakeStudentService::clearSent()
{
    sent.clear();
    // The cursor rewinds with the list, so takeMessages never starts past the end of the emptied
    // vector.
    m_taken = 0;
}

QStringList FakeStudentService::takeMessages()
{
    QStringList lines;
    // m_taken persists between calls, so the next call resumes where this one stopped.
    for (; m_taken < sent.size(); ++m_taken) {
        lines.append(describe(sent[m_taken]));
    }
    return lines;
}

QString FakeStudentService::nameOf(const QString& id) const
{
    for (const auto& student : students) {
        if (student.id == id) {
            return student.name;
        }
    }
    // An id that was never admitted prints as itself, for example "S99".
    return id;
}

QString FakeStudentService::describe(const Sent& entry) const
{
    // Direct sends get the prefix "Name< " and broadcasts get none, so a line shows who a message
    // was for.
    const QString prefix = entry.to ? nameOf(*entry.to) + QStringLiteral("< ") : QString();
    const auto& message = entry.message;
    if (const auto* question = std::get_if<QuestionPayload>(&message)) {
        // The first argument is the serial or "-", and the second is the question text.
        return prefix + QStringLiteral("question #%1 \"%2\" limit=%3 points=%4")
                            .arg(optionalNumber(question->serial), question->text)
                            .arg(question->timeLimit)
                            .arg(question->pointValue);
    }
    if (const auto* tick = std::get_if<TickPayload>(&message)) {
        return prefix + QStringLiteral("tick %1").arg(tick->remaining);
    }
    if (const auto* reveal = std::get_if<RevealPayload>(&message)) {
        return prefix + QStringLiteral("reveal ") + reveal->correct;
    }
    if (const auto* scores = std::get_if<ScoresPayload>(&message)) {
        QString text = QStringLiteral("scores ") + scoreList(scores->individuals);
        if (!scores->teams.isEmpty()) {
            text += QStringLiteral(" teams ") + teamList(scores->teams);
        }
        // A serial on a scores message adds " held by #n".
        if (scores->questionSerial) {
            text += QStringLiteral(" held by #%1").arg(*scores->questionSerial);
        }
        return prefix + text;
    }
    if (const auto* over = std::get_if<GameOverPayload>(&message)) {
        QString text = QStringLiteral("gameOver winner=%1 board=%2").arg(over->winner, scoreList(over->leaderboard));
        if (!over->teams.isEmpty()) {
            text += QStringLiteral(" teams ") + teamList(over->teams);
        }
        return prefix + text;
    }
    if (const auto* ack = std::get_if<AnswerAckPayload>(&message)) {
        return prefix + QStringLiteral("ack %1 %2 score=%3 #%4")
                            .arg(ack->correct ? QStringLiteral("✓") : QStringLiteral("✗"),
                                 ack->value.value_or(QStringLiteral("-")), optionalNumber(ack->newScore),
                                 optionalNumber(ack->questionSerial));
    }
    if (const auto* buzz = std::get_if<BuzzResultPayload>(&message)) {
        QStringList lockedOut;
        for (const auto& id : buzz->lockedOutIds) {
            lockedOut.append(nameOf(id));
        }
        // A held buzzer shows the holder's name, otherwise "open"; locked-out ids are printed as
        // names.
        const QString holder = buzz->locked ? QStringLiteral("held by ") + buzz->winnerName : QStringLiteral("open");
        return prefix + QStringLiteral("buzzResult %1 out=[%2]").arg(holder, lockedOut.join(QLatin1Char(',')));
    }
    if (const auto* round = std::get_if<FinalRoundPayload>(&message)) {
        // A student who is not playing gets " watching" appended, and missing wagers and answers
        // print as "-".
        return prefix + QStringLiteral("finalRound %1 max=%2 limit=%3 wager=%4 said=%5%6")
                            .arg(round->stage)
                            .arg(round->maxWager)
                            .arg(round->timeLimit)
                            .arg(optionalNumber(round->acceptedWager),
                                 round->acceptedAnswer.value_or(QStringLiteral("-")),
                                 round->isPlaying ? QString() : QStringLiteral(" watching"));
    }
    // Any other kind of message prints only its type word.
    return prefix + messageTypeWord(messageKind(message));
}

} // namespace tallyhoop::test
