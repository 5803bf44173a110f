#pragma once

#include "library/SavePanel.h"
#include "ui/DialogFolderListing.h"
#include "ui/DialogFolders.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// The save dialog the application draws where the desktop offers no file chooser of its own: a folder shown with its
// folders and files, and one editable path field holding a file name, a path relative to the folder shown or a full
// path. The field keeps what it holds while the teacher moves between folders; Save resolves it, goes into a folder it
// names, and otherwise answers the file — or says why it can't (a folder that doesn't exist, a file already there
// until saved again). Where the request allows it, a new folder is made in the folder shown, its name asked in place.
// The folder shown is watched, so what changes in it meanwhile shows. Main thread only.
class SaveDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by DialogSavePanel")

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    // Folders first, then the files of the kind being saved; each {"name", "isFolder"}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // The row the keyboard is on: a folder that Up and Down reached, else the file the field names; -1 for none.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY pathChanged)
    // "Save", "Export", … or "Replace" once the teacher has been told the file is already there.
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY stateChanged)
    Q_PROPERTY(bool canCreateFolders READ canCreateFolders NOTIFY stateChanged)
    // While true, the name of a new folder is asked in place; `folderNameError` says why the last name was refused.
    Q_PROPERTY(bool isNamingFolder READ isNamingFolder NOTIFY namingChanged)
    Q_PROPERTY(QString newFolderName READ newFolderName WRITE setNewFolderName NOTIFY namingChanged)
    Q_PROPERTY(QString folderNameError READ folderNameError NOTIFY namingChanged)

public:
    explicit SaveDialogModel(DialogFolders folders = DialogFolders(), QObject* parent = nullptr);

    // Opens for a request: in the folder last used for its kind of file, the field holding its suggested name.
    void begin(const SavePanelRequest& request);

    bool isOpen() const { return m_isOpen; }
    QString folder() const { return m_listing.folder(); }
    QVariantList entries() const { return m_listing.entries(); }
    bool canGoUp() const { return m_listing.canGoUp(); }
    int currentRow() const;
    QString path() const { return m_path; }
    void setPath(const QString& path);
    bool canSave() const;
    QString saveTitle() const;
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }
    bool canCreateFolders() const { return m_request.canCreateFolders; }
    bool isNamingFolder() const { return m_isNamingFolder; }
    QString newFolderName() const { return m_newFolderName; }
    void setNewFolderName(const QString& name);
    QString folderNameError() const { return m_folderNameError; }

    // Where the field's text points: a full path as it is, anything else below the folder shown; `..` and `.` resolved.
    // The file always ends in the kind's extension: a name that ends in it (in any case: "Key.PDF") stays as it is,
    // any other gets it added, after an extension of its own too ("x.final" → "x.final.pdf"). Nothing when the field
    // holds no name, or a name that is only the extension (".pdf").
    std::optional<QString> target() const;

    // Shows a folder: an entry's (by row), the one above, or any folder by path. The field keeps its name.
    Q_INVOKABLE void openEntry(int row);
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void goTo(const QString& folder);
    // Clicking a file puts its name in the field.
    Q_INVOKABLE void chooseEntry(int row);
    // Up and Down: the keyboard moves `step` rows; a file reached puts its name in the field, a folder is only marked.
    Q_INVOKABLE void moveCurrent(int step);
    // Return on the list: the marked folder is gone into, else Save.
    Q_INVOKABLE void activateCurrent();
    // Save: a field naming a folder opens that folder; a file is answered through `saved` (after a second Save when it
    // is already there). A folder that isn't there, or isn't a folder, is said and nothing is answered.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

    // New Folder: asks for the name in place; `createFolder` makes the folder in the folder shown and goes into it, or
    // keeps asking with the reason in `folderNameError` (no name, a "/" in it, "." or "..", a name already there, or
    // the file system's refusal).
    Q_INVOKABLE void startNewFolder();
    Q_INVOKABLE void createFolder();
    Q_INVOKABLE void cancelNewFolder();

Q_SIGNALS:
    void isOpenChanged();
    void folderChanged();
    void entriesChanged();
    void pathChanged();
    void currentRowChanged();
    void namingChanged();
    void stateChanged();
    // The teacher's answers; the dialog has closed.
    void saved(const QString& path);
    void cancelled();

private:
    void showFolder(const QString& folder);
    void setMessage(const QString& message, bool isError);
    void setNaming(bool naming, const QString& name, const QString& error);
    void close();
    QString kind() const;

    DialogFolders m_folders;
    DialogFolderListing m_listing;
    SavePanelRequest m_request;
    bool m_isOpen = false;
    QString m_path;
    QString m_message;
    bool m_messageIsError = false;
    // The file the teacher was told is already there; a second Save replaces it.
    QString m_replaceTarget;
    bool m_isNamingFolder = false;
    QString m_newFolderName;
    QString m_folderNameError;
};

} // namespace tallyhoop
