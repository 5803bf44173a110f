#pragma once

#include "app/DiagnosticsContext.h"
#include "cloud/CloudOrigin.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace tallyhoop {

class CrashDiagnosticsService;
class MainScheduler;

// What the "Report a Problem" window reaches outside itself: the capture of the hosting and game state, the stored
// crash payloads, the network manager and endpoint of the cloud service, the main scheduler and the support address.
// Made for each root by the view-root wiring and owned by the root.
class ReportProblemServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's wiring")

public:
    struct Parts
    {
        std::function<DiagnosticsContext()> capture;
        std::shared_ptr<CrashDiagnosticsService> crashes;
        QNetworkAccessManager& network;
        CloudEndpoint endpoint;
        MainScheduler& scheduler;
        QString supportEmail;
        // Where Copy puts the text; the system clipboard when empty.
        std::function<void(const QString&)> clipboard = {};
    };

    explicit ReportProblemServices(Parts parts, QObject* parent = nullptr) : QObject(parent), m_parts(std::move(parts))
    {}

    const Parts& parts() const { return m_parts; }

private:
    Parts m_parts;
};

} // namespace tallyhoop
