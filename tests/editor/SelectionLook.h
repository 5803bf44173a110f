#pragma once

#include "ui/Theme.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace tallyhoop::test {

// How a selected item and the focus ring show on an item, read off the window's image halfway along its top, bottom
// and trailing edges: the selection is an accent outline on the item's edge, the ring an accent line standing off it
// beyond a clear band.
struct SelectionLook
{
    // The accent colour just inside the item's edge, on every side looked at.
    bool outline = false;
    // The accent colour four pixels outside the edge, on every side looked at.
    bool ring = false;
    // The accent colour anywhere in the band between the two (where a neighbour's ring may lie too, when the item
    // itself shows neither).
    bool gapFilled = false;
};

inline bool closeTo(QColor pixel, QColor colour)
{
    constexpr int kTolerance = 48;
    return std::abs(pixel.red() - colour.red()) <= kTolerance &&
           std::abs(pixel.green() - colour.green()) <= kTolerance &&
           std::abs(pixel.blue() - colour.blue()) <= kTolerance;
}

inline SelectionLook selectionLookOf(const QImage& window, const QQuickItem* item)
{
    const qreal width = item->width();
    const qreal height = item->height();
    // A point `out` pixels outside the item's edge (inside it when negative), at the middle of each side looked at.
    const auto accentAt = [&](qreal out) {
        int hits = 0;
        for (const QPointF at : {QPointF(width / 2, -out - 0.5), QPointF(width / 2, height + out - 0.5),
                                 QPointF(width + out - 0.5, height / 2)}) {
            hits += closeTo(window.pixelColor(item->mapToScene(at).toPoint()), NamedColor::accent()) ? 1 : 0;
        }
        return hits;
    };
    SelectionLook look;
    look.outline = accentAt(-1) == 3;
    look.ring = accentAt(4) == 3;
    look.gapFilled = accentAt(1) + accentAt(2) > 0;
    return look;
}

// Checks that the card shows the game's outline and the focus ring as told, and a clear band between them.
inline void expectCardLook(QQuickItem* card, bool outline, bool ring)
{
    const SelectionLook look = selectionLookOf(card->window()->grabWindow(), card);
    EXPECT_EQ(look.outline, outline) << "the game's outline on " << card->objectName().toStdString();
    EXPECT_EQ(look.ring, ring) << "the focus ring on " << card->objectName().toStdString();
    if (outline || ring) {
        EXPECT_FALSE(look.gapFilled) << "no clear band between the outline and the ring";
    }
}

// The Control Panel's looks: the desktop's light and dark palettes, which the Fusion style follows.
struct PanelTheme
{
    const char* name;
    QPalette palette;
};

inline std::vector<PanelTheme> panelThemes()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Mid, QColor(0x58, 0x58, 0x58));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return {{"light", QGuiApplication::palette()}, {"dark", dark}};
}

// The application's palette for the scope of a test, then the one it had.
class ScopedPalette
{
public:
    explicit ScopedPalette(const QPalette& palette) : m_saved(QGuiApplication::palette())
    {
        QGuiApplication::setPalette(palette);
    }
    ~ScopedPalette() { QGuiApplication::setPalette(m_saved); }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

private:
    QPalette m_saved;
};

} // namespace tallyhoop::test
