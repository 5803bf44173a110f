/*
 * Checks what QuestionScreenModel shows for a game run through DisplayFixture. Each test opens a
 * lobby, may admit students, starts the questions and only then gives the model the fixture's
 * services. Afterwards the engine is moved on with reveal() and openNextQuestion(), or the
 * preferences and window measures are changed, and the model's getters are read again. The model
 * must follow the current question, the font size and the measures the view sets through
 * properties, with no further calls from the test.
 */
#include "display/QuestionScreenModel.h"
#include "DisplayFixture.h"
#include "model/TextRules.h"
#include "ui/PictureProvider.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using Element = QuestionScreenModel::AnswerElement;

// `graphemes` user-perceived characters ending in an emoji with a skin tone: one character, four UTF-16 units.
QString textOf(int graphemes)
{
    // For 60 this builds 59 'x' plus the emoji: 60 characters but 63 UTF-16 units, which is the
    // gap the caller asserts.
    return QString(graphemes - 1, QLatin1Char('x')) + QStringLiteral("👍🏽");
}

class QuestionScreenModelTest : public DisplayFixture
{
protected:
    // Services are attached after startQuestions(), so the first values the model reads already
    // belong to question 1. seconds defaults to a 30-second limit.
    void open(GameType type, Deck deck, std::optional<int> seconds = 30)
    {
        openLobby(type, deck, seconds);
        startQuestions();
        model.setServices(services.get());
    }

    QuestionScreenModel model;
};

TEST_F(QuestionScreenModelTest, TextSizeFollowsTheLengthInCharactersNotCodeUnits)
{
    // Each pair is a character count and its expected base fraction. 60/61 and 120/121 sit on
    // either side of the two steps, so each count one past a step drops to the next smaller
    // fraction.
    const std::pair<int, double> cases[] = {{60, 0.068}, {61, 0.056}, {120, 0.056}, {121, 0.044}};
    Deck deck = deckOf(4);
    for (int i = 0; i < 4; ++i) {
        deck.questions[i].text = textOf(cases[i].first);
        // This guard makes sure the code-unit count is higher than the character count, so a model
        // that measured size() would land in the wrong band.
        ASSERT_GT(deck.questions[i].text.size(), cases[i].first);
    }
    open(GameType::regularQuiz, deck);
    // The expected scales multiply each base fraction by 1.45, so the model must pick up this
    // preference change made after it was attached.
    preferences->setFontSize(FontSize::extraLarge);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(model.questionTextScale(), cases[i].second * 1.45, 1e-9) << cases[i].first;
        // Revealing and then opening the next question moves on to deck.questions[i + 1] for the
        // next pass.
        game.reveal();
        game.openNextQuestion();
    }
}

TEST_F(QuestionScreenModelTest, APicturePathShrinksTheTextEvenWhenItsFileIsMissing)
{
    Deck deck = deckOf(3);
    deck.questions[0].imagePath = QStringLiteral("images/missing.png");
    deck.questions[1].imagePath = QStringLiteral("images/missing.png");
    open(GameType::regularQuiz, deck);
    // Only the path counts: with no file behind it, the text is still scaled by 0.82 against the
    // unscaled 0.068.
    EXPECT_NEAR(model.questionTextScale(), 0.068 * 0.82, 1e-9);
    EXPECT_EQ(model.pictureKey(), "images/missing.png");
    const QUrl source = model.pictureSource();
    EXPECT_EQ(source, PictureProvider::sourceFor("images/missing.png"));

    game.reveal();
    game.openNextQuestion();
    EXPECT_EQ(model.pictureSource(), source); // the same path keeps the same picture
    game.reveal();
    game.openNextQuestion();
    // The third question has no path, so the key, the source and the 0.82 shrink all go away
    // together.
    EXPECT_EQ(model.pictureKey(), "");
    EXPECT_TRUE(model.pictureSource().isEmpty());
    EXPECT_NEAR(model.questionTextScale(), 0.068, 1e-9);
}

TEST_F(QuestionScreenModelTest, HeaderProgressAndAnswerCount)
{
    // The model is set up by hand instead of through open(), so that students can be admitted
    // between the lobby and the start.
    openLobby(GameType::regularQuiz, deckOf(4));
    const QString ann = admit("Ann");
    admit("Bob");
    startQuestions();
    model.setServices(services.get());
    EXPECT_EQ(model.headerText(), "Question 1 of 4");
    // 0.25 is the first question out of the four.
    EXPECT_DOUBLE_EQ(model.progress(), 0.25);
    // Before any answer the count is blank, not "0 answered".
    EXPECT_EQ(model.answeredText(), "");
    answer(ann, "C");
    EXPECT_EQ(model.answeredText(), "1 answered");
    EXPECT_EQ(model.answerElement(), Element::grid);
    EXPECT_TRUE(model.showsStrip());
    EXPECT_DOUBLE_EQ(model.bottomPaddingFraction(), 0.1);
}

// Nothing is opened here, so the model reads a game with no deck. The header reads 0 of 0 and
// progress stays a finite 0.0.
TEST_F(QuestionScreenModelTest, NoDeckCountsZeroQuestionsAndDividesByOne)
{
    model.setServices(services.get());
    EXPECT_EQ(model.headerText(), "Question 0 of 0");
    EXPECT_DOUBLE_EQ(model.progress(), 0.0);
    EXPECT_EQ(model.answerElement(), Element::none);
    EXPECT_EQ(model.questionText(), "");
}

TEST_F(QuestionScreenModelTest, ASurveyShowsTheChartWithoutTheStrip)
{
    // Unlike the regular quiz's grid at 0.1, a survey's chart takes no strip and no bottom
    // padding.
    open(GameType::survey, deckOf(2));
    EXPECT_EQ(model.answerElement(), Element::chart);
    EXPECT_FALSE(model.showsStrip());
    EXPECT_DOUBLE_EQ(model.bottomPaddingFraction(), 0.0);
}

TEST_F(QuestionScreenModelTest, TeamQuizHidesTheChoicesAndShowsWhoBuzzed)
{
    openLobby(GameType::teamQuiz, deckOf(2));
    const QString ann = admit("Ann");
    startQuestions();
    model.setServices(services.get());
    EXPECT_EQ(model.answerElement(), Element::none);
    EXPECT_FALSE(model.showsBuzzBanner());

    // The buzz only becomes active once the scheduler passes kBuzzWindow. The ASSERT makes sure
    // the engine chose a buzzer before the banner is checked.
    game.receiveBuzz(ann, 400);
    scheduler.advance(GameManager::kBuzzWindow);
    settle();
    ASSERT_TRUE(game.activeBuzzerName());
    EXPECT_TRUE(model.showsBuzzBanner());
    EXPECT_EQ(model.buzzerName(), "Ann");
    // Even with the banner up, the choices stay hidden.
    EXPECT_EQ(model.answerElement(), Element::none);
}

// Without a time limit no clock runs and the engine's seconds are stale (0 after a reset): no countdown shows.
TEST_F(QuestionScreenModelTest, TheRingShowsOnlyWithATimeLimit)
{
    struct Case
    {
        GameType type;
        std::optional<int> limit;
        bool shows;
        // total is the expected ringTotal(). Untimed cases that hide the ring still report 30,
        // while an untimed flashcard race shows a ring of 15.
        int total;
    };
    const Case cases[] = {
        {GameType::regularQuiz, 20, true, 20},
        {GameType::regularQuiz, std::nullopt, false, 30},
        {GameType::survey, std::nullopt, false, 30},
        {GameType::teamQuiz, std::nullopt, false, 30},
        {GameType::flashcardRace, std::nullopt, true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toRaw(c.type).toStdString() + (c.limit ? " timed" : " untimed"));
        // The engine is reset and a fresh model is built on each pass, so one case's clock or
        // state does not carry into the next.
        game.resetForNewGame();
        QuestionScreenModel screen;
        openLobby(c.type, deckOf(2), c.limit);
        startQuestions();
        screen.setServices(services.get());
        EXPECT_EQ(screen.showsRing(), c.shows);
        EXPECT_EQ(screen.ringTotal(), c.total);
        if (c.shows) {
            EXPECT_EQ(screen.ringRemaining(), c.total);
            // The countdown is only checked where the ring shows: 3 s on the scheduler takes 3 off
            // the remaining seconds.
            scheduler.advance(std::chrono::seconds(3));
            EXPECT_EQ(screen.ringRemaining(), c.total - 3);
        }
    }
}

// The column refits whenever the window's measures, the font size or the question change: the tiles lose lines on a
// short window, everything keeps its size on a tall one, and the next question is fitted afresh.
TEST_F(QuestionScreenModelTest, TheColumnRefitsWhenTheWindowTheFontSizeOrTheQuestionChanges)
{
    Deck deck = deckOf(2);
    // With 130 characters the text is in the 0.044 band that the tall-window check expects.
    deck.questions[0].text = QString(130, QLatin1Char('w'));
    deck.questions[0].choices = QStringList(4, QStringLiteral("water vapour through the tiny pores on each leaf of the "
                                                              "plant, all day and all night long, in every season"));
    deck.questions[1].choices = {"A", "B", "C", "D"};
    open(GameType::regularQuiz, deck);
    QSignalSpy refits(&model, &QuestionScreenModel::fitChanged);
    // Sets, by property name, every measure the fit depends on. The widths and heights are derived
    // from the window size, as a view would report them.
    const auto measure = [this](double width, double height, double column) {
        model.setProperty("screenWidth", width);
        model.setProperty("screenHeight", height);
        model.setProperty("questionWidth", width - 120);
        model.setProperty("answersWidth", width - 80);
        model.setProperty("headerHeight", 0.08 * height);
        model.setProperty("ringHeight", 0.13 * height);
        model.setProperty("columnHeight", column);
    };
    // On a tall window nothing shrinks: int(0.044 * 1080) truncates 47.52 to 47, and each long
    // choice keeps 3 lines.
    measure(1920, 1080, 1400);
    EXPECT_EQ(model.questionPixelSize(), int(0.044 * 1080));
    EXPECT_EQ(model.choiceLines(), 3);

    preferences->setFontSize(FontSize::extraLarge);
    EXPECT_LT(model.choiceLines(), 3);
    // On 1024 × 640 with extraLarge, each choice drops to one line and the question falls below
    // int(0.044 * 640 * 1.45) = 40.
    measure(1024, 640, 530);
    EXPECT_EQ(model.choiceLines(), 1);
    EXPECT_LT(model.questionPixelSize(), int(0.044 * 640 * 1.45));
    // There are at least three refits: the first measure, the font change and the second measure.
    // Each measure sets several properties, so the count may be higher.
    EXPECT_GE(refits.count(), 3);

    // Short choices on one line each leave the question its size.
    game.reveal();
    game.openNextQuestion();
    // The short choices leave room, so the new question takes its full base fraction × 640 × 1.45
    // with no shrink carried over.
    EXPECT_EQ(model.questionPixelSize(),
              int(QuestionScreenModel::baseTextFraction(graphemeCount(model.questionText())) * 640 * 1.45));
}

} // namespace
} // namespace tallyhoop::test
