/*
 * Builds the display's real services on virtual time and gives helpers that carry a game from
 * setup through the lobby into questions. The constructor links the engine and the network manager
 * both ways before DisplayServices is made over them, then settles so each test starts with
 * nothing queued. The destructor frees the services first and clears the keychain backend last.
 */
#include "DisplayFixture.h"

#include "AdmissionSteps.h"
#include "GameSetupSteps.h"

#include "cloud/Keychain.h"

namespace tallyhoop::test {

DisplayFixture::DisplayFixture()
{
    // The backend is set through a free function, so the destructor resets it to null once the
    // fixture's keychain goes away.
    setKeychainBackend(keychain);
    settings = std::make_unique<Settings>(QString(), QStringList(), home.path() + QStringLiteral("/managed.json"));
    preferences = std::make_unique<DisplayPreferences>(*settings, scheduler, std::weak_ptr<SoundManager>());
    motion = std::make_shared<AppMotionPreference>(*settings);
    game.setMotionPreference(motion);
    relay->state = RelayConnectionState::disconnected;
    network->setRelay(relay);
    game.setStudentService(network);
    // The link runs both ways: the engine holds the network manager shared, and the manager holds
    // a plain pointer back to the engine.
    network->setGameManager(&game);
    services = std::make_unique<DisplayServices>(game, *network, *preferences, scheduler, *motion, random);
    settle();
}

DisplayFixture::~DisplayFixture()
{
    // The services go first because they were built over references to the game, network,
    // preferences, scheduler, motion and random members.
    services.reset();
    network.reset();
    setKeychainBackend(nullptr);
}

Deck DisplayFixture::deckOf(int questions)
{
    Deck deck = Deck::make(QStringLiteral("Fixture"), QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Q%1").arg(i + 1);
        question.choices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        question.correct = QStringLiteral("B");
        deck.questions.append(question);
    }
    return deck;
}

void DisplayFixture::openLobby(GameType type, const Deck& deck, std::optional<int> secondsPerQuestion)
{
    TimingRules timing;
    timing.secondsPerQuestion = secondsPerQuestion;
    walkSetupAndStart(game, type, deck, timing);
    // A fatal assertion here returns only from this helper; the calling test carries on after the
    // failure is recorded.
    ASSERT_EQ(game.state(), GameState::lobby);
}

JeopardyBoard DisplayFixture::boardOf(int categories, int rows)
{
    QStringList names;
    for (int c = 0; c < categories; ++c) {
        names.append(QStringLiteral("Category %1").arg(c + 1));
    }
    JeopardyBoard board =
        JeopardyBoard::make(QStringLiteral("Fixture board"), names, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    for (int c = 0; c < categories; ++c) {
        board.categories[c].clues.clear();
        for (int r = 0; r < rows; ++r) {
            // Values rise by row: with three rows a column holds 100, 200 and 300.
            JeopardyClue clue = JeopardyClue::blank(100 * (r + 1));
            clue.text = QStringLiteral("Clue %1.%2").arg(c + 1).arg(r + 1);
            clue.answer = QStringLiteral("Answer %1.%2").arg(c + 1).arg(r + 1);
            board.categories[c].clues.append(clue);
        }
    }
    return board;
}

void DisplayFixture::openJeopardyLobby(const JeopardyBoard& board, std::optional<int> secondsPerQuestion)
{
    game.setActiveJeopardyBoard(board);
    openLobby(GameType::jeopardy, deckOf(1), secondsPerQuestion);
}

void DisplayFixture::startQuestions()
{
    game.startFromLobby();
    settle();
    ASSERT_EQ(game.state(), GameState::inQuestion);
}

QString DisplayFixture::admit(const QString& name, const std::optional<QString>& team)
{
    return admitStudent(*network, name, team);
}

void DisplayFixture::answer(const QString& studentId, const QString& value)
{
    answerOpenQuestion(game, studentId, value);
}

} // namespace tallyhoop::test
