/*
 * Keeps the projector's question-screen properties in step with the game engine and the display
 * preferences, and refits the question column whenever the question, the layout or the view's
 * measurements change. attach connects each engine signal to the updates that depend on it, runs
 * every update once, and then wires questionChanged, layoutChanged and columnMeasured to refit.
 * refit passes columnNeeds to QuestionColumn::fit and publishes the result. Most updates compare
 * with the stored values and emit only on a change; updateHeader and updateQuestion always emit.
 */
#include "display/QuestionScreenModel.h"

#include "display/SurveyChartModel.h"
#include "model/Deck.h"
#include "model/ShownText.h"
#include "model/TextRules.h"
#include "ui/PictureProvider.h"

#include <algorithm>
#include <limits>

namespace tallyhoop {

namespace {

// Saturates a 64-bit value into int range, so a very large or negative engine value cannot wrap.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Shorter text gets a larger base size: up to 60 characters gives 0.068 of the window height, 61
// to 120 gives 0.056, and anything longer gives 0.044.
double QuestionScreenModel::baseTextFraction(qsizetype characters)
{
    if (characters <= 60) {
        return 0.068;
    }
    return characters <= 120 ? 0.056 : 0.044;
}

QUrl QuestionScreenModel::pictureSource() const
{
    return PictureProvider::sourceFor(m_pictureKey);
}

void QuestionScreenModel::attach()
{
    GameManager& game = services()->game();
    // A question or deck change alters the header, the text and whether a question is open, so all
    // three updates run.
    const auto header = [this] {
        updateHeader();
        updateQuestion();
        updateLayout();
    };
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, header));
    track(connect(&game, &GameManager::activeDeckChanged, this, header));
    track(connect(&game, &GameManager::answersThisQuestionChanged, this, &QuestionScreenModel::updateAnswered));
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, [this] {
        updateLayout();
        updateRing();
    }));
    track(connect(&game, &GameManager::stateChanged, this, [this] {
        updateLayout();
        updateRing();
    }));
    track(connect(&game, &GameManager::timerSecondsRemainingChanged, this, &QuestionScreenModel::updateRing));
    track(connect(&game, &GameManager::timingRulesChanged, this, &QuestionScreenModel::updateRing));
    track(connect(&game, &GameManager::timerPausedChanged, this, &QuestionScreenModel::updateRing));
    track(connect(&game, &GameManager::activeBuzzerIdChanged, this, &QuestionScreenModel::updateLayout));
    track(connect(&game, &GameManager::activeBuzzerNameChanged, this, &QuestionScreenModel::updateBuzzer));
    track(connect(&services()->preferences(), &DisplayPreferences::fontSizeChanged, this,
                  &QuestionScreenModel::updateQuestion));
    updateHeader();
    updateAnswered();
    updateQuestion();
    updateLayout();
    updateRing();
    updateBuzzer();
    // These connections are made after the first updates, so the signals those updates emit do not
    // trigger refit; refit runs once explicitly below. UniqueConnection keeps a repeated attach
    // from connecting it twice.
    connect(this, &QuestionScreenModel::columnMeasured, this, &QuestionScreenModel::refit, Qt::UniqueConnection);
    connect(this, &QuestionScreenModel::questionChanged, this, &QuestionScreenModel::refit, Qt::UniqueConnection);
    connect(this, &QuestionScreenModel::layoutChanged, this, &QuestionScreenModel::refit, Qt::UniqueConnection);
    refit();
}

void QuestionScreenModel::updateHeader()
{
    const GameManager& game = services()->game();
    const qint64 count = game.activeDeck() ? game.activeDeck()->questions.size() : 0;
    const qint64 index = game.currentQuestionIndex();
    // The index is printed as the engine gives it. Progress is index over count, so question 3 of
    // 12 gives 0.25. With no deck or an empty one the divisor is 1, so there is no division by
    // zero.
    m_headerText = QStringLiteral("Question %1 of %2").arg(index).arg(count);
    m_progress = double(index) / double(count > 0 ? count : 1);
    Q_EMIT headerChanged();
}

void QuestionScreenModel::updateAnswered()
{
    const qsizetype count = services()->game().answersThisQuestion().size();
    // Empty while no answer has come in.
    QString text = count > 0 ? QStringLiteral("%1 answered").arg(count) : QString();
    if (text != m_answeredText) {
        m_answeredText = std::move(text);
        Q_EMIT answeredTextChanged();
    }
}

void QuestionScreenModel::updateQuestion()
{
    const auto question = services()->game().currentQuestion();
    m_questionText = question ? shownText(question->text) : QString();
    // A stored but empty path counts as no picture.
    const bool hasPicturePath = question && question->imagePath && !question->imagePath->isEmpty();
    // The factor follows the stored path, whether or not its picture can be read, so the text never jumps.
    const double factor = hasPicturePath ? kPictureTextFactor : 1.0;
    // For example, a 50-character question with a picture at font scale 1 gives 0.068 × 0.82 ≈
    // 0.0558 of the window height.
    m_questionTextScale =
        baseTextFraction(graphemeCount(m_questionText)) * services()->preferences().fontScale() * factor;
    m_pictureKey = hasPicturePath ? *question->imagePath : QString();
    m_choices.clear();
    if (question) {
        for (const QString& choice : question->choices) {
            m_choices.append(shownText(choice));
        }
    }
    // columnNeeds uses this as the number of chart rows to measure.
    m_offeredChoices = SurveyChartModel::shownRowsFor(question);
    Q_EMIT questionChanged();
}

void QuestionScreenModel::updateLayout()
{
    const GameManager& game = services()->game();
    const auto type = game.selectedGameType();
    const bool open = game.currentQuestion().has_value();
    // A survey with an open question shows the chart. Otherwise the grid shows only while a
    // question is open, nobody holds the buzzer and the game is not a team quiz. The strip shows
    // for every type except survey.
    AnswerElement element = AnswerElement::none;
    if (type == GameType::survey && open) {
        element = AnswerElement::chart;
    } else if (!game.activeBuzzerId() && open && type != GameType::teamQuiz) {
        element = AnswerElement::grid;
    }
    const bool strip = type != GameType::survey;
    if (element != m_answerElement || strip != m_showsStrip) {
        m_answerElement = element;
        m_showsStrip = strip;
        Q_EMIT layoutChanged();
    }
}

void QuestionScreenModel::updateRing()
{
    const GameManager& game = services()->game();
    std::optional<int> limit = game.timingRules().secondsPerQuestion;
    // A flashcard race always runs against the clock, with the engine's own limit when none was set.
    if (!limit && game.selectedGameType() == GameType::flashcardRace) {
        limit = GameManager::kFlashcardSecondsWhenUnlimited;
    }
    const bool shows = limit.has_value();
    // With no limit, showsRing is false and the total only falls back to kDefaultRingTotal to keep
    // the property filled.
    const int total = limit.value_or(kDefaultRingTotal);
    const int remaining = clampedInt(game.timerSecondsRemaining());
    const int state = int(game.state());
    // All five values are compared, so a tick that changes nothing the view shows emits nothing.
    if (shows == m_showsRing && total == m_ringTotal && remaining == m_ringRemaining &&
        game.timerPaused() == m_ringPaused && state == m_engineState) {
        return;
    }
    m_showsRing = shows;
    m_ringTotal = total;
    m_ringRemaining = remaining;
    m_ringPaused = game.timerPaused();
    m_engineState = state;
    Q_EMIT ringChanged();
}

void QuestionScreenModel::updateBuzzer()
{
    QString name = services()->game().activeBuzzerName().value_or(QString());
    if (name != m_buzzerName) {
        m_buzzerName = std::move(name);
        Q_EMIT buzzerChanged();
    }
}

QuestionColumn::Needs QuestionScreenModel::columnNeeds() const
{
    using QuestionColumn::Answers;
    QuestionColumn::Needs needs;
    needs.columnHeight = m_columnHeight;
    needs.headerHeight = m_headerHeight;
    needs.ringHeight = m_ringHeight;
    needs.bannerHeight = m_bannerHeight;
    needs.pictureHeight = m_fullPictureHeight;
    needs.pictureFloor = m_pictureFloor;
    needs.question = m_questionText;
    // Converts the text's fraction of the window into pixels; for example, 0.056 of a 1080-pixel
    // window is 60.48.
    needs.questionSize = m_questionTextScale * m_screenHeight;
    needs.questionWidth = m_questionWidth;
    needs.answers = showsGrid() ? Answers::grid : showsChart() ? Answers::chart : Answers::none;
    // The grid shows a tile for each of the first four choices, the chart a row for each offered one.
    needs.choices = m_choices.mid(0, needs.answers == Answers::chart ? m_offeredChoices : 4);
    while (needs.answers == Answers::chart && needs.choices.size() < m_offeredChoices) {
        needs.choices.append(QString());
    }
    needs.answersWidth = m_answersWidth;
    needs.screen = QSizeF(m_screenWidth, m_screenHeight);
    // Falls back to a scale of 1 when there are no services.
    needs.fontScale = services() ? services()->preferences().fontScale() : 1.0;
    return needs;
}

void QuestionScreenModel::refit()
{
    // Fit's defaulted equality lets a remeasure that yields the same sizes skip fitChanged.
    const QuestionColumn::Fit fitted = QuestionColumn::fit(columnNeeds());
    if (fitted != m_fit) {
        m_fit = fitted;
        Q_EMIT fitChanged();
    }
}

} // namespace tallyhoop
