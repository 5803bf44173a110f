#pragma once

#include "control/ControlServices.h"
#include "control/jeopardy/BoardCursor.h"
#include "control/jeopardy/FinalRoundRows.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tallyhoop {

// The teacher's Jeopardy screen while the game runs: the header (progress, mute, End Game), and one panel chosen from
// the engine's Jeopardy fields alone (never its state): a pending Daily Double, else the final round, else the open
// clue, else the board. Holds no game data: every action is one engine or student-service call, or a write of the
// Daily Double's finder and wager. Space and W judge the buzzer while one holds it.
//
// Board rows are lists of cells, one per category: a cell is a map with "exists" (false: the column is shorter, no
// tile), "text" (the points, empty once answered), "answered", "category" and "row". Category headers are maps with
// "name" and "color". The keyboard's place on the board is a cursor that rests on an open tile (-1 and -1 while none is
// open): the arrow keys move it and Return picks its tile.
class JeopardyControlModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Panel panel READ panel NOTIFY contentChanged)
    // The panel for QML: "board", "clue", "dailyDouble" or "finalRound".
    Q_PROPERTY(QString panelName READ panelName NOTIFY contentChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY contentChanged)
    Q_PROPERTY(bool progressIsFinal READ progressIsFinal NOTIFY contentChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY contentChanged)
    Q_PROPERTY(QString muteIcon READ muteIcon NOTIFY contentChanged)
    Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY contentChanged)
    Q_PROPERTY(bool showEndGameConfirm READ showEndGameConfirm NOTIFY showEndGameConfirmChanged)

    Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY contentChanged)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY contentChanged)
    Q_PROPERTY(QVariantList boardRows READ boardRows NOTIFY contentChanged)
    Q_PROPERTY(int cursorColumn READ cursorColumn NOTIFY cursorChanged)
    Q_PROPERTY(int cursorRow READ cursorRow NOTIFY cursorChanged)

    Q_PROPERTY(bool buzzerShown READ buzzerShown NOTIFY contentChanged)
    Q_PROPERTY(QString buzzerText READ buzzerText NOTIFY contentChanged)
    Q_PROPERTY(QString clueCategory READ clueCategory NOTIFY contentChanged)
    Q_PROPERTY(QString clueValueText READ clueValueText NOTIFY contentChanged)
    Q_PROPERTY(bool clueHasWager READ clueHasWager NOTIFY contentChanged)
    Q_PROPERTY(QString clueText READ clueText NOTIFY contentChanged)
    Q_PROPERTY(QString clueAnswer READ clueAnswer NOTIFY contentChanged)

    Q_PROPERTY(QString dailyDoubleIntro READ dailyDoubleIntro NOTIFY contentChanged)
    Q_PROPERTY(QStringList finderOptions READ finderOptions NOTIFY contentChanged)
    Q_PROPERTY(int finderIndex READ finderIndex NOTIFY contentChanged)
    Q_PROPERTY(bool hasFinder READ hasFinder NOTIFY contentChanged)
    Q_PROPERTY(QString finderHint READ finderHint NOTIFY contentChanged)
    Q_PROPERTY(qint64 wager READ wager NOTIFY contentChanged)
    Q_PROPERTY(QString wagerText READ wagerText NOTIFY contentChanged)
    Q_PROPERTY(qint64 maxWager READ maxWager NOTIFY contentChanged)
    Q_PROPERTY(QString maxWagerText READ maxWagerText NOTIFY contentChanged)
    // The stepper's bottom and step; QML literals cannot be given to 64-bit properties.
    Q_PROPERTY(qint64 wagerFloor READ wagerFloor CONSTANT)
    Q_PROPERTY(qint64 wagerStep READ wagerStep CONSTANT)

    Q_PROPERTY(FinalStage finalStage READ finalStage NOTIFY contentChanged)
    // "wagering", "clue", "judging" or "done".
    Q_PROPERTY(QString finalStageName READ finalStageName NOTIFY contentChanged)
    Q_PROPERTY(QString finalCategory READ finalCategory NOTIFY contentChanged)
    Q_PROPERTY(QString finalClue READ finalClue NOTIFY contentChanged)
    Q_PROPERTY(QString finalAnswer READ finalAnswer NOTIFY contentChanged)
    Q_PROPERTY(tallyhoop::FinalRoundRows* finalRows READ finalRows CONSTANT)
    Q_PROPERTY(bool canFinishFinalRound READ canFinishFinalRound NOTIFY contentChanged)
    Q_PROPERTY(QString finishHelp READ finishHelp NOTIFY contentChanged)

public:
    enum class Panel
    {
        boardPanel,
        cluePanel,
        dailyDoublePanel,
        finalRoundPanel,
    };
    Q_ENUM(Panel)

    enum class FinalStage
    {
        wageringStage,
        clueStage,
        judgingStage,
        doneStage,
    };
    Q_ENUM(FinalStage)

    static constexpr qint64 kWagerStep = 100;
    static constexpr char kNoFinder[] = "No one \u2014 read it to the room";

    explicit JeopardyControlModel(QObject* parent = nullptr);

    // The first that applies: a pending Daily Double, the final round, an open clue, the board.
    static Panel panelFor(bool dailyDoublePending, bool finalRoundRunning, bool clueOpen);
    // "3/12 clues answered" over every clue of every category; "Final Jeopardy" while the round runs; empty without
    // a board.
    static QString progressFor(const std::optional<JeopardyBoard>& board, bool finalRoundRunning);
    // "500 pts", or "Daily Double · 500 wagered" whenever a wager is in play, 0 included.
    static QString clueValueFor(qint64 points, std::optional<qint64> wager);
    // "Ann", "Ann (Falcons)".
    static QString finderLabel(const QString& name, const std::optional<QString>& team);
    static QString finderHintFor(bool hasFinder, qint64 points);

    Panel panel() const { return m_view.panel; }
    QString panelName() const;
    QString progressText() const { return m_view.progressText; }
    bool progressIsFinal() const { return m_view.progressIsFinal; }
    bool isMuted() const { return m_view.isMuted; }
    QString muteIcon() const;
    QString muteLabel() const;
    bool showEndGameConfirm() const { return m_showEndGameConfirm; }

    bool hasBoard() const { return m_view.hasBoard; }
    QVariantList categories() const { return m_view.categories; }
    QVariantList boardRows() const { return m_view.boardRows; }
    int cursorColumn() const { return m_cursor ? m_cursor->column : -1; }
    int cursorRow() const { return m_cursor ? m_cursor->row : -1; }

    bool buzzerShown() const { return m_view.buzzerShown; }
    QString buzzerText() const { return m_view.buzzerText; }
    QString clueCategory() const { return m_view.clueCategory; }
    QString clueValueText() const { return m_view.clueValueText; }
    bool clueHasWager() const { return m_view.clueHasWager; }
    QString clueText() const { return m_view.clueText; }
    QString clueAnswer() const { return m_view.clueAnswer; }

    QString dailyDoubleIntro() const { return m_view.dailyDoubleIntro; }
    QStringList finderOptions() const { return m_view.finderOptions; }
    int finderIndex() const { return m_view.finderIndex; }
    bool hasFinder() const { return m_view.hasFinder; }
    QString finderHint() const { return m_view.finderHint; }
    qint64 wager() const { return m_view.wager; }
    QString wagerText() const { return m_view.wagerText; }
    qint64 maxWager() const { return m_view.maxWager; }
    QString maxWagerText() const { return QStringLiteral("max ") + QString::number(m_view.maxWager); }
    qint64 wagerFloor() const { return 0; }
    qint64 wagerStep() const { return kWagerStep; }

    FinalStage finalStage() const { return m_view.finalStage; }
    QString finalStageName() const
    {
        return finalRoundStageRawValue(static_cast<FinalRoundState::Stage>(m_view.finalStage));
    }
    QString finalCategory() const { return m_view.finalCategory; }
    QString finalClue() const { return m_view.finalClue; }
    QString finalAnswer() const { return m_view.finalAnswer; }
    FinalRoundRows* finalRows() const { return m_finalRows; }
    bool canFinishFinalRound() const { return m_view.canFinishFinalRound; }
    QString finishHelp() const;

    // The locale wager fields format and parse in: the system's unless a test sets another.
    void setLocale(const QLocale& locale);

    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void requestEndGame();
    Q_INVOKABLE void closeEndGame();
    Q_INVOKABLE void confirmEndGame();

    Q_INVOKABLE void pickClue(int categoryIndex, int row);
    // An arrow key on the board: `columns` or `rows` is -1 or 1.
    Q_INVOKABLE void moveCursor(int columns, int rows);
    Q_INVOKABLE void markCorrect();
    Q_INVOKABLE void markWrong();
    // Offered only while nobody holds the buzzer: a buzz is judged before its clue can go.
    Q_INVOKABLE void skipClue();

    // 0: no one; n: the n-th admitted student.
    Q_INVOKABLE void chooseFinder(int index);
    // The Daily Double's wager field committed: a whole number is stored as typed (the engine clamps it when the clue
    // is revealed); anything else changes nothing. True when it was a number.
    Q_INVOKABLE bool commitWager(const QString& text);
    Q_INVOKABLE void stepWager(qint64 value);
    Q_INVOKABLE void revealDailyDouble();
    // Return in the wager field, or a click while the field is being edited: the typed wager first, then the reveal.
    Q_INVOKABLE void commitWagerAndReveal(const QString& text);
    Q_INVOKABLE void putBack();

    // The final round's wager field of the contender in `row` committed; the number goes to the engine unchanged,
    // which keeps it within 0 … the contender's score. True when it was a number.
    Q_INVOKABLE bool commitFinalWager(int row, const QString& text);
    Q_INVOKABLE void showFinalClue();
    Q_INVOKABLE void showFinalAnswer();
    Q_INVOKABLE void judgeFinal(int row, bool correct);
    Q_INVOKABLE void finishFinalRound();
    Q_INVOKABLE void skipFinalRound();

Q_SIGNALS:
    void contentChanged();
    void showEndGameConfirmChanged();
    void cursorChanged();

protected:
    void attach() override;

private:
    struct View
    {
        Panel panel = Panel::boardPanel;
        QString progressText;
        bool progressIsFinal = false;
        bool isMuted = false;
        bool hasBoard = false;
        QVariantList categories;
        QVariantList boardRows;
        bool buzzerShown = false;
        QString buzzerText;
        QString clueCategory;
        QString clueValueText;
        bool clueHasWager = false;
        QString clueText;
        QString clueAnswer;
        QString dailyDoubleIntro;
        QStringList finderOptions;
        int finderIndex = 0;
        bool hasFinder = false;
        QString finderHint;
        qint64 wager = 0;
        QString wagerText;
        qint64 maxWager = 0;
        FinalStage finalStage = FinalStage::wageringStage;
        QString finalCategory;
        QString finalClue;
        QString finalAnswer;
        bool canFinishFinalRound = false;

        bool operator==(const View&) const = default;
    };

    void refresh();
    void refreshBoard(View& view, const GameManager& game) const;
    void refreshDailyDouble(View& view, const GameManager& game) const;
    void refreshFinalRound(View& view, const GameManager& game) const;
    void updateKeys();
    void setShowEndGameConfirm(bool shown);
    void setCursor(std::optional<BoardCursor::Cell> cursor);

    View m_view;
    // Which tiles can be picked, column by column, from the same refresh as the board rows.
    BoardCursor::OpenTiles m_openTiles;
    std::optional<BoardCursor::Cell> m_cursor;
    FinalRoundRows* m_finalRows;
    QLocale m_locale = QLocale::system();
    bool m_showEndGameConfirm = false;
};

} // namespace tallyhoop
