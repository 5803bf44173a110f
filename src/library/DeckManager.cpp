/*
 * Keeps in-memory lists of decks and Jeopardy boards in step with JSON files under the storage
 * root, one file per item named "<id>.json". Each library file operation runs as a job on the
 * serial worker m_worker, and its result is posted to the main scheduler, where the lists are
 * replaced and signals are emitted. A QPointer guard drops any result that arrives after the
 * manager is gone. The constructor queues the removal of leftover save files ahead of the first
 * deck and board loads. Saves stamp a copy before writing it, and deck search texts are cached in
 * m_deckSearchTexts, index-aligned with m_decks.
 */
#include "library/DeckManager.h"

#include "library/BuiltInContent.h"
#include "library/DeckImageStore.h"
#include "library/FileError.h"
#include "library/FileOps.h"
#include "library/StorageRoot.h"
#include "model/TextRules.h"
#include "support/Log.h"
#include "support/MainScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tallyhoop {

namespace {

const QString kDecksFolder = QStringLiteral("decks");
const QString kBoardsFolder = QStringLiteral("jeopardy");
// Sessions are written here and cleaned of leftovers, but this code never loads them.
const QString kSessionsFolder = QStringLiteral("sessions");

QString folderPath(const QString& folder)
{
    return storageRoot() + QLatin1Char('/') + folder;
}

// Builds "<root>/<folder>/<id text>.json", the name that saves write and that loads, deletes and
// the duplicate check treat as an item's own file.
QString filePath(const QString& folder, const QUuid& id)
{
    return folderPath(folder) + QLatin1Char('/') + json::uuidText(id) + QStringLiteral(".json");
}

// An absent image path stays absent; a present one is stored in DeckImageStore's relative form.
void relativize(std::optional<QString>& imagePath)
{
    if (imagePath) {
        imagePath = DeckImageStore::relativePath(*imagePath);
    }
}

// Takes the deck by value, so the caller's deck keeps its old time, schema version and image
// paths.
Deck stampedDeck(Deck deck, const QDateTime& now)
{
    deck.updatedAt = now;
    deck.schemaVersion = LibrarySchema::kCurrentVersion;
    for (Question& question : deck.questions) {
        relativize(question.imagePath);
    }
    return deck;
}

// Like stampedDeck, but it walks every clue in every category and the final round's picture too.
JeopardyBoard stampedBoard(JeopardyBoard board, const QDateTime& now)
{
    board.updatedAt = now;
    board.schemaVersion = LibrarySchema::kCurrentVersion;
    for (JeopardyCategory& category : board.categories) {
        for (JeopardyClue& clue : category.clues) {
            relativize(clue.imagePath);
        }
    }
    if (board.finalRound) {
        relativize(board.finalRound->imagePath);
    }
    return board;
}

// Folder entries in a stable order; hidden entries only when asked for.
QStringList listEntries(const QString& folder, bool includeHidden)
{
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot;
    if (includeHidden) {
        filters |= QDir::Hidden;
    }
    // Sorted by name, so the order is the same on every run; this order decides which duplicate
    // keeps an id when no file is named by it.
    return QDir(folder).entryList(filters, QDir::Name);
}

// The library's own files: names ending in ".json", exactly in that case.
QStringList libraryFiles(const QString& folder)
{
    QStringList files;
    for (const QString& entry : listEntries(folder, false)) {
        const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
        // dot > 0 rejects a bare ".json", and the case-sensitive suffix test skips "a.JSON" and
        // "x.json.AbCdEf", because for the latter the last dot comes before "AbCdEf".
        if (dot > 0 && QStringView(entry).mid(dot + 1) == QLatin1String("json")) {
            files.append(folder + QLatin1Char('/') + entry);
        }
    }
    return files;
}

// "decks/<name>": a library file as the log names it, without the user's home folder.
QByteArray logName(const QString& path)
{
    const QFileInfo info(path);
    // Example: ".../lib/decks/ABC.json" gives "decks/ABC.json", the parent folder's name and the
    // file name.
    return (info.dir().dirName() + QLatin1Char('/') + info.fileName()).toUtf8();
}

// A file the load leaves out, so that a deck missing from the list can be explained from the log.
void logSkippedFile(const QString& path, const char* reason, const QString& detail)
{
    qCCritical(Log::deck, "library file skipped — file=%s reason=%s: %s", logName(path).constData(), reason,
               qUtf8Printable(detail));
}

// Removes what interrupted saves left in `folder`. QSaveFile makes its temporary file unnamed, links it as
// "<target>.XXXXXX" (six ASCII letters) once it is complete and then renames that over the target, so a kill between
// link and rename leaves exactly such a name beside "<ID>.json". Nothing else is touched: the loads ignore these
// names anyway, but nothing else would ever remove them.
void removeLeftoverSaves(const QString& folder)
{
    // The whole file name must match, because of \A and \z: lowercase hex, or a suffix of five or
    // seven letters, is left alone.
    const QRegularExpression leftover(
        QStringLiteral("\\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json\\.[A-Za-z]{6}\\z"));
    // Only files are listed, so a folder with a matching name is never removed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Symbolic links are left in place even when their name matches.
        if (entry.isSymLink() || !leftover.match(entry.fileName()).hasMatch()) {
            continue;
        }
        QFile file(entry.filePath());
        if (file.remove()) {
            qCInfo(Log::deck, "leftover save file removed — file=%s", logName(entry.filePath()).constData());
        } else {
            qCCritical(Log::deck, "leftover save file NOT removed — file=%s: %s", logName(entry.filePath()).constData(),
                       qUtf8Printable(file.errorString()));
        }
    }
}

// A library item and the file it was read from.
template <typename T> struct ReadItem
{
    QString path;
    T item;
};

// Saves go to "<id>.json", so two files holding one id (a copy made in a file manager, a restored backup) would both
// be listed and the first save of either would overwrite the other's file. The file named by the id keeps it (when
// none is, the first by name does); every other one is written under a new id, as a new file, and only then is its
// old file removed. This runs inside the load on the serial worker, so no save can reach those files before it.
template <typename T> void giveDuplicatesNewIds(QList<ReadItem<T>>& items, const QString& folder)
{
    // Maps each id to the index of the item that keeps it.
    QHash<QUuid, qsizetype> keeperOf;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QUuid id = items[i].item.id;
        const bool namedById = QFileInfo(items[i].path).fileName() == json::uuidText(id) + QStringLiteral(".json");
        // The first item with an id claims it, and a later one whose file name is that id takes it
        // over. Example: "a.json" and "X.json" both hold id X, so "X.json" keeps X and "a.json" is
        // moved.
        if (!keeperOf.contains(id) || namedById) {
            keeperOf.insert(id, i);
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        ReadItem<T>& read = items[i];
        // Every id was inserted in the first pass, so value() always finds the keeper here.
        if (keeperOf.value(read.item.id) == i) {
            continue;
        }
        const QUuid takenId = read.item.id;
        // The new id is set before the write, so even when the write fails the item is listed
        // under an id no other file holds.
        read.item.id = QUuid::createUuid();
        const QString newPath = folder + QLatin1Char('/') + json::uuidText(read.item.id) + QStringLiteral(".json");
        try {
            FileOps::writeAtomically(newPath, read.item.toJson().serialized(JsonFormat::indented));
        } catch (const FileError& error) {
            // Listed under the new id all the same, so that its next save cannot overwrite the other file.
            qCCritical(Log::deck, "library file with a taken id NOT moved — file=%s id=%s: %s",
                       logName(read.path).constData(), qUtf8Printable(json::uuidText(takenId)),
                       qUtf8Printable(error.reason()));
            continue;
        }
        qCInfo(Log::deck, "library file with a taken id given a new one — file=%s id=%s new=%s",
               logName(read.path).constData(), qUtf8Printable(json::uuidText(takenId)), logName(newPath).constData());
        // The old file is removed only after its content is fully written under the new name; if
        // this removal fails, both files stay on disk.
        QFile old(read.path);
        if (!old.remove()) {
            qCCritical(Log::deck, "library file with a taken id NOT removed after its move — file=%s: %s",
                       logName(read.path).constData(), qUtf8Printable(old.errorString()));
        }
        read.path = newPath;
    }
}

template <typename T> QList<T> readFolder(const QString& folder, T (*decode)(QByteArrayView, const QDateTime&))
{
    try {
        // Creating the folder first means a fresh storage root loads as empty lists.
        FileOps::createFolder(folder);
    } catch (const FileError&) {
        // The listing below then finds nothing.
    }
    QList<ReadItem<T>> read;
    for (const QString& path : libraryFiles(folder)) {
        // Each failure leaves that one file out; the others load.
        QByteArray data;
        try {
            data = FileOps::readAll(path);
        } catch (const FileError& error) {
            logSkippedFile(path, "unreadable", error.reason());
            continue;
        }
        try {
            // decode is given the load time as a UTC timestamp.
            read.append(ReadItem<T>{path, decode(data, QDateTime::currentDateTimeUtc())});
        } catch (const LibrarySchema::LoadError& error) {
            logSkippedFile(path, "newer format",
                           QStringLiteral("format %1, this build reads %2")
                               .arg(error.futureVersion().found)
                               .arg(error.futureVersion().supported));
        } catch (const std::exception& error) {
            logSkippedFile(path, "undecodable", QString::fromUtf8(error.what()));
        }
    }
    // Resolved before the list is built, so the returned list holds no two items with one id.
    giveDuplicatesNewIds(read, folder);
    QList<T> items;
    items.reserve(read.size());
    for (ReadItem<T>& entry : read) {
        items.append(std::move(entry.item));
    }
    // Newest createdAt first; items with equal times keep their file-name order because the sort
    // is stable.
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.createdAt > b.createdAt; });
    return items;
}

// The file to delete for `id`: the one named by the id, else the first entry (hidden ones included) whose content
// decodes to that id; empty when there is none.
template <typename T>
QString fileToDelete(const QString& folder, const QUuid& id, T (*decode)(QByteArrayView, const QDateTime&))
{
    const QString byName = folder + QLatin1Char('/') + json::uuidText(id) + QStringLiteral(".json");
    // This is the fast path: the file named by the id is taken without reading it, whatever it
    // holds.
    if (QFileInfo::exists(byName)) {
        return byName;
    }
    // The fallback reads every entry, hidden and non-".json" ones included, so a renamed copy
    // holding the id is found; unreadable or undecodable entries are skipped silently. Only the
    // first match is returned.
    for (const QString& entry : listEntries(folder, true)) {
        const QString path = folder + QLatin1Char('/') + entry;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        try {
            if (decode(file.readAll(), QDateTime::currentDateTimeUtc()).id == id) {
                return path;
            }
        } catch (const std::exception&) {
        }
    }
    return {};
}

// Runs on the worker: removes the file, or reports that there was none. Throws FileError.
template <typename T>
bool deleteFileFor(const QString& folder, const QUuid& id, T (*decode)(QByteArrayView, const QDateTime&))
{
    const QString target = fileToDelete<T>(folder, id, decode);
    if (target.isEmpty()) {
        // No file is not an error: the callers still drop the list entry.
        return false;
    }
    QFile file(target);
    if (!file.remove()) {
        throw FileError::removeFailed(target, file.errorString());
    }
    return true;
}

void writeFile(const QString& folder, const QUuid& id, const QByteArray& data)
{
    // The folder is created on each write, so a save works even after the folder was removed.
    FileOps::createFolder(folderPath(folder));
    FileOps::writeAtomically(filePath(folder, id), data);
}

template <typename T> void replaceOrPrepend(QList<T>& list, const T& item)
{
    // An existing entry is replaced in place; a new one goes first, matching the newest-first
    // order of a load.
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& entry) { return entry.id == item.id; });
    if (it != list.end()) {
        *it = item;
    } else {
        list.prepend(item);
    }
}

template <typename T> void removeEntries(QList<T>& list, const QUuid& id)
{
    // Removes every entry with the id, not just the first.
    list.removeIf([&](const T& entry) { return entry.id == id; });
}

QString imageKey(const QString& storedPath)
{
    // Normalises the resolved path, so two spellings of one picture's path compare equal in the
    // lists and in the disk scan.
    return QDir::cleanPath(DeckImageStore::resolvedPath(storedPath));
}

void collectImages(const Deck& deck, QSet<QString>& keys)
{
    for (const Question& question : deck.questions) {
        if (question.imagePath) {
            keys.insert(imageKey(*question.imagePath));
        }
    }
}

void collectImages(const JeopardyBoard& board, QSet<QString>& keys)
{
    for (const JeopardyCategory& category : board.categories) {
        for (const JeopardyClue& clue : category.clues) {
            if (clue.imagePath) {
                keys.insert(imageKey(*clue.imagePath));
            }
        }
    }
    if (board.finalRound && board.finalRound->imagePath) {
        keys.insert(imageKey(*board.finalRound->imagePath));
    }
}

// Runs on the worker: whether any library file names the picture. Files that cannot be read do not count.
bool namedOnDisk(const QString& key)
{
    QSet<QString> keys;
    // Each file is decoded in full, and its pictures are merged into one set that is checked once
    // at the end.
    for (const QString& path : libraryFiles(folderPath(kDecksFolder))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                collectImages(Deck::fromJsonText(file.readAll()), keys);
            } catch (const std::exception&) {
            }
        }
    }
    for (const QString& path : libraryFiles(folderPath(kBoardsFolder))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                collectImages(JeopardyBoard::fromJsonText(file.readAll()), keys);
            } catch (const std::exception&) {
            }
        }
    }
    return keys.contains(key);
}

Deck decodeDeck(QByteArrayView data, const QDateTime& now)
{
    // Adapters giving both decoders the fixed function-pointer signature that readFolder and the
    // delete helpers take.
    return Deck::fromJsonText(data, now);
}

JeopardyBoard decodeBoard(QByteArrayView data, const QDateTime& now)
{
    return JeopardyBoard::fromJsonText(data, now);
}

} // namespace

DeckManager::BuiltInContent DeckManager::resourceBuiltInContent()
{
    // Each lambda calls loadBuiltInDecks or loadBuiltInBoards only when the constructor invokes
    // it.
    return BuiltInContent{[] { return loadBuiltInDecks(); }, [] { return loadBuiltInBoards(); }};
}

DeckManager::DeckManager(MainScheduler& scheduler, BoardCSVReader readBoardCSV, BuiltInContent builtIns,
                         QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_readBoardCSV(std::move(readBoardCSV))
{
    // Built-ins are read synchronously here; an empty callback leaves that list empty.
    if (builtIns.decks) {
        m_builtInDecks = builtIns.decks();
    }
    if (builtIns.boards) {
        m_builtInBoards = builtIns.boards();
    }
    // Ahead of the load on the same serial worker, so no save of this run can be between its link and rename.
    m_worker.submit([] {
        for (const QString& folder : {kDecksFolder, kBoardsFolder, kSessionsFolder}) {
            removeLeftoverSaves(folderPath(folder));
        }
    });
    // Both loads queue behind the cleanup job. Only the deck load sets and clears isLoading.
    loadDecks();
    loadBoards();
}

DeckManager::~DeckManager() = default;

QDateTime DeckManager::stampTime() const
{
    const QDateTime now = m_scheduler.wallNow().toUTC();
    // Drops the milliseconds: 12:00:05.789 UTC becomes 12:00:05.000.
    return now.addMSecs(-now.time().msec());
}

namespace {

// Between two fields of a deck's search text: a noncharacter, which no typed query holds, so no match spans two
// fields.
constexpr QChar kSearchFieldSeparator(0xFFFF);

// Lowercased name, subject, each question's text and each of its choices, joined by the separator;
// answers and image paths are not included.
QString deckSearchText(const Deck& deck)
{
    QString text = deck.name.toLower();
    const auto add = [&text](const QString& field) {
        text += kSearchFieldSeparator;
        text += field.toLower();
    };
    add(deck.subject);
    for (const Question& question : deck.questions) {
        add(question.text);
        for (const QString& choice : question.choices) {
            add(choice);
        }
    }
    return text;
}

} // namespace

void DeckManager::setDecks(QList<Deck> decks)
{
    // A save or load changes few entries: the others keep the search text they have.
    QHash<QUuid, qsizetype> previous;
    previous.reserve(m_decks.size());
    for (qsizetype i = 0; i < m_decks.size(); ++i) {
        previous.insert(m_decks[i].id, i);
    }
    QList<QString> searchTexts;
    searchTexts.reserve(decks.size());
    for (const Deck& deck : decks) {
        const auto found = previous.constFind(deck.id);
        // A cached text is reused only when the new deck compares equal to the old one with that
        // id; anything else is rebuilt.
        const bool unchanged = found != previous.constEnd() && m_decks[*found] == deck;
        searchTexts.append(unchanged ? m_deckSearchTexts[*found] : deckSearchText(deck));
    }
    // Both lists are replaced together, and the texts were built from the old m_decks, so the
    // cache and the list stay index-aligned.
    m_deckSearchTexts = std::move(searchTexts);
    m_decks = std::move(decks);
    Q_EMIT decksChanged();
    Q_EMIT changed();
}

void DeckManager::setBoards(QList<JeopardyBoard> boards)
{
    // Boards have no cached search text; filterBoards lowercases their fields on each query.
    m_jeopardyBoards = std::move(boards);
    Q_EMIT jeopardyBoardsChanged();
    Q_EMIT changed();
}

void DeckManager::setLoading(bool loading)
{
    // An unchanged flag emits nothing.
    if (m_isLoading == loading) {
        return;
    }
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
    Q_EMIT changed();
}

void DeckManager::loadDecks(std::function<void()> done)
{
    // Set before the job is queued and cleared on the main thread after setDecks, so observers see
    // the new list before isLoading turns false.
    setLoading(true);
    QPointer<DeckManager> self(this);
    // The posted job dereferences this pointer from the worker, so the scheduler must outlive
    // every queued job.
    MainScheduler* scheduler = &m_scheduler;
    m_worker.submit([self, scheduler, done = std::move(done)]() mutable {
        QList<Deck> decks = readFolder<Deck>(folderPath(kDecksFolder), &decodeDeck);
        scheduler->post([self, decks = std::move(decks), done = std::move(done)]() mutable {
            // When the manager is destroyed, the loaded list is dropped and done is not called.
            if (!self) {
                return;
            }
            self->setDecks(std::move(decks));
            self->setLoading(false);
            if (done) {
                done();
            }
        });
    });
}

void DeckManager::loadBoards(std::function<void()> done)
{
    QPointer<DeckManager> self(this);
    MainScheduler* scheduler = &m_scheduler;
    m_worker.submit([self, scheduler, done = std::move(done)]() mutable {
        QList<JeopardyBoard> boards = readFolder<JeopardyBoard>(folderPath(kBoardsFolder), &decodeBoard);
        scheduler->post([self, boards = std::move(boards), done = std::move(done)]() mutable {
            if (!self) {
                return;
            }
            self->setBoards(std::move(boards));
            if (done) {
                done();
            }
        });
    });
}

void DeckManager::saveDeck(const Deck& deck, Completion done)
{
    // Stamping and serialising happen on the calling thread; the worker only writes the bytes.
    Deck copy = stampedDeck(deck, stampTime());
    QByteArray data = copy.toJson().serialized(JsonFormat::indented);
    // The size is taken before data is moved into the job, so that the log line can report it.
    const qsizetype bytes = data.size();
    const QUuid id = copy.id;
    submitFileWork([id, data = std::move(data)] { writeFile(kDecksFolder, id, data); },
                   [copy = std::move(copy), bytes](DeckManager& self, const std::exception_ptr& error) {
                       const QByteArray idText = json::uuidText(copy.id).toUtf8();
                       if (error) {
                           qCCritical(Log::deck, "deck save FAILED — id=%s questions=%lld: %s", idText.constData(),
                                      (long long)copy.questions.size(), qUtf8Printable(describeError(error)));
                           return;
                       }
                       qCInfo(Log::deck, "deck saved — id=%s questions=%lld bytes=%lld", idText.constData(),
                              (long long)copy.questions.size(), (long long)bytes);
                       // The whole list is copied, changed and handed to setDecks, so the search
                       // cache and both signals follow every save.
                       QList<Deck> decks = self.m_decks;
                       replaceOrPrepend(decks, copy);
                       self.setDecks(std::move(decks));
                       // Emitted after the list already holds the saved copy.
                       Q_EMIT self.deckSaved(copy);
                   },
                   std::move(done));
}

void DeckManager::saveBoard(const JeopardyBoard& board, Completion done)
{
    // Stamping happens here; submitBoardSave writes the board it is given unchanged.
    submitBoardSave(stampedBoard(board, stampTime()), std::move(done));
}

void DeckManager::submitBoardSave(const JeopardyBoard& stamped, Completion done)
{
    QByteArray data = stamped.toJson().serialized(JsonFormat::indented);
    const QUuid id = stamped.id;
    submitFileWork([id, data = std::move(data)] { writeFile(kBoardsFolder, id, data); },
                   [stamped](DeckManager& self, const std::exception_ptr& error) {
                       // A failed board save changes nothing and is not logged here; the error
                       // reaches only done.
                       if (!error) {
                           QList<JeopardyBoard> boards = self.m_jeopardyBoards;
                           replaceOrPrepend(boards, stamped);
                           self.setBoards(std::move(boards));
                           Q_EMIT self.boardSaved(stamped);
                       }
                   },
                   std::move(done));
}

void DeckManager::deleteDeck(const Deck& deck, Completion done)
{
    const QUuid id = deck.id;
    // The bool from deleteFileFor is ignored, so a deck with no file is still removed from the
    // list.
    submitFileWork([id] { deleteFileFor<Deck>(folderPath(kDecksFolder), id, &decodeDeck); },
                   [id](DeckManager& self, const std::exception_ptr& error) {
                       if (!error) {
                           QList<Deck> decks = self.m_decks;
                           removeEntries(decks, id);
                           self.setDecks(std::move(decks));
                       }
                   },
                   std::move(done));
}

void DeckManager::deleteBoard(const JeopardyBoard& board, Completion done)
{
    const QUuid id = board.id;
    // Same as deleteDeck, over the boards folder and the boards list.
    submitFileWork([id] { deleteFileFor<JeopardyBoard>(folderPath(kBoardsFolder), id, &decodeBoard); },
                   [id](DeckManager& self, const std::exception_ptr& error) {
                       if (!error) {
                           QList<JeopardyBoard> boards = self.m_jeopardyBoards;
                           removeEntries(boards, id);
                           self.setBoards(std::move(boards));
                       }
                   },
                   std::move(done));
}

void DeckManager::addBuiltInDeck(const Deck& deck, Completion done)
{
    Deck copy = deck;
    // A fresh deck id and fresh question ids make the copy a new file; createdAt set to now sorts
    // it first, and saveDeck then stamps updatedAt.
    copy.id = QUuid::createUuid();
    copy.createdAt = stampTime();
    for (Question& question : copy.questions) {
        question.id = QUuid::createUuid();
    }
    saveDeck(copy, std::move(done));
}

void DeckManager::duplicateDeck(const Deck& deck, Completion done)
{
    Deck copy = deck;
    // Example: "Birds" becomes "Birds (copy)", which then gets new ids through addBuiltInDeck.
    copy.name = deck.name + QStringLiteral(" (copy)");
    addBuiltInDeck(copy, std::move(done));
}

void DeckManager::addBuiltInBoard(const JeopardyBoard& board, Completion done)
{
    JeopardyBoard copy = board;
    // Only the board's id and creation time are renewed; its clues are copied as they are.
    copy.id = QUuid::createUuid();
    copy.createdAt = stampTime();
    saveBoard(copy, std::move(done));
}

void DeckManager::duplicateBoard(const JeopardyBoard& board, Completion done)
{
    saveBoard(board.duplicated(std::nullopt, stampTime()), std::move(done));
}

void DeckManager::importBoardCSV(const QString& path, const std::optional<QString>& boardName,
                                 BoardImportCompletion done)
{
    // Example: "/x/Quiz.v2.csv" with no name given gives "Quiz.v2".
    const QString name = boardName.value_or(QFileInfo(path).completeBaseName());
    // The time is taken on the calling thread before the job runs.
    const QDateTime now = stampTime();
    QPointer<DeckManager> self(this);
    MainScheduler* scheduler = &m_scheduler;
    // Reading, stamping and writing are one job, so the new board lands in submission order like every other save.
    m_worker.submit([self, scheduler, path, name, now, read = m_readBoardCSV, done = std::move(done)]() mutable {
        std::optional<JeopardyBoard> board;
        std::optional<JeopardyBoard> stamped;
        std::exception_ptr error;
        try {
            if (!read) {
                // A missing reader reaches done as a read failure, like any other error.
                throw FileError::readFailed(path, QStringLiteral("no CSV reader is available"));
            }
            board = read(path, name);
            stamped = stampedBoard(*board, now);
            writeFile(kBoardsFolder, stamped->id, stamped->toJson().serialized(JsonFormat::indented));
        } catch (...) {
            error = std::current_exception();
        }
        scheduler->post(
            [self, board = std::move(board), stamped = std::move(stamped), error, done = std::move(done)]() mutable {
                if (!self) {
                    return;
                }
                // On any failure the board list is left as it was.
                if (error) {
                    if (done) {
                        done(std::nullopt, error);
                    }
                    return;
                }
                QList<JeopardyBoard> boards = self->m_jeopardyBoards;
                replaceOrPrepend(boards, *stamped);
                self->setBoards(std::move(boards));
                if (done) {
                    // done gets the board as the reader returned it, before stamping; the list
                    // holds the stamped copy.
                    done(std::move(board), nullptr);
                }
            });
    });
}

void DeckManager::saveSession(const GameSession& session, Completion done)
{
    const QUuid id = session.id;
    QByteArray data = session.toJson().serialized(JsonFormat::indented);
    // Sessions keep no list, so there is nothing to apply on the main thread; only done runs.
    submitFileWork([id, data = std::move(data)] { writeFile(kSessionsFolder, id, data); }, {}, std::move(done));
}

// Shared path for saves and deletes: work runs on the worker with any exception captured, then
// applyOnMain and then done run on the main scheduler. done receives a null error on success. Both
// are skipped once the manager is destroyed.
void DeckManager::submitFileWork(std::function<void()> work,
                                 std::function<void(DeckManager&, const std::exception_ptr&)> applyOnMain,
                                 Completion done)
{
    QPointer<DeckManager> self(this);
    MainScheduler* scheduler = &m_scheduler;
    m_worker.submit([self, scheduler, work = std::move(work), applyOnMain = std::move(applyOnMain),
                     done = std::move(done)]() mutable {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        scheduler->post([self, error, applyOnMain = std::move(applyOnMain), done = std::move(done)]() mutable {
            if (!self) {
                return;
            }
            if (applyOnMain) {
                applyOnMain(*self, error);
            }
            if (done) {
                done(error);
            }
        });
    });
}

void DeckManager::removeImage(const QString& storedPath, std::function<void(bool deleted)> done)
{
    // The lists are read here on the main thread; the worker must not touch them.
    const QString key = imageKey(storedPath);
    // What the lists name now; the worker adds what the files name once every earlier save has been written.
    QSet<QString> named;
    for (const Deck& deck : m_decks) {
        collectImages(deck, named);
    }
    for (const JeopardyBoard& board : m_jeopardyBoards) {
        collectImages(board, named);
    }
    const bool namedInLists = named.contains(key);
    QPointer<DeckManager> self(this);
    MainScheduler* scheduler = &m_scheduler;
    m_worker.submit([self, scheduler, storedPath, key, namedInLists, done = std::move(done)]() mutable {
        bool deleted = false;
        // The file is kept when either the current lists or any file on disk still names it.
        if (!namedInLists && !namedOnDisk(key)) {
            const QString path = QDir::cleanPath(DeckImageStore::resolvedPath(storedPath));
            const bool existed = QFileInfo::exists(path);
            DeckImageStore::removeImage(storedPath);
            // True only when the file existed before and is gone after, so a missing file or a
            // failed removal reports false.
            deleted = existed && !QFileInfo::exists(path);
        }
        scheduler->post([self, deleted, done = std::move(done)]() mutable {
            if (self && done) {
                done(deleted);
            }
        });
    });
}

void DeckManager::upsertDeck(const Deck& deck)
{
    // Unlike replaceOrPrepend, a new deck is appended at the end, and nothing is written to disk.
    QList<Deck> decks = m_decks;
    const auto it = std::find_if(decks.begin(), decks.end(), [&](const Deck& entry) { return entry.id == deck.id; });
    if (it != decks.end()) {
        *it = deck;
    } else {
        decks.append(deck);
    }
    setDecks(std::move(decks));
}

QList<Deck> DeckManager::filterDecks(const QString& query) const
{
    // The query is trimmed and lowercased; an empty result after trimming returns every deck.
    const QString needle = trimmedText(query).toLower();
    if (needle.isEmpty()) {
        return m_decks;
    }
    QList<Deck> result;
    for (qsizetype i = 0; i < m_decks.size(); ++i) {
        // Relies on m_deckSearchTexts being index-aligned with m_decks, which setDecks keeps.
        if (m_deckSearchTexts[i].contains(needle)) {
            result.append(m_decks[i]);
        }
    }
    return result;
}

QList<JeopardyBoard> DeckManager::filterBoards(const QString& query) const
{
    const QString needle = trimmedText(query).toLower();
    if (needle.isEmpty()) {
        return m_jeopardyBoards;
    }
    const auto matches = [&](const QString& text) { return text.toLower().contains(needle); };
    QList<JeopardyBoard> result;
    for (const JeopardyBoard& board : m_jeopardyBoards) {
        bool found = matches(board.name);
        // A board matches on its name, its final round's category, clue and answer, each category
        // name, and any clue's text or answer; the loop stops at the first hit.
        if (!found && board.finalRound) {
            found = matches(board.finalRound->category) || matches(board.finalRound->clue) ||
                    matches(board.finalRound->answer);
        }
        for (qsizetype c = 0; !found && c < board.categories.size(); ++c) {
            const JeopardyCategory& category = board.categories[c];
            found = matches(category.name) ||
                    std::any_of(category.clues.begin(), category.clues.end(),
                                [&](const JeopardyClue& clue) { return matches(clue.text) || matches(clue.answer); });
        }
        if (found) {
            result.append(board);
        }
    }
    return result;
}

} // namespace tallyhoop
