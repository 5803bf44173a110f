/*
 * Builds the lobby screen's state from the engine, the network and the relay. attach sets up a
 * follower whose every notice runs check, which recounts students, rebuilds the text content and
 * starts one QR refresh per trigger value that differs from the last notice. Renderings go through
 * m_requests, where only the newest request delivers, and setQr stores the image or the failure.
 */
#include "display/LobbyScreenModel.h"

#include "display/JoinAddress.h"
#include "display/JoinInputFollower.h"
#include "student/StudentRelay.h"

namespace tallyhoop {

// Each differing value adds one. The relay moving from connecting to connected differs in both
// relayConnected and relayState, so it counts 2 and starts two refreshes.
int LobbyScreenModel::changedTriggers(const Triggers& before, const Triggers& after)
{
    return int(before.joinHost != after.joinHost) + int(before.pin != after.pin) +
           int(before.relayConnected != after.relayConnected) + int(before.roomToken != after.roomToken) +
           int(before.relayState != after.relayState);
}

LobbyScreenModel::Status LobbyScreenModel::statusFor(RelayConnectionState state)
{
    switch (state) {
    case RelayConnectionState::disconnected:
        return Status::none;
    case RelayConnectionState::connecting:
        return Status::connecting;
    case RelayConnectionState::connected:
        return Status::connected;
    case RelayConnectionState::failed:
        return Status::failed;
    }
    // Reached only for a value outside the four cases, which then shows no capsule.
    return Status::none;
}

LobbyScreenModel::QrBlock LobbyScreenModel::qrBlock() const
{
    // Readiness wins over any stored image: while not ready the waiting box shows even if an older
    // code is still held.
    if (!m_ready) {
        return QrBlock::waiting;
    }
    if (m_qrImage) {
        return QrBlock::card;
    }
    // refreshQR clears both the image and the failure first, so a ready screen shows generating
    // until the request delivers.
    return m_qrFailed ? QrBlock::failed : QrBlock::generating;
}

QString LobbyScreenModel::connectStepText() const
{
    return m_cloud ? QStringLiteral("Join from any Wi-Fi or cellular")
                   : QStringLiteral("Connect to Wi-Fi: the same network as this computer");
}

QString LobbyScreenModel::addressStepText() const
{
    return m_joinAddress.isEmpty() ? addressStepLead() : addressStepLead() + u' ' + m_joinAddress;
}

QString LobbyScreenModel::addressStepLead() const
{
    return m_joinAddress.isEmpty() ? QStringLiteral("Waiting for a join address…") : QStringLiteral("Scan QR or visit");
}

QString LobbyScreenModel::statusText() const
{
    switch (m_status) {
    case Status::none:
        return {};
    case Status::connecting:
        return QStringLiteral("Reconnecting to Tallyhoop Cloud…");
    case Status::connected:
        return QStringLiteral("Cloud Mode · ") + QString::number(m_connectedStudents) + QStringLiteral(" connected");
    case Status::failed:
        return QStringLiteral("Cloud connection lost — answers aren't reaching this computer");
    }
    return {};
}

QString LobbyScreenModel::statusIcon() const
{
    switch (m_status) {
    case Status::none:
        return {};
    case Status::connecting:
        return QStringLiteral("cloud.rain");
    case Status::connected:
        return QStringLiteral("cloud");
    case Status::failed:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

void LobbyScreenModel::setDevicePixelRatio(double ratio)
{
    // Non-positive ratios are ignored, and an equal one emits nothing.
    if (ratio > 0 && ratio != m_devicePixelRatio) {
        m_devicePixelRatio = ratio;
        Q_EMIT devicePixelRatioChanged();
        // A code asked for at the old ratio would be scaled, and blur: ask again at the new one.
        if (services() && m_ready) {
            refreshQR();
        }
    }
}

void LobbyScreenModel::attach()
{
    delete m_follower;
    m_follower = new JoinInputFollower(
        *services(), JoinInputFollower::Scope::everyNotice, [this] { check(); }, this);
    m_refreshes = 0;
    // The admitted count starts at the present number, so students already admitted don't raise
    // pulseCount on the first check.
    m_admitted = services()->network().approvedStudentRecords().size();
    updateCounts();
    updateContent();
    // Stored before the first refresh, so the next check counts only changes made after attach.
    m_triggers = currentTriggers();
    refreshQR();
}

LobbyScreenModel::Triggers LobbyScreenModel::currentTriggers() const
{
    const GameManager& game = services()->game();
    const RelayConnectionState relayState = services()->network().relay()->connectionState();
    return {joinHost(joinAddressInputs(*services())), game.currentPIN(), relayState == RelayConnectionState::connected,
            game.currentRoomToken(), relayState};
}

void LobbyScreenModel::check()
{
    if (!services()) {
        return;
    }
    updateCounts();
    updateContent();
    Triggers now = currentTriggers();
    // Without stored triggers nothing counts as changed.
    const int refreshes = m_triggers ? changedTriggers(*m_triggers, now) : 0;
    m_triggers = std::move(now);
    // Each refresh issues a new request and makes the previous one stale, so of several refreshes
    // only the last can deliver; m_refreshes still rises by the full count.
    for (int i = 0; i < refreshes; ++i) {
        refreshQR();
    }
}

void LobbyScreenModel::updateContent()
{
    const GameManager& game = services()->game();
    const StudentRelay& relay = *services()->network().relay();
    const JoinAddressInputs inputs = joinAddressInputs(*services());
    const bool ready = joinAddressReady(inputs, game.currentRoomToken());
    const bool cloud = inputs.mode == NetworkMode::cloud;
    QString waiting;
    if (!cloud) {
        waiting = QStringLiteral("Starting the game server…");
    } else if (relay.connectionState() == RelayConnectionState::failed) {
        waiting = QStringLiteral("Can't reach Tallyhoop Cloud");
    } else {
        waiting = QStringLiteral("Connecting to Tallyhoop Cloud…");
    }
    QString address = ready ? joinURL(inputs, game.currentRoomToken()) : QString();
    const Status status = statusFor(relay.connectionState());
    const qint64 connected = relay.connectedStudents();
    // Nothing changed, so nothing is emitted.
    if (ready == m_ready && cloud == m_cloud && waiting == m_waitingText && address == m_joinAddress &&
        status == m_status && connected == m_connectedStudents && game.currentPIN() == m_pin) {
        return;
    }
    const bool readinessChanged = ready != m_ready;
    m_ready = ready;
    m_cloud = cloud;
    m_waitingText = std::move(waiting);
    m_joinAddress = std::move(address);
    m_status = status;
    m_connectedStudents = connected;
    m_pin = game.currentPIN();
    Q_EMIT contentChanged();
    // qrBlock reads m_ready, so a readiness change must also emit qrChanged.
    if (readinessChanged) {
        Q_EMIT qrChanged();
    }
}

void LobbyScreenModel::updateCounts()
{
    const NetworkManager& network = services()->network();
    const qsizetype admitted = network.approvedStudentRecords().size();
    const qsizetype waiting = network.pendingStudents().size();
    if (admitted == m_admitted && waiting == m_waiting) {
        return;
    }
    // Any rise counts once, however many arrived together; a fall never counts.
    if (admitted > m_admitted) {
        ++m_pulseCount;
    }
    m_admitted = admitted;
    m_waiting = waiting;
    Q_EMIT countsChanged();
}

void LobbyScreenModel::refreshQR()
{
    ++m_refreshes;
    // Clearing first means a ready screen shows the generating box, not the old code, while the
    // new one renders.
    setQr(std::nullopt, false);
    const GameManager& game = services()->game();
    const JoinAddressInputs inputs = joinAddressInputs(*services());
    if (!joinAddressReady(inputs, game.currentRoomToken())) {
        // Not ready: any rendering still running for older inputs is made stale and the image
        // stays cleared, so the waiting box shows.
        m_requests.dropPending();
        return;
    }
    // The pixel size is points times ratio: 400 points at a ratio of 2 asks for 800.
    m_requests.request(makeJoinQRImage(services()->qrRenderer(), inputs, game.currentRoomToken(), game.currentPIN(),
                                       kCodePoints * m_devicePixelRatio),
                       [this](std::optional<QImage> image) {
                           // No image means the rendering failed or gave no result; failed makes
                           // qrBlock show the failure box.
                           const bool failed = !image.has_value();
                           setQr(std::move(image), failed);
                       });
}

void LobbyScreenModel::setQr(std::optional<QImage> image, bool failed)
{
    m_qrImage = std::move(image);
    m_qrFailed = failed;
    // Emitted on every call, even when nothing changed.
    Q_EMIT qrChanged();
}

} // namespace tallyhoop
