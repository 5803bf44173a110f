#pragma once

#include "app/Updater.h"
#include "support/MainScheduler.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace tallyhoop {

// One entry of the version feed: {"version": "1.4.0", "downloadURL": "https://…"}.
struct UpdateFeedEntry
{
    QString version;
    QUrl downloadPage;
};

// Reads the feed strictly: a JSON object with exactly those two texts, a version of dot-separated numbers and an
// https download page. Anything else gives the reason it was refused.
std::variant<UpdateFeedEntry, QString> parseUpdateFeed(const QByteArray& body);

// Compares dotted versions number by number, a missing number counting as 0: negative, 0 or positive.
int compareVersions(const QString& left, const QString& right);

// Hands an address to the desktop's URL handler; true when it took it.
using UrlOpener = std::function<bool(const QUrl&)>;
// QDesktopServices::openUrl.
UrlOpener desktopUrlOpener();

// Checks an https version feed: some minutes after it is started and then daily by itself, and whenever asked. It
// only reports a newer version and its download page; it never downloads, installs or runs anything.
class FeedUpdater : public Updater
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes kFirstCheckDelay{5};
    static constexpr std::chrono::hours kCheckInterval{24};
    // The whole check, from the request to the feed's last byte.
    static constexpr std::chrono::seconds kTimeout{60};

    FeedUpdater(QNetworkAccessManager& network, MainScheduler& scheduler, QUrl feed, QString currentVersion,
                UrlOpener opener = desktopUrlOpener(), QObject* parent = nullptr);
    ~FeedUpdater() override;

    bool canCheckForUpdates() const override { return m_started && !m_checking; }
    void start() override;
    void checkInBackground() override { check(UpdateCheckKind::background); }
    void checkForUpdates() override { check(UpdateCheckKind::userInitiated); }
    // Refuses and logs anything but an https page: the desktop's handler would open a local file or another
    // scheme with whatever program claims it.
    bool openDownloadPage(const QUrl& page) override;

private:
    void check(UpdateCheckKind kind);
    void scheduleCheck(Duration delay);
    void finish(UpdateCheckKind kind, const UpdateCheckOutcome& outcome);
    void setChecking(bool checking);

    QNetworkAccessManager& m_network;
    MainScheduler& m_scheduler;
    QUrl m_feed;
    QString m_currentVersion;
    UrlOpener m_opener;
    bool m_started = false;
    bool m_checking = false;
    TaskHandle m_nextCheck;
};

} // namespace tallyhoop
