/*
 * Holds what every library screen shares: the card rows, the search text, the services and their
 * signal connections, file reads, the import error, delete confirmation, the template download and
 * warnings. Subclasses supply watch, refresh, importDroppedFile, deleteConfirmed, forgetDeletion
 * and templateFile. redraw runs the subclass's refresh and then emits contentChanged. It runs when
 * the services change, when the search text changes and when the library's loading state changes.
 * Queued work goes through the services' scheduler, and nothing is queued while there are no
 * services.
 */
#include "editor/LibraryScreenModel.h"

namespace tallyhoop {

LibraryScreenModel::LibraryScreenModel(QByteArrayList cardRoles, EmptyTexts noItems, QObject* parent)
    : QObject(parent), m_noItems(std::move(noItems)), m_cards(new CardRows(std::move(cardRoles), this))
{}

LibraryScreenModel::~LibraryScreenModel()
{
    *m_alive = false;
}

int LibraryScreenModel::cardRowOf(const QString& itemId) const
{
    return m_cards->rowOf(itemId);
}

void LibraryScreenModel::setServices(LibraryServices* services)
{
    // Setting the same services again does nothing at all, not even a redraw.
    if (m_services == services) {
        return;
    }
    // The old services' connections are cut before the swap, so their signals no longer reach this
    // screen.
    for (const auto& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_services = services;
    // With null services nothing is watched, but the screen still redraws and emits
    // servicesChanged.
    if (m_services) {
        m_connections = watch(*m_services);
        m_connections.append(
            connect(&m_services->library(), &DeckManager::isLoadingChanged, this, &LibraryScreenModel::redraw));
    }
    redraw();
    Q_EMIT servicesChanged();
}

void LibraryScreenModel::setDialogSavePanel(DialogSavePanel* panel)
{
    if (m_dialogSavePanel != panel) {
        m_dialogSavePanel = panel;
        Q_EMIT savePanelChanged();
    }
}

SavePanel* LibraryScreenModel::savePanel() const
{
    // A save panel set directly takes precedence over the dialog panel.
    if (m_savePanel) {
        return m_savePanel;
    }
    return m_dialogSavePanel.data();
}

void LibraryScreenModel::setSearchText(const QString& text)
{
    if (m_searchText != text) {
        m_searchText = text;
        Q_EMIT searchTextChanged();
        redraw();
    }
}

void LibraryScreenModel::setDropTargeted(bool targeted)
{
    if (m_isDropTargeted != targeted) {
        m_isDropTargeted = targeted;
        Q_EMIT isDropTargetedChanged();
    }
}

QString LibraryScreenModel::content() const
{
    if (isLoading()) {
        return QStringLiteral("loading");
    }
    // Loading takes precedence over the other states. After that, no shown cards means "empty" and
    // any shown cards mean "grid".
    return m_shownCount == 0 ? QStringLiteral("empty") : QStringLiteral("grid");
}

QString LibraryScreenModel::emptyTitle() const
{
    // The search as typed: spaces count as a search here, although the filter trims them away.
    return m_searchText.isEmpty() ? m_noItems.title : QStringLiteral("No Results");
}

QString LibraryScreenModel::emptyMessage() const
{
    return m_searchText.isEmpty() ? m_noItems.message : QStringLiteral("Try a different search term.");
}

void LibraryScreenModel::redraw()
{
    refresh();
    Q_EMIT contentChanged();
}

bool LibraryScreenModel::dropFiles(const QList<QUrl>& files)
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
    // The import is queued rather than run inside the drop. Without services it is dropped
    // silently, yet the drop still counts as handled.
    post([this, path] { importDroppedFile(path); });
    return true;
}

void LibraryScreenModel::post(std::function<void()> work)
{
    if (!m_services) {
        return;
    }
    m_services->scheduler().post(whileAlive(std::move(work)));
}

void LibraryScreenModel::beginRead()
{
    // Only the step from 0 to 1 emits. endReads then clears every read at once. Example: two
    // beginRead calls followed by endReads give one change signal up and one down.
    ++m_readsInFlight;
    if (m_readsInFlight == 1) {
        Q_EMIT isReadingFileChanged();
    }
}

void LibraryScreenModel::endReads()
{
    if (m_readsInFlight > 0) {
        m_readsInFlight = 0;
        Q_EMIT isReadingFileChanged();
    }
}

void LibraryScreenModel::setImportError(std::optional<QString> text)
{
    // Setting the same text again emits nothing.
    if (m_importError != text) {
        m_importError = std::move(text);
        Q_EMIT importErrorChanged();
    }
}

void LibraryScreenModel::dismissImportError()
{
    setImportError(std::nullopt);
}

void LibraryScreenModel::confirmDeletion()
{
    if (!confirmsDelete()) {
        return;
    }
    // deleteConfirmed runs before forgetDeletion, so the subclass still sees the pending item.
    // Without services the deletion is simply dropped: cancelDeletion clears it and emits either
    // way.
    if (m_services) {
        // The card goes when the deletion has finished; a failed one leaves it in the grid.
        deleteConfirmed();
    }
    cancelDeletion();
}

void LibraryScreenModel::cancelDeletion()
{
    if (confirmsDelete()) {
        forgetDeletion();
        Q_EMIT confirmDeleteChanged();
    }
}

void LibraryScreenModel::downloadTemplate()
{
    SavePanel* panel = savePanel();
    // Without any save panel the download does nothing.
    if (!panel) {
        return;
    }
    const auto [fileName, text] = templateFile();
    // The alert callback is wrapped in whileAlive, and it stores the warning before emitting
    // warningChanged.
    saveTemplateFile(*panel, fileName, text,
                     whileAlive(std::function<void(const WarningAlert&)>([this](const WarningAlert& alert) {
                         m_warning = alert;
                         Q_EMIT warningChanged();
                     })));
}

void LibraryScreenModel::dismissWarning()
{
    // Dismissing emits only when a warning was actually showing.
    if (m_warning) {
        m_warning.reset();
        Q_EMIT warningChanged();
    }
}

} // namespace tallyhoop
