/*
 * Backs the library screen of Jeopardy boards on top of LibraryScreenModel. refresh filters the
 * library's boards by the search text, keeps them in m_shownBoards and turns each into a card row,
 * so a card's row number indexes m_shownBoards for every card action. At most one sheet is open at
 * a time: setSheet builds the editor, preview or content library model for the chosen Sheet and
 * deletes the previous one later. Imports from the chooser or a drop are routed by extension to
 * the CSV or board-file path, each opened with beginRead and closed with endReads, and their
 * results go to the import success or error text; export and print report only errors.
 */
#include "editor/JeopardyBoardLibraryModel.h"

#include "import/CSVTemplates.h"
#include "import/DeckExporter.h"
#include "import/DeckImportCoordinator.h"
#include "import/DeckPrinter.h"
#include "model/ShownText.h"
#include "support/UserFacingError.h"
#include "ui/DialogFolders.h"
#include "ui/DialogSavePanel.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tallyhoop {

namespace {

// categoryPreview names at most this many categories.
constexpr int kPreviewCategories = 4;

QString idText(const QUuid& id)
{
    // Upper case without braces, the form used for card ids, sheet ids and select.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The extensions read as a Jeopardy CSV and as a board file, compared in lower case.
const QStringList& csvExtensions()
{
    static const QStringList extensions{QStringLiteral("csv"), QStringLiteral("txt")};
    return extensions;
}

const QStringList& boardFileExtensions()
{
    static const QStringList extensions{DeckExporter::kBoardFileExtension, QStringLiteral("json")};
    return extensions;
}

// "Name (*.a *.A *.b *.B)": the chooser matches case-sensitively on this platform.
QString nameFilter(const QString& title, const QStringList& extensions)
{
    QStringList globs;
    for (const QString& extension : extensions) {
        // Each extension is offered in both cases: "Comma-separated text" with csv becomes
        // "Comma-separated text (*.csv *.CSV)".
        globs << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    }
    return QStringLiteral("%1 (%2)").arg(title, globs.join(u' '));
}

} // namespace

QString JeopardyBoardLibraryModel::sheetId(const Sheet& sheet)
{
    // An editor sheet gives "editor-" followed by its board's upper-case id; the content library
    // has no board, so its id is a constant.
    if (const auto* editor = std::get_if<EditorSheet>(&sheet)) {
        return QStringLiteral("editor-") + idText(editor->board.id);
    }
    if (const auto* preview = std::get_if<PreviewSheet>(&sheet)) {
        return QStringLiteral("preview-") + idText(preview->board.id);
    }
    return QStringLiteral("contentLibrary");
}

// The role names must stay in the order in which refresh appends its ten values for each row.
JeopardyBoardLibraryModel::JeopardyBoardLibraryModel(QObject* parent)
    : LibraryScreenModel({"boardId", "name", "categoryPreview", "sizeText", "blankText", "hasDailyDouble",
                          "hasFinalRound", "dateText", "summary", "active"},
                         {QStringLiteral("No Jeopardy Boards Yet"),
                          QStringLiteral("Create a board, import a CSV, or take one from the Content Library.")},
                         parent)
{}

JeopardyBoardLibraryModel::~JeopardyBoardLibraryModel() = default;

QString JeopardyBoardLibraryModel::categoryPreview(const JeopardyBoard& board)
{
    QStringList names;
    // mid clips to the first four categories and also works on fewer; History, an unnamed category
    // and Art read "History · Untitled · Art".
    for (const JeopardyCategory& category : board.categories.mid(0, kPreviewCategories)) {
        names << (category.name.isEmpty() ? QStringLiteral("Untitled") : shownText(category.name));
    }
    return names.join(QStringLiteral(" \u00B7 "));
}

int JeopardyBoardLibraryModel::blankCount(const JeopardyBoard& board)
{
    int count = 0;
    for (const JeopardyCategory& category : board.categories) {
        for (const JeopardyClue& clue : category.clues) {
            count += clue.isBlank() ? 1 : 0;
        }
    }
    return count;
}

QString JeopardyBoardLibraryModel::sizeText(const JeopardyBoard& board)
{
    // Categories across by rows down: 6 categories of 5 rows read "6×5".
    return QStringLiteral("%1\u00D7%2").arg(board.categories.size()).arg(board.rowCount());
}

QString JeopardyBoardLibraryModel::accessibilitySummary(const JeopardyBoard& board)
{
    QStringList parts{shownText(board.name), QStringLiteral("%1 categories").arg(board.categories.size()),
                      QStringLiteral("%1 clues").arg(board.clueCount())};
    // For example "Space, 6 categories, 30 clues, 2 blank"; the blank part is left out when there
    // are none.
    if (const int blanks = blankCount(board); blanks > 0) {
        parts << QStringLiteral("%1 blank").arg(blanks);
    }
    return parts.join(QStringLiteral(", "));
}

bool JeopardyBoardLibraryModel::hasFinalRound(const JeopardyBoard& board)
{
    // A final round that is present but empty does not count.
    return board.finalRound && !board.finalRound->isEmpty();
}

QString JeopardyBoardLibraryModel::dateText(const QDateTime& time)
{
    // The locale's long date with the month abbreviated and the weekday dropped keeps the locale's order of parts.
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    // Drops a four-letter weekday with an optional comma or period and the spaces after it: "dddd,
    // MMMM d, yyyy" becomes "MMMM d, yyyy", and then "MMM d, yyyy" below.
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The time is converted to local time before the date is taken, so the shown day follows the
    // machine's time zone.
    return QLocale().toString(time.toLocalTime().date(), format.trimmed());
}

QString JeopardyBoardLibraryModel::importSummary(const JeopardyBoard& board)
{
    // One call fills every placeholder: a "%1" in the board's name stays text.
    return QStringLiteral("\"%1\" imported \u2014 %2 categories, %3 clues.")
        .arg(shownText(board.name), QString::number(board.categories.size()), QString::number(board.clueCount()));
}

QString JeopardyBoardLibraryModel::deleteMessageFor(const JeopardyBoard& board)
{
    return QStringLiteral("\"%1\" will be permanently deleted.").arg(shownText(board.name));
}

QString JeopardyBoardLibraryModel::unreadableDropMessage(const QString& fileName)
{
    return QStringLiteral("Tallyhoop can't read a Jeopardy board from \u201C%1\u201D. Try a CSV or a Tallyhoop board "
                          "file.")
        .arg(fileName);
}

QStringList JeopardyBoardLibraryModel::csvNameFilters()
{
    // Two filters, one for each CSV extension, in the order of csvExtensions.
    return {nameFilter(QStringLiteral("Comma-separated text"), {csvExtensions().first()}),
            nameFilter(QStringLiteral("Plain text"), {csvExtensions().last()})};
}

QStringList JeopardyBoardLibraryModel::boardFileNameFilters()
{
    return {nameFilter(QStringLiteral("Tallyhoop board file"), boardFileExtensions())};
}

QList<QMetaObject::Connection> JeopardyBoardLibraryModel::watch(LibraryServices& services)
{
    // Either change redraws the grid; the connections go back to the caller.
    return {
        connect(&services.library(), &DeckManager::jeopardyBoardsChanged, this, &JeopardyBoardLibraryModel::redraw),
        connect(&services.game(), &GameManager::activeJeopardyBoardChanged, this, &JeopardyBoardLibraryModel::redraw),
    };
}

void JeopardyBoardLibraryModel::refresh()
{
    // Without services there are no boards and no active board, so the grid empties.
    m_shownBoards = services() ? services()->library().filterBoards(searchText()) : QList<JeopardyBoard>();
    setShownCount(m_shownBoards.size());
    const std::optional<JeopardyBoard>* active = services() ? &services()->game().activeJeopardyBoard() : nullptr;
    QList<QVariantList> rows;
    rows.reserve(m_shownBoards.size());
    for (const JeopardyBoard& board : std::as_const(m_shownBoards)) {
        const int blanks = blankCount(board);
        // A card is active only when a board is active and its id matches this board's.
        rows.append({idText(board.id), shownText(board.name), categoryPreview(board), sizeText(board),
                     blanks > 0 ? QStringLiteral("%1 blank").arg(blanks) : QString(),
                     !board.dailyDoublePositions().isEmpty(), hasFinalRound(board), dateText(board.updatedAt),
                     accessibilitySummary(board), active && active->has_value() && (*active)->id == board.id});
    }
    cards()->setRows(std::move(rows));
}

QString JeopardyBoardLibraryModel::sheetKind() const
{
    if (!m_sheet) {
        return QString();
    }
    if (std::holds_alternative<EditorSheet>(*m_sheet)) {
        return QStringLiteral("editor");
    }
    if (std::holds_alternative<PreviewSheet>(*m_sheet)) {
        return QStringLiteral("preview");
    }
    return QStringLiteral("contentLibrary");
}

void JeopardyBoardLibraryModel::setSheet(std::optional<Sheet> sheet)
{
    // Without services no sheet model can be built, so any request closes the sheet instead.
    if (!services()) {
        sheet.reset();
    }
    // The current models are collected before the pointers are cleared, so they can still be
    // deleted after the signal.
    QObject* old[] = {m_editor, m_preview, m_contentLibrary};
    m_editor = nullptr;
    m_preview = nullptr;
    m_contentLibrary = nullptr;
    m_sheet = std::move(sheet);
    if (m_sheet) {
        if (const auto* editor = std::get_if<EditorSheet>(&*m_sheet)) {
            m_editor = new BoardEditorSheetWrapper(*services(), editor->board, this);
            // The editor's dismissal closes the sheet, and a board chosen in it closes the sheet
            // and is selected.
            connect(m_editor, &BoardEditorSheetWrapper::dismissed, this, &JeopardyBoardLibraryModel::closeSheet);
            connect(m_editor, &BoardEditorSheetWrapper::boardChosen, this,
                    &JeopardyBoardLibraryModel::chooseAfterClosing);
        } else if (const auto* preview = std::get_if<PreviewSheet>(&*m_sheet)) {
            // The preview's use action closes the sheet and selects the board.
            m_preview = JeopardyBoardPreviewModel::withUse(
                preview->board, [this](const JeopardyBoard& board) { chooseAfterClosing(board); }, this);
        } else {
            m_contentLibrary = new ContentLibraryModel(*services(), this);
            // Opened from the boards, it shows the built-in boards first.
            m_contentLibrary->setSelectedTab(ContentLibraryModel::boardsTab);
        }
    }
    Q_EMIT activeSheetChanged();
    // Later, so the closing sheet's bindings (and the sheet's own handler that closed it) never meet a deleted model.
    for (QObject* model : old) {
        if (model) {
            model->deleteLater();
        }
    }
}

void JeopardyBoardLibraryModel::chooseAfterClosing(const JeopardyBoard& board)
{
    // The id is taken first, since closing replaces the sheet `board` may have come from.
    const QString id = idText(board.id);
    closeSheet();
    Q_EMIT select(id);
}

void JeopardyBoardLibraryModel::createBoard()
{
    if (!services()) {
        return;
    }
    // Not saved here: the editor saves it, and a board the editor never saves never reaches the library.
    JeopardyBoard board =
        JeopardyBoard::make(QStringLiteral("New Board"),
                            {QStringLiteral("Category 1"), QStringLiteral("Category 2"), QStringLiteral("Category 3")},
                            services()->scheduler().wallNow());
    setSheet(EditorSheet{std::move(board)});
}

void JeopardyBoardLibraryModel::openContentLibrary()
{
    setSheet(ContentLibrarySheet{});
}

void JeopardyBoardLibraryModel::closeSheet()
{
    // Closing with no sheet open emits nothing.
    if (m_sheet) {
        setSheet(std::nullopt);
    }
}

void JeopardyBoardLibraryModel::importCSV(const QUrl& file)
{
    // A URL with no local path, or no services, does nothing and starts no read.
    const auto path = DialogSavePanel::localPath(file);
    if (!path || !services()) {
        return;
    }
    // Matched by the endReads in the completion below, on both outcomes.
    beginRead();
    services()->library().importBoardCSV(
        *path, std::nullopt,
        whileAlive(std::function<void(std::optional<JeopardyBoard>, std::exception_ptr)>(
            [this](std::optional<JeopardyBoard> board, std::exception_ptr error) {
                // A board with no error counts as success; anything else, including no board and
                // no error, shows describeError's text.
                if (board && !error) {
                    setImportSuccess(importSummary(*board));
                } else {
                    setImportError(describeError(error));
                }
                endReads();
            })));
}

void JeopardyBoardLibraryModel::importBoardFile(const QUrl& file)
{
    const auto path = DialogSavePanel::localPath(file);
    if (!path || !services()) {
        return;
    }
    beginRead();
    DeckImportCoordinator::readBoardFile(
        services()->scheduler(), *path,
        whileAlive(std::function<void(std::optional<JeopardyBoard>, std::exception_ptr)>(
            [this](std::optional<JeopardyBoard> board, std::exception_ptr error) {
                // The file is only read so far; a failed read, or services gone by the time it
                // returns, ends the read without saving.
                if (!board || error || !services()) {
                    setImportError(describeError(error));
                    endReads();
                    return;
                }
                // The summary is made from the read board before the save and captured for the
                // save's completion.
                const QString summary = importSummary(*board);
                services()->library().saveBoard(
                    *board, whileAlive(std::function<void(std::exception_ptr)>([this, summary](std::exception_ptr e) {
                        if (e) {
                            setImportError(describeError(e));
                        } else {
                            setImportSuccess(summary);
                        }
                        // The endReads for a successful read waits for the save, so beginRead is
                        // closed only when both steps are done.
                        endReads();
                    })));
            })));
}

QUrl JeopardyBoardLibraryModel::importStartFolder() const
{
    return QUrl::fromLocalFile(DialogFolders().importFolder());
}

void JeopardyBoardLibraryModel::importChosenCSV(const QUrl& file)
{
    rememberImportFolder(file);
    importCSV(file);
}

void JeopardyBoardLibraryModel::importChosenBoardFile(const QUrl& file)
{
    rememberImportFolder(file);
    importBoardFile(file);
}

void JeopardyBoardLibraryModel::rememberImportFolder(const QUrl& file)
{
    if (const auto path = DialogSavePanel::localPath(file)) {
        // Records the chosen file's folder through DialogFolders, which importStartFolder reads.
        DialogFolders().rememberImport(QFileInfo(*path).absolutePath());
    }
}

void JeopardyBoardLibraryModel::importDroppedFile(const QString& path)
{
    const QFileInfo info(path);
    // Directories and names without an extension get an empty extension and fall to the error; the
    // extension is lower-cased, so "Quiz.CSV" goes to the CSV path.
    const QString extension = info.isDir() ? QString() : info.suffix().toLower();
    if (!extension.isEmpty() && csvExtensions().contains(extension)) {
        importCSV(QUrl::fromLocalFile(path));
    } else if (!extension.isEmpty() && boardFileExtensions().contains(extension)) {
        importBoardFile(QUrl::fromLocalFile(path));
    } else {
        // A dropped "notes.pdf" reports that a board can't be read from "notes.pdf".
        setImportError(unreadableDropMessage(info.fileName()));
    }
}

const JeopardyBoard* JeopardyBoardLibraryModel::boardAt(int row) const
{
    // Rows index m_shownBoards from the last refresh; -1 or a row past its end gives null, and
    // every card action then does nothing.
    return row >= 0 && row < m_shownBoards.size() ? &m_shownBoards.at(row) : nullptr;
}

void JeopardyBoardLibraryModel::tapCard(int row)
{
    if (const JeopardyBoard* board = boardAt(row)) {
        // Tapping a card only emits select with its id; the sheet stays as it is.
        Q_EMIT select(idText(board->id));
    }
}

void JeopardyBoardLibraryModel::editCard(int row)
{
    if (const JeopardyBoard* board = boardAt(row)) {
        setSheet(EditorSheet{*board});
    }
}

void JeopardyBoardLibraryModel::previewCard(int row)
{
    if (const JeopardyBoard* board = boardAt(row)) {
        setSheet(PreviewSheet{*board});
    }
}

void JeopardyBoardLibraryModel::duplicateCard(int row)
{
    if (const JeopardyBoard* board = boardAt(row); board && services()) {
        // A failed copy leaves the grid as it was; there is nothing the teacher could do about it here.
        services()->library().duplicateBoard(*board);
    }
}

void JeopardyBoardLibraryModel::deleteCard(int row)
{
    if (const JeopardyBoard* board = boardAt(row)) {
        // Only the board to confirm is stored and announced; nothing is deleted until
        // deleteConfirmed.
        m_confirmDelete = *board;
        Q_EMIT confirmDeleteChanged();
    }
}

void JeopardyBoardLibraryModel::deleteConfirmed()
{
    // The game's choice stays as it is even when its board goes: the deck step owns that choice.
    services()->library().deleteBoard(*m_confirmDelete);
}

void JeopardyBoardLibraryModel::exportCard(int row, int format)
{
    const JeopardyBoard* board = boardAt(row);
    SavePanel* panel = savePanel();
    // format indexes DeckExporter::allFormats(); a negative or too large index, a missing board or
    // no save panel does nothing.
    if (!board || !panel || format < 0 || format >= int(DeckExporter::allFormats().size())) {
        return;
    }
    DeckExporter::exportBoard(
        *panel, *board, DeckExporter::allFormats().at(format),
        whileAlive(DeckExporter::ExportCompletion([this](std::optional<QString>, std::exception_ptr error) {
            // Only failures are shown, through the import error text; a finished export shows
            // nothing here.
            if (error) {
                setImportError(describeError(error));
            }
        })));
}

void JeopardyBoardLibraryModel::printCard(int row, int style)
{
    const JeopardyBoard* board = boardAt(row);
    SavePanel* panel = savePanel();
    // Style 0 prints the quiz and 1 the answer key; any other value does nothing.
    if (!board || !panel || !services() || (style != 0 && style != 1)) {
        return;
    }
    DeckPrinter::saveBoardPDF(
        services()->scheduler(), *panel, *board, style == 0 ? DeckPrinter::Style::quiz : DeckPrinter::Style::answerKey,
        whileAlive(DeckExporter::ExportCompletion([this](std::optional<QString>, std::exception_ptr error) {
            if (error) {
                setImportError(describeError(error));
            }
        })));
}

void JeopardyBoardLibraryModel::setImportSuccess(std::optional<QString> text)
{
    // Setting the same text twice, or clearing an already cleared message, emits nothing.
    if (m_importSuccess != text) {
        m_importSuccess = std::move(text);
        Q_EMIT importSuccessChanged();
    }
}

void JeopardyBoardLibraryModel::dismissImportSuccess()
{
    setImportSuccess(std::nullopt);
}

std::pair<QString, QString> JeopardyBoardLibraryModel::templateFile() const
{
    // The template's file name and its CSV text, for the caller to save.
    return {kJeopardyTemplateFileName, jeopardyTemplateCSV()};
}

} // namespace tallyhoop
