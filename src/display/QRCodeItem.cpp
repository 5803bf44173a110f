/*
 * Paints a QR image scaled to fit the item and centred, with smoothing off so module edges stay
 * sharp; setImage repaints only when the image differs.
 */
#include "display/QRCodeItem.h"

#include <QPainter>

namespace tallyhoop {

QRCodeItem::QRCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
}

void QRCodeItem::setImage(const QImage& image)
{
    if (image == m_image) {
        return;
    }
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void QRCodeItem::paint(QPainter* painter)
{
    if (m_image.isNull()) {
        return;
    }
    // A 100×100 image in a 300×200 item fits at 200×200, placed at x 50, y 0.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawImage(target, m_image);
}

} // namespace tallyhoop
