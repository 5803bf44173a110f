/*
 * Edits one deck in memory, saves it after a pause in editing, and keeps its health report
 * current. Every edit ends in markDirty: it counts the edit, restarts the autosave timer, and
 * schedules a lint. A lint builds a base report on the main thread, then runs a similarity pass on
 * one background thread. The pass's findings come back through SimilarityHandoff and are dropped
 * when a newer lint has begun, which m_lintGeneration and the shared m_latestLint counter tell.
 * The selection is a set of question ids plus an anchor and a current id. Row-based actions map
 * the shown rows (filteredOffsets, deck offsets of the rows that match the search) to ids. Changes
 * to the list of questions go through questionsRestructured, and a delete keeps its questions for
 * one undo.
 */
#include "editor/DeckEditorModel.h"

#include "import/DeckExporter.h"
#include "import/DeckPrinter.h"
#include "library/DeckManager.h"
#include "library/SavePanel.h"
#include "library/SentenceEmbedding.h"
#include "library/SimilarityChecks.h"
#include "support/RandomSource.h"
#include "support/UserFacingError.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace tallyhoop {

namespace {

// The letters in the order in which a question's four choices are stored; `correct` names the
// right choice by one of them.
const QStringList& answerLetters()
{
    static const QStringList letters{"A", "B", "C", "D"};
    return letters;
}

// The similarity checks' worker: one low-priority thread, so a burst of lints never competes with the screen, and a
// pass that a newer lint has replaced is skipped before it starts. Never destroyed: the quit abandons the pass that
// runs then instead of waiting for it (abandonSimilarityPasses), so it may still be running as the process ends.
QThreadPool& similarityPool()
{
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        // With one thread, passes run one after another in the order they were started, so a pass
        // queued behind a newer lint finds its generation stale when its turn comes.
        created->setMaxThreadCount(1);
        created->setThreadPriority(QThread::LowPriority);
        return created;
    }();
    return *pool;
}

// The passes' one way back to the main thread. Abandoning (on the main thread) and posting (on the worker) take the
// same lock, so a pass that ends after its handoff was abandoned never posts: its findings would only reach an editor
// that is closing, through a scheduler that may be gone.
class SimilarityHandoff
{
public:
    // Worker: whether the findings are still wanted.
    bool isWanted() const
    {
        std::lock_guard lock(m_lock);
        return !m_abandoned;
    }

    // Worker: hands the findings to the main thread, unless the handoff was abandoned.
    void post(MainScheduler& scheduler, MainScheduler::Task task)
    {
        std::lock_guard lock(m_lock);
        if (!m_abandoned) {
            scheduler.post(std::move(task));
        }
    }

    // Main thread: nothing the passes find is wanted any more.
    void abandon()
    {
        std::lock_guard lock(m_lock);
        m_abandoned = true;
    }

    // The handoff that passes started now answer through; main thread only. Once the quit has abandoned it, it stays
    // the current one, so a pass started later never runs.
    static std::shared_ptr<SimilarityHandoff>& current()
    {
        // Each pass captures the shared pointer it starts with, so replacing `handoff` later gives
        // new passes a fresh handoff while older passes keep the one that was abandoned.
        static std::shared_ptr<SimilarityHandoff> handoff = std::make_shared<SimilarityHandoff>();
        return handoff;
    }

private:
    // Mutable so that isWanted, which is const, can still lock it.
    mutable std::mutex m_lock;
    bool m_abandoned = false;
};

} // namespace

// m_latestLint is shared with the passes and read off the main thread, so it is an atomic behind a
// shared pointer that the passes keep alive. The question editor's callbacks look up the selected
// question on each call instead of holding a pointer, since an insert or removal in
// m_deck.questions can invalidate pointers into it.
DeckEditorModel::DeckEditorModel(Parts parts, Deck deck, QObject* parent)
    : QObject(parent), m_library(parts.library), m_scheduler(parts.scheduler), m_random(parts.random),
      m_embedding(std::move(parts.embedding)), m_deck(std::move(deck)),
      m_latestLint(std::make_shared<std::atomic<quint64>>(0)), m_rows(new QuestionListModel(m_deck, this)),
      m_questionEditor(new QuestionEditorModel({.question = [this] { return selectedQuestion(); },
                                                .edited =
                                                    [this] {
                                                        if (const Question* question = selectedQuestion()) {
                                                            questionEdited(question->id);
                                                        }
                                                    },
                                                .released = [this](const QString& path) { releaseImage(path); }},
                                               this)),
      m_health(new DeckHealthModel(this))
{
    // The health sheet's two actions lead back here: picking a finding reveals its question, and
    // the shuffle action shuffles every question.
    m_health->setNoun(QStringLiteral("deck"));
    m_health->setProperty("offersShuffleAnswers", true);
    m_health->setReport(m_report);
    connect(m_health, &DeckHealthModel::selectQuestion, this, &DeckEditorModel::revealQuestion);
    connect(m_health, &DeckHealthModel::shuffleAnswers, this, &DeckEditorModel::shuffleAll);
    // The first question becomes the selection, anchor and current; an empty deck opens with
    // nothing selected.
    if (!m_deck.questions.isEmpty()) {
        setSelection({m_deck.questions.constFirst().id}, m_deck.questions.constFirst().id);
    }
    // Runs at once, so the report is there when the editor opens rather than after kLintDelay.
    validate(true);
}

DeckEditorModel::~DeckEditorModel()
{
    // Raising the shared counter makes any queued or running pass see a newer generation and stop
    // before it posts.
    m_lintTask.cancel();
    ++*m_latestLint;
    // The host can drop the editor within the autosave's wait (a page reloaded, the screen rebuilt): the edit must
    // still reach the disk.
    if (m_saveTask.isPending()) {
        m_saveTask.cancel();
        performSave();
    }
}

void DeckEditorModel::waitForSimilarityPasses()
{
    // Blocks until every queued and running pass has ended.
    similarityPool().waitForDone();
}

void DeckEditorModel::abandonSimilarityPasses()
{
    // clear drops the passes that have not started; abandon keeps the running one from posting.
    similarityPool().clear();
    SimilarityHandoff::current()->abandon();
}

void DeckEditorModel::resumeSimilarityPasses()
{
    // Passes queued before this still hold the abandoned handoff and so still do nothing.
    SimilarityHandoff::current() = std::make_shared<SimilarityHandoff>();
}

void DeckEditorModel::setSavePanel(SavePanel* panel)
{
    m_savePanel = panel;
    m_savePanelObject = nullptr;
    m_panelFromQml = false;
    Q_EMIT savePanelChanged();
}

// A QML object that is not a SavePanel leaves m_savePanel null. It is tracked through
// m_savePanelObject so that savePanel returns null once that object is gone.
void DeckEditorModel::setSavePanelObject(QObject* panel)
{
    m_savePanelObject = panel;
    m_savePanel = dynamic_cast<SavePanel*>(panel);
    m_panelFromQml = true;
    Q_EMIT savePanelChanged();
}

SavePanel* DeckEditorModel::savePanel() const
{
    // A panel of QML goes away with its view.
    if (m_panelFromQml && m_savePanelObject.isNull()) {
        return nullptr;
    }
    return m_savePanel;
}

// Titles follow allFormats' order, so a menu index taken from this list is the `format` that
// exportDeck expects.
QStringList DeckEditorModel::exportTitles()
{
    QStringList titles;
    for (DeckExporter::Format format : DeckExporter::allFormats()) {
        titles.append(DeckExporter::menuTitle(format));
    }
    return titles;
}

// An unchanged name returns early, so no save or lint is scheduled.
void DeckEditorModel::setDeckName(const QString& name)
{
    if (name == m_deck.name) {
        return;
    }
    m_deck.name = name;
    Q_EMIT deckChanged();
    markDirty();
}

void DeckEditorModel::setSubject(const QString& subject)
{
    if (subject == m_deck.subject) {
        return;
    }
    m_deck.subject = subject;
    Q_EMIT deckChanged();
    markDirty();
}

// A search changes only which rows are shown, not the deck, so there is no markDirty; the current
// question's row number may move or vanish, hence publishCurrentRow.
void DeckEditorModel::setSearchText(const QString& text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    m_rows->refilter(m_searchText);
    Q_EMIT searchChanged();
    Q_EMIT rowsChanged();
    publishCurrentRow();
}

// With 12 questions and a search that shows 3 this reads "3 of 12"; with no search it reads "1
// question" or "12 questions".
QString DeckEditorModel::footerCount() const
{
    const auto total = m_deck.questions.size();
    if (!m_searchText.isEmpty()) {
        return QStringLiteral("%1 of %2").arg(filteredOffsets().size()).arg(total);
    }
    return QStringLiteral("%1 question%2").arg(total).arg(total == 1 ? QString() : QStringLiteral("s"));
}

// "question" only when the single selected id still exists in the deck; an id whose question was
// deleted gives "none".
QString DeckEditorModel::detailPane() const
{
    if (m_selection.size() >= 2) {
        return QStringLiteral("bulk");
    }
    if (m_selection.size() == 1 && offsetOf(*m_selection.cbegin()) >= 0) {
        return QStringLiteral("question");
    }
    return QStringLiteral("none");
}

// One deleted question is quoted, cut to kUndoQuoteLength characters plus an ellipsis when longer;
// several give a count, for example "3 questions deleted."
QString DeckEditorModel::undoMessage() const
{
    if (m_undoableDelete.size() == 1) {
        const QString& text = m_undoableDelete.constFirst().first.text;
        if (text.isEmpty()) {
            return QStringLiteral("Empty question deleted.");
        }
        const QString quoted =
            text.size() > kUndoQuoteLength ? text.left(kUndoQuoteLength) + QStringLiteral("…") : text;
        return QStringLiteral("Deleted “") + quoted + QStringLiteral("”");
    }
    return QStringLiteral("%1 questions deleted.").arg(m_undoableDelete.size());
}

QString DeckEditorModel::saveStatus() const
{
    // A save error outranks the dirty state, so the status stays "Not saved" while edits keep
    // coming after a failure.
    if (hasSaveError()) {
        return QStringLiteral("Not saved");
    }
    return m_isDirty ? QStringLiteral("Saving…") : QStringLiteral("Saved");
}

QString DeckEditorModel::saveStatusSymbol() const
{
    if (hasSaveError()) {
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return m_isDirty ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("checkmark.circle");
}

void DeckEditorModel::setShowingHealth(bool showing)
{
    if (showing == m_showingHealth) {
        return;
    }
    m_showingHealth = showing;
    Q_EMIT showingHealthChanged();
}

// Passing the current error on keeps a failure's message up until a save succeeds. Cancelling and
// restarting the timer means a burst of edits saves once, kAutosaveDelay after the last one.
void DeckEditorModel::markDirty()
{
    ++m_editCount;
    Q_EMIT libraryCopyOutdated();
    setSaveState(true, m_saveError);
    m_saveTask.cancel();
    m_saveTask = m_scheduler.after(kAutosaveDelay, [this] { performSave(); });
    validate(false);
}

void DeckEditorModel::validate(bool immediate)
{
    // Each call takes a new generation and stores it where the passes can read it, so every pass
    // from an earlier call becomes stale at once.
    m_lintTask.cancel();
    ++m_lintGeneration;
    *m_latestLint = m_lintGeneration;
    // The base report is shown straight away; similarity findings are merged into it later if the
    // pass finds any.
    auto lint = [this] {
        DeckHealthReport base = DeckHealthReport::forDeck(m_deck);
        setReport(base);
        startSimilarityPass(base);
    };
    if (immediate) {
        lint();
    } else {
        m_lintTask = m_scheduler.after(kLintDelay, std::move(lint));
    }
}

void DeckEditorModel::startSimilarityPass(const DeckHealthReport& base)
{
    // With no embedding provider, or once the handoff is abandoned, the report stays at the base
    // findings.
    if (!m_embedding || !SimilarityHandoff::current()->isWanted()) {
        return;
    }
    const quint64 generation = m_lintGeneration;
    // The pass gets its own copy of the deck, so the worker never reads m_deck while the main
    // thread edits it.
    similarityPool().start([deck = m_deck, base, generation, latest = m_latestLint, embedding = m_embedding,
                            scheduler = &m_scheduler, self = QPointer<DeckEditorModel>(this),
                            handoff = SimilarityHandoff::current()] {
        // An abandoned pass does not load the model: the source it would call may belong to an application that is
        // going away.
        if (latest->load() != generation || !handoff->isWanted()) {
            return;
        }
        QList<DeckIssue> found;
        // When the provider returns no model, nothing is found and nothing is posted.
        if (const std::shared_ptr<const SentenceEmbedding> model = embedding()) {
            found = similarChoiceIssues(deck, model.get());
            found += similarQuestionIssues(deck, model.get());
        }
        // The generation is checked again after the slow work, so a pass overtaken while it ran
        // does not post.
        if (found.isEmpty() || latest->load() != generation) {
            return;
        }
        // The base issues and the new findings are combined and put in order of severity before
        // they replace the report.
        handoff->post(*scheduler, [self, generation, issues = base.issues + found] {
            // A newer lint started while this pass ran: its report stands.
            if (!self || self->m_lintGeneration != generation) {
                return;
            }
            self->setReport({DeckHealthReport::orderedBySeverity(issues)});
        });
    });
}

void DeckEditorModel::performSave(std::function<void(bool saved)> then)
{
    // The edit count taken here lets the outcome tell whether edits arrived during the save. The
    // released paths are taken out of m_releasedImages, so paths released later wait for the next
    // save.
    const quint64 edits = m_editCount;
    const QStringList released = std::exchange(m_releasedImages, {});
    DeckManager* library = &m_library;
    m_library.saveDeck(m_deck, [self = QPointer<DeckEditorModel>(this), library, edits, released,
                                then = std::move(then)](std::exception_ptr error) {
        if (!error) {
            // The file now names none of these; the library deletes each one that nothing else names.
            for (const QString& path : released) {
                // This runs even when the editor is already gone, since `library` is captured
                // directly rather than through `self`.
                library->removeImage(path);
            }
        }
        if (!self) {
            return;
        }
        self->applySaveOutcome(!error, edits, released, describeError(error));
        if (then) {
            then(!error);
        }
    });
}

// On failure the released paths go back in front of any newer ones and the state turns dirty with
// the reason. On success, for example a save taken at edit 5 that returns when the count is 7,
// `newest` is false: the editor stays dirty, and the autosave scheduled by edit 7 writes the rest.
void DeckEditorModel::applySaveOutcome(bool saved, quint64 editsSaved, const QStringList& releasedImages,
                                       const QString& error)
{
    if (!saved) {
        m_releasedImages = releasedImages + m_releasedImages;
        setSaveState(true, error);
        return;
    }
    const bool newest = editsSaved == m_editCount;
    setSaveState(!newest, {});
    if (!newest) {
        // The library's entry is now the older copy this save wrote.
        Q_EMIT libraryCopyOutdated();
    }
}

void DeckEditorModel::setSaveState(bool dirty, QString error)
{
    // Emits only when the dirty flag or the message actually changes.
    if (dirty == m_isDirty && error == m_saveError) {
        return;
    }
    m_isDirty = dirty;
    m_saveError = std::move(error);
    Q_EMIT saveStateChanged();
}

void DeckEditorModel::setExportError(const QString& error)
{
    if (error == m_exportError) {
        return;
    }
    m_exportError = error;
    Q_EMIT exportErrorChanged();
}

void DeckEditorModel::setReport(DeckHealthReport report)
{
    // An equal report changes nothing, so a pass that repeats the current findings causes no
    // redraw.
    if (report == m_report) {
        return;
    }
    m_report = std::move(report);
    m_health->setReport(m_report);
    // Reports list the most severe findings first, so a question's first finding is its worst.
    QHash<QUuid, int> severities;
    for (const DeckIssue& issue : std::as_const(m_report.issues)) {
        if (issue.questionID && !severities.contains(*issue.questionID)) {
            severities.insert(*issue.questionID, static_cast<int>(issue.severity));
        }
    }
    m_rows->setSeverities(std::move(severities));
    const Question* selected = selectedQuestion();
    m_questionEditor->setIssues(selected ? m_report.issuesForQuestion(selected->id) : QList<DeckIssue>{});
}

int DeckEditorModel::offsetOf(const QUuid& id) const
{
    // A linear scan over the deck; -1 when no question has the id.
    for (int offset = 0; offset < m_deck.questions.size(); ++offset) {
        if (m_deck.questions.at(offset).id == id) {
            return offset;
        }
    }
    return -1;
}

Question* DeckEditorModel::selectedQuestion()
{
    // Null unless exactly one id is selected and its question still exists. The pointer is only
    // good until m_deck.questions next changes.
    if (m_selection.size() != 1) {
        return nullptr;
    }
    const int offset = offsetOf(*m_selection.cbegin());
    return offset < 0 ? nullptr : &m_deck.questions[offset];
}

void DeckEditorModel::setSelection(QSet<QUuid> selection, const QUuid& anchor)
{
    select(std::move(selection), anchor, anchor);
}

void DeckEditorModel::select(QSet<QUuid> selection, const QUuid& anchor, const QUuid& current)
{
    // The anchor and current are always updated, even when the selected set is unchanged, and they
    // leave the gap state of a delete.
    m_anchor = anchor;
    m_current = current;
    m_currentIsGap = false;
    if (selection != m_selection) {
        m_selection = std::move(selection);
        m_rows->setSelection(m_selection);
        const Question* selected = selectedQuestion();
        m_questionEditor->setIssues(selected ? m_report.issuesForQuestion(selected->id) : QList<DeckIssue>{});
        m_questionEditor->refresh(true);
        Q_EMIT selectionChanged();
    }
    publishCurrentRow();
}

int DeckEditorModel::currentRow() const
{
    // The row number among the shown rows; -1 after a delete, with nothing current, or when the
    // current question is deleted or hidden by the search.
    if (m_currentIsGap || m_current.isNull()) {
        return -1;
    }
    const int offset = offsetOf(m_current);
    return offset < 0 ? -1 : static_cast<int>(filteredOffsets().indexOf(offset));
}

void DeckEditorModel::publishCurrentRow()
{
    const int row = currentRow();
    // Emits only when the row number changes.
    if (row == m_publishedCurrentRow) {
        return;
    }
    m_publishedCurrentRow = row;
    Q_EMIT currentRowChanged();
}

void DeckEditorModel::selectRange(int anchorRow, int row)
{
    QSet<QUuid> selection;
    // Inclusive in shown order: anchor row 5 and row 2 select rows 2 to 5, keeping 5 as the anchor
    // and making 2 current.
    for (int shownRow = std::min(row, anchorRow); shownRow <= std::max(row, anchorRow); ++shownRow) {
        selection.insert(idAtRow(shownRow));
    }
    select(std::move(selection), idAtRow(anchorRow), idAtRow(row));
}

void DeckEditorModel::clickRow(int row)
{
    // A plain click replaces the whole selection with one row, which is also the new anchor.
    if (row < 0 || row >= filteredOffsets().size()) {
        return;
    }
    const QUuid id = idAtRow(row);
    setSelection({id}, id);
}

void DeckEditorModel::toggleRow(int row)
{
    if (row < 0 || row >= filteredOffsets().size()) {
        return;
    }
    const QUuid id = idAtRow(row);
    QSet<QUuid> selection = m_selection;
    // Clicking the only selected row leaves nothing selected; either way the clicked row becomes
    // the anchor.
    if (!selection.remove(id)) {
        selection.insert(id);
    }
    setSelection(std::move(selection), id);
}

void DeckEditorModel::extendToRow(int row)
{
    const QList<int>& shown = filteredOffsets();
    if (row < 0 || row >= shown.size()) {
        return;
    }
    const int anchorRow = shownAnchorRow();
    // When the anchor is not among the shown rows (hidden or none), the range is just the clicked
    // row.
    selectRange(anchorRow < 0 ? row : anchorRow, row);
}

int DeckEditorModel::shownAnchorRow() const
{
    const int anchorOffset = m_anchor.isNull() ? -1 : offsetOf(m_anchor);
    return anchorOffset < 0 ? -1 : static_cast<int>(filteredOffsets().indexOf(anchorOffset));
}

void DeckEditorModel::contextClickRow(int row)
{
    if (row < 0 || row >= filteredOffsets().size()) {
        return;
    }
    const QUuid id = idAtRow(row);
    // A right-click on a row that is already selected keeps the selection and only moves the
    // current row; on any other row it acts as a click.
    if (!m_selection.contains(id)) {
        clickRow(row);
        return;
    }
    select(m_selection, m_anchor, id);
}

void DeckEditorModel::moveCurrentRow(ListMove move, bool extend, int pageRows)
{
    const QList<int>& shown = filteredOffsets();
    if (shown.isEmpty()) {
        return;
    }
    const int last = static_cast<int>(shown.size()) - 1;
    // Page keys move by pageRows, and by at least one row even when given zero or less.
    const int step = move == ListMove::PageUp || move == ListMove::PageDown ? std::max(1, pageRows) : 1;
    const int from = currentRow();
    // Off the shown rows the keys start from the current question's place in the deck: `next` is the first shown
    // row after it (for a gap, at or after it), and the row before that is the last one above it.
    int next = 0;
    if (from < 0) {
        const int place = m_current.isNull() ? (m_currentIsGap ? static_cast<int>(m_deck.questions.size()) : 0)
                                             : std::max(0, offsetOf(m_current));
        // Assumes the shown offsets are ascending. For example, with shown offsets 0, 2, 5, 6 and
        // a gap at deck offset 2, next is 1: Down gives row 1 (offset 2, the question that took
        // the deleted one's place), and Up gives row 0. A gap at the deck's end gives next equal
        // to the number of shown rows, so Up reaches the last row.
        next = static_cast<int>(std::lower_bound(shown.cbegin(), shown.cend(), place) - shown.cbegin());
    }
    int target = 0;
    switch (move) {
    case ListMove::Home:
        target = 0;
        break;
    case ListMove::End:
        target = last;
        break;
    case ListMove::Up:
    case ListMove::PageUp:
        target = (from >= 0 ? from : next) - step;
        break;
    case ListMove::Down:
    case ListMove::PageDown:
        target = from >= 0 ? from + step : next + step - 1;
        break;
    }
    // Clamping keeps Up at the first row and Down at the last, whatever step was taken.
    target = std::clamp(target, 0, last);
    if (!extend) {
        clickRow(target);
        return;
    }
    int anchorRow = shownAnchorRow();
    // With no shown anchor, the range starts from the current row or, failing that, from the
    // target, so the first shift-move selects the target alone.
    if (anchorRow < 0) {
        anchorRow = from >= 0 ? from : target;
    }
    selectRange(anchorRow, target);
}

bool DeckEditorModel::isDeleteKey(int key, int modifiers) const
{
    // Shift alone, or no modifier, still counts as delete; Control, Alt or Meta do not.
    return (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
           !(Qt::KeyboardModifiers(modifiers) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool DeckEditorModel::listKeyPressed(int key, int modifiers, int pageRows)
{
    const auto held = Qt::KeyboardModifiers(modifiers);
    // Returns false for keys it leaves to others, including any chord with Control, Alt or Meta.
    if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const bool extend = held.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Up:
        moveCurrentRow(ListMove::Up, extend);
        return true;
    case Qt::Key_Down:
        moveCurrentRow(ListMove::Down, extend);
        return true;
    case Qt::Key_PageUp:
        moveCurrentRow(ListMove::PageUp, extend, pageRows);
        return true;
    case Qt::Key_PageDown:
        moveCurrentRow(ListMove::PageDown, extend, pageRows);
        return true;
    case Qt::Key_Home:
        moveCurrentRow(ListMove::Home, extend);
        return true;
    case Qt::Key_End:
        moveCurrentRow(ListMove::End, extend);
        return true;
    default:
        return false;
    }
}

void DeckEditorModel::revealQuestion(const QString& questionId)
{
    const QUuid id = QUuid::fromString(questionId);
    // The search is cleared first so that the question is among the shown rows when it is
    // selected.
    setSearchText({});
    setSelection({id}, id);
    setShowingHealth(false);
}

void DeckEditorModel::addQuestion()
{
    Question question;
    // A new question keeps its default fields apart from a fresh id, and goes at the end of the
    // deck.
    question.id = QUuid::createUuid();
    m_deck.questions.append(question);
    setSearchText({});
    questionsRestructured();
    setSelection({question.id}, question.id);
    markDirty();
}

void DeckEditorModel::moveQuestions(const QList<int>& offsets, int destination)
{
    QList<int> moved;
    for (int offset : offsets) {
        // Offsets outside the deck and repeated offsets are dropped.
        if (offset >= 0 && offset < m_deck.questions.size() && !moved.contains(offset)) {
            moved.append(offset);
        }
    }
    if (moved.isEmpty()) {
        return;
    }
    std::sort(moved.begin(), moved.end());
    QList<Question> moving;
    QList<Question> rest;
    int insertAt = -1;
    // The moved questions keep their deck order and go before the first unmoved question at or
    // after `destination`. For A B C D E, moving offsets 1 and 3 to 0 gives B D A C E; to 2 gives
    // A B D C E; to 5 or beyond gives A C E B D.
    for (int offset = 0; offset < m_deck.questions.size(); ++offset) {
        if (moved.contains(offset)) {
            moving.append(m_deck.questions.at(offset));
            continue;
        }
        if (insertAt < 0 && offset >= destination) {
            insertAt = static_cast<int>(rest.size());
        }
        rest.append(m_deck.questions.at(offset));
    }
    if (insertAt < 0) {
        insertAt = static_cast<int>(rest.size());
    }
    for (qsizetype i = 0; i < moving.size(); ++i) {
        rest.insert(insertAt + i, moving.at(i));
    }
    m_deck.questions = std::move(rest);
    questionsRestructured();
    markDirty();
}

void DeckEditorModel::dragRows(int row, int destination)
{
    const QList<int>& shown = filteredOffsets();
    // A drag does nothing unless canReorder allows it or when the row is outside the shown rows.
    if (!canReorder() || row < 0 || row >= shown.size()) {
        return;
    }
    const QUuid dragged = m_deck.questions.at(shown.at(row)).id;
    QList<int> offsets;
    // Dragging a selected row moves the whole selection. A selected id with no question gives -1,
    // which moveQuestions drops.
    if (m_selection.contains(dragged)) {
        for (const QUuid& id : m_selection) {
            offsets.append(offsetOf(id));
        }
    } else {
        offsets.append(shown.at(row));
    }
    moveQuestions(offsets, destination);
}

void DeckEditorModel::setBulkPoints(qint64 points)
{
    if (points == m_bulkPoints) {
        return;
    }
    m_bulkPoints = points;
    Q_EMIT bulkPointsChanged();
}

void DeckEditorModel::applyBulkPoints()
{
    // Only questions whose id is selected get the points; other questions keep theirs.
    for (Question& question : m_deck.questions) {
        if (m_selection.contains(question.id)) {
            question.points = m_bulkPoints;
        }
    }
    questionsRestructured();
    markDirty();
}

void DeckEditorModel::shuffleAnswerPositions(const std::optional<QSet<QUuid>>& ids)
{
    const QStringList& letters = answerLetters();
    for (Question& question : m_deck.questions) {
        // No ids means every question.
        if (ids && !ids->contains(question.id)) {
            continue;
        }
        const auto correct = letters.indexOf(question.correct);
        // Questions with a choice count other than four, or whose correct letter is not A to D,
        // are left as they are.
        if (question.choices.size() != letters.size() || correct < 0) {
            continue;
        }
        // Fisher–Yates over the positions; `bounded` draws without modulo bias.
        std::array<int, 4> order{0, 1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            const auto r = static_cast<int>(m_random.bounded(static_cast<quint64>(4 - i)));
            std::swap(order[i], order[i + r]);
        }
        const QStringList old = question.choices;
        for (int k = 0; k < 4; ++k) {
            question.choices[k] = old.at(order[k]);
            // The correct letter follows its choice: with order 2, 0, 3, 1 and correct "A", the
            // old first choice lands in the second place, so correct becomes "B".
            if (order[k] == correct) {
                question.correct = letters.at(k);
            }
        }
    }
    questionsRestructured();
    markDirty();
}

void DeckEditorModel::deleteSelected()
{
    QList<RemovedQuestion> removed;
    // Collected in deck order with the offsets they had before any removal.
    for (int offset = 0; offset < m_deck.questions.size(); ++offset) {
        if (m_selection.contains(m_deck.questions.at(offset).id)) {
            removed.append({m_deck.questions.at(offset), offset});
        }
    }
    if (removed.isEmpty()) {
        return;
    }
    // This replaces any earlier undo, so only the latest delete can be undone.
    m_undoableDelete = removed;
    // Removing from the back keeps the offsets still to remove valid.
    for (auto it = removed.crbegin(); it != removed.crend(); ++it) {
        m_deck.questions.removeAt(it->second);
    }
    Q_EMIT undoChanged();
    questionsRestructured();
    setSelection({});
    // The keys go on from the deleted questions' place: Down reaches the question that took it, Up the one above.
    const int gapOffset = removed.constFirst().second;
    // When the deleted questions ran to the end, there is no question in that place, and the null
    // id with the gap flag sends moveCurrentRow to the deck's end.
    m_current = gapOffset < m_deck.questions.size() ? m_deck.questions.at(gapOffset).id : QUuid();
    m_currentIsGap = true;
    publishCurrentRow();
    markDirty();
}

void DeckEditorModel::undoDelete()
{
    if (m_undoableDelete.isEmpty()) {
        return;
    }
    QList<RemovedQuestion> restoring = std::exchange(m_undoableDelete, {});
    // Restoring in ascending offsets puts each question back at its old place. For example, after
    // deleting B and D (offsets 1 and 3) from A B C D E, B goes to 1 giving A B C E, then D goes
    // to 3 giving A B C D E. The min keeps an offset inside a deck that has shrunk since.
    std::stable_sort(restoring.begin(), restoring.end(),
                     [](const RemovedQuestion& a, const RemovedQuestion& b) { return a.second < b.second; });
    QSet<QUuid> restored;
    for (const RemovedQuestion& entry : std::as_const(restoring)) {
        m_deck.questions.insert(std::min<qsizetype>(entry.second, m_deck.questions.size()), entry.first);
        restored.insert(entry.first.id);
    }
    Q_EMIT undoChanged();
    questionsRestructured();
    // The restored questions come back selected, with the first in deck order as the anchor.
    setSelection(restored, restoring.constFirst().first.id);
    markDirty();
}

void DeckEditorModel::dismissUndo()
{
    if (m_undoableDelete.isEmpty()) {
        return;
    }
    m_undoableDelete.clear();
    Q_EMIT undoChanged();
}

void DeckEditorModel::tryAgain()
{
    // Saves now instead of waiting for the autosave timer.
    m_saveTask.cancel();
    performSave();
}

void DeckEditorModel::done()
{
    m_saveTask.cancel();
    // The editor asks to be dismissed only after a save that succeeded; after a failure it stays
    // open with its error.
    performSave([this](bool saved) {
        if (saved && !hasSaveError()) {
            Q_EMIT dismissRequested();
        }
    });
}

void DeckEditorModel::exportDeck(int format)
{
    SavePanel* panel = savePanel();
    const auto& formats = DeckExporter::allFormats();
    // `format` indexes allFormats, the same order as exportTitles. Without a panel, or with an
    // index outside that list, nothing happens.
    if (!panel || format < 0 || format >= static_cast<int>(formats.size())) {
        return;
    }
    DeckExporter::exportDeck(
        *panel, m_deck, formats.at(format),
        [self = QPointer<DeckEditorModel>(this)](std::optional<QString>, std::exception_ptr error) {
            // Only errors are reported; a finished export is not reported here.
            if (self && error) {
                self->setExportError(describeError(error));
            }
        });
}

void DeckEditorModel::printDeck(int style)
{
    SavePanel* panel = savePanel();
    // 0 prints the quiz and 1 the answer key; any other value does nothing.
    if (!panel || style < 0 || style > 1) {
        return;
    }
    DeckPrinter::saveDeckPDF(
        m_scheduler, *panel, m_deck, style == 0 ? DeckPrinter::Style::quiz : DeckPrinter::Style::answerKey,
        [self = QPointer<DeckEditorModel>(this)](std::optional<QString>, std::exception_ptr error) {
            if (self && error) {
                self->setExportError(describeError(error));
            }
        });
}

void DeckEditorModel::questionsRestructured()
{
    // Rows are filtered again because questions were added, removed, moved or changed.
    m_rows->refilter(m_searchText);
    // A selected id whose question is gone stays selected (the pane then shows nothing) until the next click.
    m_questionEditor->refresh(true);
    Q_EMIT rowsChanged();
    Q_EMIT selectionChanged();
    publishCurrentRow();
}

void DeckEditorModel::questionEdited(const QUuid& id)
{
    const int offset = offsetOf(id);
    if (offset >= 0) {
        // An edit can make a question match the search or stop matching it. Rows and the current
        // row are only announced when the shown count changes.
        const auto before = filteredOffsets().size();
        m_rows->questionEdited(offset, m_searchText);
        if (filteredOffsets().size() != before) {
            Q_EMIT rowsChanged();
            publishCurrentRow();
        }
    }
    markDirty();
}

void DeckEditorModel::releaseImage(const QString& storedPath)
{
    // Each path is kept once; it is deleted from the library only after the next save that
    // succeeds.
    if (!m_releasedImages.contains(storedPath)) {
        m_releasedImages.append(storedPath);
    }
}

} // namespace tallyhoop
