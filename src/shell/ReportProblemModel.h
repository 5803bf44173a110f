#pragma once

#include "app/DiagnosticsReport.h"
#include "shell/ReportProblemServices.h"
#include "ui/DialogSavePanel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tallyhoop {

class SavePanel;

// The "Report a Problem" window's logic: the report built when the window opens and again by Copy, Save… and Send
// (the log is read on a worker thread, never on the main thread); the preview and the full text; the status line;
// which buttons work; and what each action does. Nothing leaves the machine before Send. Main thread only.
class ReportProblemModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::ReportProblemServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(
        tallyhoop::DialogSavePanel* savePanel READ dialogSavePanel WRITE setDialogSavePanel NOTIFY savePanelChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY statusChanged)
    // "success" for a sent report, "failure" for a failed one, else empty: the status line's colour.
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY statusChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    Q_PROPERTY(bool canAct READ canAct NOTIFY actionsChanged)
    Q_PROPERTY(bool showingFullReport READ showingFullReport NOTIFY showingFullReportChanged)
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY detailsChanged)
    Q_PROPERTY(QString reportText READ reportText NOTIFY detailsChanged)
    Q_PROPERTY(QString crashLine READ crashLine NOTIFY reportChanged)
    Q_PROPERTY(QString logErrorLine READ logErrorLine NOTIFY reportChanged)

public:
    enum class Status
    {
        idle,
        gathering,
        sending,
        sent,
        failed,
        copied,
        saved
    };
    Q_ENUM(Status)

    static constexpr int kPreviewLogLines = 6;
    static constexpr int kReferenceLength = 8;
    static constexpr char kSuggestedFileName[] = "Tallyhoop-report.txt";

    explicit ReportProblemModel(QObject* parent = nullptr);
    ~ReportProblemModel() override;

    ReportProblemServices* services() const { return m_services; }
    void setServices(ReportProblemServices* services);
    DialogSavePanel* dialogSavePanel() const { return m_dialogSavePanel; }
    void setDialogSavePanel(DialogSavePanel* panel);
    // A C++ test's panel instead of the dialog.
    void setSavePanel(SavePanel* panel) { m_savePanel = panel; }

    QString description() const { return m_description; }
    void setDescription(const QString& description);
    Status status() const { return m_status; }
    QString statusText() const;
    QString statusIcon() const;
    QString statusTone() const;
    bool busy() const { return m_status == Status::gathering || m_status == Status::sending; }
    bool hasReport() const { return m_report.has_value(); }
    bool canAct() const { return hasReport() && !busy(); }
    bool showingFullReport() const { return m_showingFullReport; }
    QString detailsTitle() const;
    QString reportText() const;
    QString crashLine() const;
    QString logErrorLine() const;
    const std::optional<DiagnosticsReport>& report() const { return m_report; }

    // The preview: the environment as "key: value", then "…" and the last six log lines when there are any.
    static QString previewText(const DiagnosticsReport& report);

    // The window's content is shown: the first report is built.
    Q_INVOKABLE void start();
    Q_INVOKABLE void toggleDetails();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void save();
    Q_INVOKABLE void send();
    // The window closes: a Save… still building shows no panel. Copy and Send run to their end.
    Q_INVOKABLE void windowClosed();

Q_SIGNALS:
    void servicesChanged();
    void savePanelChanged();
    void descriptionChanged();
    void statusChanged();
    void reportChanged();
    void actionsChanged();
    void showingFullReportChanged();
    void detailsChanged();

private:
    using Built = std::function<void(const DiagnosticsReport&)>;
    // Captures on the main thread, gathers on a worker, and hands the report back here (if this still exists).
    void build(Built then);
    void setReport(DiagnosticsReport report);
    void setStatus(Status status, QString payload = {});
    SavePanel* savePanel() const;

    QPointer<ReportProblemServices> m_services;
    QPointer<DialogSavePanel> m_dialogSavePanel;
    SavePanel* m_savePanel = nullptr;
    QString m_description;
    std::optional<DiagnosticsReport> m_report;
    Status m_status = Status::idle;
    QString m_statusPayload; // the reference, the message or the file name
    bool m_showingFullReport = false;
    bool m_started = false;
    // Save…'s build, which closing the window cancels.
    std::shared_ptr<bool> m_pendingSave;
};

} // namespace tallyhoop
