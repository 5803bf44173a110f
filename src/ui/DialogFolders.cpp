/*
 * Maps a file kind to the setting that remembers its save folder, and reads and writes these
 * folders through Settings. A remembered folder that is unusable falls back to Documents or home.
 */
#include "ui/DialogFolders.h"

#include "import/DeckExporter.h"
#include "support/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tallyhoop {

namespace {

// Kinds are compared exactly, so "CSV" finds no setting and gets nullptr.
const StringSetting* saveFolderSetting(const QString& kind)
{
    const struct
    {
        QString kind;
        const StringSetting* setting;
    } table[] = {
        {QStringLiteral("csv"), &setting::saveFolderCSV},
        {QStringLiteral("pdf"), &setting::saveFolderPDF},
        {QStringLiteral("txt"), &setting::saveFolderText},
        {DeckExporter::kDeckFileExtension, &setting::saveFolderDeckFile},
        {DeckExporter::kBoardFileExtension, &setting::saveFolderBoardFile},
    };
    for (const auto& entry : table) {
        if (entry.kind == kind) {
            return entry.setting;
        }
    }
    return nullptr;
}

QString existingOrDefault(const QString& remembered)
{
    // A remembered path that is relative, names a file or has been deleted all fall back.
    if (!remembered.isEmpty() && QDir::isAbsolutePath(remembered) && QFileInfo(remembered).isDir()) {
        return QDir::cleanPath(remembered);
    }
    return DialogFolders::documentsOrHome();
}

} // namespace

QString DialogFolders::documentsOrHome()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The Documents location can be empty, or not created yet.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return QDir::cleanPath(documents);
    }
    return QDir::homePath();
}

Settings& DialogFolders::settings() const
{
    // Looked up at each call, so no reference to the shared settings is kept.
    return m_settings ? *m_settings : Settings::shared();
}

QString DialogFolders::saveFolder(const QString& kind) const
{
    const StringSetting* key = saveFolderSetting(kind);
    // A kind with no setting reads as an empty string, which existingOrDefault turns into
    // Documents or home.
    return existingOrDefault(key ? settings().read(*key) : QString());
}

void DialogFolders::rememberSave(const QString& kind, const QString& folder)
{
    if (const StringSetting* key = saveFolderSetting(kind)) {
        // A kind with no setting is silently not written.
        settings().write(*key, QDir::cleanPath(folder));
    }
}

QString DialogFolders::importFolder() const
{
    return existingOrDefault(settings().read(setting::importFolder));
}

void DialogFolders::rememberImport(const QString& folder)
{
    settings().write(setting::importFolder, QDir::cleanPath(folder));
}

} // namespace tallyhoop
