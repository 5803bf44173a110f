/*
 * Checks that Return on each library sheet that has a default action runs that action when it is
 * enabled and does nothing when it is not, and that Return presses whatever control Tab has moved
 * the keys to. Each ReturnCase row gives an opening step, the expected enablement, a check that
 * the default action ran, a control name with a Tab direction, and a check that the control was
 * pressed. The fixture points the settings at the fake language model and gives the library
 * services a DeckGenerator, so drafting from a topic can be offered. The test runs each row twice:
 * once pressing Return where the sheet put the keys, then, after closing and reloading, pressing
 * it on the control Tab reached.
 */
#include "FakeLanguageModel.h"
#include "KeyboardSteps.h"
#include "LibraryViewFixture.h"

#include "editor/DeckEditorModel.h"
#include "editor/DeckEditorSheetWrapper.h"
#include "editor/DeckLibraryModel.h"
#include "editor/GenerateDeckModel.h"
#include "editor/ImportReviewModel.h"
#include "editor/PasteImportModel.h"
#include "import/DeckGenerator.h"
#include "support/Settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace tallyhoop::test {
namespace {

// Declared ahead because ReturnCase's std::function members take a DefaultActionReturnTest& before
// the class itself is defined.
class DefaultActionReturnTest;

// Whether the item lies in a popup: a sheet shown over the library.
bool inSheet(const QQuickItem* item)
{
    // Starts from the item itself and climbs the parent chain, so a null item returns false at
    // once; inherits() matches by class name through the meta-object, so any ancestor of that
    // class counts.
    for (const QQuickItem* around = item; around; around = around->parentItem()) {
        if (around->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

// One screen or sheet of the deck library with a default action, opened as the teacher opens it: the keys are then
// where it put them.
struct ReturnCase
{
    // Printed by PrintTo and turned into the test name by the generator given to
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    std::function<void(DefaultActionReturnTest&)> open;
    // Whether the default action can run as the screen opened; Return does nothing while it cannot.
    bool enabled;
    // Whether the default action ran.
    std::function<bool(DefaultActionReturnTest&)> defaultRan;
    // A control Tab reaches (Shift+Tab where Tab types a tab), and whether Return pressed it.
    const char* control;
    // True only for the paste-sheet row; tabTo then moves with Shift+Tab.
    bool backwards;
    std::function<bool(DefaultActionReturnTest&)> pressed;
};

// gtest calls PrintTo to show a parameter in failure output; printing only the name keeps the
// std::function members out of it.
void PrintTo(const ReturnCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The deck library with a drafting model that can draft, and one deck.
class DefaultActionReturnTest : public LibraryViewFixture, public ::testing::WithParamInterface<ReturnCase>
{
public:
    // Members are built in declaration order, so dir and languageModel exist before settings reads
    // dir.filePath and the endpoint, and settings exists before the generator and services take
    // it; scheduler, game and library come from the fixture bases.
    DefaultActionReturnTest()
        : settings(dir.filePath(QStringLiteral("settings.json")),
                   {QStringLiteral("-ai.endpoint"), languageModel.endpoint()}, QString()),
          generator({.scheduler = scheduler, .settings = settings}),
          draftingServices(LibraryServices::Parts{
              .library = *library, .game = game, .scheduler = scheduler, .generator = &generator})
    {}

    // For the table's steps.
    using LibraryFixture::library;
    using LibraryViewFixture::popupOpen;
    using LibraryViewFixture::waitFor;

    // ASSERT_* here returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test.
    void loadLibrary()
    {
        // The deck is saved only into an empty library, so the second call in the test adds no
        // second "Rivers" deck; the editor row expects four questions after one Add Question, one
        // more than the 3 given here.
        if (library->decks().isEmpty())
            saveDeck(deckOf(QStringLiteral("Rivers"), 3));
        // Listing a model makes the availability probe report the drafting model ready, which the
        // wait for canDraftFromTopic below depends on.
        languageModel.listModels({QStringLiteral("llama3.2")});
        ASSERT_NE(harness.load(QStringLiteral("Tallyhoop.Editor"), QStringLiteral("DeckLibraryView"),
                               {{QStringLiteral("services"), QVariant::fromValue(&draftingServices)}},
                               QSize(1000, 660)),
                  nullptr);
        // Every other helper and row reads this pointer, so it is looked up again on each load
        // rather than kept from an earlier view.
        model = qobject_cast<DeckLibraryModel*>(harness.findObject(QStringLiteral("deckLibraryModel")));
        ASSERT_NE(model, nullptr);
        // Both conditions are needed: the editor row edits the first shown deck, and the topic
        // rows need Draft Questions to be available.
        ASSERT_TRUE(waitFor([&] { return !model->shownDecks().isEmpty() && model->canDraftFromTopic(); }));
    }
    void openEditor()
    {
        model->editCard(0);
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("library.editorSheet")); }));
    }
    // Null while no editor sheet is open; the editor row checks for null before reading the deck.
    DeckEditorModel* editor() const { return model->editor() ? model->editor()->editor() : nullptr; }
    void openPaste()
    {
        model->openPaste();
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("pasteImportSheet")); }));
    }
    // Pasted questions, continued to the review sheet.
    void openReview(const QString& name)
    {
        // Recorded before the paste so the review rows can tell whether Return added a deck.
        decksAtOpen = library->decks().size();
        ASSERT_NO_FATAL_FAILURE(openPaste());
        // One pasted question line, enough for continueImport to reach the review sheet.
        model->paste()->setPastedText(QStringLiteral("What is 2+2? | 3 | 4 | 5 | 6 | B"));
        model->paste()->continueImport();
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("importReviewSheet")); }));
        // An empty name clears the name the review started from, which is what makes the nameless
        // row's default action disabled; settle lets the view pick up the change before the keys
        // are checked.
        if (name != model->review()->deckName()) {
            model->review()->setDeckName(name);
            harness.settle();
        }
    }
    void openGenerate(const QString& topic)
    {
        model->openGenerate();
        ASSERT_TRUE(waitFor([&] { return popupOpen(QStringLiteral("generateDeckSheet")); }));
        ASSERT_NE(model->generate(), nullptr);
        // The spy is made before the topic is set and replaced on each opening, so the topic rows
        // count only state changes of this showing; a non-empty spy means drafting started.
        drafting = std::make_unique<QSignalSpy>(model->generate(), &GenerateDeckModel::stateChanged);
        model->generate()->setTopic(topic);
        harness.settle();
    }
    bool reviewing() const { return model->review()->isPresented(); }

    QTemporaryDir dir;
    FakeLanguageModel languageModel;
    Settings settings;
    DeckGenerator generator;
    LibraryServices draftingServices;
    // Not owned; set by loadLibrary from the loaded view.
    DeckLibraryModel* model = nullptr;
    std::unique_ptr<QSignalSpy> drafting;
    qsizetype decksAtOpen = 0;
};

const ReturnCase kCases[] = {
    {"the deck editor's Done", [](DefaultActionReturnTest& t) { t.openEditor(); }, true,
     [](DefaultActionReturnTest& t) {
         return t.waitFor([&] { return !t.popupOpen(QStringLiteral("library.editorSheet")); });
     },
     "editor.addQuestion", false,
     [](DefaultActionReturnTest& t) {
         // Return on Add Question must add one question and leave the editor sheet open, rather
         // than running Done and closing it.
         return t.editor() && t.editor()->deck().questions.size() == 4 &&
                t.popupOpen(QStringLiteral("library.editorSheet"));
     }},
    {"the review sheet's Add to My Library", [](DefaultActionReturnTest& t) { t.openReview(QStringLiteral("Sums")); },
     true,
     [](DefaultActionReturnTest& t) {
         return t.waitFor([&] {
             // Add to My Library both adds one deck and moves the library on to the editor sheet.
             return t.library->decks().size() == t.decksAtOpen + 1 && t.model->sheetKind() == QStringLiteral("editor");
         });
     },
     "review.cancel", false,
     [](DefaultActionReturnTest& t) { return !t.reviewing() && t.library->decks().size() == t.decksAtOpen; }},
    {"the review sheet without a name", [](DefaultActionReturnTest& t) { t.openReview(QString()); }, false,
     [](DefaultActionReturnTest& t) { return !t.reviewing() || t.library->decks().size() != t.decksAtOpen; },
     "review.cancel", false,
     [](DefaultActionReturnTest& t) { return !t.reviewing() && t.library->decks().size() == t.decksAtOpen; }},
    {"the paste sheet with nothing pasted", [](DefaultActionReturnTest& t) { t.openPaste(); }, false,
     [](DefaultActionReturnTest& t) { return t.reviewing() || !t.popupOpen(QStringLiteral("pasteImportSheet")); },
     "paste.cancel", true,
     [](DefaultActionReturnTest& t) {
         return t.waitFor([&] { return !t.popupOpen(QStringLiteral("pasteImportSheet")); }) && !t.reviewing();
     }},
    {"the topic sheet's Draft Questions",
     [](DefaultActionReturnTest& t) { t.openGenerate(QStringLiteral("volcanoes")); }, true,
     [](DefaultActionReturnTest& t) { return t.drafting && !t.drafting->isEmpty(); }, "generate.cancel", false,
     [](DefaultActionReturnTest& t) {
         return t.waitFor([&] { return !t.popupOpen(QStringLiteral("generateDeckSheet")); });
     }},
    {"the topic sheet without a topic", [](DefaultActionReturnTest& t) { t.openGenerate(QString()); }, false,
     [](DefaultActionReturnTest& t) { return t.drafting && !t.drafting->isEmpty(); }, "generate.cancel", false,
     [](DefaultActionReturnTest& t) {
         return t.waitFor([&] { return !t.popupOpen(QStringLiteral("generateDeckSheet")); });
     }},
};

// Return on the deck library's screens and sheets. With the keys where the screen put them as it opened, Return runs
// the screen's default action, or does nothing while that action is disabled; it never presses the control the keys
// were put on. Once Tab has taken the keys to a control, Return presses that control.
TEST_P(DefaultActionReturnTest, RunsTheDefaultActionThenPressesTheControlTabReached)
{
    const ReturnCase& testCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(loadLibrary());
    KeyboardSteps teacher(harness);
    ASSERT_NO_FATAL_FAILURE(testCase.open(*this));
    // The focused item must be inside the sheet and carry a name; the message prints where the
    // keys actually landed.
    ASSERT_TRUE(waitFor([&] { return inSheet(teacher.focused()) && !teacher.focusedName().isEmpty(); }))
        << "the keys are on " << teacher.focusedName().toStdString() << ", on no control of the screen that opened";
    // Kept for the message below, since Return may close the sheet and move the keys.
    const QString placed = teacher.focusedName();
    teacher.press(Qt::Key_Return);
    // Both the fixture's settle and the harness's settle run so that the action's queued work and
    // the view's updates have finished before the check.
    settle();
    harness.settle();
    EXPECT_EQ(testCase.defaultRan(*this), testCase.enabled)
        << "Return with the keys on " << placed.toStdString() << " as the screen put them";

    // The screen opened afresh for the teacher to move the keys.
    if (!model->activeSheet().isEmpty())
        model->closeSheet();
    // The next opening must start from no sheet, or the row's waitFor on its popup could pass on
    // the old one.
    ASSERT_TRUE(waitFor([&] { return model->activeSheet().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(loadLibrary());
    ASSERT_NO_FATAL_FAILURE(testCase.open(*this));
    ASSERT_TRUE(waitFor([&] { return inSheet(teacher.focused()); }));
    // tabTo returns null when Tab never reaches the named control.
    ASSERT_NE(teacher.tabTo(QString::fromLatin1(testCase.control), testCase.backwards), nullptr);
    teacher.press(Qt::Key_Return);
    settle();
    harness.settle();
    EXPECT_TRUE(testCase.pressed(*this)) << "Return on " << testCase.control << ", reached by Tab";
}

// Each word of the name loses its apostrophes and gets a capital first letter, so "the deck
// editor's Done" becomes "TheDeckEditorsDone", a name gtest accepts.
INSTANTIATE_TEST_SUITE_P(DefaultActionReturn, DefaultActionReturnTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                             QString identifier;
                             for (const QString& word : QString::fromLatin1(info.param.name).split(' ')) {
                                 QString letters = word;
                                 letters.remove(QLatin1Char('\''));
                                 identifier += letters.left(1).toUpper() + letters.mid(1);
                             }
                             return identifier.toStdString();
                         });

} // namespace
} // namespace tallyhoop::test
