#pragma once

#include "app/Updater.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace tallyhoop {

// What the update dialog shows after a check the teacher asked for: a newer version (with a button to its download
// page, and "Later"), already up to date, or a failed check with its reason. It never offers to install anything.
// The version and the reason come from the network, so the views show them as plain text. Main thread only.
class UpdateDialogModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tallyhoop::UpdateDialogModel::Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    // Only a newer version has a download page to offer.
    Q_PROPERTY(bool offersDownload READ offersDownload NOTIFY changed)

public:
    enum class Kind
    {
        none,
        newer,
        upToDate,
        failed
    };
    Q_ENUM(Kind)

    UpdateDialogModel(Updater& updater, QString currentVersion, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool shown() const { return m_kind != Kind::none; }
    bool offersDownload() const { return m_kind == Kind::newer; }
    QString title() const;
    QString message() const;
    // The newer version; empty otherwise.
    QString version() const { return m_kind == Kind::newer ? m_outcome.update.displayVersion : QString(); }
    // Why the check failed; empty otherwise.
    QString reason() const { return m_kind == Kind::failed ? m_outcome.reason : QString(); }

    // Shows a check's outcome.
    void show(const UpdateCheckOutcome& outcome);
    // The newer version's button: opens its download page and closes the dialog.
    Q_INVOKABLE void openDownloadPage();
    // "Later" and "OK".
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    QPointer<Updater> m_updater;
    QString m_currentVersion;
    Kind m_kind = Kind::none;
    UpdateCheckOutcome m_outcome;
};

} // namespace tallyhoop
