#pragma once

#include "display/DisplayServices.h"
#include "engine/StudentAnswer.h"
#include "student/Student.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace tallyhoop {

class RowListModel;

// The projector after the answer is shown: for a survey the final chart and the number of responses; otherwise the
// question again with its tiles revealed and, shortly after the screen comes up, a row of chips naming each student
// who earned points on it.
class RevealScreenModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isSurvey READ isSurvey NOTIFY questionChanged)
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
    Q_PROPERTY(QString pictureKey READ pictureKey NOTIFY questionChanged)
    Q_PROPERTY(QString responsesText READ responsesText NOTIFY responsesTextChanged)
    Q_PROPERTY(bool showScoreDeltas READ showScoreDeltas NOTIFY showScoreDeltasChanged)
    // Rows of `name`, `pointsText` and `chipWidth`: the chips that fit the row whole, in the engine's order.
    Q_PROPERTY(QAbstractListModel* chips READ chips CONSTANT)
    // The width the row of chips is given (the screen's).
    Q_PROPERTY(double chipRowWidth READ chipRowWidth WRITE setChipRowWidth NOTIFY chipRowWidthChanged)
    // "+N more" for the chips left out, empty when all fit; and that chip's width.
    Q_PROPERTY(QString moreChipText READ moreChipText NOTIFY moreChipChanged)
    Q_PROPERTY(double moreChipWidth READ moreChipWidth NOTIFY moreChipChanged)

public:
    struct Chip
    {
        QString name;
        qint64 points = 0;

        bool operator==(const Chip&) const = default;
    };

    // The row of chips slides in this long after the screen comes up.
    static constexpr std::chrono::milliseconds kChipsDelay{300};

    // A chip for each correct answer that earned points, in the engine's order, named after the first admitted
    // student with its id, or by the raw id when nobody matches.
    static QList<Chip> chipsFor(const QList<StudentAnswer>& answers, const QList<Student>& students);
    static QString pointsText(qint64 points) { return QStringLiteral("+") + QString::number(points); }
    static QString moreText(qsizetype hidden) { return QStringLiteral("+%1 more").arg(hidden); }

    // The row's fixed measures: its padding at each end, the space between chips, a chip's padding on each side of
    // its text, and the widest a name may stand before it is cut short.
    static constexpr double kRowPadding = 40;
    static constexpr double kChipSpacing = 10;
    static constexpr double kChipPadding = 12;
    // A chip's width: its whole name (13 px semibold; a name is never cut, and the join form keeps it short enough
    // for a row) or its points (16 px monospaced black), whichever is wider, and its padding.
    static double chipWidth(const Chip& chip);
    static double moreChipWidthFor(qsizetype hidden);
    // How many of the chips, from the first, fit whole in a row `rowWidth` wide; when some are left out, the
    // "+N more" chip (`moreWidth` of the number left out) must fit after them as well.
    static qsizetype chipsThatFit(const QList<double>& widths, double rowWidth,
                                  const std::function<double(qsizetype)>& moreWidth);

    explicit RevealScreenModel(QObject* parent = nullptr);
    ~RevealScreenModel() override;

    bool isSurvey() const { return m_isSurvey; }
    bool hasQuestion() const { return m_hasQuestion; }
    QString questionText() const { return m_questionText; }
    QString pictureKey() const { return m_pictureKey; }
    QString responsesText() const { return m_responsesText; }
    bool showScoreDeltas() const { return m_showScoreDeltas; }
    QAbstractListModel* chips() const;
    const QList<Chip>& chipList() const { return m_chips; }
    // How many chips the row shows.
    qsizetype shownChipCount() const { return m_shownChips; }
    double chipRowWidth() const { return m_chipRowWidth; }
    void setChipRowWidth(double width);
    QString moreChipText() const { return m_moreChipText; }
    double moreChipWidth() const { return m_moreChipWidth; }

Q_SIGNALS:
    void questionChanged();
    void responsesTextChanged();
    void showScoreDeltasChanged();
    void chipRowWidthChanged();
    void moreChipChanged();

protected:
    void attach() override;

private:
    // True once the game has moved past the question the screen came up for: it is fading out under the next one.
    bool holdsAnotherQuestion() const;
    void updateQuestion();
    void updateAnswers();
    void layOutChips();

    bool m_isSurvey = false;
    bool m_hasQuestion = false;
    qint64 m_questionIndex = -1; // the question the screen came up for
    QString m_questionText;
    QString m_pictureKey;
    QString m_responsesText;
    bool m_showScoreDeltas = false;
    QList<Chip> m_chips;
    QList<double> m_chipWidths;
    qsizetype m_shownChips = 0;
    double m_chipRowWidth = 0;
    QString m_moreChipText;
    double m_moreChipWidth = 0;
    RowListModel* m_chipRows;
    TaskHandle m_chipsTimer;
};

} // namespace tallyhoop
