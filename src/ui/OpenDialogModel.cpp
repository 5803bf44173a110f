/*
 * Runs an in-app open-file dialog over a `DialogFolderListing`: the listing reads a folder
 * filtered by the chosen name filter, and the model keeps the chosen file's full path, a status
 * message and whether the dialog is open. Clicks and keys come in through `choose`, `activate`,
 * `moveCurrent`, `goTo` and `goUp`; `open` or `cancel` ends the session with `accepted` or
 * `rejected`. Every change of the chosen file, or of the listing's key folder, goes through
 * `announceChoice`, which records the current row so that `followEntries` can tell whether a
 * relisting moved it. `begin` must be called first: until then every action is ignored.
 */
#include "ui/OpenDialogModel.h"

#include "ui/DialogSavePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tallyhoop {

OpenDialogModel::OpenDialogModel(QObject* parent) : OpenDialogModel(DialogFolders(), parent)
{}

OpenDialogModel::OpenDialogModel(DialogFolders folders, QObject* parent)
    : QObject(parent), m_folders(folders), m_usesPlatformDialog(DialogSavePanel::platformHasFileDialog())
{
    connect(&m_listing, &DialogFolderListing::folderChanged, this, &OpenDialogModel::folderChanged);
    connect(&m_listing, &DialogFolderListing::entriesChanged, this, &OpenDialogModel::followEntries);
    // A new key folder changes `currentRow` when no file is chosen, so it is announced like a
    // choice.
    connect(&m_listing, &DialogFolderListing::keyFolderChanged, this, &OpenDialogModel::announceChoice);
}

void OpenDialogModel::setNameFilters(const QStringList& filters)
{
    if (filters == m_nameFilters) {
        return;
    }
    m_nameFilters = filters;
    Q_EMIT nameFiltersChanged();
    // A shrunk list moves an index past its end back to 0, e.g. index 2 with one filter left; an
    // empty list keeps 0 and hands the listing no patterns.
    if (m_filterIndex >= m_nameFilters.size() && m_filterIndex != 0) {
        m_filterIndex = 0;
        Q_EMIT filterIndexChanged();
    }
    m_listing.setFilePatterns(patternsOf(m_nameFilters.value(m_filterIndex)));
}

void OpenDialogModel::setFilterIndex(int index)
{
    if (index == m_filterIndex || index < 0 || index >= m_nameFilters.size()) {
        return;
    }
    m_filterIndex = index;
    Q_EMIT filterIndexChanged();
    m_listing.setFilePatterns(patternsOf(m_nameFilters.value(m_filterIndex)));
}

void OpenDialogModel::setRemembersFolder(bool remembers)
{
    if (remembers != m_remembersFolder) {
        m_remembersFolder = remembers;
        Q_EMIT remembersFolderChanged();
    }
}

int OpenDialogModel::chosenRow() const
{
    // Looked up by file name as a file, not a folder (activate looks folders up with true); -1
    // when nothing is chosen.
    return m_chosen.isEmpty() ? -1 : m_listing.rowOf(QFileInfo(m_chosen).fileName(), false);
}

int OpenDialogModel::currentRow() const
{
    // With no file chosen, the key folder's row is the current one.
    return m_chosen.isEmpty() ? m_listing.keyFolderRow() : chosenRow();
}

QStringList OpenDialogModel::patternsOf(const QString& filter)
{
    // "Images (*.png *.jpg)" captures "*.png *.jpg" and splits into "*.png" and "*.jpg"; a filter
    // with no closing parentheses, like "*.csv;*.txt", is split whole into "*.csv" and "*.txt".
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = inParentheses.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(1) : filter;
    return patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
}

QUrl OpenDialogModel::startFolder(const QUrl& asked) const
{
    // The remembered import folder wins over the asked one; an asked folder that is not a local
    // directory falls back to documents or home.
    if (m_remembersFolder) {
        return QUrl::fromLocalFile(m_folders.importFolder());
    }
    const std::optional<QString> path = DialogSavePanel::localPath(asked);
    if (path && QFileInfo(*path).isDir()) {
        return QUrl::fromLocalFile(*path);
    }
    return QUrl::fromLocalFile(DialogFolders::documentsOrHome());
}

void OpenDialogModel::begin(const QUrl& asked)
{
    setChosen({});
    setMessage({});
    showFolder(startFolder(asked).toLocalFile());
    if (!m_isOpen) {
        m_isOpen = true;
        Q_EMIT isOpenChanged();
    }
}

void OpenDialogModel::showFolder(const QString& folder)
{
    // The choice belongs to the folder it was made in.
    if (QDir::cleanPath(folder) != m_listing.folder()) {
        setChosen({});
    }
    m_listing.show(folder);
}

void OpenDialogModel::followEntries()
{
    Q_EMIT entriesChanged();
    // A chosen file the relisting dropped, deleted or filtered out, is unchosen; otherwise it is
    // announced again only if rows shifted, e.g. a file added above it moving it from row 3 to 4.
    if (!m_chosen.isEmpty() && !m_listing.listsFile(QFileInfo(m_chosen).fileName())) {
        setChosen({});
    } else if (currentRow() != m_announcedRow) {
        announceChoice();
    }
}

void OpenDialogModel::choose(const QString& name)
{
    if (m_isOpen && m_listing.listsFile(name)) {
        setMessage({});
        // Clearing the key folder leaves the chosen file as the only current row.
        m_listing.setKeyFolder({});
        setChosen(DialogFolderListing::join(m_listing.folder(), name));
    }
}

void OpenDialogModel::activate(const QString& name)
{
    if (!m_isOpen) {
        return;
    }
    // A folder of that name is entered before a file of the same name is opened.
    if (m_listing.rowOf(name, true) >= 0) {
        goTo(DialogFolderListing::join(m_listing.folder(), name));
    } else if (m_listing.listsFile(name)) {
        choose(name);
        open();
    }
}

void OpenDialogModel::moveCurrent(int step)
{
    if (!m_isOpen) {
        return;
    }
    // A negative row means there is no row that far; a folder becomes the key folder with no file
    // chosen, a file is chosen.
    const int row = m_listing.rowAfter(currentRow(), step);
    if (row < 0) {
        return;
    }
    const QString name = m_listing.nameAt(row);
    if (m_listing.isFolderAt(row)) {
        setChosen({});
        m_listing.setKeyFolder(name);
    } else {
        choose(name);
    }
}

void OpenDialogModel::activateCurrent()
{
    const int row = m_listing.keyFolderRow();
    // The key folder is entered only while no file is chosen; otherwise `open`, which does nothing
    // with nothing chosen.
    if (m_chosen.isEmpty() && row >= 0) {
        activate(m_listing.nameAt(row));
    } else {
        open();
    }
}

void OpenDialogModel::goUp()
{
    if (canGoUp()) {
        goTo(m_listing.parentFolder());
    }
}

void OpenDialogModel::goTo(const QString& folder)
{
    if (!m_isOpen) {
        return;
    }
    if (folder.trimmed().isEmpty()) {
        return;
    }
    const QString full = m_listing.resolve(folder);
    const QFileInfo info(full);
    if (info.isDir()) {
        setMessage({});
        showFolder(full);
        return;
    }
    // A file's path typed in: its folder is shown, the file chosen there when the filter lists it.
    if (info.isFile()) {
        setMessage({});
        showFolder(info.absolutePath());
        choose(info.fileName());
        return;
    }
    // Neither a folder nor a file: the path stays unshown and only the message changes.
    setMessage(DialogFolderListing::missingFolderMessage(full));
}

void OpenDialogModel::open()
{
    if (!m_isOpen || m_chosen.isEmpty()) {
        return;
    }
    const QFileInfo chosen(m_chosen);
    if (!chosen.isFile()) {
        // Gone before the folder's change reached the list: the list catches up, and nothing is opened.
        m_listing.show(m_listing.folder());
        setChosen({});
        setMessage(QStringLiteral("\u201C%1\u201D is no longer in this folder.").arg(chosen.fileName()));
        return;
    }
    // Taken before `close`, which clears `m_chosen`.
    const QUrl file = QUrl::fromLocalFile(m_chosen);
    close();
    answer(file);
}

void OpenDialogModel::cancel()
{
    if (!m_isOpen) {
        return;
    }
    close();
    Q_EMIT rejected();
}

void OpenDialogModel::answer(const QUrl& file)
{
    if (m_remembersFolder) {
        // Only a local path is remembered, as the file's parent folder.
        if (const std::optional<QString> path = DialogSavePanel::localPath(file)) {
            m_folders.rememberImport(QFileInfo(*path).absolutePath());
        }
    }
    Q_EMIT accepted(file);
}

void OpenDialogModel::close()
{
    m_isOpen = false;
    setChosen({});
    setMessage({});
    m_listing.stop();
    Q_EMIT isOpenChanged();
}

void OpenDialogModel::setChosen(const QString& path)
{
    if (path != m_chosen) {
        m_chosen = path;
        announceChoice();
    }
}

void OpenDialogModel::announceChoice()
{
    m_announcedRow = currentRow();
    Q_EMIT choiceChanged();
}

void OpenDialogModel::setMessage(const QString& message)
{
    if (message != m_message) {
        m_message = message;
        Q_EMIT messageChanged();
    }
}

} // namespace tallyhoop
