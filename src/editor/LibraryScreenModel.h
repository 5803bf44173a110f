#pragma once

#include "editor/CardRows.h"
#include "editor/LibraryServices.h"
#include "library/SavePanel.h"
#include "library/TemplateFile.h"
#include "ui/DialogSavePanel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tallyhoop {

// What the deck and board library screens have in common: the search, the card grid and its empty state, the
// indicator of a file being read, the drop target, the import error, the deletion waiting for confirmation, the
// template download's warning, and the panel exports and prints ask for a place. Each screen brings its own items,
// roads into the library and texts. Main thread only.
class LibraryScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the deck and board library screens")

    Q_PROPERTY(tallyhoop::LibraryServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(
        tallyhoop::DialogSavePanel* savePanel READ dialogSavePanel WRITE setDialogSavePanel NOTIFY savePanelChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY contentChanged)
    Q_PROPERTY(bool isReadingFile READ isReadingFile NOTIFY isReadingFileChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setDropTargeted NOTIFY isDropTargetedChanged)
    // "loading", "grid" or "empty".
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY contentChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY contentChanged)
    Q_PROPERTY(bool showsCreateButton READ showsCreateButton NOTIFY contentChanged)
    Q_PROPERTY(QAbstractListModel* cards READ cards CONSTANT)
    Q_PROPERTY(bool hasImportError READ hasImportError NOTIFY importErrorChanged)
    Q_PROPERTY(QString importError READ importError NOTIFY importErrorChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete NOTIFY confirmDeleteChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY confirmDeleteChanged)
    Q_PROPERTY(bool hasWarning READ hasWarning NOTIFY warningChanged)
    Q_PROPERTY(QString warningTitle READ warningTitle NOTIFY warningChanged)
    Q_PROPERTY(QString warningText READ warningText NOTIFY warningChanged)

public:
    // The texts of the empty grid: with no search typed, and with one.
    struct EmptyTexts
    {
        QString title;
        QString message;
    };

    LibraryScreenModel(QByteArrayList cardRoles, EmptyTexts noItems, QObject* parent);
    ~LibraryScreenModel() override;

    LibraryServices* services() const { return m_services; }
    void setServices(LibraryServices* services);
    DialogSavePanel* dialogSavePanel() const { return m_dialogSavePanel; }
    void setDialogSavePanel(DialogSavePanel* panel);
    // Where exports, prints and the template ask for a place (tests hand a scripted one).
    void setSavePanel(SavePanel* panel) { m_savePanel = panel; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool isLoading() const { return m_services && m_services->library().isLoading(); }
    bool isReadingFile() const { return m_readsInFlight > 0; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setDropTargeted(bool targeted);
    QString content() const;
    QString emptyTitle() const;
    QString emptyMessage() const;
    bool showsCreateButton() const { return m_searchText.isEmpty(); }
    CardRows* cards() const { return m_cards; }
    // The grid row of the card of this item (a deck's or board's id), to give the keys back to it when the sheet it
    // opened goes; -1 when the item has no card (deleted, or hidden by the search).
    Q_INVOKABLE int cardRowOf(const QString& itemId) const;
    bool hasImportError() const { return m_importError.has_value(); }
    QString importError() const { return m_importError.value_or(QString()); }
    virtual bool confirmsDelete() const = 0;
    virtual QString deleteMessage() const = 0;
    bool hasWarning() const { return m_warning.has_value(); }
    QString warningTitle() const { return m_warning ? m_warning->message : QString(); }
    QString warningText() const { return m_warning ? m_warning->informativeText : QString(); }

    // A dropped list, of which only the first local file counts; it is read on a later turn of the main thread
    // (false: nothing to read, the drop is refused).
    Q_INVOKABLE bool dropFiles(const QList<QUrl>& files);
    // A dropped file's own road into the library, or the import error naming it.
    virtual void importDroppedFile(const QString& path) = 0;

    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();
    Q_INVOKABLE virtual void dismissImportError();
    Q_INVOKABLE void dismissWarning();
    Q_INVOKABLE void downloadTemplate();

Q_SIGNALS:
    // A card was tapped or an item chosen in a sheet: the deck step makes that item the game's.
    void select(const QString& itemId);
    void servicesChanged();
    void savePanelChanged();
    void searchTextChanged();
    void contentChanged();
    void isReadingFileChanged();
    void isDropTargetedChanged();
    void importErrorChanged();
    void confirmDeleteChanged();
    void warningChanged();

protected:
    // The library's and the game's signals this screen redraws on.
    virtual QList<QMetaObject::Connection> watch(LibraryServices& services) = 0;
    // The rows of the grid for the current search; the number of shown items decides the empty state.
    virtual void refresh() = 0;
    virtual void deleteConfirmed() = 0;
    virtual void forgetDeletion() = 0;
    // The template's suggested file name and its text.
    virtual std::pair<QString, QString> templateFile() const = 0;

    void setShownCount(qsizetype count) { m_shownCount = count; }
    void setImportError(std::optional<QString> text);
    SavePanel* savePanel() const;
    // One import more, or every one ended: overlapping reads share the indicator and the first to finish ends it.
    void beginRead();
    void endReads();
    // Runs `work` on a later turn of the main thread unless this screen is gone by then.
    void post(std::function<void()> work);
    // Wraps a completion so it does nothing once this screen is gone.
    template <typename... Args> std::function<void(Args...)> whileAlive(std::function<void(Args...)> work)
    {
        return [alive = std::weak_ptr<bool>(m_alive), work = std::move(work)](Args... args) {
            if (alive.lock()) {
                work(std::forward<Args>(args)...);
            }
        };
    }
    void redraw();
    // Held by a completion that may land after this screen is gone.
    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    QPointer<LibraryServices> m_services;
    QPointer<DialogSavePanel> m_dialogSavePanel;
    SavePanel* m_savePanel = nullptr;
    EmptyTexts m_noItems;
    QString m_searchText;
    qsizetype m_shownCount = 0;
    int m_readsInFlight = 0;
    bool m_isDropTargeted = false;
    CardRows* m_cards;
    std::optional<QString> m_importError;
    std::optional<WarningAlert> m_warning;
    QList<QMetaObject::Connection> m_connections;
    // Outlives any hop this screen posted: a hop that lands after the screen is gone does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tallyhoop
