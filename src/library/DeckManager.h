#pragma once

#include "model/Deck.h"
#include "model/GameRules.h"
#include "model/JeopardyBoard.h"
#include "support/SerialWorker.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tallyhoop {

class MainScheduler;

// The teacher's library on disk: decks, Jeopardy boards and game records, one JSON file each under storageRoot(),
// plus the built-in decks and boards. Lives on the main thread; its lists change only there.
//
// All file work runs on one serial worker in the order the operations were called, and each list change is applied
// on the main thread in that same order, so overlapping saves and deletes always leave the last one on disk and in
// the lists, and the start-up load cannot undo a save or delete made while it runs. Every operation reports its own
// result through its callback, on the main thread, after its list change.
class DeckManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<tallyhoop::Deck> decks READ decks NOTIFY decksChanged)
    Q_PROPERTY(QList<tallyhoop::JeopardyBoard> jeopardyBoards READ jeopardyBoards NOTIFY jeopardyBoardsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QList<tallyhoop::Deck> builtInDecks READ builtInDecks CONSTANT)
    Q_PROPERTY(QList<tallyhoop::JeopardyBoard> builtInBoards READ builtInBoards CONSTANT)

public:
    // `error` is null on success; describeError() gives its text for the teacher.
    using Completion = std::function<void(std::exception_ptr error)>;
    using BoardImportCompletion = std::function<void(std::optional<JeopardyBoard> board, std::exception_ptr error)>;
    // Reads a Jeopardy CSV file into a new board of that name; throws the reader's error. Runs on the worker.
    using BoardCSVReader = std::function<JeopardyBoard(const QString& path, const QString& boardName)>;

    struct BuiltInContent
    {
        std::function<QList<Deck>()> decks;
        std::function<QList<JeopardyBoard>()> boards;
    };
    // The decks and boards compiled into the binary (loadBuiltInDecks, loadBuiltInBoards).
    static BuiltInContent resourceBuiltInContent();

    // Reads the built-in content at once, then starts loading the library (decks, then boards) in the background.
    DeckManager(MainScheduler& scheduler, BoardCSVReader readBoardCSV,
                BuiltInContent builtIns = resourceBuiltInContent(), QObject* parent = nullptr);
    // Waits for file work already submitted; callbacks still pending are dropped.
    ~DeckManager() override;

    const QList<Deck>& decks() const { return m_decks; }
    const QList<JeopardyBoard>& jeopardyBoards() const { return m_jeopardyBoards; }
    bool isLoading() const { return m_isLoading; }
    const QList<Deck>& builtInDecks() const { return m_builtInDecks; }
    const QList<JeopardyBoard>& builtInBoards() const { return m_builtInBoards; }

    // Replace `decks` (`jeopardyBoards`) with the folder's files, newest first; unreadable files are skipped. A file
    // holding an id another file holds too is first moved to a new id and file (the file named by the id keeps it),
    // so that no save can overwrite it.
    // Called by the constructor; `isLoading` is true while the decks load.
    void loadDecks(std::function<void()> done = {});
    void loadBoards(std::function<void()> done = {});

    // Stamps a copy (updatedAt now, schemaVersion 1, picture paths inside the images folder made relative), writes
    // it as "decks/<ID>.json" and then replaces the entry with that id or inserts it at the front.
    void saveDeck(const Deck& deck, Completion done = {});
    void saveBoard(const JeopardyBoard& board, Completion done = {});
    // Removes the file named by the id (or, failing that, the file whose content has that id) and then every entry
    // with that id. A deck without a file is simply taken out of the list.
    void deleteDeck(const Deck& deck, Completion done = {});
    void deleteBoard(const JeopardyBoard& board, Completion done = {});
    // Save copies under new ids (createdAt now): built-in decks also get new question ids, duplicates also the
    // name "<name> (copy)"; a built-in board keeps its category and clue ids.
    void addBuiltInDeck(const Deck& deck, Completion done = {});
    void duplicateDeck(const Deck& deck, Completion done = {});
    void addBuiltInBoard(const JeopardyBoard& board, Completion done = {});
    // Saves JeopardyBoard::duplicated: new ids throughout, "<name> (copy)", the same picture files.
    void duplicateBoard(const JeopardyBoard& board, Completion done = {});
    // Reads a Jeopardy CSV file (the board named `boardName`, else after the file without its extension) and saves
    // it; reports the board as read.
    void importBoardCSV(const QString& path, const std::optional<QString>& boardName, BoardImportCompletion done);
    // Writes the game's record into "sessions"; no list changes.
    void saveSession(const GameSession& session, Completion done = {});
    // Deletes a stored picture once nothing in the library names it any more: no deck question, clue or final round
    // in the lists or in the library's files (a duplicated deck shares its pictures with the original). Editors call
    // this, not DeckImageStore::removeImage, after replacing or removing a picture. `done` says whether it was
    // deleted.
    void removeImage(const QString& storedPath, std::function<void(bool deleted)> done = {});

    // In memory only: replaces the entry with that id, or appends the deck at the end.
    void upsertDeck(const Deck& deck);

    // Entries whose name, subject, question text or any choice contains the trimmed, lower-cased query.
    QList<Deck> filterDecks(const QString& query) const;
    // Entries whose name, final-round category, clue or answer, category name, or clue text or answer contains it.
    QList<JeopardyBoard> filterBoards(const QString& query) const;

Q_SIGNALS:
    void decksChanged();
    void jeopardyBoardsChanged();
    void isLoadingChanged();
    // Any published change.
    void changed();
    // A save reached the disk and the list; carries the deck as written. Holders of a copy (the game's deck) take it.
    void deckSaved(const tallyhoop::Deck& deck);
    void boardSaved(const tallyhoop::JeopardyBoard& board);

private:
    // The scheduler's wall time cut to whole seconds, as the files keep it, so a saved value equals its file.
    QDateTime stampTime() const;
    void setDecks(QList<Deck> decks);
    void setBoards(QList<JeopardyBoard> boards);
    void setLoading(bool loading);
    void submitBoardSave(const JeopardyBoard& stamped, Completion done);
    // Runs `work` on the serial worker; then, on the main thread and while this manager lives, `applyOnMain` sees the
    // outcome (it changes the lists only on success) before `done` is told. Keeps list changes in submission order.
    void submitFileWork(std::function<void()> work,
                        std::function<void(DeckManager&, const std::exception_ptr&)> applyOnMain, Completion done);

    MainScheduler& m_scheduler;
    BoardCSVReader m_readBoardCSV;
    QList<Deck> m_decks;
    // Beside each entry of m_decks, at the same index: its searchable texts lower-cased and joined, made when the
    // entry is loaded or saved so that a keystroke in the library's search only scans them. Never written to files.
    QList<QString> m_deckSearchTexts;
    QList<JeopardyBoard> m_jeopardyBoards;
    bool m_isLoading = false;
    QList<Deck> m_builtInDecks;
    QList<JeopardyBoard> m_builtInBoards;
    SerialWorker m_worker; // last: joined first on destruction, while the members its jobs report to still exist
};

} // namespace tallyhoop
