/*
 * Shows the paste-import and generate-deck sheets in a QML harness and checks their fields, keys,
 * errors and closing. SheetHost builds a small QML wrapper that hands a C++ model to the sheet
 * through a required property, waits for the sheet's `opened` flag, and offers lookups, typing and
 * key presses by object name. Both fixtures collect the `draftReady` drafts, so a test can tell
 * whether Continue or Draft Questions produced one. The generate fixture points its settings at a
 * fake language model and runs on a virtual scheduler, so the tests choose the model's answers and
 * move the clock by hand. The last test hands a generated draft to an ImportReviewModel and opens
 * the review sheet in the same harness.
 */
#include "FakeLanguageModel.h"
#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "ReviewSheetHost.h"
#include "TestSupport.h"
#include "editor/GenerateDeckModel.h"
#include "editor/PasteImportModel.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// One of the import sheets shown the way the library shows it, over a Control Panel–sized window.
class SheetHost
{
public:
    // The harness is held by reference, and the sheet name pointer is kept as given, so both must
    // outlive the host; the tests pass string literals.
    SheetHost(QmlHarness& harness, const char* sheetName) : m_harness(harness), m_sheetName(sheetName) {}

    bool load(const char* sheetType, const char* property, QObject* model)
    {
        // The model's property type is the part of its class name after the last colon (for
        // example "a::B" gives "B"). So load("PasteImportSheet", "paste", &paste) yields an Item
        // with a required `paste` property of the model's type, wrapping `PasteImportSheet {
        // paste: host.paste }`.
        const QByteArray qml = "import QtQuick\nimport Tallyhoop.Editor\nItem {\n    id: host\n    required property " +
                               QByteArray(model->metaObject()->className()).split(':').last() + ' ' + property +
                               "\n    " + sheetType + " { " + property + ": host." + property + " }\n}\n";
        // The model is passed as the required property's initial value, in a window the size the
        // comment above the class gives; load() succeeds only if the QML loads and the sheet then
        // opens.
        return m_harness.loadText(qml, {{QString::fromLatin1(property), QVariant::fromValue(model)}},
                                  QSize(1100, 720)) != nullptr &&
               waitShown();
    }

    // The sheet is found as a QObject because its opened, width, height, header, contentItem and
    // footer values are read as properties.
    QObject* sheet() const { return m_harness.findObject(QString::fromLatin1(m_sheetName)); }
    QQuickItem* item(const char* objectName) const { return m_harness.find(QString::fromLatin1(objectName)); }
    bool shows(const char* objectName) const { return item(objectName) && item(objectName)->isVisible(); }
    bool enabled(const char* objectName) const { return item(objectName) && item(objectName)->isEnabled(); }
    // Assumes the item exists; unlike shows() and enabled(), it reads through the pointer without
    // a null check.
    QString text(const char* objectName) const { return item(objectName)->property("text").toString(); }

    bool waitShown()
    {
        const bool shown = waitUntil([this] {
            // Settling inside the predicate lets each poll process pending work before `opened` is
            // read.
            m_harness.settle();
            return sheet() && sheet()->property("opened").toBool();
        });
        // A final settle lets the sheet's contents finish laying out after it opens, before the
        // test reads them.
        m_harness.settle();
        return shown;
    }

    QStringList richTexts() const
    {
        QStringList found;
        // Each of the three parts is searched only if the sheet has it set; a null part is
        // skipped.
        for (const char* part : {"header", "contentItem", "footer"}) {
            if (auto* partItem = sheet()->property(part).value<QQuickItem*>()) {
                found += QmlHarness::richTexts(partItem);
            }
        }
        return found;
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The int is cast to Qt::Key so callers can pass either a key or an enum value, and the
        // settle lets bindings catch up before the next check.
        QTest::keyClick(m_harness.window(), Qt::Key(key), modifiers);
        m_harness.settle();
    }

    void type(const char* objectName, const QString& text)
    {
        // Clicking first gives the field focus so the key clicks that follow land in it.
        m_harness.click(item(objectName));
        for (const QChar c : text) {
            // Each character is sent as its Latin-1 code as a separate key click, with one settle
            // after the whole string.
            QTest::keyClick(m_harness.window(), c.toLatin1());
        }
        m_harness.settle();
    }

private:
    QmlHarness& m_harness;
    const char* m_sheetName;
};

// Three tab-separated pairs, one fewer than the four the paste parser asks for, so Continue on
// this text alone fails.
const QString kThreePairs = QStringLiteral("Mitochondria\tPowerhouse of the cell\nRibosome\tMakes proteins\n"
                                           "Nucleus\tHolds the DNA");

class PasteImportSheetViewTest : public ::testing::Test
{
protected:
    PasteImportSheetViewTest()
    {
        // Every draft Continue produces is appended here, so an empty list means Continue made
        // none.
        QObject::connect(&paste, &PasteImportModel::draftReady,
                         [this](const DeckImportCoordinator::Draft& draft) { drafts.append(draft); });
    }

    // The models outlive the views that bind to them.
    PasteImportModel paste;
    // A second, unused model, so the second load in the close test binds a model that has not been
    // dismissed.
    PasteImportModel again;
    QList<DeckImportCoordinator::Draft> drafts;
    QmlHarness harness;
    SheetHost host{harness, "pasteImportSheet"};
};

TEST_F(PasteImportSheetViewTest, EmptyWithThePlaceholder)
{
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &paste));
    EXPECT_EQ(host.text("paste.sheet"), QStringLiteral("Paste Questions"));
    // An empty sheet starts with the default deck name that the Continue test later reads back.
    EXPECT_EQ(host.text("paste.deckName"), QStringLiteral("Pasted Questions"));
    EXPECT_TRUE(host.shows("paste.placeholder"));
    EXPECT_EQ(host.text("paste.placeholder"), PasteImportModel::placeholder());
    // The placeholder uses the theme's monospaced family.
    EXPECT_EQ(host.item("paste.placeholder")->property("font").value<QFont>().family(), Theme().monoFamily());
    EXPECT_FALSE(host.enabled("paste.continue"));
    EXPECT_FALSE(host.shows("paste.error"));
    EXPECT_EQ(host.richTexts(), QStringList());
    const QSizeF size(host.sheet()->property("width").toReal(), host.sheet()->property("height").toReal());
    // The sheet's own width and height are checked against a fixed 620 by 560.
    EXPECT_EQ(size, QSizeF(620, 560));
    harness.screenshot(QStringLiteral("paste-sheet-empty"));

    // Blanks hide the placeholder but give nothing to read.
    host.type("paste.textEditor", QStringLiteral("   "));
    // Three spaces hide the placeholder, but Continue stays disabled.
    EXPECT_FALSE(host.shows("paste.placeholder"));
    EXPECT_FALSE(host.enabled("paste.continue"));
}

TEST_F(PasteImportSheetViewTest, ReturnInTheEditorStartsANewLine)
{
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &paste));
    host.type("paste.textEditor", QStringLiteral("What is 2+2? | 3 | 4 | 5 | 6 | B"));
    // Return in the editor inserts a line break, so two lines ending in Return give two newlines
    // and no draft.
    host.key(Qt::Key_Return);
    host.type("paste.textEditor", QStringLiteral("What is 3+3? | 6 | 7 | 8 | 9 | A"));
    host.key(Qt::Key_Return);
    EXPECT_TRUE(drafts.isEmpty()) << "Return in the editor is a line break";
    EXPECT_EQ(paste.pastedText().count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(host.enabled("paste.continue"));
    harness.screenshot(QStringLiteral("paste-sheet-filled"));

    // Out of the editor, Return is "Continue".
    harness.click(host.item("paste.deckName"));
    // Once the deck name field has focus, Return works as Continue and produces one draft with two
    // questions under the default name.
    host.key(Qt::Key_Return);
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].deck.questions.size(), 2);
    EXPECT_EQ(drafts[0].deck.name, QStringLiteral("Pasted Questions"));
}

TEST_F(PasteImportSheetViewTest, APastedTabReachesTheParser)
{
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &paste));
    // The clipboard text holds the three pairs plus a fourth, with tabs intact.
    QGuiApplication::clipboard()->setText(kThreePairs + QStringLiteral("\nChloroplast\tCatches sunlight\n"));
    harness.click(host.item("paste.textEditor"));
    host.key(Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V puts the clipboard text into the model unchanged, tabs included.
    EXPECT_EQ(paste.pastedText(), kThreePairs + QStringLiteral("\nChloroplast\tCatches sunlight\n"));
    harness.click(host.item("paste.continue"));
    ASSERT_EQ(drafts.size(), 1);
    // Four pairs are enough, so Continue gives a draft of four questions.
    EXPECT_EQ(drafts[0].deck.questions.size(), 4);
}

// A tab separates a question from its answer here, so Tab types one; Ctrl+Tab and Ctrl+Shift+Tab move on and back,
// as Shift+Tab does (the keys had no way out of the box but the mouse). The box shows its ring while it has them.
TEST_F(PasteImportSheetViewTest, TabIsTypedAndCtrlTabMovesOn)
{
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &paste));
    // KeyboardSteps drives keys through the harness and reports which item holds focus.
    KeyboardSteps teacher(harness);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("paste.textEditor")) << "the sheet opens in the box";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    teacher.type(QStringLiteral("Nucleus"));
    // A plain Tab inside the box types a tab character instead of moving focus.
    teacher.press(Qt::Key_Tab);
    teacher.type(QStringLiteral("Holds the DNA"));
    EXPECT_EQ(paste.pastedText(), QStringLiteral("Nucleus\tHolds the DNA"));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("paste.textEditor"));
    harness.screenshot(QStringLiteral("paste-sheet-keys-in-the-box"));

    // exitsFrom must report exactly these focus names; afterwards focus has left the box, so its
    // ring is gone and exactly one more tab was typed.
    EXPECT_EQ(teacher.exitsFrom(host.item("paste.textEditor")),
              QStringList({"paste.textEditor", "paste.cancel", "paste.deckName", "paste.deckName"}));
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(host.item("paste.textEditor")));
    EXPECT_EQ(paste.pastedText(), QStringLiteral("Nucleus\tHolds the DNA\t")) << "the one plain Tab typed a tab";
}

TEST_F(PasteImportSheetViewTest, AFailureShowsUnderTheEditor)
{
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &paste));
    // Text is set on the model directly, and settling lets Continue's enabled state follow before
    // it is clicked.
    paste.setPastedText(kThreePairs);
    harness.settle();
    harness.click(host.item("paste.continue"));
    // Three pairs give no draft; instead the error shows under the editor and the pasted text
    // stays in place.
    EXPECT_TRUE(drafts.isEmpty());
    ASSERT_TRUE(host.shows("paste.error"));
    EXPECT_EQ(host.text("paste.errorText"), QStringLiteral("Found 3 term/definition pairs. At least 4 are needed, "
                                                           "because the other terms become the wrong answers."));
    EXPECT_EQ(host.text("paste.textEditor"), kThreePairs);
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("paste-sheet-error"));
}

TEST_F(PasteImportSheetViewTest, EscapeAndCancelClose)
{
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &paste));
    // The spy counts dismissals, and waitUntil waits for one rather than checking at once.
    QSignalSpy dismissed(&paste, &PasteImportModel::dismissed);
    paste.setPastedText(kThreePairs);
    // Closed, the sheet gives the keys back to the library's menu, which this screen lacks.
    harness.keysMayLeave();
    host.key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return dismissed.size() == 1; }));
    EXPECT_TRUE(drafts.isEmpty());

    QSignalSpy dismissedAgain(&again, &PasteImportModel::dismissed);
    // A second load binds the spare model; its Cancel button must dismiss it too.
    ASSERT_TRUE(host.load("PasteImportSheet", "paste", &again));
    harness.click(host.item("paste.cancel"));
    EXPECT_TRUE(waitUntil([&] { return dismissedAgain.size() == 1; }));
}

class GenerateDeckSheetViewTest : public ::testing::Test
{
protected:
    GenerateDeckSheetViewTest()
        : settings(dir.filePath(QStringLiteral("settings.json")), {QStringLiteral("-ai.endpoint"), model.endpoint()},
                   QString()),
          generator({.scheduler = scheduler, .settings = settings})
    {}

    GenerateDeckModel* open(bool available)
    {
        if (available) {
            // Available means the fake lists one model; otherwise the model-list call answers 503.
            model.listModels({QStringLiteral("llama3.2")});
        } else {
            model.answerModels({{503, {}}});
        }
        QSignalSpy changed(&generator, &DeckGenerator::availabilityChanged);
        // Availability is refreshed, and its change awaited, before the sheet model is made, so
        // the sheet starts from a settled availability.
        generator.refreshAvailability();
        EXPECT_TRUE(waitUntil([&] { return changed.size() > 0; }));
        // A new GenerateDeckModel is made on each call, and its drafts are collected like the
        // paste model's.
        sheet = std::make_unique<GenerateDeckModel>(generator, scheduler);
        QObject::connect(sheet.get(), &GenerateDeckModel::draftReady,
                         [this](const DeckImportCoordinator::Draft& draft) { drafts.append(draft); });
        // EXPECT rather than ASSERT, so the pointer is returned even if the sheet failed to open.
        EXPECT_TRUE(host.load("GenerateDeckSheet", "generate", sheet.get()));
        return sheet.get();
    }

    QTemporaryDir dir;
    VirtualMainScheduler scheduler;
    FakeLanguageModel model;
    Settings settings;
    DeckGenerator generator;
    // The models outlive the views that bind to them.
    std::unique_ptr<GenerateDeckModel> sheet;
    // Used only by the last test, which opens the review sheet for a generated draft.
    ImportReviewModel review;
    QList<DeckImportCoordinator::Draft> drafts;
    QmlHarness harness;
    SheetHost host{harness, "generateDeckSheet"};
};

TEST_F(GenerateDeckSheetViewTest, UnavailableShowsTheNoticeAndNoFields)
{
    open(false);
    EXPECT_TRUE(host.shows("generate.unavailable"));
    // A 503 from the model list shows the still-loading notice, hides the topic and note fields,
    // and disables Draft while Cancel stays enabled.
    EXPECT_EQ(host.text("generate.availability"),
              QStringLiteral("The local language model is still loading. Try again shortly."));
    EXPECT_FALSE(host.shows("generate.topic"));
    EXPECT_FALSE(host.shows("generate.note"));
    EXPECT_FALSE(host.enabled("generate.draft"));
    EXPECT_TRUE(host.enabled("generate.cancel"));
    EXPECT_EQ(host.richTexts(), QStringList());
    const QSizeF size(host.sheet()->property("width").toReal(), host.sheet()->property("height").toReal());
    // This sheet is checked at 520 by 460.
    EXPECT_EQ(size, QSizeF(520, 460));
    harness.screenshot(QStringLiteral("generate-sheet-unavailable"));
}

TEST_F(GenerateDeckSheetViewTest, EditingWithTheStepper)
{
    open(true);
    EXPECT_FALSE(host.shows("generate.unavailable"));
    EXPECT_FALSE(host.enabled("generate.draft"));
    host.type("generate.topic", QStringLiteral("the water cycle"));
    host.type("generate.gradeLevel", QStringLiteral("5th grade"));
    EXPECT_EQ(sheet->topic(), QStringLiteral("the water cycle"));
    // Draft becomes enabled once a topic is typed.
    EXPECT_TRUE(host.enabled("generate.draft"));

    QQuickItem* up = harness.find(QStringLiteral("stepUp"));
    // Up is clicked at most seven times, and only while enabled, so the count ends at its cap of
    // 15 whatever it started from.
    for (int press = 0; press < 7; ++press) {
        if (up->isEnabled()) {
            harness.click(up);
        }
    }
    EXPECT_EQ(sheet->questionCount(), 15);
    EXPECT_FALSE(up->isEnabled()) << "no further than 15";
    // The count is reached by the keys too: Tab from the grade level comes to "−".
    QQuickItem* down = harness.find(QStringLiteral("stepDown"));
    // Focus is given with the Tab reason, then up to four Tabs are pressed until the minus button
    // holds focus.
    harness.find(QStringLiteral("generate.gradeLevel"))->forceActiveFocus(Qt::TabFocusReason);
    for (int tab = 0; tab < 4 && !down->hasActiveFocus(); ++tab) {
        host.key(Qt::Key_Tab);
    }
    ASSERT_TRUE(down->hasActiveFocus()) << "Tab reaches the count";
    // Space and Return each press the focused minus button: 15 gives 14, then 13, and two clicks
    // on plus bring it back to 15.
    host.key(Qt::Key_Space);
    EXPECT_EQ(sheet->questionCount(), 14);
    host.key(Qt::Key_Return);
    EXPECT_EQ(sheet->questionCount(), 13);
    harness.click(up);
    harness.click(up);
    EXPECT_EQ(harness.find(QStringLiteral("stepperLabel"))->property("text").toString(),
              QStringLiteral("Questions: 15"));
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("generate-sheet-editing"));
}

TEST_F(GenerateDeckSheetViewTest, DraftingThenAnError)
{
    open(true);
    // A held response keeps the drafting request open until the test moves the clock.
    model.answerDrafting({ScriptedResponse::held()});
    QSignalSpy dismissed(sheet.get(), &GenerateDeckModel::dismissed);
    host.type("generate.topic", QStringLiteral("volcanoes"));
    host.key(Qt::Key_Return);
    // Return in the topic field starts drafting.
    ASSERT_TRUE(sheet->isGenerating()) << "Return is Draft Questions";
    EXPECT_TRUE(host.shows("generate.progress"));
    EXPECT_FALSE(host.enabled("generate.draft"));
    EXPECT_TRUE(host.enabled("generate.cancel"));
    // Waiting until the generator has taken the request makes sure the timeout below runs against
    // an active request.
    ASSERT_TRUE(waitUntil([&] { return generator.takenRequests() == 1; }));

    host.key(Qt::Key_Return);
    EXPECT_EQ(dismissed.size(), 0);
    // A predicate that is never true just lets 100 ms pass, so a second request would have had
    // time to arrive.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(model.draftingRequests().size(), 1u) << "Return does nothing while drafting";

    // Moving the virtual clock by the default answer timeout ends the held request with an error.
    scheduler.advance(DeckGenerator::Timeouts{}.answer);
    ASSERT_TRUE(waitUntil([&] {
        harness.settle();
        return !sheet->isGenerating();
    }));
    EXPECT_TRUE(host.shows("generate.error"));
    EXPECT_FALSE(host.shows("generate.progress"));
    // The error label shows the model's generationError text, and Draft is enabled again for a
    // retry.
    EXPECT_EQ(host.text("generate.errorText"), sheet->generationError());
    EXPECT_TRUE(host.enabled("generate.draft"));
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("generate-sheet-error"));

    // Closed, the sheet gives the keys back to the library's menu, which this screen lacks.
    harness.keysMayLeave();
    host.key(Qt::Key_Escape);
    // Once drafting has ended, Escape dismisses the sheet.
    EXPECT_TRUE(waitUntil([&] { return dismissed.size() == 1; })) << "Escape cancels once drafting is over";
}

// Drafting disables both buttons and the stepper: keys that started it on "Draft Questions" wait in the topic field,
// where a Return does nothing and a failed draft can be mended.
TEST_F(GenerateDeckSheetViewTest, KeysOnDraftQuestionsWaitInTheTopic)
{
    open(true);
    model.answerDrafting({ScriptedResponse::held()});
    host.type("generate.topic", QStringLiteral("volcanoes"));
    KeyboardSteps teacher(harness);
    // Focus is moved to Draft Questions by Tab, and Space presses it.
    ASSERT_NE(teacher.tabTo(QStringLiteral("generate.draft")), nullptr);
    teacher.press(Qt::Key_Space);
    ASSERT_TRUE(sheet->isGenerating());
    // While drafting, focus is expected back in the topic field.
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("generate.topic"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(sheet->isGenerating());
    // A typed letter leaves the topic unchanged while drafting runs.
    teacher.type(QStringLiteral("x"));
    EXPECT_EQ(sheet->topic(), QStringLiteral("volcanoes")) << "the topic holds while drafting";
}

// A model that never answers: the footer counts the wait, and Cancel closes the sheet at once, the request given up.
TEST_F(GenerateDeckSheetViewTest, CancelWhileAModelNeverAnswers)
{
    open(true);
    model.answerDrafting({ScriptedResponse::held()});
    QSignalSpy dismissed(sheet.get(), &GenerateDeckModel::dismissed);
    host.type("generate.topic", QStringLiteral("volcanoes"));
    harness.click(host.item("generate.draft"));
    // The clock moves past the connect limit, so the request must count as taken first.
    ASSERT_TRUE(waitUntil([&] { return generator.takenRequests() == 1; }));
    EXPECT_EQ(host.text("generate.progressText"), QStringLiteral("Writing questions…"));
    // Forty-two virtual seconds pass, and the progress text adds the elapsed seconds to its label.
    scheduler.advance(std::chrono::seconds(42));
    harness.settle();
    EXPECT_EQ(host.text("generate.progressText"), QStringLiteral("Writing questions… 42 s"));
    EXPECT_TRUE(host.shows("generate.progress"));
    EXPECT_TRUE(host.enabled("generate.cancel"));
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("generate-sheet-drafting"));

    // Cancel dismisses the sheet, ends generation and leads the fake server to drop its
    // connection, with no draft produced.
    harness.click(host.item("generate.cancel"));
    ASSERT_TRUE(waitUntil([&] { return dismissed.size() == 1; }));
    EXPECT_FALSE(sheet->isGenerating());
    ASSERT_TRUE(waitUntil([&] { return model.server().openConnections() == 0; })) << "the request is aborted";
    EXPECT_TRUE(drafts.isEmpty());
}

// Escape is Cancel while drafting, too.
TEST_F(GenerateDeckSheetViewTest, EscapeWhileDraftingAbandonsTheRequest)
{
    open(true);
    model.answerDrafting({ScriptedResponse::held()});
    QSignalSpy dismissed(sheet.get(), &GenerateDeckModel::dismissed);
    host.type("generate.topic", QStringLiteral("volcanoes"));
    host.key(Qt::Key_Return);
    // Escape is pressed only after the request has reached the fake model, so the abandon covers a
    // request already sent.
    ASSERT_TRUE(waitUntil([&] { return model.draftingRequests().size() == 1; }));
    harness.keysMayLeave();
    host.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dismissed.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return model.server().openConnections() == 0; }));
    EXPECT_TRUE(drafts.isEmpty());
}

TEST_F(GenerateDeckSheetViewTest, DraftedQuestionsOpenForACloseReview)
{
    open(true);
    // The fake answers 200 with a completion holding one question whose correct choice is the
    // first, at index 0.
    model.answerDrafting({{200, FakeLanguageModel::completion(FakeLanguageModel::questions(
                                    {R"({"question":"What turns water into vapour?","choices":["Heat","Wind","Salt",)"
                                     R"("Sand"],"correctIndex":0})"}))}});
    host.type("generate.topic", QStringLiteral("the water cycle"));
    harness.click(host.item("generate.draft"));
    ASSERT_TRUE(waitUntil([&] { return !drafts.isEmpty(); }));

    // The draft is presented before the review view is loaded, unlike the review tests, and the
    // review host shares this harness.
    review.present(drafts[0]);
    ReviewSheetHost reviewHost(harness);
    ASSERT_NE(reviewHost.load(review), nullptr);
    ASSERT_TRUE(reviewHost.waitShown());
    // A generated draft opens with the close-review banner and its own summary instead of a
    // file's.
    EXPECT_TRUE(reviewHost.item("review.closeReviewBanner")->isVisible());
    EXPECT_EQ(reviewHost.item("review.summary")->property("text").toString(),
              QStringLiteral("1 draft question written on this computer"));
    harness.screenshot(QStringLiteral("review-sheet-drafted"));
}

} // namespace
} // namespace tallyhoop::test
