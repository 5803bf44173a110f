#pragma once

#include "editor/DeckHealthModel.h"
#include "editor/QuestionEditorModel.h"
#include "editor/QuestionListModel.h"
#include "library/DeckHealthReport.h"
#include "model/Deck.h"
#include "support/MainScheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace tallyhoop {

class DeckManager;
class RandomSource;
class SavePanel;
class SentenceEmbedding;

// The deck editor: the working deck, edited in place, and everything the screen keeps about it — the selection, the
// search, the save and lint state, the one-level undo of a deletion and the bulk points value — with every
// operation on the questions.
//
// Every edit goes through markDirty: the deck is saved 600 ms after the last edit and linted 350 ms after it, first
// with the deck lint on this thread, then with the similarity checks on a low-priority worker over a copy of the
// deck; a lint that a newer one has replaced is dropped when its worker answers. Saves go to DeckManager, which
// writes them in the order submitted; a save that lands after a newer edit leaves the deck marked unsaved, since the
// newest edit is not on disk yet. A replaced or removed picture is deleted through DeckManager::removeImage only
// after a save without it has succeeded, so the last saved file never names a missing picture.
//
// The host (the library's editor sheet) makes it and may drop it at any time: the destructor submits a pending
// autosave at once, and saves and similarity passes already running answer through a QPointer. Main thread only.
class DeckEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the editor sheet")

    Q_PROPERTY(QString deckName READ deckName WRITE setDeckName NOTIFY deckChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY deckChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(tallyhoop::QuestionEditorModel* questionEditor READ questionEditor CONSTANT)
    Q_PROPERTY(tallyhoop::DeckHealthModel* health READ health CONSTANT)
    Q_PROPERTY(bool isEmptyDeck READ isEmptyDeck NOTIFY rowsChanged)
    Q_PROPERTY(bool showsNoMatches READ showsNoMatches NOTIFY rowsChanged)
    Q_PROPERTY(bool canReorder READ canReorder NOTIFY searchChanged)
    Q_PROPERTY(QString footerCount READ footerCount NOTIFY rowsChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)
    Q_PROPERTY(QString widestRowNumber READ widestRowNumber NOTIFY rowsChanged)
    Q_PROPERTY(QString detailPane READ detailPane NOTIFY selectionChanged)
    Q_PROPERTY(QString bulkTitle READ bulkTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString deleteSelectedTitle READ deleteSelectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(qint64 bulkPoints READ bulkPoints NOTIFY bulkPointsChanged)
    Q_PROPERTY(QString bulkPointsLabel READ bulkPointsLabel NOTIFY bulkPointsChanged)
    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY undoChanged)
    Q_PROPERTY(QString undoMessage READ undoMessage NOTIFY undoChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveStateChanged)
    Q_PROPERTY(bool hasSaveError READ hasSaveError NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveStatus READ saveStatus NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveStatusSymbol READ saveStatusSymbol NOTIFY saveStateChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportErrorChanged)
    Q_PROPERTY(bool hasExportError READ hasExportError NOTIFY exportErrorChanged)
    Q_PROPERTY(bool showingHealth READ showingHealth WRITE setShowingHealth NOTIFY showingHealthChanged)
    Q_PROPERTY(QObject* savePanel READ savePanelObject WRITE setSavePanelObject NOTIFY savePanelChanged)
    Q_PROPERTY(QStringList exportTitles READ exportTitles CONSTANT)

public:
    static constexpr std::chrono::milliseconds kAutosaveDelay{600};
    static constexpr std::chrono::milliseconds kLintDelay{350};
    static constexpr qint64 kMinPoints = 10;
    static constexpr qint64 kMaxPoints = 1000;
    static constexpr qint64 kPointsStep = 10;
    // How much of a single deleted question's text the undo banner quotes.
    static constexpr qsizetype kUndoQuoteLength = 42;

    // Loads the English sentence embedding; runs on the similarity worker, never on this thread. An empty function
    // (or one giving none) leaves the deck lint alone.
    using EmbeddingSource = std::function<std::shared_ptr<const SentenceEmbedding>()>;

    struct Parts
    {
        DeckManager& library;
        MainScheduler& scheduler;
        RandomSource& random;
        EmbeddingSource embedding;
    };

    // The list's own keys: by one row, by a page, or to either end of the rows shown.
    enum class ListMove
    {
        Up,
        Down,
        PageUp,
        PageDown,
        Home,
        End
    };

    // One removed question and its offset in the deck before the deletion.
    using RemovedQuestion = std::pair<Question, int>;

    // Opens on `deck`: the first question selected when there is one, and the deck linted at once.
    DeckEditorModel(Parts parts, Deck deck, QObject* parent = nullptr);
    ~DeckEditorModel() override;

    const Deck& deck() const { return m_deck; }
    const DeckHealthReport& report() const { return m_report; }
    const QSet<QUuid>& selection() const { return m_selection; }
    const QList<RemovedQuestion>& undoableDelete() const { return m_undoableDelete; }
    // The deck offsets of the rows shown.
    const QList<int>& filteredOffsets() const { return m_rows->shownOffsets(); }
    // A panel that is no QObject (a test's); QML hands its dialog's panel through `savePanel`.
    void setSavePanel(SavePanel* panel);
    // Until every similarity pass already started has finished (tests and benchmarks).
    static void waitForSimilarityPasses();
    // At quit: drops the passes not started yet and abandons the one running, without waiting for it (the first pass
    // loads the sentence model, which can take long, and its findings would only reach an editor that is closing).
    // From this call on no pass loads the model or posts to its scheduler, those an editor starts later included: work
    // the quit still runs can make an editor, whose scheduler and settings go before such a pass would end.
    static void abandonSimilarityPasses();
    // For a process that goes on after its quit (tests): passes started from now on answer again.
    static void resumeSimilarityPasses();

    QString deckName() const { return m_deck.name; }
    void setDeckName(const QString& name);
    QString subject() const { return m_deck.subject; }
    void setSubject(const QString& subject);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QAbstractListModel* rows() const { return m_rows; }
    QuestionEditorModel* questionEditor() const { return m_questionEditor; }
    DeckHealthModel* health() const { return m_health; }
    bool isEmptyDeck() const { return m_deck.questions.isEmpty(); }
    bool showsNoMatches() const { return !isEmptyDeck() && filteredOffsets().isEmpty(); }
    // Only the untrimmed field counts: a search of spaces shows every row, yet in an order not to be dragged.
    bool canReorder() const { return m_searchText.isEmpty(); }
    QString footerCount() const;
    int selectionCount() const { return static_cast<int>(m_selection.size()); }
    // The shown row the list's keys move from, or -1 when it stands on no shown row (nothing yet, a search hides its
    // question, or the question was just deleted).
    int currentRow() const;
    // The largest number a row shows, so every row's number takes the same width and the texts line up.
    QString widestRowNumber() const { return QString::number(m_deck.questions.size()); }
    // "question" for exactly one selected question of the deck, "bulk" for two or more, else "none".
    QString detailPane() const;
    QString bulkTitle() const { return QStringLiteral("%1 questions selected").arg(selectionCount()); }
    QString deleteSelectedTitle() const { return QStringLiteral("Delete %1 Questions").arg(selectionCount()); }
    qint64 bulkPoints() const { return m_bulkPoints; }
    QString bulkPointsLabel() const { return QStringLiteral("Set points to ") + QString::number(m_bulkPoints); }
    bool hasUndo() const { return !m_undoableDelete.isEmpty(); }
    QString undoMessage() const;
    bool isDirty() const { return m_isDirty; }
    const QString& saveError() const { return m_saveError; }
    bool hasSaveError() const { return !m_saveError.isEmpty(); }
    QString saveStatus() const;
    QString saveStatusSymbol() const;
    const QString& exportError() const { return m_exportError; }
    bool hasExportError() const { return !m_exportError.isEmpty(); }
    bool showingHealth() const { return m_showingHealth; }
    void setShowingHealth(bool showing);
    QObject* savePanelObject() const { return m_savePanelObject; }
    void setSavePanelObject(QObject* panel);
    static QStringList exportTitles();

    // Records an edit: schedules the save and the lint.
    void markDirty();
    // (Re)starts the lint; `immediate` applies the deck lint at once and skips the wait.
    void validate(bool immediate);
    // Saves the deck as it is now; `then` hears whether it succeeded, while this model lives.
    void performSave(std::function<void(bool saved)> then = {});
    // Shuffles the answers of the questions with these ids (none: every question).
    void shuffleAnswerPositions(const std::optional<QSet<QUuid>>& ids);
    // Moves the questions at `offsets` before the first unmoved question at or after `destination` (an offset in the
    // list before the move), keeping their order.
    void moveQuestions(const QList<int>& offsets, int destination);

    // The list's clicks, by row as shown: a plain click selects only that row, Ctrl toggles it, Shift selects the
    // shown rows from the last clicked one to it.
    Q_INVOKABLE void clickRow(int row);
    Q_INVOKABLE void toggleRow(int row);
    Q_INVOKABLE void extendToRow(int row);
    // A right-click on a row: a row outside the selection becomes the whole selection, so that the row menu acts on
    // the row it was opened on; a selected row keeps the selection and becomes the current row.
    Q_INVOKABLE void contextClickRow(int row);
    // The list's keys. Without Shift the row reached becomes the only one selected; with Shift the selection runs
    // from the anchor (the last row clicked or reached without Shift) to it. A page is `pageRows` rows. Moves go
    // among the rows shown: a current question that the search hides, or that was just deleted, moves to the shown
    // row next to its place in the deck.
    void moveCurrentRow(ListMove move, bool extend, int pageRows = 1);
    // A key that moves in the list: the arrows, Page Up/Down, Home and End (Shift extends). Keys held with Ctrl, Alt
    // or Meta are left to others. Whether it took the key.
    Q_INVOKABLE bool listKeyPressed(int key, int modifiers, int pageRows);
    // Whether the key deletes the selected questions in the list: Delete or Backspace, held with nothing but Shift.
    // The view deletes them, as it places the keys after every deletion a key asked for.
    Q_INVOKABLE bool isDeleteKey(int key, int modifiers) const;
    // Reveals a question: the search emptied, only it selected, the health popover closed.
    Q_INVOKABLE void revealQuestion(const QString& questionId);
    Q_INVOKABLE void clearSearch() { setSearchText({}); }
    Q_INVOKABLE void toggleHealth() { setShowingHealth(!m_showingHealth); }
    Q_INVOKABLE void addQuestion();
    // A drag of the row (and, when it is selected, every selected row) dropped before row `destination`.
    Q_INVOKABLE void dragRows(int row, int destination);
    Q_INVOKABLE void setBulkPoints(qint64 points);
    Q_INVOKABLE void applyBulkPoints();
    Q_INVOKABLE void shuffleSelected() { shuffleAnswerPositions(m_selection); }
    Q_INVOKABLE void shuffleAll() { shuffleAnswerPositions(std::nullopt); }
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void undoDelete();
    Q_INVOKABLE void dismissUndo();
    Q_INVOKABLE void tryAgain();
    // Saves now; asks the host to close only when that save succeeded.
    Q_INVOKABLE void done();
    // Share: the export formats in menu order (CSV, Tallyhoop file), and the print styles (quiz, answer key).
    Q_INVOKABLE void exportDeck(int format);
    Q_INVOKABLE void printDeck(int style);
    Q_INVOKABLE void clearExportError() { setExportError({}); }

Q_SIGNALS:
    void deckChanged();
    void searchChanged();
    void rowsChanged();
    void selectionChanged();
    void currentRowChanged();
    void bulkPointsChanged();
    void undoChanged();
    void saveStateChanged();
    void exportErrorChanged();
    void showingHealthChanged();
    void savePanelChanged();
    // The working deck now differs from the library's list entry: after every edit, and after an older save has
    // replaced the entry with the copy it wrote.
    void libraryCopyOutdated();
    // "Done" saved successfully: the host closes the editor.
    void dismissRequested();

private:
    int offsetOf(const QUuid& id) const;
    Question* selectedQuestion();
    void setSelection(QSet<QUuid> selection, const QUuid& anchor = {});
    // The selection with the anchor of Shift's ranges and the current row of the keys.
    void select(QSet<QUuid> selection, const QUuid& anchor, const QUuid& current);
    // Selects the shown rows from `anchorRow` to `row`, both inclusive; `row` becomes current.
    void selectRange(int anchorRow, int row);
    void publishCurrentRow();
    // The shown row of the anchor of Shift's ranges, or -1 when it has none or the search hides it.
    int shownAnchorRow() const;
    QUuid idAtRow(int row) const { return m_deck.questions.at(filteredOffsets().at(row)).id; }
    void setReport(DeckHealthReport report);
    void setSaveState(bool dirty, QString error);
    void setExportError(const QString& error);
    void applySaveOutcome(bool saved, quint64 editsSaved, const QStringList& releasedImages, const QString& error);
    void startSimilarityPass(const DeckHealthReport& base);
    // After the questions were added, removed or moved.
    void questionsRestructured();
    void questionEdited(const QUuid& id);
    void releaseImage(const QString& storedPath);
    SavePanel* savePanel() const;

    DeckManager& m_library;
    MainScheduler& m_scheduler;
    RandomSource& m_random;
    EmbeddingSource m_embedding;
    Deck m_deck;
    QSet<QUuid> m_selection;
    QUuid m_anchor;
    // Where the list's keys move from: on the row of m_current, or, after a deletion, in the gap just before it
    // (before the end when it is null).
    QUuid m_current;
    bool m_currentIsGap = false;
    int m_publishedCurrentRow = -1;
    QString m_searchText;
    bool m_isDirty = false;
    QString m_saveError;
    QString m_exportError;
    DeckHealthReport m_report;
    bool m_showingHealth = false;
    QList<RemovedQuestion> m_undoableDelete;
    qint64 m_bulkPoints = 100;
    TaskHandle m_saveTask;
    TaskHandle m_lintTask;
    // Counts edits, so a save that lands can tell whether the deck it wrote is still the newest.
    quint64 m_editCount = 0;
    // Counts lints, so a similarity pass that a newer lint replaced is dropped.
    quint64 m_lintGeneration = 0;
    // The same, for the worker to skip a pass that was replaced before it started.
    std::shared_ptr<std::atomic<quint64>> m_latestLint;
    // Pictures replaced or removed since the last save was taken.
    QStringList m_releasedImages;
    SavePanel* m_savePanel = nullptr;
    QPointer<QObject> m_savePanelObject;
    bool m_panelFromQml = false;
    QuestionListModel* m_rows;
    QuestionEditorModel* m_questionEditor;
    DeckHealthModel* m_health;
};

} // namespace tallyhoop
