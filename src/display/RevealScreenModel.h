#pragma once

#include "display/DisplayServices.h"
#include "engine/StudentAnswer.h"
#include "student/Student.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>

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
    // Rows of `name` and `pointsText`.
    Q_PROPERTY(QAbstractListModel* chips READ chips CONSTANT)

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

Q_SIGNALS:
    void questionChanged();
    void responsesTextChanged();
    void showScoreDeltasChanged();

protected:
    void attach() override;

private:
    void updateQuestion();
    void updateAnswers();

    bool m_isSurvey = false;
    bool m_hasQuestion = false;
    QString m_questionText;
    QString m_pictureKey;
    QString m_responsesText;
    bool m_showScoreDeltas = false;
    QList<Chip> m_chips;
    RowListModel* m_chipRows;
    TaskHandle m_chipsTimer;
};

} // namespace tallyhoop
