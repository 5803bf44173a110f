#pragma once

#include "engine/GameManager.h"
#include "import/DeckExporter.h"
#include "model/GameRules.h"
#include "student/Student.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tallyhoop {

// The results export: the CSV rows, the suggested file name and the stored game session, all taken from one reading
// of the admitted students at the moment of the click, and what the results screen shows for each pair of outcomes.
namespace ResultsExport {

// One row per admitted student, in admission order (not by score). Scores and counts are the engine's, keyed by the
// student's id; a student the engine holds nothing for gets 0, 0, 0.
QList<DeckExporter::ResultRow> rows(const QList<Student>& approved, const GameManager::ScoreTable& scores,
                                    const GameManager::TallyTable& tallies);

// "<deck name, sanitised, or Results> — yyyy-MM-dd.csv" with the local date of the export.
QString suggestedFileName(const std::optional<Deck>& deck, const QDate& localDate);

// The stored record of the game. `newDeckId` stands in for the deck's id when no deck is active.
GameSession session(const GameManager& game, const QList<Student>& approved, const QDateTime& playedAt,
                    const QUuid& newDeckId);

// Everything one export writes, taken at the click: later changes to the engine do not reach it.
struct Snapshot
{
    QString csv;
    QString suggestedFileName;
    GameSession session;
};
Snapshot take(const GameManager& game, const QList<Student>& approved, const QDateTime& now);

// How the CSV step ended.
struct CSVOutcome
{
    enum class Kind
    {
        saved,
        cancelled,
        failed,
    };
    Kind kind = Kind::cancelled;
    QString path;  // with `saved`
    QString error; // with `failed`
};

// What the results screen gets: a saved path for the success alert, an error text for the failure alert, or
// neither (a cancelled panel with the session stored).
struct Report
{
    std::optional<QString> savedPath;
    std::optional<QString> error;

    bool operator==(const Report&) const = default;
};

// `sessionError` is the session write's failure text, nothing when it was stored.
Report reportFor(const CSVOutcome& csv, const std::optional<QString>& sessionError);

} // namespace ResultsExport
} // namespace tallyhoop
