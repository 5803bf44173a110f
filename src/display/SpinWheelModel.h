#pragma once

#include "display/DisplayServices.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tallyhoop {

// The projector's wheel: the entries, the segment lit under the pointer, the engine's target rotation and whether
// the face eases to it or jumps (reduce motion, the same value the engine settles a spin by), and the status line.
class SpinWheelModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entriesChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightedIndexChanged)
    Q_PROPERTY(double targetRotation READ targetRotation NOTIFY targetRotationChanged)
    Q_PROPERTY(bool turnsSmoothly READ turnsSmoothly NOTIFY turnsSmoothlyChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool spinning READ spinning NOTIFY statusChanged)
    Q_PROPERTY(bool winnerShowing READ winnerShowing NOTIFY statusChanged)
    Q_PROPERTY(QString winnerName READ winnerName NOTIFY statusChanged)
    // "Spinning…" or "Ready to spin!"; empty while the winner shows.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)

public:
    enum class Status
    {
        ready,
        spinning,
        winner
    };
    Q_ENUM(Status)

    using DisplayViewModel::DisplayViewModel;

    QStringList entries() const { return m_entries; }
    bool hasEntries() const { return !m_entries.isEmpty(); }
    int highlightedIndex() const { return m_highlightedIndex; }
    double targetRotation() const { return m_targetRotation; }
    bool turnsSmoothly() const { return m_turnsSmoothly; }
    Status status() const { return m_status; }
    bool spinning() const { return m_status == Status::spinning; }
    bool winnerShowing() const { return m_status == Status::winner; }
    QString winnerName() const { return m_winnerName; }
    QString statusText() const;
    // The winner's name fitted to lines `width` wide with `room` of height under the wheel: {pixelSize, lines}.
    Q_INVOKABLE QVariantMap fitWinnerName(const QString& name, double width, double room, double windowHeight) const;

Q_SIGNALS:
    void entriesChanged();
    void highlightedIndexChanged();
    void targetRotationChanged();
    void turnsSmoothlyChanged();
    void statusChanged();

protected:
    void attach() override;

private:
    void updateEntries();
    void updateRotation();
    void updateMotion();
    void updateStatus();
    void updateHighlight();

    QStringList m_entries;
    int m_highlightedIndex = -1;
    double m_targetRotation = 0;
    bool m_turnsSmoothly = true;
    Status m_status = Status::ready;
    QString m_winnerName;
};

} // namespace tallyhoop
