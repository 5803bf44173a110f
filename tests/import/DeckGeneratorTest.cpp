/*
 * Tests the deck generator that asks a language model on this computer to draft multiple-choice
 * questions. The first group of tests calls static rules directly: the instructions text, prompt
 * building, which URLs count as this computer, converting one drafted question, strict decoding of
 * the model's JSON, and the schema's property order. The fixture points Settings and a
 * DeckGenerator at a FakeLanguageModel endpoint on loopback. A VirtualMainScheduler drives the
 * generator, so its time limits expire only when a test calls advance. Each fixture test first
 * scripts the fake's model-list and drafting answers, then calls generate or refreshAvailability,
 * and waits for the callback or for availabilityChanged.
 */
#include "import/DeckGenerator.h"
#include "FakeLanguageModel.h"
#include "TestSupport.h"
#include "model/StrictJson.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

using Availability = DeckGenerator::Availability;
using Kind = DeckGenerator::GenerationError::Kind;

// Builds one question object as raw JSON text. Choices are wrapped in quotes without escaping, so
// callers must pass text with no quotes or backslashes. For example, question("Q", {"a","b"}, 1)
// gives {"question":"Q","choices":["a","b"],"correctIndex":1}.
QByteArray question(const char* text, const QList<const char*>& choices, qint64 correctIndex)
{
    QStringList quoted;
    for (const char* choice : choices) {
        quoted.append(QLatin1Char('"') + QString::fromUtf8(choice) + QLatin1Char('"'));
    }
    // The two-string arg fills %1 and %2 in a single pass, so a "%2" inside the question text is
    // not substituted again. The later integer arg then fills the remaining %3.
    return QStringLiteral(R"({"question":"%1","choices":[%2],"correctIndex":%3})")
        .arg(QString::fromUtf8(text), quoted.join(QLatin1Char(',')))
        .arg(correctIndex)
        .toUtf8();
}

// Always four choices with correctIndex 1, so every good question converts with "B" as its correct
// letter and "Question n?" as its text. UnusableQuestionsAreDroppedInOrder relies on both.
QByteArray goodQuestion(int n)
{
    return question(QByteArray("Question " + QByteArray::number(n) + "?").constData(), {"A1", "B1", "C1", "D1"}, 1);
}

TEST(DeckGeneratorRules, InstructionsArePinned)
{
    // The length, opening, inner phrase and missing final newline together pin the system message.
    // Any edit to the instructions' wording must be matched here. The length is counted in QString
    // units.
    EXPECT_EQ(DeckGenerator::instructions().size(), 601);
    EXPECT_TRUE(DeckGenerator::instructions().startsWith(
        QStringLiteral("You write multiple-choice quiz questions for a school teacher.\n\nRules:\n- Exactly four")));
    EXPECT_TRUE(DeckGenerator::instructions().contains(QStringLiteral("no \"all of the above\".\n")));
    // The instructions are sent verbatim as the system message content, so a trailing newline
    // would change the request body.
    EXPECT_FALSE(DeckGenerator::instructions().endsWith(QLatin1Char('\n')));
}

TEST(DeckGeneratorRules, Prompt)
{
    struct Case
    {
        const char* name;
        std::optional<QString> grade;
        std::optional<QString> subject;
        QString expected;
    };
    const QString first = QStringLiteral("Write 3 multiple-choice questions about: volcanoes.");
    // An absent grade and an empty grade behave alike and add no line. A grade of blanks is not
    // trimmed and is inserted as is, giving "are   .". When both are given, the grade line comes
    // before the subject line.
    const std::vector<Case> cases{
        {"topic only", std::nullopt, std::nullopt, first},
        {"empty grade and subject add no line", QString(), QString(), first},
        {"a grade of blanks is text", QStringLiteral("  "), std::nullopt,
         first + QStringLiteral("\nThe students are   . Match the reading level.")},
        {"subject without grade", std::nullopt, QStringLiteral("Science"),
         first + QStringLiteral("\nSubject area: Science.")},
        {"both", QStringLiteral("5th grade"), QStringLiteral("Science"),
         first + QStringLiteral("\nThe students are 5th grade. Match the reading level.\nSubject area: Science.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeckGenerator::prompt(QStringLiteral("volcanoes"), 3, c.grade, c.subject), c.expected) << c.name;
    }
}

TEST(DeckGeneratorRules, OnlyThisComputerIsAnEndpoint)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"http://127.0.0.1:11434/v1", true},
        {"http://127.8.9.10:8081", true},
        {"http://localhost:11434/v1", true},
        {"http://LocalHost/v1", true},
        {"http://[::1]:11434/v1", true},
        {"http://10.0.0.5:11434/v1", false},
        {"http://192.168.1.20/v1", false},
        {"http://128.0.0.1/v1", false},
        {"http://localhost.example.com/v1", false},
        {"http://example.com/v1", false},
        {"http://[::2]/v1", false},
        {"http://0.0.0.0:11434/v1", false},
    };
    for (const auto& [url, local] : cases) {
        EXPECT_EQ(DeckGenerator::isOnThisComputer(QUrl(QString::fromLatin1(url))), local) << url;
    }
}

TEST(DeckGeneratorRules, CheckingOneDraftedQuestion)
{
    // asQuestion trims the text and each choice, and maps correctIndex 2 to the letter "C". The
    // result gets 100 points, no image, and a fresh non-null id.
    const GeneratedQuestion kept{
        QStringLiteral("  What falls as rain?\n"),
        {QStringLiteral(" Water "), QStringLiteral("Sand"), QStringLiteral("Salt"), QStringLiteral("Dust")},
        2};
    const auto converted = kept.asQuestion();
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->text, QStringLiteral("What falls as rain?"));
    EXPECT_EQ(converted->choices, (QStringList{"Water", "Sand", "Salt", "Dust"}));
    EXPECT_EQ(converted->correct, QStringLiteral("C"));
    EXPECT_EQ(converted->points, 100);
    EXPECT_FALSE(converted->imagePath);
    EXPECT_FALSE(converted->id.isNull());

    const QStringList four{"a", "b", "c", "d"};
    // Each case breaks exactly one rule, and any one is enough for asQuestion to return nothing:
    // text blank after trimming, a choice count other than four, a choice blank after trimming, or
    // an index outside 0 to 3.
    const std::vector<std::pair<const char*, GeneratedQuestion>> dropped{
        {"blank text", {QStringLiteral(" \n"), four, 0}},
        {"three choices", {QStringLiteral("Q"), {"a", "b", "c"}, 0}},
        {"five choices", {QStringLiteral("Q"), {"a", "b", "c", "d", "e"}, 0}},
        {"a blank choice after trimming", {QStringLiteral("Q"), {"a", " ", "c", "d"}, 0}},
        {"index past D", {QStringLiteral("Q"), four, 4}},
        {"negative index", {QStringLiteral("Q"), four, -1}},
    };
    for (const auto& [name, generated] : dropped) {
        EXPECT_FALSE(generated.asQuestion()) << name;
    }
}

TEST(DeckGeneratorRules, TheAnswerIsReadStrictly)
{
    const GeneratedDeck deck = GeneratedDeck::fromContent(R"({"questions":[{"question":"Q","choices":["a","b","c",
        "d"],"correctIndex":3}]})");
    ASSERT_EQ(deck.questions.size(), 1);
    EXPECT_EQ(deck.questions[0].correctIndex, 3);
    // correctIndex must be a JSON integer. A missing index, a string "1" and the float 1.0 all
    // throw DecodingError. So do a number where the question text belongs, a top-level object
    // without "questions", and plain prose.
    for (const char* wrong : {R"({"questions":[{"question":"Q","choices":["a","b","c","d"]}]})",
                              R"({"questions":[{"question":"Q","choices":["a","b","c","d"],"correctIndex":"1"}]})",
                              R"({"questions":[{"question":"Q","choices":["a","b","c","d"],"correctIndex":1.0}]})",
                              R"({"questions":[{"question":7,"choices":["a","b","c","d"],"correctIndex":1}]})",
                              R"({"quiz":[]})", "Here are your questions!"}) {
        EXPECT_THROW(GeneratedDeck::fromContent(wrong), DecodingError) << wrong;
    }
}

TEST(DeckGeneratorRules, SchemaNamesThePropertiesInWritingOrder)
{
    // schemaText is taken as raw bytes. Its structure is checked through the parsed value, and its
    // key order through indexOf on the raw text, which parsing would not preserve.
    const QByteArray& text = GeneratedDeck::schemaText();
    const JsonValue schema = JsonValue::parse(text);
    const JsonObjectReader top(schema);
    const JsonObjectReader questions =
        *JsonObjectReader(top.required(QStringLiteral("properties"))).object(QStringLiteral("questions"));
    EXPECT_EQ(questions.string(QStringLiteral("description")), QStringLiteral("The generated quiz questions"));
    EXPECT_FALSE(questions.has(QStringLiteral("minItems"))) << "the count is asked for in the prompt alone";
    const JsonObjectReader item = *questions.object(QStringLiteral("items"));
    const JsonObjectReader properties = *item.object(QStringLiteral("properties"));
    const JsonObjectReader choices = *properties.object(QStringLiteral("choices"));
    EXPECT_EQ(choices.int64(QStringLiteral("minItems")), 4);
    EXPECT_EQ(choices.int64(QStringLiteral("maxItems")), 4);
    EXPECT_EQ(properties.object(QStringLiteral("correctIndex"))->string(QStringLiteral("description")),
              QStringLiteral("Zero-based index of the correct choice: 0 for A, 1 for B, 2 for C, 3 for D"));
    EXPECT_EQ(properties.object(QStringLiteral("question"))->string(QStringLiteral("description")),
              QStringLiteral("The question, phrased for a student to read on screen"));
    EXPECT_LT(text.indexOf("\"question\":"), text.indexOf("\"choices\":"));
    EXPECT_LT(text.indexOf("\"choices\":"), text.indexOf("\"correctIndex\":"));
}

// Against a model endpoint on loopback, the way a model server on this computer answers.
class DeckGeneratorTest : public ::testing::Test
{
protected:
    // Every test starts with a generator already aimed at the fake's endpoint. Tests that need
    // another address call useEndpoint again.
    DeckGeneratorTest() { useEndpoint(model.endpoint()); }

    void useEndpoint(const QString& endpoint)
    {
        // The endpoint is passed as an "-ai.endpoint" argument pair beside a settings file in the
        // temporary directory. Each call starts from a new Settings object.
        settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("settings.json")),
                                              QStringList{QStringLiteral("-ai.endpoint"), endpoint}, QString());
        // The generator is built after the new Settings because Parts takes *settings by
        // reference. It shares the fixture's scheduler and timeouts, so scheduler.advance drives
        // its time limits.
        generator = std::make_unique<DeckGenerator>(
            DeckGenerator::Parts{.scheduler = scheduler, .settings = *settings, .timeouts = timeouts});
    }

    // A fresh generator's first probe: its answer always differs from "not checked yet", so it is announced.
    Availability probed()
    {
        useEndpoint(model.endpoint());
        // The spy is attached before refreshAvailability so that an emission during or after the
        // call is counted.
        QSignalSpy changed(generator.get(), &DeckGenerator::availabilityChanged);
        generator->refreshAvailability();
        EXPECT_TRUE(waitUntil([&] { return changed.size() > 0; }));
        return generator->availability();
    }

    DeckGenerator::Outcome generate(const QString& topic, qint64 count, std::optional<QString> grade = {},
                                    std::optional<QString> subject = {})
    {
        std::optional<DeckGenerator::Outcome> outcome;
        generator->generate(topic, count, grade, subject, [&](DeckGenerator::Outcome o) { outcome = std::move(o); });
        // The callback must not run inside generate itself. The outcome is delivered on a later
        // turn of the scheduler.
        EXPECT_FALSE(outcome) << "answers on a later turn";
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        // If the wait times out, a placeholder failed error is returned so the caller's checks
        // still have an outcome to read.
        return outcome ? *outcome : DeckGenerator::Outcome(DeckGenerator::GenerationError::failed({}));
    }

    static const DeckGenerator::GenerationError* errorOf(const DeckGenerator::Outcome& outcome)
    {
        return std::get_if<DeckGenerator::GenerationError>(&outcome);
    }

    JsonValue draftingBody(size_t index = 0)
    {
        const auto requests = model.draftingRequests();
        // Returns a null JsonValue when fewer drafting requests were recorded than asked for.
        // userPrompt checks isObject before reading it.
        return index < requests.size() ? JsonValue::parse(requests[index].body) : JsonValue();
    }

    QString userPrompt(size_t index = 0)
    {
        const JsonValue body = draftingBody(index);
        if (!body.isObject()) {
            return {};
        }
        const QString content =
            JsonObjectReader(JsonObjectReader(body).required(QStringLiteral("messages")).arrayValue()[1])
                .requiredString(QStringLiteral("content"));
        // The user content is the prompt, a blank line, then the schema JSON. Cutting at the first
        // "\n\n{" leaves only the prompt, and indexOf returning -1 would keep the whole text.
        return content.left(content.indexOf(QStringLiteral("\n\n{")));
    }

    // Declaration order matters: dir, scheduler, timeouts and model already exist when the
    // constructor body calls useEndpoint. On teardown the generator is destroyed first, before the
    // settings and the fake model.
    QTemporaryDir dir;
    VirtualMainScheduler scheduler;
    // Default-constructed limits. The timeout tests advance by timeouts.answer and timeouts.probe,
    // so they follow whatever the defaults are.
    DeckGenerator::Timeouts timeouts;
    FakeLanguageModel model;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeckGenerator> generator;
};

TEST_F(DeckGeneratorTest, AvailabilityMapping)
{
    // The constructor sends no probe, so availability begins as unknown.
    EXPECT_EQ(generator->availability().kind(), Availability::Kind::unknown) << "not checked yet";

    // The mapping traced case by case: a non-empty model list gives available. A 503 answer and an
    // empty list both give modelNotReady. An HTML page with status 200 and a bare 404 give
    // messages that name the cause in parentheses.
    model.listModels({QStringLiteral("llama3.2"), QStringLiteral("qwen2.5")});
    EXPECT_EQ(probed(), Availability(Availability::Kind::available));
    EXPECT_EQ(generator->availability().message(), QStringLiteral("Ready."));

    model.answerModels({{503, R"({"error":{"message":"Loading model"}})"}});
    EXPECT_EQ(probed(), Availability(Availability::Kind::modelNotReady));
    EXPECT_EQ(generator->availability().message(),
              QStringLiteral("The local language model is still loading. Try again shortly."));

    model.listModels({});
    EXPECT_EQ(probed(), Availability(Availability::Kind::modelNotReady)) << "an empty list";

    model.answerModels({{200, "<html>It works!</html>", "text/html"}});
    EXPECT_EQ(probed().message(),
              QStringLiteral("The local language model isn't available right now (its model list couldn't be read)."));

    model.answerModels({{404, {}}});
    EXPECT_EQ(probed().message(), QStringLiteral("The local language model isn't available right now (HTTP 404)."));
}

TEST_F(DeckGeneratorTest, NothingListeningIsNotEnabled)
{
    QTcpServer vacated;
    // Listening on port 0 gets a free loopback port. Closing it leaves a port with nothing
    // listening, so the probe's connection is refused, and that maps to notEnabled rather than
    // unknown.
    ASSERT_TRUE(vacated.listen(QHostAddress::LocalHost, 0));
    const quint16 port = vacated.serverPort();
    vacated.close();
    useEndpoint(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
    QSignalSpy changed(generator.get(), &DeckGenerator::availabilityChanged);
    generator->refreshAvailability();
    ASSERT_TRUE(waitUntil([&] { return changed.size() > 0; }));
    EXPECT_EQ(generator->availability(), Availability(Availability::Kind::notEnabled));
    EXPECT_EQ(generator->availability().message(),
              QStringLiteral("Drafting questions needs a local language model running on this computer."));
}

TEST_F(DeckGeneratorTest, AnEndpointElsewhereIsRefusedWithoutARequest)
{
    // The cases are a private address, a look-alike host name, a non-HTTP scheme, and text that is
    // no URL. Each is refused without a request. Availability stays unknown but is still
    // announced, and generate fails as unavailable with the same message.
    for (const char* elsewhere :
         {"http://10.0.0.5:11434/v1", "http://localhost.example.com/v1", "ftp://127.0.0.1/", "not an address"}) {
        useEndpoint(QString::fromLatin1(elsewhere));
        QSignalSpy changed(generator.get(), &DeckGenerator::availabilityChanged);
        generator->refreshAvailability();
        ASSERT_TRUE(waitUntil([&] { return changed.size() > 0; })) << elsewhere;
        EXPECT_EQ(generator->availability().kind(), Availability::Kind::unknown) << elsewhere;
        EXPECT_TRUE(generator->availability().message().startsWith(
            QStringLiteral("The local language model isn't available right now (")))
            << elsewhere;

        const auto outcome = generate(QStringLiteral("volcanoes"), 3);
        ASSERT_TRUE(errorOf(outcome)) << elsewhere;
        EXPECT_EQ(errorOf(outcome)->kind(), Kind::unavailable);
        EXPECT_EQ(errorOf(outcome)->message(), generator->availability().message());
    }
    // Across all four endpoints the fake server recorded nothing, for model lists or drafting.
    EXPECT_TRUE(model.server().requests().empty());
}

TEST_F(DeckGeneratorTest, TheRequestCarriesTheInstructionsPromptAndSchema)
{
    // With no ai.model setting, drafting uses the first name in the listed models.
    model.listModels({QStringLiteral("llama3.2"), QStringLiteral("qwen2.5")});
    model.answerDrafting({{200, FakeLanguageModel::completion(FakeLanguageModel::questions({goodQuestion(1)}))}});
    const auto outcome = generate(QStringLiteral("the water cycle"), 15, QStringLiteral("5th grade"));
    ASSERT_FALSE(errorOf(outcome)) << errorOf(outcome)->message().toStdString();

    ASSERT_EQ(model.draftingRequests().size(), 1u);
    const RecordedRequest request = model.draftingRequests()[0];
    EXPECT_EQ(request.method, "POST");
    // Checks that no Authorization header is sent.
    EXPECT_TRUE(request.header("Authorization").isEmpty()) << "no key is sent";
    const JsonValue body = draftingBody();
    const JsonObjectReader reader(body);
    EXPECT_EQ(reader.string(QStringLiteral("model")), QStringLiteral("llama3.2")) << "the first listed model";
    EXPECT_EQ(reader.boolean(QStringLiteral("stream")), false);
    // No sampling parameters are sent, so the model server uses its own defaults.
    for (const char* sampling : {"temperature", "top_p", "max_tokens", "seed"}) {
        EXPECT_FALSE(reader.has(QString::fromLatin1(sampling))) << sampling;
    }
    const JsonArray& messages = reader.required(QStringLiteral("messages")).arrayValue();
    ASSERT_EQ(messages.size(), 2u);
    const JsonObjectReader system(messages[0]);
    EXPECT_EQ(system.string(QStringLiteral("role")), QStringLiteral("system"));
    EXPECT_EQ(system.string(QStringLiteral("content")), DeckGenerator::instructions());
    const JsonObjectReader user(messages[1]);
    EXPECT_EQ(user.string(QStringLiteral("role")), QStringLiteral("user"));
    const QString prompt =
        QStringLiteral("Write 15 multiple-choice questions about: the water cycle.\nThe students are 5th grade. Match "
                       "the reading level.");
    // The schema goes out twice: appended to the user prompt after a blank line, and again as the
    // response_format json_schema value.
    EXPECT_EQ(user.string(QStringLiteral("content")),
              prompt + QStringLiteral("\n\n") + QString::fromUtf8(GeneratedDeck::schemaText()));
    const JsonObjectReader format = *reader.object(QStringLiteral("response_format"));
    EXPECT_EQ(format.string(QStringLiteral("type")), QStringLiteral("json_schema"));
    EXPECT_EQ(format.object(QStringLiteral("json_schema"))->required(QStringLiteral("schema")),
              JsonValue::parse(GeneratedDeck::schemaText()));
    // The raw request bytes are searched because the parsed comparison above ignores key order.
    EXPECT_GE(request.body.indexOf("\"question\":"), 0);
    EXPECT_LT(request.body.indexOf("\"question\":"), request.body.indexOf("\"choices\":"))
        << "the schema keeps its order on the wire";
}

TEST_F(DeckGeneratorTest, TheCountIsClampedAndTheModelSettingWins)
{
    // The ai.model setting wins even when the listed models do not include the name it gives.
    settings->setValue(QStringLiteral("ai.model"), QStringLiteral("qwen2.5"));
    model.listModels({QStringLiteral("llama3.2")});
    model.answerDrafting({{200, FakeLanguageModel::completion(FakeLanguageModel::questions({goodQuestion(1)}))}});
    // Counts are clamped to 1 through 15: 0 and -3 become 1, and 20 becomes 15. Each call fetches
    // the model list again first, which gives three model requests.
    generate(QStringLiteral("volcanoes"), 0);
    generate(QStringLiteral("volcanoes"), 20);
    generate(QStringLiteral("volcanoes"), -3);
    EXPECT_EQ(userPrompt(0), QStringLiteral("Write 1 multiple-choice questions about: volcanoes."));
    EXPECT_EQ(userPrompt(1), QStringLiteral("Write 15 multiple-choice questions about: volcanoes."));
    EXPECT_EQ(userPrompt(2), QStringLiteral("Write 1 multiple-choice questions about: volcanoes."));
    EXPECT_EQ(JsonObjectReader(draftingBody()).string(QStringLiteral("model")), QStringLiteral("qwen2.5"));
    EXPECT_EQ(model.modelRequests().size(), 3u) << "every drafting asks again first";
}

TEST_F(DeckGeneratorTest, ABlankTopicFailsBeforeTheEndpointIsAsked)
{
    // This endpoint alone would fail as unavailable. Getting emptyTopic instead shows the topic is
    // checked first, and that spaces, newlines and tabs all count as blank.
    useEndpoint(QStringLiteral("http://10.0.0.5/v1"));
    const auto outcome = generate(QStringLiteral(" \n\t "), 5);
    ASSERT_TRUE(errorOf(outcome));
    EXPECT_EQ(errorOf(outcome)->kind(), Kind::emptyTopic);
    EXPECT_EQ(errorOf(outcome)->message(), QStringLiteral("Enter a topic first."));
    EXPECT_TRUE(model.server().requests().empty());
}

TEST_F(DeckGeneratorTest, UnusableQuestionsAreDroppedInOrder)
{
    model.listModels({QStringLiteral("llama3.2")});
    // Five good questions are interleaved with three failure types: five choices, a blank choice,
    // and index four. Only the good ones survive, in their original order.
    const QList<QByteArray> reply{
        goodQuestion(1),
        question("Five 1", {"a", "b", "c", "d", "e"}, 0),
        goodQuestion(2),
        question("Empty choice", {"a", "  ", "c", "d"}, 0),
        question("Five 2", {"a", "b", "c", "d", "e"}, 1),
        goodQuestion(3),
        question("Index four", {"a", "b", "c", "d"}, 4),
        goodQuestion(4),
        question("Five 3", {"a", "b", "c", "d", "e"}, 2),
        goodQuestion(5),
    };
    model.answerDrafting({{200, FakeLanguageModel::completion(FakeLanguageModel::questions(reply))}});
    const auto outcome = generate(QStringLiteral("numbers"), 10);
    const auto* drafted = std::get_if<DeckGenerator::Drafted>(&outcome);
    ASSERT_TRUE(drafted);
    QStringList texts;
    for (const Question& q : drafted->questions) {
        texts.append(q.text);
        EXPECT_EQ(q.points, 100);
        EXPECT_EQ(q.correct, QStringLiteral("B"));
    }
    EXPECT_EQ(texts, (QStringList{"Question 1?", "Question 2?", "Question 3?", "Question 4?", "Question 5?"}));
    // The notes are the fixed notes() list no matter how many questions were dropped.
    EXPECT_EQ(drafted->notes, DeckGenerator::notes());
    EXPECT_EQ(drafted->notes.value(1),
              QStringLiteral("Nothing was sent anywhere — generation happened on this computer."));
}

TEST_F(DeckGeneratorTest, FailuresCarryTheirTexts)
{
    model.listModels({QStringLiteral("llama3.2")});
    struct Case
    {
        const char* name;
        ScriptedResponse reply;
        Kind kind;
        QString text;
    };
    // The cases split into two kinds. producedNothing is for valid JSON that yields no usable
    // question, including an empty list. failed covers a wrongly typed property, prose, an HTTP
    // error and a dropped connection; for these an empty expected text means only a non-empty
    // message is checked. In the flood case the override character is removed and the newline
    // becomes a space. The message is cut to "over loaded " plus 227 x's, 239 characters in all,
    // followed by an ellipsis and the closing period.
    const std::vector<Case> cases{
        {"none usable",
         {200, FakeLanguageModel::completion(FakeLanguageModel::questions(
                   {question("Q", {"a", "b", "c"}, 0), question(" ", {"a", "b", "c", "d"}, 0)}))},
         Kind::producedNothing,
         QStringLiteral("No usable questions came back. Try a more specific topic.")},
        {"no questions at all",
         {200, FakeLanguageModel::completion(FakeLanguageModel::questions({}))},
         Kind::producedNothing,
         QStringLiteral("No usable questions came back. Try a more specific topic.")},
        {"a property of the wrong type",
         {200, FakeLanguageModel::completion(R"({"questions":[{"question":"Q","choices":"a, b","correctIndex":1}]})")},
         Kind::failed,
         QString()},
        {"prose instead of JSON",
         {200, FakeLanguageModel::completion("Sure! Here are some questions.")},
         Kind::failed,
         QString()},
        {"an error answer",
         {500, R"({"error":{"message":"model \"llama3.2\" not found"}})"},
         Kind::failed,
         QStringLiteral("The local language model answered with HTTP 500: model \"llama3.2\" not found.")},
        {"a dropped connection", ScriptedResponse::dropped(), Kind::failed, QString()},
        {"a flood of an error, with a right-to-left override, is shown short and clean",
         {500, QByteArray(R"({"error":{"message":"\u202Eover\nloaded )") + QByteArray(3000, 'x') + R"("}})"},
         Kind::failed,
         QStringLiteral("The local language model answered with HTTP 500: over loaded ") +
             QString(227, QLatin1Char('x')) + QStringLiteral("….")},
    };
    // The same generator serves every case. Only the drafting reply is rescripted; the model list
    // set above stays in place.
    for (const Case& c : cases) {
        model.answerDrafting({c.reply});
        const auto outcome = generate(QStringLiteral("volcanoes"), 4);
        ASSERT_TRUE(errorOf(outcome)) << c.name;
        EXPECT_EQ(errorOf(outcome)->kind(), c.kind) << c.name;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(errorOf(outcome)->message(), c.text) << c.name;
        } else {
            EXPECT_FALSE(errorOf(outcome)->message().isEmpty()) << c.name;
        }
    }
}

TEST_F(DeckGeneratorTest, AnEndpointThatNeverAnswersTimesOut)
{
    model.listModels({QStringLiteral("llama3.2")});
    // A held reply never answers, so only the timeout can end the request.
    model.answerDrafting({ScriptedResponse::held()});
    std::optional<DeckGenerator::Outcome> outcome;
    generator->generate(QStringLiteral("volcanoes"), 3, {}, {}, [&](DeckGenerator::Outcome o) { outcome = o; });
    // Taken as the generator counts it: the model having received the request is not yet enough.
    ASSERT_TRUE(waitUntil([&] { return generator->takenRequests() == 1; }));
    // One second short of the answer limit there is still no outcome. The final second produces
    // the failure. The expected message assumes the default answer limit is 180 seconds.
    scheduler.advance(timeouts.answer - std::chrono::seconds(1));
    EXPECT_FALSE(outcome) << "the request went out, so only the whole answer's limit applies";
    scheduler.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(errorOf(*outcome));
    EXPECT_EQ(errorOf(*outcome)->kind(), Kind::failed);
    EXPECT_EQ(errorOf(*outcome)->message(),
              QStringLiteral("The local language model didn't finish within 180 seconds. Try fewer questions or a "
                             "smaller model."));
}

TEST_F(DeckGeneratorTest, AProbeWithoutAnswerEndsAsUnknown)
{
    // The probe request is held open. The test waits until the fake has received it, so the probe
    // timer is running before the clock is moved.
    model.answerModels({ScriptedResponse::held()});
    generator->refreshAvailability();
    ASSERT_TRUE(waitUntil([&] { return model.modelRequests().size() == 1; }));
    QSignalSpy changed(generator.get(), &DeckGenerator::availabilityChanged);
    // Advancing by exactly timeouts.probe ends the probe. Availability becomes unknown, and the
    // message quotes "2 seconds".
    scheduler.advance(timeouts.probe);
    ASSERT_TRUE(waitUntil([&] { return changed.size() > 0; }));
    EXPECT_EQ(generator->availability().message(),
              QStringLiteral("The local language model isn't available right now (no answer within 2 seconds)."));
}

} // namespace
} // namespace tallyhoop::test
