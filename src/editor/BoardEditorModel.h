#pragma once

#include "editor/DeckHealthModel.h"
#include "editor/LibraryServices.h"
#include "library/DeckHealthReport.h"
#include "model/JeopardyBoard.h"
#include "support/MainScheduler.h"
#include "ui/DialogSavePanel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

namespace tallyhoop {

// The Jeopardy board editor: the working board, what is selected, the save status, the lint report, the one pending
// undo, the add-category form and every edit the grid, the inspector and the toolbar make. Every edit writes the
// board here and marks it changed, which saves it to the library 0.6 s after the last change and re-lints it 0.35 s
// after. There is no save command: "Done" and "Use This Board" save and close once the save succeeded.
//
// Items are addressed by id, never by where they stood when a view drew them, so a write that arrives after the grid
// changed lands on its own clue or nowhere. Made and owned by BoardEditorSheetWrapper. Main thread only.
class BoardEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoardEditorSheetWrapper")

    Q_PROPERTY(QString boardName READ boardName WRITE setBoardName NOTIFY viewChanged)
    // Bumped on every change of the board, the selection or the report: the grid's cells read through it.
    Q_PROPERTY(int revision READ revision NOTIFY viewChanged)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY viewChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY viewChanged)
    Q_PROPERTY(bool showsAddCategoryTile READ showsAddCategoryTile NOTIFY viewChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY viewChanged)
    Q_PROPERTY(bool hasFinalRound READ hasFinalRound NOTIFY viewChanged)
    Q_PROPERTY(QString finalTileCategory READ finalTileCategory NOTIFY viewChanged)
    Q_PROPERTY(int finalSeverity READ finalSeverity NOTIFY viewChanged)
    Q_PROPERTY(bool finalSelected READ finalSelected NOTIFY viewChanged)
    Q_PROPERTY(QString selectionKey READ selectionKey NOTIFY viewChanged)
    // Everything the inspector shows for the selection; "kind" is "none", "clue", "category", "final" or "empty".
    Q_PROPERTY(QVariantMap pane READ pane NOTIFY viewChanged)

    Q_PROPERTY(bool isDirty READ isDirty NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveStateChanged)
    Q_PROPERTY(bool hasSaveError READ hasSaveError NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveStatusText READ saveStatusText NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveStatusSymbol READ saveStatusSymbol NOTIFY saveStateChanged)

    Q_PROPERTY(tallyhoop::DeckHealthModel* health READ health CONSTANT)
    Q_PROPERTY(bool showingHealth READ showingHealth WRITE setShowingHealth NOTIFY showingHealthChanged)
    Q_PROPERTY(bool canUseBoard READ canUseBoard NOTIFY viewChanged)
    Q_PROPERTY(QString useBoardHelp READ useBoardHelp NOTIFY viewChanged)

    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY undoChanged)
    Q_PROPERTY(QString undoMessage READ undoMessage NOTIFY undoChanged)
    Q_PROPERTY(bool hasConfirmDelete READ hasConfirmDelete NOTIFY confirmDeleteChanged)
    Q_PROPERTY(QString confirmDeleteMessage READ confirmDeleteMessage NOTIFY confirmDeleteChanged)
    Q_PROPERTY(QString imageError READ imageError NOTIFY imageErrorChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportErrorChanged)

    Q_PROPERTY(bool addingCategory READ addingCategory WRITE setAddingCategory NOTIFY addCategoryChanged)
    Q_PROPERTY(QString newCategoryName READ newCategoryName WRITE setNewCategoryName NOTIFY addCategoryChanged)
    Q_PROPERTY(bool canCommitNewCategory READ canCommitNewCategory NOTIFY addCategoryChanged)

    // A request for the grid to centre the item with this scroll key; the grid clears it once it scrolled.
    Q_PROPERTY(QString scrollTarget READ scrollTarget NOTIFY scrollTargetChanged)
    Q_PROPERTY(
        tallyhoop::DialogSavePanel* savePanel READ dialogSavePanel WRITE setDialogSavePanel NOTIFY savePanelChanged)

    // Where the keys are in the grid, by the grid key of the item that holds them (or takes them when the grid gets
    // the keys: the grid is one Tab stop). It follows the selection, the arrows move it, and an edit that removes its
    // item moves it to a neighbour.
    Q_PROPERTY(QString gridFocusKey READ gridFocusKey NOTIFY gridFocusChanged)
    Q_PROPERTY(QString addCategoryKey READ addCategoryKey CONSTANT)
    Q_PROPERTY(QString addRowKey READ addRowKey CONSTANT)
    // Nothing is written on the board yet (no clue, no final round): the editor opens with the keys in its name.
    Q_PROPERTY(bool isBlankBoard READ isBlankBoard CONSTANT)

public:
    static constexpr auto kAutosaveDelay = std::chrono::milliseconds(600);
    static constexpr auto kLintDelay = std::chrono::milliseconds(350);
    static constexpr int kMaxCategories = 6;
    static constexpr qint64 kRowStep = 100;

    struct Selection
    {
        enum class Kind
        {
            clue,
            category,
            finalRound
        };
        Kind kind = Kind::clue;
        QUuid id; // none for the final round
        friend bool operator==(const Selection&, const Selection&) = default;

        static Selection clue(const QUuid& id) { return {Kind::clue, id}; }
        static Selection category(const QUuid& id) { return {Kind::category, id}; }
        static Selection finalRound() { return {Kind::finalRound, {}}; }
        // "clue:<ID>", "category:<ID>", "final": the grid item's scroll identity.
        QString key() const;
        static std::optional<Selection> fromKey(const QString& key);
    };

    struct ClearedClue
    {
        QUuid categoryID;
        QUuid clueID;
        JeopardyClue clue;
    };
    struct DeletedCategory
    {
        int index = 0;
        JeopardyCategory category;
    };
    struct DeletedRow
    {
        int index = 0;
        QList<RemovedClue> clues;
    };
    struct RemovedFinalRound
    {
        JeopardyFinalRound finalRound;
    };
    using UndoableEdit = std::variant<ClearedClue, DeletedCategory, DeletedRow, RemovedFinalRound>;

    enum class DropResult
    {
        accepted,
        refused
    };

    // A move of the keys in the grid: the arrows, Home and End within a line, Ctrl+Home and Ctrl+End to the grid's
    // first and last item.
    enum class GridMove
    {
        left,
        right,
        up,
        down,
        lineStart,
        lineEnd,
        first,
        last
    };
    // The grid keys of the items that are not a column, a clue or the final round (whose keys are their selection
    // keys), and of the tile a short column lacks.
    static inline const QString kAddCategoryKey = QStringLiteral("addCategory");
    static inline const QString kAddRowKey = QStringLiteral("addRow");
    static QString missingTileKey(const QUuid& categoryId, int row);

    BoardEditorModel(LibraryServices& services, JeopardyBoard board, QObject* parent = nullptr);
    // Hands a waiting autosave to the library at once and cancels the timers.
    ~BoardEditorModel() override;

    const JeopardyBoard& board() const { return m_board; }
    const std::optional<Selection>& selection() const { return m_selection; }
    const DeckHealthReport& report() const { return m_report; }
    const std::optional<UndoableEdit>& undoable() const { return m_undoable; }
    const std::optional<JeopardyCategory>& confirmDeleteCategory() const { return m_confirmDeleteCategory; }
    // The board as the library stored it by the last successful save; none before one.
    const std::optional<JeopardyBoard>& lastSavedBoard() const { return m_lastSaved; }
    // Where exports and prints ask for a file; the view hands its dialog over, tests their own panel.
    void setSavePanel(SavePanel* panel) { m_savePanel = panel; }

    QString boardName() const { return m_board.name; }
    void setBoardName(const QString& name);
    int revision() const { return m_revision; }
    int categoryCount() const { return static_cast<int>(m_board.categories.size()); }
    int rowCount() const { return m_board.rowCount(); }
    bool showsAddCategoryTile() const { return categoryCount() < kMaxCategories; }
    QString summary() const { return summaryFor(m_board); }
    bool hasFinalRound() const { return m_board.finalRound.has_value(); }
    QString finalTileCategory() const;
    int finalSeverity() const;
    bool finalSelected() const { return m_selection == Selection::finalRound(); }
    QString selectionKey() const { return m_selection ? m_selection->key() : QString(); }
    QVariantMap pane() const;

    bool isDirty() const { return m_isDirty; }
    QString saveError() const { return m_saveError.value_or(QString()); }
    bool hasSaveError() const { return m_saveError.has_value(); }
    QString saveStatusText() const;
    QString saveStatusSymbol() const;

    DeckHealthModel* health() const { return m_health; }
    bool showingHealth() const { return m_showingHealth; }
    void setShowingHealth(bool showing);
    bool canUseBoard() const { return m_report.blockers().isEmpty(); }
    QString useBoardHelp() const;

    bool hasUndo() const { return m_undoable.has_value(); }
    QString undoMessage() const;
    bool hasConfirmDelete() const { return m_confirmDeleteCategory.has_value(); }
    QString confirmDeleteMessage() const;
    const QString& imageError() const { return m_imageError; }
    const QString& exportError() const { return m_exportError; }

    bool addingCategory() const { return m_addingCategory; }
    void setAddingCategory(bool adding);
    const QString& newCategoryName() const { return m_newCategoryName; }
    void setNewCategoryName(const QString& name);
    bool canCommitNewCategory() const { return !trimmedCategoryName(m_newCategoryName).isEmpty(); }

    QString scrollTarget() const { return m_scrollTarget ? m_scrollTarget->key() : QString(); }
    const QString& gridFocusKey() const { return m_gridFocus; }
    QString addCategoryKey() const { return kAddCategoryKey; }
    QString addRowKey() const { return kAddRowKey; }
    bool isBlankBoard() const { return m_isBlankBoard; }
    DialogSavePanel* dialogSavePanel() const { return m_dialogSavePanel; }
    void setDialogSavePanel(DialogSavePanel* panel);

    // "6 categories · 30 clues", "1 category · 5 clues · 2 blank".
    static QString summaryFor(const JeopardyBoard& board);
    // Spaces and tabs only: a line break typed into a name stays.
    static QString trimmedCategoryName(const QString& name);

    // The grid, read by the views through `revision`.
    // A column: id, name, displayName, hasName, color, severity, selected, scrollKey, accessibleName.
    Q_INVOKABLE QVariantMap columnAt(int column, int revision = 0) const;
    // A cell: exists, id, text, dailyDouble, hasImage, blank, severity, selected, scrollKey, objectName,
    // accessibleName.
    Q_INVOKABLE QVariantMap cellAt(int column, int row, int revision = 0) const;
    Q_INVOKABLE QString tileAccessibilityLabel(int column, int row) const;
    Q_INVOKABLE qint64 rowPoints(int row) const;
    // The row's value in the teacher's number format.
    Q_INVOKABLE QString rowPointsText(int row, int revision = 0) const;
    Q_INVOKABLE bool rowIsUneven(int row, int revision = 0) const;

    // Selection and focus.
    Q_INVOKABLE void select(const QString& selectionKey);
    void select(const std::optional<Selection>& selection);
    Q_INVOKABLE void focusIssue(const QString& id);
    Q_INVOKABLE void clearScrollTarget();

    // The keys in the grid. Its items line by line, as the arrows pass them: the header line (each column's header,
    // then "+ Add Category" while a column can be added), one line per row (a missing tile where a column is short),
    // "Add Row", and the final-round tile; a board without columns has "+ Add Category" and the final-round tile.
    QList<QStringList> gridLines() const;
    // Moves the keys; landing on a clue, a column or the final round selects it, as a click does.
    void moveGridFocus(GridMove move);
    static std::optional<GridMove> gridMoveFor(int key, int modifiers);
    // Whether the key moves the keys in the grid (so the grid takes it ahead of any shortcut); and the move.
    Q_INVOKABLE static bool isGridKey(int key, int modifiers) { return gridMoveFor(key, modifiers).has_value(); }
    Q_INVOKABLE bool gridKeyPressed(int key, int modifiers);
    // The Menu key, or Shift+F10: opens the focused item's menu.
    Q_INVOKABLE static bool isMenuKey(int key, int modifiers);
    // A click on a grid item put the keys on it.
    Q_INVOKABLE void focusGridItem(const QString& key);
    // A row deleted by a key: the keys go to the row now in its place (the new last row when it was the last), on its
    // first tile, and never to that row's delete button, so a second Return selects instead of deleting again.
    Q_INVOKABLE void focusRow(int row);

    // The grid's edits.
    Q_INVOKABLE void moveCategory(int from, int to);
    // A header at `targetIndex` received these dropped texts: the first must be the id of another column.
    DropResult dropOnCategory(const QStringList& texts, int targetIndex);
    Q_INVOKABLE bool dropCategoryText(const QString& text, int targetIndex);
    Q_INVOKABLE void requestDeleteCategory(const QString& categoryId);
    Q_INVOKABLE void deleteCategory(const QString& categoryId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void commitNewCategory();
    Q_INVOKABLE void cancelNewCategory();
    void setRowPoints(int row, qint64 points);
    // Parses the text as a whole number in the teacher's locale (group separators allowed) and sets the row to it;
    // false, changing nothing, for anything else.
    Q_INVOKABLE bool commitRowPoints(int row, const QString& text);
    Q_INVOKABLE void deleteRow(int row);
    Q_INVOKABLE void squareUpBoard();
    Q_INVOKABLE void toggleDailyDouble(const QString& clueId);
    Q_INVOKABLE void clearClue(const QString& clueId);
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void addFinalRound();
    Q_INVOKABLE void levelRowPoints(const QString& clueId);

    // The inspector's edits; each names its item by id and does nothing when the item is gone.
    Q_INVOKABLE void setClueDailyDouble(const QString& clueId, bool on);
    Q_INVOKABLE void setClueText(const QString& clueId, const QString& text);
    Q_INVOKABLE void setClueAnswer(const QString& clueId, const QString& answer);
    Q_INVOKABLE void setCategoryName(const QString& categoryId, const QString& name);
    Q_INVOKABLE void setFinalCategory(const QString& text);
    Q_INVOKABLE void setFinalClue(const QString& text);
    Q_INVOKABLE void setFinalAnswer(const QString& text);
    Q_INVOKABLE void removeFinalRound();
    // `target` is a selection key ("clue:<ID>" or "final"); `file` a local file URL or path.
    Q_INVOKABLE void attachImage(const QString& target, const QUrl& file);
    Q_INVOKABLE void removeImage(const QString& target);
    Q_INVOKABLE void clearImageError();

    // Undo.
    Q_INVOKABLE void applyUndo();
    Q_INVOKABLE void dismissUndo();

    // Saving and leaving.
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void done();
    Q_INVOKABLE void useThisBoard();

    // The Share menu: formats 0 CSV, 1 board file; styles 0 clue sheet, 1 answer key.
    Q_INVOKABLE void exportBoard(int format);
    Q_INVOKABLE void printBoard(int style);
    Q_INVOKABLE void clearExportError();

Q_SIGNALS:
    void viewChanged();
    void saveStateChanged();
    void showingHealthChanged();
    void undoChanged();
    void confirmDeleteChanged();
    void imageErrorChanged();
    void exportErrorChanged();
    void addCategoryChanged();
    void scrollTargetChanged();
    void savePanelChanged();
    void gridFocusChanged();
    // "Done" after its save succeeded.
    void closed();
    // "Use This Board" after its save succeeded, with the board as the library stored it.
    void boardUsed(const tallyhoop::JeopardyBoard& board);
    // Every save that finished, for whoever waits on one.
    void saveFinished(bool succeeded);

private:
    using SaveDone = std::function<void(bool succeeded, quint64 savedChange)>;

    void markDirty();
    void revalidate();
    void save(SaveDone then = {});
    void finishSave(const JeopardyBoard& written, quint64 change, const std::exception_ptr& error);
    void saveAndLeave(bool use);
    void recordUndo(UndoableEdit edit);
    void setUndoable(std::optional<UndoableEdit> edit);
    void setConfirmDelete(std::optional<JeopardyCategory> category);
    void setImageError(const QString& message);
    void setReport(DeckHealthReport report);
    void setScrollTarget(std::optional<Selection> target);
    void setSelection(const std::optional<Selection>& selection);
    // `keepColumn`: a move up or down keeps the column it left for the next, through lines that are shorter.
    void setGridFocus(const QString& key, bool keepColumn = false);
    // After an edit: the keys stay on their item, or go to the one now at its place when it is gone.
    void settleGridFocus();
    void setSaveState(bool dirty, std::optional<QString> error);
    void boardEdited();
    // The picture is deleted once a save that no longer names it succeeded (see removeReleasedImages).
    void releaseImage(const std::optional<QString>& path);
    void removeReleasedImages(quint64 savedChange);
    int categoryIndex(const QUuid& id) const;
    JeopardyClue* clueById(const QUuid& id);
    std::optional<QString>* imageSlot(const QString& target);
    void exportFinished(const std::exception_ptr& error);

    LibraryServices& m_services;
    JeopardyBoard m_board;
    std::optional<Selection> m_selection;
    TaskHandle m_saveTask;
    TaskHandle m_validationTask;
    bool m_isDirty = false;
    std::optional<QString> m_saveError;
    // Counts the board's changes, so a finishing save knows whether what it wrote is still the latest.
    quint64 m_changeCount = 0;
    DeckHealthReport m_report;
    bool m_showingHealth = false;
    std::optional<UndoableEdit> m_undoable;
    QString m_imageError;
    QString m_exportError;
    std::optional<JeopardyCategory> m_confirmDeleteCategory;
    QString m_newCategoryName;
    bool m_addingCategory = false;
    std::optional<Selection> m_scrollTarget;
    QString m_gridFocus;
    // Where the grid's keys were last seen (line, index in it), and the column the up and down arrows keep.
    int m_gridLine = 0;
    int m_gridIndex = 0;
    int m_gridColumn = 0;
    bool m_isBlankBoard = false;
    int m_revision = 0;
    DeckHealthModel* m_health;
    std::optional<JeopardyBoard> m_lastSaved;
    bool m_left = false;
    struct ReleasedImage
    {
        QString path;
        quint64 change; // the change that dropped the reference
    };
    QList<ReleasedImage> m_releasedImages;
    SavePanel* m_savePanel = nullptr;
    QPointer<DialogSavePanel> m_dialogSavePanel;
};

} // namespace tallyhoop
