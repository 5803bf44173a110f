/*
 * Builds the teacher's Jeopardy control screen from the game engine and the student network, and
 * forwards the teacher's actions back to the engine. `attach` connects the engine and network
 * signals to `refresh` and claims the Space and W keys. `refresh` rebuilds a fresh `View` snapshot
 * and emits `contentChanged` only when it differs from the last one. It also recomputes the open
 * tiles, the key enablement and the board cursor. The final round's per-contender rows live in a
 * child `FinalRoundRows` model that `refresh` updates in place. Every action checks that
 * `services()` is set before calling into the engine.
 */
#include "control/jeopardy/JeopardyControlModel.h"

#include "app/KeyActionRegistry.h"
#include "app/TeamColors.h"
#include "control/jeopardy/WagerText.h"
#include "model/ShownText.h"

namespace tallyhoop {
namespace {

// The same key strings are used to take the keys in `attach` and to enable them in `updateKeys`;
// they must stay in step.
constexpr char kCorrectKey[] = "Space";
constexpr char kWrongKey[] = "W";

// One column per category, with true for each clue not yet answered. No board yields an empty
// list, which leaves the cursor no tile to rest on.
BoardCursor::OpenTiles openTilesOf(const std::optional<JeopardyBoard>& board)
{
    BoardCursor::OpenTiles open;
    if (!board) {
        return open;
    }
    for (const JeopardyCategory& category : board->categories) {
        QList<bool> column;
        for (const JeopardyClue& clue : category.clues) {
            column.append(!clue.answered);
        }
        open.append(column);
    }
    return open;
}

} // namespace

// The rows model is parented to this object, so Qt deletes it along with the control model.
JeopardyControlModel::JeopardyControlModel(QObject* parent)
    : ControlViewModel(parent), m_finalRows(new FinalRoundRows(this))
{}

JeopardyControlModel::Panel JeopardyControlModel::panelFor(bool dailyDoublePending, bool finalRoundRunning,
                                                           bool clueOpen)
{
    if (dailyDoublePending) {
        return Panel::dailyDoublePanel;
    }
    if (finalRoundRunning) {
        return Panel::finalRoundPanel;
    }
    return clueOpen ? Panel::cluePanel : Panel::boardPanel;
}

QString JeopardyControlModel::progressFor(const std::optional<JeopardyBoard>& board, bool finalRoundRunning)
{
    if (finalRoundRunning) {
        return QStringLiteral("Final Jeopardy");
    }
    if (!board) {
        return {};
    }
    // Counts every clue of every category, whatever the column lengths. Example: four categories
    // of three clues with three answered gives "3/12 clues answered".
    qint64 answered = 0;
    qint64 total = 0;
    for (const JeopardyCategory& category : board->categories) {
        for (const JeopardyClue& clue : category.clues) {
            ++total;
            answered += clue.answered ? 1 : 0;
        }
    }
    return QStringLiteral("%1/%2 clues answered").arg(answered).arg(total);
}

QString JeopardyControlModel::clueValueFor(qint64 points, std::optional<qint64> wager)
{
    // Any engaged wager counts, so a wager of 0 still reads as a Daily Double.
    if (wager) {
        return QStringLiteral("Daily Double \u00B7 %1 wagered").arg(*wager);
    }
    return QStringLiteral("%1 pts").arg(points);
}

QString JeopardyControlModel::finderLabel(const QString& name, const std::optional<QString>& team)
{
    return team ? name + QStringLiteral(" (") + *team + QStringLiteral(")") : name;
}

QString JeopardyControlModel::finderHintFor(bool hasFinder, qint64 points)
{
    if (hasFinder) {
        return QStringLiteral("They answer alone \u2014 no buzzing.");
    }
    return QStringLiteral("Nobody selected \u2014 this plays as a normal clue worth ") + QString::number(points) +
           QStringLiteral(" points, open to any buzz.");
}

QString JeopardyControlModel::panelName() const
{
    switch (m_view.panel) {
    case Panel::boardPanel:
        return QStringLiteral("board");
    case Panel::cluePanel:
        return QStringLiteral("clue");
    case Panel::dailyDoublePanel:
        return QStringLiteral("dailyDouble");
    case Panel::finalRoundPanel:
        return QStringLiteral("finalRound");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("board");
}

QString JeopardyControlModel::muteIcon() const
{
    return m_view.isMuted ? QStringLiteral("speaker.slash") : QStringLiteral("speaker.wave.2");
}

QString JeopardyControlModel::muteLabel() const
{
    return m_view.isMuted ? QStringLiteral("Unmute sound") : QStringLiteral("Mute sound");
}

QString JeopardyControlModel::finishHelp() const
{
    return m_view.canFinishFinalRound ? QStringLiteral("Scores every wager and ends the game")
                                      : QStringLiteral("Mark everyone first");
}

// Before services exist the locale is only stored, because `refresh` dereferences `services()`.
// The first refresh in `attach` then uses it.
void JeopardyControlModel::setLocale(const QLocale& locale)
{
    m_locale = locale;
    if (services()) {
        refresh();
    }
}

void JeopardyControlModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    track(connect(&game, &GameManager::changed, this, &JeopardyControlModel::refresh));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, &JeopardyControlModel::refresh));
    track(connect(&network, &NetworkManager::isMutedChanged, this, &JeopardyControlModel::refresh));
    if (KeyActionRegistry* keys = services()->keys()) {
        keys->takeOver(QLatin1String(kCorrectKey), this, false, [this] { markCorrect(); });
        keys->takeOver(QLatin1String(kWrongKey), this, false, [this] { markWrong(); });
    }
    // Fills the view at once instead of waiting for the first engine or network signal.
    refresh();
}

void JeopardyControlModel::refresh()
{
    const GameManager& game = services()->game();
    // A fresh default `View` on every refresh leaves the fields of the panels not shown at their
    // defaults. Equal states then compare equal and emit nothing.
    View view;
    view.panel = panelFor(game.pendingDailyDouble().has_value(), game.finalRound().has_value(),
                          game.activeJeopardyClue().has_value());
    view.progressIsFinal = game.finalRound().has_value();
    view.progressText = progressFor(game.activeJeopardyBoard(), view.progressIsFinal);
    view.isMuted = services()->network().isMuted();
    refreshBoard(view, game);

    view.buzzerShown = game.activeBuzzerId().has_value();
    // Built even when nobody holds the buzzer; the text is shown only when `buzzerShown` is true.
    view.buzzerText = game.activeBuzzerName().value_or(QStringLiteral("Unknown")) + QStringLiteral(" buzzed in!");
    if (const auto& clue = game.activeJeopardyClue()) {
        view.clueCategory = shownText(game.activeJeopardyCategory().value_or(QString()));
        view.clueHasWager = game.activeWager().has_value();
        view.clueValueText = clueValueFor(clue->points, game.activeWager());
        view.clueText = shownText(clue->text);
        view.clueAnswer = shownText(clue->answer);
    }
    refreshDailyDouble(view, game);
    refreshFinalRound(view, game);

    // Compared before the move, since the move leaves `view` unspecified.
    const bool changed = !(view == m_view);
    m_view = std::move(view);
    // The open tiles come from the same board snapshot as the rows. They are passed, with the old
    // cursor, to `BoardCursor::settle` at the end of `refresh`.
    m_openTiles = openTilesOf(game.activeJeopardyBoard());
    // Reads `m_view`, so it must come after the assignment above.
    updateKeys();
    if (changed) {
        Q_EMIT contentChanged();
    }
    setCursor(BoardCursor::settle(m_openTiles, m_cursor));
}

void JeopardyControlModel::refreshBoard(View& view, const GameManager& game) const
{
    const std::optional<JeopardyBoard>& board = game.activeJeopardyBoard();
    view.hasBoard = board.has_value();
    if (!board) {
        return;
    }
    // Each category header gets its color from `teamColor` by column index.
    for (qsizetype i = 0; i < board->categories.size(); ++i) {
        view.categories.append(QVariantMap{{QStringLiteral("name"), shownText(board->categories[i].name)},
                                           {QStringLiteral("color"), teamColor(static_cast<int>(i))}});
    }
    const int columns = static_cast<int>(board->categories.size());
    for (int row = 0; row < board->rowCount(); ++row) {
        QVariantList cells;
        for (int column = 0; column < columns; ++column) {
            // Columns can be shorter than `rowCount()`: a missing clue yields a cell with "exists"
            // false and empty text.
            const std::optional<JeopardyClue> clue = board->clue(column, row);
            const bool answered = clue && clue->answered;
            cells.append(
                QVariantMap{{QStringLiteral("exists"), clue.has_value()},
                            {QStringLiteral("text"), clue && !answered ? QString::number(clue->points) : QString()},
                            {QStringLiteral("answered"), answered},
                            {QStringLiteral("category"), column},
                            {QStringLiteral("row"), row}});
        }
        view.boardRows.append(QVariant(cells));
    }
}

void JeopardyControlModel::refreshDailyDouble(View& view, const GameManager& game) const
{
    const std::optional<PendingDailyDouble>& pending = game.pendingDailyDouble();
    // The finder, wager, maximum and options are filled even without a pending Daily Double; only
    // the intro and hint depend on it.
    const std::optional<QString>& finder = game.dailyDoubleContenderId();
    view.hasFinder = finder.has_value();
    view.wager = game.dailyDoubleWager();
    view.wagerText = tallyhoop::wagerText(view.wager, m_locale);
    view.maxWager = game.dailyDoubleMaxWager(finder);
    // Option 0 is "no one", so student i sits at index i + 1; `chooseFinder` undoes the same
    // offset.
    view.finderOptions = {QString::fromUtf8(kNoFinder)};
    const QList<Student>& students = services()->network().approvedStudentRecords();
    // A finder who has left is still the engine's finder; the picker then shows nobody chosen.
    view.finderIndex = finder ? -1 : 0;
    for (qsizetype i = 0; i < students.size(); ++i) {
        view.finderOptions.append(finderLabel(students[i].name, students[i].teamName));
        // Comparing the optional with a QString is true only when a finder is set and the ids
        // match.
        if (finder == students[i].id) {
            view.finderIndex = static_cast<int>(i) + 1;
        }
    }
    if (!pending) {
        return;
    }
    view.dailyDoubleIntro = pending->category + QStringLiteral(" \u00B7 normally ") + QString::number(pending->points) +
                            QStringLiteral(" points");
    view.finderHint = finderHintFor(view.hasFinder, pending->points);
}

void JeopardyControlModel::refreshFinalRound(View& view, const GameManager& game) const
{
    const std::optional<FinalRoundState>& round = game.finalRound();
    // Called even when there is no round, so the rows empty out once the round ends. The pointer
    // lets this const method update the child model.
    m_finalRows->setRound(round, m_locale);
    if (!round) {
        return;
    }
    // The cast relies on `FinalStage` listing its enumerators in the same order as
    // `FinalRoundState::Stage`; `finalStageName` casts back the same way.
    view.finalStage = static_cast<FinalStage>(round->stage);
    view.finalCategory = shownText(round->round.category);
    view.finalClue = shownText(round->round.clue);
    view.finalAnswer = shownText(round->round.answer);
    view.canFinishFinalRound = round->allJudged();
}

void JeopardyControlModel::updateKeys()
{
    if (KeyActionRegistry* keys = services()->keys()) {
        // Space and W do anything only while a buzz is pending on the clue panel. On the Daily
        // Double or final-round panels they stay inert.
        keys->setEnabled(QLatin1String(kCorrectKey), this, m_view.buzzerShown && m_view.panel == Panel::cluePanel);
        keys->setEnabled(QLatin1String(kWrongKey), this, m_view.buzzerShown && m_view.panel == Panel::cluePanel);
    }
}

void JeopardyControlModel::setShowEndGameConfirm(bool shown)
{
    // Emits only on a real change, so repeated requests or closes are silent.
    if (m_showEndGameConfirm == shown) {
        return;
    }
    m_showEndGameConfirm = shown;
    Q_EMIT showEndGameConfirmChanged();
}

void JeopardyControlModel::toggleMute()
{
    if (services()) {
        services()->network().toggleMute();
    }
}

void JeopardyControlModel::requestEndGame()
{
    setShowEndGameConfirm(true);
}

void JeopardyControlModel::closeEndGame()
{
    setShowEndGameConfirm(false);
}

void JeopardyControlModel::confirmEndGame()
{
    setShowEndGameConfirm(false);
    if (services()) {
        services()->game().endGame();
    }
}

void JeopardyControlModel::pickClue(int categoryIndex, int row)
{
    if (services()) {
        services()->game().pickClue(categoryIndex, row);
    }
}

void JeopardyControlModel::moveCursor(int columns, int rows)
{
    // With no open tile there is no cursor, and the arrow keys do nothing.
    if (m_cursor) {
        setCursor(BoardCursor::step(m_openTiles, *m_cursor, columns, rows));
    }
}

void JeopardyControlModel::setCursor(std::optional<BoardCursor::Cell> cursor)
{
    // Signals only when the cell actually changes, which keeps each refresh from re-emitting
    // `cursorChanged`.
    if (cursor == m_cursor) {
        return;
    }
    m_cursor = cursor;
    Q_EMIT cursorChanged();
}

void JeopardyControlModel::markCorrect()
{
    // Uses the buzzer state from the last refresh, so a key press with nobody buzzed in is
    // ignored.
    if (services() && m_view.buzzerShown) {
        services()->game().judgeBuzz(true);
    }
}

void JeopardyControlModel::markWrong()
{
    if (services() && m_view.buzzerShown) {
        services()->game().judgeBuzz(false);
    }
}

void JeopardyControlModel::skipClue()
{
    if (services() && !m_view.buzzerShown) {
        services()->game().closeClue();
    }
}

void JeopardyControlModel::chooseFinder(int index)
{
    if (!services()) {
        return;
    }
    const QList<Student>& students = services()->network().approvedStudentRecords();
    // Maps the picker index back through the same approved-student list `refresh` used. Example:
    // index 2 picks `students[1]`. Indices below 0 or past the list are ignored.
    if (index == 0) {
        services()->game().setDailyDoubleContenderId(std::nullopt);
    } else if (index > 0 && index <= students.size()) {
        services()->game().setDailyDoubleContenderId(students[index - 1].id);
    }
}

bool JeopardyControlModel::commitWager(const QString& text)
{
    const std::optional<qint64> wager = parsedWager(text, m_locale);
    // A field that lets go of its focus as its panel goes away writes nothing once the Daily Double is settled.
    if (!services() || !wager || !services()->game().pendingDailyDouble()) {
        return false;
    }
    services()->game().setDailyDoubleWager(*wager);
    return true;
}

void JeopardyControlModel::stepWager(qint64 value)
{
    if (services()) {
        // Writes the value as given, with no parse and no check for a pending Daily Double.
        services()->game().setDailyDoubleWager(value);
    }
}

void JeopardyControlModel::revealDailyDouble()
{
    if (services()) {
        services()->game().revealDailyDouble();
    }
}

void JeopardyControlModel::commitWagerAndReveal(const QString& text)
{
    // Only while the wager section shows: with no finder the field is gone and its text means nothing.
    if (m_view.hasFinder) {
        commitWager(text);
    }
    // The reveal happens even when the typed text did not parse and `commitWager` wrote nothing.
    revealDailyDouble();
}

void JeopardyControlModel::putBack()
{
    if (services()) {
        services()->game().cancelDailyDouble();
    }
}

bool JeopardyControlModel::commitFinalWager(int row, const QString& text)
{
    // Row numbers are resolved through the rows model, so they follow the current contender order.
    // A row outside the list returns false.
    const std::optional<QString> contender = m_finalRows->contenderAt(row);
    const std::optional<qint64> wager = parsedWager(text, m_locale);
    if (!services() || !contender || !wager) {
        return false;
    }
    services()->game().setFinalWager(*contender, *wager);
    return true;
}

void JeopardyControlModel::showFinalClue()
{
    if (services()) {
        services()->game().showFinalClue();
    }
}

void JeopardyControlModel::showFinalAnswer()
{
    if (services()) {
        services()->game().showFinalAnswer();
    }
}

void JeopardyControlModel::judgeFinal(int row, bool correct)
{
    const std::optional<QString> contender = m_finalRows->contenderAt(row);
    // A row outside the list is ignored.
    if (services() && contender) {
        services()->game().judgeFinalAnswer(*contender, correct);
    }
}

void JeopardyControlModel::finishFinalRound()
{
    if (services()) {
        services()->game().finishFinalRound();
    }
}

void JeopardyControlModel::skipFinalRound()
{
    if (services()) {
        services()->game().skipFinalRound();
    }
}

} // namespace tallyhoop
