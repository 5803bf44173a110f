#include "ContrastProbe.h"
#include "FakeLanguageModel.h"
#include "KeyboardSteps.h"
#include "LibraryViewFixture.h"
#include "OpenPanelSteps.h"
#include "ScriptedSavePanel.h"
#include "SelectionLook.h"

#include "editor/ContentLibraryModel.h"
#include "editor/DeckEditorModel.h"
#include "editor/DeckEditorSheetWrapper.h"
#include "editor/DeckLibraryModel.h"
#include "editor/JeopardyBoardPreviewModel.h"
#include "support/Settings.h"
#include "ui/DialogFolders.h"
#include "ui/Theme.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tallyhoop::test {
namespace {

// Tab to the actions button of the card of the deck named `name`; that button, or null.
QQuickItem* tabToCardActions(QmlHarness& harness, KeyboardSteps& teacher, const QString& card,
                             const QString& actionsName)
{
    for (int stop = 0; stop < 40; ++stop) {
        teacher.press(Qt::Key_Tab);
        QQuickItem* focused = teacher.focused();
        if (focused && focused->objectName() == actionsName && focused->parentItem() &&
            focused->parentItem()->objectName() == card) {
            return focused;
        }
    }
    (void)harness;
    return nullptr;
}

// The deck library screen on an offscreen window over a real library: its states, menus, sheets and alerts as a
// teacher sees them, each written as a screenshot.
class DeckLibraryViewTest : public LibraryViewFixture
{
protected:
    // By keys: the card's ⋯ (reached by Tab unless the keys are on it already), its menu, and the entry named
    // `entry` (reached by Down) pressed by Return.
    void pickFromCardMenu(KeyboardSteps& teacher, const QString& card, const QString& entry)
    {
        QQuickItem* actions = teacher.focused() && teacher.focused()->objectName() == QStringLiteral("deckCardActions")
                                  ? teacher.focused()
                                  : tabToCardActions(harness, teacher, card, QStringLiteral("deckCardActions"));
        ASSERT_NE(actions, nullptr);
        teacher.press(Qt::Key_Return);
        QObject* menu = actions->findChild<QObject*>(QStringLiteral("deckCardMenu"));
        ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
        for (int step = 0; step < 10 && teacher.focusedName() != entry; ++step)
            teacher.press(Qt::Key_Down);
        ASSERT_EQ(teacher.focusedName(), entry);
        teacher.press(Qt::Key_Return);
    }

    // By keys: ⋯ ▸ Edit on the card, the deck renamed to `rename` unless that is empty, and "Done" by Return; returns
    // once the editor's sheet has gone.
    void editFromCardMenu(KeyboardSteps& teacher, const QString& card, const QString& rename)
    {
        ASSERT_NO_FATAL_FAILURE(pickFromCardMenu(teacher, card, QStringLiteral("deckCard.edit")));
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
        if (!rename.isEmpty()) {
            ASSERT_NE(teacher.tabTo(QStringLiteral("editor.deckName")), nullptr);
            QTest::keySequence(harness.window(), QKeySequence::SelectAll);
            teacher.type(rename);
        }
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.editorSheet")); }));
    }

    QQuickItem* loadView(LibraryServices* with = nullptr)
    {
        QQuickItem* root = harness.load(
            QStringLiteral("Tallyhoop.Editor"), QStringLiteral("DeckLibraryView"),
            {{QStringLiteral("services"), QVariant::fromValue(with ? with : services.get())}}, QSize(1000, 660));
        model = qobject_cast<DeckLibraryModel*>(harness.findObject(QStringLiteral("deckLibraryModel")));
        EXPECT_NE(model, nullptr);
        return root;
    }

    void type(const QString& objectName, const QString& text)
    {
        harness.click(harness.find(objectName));
        QTest::keySequence(harness.window(), QKeySequence::SelectAll);
        QTest::keyClick(harness.window(), Qt::Key_Backspace);
        for (const QChar c : text) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
        harness.settle();
    }
    void addLibraryDecks()
    {
        Deck quiz = deckOf(QStringLiteral("Quiz 1"), 12, QStringLiteral("Geography"));
        saveDeck(quiz);
        saveDeck(deckOf(QStringLiteral("Cells <i>and</i> more"), 3, QStringLiteral("<b>Biology</b>")));
        saveDeck(deckOf(QStringLiteral("The Water Cycle: Evaporation, Condensation, Precipitation and Collection"), 30,
                        QStringLiteral("Earth Science for the Whole Seventh Grade Class")));
        saveDeck(deckOf(QStringLiteral("Fractions"), 1));
        saveDeck(deckOf(QStringLiteral("Times Tables"), 8, QStringLiteral("Math")));
    }
    // The screenshot of the window as it is, before any posted work runs.
    void screenshotBeforeSettling(const QString& name)
    {
        const QString folder = QmlHarness::screenshotFolder() + QStringLiteral("/DeckLibraryViewTest");
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(harness.window()->grabWindow().save(folder + u'/' + name + QStringLiteral(".png")));
    }
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < model->shownDecks().size(); ++row) {
            if (model->shownDecks()[row].name == name) {
                return row;
            }
        }
        return -1;
    }
    // The item named `name` under the item named `outer` (cards repeat their buttons' names).
    QQuickItem* inside(const QString& outer, const QString& name)
    {
        QList<QQuickItem*> queue{harness.find(outer)};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (!item) {
                continue;
            }
            if (item->objectName() == name) {
                return item;
            }
            queue.append(item->childItems());
        }
        return nullptr;
    }

    // Import ▸ From a File…, as the teacher opens it.
    OpenPanelSteps openImportPanel()
    {
        harness.click(harness.find(QStringLiteral("library.importMenu")));
        EXPECT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("importMenu")); }));
        harness.click(harness.find(QStringLiteral("library.import.file")));
        return OpenPanelSteps(harness.window(), harness.findObject(QStringLiteral("importFileDialog")));
    }
    // b_quiz.csv, c_quiz.csv and d_notes.txt, each a quiz of one question.
    static void writeQuizFolder(const QString& folder)
    {
        for (const char* name : {"b_quiz.csv", "c_quiz.csv", "d_notes.txt"}) {
            ASSERT_TRUE(test::writeFile(folder + u'/' + QString::fromLatin1(name),
                                        "Question,A,B,C,D,Correct,Points\nWhich file?,b,c,d,e,B,100\n"));
        }
    }

    DeckLibraryModel* model = nullptr;
};

TEST_F(DeckLibraryViewTest, LoadingAndBothEmptyStates)
{
    saveDeck(deckOf(QStringLiteral("Rivers"), 2));
    ASSERT_NE(loadView(), nullptr);
    // The library's worker answers on the next turn of the event loop: the window is drawn before that turn.
    library->loadDecks();
    EXPECT_EQ(model->content(), QStringLiteral("loading")) << "loading shows even with decks listed";
    EXPECT_TRUE(shows(QStringLiteral("library.loading")));
    EXPECT_FALSE(shows(QStringLiteral("library.grid")));
    screenshotBeforeSettling(QStringLiteral("library-loading"));
    ASSERT_TRUE(waitFor([&] { return !library->isLoading(); }));
    library->deleteDeck(library->decks().first());
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.empty")); }));
    EXPECT_EQ(text(QStringLiteral("library.emptyTitle")), QStringLiteral("No Decks Yet"));
    EXPECT_TRUE(shows(QStringLiteral("library.createNewDeck")));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("library-no-decks-yet"));

    saveDeck(deckOf(QStringLiteral("Rivers"), 2));
    harness.settle();
    EXPECT_TRUE(shows(QStringLiteral("library.grid")));
    type(QStringLiteral("library.search"), QStringLiteral("volcano"));
    EXPECT_EQ(model->searchText(), QStringLiteral("volcano"));
    EXPECT_EQ(text(QStringLiteral("library.emptyTitle")), QStringLiteral("No Results"));
    EXPECT_EQ(text(QStringLiteral("library.emptyMessage")), QStringLiteral("Try a different search term."));
    EXPECT_FALSE(shows(QStringLiteral("library.createNewDeck")));
    harness.screenshot(QStringLiteral("library-no-results"));

    // "Create New Deck" opens the editor sheet on a blank deck.
    type(QStringLiteral("library.search"), QString());
    library->deleteDeck(library->decks().first());
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.createNewDeck")); }));
    harness.click(harness.find(QStringLiteral("library.createNewDeck")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
    EXPECT_EQ(model->sheetKind(), QStringLiteral("editor"));
    harness.screenshot(QStringLiteral("library-blank-deck-editor"));
}

// The editor sheet opens with the keys in it: in the question list of a deck with questions, so Down moves on at once
// and Return is "Done", and in the name of a new blank deck, ready to be typed over.
TEST_F(DeckLibraryViewTest, TheEditorSheetOpensWithTheKeysInIt)
{
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Rivers")); }));
    KeyboardSteps teacher(harness);

    model->editCard(rowOf(QStringLiteral("Rivers")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
    ASSERT_NE(model->editor(), nullptr);
    const DeckEditorModel* editor = model->editor()->editor();
    const Deck deck = editor->deck();
    teacher.press(Qt::Key_Down);
    EXPECT_EQ(editor->selection(), QSet<QUuid>{deck.questions[1].id}) << teacher.focusedName().toStdString();
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));
    // The sheet the loader dropped goes once deferred deletions run, as the application's event loop runs them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.editorSheet")); }));

    model->createBlankDeck();
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("editor.deckName"));
    teacher.type(QStringLiteral("Lakes"));
    EXPECT_EQ(model->editor()->editor()->deckName(), QStringLiteral("Lakes"));
    harness.screenshot(QStringLiteral("library-blank-deck-keys"));
}

TEST_F(DeckLibraryViewTest, GridOutlinesTheGamesDeckAndTapsSelect)
{
    addLibraryDecks();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Quiz 1")); }));
    EXPECT_EQ(richTexts(), QStringList());

    QSignalSpy selected(harness.root(), SIGNAL(select(QString)));
    harness.click(harness.find(QStringLiteral("library.deckCard.Times Tables")));
    ASSERT_EQ(selected.count(), 1);
    const Deck times = *std::find_if(library->decks().begin(), library->decks().end(),
                                     [](const Deck& deck) { return deck.name == QStringLiteral("Times Tables"); });
    EXPECT_EQ(selected.at(0).at(0).toString(), times.id.toString(QUuid::WithoutBraces).toUpper());

    // The deck step makes the tapped deck the game's; the outline follows the game.
    game.setActiveDeck(times);
    harness.settle();
    auto outlined = [&](const QString& name) {
        QQuickItem* card = harness.find(QStringLiteral("library.deckCard.") + name);
        for (QQuickItem* child : card->childItems()) {
            if (child->objectName() == QStringLiteral("deckCardOutline")) {
                return child->isVisible();
            }
        }
        return false;
    };
    EXPECT_TRUE(outlined(QStringLiteral("Times Tables")));
    EXPECT_FALSE(outlined(QStringLiteral("Quiz 1")));
    harness.screenshot(QStringLiteral("library-grid-active-outline"));

    // A narrower window keeps whole cards in fewer columns.
    harness.window()->resize(700, 660);
    harness.settle();
    harness.screenshot(QStringLiteral("library-grid-narrow"));
}

// The game's deck has the accent outline round its card; the focus ring stands off the card beyond a clear band, so the
// two never merge into one line and each reads apart from the other, in the light and the dark palette: both on the
// game's deck with the keys on it, then each alone once the keys move to the next card.
TEST_F(DeckLibraryViewTest, TheGamesDeckOutlineAndTheFocusRingAreToldApart)
{
    saveDeck(deckOf(QStringLiteral("Lakes"), 2));
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    for (const PanelTheme& theme : panelThemes()) {
        SCOPED_TRACE(theme.name);
        const ScopedPalette palette(theme.palette);
        ASSERT_NE(loadView(), nullptr);
        ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == 2; }));
        game.setActiveDeck(model->shownDecks().at(0));
        harness.settle();
        KeyboardSteps teacher(harness);
        ASSERT_NE(teacher.tabTo(QStringLiteral("deckCardFace")), nullptr);
        ASSERT_EQ(cardWithKeys(teacher, QStringLiteral("deckCell")), 0);
        QQuickItem* games = teacher.focused()->parentItem();
        QQuickItem* other = harness.find(QStringLiteral("deckCell1"))->property("card").value<QQuickItem*>();
        expectCardLook(games, true, true);
        expectCardLook(other, false, false);
        harness.screenshot(QStringLiteral("library-games-deck-with-the-keys-") + theme.name);

        teacher.press(Qt::Key_Right);
        ASSERT_EQ(cardWithKeys(teacher, QStringLiteral("deckCell")), 1);
        expectCardLook(games, true, false);
        expectCardLook(other, false, true);
        harness.screenshot(QStringLiteral("library-games-deck-keys-beside-it-") + theme.name);
    }
}

// The grid builds only the cards near its view; Tab must still reach every deck of a library longer than the window,
// each card scrolled into sight with its ring, and Return picks the one it is on.
TEST_F(DeckLibraryViewTest, TabReachesEveryCardOfALongLibrary)
{
    constexpr int kDecks = 40;
    for (int number = 1; number <= kDecks; ++number) {
        saveDeck(deckOf(QStringLiteral("Deck %1").arg(number, 2, 10, QLatin1Char('0')), 2));
    }
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == kDecks; }));
    QQuickItem* grid = harness.find(QStringLiteral("library.grid"));
    ASSERT_NE(grid, nullptr);

    KeyboardSteps teacher(harness);
    QSet<QString> reached;
    QQuickItem* last = nullptr;
    for (int stop = 0; stop < 4 * kDecks && reached.size() < kDecks; ++stop) {
        teacher.press(Qt::Key_Tab);
        QQuickItem* focused = teacher.focused();
        if (!focused || focused->objectName() != QStringLiteral("deckCardFace")) {
            continue;
        }
        reached.insert(focused->parentItem()->objectName());
        last = focused;
        const QRectF inGrid = last->mapRectToItem(grid, QRectF(0, 0, last->width(), last->height()));
        EXPECT_TRUE(QRectF(0, 0, grid->width(), grid->height()).contains(inGrid))
            << focused->parentItem()->objectName().toStdString() << " is out of sight";
    }
    EXPECT_EQ(reached.size(), kDecks);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(last));
    harness.screenshot(QStringLiteral("library-long-grid-last-card-focus"));

    QSignalSpy selected(harness.root(), SIGNAL(select(QString)));
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(selected.count(), 1) << "Return on a card picks it as a click does";
}

// The menus as a click opens them; Escape closes each and, as the keys were on no control, leaves them on its button.
TEST_F(DeckLibraryViewTest, MenusAndTheDropOverlay)
{
    addLibraryDecks();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Quiz 1")); }));
    const KeyboardSteps teacher(harness);

    harness.click(harness.find(QStringLiteral("library.newDeckMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("newDeckMenu")); }));
    EXPECT_EQ(text(QStringLiteral("library.newDeck.blank")), QStringLiteral("Blank Deck"));
    harness.screenshot(QStringLiteral("library-new-deck-menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("newDeckMenu")); }));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("library.newDeckMenu"));
    harness.window()->contentItem()->forceActiveFocus();

    harness.click(harness.find(QStringLiteral("library.importMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("importMenu")); }));
    EXPECT_EQ(text(QStringLiteral("library.import.file")), QStringLiteral("From a File…"));
    EXPECT_EQ(text(QStringLiteral("library.import.template")), QStringLiteral("Download Quiz CSV Template"));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("library-import-menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("importMenu")); }));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("library.importMenu"));
    harness.window()->contentItem()->forceActiveFocus();

    // The first card's actions.
    QQuickItem* quiz = harness.find(QStringLiteral("library.deckCard.Quiz 1"));
    QQuickItem* actions = nullptr;
    for (QQuickItem* child : quiz->childItems()) {
        if (child->objectName() == QStringLiteral("deckCardActions")) {
            actions = child;
        }
    }
    ASSERT_NE(actions, nullptr);
    QObject* menu = actions->findChild<QObject*>(QStringLiteral("deckCardMenu"));
    ASSERT_NE(menu, nullptr);
    harness.click(actions);
    ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("library-card-actions-menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !menu->property("opened").toBool(); }));
    EXPECT_EQ(teacher.focused(), actions);

    model->setDropTargeted(true);
    harness.settle();
    EXPECT_TRUE(shows(QStringLiteral("dropOverlay")));
    harness.screenshot(QStringLiteral("library-drop-overlay"));
    model->setDropTargeted(false);
    harness.settle();
    EXPECT_FALSE(shows(QStringLiteral("dropOverlay")));
}

TEST_F(DeckLibraryViewTest, Alerts)
{
    addLibraryDecks();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Quiz 1")); }));

    EXPECT_TRUE(model->dropFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/Notes & <b>2<b>.docx"))}));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.importErrorAlert")); }));
    EXPECT_EQ(text(QStringLiteral("library.importErrorText")),
              QStringLiteral("Tallyhoop can't read “Notes & <b>2<b>.docx”. Try a CSV, a Kahoot .xlsx, a PDF, a "
                             "photo, or plain text."));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("library-import-error-alert"));
    harness.click(harness.find(QStringLiteral("library.importErrorOk")));
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.importErrorAlert")); }));
    EXPECT_FALSE(model->hasImportError());

    model->deleteCard(rowOf(QStringLiteral("Quiz 1")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.deleteAlert")); }));
    EXPECT_EQ(text(QStringLiteral("library.deleteAlertText")),
              QStringLiteral("\"Quiz 1\" will be permanently deleted."));
    harness.screenshot(QStringLiteral("library-delete-alert"));
    harness.click(harness.find(QStringLiteral("library.deleteConfirm")));
    ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("library.deckCard.Quiz 1")); }));
    EXPECT_FALSE(popupOpen(QStringLiteral("library.deleteAlert")));

    ScriptedSavePanel refusing;
    refusing.path = QStringLiteral("/proc/no-such-place/Tallyhoop_quiz_template.csv");
    model->setSavePanel(&refusing);
    harness.click(harness.find(QStringLiteral("library.importMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("importMenu")); }));
    harness.click(harness.find(QStringLiteral("library.import.template")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.warningAlert")); }));
    EXPECT_EQ(model->warningTitle(), QStringLiteral("Couldn't save the template"));
    harness.screenshot(QStringLiteral("library-template-warning-alert"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.warningAlert")); }));
    EXPECT_FALSE(model->hasWarning());
    model->setSavePanel(nullptr);
}

// A print through the save dialog the application draws (no desktop chooser offscreen): a full path typed and Return,
// then the same confirmation as an export's, naming the PDF.
TEST_F(DeckLibraryViewTest, APrintSaysWhereThePdfWent)
{
    addLibraryDecks();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Quiz 1")); }));
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Quiz 1 key.pdf"));

    // A PDF confirmed before its layout ended shows the small spinner until it is written.
    DialogSavePanel* panel = model->dialogSavePanel();
    ASSERT_NE(panel, nullptr);
    panel->preparingStarted();
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("pdfPreparing")); }));
    // The spinner fades in once it runs.
    ASSERT_TRUE(waitFor([&] {
        const QObject* spinner = harness.findObject(QStringLiteral("pdfPreparingSpinner"));
        const QObject* drawn = spinner ? spinner->property("contentItem").value<QObject*>() : nullptr;
        return drawn && drawn->property("opacity").toDouble() == 1.0;
    }));
    harness.screenshot(QStringLiteral("library-pdf-preparing"));
    panel->preparingEnded();
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("pdfPreparing")); }));

    model->printCard(rowOf(QStringLiteral("Quiz 1")), 1);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("saveDialog")); }));
    EXPECT_EQ(text(QStringLiteral("saveDialogPathField")), QStringLiteral("Quiz 1 — Answer Key.pdf"));
    EXPECT_EQ(text(QStringLiteral("saveDialogSaveButton")), QStringLiteral("Save PDF"));
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : target) {
        QTest::sendKeyEvent(QTest::Click, harness.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("pdfSavedAlert")); }));
    EXPECT_FALSE(popupOpen(QStringLiteral("saveDialog")));
    EXPECT_EQ(text(QStringLiteral("pdfSavedText")), QStringLiteral("Quiz 1 key.pdf"));
    EXPECT_TRUE(test::readFile(target).startsWith("%PDF-"));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("library-pdf-saved-alert"));
    harness.click(harness.find(QStringLiteral("pdfSavedOkButton")));
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("pdfSavedAlert")); }));
}

// Import ▸ From a File… where the desktop has no file chooser: the open panel the application draws, started in the
// folder of the file last chosen there rather than the folder the application was launched from, with nothing chosen
// until the teacher clicks a file, whose highlighted row then reads.
TEST_F(DeckLibraryViewTest, TheImportOpenPanelStartsInTheLastImportFolderAndItsSelectionReads)
{
    QTemporaryDir folder;
    for (const char* name : {"class 7.csv", "quiz.csv"}) {
        ASSERT_TRUE(test::writeFile(folder.filePath(QString::fromLatin1(name)), "Question,A,B,C,D,Correct,Points\n"));
    }
    DialogFolders().rememberImport(folder.path());
    // The selection colours as the application sets them up at start-up.
    const QPalette original = QGuiApplication::palette();
    applyReadablePalette();
    const auto restorePalette = qScopeGuard([&original] { QGuiApplication::setPalette(original); });
    ASSERT_NE(loadView(), nullptr);
    OpenPanelSteps panel = openImportPanel();
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.folder(), folder.path());
    EXPECT_EQ(panel.rows(), QStringList({"class 7.csv", "quiz.csv"}));
    EXPECT_EQ(panel.highlightedRows(), QStringList()) << "nothing chosen yet";
    EXPECT_FALSE(panel.openEnabled());
    EXPECT_EQ(richTexts(), QStringList());
    ASSERT_TRUE(panel.clickRow(QStringLiteral("class 7.csv")));
    EXPECT_EQ(panel.highlightedRows(), QStringList{"class 7.csv"});
    EXPECT_TRUE(panel.openEnabled());
    harness.screenshot(QStringLiteral("library-import-open-panel"));
    QQuickItem* list = panel.item(QStringLiteral("openDialogEntries"));
    ASSERT_NE(list, nullptr);
    const QList<TextContrast> measured =
        ContrastProbe::measure(harness.window(), list, ContrastRule{kReadableContrast, kReadableLargeContrast, 24});
    const auto highlighted = std::find_if(measured.begin(), measured.end(),
                                          [](const TextContrast& text) { return text.text == "class 7.csv"; });
    ASSERT_NE(highlighted, measured.end()) << "the chosen row, highlighted";
    for (const TextContrast& text : ContrastProbe::failures(measured)) {
        ADD_FAILURE() << qPrintable(text.describe());
    }
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !panel.isShown(); }));
}

// The open panel's list follows the folder while it is open (a download finishing, a sync, a rename), and the file
// the teacher clicked stays the one highlighted and the one Open imports. A reopened panel has nothing chosen.
TEST_F(DeckLibraryViewTest, TheImportOpensTheFileClickedWhateverHappensToTheFolderMeanwhile)
{
    const struct
    {
        const char* change;
        std::function<bool(const QString& folder)> act;
        QStringList rows;
    } cases[] = {
        {"a file appears before it",
         [](const QString& folder) { return test::writeFile(folder + "/a_new.csv", ""); },
         {"a_new.csv", "b_quiz.csv", "c_quiz.csv", "d_notes.txt"}},
        {"the file before it goes",
         [](const QString& folder) { return QFile::remove(folder + "/b_quiz.csv"); },
         {"c_quiz.csv", "d_notes.txt"}},
        {"a file after it is renamed to sort before it",
         [](const QString& folder) { return QFile::rename(folder + "/d_notes.txt", folder + "/a_notes.txt"); },
         {"a_notes.txt", "b_quiz.csv", "c_quiz.csv"}},
    };
    ASSERT_NE(loadView(), nullptr);
    for (const auto& c : cases) {
        QTemporaryDir folder;
        writeQuizFolder(folder.path());
        DialogFolders().rememberImport(folder.path());
        OpenPanelSteps panel = openImportPanel();
        ASSERT_TRUE(panel.waitUntilShown()) << c.change;
        EXPECT_EQ(panel.highlightedRows(), QStringList()) << c.change;
        EXPECT_FALSE(panel.openEnabled()) << c.change;
        ASSERT_TRUE(panel.clickRow(QStringLiteral("c_quiz.csv"))) << c.change;

        ASSERT_TRUE(c.act(folder.path())) << c.change;
        ASSERT_TRUE(panel.waitForRows(c.rows)) << c.change << ": " << qPrintable(panel.rows().join(", "));
        EXPECT_EQ(panel.highlightedRows(), QStringList{"c_quiz.csv"}) << c.change;
        harness.screenshot(QStringLiteral("library-import-open-panel-after-change"));
        ASSERT_TRUE(panel.clickOpen()) << c.change;
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("review.accept")); })) << c.change;
        EXPECT_EQ(harness.find(QStringLiteral("review.deckName"))->property("text").toString(),
                  QStringLiteral("c_quiz"))
            << c.change;
        harness.click(harness.find(QStringLiteral("review.cancel")));
        ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("review.accept")); })) << c.change;

        OpenPanelSteps reopened = openImportPanel();
        ASSERT_TRUE(reopened.waitUntilShown()) << c.change;
        EXPECT_EQ(reopened.folder(), folder.path()) << c.change;
        EXPECT_EQ(reopened.highlightedRows(), QStringList()) << c.change << ": a reopened panel has nothing chosen";
        EXPECT_FALSE(reopened.openEnabled()) << c.change;
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !reopened.isShown(); })) << c.change;
    }
}

// The tracker's case as the teacher met it: c_quiz.csv clicked, a_new.csv arrives, Open.
TEST_F(DeckLibraryViewTest, TheImportOpenPanelOpensTheFileChosenThoughANewOneArrives)
{
    QTemporaryDir folder;
    writeQuizFolder(folder.path());
    DialogFolders().rememberImport(folder.path());
    ASSERT_NE(loadView(), nullptr);
    OpenPanelSteps panel = openImportPanel();
    ASSERT_TRUE(panel.waitUntilShown());
    ASSERT_TRUE(
        panel.chooseAndOpenWhileAFileArrives(folder.path(), QStringLiteral("c_quiz.csv"), QStringLiteral("a_new.csv")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("review.accept")); }));
    EXPECT_EQ(harness.find(QStringLiteral("review.deckName"))->property("text").toString(), QStringLiteral("c_quiz"));
}

TEST_F(DeckLibraryViewTest, ContentLibraryTabsAddsAndPreviews)
{
    saveDeck(deckOf(QStringLiteral("Quiz 1"), 2));
    ASSERT_NE(loadView(), nullptr);
    harness.click(harness.find(QStringLiteral("library.contentLibrary")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.contentLibrarySheet")); }));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInDeckCell0")); }));
    EXPECT_EQ(model->contentLibrary()->selectedTab(), ContentLibraryModel::decksTab) << "opened from the decks";
    const KeyboardSteps teacher(harness);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("contentLibrary.search")) << "typing narrows the cards at once";
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("content-library-decks"));

    // An add turns its card to added once the copy is written.
    auto* content = model->contentLibrary();
    harness.click(inside(QStringLiteral("builtInDeckCell0"), QStringLiteral("builtInAdd")));
    ASSERT_TRUE(waitFor([&] { return library->decks().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return content->addedIds().size() == 1; }));
    harness.screenshot(QStringLiteral("content-library-deck-added"));

    // The deck preview, its add, and Escape back to the library.
    harness.click(inside(QStringLiteral("builtInDeckCell1"), QStringLiteral("builtInPreview")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("contentLibrary.deckPreviewSheet")); }));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("deck-preview"));
    harness.click(harness.find(QStringLiteral("deckPreview.add")));
    ASSERT_TRUE(waitFor([&] { return library->decks().size() == 3; }));
    ASSERT_TRUE(waitFor([&] { return content->deckPreview() && content->deckPreview()->added(); }));
    harness.screenshot(QStringLiteral("deck-preview-added"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return content->previewId().isEmpty(); }));
    EXPECT_TRUE(popupOpen(QStringLiteral("library.contentLibrarySheet"))) << "Escape closes the preview only";

    // The board tab, its preview with "add".
    harness.click(harness.find(QStringLiteral("contentLibrary.tab1")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInBoardCell0")); }));
    EXPECT_EQ(content->selectedTab(), 1);
    harness.screenshot(QStringLiteral("content-library-boards"));
    harness.click(inside(QStringLiteral("builtInBoardCell0"), QStringLiteral("builtInPreview")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("contentLibrary.boardPreviewSheet")); }));
    EXPECT_EQ(text(QStringLiteral("boardPreview.action")), QStringLiteral("Add to My Library"));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("board-preview-add"));
    harness.click(harness.find(QStringLiteral("boardPreview.action")));
    ASSERT_TRUE(waitFor([&] { return library->jeopardyBoards().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return content->boardPreview() && content->boardPreview()->added(); }));
    harness.screenshot(QStringLiteral("board-preview-added"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return content->previewId().isEmpty(); }));

    // Escape closes the library itself, and the keys it brings show on the button that opened it.
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("library.contentLibrary"));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Quiz 1")); }));
    EXPECT_EQ(model->cards()->rowCount(), 3);
}

TEST_F(DeckLibraryViewTest, FailedAddShowsItsAlert)
{
    ASSERT_NE(loadView(), nullptr);
    model->openContentLibrary();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInDeckCell0")); }));
    breakLibraryFolders();
    harness.click(inside(QStringLiteral("builtInDeckCell0"), QStringLiteral("builtInAdd")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("contentLibrary.addErrorAlert")); }));
    EXPECT_TRUE(model->contentLibrary()->addedIds().isEmpty());
    EXPECT_FALSE(text(QStringLiteral("contentLibrary.addErrorText")).isEmpty());
    harness.screenshot(QStringLiteral("content-library-add-error"));
    harness.click(harness.find(QStringLiteral("contentLibrary.addErrorOk")));
    ASSERT_TRUE(waitFor([&] { return !model->contentLibrary()->hasAddError(); }));
}

// The board library's road: the same preview with "use" instead of "add".
TEST_F(DeckLibraryViewTest, BoardPreviewWithUse)
{
    QList<JeopardyBoard> used;
    JeopardyBoard board = boardOf(QStringLiteral("Oceans <b>and</b> Seas"), 6, 5);
    board.categories[1].name = QString();
    board.categories[2].name = QStringLiteral("A Very Long Category Name About Marine Mammals");
    board.categories[0].clues[2].text = QString();
    auto* preview = JeopardyBoardPreviewModel::withUse(board, [&](const JeopardyBoard& b) { used.append(b); });
    keptModel.reset(preview);
    ASSERT_NE(harness.loadText("import QtQuick\n"
                               "import Tallyhoop.Editor\n"
                               "Item {\n"
                               "    id: host\n"
                               "    required property JeopardyBoardPreviewModel preview\n"
                               "    SheetDialog {\n"
                               "        objectName: \"useSheet\"\n"
                               "        preferredWidth: 600\n"
                               "        preferredHeight: 480\n"
                               "        contentItem: JeopardyBoardPreviewSheet { preview: host.preview }\n"
                               "    }\n"
                               "}\n",
                               {{QStringLiteral("preview"), QVariant::fromValue(preview)}}, QSize(1000, 660)),
              nullptr);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("useSheet")); }));
    EXPECT_EQ(text(QStringLiteral("boardPreview.action")), QStringLiteral("Use This Board"));
    EXPECT_EQ(richTexts(), QStringList());
    harness.screenshot(QStringLiteral("board-preview-use"));
    harness.click(harness.find(QStringLiteral("boardPreview.action")));
    ASSERT_EQ(used.size(), 1);
    EXPECT_EQ(used[0].id, board.id);
}

// A deck deleted by keys from its card's ⋯ menu: "Delete Deck?" opens with the keys on "Cancel", ring showing, so a
// Return as it opens deletes nothing; "Delete" is a Tab away. Once the deck has gone the keys are on the card now in
// its place (its face, not its ⋯), and a second Return deletes nothing more.
TEST_F(DeckLibraryViewTest, ADeckDeletedByKeysLeavesTheKeysOnTheNextCard)
{
    saveDeck(deckOf(QStringLiteral("Lakes"), 2));
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    saveDeck(deckOf(QStringLiteral("Seas"), 2));
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == 3; }));
    KeyboardSteps teacher(harness);
    const auto deleteFromTheMenu = [&](const QString& card) {
        ASSERT_NO_FATAL_FAILURE(pickFromCardMenu(teacher, card, QStringLiteral("deckCard.delete")));
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.deleteAlert")); }));
    };

    ASSERT_NO_FATAL_FAILURE(deleteFromTheMenu(QStringLiteral("library.deckCard.Rivers")));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("library.deleteCancel"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("library-delete-alert-by-keys"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.deleteAlert")); }));
    settle();
    harness.settle();
    EXPECT_EQ(model->shownDecks().size(), 3) << "Return as the alert opens deletes nothing";
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("deckCardActions")) << "the keys are back on the card's ⋯";

    const int row = rowOf(QStringLiteral("Rivers"));
    ASSERT_NO_FATAL_FAILURE(deleteFromTheMenu(QStringLiteral("library.deckCard.Rivers")));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("library.deleteConfirm"));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return teacher.focusedName() == QStringLiteral("deckCardFace"); }));
    EXPECT_EQ(teacher.focused()->parentItem()->objectName(),
              QStringLiteral("library.deckCard.") + model->shownDecks().at(row).name)
        << "the card now in the deleted one's place";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("library-deck-deleted-by-keys"));
    teacher.press(Qt::Key_Return);
    settle();
    harness.settle();
    EXPECT_EQ(model->shownDecks().size(), 2) << "a second Return deletes nothing more";
    EXPECT_FALSE(popupOpen(QStringLiteral("library.deleteAlert")));

    // The last deck deleted by keys: they go to "Create New Deck", with its ring (they went to no control of the
    // library, and on to the Control Panel's "Sign In").
    for (const QString& name : {model->shownDecks().at(0).name, model->shownDecks().at(1).name}) {
        ASSERT_NO_FATAL_FAILURE(deleteFromTheMenu(QStringLiteral("library.deckCard.") + name));
        teacher.press(Qt::Key_Tab);
        ASSERT_EQ(teacher.focusedName(), QStringLiteral("library.deleteConfirm"));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return rowOf(name) < 0; }));
    }
    ASSERT_TRUE(model->shownDecks().isEmpty());
    ASSERT_TRUE(waitFor([&] { return teacher.focusedName() == QStringLiteral("library.createNewDeck"); }))
        << "the keys are on " << teacher.focusedName().toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("library-last-deck-deleted-by-keys"));
}

// Every alert of the deck library opens with the keys on one of its buttons, ring showing: "Delete Deck?" on "Cancel"
// (a Return as it opens deletes nothing), the others on "OK". "PDF saved!", after a print asked for by keys from a
// card's ⋯, opened with nothing focused; closed, it gives the keys back to that ⋯ with its ring. The others, opened
// while the keys were on no control, leave them on one as Return closes them: the ⋯ of the card whose deletion was
// cancelled, else the search.
TEST_F(DeckLibraryViewTest, EveryAlertOpensWithTheKeysOnAButton)
{
    addLibraryDecks();
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Quiz 1")); }));
    ScriptedSavePanel refusing;
    refusing.path = QStringLiteral("/proc/no-such-place/Tallyhoop_quiz_template.csv");
    QTemporaryDir folder;
    KeyboardSteps teacher(harness);
    QQuickItem* actions = nullptr;
    struct Case
    {
        const char* alert;
        std::function<void()> open;
        const char* keysOn;
        const char* keysBackOn;
    };
    const Case cases[] = {
        {"library.importErrorAlert",
         [&] { model->dropFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.docx"))}); }, "library.importErrorOk",
         "library.search"},
        {"library.warningAlert",
         [&] {
             model->setSavePanel(&refusing);
             model->downloadTemplate();
             model->setSavePanel(nullptr);
         },
         "library.warningOk", "library.search"},
        {"library.deleteAlert",
         [&] {
             // ⋯ ▸ Delete by clicks, while the keys are on no control.
             harness.window()->contentItem()->forceActiveFocus();
             QQuickItem* cardActions =
                 inside(QStringLiteral("library.deckCard.Fractions"), QStringLiteral("deckCardActions"));
             ASSERT_NE(cardActions, nullptr);
             QObject* menu = cardActions->findChild<QObject*>(QStringLiteral("deckCardMenu"));
             harness.click(cardActions);
             ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
             harness.click(menu->findChild<QQuickItem*>(QStringLiteral("deckCard.delete")));
         },
         "library.deleteCancel", "deckCardActions"},
        {"pdfSavedAlert",
         [&] {
             actions = tabToCardActions(harness, teacher, QStringLiteral("library.deckCard.Fractions"),
                                        QStringLiteral("deckCardActions"));
             ASSERT_NE(actions, nullptr);
             teacher.press(Qt::Key_Return);
             QObject* menu = actions->findChild<QObject*>(QStringLiteral("deckCardMenu"));
             ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
             const auto onPrint = [&] {
                 return teacher.focused() && teacher.focused()->property("text") == QStringLiteral("Print");
             };
             for (int step = 0; step < 10 && !onPrint(); ++step)
                 teacher.press(Qt::Key_Down);
             teacher.press(Qt::Key_Right);
             for (int step = 0; step < 4 && teacher.focusedName() != QStringLiteral("deckCard.print.quiz"); ++step)
                 teacher.press(Qt::Key_Down);
             ASSERT_EQ(teacher.focusedName(), QStringLiteral("deckCard.print.quiz"));
             teacher.press(Qt::Key_Return);
             ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("saveDialog")); }));
             QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
             for (const QChar c : folder.filePath(QStringLiteral("fractions.pdf")))
                 QTest::sendKeyEvent(QTest::Click, harness.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
             teacher.press(Qt::Key_Return);
         },
         "pdfSavedOkButton", "deckCardActions"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.alert);
        ASSERT_NO_FATAL_FAILURE(test.open());
        ASSERT_TRUE(waitFor([&] { return popupOpen(QString::fromLatin1(test.alert)); }));
        EXPECT_EQ(teacher.focusedName(), QString::fromLatin1(test.keysOn));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
        harness.screenshot(QStringLiteral("library-keys-on-") + QString::fromLatin1(test.alert));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QString::fromLatin1(test.alert)); }));
        settle();
        harness.settle();
        EXPECT_EQ(model->shownDecks().size(), 5) << "nothing deleted";
        EXPECT_EQ(teacher.focusedName(), QString::fromLatin1(test.keysBackOn));
        if (actions) {
            EXPECT_EQ(teacher.focused(), actions) << "the keys are back where they were";
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
        }
    }
}

// Return, Enter and Space press the header's buttons and a card's ⋯ alike; "Content Library", "New Deck", "Import"
// and ⋯ took Space only. The keys come back to the button when what it opened closes by Escape.
TEST_F(DeckLibraryViewTest, TheHeadersButtonsAndACardsActionsTakeReturnEnterAndSpace)
{
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Rivers")); }));
    QObject* cardMenu = inside(QStringLiteral("library.deckCard.Rivers"), QStringLiteral("deckCardActions"))
                            ->findChild<QObject*>(QStringLiteral("deckCardMenu"));
    ASSERT_NE(cardMenu, nullptr);
    struct Case
    {
        const char* button;
        std::function<bool()> opened;
    };
    const Case cases[] = {
        {"library.contentLibrary", [&] { return popupOpen(QStringLiteral("library.contentLibrarySheet")); }},
        {"library.newDeckMenu", [&] { return popupOpen(QStringLiteral("newDeckMenu")); }},
        {"library.importMenu", [&] { return popupOpen(QStringLiteral("importMenu")); }},
        {"deckCardActions", [&] { return cardMenu->property("opened").toBool(); }},
    };
    KeyboardSteps teacher(harness);
    for (const Case& test : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            SCOPED_TRACE(std::string(test.button) + " " + QKeySequence(key).toString().toStdString());
            QQuickItem* button = teacher.tabTo(QString::fromLatin1(test.button));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(button));
            teacher.press(key);
            ASSERT_TRUE(waitFor(test.opened));
            teacher.press(Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !test.opened(); }));
            EXPECT_EQ(teacher.focused(), button) << "the keys are back on the button";
        }
    }
}

// A card's ⋯ ▸ Edit by keys, then "Done" by Return: the keys come back to that card's ⋯, with its ring, so Tab goes on
// from the card (they went to the top of the window, where the next Tab and Space opened Settings). The same when
// the edit renamed the deck (Return in the name is "Done" too) and its card moved.
TEST_F(DeckLibraryViewTest, TheKeysComeBackToTheCardWhoseMenuOpenedTheEditor)
{
    saveDeck(deckOf(QStringLiteral("Lakes"), 2));
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    saveDeck(deckOf(QStringLiteral("Seas"), 2));
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "renamed" : "kept its name");
        ASSERT_NE(loadView(), nullptr);
        ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == 3; }));
        KeyboardSteps teacher(harness);

        ASSERT_NO_FATAL_FAILURE(editFromCardMenu(teacher, QStringLiteral("library.deckCard.Rivers"),
                                                 rename ? QStringLiteral("Ahead") : QString()));
        const QString card = QStringLiteral("library.deckCard.") + (rename ? "Ahead" : "Rivers");
        ASSERT_TRUE(waitFor([&] { return shows(card); }));

        QQuickItem* focused = teacher.focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("deckCardActions"));
        EXPECT_EQ(focused->parentItem()->objectName(), card);
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(focused));
        harness.screenshot(QStringLiteral("library-keys-back-on-the-card") + (rename ? "-renamed" : ""));
    }
}

// A card's ⋯ ▸ Edit by keys, the deck renamed so that the search hides its card, then "Done" by Return: the keys go
// to the card now in its place, with its ring, or to the search when it hides every card (they went nowhere).
TEST_F(DeckLibraryViewTest, TheKeysGoToTheGridOrTheSearchWhenTheSearchHidesTheEditedCard)
{
    saveDeck(deckOf(QStringLiteral("Lake Erie"), 2));
    saveDeck(deckOf(QStringLiteral("Lake Ontario"), 2));
    for (const char* search : {"lake", "tahoe"}) {
        SCOPED_TRACE(search);
        saveDeck(deckOf(QStringLiteral("Lake Tahoe"), 3));
        ASSERT_NE(loadView(), nullptr);
        model->setSearchText(QString::fromLatin1(search));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Lake Tahoe")); }));
        const int row = rowOf(QStringLiteral("Lake Tahoe"));
        KeyboardSteps teacher(harness);
        ASSERT_NO_FATAL_FAILURE(
            editFromCardMenu(teacher, QStringLiteral("library.deckCard.Lake Tahoe"), QStringLiteral("Ocean")));
        ASSERT_TRUE(
            waitFor([&] { return rowOf(QStringLiteral("Lake Tahoe")) < 0 && rowOf(QStringLiteral("Ocean")) < 0; }));

        QQuickItem* focused = teacher.focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->isVisible());
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(focused));
        if (model->shownDecks().isEmpty()) {
            EXPECT_EQ(focused->objectName(), QStringLiteral("library.search"));
        } else {
            const QString inPlace = model->shownDecks()[std::min<int>(row, model->shownDecks().size() - 1)].name;
            EXPECT_EQ(focused->objectName(), QStringLiteral("deckCardActions"));
            ASSERT_NE(focused->parentItem(), nullptr);
            EXPECT_EQ(focused->parentItem()->objectName(), QStringLiteral("library.deckCard.") + inPlace);
        }
        harness.screenshot(QStringLiteral("library-keys-after-the-card-went-") + QString::fromLatin1(search));
    }
}

// Tab to a card, then the arrows: they take the keys from card to card, to the same control (the face, the ⋯) with its
// ring, scrolling the card into view, and stay put at the grid's edges; Return then picks the card they are on and Tab
// goes on from it. The grid took the arrows for itself and gave the keys to a bare cell: no ring anywhere, Return did
// nothing and the next Tab started again at the top of the window.
TEST_F(DeckLibraryViewTest, TheArrowsMoveTheKeysFromCardToCard)
{
    // Four columns in this window: three full rows and two cards in the last, which lies below the view.
    constexpr int kDecks = 14;
    for (int number = 1; number <= kDecks; ++number) {
        saveDeck(deckOf(QStringLiteral("Deck %1").arg(number, 2, 10, QLatin1Char('0')), 2));
    }
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == kDecks; }));
    ASSERT_EQ(harness.find(QStringLiteral("library.grid"))->property("columns").toInt(), 4);
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("deckCardFace")), nullptr);
    ASSERT_EQ(cardWithKeys(teacher, QStringLiteral("deckCell")), 0);

    const QString grid = QStringLiteral("library.grid");
    const QString cell = QStringLiteral("deckCell");
    const QString face = QStringLiteral("deckCardFace");
    ASSERT_NO_FATAL_FAILURE(expectArrowsWalk(
        teacher, grid, cell, face,
        {
            {Qt::Key_Right, Qt::NoModifier, 1},     {Qt::Key_Right, Qt::NoModifier, 2},
            {Qt::Key_Down, Qt::NoModifier, 6},      {Qt::Key_Down, Qt::NoModifier, 10},
            {Qt::Key_Down, Qt::NoModifier, 10}, // nothing below it
            {Qt::Key_Left, Qt::NoModifier, 9},      {Qt::Key_Down, Qt::NoModifier, 13},
            {Qt::Key_Right, Qt::NoModifier, 13},                                        // the last card
            {Qt::Key_Left, Qt::NoModifier, 12},     {Qt::Key_Left, Qt::NoModifier, 11}, // back along the rows
            {Qt::Key_Right, Qt::NoModifier, 12},    {Qt::Key_Up, Qt::NoModifier, 8},
            {Qt::Key_Up, Qt::NoModifier, 4},        {Qt::Key_Up, Qt::NoModifier, 0},
            {Qt::Key_Up, Qt::NoModifier, 0},       // the top row
            {Qt::Key_Left, Qt::NoModifier, 0},     // the first card
            {Qt::Key_Right, Qt::ShiftModifier, 0}, // not an arrow of the grid
            {Qt::Key_Down, Qt::ControlModifier, 0}, {Qt::Key_Right, Qt::NoModifier, 1},
        }));
    harness.screenshot(QStringLiteral("library-arrows-on-a-card"));

    QSignalSpy selected(harness.root(), SIGNAL(select(QString)));
    teacher.press(Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1) << "Return picks the card the keys are on";
    EXPECT_EQ(selected.at(0).at(0).toString(), idText(model->shownDecks().at(1).id));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("deckCardActions"));
    EXPECT_EQ(cardWithKeys(teacher, cell), 1) << "Tab goes on from the card";

    // From a card's ⋯ to the next card's ⋯, and back to the faces by Tab.
    ASSERT_NO_FATAL_FAILURE(expectArrowsWalk(teacher, grid, cell, QStringLiteral("deckCardActions"),
                                             {{Qt::Key_Right, Qt::NoModifier, 2}, {Qt::Key_Down, Qt::NoModifier, 6}}));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), face);
    EXPECT_EQ(cardWithKeys(teacher, cell), 7);
}

// The Menu key, or Shift+F10, on a card's face opens the card's menu as its ⋯ does; the keys come back to the face,
// with its ring, when the menu closes, and when the editor or the "Delete Deck?" alert it led to closes. The keys did
// nothing there.
TEST_F(DeckLibraryViewTest, TheMenuKeyOpensACardsMenuFromItsFace)
{
    saveDeck(deckOf(QStringLiteral("Lakes"), 2));
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    saveDeck(deckOf(QStringLiteral("Seas"), 2));
    const QString card = QStringLiteral("library.deckCard.Rivers");
    const std::pair<Qt::Key, Qt::KeyboardModifiers> menuKeys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                  {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : menuKeys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        ASSERT_NE(loadView(), nullptr);
        ASSERT_TRUE(waitFor([&] { return model->shownDecks().size() == 3; }));
        KeyboardSteps teacher(harness);
        QQuickItem* face = inside(card, QStringLiteral("deckCardFace"));
        QObject* menu =
            inside(card, QStringLiteral("deckCardActions"))->findChild<QObject*>(QStringLiteral("deckCardMenu"));
        ASSERT_NE(menu, nullptr);
        const auto opensTheMenu = [&] {
            for (int stop = 0; stop < 20 && teacher.focused() != face; ++stop)
                teacher.press(Qt::Key_Tab);
            ASSERT_EQ(teacher.focused(), face);
            teacher.press(key, modifiers);
            ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
        };
        const auto expectKeysOnTheFace = [&](const char* after) {
            EXPECT_EQ(teacher.focused(), face) << after;
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(face)) << after;
        };

        ASSERT_NO_FATAL_FAILURE(opensTheMenu());
        harness.screenshot(QStringLiteral("library-card-menu-by-the-menu-key"));
        teacher.press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !menu->property("opened").toBool(); }));
        expectKeysOnTheFace("Escape");

        ASSERT_NO_FATAL_FAILURE(opensTheMenu());
        for (int step = 0; step < 10 && teacher.focusedName() != QStringLiteral("deckCard.delete"); ++step)
            teacher.press(Qt::Key_Down);
        ASSERT_EQ(teacher.focusedName(), QStringLiteral("deckCard.delete"));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.deleteAlert")); }));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.deleteAlert")); }));
        expectKeysOnTheFace("\"Delete Deck?\" cancelled");

        ASSERT_NO_FATAL_FAILURE(opensTheMenu());
        for (int step = 0; step < 10 && teacher.focusedName() != QStringLiteral("deckCard.edit"); ++step)
            teacher.press(Qt::Key_Down);
        ASSERT_EQ(teacher.focusedName(), QStringLiteral("deckCard.edit"));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("library.editorSheet")); }));
        face = inside(card, QStringLiteral("deckCardFace"));
        expectKeysOnTheFace("the editor closed");
        EXPECT_EQ(model->shownDecks().size(), 3);
    }
}

// The content library's cards take the arrows too: from a card's "Preview" to the next card's, from "Add to Library"
// to the next one's, or to its "Preview" once that deck is added.
TEST_F(DeckLibraryViewTest, TheArrowsMoveTheKeysBetweenTheContentLibrarysCards)
{
    ASSERT_NE(loadView(), nullptr);
    model->openContentLibrary();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInDeckCell0")); }));
    // The three built-in decks make one row.
    ASSERT_EQ(harness.find(QStringLiteral("contentLibrary.deckGrid"))->property("columns").toInt(), 3);
    KeyboardSteps teacher(harness);
    const QString grid = QStringLiteral("contentLibrary.deckGrid");
    const QString cell = QStringLiteral("builtInDeckCell");
    ASSERT_NE(teacher.tabTo(QStringLiteral("builtInPreview")), nullptr);
    ASSERT_EQ(cardWithKeys(teacher, cell), 0);
    ASSERT_NO_FATAL_FAILURE(expectArrowsWalk(teacher, grid, cell, QStringLiteral("builtInPreview"),
                                             {
                                                 {Qt::Key_Right, Qt::NoModifier, 1},
                                                 {Qt::Key_Right, Qt::NoModifier, 2},
                                                 {Qt::Key_Right, Qt::NoModifier, 2}, // the last card
                                                 {Qt::Key_Down, Qt::NoModifier, 2},  // nothing below it
                                                 {Qt::Key_Up, Qt::NoModifier, 2},
                                                 {Qt::Key_Left, Qt::NoModifier, 1},
                                                 {Qt::Key_Left, Qt::NoModifier, 0},
                                                 {Qt::Key_Left, Qt::NoModifier, 0},
                                             }));
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("builtInAdd"));
    ASSERT_NO_FATAL_FAILURE(
        expectArrowsWalk(teacher, grid, cell, QStringLiteral("builtInAdd"), {{Qt::Key_Right, Qt::NoModifier, 1}}));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model->contentLibrary()->addedIds().size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(
        expectArrowsWalk(teacher, grid, cell, QStringLiteral("builtInPreview"), {{Qt::Key_Right, Qt::NoModifier, 2}}));
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("builtInAdd"));
    teacher.press(Qt::Key_Left);
    EXPECT_EQ(cardWithKeys(teacher, cell), 1);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("builtInPreview")) << "the added deck's button takes no keys";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    harness.screenshot(QStringLiteral("content-library-arrows"));

    teacher.tabTo(QStringLiteral("contentLibrary.tab1"));
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInBoardCell0")); }));
    ASSERT_NE(teacher.tabTo(QStringLiteral("builtInPreview")), nullptr);
    ASSERT_EQ(cardWithKeys(teacher, QStringLiteral("builtInBoardCell")), 0);
    ASSERT_NO_FATAL_FAILURE(expectArrowsWalk(teacher, QStringLiteral("contentLibrary.boardGrid"),
                                             QStringLiteral("builtInBoardCell"), QStringLiteral("builtInPreview"),
                                             {{Qt::Key_Right, Qt::NoModifier, 1}, {Qt::Key_Left, Qt::NoModifier, 0}}));
}

// The search field draws no frame of its own: its ring shows while it has the keys, as the content library's search
// and its "Question Decks" / "Jeopardy Boards" switch show theirs (none of them showed where the keys were).
TEST_F(DeckLibraryViewTest, TheSearchesAndTheContentLibrarysSwitchShowTheirRing)
{
    saveDeck(deckOf(QStringLiteral("Rivers"), 3));
    ASSERT_NE(loadView(), nullptr);
    KeyboardSteps teacher(harness);
    QQuickItem* search = teacher.tabTo(QStringLiteral("library.search"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(search));
    harness.screenshot(QStringLiteral("library-search-keys"));
    teacher.press(Qt::Key_Tab);
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(search));

    model->openContentLibrary();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInDeckCell0")); }));
    search = teacher.tabTo(QStringLiteral("contentLibrary.search"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(search));
    harness.screenshot(QStringLiteral("content-library-search-keys"));
    QQuickItem* boards = teacher.tabTo(QStringLiteral("contentLibrary.tab1"));
    ASSERT_NE(boards, nullptr);
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(search));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(boards));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(model->contentLibrary()->selectedTab(), 1);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(boards));
    harness.screenshot(QStringLiteral("content-library-switch-keys"));
}

// Keys that pressed "Add to Library" stay on the card: on its "Preview" once the deck is added (the button can't be
// pressed again), and back on "Add to Library", with its ring, once the alert of a failed add is dismissed.
TEST_F(DeckLibraryViewTest, TheKeysStayOnTheContentLibrarysCardAfterAnAdd)
{
    ASSERT_NE(loadView(), nullptr);
    model->openContentLibrary();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInDeckCell0")); }));
    KeyboardSteps teacher(harness);
    QQuickItem* add = teacher.tabTo(QStringLiteral("builtInAdd"));
    ASSERT_EQ(add, inside(QStringLiteral("builtInDeckCell0"), QStringLiteral("builtInAdd")));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model->contentLibrary()->addedIds().size() == 1; }));
    EXPECT_EQ(teacher.focused(), inside(QStringLiteral("builtInDeckCell0"), QStringLiteral("builtInPreview")));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));

    breakLibraryFolders();
    add = inside(QStringLiteral("builtInDeckCell1"), QStringLiteral("builtInAdd"));
    ASSERT_EQ(teacher.tabTo(QStringLiteral("builtInAdd")), add);
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("contentLibrary.addErrorAlert")); }));
    teacher.press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("contentLibrary.addErrorAlert")); }));
    EXPECT_EQ(teacher.focused(), add);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(add));
    harness.screenshot(QStringLiteral("content-library-keys-back-on-add"));
}

// Every screen of the deck library, its menus and sheets, the content library and the deck editor with its popover:
// whatever takes a click, Tab reaches, and every button Tab reaches takes Return.
TEST_F(DeckLibraryViewTest, TheKeysReachEverythingThatTakesAClick)
{
    ASSERT_NE(loadView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.empty")); }));
    expectKeysReachEverything(QStringLiteral("the empty library"));

    Deck rivers = deckOf(QStringLiteral("Rivers"), 3);
    rivers.questions[1].correct = QStringLiteral("A");
    rivers.questions[2].text.clear();
    saveDeck(rivers);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.deckCard.Rivers")); }));
    expectKeysReachEverything(QStringLiteral("the library's cards"));
    for (const auto& [button, menu] :
         {std::pair{"library.newDeckMenu", "newDeckMenu"}, std::pair{"library.importMenu", "importMenu"}}) {
        const QString menuName = QString::fromLatin1(menu);
        harness.click(harness.find(QString::fromLatin1(button)));
        ASSERT_TRUE(waitFor([&] { return popupOpen(menuName); }));
        expectKeysReachEverything(menuName);
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !popupOpen(menuName); }));
    }
    harness.click(inside(QStringLiteral("library.deckCard.Rivers"), QStringLiteral("deckCardActions")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("deckCardMenu")); }));
    expectKeysReachEverything(QStringLiteral("a card's menu"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("deckCardMenu")); }));

    model->openContentLibrary();
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInDeckCell0")); }));
    model->contentLibrary()->setSearchText(QStringLiteral("a"));
    expectKeysReachEverything(QStringLiteral("the content library's decks"));
    model->contentLibrary()->setSearchText(QString());
    harness.click(harness.find(QStringLiteral("contentLibrary.tab1")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("builtInBoardCell0")); }));
    expectKeysReachEverything(QStringLiteral("the content library's boards"));
    harness.click(inside(QStringLiteral("builtInBoardCell0"), QStringLiteral("builtInPreview")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("contentLibrary.boardPreviewSheet")); }));
    expectKeysReachEverything(QStringLiteral("a board's preview"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    harness.click(harness.find(QStringLiteral("contentLibrary.tab0")));
    harness.click(inside(QStringLiteral("builtInDeckCell0"), QStringLiteral("builtInPreview")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("contentLibrary.deckPreviewSheet")); }));
    expectKeysReachEverything(QStringLiteral("a deck's preview"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return model->contentLibrary()->previewId().isEmpty(); }));
    model->closeSheet();
    ASSERT_TRUE(waitFor([&] { return model->sheetKind().isEmpty(); }));

    model->editCard(rowOf(QStringLiteral("Rivers")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
    DeckEditorModel* editor = model->editor()->editor();
    scheduler.advance(DeckEditorModel::kLintDelay);
    harness.settle();
    expectKeysReachEverything(QStringLiteral("the deck editor"));
    editor->setShowingHealth(true);
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("editor.healthPopup")); }));
    expectKeysReachEverything(QStringLiteral("the health popover"));
    editor->setShowingHealth(false);
    editor->clickRow(0);
    editor->extendToRow(1);
    harness.settle();
    expectKeysReachEverything(QStringLiteral("the deck editor's bulk pane"));
}

// The screen over a language model on loopback, whose availability decides the New Deck menu's last entry.
class DeckLibraryDraftingViewTest : public DeckLibraryViewTest
{
protected:
    DeckLibraryDraftingViewTest()
        : settings(dir.filePath(QStringLiteral("settings.json")),
                   {QStringLiteral("-ai.endpoint"), languageModel.endpoint()}, QString()),
          generator({.scheduler = scheduler, .settings = settings}),
          draftingServices(LibraryServices::Parts{
              .library = *library, .game = game, .scheduler = scheduler, .generator = &generator})
    {}

    // Opens the New Deck menu and tells whether it offers drafting from a topic.
    bool newDeckMenuOffersDrafting(const QString& screenshot)
    {
        harness.click(harness.find(QStringLiteral("library.newDeckMenu")));
        EXPECT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("newDeckMenu")); }));
        EXPECT_EQ(text(QStringLiteral("library.newDeck.paste")), QStringLiteral("Paste Questions…"));
        EXPECT_TRUE(shows(QStringLiteral("library.newDeck.paste")));
        const bool offered = shows(QStringLiteral("library.newDeck.generate"));
        EXPECT_EQ(shows(QStringLiteral("library.newDeck.draftDivider")), offered);
        EXPECT_EQ(richTexts(), QStringList());
        harness.screenshot(screenshot);
        return offered;
    }

    QTemporaryDir dir;
    FakeLanguageModel languageModel;
    Settings settings;
    DeckGenerator generator;
    LibraryServices draftingServices;
};

TEST_F(DeckLibraryDraftingViewTest, NewDeckMenuOffersDraftingOnlyWhileTheModelCan)
{
    addLibraryDecks();
    languageModel.answerModels({{503, QByteArray()}});
    QSignalSpy looked(&generator, &DeckGenerator::availabilityChanged);
    ASSERT_NE(loadView(&draftingServices), nullptr);
    ASSERT_TRUE(waitFor([&] { return looked.size() > 0; })) << "the screen asks the model when it appears";
    EXPECT_FALSE(newDeckMenuOffersDrafting(QStringLiteral("library-new-deck-menu-without-drafting")));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("newDeckMenu")); }));

    languageModel.listModels({QStringLiteral("llama3.2")});
    model->refreshAvailability();
    ASSERT_TRUE(waitFor([&] { return model->canDraftFromTopic(); }));
    EXPECT_TRUE(newDeckMenuOffersDrafting(QStringLiteral("library-new-deck-menu-with-drafting")));
    EXPECT_EQ(text(QStringLiteral("library.newDeck.generate")), QStringLiteral("Draft from a Topic…"));
    harness.click(harness.find(QStringLiteral("library.newDeck.generate")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("generateDeckSheet")); }));
    EXPECT_EQ(model->activeSheet(), QStringLiteral("generate"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
    EXPECT_FALSE(popupOpen(QStringLiteral("generateDeckSheet")));

    // The Import menu's way to the paste sheet.
    harness.click(harness.find(QStringLiteral("library.importMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("importMenu")); }));
    EXPECT_EQ(text(QStringLiteral("library.import.paste")), QStringLiteral("Paste Questions…"));
    harness.screenshot(QStringLiteral("library-import-menu-with-paste"));
    harness.click(harness.find(QStringLiteral("library.import.paste")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("pasteImportSheet")); }));
    EXPECT_EQ(model->activeSheet(), QStringLiteral("paste"));
    harness.screenshot(QStringLiteral("library-paste-sheet"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
}

// A model started after the screen appeared is offered the next time the New Deck menu opens, without leaving the
// screen: opening the menu asks the model again.
TEST_F(DeckLibraryDraftingViewTest, AModelStartedLaterIsOfferedWhenTheMenuOpens)
{
    addLibraryDecks();
    languageModel.answerModels({{503, QByteArray()}});
    QSignalSpy looked(&generator, &DeckGenerator::availabilityChanged);
    ASSERT_NE(loadView(&draftingServices), nullptr);
    ASSERT_TRUE(waitFor([&] { return looked.size() > 0; }));
    EXPECT_FALSE(newDeckMenuOffersDrafting(QStringLiteral("library-new-deck-menu-model-loading")));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("newDeckMenu")); }));

    languageModel.listModels({QStringLiteral("llama3.2")});
    const std::size_t asked = languageModel.modelRequests().size();
    harness.click(harness.find(QStringLiteral("library.newDeckMenu")));
    ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("newDeckMenu")); }));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("library.newDeck.generate")); }))
        << "the open menu gains the entry once the model answers";
    EXPECT_EQ(languageModel.modelRequests().size(), asked + 1);
    EXPECT_TRUE(shows(QStringLiteral("library.newDeck.draftDivider")));
    harness.screenshot(QStringLiteral("library-new-deck-menu-model-started-later"));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !popupOpen(QStringLiteral("newDeckMenu")); }));
}

} // namespace
} // namespace tallyhoop::test
