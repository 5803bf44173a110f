#pragma once

#include "control/ControlServices.h"
#include "control/live/AnswerListModel.h"
#include "control/live/LiveQuizRules.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

namespace tallyhoop {

class LateJoinManager;

// The live quiz screen (Regular Quiz, Team Quiz, Flashcard Race, Survey / Poll and no type): the header's counter,
// timer, counts and flow buttons; the buzz banner and the roster strips; the question panel; the answers list; the
// scoreboard's top five; the End Game confirmation and whether the score sheet is up. Holds no game data: every
// value is derived from the engine, the student service and the screen's own late-join window on each change, and
// every action is one call into them.
//
// While the screen exists it holds Space, Right, P and W (and Ctrl+E where the scoreboard shows) in the key
// registry with its own rules, so the Game menu's items show and run the same actions; the keys go back with it.
class LiveQuizModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString counterText READ counterText NOTIFY headerChanged)
    Q_PROPERTY(QString typeTitle READ typeTitle NOTIFY headerChanged)
    Q_PROPERTY(QString timerText READ timerText NOTIFY headerChanged)
    Q_PROPERTY(QString timerTone READ timerTone NOTIFY headerChanged)
    Q_PROPERTY(QString timerAccessibleName READ timerAccessibleName NOTIFY headerChanged)
    Q_PROPERTY(QString timerAccessibleValue READ timerAccessibleValue NOTIFY headerChanged)
    Q_PROPERTY(bool timerPaused READ timerPaused NOTIFY headerChanged)
    Q_PROPERTY(QString respondedText READ respondedText NOTIFY headerChanged)
    Q_PROPERTY(QString correctText READ correctText NOTIFY headerChanged)
    Q_PROPERTY(bool showsCorrect READ showsCorrect NOTIFY headerChanged)
    Q_PROPERTY(bool rejoinActive READ rejoinActive NOTIFY headerChanged)
    Q_PROPERTY(QString rejoinHelp READ rejoinHelp NOTIFY headerChanged)
    Q_PROPERTY(QString rejoinLabel READ rejoinLabel NOTIFY headerChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY headerChanged)
    Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY headerChanged)
    Q_PROPERTY(QString pauseLabel READ pauseLabel NOTIFY headerChanged)
    Q_PROPERTY(bool pauseEnabled READ pauseEnabled NOTIFY headerChanged)
    Q_PROPERTY(bool showsReveal READ showsReveal NOTIFY headerChanged)
    Q_PROPERTY(QString revealTitle READ revealTitle NOTIFY headerChanged)
    Q_PROPERTY(bool revealEnabled READ revealEnabled NOTIFY headerChanged)
    Q_PROPERTY(bool showsNext READ showsNext NOTIFY headerChanged)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY headerChanged)
    Q_PROPERTY(QString answersCountText READ answersCountText NOTIFY headerChanged)
    Q_PROPERTY(bool hasAnswers READ hasAnswers NOTIFY headerChanged)
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY headerChanged)

    Q_PROPERTY(bool showsBuzzBanner READ showsBuzzBanner NOTIFY stripsChanged)
    Q_PROPERTY(QString buzzTitle READ buzzTitle NOTIFY stripsChanged)
    Q_PROPERTY(Strip rosterStrip READ rosterStrip NOTIFY stripsChanged)
    Q_PROPERTY(QString lateJoinText READ lateJoinText NOTIFY stripsChanged)
    // Students waiting for admission (a late joiner, or one who joined while the roster was open): maps with "id"
    // and "name", in join order. The strip shows them, whatever the roster's state, until each is admitted or
    // rejected.
    Q_PROPERTY(QVariantList waitingRows READ waitingRows NOTIFY stripsChanged)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY stripsChanged)
    Q_PROPERTY(bool showsAdmitAll READ showsAdmitAll NOTIFY stripsChanged)

    Q_PROPERTY(Panel panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY panelChanged)
    // Maps with "letter", "text", "marked" (revealed and correct) and "dimmed".
    Q_PROPERTY(QVariantList choiceRows READ choiceRows NOTIFY panelChanged)
    Q_PROPERTY(QString teamLetter READ teamLetter NOTIFY panelChanged)
    Q_PROPERTY(QString teamText READ teamText NOTIFY panelChanged)
    // Maps with "letter", "text", "votes" ("2 votes"), "fraction" (of the row's width), "leading" and
    // "accessibleName".
    Q_PROPERTY(QVariantList voteRows READ voteRows NOTIFY panelChanged)

    // Maps with "id", "rank" ("#1"), "name" and "score".
    Q_PROPERTY(QVariantList topRows READ topRows NOTIFY footerChanged)
    Q_PROPERTY(bool showsNoScores READ showsNoScores NOTIFY footerChanged)

    Q_PROPERTY(tallyhoop::AnswerListModel* answers READ answers CONSTANT)
    Q_PROPERTY(bool showEndGameConfirm READ showEndGameConfirm NOTIFY showEndGameConfirmChanged)
    Q_PROPERTY(bool showScoreOverride READ showScoreOverride NOTIFY showScoreOverrideChanged)

public:
    // Upper case: QML reads only enum keys that start with a capital.
    enum class Strip
    {
        NoStrip,
        Locked,
        LateJoin
    };
    Q_ENUM(Strip)
    enum class Panel
    {
        NoQuestion,
        Choices,
        TeamAnswer,
        Votes
    };
    Q_ENUM(Panel)

    explicit LiveQuizModel(QObject* parent = nullptr);
    ~LiveQuizModel() override;

    QString counterText() const { return m_header.counterText; }
    QString typeTitle() const { return m_header.typeTitle; }
    QString timerText() const { return m_header.timer.text; }
    QString timerTone() const { return AnswerListModel::toneName(m_header.timer.tone); }
    QString timerAccessibleName() const { return m_header.timer.accessibleName; }
    QString timerAccessibleValue() const { return m_header.timer.accessibleValue; }
    bool timerPaused() const { return m_header.timer.paused; }
    QString respondedText() const { return m_header.respondedText; }
    QString correctText() const { return m_header.correctText; }
    bool showsCorrect() const { return m_header.controls.showsCorrectCount; }
    bool rejoinActive() const { return m_header.rejoinActive; }
    QString rejoinHelp() const;
    QString rejoinLabel() const;
    bool muted() const { return m_header.muted; }
    QString muteLabel() const;
    QString pauseLabel() const;
    bool pauseEnabled() const { return m_header.controls.pauseEnabled; }
    bool showsReveal() const { return m_header.controls.showsReveal; }
    QString revealTitle() const { return m_header.controls.revealTitle; }
    bool revealEnabled() const { return m_header.controls.revealEnabled; }
    bool showsNext() const { return m_header.controls.showsNext; }
    bool nextEnabled() const { return m_header.controls.nextEnabled; }
    QString answersCountText() const { return m_header.answersCountText; }
    bool hasAnswers() const { return m_header.hasAnswers; }
    bool showsFooter() const { return m_header.showsFooter; }

    bool showsBuzzBanner() const { return m_strips.showsBuzzBanner; }
    QString buzzTitle() const { return m_strips.buzzTitle; }
    Strip rosterStrip() const { return m_strips.strip; }
    QString lateJoinText() const { return m_strips.lateJoinText; }
    QVariantList waitingRows() const { return m_strips.waitingRows; }
    QString waitingText() const { return m_strips.waitingText; }
    bool showsAdmitAll() const { return m_strips.waitingRows.size() >= 2; }

    Panel panel() const { return m_panel.panel; }
    QString questionText() const { return m_panel.questionText; }
    QVariantList choiceRows() const { return m_panel.choiceRows; }
    QString teamLetter() const { return m_panel.team.letter; }
    QString teamText() const { return m_panel.team.text; }
    QVariantList voteRows() const { return m_panel.voteRows; }

    QVariantList topRows() const { return m_footer.topRows; }
    bool showsNoScores() const { return m_footer.showsNoScores; }

    AnswerListModel* answers() const { return m_answers; }
    bool showEndGameConfirm() const { return m_showEndGameConfirm; }
    bool showScoreOverride() const;
    LateJoinManager* lateJoin() const { return m_lateJoin; }

    // Whether each key's action may run now; the registry follows these.
    bool spaceEnabled() const;
    bool rightEnabled() const { return m_header.controls.nextEnabled; }
    bool pEnabled() const { return m_header.controls.pauseEnabled; }
    bool wEnabled() const { return m_strips.showsBuzzBanner; }

    Q_INVOKABLE void toggleJoinOverlay();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void next();
    Q_INVOKABLE void markCorrect();
    Q_INVOKABLE void markWrong();
    Q_INVOKABLE void unlockLateJoin();
    Q_INVOKABLE void relockNow();
    // Admission of the students waiting in the strip, as the lobby's buttons do it.
    Q_INVOKABLE void admitWaiting(const QString& studentId);
    Q_INVOKABLE void rejectWaiting(const QString& studentId);
    Q_INVOKABLE void admitAllWaiting();
    Q_INVOKABLE void requestEndGame();
    // Every way the confirmation closes.
    Q_INVOKABLE void closeEndGameConfirm();
    // The confirmation's own "End Game".
    Q_INVOKABLE void confirmEndGame();
    Q_INVOKABLE void openScoreSheet();
    // Every way the score sheet closes.
    Q_INVOKABLE void closeScoreSheet();
    // Space: "Correct" while the buzz banner shows, else the reveal button.
    Q_INVOKABLE void pressSpace();

Q_SIGNALS:
    void headerChanged();
    void stripsChanged();
    void panelChanged();
    void footerChanged();
    void showEndGameConfirmChanged();
    void showScoreOverrideChanged();

protected:
    void attach() override;

private:
    struct Header
    {
        QString counterText;
        QString typeTitle;
        LiveQuizRules::TimerReadout timer;
        QString respondedText;
        QString correctText;
        bool rejoinActive = false;
        bool muted = false;
        LiveQuizRules::HeaderControls controls;
        QString answersCountText;
        bool hasAnswers = false;
        bool showsFooter = false;

        bool operator==(const Header&) const = default;
    };
    struct Strips
    {
        bool showsBuzzBanner = false;
        QString buzzTitle;
        Strip strip = Strip::NoStrip;
        QString lateJoinText;
        QVariantList waitingRows;
        QString waitingText;

        bool operator==(const Strips&) const = default;
    };
    struct PanelView
    {
        Panel panel = Panel::NoQuestion;
        QString questionText;
        QVariantList choiceRows;
        LiveQuizRules::TeamAnswer team;
        QVariantList voteRows;

        bool operator==(const PanelView&) const = default;
    };
    struct Footer
    {
        QVariantList topRows;
        bool showsNoScores = true;

        bool operator==(const Footer&) const = default;
    };

    void refresh();
    void studentsChanged();
    // The answers list and the question panel.
    void questionChanged();
    // The scoreboard's top five.
    void scoresChanged();
    Header header() const;
    Strips strips() const;
    PanelView panelView() const;
    Footer footer() const;
    void claimKeys();
    void updateKeys();

    AnswerListModel* m_answers;
    LateJoinManager* m_lateJoin = nullptr;
    QPointer<KeyActionRegistry> m_keys;
    bool m_holdsScoreKey = false;
    Header m_header;
    Strips m_strips;
    PanelView m_panel;
    Footer m_footer;
    bool m_showEndGameConfirm = false;
    bool m_studentsChanged = true;
};

} // namespace tallyhoop
