/*
 * Finds which Qt Quick Text items a viewer would see and where their glyphs sit in scene
 * coordinates. A breadth-first walk skips hidden or faded subtrees; for each Text the laid-out box
 * comes from its content size, padding and alignment, is cut to its own box when it clips, and is
 * mapped to the scene. `visibleTexts` keeps those touching the window, `visibleItemsNamed` does
 * the same for named items, and `cutBy` reports what truncates or clips a found text.
 */
#include "VisibleTexts.h"

#include <QQuickWindow>

namespace tallyhoop::test {
namespace {

// Multiplies the item's opacity by each ancestor's: 0.5 under 0.5 gives 0.25.
double effectiveOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

// The glyphs' box in the item's own coordinates, from the Text's laid-out content size and its alignment, before
// any clip.
QRectF laidOutRect(const QQuickItem* text)
{
    const double width = text->property("contentWidth").toDouble();
    const double height = text->property("contentHeight").toDouble();
    const double left = text->property("leftPadding").toDouble();
    const double right = text->property("rightPadding").toDouble();
    const double top = text->property("topPadding").toDouble();
    const double bottom = text->property("bottomPadding").toDouble();
    // Qt's effective alignment includes right-to-left mirroring, so mirrored texts are placed as
    // drawn.
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    double x = left;
    if (horizontal & Qt::AlignHCenter) {
        // Width 200, paddings 10 each side, content 80: x = 10 + (200 - 20 - 80) / 2 = 60.
        x = left + (text->width() - left - right - width) / 2;
    } else if (horizontal & Qt::AlignRight) {
        x = text->width() - right - width;
    }
    double y = top;
    if (vertical & Qt::AlignVCenter) {
        y = top + (text->height() - top - bottom - height) / 2;
    } else if (vertical & Qt::AlignBottom) {
        y = text->height() - bottom - height;
    }
    return QRectF(x, y, width, height);
}

// What of it is drawn: a text that clips itself draws no further than its box.
QRectF contentRect(const QQuickItem* text)
{
    const QRectF laidOut = laidOutRect(text);
    // Only a self-clipping text is cut to its own box; ancestors' clips are left to `cutBy`.
    return text->clip() ? laidOut.intersected(QRectF(0, 0, text->width(), text->height())) : laidOut;
}

// Walks the items a viewer can see, breadth-first: shown and not faded out along their parents.
template <typename Visit> void walkShown(QQuickItem* root, Visit visit)
{
    QList<QQuickItem*> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        // Children are queued only after this check, so a hidden or faded item hides its whole
        // subtree; at or below 1 % opacity counts as faded.
        if (!item->isVisible() || effectiveOpacity(item) <= 0.01) {
            continue;
        }
        // Children join the back of the queue, giving breadth-first order and, within one parent,
        // `childItems` order.
        queue.append(item->childItems());
        visit(item);
    }
}

QRectF windowRect(const QQuickItem* root)
{
    // Without a window the rect is empty, which callers take as "no window bound".
    return root->window() ? QRectF(QPointF(0, 0), root->window()->size()) : QRectF();
}

} // namespace

QList<VisibleText> shownTexts(QQuickItem* root)
{
    QList<VisibleText> found;
    if (!root) {
        return found;
    }
    walkShown(root, [&](QQuickItem* item) {
        // `inherits` also accepts subclasses of QQuickText.
        if (!item->inherits("QQuickText")) {
            return;
        }
        const QString text = item->property("text").toString();
        // Whitespace-only text counts as showing nothing.
        if (text.trimmed().isEmpty()) {
            return;
        }
        const QRectF ink = item->mapRectToScene(contentRect(item));
        // Zero content size, or a self-clip leaving nothing, drops the text.
        if (!ink.isEmpty()) {
            found.append({item, text, ink});
        }
    });
    return found;
}

QList<VisibleText> visibleTexts(QQuickItem* root)
{
    QList<VisibleText> found = shownTexts(root);
    const QRectF window = root ? windowRect(root) : QRectF();
    // With no window every shown text is kept.
    if (!window.isEmpty()) {
        found.removeIf([&](const VisibleText& text) { return !text.inkRect.intersects(window); });
    }
    return found;
}

QQuickItem* cutBy(const VisibleText& text)
{
    if (text.item->property("truncated").toBool()) {
        return text.item;
    }
    // A text that shrinks to fit its box and still runs past it at its smallest size.
    const QRectF box(0, 0, text.item->width(), text.item->height());
    // A nonzero fontSizeMode is a shrink-to-fit mode; the unclipped box may overshoot the item's
    // by half a unit each side before it counts as cut.
    if (text.item->property("fontSizeMode").toInt() != 0 &&
        !box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(laidOutRect(text.item))) {
        return text.item;
    }
    // The unclipped box is compared with every clipping item from the text itself upward, so the
    // nearest clipper is returned.
    const QRectF laidOut = text.item->mapRectToScene(laidOutRect(text.item));
    for (QQuickItem* item = text.item; item; item = item->parentItem()) {
        if (!item->clip()) {
            continue;
        }
        // Half a unit each side absorbs rounding from mapping to the scene.
        const QRectF box = item->mapRectToScene(item->boundingRect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!box.contains(laidOut)) {
            return item;
        }
    }
    return nullptr;
}

QList<QQuickItem*> visibleItemsNamed(QQuickItem* root, const QString& prefix)
{
    QList<QQuickItem*> found;
    if (!root) {
        return found;
    }
    const QRectF window = windowRect(root);
    walkShown(root, [&](QQuickItem* item) {
        const QRectF box = item->mapRectToScene(item->boundingRect());
        // Unlike texts, the whole bounding rect is used here, not a laid-out content box.
        if (item->objectName().startsWith(prefix) && !box.isEmpty() && (window.isEmpty() || box.intersects(window))) {
            found.append(item);
        }
    });
    return found;
}

bool isWithin(const QQuickItem* item, const QQuickItem* ancestor)
{
    // Starts at `item` itself, so an item counts as within itself.
    for (; item; item = item->parentItem()) {
        if (item == ancestor) {
            return true;
        }
    }
    return false;
}

QString describe(const VisibleText& text)
{
    // Only the first 40 characters are shown, keeping failure messages short.
    return QStringLiteral("\"%1\" at (%2, %3, %4 × %5)")
        .arg(text.text.left(40))
        .arg(text.inkRect.x())
        .arg(text.inkRect.y())
        .arg(text.inkRect.width())
        .arg(text.inkRect.height());
}

} // namespace tallyhoop::test
