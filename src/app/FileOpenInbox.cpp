/*
 * Keeps only the URLs whose lower-cased extension is in a set built once from the importers, the
 * text extractor and the board file. It then publishes the first kept file and the number of other
 * kept files through the two setters. Each setter compares before assigning, so a repeated value
 * emits no signal.
 */
#include "app/FileOpenInbox.h"

#include "import/DeckExporter.h"
#include "import/DeckImportCoordinator.h"
#include "import/DocumentTextExtractor.h"

namespace tallyhoop {

FileOpenInbox::FileOpenInbox(QObject* parent) : QObject(parent)
{}

const QSet<QString>& FileOpenInbox::supportedExtensions()
{
    // The lambda runs only on the first call, and function-local statics are initialised
    // thread-safely.
    static const QSet<QString> extensions = [] {
        QSet<QString> set = DeckImportCoordinator::deckFileExtensions();
        set.unite(DocumentTextExtractor::supportedExtensions());
        set.insert(DeckExporter::kBoardFileExtension);
        return set;
    }();
    return extensions;
}

QString FileOpenInbox::extensionOf(const QUrl& url)
{
    const QString name = url.fileName();
    // lastIndexOf keeps only the final suffix, so "deck.tar.gz" gives "gz" and ".hidden" gives
    // "hidden".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

void FileOpenInbox::receive(const QList<QUrl>& urls)
{
    QList<QUrl> kept;
    for (const QUrl& url : urls) {
        if (supportedExtensions().contains(extensionOf(url))) {
            kept.append(url);
        }
    }
    if (kept.isEmpty()) {
        return;
    }
    setPendingUrl(kept.first());
    // Three kept files make the first one pending and set the ignored count to 2. A single kept
    // file resets the count to 0.
    setExtraFilesIgnored(static_cast<int>(kept.size() - 1));
}

void FileOpenInbox::setPendingUrl(const QUrl& url)
{
    if (url == m_pendingUrl) {
        return;
    }
    m_pendingUrl = url;
    Q_EMIT pendingUrlChanged();
}

void FileOpenInbox::setExtraFilesIgnored(int count)
{
    if (count == m_extraFilesIgnored) {
        return;
    }
    m_extraFilesIgnored = count;
    Q_EMIT extraFilesIgnoredChanged();
}

} // namespace tallyhoop
