/*
 * Coordinates a classroom game from setup to game over. It holds the top-level game state and
 * drives its parts: the question clock, scoreboard, answer sheet, buzz race, Jeopardy board, Daily
 * Double, final round and spin wheel. Each part's signals are re-emitted as this object's own, and
 * the clock's zero, the buzz window's close and the scoreboard's due broadcast call back into the
 * flow. Neighbouring services are held weakly and checked before every use. A game runs
 * enterSetup, startGame, then the lobby, then questions or clues until endGame; resetForNewGame
 * returns everything to idle.
 */
#include "engine/GameManager.h"

#include "engine/MotionPreference.h"
#include "engine/NumericCode.h"
#include "engine/RatingRecorder.h"
#include "engine/RelayStatus.h"
#include "engine/SoundPlayer.h"
#include "engine/StudentService.h"
#include "library/DeckImageStore.h"
#include "library/DeckManager.h"
#include "model/TextRules.h"
#include "support/Log.h"
#include "support/SaturatingMath.h"

#include <QPointer>

#include <algorithm>

namespace tallyhoop {

namespace {

// True when the question's blank choices all follow its last filled one (a poll's hidden options).
bool onlyTrailingChoicesBlank(const Deck& deck, const QUuid& questionId)
{
    // An unknown question id gives false, so its issue is kept.
    const auto question = std::find_if(deck.questions.cbegin(), deck.questions.cend(),
                                       [&](const Question& candidate) { return candidate.id == questionId; });
    if (question == deck.questions.cend()) {
        return false;
    }
    const QStringList& choices = question->choices;
    // lastFilled stays -1 when every choice is blank, and that case gives false below.
    qsizetype lastFilled = -1;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (!isBlankText(choices.at(i))) {
            lastFilled = i;
        }
    }
    if (lastFilled < 0) {
        return false;
    }
    // Any blank before the last filled choice makes it false. For example, choices "A","B","",""
    // give lastFilled 1 and no earlier blank, so true; "A","","C" give false.
    for (qsizetype i = 0; i < lastFilled; ++i) {
        if (isBlankText(choices.at(i))) {
            return false;
        }
    }
    return true;
}

constexpr qint64 kNanosecondsPerSecond = 1'000'000'000;
// The clock's last seconds tick with the urgent sound.
constexpr qint64 kUrgentTickSeconds = 5;

// Seconds as a scheduler duration, clamped instead of overflowing for absurd settings.
Duration secondsDuration(qint64 seconds)
{
    // For example, 30 seconds becomes 30,000,000,000 nanoseconds.
    return Duration(saturatingMul(seconds, kNanosecondsPerSecond));
}

// Student ids in log lines are cut to their first characters: enough to tell students apart, no more.
QString logId(const QString& studentId)
{
    return leftGraphemes(studentId, 8);
}

QString typeTitleForLog(std::optional<GameType> type)
{
    // The "?" stands for no game type chosen yet.
    return type ? toRaw(*type) : QStringLiteral("?");
}

bool takesAnswers(std::optional<GameType> type)
{
    // Only these three types record answers through receiveAnswer; answers sent in Team Quiz,
    // Jeopardy or the wheel are dropped.
    return type == GameType::regularQuiz || type == GameType::flashcardRace || type == GameType::survey;
}

} // namespace

// A session id exists from construction; startGame replaces it for each game.
GameManager::GameManager(MainScheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_random(random), m_clock(scheduler), m_scoreboard(scheduler),
      m_buzzRace(scheduler), m_wheel(scheduler, random), m_currentGameSessionId(QUuid::createUuid())
{
    // Plain relays are wired first; the connections below add behaviour of their own.
    forwardParts();
    connect(&m_clock, &QuestionClock::ticked, this, &GameManager::tickSounded);
    // The clock's zero acts only while a question or clue is open, so a zero arriving after a
    // reveal or close does nothing.
    connect(&m_clock, &QuestionClock::reachedZero, this, [this] {
        if (m_state == GameState::inQuestion) {
            clockReachedZero();
        }
    });
    // The scoreboard decides when a broadcast is due. The payload is built here because it needs
    // the roster and team settings, which the scoreboard does not hold.
    connect(&m_scoreboard, &Scoreboard::broadcastDue, this, [this] {
        if (const auto service = students()) {
            service->broadcast(scoresPayload());
        }
    });
    connect(&m_buzzRace, &BuzzRace::windowClosed, this, &GameManager::resolveBuzzRace);
    // The wheel coming to rest plays the correct-answer sound.
    connect(&m_wheel, &SpinWheel::settled, this, [this] { play(GameSound::correct); });
}

GameManager::~GameManager()
{
    // The review task may still be scheduled; cancelling it keeps it from calling into this object
    // after destruction.
    m_reviewTask.cancel();
}

// Each part's change signals are relayed one to one as this object's own, so observers need to
// connect only to the manager.
void GameManager::forwardParts()
{
    connect(&m_clock, &QuestionClock::secondsRemainingChanged, this, &GameManager::timerSecondsRemainingChanged);
    connect(&m_clock, &QuestionClock::pausedChanged, this, &GameManager::timerPausedChanged);
    connect(&m_clock, &QuestionClock::changed, this, &GameManager::changed);

    connect(&m_scoreboard, &Scoreboard::scoresChanged, this, &GameManager::scoresChanged);
    connect(&m_scoreboard, &Scoreboard::teamScoresChanged, this, &GameManager::teamScoresChanged);
    connect(&m_scoreboard, &Scoreboard::talliesChanged, this, &GameManager::answerTalliesChanged);
    connect(&m_scoreboard, &Scoreboard::changed, this, &GameManager::changed);

    connect(&m_answerSheet, &AnswerSheet::answersChanged, this, &GameManager::answersThisQuestionChanged);
    connect(&m_answerSheet, &AnswerSheet::changed, this, &GameManager::changed);

    connect(&m_buzzRace, &BuzzRace::holderIdChanged, this, &GameManager::activeBuzzerIdChanged);
    connect(&m_buzzRace, &BuzzRace::holderNameChanged, this, &GameManager::activeBuzzerNameChanged);
    connect(&m_buzzRace, &BuzzRace::changed, this, &GameManager::changed);

    connect(&m_jeopardy, &JeopardyPlay::boardChanged, this, &GameManager::activeJeopardyBoardChanged);
    connect(&m_jeopardy, &JeopardyPlay::openClueChanged, this, &GameManager::activeJeopardyClueChanged);
    connect(&m_jeopardy, &JeopardyPlay::openCategoryChanged, this, &GameManager::activeJeopardyCategoryChanged);
    connect(&m_jeopardy, &JeopardyPlay::wagerChanged, this, &GameManager::activeWagerChanged);
    connect(&m_jeopardy, &JeopardyPlay::changed, this, &GameManager::changed);

    connect(&m_dailyDouble, &DailyDouble::pendingChanged, this, &GameManager::pendingDailyDoubleChanged);
    connect(&m_dailyDouble, &DailyDouble::contenderIdChanged, this, &GameManager::dailyDoubleContenderIdChanged);
    connect(&m_dailyDouble, &DailyDouble::wagerChanged, this, &GameManager::dailyDoubleWagerChanged);
    connect(&m_dailyDouble, &DailyDouble::changed, this, &GameManager::changed);

    connect(&m_finalRound, &FinalRound::stateChanged, this, &GameManager::finalRoundChanged);
    connect(&m_finalRound, &FinalRound::changed, this, &GameManager::changed);

    connect(&m_wheel, &SpinWheel::entriesChanged, this, &GameManager::spinEntriesChanged);
    connect(&m_wheel, &SpinWheel::winnerChanged, this, &GameManager::currentSpinWinnerChanged);
    connect(&m_wheel, &SpinWheel::isSpinningChanged, this, &GameManager::isSpinningChanged);
    connect(&m_wheel, &SpinWheel::rotationChanged, this, &GameManager::wheelRotationChanged);
    connect(&m_wheel, &SpinWheel::changed, this, &GameManager::changed);
}

void GameManager::setStudentService(std::weak_ptr<StudentService> service)
{
    // Neighbours are held as weak pointers. Each use locks them and quietly skips the call when
    // they are gone.
    m_studentService = std::move(service);
}

void GameManager::setSoundPlayer(std::weak_ptr<SoundPlayer> player)
{
    m_soundPlayer = std::move(player);
}

void GameManager::setRatingRecorder(std::weak_ptr<RatingRecorder> recorder)
{
    m_ratingRecorder = std::move(recorder);
}

void GameManager::setRelayStatus(std::weak_ptr<RelayStatus> relay)
{
    m_relayStatus = std::move(relay);
}

void GameManager::setMotionPreference(std::weak_ptr<MotionPreference> preference)
{
    m_motionPreference = std::move(preference);
}

// Direct writes

void GameManager::setSelectedGameType(std::optional<GameType> type)
{
    publish(m_selectedGameType, type, &GameManager::selectedGameTypeChanged);
}

void GameManager::setActiveDeck(std::optional<Deck> deck)
{
    publish(m_activeDeck, std::move(deck), &GameManager::activeDeckChanged);
}

void GameManager::setActiveJeopardyBoard(std::optional<JeopardyBoard> board)
{
    m_jeopardy.setBoard(std::move(board));
}

void GameManager::setTeamMode(TeamMode mode)
{
    publish(m_teamMode, mode, &GameManager::teamModeChanged);
}

void GameManager::setTeams(QList<Team> teams)
{
    // Scores and final-round contenders match teams to the team names students joined with; in one normal form,
    // canonically equivalent spellings ("é" as one code point or as "e" + combining acute) are one team.
    for (auto& team : teams) {
        team.name = canonicalText(team.name);
    }
    publish(m_teams, std::move(teams), &GameManager::teamsChanged);
}

void GameManager::setScoringRules(ScoringRules rules)
{
    publish(m_scoringRules, rules, &GameManager::scoringRulesChanged);
}

void GameManager::setTimingRules(TimingRules rules)
{
    publish(m_timingRules, rules, &GameManager::timingRulesChanged);
}

void GameManager::setStepGameTypeConfirmed(bool confirmed)
{
    publish(m_stepGameTypeConfirmed, confirmed, &GameManager::stepGameTypeConfirmedChanged);
}

void GameManager::setStepDeckConfirmed(bool confirmed)
{
    publish(m_stepDeckConfirmed, confirmed, &GameManager::stepDeckConfirmedChanged);
}

void GameManager::setStepTeamsConfirmed(bool confirmed)
{
    publish(m_stepTeamsConfirmed, confirmed, &GameManager::stepTeamsConfirmedChanged);
}

void GameManager::setCurrentRoomToken(QString token)
{
    publish(m_currentRoomToken, std::move(token), &GameManager::currentRoomTokenChanged);
}

void GameManager::setShowJoinOverlay(bool show)
{
    publish(m_showJoinOverlay, show, &GameManager::showJoinOverlayChanged);
}

void GameManager::setRosterLocked(bool locked)
{
    // The engine owns the lock; the student service refuses joins by the copy it is handed here, whoever writes it.
    // The copy goes first, so no join slips in while the engine already shows the roster locked.
    if (const auto service = students()) {
        service->setRosterLocked(locked);
    }
    publish(m_rosterLocked, locked, &GameManager::rosterLockedChanged);
}

void GameManager::setShowScoreOverride(bool show)
{
    publish(m_showScoreOverride, show, &GameManager::showScoreOverrideChanged);
}

void GameManager::setSpinEntries(QStringList entries)
{
    m_wheel.setEntries(std::move(entries));
}

void GameManager::setTimerPaused(bool paused)
{
    m_clock.setPaused(paused);
}

void GameManager::setDailyDoubleContenderId(std::optional<QString> contenderId)
{
    m_dailyDouble.setContenderId(std::move(contenderId));
}

void GameManager::setDailyDoubleWager(qint64 wager)
{
    m_dailyDouble.setWager(wager);
}

// Private publishing

void GameManager::setState(GameState state)
{
    publish(m_state, state, &GameManager::stateChanged);
}

void GameManager::setCurrentPIN(QString pin)
{
    // The engine owns the PIN; the student service matches joins against the copy it is handed here.
    if (const auto service = students()) {
        service->setCurrentPIN(pin);
    }
    publish(m_currentPIN, std::move(pin), &GameManager::currentPINChanged);
}

void GameManager::setCurrentQuestionIndex(qint64 index)
{
    publish(m_currentQuestionIndex, index, &GameManager::currentQuestionIndexChanged);
}

// Neighbours

std::shared_ptr<StudentService> GameManager::students() const
{
    // Empty once the service is gone; callers check the result before use.
    return m_studentService.lock();
}

QList<StudentInfo> GameManager::roster() const
{
    const auto service = students();
    if (!service) {
        return {};
    }
    // Team names get the same canonical form that setTeams gives the teams, so lookups by team
    // name match.
    QList<StudentInfo> approved = service->approvedStudents();
    for (auto& student : approved) {
        if (student.teamName) {
            student.teamName = canonicalText(*student.teamName);
        }
    }
    return approved;
}

void GameManager::play(GameSound sound) const
{
    if (const auto player = m_soundPlayer.lock()) {
        player->play(sound);
    }
}

void GameManager::stopAllSounds() const
{
    if (const auto player = m_soundPlayer.lock()) {
        player->stopAll();
    }
}

void GameManager::broadcast(const WSMessage& message) const
{
    if (const auto service = students()) {
        service->broadcast(message);
    }
}

void GameManager::sendTo(const WSMessage& message, const QString& studentId) const
{
    if (const auto service = students()) {
        service->send(message, studentId);
    }
}

std::optional<StudentInfo> GameManager::approvedStudent(const QString& studentId) const
{
    const auto service = students();
    if (!service) {
        return std::nullopt;
    }
    // Looked up by id: copying the whole class to find one student cost every answer its size.
    auto student = service->approvedStudent(studentId);
    if (student && student->teamName) {
        student->teamName = canonicalText(*student->teamName);
    }
    return student;
}

qint64 GameManager::approvedCountForLog() const
{
    const auto service = students();
    // -1 marks a missing student service in the log line, distinct from an empty class.
    return service ? service->approvedStudents().size() : -1;
}

// Setup, start and reset

bool GameManager::setupIsComplete() const
{
    // The wheel needs no deck and no teams, only a confirmed game type.
    if (typeIs(GameType::spinTheWheel)) {
        return m_stepGameTypeConfirmed;
    }
    return m_stepGameTypeConfirmed && deckStepComplete() && m_stepTeamsConfirmed;
}

bool GameManager::deckStepComplete() const
{
    if (!m_stepDeckConfirmed) {
        return false;
    }
    // Jeopardy needs a board and every other type a deck; a confirmed step without its content
    // still counts as incomplete.
    return typeIs(GameType::jeopardy) ? m_jeopardy.board().has_value() : m_activeDeck.has_value();
}

void GameManager::enterSetup()
{
    if (m_state == GameState::idle) {
        setState(GameState::setup);
    }
}

void GameManager::startGame()
{
    // A start is only possible from setup with every step complete; anything else is ignored.
    if (m_state != GameState::setup || !setupIsComplete()) {
        return;
    }
    const qint64 questionCount = m_activeDeck ? m_activeDeck->questions.size() : 0;
    const QString timer =
        m_timingRules.secondsPerQuestion ? QString::number(*m_timingRules.secondsPerQuestion) : QStringLiteral("off");
    qCInfo(Log::game, "game starting — type=%s questions=%lld timer=%s autoAdvance=%d",
           qUtf8Printable(typeTitleForLog(m_selectedGameType)), static_cast<long long>(questionCount),
           qUtf8Printable(timer), m_timingRules.autoAdvance ? 1 : 0);

    // Flashcard Race always advances on its own and always runs a clock, so an unlimited setting
    // becomes kFlashcardSecondsWhenUnlimited. The adjusted rules replace the stored ones rather
    // than a per-game copy.
    if (typeIs(GameType::flashcardRace)) {
        TimingRules rules = m_timingRules;
        rules.autoAdvance = true;
        if (!rules.secondsPerQuestion) {
            rules.secondsPerQuestion = kFlashcardSecondsWhenUnlimited;
        }
        setTimingRules(rules);
    }

    // Each game draws a new PIN, which the student service receives before the state changes, and
    // each game gets a new session id.
    const QString pin = randomNumericCode(kPinDigits, m_random);
    setCurrentPIN(pin);
    m_currentGameSessionId = QUuid::createUuid();
    // The wheel skips the lobby and goes straight into play.
    setState(typeIs(GameType::spinTheWheel) ? GameState::inQuestion : GameState::lobby);
}

void GameManager::cancelLobby()
{
    if (m_state != GameState::lobby) {
        return;
    }
    // Cancelling stops the server and the game, then returns to setup with the PIN and room token
    // cleared; the next start draws a new PIN.
    if (const auto service = students()) {
        service->stopServer();
        service->cancelGame();
    }
    setCurrentPIN(QString());
    setCurrentRoomToken(QString());
    setState(GameState::setup);
}

void GameManager::startFromLobby()
{
    if (m_state != GameState::lobby) {
        return;
    }
    // The roster locks before the first question opens, so no one joins mid-game.
    lockRoster();
    openNextQuestion();
}

void GameManager::lockRoster()
{
    setRosterLocked(true);
}

void GameManager::toggleRosterLock()
{
    setRosterLocked(!m_rosterLocked);
}

void GameManager::resetForNewGame()
{
    // Clock, review task, buzz window and pending broadcast stop first, so none of them fires into
    // the half-reset state below.
    m_clock.stop();
    m_reviewTask.cancel();
    cancelBuzzWindow();
    m_scoreboard.cancelPendingBroadcast();

    stopAllSounds();

    setState(GameState::idle);
    setCurrentQuestionIndex(0);
    setCurrentPIN(QString());
    setShowJoinOverlay(false);
    m_clock.clearSecondsRemaining();
    setCurrentRoomToken(QString());
    m_scoreboard.reset();
    // The serial restarts at 0, so the next question or clue opens as 1.
    m_questionSerial = 0;
    m_answerSheet.clear();

    setTimerPaused(false);

    setRosterLocked(false);
    setShowScoreOverride(false);
    // The lock-outs of the last question or clue stay; the next opening clears them.
    m_buzzRace.release();

    m_wheel.reset();

    m_jeopardy.reset();
    m_dailyDouble.cancel();
    m_finalRound.clear();

    setStepGameTypeConfirmed(false);
    setStepDeckConfirmed(false);
    setStepTeamsConfirmed(false);
    setActiveDeck(std::nullopt);
    setSelectedGameType(std::nullopt);
    m_shuffledIndices.clear();
}

bool GameManager::allCluesAnswered() const
{
    return m_jeopardy.allCluesAnswered();
}

// Question flow

bool GameManager::canAdvance() const
{
    // Jeopardy and the wheel never advance through this path; their play goes through the board
    // and the wheel.
    if (typeIs(GameType::jeopardy) || typeIs(GameType::spinTheWheel)) {
        return false;
    }
    return m_state == GameState::lobby || m_state == GameState::betweenQuestions || m_state == GameState::revealing;
}

void GameManager::openNextQuestion()
{
    const bool allowed = canAdvance();
    qCInfo(Log::game, "advance requested — state=%s canAdvance=%d", qUtf8Printable(gameStateName(m_state)),
           allowed ? 1 : 0);
    if (!allowed) {
        return;
    }
    if (m_state == GameState::lobby) {
        // Advancing straight from the lobby locks the roster too, just as startFromLobby does.
        lockRoster();
    }
    m_clock.stop();
    m_reviewTask.cancel();

    // A poll's results show its final question with the votes it got. Opening past it would empty both first, so the
    // poll ends here with them kept, as its automatic advance ends it.
    if (typeIs(GameType::survey) && m_state != GameState::lobby && isLastQuestion()) {
        endGame();
        return;
    }

    // The order is shuffled once, as the first question opens, with a Fisher–Yates pass over
    // 0..count-1, and later opens reuse it. For example, 3 questions might give [2,0,1], so
    // question 1 shows deck item 2.
    if (m_currentQuestionIndex == 0 && m_timingRules.randomizeOrder && m_activeDeck) {
        const qint64 count = m_activeDeck->questions.size();
        QList<qint64> order;
        order.reserve(count);
        for (qint64 i = 0; i < count; ++i) {
            order.append(i);
        }
        for (qint64 i = count - 1; i > 0; --i) {
            const auto j = static_cast<qint64>(m_random.bounded(static_cast<quint64>(i) + 1));
            order.swapItemsAt(i, j);
        }
        m_shuffledIndices = order;
    }
    // The index is 1-based: 0 means none has opened yet. Once it passes the deck's size,
    // currentQuestion finds nothing and the game ends just below.
    setCurrentQuestionIndex(m_currentQuestionIndex + 1);

    // Each new question starts with an empty answer sheet, an unpaused clock and no buzz holder or
    // race left from the one before.
    m_answerSheet.clear();
    setTimerPaused(false);
    m_buzzRace.clear();
    m_scoreboard.holdStandings();

    setState(GameState::inQuestion);

    const auto question = currentQuestion();
    // Past the last question there is none, so the game ends here.
    if (!question) {
        endGame();
        return;
    }
    play(GameSound::question);
    // The serial counts the questions and clues opened this game; receiveAnswer refuses an answer
    // that carries a different serial.
    ++m_questionSerial;
    qCInfo(Log::game, "question %lld opened — index=%lld points=%lld hasImage=%d students=%lld",
           static_cast<long long>(m_questionSerial), static_cast<long long>(m_currentQuestionIndex),
           static_cast<long long>(question->points), question->imagePath ? 1 : 0,
           static_cast<long long>(approvedCountForLog()));

    // A page keeps the standings it heard before the question, so they go out ahead of it, on the same sockets: a
    // page that joined since the last "scores" would otherwise have none to keep (its own ask for them may be
    // answered only after the question has opened).
    if (const auto held = heldScoresPayload()) {
        broadcast(*held);
    }
    // The question carries the configured limit, or 0 for none.
    broadcast(questionPayload(*question, m_timingRules.secondsPerQuestion.value_or(0)));
    startQuestionClock();
}

bool GameManager::canReveal() const
{
    // Checked type by type, only Regular Quiz, Flashcard Race and Survey offer a manual reveal,
    // and only while a question is open.
    if (typeIs(GameType::jeopardy) || typeIs(GameType::spinTheWheel) || typeIs(GameType::teamQuiz)) {
        return false;
    }
    return m_state == GameState::inQuestion;
}

void GameManager::reveal()
{
    if (m_state != GameState::inQuestion || typeIs(GameType::jeopardy) || typeIs(GameType::spinTheWheel)) {
        return;
    }
    // The clock stops before the state changes, so no zero arrives during the reveal.
    m_clock.stop();
    setState(GameState::revealing);

    const auto service = students();
    qCInfo(Log::game, "reveal — answers=%lld answerable=%lld approved=%lld",
           static_cast<long long>(m_answerSheet.count()),
           static_cast<long long>(service ? service->activeStudentCount() : -1),
           static_cast<long long>(service ? service->approvedStudents().size() : -1));

    // A poll reveals no correct answer and sends no scores; it only moves on by auto-advance when
    // that is set.
    if (typeIs(GameType::survey)) {
        scheduleAutoAdvance();
        return;
    }
    const auto question = currentQuestion();
    if (!question) {
        return;
    }
    broadcast(RevealPayload{question->correct, std::nullopt});
    scheduleScoreBroadcast(true);
    play(GameSound::correct);
    scheduleAutoAdvance();
}

void GameManager::togglePause()
{
    setTimerPaused(!m_clock.paused());
}

double GameManager::elapsedQuestionSeconds() const
{
    return m_clock.elapsedSeconds();
}

std::optional<Question> GameManager::currentQuestion() const
{
    if (!m_activeDeck) {
        return std::nullopt;
    }
    const qint64 count = m_activeDeck->questions.size();
    // An index outside the deck gives nothing: 0 before the first question, or count+1 after the
    // last.
    if (m_currentQuestionIndex < 1 || m_currentQuestionIndex > count) {
        return std::nullopt;
    }
    qint64 index = m_currentQuestionIndex - 1;
    // With a shuffle, position index maps through m_shuffledIndices. Each mapped entry is checked
    // against the current deck's size, which can differ from the size that was shuffled.
    if (!m_shuffledIndices.isEmpty()) {
        if (index >= m_shuffledIndices.size()) {
            return std::nullopt;
        }
        index = m_shuffledIndices.at(index);
        if (index < 0 || index >= count) {
            return std::nullopt;
        }
    }
    return m_activeDeck->questions.at(index);
}

bool GameManager::isLastQuestion() const
{
    const qint64 count = m_activeDeck ? m_activeDeck->questions.size() : 0;
    // Also true with no deck (count 0), or once the index has run past the end.
    return m_currentQuestionIndex >= count;
}

qint64 GameManager::pointsFor(const Question& question) const
{
    // Points of 0 or less fall back to the default: points 0 with a default of 100 score 100.
    return question.points >= 1 ? question.points : m_scoringRules.defaultPoints;
}

QuestionPayload GameManager::questionPayload(const Question& question, qint64 timeLimit) const
{
    QuestionPayload payload;
    payload.text = question.text;
    payload.choices = question.choices;
    payload.timeLimit = timeLimit;
    payload.pointValue = pointsFor(question);
    if (m_selectedGameType) {
        payload.gameType = toRaw(*m_selectedGameType);
    }
    payload.imageURL = DeckImageStore::imageURLPath(question.imagePath);
    // The serial lets a page tell this question from the one before and tag its answer with it.
    payload.serial = m_questionSerial;
    return payload;
}

QuestionPayload GameManager::cluePayload(const JeopardyClue& clue, qint64 timeLimit, qint64 pointValue) const
{
    QuestionPayload payload;
    payload.text = clue.text;
    payload.timeLimit = timeLimit;
    payload.pointValue = pointValue;
    // A clue has no choices. Its point value is passed in, so a Daily Double can show its wager
    // instead of the clue's points.
    payload.gameType = toRaw(GameType::jeopardy);
    payload.imageURL = DeckImageStore::imageURLPath(clue.imagePath);
    payload.serial = m_questionSerial;
    return payload;
}

void GameManager::startQuestionClock()
{
    // restart runs even when no countdown follows, so elapsed and think times still count from
    // this opening.
    m_clock.restart();
    // A limit under 1 second runs no countdown.
    if (m_timingRules.secondsPerQuestion && *m_timingRules.secondsPerQuestion >= 1) {
        m_clock.start(*m_timingRules.secondsPerQuestion);
    }
}

void GameManager::tickSounded(qint64 secondsRemaining)
{
    broadcast(TickPayload{secondsRemaining});
    // Every tick goes out to students, but a sound plays only while time remains, the clock runs
    // and no buzzer is held. The last five seconds use the urgent sound: 6 plays tick and 5 plays
    // tickUrgent.
    if (secondsRemaining > 0 && !m_clock.paused() && !m_buzzRace.holderId()) {
        play(secondsRemaining > kUrgentTickSeconds ? GameSound::tick : GameSound::tickUrgent);
    }
}

void GameManager::clockReachedZero()
{
    // The clock's zero reveals a quiz question, ends the final round's clue stage, or closes an
    // ordinary Jeopardy clue.
    if (!typeIs(GameType::jeopardy)) {
        reveal();
    } else if (m_finalRound.stageIs(FinalRound::Stage::clue)) {
        showFinalAnswer();
    } else {
        closeClue();
    }
}

bool GameManager::allActiveStudentsAnswered() const
{
    const auto service = students();
    if (!service) {
        return false;
    }
    const qint64 active = service->activeStudentCount();
    // At least one active student is required, so an empty class never counts as all answered.
    // More answers than active students, as when one leaves after answering, still count.
    return active >= 1 && m_answerSheet.count() >= active;
}

void GameManager::revealIfAllAnswered()
{
    if (m_state == GameState::inQuestion && takesAnswers(m_selectedGameType) && allActiveStudentsAnswered()) {
        reveal();
    }
}

void GameManager::scheduleAutoAdvance()
{
    if (!m_timingRules.autoAdvance) {
        return;
    }
    const Duration pause =
        m_timingRules.reviewPauseDuration >= 1 ? secondsDuration(m_timingRules.reviewPauseDuration) : Duration::zero();
    // The guarded pointer turns the task into nothing if the manager is destroyed before it runs.
    QPointer<GameManager> self(this);
    // Keeping the task in m_reviewTask lets a manual advance, a reset or endGame cancel it.
    m_reviewTask = m_scheduler.after(pause, [self] {
        if (!self) {
            return;
        }
        // The last question ends the game instead of opening past the deck.
        if (self->isLastQuestion()) {
            self->endGame();
        } else {
            self->openNextQuestion();
        }
    });
}

void GameManager::endGame()
{
    if (m_state == GameState::gameOver) {
        return; // the game was recorded, sounded and announced when it ended
    }
    m_clock.stop();
    m_reviewTask.cancel();
    cancelBuzzWindow();
    setState(GameState::gameOver);

    const auto service = students();
    const qint64 approvedCount = service ? service->approvedStudents().size() : -1;
    qCInfo(Log::game, "game over — students=%lld tallied=%lld", static_cast<long long>(approvedCount),
           static_cast<long long>(m_scoreboard.tallies().size()));

    // A game is recorded only with a service, at least one approved student and at least one
    // tallied answer, so a game nobody answered is not recorded.
    if (service && approvedCount >= 1 && !m_scoreboard.tallies().isEmpty()) {
        if (const auto recorder = m_ratingRecorder.lock()) {
            const auto relay = m_relayStatus.lock();
            // The mode is "cloud" only when the relay exists and is connected, otherwise "direct".
            const bool cloud = relay && relay->connectionState() == RelayConnectionState::connected;
            recorder->recordCompletedGame(cloud ? QStringLiteral("cloud") : QStringLiteral("direct"), approvedCount);
            std::weak_ptr<RatingRecorder> weakRecorder = recorder;
            // Install registration is posted to run later, and only if the recorder still exists
            // by then.
            m_scheduler.post([weakRecorder] {
                if (const auto later = weakRecorder.lock()) {
                    later->registerInstall(false);
                }
            });
        }
    }

    // A poll ends with a bare game-over message: no sound, no leaderboard and no winner.
    if (typeIs(GameType::survey)) {
        broadcast(GameOverPayload{});
        return;
    }
    play(GameSound::gameover);
    // Any pending score broadcast is dropped, since the game-over message carries the final
    // standings.
    m_scoreboard.cancelPendingBroadcast();
    if (service) {
        const auto board = leaderboard();
        GameOverPayload payload;
        // The individual list is cut to kBroadcastLeaderboardSize. The winner is the top entry of
        // the combined leaderboard, with no name when that board is empty.
        payload.leaderboard = individualLeaderboard().mid(0, kBroadcastLeaderboardSize);
        payload.winner = board.isEmpty() ? QString() : board.first().name;
        payload.teams = teamLeaderboard();
        service->broadcast(payload);
    }
}

std::optional<QuestionPayload> GameManager::currentQuestionPayload() const
{
    // Only an open or revealing question has a payload. Each payload carries the seconds left
    // rather than the full limit, and a clue carries its face value.
    if (m_state != GameState::inQuestion && m_state != GameState::revealing) {
        return std::nullopt;
    }
    if (typeIs(GameType::jeopardy)) {
        const auto& clue = m_jeopardy.openClue();
        if (!clue) {
            return std::nullopt;
        }
        return cluePayload(*clue, m_clock.secondsRemaining(), clue->points);
    }
    const auto question = currentQuestion();
    if (!question) {
        return std::nullopt;
    }
    return questionPayload(*question, m_clock.secondsRemaining());
}

// Answers and scores

std::optional<AnswerAckPayload> GameManager::receiveAnswer(const AnswerPayload& payload)
{
    if (m_state != GameState::inQuestion) {
        return std::nullopt;
    }
    // An answer without a serial is accepted; one whose serial differs from the open question's is
    // dropped.
    if (payload.questionSerial && *payload.questionSerial != m_questionSerial) {
        return std::nullopt;
    }
    // Answers from students off the roster, or in types that take none, are dropped without an
    // acknowledgement.
    if (!approvedStudent(payload.studentId) || !takesAnswers(m_selectedGameType)) {
        return std::nullopt;
    }
    if (m_timingRules.secondsPerQuestion) {
        // The window is the limit plus kAnswerGrace, computed with saturation. An answer arriving
        // after it is dropped with no acknowledgement.
        const qint64 windowNs = saturatingAdd(saturatingMul(*m_timingRules.secondsPerQuestion, kNanosecondsPerSecond),
                                              Duration(kAnswerGrace).count());
        if (m_clock.elapsed().count() > windowNs) {
            return std::nullopt;
        }
    }
    // A repeat answer is not scored again: the first answer's acknowledgement is resent, so a page
    // that lost it can catch up.
    if (const auto earlier = m_answerSheet.answerOf(payload.studentId)) {
        const AnswerAckPayload ack = acknowledgement(*earlier);
        sendTo(ack, payload.studentId);
        return ack;
    }

    if (typeIs(GameType::survey)) {
        // A poll vote is recorded unjudged and tallied as not correct, and no points are awarded.
        const StudentAnswer answer = m_answerSheet.recordUnjudged(payload);
        m_scoreboard.recordTally(payload.studentId, false);
        const AnswerAckPayload ack = acknowledgement(answer);
        sendTo(ack, payload.studentId);
        revealIfAllAnswered();
        return ack;
    }

    const auto question = currentQuestion();
    if (!question) {
        return std::nullopt;
    }
    const StudentAnswer answer = m_answerSheet.recordJudged(
        payload, question->correct, pointsFor(*question), m_clock.clampedThinkSeconds(payload.thinkMs), m_scoringRules);
    m_scoreboard.recordTally(payload.studentId, answer.isCorrect);
    award(payload.studentId, answer.pointsAwarded);

    const AnswerAckPayload ack = acknowledgement(answer);
    sendTo(ack, payload.studentId);
    scheduleScoreBroadcast(false);
    // The check for a full set of answers comes after the acknowledgement, so the last student to
    // answer hears its result before the reveal.
    revealIfAllAnswered();
    return ack;
}

AnswerAckPayload GameManager::acknowledgement(const StudentAnswer& answer) const
{
    AnswerAckPayload ack;
    ack.received = true;
    ack.correct = answer.isCorrect;
    // A poll's acknowledgement leaves out the score and the points.
    if (!typeIs(GameType::survey)) {
        ack.newScore = m_scoreboard.score(answer.studentId);
        ack.pointsAwarded = answer.pointsAwarded;
    }
    ack.value = answer.value;
    ack.questionSerial = m_questionSerial;
    return ack;
}

void GameManager::addToStudentTeamScore(const QString& studentId, qint64 amount)
{
    // Only a student with a team name moves a team score; the name is already in canonical form
    // from approvedStudent.
    if (const auto student = approvedStudent(studentId); student && student->teamName) {
        m_scoreboard.add(*student->teamName, amount, ScoreKind::team);
    }
}

void GameManager::award(const QString& studentId, qint64 amount)
{
    m_scoreboard.add(studentId, amount, ScoreKind::individual);
    addToStudentTeamScore(studentId, amount);
}

void GameManager::adjustScore(const QString& studentId, qint64 amount)
{
    // Unlike award, a manual adjustment changes only the student's own score, never its team's.
    m_scoreboard.add(studentId, amount, ScoreKind::individual);
}

void GameManager::removeScore(const QString& studentId)
{
    m_scoreboard.remove(studentId);
}

void GameManager::scheduleScoreBroadcast(bool force)
{
    m_scoreboard.scheduleBroadcast(force);
}

void GameManager::broadcastScoresNow()
{
    m_scoreboard.broadcastNow();
}

ScoresPayload GameManager::scoresPayload() const
{
    return m_scoreboard.payload(roster(), m_teamMode, m_teams);
}

bool GameManager::holdsStandingsDuringQuestion(std::optional<GameType> type)
{
    // With no game type chosen yet, standings are held.
    if (!type) {
        return true;
    }
    switch (*type) {
    case GameType::regularQuiz:
    case GameType::flashcardRace:
        return true;
    case GameType::teamQuiz:
    case GameType::jeopardy:
    case GameType::spinTheWheel:
    case GameType::survey:
        return false;
    }
    return false;
}

std::optional<ScoresPayload> GameManager::heldScoresPayload() const
{
    // Held standings go out only while a question of a holding type is open; the serial ties them
    // to that question.
    if (m_state != GameState::inQuestion || !holdsStandingsDuringQuestion(m_selectedGameType)) {
        return std::nullopt;
    }
    ScoresPayload payload = m_scoreboard.heldPayload(roster(), m_teamMode, m_teams);
    payload.questionSerial = m_questionSerial;
    return payload;
}

QList<IndividualScoreEntry> GameManager::individualLeaderboard() const
{
    return m_scoreboard.individualLeaderboard(roster());
}

QList<TeamScoreEntry> GameManager::teamLeaderboard() const
{
    return m_scoreboard.teamLeaderboard(m_teamMode, m_teams);
}

QList<IndividualScoreEntry> GameManager::leaderboard() const
{
    return m_scoreboard.leaderboard(roster(), m_teamMode, m_teams);
}

// Buzzing

void GameManager::receiveBuzz(const QString& studentId, std::optional<qint64> thinkMs)
{
    const QString shortId = logId(studentId);
    // A buzz counts only outside the final round, while a question or clue is open, in a type that
    // takesBuzzes accepts.
    if (m_finalRound.isRunning() || m_state != GameState::inQuestion || !takesBuzzes()) {
        qCDebug(Log::game, "buzz ignored — state=%s type=%s", qUtf8Printable(gameStateName(m_state)),
                qUtf8Printable(typeTitleForLog(m_selectedGameType)));
        return;
    }
    const auto student = approvedStudent(studentId);
    // A buzz from an id that is not an approved student is refused and logged at critical level.
    if (!student) {
        qCCritical(Log::game, "buzz REFUSED — %s is not on the roster", qUtf8Printable(shortId));
        return;
    }
    // Once a holder is chosen, any later buzz loses.
    if (m_buzzRace.holderId()) {
        qCDebug(Log::game, "buzz ignored — %s lost the race, buzzer already held", qUtf8Printable(shortId));
        return;
    }
    // A buzzer judged wrong may not buzz again on the same question or clue, in Team Quiz as in Jeopardy: the
    // student page hides its button, but a reloaded page would otherwise get back in.
    if (m_scoringRules.lockOutWrongBuzzers && m_buzzRace.isLockedOut(studentId)) {
        qCInfo(Log::game, "buzz ignored — %s is locked out on this clue", qUtf8Printable(shortId));
        return;
    }
    // A second buzz from a student already in the window is ignored, so a double press cannot
    // enter twice.
    if (m_buzzRace.isInRace(studentId)) {
        qCDebug(Log::game, "buzz ignored — %s already in this race", qUtf8Printable(shortId));
        return;
    }

    qCInfo(Log::game, "buzz accepted — %s into the race", qUtf8Printable(shortId));
    // The first buzz of a window stops the clock, so every buzz of the window is held against its time.
    if (m_buzzRace.join(studentId, student->name, m_clock.clampedThinkSeconds(thinkMs))) {
        setTimerPaused(true);
    }
}

void GameManager::resolveBuzzRace()
{
    // A window that closes after the question ended or the type changed is cancelled instead of
    // resolved.
    if (m_state != GameState::inQuestion || !takesBuzzes()) {
        cancelBuzzWindow();
        return;
    }
    if (m_buzzRace.resolve()) {
        // The resolved holder goes to every student.
        broadcast(*m_buzzRace.heldResult());
    }
}

std::optional<BuzzResultPayload> GameManager::currentBuzzResultPayload() const
{
    return m_buzzRace.heldResult();
}

void GameManager::stopForRightAnswer()
{
    m_clock.stop();
    setTimerPaused(false);
    stopAllSounds();
    play(GameSound::correct);
}

void GameManager::acknowledgeBuzzer(const QString& buzzerId, bool correct, qint64 pointsAwarded)
{
    sendTo(AnswerAckPayload{true, correct, m_scoreboard.score(buzzerId), std::nullopt, std::nullopt, pointsAwarded},
           buzzerId);
}

void GameManager::markBuzzCorrect()
{
    // Nothing happens without a buzzer holder, so a second mark after the first does nothing.
    if (!m_buzzRace.holderId()) {
        return;
    }
    const auto question = currentQuestion();
    if (!question) {
        return;
    }
    const QString buzzerId = *m_buzzRace.holderId();
    const qint64 points = pointsFor(*question);
    // The question's points go to the buzzer and to the buzzer's team, and the answer is tallied
    // as right.
    m_scoreboard.add(buzzerId, points, ScoreKind::individual);
    m_scoreboard.recordTally(buzzerId, true);
    addToStudentTeamScore(buzzerId, points);

    stopForRightAnswer();
    acknowledgeBuzzer(buzzerId, true, points);

    m_buzzRace.release();
    cancelBuzzWindow();
    scheduleScoreBroadcast(true);

    // A right buzz ends the question: after the last one the game ends, otherwise play waits
    // between questions.
    if (isLastQuestion()) {
        endGame();
    } else {
        setState(GameState::betweenQuestions);
    }
}

void GameManager::markBuzzWrong()
{
    if (!m_buzzRace.holderId()) {
        return;
    }
    const QString buzzerId = *m_buzzRace.holderId();
    m_scoreboard.recordTally(buzzerId, false);
    const qint64 penalty =
        m_scoringRules.wrongAnswerPenalty >= 1 ? saturatingNeg(m_scoringRules.wrongAnswerPenalty) : 0;
    if (penalty != 0) {
        award(buzzerId, penalty);
    }
    play(GameSound::wrong);
    if (m_scoringRules.lockOutWrongBuzzers) {
        m_buzzRace.lockOut(buzzerId);
    }
    // The penalty, 0 or negative, is reported to the buzzer as the points awarded.
    acknowledgeBuzzer(buzzerId, false, penalty);

    m_buzzRace.release();
    cancelBuzzWindow();
    // The clock's task never stopped: the countdown goes on from where the first buzz held it.
    setTimerPaused(false);
    scheduleScoreBroadcast(true);
    // Every student hears that buzzing is open again; with lock-out set, the wrong buzzer stays
    // out.
    broadcast(m_buzzRace.reopenedResult());
}

void GameManager::cancelBuzzWindow()
{
    m_buzzRace.cancelWindow();
}

// Jeopardy board play

void GameManager::openJeopardyBoard()
{
    // Jeopardy leaves the lobby straight for the board, waiting between clues, instead of opening
    // a question.
    if (m_state != GameState::lobby || !typeIs(GameType::jeopardy)) {
        return;
    }
    lockRoster();
    setState(GameState::betweenQuestions);
}

void GameManager::pickClue(int categoryIndex, int row)
{
    const auto& board = m_jeopardy.board();
    // No clue opens while a Daily Double awaits its wager or while the final round runs.
    if (!typeIs(GameType::jeopardy) || !board || m_dailyDouble.pending() || m_finalRound.isRunning()) {
        return;
    }
    const auto clue = board->clue(categoryIndex, row);
    // Positions off the board and clues already answered are ignored.
    if (!clue || clue->answered) {
        return;
    }
    if (!clue->isDailyDouble) {
        openClue(categoryIndex, row, std::nullopt);
        return;
    }
    // A Daily Double is held rather than opened; its clue opens only in revealDailyDouble,
    // together with the wager.
    m_dailyDouble.hold(PendingDailyDouble{categoryIndex, row, board->categories.at(categoryIndex).name, clue->points});
    play(GameSound::question);
    qCInfo(Log::game, "daily double picked — category=%lld row=%lld", static_cast<long long>(categoryIndex),
           static_cast<long long>(row));
}

void GameManager::openClue(int categoryIndex, int clueIndex, std::optional<qint64> wager)
{
    const auto clue = m_jeopardy.open(categoryIndex, clueIndex, wager);
    // When the board part opens nothing, nothing else changes either.
    if (!clue) {
        return;
    }
    m_buzzRace.clear();
    // A clue picked over another open one must not inherit that clue's clock, even when this one runs none.
    m_clock.stop();
    setTimerPaused(false);

    setState(GameState::inQuestion);
    play(GameSound::question);
    ++m_questionSerial;
    // A Daily Double shows its wager as the point value, and an ordinary clue its own points.
    broadcast(cluePayload(*clue, m_timingRules.secondsPerQuestion.value_or(0), wager.value_or(clue->points)));
    startQuestionClock();
}

void GameManager::judgeBuzz(bool correct)
{
    if (!m_jeopardy.openClue() || !m_jeopardy.board()) {
        return;
    }
    // Judging with no holder closes the clue without changing any score.
    if (!m_buzzRace.holderId()) {
        closeOpenClue(true);
        return;
    }
    const QString buzzerId = *m_buzzRace.holderId();
    // A judged clue counts toward the buzzer's answers like any other, so the results and the rating report see it.
    m_scoreboard.recordTally(buzzerId, correct);
    if (correct) {
        // A right answer earns the open clue's value for the buzzer and its team, then closes the
        // clue.
        const qint64 value = m_jeopardy.openClueValue();
        award(buzzerId, value);
        stopForRightAnswer();
        acknowledgeBuzzer(buzzerId, true, value);
        closeOpenClue(true);
        return;
    }

    // A wrong answer costs the Daily Double wager when one is set, otherwise the wrong-answer
    // penalty. A wager of 400 costs 400, while no wager and a penalty of 0 cost nothing.
    const qint64 amount = m_jeopardy.wager().value_or(m_scoringRules.wrongAnswerPenalty);
    const qint64 penalty = amount > 0 ? saturatingNeg(amount) : 0;
    if (penalty != 0) {
        award(buzzerId, penalty);
    }
    play(GameSound::wrong);
    acknowledgeBuzzer(buzzerId, false, penalty);
    if (m_scoringRules.lockOutWrongBuzzers) {
        m_buzzRace.lockOut(buzzerId);
        qCInfo(Log::game, "buzz judged wrong — %s locked out, %lld locked out on this clue",
               qUtf8Printable(logId(buzzerId)), static_cast<long long>(m_buzzRace.lockedOutCount()));
    }
    m_buzzRace.release();
    if (m_jeopardy.wager()) {
        closeOpenClue(true); // a Daily Double belongs to its contender alone
        return;
    }
    // An ordinary clue reopens: the clock resumes, the window is cancelled and every student hears
    // buzzing is open again.
    setTimerPaused(false);
    cancelBuzzWindow();
    broadcast(m_buzzRace.reopenedResult());
    scheduleScoreBroadcast(true);
}

void GameManager::closeClue()
{
    if (!m_jeopardy.openClue() || !m_jeopardy.board()) {
        return;
    }
    // Closing by hand or by the clock's zero broadcasts no scores, since this path changes none.
    closeOpenClue(false);
}

void GameManager::closeOpenClue(bool broadcastScores)
{
    m_clock.stop();
    setTimerPaused(false);
    cancelBuzzWindow();

    m_jeopardy.closeOpenClue();
    m_buzzRace.release();

    if (broadcastScores) {
        scheduleScoreBroadcast(true);
    }

    // After the close, remaining clues send play back to the board. A full board starts the final
    // round when the board has one; otherwise the game ends.
    if (!allCluesAnswered()) {
        setState(GameState::betweenQuestions);
    } else if (hasFinalRound()) {
        startFinalRound();
    } else {
        endGame();
    }
}

bool GameManager::hasFinalRound() const
{
    return m_jeopardy.hasFinalRound();
}

std::optional<qint64> GameManager::scoreEntry(const std::optional<QString>& studentId) const
{
    // Only a student already on the scoreboard has a score entry; anyone else gives nothing, which
    // is passed on as no score.
    if (!studentId || !m_scoreboard.scores().contains(*studentId)) {
        return std::nullopt;
    }
    return m_scoreboard.score(*studentId);
}

qint64 GameManager::dailyDoubleMaxWager(const std::optional<QString>& contenderId) const
{
    return m_dailyDouble.maxWager(m_jeopardy.maxClueValue(), scoreEntry(contenderId));
}

qint64 GameManager::clampedDailyDoubleWager() const
{
    return m_dailyDouble.clampedWager(m_jeopardy.maxClueValue(), scoreEntry(m_dailyDouble.contenderId()));
}

void GameManager::revealDailyDouble()
{
    if (!m_dailyDouble.pending()) {
        return;
    }
    const std::optional<QString> contenderId = m_dailyDouble.contenderId();
    // Without a contender there is no wager, and the clue opens at face value for anyone to buzz.
    const std::optional<qint64> wager = contenderId ? std::optional(clampedDailyDoubleWager()) : std::nullopt;
    const PendingDailyDouble pending = *m_dailyDouble.release();
    openClue(pending.categoryIndex, pending.clueIndex, wager);

    // The contender answers alone: the buzzer is handed over and the clock that the opening started stands still.
    if (contenderId) {
        if (const auto contender = approvedStudent(*contenderId)) {
            m_buzzRace.hold(contender->id, contender->name);
            setTimerPaused(true);
            broadcast(BuzzResultPayload{contender->id, contender->name, true, {}});
        }
    }
    qCInfo(Log::game, "daily double revealed — wager=%lld contender=%s", static_cast<long long>(wager.value_or(-1)),
           contenderId ? qUtf8Printable(logId(*contenderId)) : "none");
}

void GameManager::cancelDailyDouble()
{
    m_dailyDouble.cancel();
}

// Final round

void GameManager::startFinalRound()
{
    if (!hasFinalRound()) {
        endGame();
        return;
    }
    const QList<FinalContender> contenders = finalContenders();
    // With no one to play, the final round is skipped and the game ends.
    if (contenders.isEmpty()) {
        endGame();
        return;
    }
    m_clock.stop();
    setTimerPaused(false);
    cancelBuzzWindow();

    // Contenders are fixed here with their scores at this moment, and those scores set their wager
    // caps.
    m_finalRound.begin(*m_jeopardy.board()->finalRound, contenders);
    // The last clue is cleared from the board part and the buzzer released, so nothing from that
    // clue carries into the round.
    m_jeopardy.clearOpenClue();
    m_buzzRace.release();

    // Wagering happens between questions; the clue stage moves the game to inQuestion and judging
    // moves it to revealing.
    setState(GameState::betweenQuestions);
    play(GameSound::question);
    broadcastFinalRound();
    qCInfo(Log::game, "final jeopardy — %lld contenders", static_cast<long long>(contenders.size()));
}

QList<FinalContender> GameManager::finalContenders() const
{
    return FinalRound::contenders(m_teamMode, m_teams, roster(), m_scoreboard);
}

std::optional<QString> GameManager::contenderId(const QString& studentId) const
{
    if (!m_finalRound.isRunning()) {
        return std::nullopt;
    }
    const auto student = approvedStudent(studentId);
    // The student's canonical team name lets its team be found. A student not on the roster is
    // tried under its own id only.
    return m_finalRound.contenderId(studentId, student ? student->teamName : std::nullopt);
}

void GameManager::setFinalWager(const QString& contenderId, qint64 wager)
{
    m_finalRound.setWager(contenderId, wager);
}

qint64 GameManager::maxFinalWager(const QString& contenderId) const
{
    return m_finalRound.maxWager(contenderId);
}

std::optional<FinalRoundPayload> GameManager::finalRoundPayload(const QString& studentId) const
{
    // Each student's view is built from its own contender, so teammates share one cap, wager and
    // answer.
    return m_finalRound.payload(contenderId(studentId), m_timingRules.secondsPerQuestion.value_or(0));
}

void GameManager::broadcastFinalRound()
{
    const auto service = students();
    if (!service) {
        return;
    }
    // Each student gets its own copy (its cap, its accepted wager and answer), on its own socket or through the
    // relay; the student service drops a copy it cannot deliver.
    for (const auto& student : service->approvedStudents()) {
        if (const auto payload = finalRoundPayload(student.id)) {
            service->send(*payload, student.id);
        }
    }
}

void GameManager::showFinalClue()
{
    // Only from wagering; a second press finds the stage already moved and does nothing.
    if (!m_finalRound.advance(FinalRound::Stage::wagering, FinalRound::Stage::clue)) {
        return;
    }
    setState(GameState::inQuestion);
    play(GameSound::question);
    broadcastFinalRound();
    // The clock's zero during the clue stage reaches showFinalAnswer through clockReachedZero.
    startQuestionClock();
}

void GameManager::showFinalAnswer()
{
    if (!m_finalRound.stageIs(FinalRound::Stage::clue)) {
        return;
    }
    // Stopping the clock first keeps its zero from firing once judging has begun.
    m_clock.stop();
    setTimerPaused(false);
    m_finalRound.advance(FinalRound::Stage::clue, FinalRound::Stage::judging);
    setState(GameState::revealing);
    broadcastFinalRound();
}

void GameManager::judgeFinalAnswer(const QString& contenderId, bool correct)
{
    m_finalRound.judge(contenderId, correct);
}

void GameManager::finishFinalRound()
{
    // Done first: the stage never goes back, so a second call finds nothing to apply.
    if (!m_finalRound.advance(FinalRound::Stage::judging, FinalRound::Stage::done)) {
        return;
    }
    // A copy is taken, so the loop reads one fixed state while scores change.
    const FinalRoundState round = *m_finalRound.state();
    for (const auto& contender : round.contenders) {
        if (!round.verdicts.contains(contender.id)) {
            continue;
        }
        // A marked answer counts toward its sender's tally, whatever was wagered; a mark without an answer does not.
        if (const auto sender = m_finalRound.answeredBy(contender.id)) {
            // The verdict counts toward the tally of the student recorded as the sender.
            m_scoreboard.recordTally(*sender, round.verdicts.value(contender.id));
        }
        // A contender with no wager counts as 0: its marked answer may still be tallied, but its
        // score does not move.
        const qint64 wager = round.wagers.value(contender.id, 0);
        if (wager == 0) {
            continue;
        }
        // A right answer adds the wager and a wrong one subtracts it: a wager of 300 gives +300 or
        // -300.
        const qint64 delta = round.verdicts.value(contender.id) ? wager : saturatingNeg(wager);
        // A team's result moves only the team score, by name. A student's goes through award, so
        // that student's team score moves as well.
        if (contender.isTeam) {
            m_scoreboard.add(contender.name, delta, ScoreKind::team);
        } else {
            award(contender.id, delta);
        }
    }
    // The results are applied before endGame, so its game-over leaderboard already includes them.
    scheduleScoreBroadcast(true);
    endGame();
    m_finalRound.clear();
}

void GameManager::skipFinalRound()
{
    if (!m_finalRound.isRunning()) {
        return;
    }
    // Skipping clears the round without applying any wager or tally.
    m_finalRound.clear();
    endGame();
}

void GameManager::receiveFinalWager(const QString& studentId, qint64 wager)
{
    if (!m_finalRound.stageIs(FinalRound::Stage::wagering)) {
        return;
    }
    const auto cid = contenderId(studentId);
    if (!cid) {
        return;
    }
    // setWager clamps the wager to the contender's cap; the sender gets its own view back showing
    // the accepted value.
    setFinalWager(*cid, wager);
    // Teammates see the team's new wager with the next stage change.
    if (const auto payload = finalRoundPayload(studentId)) {
        sendTo(*payload, studentId);
    }
}

void GameManager::receiveFinalAnswer(const QString& studentId, const QString& text)
{
    if (!m_finalRound.stageIs(FinalRound::Stage::clue)) {
        return;
    }
    const auto cid = contenderId(studentId);
    if (!cid) {
        return;
    }
    // The student is recorded as the sender, so a later verdict counts toward that student's
    // tally.
    m_finalRound.setAnswer(*cid, text, studentId);
    if (const auto payload = finalRoundPayload(studentId)) {
        sendTo(*payload, studentId);
    }
}

// Spin the wheel

void GameManager::spin()
{
    const auto preference = m_motionPreference.lock();
    // Without a motion preference, the wheel spins with full motion.
    m_wheel.spin(preference && preference->reduceMotion());
}

void GameManager::settleSpin(qint64 serial, const QString& winner)
{
    m_wheel.settle(serial, winner);
}

void GameManager::removeSpinEntry(const QString& name)
{
    m_wheel.removeEntry(name);
}

void GameManager::loadSpinEntriesFromRoster()
{
    setSpinEntries(spinRosterNames());
}

QStringList GameManager::spinRosterNames() const
{
    const auto service = students();
    return service ? service->rosterNames() : QStringList();
}

qint64 GameManager::wheelIndexUnderPointer(double rotation, qint64 entryCount)
{
    return SpinWheel::indexUnderPointer(rotation, entryCount);
}

// Content check before a start

void GameManager::syncActiveContent(const DeckManager& library)
{
    if (m_activeDeck) {
        const auto& decks = library.decks();
        const auto current =
            std::find_if(decks.begin(), decks.end(), [this](const Deck& deck) { return deck.id == m_activeDeck->id; });
        // A library copy that differs from the active deck replaces it; a deck missing from the
        // library leaves the active one as it is.
        if (current != decks.end() && !(*current == *m_activeDeck)) {
            setActiveDeck(*current);
        }
    }
    if (const auto& active = m_jeopardy.board()) {
        const auto& boards = library.jeopardyBoards();
        const auto current = std::find_if(boards.begin(), boards.end(),
                                          [&active](const JeopardyBoard& board) { return board.id == active->id; });
        // The same check applies to the active Jeopardy board.
        if (current != boards.end() && !(*current == *active)) {
            setActiveJeopardyBoard(*current);
        }
    }
}

std::optional<DeckHealthReport> GameManager::selectedContentIssues() const
{
    // The wheel has no content to check.
    if (typeIs(GameType::spinTheWheel)) {
        return std::nullopt;
    }
    if (typeIs(GameType::jeopardy)) {
        const auto& board = m_jeopardy.board();
        if (!board) {
            return std::nullopt;
        }
        return DeckHealthReport::forBoard(*board);
    }
    if (!m_activeDeck) {
        return std::nullopt;
    }
    DeckHealthReport report = DeckHealthReport::forDeck(*m_activeDeck);
    if (typeIs(GameType::survey)) {
        // A poll of two or three options pads its choices with empty strings; those trailing blanks hide options
        // rather than break the question. A poll scores nothing, so its points are no concern either.
        report.issues.removeIf([this](const DeckIssue& issue) {
            if (issue.kind == DeckIssue::Kind::pointsNotPositive) {
                return true;
            }
            // A blank-choice issue is dropped only when every blank trails the question's last
            // filled choice.
            return issue.kind == DeckIssue::Kind::choiceEmpty && issue.questionID &&
                   onlyTrailingChoicesBlank(*m_activeDeck, *issue.questionID);
        });
    }
    return report;
}

} // namespace tallyhoop
