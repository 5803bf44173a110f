/*
 * Feeds the join overlay its address text, PIN, readiness and QR code. attach creates a follower
 * in joinInputs scope that calls update on each possible change. update refreshes the text fields,
 * then compares a run key built from the room token, PIN, mode and readiness, and starts a new QR
 * request through run only when that key changes. run either drops pending requests when the
 * address is not ready, or asks the renderer for a code sized in device pixels. setQr records the
 * outcome that qrCase reports.
 */
#include "display/JoinOverlayModel.h"

#include "display/JoinAddress.h"
#include "display/JoinInputFollower.h"

namespace tallyhoop {

QString JoinOverlayModel::footText() const
{
    return m_ready ? QStringLiteral("Scores are kept — rejoin with the same name")
                   : QStringLiteral("Waiting for Tallyhoop Cloud — no join address yet");
}

QString JoinOverlayModel::accessibleLabel() const
{
    if (!m_ready) {
        return QStringLiteral("Waiting for Tallyhoop Cloud. No join address yet.");
    }
    return QStringLiteral("Rejoin the game. Visit ") + m_addressText + QStringLiteral(", PIN ") + m_pin;
}

JoinOverlayModel::QrCase JoinOverlayModel::qrCase() const
{
    // A held image wins over failure. With neither, the view shows a spinner, the state run sets
    // while a request is pending.
    if (m_qrImage) {
        return QrCase::image;
    }
    return m_qrFailed ? QrCase::failed : QrCase::spinner;
}

QString JoinOverlayModel::failureText() const
{
    return m_ready ? QStringLiteral("Use the address below") : QStringLiteral("No join address yet");
}

void JoinOverlayModel::setDevicePixelRatio(double ratio)
{
    // Ratios of zero or below are ignored. A new request goes out only after attach, and only with
    // an address ready.
    if (ratio > 0 && ratio != m_devicePixelRatio) {
        m_devicePixelRatio = ratio;
        Q_EMIT devicePixelRatioChanged();
        // A code asked for at the old ratio would be scaled, and blur: ask again at the new one.
        if (services() && m_ready) {
            run();
        }
    }
}

void JoinOverlayModel::attach()
{
    // Attaching again replaces the earlier follower, so notices are not handled twice.
    delete m_follower;
    m_follower = new JoinInputFollower(
        *services(), JoinInputFollower::Scope::joinInputs, [this] { update(); }, this);
    // update runs while m_runKey is still empty, so it skips its own run. The single first run is
    // left to the end of attach.
    m_runs = 0;
    update();
    m_runKey = currentRunKey();
    Q_EMIT runKeyChanged();
    run();
}

QString JoinOverlayModel::currentRunKey() const
{
    const GameManager& game = services()->game();
    const JoinAddressInputs inputs = joinAddressInputs(*services());
    const bool ready = joinAddressReady(inputs, game.currentRoomToken());
    // Example: token "abc", PIN "1234", direct mode and ready give "abc-1234-direct-true".
    return game.currentRoomToken() + u'-' + game.currentPIN() + u'-' + networkModeKey(inputs.mode) + u'-' +
           (ready ? QStringLiteral("true") : QStringLiteral("false"));
}

void JoinOverlayModel::update()
{
    if (!services()) {
        return;
    }
    const GameManager& game = services()->game();
    const JoinAddressInputs inputs = joinAddressInputs(*services());
    const bool ready = joinAddressReady(inputs, game.currentRoomToken());
    QString address = ready ? displayJoinURL(inputs, game.currentRoomToken()) : QString();
    const QString& pin = game.currentPIN();
    if (ready != m_ready || address != m_addressText || pin != m_pin) {
        const bool readinessChanged = ready != m_ready;
        m_ready = ready;
        m_addressText = std::move(address);
        m_pin = pin;
        Q_EMIT contentChanged();
        if (readinessChanged) {
            Q_EMIT qrChanged(); // the failure text follows readiness
        }
    }
    // An empty key means attach has not finished. Afterwards, any change of token, PIN, mode or
    // readiness re-renders the code, while a change of host alone keeps the current code.
    if (!m_runKey.isEmpty()) {
        QString key = currentRunKey();
        if (key != m_runKey) {
            m_runKey = std::move(key);
            Q_EMIT runKeyChanged();
            run();
        }
    }
}

void JoinOverlayModel::run()
{
    ++m_runs;
    const GameManager& game = services()->game();
    const JoinAddressInputs inputs = joinAddressInputs(*services());
    if (!joinAddressReady(inputs, game.currentRoomToken())) {
        // When not ready, results still pending are dropped, and whatever image was held is kept
        // with the failed flag set. qrCase reports image while one is held.
        m_requests.dropPending();
        setQr(m_qrImage, true);
        return;
    }
    // Clears the old image first, so the spinner shows until the new result arrives.
    setQr(std::nullopt, false);
    // The edge is kCodePoints scaled by the device pixel ratio, so a ratio of 2 asks for twice as
    // many pixels.
    m_requests.request(makeJoinQRImage(services()->qrRenderer(), inputs, game.currentRoomToken(), game.currentPIN(),
                                       kCodePoints * m_devicePixelRatio),
                       [this](std::optional<QImage> image) {
                           // A renderer result without an image counts as failure.
                           const bool failed = !image.has_value();
                           setQr(std::move(image), failed);
                       });
}

void JoinOverlayModel::setQr(std::optional<QImage> image, bool failed)
{
    m_qrImage = std::move(image);
    m_qrFailed = failed;
    Q_EMIT qrChanged();
}

} // namespace tallyhoop
