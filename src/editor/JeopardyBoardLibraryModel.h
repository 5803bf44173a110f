#pragma once

#include "editor/BoardEditorSheetWrapper.h"
#include "editor/ContentLibraryModel.h"
#include "editor/JeopardyBoardPreviewModel.h"
#include "editor/LibraryScreenModel.h"
#include "model/JeopardyBoard.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

namespace tallyhoop {

// The board library screen of the wizard's deck step for Jeopardy: the library's boards as cards (the game's board
// outlined), narrowed by a search, with a new board, the editor, the preview, the built-in content library, a CSV or
// a board file chosen or dropped, the card actions and the Jeopardy template. It never sets the game's board: every
// choice is the `select` signal — a card tap, the preview's "Use This Board", and the editor's "Use This Board" —
// emitted after the sheet involved has closed. It keeps presentation state only; boards change through DeckManager.
//
// One sheet at a time hangs on `activeSheet`, whose id names it: "editor-<board id>", "preview-<board id>" or
// "contentLibrary". Main thread only.
class JeopardyBoardLibraryModel : public LibraryScreenModel
{
    Q_OBJECT
    QML_ELEMENT

    // Card roles: boardId, name, categoryPreview, sizeText, blankText, hasDailyDouble, hasFinalRound, dateText,
    // summary, active.
    Q_PROPERTY(QString activeSheet READ activeSheet NOTIFY activeSheetChanged)
    // The case of the sheet: "editor", "preview", "contentLibrary" or empty.
    Q_PROPERTY(QString sheetKind READ sheetKind NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::BoardEditorSheetWrapper* editor READ editor NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::JeopardyBoardPreviewModel* preview READ preview NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::ContentLibraryModel* contentLibrary READ contentLibrary NOTIFY activeSheetChanged)
    Q_PROPERTY(bool hasImportSuccess READ hasImportSuccess NOTIFY importSuccessChanged)
    Q_PROPERTY(QString importSuccess READ importSuccess NOTIFY importSuccessChanged)
    Q_PROPERTY(QStringList csvNameFilters READ csvNameFilters CONSTANT)
    Q_PROPERTY(QStringList boardFileNameFilters READ boardFileNameFilters CONSTANT)

public:
    struct EditorSheet
    {
        JeopardyBoard board;
    };
    struct PreviewSheet
    {
        JeopardyBoard board;
    };
    struct ContentLibrarySheet
    {
    };
    using Sheet = std::variant<EditorSheet, PreviewSheet, ContentLibrarySheet>;
    static QString sheetId(const Sheet& sheet);

    static constexpr char kCSVPanelTitle[] = "Select a Jeopardy CSV file (Category, Points, Clue, Answer columns)";
    static constexpr char kBoardFilePanelTitle[] = "Select a Tallyhoop Jeopardy board file";

    explicit JeopardyBoardLibraryModel(QObject* parent = nullptr);
    ~JeopardyBoardLibraryModel() override;

    // What a card shows of its board.
    // The first four category names ("Untitled" for a blank one) joined by " · "; empty without categories.
    static QString categoryPreview(const JeopardyBoard& board);
    // Clues without text, answer (both trimmed) or picture.
    static int blankCount(const JeopardyBoard& board);
    // "6×5": the categories by the rows.
    static QString sizeText(const JeopardyBoard& board);
    // "<name>, 6 categories, 30 clues[, 3 blank]", plural whatever the count.
    static QString accessibilitySummary(const JeopardyBoard& board);
    static bool hasFinalRound(const JeopardyBoard& board);
    // The abbreviated month, the day and the year in the user's locale.
    static QString dateText(const QDateTime& time);
    // "\"<name>\" imported — 6 categories, 30 clues."
    static QString importSummary(const JeopardyBoard& board);
    // "\"<name>\" will be permanently deleted."
    static QString deleteMessageFor(const JeopardyBoard& board);
    // "Tallyhoop can't read a Jeopardy board from “<name>”. Try a CSV or a Tallyhoop board file."
    static QString unreadableDropMessage(const QString& fileName);
    static QStringList csvNameFilters();
    static QStringList boardFileNameFilters();

    const QList<JeopardyBoard>& shownBoards() const { return m_shownBoards; }
    QString activeSheet() const { return m_sheet ? sheetId(*m_sheet) : QString(); }
    QString sheetKind() const;
    const std::optional<Sheet>& sheet() const { return m_sheet; }
    BoardEditorSheetWrapper* editor() const { return m_editor; }
    JeopardyBoardPreviewModel* preview() const { return m_preview; }
    ContentLibraryModel* contentLibrary() const { return m_contentLibrary; }
    bool hasImportSuccess() const { return m_importSuccess.has_value(); }
    QString importSuccess() const { return m_importSuccess.value_or(QString()); }
    bool confirmsDelete() const override { return m_confirmDelete.has_value(); }
    QString deleteMessage() const override { return m_confirmDelete ? deleteMessageFor(*m_confirmDelete) : QString(); }

    // "New Board" and "Create New Board": the editor on an unsaved board of three categories.
    Q_INVOKABLE void createBoard();
    Q_INVOKABLE void openContentLibrary();
    Q_INVOKABLE void closeSheet();

    // The open panels' files, and a dropped file by its extension.
    Q_INVOKABLE void importCSV(const QUrl& file);
    Q_INVOKABLE void importBoardFile(const QUrl& file);
    // Where the import's open panels start: the folder of the file last chosen in one (a deck's import too), else
    // Documents, else home.
    Q_INVOKABLE QUrl importStartFolder() const;
    // A file chosen in an open panel: its folder is where the panels start next time, after a restart too.
    Q_INVOKABLE void importChosenCSV(const QUrl& file);
    Q_INVOKABLE void importChosenBoardFile(const QUrl& file);
    void importDroppedFile(const QString& path) override;

    // The card actions, by row of the grid.
    Q_INVOKABLE void tapCard(int row);
    Q_INVOKABLE void editCard(int row);
    Q_INVOKABLE void previewCard(int row);
    Q_INVOKABLE void duplicateCard(int row);
    Q_INVOKABLE void deleteCard(int row);
    // 0 "CSV (spreadsheet)", 1 "Tallyhoop file"; 0 "Clue Sheet (no answers)…", 1 "Answer Key…".
    Q_INVOKABLE void exportCard(int row, int format);
    Q_INVOKABLE void printCard(int row, int style);

    Q_INVOKABLE void dismissImportSuccess();

Q_SIGNALS:
    void activeSheetChanged();
    void importSuccessChanged();

protected:
    QList<QMetaObject::Connection> watch(LibraryServices& services) override;
    void refresh() override;
    void deleteConfirmed() override;
    void forgetDeletion() override { m_confirmDelete.reset(); }
    std::pair<QString, QString> templateFile() const override;

private:
    void setSheet(std::optional<Sheet> sheet);
    static void rememberImportFolder(const QUrl& file);
    void chooseAfterClosing(const JeopardyBoard& board);
    void setImportSuccess(std::optional<QString> text);
    const JeopardyBoard* boardAt(int row) const;

    QList<JeopardyBoard> m_shownBoards;
    std::optional<Sheet> m_sheet;
    BoardEditorSheetWrapper* m_editor = nullptr;
    JeopardyBoardPreviewModel* m_preview = nullptr;
    ContentLibraryModel* m_contentLibrary = nullptr;
    std::optional<QString> m_importSuccess;
    std::optional<JeopardyBoard> m_confirmDelete;
};

} // namespace tallyhoop
