#include "ui/SaveDialogModel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVariantMap>

namespace tallyhoop {

namespace {

QString documentsOrHome()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return QDir::cleanPath(documents);
    }
    return QDir::homePath();
}

// "~" and "~/…" stand for the home folder, as in a terminal.
QString expandedHome(const QString& text)
{
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) {
        return QDir::homePath() + text.mid(1);
    }
    return text;
}

// The last part of what the field holds, which is what it keeps when the folder changes.
QString namePart(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString missingFolder(const QString& folder)
{
    return QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(folder);
}

} // namespace

SaveFolderMemory& SaveFolderMemory::shared()
{
    static SaveFolderMemory memory;
    return memory;
}

QString SaveFolderMemory::startFolder(const QString& kind) const
{
    const QString remembered = m_folders.value(kind);
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return remembered;
    }
    return documentsOrHome();
}

void SaveFolderMemory::remember(const QString& kind, const QString& folder)
{
    m_folders.insert(kind, folder);
}

SaveDialogModel::SaveDialogModel(SaveFolderMemory& memory, QObject* parent) : QObject(parent), m_memory(memory)
{}

void SaveDialogModel::begin(const SavePanelRequest& request)
{
    m_request = request;
    m_path = request.suggestedFileName;
    m_replaceTarget.clear();
    m_message.clear();
    m_messageIsError = false;
    // The request's prompt titles the Save button.
    Q_EMIT stateChanged();
    showFolder(m_memory.startFolder(kind()));
    Q_EMIT pathChanged();
    if (!m_isOpen) {
        m_isOpen = true;
        Q_EMIT isOpenChanged();
    }
}

QString SaveDialogModel::kind() const
{
    // The extension the request's filter names ("CSV files (*.csv)"), else the suggested name's.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    for (const QString& filter : m_request.nameFilters) {
        const QRegularExpressionMatch match = pattern.match(filter);
        if (match.hasMatch()) {
            return match.captured(1).toLower();
        }
    }
    return QFileInfo(m_request.suggestedFileName).suffix().toLower();
}

bool SaveDialogModel::canGoUp() const
{
    return !m_folder.isEmpty() && !QDir(m_folder).isRoot();
}

void SaveDialogModel::setPath(const QString& path)
{
    if (path == m_path) {
        return;
    }
    m_path = path;
    m_replaceTarget.clear();
    setMessage({}, false);
    Q_EMIT pathChanged();
}

bool SaveDialogModel::canSave() const
{
    return !m_path.trimmed().isEmpty();
}

QString SaveDialogModel::saveTitle() const
{
    if (!m_replaceTarget.isEmpty()) {
        return QStringLiteral("Replace");
    }
    return m_request.prompt.isEmpty() ? QStringLiteral("Save") : m_request.prompt;
}

std::optional<QString> SaveDialogModel::target() const
{
    const QString text = expandedHome(m_path.trimmed());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const bool namesFolder = text.endsWith(QLatin1Char('/')) || namePart(text) == QLatin1String(".") ||
                             namePart(text) == QLatin1String("..");
    QString full = QDir::cleanPath(QDir::isAbsolutePath(text) ? text : m_folder + QLatin1Char('/') + text);
    const QFileInfo info(full);
    if (!namesFolder && !info.isDir() && info.suffix().isEmpty() && !kind().isEmpty()) {
        full += QLatin1Char('.') + kind();
    }
    return full;
}

void SaveDialogModel::showFolder(const QString& folder)
{
    m_folder = QDir::cleanPath(folder);
    m_entries.clear();
    const QString extension = kind();
    const QFileInfoList infos = QDir(m_folder).entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                                             QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : infos) {
        const bool isFolder = info.isDir();
        // Only files of the kind being saved: the ones a new file might be meant to replace.
        if (!isFolder && !extension.isEmpty() && info.suffix().toLower() != extension) {
            continue;
        }
        m_entries.append(
            QVariantMap{{QStringLiteral("name"), info.fileName()}, {QStringLiteral("isFolder"), isFolder}});
    }
    Q_EMIT folderChanged();
}

void SaveDialogModel::openEntry(int row)
{
    if (row < 0 || row >= m_entries.size()) {
        return;
    }
    const QVariantMap entry = m_entries.at(row).toMap();
    if (entry.value(QStringLiteral("isFolder")).toBool()) {
        goTo(m_folder + QLatin1Char('/') + entry.value(QStringLiteral("name")).toString());
    } else {
        chooseEntry(row);
        save();
    }
}

void SaveDialogModel::goUp()
{
    if (canGoUp()) {
        goTo(QFileInfo(m_folder).absolutePath());
    }
}

void SaveDialogModel::goTo(const QString& folder)
{
    const QString full = QDir::cleanPath(expandedHome(folder));
    if (!QFileInfo(full).isDir()) {
        setMessage(missingFolder(full), true);
        return;
    }
    showFolder(full);
    // A path typed in the field was relative to the folder left, so only its name goes along.
    setPath(namePart(m_path));
    m_replaceTarget.clear();
    setMessage({}, false);
}

void SaveDialogModel::chooseEntry(int row)
{
    if (row < 0 || row >= m_entries.size()) {
        return;
    }
    const QVariantMap entry = m_entries.at(row).toMap();
    if (!entry.value(QStringLiteral("isFolder")).toBool()) {
        setPath(entry.value(QStringLiteral("name")).toString());
    }
}

void SaveDialogModel::save()
{
    if (!m_isOpen) {
        return;
    }
    const std::optional<QString> file = target();
    if (!file) {
        return;
    }
    const QFileInfo info(*file);
    if (info.isDir()) {
        // A folder typed in the field is where the teacher wants to be; the name to save under is the suggested one.
        showFolder(*file);
        setPath(m_request.suggestedFileName);
        return;
    }
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    const bool namesFolder = m_path.trimmed().endsWith(QLatin1Char('/'));
    if (namesFolder || !folderInfo.exists()) {
        setMessage(missingFolder(namesFolder ? *file : folder), true);
        return;
    }
    if (!folderInfo.isDir()) {
        setMessage(QStringLiteral("\u201C%1\u201D is a file, not a folder.").arg(folder), true);
        return;
    }
    if (info.exists() && m_replaceTarget != *file) {
        m_replaceTarget = *file;
        setMessage(QStringLiteral("\u201C%1\u201D already exists. Save again to replace it.").arg(info.fileName()),
                   false);
        return;
    }
    m_memory.remember(kind(), folder);
    close();
    Q_EMIT saved(*file);
}

void SaveDialogModel::cancel()
{
    if (!m_isOpen) {
        return;
    }
    close();
    Q_EMIT cancelled();
}

void SaveDialogModel::close()
{
    m_isOpen = false;
    m_replaceTarget.clear();
    Q_EMIT isOpenChanged();
}

void SaveDialogModel::setMessage(const QString& message, bool isError)
{
    if (message == m_message && isError == m_messageIsError) {
        return;
    }
    m_message = message;
    m_messageIsError = isError;
    Q_EMIT stateChanged();
}

} // namespace tallyhoop
