/*
 * Hosts a confetti burst as a painted Qt Quick item. updateBurst runs after any change to
 * services, active, visibility, window or the reduce-motion preference, and decides whether a
 * fresh burst is thrown and whether the item animates. paint draws the stored particles either as
 * a moving frame at the scheduler's current time or as a still picture.
 */
#include "display/ConfettiView.h"

#include "app/AppMotionPreference.h"

#include <QPainter>

#include <chrono>

namespace tallyhoop {

ConfettiView::ConfettiView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void ConfettiView::setServices(DisplayServices* services)
{
    if (m_services == services) {
        return;
    }
    // Drops the listener on the old services' motion preference before rebinding, so a replaced
    // preference no longer triggers updates.
    disconnect(m_motionConnection);
    m_services = services;
    if (m_services) {
        m_motionConnection =
            connect(&m_services->motion(), &AppMotionPreference::reduceMotionChanged, this, &ConfettiView::updateBurst);
    }
    Q_EMIT servicesChanged();
    updateBurst();
}

void ConfettiView::setActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        Q_EMIT activeChanged();
        updateBurst();
    }
}

double ConfettiView::now() const
{
    if (!m_services) {
        return 0;
    }
    using Seconds = std::chrono::duration<double>;
    // Seconds since the scheduler clock's epoch, as a double: the same value spawn stamps as each
    // piece's birth, so pieceAt's ages stay on one clock.
    return std::chrono::duration_cast<Seconds>(m_services->scheduler().now().time_since_epoch()).count();
}

bool ConfettiView::reduceMotion() const
{
    return m_services && m_services->motion().reduceMotion();
}

void ConfettiView::paint(QPainter* painter)
{
    const QSizeF canvas(width(), height());
    if (reduceMotion()) {
        Confetti::paintStill(*painter, m_particles, canvas);
    } else {
        Confetti::paintFrame(*painter, m_particles, now(), canvas);
    }
}

void ConfettiView::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    updateBurst();
}

void ConfettiView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        updateBurst();
    }
}

void ConfettiView::updateBurst()
{
    // Properties set from QML may still be arriving before completion; componentComplete calls
    // this again once they are set.
    if (!isComponentComplete()) {
        return;
    }
    const bool shown = m_services && isVisible() && window() != nullptr;
    const bool motion = !reduceMotion();
    const bool throwing = shown && m_active && motion;
    // A burst is thrown only on the edge into throwing, so repeated calls while already throwing
    // keep the current particles; turning active off and on creates a new edge.
    if (throwing && !m_throwing) {
        m_particles = Confetti::spawn(m_services->random(), now());
    }
    m_throwing = throwing;
    // Animating ignores active, so pieces keep falling after active turns off while the item is
    // still shown.
    const bool animating = shown && motion;
    if (animating != m_animating) {
        m_animating = animating;
        Q_EMIT animatingChanged();
    }
    // Repaints on every call, which also covers a switch between still and moving painting.
    update();
}

} // namespace tallyhoop
