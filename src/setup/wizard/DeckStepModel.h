#pragma once

#include "editor/LibraryServices.h"
#include "setup/SetupServices.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The content step: which page the selected type gets (deck, board, wheel entries or quick poll), the summaries of
// the chosen deck and board, and the picks from the libraries. Every pick and clear is a direct write to the engine.
// Main thread only.
class DeckStepModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(bool hasDeck READ hasDeck NOTIFY changed)
    Q_PROPERTY(QString deckSummary READ deckSummary NOTIFY changed)
    Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY changed)
    Q_PROPERTY(QString boardSummary READ boardSummary NOTIFY changed)
    Q_PROPERTY(tallyhoop::LibraryServices* libraryServices READ libraryServices NOTIFY libraryServicesChanged)

public:
    using SetupViewModel::SetupViewModel;

    // "board" for Jeopardy, "wheel" for Spin the Wheel, "poll" for Survey / Poll, "deck" for the rest and for none.
    static QString pageFor(std::optional<GameType> type);
    // "\"<name>\" selected — N questions" (plural for one question too).
    static QString deckSummaryFor(const Deck& deck);
    // "\"<name>\" selected — N categories, M clues"; the final round is not a clue.
    static QString boardSummaryFor(const JeopardyBoard& board);

    QString page() const;
    bool hasDeck() const { return services() && services()->game().activeDeck().has_value(); }
    QString deckSummary() const;
    bool hasBoard() const { return services() && services()->game().activeJeopardyBoard().has_value(); }
    QString boardSummary() const;
    LibraryServices* libraryServices() const { return m_libraryServices; }

    // A deck (board) card picked in the library, by id; an id the library no longer holds changes nothing.
    Q_INVOKABLE void selectDeck(const QString& deckId);
    Q_INVOKABLE void clearDeck();
    Q_INVOKABLE void selectBoard(const QString& boardId);
    Q_INVOKABLE void clearBoard();
    void selectDeck(const Deck& deck);
    void selectBoard(const JeopardyBoard& board);

Q_SIGNALS:
    void changed();
    void libraryServicesChanged();

protected:
    void attach() override;

private:
    LibraryServices* m_libraryServices = nullptr;
};

} // namespace tallyhoop
