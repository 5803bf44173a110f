/*
 * Tests GenerateDeckModel, the sheet that drafts a deck from a topic, against a DeckGenerator
 * whose settings point at FakeLanguageModel and whose time runs on a VirtualMainScheduler. probe
 * has to run before openSheet, since a sheet takes the generator's cached availability when it is
 * created. openSheet gathers every draftReady draft into drafts, and the tests use that to tell a
 * finished draft from an error. Responses are scripted per test, delayed or held where a state
 * must be seen mid-request. The scheduler's clock is advanced by hand to drive progress seconds
 * and timeouts.
 */
#include "editor/GenerateDeckModel.h"
#include "FakeLanguageModel.h"
#include "TestSupport.h"
#include "model/StrictJson.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

using State = GenerateDeckModel::State;

// The text goes into the JSON by arg without escaping, so callers pass texts without quotes or
// backslashes; the first of the four choices is the correct one.
QByteArray oneQuestion(const QString& text)
{
    return QStringLiteral(R"({"question":"%1","choices":["a","b","c","d"],"correctIndex":0})").arg(text).toUtf8();
}

// The sheet's four states and its drafting call, against a model endpoint on loopback.
class GenerateDeckModelTest : public ::testing::Test
{
protected:
    // Declaration order matters: dir, scheduler and model exist before settings and generator use
    // them.
    GenerateDeckModelTest()
        : settings(dir.filePath(QStringLiteral("settings.json")), {QStringLiteral("-ai.endpoint"), model.endpoint()},
                   QString()),
          generator({.scheduler = scheduler, .settings = settings})
    {
        // With a model listed, the probe reports the drafting model available unless a test
        // scripts otherwise.
        model.listModels({QStringLiteral("llama3.2")});
    }

    // The generator's cached availability once it has looked.
    void probe()
    {
        // The spy is attached before the refresh so an availability change emitted at once is
        // still caught.
        QSignalSpy changed(&generator, &DeckGenerator::availabilityChanged);
        generator.refreshAvailability();
        ASSERT_TRUE(waitUntil([&] { return changed.size() > 0; }));
    }

    std::unique_ptr<GenerateDeckModel> openSheet()
    {
        auto sheet = std::make_unique<GenerateDeckModel>(generator, scheduler);
        QObject::connect(sheet.get(), &GenerateDeckModel::draftReady,
                         [this](const DeckImportCoordinator::Draft& draft) { drafts.append(draft); });
        return sheet;
    }

    QTemporaryDir dir;
    VirtualMainScheduler scheduler;
    FakeLanguageModel model;
    Settings settings;
    DeckGenerator generator;
    QList<DeckImportCoordinator::Draft> drafts;
};

TEST_F(GenerateDeckModelTest, EditingStartsAtTenAndNeedsATopic)
{
    probe();
    auto sheet = openSheet();
    EXPECT_EQ(sheet->state(), State::editing);
    EXPECT_EQ(sheet->questionCount(), 10);
    EXPECT_EQ(sheet->questionCountLabel(), QStringLiteral("Questions: 10"));
    EXPECT_FALSE(sheet->canDraft());
    EXPECT_TRUE(sheet->canCancel());

    sheet->setTopic(QStringLiteral(" \n "));
    EXPECT_FALSE(sheet->canDraft()) << "blanks are no topic";
    sheet->setTopic(QStringLiteral("volcanoes"));
    EXPECT_TRUE(sheet->canDraft());

    // Counts are clamped to 1 to 15: 16 keeps 15, 0 keeps 1, and values inside the range stay as
    // set.
    for (const auto& [set, kept] : std::vector<std::pair<int, int>>{{15, 15}, {16, 15}, {0, 1}, {1, 1}, {7, 7}}) {
        sheet->setQuestionCount(set);
        EXPECT_EQ(sheet->questionCount(), kept) << set;
    }
}

TEST_F(GenerateDeckModelTest, DraftingTheWaterCycle)
{
    probe();
    auto sheet = openSheet();
    // The 300 ms delay keeps the request open, so the drafting state and a second press can be
    // checked before the answer arrives.
    model.answerDrafting({ScriptedResponse::after(
        std::chrono::milliseconds(300), 200,
        FakeLanguageModel::completion(FakeLanguageModel::questions(
            {oneQuestion("Where does rain come from?"), oneQuestion("What is evaporation?")})))});
    sheet->setTopic(QStringLiteral("  the water cycle  "));
    sheet->setQuestionCount(15);
    sheet->setGradeLevel(QStringLiteral("5th grade"));
    sheet->draft();

    EXPECT_EQ(sheet->state(), State::drafting);
    EXPECT_TRUE(sheet->isGenerating());
    EXPECT_FALSE(sheet->canDraft());
    EXPECT_TRUE(sheet->canCancel());
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Writing questions…"));
    // Pressed again while drafting; the single request counted below shows it was ignored.
    sheet->draft();

    ASSERT_TRUE(waitUntil([&] { return !drafts.isEmpty(); }));
    EXPECT_EQ(sheet->state(), State::editing);
    EXPECT_EQ(sheet->progressText(), QString());
    ASSERT_EQ(model.draftingRequests().size(), 1u) << "the second press did nothing";
    // The request body holds the chat messages: the first carries the generator's fixed
    // instructions, the second the prompt with the count, trimmed topic and grade level.
    const JsonValue body = JsonValue::parse(model.draftingRequests()[0].body);
    const JsonArray& messages = JsonObjectReader(body).required(QStringLiteral("messages")).arrayValue();
    EXPECT_EQ(JsonObjectReader(messages[0]).string(QStringLiteral("content")), DeckGenerator::instructions());
    EXPECT_TRUE(JsonObjectReader(messages[1])
                    .requiredString(QStringLiteral("content"))
                    .startsWith(QStringLiteral("Write 15 multiple-choice questions about: the water cycle.\nThe "
                                               "students are 5th grade. Match the reading level.\n\n{")))
        << "the topic trimmed, no subject line";

    const DeckImportCoordinator::Draft& draft = drafts[0];
    // The deck is named from the trimmed topic and gets no subject.
    EXPECT_EQ(draft.deck.name, QStringLiteral("the water cycle"));
    EXPECT_EQ(draft.deck.subject, QString());
    EXPECT_TRUE(draft.needsCloseReview);
    EXPECT_EQ(draft.summary, QStringLiteral("2 draft questions written on this computer"));
    EXPECT_EQ(draft.notes, DeckGenerator::notes());
}

TEST_F(GenerateDeckModelTest, AnErrorStaysUntilTheNextDraft)
{
    probe();
    auto sheet = openSheet();
    // The first answer comes at once with no questions, which gives the error; the second is
    // delayed, so the error's clearing at the next press is checked while that request is still
    // open.
    model.answerDrafting(
        {{200, FakeLanguageModel::completion(FakeLanguageModel::questions({}))},
         ScriptedResponse::after(std::chrono::milliseconds(300), 200,
                                 FakeLanguageModel::completion(FakeLanguageModel::questions({oneQuestion("Q")})))});
    sheet->setTopic(QStringLiteral("stuff"));
    sheet->draft();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isGenerating(); }));
    EXPECT_EQ(sheet->state(), State::editing);
    EXPECT_EQ(sheet->generationError(), QStringLiteral("No usable questions came back. Try a more specific topic."));
    EXPECT_TRUE(drafts.isEmpty());
    EXPECT_EQ(sheet->topic(), QStringLiteral("stuff")) << "the fields keep their values";

    sheet->setTopic(QStringLiteral("rivers"));
    EXPECT_TRUE(sheet->hasGenerationError()) << "editing keeps the error";
    sheet->draft();
    EXPECT_FALSE(sheet->hasGenerationError()) << "gone as soon as Draft Questions is pressed";
    ASSERT_TRUE(waitUntil([&] { return !drafts.isEmpty(); }));
    EXPECT_FALSE(sheet->hasGenerationError());
}

TEST_F(GenerateDeckModelTest, AModelThatNeverAnswersEndsInAnError)
{
    probe();
    auto sheet = openSheet();
    model.answerDrafting({ScriptedResponse::held()});
    sheet->setTopic(QStringLiteral("volcanoes"));
    sheet->draft();
    // Waiting until the generator has taken the request keeps the clock advance below from landing
    // before the request is counted as taken.
    ASSERT_TRUE(waitUntil([&] { return generator.takenRequests() == 1; }));
    EXPECT_EQ(sheet->state(), State::drafting);
    // A default Timeouts gives the answer limit; advancing the virtual clock by exactly that much
    // ends the held request.
    scheduler.advance(DeckGenerator::Timeouts{}.answer);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isGenerating(); }));
    EXPECT_EQ(sheet->state(), State::editing);
    EXPECT_TRUE(sheet->generationError().startsWith(QStringLiteral("The local language model didn't finish within")));
    EXPECT_TRUE(sheet->canDraft());
    EXPECT_TRUE(sheet->canCancel());
}

// A model that takes the request and never answers: the sheet counts the seconds, and Cancel gives the request up at
// once, closing its connection, with nothing drafted and nothing reported later.
TEST_F(GenerateDeckModelTest, CancelAbandonsAHungRequestAndTheWaitIsCounted)
{
    probe();
    auto sheet = openSheet();
    model.answerDrafting({ScriptedResponse::held()});
    QSignalSpy progress(sheet.get(), &GenerateDeckModel::progressTextChanged);
    QSignalSpy dismissed(sheet.get(), &GenerateDeckModel::dismissed);
    sheet->setTopic(QStringLiteral("volcanoes"));
    sheet->draft();
    // The clock moves past the connect limit, so the request must count as taken first.
    ASSERT_TRUE(waitUntil([&] { return generator.takenRequests() == 1; }));
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Writing questions…"));
    // The advances add up: 999 ms shows no count, 1000 ms shows 1 s, 2500 ms shows 2 s, and 42.5 s
    // shows 42 s, so the count is in whole seconds, rounded down.
    const struct
    {
        std::chrono::milliseconds by;
        const char* shown;
    } waits[] = {
        {std::chrono::milliseconds(999), "Writing questions…"},
        {std::chrono::milliseconds(1), "Writing questions… 1 s"},
        {std::chrono::milliseconds(1500), "Writing questions… 2 s"},
        {std::chrono::seconds(40), "Writing questions… 42 s"},
    };
    for (const auto& wait : waits) {
        scheduler.advance(wait.by);
        EXPECT_EQ(sheet->progressText(), QString::fromUtf8(wait.shown));
    }
    EXPECT_EQ(sheet->state(), State::drafting);
    EXPECT_TRUE(sheet->canCancel());
    // The held response keeps one connection open, which the cancel below must close.
    ASSERT_EQ(model.server().openConnections(), 1);

    sheet->cancel();
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_FALSE(sheet->isGenerating());
    EXPECT_EQ(sheet->progressText(), QString());
    ASSERT_TRUE(waitUntil([&] { return model.server().openConnections() == 0; })) << "the request is aborted";
    // Progress signals are counted before the clock passes the answer limit, so any later tick or
    // timeout on the abandoned request would show as a change.
    const qsizetype announced = progress.size();
    scheduler.advance(DeckGenerator::Timeouts{}.answer);
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.size(), announced) << "the count stopped";
    EXPECT_FALSE(sheet->hasGenerationError()) << "the abandoned request reports nothing";
    EXPECT_TRUE(drafts.isEmpty());
    EXPECT_EQ(model.draftingRequests().size(), 1u);
}

TEST_F(GenerateDeckModelTest, OpenedWhileUnavailableStaysSo)
{
    // A 503 from the model listing makes the probe report the model unavailable, with the loading
    // message.
    model.answerModels({{503, {}}});
    probe();
    auto sheet = openSheet();
    EXPECT_EQ(sheet->state(), State::unavailable);
    EXPECT_EQ(sheet->availabilityMessage(),
              QStringLiteral("The local language model is still loading. Try again shortly."));
    sheet->setTopic(QStringLiteral("volcanoes"));
    EXPECT_FALSE(sheet->canDraft());

    // The opening asked again; the model is ready now, but this showing keeps what it was given.
    model.listModels({QStringLiteral("llama3.2")});
    QSignalSpy changed(&generator, &DeckGenerator::availabilityChanged);
    // Opening a sheet refreshes availability; the spy waits for that refresh, after which the
    // first sheet is checked again.
    auto refreshed = openSheet();
    ASSERT_TRUE(waitUntil([&] { return changed.size() > 0; }));
    EXPECT_EQ(sheet->state(), State::unavailable);
    EXPECT_FALSE(sheet->canDraft());
    // A press while unavailable sends no drafting request.
    sheet->draft();
    EXPECT_TRUE(model.draftingRequests().empty());

    QSignalSpy dismissed(sheet.get(), &GenerateDeckModel::dismissed);
    sheet->cancel();
    EXPECT_EQ(dismissed.size(), 1);
    // A sheet created after the ready refresh starts in editing.
    EXPECT_EQ(openSheet()->state(), State::editing) << "the next showing is available";
}

} // namespace
} // namespace tallyhoop::test
