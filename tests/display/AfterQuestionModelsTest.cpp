/*
 * Tests the two screens shown after a question. The reveal model turns the engine's correct
 * answers into name-and-points chips and fits as many as will go into one row, with a "+N more"
 * chip for the rest. The between-questions model heads the pause with a question count and lists
 * the leading students with their initials. Pure static helpers are checked with tables of cases.
 * The fixture tests drive a real game through lobby, admissions, answers and reveal, then attach a
 * fresh model with setServices and read what it shows, with time moving only when the fixture's
 * scheduler is advanced.
 */
#include "DisplayFixture.h"
#include "display/BetweenQuestionsModel.h"
#include "display/RevealScreenModel.h"
#include "display/RowListModel.h"

namespace tallyhoop::test {
namespace {

using namespace std::chrono_literals;
using Chip = RevealScreenModel::Chip;

// Builds an answer whose value is "B" when correct and "A" otherwise; isCorrect and pointsAwarded
// are set directly, so the chip cases never depend on how the engine marks answers.
StudentAnswer answerOf(const QString& studentId, bool correct, qint64 points)
{
    StudentAnswer answer;
    answer.studentId = studentId;
    answer.value = correct ? QStringLiteral("B") : QStringLiteral("A");
    answer.isCorrect = correct;
    answer.pointsAwarded = points;
    return answer;
}

// A roster entry holding only an id and a display name.
Student studentOf(const QString& id, const QString& name)
{
    Student student;
    student.id = id;
    student.name = name;
    return student;
}

TEST(RevealChips, OnlyCorrectAnswersWithPointsInTheEnginesOrder)
{
    // S2 appears twice so the lookup between duplicate ids is pinned down: the expected chip below
    // reads "Bob", the first entry, never "Bob again".
    const QList<Student> students{studentOf("S1", "Ann"), studentOf("S2", "Bob"), studentOf("S3", "Cid"),
                                  studentOf("S2", "Bob again")};
    // Each case lists answers in the engine's order and the chips expected from them. A chip needs
    // isCorrect and points above zero, so S1 true with 0, S2 false with 50 and S3 true with -10
    // all drop out, and only S2's 1 point survives.
    const struct
    {
        const char* name;
        QList<StudentAnswer> answers;
        QList<Chip> chips;
    } cases[] = {
        {"none correct", {answerOf("S1", false, 0), answerOf("S2", false, 0)}, {}},
        {"the engine's order, not the roster's",
         {answerOf("S3", true, 700), answerOf("S1", true, 1000)},
         {{"Cid", 700}, {"Ann", 1000}}},
        {"wrong answers and correct ones worth nothing get no chip",
         {answerOf("S1", true, 0), answerOf("S2", false, 50), answerOf("S3", true, -10), answerOf("S2", true, 1)},
         {{"Bob", 1}}},
        {"a student no longer admitted is named by the raw id",
         {answerOf("4F2C-GONE", true, 500)},
         {{"4F2C-GONE", 500}}},
        {"points beyond 32 bits", {answerOf("S1", true, 5'000'000'000)}, {{"Ann", 5'000'000'000}}},
    };
    // chipsFor is static and takes the roster as an argument, so no game is needed. An id missing
    // from the roster becomes the chip's name, and the 5-billion case checks that points stay
    // 64-bit throughout.
    for (const auto& c : cases) {
        EXPECT_EQ(RevealScreenModel::chipsFor(c.answers, students), c.chips) << c.name;
    }
    // pointsText prefixes a plus sign and prints the whole integer with no grouping or shortening.
    EXPECT_EQ(RevealScreenModel::pointsText(5'000'000'000), "+5000000000");
}

TEST(BetweenQuestionsInitials, FirstGraphemeUpperCased)
{
    // Covers a plain letter, a precomposed accent, a letter followed by a combining accent, a
    // joined emoji sequence and the empty name. initialOf must return the whole first grapheme,
    // however many code units it spans, upper-cased.
    const struct
    {
        QString name;
        QString initial;
    } cases[] = {
        {QStringLiteral("ann"), QStringLiteral("A")},
        {QStringLiteral("élodie"), QStringLiteral("É")},
        {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")}, // a letter and its combining accent
        {QStringLiteral("👩‍🔬 Kim"), QStringLiteral("👩‍🔬")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BetweenQuestionsModel::initialOf(c.name), c.initial) << c.name.toStdString();
    }
}

// An empty subclass that gives TEST_F a suite name of its own; all setup comes from
// DisplayFixture.
class AfterQuestionTest : public DisplayFixture
{
};

TEST_F(AfterQuestionTest, ChipsSlideInThreeTenthsAfterTheRevealComesUp)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    const QString ann = admit("Ann");
    const QString bob = admit("Bob");
    const QString cid = admit("Cid");
    startQuestions();
    // Two of the three answers count: Bob's "B" and Cid's lowercase "b" both earn points, while
    // Ann's "A" does not.
    answer(bob, "B");
    answer(ann, "A");
    answer(cid, "b");
    // The model is only created after reveal and settle, so it must pick up an already revealed
    // question when its services are attached.
    game.reveal();
    settle();

    RevealScreenModel reveal;
    reveal.setServices(services.get());
    reveal.setChipRowWidth(1280);
    EXPECT_FALSE(reveal.isSurvey());
    EXPECT_EQ(reveal.questionText(), "Q1");
    // Score deltas stay hidden for 300 ms after the model starts watching. They are still false at
    // 299 ms and true at exactly 300 ms, so the boundary is inclusive.
    EXPECT_FALSE(reveal.showScoreDeltas());
    scheduler.advance(299ms);
    EXPECT_FALSE(reveal.showScoreDeltas());
    scheduler.advance(1ms);
    EXPECT_TRUE(reveal.showScoreDeltas());
    // chipList follows the order in which answers arrived, Bob before Cid, even though Ann was
    // admitted first.
    ASSERT_EQ(reveal.chipList().size(), 2);
    EXPECT_EQ(reveal.chipList().at(0).name, "Bob");
    EXPECT_EQ(reveal.chipList().at(1).name, "Cid");
    EXPECT_EQ(reveal.chips()->rowCount(), 2);
    // Role UserRole + 2 of the chips list model carries each row's formatted points string.
    EXPECT_EQ(reveal.chips()->data(reveal.chips()->index(0), Qt::UserRole + 2).toString(),
              RevealScreenModel::pointsText(reveal.chipList().at(0).points));

    // Bob leaves: his chip keeps its place under his id.
    network->kickStudent(network->approvedStudentRecords().at(1), QStringLiteral("Removed by teacher."));
    // The model rebuilds its chips when the roster changes, with no new reveal. Bob's chip stays
    // first, now named by his id.
    EXPECT_EQ(reveal.chipList().at(0).name, bob);
}

// One row of the fitting table: chip widths in order, the width of the whole row, and the expected
// number of name chips shown, which excludes the more chip.
struct ChipFitCase
{
    const char* name;
    QList<double> widths;
    double rowWidth;
    // The width of the "+N more" chip for N left out.
    double moreWidth;
    qsizetype shown;
};

// Room in a row: the row's width less 40 at each end; 10 between chips, and before the "+N more" chip.
TEST(RevealChips, AsManyWholeChipsAsFitWithRoomForTheRest)
{
    // Traced with 100-wide chips and a 50-wide more chip. A 399 row can't take all three, but two
    // chips plus the more chip need 80 + 2 × 110 + 50 = 350. A 339 row drops to one chip, 80 + 110
    // + 50 = 240. A 230 row shows no name chip. The 600 chip ends the row after two, and the later
    // 60 chip is never moved up past it.
    const ChipFitCase cases[] = {
        {"no chips", {}, 1000, 50, 0},
        {"all fit exactly: 80 + 3 × 100 + 2 × 10", {100, 100, 100}, 400, 50, 3},
        {"one pixel short of the last: the more chip replaces it", {100, 100, 100}, 399, 50, 2},
        {"the more chip itself must fit whole", {100, 100, 100}, 339, 50, 1},
        {"not even one chip beside the more chip", {100, 100, 100}, 230, 50, 0},
        {"a narrow row shows only the more chip", {300}, 200, 50, 0},
        {"a wide chip late in the row stops the row there", {60, 60, 600, 60}, 500, 50, 2},
        {"no room at all", {100}, 0, 50, 0},
    };
    for (const ChipFitCase& c : cases) {
        // The more-chip width is passed as a function of the hidden count, so chipsThatFit can
        // size the more chip for each number of chips it tries.
        EXPECT_EQ(RevealScreenModel::chipsThatFit(c.widths, c.rowWidth, [&](qsizetype) { return c.moreWidth; }),
                  c.shown)
            << c.name;
    }
    // The more chip's width follows its count: fewer left out can mean a narrower chip and one more shown.
    const auto byDigits = [](qsizetype hidden) { return hidden >= 10 ? 90.0 : 60.0; };
    // Ten 100-wide chips in a 250 row: showing one chip hides nine, so the one-digit 60 chip fits
    // exactly at 80 + 100 + 10 + 60.
    EXPECT_EQ(RevealScreenModel::chipsThatFit(QList<double>(10, 100), 80 + 100 + 10 + 60, byDigits), 1);
    // Showing none hides ten, which calls for the 90-wide two-digit chip, filling 80 + 90 exactly.
    EXPECT_EQ(RevealScreenModel::chipsThatFit(QList<double>(10, 100), 80 + 90, byDigits), 0);
}

TEST(RevealChips, ChipsAreAsWideAsTheirWholeNameOrPoints)
{
    // A chip is as wide as the wider of its two lines, so a 13-digit points figure outgrows a
    // two-letter name.
    const double shortName = RevealScreenModel::chipWidth({QStringLiteral("Al"), 1000});
    const double longPoints = RevealScreenModel::chipWidth({QStringLiteral("Al"), 1'000'000'000'000});
    const QString longestName(NetworkManager::kMaxNameLength, u'W');
    const double longName = RevealScreenModel::chipWidth({longestName, 5});
    const double longerName = RevealScreenModel::chipWidth({longestName + u'W', 5});
    EXPECT_GT(longPoints, shortName); // the points are the wider line
    // The longest name a student can give is not cut short: every letter widens its chip.
    EXPECT_GT(longerName, longName);
    // A three-digit hidden count makes a wider more chip than a one-digit count.
    EXPECT_GT(RevealScreenModel::moreChipWidthFor(150), RevealScreenModel::moreChipWidthFor(5));
}

TEST_F(AfterQuestionTest, TwoHundredRightAnswersShowTheChipsThatFitAndCountTheRest)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    QStringList ids;
    for (int i = 0; i < 200; ++i) {
        // Names are zero-padded to three digits, from Student 001 to Student 200.
        ids.append(admit(QStringLiteral("Student %1").arg(i + 1, 3, 10, QLatin1Char('0'))));
    }
    startQuestions();
    for (const QString& id : std::as_const(ids)) {
        answer(id, "B");
    }
    game.reveal();
    settle();
    RevealScreenModel reveal;
    reveal.setServices(services.get());
    // Both widths are set in turn on the same model, so shownChipCount and the chips list model
    // must be recomputed whenever the width changes.
    for (const double width : {1920.0, 1280.0}) {
        SCOPED_TRACE(width);
        reveal.setChipRowWidth(width);
        ASSERT_EQ(reveal.chipList().size(), 200);
        const qsizetype shown = reveal.shownChipCount();
        ASSERT_GT(shown, 0);
        ASSERT_LT(shown, 200);
        EXPECT_EQ(reveal.chips()->rowCount(), shown);
        // The more chip's text counts exactly the chips left out of the list model.
        EXPECT_EQ(reveal.moreChipText(), QStringLiteral("+%1 more").arg(200 - shown));
        // The shown chips and the more chip fit the row whole; one chip more would not have.
        double used = 2 * RevealScreenModel::kRowPadding;
        // This follows the fitting rule: 40 of padding at each end, then each shown chip plus 10
        // of spacing, which also serves as the gap before the more chip.
        for (qsizetype i = 0; i < shown; ++i) {
            used += RevealScreenModel::chipWidth(reveal.chipList().at(i)) + RevealScreenModel::kChipSpacing;
        }
        EXPECT_LE(used + reveal.moreChipWidth(), width);
        // One more chip would leave one fewer hidden, so moreChipWidthFor(200 - shown - 1) is
        // used. Even with that possibly narrower more chip, the row must overflow.
        EXPECT_GT(used + RevealScreenModel::chipWidth(reveal.chipList().at(shown)) + RevealScreenModel::kChipSpacing +
                      RevealScreenModel::moreChipWidthFor(200 - shown - 1),
                  width);
    }
    // Wide enough for everybody: no more chip.
    reveal.setChipRowWidth(100'000);
    // At 100000 every chip fits, and the more text is empty rather than "+0 more".
    EXPECT_EQ(reveal.shownChipCount(), 200);
    EXPECT_EQ(reveal.moreChipText(), "");
}

TEST_F(AfterQuestionTest, SurveyCountsEveryResponseWhateverItsValue)
{
    openLobby(GameType::survey, deckOf(2), std::nullopt);
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    startQuestions();
    RevealScreenModel reveal;
    reveal.setServices(services.get());
    EXPECT_TRUE(reveal.isSurvey());
    EXPECT_EQ(reveal.responsesText(), "0 responses");
    // The response count updates live as answers arrive, before any reveal, and includes values
    // such as "maybe" that match no choice.
    answer(ids[0], "A");
    answer(ids[1], "d");
    answer(ids[2], "E");
    answer(ids[3], "maybe");
    EXPECT_EQ(reveal.responsesText(), "4 responses");
    // A survey builds no chips, even with four responses.
    EXPECT_TRUE(reveal.chipList().isEmpty());
}

TEST_F(AfterQuestionTest, NoQuestionOpenLeavesOnlyTheHeadings)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    RevealScreenModel reveal;
    reveal.setServices(services.get());
    EXPECT_FALSE(reveal.hasQuestion());
    EXPECT_EQ(reveal.questionText(), "");
    EXPECT_EQ(reveal.pictureKey(), "");
    // The 300 ms delay runs even with no question, so the delta flag turns on over an empty chip
    // list.
    scheduler.advance(300ms);
    EXPECT_TRUE(reveal.showScoreDeltas());
    EXPECT_TRUE(reveal.chipList().isEmpty());
}

// Collects column 0, the student's name, from each row.
QStringList namesIn(const RowListModel& rows)
{
    QStringList names;
    for (const QVariantList& row : rows.rows()) {
        names.append(row.at(0).toString());
    }
    return names;
}

TEST_F(AfterQuestionTest, HeaderCountsTheDecksQuestionsOrZero)
{
    // The header shows the 1-based current question index and the active deck's size.
    openLobby(GameType::teamQuiz, deckOf(10));
    startQuestions();
    BetweenQuestionsModel pause;
    pause.setServices(services.get());
    EXPECT_EQ(pause.headerText(), "Question 1 of 10 Complete");

    // After resetForNewGame there is no deck and no current question, which gives 0 of 0.
    game.resetForNewGame();
    BetweenQuestionsModel noDeck;
    noDeck.setServices(services.get());
    EXPECT_EQ(noDeck.headerText(), "Question 0 of 0 Complete");
    openLobby(GameType::regularQuiz, deckOf(6));
    startQuestions();
    // Three reveal-then-next cycles move from question 1 to question 4.
    for (int i = 0; i < 3; ++i) {
        game.reveal();
        game.openNextQuestion();
    }
    ASSERT_EQ(game.currentQuestionIndex(), 4);
    // Clearing the deck mid-game zeroes the total but keeps the index. The noDeck model, attached
    // earlier, follows both changes.
    game.setActiveDeck(std::nullopt);
    EXPECT_EQ(noDeck.headerText(), "Question 4 of 0 Complete");
}

TEST_F(AfterQuestionTest, StandingsShowTheFiveLeadingStudentsByAStableSort)
{
    // Preset teams let admit place every student on Otters, but the standings still list
    // individual students.
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({Team{QUuid::createUuid(), "Falcons", 0, {}}, Team{QUuid::createUuid(), "Otters", 1, {}}});
    openLobby(GameType::teamQuiz, deckOf(3));
    BetweenQuestionsModel pause;
    pause.setServices(services.get());
    EXPECT_EQ(pause.entryRows().rows().size(), 0);

    QStringList ids;
    for (const char* name : {"ann", "Bob", "Cid", "Dee", "élodie", "Fay", "Gus"}) {
        ids.append(admit(QString::fromUtf8(name), QStringLiteral("Otters")));
    }
    // Nobody scored: the first five admitted, all tied for the lead.
    EXPECT_EQ(namesIn(pause.entryRows()), QStringList({"ann", "Bob", "Cid", "Dee", QString::fromUtf8("élodie")}));
    // Column 1 holds the upper-cased initial, so "ann" shows "A".
    EXPECT_EQ(pause.entryRows().rows().at(0).at(1).toString(), "A");
    // Column 3 is the leader flag. With every score at 0, all five shown rows tie for first and
    // each is flagged.
    for (const QVariantList& row : pause.entryRows().rows()) {
        EXPECT_TRUE(row.at(3).toBool()) << row.at(0).toString().toStdString();
    }

    startQuestions();
    // Scores now: Gus 300, Dee and Fay 200, Bob and élodie 100, ann and Cid 0. Fay and élodie are
    // scored before Dee and Bob, so the expected order proves that ties are broken by admission
    // order, not by when points were given.
    game.adjustScore(ids[6], 300);
    game.adjustScore(ids[5], 200);
    game.adjustScore(ids[3], 200);
    game.adjustScore(ids[4], 100);
    game.adjustScore(ids[1], 100);
    // The checks after Dee's extra 100 read through this same reference and expect the updated
    // rows.
    const QList<QVariantList>& rows = pause.entryRows().rows();
    ASSERT_EQ(rows.size(), 5);
    // Equal scores keep admission order: Dee before Fay, Bob before élodie.
    EXPECT_EQ(namesIn(pause.entryRows()), QStringList({"Gus", "Dee", "Fay", "Bob", QString::fromUtf8("élodie")}));
    // Column 2 shows the score as text, and only the row holding the top score is flagged.
    EXPECT_EQ(rows.at(0), QVariantList({"Gus", "G", "300", true}));
    EXPECT_EQ(rows.at(1), QVariantList({"Dee", "D", "200", false}));
    // The fifth row's initial, from "élodie", keeps its accent when upper-cased.
    EXPECT_EQ(rows.at(4).at(1).toString(), QString::fromUtf8("É"));

    // Dee reaches 300 and ties Gus; Dee was admitted earlier and moves to first.
    game.adjustScore(ids[3], 100);
    EXPECT_EQ(namesIn(pause.entryRows()).mid(0, 2), QStringList({"Dee", "Gus"})) << "tied: admission order";
    EXPECT_EQ(rows.at(0).at(3).toBool() && rows.at(1).at(3).toBool(), true) << "a tie at the top: both lead";
    EXPECT_FALSE(rows.at(2).at(3).toBool());
}

} // namespace
} // namespace tallyhoop::test
