#pragma once

#include "editor/CardRows.h"
#include "model/JeopardyBoard.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace tallyhoop {

// The read-only preview of one Jeopardy board: its categories with every clue's points, text and answer, the final
// round, the counts, and at most one button, chosen by whoever opens it: "add" (into the library), "use" (as the
// game's board) or "none". An add reads "Added to Library ✓" only once it has succeeded; the button holds still
// while it runs and offers itself again when it fails. Main thread only.
class JeopardyBoardPreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that previews a board")

    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString action READ action CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    // Roles: categoryId, title ("Untitled" for an empty name), clues (a list of {points, dailyDouble, text,
    // empty, answer} maps in column order).
    Q_PROPERTY(QAbstractListModel* categories READ categories CONSTANT)
    Q_PROPERTY(bool showsFinalRound READ showsFinalRound CONSTANT)
    Q_PROPERTY(QString finalTitle READ finalTitle CONSTANT)
    Q_PROPERTY(QString finalClue READ finalClue CONSTANT)
    Q_PROPERTY(QString finalAnswer READ finalAnswer CONSTANT)
    Q_PROPERTY(bool hasButton READ hasButton CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY buttonChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY buttonChanged)
    Q_PROPERTY(bool added READ added NOTIFY buttonChanged)

public:
    using Done = std::function<void(std::exception_ptr error)>;
    using AddAction = std::function<void(const JeopardyBoard& board, Done done)>;
    using UseAction = std::function<void(const JeopardyBoard& board)>;

    // With no action the footer offers no button.
    explicit JeopardyBoardPreviewModel(JeopardyBoard board, QObject* parent = nullptr);
    static JeopardyBoardPreviewModel* withAdd(JeopardyBoard board, AddAction add, QObject* parent = nullptr);
    static JeopardyBoardPreviewModel* withUse(JeopardyBoard board, UseAction use, QObject* parent = nullptr);

    // "6 categories · 30 clues", blank clues counted.
    static QString summaryFor(const JeopardyBoard& board);

    const JeopardyBoard& board() const { return m_board; }
    QString name() const { return m_board.name; }
    // "add", "use" or "none".
    QString action() const;
    QString summary() const { return summaryFor(m_board); }
    QAbstractListModel* categories() const { return m_categories; }
    bool showsFinalRound() const;
    QString finalTitle() const;
    QString finalClue() const;
    QString finalAnswer() const;
    bool hasButton() const { return m_add || m_use; }
    QString buttonTitle() const;
    bool buttonEnabled() const { return hasButton() && !m_added && !m_adding; }
    bool added() const { return m_added; }

    // The footer button: the add or the use action with the board.
    Q_INVOKABLE void perform();

Q_SIGNALS:
    void buttonChanged();

private:
    JeopardyBoard m_board;
    AddAction m_add;
    UseAction m_use;
    bool m_added = false;
    bool m_adding = false;
    CardRows* m_categories;
};

} // namespace tallyhoop
