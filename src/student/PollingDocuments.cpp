#include "student/PollingDocuments.h"

#include "engine/GameManager.h"
#include "model/StrictJson.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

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

QString scores(const GameManager* game, const QList<Student>& approved)
{
    if (game && game->selectedGameType() == GameType::survey) {
        return kSurveyScores;
    }
    const auto text = written([game, &approved] {
        struct Row
        {
            const Student* student;
            qint64 score;
        };
        std::vector<Row> rows;
        rows.reserve(size_t(approved.size()));
        for (const Student& student : approved) {
            rows.push_back({&student, game ? game->scores().value(student.id, 0) : 0});
        }
        // Stable, so equal scores keep the order of admission.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.score > b.score; });
        JsonArray leaderboard;
        for (const Row& row : rows) {
            JsonObject entry;
            entry.insert(QStringLiteral("studentId"), row.student->id);
            entry.insert(QStringLiteral("name"), row.student->name);
            entry.insert(QStringLiteral("score"), row.score);
            leaderboard.emplace_back(std::move(entry));
        }
        QString winner;
        JsonArray teamList;
        if (game) {
            const QList<IndividualScoreEntry> board = game->leaderboard();
            if (!board.isEmpty()) {
                winner = board.first().name;
            }
            for (const TeamScoreEntry& team : game->teamLeaderboard()) {
                JsonObject entry;
                entry.insert(QStringLiteral("name"), team.name);
                entry.insert(QStringLiteral("score"), team.score);
                teamList.emplace_back(std::move(entry));
            }
        }
        JsonObject object;
        object.insert(QStringLiteral("leaderboard"), std::move(leaderboard));
        object.insert(QStringLiteral("winner"), winner);
        object.insert(QStringLiteral("teams"), std::move(teamList));
        return JsonValue(std::move(object));
    });
    return text.value_or(ReadEndpointState().scoresJSON);
}

ReadEndpointState build(const GameManager* game, const QList<Student>& approved, const QList<Student>& pending,
                        const QHash<QString, QString>& sessionTokens)
{
    ReadEndpointState state;
    for (const Student& student : approved) {
        state.approvedIds.insert(student.id);
        state.knownIds.insert(student.id);
    }
    for (const Student& student : pending) {
        state.knownIds.insert(student.id);
    }
    state.sessionTokens = sessionTokens;
    state.gamestateJSON = gameState(game);
    state.teamsJSON = teams(game, approved);
    state.scoresJSON = scores(game, approved);
    return state;
}

} // namespace tallyhoop::PollingDocuments
