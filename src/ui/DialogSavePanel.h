#pragma once

#include "library/SavePanel.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The save panel as a QML FileDialog: a request is published for the dialog to show, and the dialog's accepted and
// rejected handlers answer it. A new request while one is open cancels the open one. Main thread only.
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

public:
    using QObject::QObject;
    ~DialogSavePanel() override;

    void ask(const SavePanelRequest& request, Answer answer) override;

    QString suggestedFileName() const { return m_request.suggestedFileName; }
    QStringList nameFilters() const { return m_request.nameFilters; }
    QString prompt() const { return m_request.prompt; }
    QUrl suggestedFile() const;
    bool isAsking() const { return static_cast<bool>(m_answer); }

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
    // The dialog should open now.
    void requested();

private:
    void answer(const SaveChoice& choice);

    SavePanelRequest m_request;
    Answer m_answer;
};

} // namespace tallyhoop
