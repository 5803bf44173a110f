#include "EngineFixture.h"

namespace tallyhoop::test {

EngineFixture::EngineFixture()
{
    game.setStudentService(students);
    game.setSoundPlayer(sounds);
    game.setRatingRecorder(ratings);
    game.setRelayStatus(relay);
}

Deck EngineFixture::makeDeck(int count, const QStringList& correct, const QList<qint64>& points)
{
    Deck deck = Deck::make(QStringLiteral("Test deck"), QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    for (int i = 0; i < count; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Q%1").arg(i + 1);
        question.choices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        question.correct = correct.at(i % correct.size());
        question.points = points.at(i % points.size());
        deck.questions.append(question);
    }
    return deck;
}

void EngineFixture::startGame(GameType type, const Deck& deck, TimingRules timing)
{
    game.enterSetup();
    game.setSelectedGameType(type);
    game.setActiveDeck(deck);
    game.setTimingRules(timing);
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    game.startGame();
}

void EngineFixture::startQuestions(GameType type, const Deck& deck, TimingRules timing)
{
    startGame(type, deck, timing);
    game.startFromLobby();
    scheduler.runPending();
}

TimingRules EngineFixture::noLimit()
{
    TimingRules rules;
    rules.secondsPerQuestion = std::nullopt;
    return rules;
}

TimingRules EngineFixture::limit(int seconds, bool autoAdvance, int reviewPause)
{
    TimingRules rules;
    rules.secondsPerQuestion = seconds;
    rules.autoAdvance = autoAdvance;
    rules.reviewPauseDuration = reviewPause;
    return rules;
}

AnswerPayload EngineFixture::answer(const QString& studentId, const QString& value, std::optional<qint64> thinkMs,
                                    std::optional<qint64> serial) const
{
    AnswerPayload payload;
    payload.value = value;
    payload.studentId = studentId;
    payload.timestamp = 1767600000000;
    payload.thinkMs = thinkMs;
    payload.sessionToken = QStringLiteral("token");
    payload.questionSerial = serial;
    return payload;
}

} // namespace tallyhoop::test
