#pragma once

#include "editor/LibraryServices.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The cards of one shelf of a library: the library's decks (or boards) in library order with the chosen one marked,
// or the built-in ones that can be added. Rows carry the item's id, name and a line of counts.
class LibraryShelfRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        NameRole,
        DetailRole,
        ActiveRole
    };
    struct Card
    {
        QString id;
        QString name;
        QString detail;
        bool active = false;
        bool operator==(const Card&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void setCards(QList<Card> cards);
    const QList<Card>& cards() const { return m_cards; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Card> m_cards;
};

// The stand-in libraries' model: the decks (or, with `boards`, the Jeopardy boards) of the library to pick from,
// and the built-in ones with an add action whose copy then appears among the library's own. Main thread only.
class LibraryShelfModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::LibraryServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool boards READ boards WRITE setBoards NOTIFY servicesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY contentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(tallyhoop::LibraryShelfRows* items READ items CONSTANT)
    Q_PROPERTY(tallyhoop::LibraryShelfRows* builtIns READ builtIns CONSTANT)

public:
    explicit LibraryShelfModel(QObject* parent = nullptr);

    LibraryServices* services() const { return m_services; }
    void setServices(LibraryServices* services);
    bool boards() const { return m_boards; }
    void setBoards(bool boards);
    bool isLoading() const { return m_services && m_services->library().isLoading(); }
    bool isEmpty() const { return m_items->cards().isEmpty(); }
    const QString& errorText() const { return m_errorText; }
    LibraryShelfRows* items() const { return m_items; }
    LibraryShelfRows* builtIns() const { return m_builtIns; }

    // "12 questions"; "6 categories · 30 clues".
    static QString deckDetail(const Deck& deck);
    static QString boardDetail(const JeopardyBoard& board);

    // Copies the built-in deck (board) at `row` into the library; a failure shows its text.
    Q_INVOKABLE void addBuiltIn(int row);

Q_SIGNALS:
    void servicesChanged();
    void isLoadingChanged();
    void contentChanged();
    void errorTextChanged();

private:
    void refresh();
    void setErrorText(const QString& text);

    QPointer<LibraryServices> m_services;
    bool m_boards = false;
    QString m_errorText;
    LibraryShelfRows* m_items;
    LibraryShelfRows* m_builtIns;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tallyhoop
