#pragma once

#include "editor/CardRows.h"
#include "model/Deck.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace tallyhoop {

// The read-only preview of one built-in deck: its questions with their choices and the correct one marked, and an
// add button. The button reads "Added to Library ✓" only once the add has succeeded; it holds still while the add
// runs and offers itself again when the add fails (the owner reports the failure). Main thread only.
class DeckPreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the content library")

    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QString countText READ countText CONSTANT)
    // Roles: questionId, title ("Q1: text"), choices (the first four texts), correctIndex (-1 for none).
    Q_PROPERTY(QAbstractListModel* questions READ questions CONSTANT)
    Q_PROPERTY(bool added READ added NOTIFY addStateChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY addStateChanged)
    Q_PROPERTY(QString addTitle READ addTitle NOTIFY addStateChanged)

public:
    // Adds the deck and reports the outcome once (a null error on success).
    using AddAction = std::function<void(std::function<void(std::exception_ptr error)> done)>;

    DeckPreviewModel(Deck deck, AddAction add, QObject* parent = nullptr);

    // "Q3: " and the text; the choices shown are those at the letters A to D; the correct one is the choice whose
    // letter equals the question's exactly.
    static QString questionTitle(int position, const Question& question);
    static QStringList shownChoices(const Question& question);
    static int correctIndex(const Question& question);

    const Deck& deck() const { return m_deck; }
    QString name() const { return m_deck.name; }
    QString subject() const { return m_deck.subject; }
    QString countText() const;
    QAbstractListModel* questions() const { return m_questions; }
    bool added() const { return m_added; }
    bool canAdd() const { return !m_added && !m_adding; }
    QString addTitle() const;

    Q_INVOKABLE void add();

Q_SIGNALS:
    void addStateChanged();

private:
    Deck m_deck;
    AddAction m_add;
    bool m_added = false;
    bool m_adding = false;
    CardRows* m_questions;
};

} // namespace tallyhoop
