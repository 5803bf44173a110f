/*
 * Builds the reveal screen for the question it came up on: the question text and picture, a
 * response count, and a row of chips naming the students who scored. The row is cut to what fits
 * its width, with a trailing "more" chip for the rest. updateAnswers turns the answers into chips
 * and measures each chip with the theme fonts. layOutChips then picks how many fit and pushes them
 * to a row list model. Both updates stop once the game moves to another question, and a scheduled
 * callback turns on the score deltas once, after kChipsDelay.
 */
#include "display/RevealScreenModel.h"

#include "display/RowListModel.h"
#include "model/ShownText.h"
#include "ui/Theme.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tallyhoop {

// Only correct answers that earned points make chips, in answer order; a student not found among
// the records is shown by id. Each answer does a linear search, so the cost grows with answers
// times students.
QList<RevealScreenModel::Chip> RevealScreenModel::chipsFor(const QList<StudentAnswer>& answers,
                                                           const QList<Student>& students)
{
    QList<Chip> chips;
    for (const StudentAnswer& answer : answers) {
        if (!answer.isCorrect || answer.pointsAwarded <= 0) {
            continue;
        }
        const auto student = std::find_if(students.begin(), students.end(),
                                          [&](const Student& candidate) { return candidate.id == answer.studentId; });
        chips.append({student != students.end() ? student->name : answer.studentId, answer.pointsAwarded});
    }
    return chips;
}

namespace {

// Points use the mono family at 16 px in black weight, names the text family at 13 px in demibold.
QFont chipFont(bool points)
{
    const Theme theme;
    QFont font(points ? theme.monoFamily() : theme.fontFamily());
    font.setPixelSize(points ? 16 : 13);
    font.setWeight(points ? QFont::Black : QFont::DemiBold);
    return font;
}

double textWidth(const QString& text, bool points)
{
    // Built per call rather than kept: a font kept past the application's end outlives its font database.
    const QFontMetricsF metrics(chipFont(points));
    // Whole pixels and one spare, so the view's own layout of the text never finds it a hair too wide.
    return std::ceil(metrics.horizontalAdvance(text)) + 1;
}

} // namespace

// A chip is as wide as its wider line, name or points, plus padding on both sides.
double RevealScreenModel::chipWidth(const Chip& chip)
{
    return std::max(textWidth(chip.name, false), textWidth(pointsText(chip.points), true)) + 2 * kChipPadding;
}

double RevealScreenModel::moreChipWidthFor(qsizetype hidden)
{
    return textWidth(moreText(hidden), false) + 2 * kChipPadding;
}

// Returns how many leading chips to show. All are shown if they fit in the row less its padding.
// Otherwise it takes the largest count, tried from count−1 down, whose chips plus a spacing plus a
// "more" chip for the remainder fit. It asks the more chip's width per try because it depends on
// the hidden count. For example, with widths 40, 50 and 60, a spacing of 8 and room 150, all three
// take 166; two take 98 + 8 and show if the more chip for one is at most 44 wide. If even the more
// chip alone does not fit, it returns 0.
qsizetype RevealScreenModel::chipsThatFit(const QList<double>& widths, double rowWidth,
                                          const std::function<double(qsizetype)>& moreWidth)
{
    const double room = rowWidth - 2 * kRowPadding;
    // used[k]: the width of the first k chips with the spaces between them.
    QList<double> used{0};
    for (const double width : widths) {
        used.append(used.last() + (used.size() > 1 ? kChipSpacing : 0) + width);
    }
    const qsizetype count = widths.size();
    if (used.last() <= room) {
        return count;
    }
    for (qsizetype shown = count - 1; shown >= 0; --shown) {
        const double withMore = used.at(shown) + (shown > 0 ? kChipSpacing : 0) + moreWidth(count - shown);
        if (withMore <= room) {
            return shown;
        }
    }
    return 0;
}

RevealScreenModel::RevealScreenModel(QObject* parent)
    : DisplayViewModel(parent), m_chipRows(new RowListModel({"name", "pointsText", "chipWidth"}, this))
{}

// The pending callback captures this, so it is cancelled here.
RevealScreenModel::~RevealScreenModel()
{
    m_chipsTimer.cancel();
}

QAbstractListModel* RevealScreenModel::chips() const
{
    return m_chipRows;
}

void RevealScreenModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    // The screen shows the question it came up for. Once the game has moved on it is fading out under the next
    // screen, and following the game would show the next question with its answer marked.
    m_questionIndex = game.currentQuestionIndex();
    const auto question = [this] {
        updateQuestion();
        updateAnswers();
    };
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, question));
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, question));
    track(connect(&game, &GameManager::activeDeckChanged, this, question));
    track(connect(&game, &GameManager::answersThisQuestionChanged, this, &RevealScreenModel::updateAnswers));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, &RevealScreenModel::updateAnswers));
    updateQuestion();
    updateAnswers();
    // Set once, as the screen comes up; the next reveal builds a new screen.
    m_chipsTimer.cancel();
    m_chipsTimer = services()->scheduler().after(kChipsDelay, [this] {
        m_showScoreDeltas = true;
        Q_EMIT showScoreDeltasChanged();
    });
}

bool RevealScreenModel::holdsAnotherQuestion() const
{
    return services()->game().currentQuestionIndex() != m_questionIndex;
}

void RevealScreenModel::updateQuestion()
{
    if (holdsAnotherQuestion()) {
        return;
    }
    const GameManager& game = services()->game();
    const auto question = game.currentQuestion();
    m_isSurvey = game.selectedGameType() == GameType::survey;
    m_hasQuestion = question.has_value();
    m_questionText = question ? shownText(question->text) : QString();
    m_pictureKey = question && question->imagePath ? *question->imagePath : QString();
    Q_EMIT questionChanged();
}

void RevealScreenModel::updateAnswers()
{
    if (holdsAnotherQuestion()) {
        return;
    }
    const GameManager& game = services()->game();
    // Every answer counts, whatever its value.
    QString responses = QString::number(game.answersThisQuestion().size()) + QStringLiteral(" responses");
    if (responses != m_responsesText) {
        m_responsesText = std::move(responses);
        Q_EMIT responsesTextChanged();
    }
    // Widths are measured once per answer change and kept parallel to m_chips, so a row-width
    // change only reruns the fit.
    m_chips = chipsFor(game.answersThisQuestion(), services()->network().approvedStudentRecords());
    m_chipWidths.clear();
    m_chipWidths.reserve(m_chips.size());
    for (const Chip& chip : std::as_const(m_chips)) {
        m_chipWidths.append(chipWidth(chip));
    }
    layOutChips();
}

void RevealScreenModel::setChipRowWidth(double width)
{
    if (width == m_chipRowWidth) {
        return;
    }
    m_chipRowWidth = width;
    Q_EMIT chipRowWidthChanged();
    // The width is stored and announced even before services exist; the chips are laid out again
    // only once they do.
    if (services()) {
        layOutChips();
    }
}

void RevealScreenModel::layOutChips()
{
    m_shownChips = chipsThatFit(m_chipWidths, m_chipRowWidth, moreChipWidthFor);
    QList<QVariantList> rows;
    rows.reserve(m_shownChips);
    for (qsizetype i = 0; i < m_shownChips; ++i) {
        const Chip& chip = m_chips.at(i);
        rows.append({chip.name, pointsText(chip.points), m_chipWidths.at(i)});
    }
    m_chipRows->setRows(std::move(rows));
    // The chips left out are summed up in one more chip. Its text and width are empty and 0 when
    // every chip shows, and are announced only when they change.
    const qsizetype hidden = m_chips.size() - m_shownChips;
    QString more = hidden > 0 ? moreText(hidden) : QString();
    const double moreWidth = hidden > 0 ? moreChipWidthFor(hidden) : 0;
    if (more != m_moreChipText || moreWidth != m_moreChipWidth) {
        m_moreChipText = std::move(more);
        m_moreChipWidth = moreWidth;
        Q_EMIT moreChipChanged();
    }
}

} // namespace tallyhoop
