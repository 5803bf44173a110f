/*
 * Keeps the corner strip in step with the join inputs: a follower calls update on each relevant
 * notice, and update rebuilds the address and PIN and signals only when they differ from the
 * stored content.
 */
#include "display/JoinStripModel.h"

#include "display/JoinAddress.h"
#include "display/JoinInputFollower.h"

namespace tallyhoop {

void JoinStripModel::attach()
{
    // Replaced on every attach, so a repeat attach leaves a single follower.
    delete m_follower;
    m_follower = new JoinInputFollower(
        *services(), JoinInputFollower::Scope::joinInputs, [this] { update(); }, this);
    update();
}

void JoinStripModel::update()
{
    if (!services()) {
        return;
    }
    const GameManager& game = services()->game();
    const JoinAddressInputs inputs = joinAddressInputs(*services());
    Content content;
    content.shown = joinAddressReady(inputs, game.currentRoomToken());
    if (content.shown) {
        content.addressText = displayJoinURL(inputs, game.currentRoomToken());
        content.pin = game.currentPIN();
    }
    if (content != m_content) {
        m_content = std::move(content);
        Q_EMIT contentChanged();
    }
}

} // namespace tallyhoop
