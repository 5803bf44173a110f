#include "engine/GameManager.h"

#include "engine/JoinCodes.h"
#include "engine/MotionPreference.h"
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
#include <cmath>

namespace tallyhoop {

namespace {

constexpr qint64 kNanosecondsPerSecond = 1'000'000'000;

// Seconds as a scheduler duration, clamped instead of overflowing for absurd settings.
Duration secondsDuration(qint64 seconds)
{
    return Duration(saturatingMul(seconds, kNanosecondsPerSecond));
}

double toSeconds(Duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Student ids in log lines are cut to their first characters: enough to tell students apart, no more.
QString logId(const QString& studentId)
{
    return leftGraphemes(studentId, 8);
}

QString typeTitleForLog(std::optional<GameType> type)
{
    return type ? toRaw(*type) : QStringLiteral("?");
}

// A uniform real number in [0, 1], both ends possible: the top 53 bits over their largest value.
double closedUnit(RandomSource& random)
{
    constexpr double kLargest = 9007199254740991.0; // 2^53 - 1
    return static_cast<double>(random.next64() >> 11) / kLargest;
}

bool takesAnswers(std::optional<GameType> type)
{
    return type == GameType::regularQuiz || type == GameType::flashcardRace || type == GameType::survey;
}

} // namespace

GameManager::GameManager(MainScheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_random(random), m_currentGameSessionId(QUuid::createUuid()),
      m_questionStartTime(scheduler.now())
{}

GameManager::~GameManager()
{
    cancelTimerTask();
    m_reviewTask.cancel();
    m_buzzWindowTask.cancel();
    m_pendingScoreBroadcast.cancel();
}

void GameManager::setStudentService(std::weak_ptr<StudentService> service)
{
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
    publish(m_activeJeopardyBoard, std::move(board), &GameManager::activeJeopardyBoardChanged);
}

void GameManager::setTeamMode(TeamMode mode)
{
    publish(m_teamMode, mode, &GameManager::teamModeChanged);
}

void GameManager::setTeams(QList<Team> teams)
{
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
    publish(m_rosterLocked, locked, &GameManager::rosterLockedChanged);
}

void GameManager::setShowScoreOverride(bool show)
{
    publish(m_showScoreOverride, show, &GameManager::showScoreOverrideChanged);
}

void GameManager::setSpinEntries(QStringList entries)
{
    publish(m_spinEntries, std::move(entries), &GameManager::spinEntriesChanged);
}

void GameManager::setTimerPaused(bool paused)
{
    if (m_timerPaused == paused) {
        return;
    }
    const bool previous = m_timerPaused;
    m_timerPaused = paused;
    // The clock's bookkeeping comes before the announcement, so observers read a consistent elapsed time.
    timerPausedDidChange(previous);
    Q_EMIT timerPausedChanged();
    Q_EMIT changed();
}

void GameManager::setDailyDoubleContenderId(std::optional<QString> contenderId)
{
    publish(m_dailyDoubleContenderId, std::move(contenderId), &GameManager::dailyDoubleContenderIdChanged);
}

void GameManager::setDailyDoubleWager(qint64 wager)
{
    publish(m_dailyDoubleWager, wager, &GameManager::dailyDoubleWagerChanged);
}

// Private publishing

void GameManager::setState(GameState state)
{
    publish(m_state, state, &GameManager::stateChanged);
}

void GameManager::setCurrentPIN(QString pin)
{
    publish(m_currentPIN, std::move(pin), &GameManager::currentPINChanged);
}

void GameManager::setCurrentQuestionIndex(qint64 index)
{
    publish(m_currentQuestionIndex, index, &GameManager::currentQuestionIndexChanged);
}

void GameManager::setTimerSecondsRemaining(qint64 seconds)
{
    publish(m_timerSecondsRemaining, seconds, &GameManager::timerSecondsRemainingChanged);
}

void GameManager::setActiveBuzzer(std::optional<QString> id, std::optional<QString> name)
{
    publish(m_activeBuzzerId, std::move(id), &GameManager::activeBuzzerIdChanged);
    publish(m_activeBuzzerName, std::move(name), &GameManager::activeBuzzerNameChanged);
}

// Neighbours

std::shared_ptr<StudentService> GameManager::students() const
{
    return m_studentService.lock();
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
    return service->approvedStudent(studentId);
}

qint64 GameManager::approvedCountForLog() const
{
    const auto service = students();
    return service ? service->approvedStudents().size() : -1;
}

// Setup, start and reset

bool GameManager::setupIsComplete() const
{
    if (typeIs(GameType::spinTheWheel)) {
        return m_stepGameTypeConfirmed;
    }
    return m_stepGameTypeConfirmed && m_stepDeckConfirmed && m_stepTeamsConfirmed;
}

void GameManager::enterSetup()
{
    if (m_state == GameState::idle) {
        setState(GameState::setup);
    }
}

void GameManager::startGame()
{
    if (m_state != GameState::setup || !setupIsComplete()) {
        return;
    }
    const QString typeTitle = m_selectedGameType ? toRaw(*m_selectedGameType) : QStringLiteral("?");
    const qint64 questionCount = m_activeDeck ? m_activeDeck->questions.size() : 0;
    const QString timer =
        m_timingRules.secondsPerQuestion ? QString::number(*m_timingRules.secondsPerQuestion) : QStringLiteral("off");
    qCInfo(Log::game, "game starting — type=%s questions=%lld timer=%s autoAdvance=%d", qUtf8Printable(typeTitle),
           static_cast<long long>(questionCount), qUtf8Printable(timer), m_timingRules.autoAdvance ? 1 : 0);

    if (typeIs(GameType::flashcardRace)) {
        TimingRules rules = m_timingRules;
        rules.autoAdvance = true;
        if (!rules.secondsPerQuestion) {
            rules.secondsPerQuestion = kFlashcardSecondsWhenUnlimited;
        }
        setTimingRules(rules);
    }

    const QString pin = randomNumericCode(kPinDigits, m_random);
    setCurrentPIN(pin);
    if (const auto service = students()) {
        service->setCurrentPIN(pin);
    }
    m_currentGameSessionId = QUuid::createUuid();
    setState(typeIs(GameType::spinTheWheel) ? GameState::inQuestion : GameState::lobby);
}

void GameManager::cancelLobby()
{
    if (m_state != GameState::lobby) {
        return;
    }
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
    lockRoster();
    openNextQuestion();
}

void GameManager::lockRoster()
{
    setRosterLocked(true);
    if (const auto service = students()) {
        service->setRosterLocked(true);
    }
}

void GameManager::toggleRosterLock()
{
    const bool locked = !m_rosterLocked;
    setRosterLocked(locked);
    if (const auto service = students()) {
        service->setRosterLocked(locked);
    }
}

void GameManager::resetForNewGame()
{
    cancelTimerTask();
    m_reviewTask.cancel();
    cancelBuzzWindow();
    cancelPendingScoreBroadcast();
    m_lastScoreBroadcastAt.reset();

    stopAllSounds();

    setState(GameState::idle);
    setCurrentQuestionIndex(0);
    setCurrentPIN(QString());
    setShowJoinOverlay(false);
    setTimerSecondsRemaining(0);
    setCurrentRoomToken(QString());
    publish(m_scores, ScoreTable(), &GameManager::scoresChanged);
    publish(m_teamScores, ScoreTable(), &GameManager::teamScoresChanged);
    publish(m_answerTallies, TallyTable(), &GameManager::answerTalliesChanged);
    m_questionSerial = 0;
    publish(m_answersThisQuestion, QList<StudentAnswer>(), &GameManager::answersThisQuestionChanged);
    m_correctAnswerCount = 0;

    setTimerPaused(false);

    setRosterLocked(false);
    setShowScoreOverride(false);
    setActiveBuzzer(std::nullopt, std::nullopt);

    setSpinEntries(QStringList());
    publish(m_currentSpinWinner, std::optional<QString>(), &GameManager::currentSpinWinnerChanged);
    publish(m_isSpinning, false, &GameManager::isSpinningChanged);
    publish(m_wheelRotation, 0.0, &GameManager::wheelRotationChanged);
    ++m_spinSerial; // a spin still settling must not produce a winner

    setActiveJeopardyBoard(std::nullopt);
    publish(m_activeJeopardyClue, std::optional<JeopardyClue>(), &GameManager::activeJeopardyClueChanged);
    publish(m_activeJeopardyCategory, std::optional<QString>(), &GameManager::activeJeopardyCategoryChanged);
    publish(m_pendingDailyDouble, std::optional<PendingDailyDouble>(), &GameManager::pendingDailyDoubleChanged);
    publish(m_dailyDoubleContenderId, std::optional<QString>(), &GameManager::dailyDoubleContenderIdChanged);
    publish(m_dailyDoubleWager, qint64(0), &GameManager::dailyDoubleWagerChanged);
    publish(m_activeWager, std::optional<qint64>(), &GameManager::activeWagerChanged);
    publish(m_finalRound, std::optional<FinalRoundState>(), &GameManager::finalRoundChanged);

    setStepGameTypeConfirmed(false);
    setStepDeckConfirmed(false);
    setStepTeamsConfirmed(false);
    setActiveDeck(std::nullopt);
    setSelectedGameType(std::nullopt);
    m_shuffledIndices.clear();
}

bool GameManager::allCluesAnswered() const
{
    if (!m_activeJeopardyBoard) {
        return false;
    }
    for (const auto& category : m_activeJeopardyBoard->categories) {
        for (const auto& clue : category.clues) {
            if (!clue.answered) {
                return false;
            }
        }
    }
    return true;
}

// Question flow

bool GameManager::canAdvance() const
{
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
        lockRoster();
    }
    cancelTimerTask();
    m_reviewTask.cancel();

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
    setCurrentQuestionIndex(m_currentQuestionIndex + 1);

    publish(m_answersThisQuestion, QList<StudentAnswer>(), &GameManager::answersThisQuestionChanged);
    m_correctAnswerCount = 0;
    setTimerPaused(false);
    setActiveBuzzer(std::nullopt, std::nullopt);
    m_wrongBuzzers.clear();
    cancelBuzzWindow();

    setState(GameState::inQuestion);

    const auto question = currentQuestion();
    if (!question) {
        endGame();
        return;
    }
    play(GameSound::question);
    ++m_questionSerial;
    qCInfo(Log::game, "question %lld opened — index=%lld points=%lld hasImage=%d students=%lld",
           static_cast<long long>(m_questionSerial), static_cast<long long>(m_currentQuestionIndex),
           static_cast<long long>(question->points), question->imagePath ? 1 : 0,
           static_cast<long long>(approvedCountForLog()));

    broadcast(questionPayload(*question, m_timingRules.secondsPerQuestion.value_or(0)));

    restartQuestionClock();
    if (m_timingRules.secondsPerQuestion && *m_timingRules.secondsPerQuestion >= 1) {
        startTimer(*m_timingRules.secondsPerQuestion);
    }
}

bool GameManager::canReveal() const
{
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
    cancelTimerTask();
    m_timerTask = TaskHandle();
    setState(GameState::revealing);

    const auto service = students();
    qCInfo(Log::game, "reveal — answers=%lld answerable=%lld approved=%lld",
           static_cast<long long>(m_answersThisQuestion.size()),
           static_cast<long long>(service ? service->activeStudentCount() : -1),
           static_cast<long long>(service ? service->approvedStudents().size() : -1));

    if (typeIs(GameType::survey)) {
        scheduleAutoAdvance();
        return;
    }
    const auto question = currentQuestion();
    if (!question) {
        return;
    }
    broadcast(RevealPayload{question->correct, std::nullopt});
    cancelPendingScoreBroadcast();
    broadcastScoresNow();
    play(GameSound::correct);
    scheduleAutoAdvance();
}

void GameManager::togglePause()
{
    setTimerPaused(!m_timerPaused);
}

void GameManager::timerPausedDidChange(bool previous)
{
    if (previous == m_timerPaused) {
        return;
    }
    if (m_timerPaused) {
        m_pauseStartedAt = m_scheduler.now();
    } else if (m_pauseStartedAt) {
        m_pausedAccumulated += m_scheduler.now() - *m_pauseStartedAt;
        m_pauseStartedAt.reset();
    }
}

Duration GameManager::elapsedQuestionTime() const
{
    const MonoTime now = m_scheduler.now();
    Duration paused = m_pausedAccumulated;
    if (m_pauseStartedAt) {
        paused += now - *m_pauseStartedAt;
    }
    return (now - m_questionStartTime) - paused;
}

double GameManager::elapsedQuestionSeconds() const
{
    return toSeconds(elapsedQuestionTime());
}

std::optional<Question> GameManager::currentQuestion() const
{
    if (!m_activeDeck) {
        return std::nullopt;
    }
    const qint64 count = m_activeDeck->questions.size();
    if (m_currentQuestionIndex < 1 || m_currentQuestionIndex > count) {
        return std::nullopt;
    }
    qint64 index = m_currentQuestionIndex - 1;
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
    return m_currentQuestionIndex >= count;
}

QuestionPayload GameManager::questionPayload(const Question& question, qint64 timeLimit) const
{
    QuestionPayload payload;
    payload.text = question.text;
    payload.choices = question.choices;
    payload.timeLimit = timeLimit;
    payload.pointValue = question.points > 0 ? question.points : m_scoringRules.defaultPoints;
    if (m_selectedGameType) {
        payload.gameType = toRaw(*m_selectedGameType);
    }
    payload.imageURL = DeckImageStore::imageURLPath(question.imagePath);
    payload.serial = m_questionSerial;
    return payload;
}

void GameManager::restartQuestionClock()
{
    m_questionStartTime = m_scheduler.now();
    m_pausedAccumulated = Duration::zero();
    m_pauseStartedAt.reset();
}

void GameManager::startTimer(qint64 seconds)
{
    setTimerSecondsRemaining(seconds);
    cancelTimerTask();
    auto run = std::make_shared<std::atomic_bool>(false);
    m_timerTask = TaskHandle(run);
    // The first pass runs once the current work on the main thread is done, like every later one.
    scheduleClockPass(run, seconds, std::nullopt, Duration::zero());
}

void GameManager::cancelTimerTask()
{
    m_timerTask.cancel();
    m_timerStep.cancel();
}

void GameManager::scheduleClockPass(const std::shared_ptr<std::atomic_bool>& run, qint64 limit,
                                    std::optional<qint64> previous, Duration delay)
{
    QPointer<GameManager> self(this);
    m_timerStep = m_scheduler.after(delay, [self, run, limit, previous] {
        if (self) {
            self->clockPass(run, limit, previous);
        }
    });
}

void GameManager::clockPass(const std::shared_ptr<std::atomic_bool>& run, qint64 limit, std::optional<qint64> previous)
{
    if (run->load()) {
        return;
    }
    const Duration elapsed = elapsedQuestionTime();
    qint64 remaining = limit;
    if (elapsed > Duration::zero()) {
        remaining = limit - elapsed / std::chrono::seconds(1);
        if (remaining < 1) {
            remaining = 0;
        }
    }
    if (!previous || *previous != remaining) {
        setTimerSecondsRemaining(remaining);
        broadcast(TickPayload{remaining});
        if (remaining > 0 && !m_timerPaused && !m_activeBuzzerId) {
            play(remaining > 5 ? GameSound::tick : GameSound::tickUrgent);
        }
    }
    if (run->load()) {
        return; // something reacting to the tick stopped the clock
    }
    if (remaining == 0) {
        // Ended before acting, so that a clock started by the action is not the one that stops here.
        run->store(true);
        if (m_state == GameState::inQuestion) {
            clockReachedZero();
        }
        return;
    }
    scheduleClockPass(run, limit, remaining, kClockStep);
}

void GameManager::clockReachedZero()
{
    if (!typeIs(GameType::jeopardy)) {
        reveal();
    } else if (finalStageIs(FinalRoundState::Stage::clue)) {
        showFinalAnswer();
    } else {
        closeClue();
    }
}

void GameManager::stopQuestionClock()
{
    cancelTimerTask();
    m_timerTask = TaskHandle();
}

std::optional<double> GameManager::clampedThinkSeconds(std::optional<qint64> thinkMs) const
{
    if (!thinkMs || *thinkMs < 0) {
        return std::nullopt;
    }
    const double claimed = static_cast<double>(*thinkMs) / 1000.0;
    const double elapsed = elapsedQuestionSeconds();
    const double upper = elapsed > 0 ? elapsed : 0;
    const double shortest = elapsed - toSeconds(kThinkTimeAllowance);
    const double lower = shortest > 0 ? shortest : 0;
    return std::min(upper, std::max(claimed, lower));
}

bool GameManager::allActiveStudentsAnswered() const
{
    const auto service = students();
    if (!service) {
        return false;
    }
    const qint64 active = service->activeStudentCount();
    return active >= 1 && m_answersThisQuestion.size() >= active;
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
    QPointer<GameManager> self(this);
    m_reviewTask = m_scheduler.after(pause, [self] {
        if (!self) {
            return;
        }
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
    cancelTimerTask();
    m_reviewTask.cancel();
    cancelBuzzWindow();
    setState(GameState::gameOver);

    const auto service = students();
    const qint64 approvedCount = service ? service->approvedStudents().size() : -1;
    qCInfo(Log::game, "game over — students=%lld tallied=%lld", static_cast<long long>(approvedCount),
           static_cast<long long>(m_answerTallies.size()));

    if (service && approvedCount >= 1 && !m_answerTallies.isEmpty()) {
        if (const auto recorder = m_ratingRecorder.lock()) {
            const auto relay = m_relayStatus.lock();
            const bool cloud = relay && relay->connectionState() == RelayConnectionState::connected;
            recorder->recordCompletedGame(cloud ? QStringLiteral("cloud") : QStringLiteral("direct"), approvedCount);
            std::weak_ptr<RatingRecorder> weakRecorder = recorder;
            m_scheduler.post([weakRecorder] {
                if (const auto later = weakRecorder.lock()) {
                    later->registerInstall(false);
                }
            });
        }
    }

    if (typeIs(GameType::survey)) {
        broadcast(GameOverPayload{});
        return;
    }
    play(GameSound::gameover);
    cancelPendingScoreBroadcast();
    if (service) {
        const auto board = leaderboard();
        GameOverPayload payload;
        payload.leaderboard = individualLeaderboard().mid(0, kBroadcastLeaderboardSize);
        payload.winner = board.isEmpty() ? QString() : board.first().name;
        payload.teams = teamLeaderboard();
        service->broadcast(payload);
    }
}

std::optional<QuestionPayload> GameManager::currentQuestionPayload() const
{
    if (m_state != GameState::inQuestion && m_state != GameState::revealing) {
        return std::nullopt;
    }
    if (typeIs(GameType::jeopardy)) {
        if (!m_activeJeopardyClue) {
            return std::nullopt;
        }
        QuestionPayload payload;
        payload.text = m_activeJeopardyClue->text;
        payload.timeLimit = m_timerSecondsRemaining;
        payload.pointValue = m_activeJeopardyClue->points;
        payload.gameType = toRaw(GameType::jeopardy);
        payload.imageURL = DeckImageStore::imageURLPath(m_activeJeopardyClue->imagePath);
        payload.serial = m_questionSerial;
        return payload;
    }
    const auto question = currentQuestion();
    if (!question) {
        return std::nullopt;
    }
    return questionPayload(*question, m_timerSecondsRemaining);
}

// Answers and scores

std::optional<AnswerAckPayload> GameManager::receiveAnswer(const AnswerPayload& payload)
{
    if (m_state != GameState::inQuestion) {
        return std::nullopt;
    }
    if (payload.questionSerial && *payload.questionSerial != m_questionSerial) {
        return std::nullopt;
    }
    const auto service = students();
    if (!service) {
        return std::nullopt;
    }
    const bool isApproved = service->approvedStudent(payload.studentId).has_value();
    if (!isApproved || !takesAnswers(m_selectedGameType)) {
        return std::nullopt;
    }
    if (m_timingRules.secondsPerQuestion) {
        const qint64 windowNs = saturatingAdd(saturatingMul(*m_timingRules.secondsPerQuestion, kNanosecondsPerSecond),
                                              Duration(kAnswerGrace).count());
        if (elapsedQuestionTime().count() > windowNs) {
            return std::nullopt;
        }
    }
    for (const auto& earlier : m_answersThisQuestion) {
        if (earlier.studentId == payload.studentId) {
            const AnswerAckPayload ack = acknowledgement(earlier);
            sendTo(ack, payload.studentId);
            return ack;
        }
    }

    if (typeIs(GameType::survey)) {
        StudentAnswer answer;
        answer.id = QUuid::createUuid();
        answer.studentId = payload.studentId;
        answer.value = payload.value;
        answer.timestamp = payload.timestamp;
        m_answersThisQuestion.append(answer);
        Q_EMIT answersThisQuestionChanged();
        Q_EMIT changed();
        recordTally(payload.studentId, false);
        const AnswerAckPayload ack = acknowledgement(answer);
        sendTo(ack, payload.studentId);
        revealIfAllAnswered();
        return ack;
    }

    const auto question = currentQuestion();
    if (!question) {
        return std::nullopt;
    }
    const bool isCorrect = textEquals(payload.value.toUpper(), question->correct.toUpper());
    const auto thinkSeconds = clampedThinkSeconds(payload.thinkMs);
    qint64 points = 0;
    if (isCorrect) {
        const qint64 base = question->points >= 1 ? question->points : m_scoringRules.defaultPoints;
        points = speedAdjustedPoints(base, speedRank(thinkSeconds));
        ++m_correctAnswerCount;
    } else if (m_scoringRules.wrongAnswerPenalty >= 1) {
        points = saturatingNeg(m_scoringRules.wrongAnswerPenalty);
    }

    StudentAnswer answer;
    answer.id = QUuid::createUuid();
    answer.studentId = payload.studentId;
    answer.value = payload.value;
    answer.isCorrect = isCorrect;
    answer.timestamp = payload.timestamp;
    answer.pointsAwarded = points;
    answer.thinkSeconds = thinkSeconds;
    m_answersThisQuestion.append(answer);
    Q_EMIT answersThisQuestionChanged();
    Q_EMIT changed();

    recordTally(payload.studentId, isCorrect);
    addToScore(payload.studentId, points, ScoreKind::individual);
    addToStudentTeamScore(payload.studentId, points);

    const AnswerAckPayload ack = acknowledgement(answer);
    sendTo(ack, payload.studentId);
    scheduleScoreBroadcast(false);
    revealIfAllAnswered();
    return ack;
}

AnswerAckPayload GameManager::acknowledgement(const StudentAnswer& answer) const
{
    AnswerAckPayload ack;
    ack.received = true;
    ack.correct = answer.isCorrect;
    if (!typeIs(GameType::survey)) {
        ack.newScore = m_scores.value(answer.studentId, 0);
    }
    ack.value = answer.value;
    ack.questionSerial = m_questionSerial;
    return ack;
}

void GameManager::recordTally(const QString& studentId, bool correct)
{
    AnswerTally& tally = m_answerTallies[studentId];
    tally.total = saturatingAdd(tally.total, 1);
    if (correct) {
        tally.correct = saturatingAdd(tally.correct, 1);
    }
    Q_EMIT answerTalliesChanged();
    Q_EMIT changed();
}

void GameManager::addToScore(const QString& key, qint64 amount, ScoreKind kind)
{
    ScoreTable& table = kind == ScoreKind::individual ? m_scores : m_teamScores;
    qint64& entry = table[key]; // created at 0, so even a score of 0 shows who answered
    entry = saturatingAdd(entry, amount);
    if (kind == ScoreKind::individual) {
        Q_EMIT scoresChanged();
    } else {
        Q_EMIT teamScoresChanged();
    }
    Q_EMIT changed();
}

void GameManager::addToStudentTeamScore(const QString& studentId, qint64 amount)
{
    const auto service = students();
    if (!service) {
        return;
    }
    for (const auto& student : service->approvedStudents()) {
        if (student.id == studentId) {
            if (student.teamName) {
                addToScore(*student.teamName, amount, ScoreKind::team);
            }
            return;
        }
    }
}

void GameManager::adjustScore(const QString& studentId, qint64 amount)
{
    addToScore(studentId, amount, ScoreKind::individual);
}

void GameManager::removeScore(const QString& studentId)
{
    if (!m_scores.contains(studentId)) {
        return;
    }
    ScoreTable scores = m_scores;
    scores.remove(studentId);
    publish(m_scores, std::move(scores), &GameManager::scoresChanged);
}

qint64 GameManager::speedRank(std::optional<double> thinkSeconds) const
{
    if (!thinkSeconds) {
        return m_correctAnswerCount;
    }
    const double mine = *thinkSeconds;
    return std::count_if(m_answersThisQuestion.begin(), m_answersThisQuestion.end(), [mine](const StudentAnswer& a) {
        if (!a.isCorrect) {
            return false;
        }
        // A right answer without a think time counts as 0 seconds.
        return a.thinkSeconds ? *a.thinkSeconds < mine : mine > 0;
    });
}

qint64 GameManager::speedAdjustedPoints(qint64 basePoints, qint64 rank) const
{
    return m_scoringRules.speedBonusEnabled ? speedBonusPoints(basePoints, rank) : basePoints;
}

void GameManager::scheduleScoreBroadcast(bool force)
{
    if (force) {
        cancelPendingScoreBroadcast();
        broadcastScoresNow();
        return;
    }
    const MonoTime now = m_scheduler.now();
    if (!m_lastScoreBroadcastAt || now - *m_lastScoreBroadcastAt >= kScoreBroadcastSpacing) {
        broadcastScoresNow();
        return;
    }
    if (m_pendingScoreBroadcast.isPending()) {
        return; // it builds its message when it fires, so it carries this change too
    }
    const Duration wait = kScoreBroadcastSpacing - (now - *m_lastScoreBroadcastAt);
    QPointer<GameManager> self(this);
    m_pendingScoreBroadcast = m_scheduler.after(wait, [self] {
        if (!self) {
            return;
        }
        self->m_pendingScoreBroadcast = TaskHandle();
        self->broadcastScoresNow();
    });
}

void GameManager::cancelPendingScoreBroadcast()
{
    m_pendingScoreBroadcast.cancel();
    m_pendingScoreBroadcast = TaskHandle();
}

void GameManager::broadcastScoresNow()
{
    m_lastScoreBroadcastAt = m_scheduler.now();
    if (const auto service = students()) {
        service->broadcast(scoresPayload());
    }
}

ScoresPayload GameManager::scoresPayload() const
{
    const auto individuals = individualLeaderboard();
    ScoresPayload payload;
    payload.teams = teamLeaderboard();
    payload.individuals = individuals.mid(0, kBroadcastLeaderboardSize);
    payload.totalPlayers = individuals.size();
    return payload;
}

QList<IndividualScoreEntry> GameManager::individualLeaderboard() const
{
    QList<IndividualScoreEntry> entries;
    const auto service = students();
    if (!service) {
        return entries;
    }
    for (const auto& student : service->approvedStudents()) {
        entries.append(IndividualScoreEntry{student.id, student.name, m_scores.value(student.id, 0)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IndividualScoreEntry& a, const IndividualScoreEntry& b) { return a.score > b.score; });
    return entries;
}

QList<TeamScoreEntry> GameManager::teamLeaderboard() const
{
    QList<TeamScoreEntry> entries;
    if (m_teamMode == TeamMode::individual) {
        return entries;
    }
    for (const auto& team : m_teams) {
        entries.append(TeamScoreEntry{team.name, m_teamScores.value(team.name, 0)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TeamScoreEntry& a, const TeamScoreEntry& b) { return a.score > b.score; });
    return entries;
}

QList<IndividualScoreEntry> GameManager::leaderboard() const
{
    const auto teamsBoard = teamLeaderboard();
    if (teamsBoard.isEmpty()) {
        return individualLeaderboard();
    }
    QList<IndividualScoreEntry> entries;
    for (const auto& team : teamsBoard) {
        entries.append(IndividualScoreEntry{team.name, team.name, team.score});
    }
    return entries;
}

// Buzzing

void GameManager::receiveBuzz(const QString& studentId, std::optional<qint64> thinkMs)
{
    const QString shortId = logId(studentId);
    if (m_finalRound || m_state != GameState::inQuestion || !takesBuzzes()) {
        qCDebug(Log::game, "buzz ignored — state=%s type=%s", qUtf8Printable(gameStateName(m_state)),
                qUtf8Printable(typeTitleForLog(m_selectedGameType)));
        return;
    }
    const auto student = approvedStudent(studentId);
    if (!student) {
        qCCritical(Log::game, "buzz REFUSED — %s is not on the roster", qUtf8Printable(shortId));
        return;
    }
    if (m_activeBuzzerId) {
        qCDebug(Log::game, "buzz ignored — %s lost the race, buzzer already held", qUtf8Printable(shortId));
        return;
    }
    // A buzzer judged wrong may not buzz again on the same question or clue, in Team Quiz as in Jeopardy: the
    // student page hides its button, but a reloaded page would otherwise get back in.
    if (m_scoringRules.lockOutWrongBuzzers && m_wrongBuzzers.contains(studentId)) {
        qCInfo(Log::game, "buzz ignored — %s is locked out on this clue", qUtf8Printable(shortId));
        return;
    }
    const bool alreadyIn = std::any_of(m_pendingBuzzes.begin(), m_pendingBuzzes.end(),
                                       [&](const PendingBuzz& buzz) { return buzz.studentId == studentId; });
    if (alreadyIn) {
        qCDebug(Log::game, "buzz ignored — %s already in this race", qUtf8Printable(shortId));
        return;
    }

    qCInfo(Log::game, "buzz accepted — %s into the race", qUtf8Printable(shortId));
    const bool firstOfWindow = m_pendingBuzzes.isEmpty();
    m_buzzArrivalSeq = saturatingAdd(m_buzzArrivalSeq, 1);
    // Taken before the clock stops, so every buzz of the window is held against the time of the first one.
    m_pendingBuzzes.append(PendingBuzz{studentId, student->name, clampedThinkSeconds(thinkMs), m_buzzArrivalSeq});
    if (!firstOfWindow) {
        return;
    }
    setTimerPaused(true);
    m_buzzWindowTask.cancel();
    QPointer<GameManager> self(this);
    m_buzzWindowTask = m_scheduler.after(kBuzzWindow, [self] {
        if (self) {
            self->resolveBuzzRace();
        }
    });
}

void GameManager::resolveBuzzRace()
{
    if (m_state != GameState::inQuestion || !takesBuzzes() || m_activeBuzzerId || m_pendingBuzzes.isEmpty()) {
        cancelBuzzWindow();
        return;
    }
    const bool everyOneTimed = std::all_of(m_pendingBuzzes.begin(), m_pendingBuzzes.end(),
                                           [](const PendingBuzz& buzz) { return buzz.thinkTime.has_value(); });
    // A buzz without a think time cannot be compared, so then arrival alone decides.
    const auto winner = std::min_element(m_pendingBuzzes.begin(), m_pendingBuzzes.end(),
                                         [everyOneTimed](const PendingBuzz& a, const PendingBuzz& b) {
                                             if (everyOneTimed && *a.thinkTime != *b.thinkTime) {
                                                 return *a.thinkTime < *b.thinkTime;
                                             }
                                             return a.arrival < b.arrival;
                                         });
    const PendingBuzz won = *winner;
    setActiveBuzzer(won.studentId, won.name);
    m_pendingBuzzes.clear();
    m_buzzWindowTask = TaskHandle();
    broadcast(BuzzResultPayload{won.studentId, won.name, true, lockedOutIds()});
}

std::optional<BuzzResultPayload> GameManager::currentBuzzResultPayload() const
{
    if (!m_activeBuzzerId) {
        return std::nullopt;
    }
    return BuzzResultPayload{*m_activeBuzzerId, m_activeBuzzerName.value_or(*m_activeBuzzerId), true, lockedOutIds()};
}

QStringList GameManager::lockedOutIds() const
{
    QStringList ids(m_wrongBuzzers.begin(), m_wrongBuzzers.end());
    ids.sort(); // the order means nothing; sorted, equal sets give equal messages
    return ids;
}

void GameManager::markBuzzCorrect()
{
    if (!m_activeBuzzerId) {
        return;
    }
    const auto question = currentQuestion();
    if (!question) {
        return;
    }
    const QString buzzerId = *m_activeBuzzerId;
    const qint64 points = question->points >= 1 ? question->points : m_scoringRules.defaultPoints;
    addToScore(buzzerId, points, ScoreKind::individual);
    recordTally(buzzerId, true);
    addToStudentTeamScore(buzzerId, points);

    stopQuestionClock();
    setTimerPaused(false);
    stopAllSounds();
    play(GameSound::correct);
    sendTo(AnswerAckPayload{true, true, m_scores.value(buzzerId, 0), std::nullopt, std::nullopt}, buzzerId);

    setActiveBuzzer(std::nullopt, std::nullopt);
    cancelBuzzWindow();
    cancelPendingScoreBroadcast();
    broadcastScoresNow();

    if (isLastQuestion()) {
        endGame();
    } else {
        setState(GameState::betweenQuestions);
    }
}

void GameManager::markBuzzWrong()
{
    if (!m_activeBuzzerId) {
        return;
    }
    const QString buzzerId = *m_activeBuzzerId;
    recordTally(buzzerId, false);
    if (m_scoringRules.wrongAnswerPenalty >= 1) {
        const qint64 penalty = saturatingNeg(m_scoringRules.wrongAnswerPenalty);
        addToScore(buzzerId, penalty, ScoreKind::individual);
        addToStudentTeamScore(buzzerId, penalty);
    }
    play(GameSound::wrong);
    if (m_scoringRules.lockOutWrongBuzzers) {
        m_wrongBuzzers.insert(buzzerId);
    }
    sendTo(AnswerAckPayload{true, false, m_scores.value(buzzerId, 0), std::nullopt, std::nullopt}, buzzerId);

    setActiveBuzzer(std::nullopt, std::nullopt);
    cancelBuzzWindow();
    // The clock's task never stopped: the countdown goes on from where the first buzz held it.
    setTimerPaused(false);
    cancelPendingScoreBroadcast();
    broadcastScoresNow();
    broadcast(BuzzResultPayload{QString(), QString(), false, lockedOutIds()});
}

void GameManager::cancelBuzzWindow()
{
    m_buzzWindowTask.cancel();
    m_buzzWindowTask = TaskHandle();
    m_pendingBuzzes.clear();
}

// Jeopardy board play

void GameManager::openJeopardyBoard()
{
    if (m_state != GameState::lobby || !typeIs(GameType::jeopardy)) {
        return;
    }
    lockRoster();
    setState(GameState::betweenQuestions);
}

void GameManager::pickClue(int categoryIndex, int row)
{
    if (!typeIs(GameType::jeopardy) || !m_activeJeopardyBoard || m_pendingDailyDouble || m_finalRound) {
        return;
    }
    const auto clue = m_activeJeopardyBoard->clue(categoryIndex, row);
    if (!clue || clue->answered) {
        return;
    }
    if (!clue->isDailyDouble) {
        openClue(categoryIndex, row, std::nullopt);
        return;
    }
    const QString category = m_activeJeopardyBoard->categories.at(categoryIndex).name;
    publish(m_pendingDailyDouble, std::optional(PendingDailyDouble{categoryIndex, row, category, clue->points}),
            &GameManager::pendingDailyDoubleChanged);
    setDailyDoubleContenderId(std::nullopt);
    setDailyDoubleWager(clue->points);
    play(GameSound::question);
    qCInfo(Log::game, "daily double picked — category=%lld row=%lld", static_cast<long long>(categoryIndex),
           static_cast<long long>(row));
}

void GameManager::openClue(int categoryIndex, int clueIndex, std::optional<qint64> wager)
{
    if (!m_activeJeopardyBoard) {
        return;
    }
    const auto clue = m_activeJeopardyBoard->clue(categoryIndex, clueIndex);
    if (!clue) {
        return;
    }
    publish(m_activeWager, wager, &GameManager::activeWagerChanged);
    publish(m_activeJeopardyClue, std::optional(*clue), &GameManager::activeJeopardyClueChanged);
    publish(m_activeJeopardyCategory, std::optional(m_activeJeopardyBoard->categories.at(categoryIndex).name),
            &GameManager::activeJeopardyCategoryChanged);
    setActiveBuzzer(std::nullopt, std::nullopt);
    m_wrongBuzzers.clear();
    cancelBuzzWindow();
    // A clue picked over another open one must not inherit that clue's clock, even when this one runs none.
    stopQuestionClock();
    setTimerPaused(false);

    setState(GameState::inQuestion);
    play(GameSound::question);
    ++m_questionSerial;

    QuestionPayload payload;
    payload.text = clue->text;
    payload.timeLimit = m_timingRules.secondsPerQuestion.value_or(0);
    payload.pointValue = wager.value_or(clue->points);
    payload.gameType = toRaw(GameType::jeopardy);
    payload.imageURL = DeckImageStore::imageURLPath(clue->imagePath);
    payload.serial = m_questionSerial;
    broadcast(payload);

    restartQuestionClock();
    if (m_timingRules.secondsPerQuestion && *m_timingRules.secondsPerQuestion > 0) {
        startTimer(*m_timingRules.secondsPerQuestion);
    }
}

void GameManager::judgeBuzz(bool correct)
{
    if (!m_activeJeopardyClue || !m_activeJeopardyBoard) {
        return;
    }
    if (!m_activeBuzzerId) {
        closeOpenClue(true);
        return;
    }
    const QString buzzerId = *m_activeBuzzerId;
    if (correct) {
        const qint64 value = m_activeWager.value_or(m_activeJeopardyClue->points);
        addToScore(buzzerId, value, ScoreKind::individual);
        addToStudentTeamScore(buzzerId, value);
        stopQuestionClock();
        setTimerPaused(false);
        stopAllSounds();
        play(GameSound::correct);
        sendTo(AnswerAckPayload{true, true, m_scores.value(buzzerId, 0), std::nullopt, std::nullopt}, buzzerId);
        closeOpenClue(true);
        return;
    }

    const qint64 amount = m_activeWager.value_or(m_scoringRules.wrongAnswerPenalty);
    if (amount > 0) {
        addToScore(buzzerId, saturatingNeg(amount), ScoreKind::individual);
        addToStudentTeamScore(buzzerId, saturatingNeg(amount));
    }
    play(GameSound::wrong);
    sendTo(AnswerAckPayload{true, false, m_scores.value(buzzerId, 0), std::nullopt, std::nullopt}, buzzerId);
    if (m_scoringRules.lockOutWrongBuzzers) {
        m_wrongBuzzers.insert(buzzerId);
        qCInfo(Log::game, "buzz judged wrong — %s locked out, %lld locked out on this clue",
               qUtf8Printable(logId(buzzerId)), static_cast<long long>(m_wrongBuzzers.size()));
    }
    setActiveBuzzer(std::nullopt, std::nullopt);
    if (m_activeWager) {
        closeOpenClue(true); // a Daily Double belongs to its contender alone
        return;
    }
    setTimerPaused(false);
    cancelBuzzWindow();
    broadcast(BuzzResultPayload{QString(), QString(), false, lockedOutIds()});
    cancelPendingScoreBroadcast();
    broadcastScoresNow();
}

void GameManager::closeClue()
{
    if (!m_activeJeopardyClue || !m_activeJeopardyBoard) {
        return;
    }
    closeOpenClue(false);
}

void GameManager::closeOpenClue(bool broadcastScores)
{
    stopQuestionClock();
    setTimerPaused(false);
    cancelBuzzWindow();

    JeopardyBoard board = *m_activeJeopardyBoard;
    const QUuid clueId = m_activeJeopardyClue->id;
    for (auto& category : board.categories) {
        for (auto& clue : category.clues) {
            if (clue.id == clueId) {
                clue.answered = true;
            }
        }
    }
    setActiveJeopardyBoard(std::move(board));

    publish(m_activeJeopardyClue, std::optional<JeopardyClue>(), &GameManager::activeJeopardyClueChanged);
    publish(m_activeJeopardyCategory, std::optional<QString>(), &GameManager::activeJeopardyCategoryChanged);
    setActiveBuzzer(std::nullopt, std::nullopt);
    publish(m_activeWager, std::optional<qint64>(), &GameManager::activeWagerChanged);

    if (broadcastScores) {
        cancelPendingScoreBroadcast();
        broadcastScoresNow();
    }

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
    return m_activeJeopardyBoard && m_activeJeopardyBoard->finalRound && !m_activeJeopardyBoard->finalRound->isEmpty();
}

qint64 GameManager::dailyDoubleMaxWager(const std::optional<QString>& contenderId) const
{
    qint64 base = 0;
    if (m_activeJeopardyBoard) {
        base = m_activeJeopardyBoard->maxClueValue();
    } else if (m_pendingDailyDouble) {
        base = m_pendingDailyDouble->points;
    }
    if (contenderId && m_scores.contains(*contenderId)) {
        base = std::max(base, m_scores.value(*contenderId));
    }
    return std::max<qint64>(base, 0);
}

qint64 GameManager::clampedDailyDoubleWager() const
{
    return std::min(std::max<qint64>(m_dailyDoubleWager, 0), dailyDoubleMaxWager(m_dailyDoubleContenderId));
}

void GameManager::revealDailyDouble()
{
    if (!m_pendingDailyDouble) {
        return;
    }
    const PendingDailyDouble pending = *m_pendingDailyDouble;
    const std::optional<QString> contenderId = m_dailyDoubleContenderId;
    const std::optional<qint64> wager = contenderId ? std::optional(clampedDailyDoubleWager()) : std::nullopt;
    publish(m_pendingDailyDouble, std::optional<PendingDailyDouble>(), &GameManager::pendingDailyDoubleChanged);
    openClue(pending.categoryIndex, pending.clueIndex, wager);

    // The contender answers alone: the buzzer is handed over and the clock that the opening started stands still.
    if (contenderId) {
        if (const auto contender = approvedStudent(*contenderId)) {
            setActiveBuzzer(contender->id, contender->name);
            setTimerPaused(true);
            broadcast(BuzzResultPayload{contender->id, contender->name, true, {}});
        }
    }
    qCInfo(Log::game, "daily double revealed — wager=%lld contender=%s", static_cast<long long>(wager.value_or(-1)),
           contenderId ? qUtf8Printable(logId(*contenderId)) : "none");
}

void GameManager::cancelDailyDouble()
{
    publish(m_pendingDailyDouble, std::optional<PendingDailyDouble>(), &GameManager::pendingDailyDoubleChanged);
    setDailyDoubleContenderId(std::nullopt);
    setDailyDoubleWager(0);
}

// Final round

void GameManager::setFinalRound(std::optional<FinalRoundState> round)
{
    publish(m_finalRound, std::move(round), &GameManager::finalRoundChanged);
}

void GameManager::startFinalRound()
{
    if (!hasFinalRound()) {
        endGame();
        return;
    }
    const QList<FinalContender> contenders = finalContenders();
    if (contenders.isEmpty()) {
        endGame();
        return;
    }
    stopQuestionClock();
    setTimerPaused(false);
    cancelBuzzWindow();

    FinalRoundState round;
    round.stage = FinalRoundState::Stage::wagering;
    round.round = *m_activeJeopardyBoard->finalRound;
    round.contenders = contenders;
    setFinalRound(std::move(round));

    publish(m_activeJeopardyClue, std::optional<JeopardyClue>(), &GameManager::activeJeopardyClueChanged);
    publish(m_activeJeopardyCategory, std::optional<QString>(), &GameManager::activeJeopardyCategoryChanged);
    setActiveBuzzer(std::nullopt, std::nullopt);

    setState(GameState::betweenQuestions);
    play(GameSound::question);
    broadcastFinalRound();
    qCInfo(Log::game, "final jeopardy — %lld contenders", static_cast<long long>(contenders.size()));
}

QList<FinalContender> GameManager::finalContenders() const
{
    QList<FinalContender> contenders;
    if (m_teamMode != TeamMode::individual && !m_teams.isEmpty()) {
        for (const auto& team : m_teams) {
            contenders.append(
                FinalContender{QStringLiteral("team:") + team.name, team.name, m_teamScores.value(team.name, 0), true});
        }
        return contenders;
    }
    if (const auto service = students()) {
        for (const auto& student : service->approvedStudents()) {
            contenders.append(FinalContender{student.id, student.name, m_scores.value(student.id, 0), false});
        }
    }
    return contenders;
}

std::optional<QString> GameManager::contenderId(const QString& studentId) const
{
    if (!m_finalRound) {
        return std::nullopt;
    }
    const auto hasContender = [this](const QString& id) {
        return std::any_of(m_finalRound->contenders.begin(), m_finalRound->contenders.end(),
                           [&](const FinalContender& contender) { return contender.id == id; });
    };
    if (const auto student = approvedStudent(studentId); student && student->teamName) {
        const QString teamId = QStringLiteral("team:") + *student->teamName;
        if (hasContender(teamId)) {
            return teamId;
        }
    }
    if (hasContender(studentId)) {
        return studentId;
    }
    return std::nullopt;
}

void GameManager::setFinalWager(const QString& contenderId, qint64 wager)
{
    if (!finalStageIs(FinalRoundState::Stage::wagering)) {
        return;
    }
    const auto& contenders = m_finalRound->contenders;
    const auto contender = std::find_if(contenders.begin(), contenders.end(),
                                        [&](const FinalContender& entry) { return entry.id == contenderId; });
    if (contender == contenders.end()) {
        return;
    }
    FinalRoundState round = *m_finalRound;
    round.wagers.insert(contenderId, std::min(std::max<qint64>(wager, 0), std::max<qint64>(contender->score, 0)));
    setFinalRound(std::move(round));
}

qint64 GameManager::maxFinalWager(const QString& contenderId) const
{
    if (!m_finalRound) {
        return 0;
    }
    for (const auto& contender : m_finalRound->contenders) {
        if (contender.id == contenderId) {
            return std::max<qint64>(contender.score, 0);
        }
    }
    return 0;
}

std::optional<FinalRoundPayload> GameManager::finalRoundPayload(const QString& studentId) const
{
    if (!m_finalRound || m_finalRound->stage == FinalRoundState::Stage::done) {
        return std::nullopt;
    }
    using Stage = FinalRoundState::Stage;
    const Stage stage = m_finalRound->stage;
    const JeopardyFinalRound& round = m_finalRound->round;
    const auto cid = contenderId(studentId);
    const bool clueShown = stage == Stage::clue || stage == Stage::judging;

    FinalRoundPayload payload;
    payload.stage = finalRoundStageRawValue(stage);
    payload.category = round.category;
    if (clueShown) {
        payload.clue = round.clue;
        payload.imageURL = DeckImageStore::imageURLPath(round.imagePath);
    }
    if (stage == Stage::judging) {
        payload.answer = round.answer;
    }
    payload.maxWager = cid ? maxFinalWager(*cid) : 0;
    // The whole limit, not the time left: a student who reconnects during the clue gets it all again.
    payload.timeLimit = stage == Stage::clue ? m_timingRules.secondsPerQuestion.value_or(0) : 0;
    if (cid) {
        if (m_finalRound->wagers.contains(*cid)) {
            payload.acceptedWager = m_finalRound->wagers.value(*cid);
        }
        if (m_finalRound->answers.contains(*cid)) {
            payload.acceptedAnswer = m_finalRound->answers.value(*cid);
        }
    }
    payload.isPlaying = cid.has_value();
    return payload;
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
    if (!finalStageIs(FinalRoundState::Stage::wagering)) {
        return;
    }
    FinalRoundState round = *m_finalRound;
    round.stage = FinalRoundState::Stage::clue;
    setFinalRound(std::move(round));
    setState(GameState::inQuestion);
    play(GameSound::question);
    broadcastFinalRound();
    restartQuestionClock();
    if (m_timingRules.secondsPerQuestion && *m_timingRules.secondsPerQuestion > 0) {
        startTimer(*m_timingRules.secondsPerQuestion);
    }
}

void GameManager::showFinalAnswer()
{
    if (!finalStageIs(FinalRoundState::Stage::clue)) {
        return;
    }
    stopQuestionClock();
    setTimerPaused(false);
    FinalRoundState round = *m_finalRound;
    round.stage = FinalRoundState::Stage::judging;
    setFinalRound(std::move(round));
    setState(GameState::revealing);
    broadcastFinalRound();
}

void GameManager::judgeFinalAnswer(const QString& contenderId, bool correct)
{
    if (!finalStageIs(FinalRoundState::Stage::judging)) {
        return;
    }
    FinalRoundState round = *m_finalRound;
    round.verdicts.insert(contenderId, correct);
    setFinalRound(std::move(round));
}

void GameManager::finishFinalRound()
{
    if (!finalStageIs(FinalRoundState::Stage::judging)) {
        return;
    }
    // Done first: the stage never goes back, so a second call finds nothing to apply.
    FinalRoundState round = *m_finalRound;
    round.stage = FinalRoundState::Stage::done;
    setFinalRound(round);

    for (const auto& contender : round.contenders) {
        const qint64 wager = round.wagers.value(contender.id, 0);
        if (wager == 0 || !round.verdicts.contains(contender.id)) {
            continue;
        }
        const qint64 delta = round.verdicts.value(contender.id) ? wager : saturatingNeg(wager);
        if (contender.isTeam) {
            addToScore(contender.name, delta, ScoreKind::team);
        } else {
            addToScore(contender.id, delta, ScoreKind::individual);
            addToStudentTeamScore(contender.id, delta);
        }
    }
    cancelPendingScoreBroadcast();
    broadcastScoresNow();
    endGame();
    setFinalRound(std::nullopt);
}

void GameManager::skipFinalRound()
{
    if (!m_finalRound) {
        return;
    }
    setFinalRound(std::nullopt);
    endGame();
}

void GameManager::receiveFinalWager(const QString& studentId, qint64 wager)
{
    if (!finalStageIs(FinalRoundState::Stage::wagering)) {
        return;
    }
    const auto cid = contenderId(studentId);
    if (!cid) {
        return;
    }
    setFinalWager(*cid, wager);
    // Teammates see the team's new wager with the next stage change.
    if (const auto payload = finalRoundPayload(studentId)) {
        sendTo(*payload, studentId);
    }
}

void GameManager::receiveFinalAnswer(const QString& studentId, const QString& text)
{
    if (!finalStageIs(FinalRoundState::Stage::clue)) {
        return;
    }
    const auto cid = contenderId(studentId);
    if (!cid) {
        return;
    }
    FinalRoundState round = *m_finalRound;
    round.answers.insert(*cid, leftGraphemes(text, kFinalAnswerMaxCharacters));
    setFinalRound(std::move(round));
    if (const auto payload = finalRoundPayload(studentId)) {
        sendTo(*payload, studentId);
    }
}

// Spin the wheel

void GameManager::spin()
{
    if (m_spinEntries.isEmpty() || m_isSpinning) {
        return;
    }
    const auto preference = m_motionPreference.lock();
    const bool reduceMotion = preference && preference->reduceMotion();

    publish(m_isSpinning, true, &GameManager::isSpinningChanged);
    publish(m_currentSpinWinner, std::optional<QString>(), &GameManager::currentSpinWinnerChanged);

    const double turns = kSpinMinTurns + (kSpinMaxTurns - kSpinMinTurns) * closedUnit(m_random);
    // unit() stays below 1, and 360 × its largest value still rounds to below 360.
    const double extra = 360.0 * m_random.unit();
    const double target = (extra + turns * 360.0) + m_wheelRotation;

    const qint64 count = m_spinEntries.size();
    // The winner is fixed now: entries changed while the wheel turns do not change it.
    const QString winner = m_spinEntries.at(wheelIndexUnderPointer(target, count));

    publish(m_wheelRotation, target, &GameManager::wheelRotationChanged);
    ++m_spinSerial;
    const qint64 serial = m_spinSerial;
    qCInfo(Log::game, "spin %lld scheduled — entries=%lld target=%lld reduceMotion=%d", static_cast<long long>(serial),
           static_cast<long long>(count), static_cast<long long>(target), reduceMotion ? 1 : 0);

    QPointer<GameManager> self(this);
    m_scheduler.after(reduceMotion ? kSpinSettleDelayReducedMotion : kSpinSettleDelay, [self, serial, winner] {
        if (self) {
            self->settleSpin(serial, winner);
        }
    });
}

void GameManager::settleSpin(qint64 serial, const QString& winner)
{
    const bool live = serial == m_spinSerial && m_isSpinning;
    qCInfo(Log::game, "spin %lld timer fired — live=%d", static_cast<long long>(serial), live ? 1 : 0);
    if (!live) {
        return;
    }
    publish(m_currentSpinWinner, std::optional(winner), &GameManager::currentSpinWinnerChanged);
    publish(m_isSpinning, false, &GameManager::isSpinningChanged);
    play(GameSound::correct);
}

void GameManager::removeSpinEntry(const QString& name)
{
    if (m_isSpinning) {
        return;
    }
    QStringList entries = m_spinEntries;
    entries.removeIf([&](const QString& entry) { return textEquals(entry, name); });
    setSpinEntries(std::move(entries));
}

void GameManager::loadSpinEntriesFromRoster()
{
    QStringList names;
    if (const auto service = students()) {
        for (const auto& student : service->approvedStudents()) {
            names.append(student.name);
        }
    }
    setSpinEntries(std::move(names));
}

qint64 GameManager::wheelIndexUnderPointer(double rotation, qint64 entryCount)
{
    if (entryCount < 1) {
        return 0;
    }
    const double slice = 360.0 / static_cast<double>(entryCount);
    // The wheel turned clockwise by `rotation` brings the angle −rotation of its own frame under the pointer.
    const double angle = std::fmod(std::fmod(-rotation, 360.0) + 360.0, 360.0);
    return static_cast<qint64>(std::floor(angle / slice)) % entryCount;
}

// Content check before a start

void GameManager::syncActiveContent(const DeckManager& library)
{
    if (m_activeDeck) {
        const auto& decks = library.decks();
        const auto current =
            std::find_if(decks.begin(), decks.end(), [this](const Deck& deck) { return deck.id == m_activeDeck->id; });
        if (current != decks.end() && !(*current == *m_activeDeck)) {
            setActiveDeck(*current);
        }
    }
    if (m_activeJeopardyBoard) {
        const auto& boards = library.jeopardyBoards();
        const auto current = std::find_if(boards.begin(), boards.end(), [this](const JeopardyBoard& board) {
            return board.id == m_activeJeopardyBoard->id;
        });
        if (current != boards.end() && !(*current == *m_activeJeopardyBoard)) {
            setActiveJeopardyBoard(*current);
        }
    }
}

std::optional<DeckHealthReport> GameManager::selectedContentIssues() const
{
    if (typeIs(GameType::spinTheWheel)) {
        return std::nullopt;
    }
    if (typeIs(GameType::jeopardy)) {
        if (!m_activeJeopardyBoard) {
            return std::nullopt;
        }
        return DeckHealthReport::forBoard(*m_activeJeopardyBoard);
    }
    if (!m_activeDeck) {
        return std::nullopt;
    }
    return DeckHealthReport::forDeck(*m_activeDeck);
}

} // namespace tallyhoop
