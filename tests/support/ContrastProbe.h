#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace tallyhoop::test {

// The least contrast a text needs: `normal` below `largePixelSize`, `large` from it on.
struct ContrastRule
{
    double normal;
    double large;
    double largePixelSize;

    double requiredFor(double pixelSize) const { return pixelSize >= largePixelSize ? large : normal; }
};

// One text as it was drawn: its colour with every opacity above it applied, the background pixel behind its ink
// that gives the least contrast, and that contrast.
struct TextContrast
{
    QString name; // objectName, else the class
    QString text;
    QColor color;
    QColor background;
    double pixelSize = 0;
    double ratio = 0;
    double required = 0;

    bool passes() const { return ratio >= required; }
    QString describe() const;
};

// Measures the contrast of every visible text in a window against what is drawn behind it. The window is rendered as
// shown and again with every text hidden (through the scene graph, so no binding is touched and nothing moves); the
// pixels that differ inside a text's rectangle are its ink, and the background is read from the second rendering at
// those pixels. Over a gradient, a picture or a border the worst of those pixels counts.
class ContrastProbe
{
public:
    // Every visible text under `root`, lowest ratio first. Texts that leave no ink (clipped away, transparent, empty)
    // are not listed, nor texts under a covering layer that shows less than half of their contrast (the page behind
    // a card's scrim), which are not there to be read.
    static QList<TextContrast> measure(QQuickWindow* window, QQuickItem* root, const ContrastRule& rule);

    // The texts below their rule, lowest first.
    static QList<TextContrast> failures(const QList<TextContrast>& measured);

    // WCAG 2 relative luminance of an opaque sRGB colour, and the contrast ratio of two (1 … 21).
    static double luminance(QColor color);
    static double ratio(QColor a, QColor b);
    // `color` with its alpha drawn over the opaque `under`.
    static QColor over(QColor color, QColor under);

    // The pixel size a text is drawn at, following a fitted text down to the size it was fitted to.
    static double drawnPixelSize(const QQuickItem* text);
};

} // namespace tallyhoop::test
