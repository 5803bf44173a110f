#include "ui/SaveDialogModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariantMap>

#include <cerrno>
#include <sys/stat.h>

namespace tallyhoop {

namespace {

// The last part of what the field holds, which is what it keeps when the folder changes.
QString namePart(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// False when the field holds no name: nothing but blanks, or a name that is only the kind's extension (".pdf",
// " .PDF"), which would be saved as a hidden file that the list of files doesn't show.
bool holdsName(const QString& text, const QString& kind)
{
    if (text.trimmed().isEmpty()) {
        return false;
    }
    return kind.isEmpty() || namePart(text).trimmed().compare(QLatin1Char('.') + kind, Qt::CaseInsensitive) != 0;
}

// The name with the kind's extension at its end. The comparison ignores case, as the list of files does, so "Key.PDF"
// is taken as a PDF already; a trailing dot is the start of the extension, not part of the name.
QString withExtension(const QString& name, const QString& kind)
{
    const QString extension = QLatin1Char('.') + kind;
    if (kind.isEmpty() || name.endsWith(extension, Qt::CaseInsensitive)) {
        return name;
    }
    return name.endsWith(QLatin1Char('.')) ? name + kind : name + extension;
}

// Why a new folder can't be called `name` in `folder`; nothing when it can.
std::optional<QString> folderNameProblem(const QString& folder, const QString& name)
{
    if (name.isEmpty()) {
        return QStringLiteral("Type a name for the new folder.");
    }
    if (name.contains(QLatin1Char('/'))) {
        return QStringLiteral("A folder name can't contain \u201C/\u201D.");
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        return QStringLiteral("\u201C%1\u201D can't be used as a folder name.").arg(name);
    }
    const QFileInfo existing(DialogFolderListing::join(folder, name));
    if (existing.exists() || existing.isSymLink()) {
        return QStringLiteral("\u201C%1\u201D already exists in this folder.").arg(name);
    }
    return std::nullopt;
}

} // namespace

SaveDialogModel::SaveDialogModel(DialogFolders folders, QObject* parent) : QObject(parent), m_folders(folders)
{
    connect(&m_listing, &DialogFolderListing::folderChanged, this, &SaveDialogModel::folderChanged);
    connect(&m_listing, &DialogFolderListing::entriesChanged, this, &SaveDialogModel::entriesChanged);
    connect(&m_listing, &DialogFolderListing::entriesChanged, this, &SaveDialogModel::currentRowChanged);
    connect(&m_listing, &DialogFolderListing::keyFolderChanged, this, &SaveDialogModel::currentRowChanged);
    connect(this, &SaveDialogModel::pathChanged, this, &SaveDialogModel::currentRowChanged);
}

void SaveDialogModel::begin(const SavePanelRequest& request)
{
    m_request = request;
    m_path = request.suggestedFileName;
    m_replaceTarget.clear();
    m_message.clear();
    m_messageIsError = false;
    setNaming(false, {}, {});
    // The request's prompt titles the Save button; only files of its kind are listed.
    Q_EMIT stateChanged();
    const QString extension = kind();
    m_listing.setFilePatterns(extension.isEmpty() ? QStringList() : QStringList{QStringLiteral("*.") + extension});
    showFolder(m_folders.saveFolder(kind()));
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

int SaveDialogModel::currentRow() const
{
    const int folderRow = m_listing.keyFolderRow();
    return folderRow >= 0 ? folderRow : m_listing.rowOf(m_path, false);
}

void SaveDialogModel::setPath(const QString& path)
{
    if (path == m_path) {
        return;
    }
    m_path = path;
    // A name typed or chosen takes the keyboard's mark off the folder it was on.
    m_listing.setKeyFolder({});
    m_replaceTarget.clear();
    setMessage({}, false);
    Q_EMIT pathChanged();
}

bool SaveDialogModel::canSave() const
{
    return holdsName(m_path, kind());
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
    if (!holdsName(m_path, kind())) {
        return std::nullopt;
    }
    const QString text = m_path.trimmed();
    const bool namesFolder = text.endsWith(QLatin1Char('/')) || namePart(text) == QLatin1String(".") ||
                             namePart(text) == QLatin1String("..");
    const QString full = m_listing.resolve(text);
    if (namesFolder || QFileInfo(full).isDir()) {
        return full;
    }
    return withExtension(full, kind());
}

void SaveDialogModel::showFolder(const QString& folder)
{
    m_listing.show(folder);
    setNaming(false, {}, {});
}

void SaveDialogModel::openEntry(int row)
{
    if (row < 0 || row >= m_listing.entries().size()) {
        return;
    }
    if (m_listing.isFolderAt(row)) {
        goTo(DialogFolderListing::join(m_listing.folder(), m_listing.nameAt(row)));
    } else {
        chooseEntry(row);
        save();
    }
}

void SaveDialogModel::moveCurrent(int step)
{
    const int row = m_listing.rowAfter(currentRow(), step);
    if (!m_isOpen || row < 0) {
        return;
    }
    if (m_listing.isFolderAt(row)) {
        m_listing.setKeyFolder(m_listing.nameAt(row));
    } else {
        m_listing.setKeyFolder({});
        chooseEntry(row);
    }
}

void SaveDialogModel::activateCurrent()
{
    const int row = currentRow();
    if (row >= 0 && m_listing.isFolderAt(row)) {
        openEntry(row);
    } else {
        save();
    }
}

void SaveDialogModel::goUp()
{
    if (canGoUp()) {
        goTo(m_listing.parentFolder());
    }
}

void SaveDialogModel::goTo(const QString& folder)
{
    const QString full = m_listing.resolve(folder);
    if (!QFileInfo(full).isDir()) {
        setMessage(DialogFolderListing::missingFolderMessage(full), true);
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
    if (row >= 0 && row < m_listing.entries().size() && !m_listing.isFolderAt(row)) {
        setPath(m_listing.nameAt(row));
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
        setMessage(DialogFolderListing::missingFolderMessage(namesFolder ? *file : folder), true);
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
    m_folders.rememberSave(kind(), folder);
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
    setNaming(false, {}, {});
    m_listing.stop();
    Q_EMIT isOpenChanged();
}

void SaveDialogModel::startNewFolder()
{
    if (m_isOpen && canCreateFolders()) {
        setNaming(true, {}, {});
    }
}

void SaveDialogModel::setNewFolderName(const QString& name)
{
    if (m_isNamingFolder) {
        // An edit takes the refusal of the last name back.
        setNaming(true, name, {});
    }
}

void SaveDialogModel::createFolder()
{
    if (!m_isNamingFolder) {
        return;
    }
    const QString name = m_newFolderName.trimmed();
    if (const std::optional<QString> problem = folderNameProblem(m_listing.folder(), name)) {
        setNaming(true, m_newFolderName, *problem);
        return;
    }
    const QString made = DialogFolderListing::join(m_listing.folder(), name);
    if (::mkdir(QFile::encodeName(made).constData(), 0777) != 0) {
        const QString reason = qt_error_string(errno);
        setNaming(true, m_newFolderName, QStringLiteral("Couldn't make the folder: %1.").arg(reason));
        return;
    }
    // A folder is made to save into: the dialog goes into it, the name in the field going along.
    goTo(made);
}

void SaveDialogModel::cancelNewFolder()
{
    setNaming(false, {}, {});
}

void SaveDialogModel::setNaming(bool naming, const QString& name, const QString& error)
{
    if (naming == m_isNamingFolder && name == m_newFolderName && error == m_folderNameError) {
        return;
    }
    m_isNamingFolder = naming;
    m_newFolderName = name;
    m_folderNameError = error;
    Q_EMIT namingChanged();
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
