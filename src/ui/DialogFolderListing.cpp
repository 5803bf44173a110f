/*
 * Lists one folder for the drawn file dialog and keeps that list current. show cleans the path,
 * moves the watcher onto the folder when it differs, forgets the key folder, then calls list to
 * read the entries. The watcher's directoryChanged and setFilePatterns call list again only while
 * m_watching is set; show sets it and stop clears it. list emits entriesChanged only when the
 * entries differ, and drops the key folder once that folder is no longer listed.
 */
#include "ui/DialogFolderListing.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>

namespace tallyhoop {

namespace {

const QString kName = QStringLiteral("name");
const QString kIsFolder = QStringLiteral("isFolder");

} // namespace

DialogFolderListing::DialogFolderListing(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A change reported after the dialog closed belongs to no listing.
        if (m_watching) {
            list();
        }
    });
}

bool DialogFolderListing::canGoUp() const
{
    // Before any folder is shown m_folder is empty, so there is nothing to go up from.
    return !m_folder.isEmpty() && !QDir(m_folder).isRoot();
}

QString DialogFolderListing::parentFolder() const
{
    return QFileInfo(m_folder).absolutePath();
}

void DialogFolderListing::setFilePatterns(const QStringList& patterns)
{
    if (patterns != m_patterns) {
        m_patterns = patterns;
        if (m_watching) {
            list();
        }
    }
}

void DialogFolderListing::show(const QString& folder)
{
    const QString shown = QDir::cleanPath(folder);
    if (shown != m_folder) {
        // The old folder is removed before the new one is added, so the watcher only ever holds
        // the folder shown.
        if (!m_watcher.directories().isEmpty()) {
            m_watcher.removePaths(m_watcher.directories());
        }
        m_folder = shown;
        setKeyFolder({});
        Q_EMIT folderChanged();
    }
    // When the same folder is shown again, it is added only if the watcher was emptied, as stop
    // does.
    if (m_watcher.directories().isEmpty()) {
        m_watcher.addPath(m_folder);
    }
    m_watching = true;
    list();
}

void DialogFolderListing::stop()
{
    m_watching = false;
    setKeyFolder({});
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
}

void DialogFolderListing::list()
{
    // No patterns is treated as "*", every file.
    const QStringList patterns = m_patterns.isEmpty() ? QStringList{QStringLiteral("*")} : m_patterns;
    // Folders whatever their names, so every folder can be gone into; files by the patterns, in any case ("QUIZ.CSV").
    const QFileInfoList infos = QDir(m_folder).entryInfoList(
        patterns, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    QVariantList entries;
    for (const QFileInfo& info : infos) {
        entries.append(QVariantMap{{kName, info.fileName()}, {kIsFolder, info.isDir()}});
    }
    // Comparing the whole list keeps a change that alters nothing listed, such as a file the
    // patterns hide, from emitting.
    if (entries == m_entries) {
        return;
    }
    m_entries = entries;
    Q_EMIT entriesChanged();
    // Checked after entriesChanged, against the new entries: a key folder that was deleted or
    // renamed is forgotten.
    if (!m_keyFolder.isEmpty() && keyFolderRow() < 0) {
        setKeyFolder({});
    }
}

int DialogFolderListing::rowOf(const QString& name, bool isFolder) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        const QVariantMap entry = m_entries.at(row).toMap();
        if (entry.value(kIsFolder).toBool() == isFolder && entry.value(kName).toString() == name) {
            return row;
        }
    }
    return -1;
}

QString DialogFolderListing::nameAt(int row) const
{
    // QList::value gives an empty QVariant for a row out of range, so a bad row reads as an empty
    // name and not a folder.
    return m_entries.value(row).toMap().value(kName).toString();
}

bool DialogFolderListing::isFolderAt(int row) const
{
    return m_entries.value(row).toMap().value(kIsFolder).toBool();
}

int DialogFolderListing::rowAfter(int row, int step) const
{
    if (m_entries.isEmpty()) {
        return -1;
    }
    const int last = static_cast<int>(m_entries.size()) - 1;
    if (row < 0) {
        // With 5 entries: row -1, step -1 gives 4; row -1, step 1 gives 0; row 3, step 5 clamps 8
        // to 4.
        return step < 0 ? last : 0;
    }
    return std::clamp(row + step, 0, last);
}

int DialogFolderListing::keyFolderRow() const
{
    // Only folder rows match, so a file with the key folder's name doesn't count.
    return m_keyFolder.isEmpty() ? -1 : rowOf(m_keyFolder, true);
}

void DialogFolderListing::setKeyFolder(const QString& name)
{
    if (name != m_keyFolder) {
        m_keyFolder = name;
        Q_EMIT keyFolderChanged();
    }
}

QString DialogFolderListing::resolve(const QString& typed) const
{
    const QString text = expandedHome(typed.trimmed());
    // For the folder "/home/a" and the typed " ../b/ ": trimmed to "../b/", joined to
    // "/home/a/../b/", then cleaned to "/home/b".
    return QDir::cleanPath(QDir::isAbsolutePath(text) ? text : join(m_folder, text));
}

QString DialogFolderListing::join(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) {
        return name;
    }
    QString joined = folder;
    // The size check keeps a lone "/" whole, so the root gives "/name". "/home//" is chopped to
    // "/home", giving "/home/name".
    while (joined.size() > 1 && joined.endsWith(QLatin1Char('/'))) {
        joined.chop(1);
    }
    if (!joined.endsWith(QLatin1Char('/'))) {
        joined += QLatin1Char('/');
    }
    return joined + name;
}

QString DialogFolderListing::expandedHome(const QString& text)
{
    if (text == QLatin1String("~")) {
        return QDir::homePath();
    }
    if (text.startsWith(QLatin1String("~/"))) {
        // Only "~" and "~/…" are expanded; "~x" is left as typed and resolves below the folder
        // shown.
        return join(QDir::homePath(), text.mid(2));
    }
    return text;
}

QString DialogFolderListing::missingFolderMessage(const QString& folder)
{
    return QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(folder);
}

} // namespace tallyhoop
