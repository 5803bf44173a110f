#pragma once

#include "display/DisplayServices.h"
#include "display/JoinQRRequests.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tallyhoop {

class JoinInputFollower;

// The rejoin card laid over the whole display: its QR code, the address and the PIN, or why there is no address.
// The code is rendered in runs: one when the card comes up and one whenever its run key (room token, PIN, network
// mode, readiness) changes. A run without an address only marks the code failed and keeps the last image; a run
// with one clears the image, shows the spinner and asks for the new code.
class JoinOverlayModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool ready READ ready NOTIFY contentChanged)
    Q_PROPERTY(QString addressText READ addressText NOTIFY contentChanged)
    Q_PROPERTY(bool showsPin READ showsPin NOTIFY contentChanged)
    Q_PROPERTY(QString pinText READ pinText NOTIFY contentChanged)
    Q_PROPERTY(QString footText READ footText NOTIFY contentChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY contentChanged)
    Q_PROPERTY(QrCase qrCase READ qrCase NOTIFY qrChanged)
    Q_PROPERTY(bool showsImage READ showsImage NOTIFY qrChanged)
    Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY qrChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY qrChanged)
    Q_PROPERTY(QImage qrImage READ qrImage NOTIFY qrChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY qrChanged)
    Q_PROPERTY(QString runKey READ runKey NOTIFY runKeyChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY devicePixelRatioChanged)

public:
    enum class QrCase
    {
        image,
        failed,
        spinner
    };
    Q_ENUM(QrCase)

    static constexpr double kCodePoints = 400;

    using DisplayViewModel::DisplayViewModel;

    bool ready() const { return m_ready; }
    QString addressText() const { return m_addressText; }
    bool showsPin() const { return m_ready && !m_pin.isEmpty(); }
    QString pinText() const { return QStringLiteral("PIN ") + m_pin; }
    QString footText() const;
    QString accessibleLabel() const;
    QrCase qrCase() const;
    bool showsImage() const { return qrCase() == QrCase::image; }
    bool showsFailure() const { return qrCase() == QrCase::failed; }
    bool showsSpinner() const { return qrCase() == QrCase::spinner; }
    QImage qrImage() const { return m_qrImage.value_or(QImage()); }
    bool qrFailed() const { return m_qrFailed; }
    QString failureText() const;
    QString runKey() const { return m_runKey; }
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio);
    // The runs started since the card came up.
    int runs() const { return m_runs; }

Q_SIGNALS:
    void contentChanged();
    void qrChanged();
    void runKeyChanged();
    void devicePixelRatioChanged();

protected:
    void attach() override;

private:
    QString currentRunKey() const;
    void update();
    void run();
    void setQr(std::optional<QImage> image, bool failed);

    bool m_ready = false;
    QString m_addressText;
    QString m_pin;
    std::optional<QImage> m_qrImage;
    bool m_qrFailed = false;
    QString m_runKey;
    int m_runs = 0;
    double m_devicePixelRatio = 1;
    JoinQRRequests m_requests;
    JoinInputFollower* m_follower = nullptr;
};

} // namespace tallyhoop
