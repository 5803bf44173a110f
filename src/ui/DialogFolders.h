#pragma once

#include <QString>

namespace tallyhoop {

class Settings;

// The folders the application's own file dialogs open in, kept in the settings so they outlast a restart: the folder
// each kind of file (its extension: "csv", "pdf", "tallyhoopdeck", …) was last saved in, and the folder of the last
// file chosen for an import. A remembered folder that is gone gives way to the user's Documents folder, else home.
class DialogFolders
{
public:
    // `settings` null: the application's settings, looked up at each use, so a test's own take over.
    explicit DialogFolders(Settings* settings = nullptr) : m_settings(settings) {}

    // A kind with no key of its own is not remembered: it always starts in Documents.
    QString saveFolder(const QString& kind) const;
    void rememberSave(const QString& kind, const QString& folder);
    QString importFolder() const;
    void rememberImport(const QString& folder);

    // The user's Documents folder while it exists, else home.
    static QString documentsOrHome();

private:
    Settings& settings() const;

    Settings* m_settings;
};

} // namespace tallyhoop
