/*
 * Drives the problem-report window. Every action first rebuilds the report through build: context
 * is captured on the main thread, the log and crash count are gathered on a worker, and the result
 * is posted back through the main scheduler. Status is gathering during the rebuild, then becomes
 * copied, saved, sending, sent or failed. canAct is false while the status is gathering or
 * sending. Closing the window cancels a Save… that is still building, while Copy and Send finish
 * anyway and only skip updating a destroyed model.
 */
#include "shell/ReportProblemModel.h"

#include "app/CrashDiagnosticsService.h"
#include "app/DiagnosticsReporter.h"
#include "import/DeckExporter.h"
#include "support/MainScheduler.h"
#include "support/UserFacingError.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tallyhoop {

ReportProblemModel::ReportProblemModel(QObject* parent) : QObject(parent)
{
    // canAct reads both the status and the report, and detailsTitle and reportText read the report
    // and the toggle, so each source change re-announces what depends on it.
    connect(this, &ReportProblemModel::statusChanged, this, &ReportProblemModel::actionsChanged);
    connect(this, &ReportProblemModel::reportChanged, this, &ReportProblemModel::actionsChanged);
    connect(this, &ReportProblemModel::reportChanged, this, &ReportProblemModel::detailsChanged);
    connect(this, &ReportProblemModel::showingFullReportChanged, this, &ReportProblemModel::detailsChanged);
}

ReportProblemModel::~ReportProblemModel()
{
    // Destruction runs the same cancellation as closing the window.
    windowClosed();
}

void ReportProblemModel::setServices(ReportProblemServices* services)
{
    if (m_services == services) {
        return;
    }
    m_services = services;
    Q_EMIT servicesChanged();
}

void ReportProblemModel::setDialogSavePanel(DialogSavePanel* panel)
{
    if (m_dialogSavePanel == panel) {
        return;
    }
    m_dialogSavePanel = panel;
    Q_EMIT savePanelChanged();
}

SavePanel* ReportProblemModel::savePanel() const
{
    // A panel set from C++ takes precedence over the QML dialog's panel. With neither set this is
    // null, and Save… ends without showing a panel.
    if (m_savePanel) {
        return m_savePanel;
    }
    return m_dialogSavePanel.data();
}

void ReportProblemModel::setDescription(const QString& description)
{
    if (m_description == description) {
        return;
    }
    m_description = description;
    Q_EMIT descriptionChanged();
}

QString ReportProblemModel::statusText() const
{
    switch (m_status) {
    case Status::idle:
        return {};
    case Status::gathering:
        return QStringLiteral("Reading the latest log…");
    case Status::sending:
        return QStringLiteral("Sending…");
    case Status::sent:
        // Only the first eight characters of the reference are shown, so "a1b2c3d4e5" reads
        // "a1b2c3d4".
        return QStringLiteral("Sent. Reference ") + m_statusPayload.left(kReferenceLength) +
               QStringLiteral(" — quote it if you email us.");
    case Status::failed:
        return QStringLiteral("Could not send: ") + m_statusPayload +
               QStringLiteral(". Use Copy or Save and email it to ") +
               (m_services ? m_services->parts().supportEmail : QString()) + QLatin1Char('.');
    case Status::copied:
        return QStringLiteral("Copied to the clipboard.");
    case Status::saved:
        return QStringLiteral("Saved to ") + m_statusPayload;
    }
    return {};
}

QString ReportProblemModel::statusIcon() const
{
    switch (m_status) {
    case Status::sent:
        return QStringLiteral("checkmark.circle.fill");
    case Status::failed:
        return QStringLiteral("xmark.octagon.fill");
    case Status::copied:
        return QStringLiteral("doc.on.clipboard");
    case Status::saved:
        return QStringLiteral("square.and.arrow.down");
    default:
        return {};
    }
}

QString ReportProblemModel::statusTone() const
{
    if (m_status == Status::sent) {
        return QStringLiteral("success");
    }
    return m_status == Status::failed ? QStringLiteral("failure") : QString();
}

QString ReportProblemModel::detailsTitle() const
{
    if (m_showingFullReport) {
        return QStringLiteral("Hide details");
    }
    // Counts every log line, not only the six in the preview. With no report yet it reads "Show
    // all 0 lines".
    return QStringLiteral("Show all %1 lines").arg(m_report ? m_report->logLines.size() : 0);
}

QString ReportProblemModel::reportText() const
{
    if (!m_report) {
        return {};
    }
    // Empty until the first build lands. After that, the toggle chooses between the whole report
    // text and the short preview.
    return m_showingFullReport ? m_report->text() : previewText(*m_report);
}

QString ReportProblemModel::crashLine() const
{
    // No report or a zero count gives no line. The wording is singular only at exactly one
    // payload.
    const int count = m_report ? m_report->crashPayloadCount : 0;
    if (count <= 0) {
        return {};
    }
    if (count == 1) {
        return QStringLiteral("1 crash or freeze report from an earlier run will be attached.");
    }
    return QString::number(count) + QStringLiteral(" crash or freeze reports from earlier runs will be attached.");
}

QString ReportProblemModel::logErrorLine() const
{
    if (!m_report || !m_report->logReadError) {
        return {};
    }
    return QStringLiteral("The log could not be read: ") + *m_report->logReadError +
           QStringLiteral(". The report will still send, with the details below.");
}

QString ReportProblemModel::previewText(const DiagnosticsReport& report)
{
    QStringList environment;
    for (const auto& [key, value] : report.environment) {
        environment.append(key + QStringLiteral(": ") + value);
    }
    const QString head = environment.join(QLatin1Char('\n'));
    const QString tail =
        report.logLines.mid(std::max<qsizetype>(0, report.logLines.size() - kPreviewLogLines)).join(QLatin1Char('\n'));
    // When the kept lines join to nothing, the preview is only the environment, without the
    // ellipsis separator.
    if (tail.isEmpty()) {
        return head;
    }
    return head + QStringLiteral("\n\n\u2026\n") + tail;
}

void ReportProblemModel::start()
{
    // Only the first call builds, so later shows keep the report already held. The continuation is
    // empty because opening only needs the report stored.
    if (m_started) {
        return;
    }
    m_started = true;
    build([](const DiagnosticsReport&) {});
}

void ReportProblemModel::toggleDetails()
{
    if (!m_report) {
        return;
    }
    m_showingFullReport = !m_showingFullReport;
    Q_EMIT showingFullReportChanged();
}

void ReportProblemModel::build(Built then)
{
    // Without services nothing is built and `then` is never called.
    if (!m_services) {
        return;
    }
    const ReportProblemServices::Parts& parts = m_services->parts();
    // The context, description and service pointers are copied here on the main thread, so the
    // worker only reads values and never touches the model. A missing capture function gives a
    // default context.
    const DiagnosticsContext context = parts.capture ? parts.capture() : DiagnosticsContext{};
    const QString description = m_description;
    std::shared_ptr<CrashDiagnosticsService> crashes = parts.crashes;
    MainScheduler* scheduler = &parts.scheduler;
    const QPointer<ReportProblemModel> self(this);
    // The log and the stored payloads are read here, on a worker: the main thread never waits for either.
    (void)QtConcurrent::run([context, description, crashes, scheduler, self, then = std::move(then)] {
        const int count = crashes ? crashes->pendingCount() : 0;
        DiagnosticsReport report = DiagnosticsReport::gather(context, description, count);
        // What follows runs even when the window has closed meanwhile: Copy and Send go to their end.
        scheduler->post([self, report = std::move(report), then] {
            if (self) {
                // Each build replaces the stored report, so the preview reflects the latest
                // gather.
                self->setReport(report);
            }
            then(report);
        });
    });
}

void ReportProblemModel::setReport(DiagnosticsReport report)
{
    m_report = std::move(report);
    Q_EMIT reportChanged();
}

void ReportProblemModel::setStatus(Status status, QString payload)
{
    // An unchanged status and payload emit nothing. The same status with a new payload, such as a
    // second saved file name, still emits.
    if (m_status == status && m_statusPayload == payload) {
        return;
    }
    m_status = status;
    m_statusPayload = std::move(payload);
    Q_EMIT statusChanged();
}

void ReportProblemModel::copy()
{
    if (!canAct() || !m_services) {
        return;
    }
    setStatus(Status::gathering);
    const QPointer<ReportProblemModel> self(this);
    // A clipboard function from the parts takes precedence over the system clipboard. The text is
    // placed even if the model is gone; only the status update needs self.
    build([self, clipboard = m_services->parts().clipboard](const DiagnosticsReport& report) {
        if (clipboard) {
            clipboard(report.text());
        } else if (QClipboard* system = QGuiApplication::clipboard()) {
            system->clear();
            system->setText(report.text());
        }
        if (self) {
            self->setStatus(Status::copied);
        }
    });
}

void ReportProblemModel::save()
{
    if (!canAct()) {
        return;
    }
    setStatus(Status::gathering);
    // Each Save… gets its own shared flag. windowClosed sets it before the report arrives, and the
    // continuation then returns to idle without opening a panel. A later Save… replaces
    // m_pendingSave, but earlier continuations keep their own flags.
    auto cancelled = std::make_shared<bool>(false);
    m_pendingSave = cancelled;
    const QPointer<ReportProblemModel> self(this);
    build([self, cancelled](const DiagnosticsReport& report) {
        if (!self) {
            return;
        }
        if (*cancelled) {
            self->setStatus(Status::idle);
            return;
        }
        // From here on, closing the window no longer cancels, because the flag is released before
        // the panel opens.
        self->m_pendingSave.reset();
        self->setStatus(Status::idle);
        SavePanel* panel = self->savePanel();
        if (!panel) {
            return;
        }
        const SavePanelRequest request{
            QLatin1String(kSuggestedFileName), {QStringLiteral("Text files (*.txt)")}, true, QStringLiteral("Save")};
        DeckExporter::saveData(*panel, request, report.text().toUtf8(),
                               [self](std::optional<QString> savedPath, std::exception_ptr error) {
                                   if (!self) {
                                       return;
                                   }
                                   // An error becomes failed with a readable description. With
                                   // neither a path nor an error, the status stays at the idle set
                                   // before the panel opened.
                                   if (error) {
                                       self->setStatus(Status::failed, describeError(error));
                                   } else if (savedPath) {
                                       self->setStatus(Status::saved, QFileInfo(*savedPath).fileName());
                                   }
                               });
    });
}

void ReportProblemModel::send()
{
    if (!canAct() || !m_services) {
        return;
    }
    setStatus(Status::gathering);
    const QPointer<ReportProblemModel> self(this);
    // The parts are copied into the continuation rather than read from m_services later, because
    // the send continues after the model may be destroyed.
    const ReportProblemServices::Parts& parts = m_services->parts();
    std::shared_ptr<CrashDiagnosticsService> crashes = parts.crashes;
    QNetworkAccessManager* network = &parts.network;
    const CloudEndpoint endpoint = parts.endpoint;
    MainScheduler* scheduler = &parts.scheduler;
    build([self, crashes, network, endpoint, scheduler](const DiagnosticsReport& report) {
        if (self) {
            self->setStatus(Status::sending);
        }
        // Taking the payloads waits for the store's queue: on a worker, then back here to send.
        (void)QtConcurrent::run([self, report, crashes, network, endpoint, scheduler] {
            // Taking the payloads is limited to kReportBudgetBytes, and what did not fit is passed
            // on as omitted. The result is shared so the completion callback can still reach the
            // taken paths.
            auto pending = std::make_shared<CrashDiagnosticsService::Pending>(
                crashes ? crashes->pending(CrashDiagnosticsService::kReportBudgetBytes)
                        : CrashDiagnosticsService::Pending{});
            scheduler->post([self, report, crashes, network, scheduler, endpoint, pending] {
                // The upload goes on when the window closes, and its payloads are still removed on success.
                DiagnosticsReporter::send(*network, *scheduler, endpoint, report, pending->data, pending->omitted,
                                          [self, crashes, pending](const DiagnosticsReporter::Result& result) {
                                              // Only a success removes the sent payloads, by the
                                              // paths taken above, so a failed send leaves them
                                              // stored for the next report.
                                              if (const auto* reference = std::get_if<QString>(&result)) {
                                                  if (crashes) {
                                                      crashes->clear(pending->paths);
                                                  }
                                                  if (self) {
                                                      self->setStatus(Status::sent, *reference);
                                                  }
                                              } else if (self) {
                                                  self->setStatus(Status::failed,
                                                                  std::get<ReportError>(result).description());
                                              }
                                          });
            });
        });
    });
}

void ReportProblemModel::windowClosed()
{
    // Sets the flag the pending Save… continuation checks, then drops this side's reference. With
    // no Save… pending this does nothing.
    if (m_pendingSave) {
        *m_pendingSave = true;
        m_pendingSave.reset();
    }
}

} // namespace tallyhoop
