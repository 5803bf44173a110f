/*
 * Implements the deck library screen. `refresh` turns the library's filtered decks into card rows,
 * and `setSheet` keeps at most one sheet open, building a fresh model object for each sheet it
 * opens. Imports go from a chosen or dropped file through `DeckImportCoordinator` to the review
 * sheet. An accepted review is saved through `DeckManager` and then opens in the editor.
 * Asynchronous callbacks first check a weak `aliveToken()`, so a callback that arrives after the
 * model is gone does nothing, and `presentAfterDismiss` closes the current sheet now but opens the
 * next one on a later turn.
 */
#include "editor/DeckLibraryModel.h"

#include "import/CSVTemplates.h"
#include "import/DeckExporter.h"
#include "import/DeckPrinter.h"
#include "import/DocumentTextExtractor.h"
#include "library/TemplateFile.h"
#include "model/ShownText.h"
#include "support/UserFacingError.h"
#include "ui/DialogFolders.h"
#include "ui/DialogSavePanel.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tallyhoop {

namespace {

// Braceless, upper-cased UUID text, used for the card's deckId role, for the `select` signal and
// inside sheet ids, so all three agree on the same id.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The editor and review ids carry the deck or draft id, so switching to another deck yields a new
// id and the screen keys a new sheet. The final empty return is reached only for a `PlainSheet`
// value outside its three cases.
QString DeckLibraryModel::sheetId(const Sheet& sheet)
{
    if (const auto* editor = std::get_if<EditorSheet>(&sheet)) {
        return QStringLiteral("editor-") + idText(editor->deck.id);
    }
    if (const auto* review = std::get_if<ReviewSheet>(&sheet)) {
        return QStringLiteral("review-") + idText(review->draft.id);
    }
    switch (std::get<PlainSheet>(sheet)) {
    case PlainSheet::contentLibrary:
        return QStringLiteral("contentLibrary");
    case PlainSheet::paste:
        return QStringLiteral("paste");
    case PlainSheet::generate:
        return QStringLiteral("generate");
    }
    return QString();
}

// The role names are in the same order as the value lists built in `refresh`. The review model is
// created once here and lives as long as this object, which is why its property is CONSTANT.
DeckLibraryModel::DeckLibraryModel(QObject* parent)
    : LibraryScreenModel({"deckId", "name", "subject", "countText", "dateText", "active"},
                         {QStringLiteral("No Decks Yet"), QStringLiteral("Create a new deck or import a CSV.")},
                         parent),
      m_review(new ImportReviewModel(this))
{
    // The review's "Add to My Library" action lands in `acceptImport`.
    m_review->setAcceptAction([this](const Deck& deck) { acceptImport(deck); });
    connect(m_review, &ImportReviewModel::isPresentedChanged, this, &DeckLibraryModel::onReviewClosed);
    // When services go away, the generator goes too. `canDraftFromTopic` depends on it, so it is
    // re-announced either way.
    connect(this, &LibraryScreenModel::servicesChanged, this, [this] {
        if (!services()) {
            m_generator = nullptr;
        }
        Q_EMIT canDraftFromTopicChanged();
        // The screen has just appeared: the menu should tell whether drafting works now, not at start-up.
        refreshAvailability();
    });
}

DeckLibraryModel::~DeckLibraryModel() = default;

// Keeps the services' generator for `canDraftFromTopic` and `openGenerate`. Deck list and
// active-deck changes redraw the cards, and the generator's availability changes re-announce
// `canDraftFromTopic`.
QList<QMetaObject::Connection> DeckLibraryModel::watch(LibraryServices& services)
{
    m_generator = services.generator();
    QList<QMetaObject::Connection> connections{
        connect(&services.library(), &DeckManager::decksChanged, this, &DeckLibraryModel::redraw),
        connect(&services.game(), &GameManager::activeDeckChanged, this, &DeckLibraryModel::redraw),
    };
    if (m_generator) {
        connections.append(connect(m_generator, &DeckGenerator::availabilityChanged, this,
                                   &DeckLibraryModel::canDraftFromTopicChanged));
    }
    return connections;
}

QString DeckLibraryModel::countText(const Deck& deck)
{
    // For example, a deck with 12 questions gives "12 Q".
    return QStringLiteral("%1 Q").arg(deck.questions.size());
}

QString DeckLibraryModel::dateText(const Deck& deck)
{
    // The stored time is converted to local time before its date is taken, so the card shows the
    // teacher's calendar day rather than the stored zone's.
    return QLocale().toString(deck.createdAt.toLocalTime().date(), QLocale::ShortFormat);
}

bool DeckLibraryModel::canImportDropped(const QString& path)
{
    // `suffix()` is the text after the last dot, lower-cased, so "Quiz.CSV" gives "csv".
    const QString extension = QFileInfo(path).suffix().toLower();
    return DeckImportCoordinator::deckFileExtensions().contains(extension) ||
           DocumentTextExtractor::supportedExtensions().contains(extension);
}

QString DeckLibraryModel::unreadableDropMessage(const QString& fileName)
{
    return QStringLiteral(
               "Tallyhoop can't read \u201C%1\u201D. Try a CSV, a Kahoot .xlsx, a PDF, a photo, or plain text.")
        .arg(fileName);
}

QString DeckLibraryModel::deleteMessageFor(const Deck& deck)
{
    return QStringLiteral("\"%1\" will be permanently deleted.").arg(shownText(deck.name));
}

QStringList DeckLibraryModel::importNameFilters()
{
    // The panel allows every readable type at once; the single-type filters follow for narrowing down.
    const QStringList filters = DeckImportCoordinator::supportedContentTypes();
    // Captures the text inside the first parentheses of each filter. For example, "CSV (*.csv
    // *.tsv)" yields "*.csv" and "*.tsv"; a filter without parentheses adds no patterns.
    static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)"));
    QStringList all;
    for (const QString& filter : filters) {
        const auto match = patterns.match(filter);
        if (match.hasMatch()) {
            all.append(match.captured(1).split(u' ', Qt::SkipEmptyParts));
        }
    }
    // The combined filter comes first, so it is the panel's default choice.
    return QStringList{QStringLiteral("Readable files (%1)").arg(all.join(u' '))} + filters;
}

void DeckLibraryModel::refresh()
{
    // Without services the list is empty and the grid shows no cards.
    m_shownDecks = services() ? services()->library().filterDecks(searchText()) : QList<Deck>();
    setShownCount(m_shownDecks.size());
    // A pointer to the game's optional active deck, or null without services. A card is "active"
    // only when that deck exists and has the same id.
    const std::optional<Deck>* active = services() ? &services()->game().activeDeck() : nullptr;
    QList<QVariantList> rows;
    rows.reserve(m_shownDecks.size());
    for (const Deck& deck : std::as_const(m_shownDecks)) {
        rows.append({idText(deck.id), shownText(deck.name), shownText(deck.subject), countText(deck), dateText(deck),
                     active && active->has_value() && (*active)->id == deck.id});
    }
    cards()->setRows(std::move(rows));
}

// Editor and review ids are collapsed to their kind; a plain sheet's id already is its kind.
QString DeckLibraryModel::sheetKind() const
{
    if (!m_sheet) {
        return QString();
    }
    if (std::holds_alternative<EditorSheet>(*m_sheet)) {
        return QStringLiteral("editor");
    }
    if (std::holds_alternative<ReviewSheet>(*m_sheet)) {
        return QStringLiteral("review");
    }
    return sheetId(*m_sheet);
}

// Replaces the sheet in a fixed order: disconnect the old models, clear the pointers, store and
// build the new sheet, settle the review, announce, and only then schedule deletion. Any sheet
// asked for without services becomes none.
void DeckLibraryModel::setSheet(std::optional<Sheet> sheet)
{
    if (!services()) {
        sheet.reset();
    }
    // The models of the closing sheet are deleted later, so the closing sheet's bindings never read a deleted
    // model; cut off now, so a sheet that reports its closing as it goes never closes the one that follows it.
    QList<QObject*> oldModels{m_editor, m_contentLibrary, m_paste, m_generate};
    // The null pointers are dropped so that `disconnect` and `deleteLater` only ever see real
    // objects.
    oldModels.removeAll(nullptr);
    for (QObject* old : std::as_const(oldModels)) {
        disconnect(old, nullptr, this, nullptr);
    }
    m_editor = nullptr;
    m_contentLibrary = nullptr;
    m_paste = nullptr;
    m_generate = nullptr;
    m_sheet = std::move(sheet);
    if (m_sheet) {
        if (const auto* editor = std::get_if<EditorSheet>(&*m_sheet)) {
            m_editor = new DeckEditorSheetWrapper(*services(), editor->deck, this);
            connect(m_editor, &DeckEditorSheetWrapper::dismissed, this, &DeckLibraryModel::closeSheet);
        } else if (const auto* review = std::get_if<ReviewSheet>(&*m_sheet)) {
            // A review reuses the one persistent review model instead of a new object.
            m_review->present(review->draft);
        } else if (std::get<PlainSheet>(*m_sheet) == PlainSheet::contentLibrary) {
            m_contentLibrary = new ContentLibraryModel(*services(), this);
        } else if (std::get<PlainSheet>(*m_sheet) == PlainSheet::paste) {
            m_paste = new PasteImportModel(this);
            connect(m_paste, &PasteImportModel::draftReady, this,
                    [this](const DeckImportCoordinator::Draft& draft) { showReview(draft); });
            connect(m_paste, &PasteImportModel::dismissed, this, &DeckLibraryModel::closeSheet);
        } else if (m_generator) {
            // Takes the availability as it stands now and holds it while shown.
            m_generate = new GenerateDeckModel(*m_generator, services()->scheduler(), this);
            connect(m_generate, &GenerateDeckModel::draftReady, this,
                    [this](const DeckImportCoordinator::Draft& draft) { showReview(draft); });
            connect(m_generate, &GenerateDeckModel::dismissed, this, &DeckLibraryModel::closeSheet);
        } else {
            // Only a generate sheet reaches here, and only when there is no generator, so nothing
            // is shown.
            m_sheet.reset();
        }
    }
    if (!m_sheet || !std::holds_alternative<ReviewSheet>(*m_sheet)) {
        // Any outcome other than a review, including one review replaced by another sheet, cancels
        // the review. If the cancel reports a change, `onReviewClosed` does nothing, because the
        // stored sheet is no longer a review.
        m_review->cancel();
    }
    Q_EMIT activeSheetChanged();
    // Deletion comes after `activeSheetChanged`, so bindings already read the new pointers before
    // the old objects go.
    for (QObject* old : std::as_const(oldModels)) {
        old->deleteLater();
    }
}

void DeckLibraryModel::createBlankDeck()
{
    if (!services()) {
        return;
    }
    // Not saved here: the editor sheet puts it into the list at its first change, and its autosave on disk.
    Deck deck = Deck::make(QStringLiteral("New Deck"), services()->scheduler().wallNow());
    setSheet(EditorSheet{std::move(deck)});
}

void DeckLibraryModel::openContentLibrary()
{
    setSheet(PlainSheet::contentLibrary);
}

void DeckLibraryModel::openPaste()
{
    setSheet(PlainSheet::paste);
}

void DeckLibraryModel::openGenerate()
{
    if (m_generator) {
        setSheet(PlainSheet::generate);
    }
}

bool DeckLibraryModel::canDraftFromTopic() const
{
    // `m_generator` is a `QPointer`, so this is false once the generator has been destroyed.
    return m_generator && m_generator->availability().isAvailable();
}

void DeckLibraryModel::refreshAvailability()
{
    if (m_generator) {
        m_generator->refreshAvailability();
    }
}

void DeckLibraryModel::closeSheet()
{
    // Without a sheet, closing would still re-announce the sheet and cancel the review; the guard
    // skips that.
    if (m_sheet) {
        setSheet(std::nullopt);
    }
}

void DeckLibraryModel::presentAfterDismiss(Sheet next)
{
    setSheet(std::nullopt);
    if (!services()) {
        return;
    }
    // The next sheet opens on a later turn, after the closing one has been seen to close. Without
    // services it would be dropped by `setSheet` anyway.
    post([this, next = std::move(next)]() mutable { setSheet(std::move(next)); });
}

void DeckLibraryModel::showReview(DeckImportCoordinator::Draft draft)
{
    presentAfterDismiss(ReviewSheet{std::move(draft)});
}

void DeckLibraryModel::onReviewClosed()
{
    // The review sheet closes itself on "Add to My Library" and on cancel; the screen's sheet follows it.
    if (!m_review->isPresented() && m_sheet && std::holds_alternative<ReviewSheet>(*m_sheet)) {
        setSheet(std::nullopt);
    }
}

void DeckLibraryModel::acceptImport(const Deck& deck)
{
    if (!services()) {
        return;
    }
    std::optional<DeckImportCoordinator::Draft> reviewed;
    // When the sheet is no longer a review, `reviewed` stays empty, and a failed save only shows
    // the error.
    if (const auto* review = m_sheet ? std::get_if<ReviewSheet>(&*m_sheet) : nullptr) {
        reviewed = review->draft;
        // The review starts from its deck's name and subject, so a second look keeps what the teacher typed.
        reviewed->deck.name = deck.name;
        reviewed->deck.subject = deck.subject;
    }
    std::weak_ptr<bool> alive = aliveToken();
    services()->library().saveDeck(deck, [this, alive, deck, reviewed](std::exception_ptr error) {
        // The model has been destroyed since the save began.
        if (!alive.lock()) {
            return;
        }
        if (!error) {
            // On success the saved deck opens in the editor once the review has closed.
            presentAfterDismiss(EditorSheet{deck});
            return;
        }
        // The review sheet has closed already: keep the draft, so the teacher's work is not lost to a disk error.
        m_draftToReview = reviewed;
        setImportError(describeError(error));
    });
}

QUrl DeckLibraryModel::importStartFolder() const
{
    return QUrl::fromLocalFile(DialogFolders().importFolder());
}

void DeckLibraryModel::importChosenFile(const QUrl& file)
{
    // A URL with no local path is ignored.
    const auto path = DialogSavePanel::localPath(file);
    if (!path) {
        return;
    }
    // The folder is remembered before reading, so it is remembered even if the read then fails.
    DialogFolders().rememberImport(QFileInfo(*path).absolutePath());
    importFile(*path);
}

void DeckLibraryModel::importFile(const QString& path)
{
    if (!services()) {
        return;
    }
    // Every `beginRead` is matched by the `endReads` in the callback, whatever its outcome, as
    // long as the model is still alive.
    beginRead();
    std::weak_ptr<bool> alive = aliveToken();
    DeckImportCoordinator::importFile(
        services()->scheduler(), path,
        [this, alive](std::optional<DeckImportCoordinator::Draft> draft, std::exception_ptr error) {
            if (!alive.lock()) {
                return;
            }
            if (draft && !error) {
                showReview(std::move(*draft));
            } else {
                setImportError(describeError(error));
            }
            endReads();
        });
}

void DeckLibraryModel::importDroppedFile(const QString& path)
{
    // The extension is checked first, so an unreadable file gets a message naming the file instead
    // of starting a read.
    if (canImportDropped(path)) {
        importFile(path);
    } else {
        setImportError(unreadableDropMessage(QFileInfo(path).fileName()));
    }
}

const Deck* DeckLibraryModel::deckAt(int row) const
{
    // Rows index `m_shownDecks`, which `refresh` keeps in the grid's order; rows outside it give
    // null.
    return row >= 0 && row < m_shownDecks.size() ? &m_shownDecks.at(row) : nullptr;
}

void DeckLibraryModel::tapCard(int row)
{
    if (const Deck* deck = deckAt(row)) {
        Q_EMIT select(idText(deck->id));
    }
}

void DeckLibraryModel::editCard(int row)
{
    if (const Deck* deck = deckAt(row)) {
        // The editor opens on a copy of the shown deck.
        setSheet(EditorSheet{*deck});
    }
}

void DeckLibraryModel::duplicateCard(int row)
{
    if (const Deck* deck = deckAt(row); deck && services()) {
        // A failed duplicate leaves the grid as it was; there is nothing the teacher could do about it here.
        services()->library().duplicateDeck(*deck);
    }
}

void DeckLibraryModel::deleteCard(int row)
{
    if (const Deck* deck = deckAt(row)) {
        // A copy is held until the confirmation ends in `deleteConfirmed` or `forgetDeletion`.
        m_confirmDelete = *deck;
        Q_EMIT confirmDeleteChanged();
    }
}

void DeckLibraryModel::exportCard(int row, int format)
{
    const Deck* deck = deckAt(row);
    SavePanel* panel = savePanel();
    // `format` indexes `DeckExporter::allFormats()`; an index out of range, a missing deck or a
    // missing panel does nothing.
    if (!deck || !panel || format < 0 || format >= int(DeckExporter::allFormats().size())) {
        return;
    }
    std::weak_ptr<bool> alive = aliveToken();
    DeckExporter::exportDeck(*panel, *deck, DeckExporter::allFormats().at(format),
                             [this, alive](std::optional<QString>, std::exception_ptr error) {
                                 // Only failures are reported; the saved path is ignored.
                                 if (error && alive.lock()) {
                                     setImportError(describeError(error));
                                 }
                             });
}

void DeckLibraryModel::printCard(int row, int style)
{
    const Deck* deck = deckAt(row);
    SavePanel* panel = savePanel();
    // Style 0 is the quiz and 1 the answer key; any other value does nothing.
    if (!deck || !panel || !services() || (style != 0 && style != 1)) {
        return;
    }
    std::weak_ptr<bool> alive = aliveToken();
    DeckPrinter::saveDeckPDF(services()->scheduler(), *panel, *deck,
                             style == 0 ? DeckPrinter::Style::quiz : DeckPrinter::Style::answerKey,
                             [this, alive](std::optional<QString>, std::exception_ptr error) {
                                 if (error && alive.lock()) {
                                     setImportError(describeError(error));
                                 }
                             });
}

void DeckLibraryModel::dismissImportError()
{
    LibraryScreenModel::dismissImportError();
    // A draft whose save failed reopens in review once the error is dismissed. It is taken out
    // first, so a later dismissal cannot reopen it again.
    if (m_draftToReview) {
        auto draft = std::move(*m_draftToReview);
        m_draftToReview.reset();
        showReview(std::move(draft));
    }
}

void DeckLibraryModel::deleteConfirmed()
{
    // Deletes the deck stored by `deleteCard`.
    services()->library().deleteDeck(*m_confirmDelete);
}

std::pair<QString, QString> DeckLibraryModel::templateFile() const
{
    // The template's file name paired with its CSV text.
    return {kQuizTemplateFileName, quizTemplateCSV()};
}

} // namespace tallyhoop
