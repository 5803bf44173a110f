/*
 * Wraps the wheel's painting in two Quick items. WheelFace schedules a repaint through update()
 * only when its entries, highlight or target rotation change, and paints the face in the team
 * palette. WheelDecoration paints either the hub and pointer or the face's shadow into its box.
 * Every setter emits and repaints only for a changed value.
 */
#include "display/WheelItems.h"

#include "app/TeamColors.h"
#include "display/WheelGeometry.h"

#include <QPainter>

namespace tallyhoop {

WheelFace::WheelFace(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WheelFace::setEntries(const QStringList& entries)
{
    if (m_entries != entries) {
        m_entries = entries;
        Q_EMIT entriesChanged();
        update();
    }
}

void WheelFace::setHighlightedIndex(int index)
{
    if (m_highlightedIndex != index) {
        m_highlightedIndex = index;
        Q_EMIT highlightedIndexChanged();
        update();
    }
}

void WheelFace::setWheelRotation(double rotation)
{
    if (m_wheelRotation != rotation) {
        m_wheelRotation = rotation;
        Q_EMIT wheelRotationChanged();
        update();
    }
}

void WheelFace::paint(QPainter* painter)
{
    ++m_paintCount;
    const auto& palette = teamColors();
    // The team palette becomes the colour list that paintFace cycles through by segment index.
    const QList<QColor> colors(palette.begin(), palette.end());
    const std::optional<qsizetype> highlighted =
        m_highlightedIndex >= 0 ? std::optional<qsizetype>(m_highlightedIndex) : std::nullopt;
    Wheel::paintFace(*painter, QSizeF(width(), height()), m_entries, highlighted, m_wheelRotation, colors);
}

WheelDecoration::WheelDecoration(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WheelDecoration::setHubAndPointer(bool hubAndPointer)
{
    if (m_hubAndPointer != hubAndPointer) {
        m_hubAndPointer = hubAndPointer;
        Q_EMIT hubAndPointerChanged();
        update();
    }
}

void WheelDecoration::setBox(const QRectF& box)
{
    if (m_box != box) {
        m_box = box;
        Q_EMIT boxChanged();
        update();
    }
}

void WheelDecoration::paint(QPainter* painter)
{
    // An unset or zero-sized box paints nothing.
    if (m_box.isEmpty()) {
        return;
    }
    if (m_hubAndPointer) {
        Wheel::paintHubAndPointer(*painter, m_box);
    } else {
        Wheel::paintFaceShadow(*painter, m_box);
    }
}

} // namespace tallyhoop
