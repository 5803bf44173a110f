/*
 * Mirrors the game's wheel state into properties for the projector. attach connects each game
 * signal to the update that reads it, and also to updateHighlight, because the lit segment depends
 * on the entries, rotation, spin state and winner together. Each update compares against its
 * stored value and emits only on a change. attach runs every update once so the properties start
 * filled.
 */
#include "display/SpinWheelModel.h"

#include "display/WheelGeometry.h"

namespace tallyhoop {

QString SpinWheelModel::statusText() const
{
    switch (m_status) {
    case Status::spinning:
        return QStringLiteral("Spinning…");
    case Status::ready:
        return QStringLiteral("Ready to spin!");
    case Status::winner:
        // The winner state has no status line; the name reaches the screen through winnerName
        // instead.
        break;
    }
    return {};
}

QVariantMap SpinWheelModel::fitWinnerName(const QString& name, double width, double room, double windowHeight) const
{
    const Wheel::WinnerName fitted = Wheel::fitWinnerName(name, width, room, windowHeight);
    // Repacks the fitted pixel size and line list as a map so QML can read them by key.
    return {{QStringLiteral("pixelSize"), fitted.pixelSize}, {QStringLiteral("lines"), fitted.lines}};
}

void SpinWheelModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::spinEntriesChanged, this, [this] {
        updateEntries();
        updateHighlight();
    }));
    track(connect(&game, &GameManager::wheelRotationChanged, this, [this] {
        updateRotation();
        updateHighlight();
    }));
    const auto status = [this] {
        updateStatus();
        updateHighlight();
    };
    track(connect(&game, &GameManager::isSpinningChanged, this, status));
    track(connect(&game, &GameManager::currentSpinWinnerChanged, this, status));
    track(
        connect(&services()->motion(), &AppMotionPreference::reduceMotionChanged, this, &SpinWheelModel::updateMotion));
    updateEntries();
    updateRotation();
    updateMotion();
    updateStatus();
    updateHighlight();
}

void SpinWheelModel::updateEntries()
{
    const QStringList& entries = services()->game().spinEntries();
    if (entries != m_entries) {
        m_entries = entries;
        Q_EMIT entriesChanged();
    }
}

void SpinWheelModel::updateRotation()
{
    const double rotation = services()->game().wheelRotation();
    if (rotation != m_targetRotation) {
        m_targetRotation = rotation;
        Q_EMIT targetRotationChanged();
    }
}

void SpinWheelModel::updateMotion()
{
    const bool smooth = !services()->motion().reduceMotion();
    if (smooth != m_turnsSmoothly) {
        m_turnsSmoothly = smooth;
        Q_EMIT turnsSmoothlyChanged();
    }
}

void SpinWheelModel::updateStatus()
{
    const GameManager& game = services()->game();
    Status status = Status::ready;
    // Spinning takes priority over a winner left from the last spin. The status reads spinning
    // even while currentSpinWinner still holds a name.
    if (game.isSpinning()) {
        status = Status::spinning;
    } else if (game.currentSpinWinner()) {
        status = Status::winner;
    }
    QString name = status == Status::winner ? *game.currentSpinWinner() : QString();
    // The name is compared too, so a different winner while the status stays winner still emits
    // statusChanged.
    if (status != m_status || name != m_winnerName) {
        m_status = status;
        m_winnerName = std::move(name);
        Q_EMIT statusChanged();
    }
}

void SpinWheelModel::updateHighlight()
{
    const GameManager& game = services()->game();
    const auto segment = Wheel::highlightedSegment(game.spinEntries(), game.currentSpinWinner(), game.isSpinning(),
                                                   game.wheelRotation());
    // No lit segment is -1, the same as the starting value.
    const int index = segment ? int(*segment) : -1;
    if (index != m_highlightedIndex) {
        m_highlightedIndex = index;
        Q_EMIT highlightedIndexChanged();
    }
}

} // namespace tallyhoop
