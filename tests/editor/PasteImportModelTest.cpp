/*
 * Tests PasteImportModel alone: when pasted text enables Continue and hides the placeholder, how
 * the typed deck name becomes the draft's name, and what a failed parse leaves. Each accepted
 * import emits draftReady, which the fixture records together with the parse error as it stood at
 * emission, so a test can tell whether the error was cleared before the draft was handed on. One
 * sample paste is a format the parser rejects for too few rows, the other one it accepts.
 */
#include "editor/PasteImportModel.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// Three tab-separated term/definition pairs, one short of the four the parser asks for.
const QString kThreePairs = QStringLiteral("Mitochondria\tPowerhouse of the cell\nRibosome\tMakes proteins\n"
                                           "Nucleus\tHolds the DNA\n");
// Four pipe-separated rows, each a question, four choices and the letter of the right one.
const QString kFourQuestions = QStringLiteral("What is 2+2? | 3 | 4 | 5 | 6 | B\n"
                                              "What is 3+3? | 6 | 7 | 8 | 9 | A\n"
                                              "What is 4+4? | 6 | 7 | 8 | 9 | C\n"
                                              "What is 5+5? | 10 | 7 | 8 | 9 | A\n");

// The sheet's rules on their own: what "Continue" needs, the name it gives a deck, and what a failure leaves.
class PasteImportModelTest : public ::testing::Test
{
protected:
    PasteImportModelTest()
    {
        // The error is read inside the slot, so it shows the model's state at the moment of
        // emission, not after continueImport returns.
        QObject::connect(&paste, &PasteImportModel::draftReady, [this](const DeckImportCoordinator::Draft& draft) {
            errorWhenHandedOn.append(paste.parseError());
            drafts.append(draft);
        });
    }

    PasteImportModel paste;
    QList<DeckImportCoordinator::Draft> drafts;
    QStringList errorWhenHandedOn;
};

TEST_F(PasteImportModelTest, StartsEmptyUnderTheDefaultName)
{
    EXPECT_EQ(paste.pastedText(), QString());
    EXPECT_EQ(paste.deckName(), QStringLiteral("Pasted Questions"));
    EXPECT_FALSE(paste.canContinue());
    EXPECT_TRUE(paste.showsPlaceholder());
    EXPECT_FALSE(paste.hasParseError());

    // The placeholder holds three example formats; the indices below pick the first numbered
    // question, its starred answer, the blank separator and the two alternatives.
    const QStringList lines = paste.placeholder().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("1. What is the capital of France?"));
    EXPECT_EQ(lines[3], QStringLiteral("C) Paris *"));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("\u2026or one question per line:"));
    EXPECT_EQ(lines[7], QStringLiteral("What is 2+2? | 3 | 4 | 5 | 6 | B"));
    EXPECT_EQ(lines[9], QStringLiteral("\u2026or a Quizlet export (term, tab, definition):"));
    EXPECT_EQ(lines[10], QStringLiteral("Mitochondria\tThe powerhouse of the cell"));
}

TEST_F(PasteImportModelTest, BlanksKeepContinueDisabledAndHideThePlaceholder)
{
    QSignalSpy placeholder(&paste, &PasteImportModel::showsPlaceholderChanged);
    QSignalSpy enabled(&paste, &PasteImportModel::canContinueChanged);
    // Whitespace alone counts as text for the placeholder but not for Continue, so only the
    // placeholder signal fires.
    paste.setPastedText(QStringLiteral(" \n\t\r\n  "));
    EXPECT_FALSE(paste.canContinue());
    EXPECT_FALSE(paste.showsPlaceholder()) << "the editor is not empty";
    EXPECT_EQ(placeholder.size(), 1);
    EXPECT_EQ(enabled.size(), 0);

    // Continue with blank text hands nothing on and sets no error.
    paste.continueImport();
    EXPECT_TRUE(drafts.isEmpty());
    EXPECT_FALSE(paste.hasParseError());

    // A single visible character is enough to enable Continue; the text is parsed only when
    // continueImport runs.
    paste.setPastedText(QStringLiteral(" x"));
    EXPECT_TRUE(paste.canContinue());
    EXPECT_EQ(enabled.size(), 1);
    paste.setPastedText(QString());
    EXPECT_TRUE(paste.showsPlaceholder());
    EXPECT_FALSE(paste.canContinue());
}

TEST_F(PasteImportModelTest, TheDeckName)
{
    // Blank and empty names fall back to the default, and surrounding whitespace and newlines are
    // trimmed from the draft's name.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("   "), QStringLiteral("Pasted Questions")},
        {QString(), QStringLiteral("Pasted Questions")},
        {QStringLiteral("  Arithmetic \n"), QStringLiteral("Arithmetic")},
        {QStringLiteral("Pasted Questions"), QStringLiteral("Pasted Questions")},
    };
    for (const auto& [typed, expected] : cases) {
        paste.setDeckName(typed);
        paste.setPastedText(kFourQuestions);
        paste.continueImport();
        ASSERT_FALSE(drafts.isEmpty()) << typed.toStdString();
        EXPECT_EQ(drafts.takeLast().deck.name, expected) << typed.toStdString();
        // The trimming applies to the draft only; the field is left as typed.
        EXPECT_EQ(paste.deckName(), typed) << "the field keeps what was typed";
    }
}

TEST_F(PasteImportModelTest, AFailedParseStaysUntilTheNextContinue)
{
    paste.setDeckName(QStringLiteral("Cells"));
    paste.setPastedText(kThreePairs);
    paste.continueImport();
    EXPECT_TRUE(drafts.isEmpty());
    // Text and name stay as they were, so the teacher can fix the paste rather than start over.
    EXPECT_EQ(paste.parseError(), QStringLiteral("Found 3 term/definition pairs. At least 4 are needed, because the "
                                                 "other terms become the wrong answers."));
    EXPECT_EQ(paste.pastedText(), kThreePairs);
    EXPECT_EQ(paste.deckName(), QStringLiteral("Cells"));

    // Editing does not clear it.
    paste.setPastedText(kThreePairs + QStringLiteral("Chloroplast\tCatches sunlight\n"));
    // A successful Continue is the only step here that clears the error.
    EXPECT_TRUE(paste.hasParseError());

    paste.continueImport();
    ASSERT_EQ(drafts.size(), 1);
    // One draft was emitted, and the error it saw was already empty.
    EXPECT_EQ(errorWhenHandedOn, QStringList{QString()}) << "cleared before the draft is handed on";
    EXPECT_FALSE(paste.hasParseError());
    EXPECT_EQ(drafts[0].deck.questions.size(), 4);
    EXPECT_EQ(drafts[0].deck.name, QStringLiteral("Cells"));
    // This paste produced a draft that does not ask for close review.
    EXPECT_FALSE(drafts[0].needsCloseReview);
}

TEST_F(PasteImportModelTest, TheTextReachesTheParserAsPasted)
{
    // Blank lines and spaces around the rows: the log counts every character, four leading plus
    // the rows plus three trailing newlines, showing nothing is trimmed before parsing.
    const QString pasted = QStringLiteral("\n\n  ") + kFourQuestions + QStringLiteral("\n\n\n");
    LogCapture log;
    paste.setPastedText(pasted);
    paste.continueImport();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_TRUE(
        log.texts(QStringLiteral("deck")).contains(QStringLiteral("paste import — %1 characters").arg(pasted.size())));
    // The summary names the row format the parser chose and the number of questions it read.
    EXPECT_EQ(drafts[0].summary, QStringLiteral("4 questions read as rows separated by “|”"));
}

TEST_F(PasteImportModelTest, CancelHandsNothingOn)
{
    QSignalSpy dismissed(&paste, &PasteImportModel::dismissed);
    paste.setPastedText(kFourQuestions);
    // Cancel emits dismissed once and no draft, even with a paste that would parse.
    paste.cancel();
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_TRUE(drafts.isEmpty());
}

} // namespace
} // namespace tallyhoop::test
