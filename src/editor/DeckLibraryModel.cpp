#include "editor/DeckLibraryModel.h"

#include "import/CSVTemplates.h"
#include "import/DeckExporter.h"
#include "import/DeckPrinter.h"
#include "import/DocumentTextExtractor.h"
#include "library/TemplateFile.h"
#include "support/UserFacingError.h"
#include "ui/DialogSavePanel.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tallyhoop {

namespace {

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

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

DeckLibraryModel::DeckLibraryModel(QObject* parent)
    : QObject(parent), m_cards(new CardRows({"deckId", "name", "subject", "countText", "dateText", "active"}, this)),
      m_review(new ImportReviewModel(this))
{
    m_review->setAcceptAction([this](const Deck& deck) { acceptImport(deck); });
    connect(m_review, &ImportReviewModel::isPresentedChanged, this, &DeckLibraryModel::onReviewClosed);
}

DeckLibraryModel::~DeckLibraryModel()
{
    *m_alive = false;
}

void DeckLibraryModel::setServices(LibraryServices* services)
{
    if (m_services == services) {
        return;
    }
    for (const auto& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_services = services;
    m_generator = m_services ? m_services->generator() : nullptr;
    if (m_generator) {
        m_connections.append(connect(m_generator, &DeckGenerator::availabilityChanged, this,
                                     &DeckLibraryModel::canDraftFromTopicChanged));
    }
    if (m_services) {
        DeckManager& library = m_services->library();
        m_connections += {
            connect(&library, &DeckManager::decksChanged, this, &DeckLibraryModel::refresh),
            connect(&library, &DeckManager::isLoadingChanged, this, &DeckLibraryModel::refresh),
            connect(&m_services->game(), &GameManager::activeDeckChanged, this, &DeckLibraryModel::refresh),
        };
    }
    refresh();
    Q_EMIT canDraftFromTopicChanged();
    Q_EMIT servicesChanged();
    // The screen has just appeared: the menu should tell whether drafting works now, not at start-up.
    refreshAvailability();
}

void DeckLibraryModel::setDialogSavePanel(DialogSavePanel* panel)
{
    if (m_dialogSavePanel != panel) {
        m_dialogSavePanel = panel;
        Q_EMIT savePanelChanged();
    }
}

SavePanel* DeckLibraryModel::savePanel() const
{
    if (m_savePanel) {
        return m_savePanel;
    }
    return m_dialogSavePanel.data();
}

QString DeckLibraryModel::countText(const Deck& deck)
{
    return QStringLiteral("%1 Q").arg(deck.questions.size());
}

QString DeckLibraryModel::dateText(const Deck& deck)
{
    return QLocale().toString(deck.createdAt.toLocalTime().date(), QLocale::ShortFormat);
}

bool DeckLibraryModel::canImportDropped(const QString& path)
{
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
    return QStringLiteral("\"%1\" will be permanently deleted.").arg(deck.name);
}

QStringList DeckLibraryModel::importNameFilters()
{
    // The panel allows every readable type at once; the single-type filters follow for narrowing down.
    const QStringList filters = DeckImportCoordinator::supportedContentTypes();
    static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)"));
    QStringList all;
    for (const QString& filter : filters) {
        const auto match = patterns.match(filter);
        if (match.hasMatch()) {
            all.append(match.captured(1).split(u' ', Qt::SkipEmptyParts));
        }
    }
    return QStringList{QStringLiteral("Readable files (%1)").arg(all.join(u' '))} + filters;
}

void DeckLibraryModel::setSearchText(const QString& text)
{
    if (m_searchText != text) {
        m_searchText = text;
        Q_EMIT searchTextChanged();
        refresh();
    }
}

void DeckLibraryModel::setDropTargeted(bool targeted)
{
    if (m_isDropTargeted != targeted) {
        m_isDropTargeted = targeted;
        Q_EMIT isDropTargetedChanged();
    }
}

QString DeckLibraryModel::content() const
{
    if (isLoading()) {
        return QStringLiteral("loading");
    }
    return m_shownDecks.isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

QString DeckLibraryModel::emptyTitle() const
{
    // The search as typed: spaces count as a search here, although the filter trims them away.
    return m_searchText.isEmpty() ? QStringLiteral("No Decks Yet") : QStringLiteral("No Results");
}

QString DeckLibraryModel::emptyMessage() const
{
    return m_searchText.isEmpty() ? QStringLiteral("Create a new deck or import a CSV.")
                                  : QStringLiteral("Try a different search term.");
}

void DeckLibraryModel::refresh()
{
    m_shownDecks = m_services ? m_services->library().filterDecks(m_searchText) : QList<Deck>();
    const std::optional<Deck>* active = m_services ? &m_services->game().activeDeck() : nullptr;
    QList<QVariantList> rows;
    rows.reserve(m_shownDecks.size());
    for (const Deck& deck : std::as_const(m_shownDecks)) {
        rows.append({idText(deck.id), deck.name, deck.subject, countText(deck), dateText(deck),
                     active && active->has_value() && (*active)->id == deck.id});
    }
    m_cards->setRows(std::move(rows));
    Q_EMIT contentChanged();
}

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

void DeckLibraryModel::setSheet(std::optional<Sheet> sheet)
{
    if (!m_services) {
        sheet.reset();
    }
    // The models of the closing sheet are deleted later, so the closing sheet's bindings never read a deleted
    // model; cut off now, so a sheet that reports its closing as it goes never closes the one that follows it.
    QList<QObject*> oldModels{m_editor, m_contentLibrary, m_paste, m_generate};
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
            m_editor = new DeckEditorSheetWrapper(*m_services, editor->deck, this);
            connect(m_editor, &DeckEditorSheetWrapper::dismissed, this, &DeckLibraryModel::closeSheet);
        } else if (const auto* review = std::get_if<ReviewSheet>(&*m_sheet)) {
            m_review->present(review->draft);
        } else if (std::get<PlainSheet>(*m_sheet) == PlainSheet::contentLibrary) {
            m_contentLibrary = new ContentLibraryModel(*m_services, this);
        } else if (std::get<PlainSheet>(*m_sheet) == PlainSheet::paste) {
            m_paste = new PasteImportModel(this);
            connect(m_paste, &PasteImportModel::draftReady, this,
                    [this](const DeckImportCoordinator::Draft& draft) { showReview(draft); });
            connect(m_paste, &PasteImportModel::dismissed, this, &DeckLibraryModel::closeSheet);
        } else if (m_generator) {
            // Takes the availability as it stands now and holds it while shown.
            m_generate = new GenerateDeckModel(*m_generator, this);
            connect(m_generate, &GenerateDeckModel::draftReady, this,
                    [this](const DeckImportCoordinator::Draft& draft) { showReview(draft); });
            connect(m_generate, &GenerateDeckModel::dismissed, this, &DeckLibraryModel::closeSheet);
        } else {
            m_sheet.reset();
        }
    }
    if (!m_sheet || !std::holds_alternative<ReviewSheet>(*m_sheet)) {
        m_review->cancel();
    }
    Q_EMIT activeSheetChanged();
    for (QObject* old : std::as_const(oldModels)) {
        old->deleteLater();
    }
}

void DeckLibraryModel::createBlankDeck()
{
    if (!m_services) {
        return;
    }
    // Not saved here: the editor sheet puts it into the list at its first change, and its autosave on disk.
    Deck deck = Deck::make(QStringLiteral("New Deck"), m_services->scheduler().wallNow());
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
    if (m_sheet) {
        setSheet(std::nullopt);
    }
}

void DeckLibraryModel::presentAfterDismiss(Sheet next)
{
    setSheet(std::nullopt);
    if (!m_services) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_services->scheduler().post([this, alive, next = std::move(next)]() mutable {
        if (alive.lock()) {
            setSheet(std::move(next));
        }
    });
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
    if (!m_services) {
        return;
    }
    std::optional<DeckImportCoordinator::Draft> reviewed;
    if (const auto* review = m_sheet ? std::get_if<ReviewSheet>(&*m_sheet) : nullptr) {
        reviewed = review->draft;
        // The review starts from its deck's name and subject, so a second look keeps what the teacher typed.
        reviewed->deck.name = deck.name;
        reviewed->deck.subject = deck.subject;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_services->library().saveDeck(deck, [this, alive, deck, reviewed](std::exception_ptr error) {
        if (!alive.lock()) {
            return;
        }
        if (!error) {
            presentAfterDismiss(EditorSheet{deck});
            return;
        }
        // The review sheet has closed already: keep the draft, so the teacher's work is not lost to a disk error.
        m_draftToReview = reviewed;
        setImportError(describeError(error));
    });
}

void DeckLibraryModel::importChosenFile(const QUrl& file)
{
    const auto path = DialogSavePanel::localPath(file);
    if (!path || !m_services) {
        return;
    }
    ++m_readsInFlight;
    if (m_readsInFlight == 1) {
        Q_EMIT isReadingFileChanged();
    }
    std::weak_ptr<bool> alive = m_alive;
    DeckImportCoordinator::importFile(
        m_services->scheduler(), *path,
        [this, alive](std::optional<DeckImportCoordinator::Draft> draft, std::exception_ptr error) {
            if (!alive.lock()) {
                return;
            }
            if (draft && !error) {
                showReview(std::move(*draft));
            } else {
                setImportError(describeError(error));
            }
            // Overlapping reads: the first to finish ends the indicator.
            if (m_readsInFlight > 0) {
                m_readsInFlight = 0;
                Q_EMIT isReadingFileChanged();
            }
        });
}

bool DeckLibraryModel::dropFiles(const QList<QUrl>& files)
{
    if (files.isEmpty()) {
        return false;
    }
    // Only the first item counts; one that names no local file ends the drop quietly.
    const QUrl& first = files.first();
    if (!first.isLocalFile()) {
        return true;
    }
    const QString path = first.toLocalFile();
    if (m_services) {
        std::weak_ptr<bool> alive = m_alive;
        m_services->scheduler().post([this, alive, path] {
            if (alive.lock()) {
                importDroppedFile(path);
            }
        });
    }
    return true;
}

void DeckLibraryModel::importDroppedFile(const QString& path)
{
    if (canImportDropped(path)) {
        importChosenFile(QUrl::fromLocalFile(path));
    } else {
        setImportError(unreadableDropMessage(QFileInfo(path).fileName()));
    }
}

const Deck* DeckLibraryModel::deckAt(int row) const
{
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
        setSheet(EditorSheet{*deck});
    }
}

void DeckLibraryModel::duplicateCard(int row)
{
    if (const Deck* deck = deckAt(row); deck && m_services) {
        // A failed duplicate leaves the grid as it was; there is nothing the teacher could do about it here.
        m_services->library().duplicateDeck(*deck);
    }
}

void DeckLibraryModel::deleteCard(int row)
{
    if (const Deck* deck = deckAt(row)) {
        m_confirmDelete = *deck;
        Q_EMIT confirmDeleteChanged();
    }
}

void DeckLibraryModel::confirmDeletion()
{
    if (!m_confirmDelete) {
        return;
    }
    if (m_services) {
        // The card goes when the deletion has finished; a failed one leaves it in the grid.
        m_services->library().deleteDeck(*m_confirmDelete);
    }
    cancelDeletion();
}

void DeckLibraryModel::cancelDeletion()
{
    if (m_confirmDelete) {
        m_confirmDelete.reset();
        Q_EMIT confirmDeleteChanged();
    }
}

void DeckLibraryModel::exportCard(int row, int format)
{
    const Deck* deck = deckAt(row);
    SavePanel* panel = savePanel();
    if (!deck || !panel || format < 0 || format >= int(DeckExporter::allFormats().size())) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    DeckExporter::exportDeck(*panel, *deck, DeckExporter::allFormats().at(format),
                             [this, alive](std::optional<QString>, std::exception_ptr error) {
                                 if (error && alive.lock()) {
                                     setImportError(describeError(error));
                                 }
                             });
}

void DeckLibraryModel::printCard(int row, int style)
{
    const Deck* deck = deckAt(row);
    SavePanel* panel = savePanel();
    if (!deck || !panel || (style != 0 && style != 1)) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    DeckPrinter::saveDeckPDF(*panel, *deck, style == 0 ? DeckPrinter::Style::quiz : DeckPrinter::Style::answerKey,
                             [this, alive](std::optional<QString>, std::exception_ptr error) {
                                 if (error && alive.lock()) {
                                     setImportError(describeError(error));
                                 }
                             });
}

void DeckLibraryModel::setImportError(std::optional<QString> text)
{
    if (m_importError != text) {
        m_importError = std::move(text);
        Q_EMIT importErrorChanged();
    }
}

void DeckLibraryModel::dismissImportError()
{
    setImportError(std::nullopt);
    if (m_draftToReview) {
        auto draft = std::move(*m_draftToReview);
        m_draftToReview.reset();
        showReview(std::move(draft));
    }
}

void DeckLibraryModel::downloadTemplate()
{
    SavePanel* panel = savePanel();
    if (!panel) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    saveTemplateFile(*panel, kQuizTemplateFileName, quizTemplateCSV(), [this, alive](const WarningAlert& alert) {
        if (alive.lock()) {
            m_warning = alert;
            Q_EMIT warningChanged();
        }
    });
}

void DeckLibraryModel::dismissWarning()
{
    if (m_warning) {
        m_warning.reset();
        Q_EMIT warningChanged();
    }
}

} // namespace tallyhoop
