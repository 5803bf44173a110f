#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tallyhoop {

// The folder a drawn file dialog (open or save) shows and what it holds: its folders first, then the files its name
// patterns let through, each {"name", "isFolder"} in `entries`. The folder is watched while shown, so a file written,
// removed or renamed there by another program shows at once. It also reads the paths a teacher types ("~" for home, a
// path relative to the folder shown) and keeps the row the keyboard rests on when that row is a folder, which no
// dialog's choice names. Main thread only.
class DialogFolderListing : public QObject
{
    Q_OBJECT

public:
    explicit DialogFolderListing(QObject* parent = nullptr);

    QString folder() const { return m_folder; }
    QVariantList entries() const { return m_entries; }
    bool canGoUp() const;
    // The folder holding the one shown.
    QString parentFolder() const;

    // The glob patterns ("*.csv") the files shown match, in any case; folders are listed whatever their names. Empty:
    // every file.
    void setFilePatterns(const QStringList& patterns);
    // Shows `folder` and watches it until `stop`; shown again, it is read again.
    void show(const QString& folder);
    void stop();

    // The row of the listed file (or folder) called `name`, -1 when none is listed.
    int rowOf(const QString& name, bool isFolder) const;
    bool listsFile(const QString& name) const { return rowOf(name, false) >= 0; }
    QString nameAt(int row) const;
    bool isFolderAt(int row) const;
    // The row `step` rows on from `row` (from before the first row when it is -1), kept within the list; -1 for an
    // empty list.
    int rowAfter(int row, int step) const;

    // The folder the keyboard rests on, by name (a file the keys reach is the dialog's own choice); empty when none.
    // Forgotten when another folder is shown.
    QString keyFolder() const { return m_keyFolder; }
    int keyFolderRow() const;
    void setKeyFolder(const QString& name);

    // Where typed text points: "~" and "~/…" below home, a full path as it is, anything else below the folder shown;
    // `.`, `..` and repeated or trailing slashes resolved.
    QString resolve(const QString& typed) const;
    // `name` in `folder`, a single slash between them whatever `folder` ends in: a file in the root folder is "/name",
    // never "//name", which would name a network host.
    static QString join(const QString& folder, const QString& name);
    static QString expandedHome(const QString& text);
    static QString missingFolderMessage(const QString& folder);

Q_SIGNALS:
    void folderChanged();
    void entriesChanged();
    void keyFolderChanged();

private:
    void list();

    QFileSystemWatcher m_watcher;
    bool m_watching = false;
    QString m_folder;
    QStringList m_patterns;
    QVariantList m_entries;
    QString m_keyFolder;
};

} // namespace tallyhoop
