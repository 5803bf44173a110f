/*
 * Implements the engine fixture's helpers. The constructor wires the recording fakes into the
 * engine. The make* helpers build decks, boards and a final round with predictable text and
 * points. The start* helpers drive the engine from setup to a playable state: startQuestions
 * builds on startGame, while startJeopardy marks the wizard steps confirmed itself before starting
 * and opening the board.
 */
#include "EngineFixture.h"
#include "GameSetupSteps.h"

namespace tallyhoop::test {

EngineFixture::EngineFixture()
{
    // Wiring the fakes here means every send, sound, rating call and relay query is recorded from
    // the engine's first action.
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
        // The lists cycle by index: correct letters {"A", "B"} with a count of 3 give A, B, A.
        question.correct = correct.at(i % correct.size());
        question.points = points.at(i % points.size());
        deck.questions.append(question);
    }
    return deck;
}

JeopardyBoard EngineFixture::makeBoard(int categories, int rows)
{
    JeopardyBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Test board");
    for (int c = 1; c <= categories; ++c) {
        JeopardyCategory category;
        category.id = QUuid::createUuid();
        category.name = QStringLiteral("C%1").arg(c);
        for (int r = 1; r <= rows; ++r) {
            // Clue values rise by row: three rows give 100, 200 and 300.
            JeopardyClue clue = JeopardyClue::blank(100 * r);
            clue.text = QStringLiteral("C%1R%2").arg(c).arg(r);
            clue.answer = QStringLiteral("answer %1/%2").arg(c).arg(r);
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    return board;
}

JeopardyFinalRound EngineFixture::makeFinalRound()
{
    JeopardyFinalRound round;
    round.id = QUuid::createUuid();
    round.category = QStringLiteral("Rivers");
    round.clue = QStringLiteral("Longest river in Africa");
    round.answer = QStringLiteral("the Nile");
    return round;
}

void EngineFixture::startJeopardy(const JeopardyBoard& board, TimingRules timing)
{
    // The type, board and timing are set and each wizard step is confirmed before startGame;
    // openJeopardyBoard then runs after it, taking the place of the lobby's Start.
    game.enterSetup();
    game.setSelectedGameType(GameType::jeopardy);
    game.setActiveJeopardyBoard(board);
    game.setTimingRules(timing);
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    game.startGame();
    game.openJeopardyBoard();
}

void EngineFixture::startGame(GameType type, const Deck& deck, TimingRules timing)
{
    walkSetupAndStart(game, type, deck, timing);
}

void EngineFixture::startQuestions(GameType type, const Deck& deck, TimingRules timing)
{
    startGame(type, deck, timing);
    game.startFromLobby();
    // startFromLobby only schedules the opening of question 1; running pending work opens it and
    // sends its first tick.
    scheduler.runPending();
}

TimingRules EngineFixture::noLimit()
{
    TimingRules rules;
    // No seconds per question means the question has no time limit.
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
    // The timestamp and session token are fixed so payloads compare equal from run to run.
    payload.timestamp = 1767600000000;
    payload.thinkMs = thinkMs;
    payload.sessionToken = QStringLiteral("token");
    payload.questionSerial = serial;
    return payload;
}

} // namespace tallyhoop::test
