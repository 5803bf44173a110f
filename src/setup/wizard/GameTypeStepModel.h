#pragma once

#include "setup/SetupServices.h"

#include <QAbstractItemModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The game type page: one card per game type, a click choosing it (and withdrawing the confirmation), the footer's
// "Confirm Selection" and "Change". The choice and its confirmation live in the engine; `confirmed` follows the
// engine's flag. Main thread only.
class GameTypeStepModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel* cards READ cards CONSTANT)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)

public:
    // Flashcard Race's pace, written to the timing rules whenever its card is clicked.
    static constexpr int kFlashcardSeconds = 15;
    static constexpr int kFlashcardReviewPause = 3;

    explicit GameTypeStepModel(QObject* parent = nullptr);

    static QString symbolFor(GameType type);
    static QString descriptionFor(GameType type);

    QAbstractItemModel* cards() const { return m_cards; }
    bool confirmed() const { return m_confirmed; }
    bool hasSelection() const;
    // "No game type selected" or "Selected: <title>".
    QString statusText() const;
    QString statusSymbol() const;

    // A click on the card at `row` (the game types' order).
    Q_INVOKABLE void selectCard(int row);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void change();

Q_SIGNALS:
    void changed();

protected:
    void attach() override;

private:
    void setConfirmed(bool confirmed);
    void refreshCards();

    QAbstractItemModel* m_cards;
    bool m_confirmed = false;
};

} // namespace tallyhoop
