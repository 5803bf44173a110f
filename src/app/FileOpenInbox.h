#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

namespace tallyhoop {

// Where files opened from outside the Control Panel wait for it: those given to the application by the desktop (or
// forwarded by a later launch) and the File menu's "Open Deck…". Of one opening it keeps the first supported file as
// pending and counts the other supported ones as ignored; unsupported files leave no trace, and an opening without
// a supported file changes nothing. The Control Panel takes the pending file and clears both fields. The inbox never
// reads a file. Main thread only.
class FileOpenInbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl pendingUrl READ pendingUrl WRITE setPendingUrl NOTIFY pendingUrlChanged)
    Q_PROPERTY(int extraFilesIgnored READ extraFilesIgnored WRITE setExtraFilesIgnored NOTIFY extraFilesIgnoredChanged)

public:
    explicit FileOpenInbox(QObject* parent = nullptr);

    // The lower-cased extensions it takes: what the importers and the text extraction read, and the board file.
    static const QSet<QString>& supportedExtensions();
    // The text after the last dot of the file name, lower-cased; empty for a name without a dot.
    static QString extensionOf(const QUrl& url);

    Q_INVOKABLE void receive(const QList<QUrl>& urls);

    // Empty: nothing pending.
    QUrl pendingUrl() const { return m_pendingUrl; }
    void setPendingUrl(const QUrl& url);
    int extraFilesIgnored() const { return m_extraFilesIgnored; }
    void setExtraFilesIgnored(int count);

Q_SIGNALS:
    void pendingUrlChanged();
    void extraFilesIgnoredChanged();

private:
    QUrl m_pendingUrl;
    int m_extraFilesIgnored = 0;
};

} // namespace tallyhoop
