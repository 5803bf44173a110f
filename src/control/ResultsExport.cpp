/*
 * Turns a finished game into what the results export writes: CSV rows for the approved students, a
 * suggested file name, and a session record for the history. It then merges the CSV outcome with
 * any session-saving error into one report. take gathers all three from the game manager at one
 * moment, so the CSV and the record hold the same scores.
 */
#include "control/ResultsExport.h"

namespace tallyhoop::ResultsExport {
namespace {

const QString kSessionNotSaved = QStringLiteral("The session history couldn't be saved: ");

DeckExporter::ResultRow rowFor(const Student& student, const GameManager::ScoreTable& scores,
                               const GameManager::TallyTable& tallies)
{
    // A student with no tally gets a default-constructed tally, and one missing from the scores
    // gets 0. Every approved student therefore appears, in the given order.
    const AnswerTally tally = tallies.value(student.id);
    return DeckExporter::ResultRow{student.name, student.teamName.value_or(QString()), scores.value(student.id, 0),
                                   tally.correct, tally.total};
}

} // namespace

QList<DeckExporter::ResultRow> rows(const QList<Student>& approved, const GameManager::ScoreTable& scores,
                                    const GameManager::TallyTable& tallies)
{
    QList<DeckExporter::ResultRow> result;
    result.reserve(approved.size());
    for (const Student& student : approved) {
        result.append(rowFor(student, scores, tallies));
    }
    return result;
}

QString suggestedFileName(const std::optional<Deck>& deck, const QDate& localDate)
{
    // For example, a deck named "Fractions" gives the sanitized name, an em dash, the local date
    // as yyyy-MM-dd and ".csv". With no deck, the base is "Results".
    const QString base = deck ? deck->name : QStringLiteral("Results");
    return DeckExporter::sanitizedFileName(base) + QStringLiteral(" \u2014 ") +
           localDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

GameSession session(const GameManager& game, const QList<Student>& approved, const QDateTime& playedAt,
                    const QUuid& newDeckId)
{
    GameSession record;
    record.id = game.currentGameSessionId();
    // A game with no active deck uses the id take passes in, which is a new random one on each
    // call.
    record.deckId = game.activeDeck() ? game.activeDeck()->id : newDeckId;
    // A game with no type chosen is stored as the buzz-in team game, not as the default quiz.
    record.gameType = game.selectedGameType().value_or(GameType::teamQuiz);
    record.playedAt = playedAt;
    for (const TeamScoreEntry& team : game.teamLeaderboard()) {
        record.teams.append(TeamResult{team.name, team.score});
    }
    for (const Student& student : approved) {
        const DeckExporter::ResultRow row = rowFor(student, game.scores(), game.answerTallies());
        record.students.append(StudentResult{student.name, student.teamName, row.score, row.correct, row.total});
    }
    return record;
}

Snapshot take(const GameManager& game, const QList<Student>& approved, const QDateTime& now)
{
    return Snapshot{DeckExporter::resultsCSV(rows(approved, game.scores(), game.answerTallies())),
                    suggestedFileName(game.activeDeck(), now.toLocalTime().date()),
                    session(game, approved, now, QUuid::createUuid())};
}

Report reportFor(const CSVOutcome& csv, const std::optional<QString>& sessionError)
{
    using Kind = CSVOutcome::Kind;
    // Without a session error, the CSV outcome alone decides: a path on save, an empty report on
    // cancel, the CSV error on failure.
    if (!sessionError) {
        switch (csv.kind) {
        case Kind::saved:
            return Report{csv.path, std::nullopt};
        case Kind::cancelled:
            return Report{};
        case Kind::failed:
            return Report{std::nullopt, csv.error};
        }
    }
    // With a session error, no path is reported even when the CSV was saved. A failed CSV shows
    // both errors on two lines.
    switch (csv.kind) {
    case Kind::saved:
        return Report{std::nullopt,
                      QStringLiteral("Your CSV was saved, but the session history wasn't: ") + *sessionError};
    case Kind::cancelled:
        return Report{std::nullopt, kSessionNotSaved + *sessionError};
    case Kind::failed:
        return Report{std::nullopt, csv.error + QLatin1Char('\n') + kSessionNotSaved + *sessionError};
    }
    return Report{};
}

} // namespace tallyhoop::ResultsExport
