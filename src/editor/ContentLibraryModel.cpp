/*
 * Turns the built-in decks and boards into the card lists of the library sheet and adds chosen
 * items to the teacher's library. Every change of subject or search, and each add that succeeds,
 * goes through refilter. It rebuilds m_filteredDecks and m_filteredBoards and, from them in the
 * same order, both CardRows lists, so row n of a grid is always entry n of its filtered list. Adds
 * call into the library with a callback that holds the model through a QPointer: finishAdd then
 * records the id or keeps the first error. Previews are shown one at a time through setPreview.
 */
#include "editor/ContentLibraryModel.h"

#include "model/ShownText.h"
#include "support/UserFacingError.h"
#include "ui/Theme.h"

#include <algorithm>

namespace tallyhoop {

namespace {

// The upper-case, brace-less form of the id, used both as each card row's key and after "deck-" or
// "board-" in previewId.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// `color` is a function that is called each time a colour is asked for, so the colour is never
// stored in the table.
struct SubjectLook
{
    const char* lowerCased;
    const char* icon;
    QColor (*color)();
};

const SubjectLook kSubjectLooks[] = {
    {"math", "function", &NamedColor::blue},
    {"science", "atom", &NamedColor::green},
    {"social studies", "globe.americas.fill", &NamedColor::orange},
    {"language arts", "text.book.closed.fill", &NamedColor::purple},
    {"general trivia", "star.fill", &NamedColor::yellow},
};

// Matches the whole subject, ignoring case: "Math" and "MATH" find the first entry, "Math 2" finds
// none and gets nullptr.
const SubjectLook* lookFor(const QString& subject)
{
    const QString lowered = subject.toLower();
    for (const SubjectLook& look : kSubjectLooks) {
        if (lowered == QLatin1String(look.lowerCased)) {
            return &look;
        }
    }
    return nullptr;
}

} // namespace

ContentLibraryModel::ContentLibraryModel(LibraryServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_subjects(subjectsOf(services.library().builtInDecks())),
      m_deckRows(new CardRows({"itemId", "name", "subject", "icon", "subjectColor", "countText", "isAdded"}, this)),
      m_boardRows(new CardRows({"itemId", "name", "categoryLine", "countText", "isAdded"}, this))
{
    refilter();
}

// Duplicates are compared exactly, so decks with subjects "Science", "", "math", "Science" give
// "All", "Science", "math": the empty one is skipped, and the capital S sorts first.
QStringList ContentLibraryModel::subjectsOf(const QList<Deck>& decks)
{
    QStringList subjects;
    for (const Deck& deck : decks) {
        if (!deck.subject.isEmpty() && !subjects.contains(deck.subject)) {
            subjects.append(deck.subject);
        }
    }
    // QString's operator< compares UTF-16 code units, which orders capitals before lower case as code points do.
    std::sort(subjects.begin(), subjects.end());
    subjects.prepend(QString::fromLatin1(kAllSubjects));
    return subjects;
}

QString ContentLibraryModel::subjectIcon(const QString& subject)
{
    const SubjectLook* look = lookFor(subject);
    return look ? QString::fromLatin1(look->icon) : QStringLiteral("rectangle.stack.fill");
}

QColor ContentLibraryModel::subjectColor(const QString& subject)
{
    const SubjectLook* look = lookFor(subject);
    return look ? look->color() : NamedColor::accent();
}

// For categories A, B, C, D this gives "A · B · C …"; for A, B it gives "A · B"; a board with no
// categories gives an empty line.
QString ContentLibraryModel::categoryLine(const JeopardyBoard& board)
{
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, board.categories.size()); ++i) {
        names.append(shownText(board.categories.at(i).name));
    }
    QString line = names.join(QStringLiteral(" \u00B7 "));
    if (board.categories.size() > 3) {
        line += QStringLiteral(" \u2026");
    }
    return line;
}

QStringList ContentLibraryModel::tabs() const
{
    return {QStringLiteral("Question Decks"), QStringLiteral("Jeopardy Boards")};
}

// Any other number is ignored. A tab change does not refilter, because both lists are always kept
// filtered; contentChanged makes isEmpty be read again for the new tab.
void ContentLibraryModel::setSelectedTab(int tab)
{
    if (tab != decksTab && tab != boardsTab) {
        return;
    }
    if (m_selectedTab != tab) {
        m_selectedTab = tab;
        Q_EMIT selectedTabChanged();
        Q_EMIT contentChanged();
    }
}

// Only a real change refilters, so setting the same subject again rebuilds nothing.
void ContentLibraryModel::setSelectedSubject(const QString& subject)
{
    if (m_selectedSubject != subject) {
        m_selectedSubject = subject;
        Q_EMIT selectedSubjectChanged();
        refilter();
    }
}

void ContentLibraryModel::setSearchText(const QString& text)
{
    if (m_searchText != text) {
        m_searchText = text;
        Q_EMIT searchTextChanged();
        refilter();
    }
}

bool ContentLibraryModel::isEmpty() const
{
    return m_selectedTab == decksTab ? m_filteredDecks.isEmpty() : m_filteredBoards.isEmpty();
}

QString ContentLibraryModel::emptyMessage() const
{
    return m_selectedTab == decksTab ? QStringLiteral("No decks match your filter.")
                                     : QStringLiteral("No boards match your search.");
}

// The subject narrows decks only. The search is matched ignoring case against a deck's name or
// subject, and against a board's name alone. For example, "sci" keeps a deck named "Planets" whose
// subject is "Science". An empty search keeps everything.
void ContentLibraryModel::refilter()
{
    const DeckManager& library = m_services.library();
    const QString query = m_searchText.toLower();
    const bool allSubjects = m_selectedSubject == QLatin1String(kAllSubjects);

    m_filteredDecks.clear();
    for (const Deck& deck : library.builtInDecks()) {
        if (!allSubjects && deck.subject != m_selectedSubject) {
            continue;
        }
        if (!query.isEmpty() && !deck.name.toLower().contains(query) && !deck.subject.toLower().contains(query)) {
            continue;
        }
        m_filteredDecks.append(deck);
    }
    m_filteredBoards.clear();
    for (const JeopardyBoard& board : library.builtInBoards()) {
        if (query.isEmpty() || board.name.toLower().contains(query)) {
            m_filteredBoards.append(board);
        }
    }

    // Each row's isAdded is read from m_addedIds, so after a successful add only that item's card
    // differs from the rows already shown.
    QList<QVariantList> deckRows;
    for (const Deck& deck : std::as_const(m_filteredDecks)) {
        deckRows.append({idText(deck.id), shownText(deck.name), shownText(deck.subject), subjectIcon(deck.subject),
                         subjectColor(deck.subject), QStringLiteral("%1 questions").arg(deck.questions.size()),
                         m_addedIds.contains(deck.id)});
    }
    QList<QVariantList> boardRows;
    for (const JeopardyBoard& board : std::as_const(m_filteredBoards)) {
        boardRows.append(
            {idText(board.id), shownText(board.name), categoryLine(board),
             QStringLiteral("%1 categories \u00B7 %2 clues").arg(board.categories.size()).arg(board.clueCount()),
             m_addedIds.contains(board.id)});
    }
    m_deckRows->setRows(std::move(deckRows));
    m_boardRows->setRows(std::move(boardRows));
    Q_EMIT contentChanged();
}

// A row outside the filtered list does nothing. The add runs with no `done`, so its outcome only
// reaches finishAdd.
void ContentLibraryModel::addDeckAt(int row)
{
    if (row >= 0 && row < m_filteredDecks.size()) {
        addDeck(m_filteredDecks.at(row));
    }
}

void ContentLibraryModel::addBoardAt(int row)
{
    if (row >= 0 && row < m_filteredBoards.size()) {
        addBoard(m_filteredBoards.at(row));
    }
}

void ContentLibraryModel::addDeck(const Deck& deck, Done done)
{
    // The id is copied by value so the callback does not depend on `deck` living on; `self`
    // becomes null if the model is deleted before the library answers, and `done` is still called
    // then.
    QPointer<ContentLibraryModel> self(this);
    const QUuid id = deck.id;
    // The add runs on even when the sheet closes first; only the sheet's own record then has no one to update.
    m_services.library().addBuiltInDeck(deck, [self, id, done = std::move(done)](std::exception_ptr error) {
        if (self) {
            self->finishAdd(id, error);
        }
        if (done) {
            done(error);
        }
    });
}

void ContentLibraryModel::addBoard(const JeopardyBoard& board, Done done)
{
    QPointer<ContentLibraryModel> self(this);
    const QUuid id = board.id;
    m_services.library().addBuiltInBoard(board, [self, id, done = std::move(done)](std::exception_ptr error) {
        if (self) {
            self->finishAdd(id, error);
        }
        if (done) {
            done(error);
        }
    });
}

// On success the id is recorded and the lists are rebuilt so the card shows as added. A success
// does not clear an error that is already shown.
void ContentLibraryModel::finishAdd(const QUuid& id, const std::exception_ptr& error)
{
    if (!error) {
        m_addedIds.insert(id);
        refilter();
        return;
    }
    // Several adds may fail in a row (the library folder can't be written); the alert keeps the first reason.
    if (m_addErrorText.isEmpty()) {
        m_addErrorText = describeError(error);
        Q_EMIT addErrorChanged();
    }
}

// Emits only when there was an error to clear.
void ContentLibraryModel::dismissAddError()
{
    if (!m_addErrorText.isEmpty()) {
        m_addErrorText.clear();
        Q_EMIT addErrorChanged();
    }
}

void ContentLibraryModel::previewDeckAt(int row)
{
    if (row < 0 || row >= m_filteredDecks.size()) {
        return;
    }
    // The deck is copied, so the preview's add closure keeps its own deck even after a later
    // refilter replaces m_filteredDecks.
    const Deck deck = m_filteredDecks.at(row);
    QPointer<ContentLibraryModel> self(this);
    // The preview's add goes through addDeck, so an add made from the preview also updates the
    // card's added state and the error alert.
    auto* preview = new DeckPreviewModel(
        deck,
        [self, deck](auto done) {
            if (self) {
                self->addDeck(deck, std::move(done));
            }
        },
        this);
    setPreview(QStringLiteral("deck-") + idText(deck.id), preview, nullptr);
}

void ContentLibraryModel::previewBoardAt(int row)
{
    if (row < 0 || row >= m_filteredBoards.size()) {
        return;
    }
    QPointer<ContentLibraryModel> self(this);
    auto* preview = JeopardyBoardPreviewModel::withAdd(
        m_filteredBoards.at(row),
        [self](const JeopardyBoard& board, JeopardyBoardPreviewModel::Done done) {
            if (self) {
                self->addBoard(board, std::move(done));
            }
        },
        this);
    // Reads the filtered list again at the same row; nothing between the two reads refilters.
    setPreview(QStringLiteral("board-") + idText(m_filteredBoards.at(row).id), nullptr, preview);
}

void ContentLibraryModel::closePreview()
{
    setPreview(QString(), nullptr, nullptr);
}

void ContentLibraryModel::setPreview(QString id, DeckPreviewModel* deck, JeopardyBoardPreviewModel* board)
{
    // The old previews are held so they can be deleted after previewChanged has moved the sheet to
    // the new ones.
    DeckPreviewModel* oldDeck = m_deckPreview;
    JeopardyBoardPreviewModel* oldBoard = m_boardPreview;
    m_previewId = std::move(id);
    m_deckPreview = deck;
    m_boardPreview = board;
    Q_EMIT previewChanged();
    // Later, so the closing sheet's bindings never read a deleted model.
    if (oldDeck) {
        oldDeck->deleteLater();
    }
    if (oldBoard) {
        oldBoard->deleteLater();
    }
}

} // namespace tallyhoop
