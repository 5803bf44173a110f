#include "ui/OpenDialogModel.h"

#include "ui/DialogSavePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariantMap>

namespace tallyhoop {

namespace {

const QString kName = QStringLiteral("name");
const QString kIsFolder = QStringLiteral("isFolder");

// "~" and "~/…" stand for the home folder, as in a terminal.
QString expandedHome(const QString& text)
{
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) {
        return QDir::homePath() + text.mid(1);
    }
    return text;
}

} // namespace

OpenDialogModel::OpenDialogModel(QObject* parent) : OpenDialogModel(DialogFolders(), parent)
{}

OpenDialogModel::OpenDialogModel(DialogFolders folders, QObject* parent)
    : QObject(parent), m_folders(folders), m_usesPlatformDialog(DialogSavePanel::platformHasFileDialog())
{
    // A file written, removed or renamed in the folder shown by another program shows in the list at once.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_isOpen) {
            listFolder();
        }
    });
}

bool OpenDialogModel::canGoUp() const
{
    return !m_folder.isEmpty() && !QDir(m_folder).isRoot();
}

void OpenDialogModel::setNameFilters(const QStringList& filters)
{
    if (filters == m_nameFilters) {
        return;
    }
    m_nameFilters = filters;
    Q_EMIT nameFiltersChanged();
    if (m_filterIndex >= m_nameFilters.size() && m_filterIndex != 0) {
        m_filterIndex = 0;
        Q_EMIT filterIndexChanged();
    }
    if (m_isOpen) {
        listFolder();
    }
}

void OpenDialogModel::setFilterIndex(int index)
{
    if (index == m_filterIndex || index < 0 || index >= m_nameFilters.size()) {
        return;
    }
    m_filterIndex = index;
    Q_EMIT filterIndexChanged();
    if (m_isOpen) {
        listFolder();
    }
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
    if (m_chosen.isEmpty()) {
        return -1;
    }
    const QString name = QFileInfo(m_chosen).fileName();
    for (int row = 0; row < m_entries.size(); ++row) {
        const QVariantMap entry = m_entries.at(row).toMap();
        if (!entry.value(kIsFolder).toBool() && entry.value(kName).toString() == name) {
            return row;
        }
    }
    return -1;
}

QStringList OpenDialogModel::patternsOf(const QString& filter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = inParentheses.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(1) : filter;
    return patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
}

QUrl OpenDialogModel::startFolder(const QUrl& asked) const
{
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
    const QString shown = QDir::cleanPath(folder);
    if (shown != m_folder) {
        if (!m_watcher.directories().isEmpty()) {
            m_watcher.removePaths(m_watcher.directories());
        }
        m_folder = shown;
        setChosen({});
        Q_EMIT folderChanged();
    }
    if (m_watcher.directories().isEmpty()) {
        m_watcher.addPath(m_folder);
    }
    listFolder();
}

void OpenDialogModel::listFolder()
{
    QStringList patterns = m_nameFilters.isEmpty() ? QStringList() : patternsOf(m_nameFilters.value(m_filterIndex));
    if (patterns.isEmpty()) {
        patterns.append(QStringLiteral("*"));
    }
    // Folders whatever their names, so every folder can be gone into; files by the filter, in any case ("QUIZ.CSV").
    const QFileInfoList infos = QDir(m_folder).entryInfoList(
        patterns, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    QVariantList entries;
    for (const QFileInfo& info : infos) {
        entries.append(QVariantMap{{kName, info.fileName()}, {kIsFolder, info.isDir()}});
    }
    if (entries == m_entries) {
        return;
    }
    const int rowBefore = chosenRow();
    m_entries = entries;
    Q_EMIT entriesChanged();
    if (!m_chosen.isEmpty() && !listsFile(QFileInfo(m_chosen).fileName())) {
        setChosen({});
    } else if (chosenRow() != rowBefore) {
        Q_EMIT choiceChanged();
    }
}

bool OpenDialogModel::listsFile(const QString& name) const
{
    for (const QVariant& entry : m_entries) {
        const QVariantMap map = entry.toMap();
        if (!map.value(kIsFolder).toBool() && map.value(kName).toString() == name) {
            return true;
        }
    }
    return false;
}

void OpenDialogModel::choose(const QString& name)
{
    if (m_isOpen && listsFile(name)) {
        setMessage({});
        setChosen(m_folder + QLatin1Char('/') + name);
    }
}

void OpenDialogModel::activate(const QString& name)
{
    if (!m_isOpen) {
        return;
    }
    for (const QVariant& entry : m_entries) {
        const QVariantMap map = entry.toMap();
        if (map.value(kName).toString() != name) {
            continue;
        }
        if (map.value(kIsFolder).toBool()) {
            goTo(m_folder + QLatin1Char('/') + name);
        } else {
            choose(name);
            open();
        }
        return;
    }
}

void OpenDialogModel::goUp()
{
    if (canGoUp()) {
        goTo(QFileInfo(m_folder).absolutePath());
    }
}

void OpenDialogModel::goTo(const QString& folder)
{
    if (!m_isOpen) {
        return;
    }
    const QString text = expandedHome(folder.trimmed());
    if (text.isEmpty()) {
        return;
    }
    const QString full = QDir::cleanPath(QDir(m_folder).absoluteFilePath(text));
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
    setMessage(QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(full));
}

void OpenDialogModel::open()
{
    if (!m_isOpen || m_chosen.isEmpty()) {
        return;
    }
    const QFileInfo chosen(m_chosen);
    if (!chosen.isFile()) {
        // Gone before the folder's change reached the list: the list catches up, and nothing is opened.
        listFolder();
        setChosen({});
        setMessage(QStringLiteral("\u201C%1\u201D is no longer in this folder.").arg(chosen.fileName()));
        return;
    }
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
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    Q_EMIT isOpenChanged();
}

void OpenDialogModel::setChosen(const QString& path)
{
    if (path != m_chosen) {
        m_chosen = path;
        Q_EMIT choiceChanged();
    }
}

void OpenDialogModel::setMessage(const QString& message)
{
    if (message != m_message) {
        m_message = message;
        Q_EMIT messageChanged();
    }
}

} // namespace tallyhoop
