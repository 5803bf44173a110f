#pragma once

#include "control/ControlServices.h"
#include "control/ResultsExport.h"
#include "ui/DialogSavePanel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

namespace tallyhoop {

// The results screen at game over: the winner, the rankings of students and teams, or a poll's vote counts; the
// rating card; the results export with its two alerts; and "New Game". Rows are maps for the QML: a ranking row has
// "rank" ("#1"), "name", "score" ("300 pts") and "first"; a poll row has "letter", "text" and "votes".
class ResultsModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isSurvey READ isSurvey NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY contentChanged)
    Q_PROPERTY(bool showsWinner READ showsWinner NOTIFY contentChanged)
    // "Winner", or "Tie" when first place is shared; the name then joins everyone who shares it ("Red and Blue").
    Q_PROPERTY(QString winnerCaption READ winnerCaption NOTIFY contentChanged)
    Q_PROPERTY(QString winnerName READ winnerName NOTIFY contentChanged)
    Q_PROPERTY(QString winnerScore READ winnerScore NOTIFY contentChanged)
    Q_PROPERTY(QVariantList individualRows READ individualRows NOTIFY contentChanged)
    Q_PROPERTY(bool showsTeamScores READ showsTeamScores NOTIFY contentChanged)
    Q_PROPERTY(QVariantList teamRows READ teamRows NOTIFY contentChanged)
    Q_PROPERTY(bool hasPollQuestion READ hasPollQuestion NOTIFY contentChanged)
    Q_PROPERTY(QString pollQuestion READ pollQuestion NOTIFY contentChanged)
    Q_PROPERTY(QVariantList pollRows READ pollRows NOTIFY contentChanged)
    Q_PROPERTY(QString respondedText READ respondedText NOTIFY contentChanged)
    Q_PROPERTY(bool showRatingAsk READ showRatingAsk NOTIFY showRatingAskChanged)
    Q_PROPERTY(bool showExportSuccess READ showExportSuccess NOTIFY showExportSuccessChanged)
    Q_PROPERTY(QString exportFileName READ exportFileName NOTIFY exportPathChanged)
    Q_PROPERTY(bool showsExportError READ showsExportError NOTIFY exportErrorChanged)
    Q_PROPERTY(QString exportError READ exportErrorText NOTIFY exportErrorChanged)
    Q_PROPERTY(
        tallyhoop::DialogSavePanel* savePanel READ dialogSavePanel WRITE setDialogSavePanel NOTIFY savePanelChanged)

public:
    // The choice letters a poll shows; a question with more choices shows its first four.
    static constexpr int kPollLetters = 4;

    using ControlViewModel::ControlViewModel;

    // "300 pts", "-50 pts": the whole number without grouping.
    static QString pointsText(qint64 score);
    // "1 vote", "0 votes", "12 votes".
    static QString votesText(qint64 count);

    bool isSurvey() const { return m_isSurvey; }
    QString title() const;
    QString iconName() const;
    bool showsWinner() const { return m_showsWinner; }
    QString winnerCaption() const { return m_winnerCaption; }
    QString winnerName() const { return m_winnerName; }
    QString winnerScore() const { return m_winnerScore; }
    QVariantList individualRows() const { return m_individualRows; }
    bool showsTeamScores() const { return m_showsTeamScores; }
    QVariantList teamRows() const { return m_teamRows; }
    bool hasPollQuestion() const { return m_hasPollQuestion; }
    QString pollQuestion() const { return m_pollQuestion; }
    QVariantList pollRows() const { return m_pollRows; }
    QString respondedText() const { return m_respondedText; }
    bool showRatingAsk() const { return m_showRatingAsk; }
    bool showExportSuccess() const { return m_showExportSuccess; }
    std::optional<QString> exportPath() const { return m_exportPath; }
    QString exportFileName() const;
    bool showsExportError() const { return m_exportError.has_value(); }
    std::optional<QString> exportError() const { return m_exportError; }
    QString exportErrorText() const { return m_exportError.value_or(QString()); }

    // Where the export asks for a file. QML sets its dialog; a C++ test sets any panel.
    void setSavePanel(SavePanel* panel) { m_savePanel = panel; }
    DialogSavePanel* dialogSavePanel() const { return m_dialogSavePanel; }
    void setDialogSavePanel(DialogSavePanel* panel);

    // Writes the CSV where the teacher picks and stores the game session, whatever the save panel's outcome; the
    // alerts report both. The rows, name and session are taken now.
    Q_INVOKABLE void exportResults();
    // Stops hosting, then resets the engine to idle; the Control Panel then opens the wizard.
    Q_INVOKABLE void newGame();
    Q_INVOKABLE void declineRating();
    Q_INVOKABLE void openRating();
    // The success alert's "Show in Folder": the last exported file, selected; the alert closes.
    Q_INVOKABLE void showInFolder();
    Q_INVOKABLE void closeExportSuccess();
    Q_INVOKABLE void closeExportError();

Q_SIGNALS:
    void contentChanged();
    void showRatingAskChanged();
    void showExportSuccessChanged();
    void exportPathChanged();
    void exportErrorChanged();
    void savePanelChanged();

protected:
    void attach() override;

private:
    void refresh();
    void report(const ResultsExport::Report& report);
    void setShowRatingAsk(bool show);
    void setShowExportSuccess(bool show);
    void setExportError(std::optional<QString> error);

    bool m_isSurvey = false;
    bool m_showsWinner = false;
    QString m_winnerCaption;
    QString m_winnerName;
    QString m_winnerScore;
    QVariantList m_individualRows;
    bool m_showsTeamScores = false;
    QVariantList m_teamRows;
    bool m_hasPollQuestion = false;
    QString m_pollQuestion;
    QVariantList m_pollRows;
    QString m_respondedText;

    bool m_showRatingAsk = false;
    std::optional<QString> m_exportPath;
    bool m_showExportSuccess = false;
    std::optional<QString> m_exportError;

    SavePanel* m_savePanel = nullptr;
    QPointer<DialogSavePanel> m_dialogSavePanel;
};

} // namespace tallyhoop
