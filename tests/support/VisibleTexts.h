#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QString>

namespace tallyhoop::test {

// A text a viewer can see: its item, its text and where its glyphs stand in the window (the laid-out content,
// placed by its alignment and padding, not the item's whole box; past the box where the text runs over it, unless
// the text clips itself).
struct VisibleText
{
    QQuickItem* item = nullptr;
    QString text;
    QRectF inkRect;
};

// Every Text under `root` that shows something: not empty, visible, not faded out along its parents (opacity above
// 1 %) and with a part of it inside the window. Breadth-first, in item order.
QList<VisibleText> visibleTexts(QQuickItem* root);

// The same, wherever the texts lie: also those wholly outside the window.
QList<VisibleText> shownTexts(QQuickItem* root);

// The nearest item that cuts `text` short: the text itself when it elides or drops lines (Text.truncated) or when it
// shrinks to fit its box (fontSizeMode) and runs past it even so, or one of it and its ancestors that clips
// (clip: true) while the glyphs run past its box by more than half a point. Null when every glyph is drawn.
QQuickItem* cutBy(const VisibleText& text);

// Every item under `root` whose objectName starts with `prefix` and that a viewer can see, as visibleTexts() sees
// them (a tile, a chip, a card).
QList<QQuickItem*> visibleItemsNamed(QQuickItem* root, const QString& prefix);

// Whether `item` is `ancestor` or lies under it.
bool isWithin(const QQuickItem* item, const QQuickItem* ancestor);

// "text" at (x, y, w × h), for failure messages.
QString describe(const VisibleText& text);

} // namespace tallyhoop::test
