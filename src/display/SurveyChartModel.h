#pragma once

#include "display/DisplayServices.h"
#include "engine/StudentAnswer.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace tallyhoop {

// The poll's bars, one per choice A to D: votes per choice (a vote counts when its value, upper-cased, is the
// letter), each bar as a share of the most chosen choice, and, once the result is final, the truncated per cent of
// all counted votes. Answers only ever arrive at the end of the list while a question runs, so each change counts
// the new ones alone.
class SurveyChartModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool showFinal READ showFinal WRITE setShowFinal NOTIFY showFinalChanged)
    Q_PROPERTY(bool showsPercent READ showsPercent NOTIFY showsPercentChanged)
    Q_PROPERTY(double trackOpacity READ trackOpacity NOTIFY opacitiesChanged)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY opacitiesChanged)

public:
    static constexpr int kRowCount = 4;
    using Counts = std::array<qint64, kRowCount>;

    explicit SurveyChartModel(QObject* parent = nullptr);

    static qint64 voteCount(const QList<StudentAnswer>& answers, const QString& label);
    static Counts countsFor(const QList<StudentAnswer>& answers);
    // The counted votes, at least 1.
    static qint64 totalVotes(const Counts& counts);
    // The count over the largest count; 0 while nobody voted.
    static double barFraction(const Counts& counts, int row);
    // count ÷ total × 100, truncated toward zero.
    static qint64 percent(qint64 count, qint64 total);

    QAbstractListModel* rows() const;
    bool showFinal() const { return m_showFinal; }
    void setShowFinal(bool showFinal);
    bool showsPercent() const { return m_showFinal && m_answerCount > 0; }
    double trackOpacity() const;
    double fillOpacity() const;
    const Counts& counts() const { return m_counts; }
    QString choiceText(int row) const;
    // The rows shown: one per offered choice of the question (a poll's left-out letters are none), all four
    // without a question.
    int shownRows() const { return m_shownRows; }
    static int shownRowsFor(const std::optional<Question>& question);

Q_SIGNALS:
    void showFinalChanged();
    void showsPercentChanged();
    void opacitiesChanged();

protected:
    void attach() override;

private:
    class RowList;

    void questionChanged();
    void answersChanged();

    RowList* m_list;
    bool m_showFinal = false;
    Counts m_counts{};
    qsizetype m_answerCount = 0;
    QUuid m_firstAnswerId;
    std::optional<Question> m_question;
    int m_shownRows = kRowCount;
};

} // namespace tallyhoop
