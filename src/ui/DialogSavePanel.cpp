/*
 * Carries one save request at a time from ask to the chooser and back to the waiting Answer. ask
 * stores the request and callback, starts the drawn SaveDialogModel when the native chooser isn't
 * used, and emits requested. The drawn dialog's saved and cancelled, and QML's calls to accept and
 * reject, all go through answer. answer hands the choice to the callback once and clears it. The
 * panel also keeps the saved-file confirmation and a count of files still being prepared.
 */
#include "ui/DialogSavePanel.h"

#include "support/Log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

namespace tallyhoop {

DialogSavePanel::DialogSavePanel(QObject* parent)
    : QObject(parent), m_usesPlatformDialog(platformHasFileDialog()), m_dialog(DialogFolders(), this)
{
    // The saved path is turned into a file URL, so it passes the same localPath check as the
    // native chooser's answer.
    connect(&m_dialog, &SaveDialogModel::saved, this,
            [this](const QString& path) { accept(QUrl::fromLocalFile(path)); });
    connect(&m_dialog, &SaveDialogModel::cancelled, this, &DialogSavePanel::reject);
}

bool DialogSavePanel::platformHasFileDialog()
{
    // The application-wide switch against native dialogs wins over whatever the theme offers.
    if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) {
        return false;
    }
    // The theme comes from Qt's private GUI API and may be null, which counts as no native dialog.
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    return theme && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
}

DialogSavePanel::~DialogSavePanel()
{
    // The screen went away with the dialog open: the export still ends, as a cancel.
    if (m_answer) {
        std::exchange(m_answer, {})(SaveChoice::cancelled());
    }
}

void DialogSavePanel::ask(const SavePanelRequest& request, Answer answer)
{
    // A caller still waiting is told cancelled before its callback is replaced.
    if (m_answer) {
        std::exchange(m_answer, {})(SaveChoice::cancelled());
    }
    m_request = request;
    m_answer = std::move(answer);
    // With the native chooser, QML reads the request's properties after requested is emitted.
    if (!m_usesPlatformDialog) {
        m_dialog.begin(request);
    }
    Q_EMIT requestChanged();
    Q_EMIT isAskingChanged();
    Q_EMIT requested();
}

QUrl DialogSavePanel::suggestedFile() const
{
    // Falls back to home when Documents is empty or missing, like DialogFolders::documentsOrHome,
    // but checked with QDir::exists.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    return QUrl::fromLocalFile(QDir(folder).filePath(m_request.suggestedFileName));
}

std::optional<QString> DialogSavePanel::localPath(const QUrl& file)
{
    if (file.isLocalFile()) {
        // A file URL naming another machine is a network share, not a folder here.
        const bool here = file.host().isEmpty() || file.host() == QLatin1String("localhost");
        return here ? std::optional(QDir::cleanPath(file.path(QUrl::FullyDecoded))) : std::nullopt;
    }
    // Qt's own dialog answers a typed name as a URL without a scheme; what it holds is a path all the same.
    if (file.scheme().isEmpty() && file.host().isEmpty()) {
        const QString path = file.path(QUrl::FullyDecoded);
        if (QDir::isAbsolutePath(path)) {
            return QDir::cleanPath(path);
        }
    }
    return std::nullopt;
}

void DialogSavePanel::accept(const QUrl& file)
{
    if (std::optional<QString> path = localPath(file)) {
        answer(SaveChoice::file(std::move(*path)));
        return;
    }
    qCWarning(Log::app, "save panel answered a place that is not a local file — scheme=%s",
              qUtf8Printable(file.scheme()));
    // An empty URL means no name was given, and is reported against the suggested file's path.
    if (file.isEmpty()) {
        answer(SaveChoice::refused(
            FileError::writeFailed(suggestedFile().toLocalFile(), QStringLiteral("no file name was given"))));
        return;
    }
    // RemoveUserInfo keeps any user name and password in the URL out of the message.
    answer(SaveChoice::refused(FileError::writeFailed(file.toDisplayString(QUrl::RemoveUserInfo),
                                                      QStringLiteral("that folder isn't on this computer"))));
}

QString DialogSavePanel::savedFileName() const
{
    return QFileInfo(m_savedPath).fileName();
}

void DialogSavePanel::confirmSaved(const QString& path)
{
    m_savedPath = path;
    Q_EMIT savedChanged();
}

void DialogSavePanel::preparingStarted()
{
    // Two starts emit only at the first, going from 0 to 1; the second end then emits on the way
    // back to 0.
    if (++m_preparing == 1) {
        Q_EMIT preparingChanged();
    }
}

void DialogSavePanel::preparingEnded()
{
    // An extra end at zero is ignored, so the count never goes negative.
    if (m_preparing > 0 && --m_preparing == 0) {
        Q_EMIT preparingChanged();
    }
}

void DialogSavePanel::showSavedInFolder()
{
    if (!m_savedPath.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_savedPath).absolutePath()));
    }
    // The confirmation closes whether or not there was a path to open.
    closeSaved();
}

void DialogSavePanel::closeSaved()
{
    if (!m_savedPath.isEmpty()) {
        m_savedPath.clear();
        Q_EMIT savedChanged();
    }
}

void DialogSavePanel::reject()
{
    answer(SaveChoice::cancelled());
}

void DialogSavePanel::answer(const SaveChoice& choice)
{
    // A second answer to the same request is ignored, for example cancelled arriving after saved.
    if (!m_answer) {
        return;
    }
    // Taken out first: the answer may start another request.
    Answer pending = std::exchange(m_answer, {});
    // Emitted before the callback, so if the callback asks again, its own isAskingChanged comes
    // last and QML ends up seeing true.
    Q_EMIT isAskingChanged();
    pending(choice);
}

} // namespace tallyhoop
