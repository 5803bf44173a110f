#pragma once

#include "control/ControlServices.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The wheel's entries for the entry list, each with its position's palette colour (the colour of its slice on the
// projected wheel) and its remove button's label. Replaced whole whenever the entries change.
class SpinEntryList : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        textRole = Qt::UserRole + 1,
        colorRole,
        removeLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_entries;
};

// The teacher's screen of a Spin the Wheel game: the entries (typed one by one or loaded from the kept roster), the
// Elimination switch, "Spin!" (also Space, never while a text field has focus), the result with "Spin Again" and
// "Remove <winner>", and End Game. The entries, the spin and its winner are the engine's; this keeps only the typed
// text, the switch and the confirmation's state.
class SpinWheelControlModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString entryCountText READ entryCountText NOTIFY contentChanged)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY contentChanged)
    Q_PROPERTY(tallyhoop::SpinEntryList* entries READ entries CONSTANT)
    Q_PROPERTY(QString newEntry READ newEntry WRITE setNewEntry NOTIFY newEntryChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newEntryChanged)
    Q_PROPERTY(bool elimination READ elimination WRITE setElimination NOTIFY contentChanged)
    Q_PROPERTY(bool canSpin READ canSpin NOTIFY contentChanged)
    Q_PROPERTY(bool isSpinning READ isSpinning NOTIFY contentChanged)
    Q_PROPERTY(Result result READ result NOTIFY contentChanged)
    // The result pane shows the winner (not spinning, and a winner is there).
    Q_PROPERTY(bool hasWinner READ hasWinner NOTIFY contentChanged)
    Q_PROPERTY(QString winnerText READ winnerText NOTIFY contentChanged)
    Q_PROPERTY(bool canSpinAgain READ canSpinAgain NOTIFY contentChanged)
    Q_PROPERTY(bool showRemoveWinner READ showRemoveWinner NOTIFY contentChanged)
    Q_PROPERTY(QString removeWinnerText READ removeWinnerText NOTIFY contentChanged)
    Q_PROPERTY(bool canLoadRoster READ canLoadRoster NOTIFY contentChanged)
    Q_PROPERTY(bool showEndGameConfirm READ showEndGameConfirm NOTIFY showEndGameConfirmChanged)

public:
    // What the result pane shows: the first that applies of a running spin, a winner, the idle prompt.
    enum class Result
    {
        idleResult,
        spinningResult,
        winnerResult,
    };
    Q_ENUM(Result)

    explicit SpinWheelControlModel(QObject* parent = nullptr);

    static Result resultFor(bool spinning, bool hasWinner);

    QString entryCountText() const;
    bool hasEntries() const { return !m_entries->entries().isEmpty(); }
    SpinEntryList* entries() const { return m_entries; }
    QString newEntry() const { return m_newEntry; }
    void setNewEntry(const QString& text);
    bool canAdd() const;
    bool elimination() const { return m_elimination; }
    void setElimination(bool on);
    bool canSpin() const;
    bool isSpinning() const;
    Result result() const;
    bool hasWinner() const { return result() == Result::winnerResult; }
    QString winnerText() const;
    bool canSpinAgain() const { return hasEntries(); }
    bool showRemoveWinner() const;
    QString removeWinnerText() const { return QStringLiteral("Remove ") + winnerText(); }
    bool canLoadRoster() const;
    bool showEndGameConfirm() const { return m_showEndGameConfirm; }

    // The typed text without its outer spaces and tabs, appended (again, when it is there already); the field then
    // empties. Blank text adds nothing and stays in the field.
    Q_INVOKABLE void addEntry();
    Q_INVOKABLE void loadFromRoster();
    // Removes every entry equal to the one in `row`.
    Q_INVOKABLE void removeEntry(int row);
    // Never removes anything, whatever the switch says.
    Q_INVOKABLE void spin();
    // With Elimination on, takes the shown winner off the wheel first; spins only when entries remain.
    Q_INVOKABLE void spinAgain();
    Q_INVOKABLE void removeWinner();
    Q_INVOKABLE void requestEndGame();
    Q_INVOKABLE void closeEndGame();
    Q_INVOKABLE void confirmEndGame();

Q_SIGNALS:
    void contentChanged();
    void newEntryChanged();
    void showEndGameConfirmChanged();

protected:
    void attach() override;

private:
    void refresh();
    void setShowEndGameConfirm(bool shown);

    SpinEntryList* m_entries;
    QString m_newEntry;
    bool m_elimination = false;
    bool m_showEndGameConfirm = false;
};

} // namespace tallyhoop
