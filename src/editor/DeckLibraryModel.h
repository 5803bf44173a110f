#pragma once

#include "editor/CardRows.h"
#include "editor/ContentLibraryModel.h"
#include "editor/DeckEditorSheetWrapper.h"
#include "editor/GenerateDeckModel.h"
#include "editor/ImportReviewModel.h"
#include "editor/LibraryServices.h"
#include "editor/PasteImportModel.h"
#include "import/DeckImportCoordinator.h"
#include "library/SavePanel.h"
#include "ui/DialogSavePanel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

namespace tallyhoop {

// The deck library screen of the wizard's deck step: the library's decks as cards (the game's deck outlined),
// narrowed by a search, and every road into and out of the library — a blank deck, the built-in content library, a
// chosen or dropped file through the review sheet, the card actions and the quiz template. It keeps presentation
// state only; decks change through DeckManager.
//
// One sheet at a time hangs on `activeSheet`, whose id names it: "editor-<deck id>", "review-<draft id>",
// "contentLibrary", "paste" or "generate". Going from one sheet to the next closes the first and opens the next on a
// later turn of the main thread, so a sheet never closes and opens in the same update. Main thread only.
class DeckLibraryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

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
    // Roles: deckId, name, subject, countText, dateText, active.
    Q_PROPERTY(QAbstractListModel* cards READ cards CONSTANT)
    Q_PROPERTY(QString activeSheet READ activeSheet NOTIFY activeSheetChanged)
    // The case of the sheet: "editor", "review", "contentLibrary", "paste", "generate" or empty.
    Q_PROPERTY(QString sheetKind READ sheetKind NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::DeckEditorSheetWrapper* editor READ editor NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::ContentLibraryModel* contentLibrary READ contentLibrary NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::ImportReviewModel* review READ review CONSTANT)
    Q_PROPERTY(tallyhoop::PasteImportModel* paste READ paste NOTIFY activeSheetChanged)
    Q_PROPERTY(tallyhoop::GenerateDeckModel* generate READ generate NOTIFY activeSheetChanged)
    // The language model's cached availability is `available`: the New Deck menu offers "Draft from a Topic…".
    Q_PROPERTY(bool canDraftFromTopic READ canDraftFromTopic NOTIFY canDraftFromTopicChanged)
    Q_PROPERTY(bool hasImportError READ hasImportError NOTIFY importErrorChanged)
    Q_PROPERTY(QString importError READ importError NOTIFY importErrorChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete NOTIFY confirmDeleteChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY confirmDeleteChanged)
    Q_PROPERTY(bool hasWarning READ hasWarning NOTIFY warningChanged)
    Q_PROPERTY(QString warningTitle READ warningTitle NOTIFY warningChanged)
    Q_PROPERTY(QString warningText READ warningText NOTIFY warningChanged)
    Q_PROPERTY(QStringList importNameFilters READ importNameFilters CONSTANT)

public:
    // What a sheet shows; its id is what keys the sheet on screen.
    struct EditorSheet
    {
        Deck deck;
    };
    struct ReviewSheet
    {
        DeckImportCoordinator::Draft draft;
    };
    enum class PlainSheet
    {
        contentLibrary,
        paste,
        generate
    };
    using Sheet = std::variant<EditorSheet, ReviewSheet, PlainSheet>;
    static QString sheetId(const Sheet& sheet);

    static constexpr char kImportPanelTitle[] = "Choose a CSV, a Kahoot .xlsx, a Tallyhoop deck, a PDF, or a photo.";

    explicit DeckLibraryModel(QObject* parent = nullptr);
    ~DeckLibraryModel() override;

    LibraryServices* services() const { return m_services; }
    void setServices(LibraryServices* services);
    DialogSavePanel* dialogSavePanel() const { return m_dialogSavePanel; }
    void setDialogSavePanel(DialogSavePanel* panel);
    // Where exports, prints and the template ask for a place (tests hand a scripted one).
    void setSavePanel(SavePanel* panel) { m_savePanel = panel; }

    // "12 Q"; the creation date in the locale's short format.
    static QString countText(const Deck& deck);
    static QString dateText(const Deck& deck);
    // Whether a dropped file's extension (any case) is one the importers read.
    static bool canImportDropped(const QString& path);
    // "Tallyhoop can't read “<name>”. Try a CSV, a Kahoot .xlsx, a PDF, a photo, or plain text."
    static QString unreadableDropMessage(const QString& fileName);
    // "\"<name>\" will be permanently deleted."
    static QString deleteMessageFor(const Deck& deck);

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
    QAbstractListModel* cards() const { return m_cards; }
    const QList<Deck>& shownDecks() const { return m_shownDecks; }
    QString activeSheet() const { return m_sheet ? sheetId(*m_sheet) : QString(); }
    QString sheetKind() const;
    const std::optional<Sheet>& sheet() const { return m_sheet; }
    DeckEditorSheetWrapper* editor() const { return m_editor; }
    ContentLibraryModel* contentLibrary() const { return m_contentLibrary; }
    ImportReviewModel* review() const { return m_review; }
    PasteImportModel* paste() const { return m_paste; }
    GenerateDeckModel* generate() const { return m_generate; }
    bool canDraftFromTopic() const;
    bool hasImportError() const { return m_importError.has_value(); }
    QString importError() const { return m_importError.value_or(QString()); }
    bool confirmsDelete() const { return m_confirmDelete.has_value(); }
    QString deleteMessage() const { return m_confirmDelete ? deleteMessageFor(*m_confirmDelete) : QString(); }
    bool hasWarning() const { return m_warning.has_value(); }
    QString warningTitle() const { return m_warning ? m_warning->message : QString(); }
    QString warningText() const { return m_warning ? m_warning->informativeText : QString(); }
    static QStringList importNameFilters();

    // Opening a sheet from none, and closing the one shown.
    Q_INVOKABLE void createBlankDeck();
    Q_INVOKABLE void openContentLibrary();
    Q_INVOKABLE void openPaste();
    // Does nothing without a language model to draft with.
    Q_INVOKABLE void openGenerate();
    // Asks the language model again whether it can draft; the screen does so each time it appears.
    Q_INVOKABLE void refreshAvailability();
    Q_INVOKABLE void closeSheet();
    void presentAfterDismiss(Sheet next);
    void showReview(DeckImportCoordinator::Draft draft);
    void acceptImport(const Deck& deck);

    // The open panel's file; a dropped list, of which only the first local file counts (false: nothing to read).
    Q_INVOKABLE void importChosenFile(const QUrl& file);
    Q_INVOKABLE bool dropFiles(const QList<QUrl>& files);
    void importDroppedFile(const QString& path);

    // The card actions, by row of the grid.
    Q_INVOKABLE void tapCard(int row);
    Q_INVOKABLE void editCard(int row);
    Q_INVOKABLE void duplicateCard(int row);
    Q_INVOKABLE void deleteCard(int row);
    // 0 "CSV (spreadsheet)", 1 "Tallyhoop file"; 0 "Quiz (no answers)…", 1 "Answer Key…".
    Q_INVOKABLE void exportCard(int row, int format);
    Q_INVOKABLE void printCard(int row, int style);

    // The alerts' buttons.
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();
    Q_INVOKABLE void dismissImportError();
    Q_INVOKABLE void dismissWarning();

    Q_INVOKABLE void downloadTemplate();

Q_SIGNALS:
    // A card was tapped: the deck step makes that deck the game's.
    void select(const QString& deckId);
    void servicesChanged();
    void savePanelChanged();
    void searchTextChanged();
    void contentChanged();
    void isReadingFileChanged();
    void isDropTargetedChanged();
    void activeSheetChanged();
    void importErrorChanged();
    void confirmDeleteChanged();
    void warningChanged();
    void canDraftFromTopicChanged();

private:
    void refresh();
    void setSheet(std::optional<Sheet> sheet);
    void setImportError(std::optional<QString> text);
    void onReviewClosed();
    SavePanel* savePanel() const;
    const Deck* deckAt(int row) const;

    QPointer<LibraryServices> m_services;
    QPointer<DialogSavePanel> m_dialogSavePanel;
    SavePanel* m_savePanel = nullptr;
    QString m_searchText;
    int m_readsInFlight = 0;
    bool m_isDropTargeted = false;
    QList<Deck> m_shownDecks;
    CardRows* m_cards;
    std::optional<Sheet> m_sheet;
    DeckEditorSheetWrapper* m_editor = nullptr;
    ContentLibraryModel* m_contentLibrary = nullptr;
    PasteImportModel* m_paste = nullptr;
    GenerateDeckModel* m_generate = nullptr;
    ImportReviewModel* m_review;
    // A reviewed draft whose save failed: shown again once the teacher has read the error.
    std::optional<DeckImportCoordinator::Draft> m_draftToReview;
    std::optional<QString> m_importError;
    std::optional<Deck> m_confirmDelete;
    std::optional<WarningAlert> m_warning;
    QList<QMetaObject::Connection> m_connections;
    QPointer<DeckGenerator> m_generator;
    // Outlives any hop this screen posted: a hop that lands after the screen is gone does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tallyhoop
