#pragma once

#include "display/DisplayServices.h"

#include <QString>

namespace tallyhoop {

class JoinInputFollower;

// The small join capsule in the corner while questions run: the address without its scheme and the PIN, shown only
// while the address is ready.
class JoinStripModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool shown READ shown NOTIFY contentChanged)
    Q_PROPERTY(QString addressText READ addressText NOTIFY contentChanged)
    Q_PROPERTY(bool showsPin READ showsPin NOTIFY contentChanged)
    Q_PROPERTY(QString pinText READ pinText NOTIFY contentChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY contentChanged)

public:
    struct Content
    {
        bool shown = false;
        QString addressText;
        QString pin;

        bool operator==(const Content&) const = default;
    };

    using DisplayViewModel::DisplayViewModel;

    bool shown() const { return m_content.shown; }
    QString addressText() const { return m_content.addressText; }
    bool showsPin() const { return !m_content.pin.isEmpty(); }
    QString pinText() const { return QStringLiteral("PIN ") + m_content.pin; }
    // Ends in ", PIN " also without a PIN.
    QString accessibleLabel() const
    {
        return QStringLiteral("Join at ") + m_content.addressText + QStringLiteral(", PIN ") + m_content.pin;
    }

Q_SIGNALS:
    void contentChanged();

protected:
    void attach() override;

private:
    void update();

    Content m_content;
    JoinInputFollower* m_follower = nullptr;
};

} // namespace tallyhoop
