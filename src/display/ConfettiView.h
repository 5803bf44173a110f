#pragma once

#include "display/Confetti.h"
#include "display/DisplayServices.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// One burst of confetti over the screen beneath, painted by the item itself. Each time it comes on screen (shown,
// in a window and `active`) with motion allowed it throws a fresh burst; a frame animation (ConfettiLayer.qml)
// repaints it every frame while `animating`, which lasts while it is shown, so a burst keeps falling while its
// caller fades it out. With reduce motion it paints the pieces it has as still discs and never throws new ones.
// Time is the scheduler's monotonic clock, so tests step it virtually. It takes no clicks.
class ConfettiView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::DisplayServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // Turned off and on again, it throws a new burst without having been hidden in between.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    explicit ConfettiView(QQuickItem* parent = nullptr);

    DisplayServices* services() const { return m_services; }
    void setServices(DisplayServices* services);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool animating() const { return m_animating; }
    const QList<ConfettiParticle>& particles() const { return m_particles; }
    // Seconds on the scheduler's clock; 0 without services.
    double now() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void servicesChanged();
    void activeChanged();
    void animatingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    bool reduceMotion() const;
    void updateBurst();

    QPointer<DisplayServices> m_services;
    QMetaObject::Connection m_motionConnection;
    QList<ConfettiParticle> m_particles;
    bool m_active = true;
    // On screen with motion allowed, as of the last check: a burst is thrown when this turns true.
    bool m_throwing = false;
    bool m_animating = false;
};

} // namespace tallyhoop
