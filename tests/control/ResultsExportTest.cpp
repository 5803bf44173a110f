/*
 * Tests the results export, where ResultsModel saves a CSV through a scripted save panel and
 * writes a JSON session file under the storage root's sessions folder. ResultsExport supplies the
 * suggested name, the session record and the CSV rows. showResults ends the game and builds a
 * fresh model wired to the fixture's services and the panel. The panel's path picks the outcome: a
 * set path saves there, and a reset path cancels. The export finishes after exportResults returns,
 * so tests poll with settleUntil until an alert or the session file appears.
 */
#include "control/ResultsExport.h"
#include "ControlFixture.h"
#include "LibraryTestSupport.h"
#include "ScriptedSavePanel.h"
#include "control/ResultsModel.h"
#include "library/StorageRoot.h"
#include "model/StrictJson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;

class ResultsExportTest : public ControlFixture
{
protected:
    // Ends the game first, then builds a new model, so the model starts from the finished game.
    void showResults()
    {
        game.endGame();
        settle();
        model = std::make_unique<ResultsModel>();
        model->setServices(services.get());
        model->setSavePanel(&panel);
    }

    // Runs one export that ends in an alert.
    void exportOnce()
    {
        // Waits for either alert, so the same helper serves success and failure.
        model->exportResults();
        EXPECT_TRUE(settleUntil([this] { return model->showExportSuccess() || model->showsExportError(); }));
    }

    static QString sessionsFolder() { return storageRoot() + QStringLiteral("/sessions"); }
    // The name is the session id's UUID text plus ".json", so repeated exports of one session hit
    // the same file.
    QString sessionFile() const
    {
        return sessionsFolder() + QLatin1Char('/') + json::uuidText(game.currentGameSessionId()) +
               QStringLiteral(".json");
    }
    // An unreadable or missing file gives an empty object, since fromJson then yields a null
    // document.
    QJsonObject readSession() const { return QJsonDocument::fromJson(readFile(sessionFile())).object(); }

    // The model is declared after the panel, so it is destroyed first and never outlives the panel
    // it points at.
    ScriptedSavePanel panel;
    std::unique_ptr<ResultsModel> model;
};

TEST_F(ResultsExportTest, TheCSVFollowsAdmissionOrderWithQuotedNamesAndNoFinalLineFeed)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    // A comma and embedded quotes exercise CSV quoting; Quiet never answers, so Quiet's total is
    // 0.
    const QString smith = admit(QStringLiteral("Smith, Jo"));
    const QString ace = admit(QStringLiteral("Ann \"Ace\""));
    admit(QStringLiteral("Quiet"));
    startQuestions();
    answer(smith, QStringLiteral("A"));
    answer(ace, QStringLiteral("B"));
    showResults();
    panel.path = home.path() + QStringLiteral("/results.csv");
    exportOnce();

    // Rows keep admission order: the comma makes "Smith, Jo" quoted, Ace's quotes are doubled
    // inside quotes, empty team cells sit between commas, and the last row has no line feed.
    const QByteArray expected = "Name,Team,Score,Correct,Total\n"
                                "\"Smith, Jo\",,0,0,1\n"
                                "\"Ann \"\"Ace\"\"\",," +
                                QByteArray::number(game.scores().value(ace)) +
                                ",1,1\n"
                                "Quiet,,0,0,0";
    // Ace outscores Smith yet comes second, which proves the rows are not sorted by score.
    EXPECT_GT(game.scores().value(ace), 0) << "the higher score stands below the lower one";
    EXPECT_EQ(readFile(*panel.path), expected);
    EXPECT_TRUE(model->showExportSuccess());
    EXPECT_EQ(model->exportFileName(), "results.csv");
    // Exactly one save request, with its prompt, filter and folder option checked.
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests[0].prompt, "Export");
    EXPECT_EQ(panel.requests[0].nameFilters, QStringList{"CSV files (*.csv)"});
    EXPECT_TRUE(panel.requests[0].canCreateFolders);
}

TEST_F(ResultsExportTest, SuggestedNames)
{
    // A fixed date keeps the expected names exact.
    const QDate date(2025, 3, 14);
    struct Case
    {
        std::optional<QString> deck;
        QString expected;
    };
    // Colons and slashes become hyphens, no deck gives "Results", a deck name of only whitespace
    // gives "Untitled", and "///" becomes three hyphens.
    const QList<Case> cases = {
        {QStringLiteral("Unit 3: Cells/Organelles"), QStringLiteral("Unit 3- Cells-Organelles — 2025-03-14.csv")},
        {std::nullopt, QStringLiteral("Results — 2025-03-14.csv")},
        {QStringLiteral("  \t "), QStringLiteral("Untitled — 2025-03-14.csv")},
        {QStringLiteral("///"), QStringLiteral("--- — 2025-03-14.csv")},
    };
    for (const Case& c : cases) {
        const std::optional<Deck> deck = c.deck ? std::optional(deckOf(1, *c.deck)) : std::nullopt;
        EXPECT_EQ(ResultsExport::suggestedFileName(deck, date), c.expected) << c.expected.toStdString();
    }
    // Pins the separator in the expected names to an em dash rather than a hyphen.
    EXPECT_EQ(QStringLiteral(" — ").at(1), QChar(0x2014));
}

TEST_F(ResultsExportTest, TheSixOutcomes)
{
    // Three choices at the panel times whether the session file can be stored gives six cases.
    struct Case
    {
        const char* name;
        enum
        {
            save,
            cancel,
            fail
        } chooser;
        bool sessionFails;
    };
    const QList<Case> cases = {
        {"saved, stored", Case::save, false},          {"cancelled, stored", Case::cancel, false},
        {"failed, stored", Case::fail, false},         {"saved, not stored", Case::save, true},
        {"cancelled, not stored", Case::cancel, true}, {"failed, not stored", Case::fail, true},
    };
    openLobby(GameType::regularQuiz, deckOf(1));
    admit(QStringLiteral("Ann"));
    for (const Case& c : cases) {
        // Each case starts from an empty library folder, so the session file's existence reflects
        // this case alone.
        resetLibraryFolder();
        if (c.sessionFails) {
            // A file where the sessions folder should be: the folder can't be made, whoever runs the test.
            QDir().mkpath(storageRoot());
            ASSERT_TRUE(writeFile(sessionsFolder(), "not a folder"));
        }
        // A plain file; a path under it cannot be created, which makes the CSV write fail.
        const QString blocker = home.path() + QStringLiteral("/blocker");
        ASSERT_TRUE(writeFile(blocker, "x"));
        switch (c.chooser) {
        case Case::save:
            panel.path =
                home.path() + QStringLiteral("/out-") + QString::fromLatin1(c.name).left(5) + QStringLiteral(".csv");
            break;
        case Case::cancel:
            panel.path.reset();
            break;
        case Case::fail:
            panel.path = blocker + QStringLiteral("/results.csv"); // under a file: unwritable
            break;
        }
        // Only the first case has to end the game; later ones are already over, so only a fresh
        // model is built.
        if (game.state() != GameState::gameOver) {
            showResults();
        } else {
            model = std::make_unique<ResultsModel>();
            model->setServices(services.get());
            model->setSavePanel(&panel);
        }
        model->exportResults();
        // A cancel with storable history raises no alert at all, so the wait is on the session
        // file instead.
        if (c.chooser == Case::cancel && !c.sessionFails) {
            ASSERT_TRUE(settleUntil([&] { return QFile::exists(sessionFile()); })) << c.name;
            settle();
            EXPECT_FALSE(model->showExportSuccess()) << c.name;
            EXPECT_FALSE(model->showsExportError()) << c.name;
            EXPECT_FALSE(model->exportPath()) << c.name;
            continue;
        }
        ASSERT_TRUE(settleUntil([&] { return model->showExportSuccess() || model->showsExportError(); })) << c.name;

        // Success needs both the CSV and the session file written.
        const bool success = c.chooser == Case::save && !c.sessionFails;
        EXPECT_EQ(model->showExportSuccess(), success) << c.name;
        EXPECT_EQ(model->exportPath().has_value(), success) << c.name;
        EXPECT_EQ(QFile::exists(sessionFile()), !c.sessionFails) << c.name;
        if (success) {
            EXPECT_EQ(*model->exportPath(), *panel.path);
            continue;
        }
        // Empty when no error is set, so the prefix checks below fail plainly rather than crash.
        const QString error = model->exportError().value_or(QString());
        const QString sessionPrefix = QStringLiteral("The session history couldn't be saved: ");
        switch (c.chooser) {
        case Case::save:
            // The CSV exists but the history failed: one message names both.
            EXPECT_TRUE(error.startsWith("Your CSV was saved, but the session history wasn't: ")) << c.name;
            EXPECT_TRUE(QFile::exists(*panel.path)) << c.name;
            break;
        case Case::cancel:
            EXPECT_TRUE(error.startsWith(sessionPrefix)) << c.name;
            break;
        // The CSV failure fills the first line, and a second line for the session failure appears
        // only when both fail.
        case Case::fail: {
            const QStringList lines = error.split(QLatin1Char('\n'));
            EXPECT_FALSE(lines.first().isEmpty()) << c.name;
            EXPECT_EQ(lines.size(), c.sessionFails ? 2 : 1) << c.name << ": " << error.toStdString();
            if (c.sessionFails) {
                EXPECT_TRUE(lines.last().startsWith(sessionPrefix)) << c.name;
                EXPECT_GT(lines.last().size(), sessionPrefix.size()) << c.name;
            }
            break;
        }
        }
        // Closing clears the error so the next case starts with no alert.
        model->closeExportError();
        EXPECT_FALSE(model->showsExportError()) << c.name;
    }
}

TEST_F(ResultsExportTest, ALaterFailedExportKeepsTheEarlierPath)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    showResults();
    panel.path = home.path() + QStringLiteral("/first.csv");
    model->exportResults();
    ASSERT_TRUE(settleUntil([&] { return model->showExportSuccess(); }));
    model->closeExportSuccess();
    panel.path.reset();
    // The timestamp is taken before the cancelled export; ">=" accepts a rewrite that lands within
    // the clock's resolution.
    const QDateTime written = QFileInfo(sessionFile()).lastModified();
    model->exportResults();
    ASSERT_TRUE(settleUntil([&] { return QFileInfo(sessionFile()).lastModified() >= written; }));
    // The cancelled export leaves the earlier successful path in place, and Show in Folder reveals
    // it.
    EXPECT_EQ(model->exportPath(), home.path() + QStringLiteral("/first.csv"));
    model->showInFolder();
    EXPECT_THAT(revealed, ElementsAre(home.path() + QStringLiteral("/first.csv")));
}

TEST_F(ResultsExportTest, TheStoredSessionReadBack)
{
    openLobby(GameType::regularQuiz, deckOf(1));
    admit(QStringLiteral("Ann"));
    showResults();
    // Type and deck are cleared after the results appear, to see what the stored session falls
    // back to.
    game.setSelectedGameType(std::nullopt);
    panel.path.reset();
    game.setActiveDeck(std::nullopt);

    model->exportResults();
    ASSERT_TRUE(settleUntil([&] { return QFile::exists(sessionFile()); }));
    const QJsonObject first = readSession();
    // Keys are listed in sorted order, as QJsonObject returns them.
    EXPECT_EQ(first.keys(), (QStringList{"deckId", "gameType", "id", "playedAt", "students", "teams"}));
    EXPECT_EQ(first["id"].toString(), json::uuidText(game.currentGameSessionId()));
    EXPECT_EQ(first["gameType"].toString(), "Team Quiz");
    EXPECT_EQ(first["playedAt"].toString(), "2026-01-05T09:00:00Z");
    EXPECT_EQ(first["teams"].toArray(), QJsonArray());
    const QJsonArray students = first["students"].toArray();
    ASSERT_EQ(students.size(), 1);
    // A student without a team has no team key at all, rather than a null one.
    EXPECT_EQ(students[0].toObject().keys(), (QStringList{"correct", "name", "score", "total"})) << "no team key";

    // The same session id writes the same file name again, so the folder still holds one file.
    QFile::remove(sessionFile());
    model->exportResults();
    ASSERT_TRUE(settleUntil([&] { return QFile::exists(sessionFile()); })) << "the same file name again";
    const QJsonObject second = readSession();
    // With no active deck, each export makes up a new deck id.
    EXPECT_NE(second["deckId"].toString(), first["deckId"].toString()) << "a new random deck id per export";
    EXPECT_EQ(QDir(sessionsFolder()).entryList(QDir::Files).size(), 1);
}

TEST_F(ResultsExportTest, ATeamGameStoresTeamsAndEachStudentsTeam)
{
    const Deck deck = deckOf(1, QStringLiteral("Cells"));
    openLobby(GameType::teamQuiz, deck, TeamMode::presetTeams, {"Red", "Blue"});
    // Bob is admitted without a team so the session and rows show the no-team case.
    admit(QStringLiteral("Ann"), QStringLiteral("Blue"));
    admit(QStringLiteral("Bob"));
    showResults();
    // Built directly from the engine, the approved students, the scheduler's wall clock and a
    // fresh id, without the save panel.
    const GameSession session =
        ResultsExport::session(game, network->approvedStudentRecords(), scheduler.wallNow(), QUuid::createUuid());
    EXPECT_EQ(session.deckId, deck.id);
    EXPECT_EQ(session.gameType, GameType::teamQuiz);
    // Teams keep the preset order, and both stay at 0 because only buzzes score in a Team Quiz.
    EXPECT_THAT(session.teams, ElementsAre(TeamResult{"Red", 0}, TeamResult{"Blue", 0}));
    EXPECT_THAT(session.students, ElementsAre(StudentResult{"Ann", QStringLiteral("Blue"), 0, 0, 0},
                                              StudentResult{"Bob", std::nullopt, 0, 0, 0}));
    const QList<DeckExporter::ResultRow> rows =
        ResultsExport::rows(network->approvedStudentRecords(), game.scores(), game.answerTallies());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].team, QString()) << "no team: an empty cell";
}

TEST_F(ResultsExportTest, AJeopardyGamesCountsReachTheCSV)
{
    JeopardyBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Rivers");
    JeopardyCategory category;
    category.id = QUuid::createUuid();
    category.name = QStringLiteral("Africa");
    // Two clues worth 100 and 200.
    for (int row = 1; row <= 2; ++row) {
        JeopardyClue clue;
        clue.id = QUuid::createUuid();
        clue.text = QStringLiteral("Clue %1").arg(row);
        clue.answer = QStringLiteral("Answer");
        clue.points = 100 * row;
        category.clues.append(clue);
    }
    board.categories = {category};
    game.setActiveJeopardyBoard(board);
    openLobby(GameType::jeopardy, deckOf(1));
    const QString ann = admit(QStringLiteral("Ann"));
    game.openJeopardyBoard();
    // The first pass judges Ann right on clue 0 for 100; the second judges her wrong on clue 1,
    // and closing it uses up the board.
    for (const bool right : {true, false}) {
        game.pickClue(0, right ? 0 : 1);
        game.receiveBuzz(ann, std::nullopt);
        // Advancing past the buzz window lets the buzz be judged.
        scheduler.advance(GameManager::kBuzzWindow);
        game.judgeBuzz(right);
        if (!right) {
            game.closeClue();
        }
    }
    ASSERT_EQ(game.state(), GameState::gameOver);
    settle();
    model = std::make_unique<ResultsModel>();
    model->setServices(services.get());
    model->setSavePanel(&panel);
    panel.path = home.path() + QStringLiteral("/rivers.csv");
    model->exportResults();
    ASSERT_TRUE(settleUntil([&] { return model->showExportSuccess(); }));
    // 100 points, 1 correct of 2 answered: the wrong buzz cost nothing and still counts toward the
    // total.
    EXPECT_EQ(readFile(*panel.path), "Name,Team,Score,Correct,Total\nAnn,,100,1,2");
}

} // namespace
} // namespace tallyhoop::test
