#pragma once

#include "ui/Theme.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickItem>

#include <cstdlib>
#include <initializer_list>

namespace tallyhoop::test {

// How a selected item is drawn beside the focus ring, read off the window's image.
struct SelectionLook
{
    // A line in the ring's colour just inside the item's edge: the selection reads as a second ring.
    bool ringColouredEdge = false;
    // The selection's bar inside the item's leading edge, in its colour.
    bool barShows = false;
};

inline bool closeTo(QColor pixel, QColor colour)
{
    constexpr int kTolerance = 48;
    return std::abs(pixel.red() - colour.red()) <= kTolerance &&
           std::abs(pixel.green() - colour.green()) <= kTolerance &&
           std::abs(pixel.blue() - colour.blue()) <= kTolerance;
}

inline SelectionLook selectionLookOf(const QImage& window, const QQuickItem* item, QColor barColour)
{
    const auto pixel = [&](qreal x, qreal y) { return window.pixelColor(item->mapToScene(QPointF(x, y)).toPoint()); };
    const qreal width = item->width();
    const qreal height = item->height();
    SelectionLook look;
    // One and two pixels inside the top, bottom and trailing edges, halfway along each (the bar lies along the
    // leading one).
    for (const qreal inset : {1.0, 2.0}) {
        for (const QPointF at : {QPointF(width / 2, inset), QPointF(width / 2, height - 1 - inset),
                                 QPointF(width - 1 - inset, height / 2)}) {
            look.ringColouredEdge = look.ringColouredEdge || closeTo(pixel(at.x(), at.y()), NamedColor::accent());
        }
    }
    look.barShows = closeTo(pixel(4, height / 2), barColour);
    return look;
}

} // namespace tallyhoop::test
