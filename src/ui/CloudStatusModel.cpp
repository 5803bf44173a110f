/*
 * Turns the relay's connection state into the banner's look and keeps that look current.
 * setNetwork listens to the network's changed signal, and follow listens to the current relay's
 * connectionStateChanged. Both signals land in refresh, which reads the state, maps it through
 * lookFor and emits contentChanged only when what the banner shows differs. The relay is held
 * weakly, and refresh compares it with the network's relay at each call, so a relay handed over
 * later is picked up.
 */
#include "ui/CloudStatusModel.h"

#include "student/NetworkManager.h"
#include "student/StudentRelay.h"
#include "ui/Theme.h"

namespace tallyhoop {

namespace {

const QString kStatusPageHost = QStringLiteral("status.tallyhoop.app");

} // namespace

CloudStatusModel::CloudStatusModel(QObject* parent) : QObject(parent)
{}

// Connected and disconnected both fall through to the default Look, which is hidden. Only failed
// depends on forProjector: the projector gets the shorter text and no status link.
CloudStatusModel::Look CloudStatusModel::lookFor(RelayConnectionState state, bool forProjector)
{
    switch (state) {
    case RelayConnectionState::connecting:
        return {true, QStringLiteral("Reconnecting to Tallyhoop Cloud…"), QStringLiteral("cloud.rain"),
                NamedColor::orange(), false};
    case RelayConnectionState::failed:
        return {true,
                forProjector
                    ? QStringLiteral("Cloud connection lost — reconnecting")
                    : QStringLiteral("Cloud connection lost — students' answers aren't reaching this computer"),
                QStringLiteral("exclamationmark.triangle.fill"), NamedColor::red(), !forProjector};
    case RelayConnectionState::disconnected:
    case RelayConnectionState::connected:
        break;
    }
    return {};
}

void CloudStatusModel::setNetwork(NetworkManager* network)
{
    if (m_network == network) {
        return;
    }
    // Dropping the old network's connection first stops a previous network from still calling
    // refresh.
    disconnect(m_networkConnection);
    m_network = network;
    if (m_network) {
        m_networkConnection = connect(m_network, &NetworkManager::changed, this, &CloudStatusModel::refresh);
    }
    // Following before refreshing means refresh finds m_followedRelay already matching, and the
    // new relay's signal is already wired.
    follow();
    Q_EMIT networkChanged();
    refresh();
}

void CloudStatusModel::setForProjector(bool forProjector)
{
    if (m_forProjector == forProjector) {
        return;
    }
    m_forProjector = forProjector;
    Q_EMIT forProjectorChanged();
    refresh();
}

void CloudStatusModel::follow()
{
    disconnect(m_relayConnection);
    // Reset before the checks, so with no network or no relay nothing stays followed.
    m_followedRelay.reset();
    if (!m_network || !m_network->relay()) {
        return;
    }
    m_followedRelay = m_network->relay();
    m_relayConnection = connect(&m_network->relay()->notifier(), &RelayNotifier::connectionStateChanged, this,
                                &CloudStatusModel::refresh);
}

void CloudStatusModel::refresh()
{
    // The wiring may hand the student service its relay after the banner came up.
    if (m_network && m_network->relay() != m_followedRelay.lock()) {
        follow();
    }
    // No network or no relay counts as disconnected, which hides the banner.
    const RelayConnectionState state =
        m_network && m_network->relay() ? m_network->relay()->connectionState() : RelayConnectionState::disconnected;
    Look look = lookFor(state, m_forProjector);
    // The state is stored even when nothing below is emitted, so connectionState is always the
    // latest read.
    m_state = state;
    if (!look.shown) {
        // A hidden banner keeps its last symbol and colour, so nothing is redrawn for a strip nobody sees.
        look.iconName = m_look.iconName;
        look.color = m_look.color;
    }
    // Icon and colour are left out of the comparison. Each shown text comes with its own icon and
    // colour in lookFor, and a hidden look has just taken over the old ones.
    if (look.shown == m_look.shown && look.text == m_look.text && look.showsStatusLink == m_look.showsStatusLink) {
        return;
    }
    m_look = look;
    Q_EMIT contentChanged();
}

QUrl CloudStatusModel::statusPageUrl() const
{
    // Built from the same host the hint names, so the link and its hint always agree.
    return QUrl(QStringLiteral("https://") + kStatusPageHost);
}

QString CloudStatusModel::statusLinkHint() const
{
    return QStringLiteral("Opens the cloud status page at %1 in your browser.").arg(kStatusPageHost);
}

} // namespace tallyhoop
