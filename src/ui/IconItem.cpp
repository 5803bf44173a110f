/*
 * Paints one named icon, tinted, centred in the item. Each setter repaints only on a real change.
 * paint asks IconProvider for an image at the item's smaller side in device pixels, then scales it
 * into the item.
 */
#include "ui/IconItem.h"

#include "ui/IconProvider.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace tallyhoop {

IconItem::IconItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // The implicit size follows size, but paint draws to the item's actual width and height.
    setImplicitSize(m_size, m_size);
}

void IconItem::setName(const QString& name)
{
    if (m_name != name) {
        m_name = name;
        Q_EMIT nameChanged();
        update();
    }
}

void IconItem::setColor(const QColor& color)
{
    if (m_color != color) {
        m_color = color;
        Q_EMIT colorChanged();
        update();
    }
}

void IconItem::setSize(qreal size)
{
    if (m_size != size) {
        m_size = size;
        setImplicitSize(size, size);
        Q_EMIT sizeChanged();
        update();
    }
}

void IconItem::paint(QPainter* painter)
{
    // A 24×30 item at ratio 2 gives ceil(48), which is 48 pixels. With no window the ratio is
    // taken as 1.
    const int side = int(std::ceil(std::min(width(), height()) * (window() ? window()->devicePixelRatio() : 1.0)));
    if (side <= 0 || m_name.isEmpty()) {
        return;
    }
    const QImage image = IconProvider::render(m_name, m_color, QSize(side, side));
    if (image.isNull()) {
        return;
    }
    // Scaled back to logical size with its aspect kept, and centred, so a non-square item leaves
    // equal gaps on both sides.
    const QSizeF shown = QSizeF(image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
}

} // namespace tallyhoop
