/*
 * Backs the game-over screen in two forms, chosen by the selected game type. For a survey it shows
 * a response count and a chart flag for the final question's answers; otherwise it shows the top
 * standings as rows with medal or place badges, plus a winner line. attach wires the game's and
 * the network's signals to three update methods and runs each once. startReveal, called by the
 * page, shows the standings and schedules the confetti flag on the main scheduler; the destructor
 * cancels that task so it cannot run on a destroyed model.
 */
#include "display/GameOverModel.h"

#include "model/Ranking.h"

#include <algorithm>

namespace tallyhoop {

GameOverModel::GameOverModel(QObject* parent)
    : DisplayViewModel(parent), m_entries(new RowListModel({"badge", "name", "scoreText", "isFirst"}, this))
{}

GameOverModel::~GameOverModel()
{
    m_confettiTask.cancel();
}

QString GameOverModel::rankBadge(qint64 place)
{
    switch (place) {
    case 1:
        return QStringLiteral("\U0001F947");
    case 2:
        return QStringLiteral("\U0001F948");
    case 3:
        return QStringLiteral("\U0001F949");
    default:
        // Places from 4 upward are shown as text: place 4 gives "#4".
        return QStringLiteral("#%1").arg(place);
    }
}

QString GameOverModel::winnerLineFor(const QList<IndividualScoreEntry>& standings)
{
    const Ranking::FirstPlace first = Ranking::firstPlaceOf(
        standings, [](const IndividualScoreEntry& e) { return e.score; },
        [](const IndividualScoreEntry& e) { return e.name; });
    // Empty standings give an empty line.
    if (first.names.isEmpty()) {
        return {};
    }
    // The score printed is the first-place score; with two or more names on top, "wins with"
    // becomes "tie with".
    return first.joinedNames() + (first.isShared() ? QStringLiteral(" tie with ") : QStringLiteral(" wins with ")) +
           QString::number(first.score) + QStringLiteral(" pts!");
}

void GameOverModel::startReveal()
{
    // Once the leaderboard is shown, later calls schedule nothing, so the confetti task is set at
    // most once per model.
    if (m_isPoll || m_showLeaderboard) {
        return;
    }
    m_showLeaderboard = true;
    Q_EMIT showLeaderboardChanged();
    // The lambda captures this; the handle kept in m_confettiTask is what the destructor cancels.
    m_confettiTask = services()->scheduler().after(kConfettiDelay, [this] {
        m_showConfetti = true;
        Q_EMIT showConfettiChanged();
    });
}

void GameOverModel::attach()
{
    GameManager& game = services()->game();
    const auto standings = [this] { updateStandings(); };
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, &GameOverModel::updateVariant));
    track(connect(&game, &GameManager::teamModeChanged, this, standings));
    track(connect(&game, &GameManager::scoresChanged, this, standings));
    track(connect(&game, &GameManager::teamsChanged, this, standings));
    track(connect(&game, &GameManager::teamScoresChanged, this, standings));
    track(connect(&services()->network(), &NetworkManager::approvedStudentsChanged, this, standings));
    track(connect(&game, &GameManager::answersThisQuestionChanged, this, &GameOverModel::updatePoll));
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, &GameOverModel::updatePoll));
    track(connect(&game, &GameManager::activeDeckChanged, this, &GameOverModel::updatePoll));
    updateVariant();
    updateStandings();
    updatePoll();
}

void GameOverModel::updateVariant()
{
    const bool poll = services()->game().selectedGameType() == GameType::survey;
    if (poll != m_isPoll) {
        m_isPoll = poll;
        Q_EMIT variantChanged();
    }
}

void GameOverModel::updateStandings()
{
    // "New Game" stops the server, which empties the roster and so the standings, then resets the game while this
    // screen still fades out. The screen keeps the standings the game ended with: its grid emptied mid-fade
    // crashed the display's layout.
    const QList<IndividualScoreEntry> standings = services()->game().leaderboard();
    // Once rows exist, only a non-empty leaderboard during gameOver replaces them; an empty or
    // post-reset leaderboard leaves the last rows and the winner line in place.
    if (m_entries->rowCount() > 0 && (standings.isEmpty() || services()->game().state() != GameState::gameOver)) {
        return;
    }
    // Holds one place per standing, with tied scores sharing a number, so index i lines up with
    // standings.at(i).
    const QList<qint64> places = Ranking::placesOf(standings, [](const IndividualScoreEntry& e) { return e.score; });
    QList<QVariantList> rows;
    // At most kShownEntries rows: from 12 standings, entries 0 to 7 are shown.
    for (int i = 0; i < std::min<qsizetype>(standings.size(), kShownEntries); ++i) {
        const IndividualScoreEntry& entry = standings.at(i);
        // isFirst is true for every entry tied for first place, not just the top row.
        rows.append(QVariantList{rankBadge(places.at(i)), entry.name, QString::number(entry.score), places.at(i) == 1});
    }
    m_entries->setRows(std::move(rows));
    QString line = winnerLineFor(standings);
    // standingsChanged fires only when the winner line itself changes.
    if (line != m_winnerLine) {
        m_winnerLine = std::move(line);
        Q_EMIT standingsChanged();
    }
}

void GameOverModel::updatePoll()
{
    const GameManager& game = services()->game();
    const qsizetype answers = game.answersThisQuestion().size();
    QString text = QString::number(answers) + QStringLiteral(" responses on final question");
    // The chart needs both a current question and at least one answer; without them the text still
    // reads "0 responses on final question".
    const bool chart = game.currentQuestion().has_value() && answers > 0;
    if (text != m_responsesText || chart != m_showsChart) {
        m_responsesText = std::move(text);
        m_showsChart = chart;
        Q_EMIT pollChanged();
    }
}

} // namespace tallyhoop
