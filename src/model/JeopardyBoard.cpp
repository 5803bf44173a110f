#include "model/JeopardyBoard.h"

#include "model/Deck.h"
#include "model/TextRules.h"
#include "support/SaturatingMath.h"

#include <QHashFunctions>

#include <algorithm>

namespace tallyhoop {

namespace {

const QString kUntitledBoard = QStringLiteral("Untitled Board");
constexpr int kNewColumnRows = 5;
constexpr qint64 kRowValueStep = 100;

bool optionalTextEquals(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || textEquals(*a, *b));
}

size_t hashOptionalText(const std::optional<QString>& text, size_t seed)
{
    seed = qHashMulti(seed, text.has_value());
    return text ? textHash(*text, seed) : seed;
}

void insertOptionalText(JsonObject& object, const QString& key, const std::optional<QString>& text)
{
    if (text) {
        object.insert(key, *text);
    }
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
    return isBlankText(text) && isBlankText(answer) && !imagePath;
}

JeopardyClue JeopardyClue::fromJson(const JsonValue& json, const QString& path)
{
    const JsonObjectReader reader(json, path);
    JeopardyClue clue;
    clue.id = reader.uuid(QStringLiteral("id")).value_or(QUuid::createUuid());
    clue.text = reader.string(QStringLiteral("text")).value_or(QString());
    clue.answer = reader.string(QStringLiteral("answer")).value_or(QString());
    clue.points = reader.int64(QStringLiteral("points")).value_or(100);
    clue.answered = reader.boolean(QStringLiteral("answered")).value_or(false);
    clue.imagePath = reader.string(QStringLiteral("imagePath"));
    clue.isDailyDouble = reader.boolean(QStringLiteral("isDailyDouble")).value_or(false);
    return clue;
}

JsonValue JeopardyClue::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("id"), JsonValue::fromUuid(id));
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("answer"), answer);
    object.insert(QStringLiteral("points"), points);
    object.insert(QStringLiteral("answered"), answered);
    insertOptionalText(object, QStringLiteral("imagePath"), imagePath);
    object.insert(QStringLiteral("isDailyDouble"), isDailyDouble);
    return object;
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

JeopardyCategory JeopardyCategory::fromJson(const JsonValue& json, const QString& path)
{
    const JsonObjectReader reader(json, path);
    JeopardyCategory category;
    category.id = reader.uuid(QStringLiteral("id")).value_or(QUuid::createUuid());
    category.name = reader.string(QStringLiteral("name")).value_or(QString());
    category.clues =
        reader.list<JeopardyClue>(QStringLiteral("clues"), &JeopardyClue::fromJson).value_or(QList<JeopardyClue>());
    return category;
}

JsonValue JeopardyCategory::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("id"), JsonValue::fromUuid(id));
    object.insert(QStringLiteral("name"), name);
    JsonArray clueArray;
    clueArray.reserve(size_t(clues.size()));
    for (const JeopardyClue& clue : clues) {
        clueArray.push_back(clue.toJson());
    }
    object.insert(QStringLiteral("clues"), std::move(clueArray));
    return object;
}

bool operator==(const JeopardyCategory& a, const JeopardyCategory& b)
{
    return a.id == b.id && textEquals(a.name, b.name) && a.clues == b.clues;
}

size_t qHash(const JeopardyCategory& category, size_t seed)
{
    seed = qHashMulti(seed, category.id);
    seed = textHash(category.name, seed);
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

JeopardyFinalRound JeopardyFinalRound::fromJson(const JsonValue& json, const QString& path)
{
    const JsonObjectReader reader(json, path);
    JeopardyFinalRound finalRound;
    finalRound.id = reader.uuid(QStringLiteral("id")).value_or(QUuid::createUuid());
    finalRound.category = reader.string(QStringLiteral("category")).value_or(QString());
    finalRound.clue = reader.string(QStringLiteral("clue")).value_or(QString());
    finalRound.answer = reader.string(QStringLiteral("answer")).value_or(QString());
    finalRound.imagePath = reader.string(QStringLiteral("imagePath"));
    return finalRound;
}

JsonValue JeopardyFinalRound::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("id"), JsonValue::fromUuid(id));
    object.insert(QStringLiteral("category"), category);
    object.insert(QStringLiteral("clue"), clue);
    object.insert(QStringLiteral("answer"), answer);
    insertOptionalText(object, QStringLiteral("imagePath"), imagePath);
    return object;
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
    board.createdAt = now.toUTC();
    board.updatedAt = board.createdAt;
    board.schemaVersion = LibrarySchema::kCurrentVersion;
    for (const QString& categoryName : categoryNames) {
        JeopardyCategory category;
        category.id = QUuid::createUuid();
        category.name = categoryName;
        for (int row = 0; row < kNewColumnRows; ++row) {
            category.clues.append(JeopardyClue::blank((row + 1) * kRowValueStep));
        }
        board.categories.append(std::move(category));
    }
    return board;
}

JeopardyBoard JeopardyBoard::duplicated(const std::optional<QString>& newName, const QDateTime& now) const
{
    JeopardyBoard copy = *this;
    copy.id = QUuid::createUuid();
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
    qsizetype rows = 1;
    for (const JeopardyCategory& category : categories) {
        rows = std::max(rows, category.clues.size());
    }
    return int(rows);
}

std::optional<JeopardyClue> JeopardyBoard::clue(int categoryIndex, int row) const
{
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
    if (auto uniform = uniformRowValue(row)) {
        return *uniform;
    }
    for (const JeopardyCategory& category : categories) {
        if (row >= 0 && row < category.clues.size()) {
            return category.clues[row].points;
        }
    }
    return saturatingMul(saturatingAdd(row, 1), kRowValueStep);
}

QList<BoardPosition> JeopardyBoard::dailyDoublePositions() const
{
    QList<BoardPosition> positions;
    for (int c = 0; c < categories.size(); ++c) {
        const QList<JeopardyClue>& clues = categories[c].clues;
        for (int r = 0; r < clues.size(); ++r) {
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
            if (clues[r].id == clueId) {
                return BoardPosition{c, r};
            }
        }
    }
    return std::nullopt;
}

void JeopardyBoard::addCategory(const QString& name)
{
    const int rows = categories.isEmpty() ? kNewColumnRows : rowCount();
    JeopardyCategory category;
    category.id = QUuid::createUuid();
    category.name = name;
    for (int row = 0; row < rows; ++row) {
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
        if (row < clues.size()) {
            removed.append({c, clues.takeAt(row)});
        }
    }
    return removed;
}

void JeopardyBoard::squareUp()
{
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
            clue.isDailyDouble = clueId && clue.id == *clueId;
        }
    }
}

JeopardyBoard JeopardyBoard::fromJson(const JsonValue& json, const QDateTime& now)
{
    const JsonObjectReader reader(json);
    JeopardyBoard board;
    board.schemaVersion = LibrarySchema::readSchemaVersion(reader);
    board.id = reader.uuid(QStringLiteral("id")).value_or(QUuid::createUuid());
    board.name = reader.string(QStringLiteral("name")).value_or(kUntitledBoard);
    board.createdAt = reader.date(QStringLiteral("createdAt")).value_or(now.toUTC());
    board.updatedAt = reader.date(QStringLiteral("updatedAt")).value_or(board.createdAt);
    board.categories = reader.list<JeopardyCategory>(QStringLiteral("categories"), &JeopardyCategory::fromJson)
                           .value_or(QList<JeopardyCategory>());
    if (const JsonValue* finalRound = reader.find(QStringLiteral("finalRound"))) {
        board.finalRound = JeopardyFinalRound::fromJson(*finalRound, reader.pathOf(QStringLiteral("finalRound")));
    }
    return board;
}

JeopardyBoard JeopardyBoard::fromJsonText(QByteArrayView utf8, const QDateTime& now)
{
    return fromJson(JsonValue::parse(utf8), now);
}

JsonValue JeopardyBoard::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("id"), JsonValue::fromUuid(id));
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("createdAt"), JsonValue::fromDate(createdAt));
    object.insert(QStringLiteral("updatedAt"), JsonValue::fromDate(updatedAt));
    object.insert(QStringLiteral("schemaVersion"), schemaVersion);
    JsonArray categoryArray;
    categoryArray.reserve(size_t(categories.size()));
    for (const JeopardyCategory& category : categories) {
        categoryArray.push_back(category.toJson());
    }
    object.insert(QStringLiteral("categories"), std::move(categoryArray));
    if (finalRound) {
        object.insert(QStringLiteral("finalRound"), finalRound->toJson());
    }
    return object;
}

bool operator==(const JeopardyBoard& a, const JeopardyBoard& b)
{
    return a.id == b.id && textEquals(a.name, b.name) && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt &&
           a.schemaVersion == b.schemaVersion && a.categories == b.categories && a.finalRound == b.finalRound;
}

size_t qHash(const JeopardyBoard& board, size_t seed)
{
    seed = qHashMulti(seed, board.id);
    seed = textHash(board.name, seed);
    seed = qHashMulti(seed, board.createdAt, board.updatedAt, board.schemaVersion, board.categories.size());
    for (const JeopardyCategory& category : board.categories) {
        seed = qHash(category, seed);
    }
    seed = qHashMulti(seed, board.finalRound.has_value());
    return board.finalRound ? qHash(*board.finalRound, seed) : seed;
}

} // namespace tallyhoop
