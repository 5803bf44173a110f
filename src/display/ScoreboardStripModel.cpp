/*
 * Builds the projector's standings strip. Static helpers turn students or teams and their score
 * tables into placed entries. The model keeps the current list and shows it to QML through a
 * nested list model that reads those entries by reference. attach connects the game, score and
 * network signals, and each of them only queues a recompute. recompute picks team or student
 * entries, then either refreshes scores in place when the identities and order are unchanged, or
 * resets the list.
 */
#include "display/ScoreboardStripModel.h"

#include "app/TeamColors.h"
#include "model/Ranking.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>

namespace tallyhoop {

// Holds no data of its own: every row and role is read from the strip's entries at call time. Each
// change to m_entries must therefore go through reset or scoresChanged.
class ScoreboardStripModel::EntryList : public QAbstractListModel
{
public:
    enum Role
    {
        entryIdRole = Qt::UserRole + 1,
        nameRole,
        rankTextRole,
        scoreTextRole,
        colorRole,
        isLeaderRole
    };

    explicit EntryList(ScoreboardStripModel& strip) : QAbstractListModel(&strip), m_strip(strip) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_strip.entryList().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_strip.entryList().size()) {
            return {};
        }
        const Entry& entry = m_strip.entryList().at(index.row());
        switch (role) {
        case entryIdRole:
            return entry.id;
        case nameRole:
            return entry.name;
        case rankTextRole:
            // Places count from 1, so the leader shows "#1". Tied scores share a place and show
            // the same text.
            return QStringLiteral("#%1").arg(entry.place);
        case scoreTextRole:
            return QString::number(entry.score);
        case colorRole:
            return entry.color;
        case isLeaderRole:
            // With a tie at the top, several entries are leaders at once.
            return entry.place == 1;
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{entryIdRole, "entryId"},     {nameRole, "name"},       {rankTextRole, "rankText"},
                {scoreTextRole, "scoreText"}, {colorRole, "teamColor"}, {isLeaderRole, "isLeader"}};
    }

    // Runs the change between begin and end of the reset, so views never read the entries half
    // updated.
    void reset(auto&& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void scoresChanged(int rows)
    {
        if (rows > 0) {
            // A score that forms or breaks a tie moves the places, and with them the leaders.
            Q_EMIT dataChanged(index(0), index(rows - 1), {scoreTextRole, rankTextRole, isLeaderRole});
        }
    }

private:
    ScoreboardStripModel& m_strip;
};

ScoreboardStripModel::ScoreboardStripModel(QObject* parent) : DisplayViewModel(parent), m_list(new EntryList(*this))
{}

namespace {

void sortByScore(QList<ScoreboardStripModel::Entry>& entries)
{
    Ranking::sortHighestFirst(entries, [](const ScoreboardStripModel::Entry& entry) { return entry.score; });
}

// Entries sorted highest first, each given its shared place.
QList<ScoreboardStripModel::Entry> placed(QList<ScoreboardStripModel::Entry> entries)
{
    // The caller passes entries already ordered highest first. places.at(i) is matched to
    // entries[i] by position.
    const QList<qint64> places =
        Ranking::placesOf(entries, [](const ScoreboardStripModel::Entry& entry) { return entry.score; });
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i].place = places.at(i);
    }
    return entries;
}

} // namespace

QList<ScoreboardStripModel::Entry> ScoreboardStripModel::studentEntries(const QList<Student>& approved,
                                                                        const ScoreTable& scores)
{
    // The leaders are picked in one pass over the class, keeping the six best seen so far: the strip is recomputed
    // for nearly every answer while a class of a thousand answers, so nobody else is copied or sorted. A later
    // student passes an earlier one only with a higher score, which keeps the sort stable.
    struct Leader
    {
        qint64 score;
        qsizetype index;
    };
    // Slot k holds the k-th best score seen so far. Only the first count slots hold real values.
    std::array<Leader, kMaxStudents> leaders{};
    qsizetype count = 0;
    for (qsizetype i = 0; i < approved.size(); ++i) {
        const qint64 score = scores.value(approved.at(i).id, 0);
        // Once six are held, a score not strictly above the sixth is skipped. A later student
        // tying the sixth at 40 stays out, so the earlier student keeps the slot.
        if (count == kMaxStudents && score <= leaders[kMaxStudents - 1].score) {
            continue;
        }
        // Insertion starts just past the filled slots. When all six are full it starts at the last
        // slot, overwriting the sixth, which is pushed out.
        qsizetype place = std::min<qsizetype>(count, kMaxStudents - 1);
        // The walk shifts only past strictly lower scores, so a tie stops it and the earlier
        // student stays ahead. Example: with 50 and 30 held, a new 40 starts at place 2. The 30
        // moves to slot 2, place becomes 1, the 50 stops the walk, and 40 lands in slot 1.
        while (place > 0 && leaders[size_t(place - 1)].score < score) {
            if (place < kMaxStudents) {
                leaders[size_t(place)] = leaders[size_t(place - 1)];
            }
            --place;
        }
        leaders[size_t(place)] = {score, i};
        count = std::min<qsizetype>(count + 1, kMaxStudents);
    }
    QList<Entry> entries;
    entries.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        const Student& student = approved.at(leaders[size_t(k)].index);
        // Student entries carry an invalid colour, and placed fills in the place afterwards.
        entries.append({student.id, student.name, leaders[size_t(k)].score, QColor()});
    }
    return placed(std::move(entries));
}

QList<ScoreboardStripModel::Entry> ScoreboardStripModel::teamEntries(const QList<Team>& teams,
                                                                     const ScoreTable& teamScores)
{
    QList<Entry> entries;
    entries.reserve(teams.size());
    for (const Team& team : teams) {
        // Team scores are looked up by team name, not by id, and a team missing from the table
        // scores 0. The id is written without braces.
        entries.append({team.id.toString(QUuid::WithoutBraces), team.name, teamScores.value(team.name, 0),
                        teamColor(team.colorIndex)});
    }
    sortByScore(entries);
    return placed(std::move(entries));
}

double ScoreboardStripModel::stripHeightFor(std::optional<double> screenHeight)
{
    // Without a screen the strip is 64 high. Otherwise it is 8% of the height, so 1080 gives 86.4,
    // while 600 gives 48 and is raised to 64.
    if (!screenHeight) {
        return kMinHeight;
    }
    return std::max(kMinHeight, kHeightFraction * *screenHeight);
}

std::optional<double> ScoreboardStripModel::mainScreenHeight()
{
    const QScreen* screen = nullptr;
    if (const QWindow* focus = QGuiApplication::focusWindow()) {
        screen = focus->screen();
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return std::nullopt;
    }
    // Uses the screen's full geometry height, not its available area.
    return screen->geometry().height();
}

void ScoreboardStripModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    // Every source only queues, so a burst of score signals within one turn of the loop ends in a
    // single recompute.
    const auto queue = [this] { scheduleRecompute(); };
    track(connect(&game, &GameManager::teamModeChanged, this, queue));
    track(connect(&services()->scores(), &ProjectorScores::scoresChanged, this, queue));
    track(connect(&game, &GameManager::teamsChanged, this, queue));
    track(connect(&services()->scores(), &ProjectorScores::teamScoresChanged, this, queue));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, queue));
    // The first recompute runs at once, so the strip is filled as soon as it is attached.
    recompute();
}

void ScoreboardStripModel::scheduleRecompute()
{
    // A pending post already covers this change, because recompute reads the current state when it
    // runs.
    if (m_recomputeQueued) {
        return;
    }
    m_recomputeQueued = true;
    // The QPointer stops the posted task from touching a model destroyed before the task runs.
    services()->scheduler().post([self = QPointer(this)] {
        if (self) {
            self->recompute();
        }
    });
}

void ScoreboardStripModel::recompute()
{
    // The flag clears first, so a signal raised during this recompute queues another one.
    m_recomputeQueued = false;
    // recompute is public and also runs from posted tasks, so it returns quietly when no services
    // are present.
    if (!services()) {
        return;
    }
    const GameManager& game = services()->game();
    const bool teams = game.teamMode() != TeamMode::individual;
    const ProjectorScores& shown = services()->scores();
    QList<Entry> entries = teams ? teamEntries(game.teams(), shown.teamScores())
                                 : studentEntries(services()->network().approvedStudentRecords(), shown.scores());
    // showsTeams is announced even when the entries turn out equal.
    if (teams != m_showsTeams) {
        m_showsTeams = teams;
        Q_EMIT showsTeamsChanged();
    }
    // An equal list, places included, announces nothing.
    if (entries == m_entries) {
        return;
    }
    // True for the same length with the same id, name and colour at each position; only scores and
    // places may differ.
    const bool sameOrder =
        entries.size() == m_entries.size() &&
        std::equal(entries.begin(), entries.end(), m_entries.begin(), [](const Entry& a, const Entry& b) {
            return a.id == b.id && a.name == b.name && a.color == b.color;
        });
    if (sameOrder) {
        // Only scores moved: the delegates stay and roll their numbers.
        m_entries = std::move(entries);
        m_list->scoresChanged(int(m_entries.size()));
        return;
    }
    // Any other change, such as a new leader among the students or an added team, resets the list
    // and recreates the delegates.
    m_list->reset([&] { m_entries = std::move(entries); });
}

QAbstractListModel* ScoreboardStripModel::entries() const
{
    return m_list;
}

} // namespace tallyhoop
