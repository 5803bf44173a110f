#pragma once

#include "display/DisplayServices.h"
#include "display/JoinQRRequests.h"
#include "engine/RelayStatus.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tallyhoop {

class JoinInputFollower;

// The projector's join screen before the first question: the QR block with its four cases, the joining steps, the
// cloud connection capsule, the PIN and the counts of admitted and waiting students.
//
// The QR code is refreshed when the screen comes up, on Retry, and whenever one of its trigger values (the join host,
// the PIN, whether the relay is connected, the room token, the relay's state) differs from the value at the previous
// change notice of the engine, the student service, the relay or the preferences: one refresh per differing value.
// The network mode is read afresh at every notice, since the district policy has none of its own.
class LobbyScreenModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool ready READ ready NOTIFY contentChanged)
    Q_PROPERTY(QrBlock qrBlock READ qrBlock NOTIFY qrChanged)
    Q_PROPERTY(bool showsWaitingBox READ showsWaitingBox NOTIFY qrChanged)
    Q_PROPERTY(bool showsCard READ showsCard NOTIFY qrChanged)
    Q_PROPERTY(bool showsFailureBox READ showsFailureBox NOTIFY qrChanged)
    Q_PROPERTY(bool showsGeneratingBox READ showsGeneratingBox NOTIFY qrChanged)
    Q_PROPERTY(QImage qrImage READ qrImage NOTIFY qrChanged)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY contentChanged)
    Q_PROPERTY(QString waitingLabel READ waitingLabel NOTIFY contentChanged)
    Q_PROPERTY(QString connectStepText READ connectStepText NOTIFY contentChanged)
    Q_PROPERTY(QString addressStepText READ addressStepText NOTIFY contentChanged)
    Q_PROPERTY(QString addressStepLead READ addressStepLead NOTIFY contentChanged)
    Q_PROPERTY(QString joinAddress READ joinAddress NOTIFY contentChanged)
    Q_PROPERTY(QString nameStepText READ nameStepText CONSTANT)
    Q_PROPERTY(Status status READ status NOTIFY contentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY contentChanged)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY contentChanged)
    Q_PROPERTY(bool statusShown READ statusShown NOTIFY contentChanged)
    Q_PROPERTY(bool statusConnecting READ statusConnecting NOTIFY contentChanged)
    Q_PROPERTY(bool statusConnected READ statusConnected NOTIFY contentChanged)
    Q_PROPERTY(bool statusFailed READ statusFailed NOTIFY contentChanged)
    Q_PROPERTY(QString pin READ pin NOTIFY contentChanged)
    Q_PROPERTY(QString admittedText READ admittedText NOTIFY countsChanged)
    Q_PROPERTY(QString admittedLabel READ admittedLabel NOTIFY countsChanged)
    Q_PROPERTY(bool showsWaitingCount READ showsWaitingCount NOTIFY countsChanged)
    Q_PROPERTY(QString waitingCountText READ waitingCountText NOTIFY countsChanged)
    Q_PROPERTY(int pulseCount READ pulseCount NOTIFY countsChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY devicePixelRatioChanged)

public:
    enum class QrBlock
    {
        waiting,
        card,
        failed,
        generating
    };
    Q_ENUM(QrBlock)

    enum class Status
    {
        none,
        connecting,
        connected,
        failed
    };
    Q_ENUM(Status)

    // The values whose change refreshes the QR code.
    struct Triggers
    {
        QString joinHost;
        QString pin;
        bool relayConnected = false;
        QString roomToken;
        RelayConnectionState relayState = RelayConnectionState::disconnected;
    };

    static constexpr double kCodePoints = 400;

    // How many of the values differ: each starts a refresh.
    static int changedTriggers(const Triggers& before, const Triggers& after);
    static Status statusFor(RelayConnectionState state);

    using DisplayViewModel::DisplayViewModel;

    bool ready() const { return m_ready; }
    QrBlock qrBlock() const;
    bool showsWaitingBox() const { return qrBlock() == QrBlock::waiting; }
    bool showsCard() const { return qrBlock() == QrBlock::card; }
    bool showsFailureBox() const { return qrBlock() == QrBlock::failed; }
    bool showsGeneratingBox() const { return qrBlock() == QrBlock::generating; }
    QImage qrImage() const { return m_qrImage.value_or(QImage()); }
    bool qrFailed() const { return m_qrFailed; }
    QString waitingText() const { return m_waitingText; }
    QString waitingLabel() const { return m_waitingText + QStringLiteral(" No join code yet."); }
    QString connectStepText() const;
    QString addressStepText() const;
    // Step 2 in its two parts, so the address moves to a line of its own rather than break after its scheme: the
    // words before it (the whole step while there is no address), and the address, empty until it is ready.
    QString addressStepLead() const;
    QString joinAddress() const { return m_joinAddress; }
    QString nameStepText() const { return QStringLiteral("Enter your name"); }
    Status status() const { return m_status; }
    bool statusShown() const { return m_status != Status::none; }
    bool statusConnecting() const { return m_status == Status::connecting; }
    bool statusConnected() const { return m_status == Status::connected; }
    bool statusFailed() const { return m_status == Status::failed; }
    QString statusText() const;
    QString statusIcon() const;
    QString pin() const { return m_pin; }
    QString admittedText() const { return QString::number(m_admitted); }
    QString admittedLabel() const
    {
        return m_admitted == 1 ? QStringLiteral("student joined") : QStringLiteral("students joined");
    }
    bool showsWaitingCount() const { return m_waiting > 0; }
    QString waitingCountText() const { return QString::number(m_waiting) + QStringLiteral(" waiting for approval…"); }
    int pulseCount() const { return m_pulseCount; }
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio);
    // The refreshes since the screen came up.
    int refreshes() const { return m_refreshes; }

    Q_INVOKABLE void refreshQR();

Q_SIGNALS:
    void contentChanged();
    void qrChanged();
    void countsChanged();
    void devicePixelRatioChanged();

protected:
    void attach() override;

private:
    Triggers currentTriggers() const;
    void check();
    void updateContent();
    void updateCounts();
    void setQr(std::optional<QImage> image, bool failed);

    bool m_ready = false;
    bool m_cloud = false;
    QString m_waitingText;
    QString m_joinAddress;
    Status m_status = Status::none;
    qint64 m_connectedStudents = 0;
    QString m_pin;
    std::optional<QImage> m_qrImage;
    bool m_qrFailed = false;
    qsizetype m_admitted = 0;
    qsizetype m_waiting = 0;
    int m_pulseCount = 0;
    int m_refreshes = 0;
    double m_devicePixelRatio = 1;
    std::optional<Triggers> m_triggers;
    JoinQRRequests m_requests;
    JoinInputFollower* m_follower = nullptr;
};

} // namespace tallyhoop
