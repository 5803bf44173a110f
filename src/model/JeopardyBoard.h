#pragma once

#include "model/Deck.h"
#include "model/StrictJson.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tallyhoop {

struct JeopardyClue
{
    QUuid id;
    QString text;
    QString answer;
    qint64 points = 100; // any value is kept; the board lint reports values that are not positive
    bool answered = false;
    std::optional<QString> imagePath;
    bool isDailyDouble = false;

    // A clue with a new random id, empty texts, unanswered, no picture, no Daily Double.
    static JeopardyClue blank(qint64 points);

    // True when text and answer are empty after trimming white-space and line breaks and there is no picture (an
    // empty imagePath still counts as a picture).
    bool isBlank() const;

    static JeopardyClue fromJson(const JsonValue& json, const QString& path = {});
    JsonValue toJson() const;

    friend bool operator==(const JeopardyClue& a, const JeopardyClue& b);
};
size_t qHash(const JeopardyClue& clue, size_t seed = 0);

struct JeopardyCategory
{
    QUuid id;
    QString name;
    QList<JeopardyClue> clues; // top row first

    static JeopardyCategory fromJson(const JsonValue& json, const QString& path = {});
    JsonValue toJson() const;

    friend bool operator==(const JeopardyCategory& a, const JeopardyCategory& b);
};
size_t qHash(const JeopardyCategory& category, size_t seed = 0);

struct JeopardyFinalRound
{
    QUuid id;
    QString category;
    QString clue;
    QString answer;
    std::optional<QString> imagePath;

    // True when category, clue and answer are empty after trimming and there is no picture. The engine plays a
    // final round only when it is not empty.
    bool isEmpty() const;

    static JeopardyFinalRound fromJson(const JsonValue& json, const QString& path = {});
    JsonValue toJson() const;

    friend bool operator==(const JeopardyFinalRound& a, const JeopardyFinalRound& b);
};
size_t qHash(const JeopardyFinalRound& finalRound, size_t seed = 0);

// A place on the board: column (category index) and row, both from 0.
struct BoardPosition
{
    int categoryIndex = 0;
    int row = 0;
    friend bool operator==(const BoardPosition&, const BoardPosition&) = default;
};

// One clue taken out by JeopardyBoard::removeRow, with the column it came from (kept by the editor for undo).
struct RemovedClue
{
    int categoryIndex = 0;
    JeopardyClue clue;
    friend bool operator==(const RemovedClue&, const RemovedClue&) = default;
};

// A Jeopardy board. Row r is index r in every category's clue list; columns may have different lengths, values need
// not be positive and Daily Doubles need not be unique — the board lint reports those.
struct JeopardyBoard
{
    QUuid id;
    QString name;
    QDateTime createdAt; // UTC
    QDateTime updatedAt; // UTC
    qint64 schemaVersion = LibrarySchema::kCurrentVersion;
    QList<JeopardyCategory> categories; // left to right
    std::optional<JeopardyFinalRound> finalRound;

    // A new board: one column per name, each with five blank clues worth 100 … 500; new id, both dates `now`,
    // schema version 1, no final round.
    static JeopardyBoard make(const QString& name, const QStringList& categoryNames,
                              const QDateTime& now = QDateTime::currentDateTimeUtc());

    // A copy with new ids everywhere (board, categories, clues, final round), every clue unanswered, both dates
    // `now`, and the given name or, when none, the old name followed by " (copy)".
    JeopardyBoard duplicated(const std::optional<QString>& newName = std::nullopt,
                             const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // The largest clue value on the board; 0 when there is no clue.
    qint64 maxClueValue() const;
    // The longest column's clue count; 1 when there are no categories or all are empty.
    int rowCount() const;
    // The clue at that place; nothing when either index is out of range.
    std::optional<JeopardyClue> clue(int categoryIndex, int row) const;
    int clueCount() const;
    // The value shared by the clue at `row` in every column that has that row; nothing when no column has it or the
    // values differ.
    std::optional<qint64> uniformRowValue(int row) const;
    // The value a new clue at `row` (0 or more) gets: the uniform row value, else the leftmost clue's value in that
    // row, else (row + 1) × 100.
    qint64 defaultValue(int row) const;
    // Every Daily Double, by column then row.
    QList<BoardPosition> dailyDoublePositions() const;
    // The first clue with that id, columns left to right, rows top down.
    std::optional<BoardPosition> position(const QUuid& clueId) const;

    // Appends a column of blank clues (five when the board has no columns, else rowCount()), each worth the row's
    // defaultValue on the board before the column is added.
    void addCategory(const QString& name);
    // Removes the clue at `row` from every column that has it (clues below move up) and returns what was removed in
    // column order; a row no column has changes nothing.
    QList<RemovedClue> removeRow(int row);
    // Fills every short column up to the rowCount() taken before the change, each new clue worth the defaultValue of
    // its row on the board as filled so far.
    void squareUp();
    // Marks the clue with that id as the only Daily Double; nothing (or an unknown id) clears every mark.
    void setDailyDouble(const std::optional<QUuid>& clueId);

    // Reads "schemaVersion" first and throws LibrarySchema::LoadError above version 1; then every other key
    // leniently (defaults: new random ids, "Untitled Board", `now`, createdAt, no categories, no final round). A
    // present key of the wrong type throws DecodingError.
    static JeopardyBoard fromJson(const JsonValue& json, const QDateTime& now = QDateTime::currentDateTimeUtc());
    static JeopardyBoard fromJsonText(QByteArrayView utf8, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Every key; "finalRound" and "imagePath" only when present.
    JsonValue toJson() const;

    // All stored fields; texts under canonical equivalence, dates exactly, lists in order.
    friend bool operator==(const JeopardyBoard& a, const JeopardyBoard& b);
};
size_t qHash(const JeopardyBoard& board, size_t seed = 0);

} // namespace tallyhoop
