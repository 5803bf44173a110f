#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

namespace tallyhoop {

// Values of the student protocol. The engine builds the outbound ones and reads the inbound ones; the wire codec
// (the {"type", "payload"} envelope) belongs to the student service. Optional fields that hold no value are left out
// on the wire.

struct QuestionPayload
{
    QString text;
    QStringList choices;
    qint64 timeLimit = 0;
    qint64 pointValue = 0;
    std::optional<QString> gameType;
    std::optional<QString> imageURL;
    std::optional<qint64> serial;

    bool operator==(const QuestionPayload&) const = default;
};

struct TickPayload
{
    qint64 remaining = 0;

    bool operator==(const TickPayload&) const = default;
};

struct RevealPayload
{
    QString correct;
    std::optional<QString> explanation;

    bool operator==(const RevealPayload&) const = default;
};

struct TeamScoreEntry
{
    QString name;
    qint64 score = 0;

    bool operator==(const TeamScoreEntry&) const = default;
};

struct IndividualScoreEntry
{
    QString studentId;
    QString name;
    qint64 score = 0;

    bool operator==(const IndividualScoreEntry&) const = default;
};

struct ScoresPayload
{
    QList<TeamScoreEntry> teams;
    QList<IndividualScoreEntry> individuals;
    qint64 totalPlayers = 0;
    // Only on the standings an open question holds: that question's serial. A page that already knows the question
    // is open keeps its standings against every other "scores" message until the reveal, and takes these.
    std::optional<qint64> questionSerial;

    bool operator==(const ScoresPayload&) const = default;
};

struct GameOverPayload
{
    QList<IndividualScoreEntry> leaderboard;
    QString winner;
    QList<TeamScoreEntry> teams;

    bool operator==(const GameOverPayload&) const = default;
};

struct KickedPayload
{
    QString reason;

    bool operator==(const KickedPayload&) const = default;
};

struct BuzzResultPayload
{
    QString winnerId;
    QString winnerName;
    bool locked = false;
    QStringList lockedOutIds;

    bool operator==(const BuzzResultPayload&) const = default;
};

struct JoinedPayload
{
    QString studentId;
    std::optional<QString> team;
    bool approved = true;

    bool operator==(const JoinedPayload&) const = default;
};

struct WaitingPayload
{
    QString message;

    bool operator==(const WaitingPayload&) const = default;
};

struct AnswerAckPayload
{
    bool received = false;
    bool correct = false;
    std::optional<qint64> newScore;
    std::optional<QString> value;
    std::optional<qint64> questionSerial;
    // What this answer earned (negative for a penalty). The device shows it as the verdict: its own score's change
    // would also hold any correction the teacher made to it while the question was open.
    std::optional<qint64> pointsAwarded;

    bool operator==(const AnswerAckPayload&) const = default;
};

struct FinalRoundPayload
{
    QString stage;
    QString category;
    std::optional<QString> clue;
    std::optional<QString> answer;
    qint64 maxWager = 0;
    qint64 timeLimit = 0;
    std::optional<QString> imageURL;
    std::optional<qint64> acceptedWager;
    std::optional<QString> acceptedAnswer;
    bool isPlaying = false;

    bool operator==(const FinalRoundPayload&) const = default;
};

struct ApprovalRosterPayload
{
    QStringList studentIds;

    bool operator==(const ApprovalRosterPayload&) const = default;
};

// The device's time stamp is a 64-bit integer on the wire; it is required there but nothing uses its value.
struct AnswerPayload
{
    QString value;
    QString studentId;
    qint64 timestamp = 0;
    std::optional<qint64> thinkMs;
    std::optional<QString> sessionToken;
    std::optional<qint64> questionSerial;

    bool operator==(const AnswerPayload&) const = default;
};

struct BuzzPayload
{
    QString studentId;
    qint64 timestamp = 0;
    std::optional<QString> sessionToken;
    std::optional<qint64> thinkMs;

    bool operator==(const BuzzPayload&) const = default;
};

struct FinalWagerPayload
{
    QString studentId;
    std::optional<QString> sessionToken;
    qint64 wager = 0;

    bool operator==(const FinalWagerPayload&) const = default;
};

struct FinalAnswerPayload
{
    QString studentId;
    std::optional<QString> sessionToken;
    QString text;

    bool operator==(const FinalAnswerPayload&) const = default;
};

struct PingPayload
{
    bool operator==(const PingPayload&) const = default;
};

// The kinds in wire order; the variant's index is the kind.
enum class WSMessageKind
{
    question,
    tick,
    reveal,
    scores,
    gameOver,
    kicked,
    buzzResult,
    joined,
    waiting,
    answerAck,
    finalRound,
    approvalRoster,
    answer,
    buzz,
    finalWager,
    finalAnswer,
    ping,
};

using WSMessage =
    std::variant<QuestionPayload, TickPayload, RevealPayload, ScoresPayload, GameOverPayload, KickedPayload,
                 BuzzResultPayload, JoinedPayload, WaitingPayload, AnswerAckPayload, FinalRoundPayload,
                 ApprovalRosterPayload, AnswerPayload, BuzzPayload, FinalWagerPayload, FinalAnswerPayload, PingPayload>;

WSMessageKind messageKind(const WSMessage& message);
// The envelope's "type" word of a kind: "question", "tick", … "ping".
QString messageTypeWord(WSMessageKind kind);
// The kind named by a "type" word, compared exactly (case-sensitive); nothing for "pong", "wsJoin" or any other word.
std::optional<WSMessageKind> messageKindForWord(QStringView word);

} // namespace tallyhoop
