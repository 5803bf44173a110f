/*
 * Runs one hosted game without a window and turns text command lines into the engine's and student
 * service's calls, answering each with one JSON line. The constructor wires the managers, plus the
 * relay in cloud mode. begin loads the content, and contentReady configures the game, opens the
 * lobby and starts the server. serverChanged is fired by the service's and relay's signals and
 * writes the "ready" line once the server has a port, and in cloud mode once the relay also has a
 * room. Until then handleCommand queues lines and inputEnded is only remembered; both are replayed
 * after ready. failStart and quit set m_finished and call the exit callback, after which commands
 * are ignored.
 */
#include "HostSession.h"

#include "HostContent.h"
#include "StateReport.h"

#include "cloud/RelayServerManager.h"
#include "engine/GameManager.h"
#include "import/CSVImporter.h"
#include "library/DeckManager.h"
#include "library/FileError.h"
#include "student/AccessControlService.h"
#include "student/NetworkManager.h"
#include "support/MainScheduler.h"

#include <QJsonArray>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace tallyhoop::e2e {

namespace {

// Shape of every refused command; handleCommand still adds the "command" key to it.
QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// Only the exact lowercase words count; "Right" or an empty word gives nullopt, which callers
// treat as a usage error.
std::optional<bool> verdictWord(const QString& word)
{
    if (word == QStringLiteral("right")) {
        return true;
    }
    if (word == QStringLiteral("wrong")) {
        return false;
    }
    return std::nullopt;
}

// Board coordinates are parsed like any int, negatives included; pick leaves it to the board's
// clue lookup to refuse positions it does not have.
std::optional<int> smallNumber(const QString& word)
{
    bool ok = false;
    const int value = word.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

HostSession::HostSession(HostOptions options, MainScheduler& scheduler, RandomSource& random, LineWriter writeLine,
                         Exit exit, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_scheduler(scheduler), m_random(random),
      m_writeLine(std::move(writeLine)), m_exit(std::move(exit)), m_managers(scheduler, random)
{
    // Wiring runs in the constructor, so the signals are connected before begin can start the
    // server and emit them.
    wire();
}

HostSession::~HostSession() = default;

void HostSession::wire()
{
    m_managers.wire();
    if (m_options.cloud) {
        // As the application wires the relay: the room token goes to the game, the relay's count to the service
        // while the relay is connected.
        m_relay = std::make_shared<RelayServerManager>(m_scheduler, m_random,
                                                       cloudEndpointFromArguments(m_options.cloudArguments));
        // The room token reaches serverChanged through a queued call, so the ready check runs
        // later from the event loop rather than inside the relay's callback.
        m_relay->setOnRoomToken([this](const QString& token) {
            m_managers.game().setCurrentRoomToken(token);
            QMetaObject::invokeMethod(this, &HostSession::serverChanged, Qt::QueuedConnection);
        });
        // The service is held weakly so the callback skips the update once it is gone. A student
        // count is applied only while the relay reports itself connected.
        const std::weak_ptr<NetworkManager> students = m_managers.students();
        RelayServerManager* relay = m_relay.get();
        m_relay->setOnStudentCount([students, relay](qint64 count) {
            const auto service = students.lock();
            if (service && relay->connectionState() == RelayConnectionState::connected) {
                service->setConnectedCount(count);
            }
        });
        m_managers.students()->setRelay(m_relay);
        connect(&m_relay->notifier(), &RelayNotifier::connectionStateChanged, this, &HostSession::serverChanged);
    }
    // Each of the three server signals is one more chance for serverChanged to report ready or an
    // error.
    connect(m_managers.students().get(), &NetworkManager::serverRunningChanged, this, &HostSession::serverChanged);
    connect(m_managers.students().get(), &NetworkManager::serverErrorChanged, this, &HostSession::serverChanged);
    connect(m_managers.students().get(), &NetworkManager::serverPortChanged, this, &HostSession::serverChanged);
}

void HostSession::begin()
{
    // Built-in content is matched by exact name against boards or decks depending on the game
    // type. The loop does not stop at a match, so with duplicate names the last one wins.
    if (!m_options.builtInName.isEmpty()) {
        const QString& name = m_options.builtInName;
        if (m_options.playsBoard()) {
            for (const JeopardyBoard& board : m_managers.library().builtInBoards()) {
                if (board.name == name) {
                    m_managers.game().setActiveJeopardyBoard(board);
                }
            }
        } else {
            for (const Deck& deck : m_managers.library().builtInDecks()) {
                if (deck.name == name) {
                    m_managers.game().setActiveDeck(deck);
                }
            }
        }
        // Neither active deck nor active board means nothing matched the name.
        if (!m_managers.game().activeDeck() && !m_managers.game().activeJeopardyBoard()) {
            failStart(QStringLiteral("no built-in content named ") + name);
            return;
        }
        contentReady();
        return;
    }

    // A file goes into the library first, as an import would put it there, and the game plays the library's copy.
    const QPointer<HostSession> self(this);
    // readBoard and readDeck throw on unreadable or invalid files, and the catch turns that into
    // the error event; save failures arrive instead as the callback's exception_ptr.
    try {
        if (m_options.playsBoard()) {
            const JeopardyBoard board = HostContent::readBoard(m_options.contentFile);
            m_managers.library().saveBoard(board, [self, id = board.id](std::exception_ptr error) {
                if (!self) {
                    return;
                }
                if (error) {
                    self->failStart(describeError(error));
                    return;
                }
                // The game is given the library's stored copy found by the read item's id, not the
                // value just read. If the id is not found, contentReady reports it.
                for (const JeopardyBoard& saved : self->m_managers.library().jeopardyBoards()) {
                    if (saved.id == id) {
                        self->m_managers.game().setActiveJeopardyBoard(saved);
                    }
                }
                self->contentReady();
            });
        } else {
            const Deck deck = HostContent::readDeck(m_options.contentFile);
            m_managers.library().saveDeck(deck, [self, id = deck.id](std::exception_ptr error) {
                if (!self) {
                    return;
                }
                if (error) {
                    self->failStart(describeError(error));
                    return;
                }
                for (const Deck& saved : self->m_managers.library().decks()) {
                    if (saved.id == id) {
                        self->m_managers.game().setActiveDeck(saved);
                    }
                }
                self->contentReady();
            });
        }
    } catch (...) {
        failStart(describeError(std::current_exception()));
    }
}

void HostSession::contentReady()
{
    // Reached with nothing active when a saved item's id was not found in the library.
    if (!m_managers.game().activeDeck() && !m_managers.game().activeJeopardyBoard()) {
        failStart(QStringLiteral("the saved content is not in the library"));
        return;
    }
    GameManager& game = m_managers.game();
    game.setSelectedGameType(m_options.gameType);
    game.setTeamMode(m_options.teamMode);
    QList<Team> teams;
    for (const QString& name : std::as_const(m_options.teamNames)) {
        Team team;
        team.id = QUuid::createUuid();
        team.name = name;
        // Colour indexes follow the --team order: the first team gets 0, the second 1, and so on.
        team.colorIndex = static_cast<int>(teams.size());
        teams.append(team);
    }
    game.setTeams(teams);
    game.setScoringRules(m_options.scoring);
    game.setTimingRules(m_options.timing);
    // Marks the three setup steps as confirmed so the game can enter setup and start without a
    // wizard.
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);

    // The wizard's content check: the library's current version, and nothing that blocks a start.
    game.syncActiveContent(m_managers.library());
    // Only the first blocker's message is reported, and issues that are not blockers do not stop
    // the start.
    if (const auto report = game.selectedContentIssues(); report && !report->blockers().isEmpty()) {
        failStart(QStringLiteral("the content cannot be played: ") + report->blockers().first().message);
        return;
    }
    // After startGame the game is expected to sit in the lobby; any other state ends the run with
    // an error instead of starting the server.
    game.enterSetup();
    game.startGame();
    if (game.state() != GameState::lobby) {
        failStart(QStringLiteral("the game did not open its lobby"));
        return;
    }
    // Whether the server came up is learned from the signals wired in wire(), which call
    // serverChanged.
    m_managers.students()->startServer(m_options.host, m_options.port);
}

void HostSession::failStart(const QString& error)
{
    // Only the first failure is written and exits with code 1; later failures are dropped.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_writeLine(QJsonObject{{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("error"), error}});
    m_exit(1);
}

void HostSession::serverChanged()
{
    // Runs on every server or relay signal, but writes "ready" at most once and does nothing after
    // a failure or quit.
    if (m_ready || m_finished) {
        return;
    }
    // A server error reported before ready ends the start.
    if (const auto& error = m_managers.students()->serverError()) {
        failStart(*error);
        return;
    }
    // Waits until the server both runs and has a known port, since "ready" reports that port.
    if (!m_managers.students()->serverRunning() || !m_managers.students()->serverPort()) {
        return;
    }
    QJsonObject ready{{QStringLiteral("event"), QStringLiteral("ready")},
                      {QStringLiteral("host"), m_options.host},
                      {QStringLiteral("port"), *m_managers.students()->serverPort()},
                      {QStringLiteral("pin"), m_managers.game().currentPIN()},
                      {QStringLiteral("state"), gameStateName(m_managers.game().state())}};
    if (m_relay) {
        // The lobby's cloud task: once the local server is up, connect; the game is ready once the room is.
        if (!m_relayConnectAsked) {
            m_relayConnectAsked = true;
            m_relay->connect(QStringLiteral("relay"), 3001, m_options.cloudToken,
                             QStringLiteral("http://127.0.0.1:%1").arg(*m_managers.students()->serverPort()));
        }
        // Keeps waiting until the relay is connected and has a room token; the connection-state
        // signal and the room-token callback both call this method again.
        if (m_relay->connectionState() != RelayConnectionState::connected || !m_relay->lastRoomToken()) {
            return;
        }
        ready.insert(QStringLiteral("room"), *m_relay->lastRoomToken());
    }
    m_ready = true;
    m_writeLine(ready);
    // The queue is emptied before replaying, and with m_ready now set each line runs at once, in
    // typed order. A queued quit sets m_finished, so the lines after it are ignored.
    for (const QString& line : std::exchange(m_queued, {})) {
        handleCommand(line);
    }
    // An end of input seen before ready is acted on only after the queued commands have run.
    if (m_inputEnded) {
        inputEnded();
    }
}

void HostSession::handleCommand(const QString& line)
{
    if (m_finished) {
        return;
    }
    if (!m_ready) {
        // The driver may type ahead; commands wait for the lobby and the server.
        m_queued.append(line);
        return;
    }
    // Splits on single spaces and drops empty parts, so doubled spaces do not matter. A blank line
    // gives no words and the empty command "unknown command".
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QJsonObject reply = run(words);
    // value(0) is empty for a blank line, so the reply then carries an empty "command".
    reply.insert(QStringLiteral("command"), words.value(0));
    m_writeLine(reply);
}

void HostSession::inputEnded()
{
    // Before ready the end is only remembered; serverChanged calls this again once ready.
    if (!m_ready) {
        m_inputEnded = true;
        return;
    }
    if (!m_finished) {
        quit();
    }
}

// Command words match exactly and case-sensitively; each handler checks its own argument count.
QJsonObject HostSession::run(const QStringList& words)
{
    const QString command = words.value(0);
    if (command == QStringLiteral("state")) {
        return stateReport();
    }
    if (command == QStringLiteral("start")) {
        return start();
    }
    if (command == QStringLiteral("admit")) {
        return admit(words);
    }
    if (command == QStringLiteral("next")) {
        return next();
    }
    if (command == QStringLiteral("reveal")) {
        return reveal();
    }
    if (command == QStringLiteral("judge")) {
        return judge(words);
    }
    if (command == QStringLiteral("adjust")) {
        return adjust(words);
    }
    if (command == QStringLiteral("pick")) {
        return pick(words);
    }
    if (command == QStringLiteral("dd")) {
        return dailyDouble(words);
    }
    if (command == QStringLiteral("skip")) {
        return skip();
    }
    if (command == QStringLiteral("final")) {
        return finalRound(words);
    }
    if (command == QStringLiteral("end")) {
        return end();
    }
    if (command == QStringLiteral("kick")) {
        return kick(words);
    }
    if (command == QStringLiteral("stop")) {
        return stop();
    }
    if (command == QStringLiteral("quit")) {
        return quit();
    }
    return failure(QStringLiteral("unknown command"));
}

// The common success reply: ok plus the game state's name after the command ran.
QJsonObject HostSession::done() const
{
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("state"), gameStateName(m_managers.game().state())}};
}

QJsonObject HostSession::start()
{
    if (m_managers.game().state() != GameState::lobby) {
        return failure(QStringLiteral("not in the lobby"));
    }
    // Board games open the board from the lobby; every other type starts its first question.
    if (m_options.playsBoard()) {
        m_managers.game().openJeopardyBoard();
    } else {
        m_managers.game().startFromLobby();
    }
    return done();
}

QJsonObject HostSession::admit(const QStringList& words)
{
    if (words.size() != 2) {
        return failure(QStringLiteral("admit <id|all>"));
    }
    if (words.at(1) == QStringLiteral("all")) {
        m_managers.students()->approveAllStudents();
        return done();
    }
    // The id is checked against the waiting list first, so an unknown id gets a failure reply
    // rather than reaching the service.
    const QList<Student>& waiting = m_managers.students()->pendingStudents();
    const bool isWaiting =
        std::any_of(waiting.begin(), waiting.end(), [&](const Student& student) { return student.id == words.at(1); });
    if (!isWaiting) {
        return failure(QStringLiteral("no waiting student with that id"));
    }
    m_managers.students()->approveStudent(words.at(1));
    return done();
}

QJsonObject HostSession::next()
{
    if (!m_managers.game().canAdvance()) {
        return failure(QStringLiteral("cannot advance now"));
    }
    m_managers.game().openNextQuestion();
    return done();
}

QJsonObject HostSession::reveal()
{
    if (!m_managers.game().canReveal()) {
        return failure(QStringLiteral("cannot reveal now"));
    }
    m_managers.game().reveal();
    return done();
}

QJsonObject HostSession::judge(const QStringList& words)
{
    // value(1) is empty when the word is missing, so the verdict is already nullopt and the usage
    // text is returned.
    const auto correct = verdictWord(words.value(1));
    if (words.size() != 2 || !correct) {
        return failure(QStringLiteral("judge <right|wrong>"));
    }
    // Jeopardy judges the open clue's buzz, Team Quiz judges the buzzer holder, and every other
    // game type is refused.
    if (m_options.gameType == GameType::jeopardy) {
        if (!m_managers.game().activeJeopardyClue()) {
            return failure(QStringLiteral("no clue is open"));
        }
        m_managers.game().judgeBuzz(*correct);
        return done();
    }
    if (m_options.gameType != GameType::teamQuiz) {
        return failure(QStringLiteral("only Team Quiz and Jeopardy judge buzzes"));
    }
    if (!m_managers.game().activeBuzzerId()) {
        return failure(QStringLiteral("nobody holds the buzzer"));
    }
    if (*correct) {
        m_managers.game().markBuzzCorrect();
    } else {
        m_managers.game().markBuzzWrong();
    }
    return done();
}

QJsonObject HostSession::adjust(const QStringList& words)
{
    bool ok = false;
    // Points may be negative to take points away, e.g. "adjust s1 -50".
    const qint64 points = words.value(2).toLongLong(&ok);
    if (words.size() != 3 || !ok) {
        return failure(QStringLiteral("adjust <id> <points>"));
    }
    const QList<Student>& admitted = m_managers.students()->approvedStudentRecords();
    const bool isAdmitted = std::any_of(admitted.begin(), admitted.end(),
                                        [&](const Student& student) { return student.id == words.at(1); });
    if (!isAdmitted) {
        return failure(QStringLiteral("no admitted student with that id"));
    }
    // As the score sheet applies a correction: at once to the students, past the throttle.
    m_managers.game().adjustScore(words.at(1), points);
    m_managers.game().scheduleScoreBroadcast(true);
    return done();
}

QJsonObject HostSession::pick(const QStringList& words)
{
    // Missing words read as empty text and fail to parse, so "pick 2" gets the usage text.
    const auto category = smallNumber(words.value(1));
    const auto row = smallNumber(words.value(2));
    if (words.size() != 3 || !category || !row) {
        return failure(QStringLiteral("pick <category> <row>"));
    }
    const auto& board = m_managers.game().activeJeopardyBoard();
    const auto clue = board ? board->clue(*category, *row) : std::nullopt;
    // Clues already answered are refused, as well as positions the board does not have.
    if (!clue || clue->answered) {
        return failure(QStringLiteral("no open clue there"));
    }
    m_managers.game().pickClue(*category, *row);
    return done();
}

QJsonObject HostSession::dailyDouble(const QStringList& words)
{
    if (!m_managers.game().pendingDailyDouble()) {
        return failure(QStringLiteral("no Daily Double is waiting"));
    }
    // "cancel" is accepted only with no further words.
    if (words.value(1) == QStringLiteral("cancel") && words.size() == 2) {
        m_managers.game().cancelDailyDouble();
        return done();
    }
    bool wagerOk = false;
    const qint64 wager = words.value(2).toLongLong(&wagerOk);
    if (words.size() != 3 || !wagerOk) {
        return failure(QStringLiteral("dd <studentId|none> <wager>, or dd cancel"));
    }
    const QString contender = words.at(1);
    // "none" starts the Daily Double with no contender; the wager is set before the reveal that
    // uses it.
    m_managers.game().setDailyDoubleContenderId(contender == QStringLiteral("none") ? std::nullopt
                                                                                    : std::optional(contender));
    m_managers.game().setDailyDoubleWager(wager);
    m_managers.game().revealDailyDouble();
    QJsonObject reply = done();
    // Reports the engine's active wager after the reveal, or null when it has none.
    reply.insert(QStringLiteral("wager"),
                 m_managers.game().activeWager() ? QJsonValue(*m_managers.game().activeWager()) : QJsonValue());
    return reply;
}

QJsonObject HostSession::skip()
{
    if (!m_managers.game().activeJeopardyClue()) {
        return failure(QStringLiteral("no clue is open"));
    }
    m_managers.game().closeClue();
    return done();
}

QJsonObject HostSession::finalRound(const QStringList& words)
{
    // Each step is allowed only from its stage: clue from wagering, answer from clue, judge and
    // finish from judging. skip is allowed at any stage.
    if (!m_managers.game().finalRound()) {
        return failure(QStringLiteral("no final round is running"));
    }
    const QString step = words.value(1);
    const FinalRoundState::Stage stage = m_managers.game().finalRound()->stage;
    if (step == QStringLiteral("clue") && words.size() == 2) {
        if (stage != FinalRoundState::Stage::wagering) {
            return failure(QStringLiteral("the wagers are closed"));
        }
        m_managers.game().showFinalClue();
        return done();
    }
    if (step == QStringLiteral("answer") && words.size() == 2) {
        if (stage != FinalRoundState::Stage::clue) {
            return failure(QStringLiteral("the clue is not showing"));
        }
        m_managers.game().showFinalAnswer();
        return done();
    }
    if (step == QStringLiteral("judge") && words.size() == 4 && verdictWord(words.at(3))) {
        if (stage != FinalRoundState::Stage::judging) {
            return failure(QStringLiteral("not judging"));
        }
        m_managers.game().judgeFinalAnswer(words.at(2), *verdictWord(words.at(3)));
        return done();
    }
    if (step == QStringLiteral("finish") && words.size() == 2) {
        if (stage != FinalRoundState::Stage::judging) {
            return failure(QStringLiteral("not judging"));
        }
        m_managers.game().finishFinalRound();
        return done();
    }
    if (step == QStringLiteral("skip") && words.size() == 2) {
        m_managers.game().skipFinalRound();
        return done();
    }
    return failure(QStringLiteral("final <clue|answer|judge <contenderId> <right|wrong>|finish|skip>"));
}

// No state check is made here; the engine decides what ending the game does from the current
// state.
QJsonObject HostSession::end()
{
    m_managers.game().endGame();
    return done();
}

QJsonObject HostSession::kick(const QStringList& words)
{
    if (words.size() < 2) {
        return failure(QStringLiteral("kick <id> [reason]"));
    }
    const QString id = words.at(1);
    // Returns a copy of the matching student so it outlives the lookup into the service's list.
    const auto find = [&id](const QList<Student>& list) -> std::optional<Student> {
        const auto found =
            std::find_if(list.begin(), list.end(), [&id](const Student& student) { return student.id == id; });
        return found == list.end() ? std::nullopt : std::optional(*found);
    };
    const std::optional<Student> waiting = find(m_managers.students()->pendingStudents());
    const std::optional<Student> admitted = find(m_managers.students()->approvedStudentRecords());
    if (!waiting && !admitted) {
        return failure(QStringLiteral("no student with that id"));
    }
    // The lobby's two buttons: turning a waiting student away, removing an admitted one.
    QString reason = words.mid(2).join(QLatin1Char(' '));
    if (reason.isEmpty()) {
        // Without a reason, the default depends on which list the student is in: not admitted for
        // waiting, removed for admitted.
        reason = waiting ? NetworkManager::kNotAdmittedReason : NetworkManager::kRemovedReason;
    }
    // An id found in both lists is treated as a waiting student.
    m_managers.students()->kickStudent(waiting ? *waiting : *admitted, reason);
    return done();
}

QJsonObject HostSession::stop()
{
    // "New Game": hosting ends and every connected student is told the game ended.
    m_managers.students()->stopServer();
    return done();
}

QJsonObject HostSession::quit()
{
    // m_finished is set before exiting, so commands that arrive afterwards get no reply; this
    // reply is still written by handleCommand.
    m_finished = true;
    m_exit(0);
    return done();
}

QJsonObject HostSession::stateReport() const
{
    QJsonObject report = done();
    // The game report's keys are inserted after done()'s, so a key of the same name replaces the
    // value done() set.
    const QJsonObject game = gameStateReport(m_managers.game(), *m_managers.students());
    for (auto entry = game.begin(); entry != game.end(); ++entry) {
        report.insert(entry.key(), entry.value());
    }
    return report;
}

} // namespace tallyhoop::e2e
