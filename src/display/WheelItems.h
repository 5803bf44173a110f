#pragma once

#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The wheel's face, painted once for its entries, highlight and the engine's target rotation (the labels read
// upright at the rotation the wheel will stop at) and turned as a whole through the item's rotation: turning never
// repaints it.
class WheelFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList entries READ entries WRITE setEntries NOTIFY entriesChanged)
    // The highlighted segment; −1 for none.
    Q_PROPERTY(int highlightedIndex READ highlightedIndex WRITE setHighlightedIndex NOTIFY highlightedIndexChanged)
    Q_PROPERTY(double wheelRotation READ wheelRotation WRITE setWheelRotation NOTIFY wheelRotationChanged)

public:
    explicit WheelFace(QQuickItem* parent = nullptr);

    QStringList entries() const { return m_entries; }
    void setEntries(const QStringList& entries);
    int highlightedIndex() const { return m_highlightedIndex; }
    void setHighlightedIndex(int index);
    double wheelRotation() const { return m_wheelRotation; }
    void setWheelRotation(double rotation);
    // How often the face was painted, for tests that check it is not painted while it turns.
    int paintCount() const { return m_paintCount; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void entriesChanged();
    void highlightedIndexChanged();
    void wheelRotationChanged();

private:
    QStringList m_entries;
    int m_highlightedIndex = -1;
    double m_wheelRotation = 0;
    int m_paintCount = 0;
};

// The parts of the wheel that stay put, for the wheel square `box` placed inside the item: the face's shadow, or
// the hub and the pointer.
class WheelDecoration : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    // The hub and the pointer, else the face's shadow.
    Q_PROPERTY(bool hubAndPointer READ hubAndPointer WRITE setHubAndPointer NOTIFY hubAndPointerChanged)
    Q_PROPERTY(QRectF box READ box WRITE setBox NOTIFY boxChanged)

public:
    explicit WheelDecoration(QQuickItem* parent = nullptr);

    bool hubAndPointer() const { return m_hubAndPointer; }
    void setHubAndPointer(bool hubAndPointer);
    QRectF box() const { return m_box; }
    void setBox(const QRectF& box);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void hubAndPointerChanged();
    void boxChanged();

private:
    bool m_hubAndPointer = false;
    QRectF m_box;
};

} // namespace tallyhoop
