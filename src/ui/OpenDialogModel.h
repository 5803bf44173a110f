#pragma once

#include "ui/DialogFolderListing.h"
#include "ui/DialogFolders.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The open panel: the desktop's own file chooser where the platform offers one, else the dialog the application draws
// over this model. The drawn dialog shows a folder with its folders and the files the chosen name filter lets through,
// and the one file the teacher chose there. The choice is kept as a path, never as a row: the folder is watched, so
// its list gains, loses and reorders rows while the panel is open (a download finishing, a sync), and the chosen file
// keeps its highlight wherever its row goes, until it leaves the list. Every opening starts with nothing chosen, so
// Open answers only a file the teacher chose in this opening. Main thread only.
class OpenDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // "Label (*.a *.b)" each; the files shown are those the filter at `filterIndex` names.
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY filterIndexChanged)
    // Folders first, then the files; each {"name", "isFolder"}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    // The chosen file's full path and its row in `entries`; empty and -1 while nothing is chosen.
    Q_PROPERTY(QString chosenFile READ chosenFile NOTIFY choiceChanged)
    Q_PROPERTY(int chosenRow READ chosenRow NOTIFY choiceChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY choiceChanged)
    // The row the keyboard is on: the chosen file's, or a folder's that Up and Down reached; -1 for none.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY choiceChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // Whether the panel starts in the folder last used for opening (the imports' folder) and keeps the folder of each
    // file it opens there, instead of starting where its screen asks.
    Q_PROPERTY(bool remembersFolder READ remembersFolder WRITE setRemembersFolder NOTIFY remembersFolderChanged)
    // Whether the desktop's chooser answers; when not, the drawn dialog does.
    Q_PROPERTY(bool usesPlatformDialog READ usesPlatformDialog CONSTANT)

public:
    explicit OpenDialogModel(QObject* parent = nullptr);
    explicit OpenDialogModel(DialogFolders folders, QObject* parent = nullptr);

    bool isOpen() const { return m_isOpen; }
    QString folder() const { return m_listing.folder(); }
    bool canGoUp() const { return m_listing.canGoUp(); }
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList& filters);
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index);
    QVariantList entries() const { return m_listing.entries(); }
    QString chosenFile() const { return m_chosen; }
    int chosenRow() const;
    bool canOpen() const { return !m_chosen.isEmpty(); }
    int currentRow() const;
    QString message() const { return m_message; }
    bool remembersFolder() const { return m_remembersFolder; }
    void setRemembersFolder(bool remembers);
    bool usesPlatformDialog() const { return m_usesPlatformDialog; }

    // The glob patterns of a name filter: those in its last parentheses, else the whole filter.
    static QStringList patternsOf(const QString& filter);

    // Where an opening starts: the folder last used for opening when the panel remembers it, else `asked` while it is
    // a folder; the teacher's documents (else home) otherwise.
    Q_INVOKABLE QUrl startFolder(const QUrl& asked) const;
    // Opens the drawn dialog at startFolder(`asked`), nothing chosen.
    Q_INVOKABLE void begin(const QUrl& asked);

    // A click on a file's row chooses it; folders and names no longer listed change nothing.
    Q_INVOKABLE void choose(const QString& name);
    // A double click: a folder is gone into, a file chosen and opened.
    Q_INVOKABLE void activate(const QString& name);
    // Up and Down: the keyboard moves `step` rows; a file reached is chosen, a folder only marked.
    Q_INVOKABLE void moveCurrent(int step);
    // Return on the list: the marked folder is gone into, else the chosen file opened.
    Q_INVOKABLE void activateCurrent();
    // Another folder shown ("~" for home); the choice belonged to the folder left, so nothing is chosen after.
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void goTo(const QString& folder);
    // Open: answers the chosen file through `accepted` and closes; a file gone meanwhile is said, and nothing answered.
    Q_INVOKABLE void open();
    Q_INVOKABLE void cancel();
    // The desktop's chooser answered with `file`: answered as the drawn dialog's Open is.
    Q_INVOKABLE void answer(const QUrl& file);

Q_SIGNALS:
    void isOpenChanged();
    void folderChanged();
    void nameFiltersChanged();
    void filterIndexChanged();
    void entriesChanged();
    void choiceChanged();
    void messageChanged();
    void remembersFolderChanged();
    // The teacher's answers; the drawn dialog has closed.
    void accepted(const QUrl& file);
    void rejected();

private:
    void showFolder(const QString& folder);
    // The listing changed: a chosen file no longer listed is chosen no more, one that moved is announced.
    void followEntries();
    void announceChoice();
    void setChosen(const QString& path);
    void setMessage(const QString& message);
    void close();

    DialogFolders m_folders;
    DialogFolderListing m_listing;
    bool m_usesPlatformDialog;
    bool m_isOpen = false;
    bool m_remembersFolder = false;
    QStringList m_nameFilters;
    int m_filterIndex = 0;
    QString m_chosen;
    // The current row last announced, to announce a move of the chosen file's row.
    int m_announcedRow = -1;
    QString m_message;
};

} // namespace tallyhoop
