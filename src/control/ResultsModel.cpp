/*
 * Builds the results screen from the game engine and the admitted students, and runs the results
 * export. attach connects the engine's and the network's change signals to refresh, which rebuilds
 * every content field from scratch and ends with one contentChanged; the rating card is decided
 * once, in attach. exportResults takes a snapshot at the click, passes the CSV to the save panel,
 * then stores the session whatever the CSV's outcome, and only after that does report turn the
 * combined outcome into the success or error alert. The private setters emit only on a real
 * change.
 */
#include "control/ResultsModel.h"

#include "model/Ranking.h"
#include "model/ShownText.h"
#include "support/UserFacingError.h"
#include "ui/DialogSavePanel.h"

#include <QFileInfo>

namespace tallyhoop {
namespace {

QVariantList rankingRows(const QList<IndividualScoreEntry>& entries)
{
    // The loop reads places.at(i) as the place of entries[i], so it relies on one place per entry
    // in the same order. Every entry placed 1 gets "first", so a shared first place marks several
    // rows.
    const QList<qint64> places = Ranking::placesOf(entries, [](const IndividualScoreEntry& e) { return e.score; });
    QVariantList rows;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        rows.append(QVariantMap{{QStringLiteral("rank"), QStringLiteral("#%1").arg(places.at(i))},
                                {QStringLiteral("name"), entries[i].name},
                                {QStringLiteral("score"), ResultsModel::pointsText(entries[i].score)},
                                {QStringLiteral("first"), places.at(i) == 1}});
    }
    return rows;
}

QList<IndividualScoreEntry> asEntries(const QList<TeamScoreEntry>& teams)
{
    QList<IndividualScoreEntry> entries;
    for (const TeamScoreEntry& team : teams) {
        // The team name fills both of the first two fields, so team standings go through the same
        // ranking code as students.
        entries.append(IndividualScoreEntry{team.name, team.name, team.score});
    }
    return entries;
}

} // namespace

QString ResultsModel::pointsText(qint64 score)
{
    return QString::number(score) + QStringLiteral(" pts");
}

QString ResultsModel::votesText(qint64 count)
{
    return count == 1 ? QStringLiteral("1 vote") : QString::number(count) + QStringLiteral(" votes");
}

QString ResultsModel::title() const
{
    return m_isSurvey ? QStringLiteral("Poll Complete") : QStringLiteral("Game Over");
}

QString ResultsModel::iconName() const
{
    return m_isSurvey ? QStringLiteral("chart.bar.xaxis") : QStringLiteral("flag.checkered");
}

QString ResultsModel::exportFileName() const
{
    // Empty until a save has succeeded. Only the file's own name is returned, without its folder.
    return m_exportPath ? QFileInfo(*m_exportPath).fileName() : QString();
}

void ResultsModel::setDialogSavePanel(DialogSavePanel* panel)
{
    // The early return keeps a repeated assignment from emitting savePanelChanged.
    if (panel == m_dialogSavePanel) {
        return;
    }
    m_dialogSavePanel = panel;
    // Both pointers are set, so the dialog QML assigns becomes the panel the export uses.
    // setSavePanel alone leaves the dialog property as it was.
    m_savePanel = panel;
    Q_EMIT savePanelChanged();
}

void ResultsModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    track(connect(&game, &GameManager::changed, this, &ResultsModel::refresh));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, &ResultsModel::refresh));
    // Called once directly so the screen is filled before any signal arrives.
    refresh();
    // Decided once, when the screen is shown. The card is offered only where the rating window can open.
    const bool canRate = services()->windows().canOpen(QLatin1String(WindowController::kRateTallyhoop));
    setShowRatingAsk(canRate && services()->ratings().shouldPrompt(false));
}

void ResultsModel::refresh()
{
    const GameManager& game = services()->game();
    const QList<Student>& approved = services()->network().approvedStudentRecords();

    // Decided first, because every other field below depends on it.
    m_isSurvey = game.selectedGameType() == GameType::survey;

    // The winner comes from game.leaderboard(), while the student rows come from
    // individualLeaderboard().
    const Ranking::FirstPlace first = Ranking::firstPlaceOf(
        game.leaderboard(), [](const IndividualScoreEntry& e) { return e.score; },
        [](const IndividualScoreEntry& e) { return e.name; });
    // An empty leaderboard gives no names, so no winner. The caption is set even when the winner
    // is hidden.
    m_showsWinner = !m_isSurvey && !first.names.isEmpty();
    m_winnerCaption = first.isShared() ? QStringLiteral("Tie") : QStringLiteral("Winner");
    m_winnerName = m_showsWinner ? first.joinedNames() : QString();
    m_winnerScore = m_showsWinner ? pointsText(first.score) : QString();
    m_individualRows = m_isSurvey ? QVariantList() : rankingRows(game.individualLeaderboard());
    // Team rows only outside a poll, and only when the team mode is anything but individual.
    m_showsTeamScores = !m_isSurvey && game.teamMode() != TeamMode::individual;
    m_teamRows = m_showsTeamScores ? rankingRows(asEntries(game.teamLeaderboard())) : QVariantList();

    const QList<StudentAnswer>& answers = game.answersThisQuestion();
    // A poll with no current question gets no question text and no rows.
    const std::optional<Question> question = m_isSurvey ? game.currentQuestion() : std::nullopt;
    m_hasPollQuestion = question.has_value();
    m_pollQuestion = question ? shownText(question->text) : QString();
    m_pollRows.clear();
    if (question) {
        static const QString kLetters = QStringLiteral("ABCD");
        // With six offered choices only A to D are shown. kLetters holds kPollLetters letters, so
        // kLetters.at(i) stays in range.
        const qsizetype shown = std::min<qsizetype>(offeredChoiceCount(*question), kPollLetters);
        for (qsizetype i = 0; i < shown; ++i) {
            const QString letter = kLetters.at(i);
            // Answers are upper-cased before comparing, so "b" counts for B. An answer that is
            // none of the shown letters counts for no row.
            const auto votes = std::count_if(answers.begin(), answers.end(), [&letter](const StudentAnswer& answer) {
                return answer.value.toUpper() == letter;
            });
            m_pollRows.append(QVariantMap{{QStringLiteral("letter"), letter},
                                          {QStringLiteral("text"), shownText(question->choices.at(i))},
                                          {QStringLiteral("votes"), votesText(votes)}});
        }
    }
    // Built in both modes, from the size of this question's answer list, e.g. 3 answers and 5
    // admitted students give "3 of 5 students responded. …".
    m_respondedText = QStringLiteral("%1 of %2 students responded. Polls aren't scored, so there's no leaderboard.")
                          .arg(answers.size())
                          .arg(approved.size());
    Q_EMIT contentChanged();
}

void ResultsModel::exportResults()
{
    // Without services or a save panel the click does nothing and shows no alert.
    if (!services() || !m_savePanel) {
        return;
    }
    ControlServices& parts = *services();
    const ResultsExport::Snapshot snapshot =
        ResultsExport::take(parts.game(), parts.network().approvedStudentRecords(), parts.scheduler().wallNow());

    // The callbacks can run after the screen is gone; self turns null then, and only the report
    // step is skipped.
    QPointer<ResultsModel> self(this);
    DeckManager* library = &parts.library();
    DeckExporter::saveCSV(
        *m_savePanel, snapshot.csv, snapshot.suggestedFileName,
        [self, library, session = snapshot.session](std::optional<QString> path, std::exception_ptr error) {
            // Starts as cancelled, so a panel that ends with neither a path nor an error stays
            // cancelled.
            ResultsExport::CSVOutcome csv;
            if (error) {
                csv = {ResultsExport::CSVOutcome::Kind::failed, {}, describeError(error)};
            } else if (path) {
                csv = {ResultsExport::CSVOutcome::Kind::saved, *path, {}};
            }
            // The session is stored whatever became of the CSV, also when the screen has gone meanwhile.
            library->saveSession(session, [self, csv](std::exception_ptr sessionError) {
                // The report goes only to a model that still exists; the session has already been
                // handed to saveSession either way.
                if (self) {
                    self->report(ResultsExport::reportFor(csv, sessionError ? std::optional(describeError(sessionError))
                                                                            : std::nullopt));
                }
            });
        });
}

void ResultsModel::report(const ResultsExport::Report& report)
{
    // A saved path opens the success alert and an error opens the error alert, so both can show at
    // once. A report with neither changes nothing.
    if (report.savedPath) {
        m_exportPath = report.savedPath;
        Q_EMIT exportPathChanged();
        setShowExportSuccess(true);
    }
    if (report.error) {
        setExportError(report.error);
    }
}

void ResultsModel::newGame()
{
    if (!services()) {
        return;
    }
    // Hosting stops before the engine is reset.
    services()->network().stopServer();
    services()->game().resetForNewGame();
}

void ResultsModel::declineRating()
{
    if (services()) {
        services()->ratings().recordDecline();
    }
    // The card closes even when no services are attached.
    setShowRatingAsk(false);
}

void ResultsModel::openRating()
{
    if (services()) {
        services()->windows().openWindow(QLatin1String(WindowController::kRateTallyhoop));
    }
    setShowRatingAsk(false);
}

void ResultsModel::showInFolder()
{
    if (m_exportPath && services()) {
        services()->reveal(*m_exportPath);
    }
    // The alert closes even when there is no exported path to reveal.
    setShowExportSuccess(false);
}

void ResultsModel::closeExportSuccess()
{
    setShowExportSuccess(false);
}

void ResultsModel::closeExportError()
{
    setExportError(std::nullopt);
}

void ResultsModel::setShowRatingAsk(bool show)
{
    if (show != m_showRatingAsk) {
        m_showRatingAsk = show;
        Q_EMIT showRatingAskChanged();
    }
}

void ResultsModel::setShowExportSuccess(bool show)
{
    if (show != m_showExportSuccess) {
        m_showExportSuccess = show;
        Q_EMIT showExportSuccessChanged();
    }
}

void ResultsModel::setExportError(std::optional<QString> error)
{
    if (error != m_exportError) {
        m_exportError = std::move(error);
        Q_EMIT exportErrorChanged();
    }
}

} // namespace tallyhoop
