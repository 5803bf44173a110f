/*
 * Tests the teacher's score-correction sheet over a live quiz: the fixture plays a timed regular
 * quiz with two admitted players, then presents a fresh ScoreSheetModel after raising the game's
 * score-override flag. The tests cover the student picker and when Apply is enabled, which
 * adjustment texts are refused, how accepted adjustments add to a running score and close the
 * sheet, the qint64 range check, and that a correction reaches connected student pages at once
 * instead of waiting for a throttled broadcast.
 */
#include "LiveFixture.h"

#include "control/live/ScoreAdjustment.h"
#include "control/live/ScoreSheetModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tallyhoop;
using namespace tallyhoop::test;
using namespace std::chrono_literals;

namespace {

// The one message every refused adjustment is expected to leave in errorMessage().
const QString kInvalid = QString::fromUtf8(ScoreAdjustment::kInvalidMessage);

class ScoreSheetModelTest : public LiveFixture
{
protected:
    void play()
    {
        openLobbyTimed(GameType::regularQuiz, deckOf(3), std::nullopt);
        ann = admitPlayer(QStringLiteral("Ann"));
        // Bob's name carries a "%1" and markup so the picker rows can show that names are inserted
        // literally, not as format arguments or rich text.
        bob = admitPlayer(QStringLiteral("Bob %1 <i>"));
        startQuestions();
        openSheet();
    }
    void openSheet()
    {
        // apply() and cancel() clear this flag again, which the tests use to tell that the sheet
        // closed; each call builds a new model, so text and error start empty.
        game.setShowScoreOverride(true);
        sheet = std::make_unique<ScoreSheetModel>();
        sheet->setServices(services.get());
        sheet->present();
    }
    // The score a student's page last heard in a "scores" message, or nothing when none came.
    static std::optional<qint64> heardScore(const QStringList& messages, const QString& studentId)
    {
        // Stays empty unless some entry names the student; later messages and later entries
        // overwrite earlier ones, so the last mention wins, and text that is not a JSON object is
        // skipped as not being of type "scores".
        std::optional<qint64> heard;
        for (const QString& text : messages) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() != QStringLiteral("scores")) {
                continue;
            }
            for (const QJsonValue& entry :
                 message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("individuals")).toArray()) {
                if (entry.toObject().value(QStringLiteral("studentId")).toString() == studentId) {
                    heard = entry.toObject().value(QStringLiteral("score")).toInteger();
                }
            }
        }
        return heard;
    }

    Player ann;
    Player bob;
    std::unique_ptr<ScoreSheetModel> sheet;
};

// Row 0 is the placeholder, so index 1 preselects Ann; each row reads "name  (N pts)" with two
// spaces. Apply needs a selected student and any non-empty raw text, and a disabled apply()
// returns false without setting an error.
TEST_F(ScoreSheetModelTest, PickerRowsPreselectTheFirstStudentAndApplyFollowsBothFields)
{
    play();
    game.adjustScore(bob.id, -40);
    EXPECT_EQ(sheet->pickerRows(), QStringList({"— select —", "Ann  (0 pts)", "Bob %1 <i>  (-40 pts)"}));
    EXPECT_EQ(sheet->selectedIndex(), 1);
    EXPECT_EQ(sheet->selectedStudentId(), ann.id);
    EXPECT_FALSE(sheet->canApply()) << "nothing typed";
    sheet->setAdjustmentText(QStringLiteral(" "));
    EXPECT_TRUE(sheet->canApply()) << "the raw text: a blank enables Apply";
    sheet->setSelectedIndex(0);
    EXPECT_FALSE(sheet->canApply()) << "— select — again";
    EXPECT_FALSE(sheet->apply());
    EXPECT_TRUE(sheet->errorMessage().isEmpty()) << "a disabled Apply does nothing";
}

TEST_F(ScoreSheetModelTest, WithoutStudentsOnlyTheEmptyChoiceAndApplyStaysOff)
{
    openLobbyTimed(GameType::regularQuiz, deckOf(2), std::nullopt);
    startQuestions();
    openSheet();
    // With nobody admitted only the placeholder remains, so no student id is selected and even a
    // valid number cannot be applied.
    EXPECT_EQ(sheet->pickerRows(), QStringList({"— select —"}));
    EXPECT_EQ(sheet->selectedStudentId(), QString());
    sheet->setAdjustmentText(QStringLiteral("50"));
    EXPECT_FALSE(sheet->canApply());
}

TEST_F(ScoreSheetModelTest, RefusedTextsShowTheMessageUntilTheSheetCloses)
{
    play();
    // Whitespace only, an inner space, a decimal, a bare sign, two signs, a thousands separator, a
    // word, and twenty digits, which exceed qint64's nineteen-digit maximum.
    for (const char* text : {"  ", "5 0", "5.5", "+", "+-5", "1,000", "fifty", "12345678901234567890"}) {
        SCOPED_TRACE(text);
        sheet->setAdjustmentText(QString::fromUtf8(text));
        EXPECT_FALSE(sheet->apply());
        EXPECT_EQ(sheet->errorMessage(), kInvalid);
        EXPECT_TRUE(game.showScoreOverride()) << "the sheet stays open";
        EXPECT_TRUE(game.scores().isEmpty()) << "nothing changes";
    }
    // Editing the text does not clear the message; only a new presentation does.
    sheet->setAdjustmentText(QStringLiteral("50"));
    EXPECT_EQ(sheet->errorMessage(), kInvalid) << "correcting the text leaves the message";
    EXPECT_TRUE(sheet->apply());
    EXPECT_FALSE(game.showScoreOverride());
    EXPECT_EQ(game.scores().value(ann.id), 50);

    openSheet();
    EXPECT_TRUE(sheet->errorMessage().isEmpty()) << "a new presentation starts clean";
    EXPECT_TRUE(sheet->adjustmentText().isEmpty());
}

TEST_F(ScoreSheetModelTest, AdjustmentsAddAndZeroStillCloses)
{
    play();
    struct Step
    {
        const char* text;
        qint64 expected;
    };
    // Each step adds to Ann's running score: +50 gives 50, -25 gives 25, 50 gives 75, "0" and "+0"
    // leave 75 yet still close the sheet, "007" reads as 7 for 82, and surrounding spaces are
    // trimmed, so "50 " gives 132 and " -25 " gives 107.
    for (const Step& step : {Step{"+50", 50}, Step{"-25", 25}, Step{"50", 75}, Step{"0", 75}, Step{"+0", 75},
                             Step{"007", 82}, Step{"50 ", 132}, Step{" -25 ", 107}}) {
        SCOPED_TRACE(step.text);
        openSheet();
        sheet->setAdjustmentText(QString::fromUtf8(step.text));
        EXPECT_TRUE(sheet->apply());
        EXPECT_EQ(game.scores().value(ann.id), step.expected);
        EXPECT_TRUE(game.scores().contains(ann.id));
        EXPECT_FALSE(game.showScoreOverride());
    }
    openSheet();
    sheet->setAdjustmentText(QStringLiteral("-10"));
    // Cancel closes the sheet and the typed -10 is never applied.
    sheet->cancel();
    EXPECT_FALSE(game.showScoreOverride());
    EXPECT_EQ(game.scores().value(ann.id), 107) << "Cancel changes nothing";
}

TEST_F(ScoreSheetModelTest, AnAdjustmentThatWouldLeaveTheRangeIsRefused)
{
    play();
    // Ann starts 10 below the qint64 maximum, so +11 would overflow and is refused with the score
    // unchanged, while +10 lands exactly on the maximum and is accepted.
    game.adjustScore(ann.id, std::numeric_limits<qint64>::max() - 10);
    openSheet();
    sheet->setAdjustmentText(QStringLiteral("11"));
    EXPECT_FALSE(sheet->apply());
    EXPECT_EQ(sheet->errorMessage(), kInvalid);
    EXPECT_EQ(game.scores().value(ann.id), std::numeric_limits<qint64>::max() - 10);
    EXPECT_TRUE(game.showScoreOverride());

    sheet->setAdjustmentText(QStringLiteral("10"));
    EXPECT_TRUE(sheet->apply());
    EXPECT_EQ(game.scores().value(ann.id), std::numeric_limits<qint64>::max());
}

TEST_F(ScoreSheetModelTest, ACorrectionReachesTheStudentsAtOnceDespiteAThrottledBroadcast)
{
    host();
    openLobbyTimed(GameType::regularQuiz, deckOf(3), std::nullopt);
    ann = admitPlayer(QStringLiteral("Ann"));
    bob = admitPlayer(QStringLiteral("Bob"));
    startQuestions();
    auto annPage = connectStudent(ann);
    auto bobPage = connectStudent(bob);
    ASSERT_TRUE(annPage && bobPage);

    // The first answer's scores go out at once; the second's wait for the throttle.
    answer(ann.id, QStringLiteral("B"));
    scheduler.advance(100ms);
    answer(bob.id, QStringLiteral("B"));
    // Settling both pages here drains what they heard so far, so the next settle() returns only
    // what the correction sent.
    annPage->settle();
    bobPage->settle();

    openSheet();
    // Index 2 is Bob: the placeholder is at 0 and Ann at 1.
    sheet->setSelectedIndex(2);
    sheet->setAdjustmentText(QStringLiteral("-500"));
    ASSERT_TRUE(sheet->apply());
    const qint64 bobScore = game.scores().value(bob.id);
    EXPECT_EQ(heardScore(annPage->settle(), bob.id), bobScore) << "sent now, not after the throttle";
    EXPECT_EQ(heardScore(bobPage->settle(), bob.id), bobScore);

    // Two seconds is past the throttle, so a scores message naming Bob now would mean the pending
    // broadcast still went out.
    scheduler.advance(2s);
    const QStringList later = annPage->settle();
    EXPECT_FALSE(heardScore(later, bob.id).has_value())
        << "the pending broadcast was cancelled: " << later.join(QLatin1Char('\n')).toStdString();
}

} // namespace
