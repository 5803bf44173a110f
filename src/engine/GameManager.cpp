#include "engine/GameManager.h"

#include "engine/JoinCodes.h"
#include "engine/RatingRecorder.h"
#include "engine/RelayStatus.h"
#include "engine/SoundPlayer.h"
#include "engine/StudentService.h"
#include "model/TextRules.h"
#include "support/Log.h"
#include "support/SaturatingMath.h"

#include <QPointer>

#include <algorithm>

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

// The address the students' pages fetch a picture from: "/deckimage/" and the stored path's file name.
std::optional<QString> studentImagePath(const std::optional<QString>& imagePath)
{
    if (!imagePath) {
        return std::nullopt;
    }
    QString path = *imagePath;
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("/deckimage/") + fileName;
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
    payload.imageURL = studentImagePath(question.imagePath);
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
    if (typeIs(GameType::jeopardy)) {
        // A Jeopardy clue closes through its own flow; the clock only stops.
        return;
    }
    reveal();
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
        payload.imageURL = studentImagePath(m_activeJeopardyClue->imagePath);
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
    const auto approved = service->approvedStudents();
    const bool isApproved = std::any_of(approved.begin(), approved.end(),
                                        [&](const StudentInfo& student) { return student.id == payload.studentId; });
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

void GameManager::cancelBuzzWindow()
{
    m_buzzWindowTask.cancel();
    m_buzzWindowTask = TaskHandle();
    m_pendingBuzzes.clear();
}

} // namespace tallyhoop
