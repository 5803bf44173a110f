#pragma once

#include "display/DisplayServices.h"
#include "display/QuestionColumn.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tallyhoop {

// The projector while a question is open: the header, the progress, the question text and its size, the picture,
// the countdown's inputs, the buzz banner, which answer element shows and whether the standings strip runs along
// the bottom. A question without a time limit shows no countdown: no clock runs then, and the engine's seconds
// would only repeat a stale value (0 after a reset).
class QuestionScreenModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString headerText READ headerText NOTIFY headerChanged)
    // "N answered", empty until the question's first answer.
    Q_PROPERTY(QString answeredText READ answeredText NOTIFY answeredTextChanged)
    Q_PROPERTY(double progress READ progress NOTIFY headerChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
    // The question text's size as a fraction of the window's height, font-size scale included.
    Q_PROPERTY(double questionTextScale READ questionTextScale NOTIFY questionChanged)
    Q_PROPERTY(QString pictureKey READ pictureKey NOTIFY questionChanged)
    Q_PROPERTY(QUrl pictureSource READ pictureSource NOTIFY questionChanged)
    Q_PROPERTY(AnswerElement answerElement READ answerElement NOTIFY layoutChanged)
    Q_PROPERTY(bool showsGrid READ showsGrid NOTIFY layoutChanged)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY layoutChanged)
    Q_PROPERTY(bool showsStrip READ showsStrip NOTIFY layoutChanged)
    Q_PROPERTY(double bottomPaddingFraction READ bottomPaddingFraction NOTIFY layoutChanged)
    Q_PROPERTY(bool showsRing READ showsRing NOTIFY ringChanged)
    Q_PROPERTY(int ringRemaining READ ringRemaining NOTIFY ringChanged)
    Q_PROPERTY(int ringTotal READ ringTotal NOTIFY ringChanged)
    Q_PROPERTY(bool ringPaused READ ringPaused NOTIFY ringChanged)
    Q_PROPERTY(int engineState READ engineState NOTIFY ringChanged)
    Q_PROPERTY(QString buzzerName READ buzzerName NOTIFY buzzerChanged)
    Q_PROPERTY(bool showsBuzzBanner READ showsBuzzBanner NOTIFY buzzerChanged)

    // The column as the view measures it: its height, the items that keep their sizes (0 when not shown), the
    // picture's full height and its floor, the widths of the question and the answers, and the screen.
    Q_PROPERTY(double columnHeight MEMBER m_columnHeight NOTIFY columnMeasured)
    Q_PROPERTY(double headerHeight MEMBER m_headerHeight NOTIFY columnMeasured)
    Q_PROPERTY(double ringHeight MEMBER m_ringHeight NOTIFY columnMeasured)
    Q_PROPERTY(double bannerHeight MEMBER m_bannerHeight NOTIFY columnMeasured)
    Q_PROPERTY(double fullPictureHeight MEMBER m_fullPictureHeight NOTIFY columnMeasured)
    Q_PROPERTY(double pictureFloor MEMBER m_pictureFloor NOTIFY columnMeasured)
    Q_PROPERTY(double questionWidth MEMBER m_questionWidth NOTIFY columnMeasured)
    Q_PROPERTY(double answersWidth MEMBER m_answersWidth NOTIFY columnMeasured)
    Q_PROPERTY(double screenWidth MEMBER m_screenWidth NOTIFY columnMeasured)
    Q_PROPERTY(double screenHeight MEMBER m_screenHeight NOTIFY columnMeasured)
    // What the column gives each of them: see QuestionColumn::fit.
    Q_PROPERTY(int questionPixelSize READ questionPixelSize NOTIFY fitChanged)
    Q_PROPERTY(int choiceLines READ choiceLines NOTIFY fitChanged)
    Q_PROPERTY(double pictureHeight READ pictureHeight NOTIFY fitChanged)

public:
    enum class AnswerElement
    {
        none,
        grid,
        chart
    };
    Q_ENUM(AnswerElement)

    // The text's base size by its length in user-perceived characters: up to 60, up to 120, longer.
    static double baseTextFraction(qsizetype characters);
    static constexpr double kPictureTextFactor = 0.82;
    static constexpr int kDefaultRingTotal = 30;

    using DisplayViewModel::DisplayViewModel;

    QString headerText() const { return m_headerText; }
    QString answeredText() const { return m_answeredText; }
    double progress() const { return m_progress; }
    QString questionText() const { return m_questionText; }
    double questionTextScale() const { return m_questionTextScale; }
    QString pictureKey() const { return m_pictureKey; }
    QUrl pictureSource() const;
    AnswerElement answerElement() const { return m_answerElement; }
    bool showsGrid() const { return m_answerElement == AnswerElement::grid; }
    bool showsChart() const { return m_answerElement == AnswerElement::chart; }
    bool showsStrip() const { return m_showsStrip; }
    double bottomPaddingFraction() const { return m_showsStrip ? 0.1 : 0.0; }
    bool showsRing() const { return m_showsRing; }
    int ringRemaining() const { return m_ringRemaining; }
    int ringTotal() const { return m_ringTotal; }
    bool ringPaused() const { return m_ringPaused; }
    int engineState() const { return m_engineState; }
    QString buzzerName() const { return m_buzzerName; }
    bool showsBuzzBanner() const { return !m_buzzerName.isEmpty(); }
    int questionPixelSize() const { return m_fit.questionPixelSize; }
    int choiceLines() const { return m_fit.choiceLines; }
    double pictureHeight() const { return m_fit.pictureHeight; }
    // The column's measures and texts as the fitting takes them.
    QuestionColumn::Needs columnNeeds() const;

Q_SIGNALS:
    void headerChanged();
    void answeredTextChanged();
    void questionChanged();
    void layoutChanged();
    void ringChanged();
    void buzzerChanged();
    void columnMeasured();
    void fitChanged();

protected:
    void attach() override;

private:
    void updateHeader();
    void updateAnswered();
    void updateQuestion();
    void updateLayout();
    void updateRing();
    void updateBuzzer();
    void refit();

    QString m_headerText;
    QString m_answeredText;
    double m_progress = 0;
    QString m_questionText;
    double m_questionTextScale = 0;
    QString m_pictureKey;
    AnswerElement m_answerElement = AnswerElement::none;
    bool m_showsStrip = true;
    bool m_showsRing = false;
    int m_ringRemaining = 0;
    int m_ringTotal = kDefaultRingTotal;
    bool m_ringPaused = false;
    int m_engineState = 0;
    QString m_buzzerName;
    QStringList m_choices;
    int m_offeredChoices = 0;
    double m_columnHeight = 0;
    double m_headerHeight = 0;
    double m_ringHeight = 0;
    double m_bannerHeight = 0;
    double m_fullPictureHeight = 0;
    double m_pictureFloor = 0;
    double m_questionWidth = 0;
    double m_answersWidth = 0;
    double m_screenWidth = 0;
    double m_screenHeight = 0;
    QuestionColumn::Fit m_fit;
};

} // namespace tallyhoop
