/*
 * Sets the application's process-wide names and style, and registers for each window id a callback
 * that gives its view root its initial properties. Quit also drains work here: the shared thread
 * pool is waited for while the main thread runs what the workers posted. The window controller
 * calls each callback while it makes that window's root, before the root's bindings run. The three
 * callbacks that make services give them the root as parent, so those services live and die with
 * that window. The callbacks hold the application and scheduler by reference, so both must outlive
 * every window.
 */
#include "app/ViewRoots.h"

#include "app/TallyhoopApp.h"
#include "app/WindowController.h"
#include "cloud/AccountManager.h"
#include "control/ControlServices.h"
#include "display/DisplayServices.h"
#include "editor/DeckEditorModel.h"
#include "import/DeckGenerator.h"
#include "library/SentenceEmbedding.h"
#include "shell/ReportProblemServices.h"
#include "support/BuildInfo.h"
#include "support/Log.h"
#include "support/MainScheduler.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

// The view modules are static plugins; importing them here links them into whatever installs the view roots.
Q_IMPORT_QML_PLUGIN(Tallyhoop_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop {

void configureApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Tallyhoop"));
    QGuiApplication::setApplicationVersion(appVersion());
    // On Wayland this is the app id, which gives the taskbar the desktop entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.mossgrove.Tallyhoop"));
    // Set before any QML engine loads controls, because Qt Quick Controls reads the style only
    // once.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    applyReadablePalette();
}

void installViewRoots(TallyhoopApp& tallyhoop, MainScheduler& scheduler)
{
    // Runs each time a Game Display root is made, so every new window gets its own
    // DisplayServices, parented to that root.
    tallyhoop.windows().setRootProperties(QLatin1String(WindowController::kGameDisplay), [&tallyhoop,
                                                                                          &scheduler](QObject& root) {
        auto* services = new DisplayServices(tallyhoop.game(), tallyhoop.students(), tallyhoop.displayPreferences(),
                                             scheduler, tallyhoop.motionPreference(), RandomSource::system(), &root);
        services->setHostingAddress(tallyhoop.hostingAddress());
        // The map's key becomes the root's initial property named services, set before its
        // bindings first run.
        return QVariantMap{{QStringLiteral("services"), QVariant::fromValue(services)}};
    });
    tallyhoop.windows().setRootProperties(
        QLatin1String(WindowController::kControlPanel), [&tallyhoop, &scheduler](QObject& root) {
            // Designated initializers must follow the aggregate's member order, so a new field
            // goes in its declared place.
            auto* services = new ControlServices({.game = tallyhoop.game(),
                                                  .network = tallyhoop.students(),
                                                  .library = tallyhoop.library(),
                                                  .updates = &tallyhoop.updates(),
                                                  .preferences = &tallyhoop.displayPreferences(),
                                                  .screens = &tallyhoop.screens(),
                                                  .hosting = tallyhoop.hostingAddress(),
                                                  .onboarding = tallyhoop.onboarding(),
                                                  .inbox = tallyhoop.inbox(),
                                                  .ratings = tallyhoop.ratings(),
                                                  .windows = tallyhoop.windows(),
                                                  .scheduler = scheduler,
                                                  .keys = &tallyhoop.keyActions(),
                                                  .account = &tallyhoop.account(),
                                                  .settings = &tallyhoop.settings(),
                                                  .generator = &tallyhoop.generator(),
                                                  .motion = &tallyhoop.motionPreference()},
                                                 &root);
            return QVariantMap{{QStringLiteral("services"), QVariant::fromValue(services)}};
        });
    tallyhoop.windows().setRootProperties(QLatin1String(WindowController::kReportProblem), [&tallyhoop,
                                                                                            &scheduler](QObject& root) {
        // capture is a callback rather than a snapshot, so the diagnostics reflect the game,
        // students and account at the moment it is called.
        auto* services = new ReportProblemServices(
            {.capture =
                 [&tallyhoop] {
                     return DiagnosticsContext::capture(tallyhoop.game(), tallyhoop.students(), &tallyhoop.account());
                 },
             .crashes = tallyhoop.crashDiagnostics(),
             .network = tallyhoop.network(),
             .endpoint = tallyhoop.cloudEndpoint(),
             .scheduler = scheduler,
             .supportEmail = supportEmail()},
            &root);
        return QVariantMap{{QStringLiteral("services"), QVariant::fromValue(services)}};
    });
    // The Rate and Settings windows get existing application objects, not objects made for the
    // root, so closing the window leaves them standing.
    tallyhoop.windows().setRootProperties(QLatin1String(WindowController::kRateTallyhoop), [&tallyhoop](QObject&) {
        return QVariantMap{{QStringLiteral("ratings"), QVariant::fromValue(&tallyhoop.ratings())}};
    });
    tallyhoop.windows().setRootProperties(QLatin1String(WindowController::kSettings), [&tallyhoop](QObject&) {
        return QVariantMap{{QStringLiteral("account"), QVariant::fromValue(&tallyhoop.account())},
                           {QStringLiteral("preferences"), QVariant::fromValue(&tallyhoop.displayPreferences())}};
    });
}

void finishWorkAtQuit(QtMainScheduler& scheduler)
{
    // Both are stopped before the first wait, so waitForDone does not block on similarity passes
    // or a sentence-model load.
    DeckEditorModel::abandonSimilarityPasses();
    SentenceEmbedding::stopLoadingForQuit();
    QThreadPool& shared = *QThreadPool::globalInstance();
    // Rounds count from one, so the limit check below stops after exactly kQuitRounds waits.
    for (int round = 1;; ++round) {
        // Once the workers are done, all they posted is queued: a worker posts before its task returns.
        shared.waitForDone();
        // What ran may have handed the workers more, and a task it started can post and end before any check of the
        // pool: only a round that ran nothing, with every worker idle, leaves nothing behind.
        if (scheduler.runPosted() == 0 && shared.activeThreadCount() == 0) {
            return;
        }
        // Example: a task that posts a follow-up each time it runs keeps runPosted above zero, and
        // the hundredth round ends the loop here with a log line.
        if (round == kQuitRounds) {
            qCCritical(Log::app, "Work was still being posted after %d rounds at quit; the process ends without it",
                       kQuitRounds);
            return;
        }
    }
}

} // namespace tallyhoop
