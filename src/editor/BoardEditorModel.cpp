/*
 * Backs the board editor. It owns a working copy of the board, turns view and inspector requests
 * into edits on it, and keeps grid focus, selection, undo, lint report and autosave in step. Every
 * edit ends in markDirty, which numbers the change, settles the focus, announces a new view
 * revision, and restarts the delayed autosave and lint. Saves carry the board and its change
 * number, so a finished save clears the dirty flag only when it is the latest. Released image
 * files are deleted only after a save covering them succeeds.
 */
#include "editor/BoardEditorModel.h"

#include "app/TeamColors.h"
#include "editor/CardGridKeys.h"
#include "import/DeckExporter.h"
#include "import/DeckPrinter.h"
#include "library/DeckImageStore.h"
#include "library/TemplateFile.h"
#include "model/ShownText.h"
#include "model/StrictJson.h"
#include "support/SaturatingMath.h"
#include "support/UserFacingError.h"
#include "ui/DialogSavePanel.h"

#include <QFileInfo>
#include <QLocale>
#include <QPoint>
#include <QUrl>

#include <algorithm>

namespace tallyhoop {

using json::parseUuid;
using json::uuidText;

namespace {

const QString kUntitled = QStringLiteral("Untitled");

QString displayName(const QString& name)
{
    return name.isEmpty() ? kUntitled : shownText(name);
}

bool isWritten(const JeopardyClue& clue)
{
    return !clue.isBlank();
}

int severityOf(const DeckHealthReport& report, const QUuid& id)
{
    const QList<DeckIssue> issues = report.issuesForQuestion(id);
    // Only the first listed issue's severity is shown for an item; -1 means it has no issues.
    return issues.isEmpty() ? -1 : static_cast<int>(issues.constFirst().severity);
}

std::optional<QUuid> idFrom(const QString& text)
{
    return parseUuid(text);
}

// Where the grid item with this key stands: x its index in the line, y the line.
std::optional<QPoint> placeInGrid(const QList<QStringList>& lines, const QString& key)
{
    // Lines are scanned from the top and the first match is returned; nullopt when the key names
    // no grid item.
    for (int line = 0; line < lines.size(); ++line) {
        const qsizetype index = lines.at(line).indexOf(key);
        if (index >= 0)
            return QPoint(static_cast<int>(index), line);
    }
    return std::nullopt;
}

} // namespace

QString BoardEditorModel::Selection::key() const
{
    // A clue or column key is its prefix followed by the id's text. The final round has no id, so
    // its key is just "final".
    switch (kind) {
    case Kind::clue:
        return QStringLiteral("clue:") + uuidText(id);
    case Kind::category:
        return QStringLiteral("category:") + uuidText(id);
    case Kind::finalRound:
        break;
    }
    return QStringLiteral("final");
}

std::optional<BoardEditorModel::Selection> BoardEditorModel::Selection::fromKey(const QString& key)
{
    // Parses what key() writes. Any other prefix, "missing" among them, gives nullopt, so only
    // clue, column and final-round keys become selections.
    if (key == QLatin1String("final"))
        return finalRound();
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const std::optional<QUuid> id = parseUuid(QStringView(key).mid(colon + 1));
    if (!id)
        return std::nullopt;
    const QStringView kind = QStringView(key).left(colon);
    if (kind == QLatin1String("clue"))
        return clue(*id);
    if (kind == QLatin1String("category"))
        return category(*id);
    return std::nullopt;
}

BoardEditorModel::BoardEditorModel(LibraryServices& services, JeopardyBoard board, QObject* parent)
    : QObject(parent), m_services(services), m_board(std::move(board)), m_health(new DeckHealthModel(this))
{
    // The health panel's jump to an issue selects that item and closes the panel. Its square-up
    // and level-points requests run the board-wide edits here, each of which marks the board
    // dirty.
    m_health->setNoun(QStringLiteral("board"));
    m_health->setProperty("offersSquareUpBoard", true);
    m_health->setProperty("offersLevelRowPoints", true);
    connect(m_health, &DeckHealthModel::selectQuestion, this, [this](const QString& id) {
        focusIssue(id);
        setShowingHealth(false);
    });
    connect(m_health, &DeckHealthModel::squareUpBoard, this, &BoardEditorModel::squareUpBoard);
    connect(m_health, &DeckHealthModel::levelRowPoints, this, &BoardEditorModel::levelRowPoints);

    // Opening: the lint at once, and the first column's first clue selected when there is one.
    setReport(DeckHealthReport::forBoard(m_board));
    if (!m_board.categories.isEmpty() && !m_board.categories.constFirst().clues.isEmpty())
        m_selection = Selection::clue(m_board.categories.constFirst().clues.constFirst().id);
    // A board counts as blank only with no final round and no clue that has content. This is
    // judged once, at opening.
    m_isBlankBoard =
        !m_board.finalRound &&
        std::none_of(m_board.categories.cbegin(), m_board.categories.cend(), [](const JeopardyCategory& c) {
            return std::any_of(c.clues.cbegin(), c.clues.cend(), isWritten);
        });
    // The grid's keys start on the selection, or on its first item.
    setGridFocus(m_selection ? m_selection->key() : gridLines().constFirst().constFirst());
}

BoardEditorModel::~BoardEditorModel()
{
    // The lint callback captures this, so it is cancelled before the object goes.
    m_validationTask.cancel();
    if (m_saveTask.isPending()) {
        // The teacher's last keystrokes still reach the library; nobody is left to hear how the save went.
        m_saveTask.cancel();
        m_services.library().saveBoard(m_board);
    }
}

// ---- state shown by the views

void BoardEditorModel::setBoardName(const QString& name)
{
    // Setters ignore an unchanged value, so a view echoing back the current text does not mark the
    // board dirty or restart the autosave.
    if (name == m_board.name)
        return;
    m_board.name = name;
    markDirty();
}

QString BoardEditorModel::finalTileCategory() const
{
    if (!m_board.finalRound || m_board.finalRound->category.isEmpty())
        return QStringLiteral("No category yet");
    return m_board.finalRound->category;
}

int BoardEditorModel::finalSeverity() const
{
    return m_board.finalRound ? severityOf(m_report, m_board.finalRound->id) : -1;
}

QString BoardEditorModel::saveStatusText() const
{
    // An error outranks the dirty state: a failed save reads "Not saved" even while newer changes
    // wait.
    if (m_saveError)
        return QStringLiteral("Not saved");
    return m_isDirty ? QStringLiteral("Saving…") : QStringLiteral("Saved");
}

QString BoardEditorModel::saveStatusSymbol() const
{
    if (m_saveError)
        return QStringLiteral("exclamationmark.triangle.fill");
    return m_isDirty ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("checkmark.circle");
}

void BoardEditorModel::setShowingHealth(bool showing)
{
    if (showing == m_showingHealth)
        return;
    m_showingHealth = showing;
    Q_EMIT showingHealthChanged();
}

QString BoardEditorModel::useBoardHelp() const
{
    return canUseBoard() ? QStringLiteral("Select this board for the game")
                         : QStringLiteral("Fix the highlighted problems first");
}

QString BoardEditorModel::undoMessage() const
{
    if (!m_undoable)
        return {};
    // Row numbers are shown from one: a deleted row with index 2 reads "Row 3 deleted."
    return std::visit(
        [](const auto& edit) -> QString {
            using Edit = std::decay_t<decltype(edit)>;
            if constexpr (std::is_same_v<Edit, ClearedClue>)
                return QStringLiteral("Clue cleared.");
            else if constexpr (std::is_same_v<Edit, DeletedCategory>)
                return QStringLiteral("“%1” column deleted.").arg(displayName(edit.category.name));
            else if constexpr (std::is_same_v<Edit, DeletedRow>)
                return QStringLiteral("Row %1 deleted.").arg(edit.index + 1);
            else
                return QStringLiteral("Final Jeopardy removed.");
        },
        *m_undoable);
}

QString BoardEditorModel::confirmDeleteMessage() const
{
    if (!m_confirmDeleteCategory)
        return {};
    // Only clues with content count. %3 adds the plural s unless exactly one was written.
    const auto written =
        std::count_if(m_confirmDeleteCategory->clues.cbegin(), m_confirmDeleteCategory->clues.cend(), isWritten);
    // One call fills every placeholder: a "%2" in the teacher's column name stays text.
    return QStringLiteral("“%1” has %2 clue%3 written in it. You can undo this straight afterwards.")
        .arg(displayName(m_confirmDeleteCategory->name), QString::number(written),
             written == 1 ? QString() : QStringLiteral("s"));
}

void BoardEditorModel::setAddingCategory(bool adding)
{
    if (adding == m_addingCategory)
        return;
    m_addingCategory = adding;
    Q_EMIT addCategoryChanged();
}

void BoardEditorModel::setNewCategoryName(const QString& name)
{
    if (name == m_newCategoryName)
        return;
    m_newCategoryName = name;
    Q_EMIT addCategoryChanged();
}

void BoardEditorModel::setDialogSavePanel(DialogSavePanel* panel)
{
    if (panel == m_dialogSavePanel)
        return;
    m_dialogSavePanel = panel;
    // The dialog panel also becomes m_savePanel, the panel that export and print use.
    m_savePanel = panel;
    Q_EMIT savePanelChanged();
}

QString BoardEditorModel::summaryFor(const JeopardyBoard& board)
{
    // Columns and blanks are counted here; the clue total comes from the board. The blank part is
    // left out when there are none, giving a summary such as "6 categories · 30 clues".
    const int columns = static_cast<int>(board.categories.size());
    int blank = 0;
    for (const JeopardyCategory& category : board.categories)
        blank += static_cast<int>(std::count_if(category.clues.cbegin(), category.clues.cend(),
                                                [](const JeopardyClue& clue) { return clue.isBlank(); }));
    QStringList parts{QStringLiteral("%1 %2").arg(columns).arg(columns == 1 ? QStringLiteral("category")
                                                                            : QStringLiteral("categories")),
                      QStringLiteral("%1 clues").arg(board.clueCount())};
    if (blank > 0)
        parts.append(QStringLiteral("%1 blank").arg(blank));
    return parts.join(QStringLiteral(" · "));
}

QString BoardEditorModel::trimmedCategoryName(const QString& name)
{
    // Only spaces and tabs are trimmed, unlike QString::trimmed: " a\n " gives "a\n".
    auto isSpaceOrTab = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isSpaceOrTab(name.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

// ---- the grid's reading side

QVariantMap BoardEditorModel::columnAt(int column, int) const
{
    // The unnamed last argument is not read. An out-of-range column answers exists = false instead
    // of failing.
    if (column < 0 || column >= categoryCount())
        return {{QStringLiteral("exists"), false}};
    const JeopardyCategory& category = m_board.categories.at(column);
    const QString name = category.name;
    return {
        {QStringLiteral("exists"), true},
        {QStringLiteral("id"), uuidText(category.id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("displayName"), displayName(name)},
        {QStringLiteral("hasName"), !name.isEmpty()},
        {QStringLiteral("color"), teamColor(column)},
        {QStringLiteral("severity"), severityOf(m_report, category.id)},
        {QStringLiteral("selected"), m_selection == Selection::category(category.id)},
        {QStringLiteral("scrollKey"), Selection::category(category.id).key()},
        {QStringLiteral("gridKey"), Selection::category(category.id).key()},
        {QStringLiteral("canMoveLeft"), column > 0},
        {QStringLiteral("canMoveRight"), column < categoryCount() - 1},
        {QStringLiteral("accessibleName"),
         QStringLiteral("Column %1, %2")
             .arg(QString::number(column + 1), name.isEmpty() ? QStringLiteral("untitled") : name)},
    };
}

QVariantMap BoardEditorModel::cellAt(int column, int row, int) const
{
    const std::optional<JeopardyClue> clue = m_board.clue(column, row);
    const QString objectName = boardEditorCellID(column, row);
    if (!clue) {
        // A missing tile is a row that this column's clues do not reach. Its grid key names the
        // column and row, since there is no clue id; an out-of-range column gets an empty key.
        const QString name = column >= 0 && column < categoryCount() ? m_board.categories.at(column).name : kUntitled;
        return {
            {QStringLiteral("exists"), false},
            {QStringLiteral("objectName"), objectName},
            {QStringLiteral("gridKey"), column >= 0 && column < categoryCount()
                                            ? missingTileKey(m_board.categories.at(column).id, row)
                                            : QString()},
            {QStringLiteral("accessibleName"),
             QStringLiteral("Missing tile in %1, row %2").arg(name, QString::number(row + 1))},
        };
    }
    return {
        {QStringLiteral("exists"), true},
        {QStringLiteral("id"), uuidText(clue->id)},
        {QStringLiteral("text"), shownText(clue->text)},
        {QStringLiteral("dailyDouble"), clue->isDailyDouble},
        {QStringLiteral("hasImage"), clue->imagePath.has_value()},
        {QStringLiteral("blank"), clue->isBlank()},
        {QStringLiteral("severity"), severityOf(m_report, clue->id)},
        {QStringLiteral("selected"), m_selection == Selection::clue(clue->id)},
        {QStringLiteral("scrollKey"), Selection::clue(clue->id).key()},
        {QStringLiteral("gridKey"), Selection::clue(clue->id).key()},
        {QStringLiteral("objectName"), objectName},
        {QStringLiteral("accessibleName"), tileAccessibilityLabel(column, row)},
    };
}

QString BoardEditorModel::tileAccessibilityLabel(int column, int row) const
{
    const QString name = column >= 0 && column < categoryCount() ? m_board.categories.at(column).name : kUntitled;
    const std::optional<JeopardyClue> clue = m_board.clue(column, row);
    if (!clue)
        return {};
    // One arg() call: a name the teacher typed with "%1" in it must not take the points' place.
    QStringList parts{QStringLiteral("%1, %2 points").arg(name, QString::number(clue->points)),
                      clue->isBlank() ? QStringLiteral("empty") : clue->text};
    if (clue->isDailyDouble)
        parts.append(QStringLiteral("Daily Double"));
    return parts.join(QStringLiteral(", "));
}

qint64 BoardEditorModel::rowPoints(int row) const
{
    // An even row shows its one value. An uneven row shows the first column's clue in that row,
    // and a row that no column reaches shows 0.
    if (const std::optional<qint64> uniform = m_board.uniformRowValue(row))
        return *uniform;
    for (const JeopardyCategory& category : m_board.categories)
        if (row >= 0 && row < category.clues.size())
            return category.clues.at(row).points;
    return 0;
}

QString BoardEditorModel::rowPointsText(int row, int) const
{
    // Formatted with the current locale's digit grouping, for example 1,500 in an English locale.
    return QLocale().toString(rowPoints(row));
}

bool BoardEditorModel::rowIsUneven(int row, int) const
{
    return !m_board.uniformRowValue(row).has_value();
}

QVariantMap BoardEditorModel::pane() const
{
    auto issuesFor = [this](const QUuid& id) {
        QVariantList issues;
        for (const DeckIssue& issue : m_report.issuesForQuestion(id))
            issues.append(QVariantMap{{QStringLiteral("severity"), static_cast<int>(issue.severity)},
                                      {QStringLiteral("message"), issue.message},
                                      {QStringLiteral("hint"), issue.hint.value_or(QString())}});
        return issues;
    };
    auto imageFields = [](QVariantMap& pane, const std::optional<QString>& path) {
        pane.insert(QStringLiteral("hasImage"), path.has_value());
        pane.insert(QStringLiteral("imagePath"), path.value_or(QString()));
        // imageExists checks the resolved file on disk, so a picture deleted outside the app shows
        // as missing while hasImage stays true.
        pane.insert(QStringLiteral("imageExists"), path && QFileInfo(DeckImageStore::resolvedPath(*path)).isFile());
    };
    const QVariantMap nothing{{QStringLiteral("kind"), QStringLiteral("none")}};
    if (!m_selection)
        return nothing;
    switch (m_selection->kind) {
    case Selection::Kind::clue: {
        const std::optional<BoardPosition> at = m_board.position(m_selection->id);
        // A selected clue that has since gone with its row or column shows no pane.
        if (!at)
            return nothing;
        const JeopardyCategory& category = m_board.categories.at(at->categoryIndex);
        const JeopardyClue& clue = category.clues.at(at->row);
        // Feeds the row note. Example: a second row worth 400 everywhere reads "Row 2 is worth 400
        // in every column…"; an uneven row says "different amounts" instead of a number.
        const std::optional<qint64> uniform = m_board.uniformRowValue(at->row);
        QVariantMap pane{
            {QStringLiteral("kind"), QStringLiteral("clue")},
            {QStringLiteral("id"), uuidText(clue.id)},
            {QStringLiteral("target"), Selection::clue(clue.id).key()},
            {QStringLiteral("header"), displayName(category.name)},
            {QStringLiteral("points"), QStringLiteral("· %1").arg(clue.points)},
            {QStringLiteral("rowNote"),
             QStringLiteral("Row %1 is worth %2 in every column. Change it in the grid's left column.")
                 .arg(at->row + 1)
                 .arg(uniform ? QString::number(*uniform) : QStringLiteral("different amounts"))},
            {QStringLiteral("dailyDouble"), clue.isDailyDouble},
            {QStringLiteral("text"), clue.text},
            {QStringLiteral("answer"), clue.answer},
            {QStringLiteral("canClear"), !clue.isBlank()},
            {QStringLiteral("clearLabel"), QStringLiteral("Clear the %1 point clue").arg(clue.points)},
            {QStringLiteral("issues"), issuesFor(clue.id)},
        };
        imageFields(pane, clue.imagePath);
        return pane;
    }
    case Selection::Kind::category: {
        const int index = categoryIndex(m_selection->id);
        if (index < 0)
            return nothing;
        const JeopardyCategory& category = m_board.categories.at(index);
        return {
            {QStringLiteral("kind"), QStringLiteral("category")},
            {QStringLiteral("id"), uuidText(category.id)},
            {QStringLiteral("index"), index},
            {QStringLiteral("title"), QStringLiteral("Column %1").arg(index + 1)},
            {QStringLiteral("name"), category.name},
            {QStringLiteral("canMoveLeft"), index > 0},
            {QStringLiteral("canMoveRight"), index < categoryCount() - 1},
            {QStringLiteral("moveLeftLabel"), QStringLiteral("Move %1 column left").arg(category.name)},
            {QStringLiteral("moveRightLabel"), QStringLiteral("Move %1 column right").arg(category.name)},
            {QStringLiteral("deleteLabel"), QStringLiteral("Delete the %1 category").arg(category.name)},
            {QStringLiteral("issues"), issuesFor(category.id)},
        };
    }
    case Selection::Kind::finalRound:
        break;
    }
    // The final round is selected but may have been removed, which gives an "empty" pane, not
    // "none".
    if (!m_board.finalRound)
        return {{QStringLiteral("kind"), QStringLiteral("empty")}};
    const JeopardyFinalRound& finalRound = *m_board.finalRound;
    QVariantMap pane{
        {QStringLiteral("kind"), QStringLiteral("final")},
        {QStringLiteral("id"), uuidText(finalRound.id)},
        {QStringLiteral("target"), Selection::finalRound().key()},
        {QStringLiteral("category"), finalRound.category},
        {QStringLiteral("clue"), finalRound.clue},
        {QStringLiteral("answer"), finalRound.answer},
        {QStringLiteral("issues"), issuesFor(finalRound.id)},
    };
    imageFields(pane, finalRound.imagePath);
    return pane;
}

// ---- selection

void BoardEditorModel::select(const QString& selectionKey)
{
    select(Selection::fromKey(selectionKey));
}

void BoardEditorModel::select(const std::optional<Selection>& selection)
{
    // The grid focus follows any non-null selection, even when the selection itself is unchanged.
    // A null selection leaves the focus where it is.
    if (selection && selection->key() != m_gridFocus)
        setGridFocus(selection->key());
    if (selection == m_selection)
        return;
    m_selection = selection;
    // Every visible change is announced this way: m_revision goes up and viewChanged is emitted.
    ++m_revision;
    Q_EMIT viewChanged();
}

void BoardEditorModel::setSelection(const std::optional<Selection>& selection)
{
    // Unlike select, this announces nothing. Each caller here follows it with markDirty, whose
    // boardEdited bumps the revision and emits viewChanged.
    m_selection = selection;
    if (selection)
        setGridFocus(selection->key());
}

void BoardEditorModel::focusIssue(const QString& id)
{
    const std::optional<QUuid> uuid = idFrom(id);
    if (!uuid)
        return;
    std::optional<Selection> found;
    // The id is tried as a clue, then a column, then the final round. An id matching none is
    // ignored. A match is both selected and made the scroll target.
    if (m_board.position(*uuid))
        found = Selection::clue(*uuid);
    else if (categoryIndex(*uuid) >= 0)
        found = Selection::category(*uuid);
    else if (m_board.finalRound && m_board.finalRound->id == *uuid)
        found = Selection::finalRound();
    if (!found)
        return;
    select(found);
    setScrollTarget(found);
}

void BoardEditorModel::clearScrollTarget()
{
    setScrollTarget(std::nullopt);
}

// ---- the keys in the grid

QString BoardEditorModel::missingTileKey(const QUuid& categoryId, int row)
{
    // Missing tiles have no clue id, so their key joins the column id and the row, as in
    // "missing:<id>:3".
    return QStringLiteral("missing:%1:%2").arg(uuidText(categoryId)).arg(row);
}

QList<QStringList> BoardEditorModel::gridLines() const
{
    QList<QStringList> lines;
    QStringList headers;
    for (const JeopardyCategory& category : m_board.categories)
        headers.append(Selection::category(category.id).key());
    if (showsAddCategoryTile())
        headers.append(kAddCategoryKey);
    lines.append(headers);
    if (!m_board.categories.isEmpty()) {
        for (int row = 0; row < rowCount(); ++row) {
            QStringList line;
            for (const JeopardyCategory& category : m_board.categories)
                line.append(row < category.clues.size() ? Selection::clue(category.clues.at(row).id).key()
                                                        : missingTileKey(category.id, row));
            lines.append(line);
        }
        lines.append({kAddRowKey});
    }
    lines.append({Selection::finalRound().key()});
    return lines;
}

std::optional<BoardEditorModel::GridMove> BoardEditorModel::gridMoveFor(int key, int modifiers)
{
    // The keypad's arrows, Home and End are the same moves.
    const auto held = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    // Ctrl+Home and Ctrl+End jump to the first and last item. Any other key with Ctrl, and any key
    // with another modifier such as Shift, is not a grid move.
    if (held == Qt::ControlModifier) {
        if (key == Qt::Key_Home)
            return GridMove::first;
        if (key == Qt::Key_End)
            return GridMove::last;
        return std::nullopt;
    }
    if (held != Qt::NoModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Left:
        return GridMove::left;
    case Qt::Key_Right:
        return GridMove::right;
    case Qt::Key_Up:
        return GridMove::up;
    case Qt::Key_Down:
        return GridMove::down;
    case Qt::Key_Home:
        return GridMove::lineStart;
    case Qt::Key_End:
        return GridMove::lineEnd;
    default:
        return std::nullopt;
    }
}

bool BoardEditorModel::gridKeyPressed(int key, int modifiers)
{
    const std::optional<GridMove> move = gridMoveFor(key, modifiers);
    if (move)
        moveGridFocus(*move);
    // Returns whether the key was used, so the view can pass other keys on.
    return move.has_value();
}

bool BoardEditorModel::isMenuKey(int key, int modifiers)
{
    return CardGridKeys::isMenuKey(key, modifiers);
}

void BoardEditorModel::moveGridFocus(GridMove move)
{
    // The focused item may have gone with an edit. Settling first makes m_gridLine and m_gridIndex
    // point into the current lines before they move.
    settleGridFocus();
    const QList<QStringList> lines = gridLines();
    const int lastLine = static_cast<int>(lines.size()) - 1;
    int line = m_gridLine;
    int index = m_gridIndex;
    const auto lineLength = [&](int at) { return static_cast<int>(lines.at(at).size()); };
    bool vertical = false;
    switch (move) {
    case GridMove::left:
        index = std::max(0, index - 1);
        break;
    case GridMove::right:
        index = std::min(lineLength(line) - 1, index + 1);
        break;
    case GridMove::up:
    case GridMove::down:
        line = std::clamp(line + (move == GridMove::up ? -1 : 1), 0, lastLine);
        // Up and down aim for the remembered column, clamped to the new line's length. From column
        // 4, the one-item add-row line takes index 0, and moving on down comes back to column 4.
        index = std::min(m_gridColumn, lineLength(line) - 1);
        vertical = true;
        break;
    case GridMove::lineStart:
        index = 0;
        break;
    case GridMove::lineEnd:
        index = lineLength(line) - 1;
        break;
    case GridMove::first:
        line = 0;
        index = 0;
        break;
    case GridMove::last:
        line = lastLine;
        index = lineLength(line) - 1;
        break;
    }
    const QString key = lines.at(line).at(index);
    setGridFocus(key, vertical);
    // Arriving on a clue, a column or the final round shows it in the inspector, as a click on it does.
    const std::optional<Selection> selection = Selection::fromKey(key);
    // The final-round tile shows in the inspector only when a final round exists. Keys that are
    // not selections only move the focus.
    if (selection && (selection->kind != Selection::Kind::finalRound || hasFinalRound()))
        select(selection);
}

void BoardEditorModel::focusGridItem(const QString& key)
{
    setGridFocus(key);
}

void BoardEditorModel::focusRow(int row)
{
    // With no columns there are no tile rows, whatever rowCount says.
    const int rows = categoryCount() > 0 ? rowCount() : 0;
    if (row < 0 || rows == 0)
        return;
    // A row past the end clamps to the last row, and the +1 skips the header line. The focus goes
    // to the row's first clue, else to its first item, a missing tile.
    const QStringList line = gridLines().at(std::min(row, rows - 1) + 1);
    const auto tile = std::find_if(line.cbegin(), line.cend(),
                                   [](const QString& key) { return key.startsWith(QLatin1String("clue:")); });
    setGridFocus(tile != line.cend() ? *tile : line.constFirst());
}

void BoardEditorModel::setGridFocus(const QString& key, bool keepColumn)
{
    const QList<QStringList> lines = gridLines();
    const std::optional<QPoint> place = placeInGrid(lines, key);
    if (!place)
        return; // no item of the grid: the keys stay where they are
    m_gridLine = place->y();
    m_gridIndex = place->x();
    // "Add Row" and the final-round tile stand alone in their lines: passing them keeps the column.
    if (!keepColumn && lines.at(m_gridLine).size() > 1)
        m_gridColumn = m_gridIndex;
    // Line and index are updated even for the same key, since after an edit the same key can stand
    // at a new place. Only a new key emits.
    if (key == m_gridFocus)
        return;
    m_gridFocus = key;
    Q_EMIT gridFocusChanged();
}

void BoardEditorModel::settleGridFocus()
{
    const QList<QStringList> lines = gridLines();
    // The item is still there: find it again so line and index follow wherever edits moved it,
    // keeping the remembered column.
    if (placeInGrid(lines, m_gridFocus)) {
        setGridFocus(m_gridFocus, true);
        return;
    }
    // Gone with its column, its row or its tile: the item now at its place, in the same part of the grid (a header
    // for a header, a tile for a tile).
    const int rows = categoryCount() > 0 ? rowCount() : 0;
    int line = m_gridLine;
    if (m_gridFocus.startsWith(QLatin1String("clue:")) || m_gridFocus.startsWith(QLatin1String("missing:")))
        line = rows > 0 ? std::clamp(line, 1, rows) : 0;
    else if (m_gridFocus.startsWith(QLatin1String("category:")) || m_gridFocus == kAddCategoryKey)
        line = 0;
    line = std::clamp(line, 0, static_cast<int>(lines.size()) - 1);
    const int index = std::clamp(m_gridIndex, 0, static_cast<int>(lines.at(line).size()) - 1);
    setGridFocus(lines.at(line).at(index), true);
}

// ---- the grid's edits

void BoardEditorModel::moveCategory(int from, int to)
{
    const int count = categoryCount();
    // Out-of-range moves and moves onto the same place change nothing and leave the board clean.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Taking the column out first makes `to` its final index: moving 0 to 2 in A B C gives B C A.
    JeopardyCategory moved = m_board.categories.takeAt(from);
    m_board.categories.insert(to, std::move(moved));
    markDirty();
}

BoardEditorModel::DropResult BoardEditorModel::dropOnCategory(const QStringList& texts, int targetIndex)
{
    if (texts.isEmpty())
        return DropResult::refused;
    // Only the first dropped text is read, and it must be the id of a column on this board.
    const std::optional<QUuid> id = parseUuid(texts.constFirst());
    if (!id)
        return DropResult::refused;
    const int source = categoryIndex(*id);
    if (source < 0 || source == targetIndex || targetIndex < 0 || targetIndex >= categoryCount())
        return DropResult::refused;
    moveCategory(source, targetIndex);
    return DropResult::accepted;
}

bool BoardEditorModel::dropCategoryText(const QString& text, int targetIndex)
{
    // A null text counts as no drop and is refused.
    return dropOnCategory(text.isNull() ? QStringList() : QStringList{text}, targetIndex) == DropResult::accepted;
}

void BoardEditorModel::requestDeleteCategory(const QString& categoryId)
{
    const std::optional<QUuid> id = idFrom(categoryId);
    const int index = id ? categoryIndex(*id) : -1;
    if (index < 0)
        return;
    const JeopardyCategory& category = m_board.categories.at(index);
    // A column with any written clue asks for confirmation first. An empty column is deleted at
    // once, though still undoable.
    if (std::any_of(category.clues.cbegin(), category.clues.cend(), isWritten))
        setConfirmDelete(category);
    else
        deleteCategory(categoryId);
}

void BoardEditorModel::deleteCategory(const QString& categoryId)
{
    const std::optional<QUuid> id = idFrom(categoryId);
    const int index = id ? categoryIndex(*id) : -1;
    if (index < 0)
        return;
    recordUndo(DeletedCategory{index, m_board.categories.at(index)});
    // The selection is cleared whatever it was, so it cannot name an item of the deleted column.
    m_selection.reset();
    m_board.categories.removeAt(index);
    // The keys go to the column that took its place, or to the one before it when it was the last.
    setGridFocus(m_board.categories.isEmpty()
                     ? kAddCategoryKey
                     : Selection::category(m_board.categories.at(std::min(index, categoryCount() - 1)).id).key());
    markDirty();
}

void BoardEditorModel::confirmDelete()
{
    if (!m_confirmDeleteCategory)
        return;
    // The pending column is looked up again by its id, so a column that has gone in the meantime
    // is simply not deleted.
    const QString id = uuidText(m_confirmDeleteCategory->id);
    deleteCategory(id);
    setConfirmDelete(std::nullopt);
}

void BoardEditorModel::cancelDelete()
{
    setConfirmDelete(std::nullopt);
}

void BoardEditorModel::commitNewCategory()
{
    const QString name = trimmedCategoryName(m_newCategoryName);
    // A name made only of spaces and tabs adds nothing, and no column is added once there are
    // kMaxCategories.
    if (name.isEmpty() || categoryCount() >= kMaxCategories)
        return;
    m_board.addCategory(name);
    m_newCategoryName.clear();
    m_addingCategory = false;
    Q_EMIT addCategoryChanged();
    // The new column is last on the board; it becomes the selection and takes the keys.
    setSelection(Selection::category(m_board.categories.constLast().id));
    markDirty();
}

void BoardEditorModel::cancelNewCategory()
{
    m_addingCategory = false;
    m_newCategoryName.clear();
    Q_EMIT addCategoryChanged();
    setGridFocus(kAddCategoryKey);
}

void BoardEditorModel::setRowPoints(int row, qint64 points)
{
    if (row < 0)
        return;
    // Columns too short to reach the row are skipped. No undo is recorded for point changes.
    for (JeopardyCategory& category : m_board.categories)
        if (row < category.clues.size())
            category.clues[row].points = points;
    markDirty();
}

bool BoardEditorModel::commitRowPoints(int row, const QString& text)
{
    bool ok = false;
    // Parsed with the current locale, so grouped text such as "1,500" reads in an English locale.
    // Text that does not parse returns false and leaves the points alone.
    const qint64 points = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok)
        return false;
    // Committing the value the row already shows is no change (the field also commits when it merely loses focus).
    const bool unchanged =
        std::all_of(m_board.categories.cbegin(), m_board.categories.cend(), [&](const JeopardyCategory& category) {
            return row >= category.clues.size() || category.clues.at(row).points == points;
        });
    if (!unchanged)
        setRowPoints(row, points);
    // True for any number that parses, whether or not it changed anything.
    return true;
}

void BoardEditorModel::deleteRow(int row)
{
    // removeRow returns what it took out; when it took nothing there is no undo and no save.
    QList<RemovedClue> removed = m_board.removeRow(row);
    if (removed.isEmpty())
        return;
    recordUndo(DeletedRow{row, std::move(removed)});
    m_selection.reset();
    markDirty();
}

void BoardEditorModel::squareUpBoard()
{
    m_board.squareUp();
    markDirty();
}

void BoardEditorModel::toggleDailyDouble(const QString& clueId)
{
    const std::optional<QUuid> id = idFrom(clueId);
    JeopardyClue* clue = id ? clueById(*id) : nullptr;
    if (!clue)
        return;
    // A clue that is already the daily double passes nullopt and clears it. Any other clue passes
    // its own id.
    m_board.setDailyDouble(clue->isDailyDouble ? std::nullopt : std::optional<QUuid>(*id));
    markDirty();
}

void BoardEditorModel::clearClue(const QString& clueId)
{
    const std::optional<QUuid> id = idFrom(clueId);
    const std::optional<BoardPosition> at = id ? m_board.position(*id) : std::nullopt;
    if (!at)
        return;
    JeopardyCategory& category = m_board.categories[at->categoryIndex];
    JeopardyClue& clue = category.clues[at->row];
    // The whole clue is kept for undo before its content is cleared. Id and points stay, so the
    // tile keeps its place and value.
    recordUndo(ClearedClue{category.id, clue.id, clue});
    clue.text.clear();
    clue.answer.clear();
    clue.imagePath.reset();
    clue.isDailyDouble = false;
    markDirty();
}

void BoardEditorModel::addRow()
{
    const qint64 largest = m_board.maxClueValue();
    // Points are typed freely, so the largest may sit at the top of the range.
    const qint64 value = largest < 1 ? kRowStep : saturatingAdd(largest, kRowStep);
    // Without a positive value on the board, the new row starts at one step; otherwise it is the
    // largest value plus one step. Every column gets a blank clue, so the new row is even across
    // all columns.
    for (JeopardyCategory& category : m_board.categories)
        category.clues.append(JeopardyClue::blank(value));
    markDirty();
}

void BoardEditorModel::addFinalRound()
{
    // A fresh id with empty category, clue and answer, and no image.
    m_board.finalRound = JeopardyFinalRound{QUuid::createUuid(), {}, {}, {}, std::nullopt};
    setSelection(Selection::finalRound());
    markDirty();
}

void BoardEditorModel::levelRowPoints(const QString& clueId)
{
    const std::optional<QUuid> id = idFrom(clueId);
    const std::optional<BoardPosition> at = id ? m_board.position(*id) : std::nullopt;
    if (!at)
        return;
    const qint64 points = m_board.categories.at(at->categoryIndex).clues.at(at->row).points;
    for (JeopardyCategory& category : m_board.categories)
        if (at->row < category.clues.size())
            category.clues[at->row].points = points;
    markDirty();
}

// ---- the inspector's edits

void BoardEditorModel::setClueDailyDouble(const QString& clueId, bool on)
{
    const std::optional<QUuid> id = idFrom(clueId);
    if (!id || !clueById(*id))
        return;
    // Turning off passes nullopt, not this clue's id.
    m_board.setDailyDouble(on ? std::optional<QUuid>(*id) : std::nullopt);
    markDirty();
}

void BoardEditorModel::setClueText(const QString& clueId, const QString& text)
{
    const std::optional<QUuid> id = idFrom(clueId);
    JeopardyClue* clue = id ? clueById(*id) : nullptr;
    if (!clue || clue->text == text)
        return;
    clue->text = text;
    markDirty();
}

void BoardEditorModel::setClueAnswer(const QString& clueId, const QString& answer)
{
    const std::optional<QUuid> id = idFrom(clueId);
    JeopardyClue* clue = id ? clueById(*id) : nullptr;
    if (!clue || clue->answer == answer)
        return;
    clue->answer = answer;
    markDirty();
}

void BoardEditorModel::setCategoryName(const QString& categoryId, const QString& name)
{
    const std::optional<QUuid> id = idFrom(categoryId);
    const int index = id ? categoryIndex(*id) : -1;
    if (index < 0 || m_board.categories.at(index).name == name)
        return;
    m_board.categories[index].name = name;
    markDirty();
}

void BoardEditorModel::setFinalCategory(const QString& text)
{
    if (!m_board.finalRound || m_board.finalRound->category == text)
        return;
    m_board.finalRound->category = text;
    markDirty();
}

void BoardEditorModel::setFinalClue(const QString& text)
{
    if (!m_board.finalRound || m_board.finalRound->clue == text)
        return;
    m_board.finalRound->clue = text;
    markDirty();
}

void BoardEditorModel::setFinalAnswer(const QString& text)
{
    if (!m_board.finalRound || m_board.finalRound->answer == text)
        return;
    m_board.finalRound->answer = text;
    markDirty();
}

void BoardEditorModel::removeFinalRound()
{
    if (!m_board.finalRound)
        return;
    recordUndo(RemovedFinalRound{*m_board.finalRound});
    m_board.finalRound.reset();
    m_selection.reset();
    markDirty();
}

void BoardEditorModel::attachImage(const QString& target, const QUrl& file)
{
    if (!imageSlot(target))
        return;
    // A local file goes by its path; any other URL is passed as its text.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QString stored;
    // A failed import is shown as the image error and leaves the slot untouched.
    try {
        stored = DeckImageStore::importImage(path);
    } catch (...) {
        setImageError(describeError(std::current_exception()));
        return;
    }
    // The import ran synchronously, so the slot found before it is still the one to write; look it up again anyway
    // in case the board changed shape under a slow decode.
    std::optional<QString>* slot = imageSlot(target);
    if (!slot) {
        // The target is gone, so the freshly imported copy is released like any replaced image.
        releaseImage(stored);
        return;
    }
    // The old path is released after markDirty, so it is tagged with this edit's change number. It
    // is deleted once a save at or past that change succeeds and the board no longer names it.
    const std::optional<QString> old = *slot;
    *slot = stored;
    markDirty();
    releaseImage(old);
}

void BoardEditorModel::removeImage(const QString& target)
{
    std::optional<QString>* slot = imageSlot(target);
    if (!slot || !slot->has_value())
        return;
    const std::optional<QString> old = *slot;
    slot->reset();
    markDirty();
    releaseImage(old);
}

void BoardEditorModel::clearImageError()
{
    setImageError({});
}

// ---- undo

void BoardEditorModel::applyUndo()
{
    if (!m_undoable)
        return;
    // A copy, since the variant's alternatives are read through get_if while the undo itself is
    // cleared at the end.
    const UndoableEdit edit = *m_undoable;
    if (const auto* cleared = std::get_if<ClearedClue>(&edit)) {
        const int index = categoryIndex(cleared->categoryID);
        if (index >= 0) {
            QList<JeopardyClue>& clues = m_board.categories[index].clues;
            const auto it = std::find_if(clues.begin(), clues.end(),
                                         [&](const JeopardyClue& clue) { return clue.id == cleared->clueID; });
            if (it != clues.end()) {
                *it = cleared->clue;
                setSelection(Selection::clue(cleared->clueID));
            }
        }
    } else if (const auto* deleted = std::get_if<DeletedCategory>(&edit)) {
        // Put back at its old index, or at the end when fewer columns now exist.
        m_board.categories.insert(std::min(deleted->index, categoryCount()), deleted->category);
        setSelection(Selection::category(deleted->category.id));
    } else if (const auto* row = std::get_if<DeletedRow>(&edit)) {
        std::optional<QUuid> firstBack;
        for (const RemovedClue& removed : row->clues) {
            // Clues whose column index is no longer on the board are dropped from the undo.
            if (removed.categoryIndex < 0 || removed.categoryIndex >= categoryCount())
                continue;
            QList<JeopardyClue>& clues = m_board.categories[removed.categoryIndex].clues;
            clues.insert(std::min<qsizetype>(row->index, clues.size()), removed.clue);
            if (!firstBack)
                firstBack = removed.clue.id;
        }
        // The selection stays where it is; the keys go to the row that came back.
        if (firstBack)
            setGridFocus(Selection::clue(*firstBack).key());
    } else if (const auto* finalRound = std::get_if<RemovedFinalRound>(&edit)) {
        m_board.finalRound = finalRound->finalRound;
        setSelection(Selection::finalRound());
    }
    // There is one undo at most: applying it clears it, and recording a new one replaces the old.
    setUndoable(std::nullopt);
    markDirty();
}

void BoardEditorModel::dismissUndo()
{
    setUndoable(std::nullopt);
}

void BoardEditorModel::recordUndo(UndoableEdit edit)
{
    setUndoable(std::move(edit));
}

void BoardEditorModel::setUndoable(std::optional<UndoableEdit> edit)
{
    // Clearing an undo that is already empty emits nothing; setting one always emits, even over
    // another.
    if (!edit && !m_undoable)
        return;
    m_undoable = std::move(edit);
    Q_EMIT undoChanged();
}

// ---- saving

void BoardEditorModel::markDirty()
{
    // m_changeCount numbers the edits; saves and released images carry it to tell which edits have
    // reached the library.
    ++m_changeCount;
    boardEdited();
    // The dirty flag is set at once. An earlier save error stays shown until a save succeeds.
    setSaveState(true, m_saveError);
    // Each edit cancels the pending autosave and starts a fresh kAutosaveDelay wait, so a run of
    // typing saves once, after a pause. revalidate delays the lint the same way.
    m_saveTask.cancel();
    m_saveTask = m_services.scheduler().after(kAutosaveDelay, [this] { save(); });
    revalidate();
}

void BoardEditorModel::revalidate()
{
    m_validationTask.cancel();
    m_validationTask =
        m_services.scheduler().after(kLintDelay, [this] { setReport(DeckHealthReport::forBoard(m_board)); });
}

void BoardEditorModel::save(SaveDone then)
{
    // The board and change number are captured now; edits made while the save runs are judged
    // against them when it finishes.
    const JeopardyBoard written = m_board;
    const quint64 change = m_changeCount;
    // If the editor is destroyed before the library answers, the callback does nothing.
    QPointer<BoardEditorModel> self(this);
    m_services.library().saveBoard(written, [self, written, change, then](std::exception_ptr error) {
        if (!self)
            return;
        self->finishSave(written, change, error);
        if (then)
            then(!error, change);
    });
}

void BoardEditorModel::finishSave(const JeopardyBoard& written, quint64 change, const std::exception_ptr& error)
{
    if (error) {
        setSaveState(m_isDirty, describeError(error));
        Q_EMIT saveFinished(false);
        return;
    }
    const auto& stored = m_services.library().jeopardyBoards();
    const auto it = std::find_if(stored.cbegin(), stored.cend(),
                                 [&](const JeopardyBoard& board) { return board.id == written.id; });
    // The library's stored copy is kept when it lists the board, else the copy just written.
    m_lastSaved = it != stored.cend() ? *it : written;
    // An older save finishing while a newer change waits for its own must not call the board saved.
    setSaveState(m_isDirty && change != m_changeCount, std::nullopt);
    // Image files released by edits up to the saved change may now go.
    removeReleasedImages(change);
    Q_EMIT saveFinished(true);
}

void BoardEditorModel::tryAgain()
{
    m_saveTask.cancel();
    save();
}

void BoardEditorModel::done()
{
    saveAndLeave(false);
}

void BoardEditorModel::useThisBoard()
{
    saveAndLeave(true);
}

void BoardEditorModel::saveAndLeave(bool use)
{
    // The pending autosave is cancelled, since this save takes its place.
    m_saveTask.cancel();
    save([this, use](bool succeeded, quint64 savedChange) {
        // A failed save keeps the editor open, with the error that finishSave set. m_left stops a
        // second leave.
        if (!succeeded || m_left)
            return;
        if (savedChange != m_changeCount) {
            // A change came in while the closing save wrote: leave only once it is on disk too.
            saveAndLeave(use);
            return;
        }
        m_saveTask.cancel();
        m_left = true;
        // boardUsed carries m_lastSaved, which finishSave set just before this callback ran.
        if (use)
            Q_EMIT boardUsed(*m_lastSaved);
        else
            Q_EMIT closed();
    });
}

void BoardEditorModel::setSaveState(bool dirty, std::optional<QString> error)
{
    // Emits only when the dirty flag or the error actually changes.
    if (dirty == m_isDirty && error == m_saveError)
        return;
    m_isDirty = dirty;
    m_saveError = std::move(error);
    Q_EMIT saveStateChanged();
}

void BoardEditorModel::releaseImage(const std::optional<QString>& path)
{
    // Absent or empty paths are not tracked.
    if (path && !path->isEmpty())
        m_releasedImages.append({*path, m_changeCount});
}

void BoardEditorModel::removeReleasedImages(quint64 savedChange)
{
    auto namedByBoard = [this](const QString& path) {
        for (const JeopardyCategory& category : m_board.categories)
            for (const JeopardyClue& clue : category.clues)
                if (clue.imagePath == path)
                    return true;
        return m_board.finalRound && m_board.finalRound->imagePath == path;
    };
    // Images not yet covered by a save, or named by the board again (put back by undo or attached
    // again), stay listed for a later pass.
    QList<ReleasedImage> kept;
    for (const ReleasedImage& released : std::as_const(m_releasedImages)) {
        // The library deletes the file only when no list or file names it, so a duplicated board keeps its picture.
        if (released.change <= savedChange && !namedByBoard(released.path))
            m_services.library().removeImage(released.path);
        else
            kept.append(released);
    }
    m_releasedImages = kept;
}

// ---- export and print

void BoardEditorModel::exportBoard(int format)
{
    // format indexes DeckExporter::allFormats(). Without a save panel, or with an index out of
    // range, nothing happens.
    if (!m_savePanel || format < 0 || format >= static_cast<int>(DeckExporter::allFormats().size()))
        return;
    QPointer<BoardEditorModel> self(this);
    DeckExporter::exportBoard(*m_savePanel, m_board, DeckExporter::allFormats().at(format),
                              [self](std::optional<QString>, std::exception_ptr error) {
                                  if (self)
                                      self->exportFinished(error);
                              });
}

void BoardEditorModel::printBoard(int style)
{
    // Style 0 prints the quiz and 1 the answer key; any other value is ignored.
    if (!m_savePanel || style < 0 || style > 1)
        return;
    QPointer<BoardEditorModel> self(this);
    DeckPrinter::saveBoardPDF(m_services.scheduler(), *m_savePanel, m_board,
                              style == 0 ? DeckPrinter::Style::quiz : DeckPrinter::Style::answerKey,
                              [self](std::optional<QString>, std::exception_ptr error) {
                                  if (self)
                                      self->exportFinished(error);
                              });
}

void BoardEditorModel::exportFinished(const std::exception_ptr& error)
{
    // Success leaves any earlier error message in place.
    if (!error)
        return;
    m_exportError = describeError(error);
    Q_EMIT exportErrorChanged();
}

void BoardEditorModel::clearExportError()
{
    if (m_exportError.isEmpty())
        return;
    m_exportError.clear();
    Q_EMIT exportErrorChanged();
}

// ---- helpers

void BoardEditorModel::boardEdited()
{
    // An edit can remove the focused item, so the focus is settled before the views are told.
    settleGridFocus();
    ++m_revision;
    Q_EMIT viewChanged();
}

void BoardEditorModel::setConfirmDelete(std::optional<JeopardyCategory> category)
{
    if (!category && !m_confirmDeleteCategory)
        return;
    m_confirmDeleteCategory = std::move(category);
    Q_EMIT confirmDeleteChanged();
}

void BoardEditorModel::setImageError(const QString& message)
{
    if (message == m_imageError)
        return;
    m_imageError = message;
    Q_EMIT imageErrorChanged();
}

void BoardEditorModel::setReport(DeckHealthReport report)
{
    m_report = std::move(report);
    // The health panel is given every new report, while the grid's badges read m_report.
    m_health->setReport(m_report);
    ++m_revision;
    Q_EMIT viewChanged();
}

void BoardEditorModel::setScrollTarget(std::optional<Selection> target)
{
    if (target == m_scrollTarget)
        return;
    m_scrollTarget = target;
    Q_EMIT scrollTargetChanged();
}

int BoardEditorModel::categoryIndex(const QUuid& id) const
{
    // A linear search by id; -1 when no column has it.
    for (int i = 0; i < categoryCount(); ++i)
        if (m_board.categories.at(i).id == id)
            return i;
    return -1;
}

JeopardyClue* BoardEditorModel::clueById(const QUuid& id)
{
    const std::optional<BoardPosition> at = m_board.position(id);
    // The pointer is into m_board's lists and stays good only until those lists change.
    return at ? &m_board.categories[at->categoryIndex].clues[at->row] : nullptr;
}

// Only clue and final-round keys have an image slot. Column keys, unknown keys, and "final"
// without a final round give null.
std::optional<QString>* BoardEditorModel::imageSlot(const QString& target)
{
    const std::optional<Selection> selection = Selection::fromKey(target);
    if (!selection)
        return nullptr;
    if (selection->kind == Selection::Kind::finalRound)
        return m_board.finalRound ? &m_board.finalRound->imagePath : nullptr;
    if (selection->kind != Selection::Kind::clue)
        return nullptr;
    JeopardyClue* clue = clueById(selection->id);
    return clue ? &clue->imagePath : nullptr;
}

} // namespace tallyhoop
