#pragma once

#include "display/DisplayServices.h"
#include "engine/Scoreboard.h"
#include "model/GameRules.h"
#include "student/Student.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tallyhoop {

// The live standings along the bottom of the projector: the six leading students in individual play, every team
// otherwise, highest score first by a stable sort (equal scores keep admission or team order). While answers pour
// in the engine announces a change per answer; the entries are worked out once per batch, on a later turn of the
// main loop, not once per announcement. The scores are the projector's (ProjectorScores): held while a question
// whose answers are private is open.
class ScoreboardStripModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool showsTeams READ showsTeams NOTIFY showsTeamsChanged)
    Q_PROPERTY(double stripHeight READ stripHeight NOTIFY stripHeightChanged)

public:
    static constexpr int kMaxStudents = 6;
    static constexpr double kMinHeight = 64;
    static constexpr double kHeightFraction = 0.08;

    struct Entry
    {
        QString id;
        QString name;
        qint64 score = 0;
        // The team's palette colour; invalid for a student.
        QColor color;
        // Counted from 1 and shared by equal scores.
        qint64 place = 0;

        bool operator==(const Entry&) const = default;
    };

    explicit ScoreboardStripModel(QObject* parent = nullptr);

    static QList<Entry> studentEntries(const QList<Student>& approved, const ScoreTable& scores);
    static QList<Entry> teamEntries(const QList<Team>& teams, const ScoreTable& teamScores);
    // max(64, 0.08 × the main screen's height), 64 without a screen.
    static double stripHeightFor(std::optional<double> screenHeight);
    // The height of the screen holding the focused window, else of the primary screen.
    static std::optional<double> mainScreenHeight();

    QAbstractListModel* entries() const;
    const QList<Entry>& entryList() const { return m_entries; }
    bool showsTeams() const { return m_showsTeams; }
    double stripHeight() const { return stripHeightFor(mainScreenHeight()); }
    // Recomputes now instead of on the queued turn.
    void recompute();

Q_SIGNALS:
    void showsTeamsChanged();
    void stripHeightChanged();

protected:
    void attach() override;

private:
    class EntryList;

    void scheduleRecompute();

    EntryList* m_list;
    QList<Entry> m_entries;
    bool m_showsTeams = false;
    bool m_recomputeQueued = false;
};

} // namespace tallyhoop
