/*
 * Tests DeckEditorModel against the fixture's library. The areas covered are debounced lint and
 * autosave, cut display of huge texts, similarity passes that finish after a newer lint, failed
 * saves and retry, search, selection, a table of keyboard scripts, deletion with undo, shuffling,
 * bulk points, reordering, row display, and export and print. Time passes only through
 * scheduler.advance. Answers from the library's worker and from the PDF maker run only when
 * settleUntil or runPending drains the scheduler. Each test therefore decides exactly when a timer
 * fires and when an answer lands.
 */
#include "DeckEditorFixture.h"
#include "LibraryTestSupport.h"
#include "ScriptedRandomSource.h"
#include "ScriptedSavePanel.h"
#include "TestSupport.h"
#include "model/ShownText.h"

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

// Issue kinds of the report as raw names, in report order, so tests can check them with
// contains().
QStringList kinds(const DeckHealthReport& report)
{
    QStringList names;
    for (const DeckIssue& issue : report.issues) {
        names.append(toRaw(issue.kind));
    }
    return names;
}

// Question texts in deck order, whatever the search shows.
QStringList texts(const DeckEditorModel& editor)
{
    QStringList shown;
    for (const Question& question : editor.deck().questions) {
        shown.append(question.text);
    }
    return shown;
}

// NumberRole of every shown row; during a search these are the deck numbers of the matches, e.g.
// {2, 5}.
QList<int> numbers(const DeckEditorModel& editor)
{
    QList<int> shown;
    auto* rows = editor.rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        shown.append(rows->data(rows->index(row), QuestionListModel::NumberRole).toInt());
    }
    return shown;
}

class DeckEditorModelTest : public ::testing::Test, public DeckEditorFixture
{
protected:
    // Offsets here are rows as shown, which equal deck offsets only with no search active; the
    // list must not be empty.
    void selectOffsets(DeckEditorModel& editor, const QList<int>& offsets)
    {
        // A plain click replaces the selection, so earlier selections never leak in.
        editor.clickRow(offsets.first());
        for (int offset : offsets.mid(1)) {
            // Each further offset is Ctrl-toggled into the selection.
            editor.toggleRow(offset);
        }
    }
};

TEST_F(DeckEditorModelTest, OpeningSelectsTheFirstQuestionAndLintsAtOnce)
{
    Deck deck = deckOf(2);
    // With no name, the lint run at opening must already report deckNameEmpty, before any time is
    // advanced.
    deck.name.clear();
    auto editor = open(deck);
    EXPECT_EQ(editor->selection(), QSet<QUuid>{deck.questions[0].id});
    EXPECT_EQ(editor->detailPane(), QStringLiteral("question"));
    EXPECT_TRUE(kinds(editor->report()).contains(QStringLiteral("deckNameEmpty")));
    // Opening is not an edit, so the status reads Saved before anything has been written.
    EXPECT_EQ(editor->saveStatus(), QStringLiteral("Saved"));
    EXPECT_EQ(editor->footerCount(), QStringLiteral("2 questions"));

    // With no questions there is nothing to select, so the detail pane shows "none".
    auto empty = open(deckOf(0));
    EXPECT_TRUE(empty->selection().isEmpty());
    EXPECT_EQ(empty->detailPane(), QStringLiteral("none"));
    EXPECT_TRUE(empty->isEmptyDeck());
    EXPECT_EQ(empty->footerCount(), QStringLiteral("0 questions"));
    // One question gives the singular footer.
    EXPECT_EQ(open(deckOf(1))->footerCount(), QStringLiteral("1 question"));
}

TEST_F(DeckEditorModelTest, EditsThreeHundredMillisecondsApartGiveOneLintAndOneSave)
{
    Deck deck = deckOf(2);
    auto editor = open(deck);
    QSignalSpy listChanges(library.get(), &DeckManager::decksChanged);

    editor->questionEditor()->setText(QStringLiteral("What is first?"));
    // Timeline: the text edit is at 0 ms and the name edit at 300 ms. Lint is due 350 ms after the
    // last edit (650 ms) and the save 600 ms after it (900 ms), so the second edit restarts both
    // timers.
    scheduler.advance(300ms);
    editor->setDeckName(QString());
    EXPECT_EQ(editor->saveStatus(), QStringLiteral("Saving…"));

    // At 649 ms the lint is still 1 ms away.
    scheduler.advance(349ms);
    EXPECT_FALSE(kinds(editor->report()).contains(QStringLiteral("deckNameEmpty"))) << "no lint before 350 ms";
    scheduler.advance(1ms);
    EXPECT_TRUE(kinds(editor->report()).contains(QStringLiteral("deckNameEmpty")));

    // At 899 ms the save is 1 ms away; the real-time wait of 100 ms shows that no file appears
    // early.
    scheduler.advance(249ms);
    EXPECT_FALSE(waitUntil([&] { return fileDeck(deck.id).has_value(); }, 100ms)) << "no save before 600 ms";
    // At 900 ms the save goes to the library's worker, and settling delivers its answer.
    scheduler.advance(1ms);
    ASSERT_TRUE(settleUntil([&] { return !editor->isDirty(); }));
    // decksChanged fires once per save, so one signal means both edits were saved together.
    EXPECT_EQ(listChanges.count(), 1) << "one save for the burst";
    EXPECT_EQ(editor->saveStatus(), QStringLiteral("Saved"));
    const auto saved = fileDeck(deck.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QString());
    EXPECT_EQ(saved->questions[0].text, QStringLiteral("What is first?"));
}

TEST_F(DeckEditorModelTest, TextsTooLongToLayOutAreShownCutAndKeptWhole)
{
    // Ten million letters without a space: a field or a row laying them out holds the main thread for minutes.
    const QString huge(10'000'000, QLatin1Char('x'));
    Deck deck = deckOf(2);
    // The same huge text goes into the question and into choice 1, so the test covers both the
    // text field and a choice field.
    deck.questions[0].text = huge;
    deck.questions[0].choices[1] = huge;
    auto editor = open(deck);
    QuestionEditorModel& form = *editor->questionEditor();

    // Row and form both get the cut form from shownText, never the whole string.
    EXPECT_EQ(editor->rows()->data(editor->rows()->index(0), QuestionListModel::QuestionLineRole).toString(),
              shownText(huge));
    EXPECT_EQ(form.text(), shownText(huge));
    EXPECT_EQ(form.choices()[1], shownText(huge));
    // A short choice beside a huge one is passed through unchanged.
    EXPECT_EQ(form.choices()[0], deck.questions[0].choices[0]);
    EXPECT_FALSE(form.textEditable());
    // Editability is decided per field: only choice 1 is read-only.
    EXPECT_EQ(form.choicesEditable(), (QVariantList{true, false, true, true}));
    EXPECT_TRUE(form.hasLongText());

    // The field hands back the cut text it was given, and a read-only field can't be typed into: neither is an edit.
    form.setText(shownText(huge));
    // Because the text field is read-only, typing into it is ignored.
    form.setText(QStringLiteral("typed"));
    // Handing back the cut text is not taken as replacing the whole text with it.
    form.setChoice(1, shownText(huge));
    form.setChoice(0, QStringLiteral("Still editable"));
    form.setPoints(200);
    // At least a second past the lint delay, which is also past the 600 ms save delay used
    // elsewhere.
    scheduler.advance(DeckEditorModel::kLintDelay + 1s);
    ASSERT_TRUE(settleUntil([&] { return !editor->isDirty(); }));
    const auto saved = fileDeck(deck.id);
    ASSERT_TRUE(saved);
    // Compared by size first, so a mismatch shows two lengths rather than a ten-million-letter
    // dump.
    EXPECT_EQ(saved->questions[0].text.size(), huge.size());
    EXPECT_EQ(saved->questions[0].text, huge);
    EXPECT_EQ(saved->questions[0].choices[1], huge);
    // The editable choice and the points are real edits and are saved beside the untouched huge
    // texts.
    EXPECT_EQ(saved->questions[0].choices[0], QStringLiteral("Still editable"));
    EXPECT_EQ(saved->questions[0].points, 200);

    // A short question is edited as ever, and a text typed past the length stays editable while it is shown.
    editor->clickRow(1);
    // Question 2 has short texts, so its fields are editable.
    EXPECT_TRUE(form.textEditable());
    EXPECT_FALSE(form.hasLongText());
    // One character past the cut length.
    const QString typed = QString(kShownTextLength + 1, QLatin1Char('y'));
    form.setText(typed);
    // Editability was fixed when the question was shown, so the field stays editable, shows the
    // text whole and stores it whole.
    EXPECT_TRUE(form.textEditable());
    EXPECT_EQ(form.text(), typed);
    EXPECT_EQ(editor->deck().questions[1].text, typed);
}

TEST_F(DeckEditorModelTest, SimilarityFindingsMergeButNeverReplaceANewerLint)
{
    Deck deck = deckOf(1);
    deck.questions[0].choices = {"The mitochondria", "The mitochondrion", "Ribosome", "Wall"};
    // Held from the start, so the similarity pass started by the opening lint blocks inside
    // cosineDistance.
    auto embedding = std::make_shared<FakeEmbedding>(true);
    auto editor = open(deck, [embedding] { return embedding; });

    // The pass of the opening lint is held; meanwhile the choices become too short to compare.
    editor->questionEditor()->setChoice(0, QStringLiteral("Mito"));
    // Both similar choices are replaced while the old pass is still blocked.
    editor->questionEditor()->setChoice(1, QStringLiteral("Ribo"));
    // The newer lint runs at 350 ms, before the old pass has any answer.
    scheduler.advance(350ms);
    // Only now does the old pass finish; its answer waits in the scheduler until runPending below.
    embedding->release();
    DeckEditorModel::waitForSimilarityPasses();
    scheduler.runPending();
    EXPECT_FALSE(kinds(editor->report()).contains(QStringLiteral("similarChoices")))
        << "the older pass's finding came after a newer lint";

    // A pass that is still the newest adds its findings, ordered by severity, and the row shows them.
    editor->questionEditor()->setChoice(0, QStringLiteral("The mitochondria"));
    // The similar pair comes back; release() left the flag cleared, so this pass does not block.
    editor->questionEditor()->setChoice(1, QStringLiteral("The mitochondrion"));
    scheduler.advance(350ms);
    DeckEditorModel::waitForSimilarityPasses();
    scheduler.runPending();
    EXPECT_TRUE(kinds(editor->report()).contains(QStringLiteral("similarChoices")));
    // Both the row's severity and the form's tint take the new suggestion-level finding.
    EXPECT_EQ(editor->rows()->data(editor->rows()->index(0), QuestionListModel::SeverityRole).toInt(),
              static_cast<int>(IssueSeverity::suggestion));
    EXPECT_EQ(editor->questionEditor()->issueTint(), static_cast<int>(IssueSeverity::suggestion));
}

TEST_F(DeckEditorModelTest, FailedSaveShowsTheBannerUntilTryAgainSucceeds)
{
    Deck deck = deckOf(1);
    auto editor = open(deck);
    QSignalSpy dismissals(editor.get(), &DeckEditorModel::dismissRequested);
    // Broken after opening, so only the save below fails.
    breakDecksFolder();

    editor->setSubject(QStringLiteral("Space"));
    // 600 ms after the edit the autosave starts and then fails.
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return editor->hasSaveError(); }));
    EXPECT_EQ(editor->saveStatus(), QStringLiteral("Not saved"));
    // A symbol name, compared as a plain string.
    EXPECT_EQ(editor->saveStatusSymbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_TRUE(editor->isDirty());
    // A failed save keeps the deck dirty and gives a non-empty error text.
    EXPECT_FALSE(editor->saveError().isEmpty());

    // Done makes another save attempt, which also fails; the library never lists the deck.
    editor->done();
    ASSERT_TRUE(settleUntil([&] { return library->decks().isEmpty() && editor->hasSaveError(); }));
    // Always times out: it only gives real time for any late answer before posted work is run and
    // dismissals are counted.
    waitUntil([] { return false; }, 50ms);
    scheduler.runPending();
    EXPECT_EQ(dismissals.count(), 0) << "a failed save keeps the editor open";
    EXPECT_EQ(editor->deck().subject, QStringLiteral("Space")) << "the edit is kept";

    mendDecksFolder();
    // Retrying starts a save right away, without a new edit or timer.
    editor->tryAgain();
    ASSERT_TRUE(settleUntil([&] { return !editor->hasSaveError(); }));
    EXPECT_EQ(editor->saveStatus(), QStringLiteral("Saved"));
    EXPECT_EQ(fileDeck(deck.id)->subject, QStringLiteral("Space"));

    editor->done();
    // With the deck already saved, Done still saves before asking to be dismissed.
    ASSERT_TRUE(settleUntil([&] { return dismissals.count() == 1; })) << "Done saves even without a change";
}

TEST_F(DeckEditorModelTest, ASaveThatLandsAfterANewerEditLeavesTheDeckUnsaved)
{
    Deck deck = deckOf(1);
    auto editor = open(deck);
    editor->setDeckName(QStringLiteral("First"));
    scheduler.advance(600ms); // the save of "First" is now with the library's worker
    // Edited while the first save is in flight.
    editor->setDeckName(QStringLiteral("Second"));

    // The first save's answer has arrived once the library lists the deck.
    ASSERT_TRUE(settleUntil([&] { return !library->decks().isEmpty(); }));
    EXPECT_EQ(library->decks()[0].name, QStringLiteral("First"));
    EXPECT_TRUE(editor->isDirty()) << "\"Second\" is not on disk";
    // That answer is for an older deck, so the editor stays dirty and the "Second" timer keeps the
    // status at "Saving…".
    EXPECT_EQ(editor->saveStatus(), QStringLiteral("Saving…"));

    // 600 ms after "Second", its own save runs.
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return !editor->isDirty(); }));
    EXPECT_EQ(fileDeck(deck.id)->name, QStringLiteral("Second"));
}

TEST_F(DeckEditorModelTest, AnEditorReleasedWithAnAutosavePendingStillWritesIt)
{
    Deck deck = deckOf(1);
    auto editor = open(deck);
    editor->questionEditor()->setText(QStringLiteral("Last words"));
    // Destroyed before its 600 ms autosave timer fires.
    editor.reset();
    EXPECT_EQ(scheduler.pendingTimers(), 0) << "the editor's timers went with it";
    // The pending edit is still written, even though the editor has no timers left.
    ASSERT_TRUE(settleUntil([&] { return fileDeck(deck.id).has_value(); }));
    EXPECT_EQ(fileDeck(deck.id)->questions[0].text, QStringLiteral("Last words"));
}

TEST_F(DeckEditorModelTest, SearchFindsChoicesAndKeepsDeckNumbers)
{
    Deck deck = deckOf(5);
    deck.questions[4].text = QStringLiteral("Capital of France?");
    deck.questions[4].choices[1] = QStringLiteral("Paris");
    // Upper case in a choice of question 2, so the search must ignore case and look at choices
    // too.
    deck.questions[1].choices[2] = QStringLiteral("PARISIAN");
    auto editor = open(deck);

    // Surrounding spaces are trimmed: questions 2 and 5 match, and the rows keep their deck
    // numbers.
    editor->setSearchText(QStringLiteral("  paris "));
    EXPECT_EQ(numbers(*editor), (QList<int>{2, 5}));
    EXPECT_EQ(editor->footerCount(), QStringLiteral("2 of 5"));
    // Reordering is off while a search is active.
    EXPECT_FALSE(editor->canReorder());

    editor->setSearchText(QStringLiteral("   "));
    // Spaces only trim to nothing, so every row shows, but the footer keeps its "N of M" form.
    EXPECT_EQ(numbers(*editor), (QList<int>{1, 2, 3, 4, 5})) << "spaces search nothing";
    EXPECT_EQ(editor->footerCount(), QStringLiteral("5 of 5"));
    EXPECT_FALSE(editor->canReorder()) << "the untrimmed field decides";
    // The drag is ignored; question 1 stays first.
    editor->dragRows(0, 3);
    EXPECT_EQ(texts(*editor)[0], QStringLiteral("Question 1")) << "no reordering while searching";

    editor->setSearchText(QStringLiteral("zebra"));
    EXPECT_TRUE(editor->showsNoMatches());
    EXPECT_EQ(editor->footerCount(), QStringLiteral("0 of 5"));
    editor->clearSearch();
    EXPECT_FALSE(editor->showsNoMatches());
    // Clearing the search brings back the plain count and reordering.
    EXPECT_EQ(editor->footerCount(), QStringLiteral("5 questions"));
    EXPECT_TRUE(editor->canReorder());
}

TEST_F(DeckEditorModelTest, ClicksSelectOneToggleOrRangeOverTheRowsShown)
{
    Deck deck = deckOf(6);
    deck.questions[1].text = QStringLiteral("Moon one");
    deck.questions[3].text = QStringLiteral("Moon two");
    deck.questions[5].text = QStringLiteral("Moon three");
    auto editor = open(deck);
    const auto ids = [&](QList<int> offsets) {
        QSet<QUuid> set;
        for (int offset : offsets)
            set.insert(deck.questions[offset].id);
        return set;
    };

    // The search shows three rows: rows 0, 1, 2 hold offsets 1, 3, 5.
    editor->setSearchText(QStringLiteral("moon"));
    editor->clickRow(0);
    // The range covers shown rows 0..2, so hidden offsets 2 and 4 are left out.
    editor->extendToRow(2);
    EXPECT_EQ(editor->selection(), ids({1, 3, 5})) << "a range of the rows as shown";
    EXPECT_EQ(editor->detailPane(), QStringLiteral("bulk"));
    EXPECT_EQ(editor->bulkTitle(), QStringLiteral("3 questions selected"));
    EXPECT_EQ(editor->deleteSelectedTitle(), QStringLiteral("Delete 3 Questions"));
    // A Ctrl-click on row 1 removes offset 3.
    editor->toggleRow(1);
    EXPECT_EQ(editor->selection(), ids({1, 5}));
    // A plain click on row 2 selects offset 5 alone and shows it in the form.
    editor->clickRow(2);
    EXPECT_EQ(editor->selection(), ids({5}));
    EXPECT_EQ(editor->questionEditor()->text(), QStringLiteral("Moon three"));
}

// The list's keys and clicks as a teacher uses them, on eight questions of which 2, 5 and 7 mention the moon. Steps:
// "click N", "ctrl N", "shift N", "right N" (a click on the row of question N: plain, with Ctrl, with Shift, with the
// right button), "search TEXT", or a key as a shortcut spells it ("Shift+Down"); a page is three rows. After them:
// the questions selected and the one the keys stand on (0: none), by their numbers in the deck as it was opened.
struct ListKeysCase
{
    // Readable case name, turned into the test's name by INSTANTIATE_TEST_SUITE_P below.
    const char* name;
    // Comma-and-space separated script, parsed by the test body.
    const char* steps;
    // Expected selection as deck numbers, in ascending order because the test collects them in
    // deck order.
    QList<int> selected;
    // Expected question under the keys, or 0 when currentRow() is negative.
    int current;
};

// Worked cases: "click 1, PgDown" moves three rows, from question 1 to question 4. "click 8,
// Shift+PgUp" extends from row 7 to row 4, giving 5..8. After "click 3, search moon", question 3
// is hidden, so Down lands on 5, the first shown after it, and Up lands on 2.
const ListKeysCase kListKeysCases[] = {
    {"Down selects only the next question", "click 1, Down", {2}, 2},
    {"Up at the top stays on the first", "click 1, Up", {1}, 1},
    {"Down at the bottom stays on the last", "click 8, Down", {8}, 8},
    {"End reaches the last", "click 4, End", {8}, 8},
    {"Home reaches the first", "click 4, Home", {1}, 1},
    {"Shift+Down extends from the clicked row", "click 2, Shift+Down, Shift+Down", {2, 3, 4}, 4},
    {"Shift+Up back past the anchor turns the range round", "click 4, Shift+Down, Shift+Up, Shift+Up", {3, 4}, 3},
    {"a plain arrow after a range selects one again", "click 2, Shift+Down, Shift+Down, Down", {5}, 5},
    {"Page Down moves by a page", "click 1, PgDown", {4}, 4},
    {"Page Down stops at the last", "click 1, PgDown, PgDown, PgDown", {8}, 8},
    {"Shift+Page Up extends by a page", "click 8, Shift+PgUp", {5, 6, 7, 8}, 5},
    {"Shift+End keeps a Shift-click's anchor", "click 2, shift 4, Shift+End", {2, 3, 4, 5, 6, 7, 8}, 8},
    {"Shift+Home from the anchor", "click 3, Shift+Home", {1, 2, 3}, 1},
    {"Down goes on from a Ctrl-clicked row", "click 1, ctrl 5, Down", {6}, 6},
    {"Shift+Down after a Ctrl-click ranges from it", "click 1, ctrl 5, Shift+Down", {5, 6}, 6},
    {"a search: Down goes to the next row shown", "search moon, click 2, Down", {5}, 5},
    {"a search: End is the last row shown", "search moon, click 2, End", {7}, 7},
    {"a search: Shift ranges over the rows shown", "search moon, click 2, Shift+Down, Shift+Down", {2, 5, 7}, 7},
    {"a search that hides the current question: Down reaches the next shown after it",
     "click 3, search moon, Down",
     {5},
     5},
    {"a search that hides the current question: Up reaches the one shown before it",
     "click 3, search moon, Up",
     {2},
     2},
    {"a search that hides the anchor: Shift ranges from the row reached", "click 3, search moon, Shift+Down", {5}, 5},
    {"Delete deletes the selected question and selects nothing", "click 3, Delete", {}, 0},
    {"after a deletion Down selects the question that took its place", "click 3, Delete, Down", {4}, 4},
    {"after a deletion Up selects the question above it", "click 3, Delete, Up", {2}, 2},
    {"after deleting the last question Down selects the new last", "click 8, Delete, Down", {7}, 7},
    {"Backspace deletes a range", "click 2, Shift+Down, Backspace, Down", {4}, 4},
    {"a right-click outside the selection selects only its row", "click 1, Shift+Down, right 5", {5}, 5},
    {"a right-click inside the selection keeps it and moves the keys there",
     "click 1, Shift+Down, Shift+Down, right 2",
     {1, 2, 3},
     2},
    {"keys held with Ctrl, Alt or Meta are left alone",
     "click 3, Ctrl+Down, Alt+Up, Meta+End, Ctrl+Backspace, Q",
     {3},
     3},
};

// gtest prints a parameter through this, so a failure shows the script rather than raw bytes.
void PrintTo(const ListKeysCase& testCase, std::ostream* out)
{
    *out << testCase.steps;
}

class DeckEditorListKeysTest : public ::testing::TestWithParam<ListKeysCase>, public DeckEditorFixture
{
};

TEST_P(DeckEditorListKeysTest, MovesSelectsAndDeletes)
{
    const ListKeysCase& testCase = GetParam();
    Deck deck = deckOf(8);
    // " moon" is appended rather than replacing the text, so the second word still holds the
    // number.
    for (int number : {2, 5, 7}) {
        deck.questions[number - 1].text += QStringLiteral(" moon");
    }
    auto editor = open(deck);
    // Reads the second word: "Question 5 moon" gives 5. Numbers stay tied to questions after
    // deletions shift the offsets.
    const auto numberOf = [](const Question& question) { return question.text.section(' ', 1, 1).toInt(); };
    // Finds the shown row of a question number through filteredOffsets; a hidden question gives -1
    // and records a failure.
    const auto rowOf = [&](int number) {
        for (int row = 0; row < editor->filteredOffsets().size(); ++row) {
            if (numberOf(editor->deck().questions.at(editor->filteredOffsets().at(row))) == number)
                return row;
        }
        ADD_FAILURE() << "no row shows question " << number;
        return -1;
    };
    const QStringList steps = QString::fromLatin1(testCase.steps).split(QStringLiteral(", "));
    // Steps are matched exactly, so "Ctrl+Backspace" does not count as a deletion.
    const bool deletes = steps.contains(QStringLiteral("Delete")) || steps.contains(QStringLiteral("Backspace"));

    for (const QString& step : steps) {
        // The first word picks a mouse or search step; anything else is read as a key below.
        const QString verb = step.section(' ', 0, 0);
        const QString rest = step.section(' ', 1);
        if (verb == QStringLiteral("search")) {
            editor->setSearchText(rest);
        } else if (verb == QStringLiteral("click")) {
            editor->clickRow(rowOf(rest.toInt()));
        } else if (verb == QStringLiteral("ctrl")) {
            editor->toggleRow(rowOf(rest.toInt()));
        } else if (verb == QStringLiteral("shift")) {
            editor->extendToRow(rowOf(rest.toInt()));
        } else if (verb == QStringLiteral("right")) {
            editor->contextClickRow(rowOf(rest.toInt()));
        } else {
            // Only the first key of the parsed sequence is used; an unknown name stops the case.
            const QKeyCombination key = QKeySequence::fromString(step)[0];
            ASSERT_NE(key.key(), Qt::Key_unknown) << step.toStdString();
            static const QList<Qt::Key> moveKeys{Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                                 Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
            // Only Shift may be held for a key to be plain: "Shift+Down" is plain, "Ctrl+Down" is
            // not.
            const bool plain = (key.keyboardModifiers() & ~Qt::KeyboardModifiers(Qt::ShiftModifier)) == Qt::NoModifier;
            const bool deleteKey = (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) && plain;
            EXPECT_EQ(editor->isDeleteKey(key.key(), key.keyboardModifiers().toInt()), deleteKey)
                << step.toStdString() << ": only Delete and Backspace delete";
            if (deleteKey) {
                // As the view does with a key that deletes.
                editor->deleteSelected();
                continue;
            }
            // The list takes a key only if it is a move key held with at most Shift; 3 is the page
            // size in rows.
            EXPECT_EQ(editor->listKeyPressed(key.key(), key.keyboardModifiers().toInt(), 3),
                      moveKeys.contains(key.key()) && plain)
                << step.toStdString() << ": the list takes only its own keys";
        }
    }

    QList<int> selected;
    // Walks the deck, not the selection set, so the numbers come out in ascending order.
    for (const Question& question : editor->deck().questions) {
        if (editor->selection().contains(question.id))
            selected.append(numberOf(question));
    }
    EXPECT_EQ(selected, testCase.selected);
    const int current = editor->currentRow();
    // A negative current row means no current question, which the table writes as 0.
    EXPECT_EQ(current < 0 ? 0 : numberOf(editor->deck().questions.at(editor->filteredOffsets().at(current))),
              testCase.current);
    // Only Delete or Backspace in the script leaves an undo offer.
    EXPECT_EQ(editor->hasUndo(), deletes) << "a deletion by the keys is offered for undo";
    if (!deletes) {
        EXPECT_EQ(editor->deck().questions.size(), 8);
    }
}

// Test names may hold only letters, digits and underscores, so the readable name is split on
// everything else.
INSTANTIATE_TEST_SUITE_P(Cases, DeckEditorListKeysTest, ::testing::ValuesIn(kListKeysCases),
                         [](const ::testing::TestParamInfo<ListKeysCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             QString identifier;
                             for (const QString& word :
                                  name.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts)) {
                                 // Each word gets a capital and the words are joined: "Down
                                 // selects only the next question" becomes
                                 // DownSelectsOnlyTheNextQuestion.
                                 identifier += word.left(1).toUpper() + word.mid(1);
                             }
                             return identifier.toStdString();
                         });

// One question deleted by the keys: the banner quotes it, the row after it moves up, and Undo brings it back in place,
// selected.
TEST_F(DeckEditorModelTest, TheDeleteKeyDeletesOneQuestionWithItsUndo)
{
    auto editor = open(deckOf(4));
    editor->clickRow(1);
    // Connected after the click, so only changes from the deletion onward are counted.
    QSignalSpy current(editor.get(), &DeckEditorModel::currentRowChanged);
    ASSERT_TRUE(editor->isDeleteKey(Qt::Key_Delete, Qt::NoModifier));
    editor->deleteSelected();
    EXPECT_EQ(editor->undoMessage(), QStringLiteral("Deleted “Question 2”"));
    EXPECT_EQ(texts(*editor), (QStringList{"Question 1", "Question 3", "Question 4"}));
    EXPECT_EQ(editor->detailPane(), QStringLiteral("none"));
    EXPECT_EQ(editor->currentRow(), -1);
    // The deletion moves the current row to -1 with a single signal.
    EXPECT_EQ(current.count(), 1);
    EXPECT_TRUE(editor->isDirty());

    editor->undoDelete();
    EXPECT_EQ(texts(*editor), (QStringList{"Question 1", "Question 2", "Question 3", "Question 4"}));
    // The restored question returns at offset 1, selected, with the keys on its row.
    EXPECT_EQ(editor->selection(), QSet<QUuid>{editor->deck().questions[1].id});
    EXPECT_EQ(editor->currentRow(), 1);
    EXPECT_EQ(editor->questionEditor()->text(), QStringLiteral("Question 2"));

    // With nothing selected the key deletes nothing and keeps the offer.
    editor->deleteSelected();
    // The call just above deleted the restored Question 2 again, which left nothing selected for
    // the next check.
    ASSERT_TRUE(editor->selection().isEmpty());
    EXPECT_TRUE(editor->isDeleteKey(Qt::Key_Backspace, Qt::NoModifier));
    editor->deleteSelected();
    EXPECT_EQ(editor->deck().questions.size(), 3);
    // Deleting with an empty selection changes neither the deck nor the undo banner.
    EXPECT_EQ(editor->undoMessage(), QStringLiteral("Deleted “Question 2”"));
}

TEST_F(DeckEditorModelTest, EveryRowNumberTakesTheWidthOfTheLargest)
{
    auto editor = open(deckOf(999));
    EXPECT_EQ(editor->widestRowNumber(), QStringLiteral("999"));
    QSignalSpy rows(editor.get(), &DeckEditorModel::rowsChanged);
    editor->addQuestion();
    // Adding question 1000 widens every row number.
    EXPECT_EQ(editor->widestRowNumber(), QStringLiteral("1000"));
    EXPECT_GE(rows.count(), 1);
    editor->setSearchText(QStringLiteral("Question 5"));
    // The search matches only a few rows, but the width still follows the deck's largest number.
    EXPECT_EQ(editor->widestRowNumber(), QStringLiteral("1000")) << "a filtered list keeps the deck's numbers";
}

TEST_F(DeckEditorModelTest, PickingAFindingRevealsItsQuestion)
{
    Deck deck = deckOf(3);
    // An empty question 3 gives a finding tied to that question.
    deck.questions[2].text.clear();
    auto editor = open(deck);
    // The search hides question 3, so revealing it means clearing the search.
    editor->setSearchText(QStringLiteral("Question 1"));
    editor->setShowingHealth(true);

    // The first health row with NavigatesRole set leads to a question.
    const int row = [&] {
        for (int r = 0; r < editor->health()->rowCount(); ++r) {
            if (editor->health()->data(editor->health()->index(r), DeckHealthModel::NavigatesRole).toBool())
                return r;
        }
        return -1;
    }();
    ASSERT_GE(row, 0);
    // Activating the row clears the search, selects the question and leaves the health view.
    editor->health()->activateRow(row);
    EXPECT_EQ(editor->searchText(), QString());
    EXPECT_EQ(editor->selection(), QSet<QUuid>{deck.questions[2].id});
    EXPECT_FALSE(editor->showingHealth());
    EXPECT_TRUE(editor->health()->property("offersShuffleAnswers").toBool());
    EXPECT_FALSE(editor->health()->property("offersSquareUpBoard").toBool());
    EXPECT_FALSE(editor->health()->property("offersLevelRowPoints").toBool());
}

TEST_F(DeckEditorModelTest, TheShuffleFixItShufflesEveryQuestion)
{
    Deck deck = deckOf(0);
    for (int n = 0; n < 8; ++n) {
        // Eight questions, each with "w" correct under letter A.
        deck.questions.append(question(QStringLiteral("Question %1").arg(n), {"w", "x", "y", "z"}, "A"));
    }
    auto editor = open(deck);
    int fixIt = -1;
    // Keeps the last health row that offers a fix-it.
    for (int row = 0; row < editor->health()->rowCount(); ++row) {
        if (!editor->health()->data(editor->health()->index(row), DeckHealthModel::FixItRole).toString().isEmpty())
            fixIt = row;
    }
    ASSERT_GE(fixIt, 0) << "every answer A is a finding with the shuffle link";
    editor->health()->activateFixIt(fixIt);
    int moved = 0;
    for (const Question& shuffled : editor->deck().questions) {
        // The correct letter, looked up among A..D, must still point at "w": correct "C" means
        // choices[2] is "w".
        EXPECT_EQ(shuffled.choices.at(QStringList{"A", "B", "C", "D"}.indexOf(shuffled.correct)), QStringLiteral("w"));
        // Counts the questions whose correct letter changed.
        moved += shuffled.correct != QStringLiteral("A");
    }
    EXPECT_GT(moved, 0) << "all eight left in place has odds of 1 in 24^8";
}

TEST_F(DeckEditorModelTest, AddQuestionDuringASearchEmptiesItAndSelectsTheNewLastRow)
{
    auto editor = open(deckOf(3));
    editor->setSearchText(QStringLiteral("Question 2"));
    // Adding clears the search, so the new row can be shown and selected.
    editor->addQuestion();
    EXPECT_EQ(editor->searchText(), QString());
    ASSERT_EQ(editor->deck().questions.size(), 4);
    const Question& added = editor->deck().questions.last();
    EXPECT_EQ(added.text, QString());
    // The new question has four empty choices, correct "A", 100 points and no image.
    EXPECT_EQ(added.choices, QStringList(4));
    EXPECT_EQ(added.correct, QStringLiteral("A"));
    EXPECT_EQ(added.points, 100);
    EXPECT_FALSE(added.imagePath);
    EXPECT_EQ(editor->selection(), QSet<QUuid>{added.id});
    EXPECT_EQ(editor->detailPane(), QStringLiteral("question"));
    EXPECT_TRUE(editor->isDirty());
    const auto row = editor->rows()->index(3);
    EXPECT_EQ(editor->rows()->data(row, QuestionListModel::QuestionLineRole).toString(),
              QStringLiteral("(empty question)"));
}

TEST_F(DeckEditorModelTest, DeletingAndUndoingRestoresPlacesAndSelection)
{
    auto editor = open(deckOf(5));
    selectOffsets(*editor, {0, 2, 4});
    // Offsets 0, 2 and 4 go, so the banner counts three.
    editor->deleteSelected();
    EXPECT_EQ(editor->undoMessage(), QStringLiteral("3 questions deleted."));
    EXPECT_EQ(texts(*editor), (QStringList{"Question 2", "Question 4"}));
    EXPECT_EQ(editor->detailPane(), QStringLiteral("none"));
    editor->undoDelete();
    EXPECT_FALSE(editor->hasUndo());
    EXPECT_EQ(texts(*editor), (QStringList{"Question 1", "Question 2", "Question 3", "Question 4", "Question 5"}));
    // Undo restores every question and selects all three again, so the pane shows the bulk view.
    EXPECT_EQ(editor->selectionCount(), 3);
    EXPECT_EQ(editor->detailPane(), QStringLiteral("bulk"));

    // Offsets 1 and 3 go, a question is added, and the undo puts both back where they were.
    selectOffsets(*editor, {1, 3});
    // Deck before: 1..5; deleting offsets 1 and 3 leaves 1, 3, 5.
    editor->deleteSelected();
    editor->addQuestion();
    // The deck after adding is 1, 3, 5, "". Undo puts 2 and 4 back at offsets 1 and 3, and the new
    // question stays last.
    editor->undoDelete();
    EXPECT_EQ(texts(*editor), (QStringList{"Question 1", "Question 2", "Question 3", "Question 4", "Question 5", ""}));

    // A second deletion replaces the record: only the second pair comes back.
    selectOffsets(*editor, {0, 1});
    // Deletes Question 1 and Question 2.
    editor->deleteSelected();
    selectOffsets(*editor, {0, 1});
    // Deletes Question 3 and Question 4, and this record replaces the first one.
    editor->deleteSelected();
    // Only 3 and 4 return, giving 3, 4, 5, "".
    editor->undoDelete();
    EXPECT_EQ(texts(*editor), (QStringList{"Question 3", "Question 4", "Question 5", ""}));

    // A deletion of nothing leaves the record alone.
    selectOffsets(*editor, {0});
    // Deletes Question 3, so the record now holds it.
    editor->deleteSelected();
    editor->clickRow(0);
    // Toggling the clicked row off leaves nothing selected.
    editor->toggleRow(0);
    editor->deleteSelected();
    // Deleting nothing keeps the earlier record.
    EXPECT_TRUE(editor->hasUndo());
    editor->dismissUndo();
    // Dismissing the banner drops the record.
    EXPECT_FALSE(editor->hasUndo());
}

TEST_F(DeckEditorModelTest, UndoBannerQuotesASingleQuestion)
{
    Deck deck = deckOf(3);
    // A 60-character text beginning "Which ", long enough to be cut in the banner.
    deck.questions[0].text = QString(60, QLatin1Char('x')).replace(0, 6, QStringLiteral("Which "));
    deck.questions[1].text.clear();
    auto editor = open(deck);
    editor->clickRow(0);
    editor->deleteSelected();
    EXPECT_EQ(editor->undoMessage(),
              QStringLiteral("Deleted “") + deck.questions[0].text.left(42) + QStringLiteral("…”"));
    // After the first deletion, the empty question is at row 0.
    editor->clickRow(0);
    editor->deleteSelected();
    // An empty text is not quoted.
    EXPECT_EQ(editor->undoMessage(), QStringLiteral("Empty question deleted."));
    editor->clickRow(0);
    editor->deleteSelected();
    // A short text is quoted whole.
    EXPECT_EQ(editor->undoMessage(), QStringLiteral("Deleted “Question 3”"));
}

TEST_F(DeckEditorModelTest, ShuffleKeepsTheCorrectTextAndSkipsOddQuestions)
{
    Deck deck = deckOf(0);
    // Only the first question qualifies: the others have three choices, letter E past D, or a
    // lower-case letter.
    deck.questions = {question("Two plus two?", {"4", "3", "5", "6"}, "A"),
                      question("Three choices", {"x", "y", "z"}, "A"), question("Letter E", {"p", "q", "r", "s"}, "E"),
                      question("Lower case", {"p", "q", "r", "s"}, "b")};
    // The first draw lies in the top sliver that would bias the modulo and is drawn again.
    ScriptedRandomSource scripted({std::numeric_limits<quint64>::max(), 2, 2, 0});
    // Built directly rather than through open(), so the scripted source replaces the fixture's
    // seeded one.
    DeckEditorModel editor({.library = *library, .scheduler = scheduler, .random = scripted}, deck);

    editor.shuffleAll();
    EXPECT_EQ(editor.deck().questions[0].choices, (QStringList{"5", "6", "4", "3"}));
    // "4" is now at index 2, so the correct letter follows it to "C".
    EXPECT_EQ(editor.deck().questions[0].correct, QStringLiteral("C"));
    for (int skipped = 1; skipped < 4; ++skipped) {
        // Each skipped question is compared whole, including choices and letter.
        EXPECT_EQ(editor.deck().questions[skipped], deck.questions[skipped]) << skipped;
    }
    EXPECT_TRUE(editor.isDirty()) << "marked dirty even when nothing qualified";

    // Over the selection only, many times: the correct text always stays correct.
    SeededRandomSource seeded(3);
    // A fresh four-question deck; row 1 is question 2, whose correct text is "Answer 2b".
    DeckEditorModel many({.library = *library, .scheduler = scheduler, .random = seeded}, deckOf(4));
    many.clickRow(1);
    for (int round = 0; round < 50; ++round) {
        // Fifty shuffles in a row, each starting from the previous result.
        many.shuffleSelected();
        const Question& shuffled = many.deck().questions[1];
        EXPECT_EQ(shuffled.choices.at(QStringList{"A", "B", "C", "D"}.indexOf(shuffled.correct)),
                  QStringLiteral("Answer 2b"));
    }
    // Question 1 was not selected and keeps its order.
    EXPECT_EQ(many.deck().questions[0].choices, (QStringList{"Answer 1a", "Answer 1b", "Answer 1c", "Answer 1d"}));
}

TEST_F(DeckEditorModelTest, BulkPointsGoToTheSelectionOnly)
{
    auto editor = open(deckOf(4));
    selectOffsets(*editor, {1, 2});
    // Setting the value only moves the stepper; the deck is unchanged.
    editor->setBulkPoints(250);
    EXPECT_EQ(editor->bulkPointsLabel(), QStringLiteral("Set points to 250"));
    EXPECT_EQ(editor->deck().questions[1].points, 100) << "the stepper alone changes nothing";
    // Only now does 250 go to the two selected questions.
    editor->applyBulkPoints();
    QList<qint64> points;
    for (const Question& question : editor->deck().questions)
        points.append(question.points);
    EXPECT_EQ(points, (QList<qint64>{100, 250, 250, 100}));
    EXPECT_EQ(editor->rows()->data(editor->rows()->index(1), QuestionListModel::PointsTextRole).toString(),
              QStringLiteral("250 pts"));
    editor->clickRow(0);
    // After the selection changes, the stepper keeps its value.
    EXPECT_EQ(editor->bulkPoints(), 250) << "kept across selections";
}

TEST_F(DeckEditorModelTest, MovingKeepsTheMovedOrderBeforeTheFirstUnmovedQuestion)
{
    // offsets are deck offsets to move, destination is an insertion index in the original order,
    // and order is the expected numbers.
    struct Case
    {
        QList<int> offsets;
        int destination;
        QStringList order;
    };
    const QList<Case> cases{
        {{0}, 3, {"2", "3", "1", "4", "5"}},    {{4}, 0, {"5", "1", "2", "3", "4"}},
        {{1, 3}, 5, {"1", "3", "5", "2", "4"}}, {{3, 1}, 0, {"2", "4", "1", "3", "5"}},
        {{1, 2}, 2, {"1", "2", "3", "4", "5"}}, // dropped on itself: before the next unmoved one, so no change
    };
    for (const Case& c : cases) {
        auto editor = open(deckOf(5));
        editor->moveQuestions(c.offsets, c.destination);
        QStringList order;
        for (const QString& text : texts(*editor))
            order.append(text.mid(9));
        EXPECT_EQ(order, c.order) << c.destination;
        EXPECT_TRUE(editor->isDirty());
    }
}

TEST_F(DeckEditorModelTest, RowsShowTheirTextsAsStored)
{
    Deck deck = deckOf(0);
    // Spaces only, empty text, an empty correct letter and a letter that names no choice.
    deck.questions = {question("   ", {"a", "b", "c", "d"}, ""), question("", {"a", "b", "c", "d"}, "Q")};
    deck.questions[0].points = 0;
    // Five billion needs more than 32 bits and must still be shown whole.
    deck.questions[1].points = 5000000000;
    auto editor = open(deck);
    auto* rows = editor->rows();
    const auto at = [&](int row, int role) { return rows->data(rows->index(row), role); };
    EXPECT_EQ(at(0, QuestionListModel::QuestionLineRole).toString(), QStringLiteral("   "));
    // A text of spaces is shown as stored, not replaced by the placeholder.
    EXPECT_FALSE(at(0, QuestionListModel::IsPlaceholderRole).toBool());
    EXPECT_EQ(at(0, QuestionListModel::CorrectTextRole).toString(), QStringLiteral("No answer"));
    EXPECT_FALSE(at(0, QuestionListModel::HasAnswerRole).toBool());
    EXPECT_EQ(at(0, QuestionListModel::PointsTextRole).toString(), QStringLiteral("0 pts"));
    EXPECT_EQ(at(1, QuestionListModel::QuestionLineRole).toString(), QStringLiteral("(empty question)"));
    // A letter that names no choice is still shown as stored.
    EXPECT_EQ(at(1, QuestionListModel::CorrectTextRole).toString(), QStringLiteral("Correct: Q"));
    EXPECT_EQ(at(1, QuestionListModel::PointsTextRole).toString(), QStringLiteral("5000000000 pts"));
    // The empty question gets the blocking severity in its row.
    EXPECT_EQ(at(1, QuestionListModel::SeverityRole).toInt(), static_cast<int>(IssueSeverity::blocking));
}

TEST_F(DeckEditorModelTest, QuestionFormEditsChoicesLettersAndPoints)
{
    Deck deck = deckOf(0);
    deck.questions = {question("Two", {"a", "b"}, "b"), question("Five", {"1", "2", "3", "4", "5"}, "A")};
    auto editor = open(deck);
    QuestionEditorModel& form = *editor->questionEditor();
    // Two choices are padded to the form's four fields with empty strings.
    EXPECT_EQ(form.choices(), (QStringList{"a", "b", "", ""}));
    // The lower-case "b" is shown as stored, even though no row has that letter.
    EXPECT_EQ(form.correct(), QStringLiteral("b")) << "matches no row";

    form.setChoice(3, QStringLiteral("d"));
    // Writing field 3 grows the stored list to four, with an empty choice between.
    EXPECT_EQ(editor->deck().questions[0].choices, (QStringList{"a", "b", "", "d"}));
    form.markCorrect(QStringLiteral("B"));
    EXPECT_EQ(editor->deck().questions[0].correct, QStringLiteral("B"));
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return !editor->isDirty(); }));
    // After the save has completed, marking the same letter again makes the deck dirty.
    form.markCorrect(QStringLiteral("B"));
    EXPECT_TRUE(editor->isDirty()) << "the same letter again is still an edit";
    form.setPoints(250);
    EXPECT_EQ(editor->deck().questions[0].points, 250);
    EXPECT_EQ(form.pointsLabel(), QStringLiteral("250"));

    editor->clickRow(1);
    // The form shows only the first four of five choices.
    EXPECT_EQ(form.choices(), (QStringList{"1", "2", "3", "4"}));
    form.setChoice(2, QStringLiteral("three"));
    // Editing field 2 keeps the fifth choice stored.
    EXPECT_EQ(editor->deck().questions[1].choices, (QStringList{"1", "2", "three", "4", "5"}));
    // Handing back the same text still leaves the row showing it unchanged.
    form.setText(QStringLiteral("Five")); // what the view hands back when the question changes
    EXPECT_EQ(editor->rows()->data(editor->rows()->index(1), QuestionListModel::QuestionLineRole).toString(),
              QStringLiteral("Five"));
}

TEST_F(DeckEditorModelTest, ShareExportsPrintsAndReportsFailures)
{
    auto editor = open(deckOf(2));
    ScriptedSavePanel cancelled;
    // A panel built without a path answers as a cancel.
    editor->setSavePanel(&cancelled);
    // Format 1 is the Tallyhoop file, as exportTitles() lists at the end.
    editor->exportDeck(1);
    ASSERT_EQ(cancelled.requests.size(), 1);
    EXPECT_TRUE(cancelled.lastRequest().suggestedFileName.endsWith(QStringLiteral(".tallyhoopdeck")));
    EXPECT_FALSE(editor->hasExportError()) << "a cancel shows nothing";

    ScriptedSavePanel chosen(outside.filePath("key.pdf"));
    editor->setSavePanel(&chosen);
    editor->printDeck(1);
    // The PDF is made in the background, so the test settles until the panel confirms the file.
    ASSERT_TRUE(settleUntil([&] { return !chosen.confirmed.isEmpty(); }));
    EXPECT_GT(QFile(outside.filePath("key.pdf")).size(), 0);
    EXPECT_FALSE(editor->hasExportError());

    ScriptedSavePanel noFolder(outside.filePath("missing-folder/key.pdf"));
    editor->setSavePanel(&noFolder);
    editor->printDeck(0);
    // No error yet: the missing folder is found only when the PDF is written.
    EXPECT_FALSE(editor->hasExportError()) << "the PDF is still being made";
    ASSERT_TRUE(settleUntil([&] { return editor->hasExportError(); }));
    // The failed print leaves no preparation pending.
    EXPECT_EQ(noFolder.preparing, 0);
    editor->clearExportError();

    ScriptedSavePanel unwritable(outside.filePath("missing-folder/deck.csv"));
    editor->setSavePanel(&unwritable);
    // A CSV to a missing folder fails at once, without settling.
    editor->exportDeck(0);
    EXPECT_TRUE(editor->hasExportError());
    editor->clearExportError();
    EXPECT_FALSE(editor->hasExportError());
    EXPECT_FALSE(editor->isDirty()) << "sharing is no edit";
    EXPECT_EQ(DeckEditorModel::exportTitles(), (QStringList{"CSV (spreadsheet)", "Tallyhoop file"}));
}

// The editor closes while the PDF it printed is still being made: the teacher's confirmed file is still written, and
// the late answer finds no editor to tell.
TEST_F(DeckEditorModelTest, AnEditorClosedMidPrintStillWritesTheConfirmedFile)
{
    // The PDF reaches the print through the main thread's queue, which runs only as the test settles: the teacher's
    // answer always comes first, and the editor closes before the file is made, whatever the deck's size.
    auto editor = open(deckOf(3));
    ScriptedSavePanel chosen(outside.filePath("late.pdf"));
    editor->setSavePanel(&chosen);
    editor->printDeck(0);
    // The print is still being prepared when the editor is destroyed.
    EXPECT_EQ(chosen.preparing, 1);
    editor.reset();
    // The PDF is made and the panel's preparation ends with no editor left.
    ASSERT_TRUE(settleUntil([&] { return chosen.preparing == 0; }));
    // The file the panel chose is the one written.
    EXPECT_EQ(chosen.confirmed, QStringList{outside.filePath("late.pdf")});
    EXPECT_GT(QFile(outside.filePath("late.pdf")).size(), 0);
}

} // namespace
} // namespace tallyhoop::test
