/*
 * Holds the clue, category, final-round and board records and the board's query and editing
 * methods. Each record lists its JSON keys once in a jsonFields table, which readRecord and
 * writeRecord use in both directions. Records are read with MissingKeys::keepDefault, so absent
 * keys keep the struct defaults and an absent id becomes a new random one. Equality and hashing
 * both go through textEquals/textHash and walk nested lists in order, so equal records hash alike.
 * addCategory and squareUp take new clue values from defaultValue, so a new clue's value depends
 * on what the other columns already hold in that row.
 */
#include "model/JeopardyBoard.h"

#include "model/Deck.h"
#include "model/JsonRecord.h"
#include "model/LibraryRecord.h"
#include "model/TextRules.h"
#include "support/SaturatingMath.h"

#include <QHashFunctions>

#include <algorithm>

namespace tallyhoop {

namespace {

// Handed to the shared head fields as the board name used when a file has none.
const QString kUntitledBoard = QStringLiteral("Untitled Board");
// A new board gets five rows per column, and so does the first column added to an empty board; row
// r is worth (r + 1) × kRowValueStep, giving 100 … 500.
constexpr int kNewColumnRows = 5;
constexpr qint64 kRowValueStep = 100;

bool optionalTextEquals(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // When a is empty, the first test has already made sure b is empty too, so *b is only read
    // when both hold text.
    return a.has_value() == b.has_value() && (!a || textEquals(*a, *b));
}

size_t hashOptionalText(const std::optional<QString>& text, size_t seed)
{
    // Mixing the presence flag in first keeps the hash in line with optionalTextEquals, where an
    // absent path and a present one never compare equal.
    seed = qHashMulti(seed, text.has_value());
    return text ? textHash(*text, seed) : seed;
}

} // namespace

// JeopardyClue

JeopardyClue JeopardyClue::blank(qint64 points)
{
    JeopardyClue clue;
    clue.id = QUuid::createUuid();
    clue.points = points;
    return clue;
}

bool JeopardyClue::isBlank() const
{
    // Only the presence of imagePath is checked, not its contents.
    return isBlankText(text) && isBlankText(answer) && !imagePath;
}

auto jsonFields(std::type_identity<JeopardyClue>)
{
    // A clue read without "points" keeps the struct's 100, and one without "id" gets a fresh
    // random id.
    return std::tuple{
        jsonField(u"id", &JeopardyClue::id, kNewRandomId),
        jsonField(u"text", &JeopardyClue::text),
        jsonField(u"answer", &JeopardyClue::answer),
        jsonField(u"points", &JeopardyClue::points),
        jsonField(u"answered", &JeopardyClue::answered),
        jsonField(u"imagePath", &JeopardyClue::imagePath),
        jsonField(u"isDailyDouble", &JeopardyClue::isDailyDouble),
    };
}

JeopardyClue JeopardyClue::fromJson(const JsonValue& json, const QString& path)
{
    return readRecord<JeopardyClue>(json, path, MissingKeys::keepDefault);
}

JsonValue JeopardyClue::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const JeopardyClue& a, const JeopardyClue& b)
{
    return a.id == b.id && textEquals(a.text, b.text) && textEquals(a.answer, b.answer) && a.points == b.points &&
           a.answered == b.answered && optionalTextEquals(a.imagePath, b.imagePath) &&
           a.isDailyDouble == b.isDailyDouble;
}

size_t qHash(const JeopardyClue& clue, size_t seed)
{
    seed = qHashMulti(seed, clue.id);
    seed = textHash(clue.text, seed);
    seed = textHash(clue.answer, seed);
    seed = qHashMulti(seed, clue.points, clue.answered);
    seed = hashOptionalText(clue.imagePath, seed);
    return qHashMulti(seed, clue.isDailyDouble);
}

// JeopardyCategory

auto jsonFields(std::type_identity<JeopardyCategory>)
{
    return std::tuple{
        jsonField(u"id", &JeopardyCategory::id, kNewRandomId),
        jsonField(u"name", &JeopardyCategory::name),
        jsonField(u"clues", &JeopardyCategory::clues),
    };
}

JeopardyCategory JeopardyCategory::fromJson(const JsonValue& json, const QString& path)
{
    return readRecord<JeopardyCategory>(json, path, MissingKeys::keepDefault);
}

JsonValue JeopardyCategory::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const JeopardyCategory& a, const JeopardyCategory& b)
{
    return a.id == b.id && textEquals(a.name, b.name) && a.clues == b.clues;
}

size_t qHash(const JeopardyCategory& category, size_t seed)
{
    seed = qHashMulti(seed, category.id);
    seed = textHash(category.name, seed);
    // Mixing in the count ties list boundaries into the hash, so the same clues split differently
    // between categories hash differently.
    seed = qHashMulti(seed, category.clues.size());
    for (const JeopardyClue& clue : category.clues) {
        seed = qHash(clue, seed);
    }
    return seed;
}

// JeopardyFinalRound

bool JeopardyFinalRound::isEmpty() const
{
    return isBlankText(category) && isBlankText(clue) && isBlankText(answer) && !imagePath;
}

auto jsonFields(std::type_identity<JeopardyFinalRound>)
{
    return std::tuple{
        jsonField(u"id", &JeopardyFinalRound::id, kNewRandomId), jsonField(u"category", &JeopardyFinalRound::category),
        jsonField(u"clue", &JeopardyFinalRound::clue),           jsonField(u"answer", &JeopardyFinalRound::answer),
        jsonField(u"imagePath", &JeopardyFinalRound::imagePath),
    };
}

JeopardyFinalRound JeopardyFinalRound::fromJson(const JsonValue& json, const QString& path)
{
    return readRecord<JeopardyFinalRound>(json, path, MissingKeys::keepDefault);
}

JsonValue JeopardyFinalRound::toJson() const
{
    return writeRecord(*this);
}

bool operator==(const JeopardyFinalRound& a, const JeopardyFinalRound& b)
{
    return a.id == b.id && textEquals(a.category, b.category) && textEquals(a.clue, b.clue) &&
           textEquals(a.answer, b.answer) && optionalTextEquals(a.imagePath, b.imagePath);
}

size_t qHash(const JeopardyFinalRound& finalRound, size_t seed)
{
    seed = qHashMulti(seed, finalRound.id);
    seed = textHash(finalRound.category, seed);
    seed = textHash(finalRound.clue, seed);
    seed = textHash(finalRound.answer, seed);
    return hashOptionalText(finalRound.imagePath, seed);
}

// JeopardyBoard

JeopardyBoard JeopardyBoard::make(const QString& name, const QStringList& categoryNames, const QDateTime& now)
{
    JeopardyBoard board;
    board.id = QUuid::createUuid();
    board.name = name;
    // Both dates hold the same UTC instant, so a new board starts with createdAt == updatedAt.
    board.createdAt = now.toUTC();
    board.updatedAt = board.createdAt;
    board.schemaVersion = LibrarySchema::kCurrentVersion;
    for (const QString& categoryName : categoryNames) {
        JeopardyCategory category;
        category.id = QUuid::createUuid();
        category.name = categoryName;
        for (int row = 0; row < kNewColumnRows; ++row) {
            // Row 0 gets 1 × 100 and row 4 gets 5 × 100.
            category.clues.append(JeopardyClue::blank((row + 1) * kRowValueStep));
        }
        board.categories.append(std::move(category));
    }
    return board;
}

JeopardyBoard JeopardyBoard::duplicated(const std::optional<QString>& newName, const QDateTime& now) const
{
    // Texts, points, pictures, Daily Double marks, schema version and final round all carry over
    // from the full copy; only ids, name, dates and answered flags are reset below.
    JeopardyBoard copy = *this;
    copy.id = QUuid::createUuid();
    // "Quiz" becomes "Quiz (copy)"; a given name, even an empty one, is used as it is.
    copy.name = newName ? *newName : name + QStringLiteral(" (copy)");
    copy.createdAt = now.toUTC();
    copy.updatedAt = copy.createdAt;
    for (JeopardyCategory& category : copy.categories) {
        category.id = QUuid::createUuid();
        for (JeopardyClue& clue : category.clues) {
            clue.id = QUuid::createUuid();
            clue.answered = false;
        }
    }
    if (copy.finalRound) {
        copy.finalRound->id = QUuid::createUuid();
    }
    return copy;
}

qint64 JeopardyBoard::maxClueValue() const
{
    // The optional separates "no clue yet" from real values, so a board whose only clue is worth
    // -50 returns -50, not 0.
    std::optional<qint64> highest;
    for (const JeopardyCategory& category : categories) {
        for (const JeopardyClue& clue : category.clues) {
            highest = highest ? std::max(*highest, clue.points) : clue.points;
        }
    }
    return highest.value_or(0);
}

int JeopardyBoard::rowCount() const
{
    // Starting at 1 makes a board with no categories, or only empty ones, report one row; columns
    // of 5 and 3 clues give 5.
    qsizetype rows = 1;
    for (const JeopardyCategory& category : categories) {
        rows = std::max(rows, category.clues.size());
    }
    return int(rows);
}

std::optional<JeopardyClue> JeopardyBoard::clue(int categoryIndex, int row) const
{
    // Both indices are checked before indexing, and the result is a copy of the clue, not a
    // reference into the board.
    if (categoryIndex < 0 || categoryIndex >= categories.size()) {
        return std::nullopt;
    }
    const QList<JeopardyClue>& clues = categories[categoryIndex].clues;
    if (row < 0 || row >= clues.size()) {
        return std::nullopt;
    }
    return clues[row];
}

int JeopardyBoard::clueCount() const
{
    qsizetype count = 0;
    for (const JeopardyCategory& category : categories) {
        count += category.clues.size();
    }
    return int(count);
}

std::optional<qint64> JeopardyBoard::uniformRowValue(int row) const
{
    if (row < 0) {
        return std::nullopt;
    }
    std::optional<qint64> shared;
    for (const JeopardyCategory& category : categories) {
        // Columns too short for the row are skipped: values 300, 300 and a short column give 300,
        // while 300 and 350 give nothing.
        if (row >= category.clues.size()) {
            continue;
        }
        const qint64 points = category.clues[row].points;
        if (shared && *shared != points) {
            return std::nullopt;
        }
        shared = points;
    }
    return shared;
}

qint64 JeopardyBoard::defaultValue(int row) const
{
    // With row 1 worth 200 in one column and 250 in another, there is no uniform value, so the
    // leftmost clue's 200 is used.
    if (auto uniform = uniformRowValue(row)) {
        return *uniform;
    }
    for (const JeopardyCategory& category : categories) {
        if (row >= 0 && row < category.clues.size()) {
            return category.clues[row].points;
        }
    }
    // Reached only when no column has the row: row 7 gives 800, and the saturating helpers keep a
    // huge row from overflowing.
    return saturatingMul(saturatingAdd(row, 1), kRowValueStep);
}

QList<BoardPosition> JeopardyBoard::dailyDoublePositions() const
{
    QList<BoardPosition> positions;
    for (int c = 0; c < categories.size(); ++c) {
        const QList<JeopardyClue>& clues = categories[c].clues;
        for (int r = 0; r < clues.size(); ++r) {
            // Every marked clue is listed, so a board with several Daily Doubles returns them all.
            if (clues[r].isDailyDouble) {
                positions.append({c, r});
            }
        }
    }
    return positions;
}

std::optional<BoardPosition> JeopardyBoard::position(const QUuid& clueId) const
{
    for (int c = 0; c < categories.size(); ++c) {
        const QList<JeopardyClue>& clues = categories[c].clues;
        for (int r = 0; r < clues.size(); ++r) {
            // A repeated id further right or lower down is never reached.
            if (clues[r].id == clueId) {
                return BoardPosition{c, r};
            }
        }
    }
    return std::nullopt;
}

void JeopardyBoard::addCategory(const QString& name)
{
    // rowCount() would report 1 for an empty board, so the five-row start is handled here instead.
    const int rows = categories.isEmpty() ? kNewColumnRows : rowCount();
    JeopardyCategory category;
    category.id = QUuid::createUuid();
    category.name = name;
    for (int row = 0; row < rows; ++row) {
        // The column is appended only after the loop, so defaultValue sees the board without it.
        category.clues.append(JeopardyClue::blank(defaultValue(row)));
    }
    categories.append(std::move(category));
}

QList<RemovedClue> JeopardyBoard::removeRow(int row)
{
    QList<RemovedClue> removed;
    if (row < 0) {
        return removed;
    }
    for (int c = 0; c < categories.size(); ++c) {
        QList<JeopardyClue>& clues = categories[c].clues;
        // Shorter columns are skipped, so the result can hold fewer entries than there are
        // columns; takeAt moves the clues below up by one.
        if (row < clues.size()) {
            removed.append({c, clues.takeAt(row)});
        }
    }
    return removed;
}

void JeopardyBoard::squareUp()
{
    // Taken once before filling: with columns of 3 and 5, the first gets rows 3 and 4, valued from
    // the second column's clues.
    const int target = rowCount();
    for (JeopardyCategory& category : categories) {
        while (category.clues.size() < target) {
            // Evaluated on the board as filled so far, so columns to the left already count.
            const qint64 points = defaultValue(int(category.clues.size()));
            category.clues.append(JeopardyClue::blank(points));
        }
    }
}

void JeopardyBoard::setDailyDouble(const std::optional<QUuid>& clueId)
{
    for (JeopardyCategory& category : categories) {
        for (JeopardyClue& clue : category.clues) {
            // Every clue is assigned, so any earlier mark is cleared; if two clues share the id,
            // both get marked.
            clue.isDailyDouble = clueId && clue.id == *clueId;
        }
    }
}

auto jsonFields(std::type_identity<JeopardyBoard>)
{
    // The head keys come first in the table, so they are read before "categories" and
    // "finalRound".
    return std::tuple_cat(LibrarySchema::headFields<JeopardyBoard>(kUntitledBoard),
                          std::tuple{jsonField(u"categories", &JeopardyBoard::categories),
                                     jsonField(u"finalRound", &JeopardyBoard::finalRound)});
}

JeopardyBoard JeopardyBoard::fromJson(const JsonValue& json, const QDateTime& now)
{
    return LibrarySchema::readFile<JeopardyBoard>(json, now);
}

JeopardyBoard JeopardyBoard::fromJsonText(QByteArrayView utf8, const QDateTime& now)
{
    // The text is parsed and then read the same way as fromJson.
    return fromJson(JsonValue::parse(utf8), now);
}

JsonValue JeopardyBoard::toJson() const
{
    // finalRound is optional, so a board without one writes no "finalRound" key.
    return writeRecord(*this);
}

bool operator==(const JeopardyBoard& a, const JeopardyBoard& b)
{
    // Two boards without a final round compare equal on that field; a present one is compared
    // through JeopardyFinalRound's operator==.
    return a.id == b.id && textEquals(a.name, b.name) && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt &&
           a.schemaVersion == b.schemaVersion && a.categories == b.categories && a.finalRound == b.finalRound;
}

size_t qHash(const JeopardyBoard& board, size_t seed)
{
    seed = qHashMulti(seed, board.id);
    seed = textHash(board.name, seed);
    // The category count is mixed in before the categories for the same reason as in the category
    // hash.
    seed = qHashMulti(seed, board.createdAt, board.updatedAt, board.schemaVersion, board.categories.size());
    for (const JeopardyCategory& category : board.categories) {
        seed = qHash(category, seed);
    }
    // The presence flag keeps a board without a final round apart from one that has it, in step
    // with operator==.
    seed = qHashMulti(seed, board.finalRound.has_value());
    return board.finalRound ? qHash(*board.finalRound, seed) : seed;
}

} // namespace tallyhoop
