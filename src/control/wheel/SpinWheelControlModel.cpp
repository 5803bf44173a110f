/*
 * Backs the teacher's wheel screen. SpinEntryList mirrors the engine's spin entries as list rows,
 * giving each position a palette colour and a remove label. SpinWheelControlModel sends every
 * action (add, load, remove, spin, end game) to the GameManager instead of editing the list
 * itself. attach routes the engine's entry, spinning and winner signals and the approved-students
 * signal to refresh, which copies the entries into the list, sets whether Space can spin and emits
 * contentChanged. Only the typed text, the Elimination switch and the end-game confirmation are
 * kept here.
 */
#include "control/wheel/SpinWheelControlModel.h"

#include "app/KeyActionRegistry.h"
#include "app/TeamColors.h"
#include "model/TextRules.h"

namespace tallyhoop {
namespace {

constexpr char kSpinKey[] = "Space";

} // namespace

void SpinEntryList::setEntries(const QStringList& entries)
{
    // An identical list resets nothing; any difference resets the whole model instead of inserting
    // or removing single rows.
    if (entries == m_entries) {
        return;
    }
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int SpinEntryList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant SpinEntryList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const QString& entry = m_entries[index.row()];
    switch (role) {
    case textRole:
        return entry;
    case colorRole:
        // The colour follows the row, not the text: after row 0 is removed, the old row 1 becomes
        // row 0 and takes teamColor(0).
        return teamColor(index.row());
    case removeLabelRole:
        return QStringLiteral("Remove ") + entry + QStringLiteral(" from the wheel");
    default:
        return {};
    }
}

QHash<int, QByteArray> SpinEntryList::roleNames() const
{
    return {{textRole, "entryText"}, {colorRole, "entryColor"}, {removeLabelRole, "removeLabel"}};
}

SpinWheelControlModel::SpinWheelControlModel(QObject* parent)
    : ControlViewModel(parent), m_entries(new SpinEntryList(this))
{}

SpinWheelControlModel::Result SpinWheelControlModel::resultFor(bool spinning, bool hasWinner)
{
    // Spinning outranks a winner, so resultFor(true, true) is spinningResult and a winner the
    // engine still holds stays hidden while the wheel turns.
    if (spinning) {
        return Result::spinningResult;
    }
    return hasWinner ? Result::winnerResult : Result::idleResult;
}

QString SpinWheelControlModel::entryCountText() const
{
    return QString::number(m_entries->entries().size()) + QStringLiteral(" entries");
}

void SpinWheelControlModel::setNewEntry(const QString& text)
{
    if (text == m_newEntry) {
        return;
    }
    m_newEntry = text;
    Q_EMIT newEntryChanged();
}

bool SpinWheelControlModel::canAdd() const
{
    return !trimmedWhitespace(m_newEntry).isEmpty();
}

void SpinWheelControlModel::setElimination(bool on)
{
    if (on == m_elimination) {
        return;
    }
    m_elimination = on;
    Q_EMIT contentChanged();
}

bool SpinWheelControlModel::canSpin() const
{
    // refresh passes this to the Space action, so the key is enabled and disabled together with
    // the button.
    return services() && hasEntries() && !isSpinning();
}

bool SpinWheelControlModel::isSpinning() const
{
    return services() && services()->game().isSpinning();
}

SpinWheelControlModel::Result SpinWheelControlModel::result() const
{
    return resultFor(isSpinning(), services() && services()->game().currentSpinWinner().has_value());
}

QString SpinWheelControlModel::winnerText() const
{
    return services() ? services()->game().currentSpinWinner().value_or(QString()) : QString();
}

bool SpinWheelControlModel::showRemoveWinner() const
{
    // Needs all three: Elimination on, a winner showing, and that winner still in the list. Once
    // the winner has been removed, contains fails and the button hides even while the engine still
    // reports that winner.
    return m_elimination && result() == Result::winnerResult && m_entries->entries().contains(winnerText());
}

bool SpinWheelControlModel::canLoadRoster() const
{
    return services() && !services()->game().spinRosterNames().isEmpty();
}

void SpinWheelControlModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::spinEntriesChanged, this, &SpinWheelControlModel::refresh));
    track(connect(&game, &GameManager::isSpinningChanged, this, &SpinWheelControlModel::refresh));
    track(connect(&game, &GameManager::currentSpinWinnerChanged, this, &SpinWheelControlModel::refresh));
    track(connect(&services()->network(), &NetworkManager::approvedStudentsChanged, this,
                  &SpinWheelControlModel::refresh));
    // Space is claimed for this screen and runs spin. Without a key registry, only the button
    // spins.
    if (KeyActionRegistry* keys = services()->keys()) {
        keys->takeOver(QLatin1String(kSpinKey), this, false, [this] { spin(); });
    }
    refresh();
}

void SpinWheelControlModel::refresh()
{
    // The list is refilled only here, so every engine change reaches the view through one of the
    // connections made in attach.
    m_entries->setEntries(services()->game().spinEntries());
    if (KeyActionRegistry* keys = services()->keys()) {
        keys->setEnabled(QLatin1String(kSpinKey), this, canSpin());
    }
    Q_EMIT contentChanged();
}

void SpinWheelControlModel::addEntry()
{
    const QString entry = trimmedWhitespace(m_newEntry);
    if (!services() || entry.isEmpty()) {
        return;
    }
    GameManager& game = services()->game();
    // The whole list goes back to the engine with the entry appended, and a duplicate is appended
    // like any other entry. The local list model is not edited here.
    game.setSpinEntries(game.spinEntries() + QStringList{entry});
    setNewEntry(QString());
}

void SpinWheelControlModel::loadFromRoster()
{
    if (services()) {
        services()->game().loadSpinEntriesFromRoster();
    }
}

void SpinWheelControlModel::removeEntry(int row)
{
    const QStringList& entries = m_entries->entries();
    // The row indexes the copy taken at the last refresh. An out-of-range row, such as -1 or
    // entries.size(), is ignored.
    if (services() && row >= 0 && row < entries.size()) {
        services()->game().removeSpinEntry(entries[row]);
    }
}

void SpinWheelControlModel::spin()
{
    if (services()) {
        services()->game().spin();
    }
}

void SpinWheelControlModel::spinAgain()
{
    if (!services()) {
        return;
    }
    // The winner is read before anything changes. With Elimination on, the shown winner comes off
    // before the spin; with it off, the same entries spin again.
    const std::optional<QString> winner = services()->game().currentSpinWinner();
    if (m_elimination && winner) {
        services()->game().removeSpinEntry(*winner);
    }
    services()->game().spin();
}

void SpinWheelControlModel::removeWinner()
{
    if (!services()) {
        return;
    }
    // Unlike spinAgain, this ignores the Elimination switch and removes the winner whenever one is
    // held.
    if (const std::optional<QString> winner = services()->game().currentSpinWinner()) {
        services()->game().removeSpinEntry(*winner);
    }
}

void SpinWheelControlModel::setShowEndGameConfirm(bool shown)
{
    if (m_showEndGameConfirm == shown) {
        return;
    }
    m_showEndGameConfirm = shown;
    Q_EMIT showEndGameConfirmChanged();
}

void SpinWheelControlModel::requestEndGame()
{
    setShowEndGameConfirm(true);
}

void SpinWheelControlModel::closeEndGame()
{
    setShowEndGameConfirm(false);
}

void SpinWheelControlModel::confirmEndGame()
{
    // The dialog closes before the game ends, and it closes even without services.
    setShowEndGameConfirm(false);
    if (services()) {
        services()->game().endGame();
    }
}

} // namespace tallyhoop
