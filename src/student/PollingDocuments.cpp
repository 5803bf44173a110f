#include "student/PollingDocuments.h"

#include "engine/GameManager.h"
#include "model/StrictJson.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tallyhoop::PollingDocuments {

namespace {

const QString kSurveyScores = QStringLiteral(R"({"leaderboard":[],"winner":"","teams":[]})");

// The compact text of a document, or nothing when it cannot be written.
std::optional<QString> written(const std::function<JsonValue()>& build)
{
    try {
        return QString::fromUtf8(build().serialized(JsonFormat::compact));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <typename T> JsonValue orNull(const std::optional<T>& value)
{
    return value ? JsonValue(*value) : JsonValue();
}

JsonValue questionObject(const QuestionPayload& payload)
{
    JsonArray choices;
    for (const QString& choice : payload.choices) {
        choices.emplace_back(choice);
    }
    JsonObject object;
    object.insert(QStringLiteral("text"), payload.text);
    object.insert(QStringLiteral("choices"), std::move(choices));
    object.insert(QStringLiteral("timeLimit"), payload.timeLimit);
    object.insert(QStringLiteral("pointValue"), payload.pointValue);
    object.insert(QStringLiteral("gameType"), orNull(payload.gameType));
    object.insert(QStringLiteral("imageURL"), orNull(payload.imageURL));
    object.insert(QStringLiteral("serial"), orNull(payload.serial));
    return object;
}

} // namespace

QString gameState(const GameManager* game)
{
    const auto text = written([game] {
        JsonObject object;
        object.insert(QStringLiteral("state"), game ? gameStateName(game->state()) : QStringLiteral("idle"));
        if (game) {
            if (const auto question = game->currentQuestionPayload()) {
                object.insert(QStringLiteral("question"), questionObject(*question));
            }
        }
        return JsonValue(std::move(object));
    });
    return text.value_or(ReadEndpointState().gamestateJSON);
}

QString teams(const GameManager* game, const QList<Student>& approved)
{
    const auto text = written([game, &approved] {
        QHash<QString, qint64> members;
        for (const Student& student : approved) {
            if (student.teamName) {
                ++members[*student.teamName];
            }
        }
        JsonArray teamList;
        if (game) {
            for (const Team& team : game->teams()) {
                JsonObject entry;
                entry.insert(QStringLiteral("name"), team.name);
                entry.insert(QStringLiteral("count"), members.value(team.name, 0));
                teamList.emplace_back(std::move(entry));
            }
        }
        JsonObject object;
        object.insert(QStringLiteral("teams"), std::move(teamList));
        object.insert(QStringLiteral("mode"), game ? toRaw(game->teamMode()) : QStringLiteral("individual"));
        return JsonValue(std::move(object));
    });
    return text.value_or(ReadEndpointState().teamsJSON);
}

namespace {

// Texts that share their characters are equal without comparing them: a roster copied from the last one does.
bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Whether the two lists hold the same students by id and name (scores and the rest may differ).
bool sameRoster(const QList<Student>& a, const QList<Student>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    if (a.constData() == b.constData()) {
        return true; // the very list seen last time
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a.at(i).id, b.at(i).id) || !sameText(a.at(i).name, b.at(i).name)) {
            return false;
        }
    }
    return true;
}

QByteArray writtenString(const QString& text)
{
    return JsonValue(text).serialized(JsonFormat::compact);
}

// What the leaderboard document is written from, copied on the main thread: the tables are shared, not copied, until
// the engine next changes them.
struct ScoreInputs
{
    bool hasGame = false;
    ScoreTable table;
    QList<Student> approved;
    std::shared_ptr<const std::vector<RosterCache::WrittenStudent>> written;
    QHash<QString, qsizetype> positions;
    QList<TeamScoreEntry> teamBoard;
};

ScoreInputs scoreInputs(const GameManager* game, const QList<Student>& approved, const RosterCache& cache)
{
    ScoreInputs inputs;
    inputs.hasGame = game != nullptr;
    if (game) {
        inputs.table = game->scores();
        inputs.teamBoard = game->teamLeaderboard();
    }
    inputs.approved = approved;
    inputs.written = cache.sharedWritten();
    inputs.positions = cache.positions();
    return inputs;
}

// Written straight as text rather than through a document tree: a whole class's leaderboard is long. Keys come in the
// sorted order the tree would give.
QString writeScores(const ScoreInputs& inputs)
{
    try {
        struct Row
        {
            const Student* student;
            const RosterCache::WrittenStudent* written;
            qint64 score;
        };
        const QList<Student>& approved = inputs.approved;
        const std::vector<RosterCache::WrittenStudent>& written = *inputs.written;
        std::vector<Row> rows;
        rows.reserve(size_t(approved.size()));
        for (qsizetype i = 0; i < approved.size(); ++i) {
            rows.push_back({&approved.at(i), &written.at(static_cast<std::size_t>(i)), 0});
        }
        const ScoreTable& table = inputs.table;
        if (inputs.hasGame && !inputs.positions.isEmpty()) {
            // One walk of the score table with a hashed lookup each, rather than a search of the ordered table for
            // every student.
            for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
                if (const auto at = inputs.positions.constFind(entry.key()); at != inputs.positions.cend()) {
                    rows[static_cast<std::size_t>(*at)].score = entry.value();
                }
            }
        } else if (inputs.hasGame) {
            for (Row& row : rows) {
                row.score = table.value(row.student->id, 0);
            }
        }
        // Stable, so equal scores keep the order of admission (the engine's own leaderboard order).
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.score > b.score; });
        const QList<TeamScoreEntry>& teamBoard = inputs.teamBoard;

        QByteArray text;
        text.reserve(64 + qsizetype(rows.size()) * 96);
        text += R"({"leaderboard":[)";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text += i == 0 ? R"({"name":)" : R"(,{"name":)";
            text += rows[i].written->name;
            text += R"(,"score":)";
            text += QByteArray::number(rows[i].score);
            text += R"(,"studentId":)";
            text += rows[i].written->id;
            text += '}';
        }
        text += R"(],"teams":[)";
        for (qsizetype i = 0; i < teamBoard.size(); ++i) {
            text += i == 0 ? R"({"name":)" : R"(,{"name":)";
            text += JsonValue(teamBoard.at(i).name).serialized(JsonFormat::compact);
            text += R"(,"score":)";
            text += QByteArray::number(teamBoard.at(i).score);
            text += '}';
        }
        // The winner as the engine's leaderboard names it: the first team when there are teams, else the first
        // student.
        QString winner;
        if (inputs.hasGame) {
            if (!teamBoard.isEmpty()) {
                winner = teamBoard.first().name;
            } else if (!rows.empty()) {
                winner = rows.front().student->name;
            }
        }
        text += R"(],"winner":)";
        text += JsonValue(winner).serialized(JsonFormat::compact);
        text += '}';
        return QString::fromUtf8(text);
    } catch (const std::exception&) {
        return ReadEndpointState().scoresJSON.text();
    }
}

// The leaderboard as of now, written when it is first read: the main thread only takes the copies.
DeferredText scores(const GameManager* game, const QList<Student>& approved, const RosterCache& cache)
{
    if (game && game->selectedGameType() == GameType::survey) {
        return kSurveyScores;
    }
    return DeferredText([inputs = scoreInputs(game, approved, cache)] { return writeScores(inputs); });
}

} // namespace

QString scores(const GameManager* game, const QList<Student>& approved)
{
    RosterCache cache;
    return scores(game, approved, {}, cache).text();
}

void RosterCache::update(const QList<Student>& approved, const QList<Student>& pending)
{
    const bool approvedSame = m_filled && sameRoster(approved, m_approved);
    if (approvedSame && sameRoster(pending, m_pending)) {
        return;
    }
    if (!approvedSame) {
        m_approvedIds.clear();
        m_positions.clear();
        auto written = std::make_shared<std::vector<WrittenStudent>>();
        written->reserve(static_cast<std::size_t>(approved.size()));
        for (qsizetype i = 0; i < approved.size(); ++i) {
            const Student& student = approved.at(i);
            m_approvedIds.insert(student.id);
            m_positions.insert(student.id, i);
            written->push_back({writtenString(student.name), writtenString(student.id)});
        }
        m_written = std::move(written);
        if (m_positions.size() != approved.size()) {
            m_positions.clear(); // an id twice: each row looks its score up itself
        }
    }
    m_knownIds = m_approvedIds;
    for (const Student& student : pending) {
        m_knownIds.insert(student.id);
    }
    m_approved = approved;
    m_pending = pending;
    m_filled = true;
}

DeferredText scores(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                    RosterCache& cache)
{
    cache.update(approved, pending);
    return scores(game, approved, std::as_const(cache));
}

ReadEndpointState build(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                        const QHash<QString, QString>& sessionTokens)
{
    RosterCache cache;
    return build(game, approved, pending, sessionTokens, cache);
}

ReadEndpointState build(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                        const QHash<QString, QString>& sessionTokens, RosterCache& cache)
{
    cache.update(approved, pending);
    ReadEndpointState state;
    state.approvedIds = cache.approvedIds();
    state.knownIds = cache.knownIds();
    state.sessionTokens = sessionTokens;
    state.gamestateJSON = gameState(game);
    state.teamsJSON = teams(game, approved);
    state.scoresJSON = scores(game, approved, cache);
    return state;
}

} // namespace tallyhoop::PollingDocuments
