/*
 * Builds the JSON snapshot of a running game that the browser tests read. The helpers in the
 * anonymous namespace turn optionals, student lists, score tables, the board and the final round
 * into JSON values. gameStateReport then reads the game engine and the student service and places
 * each value under a fixed key. An absent value is inserted as JSON null instead of being left
 * out, so every key it inserts is present in every report.
 */
#include "StateReport.h"

#include "engine/GameManager.h"
#include "student/NetworkManager.h"

#include <QJsonArray>

namespace tallyhoop::e2e {

namespace {

// Null rather than a missing key keeps "team" and the buzzer fields present even when they have no
// value.
QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Each student becomes {id, name, team}, in the list's own order; team is null for a student
// without one.
QJsonArray studentList(const QList<Student>& students)
{
    QJsonArray list;
    for (const Student& student : students) {
        QJsonObject entry{{QStringLiteral("id"), student.id}, {QStringLiteral("name"), student.name}};
        entry.insert(QStringLiteral("team"), optionalText(student.teamName));
        list.append(entry);
    }
    return list;
}

// Copies each key and value of the table. QJsonObject keeps its keys sorted, so the table's
// iteration order does not reach the JSON.
QJsonObject scoreMap(const GameManager::ScoreTable& table)
{
    QJsonObject map;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        map.insert(entry.key(), entry.value());
    }
    return map;
}

// Null when there is no final round. Otherwise it reports the stage as its raw value, the
// contenders as an array in their stored order, and the wagers, answers and verdicts as objects
// keyed as in the round.
QJsonValue finalRoundReport(const std::optional<FinalRoundState>& round)
{
    if (!round) {
        return QJsonValue::Null;
    }
    QJsonArray contenders;
    for (const FinalContender& contender : round->contenders) {
        contenders.append(QJsonObject{{QStringLiteral("id"), contender.id},
                                      {QStringLiteral("name"), contender.name},
                                      {QStringLiteral("score"), contender.score},
                                      {QStringLiteral("isTeam"), contender.isTeam}});
    }
    // The three maps are copied the same way, key by key, so a contender absent from a map is also
    // absent from its JSON object.
    QJsonObject wagers;
    for (auto entry = round->wagers.cbegin(); entry != round->wagers.cend(); ++entry) {
        wagers.insert(entry.key(), entry.value());
    }
    QJsonObject answers;
    for (auto entry = round->answers.cbegin(); entry != round->answers.cend(); ++entry) {
        answers.insert(entry.key(), entry.value());
    }
    QJsonObject verdicts;
    for (auto entry = round->verdicts.cbegin(); entry != round->verdicts.cend(); ++entry) {
        verdicts.insert(entry.key(), entry.value());
    }
    return QJsonObject{{QStringLiteral("stage"), finalRoundStageRawValue(round->stage)},
                       {QStringLiteral("contenders"), contenders},
                       {QStringLiteral("wagers"), wagers},
                       {QStringLiteral("answers"), answers},
                       {QStringLiteral("verdicts"), verdicts}};
}

// Null when there is no board. Otherwise it returns an array of categories, each with its name and
// its clues in row order. A clue is reported only by its points, answered flag and Daily Double
// flag; its text and answer do not appear here.
QJsonValue boardReport(const std::optional<JeopardyBoard>& board)
{
    if (!board) {
        return QJsonValue::Null;
    }
    QJsonArray categories;
    for (const JeopardyCategory& category : board->categories) {
        QJsonArray clues;
        for (const JeopardyClue& clue : category.clues) {
            clues.append(QJsonObject{{QStringLiteral("points"), clue.points},
                                     {QStringLiteral("answered"), clue.answered},
                                     {QStringLiteral("isDailyDouble"), clue.isDailyDouble}});
        }
        categories.append(QJsonObject{{QStringLiteral("name"), category.name}, {QStringLiteral("clues"), clues}});
    }
    return categories;
}

} // namespace

// Reads every value fresh from the engine and the service at call time, so each call gives a
// snapshot of that moment.
QJsonObject gameStateReport(const GameManager& game, const NetworkManager& students)
{
    QJsonObject report{{QStringLiteral("state"), gameStateName(game.state())}};
    // A default QJsonValue is null, the same as the explicit nulls used elsewhere, so "gameType"
    // is null until a game type is chosen.
    report.insert(QStringLiteral("gameType"),
                  game.selectedGameType() ? QJsonValue(toRaw(*game.selectedGameType())) : QJsonValue());
    report.insert(QStringLiteral("pin"), game.currentPIN());
    // The port is null while the service has no port, for example before its server starts.
    report.insert(QStringLiteral("port"),
                  students.serverPort() ? QJsonValue(*students.serverPort()) : QJsonValue(QJsonValue::Null));
    report.insert(QStringLiteral("serverRunning"), students.serverRunning());
    report.insert(QStringLiteral("rosterLocked"), game.rosterLocked());
    report.insert(QStringLiteral("questionIndex"), game.currentQuestionIndex());
    report.insert(QStringLiteral("questionSerial"), game.questionSerial());
    report.insert(QStringLiteral("timerSecondsRemaining"), game.timerSecondsRemaining());
    report.insert(QStringLiteral("pending"), studentList(students.pendingStudents()));
    report.insert(QStringLiteral("approved"), studentList(students.approvedStudentRecords()));
    report.insert(QStringLiteral("connectedCount"), students.connectedCount());
    report.insert(QStringLiteral("activeStudents"), students.activeStudentCount());
    report.insert(QStringLiteral("scores"), scoreMap(game.scores()));
    report.insert(QStringLiteral("teamScores"), scoreMap(game.teamScores()));

    // Each tally key maps to an object {correct, total}.
    QJsonObject tallies;
    for (auto entry = game.answerTallies().cbegin(); entry != game.answerTallies().cend(); ++entry) {
        tallies.insert(entry.key(), QJsonObject{{QStringLiteral("correct"), entry.value().correct},
                                                {QStringLiteral("total"), entry.value().total}});
    }
    report.insert(QStringLiteral("tallies"), tallies);

    // The answers given to the current question, in the order the engine lists them, each with the
    // points it awarded.
    QJsonArray answers;
    for (const StudentAnswer& answer : game.answersThisQuestion()) {
        answers.append(QJsonObject{{QStringLiteral("studentId"), answer.studentId},
                                   {QStringLiteral("value"), answer.value},
                                   {QStringLiteral("isCorrect"), answer.isCorrect},
                                   {QStringLiteral("points"), answer.pointsAwarded}});
    }
    report.insert(QStringLiteral("answers"), answers);

    QJsonArray leaderboard;
    for (const IndividualScoreEntry& entry : game.individualLeaderboard()) {
        leaderboard.append(QJsonObject{{QStringLiteral("studentId"), entry.studentId},
                                       {QStringLiteral("name"), entry.name},
                                       {QStringLiteral("score"), entry.score}});
    }
    report.insert(QStringLiteral("leaderboard"), leaderboard);
    QJsonArray teamLeaderboard;
    for (const TeamScoreEntry& entry : game.teamLeaderboard()) {
        teamLeaderboard.append(
            QJsonObject{{QStringLiteral("name"), entry.name}, {QStringLiteral("score"), entry.score}});
    }
    report.insert(QStringLiteral("teamLeaderboard"), teamLeaderboard);

    report.insert(QStringLiteral("activeBuzzerId"), optionalText(game.activeBuzzerId()));
    report.insert(QStringLiteral("activeBuzzerName"), optionalText(game.activeBuzzerName()));
    // The active clue is reported in full, including its answer, with its category as text or
    // null.
    if (const auto& clue = game.activeJeopardyClue()) {
        report.insert(QStringLiteral("clue"),
                      QJsonObject{{QStringLiteral("category"), optionalText(game.activeJeopardyCategory())},
                                  {QStringLiteral("text"), clue->text},
                                  {QStringLiteral("answer"), clue->answer},
                                  {QStringLiteral("points"), clue->points}});
    } else {
        report.insert(QStringLiteral("clue"), QJsonValue::Null);
    }
    report.insert(QStringLiteral("activeWager"),
                  game.activeWager() ? QJsonValue(*game.activeWager()) : QJsonValue(QJsonValue::Null));
    // The pending Daily Double is given by both its grid position (category and clue index) and
    // its category name and points, or null when none is pending.
    if (const auto& pending = game.pendingDailyDouble()) {
        report.insert(QStringLiteral("pendingDailyDouble"),
                      QJsonObject{{QStringLiteral("categoryIndex"), pending->categoryIndex},
                                  {QStringLiteral("clueIndex"), pending->clueIndex},
                                  {QStringLiteral("category"), pending->category},
                                  {QStringLiteral("points"), pending->points}});
    } else {
        report.insert(QStringLiteral("pendingDailyDouble"), QJsonValue::Null);
    }
    report.insert(QStringLiteral("board"), boardReport(game.activeJeopardyBoard()));
    report.insert(QStringLiteral("finalRound"), finalRoundReport(game.finalRound()));
    return report;
}

} // namespace tallyhoop::e2e
