#include "DeckEditorFixture.h"
#include "KeyboardSteps.h"
#include "LibraryTestSupport.h"
#include "OpenPanelSteps.h"
#include "QmlHarness.h"
#include "ScriptedSavePanel.h"
#include "TestSupport.h"
#include "app/KeyActionRegistry.h"
#include "editor/DeckEditorSheetWrapper.h"
#include "editor/DeckHealthModel.h"
#include "model/ShownText.h"

#include <QImage>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

// The editor's sheet on screen, offscreen, as the library shows it.
class DeckEditorViewTest : public ::testing::Test, public DeckEditorFixture
{
protected:
    ~DeckEditorViewTest() override
    {
        harness.reset();
        wrapper.reset();
    }

    DeckEditorModel& show(Deck deck)
    {
        // A test that shows several decks lets the last one's view go before the editor it shows.
        harness.reset();
        wrapper = std::make_unique<DeckEditorSheetWrapper>(services, std::move(deck), random,
                                                           DeckEditorModel::EmbeddingSource{});
        harness = std::make_unique<QmlHarness>();
        root = harness->load(QStringLiteral("Tallyhoop.Editor"), QStringLiteral("DeckEditorSheet"),
                             {{"wrapper", QVariant::fromValue(wrapper.get())}}, QSize(940, 620));
        EXPECT_NE(root, nullptr);
        harness->settle();
        return *wrapper->editor();
    }
    QQuickItem* item(const char* name) const
    {
        QQuickItem* found = harness->find(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shows(const char* name) const
    {
        QQuickItem* found = harness->find(QString::fromLatin1(name));
        return found && found->isVisible();
    }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    void type(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(harness->window(), c.toLatin1());
        }
        harness->settle();
    }
    void shot(const QString& name)
    {
        harness->settle();
        EXPECT_EQ(outsideRichTexts(), QStringList()) << name.toStdString();
        harness->screenshot(QStringLiteral("deck-editor-") + name);
    }
    // Texts not read as plain text, leaving out the controls' own labels, which hold only our fixed texts.
    QStringList outsideRichTexts() const
    {
        static const QStringList fixed{"Export Failed",
                                       "Couldn't Attach Image",
                                       "Undo",
                                       "Add Question",
                                       "Export",
                                       "Print",
                                       "Clear search",
                                       "Quiz (no answers)…",
                                       "Answer Key…",
                                       "Remove Image",
                                       "CSV (spreadsheet)",
                                       "Tallyhoop file",
                                       "Choose Another…",
                                       "Remove"};
        QStringList found;
        for (const QString& text : QmlHarness::richTexts(root)) {
            if (!fixed.contains(text.section(QStringLiteral(": "), 1))) {
                found.append(text);
            }
        }
        return found;
    }
    // Whether the keyboard is in the question list (on the list or one of its rows).
    bool listHasKeys() const
    {
        for (QQuickItem* item = harness->window()->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == QStringLiteral("editor.questionList"))
                return item->inherits("QQuickListView");
        }
        return false;
    }
    // Whether `shown` lies whole inside the window and every clipping item around it: none of it scrolled away.
    bool wholeInView(const QQuickItem* shown) const
    {
        const auto sceneBox = [](const QQuickItem* of) {
            return of->mapRectToScene(QRectF(0, 0, of->width(), of->height()));
        };
        // A fraction of a pixel of rounding is no part cut away.
        const QRectF box = sceneBox(shown).adjusted(0.5, 0.5, -0.5, -0.5);
        for (const QQuickItem* around = shown->parentItem(); around; around = around->parentItem()) {
            if (around->clip() && !sceneBox(around).contains(box))
                return false;
        }
        return QRectF(QPointF(0, 0), harness->window()->size()).contains(box);
    }
    // Scrolls the question form to its end, where the picture is.
    void scrollFormToEnd()
    {
        harness->layOut();
        auto* flickable = item("questionEditorPanel")->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(flickable, nullptr);
        flickable->setProperty("contentY",
                               std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height()));
        harness->settle();
    }
    // Lets the fast lint run, so badges show.
    void lint()
    {
        scheduler.advance(DeckEditorModel::kLintDelay);
        harness->settle();
    }

    static Deck sampleDeck()
    {
        Deck deck = deckOf(0, QStringLiteral("Solar System"));
        deck.subject = QStringLiteral("Science");
        deck.questions = {
            question("Which planet is known as the Red Planet?", {"Venus", "Mars", "Jupiter", "Venus"}, "B"),
            question("", {"1", "2", "", "4"}, "D"),
            question("How many moons does Mars have? <b>two</b> — a question long enough to need a second line "
                     "in the list, and then some more words to be cut",
                     {"One", "Two", "Three", "None"}, ""),
            question("Which planet is closest to the Sun?", {"Mercury", "Venus", "Earth", "Mars"}, "A"),
        };
        deck.questions[3].points = 5;
        return deck;
    }

    LibraryServices services{{.library = *library, .game = game, .scheduler = scheduler}};
    std::unique_ptr<DeckEditorSheetWrapper> wrapper;
    std::unique_ptr<QmlHarness> harness;
    QQuickItem* root = nullptr;
};

TEST_F(DeckEditorViewTest, EmptyDeck)
{
    show(deckOf(0, QStringLiteral("New Deck")));
    EXPECT_TRUE(shows("editor.questionList"));
    EXPECT_TRUE(shows("editor.noSelection"));
    EXPECT_EQ(text("editor.count"), QStringLiteral("0 questions"));
    EXPECT_EQ(text("editor.saveStatusText"), QStringLiteral("Saved"));
    shot(QStringLiteral("empty"));
}

TEST_F(DeckEditorViewTest, QuestionsWithBadgesAndTheQuestionForm)
{
    DeckEditorModel& editor = show(sampleDeck());
    lint();
    EXPECT_EQ(text("editor.count"), QStringLiteral("4 questions"));
    EXPECT_TRUE(shows("question.issues")) << "the first question is selected with its findings";
    EXPECT_TRUE(shows("question.imageDropZone"));
    shot(QStringLiteral("questions-and-form"));

    // Typing reaches the deck; Return breaks the question's line instead of closing.
    harness->click(item("question.text"));
    QTest::keySequence(harness->window(), QKeySequence::SelectAll);
    type(QStringLiteral("Red planet"));
    QTest::keyClick(harness->window(), Qt::Key_Return);
    type(QStringLiteral("Which?"));
    EXPECT_EQ(editor.deck().questions[0].text, QStringLiteral("Red planet\nWhich?"));
    EXPECT_EQ(editor.saveStatus(), QStringLiteral("Saving…"));

    harness->click(item("question.correct.C"));
    EXPECT_EQ(editor.deck().questions[0].correct, QStringLiteral("C"));
    harness->click(item("question.choice.B"));
    QTest::keySequence(harness->window(), QKeySequence::SelectAll);
    type(QStringLiteral("Ares"));
    EXPECT_EQ(editor.deck().questions[0].choices[1], QStringLiteral("Ares"));
    harness->click(item("question.points")->findChild<QQuickItem*>(QStringLiteral("stepUp")));
    EXPECT_EQ(editor.deck().questions[0].points, 110);

    // Return in a one-line field is the editor's "Done", which saves and closes (the click on "+" took the keys).
    harness->click(item("question.choice.B"));
    QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
    QTest::keyClick(harness->window(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return dismissed.count() == 1; }));
    EXPECT_EQ(fileDeck(editor.deck().id)->questions[0].choices[1], QStringLiteral("Ares"));
}

TEST_F(DeckEditorViewTest, ADeckQuestionOfTenMillionLettersReachesTheScreenAndIsSavedWhole)
{
    // Laid out whole, in the row or in the form's field, the question held the main thread for many minutes.
    const QString huge(10'000'000, QLatin1Char('x'));
    Deck deck = sampleDeck();
    deck.questions[0].text = huge;
    deck.questions[0].choices[3] = huge;
    DeckEditorModel& editor = show(deck);
    lint();
    ASSERT_TRUE(waitUntil([&] {
        harness->settle();
        return shows("question.longTextNote");
    }));
    EXPECT_EQ(text("question.text"), shownText(huge));
    EXPECT_TRUE(item("question.text")->property("readOnly").toBool());
    EXPECT_EQ(text("question.choice.D"), shownText(huge));
    EXPECT_TRUE(item("question.choice.D")->property("readOnly").toBool());
    EXPECT_FALSE(item("question.choice.A")->property("readOnly").toBool());
    EXPECT_EQ(text("questionRow.text"), shownText(huge));
    shot(QStringLiteral("long-text"));

    // Typing into the read-only field changes nothing; another edit saves the deck with its texts whole.
    harness->click(item("question.text"));
    type(QStringLiteral("abc"));
    harness->click(item("question.correct.C"));
    EXPECT_EQ(editor.deck().questions[0].correct, QStringLiteral("C"));
    scheduler.advance(DeckEditorModel::kAutosaveDelay);
    ASSERT_TRUE(settleUntil([&] { return !editor.isDirty(); }));
    const auto saved = fileDeck(editor.deck().id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->questions[0].text, huge);
    EXPECT_EQ(saved->questions[0].choices[3], huge);
    EXPECT_EQ(saved->questions[0].correct, QStringLiteral("C"));

    // A short question's form is editable and says nothing of long texts.
    editor.clickRow(1);
    harness->settle();
    EXPECT_FALSE(shows("question.longTextNote"));
    EXPECT_FALSE(item("question.text")->property("readOnly").toBool());
}

TEST_F(DeckEditorViewTest, PictureForms)
{
    Deck deck = sampleDeck();
    deck.questions[0].imagePath = QStringLiteral("images/gone-missing-picture-with-a-long-name.png");
    DeckEditorModel& editor = show(deck);
    EXPECT_TRUE(shows("question.missingImage"));
    scrollFormToEnd();
    shot(QStringLiteral("missing-image"));

    editor.questionEditor()->attachImage(pictureFile("small.png", 480, 320));
    harness->settle();
    EXPECT_TRUE(shows("question.image"));
    EXPECT_TRUE(shows("question.smallImage"));
    EXPECT_EQ(text("question.imageSize"), QStringLiteral("480 × 320"));
    EXPECT_TRUE(waitUntil([&] { return item("question.imagePreview")->property("status").toInt() == 1; }));
    lint();
    scrollFormToEnd();
    shot(QStringLiteral("small-image"));

    writeBytes(outside.filePath("notes.txt"), "notes");
    editor.questionEditor()->dropImage({QUrl::fromLocalFile(outside.filePath("notes.txt"))});
    harness->settle();
    EXPECT_TRUE(harness->findObject("question.imageErrorDialog")->property("visible").toBool());
    EXPECT_EQ(text("question.imageError"), QStringLiteral("“notes.txt” isn't an image file."));
    shot(QStringLiteral("image-error"));
    harness->click(item("question.imageErrorOk"));
    EXPECT_FALSE(editor.questionEditor()->hasImageError());

    scrollFormToEnd();
    harness->click(item("question.removeImage"));
    EXPECT_TRUE(shows("question.imageDropZone"));
    scrollFormToEnd();
    shot(QStringLiteral("drop-zone"));
}

// The question's image chooser opens with nothing chosen; the picture clicked is the one attached, though another file
// arrives in the folder meanwhile and takes its row; for the next question it opens with nothing chosen again.
TEST_F(DeckEditorViewTest, TheImageChooserAttachesThePictureClickedThoughANewFileArrives)
{
    QTemporaryDir folder;
    HomeFolder home(folder.path());
    ASSERT_TRUE(QImage(320, 200, QImage::Format_RGB32).save(folder.filePath("b_picture.png")));
    ASSERT_TRUE(QImage(480, 320, QImage::Format_RGB32).save(folder.filePath("c_picture.png")));
    writeBytes(folder.filePath("d_notes.txt"), "notes");
    show(sampleDeck());
    scrollFormToEnd();
    harness->click(item("question.imageDropZone"));
    OpenPanelSteps panel(harness->window(), harness->findObject(QStringLiteral("question.imageDialog")));
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.rows(), QStringList({"b_picture.png", "c_picture.png"}));
    ASSERT_TRUE(panel.chooseAndOpenWhileAFileArrives(folder.path(), QStringLiteral("c_picture.png"),
                                                     QStringLiteral("a_new.png")));
    ASSERT_TRUE(waitUntil([&] {
        harness->settle();
        return shows("question.image");
    }));
    EXPECT_EQ(text("question.imageSize"), QStringLiteral("480 × 320"));

    harness->click(item("editor.row.1"));
    scrollFormToEnd();
    harness->click(item("question.imageDropZone"));
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.highlightedRows(), QStringList()) << "reopened, nothing chosen";
    EXPECT_FALSE(panel.openEnabled());
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] {
        harness->settle();
        return !panel.isShown();
    }));
}

TEST_F(DeckEditorViewTest, BulkPaneAndUndoBanner)
{
    DeckEditorModel& editor = show(sampleDeck());
    harness->click(item("editor.row.0"));
    QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ShiftModifier,
                      item("editor.row.2")->mapToScene({20, 10}).toPoint());
    harness->settle();
    EXPECT_EQ(editor.selectionCount(), 3);
    EXPECT_TRUE(shows("editor.bulkPane"));
    EXPECT_EQ(text("editor.bulkTitle"), QStringLiteral("3 questions selected"));
    harness->click(item("editor.bulkPoints")->findChild<QQuickItem*>(QStringLiteral("stepUp")));
    harness->click(item("editor.applyBulkPoints"));
    EXPECT_EQ(editor.deck().questions[2].points, 110);
    shot(QStringLiteral("bulk-pane"));

    harness->click(item("editor.deleteSelected"));
    EXPECT_TRUE(shows("editor.undoBanner"));
    EXPECT_EQ(text("editor.undoMessage"), QStringLiteral("3 questions deleted."));
    EXPECT_EQ(text("editor.count"), QStringLiteral("1 question"));
    shot(QStringLiteral("undo-banner"));
    harness->click(item("editor.undo"));
    EXPECT_FALSE(shows("editor.undoBanner"));
    EXPECT_EQ(editor.deck().questions.size(), 4);
}

TEST_F(DeckEditorViewTest, SaveErrorBanner)
{
    DeckEditorModel& editor = show(sampleDeck());
    breakDecksFolder();
    editor.setDeckName(QStringLiteral("Planets"));
    scheduler.advance(DeckEditorModel::kAutosaveDelay);
    ASSERT_TRUE(settleUntil([&] { return editor.hasSaveError(); }));
    harness->settle();
    EXPECT_TRUE(shows("editor.saveErrorBanner"));
    EXPECT_EQ(text("editor.saveStatusText"), QStringLiteral("Not saved"));
    shot(QStringLiteral("save-error"));

    mendDecksFolder();
    harness->click(item("editor.tryAgain"));
    ASSERT_TRUE(settleUntil([&] { return !editor.hasSaveError(); }));
    harness->settle();
    EXPECT_FALSE(shows("editor.saveErrorBanner"));
    EXPECT_EQ(text("editor.saveStatusText"), QStringLiteral("Saved"));
}

TEST_F(DeckEditorViewTest, ShareMenuAndExportFailed)
{
    DeckEditorModel& editor = show(sampleDeck());
    harness->click(item("editor.share"));
    QObject* menu = harness->findObject("editor.shareMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("visible").toBool());
    shot(QStringLiteral("share-menu"));
    QMetaObject::invokeMethod(menu, "close");

    ScriptedSavePanel unwritable(outside.filePath("no-such-folder/quiz.pdf"));
    editor.setSavePanel(&unwritable);
    editor.printDeck(0);
    ASSERT_TRUE(waitUntil([&] {
        harness->settle();
        return harness->findObject("editor.exportFailed")->property("visible").toBool();
    }));
    EXPECT_FALSE(text("editor.exportError").isEmpty());
    shot(QStringLiteral("export-failed"));
    harness->click(item("editor.exportFailedOk"));
    EXPECT_FALSE(editor.hasExportError());
}

TEST_F(DeckEditorViewTest, HealthPopoverAndNoMatches)
{
    Deck deck = sampleDeck();
    // Every answer "A" for a suggestion, and a question worth 0 for a warning, beside the blocking ones.
    for (int n = 0; n < 8; ++n) {
        deck.questions.append(question(QStringLiteral("Extra question %1?").arg(n + 1),
                                       {QStringLiteral("Yes %1").arg(n), "No", "Maybe", "Never"}, "A"));
    }
    DeckEditorModel& editor = show(deck);
    harness->click(item("editor.search"));
    type(QStringLiteral("planet"));
    EXPECT_EQ(text("editor.count"), QStringLiteral("2 of 12"));

    harness->click(item("setup.deckHealthBadge"));
    EXPECT_TRUE(editor.showingHealth());
    EXPECT_TRUE(harness->findObject("editor.healthPopup")->property("visible").toBool());
    // The header's summary, the longest it gets with three severities, is drawn inside the popover's inset, clear of
    // the title.
    harness->layOut();
    auto* popover = harness->findObject("editor.healthPopup")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(popover, nullptr);
    QQuickItem* summary = item("healthSummary");
    QQuickItem* title = item("healthTitle");
    EXPECT_EQ(summary->property("text").toString(), QStringLiteral("3 must fix \u00B7 1 to check \u00B7 2 suggested"));
    const QRectF drawn =
        summary->mapRectToItem(popover, QRectF(0, 0, summary->property("paintedWidth").toDouble(), summary->height()));
    EXPECT_LE(drawn.right(), popover->width() - 14);
    EXPECT_GT(drawn.left(), title->mapRectToItem(popover, QRectF(0, 0, title->width(), title->height())).right());
    shot(QStringLiteral("health-popover"));

    // A finding about a question reveals it: the search is emptied and the popover closes.
    QQuickItem* finding = nullptr;
    for (int row = 0; row < editor.health()->rowCount() && !finding; ++row) {
        if (editor.health()->data(editor.health()->index(row), DeckHealthModel::NavigatesRole).toBool())
            finding = harness->find(QStringLiteral("healthRow%1").arg(row));
    }
    ASSERT_NE(finding, nullptr);
    harness->click(finding);
    EXPECT_FALSE(editor.showingHealth());
    EXPECT_EQ(editor.searchText(), QString());
    EXPECT_EQ(editor.selectionCount(), 1);

    harness->click(item("editor.search"));
    type(QStringLiteral("zebra"));
    EXPECT_TRUE(shows("editor.noMatches"));
    shot(QStringLiteral("no-matches"));
    harness->click(item("editor.noMatchesClear"));
    EXPECT_FALSE(shows("editor.noMatches"));
    EXPECT_EQ(text("editor.count"), QStringLiteral("12 questions"));
}

TEST_F(DeckEditorViewTest, TypingASpaceInTheFormNeverRunsTheGameKey)
{
    DeckEditorModel& editor = show(sampleDeck());
    KeyActionRegistry keys;
    int presses = 0;
    keys.takeOver(QStringLiteral("Space"), root, true, [&] { ++presses; });

    harness->click(item("question.text"));
    QTest::keyClick(harness->window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(harness->window(), Qt::Key_Space);
    harness->settle();
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(editor.deck().questions[0].text.endsWith(QLatin1Char(' ')));

    harness->click(item("editor.row.1"));
    QTest::keyClick(harness->window(), Qt::Key_Space);
    harness->settle();
    EXPECT_EQ(presses, 1) << "away from the text the key is the game's again";
}

// A question written by keys alone: Tab goes through the question and the four choices, then the letters and the
// points, so every word lands in the field it was typed for and the key changes only by its own letter.
TEST_F(DeckEditorViewTest, AQuestionAndItsChoicesTypedByKeysAloneWithTabBetweenThem)
{
    Deck deck = deckOf(0, QStringLiteral("Planets"));
    deck.questions = {question("", {"", "", "", ""}, "A")};
    DeckEditorModel& editor = show(deck);
    KeyboardSteps teacher(*harness);
    harness->click(item("question.text"));

    teacher.type(QStringLiteral("Which planet is red?"));
    for (const char* choice : {"90 C", "100 C", "120 C", "80 C"}) {
        teacher.press(Qt::Key_Tab);
        teacher.type(QLatin1String(choice));
    }
    const Question& written = editor.deck().questions[0];
    EXPECT_EQ(written.text, QStringLiteral("Which planet is red?")) << "Tab typed no tab into the question";
    EXPECT_EQ(written.choices, (QStringList{"90 C", "100 C", "120 C", "80 C"}));
    EXPECT_EQ(written.correct, QStringLiteral("A")) << "a space typed in a choice is no press of a letter";

    // On from D: the letters, then the points; Space on the letter that shows the ring marks it.
    QStringList forwards;
    for (int stop = 0; stop < 5; ++stop) {
        teacher.press(Qt::Key_Tab);
        forwards << teacher.focusedName();
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused())) << forwards.last().toStdString();
    }
    EXPECT_EQ(forwards, (QStringList{"question.correct.A", "question.correct.B", "question.correct.C",
                                     "question.correct.D", "stepDown"}));
    EXPECT_TRUE(item("question.points")->isAncestorOf(teacher.focused()));
    const QQuickItem* form = item("questionEditorPanel");
    const QRectF shown = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
    const QRectF stop =
        teacher.focused()->mapRectToScene(QRectF(0, 0, teacher.focused()->width(), teacher.focused()->height()));
    EXPECT_TRUE(shown.contains(stop)) << "the form scrolled to the points, so their ring is seen";
    ASSERT_EQ(teacher.tabTo(QStringLiteral("question.correct.C"), true), item("question.correct.C"));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(editor.deck().questions[0].correct, QStringLiteral("C"));

    // Shift+Tab walks the same way back to the question.
    QStringList backwards;
    for (int stop = 0; stop < 6; ++stop) {
        teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
        backwards << teacher.focusedName();
    }
    EXPECT_EQ(backwards, (QStringList{"question.correct.B", "question.correct.A", "question.choice.D",
                                      "question.choice.C", "question.choice.B", "question.choice.A"}));
    teacher.press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("question.text"));
    EXPECT_EQ(editor.deck().questions[0].text, QStringLiteral("Which planet is red?"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    shot(QStringLiteral("typed-by-keys"));

    // Ctrl+Tab and Ctrl+Shift+Tab leave the question as Tab and Shift+Tab do.
    EXPECT_EQ(teacher.exitsFrom(item("question.text")),
              QStringList({"question.choice.A", "question.choice.A", "editor.row.0", "editor.row.0"}));
    EXPECT_EQ(editor.deck().questions[0].text, QStringLiteral("Which planet is red?"));
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(item("question.text")));
}

// A click on the points takes the keyboard from the choice being written, and shows where it went: what is typed
// next never edits the choice.
TEST_F(DeckEditorViewTest, AClickOnThePointsTakesTheKeysFromTheChoice)
{
    Deck deck = deckOf(0, QStringLiteral("Planets"));
    deck.questions = {question("Which planet is red?", {"Venus", "Mars", "Jupiter", "Saturn"}, "B")};
    DeckEditorModel& editor = show(deck);
    KeyboardSteps teacher(*harness);
    harness->click(item("question.choice.D"));
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("question.choice.D"));

    harness->click(item("question.points")->findChild<QQuickItem*>(QStringLiteral("stepperLabel")));
    EXPECT_TRUE(item("question.points")->isAncestorOf(teacher.focused())) << teacher.focusedName().toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    QTest::keySequence(harness->window(), QKeySequence::SelectAll);
    teacher.type(QStringLiteral("200"));
    EXPECT_EQ(editor.deck().questions[0].choices[3], QStringLiteral("Saturn"));
    EXPECT_EQ(editor.deck().questions[0].points, 100);

    // A click on a step button keeps the keys there too.
    harness->click(item("question.choice.D"));
    harness->click(item("question.points")->findChild<QQuickItem*>(QStringLiteral("stepUp")));
    EXPECT_EQ(editor.deck().questions[0].points, 110);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("stepUp"));
    teacher.type(QStringLiteral("x"));
    EXPECT_EQ(editor.deck().questions[0].choices[3], QStringLiteral("Saturn"));
}

// With the caret in a choice, a click on another question's row shows that question: the keys go to the list with
// the click, so what is typed next never lands in the question that just came up.
TEST_F(DeckEditorViewTest, AClickOnARowTakesTheKeysFromTheForm)
{
    DeckEditorModel& editor = show(sampleDeck());
    const Deck before = editor.deck();
    KeyboardSteps teacher(*harness);
    harness->click(item("question.choice.C"));
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("question.choice.C"));

    harness->click(item("editor.row.3"));
    EXPECT_EQ(text("question.text"), before.questions[3].text);
    EXPECT_TRUE(listHasKeys());
    teacher.type(QStringLiteral("Q"));
    EXPECT_EQ(editor.deck().questions, before.questions) << "no question took the letter";
    EXPECT_EQ(text("question.choice.C"), before.questions[3].choices[2]);

    // Ctrl-click and Shift-click select several from the list too, and the keys stay there.
    QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ControlModifier,
                      item("editor.row.1")->mapToScene({20, 10}).toPoint());
    harness->settle();
    EXPECT_EQ(editor.selection(), (QSet<QUuid>{before.questions[1].id, before.questions[3].id}));
    EXPECT_TRUE(listHasKeys());
    QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ShiftModifier,
                      item("editor.row.0")->mapToScene({20, 10}).toPoint());
    harness->settle();
    EXPECT_EQ(editor.selectionCount(), 2) << "from the Ctrl-clicked row to the Shift-clicked one";
    EXPECT_TRUE(editor.selection().contains(before.questions[0].id));

    // Tab goes on into the form of the question selected.
    harness->click(item("editor.row.2"));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("question.text"));
    EXPECT_EQ(text("question.text"), before.questions[2].text);
}

// A finding picked in the health popover brings up its question: the keys that were in the form's field before the
// popover opened do not come back to it, since it now shows that question.
TEST_F(DeckEditorViewTest, AFindingPickedInThePopoverTakesTheKeysFromTheForm)
{
    DeckEditorModel& editor = show(sampleDeck());
    const Deck before = editor.deck();
    KeyboardSteps teacher(*harness);
    harness->click(item("question.choice.C"));
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("question.choice.C"));

    harness->click(item("setup.deckHealthBadge"));
    QQuickItem* finding = nullptr;
    for (int row = 0; row < editor.health()->rowCount() && !finding; ++row) {
        if (editor.health()->data(editor.health()->index(row), DeckHealthModel::NavigatesRole).toBool())
            finding = harness->find(QStringLiteral("healthRow%1").arg(row));
    }
    ASSERT_NE(finding, nullptr);
    harness->click(finding);
    ASSERT_FALSE(editor.showingHealth());
    ASSERT_NE(editor.selection(), QSet<QUuid>{before.questions[0].id});
    teacher.type(QStringLiteral("Q"));
    EXPECT_EQ(editor.deck().questions, before.questions) << "the keys went to " << teacher.focusedName().toStdString();
}

// The list by keys: the arrows move the selection and the form follows; Delete deletes the one selected question,
// the banner quotes it, and Undo brings it back.
TEST_F(DeckEditorViewTest, TheListsKeysMoveTheSelectionAndDeleteOneQuestion)
{
    DeckEditorModel& editor = show(sampleDeck());
    const Deck before = editor.deck();
    KeyboardSteps teacher(*harness);
    harness->click(item("editor.row.0"));

    teacher.press(Qt::Key_Down);
    EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[1].id});
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[2].id});
    EXPECT_EQ(text("question.text"), shownText(before.questions[2].text));
    teacher.press(Qt::Key_Up);
    EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[1].id});
    teacher.press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor.selectionCount(), 2);
    EXPECT_TRUE(shows("editor.bulkPane"));
    teacher.press(Qt::Key_End);
    EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[3].id});
    EXPECT_TRUE(listHasKeys());
    shot(QStringLiteral("list-keys"));

    teacher.press(Qt::Key_Delete);
    EXPECT_EQ(editor.deck().questions.size(), 3);
    EXPECT_TRUE(shows("editor.undoBanner"));
    EXPECT_EQ(text("editor.undoMessage"), QStringLiteral("Deleted “") + before.questions[3].text + QStringLiteral("”"));
    EXPECT_TRUE(shows("editor.noSelection"));
    shot(QStringLiteral("deleted-by-key"));
    harness->click(item("editor.undo"));
    EXPECT_EQ(editor.deck().questions, before.questions);
    EXPECT_FALSE(shows("editor.undoBanner"));

    // Backspace after a click deletes the question clicked, and nothing else.
    harness->click(item("editor.row.1"));
    teacher.press(Qt::Key_Backspace);
    EXPECT_EQ(text("editor.undoMessage"), QStringLiteral("Empty question deleted."));
    ASSERT_EQ(editor.deck().questions.size(), 3);
    EXPECT_EQ(editor.deck().questions[1], before.questions[2]);
}

// A row's menu, by the right button or by the Menu key, offers "Delete".
TEST_F(DeckEditorViewTest, TheRowMenuDeletesByClickOrByKeys)
{
    DeckEditorModel& editor = show(sampleDeck());
    const Deck before = editor.deck();
    KeyboardSteps teacher(*harness);
    QObject* menu = harness->findObject("editor.rowMenu");
    ASSERT_NE(menu, nullptr);

    QTest::mouseClick(harness->window(), Qt::RightButton, Qt::NoModifier,
                      item("editor.row.3")->mapToScene({40, 12}).toPoint());
    harness->settle();
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[3].id}) << "the menu acts on the row it opened on";
    EXPECT_EQ(text("editor.rowMenu.delete"), QStringLiteral("Delete"));
    shot(QStringLiteral("row-menu"));
    harness->click(item("editor.rowMenu.delete"));
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_EQ(text("editor.undoMessage"), QStringLiteral("Deleted “") + before.questions[3].text + QStringLiteral("”"));
    EXPECT_TRUE(listHasKeys());
    harness->click(item("editor.undo"));

    harness->click(item("editor.row.0"));
    teacher.press(Qt::Key_Menu);
    ASSERT_TRUE(menu->property("visible").toBool());
    teacher.press(Qt::Key_Down);
    teacher.press(Qt::Key_Return);
    EXPECT_FALSE(menu->property("visible").toBool());
    ASSERT_EQ(editor.deck().questions.size(), 3);
    EXPECT_EQ(text("editor.undoMessage"), QStringLiteral("Deleted “") + before.questions[0].text + QStringLiteral("”"));
    EXPECT_TRUE(listHasKeys()) << "the keys are back in the list";
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[1].id}) << "Down goes on from the deleted row's place";
}

// Four-digit numbers take no more room in one row than in another: the questions of a long deck line up.
TEST_F(DeckEditorViewTest, ALongDecksRowNumbersKeepTheTextsInLine)
{
    DeckEditorModel& editor = show(deckOf(1003));
    KeyboardSteps teacher(*harness);
    harness->click(item("editor.row.0"));
    teacher.press(Qt::Key_End);
    ASSERT_EQ(editor.currentRow(), 1002);
    const auto textX = [&](int row) {
        QQuickItem* shown = item(QStringLiteral("editor.row.%1").arg(row).toLatin1().constData());
        EXPECT_TRUE(shown && shown->isVisible()) << "row " << row << " is on screen";
        QQuickItem* line = shown ? QmlHarness::findWithin(shown, QStringLiteral("questionRow.text")) : nullptr;
        return line ? line->mapToItem(shown, QPointF(0, 0)).x() : -1.0;
    };
    EXPECT_EQ(textX(998), textX(1002)) << "rows 999 and 1003";
    shot(QStringLiteral("long-deck-numbers"));
}

TEST_F(DeckEditorViewTest, DraggingARowMovesItUnlessSearching)
{
    DeckEditorModel& editor = show(sampleDeck());
    const auto drag = [&](const char* from, const char* onto) {
        QQuickItem* source = item(from);
        QQuickItem* target = item(onto);
        const QPoint start = source->mapToScene({40, source->height() / 2}).toPoint();
        const QPoint end = target->mapToScene({40, target->height() * 0.75}).toPoint();
        QTest::mousePress(harness->window(), Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(harness->window(), start + (end - start) * step / 10);
        }
        QTest::mouseRelease(harness->window(), Qt::LeftButton, Qt::NoModifier, end);
        harness->settle();
    };
    const QString first = editor.deck().questions[0].text;
    drag("editor.row.0", "editor.row.2");
    ASSERT_EQ(editor.deck().questions.size(), 4);
    EXPECT_EQ(editor.deck().questions[2].text, first) << "dropped in the lower half of the third row";

    harness->click(item("editor.search"));
    type(QStringLiteral(" "));
    drag("editor.row.2", "editor.row.0");
    EXPECT_EQ(editor.deck().questions[2].text, first) << "no moving while the field holds anything";
}

// The ways a teacher at the keyboard says Shift+Tab: a keyboard's Backtab, or Tab with Shift held (as a key sequence
// names it).
struct Backwards
{
    const char* name;
    Qt::Key key;
};
constexpr Backwards kBackwardsKeys[] = {{"Backtab", Qt::Key_Backtab}, {"Shift+Tab", Qt::Key_Tab}};

// The editor at the keyboard: where the keys are, and the stops that Tab and Shift+Tab pass.
class DeckEditorKeysTest : public DeckEditorViewTest
{
protected:
    QString focusedName() const { return KeyboardSteps(*harness).focusedName(); }
    // The list is named as a stop by the list's own name, whichever of its parts holds the keys.
    QString stopName() const { return listHasKeys() ? QStringLiteral("editor.questionList") : focusedName(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        KeyboardSteps(*harness).press(key, modifiers);
    }
    // Deletes the second question by its row and the Delete key: the undo banner shows and nothing is selected.
    void deleteTheSecondQuestion()
    {
        harness->click(item("editor.row.1"));
        press(Qt::Key_Delete);
        ASSERT_TRUE(shows("editor.undoBanner"));
        ASSERT_TRUE(listHasKeys());
    }
    // From the list, Tab (or Shift+Tab in the way given) until the keys are back in the list: the stops passed.
    QStringList cycleFromTheList(bool forwards, Qt::Key backwardsKey = Qt::Key_Backtab)
    {
        EXPECT_TRUE(listHasKeys());
        QStringList stops;
        for (int stop = 0; stop < 40; ++stop) {
            if (forwards)
                press(Qt::Key_Tab);
            else
                press(backwardsKey, Qt::ShiftModifier);
            if (listHasKeys())
                return stops;
            stops << stopName();
        }
        ADD_FAILURE() << "the keys never came back to the list: " << stops.join(u' ').toStdString();
        return stops;
    }
    // Tabs forwards from the list to the stop named `name`; whether it got there.
    bool tabFromTheListTo(const QString& name) { return KeyboardSteps(*harness).tabTo(name) != nullptr; }
    // Waits until every save asked for has answered, so that a "Done" pressed by mistake has had its chance to close.
    void letSavesAnswer(DeckEditorModel& editor)
    {
        scheduler.advance(DeckEditorModel::kAutosaveDelay);
        ASSERT_TRUE(settleUntil([&] { return !editor.isDirty(); }));
        harness->settle();
    }
    bool outlined(const char* row) const { return KeyboardSteps::showsFocusRing(item(row)); }
};

// The list has the keys as the editor opens, so the arrows work before any click; an empty deck has no list, and the
// keys are in its name, ready to be typed over.
TEST_F(DeckEditorKeysTest, TheEditorOpensWithTheKeys)
{
    DeckEditorModel& editor = show(sampleDeck());
    const Deck deck = editor.deck();
    EXPECT_TRUE(listHasKeys()) << focusedName().toStdString();
    EXPECT_TRUE(outlined("editor.row.0")) << "the row the keys move from shows it";
    press(Qt::Key_Down);
    EXPECT_EQ(editor.selection(), QSet<QUuid>{deck.questions[1].id});
    // Return away from a button and from the question's text is "Done".
    QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
    press(Qt::Key_Return);
    EXPECT_TRUE(settleUntil([&] { return dismissed.count() == 1; }));

    DeckEditorModel& blank = show(deckOf(0, QStringLiteral("New Deck")));
    EXPECT_EQ(focusedName(), QStringLiteral("editor.deckName"));
    KeyboardSteps(*harness).type(QStringLiteral("Rivers"));
    EXPECT_EQ(blank.deckName(), QStringLiteral("Rivers"));
    shot(QStringLiteral("opened-blank-by-keys"));
}

// Return, Enter and Space on the button that has the keys press that button; Return is "Done" only elsewhere. Return
// on "Undo" closed the editor, and the deleted question was gone for good.
TEST_F(DeckEditorKeysTest, ReturnEnterAndSpaceOnAFocusedButtonPressThatButton)
{
    struct Case
    {
        const char* button;
        bool backwards;
        Qt::Key key;
        std::function<bool(const DeckEditorModel&, const Deck& before)> pressed;
    };
    const auto undone = [](const DeckEditorModel& editor, const Deck& before) {
        return editor.deck().questions == before.questions && !editor.hasUndo();
    };
    // One question deleted before the press and one added by it.
    const auto added = [](const DeckEditorModel& editor, const Deck& before) {
        return editor.deck().questions.size() == before.questions.size() && editor.hasUndo();
    };
    const Case cases[] = {
        {"editor.undo", true, Qt::Key_Return, undone},
        {"editor.undo", true, Qt::Key_Enter, undone},
        {"editor.undo", true, Qt::Key_Space, undone},
        {"editor.dismissUndo", true, Qt::Key_Return,
         [](const DeckEditorModel& editor, const Deck&) { return !editor.hasUndo(); }},
        {"editor.addQuestion", false, Qt::Key_Return, added},
        {"editor.addQuestion", false, Qt::Key_Enter, added},
        {"editor.addQuestion", false, Qt::Key_Space, added},
        {"setup.deckHealthBadge", false, Qt::Key_Return,
         [](const DeckEditorModel& editor, const Deck&) { return editor.showingHealth(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.button) + " " + QKeySequence(test.key).toString().toStdString());
        DeckEditorModel& editor = show(sampleDeck());
        const Deck before = editor.deck();
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        deleteTheSecondQuestion();
        ASSERT_NE(KeyboardSteps(*harness).tabTo(QString::fromLatin1(test.button), test.backwards), nullptr);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item(test.button)));

        press(test.key);
        letSavesAnswer(editor);
        EXPECT_TRUE(test.pressed(editor, before));
        EXPECT_EQ(dismissed.count(), 0) << "the editor stays open";
    }
}

// "Add Question", by a click or by a key, opens the new question with the keys in its text: what is typed next is the
// question, and no Space presses the button again (a click used to leave the keys on it, and each Space of the
// sentence added another empty question).
TEST_F(DeckEditorKeysTest, AddQuestionGivesTheNewQuestionsTextTheKeys)
{
    const QString typed = QStringLiteral("How many legs does a spider have?");
    for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_unknown ? std::string("click") : QKeySequence(key).toString().toStdString());
        DeckEditorModel& editor = show(sampleDeck());
        const Deck before = editor.deck();
        if (key == Qt::Key_unknown) {
            harness->click(item("question.choice.B"));
            harness->click(item("editor.addQuestion"));
        } else {
            ASSERT_TRUE(tabFromTheListTo(QStringLiteral("editor.addQuestion")));
            press(key);
        }
        EXPECT_EQ(focusedName(), QStringLiteral("question.text"));
        KeyboardSteps(*harness).type(typed);

        ASSERT_EQ(editor.deck().questions.size(), before.questions.size() + 1) << "one question added, no more";
        EXPECT_EQ(editor.deck().questions.last().text, typed);
        EXPECT_EQ(editor.selection(), QSet<QUuid>{editor.deck().questions.last().id});
        EXPECT_EQ(editor.deck().questions.mid(0, before.questions.size()), before.questions);
    }
    shot(QStringLiteral("added-and-typed"));
}

// After "Undo", by a click or by a key, the list has the keys with the questions brought back selected: Down moves on
// from them and Delete deletes.
TEST_F(DeckEditorKeysTest, UndoGivesTheListTheKeysWithTheRestoredQuestionsSelected)
{
    for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_unknown ? std::string("click") : QKeySequence(key).toString().toStdString());
        DeckEditorModel& editor = show(sampleDeck());
        const Deck before = editor.deck();
        harness->click(item("editor.row.1"));
        QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ShiftModifier,
                          item("editor.row.2")->mapToScene({20, 10}).toPoint());
        harness->settle();
        harness->click(item("editor.deleteSelected"));
        ASSERT_EQ(editor.deck().questions.size(), 2);
        if (key == Qt::Key_unknown) {
            harness->click(item("editor.search"));
            harness->click(item("editor.undo"));
        } else {
            ASSERT_NE(KeyboardSteps(*harness).tabTo(QStringLiteral("editor.undo"), true), nullptr);
            press(key);
        }

        EXPECT_EQ(editor.deck().questions, before.questions);
        EXPECT_EQ(editor.selection(), (QSet<QUuid>{before.questions[1].id, before.questions[2].id}));
        EXPECT_TRUE(listHasKeys()) << "the keys are on " << focusedName().toStdString();
        EXPECT_TRUE(outlined("editor.row.1")) << "the row the keys move from shows it";
        press(Qt::Key_Down);
        EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[2].id});
        press(Qt::Key_Delete);
        EXPECT_EQ(editor.deck().questions.size(), 3);
    }
    shot(QStringLiteral("undone-by-keys"));
}

// Tab goes round the whole editor, and Shift+Tab visits the same stops the other way round, however it is sent.
// Shift+Tab from the list went forwards to "Add Question", and from there back to the list, over and over.
TEST_F(DeckEditorKeysTest, ShiftTabVisitsTheStopsOfTabTheOtherWayRound)
{
    const QStringList header{"editor.deckName", "editor.subject", "setup.deckHealthBadge", "editor.share",
                             "editor.done"};
    DeckEditorModel& editor = show(sampleDeck());
    deleteTheSecondQuestion();
    const QStringList nothingSelected = cycleFromTheList(true);
    const QStringList expected =
        QStringList{"editor.addQuestion"} + header + QStringList{"editor.undo", "editor.dismissUndo", "editor.search"};
    EXPECT_EQ(nothingSelected, expected);

    struct State
    {
        const char* name;
        std::function<void()> reach;
        QStringList firstStops;
    };
    const State states[] = {
        {"nothing selected, undo offered", [] {}, {"editor.addQuestion"}},
        {"one question", [&] { harness->click(item("editor.row.0")); }, {"question.text", "question.choice.A"}},
        {"several questions",
         [&] {
             QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ShiftModifier,
                               item("editor.row.2")->mapToScene({20, 10}).toPoint());
             harness->settle();
             ASSERT_EQ(editor.selectionCount(), 3);
         },
         {"stepDown", "stepUp", "editor.applyBulkPoints", "editor.shuffleSelected", "editor.deleteSelected"}},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.reach();
        const QStringList forwards = cycleFromTheList(true);
        EXPECT_EQ(forwards.mid(0, state.firstStops.size()), state.firstStops);
        EXPECT_TRUE(forwards.contains(QStringLiteral("editor.addQuestion")));
        EXPECT_TRUE(forwards.contains(QStringLiteral("editor.done")));
        QStringList reversed = forwards;
        std::reverse(reversed.begin(), reversed.end());
        for (const Backwards& backwards : kBackwardsKeys) {
            SCOPED_TRACE(backwards.name);
            EXPECT_EQ(cycleFromTheList(false, backwards.key), reversed);
        }
    }
}

// The Menu key opens the row menu with "Delete" highlighted every time, so Return deletes; the second time it used to
// open with nothing highlighted, and Return did nothing.
TEST_F(DeckEditorKeysTest, TheMenuKeyHighlightsDeleteEveryTime)
{
    DeckEditorModel& editor = show(sampleDeck());
    const Deck before = editor.deck();
    QObject* menu = harness->findObject("editor.rowMenu");
    ASSERT_NE(menu, nullptr);
    harness->click(item("editor.row.3"));
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        press(Qt::Key_Menu);
        ASSERT_TRUE(menu->property("visible").toBool());
        EXPECT_TRUE(item("editor.rowMenu.delete")->property("highlighted").toBool());
        press(Qt::Key_Escape);
        EXPECT_FALSE(menu->property("visible").toBool());
        EXPECT_TRUE(listHasKeys());
    }
    press(Qt::Key_Menu);
    press(Qt::Key_Return);
    ASSERT_EQ(editor.deck().questions.size(), 3);
    EXPECT_EQ(text("editor.undoMessage"), QStringLiteral("Deleted “") + before.questions[3].text + QStringLiteral("”"));
}

// A button that goes away with its press leaves the keys where typing goes on, never on a hidden button: clearing the
// search leaves them in the search field; Dismiss clicked while a question is being written leaves them in it; Dismiss,
// a bulk deletion or a successful "Try Again" by a key gives them to the list, and a picture removed by a key gives
// them to the drop zone now in its place. Return on those buttons presses them and never closes the editor.
TEST_F(DeckEditorKeysTest, AButtonThatGoesAwayLeavesTheKeysWhereTypingGoesOn)
{
    struct Case
    {
        const char* name;
        std::function<void(DeckEditorModel&)> act;
        QString keysIn;
    };
    const auto search = [&](const QString& text) {
        harness->click(item("editor.search"));
        KeyboardSteps(*harness).type(text);
    };
    const Case cases[] = {
        {"the search field's clear button clicked",
         [&](DeckEditorModel&) {
             search(QStringLiteral("planet"));
             harness->click(item("editor.clearSearch"));
         },
         QStringLiteral("editor.search")},
        {"\"Clear search\" of no matches clicked",
         [&](DeckEditorModel&) {
             search(QStringLiteral("zebra"));
             harness->click(item("editor.noMatchesClear"));
         },
         QStringLiteral("editor.search")},
        {"Dismiss clicked while writing a question",
         [&](DeckEditorModel&) {
             deleteTheSecondQuestion();
             harness->click(item("editor.row.0"));
             harness->click(item("question.text"));
             harness->click(item("editor.dismissUndo"));
         },
         QStringLiteral("question.text")},
        {"Dismiss by Return",
         [&](DeckEditorModel&) {
             deleteTheSecondQuestion();
             ASSERT_NE(KeyboardSteps(*harness).tabTo(QStringLiteral("editor.dismissUndo"), true), nullptr);
             press(Qt::Key_Return);
         },
         QStringLiteral("editor.questionList")},
        {"the bulk pane's Delete by Return",
         [&](DeckEditorModel& editor) {
             QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ShiftModifier,
                               item("editor.row.1")->mapToScene({20, 10}).toPoint());
             harness->settle();
             ASSERT_EQ(editor.selectionCount(), 2);
             ASSERT_TRUE(tabFromTheListTo(QStringLiteral("editor.deleteSelected")));
             press(Qt::Key_Return);
             ASSERT_EQ(editor.deck().questions.size(), 2);
         },
         QStringLiteral("editor.questionList")},
        {"\"Try Again\" by Return",
         [&](DeckEditorModel& editor) {
             breakDecksFolder();
             editor.setDeckName(QStringLiteral("Planets"));
             scheduler.advance(DeckEditorModel::kAutosaveDelay);
             ASSERT_TRUE(settleUntil([&] { return editor.hasSaveError(); }));
             mendDecksFolder();
             harness->settle();
             ASSERT_NE(KeyboardSteps(*harness).tabTo(QStringLiteral("editor.tryAgain"), true), nullptr);
             press(Qt::Key_Return);
             ASSERT_TRUE(settleUntil([&] { return !editor.hasSaveError(); }));
             harness->settle();
         },
         QStringLiteral("editor.questionList")},
        {"the picture's Remove by Return",
         [&](DeckEditorModel& editor) {
             editor.questionEditor()->attachImage(pictureFile("small.png", 480, 320));
             harness->settle();
             ASSERT_TRUE(tabFromTheListTo(QStringLiteral("question.removeImage")));
             press(Qt::Key_Return);
             ASSERT_TRUE(shows("question.imageDropZone"));
         },
         QStringLiteral("question.imageBrowse")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DeckEditorModel& editor = show(sampleDeck());
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        test.act(editor);
        EXPECT_EQ(stopName(), test.keysIn);
        letSavesAnswer(editor);
        EXPECT_EQ(dismissed.count(), 0) << "the editor stays open";
        if (test.keysIn == QStringLiteral("editor.search")) {
            EXPECT_EQ(editor.searchText(), QString());
            KeyboardSteps(*harness).type(QStringLiteral("moon"));
            EXPECT_EQ(editor.searchText(), QStringLiteral("moon"));
        }
    }
}

// A picture removed by Return ("Remove Image", or "Remove" of a missing one) leaves the keys on the drop zone now in
// its place, ring showing: a second Return is the editor's "Done" (the app put the keys there) and changes nothing.
// They went to the question's text, where the second Return typed a line break into the question.
TEST_F(DeckEditorKeysTest, APictureRemovedByReturnLeavesTheKeysOnTheDropZone)
{
    QTemporaryDir folder;
    HomeFolder home(folder.path());
    for (const char* remove : {"question.removeImage", "question.removeMissing"}) {
        SCOPED_TRACE(remove);
        Deck deck = sampleDeck();
        deck.questions[0].imagePath = QStringLiteral("images/gone.png");
        DeckEditorModel& editor = show(deck);
        if (QString(remove) == QStringLiteral("question.removeImage")) {
            editor.questionEditor()->attachImage(pictureFile("small.png", 480, 320));
            harness->settle();
        }
        const Question before = editor.deck().questions[0];
        ASSERT_TRUE(tabFromTheListTo(QString::fromLatin1(remove)));
        press(Qt::Key_Return);
        ASSERT_TRUE(shows("question.imageDropZone"));
        EXPECT_EQ(focusedName(), QStringLiteral("question.imageBrowse"));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("question.imageBrowse")));
        EXPECT_TRUE(wholeInView(item("question.imageBrowse")));
        shot(QStringLiteral("picture-removed-by-keys"));
        // The app put the keys on "Choose…": a second Return is the editor's "Done", not that button's.
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        press(Qt::Key_Return);
        EXPECT_TRUE(settleUntil([&] { return dismissed.count() == 1; })) << "the second Return is \"Done\"";
        EXPECT_EQ(editor.deck().questions[0].text, before.text) << "and types nothing into the question";
        EXPECT_FALSE(editor.deck().questions[0].imagePath.has_value());
    }
}

// Questions deleted by Return on the bulk pane's button leave the keys in the list at their place: a second Return
// there keeps the editor open, Down reaches the question that took the place, and Return is "Done" again from there.
// With every question deleted, the keys go to "Add Question". The second Return closed the editor as "Done".
TEST_F(DeckEditorKeysTest, ASecondReturnAfterABulkDeleteByKeysKeepsTheEditorOpen)
{
    struct Case
    {
        const char* name;
        const char* shiftClickedRow;
        qsizetype left;
        QString keysIn;
    };
    const Case cases[] = {
        {"two of four deleted", "editor.row.1", 2, QStringLiteral("editor.questionList")},
        {"all four deleted", "editor.row.3", 0, QStringLiteral("editor.addQuestion")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DeckEditorModel& editor = show(sampleDeck());
        const Deck before = editor.deck();
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        QTest::mouseClick(harness->window(), Qt::LeftButton, Qt::ShiftModifier,
                          item(test.shiftClickedRow)->mapToScene({20, 10}).toPoint());
        harness->settle();
        ASSERT_TRUE(tabFromTheListTo(QStringLiteral("editor.deleteSelected")));
        press(Qt::Key_Return);
        ASSERT_EQ(editor.deck().questions.size(), test.left);
        EXPECT_EQ(stopName(), test.keysIn);
        if (test.left == 0) {
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("editor.addQuestion")));
            shot(QStringLiteral("all-deleted-by-keys"));
            continue;
        }
        EXPECT_TRUE(item("editor.questionListRing")->isVisible()) << "the list shows it has the keys";
        shot(QStringLiteral("bulk-deleted-by-keys"));
        press(Qt::Key_Return);
        letSavesAnswer(editor);
        EXPECT_EQ(dismissed.count(), 0) << "the second Return is not \"Done\"";
        EXPECT_TRUE(listHasKeys());
        EXPECT_EQ(editor.deck().questions.size(), test.left);
        press(Qt::Key_Down);
        EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[2].id});
        EXPECT_FALSE(item("editor.questionListRing")->isVisible()) << "the row the keys are on is outlined instead";
        press(Qt::Key_Return);
        EXPECT_TRUE(settleUntil([&] { return dismissed.count() == 1; })) << "Return after a move is \"Done\"";
    }
}

// Questions deleted by a key in the list (Delete, Backspace, or the row menu's entry by the Menu key and Return) leave
// the keys in the list at their place, its ring showing: the Return that follows keeps the editor open with its undo
// offer, Down reaches the question that took the place, and Return is "Done" again from there. With every question
// deleted (Down, Shift+End, Delete after the first went), the keys go to "Add Question", where the Return that follows
// does nothing (the app put the keys there) and Space adds one. That Return closed the editor as "Done", and the undo
// offer went with it.
TEST_F(DeckEditorKeysTest, AReturnAfterADeletionByKeysInTheListKeepsTheEditorOpen)
{
    struct Case
    {
        const char* name;
        const char* clickedRow;
        std::function<void()> remove;
        qsizetype left;
        int tookThePlace; // in the deck before
    };
    const Case cases[] = {
        {"Delete", "editor.row.1", [&] { press(Qt::Key_Delete); }, 3, 2},
        {"Backspace", "editor.row.1", [&] { press(Qt::Key_Backspace); }, 3, 2},
        {"the row menu's Delete", "editor.row.1",
         [&] {
             press(Qt::Key_Menu);
             press(Qt::Key_Return);
         },
         3, 2},
        {"Down, Shift+End and Delete after a Delete", "editor.row.0",
         [&] {
             press(Qt::Key_Delete);
             press(Qt::Key_Down);
             press(Qt::Key_End, Qt::ShiftModifier);
             press(Qt::Key_Delete);
         },
         0, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DeckEditorModel& editor = show(sampleDeck());
        const Deck before = editor.deck();
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        harness->click(item(test.clickedRow));
        test.remove();
        ASSERT_EQ(editor.deck().questions.size(), test.left);
        ASSERT_TRUE(shows("editor.undoBanner"));

        if (test.left == 0) {
            EXPECT_EQ(focusedName(), QStringLiteral("editor.addQuestion"));
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("editor.addQuestion")));
            press(Qt::Key_Return);
            letSavesAnswer(editor);
            EXPECT_EQ(dismissed.count(), 0) << "the Return is not \"Done\"";
            EXPECT_EQ(editor.deck().questions.size(), 0) << "nor \"Add Question\", where the app put the keys";
            EXPECT_EQ(focusedName(), QStringLiteral("editor.addQuestion"));
            EXPECT_TRUE(shows("editor.undoBanner"));
            press(Qt::Key_Space);
            EXPECT_EQ(editor.deck().questions.size(), 1) << "Space presses it";
            EXPECT_EQ(focusedName(), QStringLiteral("question.text"));
            continue;
        }
        EXPECT_TRUE(listHasKeys()) << "the keys are on " << focusedName().toStdString();
        EXPECT_TRUE(item("editor.questionListRing")->isVisible()) << "the list shows it has the keys";
        shot(QStringLiteral("deleted-by-keys-then-return"));
        press(Qt::Key_Return);
        letSavesAnswer(editor);
        EXPECT_EQ(dismissed.count(), 0) << "the Return is not \"Done\"";
        EXPECT_TRUE(shows("editor.undoBanner")) << "the undo is still offered";
        EXPECT_TRUE(listHasKeys());
        EXPECT_EQ(editor.deck().questions.size(), test.left);
        press(Qt::Key_Down);
        EXPECT_EQ(editor.selection(), QSet<QUuid>{before.questions[test.tookThePlace].id});
        press(Qt::Key_Return);
        EXPECT_TRUE(settleUntil([&] { return dismissed.count() == 1; })) << "Return after a move is \"Done\"";
    }
}

// The row the keys reach by the list's keys shows whole, at the list's foot or at its head. Shift+End left the last
// row partly under the list's foot.
TEST_F(DeckEditorKeysTest, TheRowTheKeysReachShowsWhole)
{
    Deck deck = deckOf(40);
    // Rows of two lines among rows of one, so that the list cannot place a far row by a guess of the rows' height.
    for (qsizetype n = 0; n < deck.questions.size(); n += 3) {
        deck.questions[n].text += QStringLiteral(" — asked with words enough to need a second line in the list");
    }
    DeckEditorModel& editor = show(deck);
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } steps[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 1},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, 39},
        {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, 0},
        {"End", Qt::Key_End, Qt::NoModifier, 39},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0},
        {"Shift+Page Down", Qt::Key_PageDown, Qt::ShiftModifier, -1},
    };
    harness->click(item("editor.row.0"));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int from = editor.currentRow();
        press(step.key, step.modifiers);
        const int row = editor.currentRow();
        if (step.row >= 0)
            ASSERT_EQ(row, step.row);
        else
            ASSERT_GT(row, from);
        QQuickItem* reached = item(QStringLiteral("editor.row.%1").arg(row).toLatin1().constData());
        ASSERT_NE(reached, nullptr);
        EXPECT_TRUE(wholeInView(reached));
    }
    press(Qt::Key_End, Qt::ShiftModifier);
    shot(QStringLiteral("list-end-by-keys"));
}

// A letter that has the keys is marked by Return and Enter as by Space, and the editor stays open: Return on a letter
// closed the editor as "Done" and left the key as it was.
TEST_F(DeckEditorKeysTest, ReturnEnterAndSpaceOnALetterMarkIt)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        DeckEditorModel& editor = show(sampleDeck());
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        ASSERT_EQ(editor.deck().questions[0].correct, QStringLiteral("B"));
        ASSERT_TRUE(tabFromTheListTo(QStringLiteral("question.correct.C")));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("question.correct.C")));

        press(key);
        letSavesAnswer(editor);
        EXPECT_EQ(editor.deck().questions[0].correct, QStringLiteral("C"));
        EXPECT_EQ(dismissed.count(), 0) << "the editor stays open";
        EXPECT_EQ(focusedName(), QStringLiteral("question.correct.C"));
    }
}

// Tab reaches the picture's drop zone after the points, with its ring, and Return or Space opens the chooser there as
// a click does. Tab went from the points past the zone, so a picture could be added only with the mouse.
TEST_F(DeckEditorKeysTest, TabReachesTheImageDropZoneAndItsKeysOpenTheChooser)
{
    QTemporaryDir folder;
    HomeFolder home(folder.path());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        show(sampleDeck());
        ASSERT_TRUE(tabFromTheListTo(QStringLiteral("stepUp")));
        press(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QStringLiteral("question.imageBrowse"));
        EXPECT_TRUE(item("question.imageDropZone")->isAncestorOf(KeyboardSteps(*harness).focused()));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("question.imageBrowse")));
        shot(QStringLiteral("image-drop-zone-by-keys"));

        press(key);
        OpenPanelSteps panel(harness->window(), harness->findObject(QStringLiteral("question.imageDialog")));
        EXPECT_TRUE(panel.waitUntilShown());
    }
}

// The search field sits in a frame of its own drawing: the ring around that frame shows while the field has the keys,
// however they came (it showed nowhere).
TEST_F(DeckEditorKeysTest, TheSearchShowsItsRingWhileItHasTheKeys)
{
    show(sampleDeck());
    QQuickItem* search = KeyboardSteps(*harness).tabTo(QStringLiteral("editor.search"), true);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(search));
    shot(QStringLiteral("search-keys"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(search));
    harness->click(search);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(search)) << "a click that gives it the keys shows it too";
}

// The picture's chooser, opened by keys, gives them back with the ring: to the drop zone when it is cancelled, and to
// the new picture's "Remove Image" once it attached one (they stayed on the drop zone, hidden under the picture, and
// what was typed next went nowhere).
TEST_F(DeckEditorKeysTest, TheImageChooserGivesTheKeysBackWithTheRing)
{
    QTemporaryDir folder;
    HomeFolder home(folder.path());
    ASSERT_TRUE(QImage(320, 200, QImage::Format_RGB32).save(folder.filePath("b_picture.png")));
    show(sampleDeck());
    ASSERT_TRUE(tabFromTheListTo(QStringLiteral("question.imageBrowse")));
    press(Qt::Key_Return);
    OpenPanelSteps panel(harness->window(), harness->findObject(QStringLiteral("question.imageDialog")));
    ASSERT_TRUE(panel.waitUntilShown());
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] {
        harness->settle();
        return !panel.isShown();
    }));
    EXPECT_EQ(focusedName(), QStringLiteral("question.imageBrowse"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("question.imageBrowse")));

    press(Qt::Key_Return);
    ASSERT_TRUE(panel.waitUntilShown());
    ASSERT_TRUE(panel.clickRow(QStringLiteral("b_picture.png")));
    ASSERT_TRUE(panel.clickOpen());
    ASSERT_TRUE(waitUntil([&] {
        harness->settle();
        return shows("question.image");
    }));
    EXPECT_EQ(focusedName(), QStringLiteral("question.removeImage"));
    EXPECT_TRUE(KeyboardSteps(*harness).focused()->isVisible());
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("question.removeImage")));
    EXPECT_TRUE(wholeInView(item("question.removeImage")));
    shot(QStringLiteral("image-chosen-by-keys"));
}

// However the health popover closes, keys that opened it come back to the badge with its ring: by Escape, by a
// finding picked by the keys ("go to" its question), and by a fix-it link followed by the keys. The keys went to the
// top of the window instead.
TEST_F(DeckEditorKeysTest, TheHealthPopoverGivesTheKeysBackToTheBadge)
{
    // Every answer "A" for the fix-it that shuffles them, beside the findings that name a question.
    Deck deck = sampleDeck();
    for (int n = 0; n < 8; ++n) {
        deck.questions.append(question(QStringLiteral("Extra question %1?").arg(n + 1),
                                       {QStringLiteral("Yes %1").arg(n), "No", "Maybe", "Never"}, "A"));
    }
    const auto firstRow = [&](DeckEditorModel& editor, auto matches) {
        for (int row = 0; row < editor.health()->rowCount(); ++row) {
            if (matches(editor.health()->index(row)))
                return row;
        }
        return -1;
    };
    struct Case
    {
        const char* name;
        std::function<void(DeckEditorModel&)> close;
    };
    const Case cases[] = {
        {"Escape", [&](DeckEditorModel&) { press(Qt::Key_Escape); }},
        {"a finding picked by Return",
         [&](DeckEditorModel& editor) {
             const int row = firstRow(editor, [&](const QModelIndex& index) {
                 return editor.health()->data(index, DeckHealthModel::NavigatesRole).toBool();
             });
             ASSERT_GE(row, 0);
             ASSERT_NE(KeyboardSteps(*harness).tabTo(QStringLiteral("healthRowArea%1").arg(row)), nullptr);
             press(Qt::Key_Return);
             EXPECT_EQ(editor.selectionCount(), 1) << "the finding's question is shown";
         }},
        {"a fix-it followed by Return",
         [&](DeckEditorModel& editor) {
             QSignalSpy shuffled(editor.health(), &DeckHealthModel::shuffleAnswers);
             const int row = firstRow(editor, [&](const QModelIndex& index) {
                 return !editor.health()->data(index, DeckHealthModel::FixItRole).toString().isEmpty();
             });
             ASSERT_GE(row, 0);
             QQuickItem* fixIt = KeyboardSteps(*harness).tabTo(QStringLiteral("healthFixIt%1").arg(row));
             ASSERT_NE(fixIt, nullptr) << "Tab reaches the fix-it link";
             EXPECT_TRUE(KeyboardSteps::showsFocusRing(fixIt));
             shot(QStringLiteral("health-fix-it-by-keys"));
             press(Qt::Key_Return);
             EXPECT_EQ(shuffled.count(), 1);
             if (editor.showingHealth())
                 press(Qt::Key_Escape);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DeckEditorModel& editor = show(deck);
        lint();
        QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
        ASSERT_NE(KeyboardSteps(*harness).tabTo(QStringLiteral("setup.deckHealthBadge")), nullptr);
        press(Qt::Key_Return);
        ASSERT_TRUE(editor.showingHealth());

        test.close(editor);
        EXPECT_FALSE(editor.showingHealth());
        EXPECT_EQ(focusedName(), QStringLiteral("setup.deckHealthBadge"));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("setup.deckHealthBadge")));
        EXPECT_EQ(dismissed.count(), 0) << "the editor stays open";
    }
}

// The health popover on its own, with the badge at a window's right edge: the popover is as wide as its widest row,
// so the header's summary is drawn inside it beside the title, and a window narrower than that keeps the popover
// inside it, the summary wrapping there.
TEST(DeckHealthPopoverViewTest, TheSummaryStaysInsideThePopover)
{
    using K = DeckIssue::Kind;
    const auto issue = [](K kind) {
        return DeckIssue::make(kind, QUuid::createUuid(), QStringLiteral("Something to look at."), QString());
    };
    const QList<DeckIssue> everyKind{issue(K::questionTextEmpty), issue(K::duplicateChoices), issue(K::similarChoices)};
    const struct
    {
        const char* name;
        QString noun;
        int windowWidth;
        bool wraps;
        QList<DeckIssue> issues;
    } cases[] = {
        // One kind: a summary whose width is a fraction of a pixel over a whole one still takes a single line.
        {"one kind of finding", "deck", 1000, false, {issue(K::questionTextEmpty)}},
        {"a deck's three kinds of finding", "deck", 1000, false, everyKind},
        // A title as wide as the popover's usual width: the popover grows to hold the summary beside it.
        {"a header wider than the usual popover", "question bank for the autumn term", 1000, false, everyKind},
        {"a window narrower than the popover", "deck", 300, true, everyKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeckHealthModel health;
        health.setNoun(c.noun);
        health.setReport(DeckHealthReport{c.issues});
        QmlHarness harness;
        ASSERT_NE(harness.loadText("import QtQuick\n"
                                   "import Tallyhoop.Editor\n"
                                   "Item {\n"
                                   "    id: host\n"
                                   "    required property DeckHealthModel health\n"
                                   "    DeckHealthButton {\n"
                                   "        anchors.right: parent.right\n"
                                   "        anchors.rightMargin: 4\n"
                                   "        y: 8\n"
                                   "        popupObjectName: \"popover\"\n"
                                   "        health: host.health\n"
                                   "        showing: true\n"
                                   "    }\n"
                                   "}\n",
                                   {{QStringLiteral("health"), QVariant::fromValue(&health)}},
                                   QSize(c.windowWidth, 600)),
                  nullptr);
        harness.layOut();
        QObject* popup = harness.findObject(QStringLiteral("popover"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->property("visible").toBool());
        auto* panel = popup->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(panel, nullptr);
        QQuickItem* summary = harness.find(QStringLiteral("healthSummary"));
        QQuickItem* title = harness.find(QStringLiteral("healthTitle"));
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(summary->property("text").toString(), DeckHealthModel::summaryFor(DeckHealthReport{c.issues}));

        // The summary's text fits its box, the box lies inside the popover's inset and clear of the title.
        EXPECT_LE(summary->property("contentWidth").toDouble(), summary->width() + 0.5);
        const QRectF box = summary->mapRectToItem(panel, QRectF(0, 0, summary->width(), summary->height()));
        EXPECT_LE(box.right(), panel->width() - 14 + 0.5);
        EXPECT_GT(box.left(), title->mapRectToItem(panel, QRectF(0, 0, title->width(), title->height())).right());
        EXPECT_EQ(summary->property("lineCount").toInt() > 1, c.wraps);
        // The popover itself lies inside the window.
        const QRectF shown = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), c.windowWidth);
        harness.screenshot(QStringLiteral("health-popover-") + QString::number(&c - cases));
    }
}

} // namespace
} // namespace tallyhoop::test
