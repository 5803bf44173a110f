#pragma once

#include "editor/ContentLibraryModel.h"
#include "editor/DeckEditorSheetWrapper.h"
#include "editor/GenerateDeckModel.h"
#include "editor/ImportReviewModel.h"
#include "editor/LibraryScreenModel.h"
#include "editor/PasteImportModel.h"
#include "import/DeckImportCoordinator.h"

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
class DeckLibraryModel : public LibraryScreenModel
{
    Q_OBJECT
    QML_ELEMENT

    // Card roles: deckId, name, subject, countText, dateText, active.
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

    // "12 Q"; the creation date in the locale's short format.
    static QString countText(const Deck& deck);
    static QString dateText(const Deck& deck);
    // Whether a dropped file's extension (any case) is one the importers read.
    static bool canImportDropped(const QString& path);
    // "Tallyhoop can't read “<name>”. Try a CSV, a Kahoot .xlsx, a PDF, a photo, or plain text."
    static QString unreadableDropMessage(const QString& fileName);
    // "\"<name>\" will be permanently deleted."
    static QString deleteMessageFor(const Deck& deck);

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
    bool confirmsDelete() const override { return m_confirmDelete.has_value(); }
    QString deleteMessage() const override { return m_confirmDelete ? deleteMessageFor(*m_confirmDelete) : QString(); }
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

    // Where the import's open panel starts: the folder of the file last chosen in it, else Documents, else home.
    Q_INVOKABLE QUrl importStartFolder() const;
    // The open panel's file; its folder is where the panel starts next time, after a restart too.
    Q_INVOKABLE void importChosenFile(const QUrl& file);
    void importDroppedFile(const QString& path) override;

    // The card actions, by row of the grid.
    Q_INVOKABLE void tapCard(int row);
    Q_INVOKABLE void editCard(int row);
    Q_INVOKABLE void duplicateCard(int row);
    Q_INVOKABLE void deleteCard(int row);
    // 0 "CSV (spreadsheet)", 1 "Tallyhoop file"; 0 "Quiz (no answers)…", 1 "Answer Key…".
    Q_INVOKABLE void exportCard(int row, int format);
    Q_INVOKABLE void printCard(int row, int style);

    void dismissImportError() override;

Q_SIGNALS:
    void activeSheetChanged();
    void canDraftFromTopicChanged();

protected:
    QList<QMetaObject::Connection> watch(LibraryServices& services) override;
    void refresh() override;
    void deleteConfirmed() override;
    void forgetDeletion() override { m_confirmDelete.reset(); }
    std::pair<QString, QString> templateFile() const override;

private:
    void setSheet(std::optional<Sheet> sheet);
    void onReviewClosed();
    const Deck* deckAt(int row) const;
    void importFile(const QString& path);

    QList<Deck> m_shownDecks;
    std::optional<Sheet> m_sheet;
    DeckEditorSheetWrapper* m_editor = nullptr;
    ContentLibraryModel* m_contentLibrary = nullptr;
    PasteImportModel* m_paste = nullptr;
    GenerateDeckModel* m_generate = nullptr;
    ImportReviewModel* m_review;
    // A reviewed draft whose save failed: shown again once the teacher has read the error.
    std::optional<DeckImportCoordinator::Draft> m_draftToReview;
    std::optional<Deck> m_confirmDelete;
    QPointer<DeckGenerator> m_generator;
};

} // namespace tallyhoop
