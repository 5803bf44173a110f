#pragma once

#include "library/SavePanel.h"
#include "ui/SaveDialogModel.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The save panel: the desktop's own file chooser (a QML FileDialog) where the platform offers one, else the dialog the
// application draws over `dialog`. A request is published for the chooser to show, and its answers come back through
// accept and reject. A new request while one is open cancels the open one. Main thread only.
class DialogSavePanel : public QObject, public SavePanel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY requestChanged)
    // The suggested name in the teacher's documents folder, for the dialog to pre-fill.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY requestChanged)
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY isAskingChanged)
    // Whether the desktop's chooser shows the request; when not, `dialog` does.
    Q_PROPERTY(bool usesPlatformDialog READ usesPlatformDialog CONSTANT)
    Q_PROPERTY(tallyhoop::SaveDialogModel* dialog READ dialog CONSTANT)
    // The confirmation of a saved PDF: shown while true, naming the file as the results export's does.
    Q_PROPERTY(bool showsSaved READ showsSaved NOTIFY savedChanged)
    Q_PROPERTY(QString savedFileName READ savedFileName NOTIFY savedChanged)
    // A confirmed save whose file is still being made (a long PDF): the progress shows while true.
    Q_PROPERTY(bool isPreparingFile READ isPreparingFile NOTIFY preparingChanged)

public:
    explicit DialogSavePanel(QObject* parent = nullptr);
    ~DialogSavePanel() override;

    // The platform's theme offers a native file dialog (a GTK or portal theme on a desktop), which Qt Quick's
    // FileDialog then shows instead of drawing its own.
    static bool platformHasFileDialog();

    void ask(const SavePanelRequest& request, Answer answer) override;

    QString suggestedFileName() const { return m_request.suggestedFileName; }
    QStringList nameFilters() const { return m_request.nameFilters; }
    QString prompt() const { return m_request.prompt; }
    QUrl suggestedFile() const;
    bool isAsking() const { return static_cast<bool>(m_answer); }
    bool usesPlatformDialog() const { return m_usesPlatformDialog; }
    SaveDialogModel* dialog() { return &m_dialog; }
    bool showsSaved() const { return !m_savedPath.isEmpty(); }
    QString savedFileName() const;

    void confirmSaved(const QString& path) override;
    // Saves overlap (a second print confirmed while the first is laid out): the progress shows until every one ended.
    void preparingStarted() override;
    void preparingEnded() override;
    bool isPreparingFile() const { return m_preparing > 0; }
    // The confirmation's buttons: the saved file's folder opened in the file manager, or just closed.
    Q_INVOKABLE void showSavedInFolder();
    Q_INVOKABLE void closeSaved();

    // The local file a dialog's answer names: a file URL, or a URL without a scheme holding an absolute path (as Qt's
    // own dialog gives a typed name), percent-encoding undone either way. Nothing for anything else.
    static std::optional<QString> localPath(const QUrl& file);

    // The dialog's answers; nothing happens when no request is open. A confirmed place that is no local file is
    // answered as a refusal, which the export reports as its failure.
    Q_INVOKABLE void accept(const QUrl& file);
    Q_INVOKABLE void reject();

Q_SIGNALS:
    void requestChanged();
    void isAskingChanged();
    void savedChanged();
    void preparingChanged();
    // The dialog should open now.
    void requested();

private:
    void answer(const SaveChoice& choice);

    SavePanelRequest m_request;
    Answer m_answer;
    bool m_usesPlatformDialog;
    SaveDialogModel m_dialog;
    QString m_savedPath;
    int m_preparing = 0;
};

} // namespace tallyhoop
