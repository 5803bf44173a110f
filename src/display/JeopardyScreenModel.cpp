/*
 * Turns the game engine's Jeopardy state into properties for the projector view. attach subscribes
 * to the engine's notices, then runs every update method once so the model matches the engine
 * before any notice arrives. Each update method reads the engine afresh, compares the result with
 * its cached fields, and emits its own signal only when something differs. screenFor picks the
 * screen to show, and updateBoard fills the header and cell list models. gridFor turns the view
 * size, the column and row counts and the bottom reserve into tile and text sizes, and the view's
 * setters feed it new sizes.
 */
#include "display/JeopardyScreenModel.h"

#include "app/TeamColors.h"
#include "model/ShownText.h"
#include "model/TextRules.h"
#include "ui/Theme.h"

#include <algorithm>

namespace tallyhoop {

namespace {

// The header row takes 12% of the window height. Header text grows with column width up to 22, and
// value text grows with cell height up to 36 (see gridFor).
constexpr double kHeaderFraction = 0.12;
constexpr double kHeaderTextCap = 22;
constexpr double kHeaderTextPerColumn = 0.14;
constexpr double kValueTextCap = 36;
constexpr double kValueTextPerRow = 0.4;

// A missing image path becomes an empty key, so the comparisons in updateClue and updateFinalRound
// treat "no picture" as one value.
QString pictureKeyOf(const std::optional<QString>& path)
{
    return path.value_or(QString());
}

} // namespace

// Both list models are children of this object and are freed with it. Their role names give the
// order of the values in each row's QVariantList built in updateBoard.
JeopardyScreenModel::JeopardyScreenModel(QObject* parent)
    : DisplayViewModel(parent), m_headers(new RowListModel({"name", "tint"}, this)),
      m_cells(new RowListModel({"kind", "points"}, this))
{}

JeopardyScreenModel::Screen JeopardyScreenModel::screenFor(bool dailyDoublePending, bool finalRound, bool clueOpen,
                                                           const std::optional<JeopardyBoard>& board)
{
    // The order of these checks matters: a pending daily double shows its announcement even if a
    // clue is also open, and a final round hides any board.
    if (dailyDoublePending) {
        return Screen::dailyDouble;
    }
    if (finalRound) {
        return Screen::finalRound;
    }
    if (clueOpen) {
        return Screen::clue;
    }
    if (!board) {
        return Screen::noBoard;
    }
    // A board with no categories gets its own notice instead of an empty grid.
    return board->categories.isEmpty() ? Screen::noCategories : Screen::board;
}

QString JeopardyScreenModel::screenNameFor(Screen screen)
{
    switch (screen) {
    case Screen::board:
        return QStringLiteral("board");
    case Screen::clue:
        return QStringLiteral("clue");
    case Screen::dailyDouble:
        return QStringLiteral("dailyDouble");
    case Screen::finalRound:
        return QStringLiteral("finalRound");
    case Screen::noBoard:
        return QStringLiteral("noBoard");
    case Screen::noCategories:
        return QStringLiteral("noCategories");
    }
    // Reached only by a value outside the enum; it gives the function a return on every path.
    return {};
}

JeopardyScreenModel::Grid JeopardyScreenModel::gridFor(QSizeF window, int columns, int rows, double bottomReserve)
{
    Grid grid;
    // With no columns or no rows, the grid stays all zeros and nothing is divided by zero.
    // updateBoard passes zero columns when there is no board.
    if (columns < 1 || rows < 1) {
        return grid;
    }
    // There are columns + 1 gaps across and rows + 2 gaps down, counting the header. Example:
    // window 1000×600, 5×5, reserve 60 gives columnWidth (1000−36)/5 = 192.8, header 72, and
    // cellHeight (600−72−42−60)/5 = 85.2. Header text is then min(22, 26.99) = 22 and value text
    // is min(36, 34.08) = 34.08.
    grid.columnWidth = std::max(0.0, (window.width() - kGap * (columns + 1)) / columns);
    grid.headerHeight = kHeaderFraction * window.height();
    // A negative reserve counts as zero. A window too small for the gaps yields zero, not negative
    // sizes.
    grid.cellHeight =
        std::max(0.0, (window.height() - grid.headerHeight - kGap * (rows + 2) - std::max(0.0, bottomReserve)) / rows);
    grid.headerTextSize = std::min(kHeaderTextCap, kHeaderTextPerColumn * grid.columnWidth);
    grid.valueTextSize = std::min(kValueTextCap, kValueTextPerRow * grid.cellHeight);
    return grid;
}

JeopardyScreenModel::CellKind JeopardyScreenModel::cellKind(const std::optional<JeopardyClue>& clue)
{
    if (!clue) {
        return CellKind::slot;
    }
    // An answered clue never shows its value, whatever its points.
    return clue->answered ? CellKind::answered : CellKind::value;
}

double JeopardyScreenModel::clueTextFraction(const QString& text)
{
    // Example: a clue of 120 characters falls in the middle band, 0.056. On a window 1080 high,
    // its text size is about 60.5.
    const qsizetype characters = graphemeCount(text);
    if (characters <= 80) {
        return 0.07;
    }
    return characters <= 150 ? 0.056 : 0.044;
}

// A longer clue is drawn smaller, and wraps over as many lines as it needs.
double JeopardyScreenModel::clueTextSize() const
{
    // Depends only on the view height, which is why setViewHeight also emits clueChanged.
    return clueTextFraction(m_clueText) * viewHeight();
}

double JeopardyScreenModel::finalClueTextSize() const
{
    // Same bands as the open clue, scaled by 0.8. A short final clue on a window 1000 high gets
    // 0.07 × 0.8 × 1000 = 56.
    return clueTextFraction(m_finalClue) * kFinalClueFactor * viewHeight();
}

std::optional<qint64> JeopardyScreenModel::countdownSeconds(const std::optional<int>& limit, qint64 remaining)
{
    // Without a per-question limit, the countdown stays hidden even while the engine reports time
    // left. A count of zero or below also hides it, so "0" is never shown.
    if (!limit || remaining <= 0) {
        return std::nullopt;
    }
    return remaining;
}

QString JeopardyScreenModel::finalStageName(FinalRoundState::Stage stage)
{
    return finalRoundStageRawValue(stage);
}

void JeopardyScreenModel::setViewWidth(double width)
{
    // Width affects only the grid, not the clue text sizes, so only geometry is recomputed.
    if (width != m_viewSize.width()) {
        m_viewSize.setWidth(width);
        updateGeometry();
    }
}

void JeopardyScreenModel::setViewHeight(double height)
{
    if (height != m_viewSize.height()) {
        m_viewSize.setHeight(height);
        updateGeometry();
        // Clue and final-clue text sizes scale with height, so their notices fire for bindings to
        // re-read them.
        Q_EMIT clueChanged();
        Q_EMIT finalRoundChanged();
    }
}

void JeopardyScreenModel::setBottomReserve(double reserve)
{
    if (reserve != m_bottomReserve) {
        m_bottomReserve = reserve;
        updateGeometry();
    }
}

void JeopardyScreenModel::attach()
{
    GameManager& game = services()->game();
    // Each engine notice refreshes the screen choice first, then the part it concerns. The
    // category notice alone touches only the clue header.
    track(connect(&game, &GameManager::pendingDailyDoubleChanged, this, [this] {
        updateScreen();
        updateDailyDouble();
    }));
    track(connect(&game, &GameManager::finalRoundChanged, this, [this] {
        updateScreen();
        updateFinalRound();
    }));
    track(connect(&game, &GameManager::activeJeopardyClueChanged, this, [this] {
        updateScreen();
        updateClue();
    }));
    track(connect(&game, &GameManager::activeJeopardyCategoryChanged, this, &JeopardyScreenModel::updateClue));
    track(connect(&game, &GameManager::activeJeopardyBoardChanged, this, [this] {
        updateScreen();
        updateBoard();
    }));
    track(connect(&game, &GameManager::activeBuzzerNameChanged, this, &JeopardyScreenModel::updateBuzzer));
    // The countdown depends on both the remaining time and the limit, so both notices refresh it.
    track(connect(&game, &GameManager::timerSecondsRemainingChanged, this, &JeopardyScreenModel::updateCountdown));
    track(connect(&game, &GameManager::timingRulesChanged, this, &JeopardyScreenModel::updateCountdown));
    // Runs every update once so the properties reflect the engine's state at attach time, not only
    // after the next notice.
    updateScreen();
    updateBoard();
    updateClue();
    updateBuzzer();
    updateCountdown();
    updateDailyDouble();
    updateFinalRound();
}

void JeopardyScreenModel::updateScreen()
{
    const GameManager& game = services()->game();
    const Screen screen = screenFor(game.pendingDailyDouble().has_value(), game.finalRound().has_value(),
                                    game.activeJeopardyClue().has_value(), game.activeJeopardyBoard());
    if (screen != m_screen) {
        m_screen = screen;
        Q_EMIT screenChanged();
    }
}

void JeopardyScreenModel::updateBoard()
{
    const auto& board = services()->game().activeJeopardyBoard();
    // Without a board, there are zero columns and one row. One row matches the field's initial
    // value, so a missing board emits boardChanged only when the column count differs.
    const int columns = board ? int(board->categories.size()) : 0;
    const int rows = board ? board->rowCount() : 1;
    QList<QVariantList> headers;
    QList<QVariantList> cells;
    const auto& palette = teamColors();
    for (int i = 0; i < columns; ++i) {
        // Header tints cycle through the team palette. With a six-colour palette, column index 6
        // takes the first colour again.
        headers.append(QVariantList{shownText(board->categories.at(i).name), palette[size_t(i) % palette.size()]});
    }
    // Cells are appended row by row, so the view lays out columnCount per row. A position without
    // a clue still gets a slot entry, which keeps that layout.
    for (int row = 0; row < rows && columns > 0; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto clue = board->clue(column, row);
            const CellKind kind = cellKind(clue);
            const QString kindName = kind == CellKind::slot       ? QStringLiteral("slot")
                                     : kind == CellKind::answered ? QStringLiteral("answered")
                                                                  : QStringLiteral("value");
            // Only the value branch reads clue->points. Slot and answered cells carry an empty
            // points string.
            cells.append(QVariantList{kindName, kind == CellKind::value ? QString::number(clue->points) : QString()});
        }
    }
    // Both lists are rebuilt in full on every board notice.
    m_headers->setRows(std::move(headers));
    m_cells->setRows(std::move(cells));
    // The grid depends only on these counts among board data, so it is recomputed only when they
    // change.
    if (columns != m_columnCount || rows != m_rowCount) {
        m_columnCount = columns;
        m_rowCount = rows;
        Q_EMIT boardChanged();
        updateGeometry();
    }
}

void JeopardyScreenModel::updateGeometry()
{
    m_grid = gridFor(m_viewSize, m_columnCount, m_rowCount, m_bottomReserve);
    // Emitted unconditionally. The same signal also notifies viewWidth, viewHeight and
    // bottomReserve.
    Q_EMIT geometryChanged();
}

void JeopardyScreenModel::updateClue()
{
    const GameManager& game = services()->game();
    const auto& clue = game.activeJeopardyClue();
    const auto& category = game.activeJeopardyCategory();
    // Needs both the category and the clue. Example: category "History" with a 400-point clue
    // gives "History — 400".
    QString header =
        clue && category ? shownText(*category) + QStringLiteral(" — ") + QString::number(clue->points) : QString();
    QString text = clue ? shownText(clue->text) : QString();
    QString picture = clue ? pictureKeyOf(clue->imagePath) : QString();
    // All three fields are replaced together, with one notice, if any of them differs.
    if (header != m_clueHeader || text != m_clueText || picture != m_cluePictureKey) {
        m_clueHeader = std::move(header);
        m_clueText = std::move(text);
        m_cluePictureKey = std::move(picture);
        Q_EMIT clueChanged();
    }
}

void JeopardyScreenModel::updateBuzzer()
{
    QString name = services()->game().activeBuzzerName().value_or(QString());
    if (name != m_buzzerName) {
        m_buzzerName = std::move(name);
        Q_EMIT buzzerChanged();
    }
}

void JeopardyScreenModel::updateCountdown()
{
    const GameManager& game = services()->game();
    const auto seconds = countdownSeconds(game.timingRules().secondsPerQuestion, game.timerSecondsRemaining());
    // The optional comparison fires on a switch between shown and hidden, and on each new second.
    if (seconds != m_countdown) {
        m_countdown = seconds;
        Q_EMIT countdownChanged();
    }
}

void JeopardyScreenModel::updateDailyDouble()
{
    const auto& pending = services()->game().pendingDailyDouble();
    // The daily-double category is used as it is, without shownText.
    QString category = pending ? pending->category : QString();
    if (category != m_dailyDoubleCategory) {
        m_dailyDoubleCategory = std::move(category);
        Q_EMIT dailyDoubleChanged();
    }
}

void JeopardyScreenModel::updateFinalRound()
{
    const auto& round = services()->game().finalRound();
    // Without a final round, every field becomes empty, so leaving the round clears the view with
    // one notice.
    QString stage = round ? finalStageName(round->stage) : QString();
    QString category = round ? shownText(round->round.category) : QString();
    QString clue = round ? shownText(round->round.clue) : QString();
    QString answer = round ? shownText(round->round.answer) : QString();
    QString picture = round ? pictureKeyOf(round->round.imagePath) : QString();
    if (stage != m_finalStage || category != m_finalCategory || clue != m_finalClue || answer != m_finalAnswer ||
        picture != m_finalPictureKey) {
        m_finalStage = std::move(stage);
        m_finalCategory = std::move(category);
        m_finalClue = std::move(clue);
        m_finalAnswer = std::move(answer);
        m_finalPictureKey = std::move(picture);
        Q_EMIT finalRoundChanged();
    }
}

} // namespace tallyhoop
