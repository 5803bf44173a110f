/*
 * Counts survey votes for up to four lettered choices and feeds them to a bar chart. The nested
 * RowList reads the counts, the question and the shown row count from the chart at each call.
 * questionChanged resets it when the number of rows changes. answersChanged either counts only
 * newly appended answers or recounts them all, then marks the count roles changed. Static helpers
 * turn the counts into bar lengths relative to the largest count and into truncated percentages.
 */
#include "display/SurveyChartModel.h"

#include "model/ShownText.h"
#include "ui/Theme.h"

#include <algorithm>

namespace tallyhoop {

namespace {

const std::array<QString, SurveyChartModel::kRowCount> kLabels{QStringLiteral("A"), QStringLiteral("B"),
                                                               QStringLiteral("C"), QStringLiteral("D")};

// The row a vote counts for; nothing for a value that matches no letter.
std::optional<int> rowOf(const QString& value)
{
    // Matching ignores case: "b" counts for row 1, and any value that is not one of the four
    // letters counts for no row.
    const QString upper = value.toUpper();
    for (int row = 0; row < SurveyChartModel::kRowCount; ++row) {
        if (upper == kLabels[size_t(row)]) {
            return row;
        }
    }
    return std::nullopt;
}

} // namespace

class SurveyChartModel::RowList : public QAbstractListModel
{
public:
    enum Role
    {
        labelRole = Qt::UserRole + 1,
        choiceTextRole,
        colorRole,
        countTextRole,
        barFractionRole,
        percentTextRole
    };

    explicit RowList(SurveyChartModel& chart) : QAbstractListModel(&chart), m_chart(chart) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_chart.shownRows(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_chart.shownRows()) {
            return {};
        }
        const int row = index.row();
        const Counts& counts = m_chart.counts();
        switch (role) {
        case labelRole:
            return kLabels[size_t(row)];
        case choiceTextRole:
            return m_chart.choiceText(row);
        case colorRole:
            return answerColors()[size_t(row)];
        case countTextRole:
            return QString::number(counts[size_t(row)]);
        case barFractionRole:
            return barFraction(counts, row);
        case percentTextRole:
            // Gives the percent of all counted votes, so 1 vote of 3 shows "33%".
            return QString::number(percent(counts[size_t(row)], totalVotes(counts))) + QLatin1Char('%');
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{labelRole, "label"},         {choiceTextRole, "choiceText"},   {colorRole, "choiceColor"},
                {countTextRole, "countText"}, {barFractionRole, "barFraction"}, {percentTextRole, "percentText"}};
    }

    void reset(auto&& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void changedAll()
    {
        if (rowCount() > 0) {
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        }
    }
    void changedCounts()
    {
        if (rowCount() > 0) {
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {countTextRole, barFractionRole, percentTextRole});
        }
    }

private:
    SurveyChartModel& m_chart;
};

SurveyChartModel::SurveyChartModel(QObject* parent) : DisplayViewModel(parent), m_list(new RowList(*this))
{}

qint64 SurveyChartModel::voteCount(const QList<StudentAnswer>& answers, const QString& label)
{
    // Only the value is upper-cased, so label has to be given in upper case to match.
    return std::count_if(answers.begin(), answers.end(),
                         [&](const StudentAnswer& answer) { return answer.value.toUpper() == label; });
}

SurveyChartModel::Counts SurveyChartModel::countsFor(const QList<StudentAnswer>& answers)
{
    Counts counts{};
    for (const StudentAnswer& answer : answers) {
        if (const auto row = rowOf(answer.value)) {
            ++counts[size_t(*row)];
        }
    }
    return counts;
}

qint64 SurveyChartModel::totalVotes(const Counts& counts)
{
    qint64 total = 0;
    for (const qint64 count : counts) {
        total += count;
    }
    // The floor of 1 keeps percent from dividing by zero; with no votes every row shows 0%.
    return std::max<qint64>(total, 1);
}

double SurveyChartModel::barFraction(const Counts& counts, int row)
{
    // Bars scale to the largest count, not the total: counts 4, 2, 0, 1 give 1.0, 0.5, 0 and 0.25.
    // With no votes every bar is 0.
    const qint64 largest = *std::max_element(counts.begin(), counts.end());
    if (largest == 0) {
        return 0;
    }
    return double(counts[size_t(row)]) / double(largest);
}

qint64 SurveyChartModel::percent(qint64 count, qint64 total)
{
    // Truncates, so 2 of 3 gives 66, and the shown percentages can add up to less than 100.
    return qint64(double(count) / double(total) * 100.0);
}

void SurveyChartModel::setShowFinal(bool showFinal)
{
    if (m_showFinal == showFinal) {
        return;
    }
    // showsPercent is read before and after m_showFinal changes, so its signal fires only when its
    // value actually moves.
    const bool percentBefore = showsPercent();
    m_showFinal = showFinal;
    Q_EMIT showFinalChanged();
    if (percentBefore != showsPercent()) {
        Q_EMIT showsPercentChanged();
    }
}

double SurveyChartModel::trackOpacity() const
{
    const bool highContrast = services() && services()->preferences().theme() == AppTheme::highContrast;
    return highContrast ? 0.25 : 0.12;
}

double SurveyChartModel::fillOpacity() const
{
    const bool highContrast = services() && services()->preferences().theme() == AppTheme::highContrast;
    return highContrast ? 0.9 : 0.75;
}

QString SurveyChartModel::choiceText(int row) const
{
    // With no question, or for a row past the question's choices, the row shows no text.
    if (!m_question || row >= m_question->choices.size()) {
        return {};
    }
    return shownText(m_question->choices.at(row));
}

void SurveyChartModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::activeDeckChanged, this, &SurveyChartModel::questionChanged));
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, &SurveyChartModel::questionChanged));
    track(connect(&game, &GameManager::answersThisQuestionChanged, this, &SurveyChartModel::answersChanged));
    track(connect(&services()->preferences(), &DisplayPreferences::themeChanged, this,
                  &SurveyChartModel::opacitiesChanged));
    questionChanged();
    // Setting -1 makes answersChanged recount from scratch instead of adding to counts left from
    // an earlier attachment.
    m_answerCount = -1;
    answersChanged();
}

int SurveyChartModel::shownRowsFor(const std::optional<Question>& question)
{
    if (!question) {
        // Without a current question all four rows show.
        return kRowCount;
    }
    // Capped at four rows even when the question offers more choices.
    return int(std::min<qsizetype>(offeredChoiceCount(*question), kRowCount));
}

void SurveyChartModel::questionChanged()
{
    m_question = services()->game().currentQuestion();
    const int rows = shownRowsFor(m_question);
    // A different row count needs a reset. With the same count, any role of any row may have
    // changed, so all rows are marked changed.
    if (rows != m_shownRows) {
        m_list->reset([&] { m_shownRows = rows; });
        return;
    }
    m_list->changedAll();
}

void SurveyChartModel::answersChanged()
{
    const auto& answers = services()->game().answersThisQuestion();
    const bool percentBefore = showsPercent();
    // Counts are extended only when the list did not shrink and still starts with the same answer.
    // With 3 answers seen and 5 now, answers 3 and 4 are added. A shorter list, a new first
    // answer, or the -1 left by attach triggers a full recount.
    const bool appended = m_answerCount >= 0 && answers.size() >= m_answerCount &&
                          (m_answerCount == 0 || answers.first().id == m_firstAnswerId);
    if (appended) {
        for (qsizetype i = m_answerCount; i < answers.size(); ++i) {
            if (const auto row = rowOf(answers.at(i).value)) {
                ++m_counts[size_t(*row)];
            }
        }
    } else {
        m_counts = countsFor(answers);
    }
    m_answerCount = answers.size();
    // The first id is kept so that a list replaced by one of equal or greater length is not taken
    // for an append.
    m_firstAnswerId = answers.isEmpty() ? QUuid() : answers.first().id;
    m_list->changedCounts();
    // The answers can move showsPercent as well, so it is compared around the count just as in
    // setShowFinal.
    if (percentBefore != showsPercent()) {
        Q_EMIT showsPercentChanged();
    }
}

QAbstractListModel* SurveyChartModel::rows() const
{
    return m_list;
}

} // namespace tallyhoop
