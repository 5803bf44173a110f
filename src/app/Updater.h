#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace tallyhoop {

// Who starts an update check: the teacher (the menu's "Check for Updates…", the setup row's "Update Now") or the
// updater on its own.
enum class UpdateCheckKind
{
    userInitiated,
    scheduled,
    background,
    informationOnly
};

// A newer version than the running one, and the page it is downloaded from (always https).
struct FoundUpdate
{
    QString displayVersion;
    QUrl downloadPage;
};

// How a check the teacher asked for ended; the menu layer shows it.
struct UpdateCheckOutcome
{
    enum class Result
    {
        newer,
        upToDate,
        failed
    };
    Result result = Result::upToDate;
    FoundUpdate update; // with `newer`
    QString reason;     // with `failed`
};

// What an updater asks before every check and tells when it finds an update.
class UpdateDelegate
{
public:
    virtual ~UpdateDelegate() = default;
    // False refuses the check; `refusal` (when given) then holds the reason.
    virtual bool mayPerformUpdateCheck(UpdateCheckKind kind, QString* refusal) = 0;
    virtual void didFindValidUpdate(const FoundUpdate& update) = 0;
};

// Looks for newer versions of the application. It never downloads, installs or runs anything. Main thread only.
class Updater : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void setDelegate(UpdateDelegate* delegate) { m_delegate = delegate; }

    // Whether a check can be made now; false until the updater is started.
    virtual bool canCheckForUpdates() const = 0;
    // Begins the updater's own schedule of checks; an updater never started makes none.
    virtual void start() = 0;
    // A check the updater makes by itself, asked of the delegate as such.
    virtual void checkInBackground() = 0;
    // A check on the teacher's behalf; its ending arrives as userCheckFinished.
    virtual void checkForUpdates() = 0;
    // Shows a found update's download page in the browser; only an https page is ever opened. True when opened.
    virtual bool openDownloadPage(const QUrl& page)
    {
        Q_UNUSED(page);
        return false;
    }

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void userCheckFinished(const tallyhoop::UpdateCheckOutcome& outcome);

protected:
    UpdateDelegate* delegate() const { return m_delegate; }

private:
    UpdateDelegate* m_delegate = nullptr;
};

// The updater of a build without an update feed: nothing can be checked.
class NullUpdater : public Updater
{
    Q_OBJECT

public:
    using Updater::Updater;
    bool canCheckForUpdates() const override { return false; }
    void start() override {}
    void checkInBackground() override {}
    void checkForUpdates() override {}
};

} // namespace tallyhoop
