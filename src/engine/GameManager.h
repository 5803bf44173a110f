#pragma once

#include "engine/AnswerSheet.h"
#include "engine/BuzzRace.h"
#include "engine/DailyDouble.h"
#include "engine/FinalRound.h"
#include "engine/FinalRoundState.h"
#include "engine/GameSound.h"
#include "engine/GameState.h"
#include "engine/JeopardyPlay.h"
#include "engine/PendingDailyDouble.h"
#include "engine/QuestionClock.h"
#include "engine/Scoreboard.h"
#include "engine/SpinWheel.h"
#include "engine/StudentAnswer.h"
#include "engine/StudentInput.h"
#include "engine/StudentMessages.h"
#include "engine/StudentService.h"
#include "library/DeckHealthReport.h"
#include "model/Deck.h"
#include "model/GameRules.h"
#include "model/JeopardyBoard.h"
#include "support/MainScheduler.h"
#include "support/Publish.h"
#include "support/RandomSource.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <concepts>
#include <memory>
#include <optional>

namespace tallyhoop {

class DeckManager;
class MotionPreference;
class RatingRecorder;
class RelayStatus;
class SoundPlayer;

// The game engine: one game at a time, moved through its states by the teacher's controls, the students' answers
// and its own timers. Lives on the main thread; every delay and every reading of the time goes through the
// scheduler. Its neighbours are held weakly and each may be missing: steps that would reach a missing one are
// skipped and the game goes on.
//
// A facade over parts of its own, each keeping its state and invariants: the question clock, the scoreboard, the
// answer sheet of the open question, the buzz race, Jeopardy play with its Daily Double, the final round and the
// spin wheel. The engine moves the game through its states, sequences the parts, publishes their fields as its own
// properties and is the only one of them to talk to its neighbours.
class GameManager : public QObject, public StudentInput
{
    Q_OBJECT

    Q_PROPERTY(tallyhoop::GameState state READ state NOTIFY stateChanged)
    Q_PROPERTY(std::optional<tallyhoop::GameType> selectedGameType READ selectedGameType WRITE setSelectedGameType
                   NOTIFY selectedGameTypeChanged)
    Q_PROPERTY(std::optional<tallyhoop::Deck> activeDeck READ activeDeck WRITE setActiveDeck NOTIFY activeDeckChanged)
    Q_PROPERTY(tallyhoop::TeamMode teamMode READ teamMode WRITE setTeamMode NOTIFY teamModeChanged)
    Q_PROPERTY(QList<tallyhoop::Team> teams READ teams WRITE setTeams NOTIFY teamsChanged)
    Q_PROPERTY(tallyhoop::ScoringRules scoringRules READ scoringRules WRITE setScoringRules NOTIFY scoringRulesChanged)
    Q_PROPERTY(tallyhoop::TimingRules timingRules READ timingRules WRITE setTimingRules NOTIFY timingRulesChanged)
    Q_PROPERTY(bool stepGameTypeConfirmed READ stepGameTypeConfirmed WRITE setStepGameTypeConfirmed NOTIFY
                   stepGameTypeConfirmedChanged)
    Q_PROPERTY(bool stepDeckConfirmed READ stepDeckConfirmed WRITE setStepDeckConfirmed NOTIFY stepDeckConfirmedChanged)
    Q_PROPERTY(
        bool stepTeamsConfirmed READ stepTeamsConfirmed WRITE setStepTeamsConfirmed NOTIFY stepTeamsConfirmedChanged)
    Q_PROPERTY(QString currentPIN READ currentPIN NOTIFY currentPINChanged)
    Q_PROPERTY(QString currentRoomToken READ currentRoomToken WRITE setCurrentRoomToken NOTIFY currentRoomTokenChanged)
    Q_PROPERTY(bool showJoinOverlay READ showJoinOverlay WRITE setShowJoinOverlay NOTIFY showJoinOverlayChanged)
    Q_PROPERTY(qint64 currentQuestionIndex READ currentQuestionIndex NOTIFY currentQuestionIndexChanged)
    Q_PROPERTY(qint64 timerSecondsRemaining READ timerSecondsRemaining NOTIFY timerSecondsRemainingChanged)
    Q_PROPERTY(ScoreTable scores READ scores NOTIFY scoresChanged)
    Q_PROPERTY(ScoreTable teamScores READ teamScores NOTIFY teamScoresChanged)
    Q_PROPERTY(
        QList<tallyhoop::StudentAnswer> answersThisQuestion READ answersThisQuestion NOTIFY answersThisQuestionChanged)
    Q_PROPERTY(TallyTable answerTallies READ answerTallies NOTIFY answerTalliesChanged)
    Q_PROPERTY(bool timerPaused READ timerPaused WRITE setTimerPaused NOTIFY timerPausedChanged)
    Q_PROPERTY(bool rosterLocked READ rosterLocked WRITE setRosterLocked NOTIFY rosterLockedChanged)
    Q_PROPERTY(bool showScoreOverride READ showScoreOverride WRITE setShowScoreOverride NOTIFY showScoreOverrideChanged)
    Q_PROPERTY(std::optional<QString> activeBuzzerId READ activeBuzzerId NOTIFY activeBuzzerIdChanged)
    Q_PROPERTY(std::optional<QString> activeBuzzerName READ activeBuzzerName NOTIFY activeBuzzerNameChanged)
    Q_PROPERTY(QStringList spinEntries READ spinEntries WRITE setSpinEntries NOTIFY spinEntriesChanged)
    Q_PROPERTY(std::optional<QString> currentSpinWinner READ currentSpinWinner NOTIFY currentSpinWinnerChanged)
    Q_PROPERTY(bool isSpinning READ isSpinning NOTIFY isSpinningChanged)
    Q_PROPERTY(double wheelRotation READ wheelRotation NOTIFY wheelRotationChanged)
    Q_PROPERTY(std::optional<tallyhoop::JeopardyBoard> activeJeopardyBoard READ activeJeopardyBoard WRITE
                   setActiveJeopardyBoard NOTIFY activeJeopardyBoardChanged)
    Q_PROPERTY(std::optional<tallyhoop::JeopardyClue> activeJeopardyClue READ activeJeopardyClue NOTIFY
                   activeJeopardyClueChanged)
    Q_PROPERTY(
        std::optional<QString> activeJeopardyCategory READ activeJeopardyCategory NOTIFY activeJeopardyCategoryChanged)
    Q_PROPERTY(std::optional<tallyhoop::PendingDailyDouble> pendingDailyDouble READ pendingDailyDouble NOTIFY
                   pendingDailyDoubleChanged)
    Q_PROPERTY(std::optional<QString> dailyDoubleContenderId READ dailyDoubleContenderId WRITE setDailyDoubleContenderId
                   NOTIFY dailyDoubleContenderIdChanged)
    Q_PROPERTY(qint64 dailyDoubleWager READ dailyDoubleWager WRITE setDailyDoubleWager NOTIFY dailyDoubleWagerChanged)
    Q_PROPERTY(std::optional<qint64> activeWager READ activeWager NOTIFY activeWagerChanged)
    Q_PROPERTY(std::optional<tallyhoop::FinalRoundState> finalRound READ finalRound NOTIFY finalRoundChanged)

public:
    using AnswerTally = tallyhoop::AnswerTally;
    using ScoreTable = tallyhoop::ScoreTable;
    using TallyTable = tallyhoop::TallyTable;
    using ScoreKind = tallyhoop::ScoreKind;

    static constexpr auto kClockStep = QuestionClock::kStep;
    // Answers still count this long after the time limit.
    static constexpr auto kAnswerGrace = std::chrono::milliseconds(500);
    static constexpr auto kScoreBroadcastSpacing = Scoreboard::kBroadcastSpacing;
    static constexpr auto kThinkTimeAllowance = QuestionClock::kThinkTimeAllowance;
    static constexpr int kPinDigits = 4;
    static constexpr int kFlashcardSecondsWhenUnlimited = 15;
    static constexpr int kBroadcastLeaderboardSize = Scoreboard::kBroadcastLeaderboardSize;
    static constexpr auto kBuzzWindow = BuzzRace::kWindow;
    static constexpr int kFinalAnswerMaxCharacters = FinalRound::kAnswerMaxCharacters;
    static constexpr double kSpinMinTurns = SpinWheel::kMinTurns;
    static constexpr double kSpinMaxTurns = SpinWheel::kMaxTurns;
    static constexpr auto kSpinSettleDelay = SpinWheel::kSettleDelay;
    static constexpr auto kSpinSettleDelayReducedMotion = SpinWheel::kSettleDelayReducedMotion;

    GameManager(MainScheduler& scheduler, RandomSource& random, QObject* parent = nullptr);
    ~GameManager() override;

    // Neighbours, set by the application's wiring; setting one again replaces it.
    void setStudentService(std::weak_ptr<StudentService> service);
    void setSoundPlayer(std::weak_ptr<SoundPlayer> player);
    void setRatingRecorder(std::weak_ptr<RatingRecorder> recorder);
    void setRelayStatus(std::weak_ptr<RelayStatus> relay);
    void setMotionPreference(std::weak_ptr<MotionPreference> preference);

    // Published state.
    GameState state() const { return m_state; }
    std::optional<GameType> selectedGameType() const { return m_selectedGameType; }
    const std::optional<Deck>& activeDeck() const { return m_activeDeck; }
    TeamMode teamMode() const { return m_teamMode; }
    const QList<Team>& teams() const { return m_teams; }
    const ScoringRules& scoringRules() const { return m_scoringRules; }
    const TimingRules& timingRules() const { return m_timingRules; }
    bool stepGameTypeConfirmed() const { return m_stepGameTypeConfirmed; }
    bool stepDeckConfirmed() const { return m_stepDeckConfirmed; }
    bool stepTeamsConfirmed() const { return m_stepTeamsConfirmed; }
    const QString& currentPIN() const { return m_currentPIN; }
    const QString& currentRoomToken() const { return m_currentRoomToken; }
    bool showJoinOverlay() const { return m_showJoinOverlay; }
    qint64 currentQuestionIndex() const { return m_currentQuestionIndex; }
    qint64 timerSecondsRemaining() const { return m_clock.secondsRemaining(); }
    const ScoreTable& scores() const { return m_scoreboard.scores(); }
    const ScoreTable& teamScores() const { return m_scoreboard.teamScores(); }
    const QList<StudentAnswer>& answersThisQuestion() const { return m_answerSheet.answers(); }
    const TallyTable& answerTallies() const { return m_scoreboard.tallies(); }
    bool timerPaused() const { return m_clock.paused(); }
    bool rosterLocked() const { return m_rosterLocked; }
    bool showScoreOverride() const { return m_showScoreOverride; }
    const std::optional<QString>& activeBuzzerId() const { return m_buzzRace.holderId(); }
    const std::optional<QString>& activeBuzzerName() const { return m_buzzRace.holderName(); }
    const QStringList& spinEntries() const { return m_wheel.entries(); }
    const std::optional<QString>& currentSpinWinner() const { return m_wheel.winner(); }
    bool isSpinning() const { return m_wheel.isSpinning(); }
    double wheelRotation() const { return m_wheel.rotation(); }
    const std::optional<JeopardyBoard>& activeJeopardyBoard() const { return m_jeopardy.board(); }
    const std::optional<JeopardyClue>& activeJeopardyClue() const { return m_jeopardy.openClue(); }
    const std::optional<QString>& activeJeopardyCategory() const { return m_jeopardy.openCategory(); }
    const std::optional<PendingDailyDouble>& pendingDailyDouble() const { return m_dailyDouble.pending(); }
    const std::optional<QString>& dailyDoubleContenderId() const { return m_dailyDouble.contenderId(); }
    qint64 dailyDoubleWager() const { return m_dailyDouble.wager(); }
    const std::optional<qint64>& activeWager() const { return m_jeopardy.wager(); }
    const std::optional<FinalRoundState>& finalRound() const { return m_finalRound.state(); }

    // Unpublished state others read.
    qint64 questionSerial() const { return m_questionSerial; }
    const QUuid& currentGameSessionId() const { return m_currentGameSessionId; }

    // Written directly by the setup wizard, the lobby, the live controls and the wiring. The engine reacts to none
    // of these writes, except that every change of timerPaused keeps the clock's pause bookkeeping.
    void setSelectedGameType(std::optional<GameType> type);
    void setActiveDeck(std::optional<Deck> deck);
    void setActiveJeopardyBoard(std::optional<JeopardyBoard> board);
    void setTeamMode(TeamMode mode);
    void setTeams(QList<Team> teams);
    void setScoringRules(ScoringRules rules);
    void setTimingRules(TimingRules rules);
    void setStepGameTypeConfirmed(bool confirmed);
    void setStepDeckConfirmed(bool confirmed);
    void setStepTeamsConfirmed(bool confirmed);
    void setCurrentRoomToken(QString token);
    void setShowJoinOverlay(bool show);
    void setRosterLocked(bool locked);
    void setShowScoreOverride(bool show);
    void setSpinEntries(QStringList entries);
    void setTimerPaused(bool paused);
    // The Jeopardy control view's "Who found it?" picker (nothing: "No one") and wager field.
    void setDailyDoubleContenderId(std::optional<QString> contenderId);
    void setDailyDoubleWager(qint64 wager);

    // Setup, start and reset.
    bool setupIsComplete() const;
    // The content step is done only when it was confirmed and the selected type's content is there: a board for
    // Jeopardy, a deck for every other type (the flag alone would survive a switch between the two).
    bool deckStepComplete() const;
    void enterSetup();
    void startGame();
    void cancelLobby();
    void startFromLobby();
    void lockRoster();
    void toggleRosterLock();
    void resetForNewGame();
    bool allCluesAnswered() const;

    // Question flow.
    bool canAdvance() const;
    void openNextQuestion();
    bool canReveal() const;
    void reveal();
    void togglePause();
    double elapsedQuestionSeconds() const;
    std::optional<Question> currentQuestion() const;
    bool isLastQuestion() const;
    bool allActiveStudentsAnswered() const;
    void revealIfAllAnswered();
    // Ends the game from any state but game over; a second call at game over does nothing, so a finished game is
    // recorded, sounded and announced once.
    void endGame();
    // What a student who (re)joins during an open or revealed question or clue is shown, with the seconds left.
    std::optional<QuestionPayload> currentQuestionPayload() const;

    // Answers and scores.
    // Judges and records one answer and acknowledges it to the student; nothing when the answer is refused.
    std::optional<AnswerAckPayload> receiveAnswer(const AnswerPayload& payload) override;
    // The teacher's score override; the caller broadcasts the scores afterwards.
    void adjustScore(const QString& studentId, qint64 amount);
    // A student removed from the game takes its individual score with it (team scores keep what it earned).
    void removeScore(const QString& studentId);
    // At most one "scores" broadcast a second, with one trailing broadcast; force sends at once.
    void scheduleScoreBroadcast(bool force);
    void broadcastScoresNow();
    ScoresPayload scoresPayload() const;
    // Where answers reach the game unseen (a Regular Quiz, a Flashcard Race, or no type yet), standings that moved
    // while a question is open would tell who answered right, so the students' pages show the standings as they stood
    // when the question opened until its reveal. Where every score change is judged aloud they move as they change.
    static bool holdsStandingsDuringQuestion(std::optional<GameType> type);
    // The standings the open question holds for the students' pages; nothing unless such a question is open.
    std::optional<ScoresPayload> heldScoresPayload() const;
    QList<IndividualScoreEntry> individualLeaderboard() const;
    QList<TeamScoreEntry> teamLeaderboard() const;
    // The team board as individual entries (studentId = name = the team's name) when there is one, else the
    // individual board.
    QList<IndividualScoreEntry> leaderboard() const;

    // Buzzing (Team Quiz and Jeopardy). The student service hands in every buzz whose session it checked.
    void receiveBuzz(const QString& studentId, std::optional<qint64> thinkMs) override;
    // The end of the buzz window: the shortest think time wins (ties and buzzes without one go by arrival).
    void resolveBuzzRace();
    // What a student who (re)joins is told while somebody holds the buzzer.
    std::optional<BuzzResultPayload> currentBuzzResultPayload() const;
    // Team Quiz judging of the buzzer's spoken answer.
    void markBuzzCorrect();
    void markBuzzWrong();
    void cancelBuzzWindow();

    // Jeopardy board play.
    void openJeopardyBoard();
    // Opens the clue, or holds a Daily Double until its wager is in.
    void pickClue(int categoryIndex, int row);
    void openClue(int categoryIndex, int clueIndex, std::optional<qint64> wager);
    void judgeBuzz(bool correct);
    // "Skip Clue", or the clock at zero: closes the open clue without scoring or sending anything.
    void closeClue();
    bool hasFinalRound() const;
    // The larger of the board's largest clue and the contender's own score, never below 0.
    qint64 dailyDoubleMaxWager(const std::optional<QString>& contenderId) const;
    qint64 clampedDailyDoubleWager() const;
    void revealDailyDouble();
    // "Put It Back": the clue stays on the board.
    void cancelDailyDouble();

    // The final round. Contenders are the teams in a team game with teams, else the approved students.
    void startFinalRound();
    QList<FinalContender> finalContenders() const;
    // The contender a student plays for; nothing when it only watches.
    std::optional<QString> contenderId(const QString& studentId) const;
    // Held between 0 and the contender's score at the start of the round.
    void setFinalWager(const QString& contenderId, qint64 wager);
    qint64 maxFinalWager(const QString& contenderId) const;
    // The student's own view of the round; nothing when no round runs or it is done.
    std::optional<FinalRoundPayload> finalRoundPayload(const QString& studentId) const;
    // Sends every approved student its own view.
    void broadcastFinalRound();
    void showFinalClue();
    void showFinalAnswer();
    void judgeFinalAnswer(const QString& contenderId, bool correct);
    // Applies every marked wager once and ends the game.
    void finishFinalRound();
    void skipFinalRound();
    void receiveFinalWager(const QString& studentId, qint64 wager) override;
    void receiveFinalAnswer(const QString& studentId, const QString& text) override;

    // Spin the wheel. The winner is drawn when the spin starts and announced when the wheel has come to rest; the
    // settle takes the short delay when the motion preference asks for reduced motion.
    void spin();
    void settleSpin(qint64 serial, const QString& winner);
    void removeSpinEntry(const QString& name);
    void loadSpinEntriesFromRoster();
    // What loadSpinEntriesFromRoster would load: the student service's roster names, none without a service.
    QStringList spinRosterNames() const;
    // The entry under the pointer at 12 o'clock once the wheel is turned clockwise by `rotation` degrees: slice i
    // covers [i·s, (i+1)·s) of the wheel's own frame, s = 360 / entryCount. Shared with the projector's wheel.
    static qint64 wheelIndexUnderPointer(double rotation, qint64 entryCount);

    // Content check before a start: bring the chosen deck and board up to the library's current version, then lint
    // them. The wizard starts only when the report has no blockers.
    void syncActiveContent(const DeckManager& library);
    std::optional<DeckHealthReport> selectedContentIssues() const;

Q_SIGNALS:
    // Any published property changed.
    void changed();

    void stateChanged();
    void selectedGameTypeChanged();
    void activeDeckChanged();
    void teamModeChanged();
    void teamsChanged();
    void scoringRulesChanged();
    void timingRulesChanged();
    void stepGameTypeConfirmedChanged();
    void stepDeckConfirmedChanged();
    void stepTeamsConfirmedChanged();
    void currentPINChanged();
    void currentRoomTokenChanged();
    void showJoinOverlayChanged();
    void currentQuestionIndexChanged();
    void timerSecondsRemainingChanged();
    void scoresChanged();
    void teamScoresChanged();
    void answersThisQuestionChanged();
    void answerTalliesChanged();
    void timerPausedChanged();
    void rosterLockedChanged();
    void showScoreOverrideChanged();
    void activeBuzzerIdChanged();
    void activeBuzzerNameChanged();
    void spinEntriesChanged();
    void currentSpinWinnerChanged();
    void isSpinningChanged();
    void wheelRotationChanged();
    void activeJeopardyBoardChanged();
    void activeJeopardyClueChanged();
    void activeJeopardyCategoryChanged();
    void pendingDailyDoubleChanged();
    void dailyDoubleContenderIdChanged();
    void dailyDoubleWagerChanged();
    void activeWagerChanged();
    void finalRoundChanged();

private:
    // Stores a published field and announces it when it changed (always, for values without equality).
    template <typename T> void publish(T& field, T value, void (GameManager::*signal)());
    // Announces the parts' published fields as the engine's own properties.
    void forwardParts();

    void setState(GameState state);
    void setCurrentPIN(QString pin);
    void setCurrentQuestionIndex(qint64 index);

    std::shared_ptr<StudentService> students() const;
    // The approved students, their team names in the one normal form the engine compares them in; empty without the
    // student service.
    QList<StudentInfo> roster() const;
    void play(GameSound sound) const;
    void stopAllSounds() const;
    void broadcast(const WSMessage& message) const;
    void sendTo(const WSMessage& message, const QString& studentId) const;
    // The approved-student count for log lines: -1 without the student service.
    qint64 approvedCountForLog() const;

    bool typeIs(GameType type) const { return m_selectedGameType == type; }
    bool takesBuzzes() const { return typeIs(GameType::teamQuiz) || typeIs(GameType::jeopardy); }
    // The first approved student with that id; nothing when there is none or the student service is gone.
    std::optional<StudentInfo> approvedStudent(const QString& studentId) const;
    // A question's points, the default points where it has none.
    qint64 pointsFor(const Question& question) const;
    QuestionPayload questionPayload(const Question& question, qint64 timeLimit) const;
    QuestionPayload cluePayload(const JeopardyClue& clue, qint64 timeLimit, qint64 pointValue) const;

    // The open question or clue starts now and, with a time limit, counts down.
    void startQuestionClock();
    void clockReachedZero();
    void tickSounded(qint64 secondsRemaining);
    void scheduleAutoAdvance();

    // Scoring: points to the student, and to its team when it has one.
    void addToStudentTeamScore(const QString& studentId, qint64 amount);
    void award(const QString& studentId, qint64 amount);
    AnswerAckPayload acknowledgement(const StudentAnswer& answer) const;
    // The spoken answer's verdict to the buzzer alone, with its score and what the answer earned.
    void acknowledgeBuzzer(const QString& buzzerId, bool correct, qint64 pointsAwarded);
    // A right answer from the buzzer ends the clock and the sounds.
    void stopForRightAnswer();

    // Jeopardy: marks the open clue answered and moves on to the board, the final round or the end.
    void closeOpenClue(bool broadcastScores);
    // The student's score when it has an entry.
    std::optional<qint64> scoreEntry(const std::optional<QString>& studentId) const;

    MainScheduler& m_scheduler;
    RandomSource& m_random;

    QuestionClock m_clock;
    Scoreboard m_scoreboard;
    AnswerSheet m_answerSheet;
    BuzzRace m_buzzRace;
    JeopardyPlay m_jeopardy;
    DailyDouble m_dailyDouble;
    FinalRound m_finalRound;
    SpinWheel m_wheel;

    GameState m_state = GameState::idle;
    std::optional<GameType> m_selectedGameType;
    std::optional<Deck> m_activeDeck;
    TeamMode m_teamMode = TeamMode::individual;
    QList<Team> m_teams;
    ScoringRules m_scoringRules;
    TimingRules m_timingRules;
    bool m_stepGameTypeConfirmed = false;
    bool m_stepDeckConfirmed = false;
    bool m_stepTeamsConfirmed = false;
    QString m_currentPIN;
    QString m_currentRoomToken;
    bool m_showJoinOverlay = false;
    qint64 m_currentQuestionIndex = 0;
    qint64 m_questionSerial = 0;
    QUuid m_currentGameSessionId;
    bool m_rosterLocked = false;
    bool m_showScoreOverride = false;
    QList<qint64> m_shuffledIndices;
    TaskHandle m_reviewTask;

    std::weak_ptr<StudentService> m_studentService;
    std::weak_ptr<SoundPlayer> m_soundPlayer;
    std::weak_ptr<RatingRecorder> m_ratingRecorder;
    std::weak_ptr<RelayStatus> m_relayStatus;
    std::weak_ptr<MotionPreference> m_motionPreference;
};

template <typename T> void GameManager::publish(T& field, T value, void (GameManager::*signal)())
{
    publishField(*this, field, std::move(value), signal);
}

} // namespace tallyhoop
