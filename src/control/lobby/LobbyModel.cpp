/*
 * Backs the lobby screen. It turns the student service's pending and admitted students into two
 * keyed row models, and exposes the PIN, the lock, the alerts and the team picker. It also passes
 * the teacher's actions (admit, reject, kick, team change, start, return, retry) on to the game
 * and network managers. attach must run first, and it dereferences services() without a check: it
 * makes this lobby's capacity service and sheet, connects the managers' signals to refresh, takes
 * over the lock key and fills the rows. appear then unlocks the roster and starts hosting. Most
 * getters and actions return neutral values or do nothing when services() is null.
 */
#include "control/lobby/LobbyModel.h"

#include "app/KeyActionRegistry.h"
#include "app/TeamColors.h"
#include "app/WindowController.h"
#include "control/lobby/LobbyHosting.h"
#include "student/StudentRelay.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "ui/Theme.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace tallyhoop {

namespace {

// The order must match the order of the values refreshRows puts in each pending row, since roles
// are read by position.
const QByteArrayList kPendingRoles = {"studentId",  "name",         "initial",  "badgeText",
                                      "badgeColor", "badgeTooltip", "wantsText"};
// Same rule for the admitted rows built in refreshRows.
const QByteArrayList kAdmittedRoles = {"studentId", "name", "initial", "color", "teamLabel", "pickerIndex"};

} // namespace

LobbyModel::RosterBadge LobbyModel::rosterBadge(const RosterMatchResult& status)
{
    switch (status.kind()) {
    case RosterMatchResult::Case::onRoster:
        return {QStringLiteral("on roster ✓"), NamedColor::green(), {}};
    case RosterMatchResult::Case::fuzzyMatch:
        return {QStringLiteral("≈ ") + status.matchedName(), NamedColor::orange(),
                QStringLiteral("Fuzzy match — did you mean '") + status.matchedName() + QStringLiteral("'?")};
    case RosterMatchResult::Case::notOnRoster:
        return {QStringLiteral("not on roster"), NamedColor::orange(), {}};
    // With no roster loaded the badge is empty: no text, a default color and no tooltip.
    case RosterMatchResult::Case::noRosterLoaded:
        break;
    }
    return {};
}

LobbyModel::LobbyModel(QObject* parent)
    : ControlViewModel(parent), m_pendingRows(new KeyedRowModel(kPendingRoles, this)),
      m_admittedRows(new KeyedRowModel(kAdmittedRoles, this))
{}

LobbyModel::~LobbyModel()
{
    // The sheet refers to the service.
    m_capacitySheet.reset();
}

void LobbyModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    // Per-lobby state starts over, and clearing m_teamAnnounced makes each admitted student hear
    // its team again in this lobby.
    m_kickTarget.reset();
    m_returnAlertShown = false;
    m_teamAnnounced.clear();
    // One capacity service per lobby: every sheet of this lobby runs its tests on it, so two runs never overlap.
    m_capacitySheet.reset();
    m_capacity = std::make_unique<CapacityTestService>(services()->scheduler(), Settings::shared());
    // The button shows the result stored when the lobby was made; a new one shows in the next lobby.
    WindowController& windows = services()->windows();
    m_capacitySheet = std::make_unique<CapacitySheet>(
        *m_capacity, game, network, services()->scheduler(), m_capacity->lastResult(),
        CapacitySheet::MenuItems{.canReportProblem = windows.canOpen(QLatin1String(WindowController::kReportProblem)),
                                 .canOpenSettings = windows.canOpen(QLatin1String(WindowController::kSettings))});
    for (const auto signal : {&GameManager::currentPINChanged, &GameManager::rosterLockedChanged,
                              &GameManager::teamModeChanged, &GameManager::teamsChanged}) {
        track(connect(&game, signal, this, &LobbyModel::refresh));
    }
    for (const auto signal : {&NetworkManager::pendingStudentsChanged, &NetworkManager::approvedStudentsChanged,
                              &NetworkManager::serverErrorChanged}) {
        track(connect(&network, signal, this, &LobbyModel::refresh));
    }
    // The relay's state changes no rows, only what showsCapacityButton returns, so a plain content
    // change is enough.
    track(connect(&network.relay()->notifier(), &RelayNotifier::connectionStateChanged, this,
                  &LobbyModel::contentChanged));
    // While the lobby is shown, Ctrl+L and the Game menu's roster item run the lobby's lock; the registry gives the
    // key back when this model goes.
    if (KeyActionRegistry* keys = services()->keys()) {
        keys->takeOver(QString::fromLatin1(kLockKey), this, true, [this] { toggleLock(); });
    }
    // Fills the rows and announces teams for students already admitted when the lobby is attached.
    refresh();
}

QString LobbyModel::pin() const
{
    return services() ? services()->game().currentPIN() : QString();
}

int LobbyModel::pendingCount() const
{
    return services() ? int(services()->network().pendingStudents().size()) : 0;
}

int LobbyModel::admittedCount() const
{
    return services() ? int(services()->network().approvedStudentRecords().size()) : 0;
}

bool LobbyModel::rosterLocked() const
{
    return services() && services()->game().rosterLocked();
}

QString LobbyModel::lockLabel() const
{
    return rosterLocked() ? QStringLiteral("Roster Locked") : QStringLiteral("Lock Roster");
}

bool LobbyModel::showsCapacityButton() const
{
    // The capacity button is hidden while the relay is connected.
    return services() && services()->network().relay()->connectionState() != RelayConnectionState::connected;
}

bool LobbyModel::showsTeamPicker() const
{
    // Both conditions matter: pickTeamsOnAppearing reads the first team only after this check.
    return services() && services()->game().teamMode() == TeamMode::presetTeams &&
           !services()->game().teams().isEmpty();
}

QStringList LobbyModel::teamNames() const
{
    QStringList names;
    if (services()) {
        for (const Team& team : services()->game().teams()) {
            names.append(team.name);
        }
    }
    return names;
}

bool LobbyModel::serverAlertShown() const
{
    return services() && services()->network().serverError().has_value();
}

QString LobbyModel::serverAlertText() const
{
    if (!services()) {
        return {};
    }
    // Falls back to kUnknownError when no error is set.
    return services()->network().serverError().value_or(QString::fromUtf8(kUnknownError));
}

QString LobbyModel::returnAlertText() const
{
    // Example: 2 pending and 1 admitted give "3 students will be disconnected…", and a single
    // student gives "1 student".
    return returnMessage(qint64(pendingCount()) + admittedCount());
}

QString LobbyModel::returnMessage(qint64 students)
{
    // Zero, or any count below one, uses the no-students text.
    if (students < 1) {
        return QString::fromUtf8(kReturnNoStudents);
    }
    return QString::number(students) + (students == 1 ? QStringLiteral(" student") : QStringLiteral(" students")) +
           QStringLiteral(" will be disconnected. You can change your settings and start a new game.");
}

QString LobbyModel::initialOf(const QString& name)
{
    if (name.isEmpty()) {
        return {};
    }
    // The first grapheme cluster keeps a letter with a combining mark whole: "e" plus a combining
    // acute accent gives both code units, upper-cased. If no boundary is found, toNextBoundary
    // returns -1 and the whole name is used.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

void LobbyModel::refresh()
{
    refreshRows();
    // After the change that admitted a student has run to its end: the admission's own "joined" goes out first, so
    // the picker's team is the last word the student hears.
    QMetaObject::invokeMethod(this, &LobbyModel::pickTeamsOnAppearing, Qt::QueuedConnection);
    Q_EMIT contentChanged();
}

void LobbyModel::refreshRows()
{
    const GameManager& game = services()->game();
    const NetworkManager& network = services()->network();
    QList<KeyedRowModel::Row> pending;
    for (const Student& student : network.pendingStudents()) {
        const RosterBadge badge = rosterBadge(student.rosterStatus);
        const QString wants = student.teamName.value_or(QString());
        pending.append(
            KeyedRowModel::Row{student.id,
                               {student.id, student.name, initialOf(student.name), badge.text, badge.color,
                                badge.tooltip, wants.isEmpty() ? QString() : QStringLiteral("wants ") + wants}});
    }
    m_pendingRows->setRows(pending);

    // The team label is shown in every mode except individual.
    const bool showsTeam = game.teamMode() != TeamMode::individual;
    QList<KeyedRowModel::Row> admitted;
    for (const Student& student : network.approvedStudentRecords()) {
        QColor color = NamedColor::accent();
        // A student whose team name matches no team keeps the accent color and picker index -1.
        int pickerIndex = -1;
        if (student.teamName) {
            // The first team with a matching name decides the color and index.
            for (qsizetype i = 0; i < game.teams().size(); ++i) {
                if (game.teams().at(i).name == *student.teamName) {
                    color = teamColor(game.teams().at(i).colorIndex);
                    pickerIndex = int(i);
                    break;
                }
            }
        }
        admitted.append(
            KeyedRowModel::Row{student.id,
                               {student.id, student.name, initialOf(student.name), color,
                                showsTeam ? student.teamName.value_or(QString()) : QString(), pickerIndex}});
    }
    m_admittedRows->setRows(admitted);
}

void LobbyModel::pickTeamsOnAppearing()
{
    // The picker's value is set once when a row first appears, which always counts as a change while the picker is
    // shown: the student is told its team (the first one when it has none) once per lobby, not again on scrolling.
    if (!services() || !showsTeamPicker()) {
        return;
    }
    // Safe only because showsTeamPicker has just confirmed that the teams list is not empty.
    const QString firstTeam = services()->game().teams().constFirst().name;
    // The loop iterates its own copy of the list, whatever changeTeam does to the service's
    // records.
    const QList<Student> admitted = services()->network().approvedStudentRecords();
    for (const Student& student : admitted) {
        if (m_teamAnnounced.contains(student.id)) {
            continue;
        }
        // Marked before the call, so each id is handled at most once per lobby, even when its team
        // turns out empty.
        m_teamAnnounced.insert(student.id);
        const QString team = student.teamName.value_or(firstTeam);
        if (!team.isEmpty()) {
            changeTeam(student.id, team);
        }
    }
}

// Returns a copy of the first student with the id, so it stays valid after the service's lists
// change.
std::optional<Student> LobbyModel::findStudent(const QList<Student>& students, const QString& studentId) const
{
    for (const Student& student : students) {
        if (student.id == studentId) {
            return student;
        }
    }
    return std::nullopt;
}

void LobbyModel::appear()
{
    if (!services()) {
        return;
    }
    // One lock for the lobby, the engine, the join handling and the menu: a lobby always opens unlocked.
    services()->game().setRosterLocked(false);
    startHosting();
}

void LobbyModel::startHosting()
{
    // Without preferences no hosting starts, and no server error is set either.
    if (!services()->preferences()) {
        return;
    }
    // A fresh LobbyHosting is built on each call, so the hosting address and the lock are read
    // anew each time.
    LobbyHosting({.game = services()->game(),
                  .network = services()->network(),
                  .preferences = *services()->preferences(),
                  .hosting = services()->hostingAddress(),
                  .scheduler = services()->scheduler(),
                  .random = RandomSource::system()})
        .startHosting(rosterLocked());
}

void LobbyModel::toggleLock()
{
    if (services()) {
        services()->game().toggleRosterLock();
    }
}

void LobbyModel::admit(const QString& studentId)
{
    if (services()) {
        services()->network().approveStudent(studentId);
    }
}

void LobbyModel::admitAll()
{
    if (services()) {
        services()->network().approveAllStudents();
    }
}

void LobbyModel::reject(const QString& studentId)
{
    if (!services()) {
        return;
    }
    // Only pending students can be rejected; an id that is not pending is ignored.
    if (const auto student = findStudent(services()->network().pendingStudents(), studentId)) {
        services()->network().kickStudent(*student, NetworkManager::kNotAdmittedReason);
    }
}

void LobbyModel::askKick(const QString& studentId)
{
    if (!services()) {
        return;
    }
    // An unknown id clears both the target and the text; alertsChanged is emitted either way.
    m_kickTarget = findStudent(services()->network().approvedStudentRecords(), studentId);
    // One concatenation: a name holding "%1" stays as typed.
    m_kickText =
        m_kickTarget ? QStringLiteral("Remove ") + m_kickTarget->name + QStringLiteral(" from the game?") : QString();
    Q_EMIT alertsChanged();
}

void LobbyModel::confirmKick()
{
    // The target is cleared before the kick, so a repeated confirm does nothing.
    if (const auto student = std::exchange(m_kickTarget, std::nullopt)) {
        services()->network().kickStudent(*student, NetworkManager::kRemovedReason);
    }
    Q_EMIT alertsChanged();
}

void LobbyModel::cancelKick()
{
    m_kickTarget.reset();
    Q_EMIT alertsChanged();
}

void LobbyModel::changeTeam(const QString& studentId, const QString& team)
{
    // The student service sends "joined" with the team itself, and nothing for a student who has left.
    if (services()) {
        services()->network().setStudentTeam(studentId, team);
    }
}

void LobbyModel::start()
{
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    // The student service's lock is set before the game starts or opens its board.
    services()->network().setRosterLocked(true);
    if (game.selectedGameType() == GameType::jeopardy) {
        game.openJeopardyBoard();
    } else {
        game.startFromLobby();
    }
}

void LobbyModel::askReturn()
{
    m_returnAlertShown = true;
    Q_EMIT alertsChanged();
}

void LobbyModel::confirmReturn()
{
    // The alert is closed before the lobby is cancelled.
    m_returnAlertShown = false;
    Q_EMIT alertsChanged();
    if (services()) {
        services()->game().cancelLobby();
    }
}

void LobbyModel::cancelReturn()
{
    m_returnAlertShown = false;
    Q_EMIT alertsChanged();
}

void LobbyModel::retry()
{
    if (!services()) {
        return;
    }
    // Cleared first: the port wait in LobbyHosting ends at once while a server error is set, so
    // the old error would end the new attempt.
    services()->network().setServerError(std::nullopt);
    startHosting();
}

void LobbyModel::dismissServerError()
{
    // Only hides the alert; no new hosting is started.
    if (services()) {
        services()->network().setServerError(std::nullopt);
    }
}

void LobbyModel::returnFromServerError()
{
    // Leaves the lobby directly, without the return alert.
    if (services()) {
        services()->game().cancelLobby();
    }
}

} // namespace tallyhoop
