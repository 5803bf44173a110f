#pragma once

#include "editor/CardRows.h"
#include "editor/DeckPreviewModel.h"
#include "editor/JeopardyBoardPreviewModel.h"
#include "editor/LibraryServices.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The built-in content library sheet: the built-in decks (narrowed by subject and a search) and boards (by the
// search alone) as cards, one preview at a time, and adds into the teacher's library. It changes no built-in item:
// an add saves a copy under a new id, and the copy reaches the library screens through DeckManager's lists. An item
// counts as added only once its add has succeeded; a failed add shows "Couldn't Add to Library" with its reason (the
// first one, while several fail). Everything here lives as long as one opening of the sheet. Main thread only.
class ContentLibraryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that opens the content library")

    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QStringList subjects READ subjects CONSTANT)
    Q_PROPERTY(QString selectedSubject READ selectedSubject WRITE setSelectedSubject NOTIFY selectedSubjectChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // Roles: itemId, name, subject, icon, subjectColor, countText, isAdded.
    Q_PROPERTY(QAbstractListModel* decks READ decks CONSTANT)
    // Roles: itemId, name, categoryLine, countText, isAdded.
    Q_PROPERTY(QAbstractListModel* boards READ boards CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY contentChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY selectedTabChanged)
    // "deck-<ID>" or "board-<ID>" while a preview is shown, else empty; a new id replaces the preview.
    Q_PROPERTY(QString previewId READ previewId NOTIFY previewChanged)
    Q_PROPERTY(tallyhoop::DeckPreviewModel* deckPreview READ deckPreview NOTIFY previewChanged)
    Q_PROPERTY(tallyhoop::JeopardyBoardPreviewModel* boardPreview READ boardPreview NOTIFY previewChanged)
    Q_PROPERTY(bool hasAddError READ hasAddError NOTIFY addErrorChanged)
    Q_PROPERTY(QString addErrorText READ addErrorText NOTIFY addErrorChanged)

public:
    enum Tab
    {
        decksTab,
        boardsTab
    };
    Q_ENUM(Tab)

    static constexpr char kAllSubjects[] = "All";
    static constexpr char kAddFailedTitle[] = "Couldn't Add to Library";

    explicit ContentLibraryModel(LibraryServices& services, QObject* parent = nullptr);

    // "All", then the built-in decks' distinct non-empty subjects (compared exactly) in code-point order.
    static QStringList subjectsOf(const QList<Deck>& decks);
    // The subject's symbol and colour, by the whole lower-cased subject.
    Q_INVOKABLE static QString subjectIcon(const QString& subject);
    Q_INVOKABLE static QColor subjectColor(const QString& subject);
    // The first three category names joined by " · ", and " …" after them when there are more.
    static QString categoryLine(const JeopardyBoard& board);

    QStringList tabs() const;
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    QStringList subjects() const { return m_subjects; }
    QString selectedSubject() const { return m_selectedSubject; }
    void setSelectedSubject(const QString& subject);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QAbstractListModel* decks() const { return m_deckRows; }
    QAbstractListModel* boards() const { return m_boardRows; }
    const QList<Deck>& filteredDecks() const { return m_filteredDecks; }
    const QList<JeopardyBoard>& filteredBoards() const { return m_filteredBoards; }
    const QSet<QUuid>& addedIds() const { return m_addedIds; }
    bool isEmpty() const;
    QString emptyMessage() const;
    QString previewId() const { return m_previewId; }
    DeckPreviewModel* deckPreview() const { return m_deckPreview; }
    JeopardyBoardPreviewModel* boardPreview() const { return m_boardPreview; }
    bool hasAddError() const { return !m_addErrorText.isEmpty(); }
    QString addErrorText() const { return m_addErrorText; }

    // The cards' actions, by row of the filtered lists.
    Q_INVOKABLE void addDeckAt(int row);
    Q_INVOKABLE void addBoardAt(int row);
    Q_INVOKABLE void previewDeckAt(int row);
    Q_INVOKABLE void previewBoardAt(int row);
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void dismissAddError();

    // Saves a copy of the built-in item; `done` hears the outcome after the added state has been updated.
    using Done = std::function<void(std::exception_ptr error)>;
    void addDeck(const Deck& deck, Done done = {});
    void addBoard(const JeopardyBoard& board, Done done = {});

Q_SIGNALS:
    void selectedTabChanged();
    void selectedSubjectChanged();
    void searchTextChanged();
    void contentChanged();
    void previewChanged();
    void addErrorChanged();

private:
    void refilter();
    void finishAdd(const QUuid& id, const std::exception_ptr& error);
    void setPreview(QString id, DeckPreviewModel* deck, JeopardyBoardPreviewModel* board);

    LibraryServices& m_services;
    int m_selectedTab = decksTab;
    QStringList m_subjects;
    QString m_selectedSubject = QString::fromLatin1(kAllSubjects);
    QString m_searchText;
    QSet<QUuid> m_addedIds;
    QList<Deck> m_filteredDecks;
    QList<JeopardyBoard> m_filteredBoards;
    CardRows* m_deckRows;
    CardRows* m_boardRows;
    QString m_previewId;
    QPointer<DeckPreviewModel> m_deckPreview;
    QPointer<JeopardyBoardPreviewModel> m_boardPreview;
    QString m_addErrorText;
};

} // namespace tallyhoop
