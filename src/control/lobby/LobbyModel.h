#pragma once

#include "control/ControlServices.h"
#include "control/lobby/CapacitySheet.h"
#include "control/lobby/KeyedRowModel.h"
#include "student/CapacityTestService.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tallyhoop {

// The teacher's lobby: hosting as it comes on screen, the PIN and the counts, the waiting and admitted students as
// rows that keep their identity, the roster lock (the engine's, so the lobby's switch, the menu and the join
// handling always agree), the three alerts, Start, and the lobby's one capacity-test service. The rows' values are
// plain data for the QML: initials, badges, team colours and the team picker's selection are worked out here.
class LobbyModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString pin READ pin NOTIFY contentChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY contentChanged)
    Q_PROPERTY(int admittedCount READ admittedCount NOTIFY contentChanged)
    Q_PROPERTY(bool rosterLocked READ rosterLocked NOTIFY contentChanged)
    Q_PROPERTY(QString lockLabel READ lockLabel NOTIFY contentChanged)
    Q_PROPERTY(bool canAdmitAll READ canAdmitAll NOTIFY contentChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY contentChanged)
    Q_PROPERTY(bool showsCapacityButton READ showsCapacityButton NOTIFY contentChanged)
    Q_PROPERTY(bool showsTeamPicker READ showsTeamPicker NOTIFY contentChanged)
    Q_PROPERTY(QStringList teamNames READ teamNames NOTIFY contentChanged)
    Q_PROPERTY(bool serverAlertShown READ serverAlertShown NOTIFY contentChanged)
    Q_PROPERTY(QString serverAlertText READ serverAlertText NOTIFY contentChanged)
    Q_PROPERTY(bool kickAlertShown READ kickAlertShown NOTIFY alertsChanged)
    Q_PROPERTY(QString kickAlertText READ kickAlertText NOTIFY alertsChanged)
    Q_PROPERTY(bool returnAlertShown READ returnAlertShown NOTIFY alertsChanged)
    Q_PROPERTY(QString returnAlertText READ returnAlertText NOTIFY contentChanged)
    Q_PROPERTY(QAbstractItemModel* pendingRows READ pendingRows CONSTANT)
    Q_PROPERTY(QAbstractItemModel* admittedRows READ admittedRows CONSTANT)
    Q_PROPERTY(tallyhoop::CapacitySheet* capacity READ capacity NOTIFY servicesChanged)

public:
    static constexpr char kReturnNoStudents[] = "You'll be able to change your settings and start a new game.";
    static constexpr char kUnknownError[] = "Unknown error";
    static constexpr char kLockKey[] = "Ctrl+L";

    explicit LobbyModel(QObject* parent = nullptr);
    ~LobbyModel() override;

    QString pin() const;
    int pendingCount() const;
    int admittedCount() const;
    bool rosterLocked() const;
    QString lockLabel() const;
    bool canAdmitAll() const { return pendingCount() > 0; }
    bool canStart() const { return admittedCount() > 0; }
    bool showsCapacityButton() const;
    bool showsTeamPicker() const;
    QStringList teamNames() const;
    bool serverAlertShown() const;
    QString serverAlertText() const;
    bool kickAlertShown() const { return m_kickTarget.has_value(); }
    QString kickAlertText() const { return m_kickText; }
    bool returnAlertShown() const { return m_returnAlertShown; }
    QString returnAlertText() const;
    KeyedRowModel* pendingRows() const { return m_pendingRows; }
    KeyedRowModel* admittedRows() const { return m_admittedRows; }
    // The capacity button and sheet, over the lobby's one test service.
    CapacitySheet* capacity() const { return m_capacitySheet.get(); }
    CapacityTestService* capacityService() const { return m_capacity.get(); }

    struct RosterBadge
    {
        QString text; // empty: no badge
        QColor color;
        QString tooltip; // empty: none
    };
    // A waiting student's badge for the outcome of the roster check.
    static RosterBadge rosterBadge(const RosterMatchResult& status);

    // "Return to Setup?"'s message for `students` waiting plus admitted students.
    static QString returnMessage(qint64 students);
    // The row's initial: the name's first character (a whole grapheme), upper-cased; empty for an empty name.
    static QString initialOf(const QString& name);

    // Coming on screen: the lobby opens unlocked and hosting starts.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void toggleLock();
    Q_INVOKABLE void admit(const QString& studentId);
    Q_INVOKABLE void admitAll();
    // Rejects a waiting student at once.
    Q_INVOKABLE void reject(const QString& studentId);
    // Asks "Kick Student?" about an admitted student; the alert answers with confirmKick or cancelKick.
    Q_INVOKABLE void askKick(const QString& studentId);
    Q_INVOKABLE void confirmKick();
    Q_INVOKABLE void cancelKick();
    // The team picker's change; nothing is sent for a student who has left meanwhile.
    Q_INVOKABLE void changeTeam(const QString& studentId, const QString& team);
    Q_INVOKABLE void start();
    Q_INVOKABLE void askReturn();
    Q_INVOKABLE void confirmReturn();
    Q_INVOKABLE void cancelReturn();
    // The server-failure alert's buttons.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void dismissServerError();
    Q_INVOKABLE void returnFromServerError();

Q_SIGNALS:
    void contentChanged();
    void alertsChanged();

protected:
    void attach() override;

private:
    void refresh();
    void refreshRows();
    void pickTeamsOnAppearing();
    void startHosting();
    std::optional<Student> findStudent(const QList<Student>& students, const QString& studentId) const;

    KeyedRowModel* m_pendingRows;
    KeyedRowModel* m_admittedRows;
    std::unique_ptr<CapacityTestService> m_capacity;
    std::unique_ptr<CapacitySheet> m_capacitySheet;
    std::optional<Student> m_kickTarget;
    QString m_kickText;
    bool m_returnAlertShown = false;
    // The admitted students whose picker has made its one call on appearing while this lobby is shown.
    QSet<QString> m_teamAnnounced;
};

} // namespace tallyhoop
