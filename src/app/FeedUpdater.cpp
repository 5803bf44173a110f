/*
 * Fetches a small JSON version feed, validates it strictly and compares its version with the
 * running one. The outcome goes to the Updater delegate and, for user-initiated checks, out
 * through userCheckFinished. start arms a first check after kFirstCheckDelay, and each scheduled
 * check re-arms the next one kCheckInterval later. The destructor cancels the pending check.
 * m_checking keeps requests to one at a time: check returns early while a reply is outstanding,
 * and finish clears the flag on every reply path. Download pages are opened only through the
 * injected opener, after an https test.
 */
#include "app/FeedUpdater.h"

#include "support/Log.h"
#include "support/ReplyLimits.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <algorithm>

namespace tallyhoop {

namespace {

// toLongLong yields 0 for a part that is not a number, so such a part compares as 0.
QList<qint64> versionNumbers(const QString& version)
{
    QList<qint64> numbers;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        numbers.append(part.toLongLong());
    }
    return numbers;
}

// The same test guards the feed at parse time and the opener at open time.
bool isWebPage(const QUrl& page)
{
    return page.isValid() && page.scheme() == QLatin1String("https") && !page.host().isEmpty();
}

} // namespace

UrlOpener desktopUrlOpener()
{
    // The result says whether the desktop accepted the address, not whether a page actually
    // loaded.
    return [](const QUrl& page) { return QDesktopServices::openUrl(page); };
}

std::variant<UpdateFeedEntry, QString> parseUpdateFeed(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return QStringLiteral("the feed is not a JSON object");
    }
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue download = object.value(QStringLiteral("downloadURL"));
    // Exactly two members: any extra key, even a harmless one, rejects the whole feed.
    if (object.size() != 2 || !version.isString() || !download.isString()) {
        return QStringLiteral("the feed does not hold exactly a version and a download address");
    }
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    if (!dotted.match(version.toString()).hasMatch()) {
        return QStringLiteral("the feed's version is not a dotted version number");
    }
    // StrictMode turns a malformed address into an invalid one instead of repairing it, and
    // isWebPage then rejects it.
    const QUrl page(download.toString(), QUrl::StrictMode);
    // Opening anything but a web page through the desktop's URL handler can start a program.
    if (!isWebPage(page)) {
        return QStringLiteral("the feed's download address is not an https address");
    }
    return UpdateFeedEntry{version.toString(), page};
}

int compareVersions(const QString& left, const QString& right)
{
    const QList<qint64> a = versionNumbers(left);
    const QList<qint64> b = versionNumbers(right);
    // The shorter version is padded with zeros: 1.4 against 1.4.0 gives 0, and 1.4 against 1.10
    // gives -1 because 4 < 10.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

FeedUpdater::FeedUpdater(QNetworkAccessManager& network, MainScheduler& scheduler, QUrl feed, QString currentVersion,
                         UrlOpener opener, QObject* parent)
    : Updater(parent), m_network(network), m_scheduler(scheduler), m_feed(std::move(feed)),
      m_currentVersion(std::move(currentVersion)), m_opener(std::move(opener))
{}

bool FeedUpdater::openDownloadPage(const QUrl& page)
{
    if (!isWebPage(page)) {
        // The scheme only: the rest of an address that came from outside stays out of the log.
        qCCritical(Log::app, "refused to open a download page that is not an https address — scheme=%s",
                   qUtf8Printable(page.scheme()));
        return false;
    }
    return m_opener(page);
}

FeedUpdater::~FeedUpdater()
{
    // Cancelled so that the scheduled task, which captures this, cannot run on a destroyed object.
    m_nextCheck.cancel();
}

void FeedUpdater::start()
{
    // A second start neither emits nor arms another chain of checks.
    if (m_started) {
        return;
    }
    m_started = true;
    // canCheckForUpdates depends on m_started, so it can turn true here.
    Q_EMIT canCheckForUpdatesChanged();
    scheduleCheck(kFirstCheckDelay);
}

void FeedUpdater::scheduleCheck(Duration delay)
{
    // The new handle replaces the one that just fired. The chain re-arms even when check returned
    // early because another check was still running.
    m_nextCheck = m_scheduler.after(delay, [this] {
        check(UpdateCheckKind::scheduled);
        scheduleCheck(kCheckInterval);
    });
}

void FeedUpdater::setChecking(bool checking)
{
    if (m_checking != checking) {
        m_checking = checking;
        Q_EMIT canCheckForUpdatesChanged();
    }
}

void FeedUpdater::check(UpdateCheckKind kind)
{
    if (!m_started || m_checking) {
        return;
    }
    QString refusal;
    // A refused check returns before setChecking, so no outcome is reported and no signal fires,
    // even for a user-initiated check.
    if (delegate() && !delegate()->mayPerformUpdateCheck(kind, &refusal)) {
        return;
    }
    setChecking(true);
    QNetworkRequest request(m_feed);
    QNetworkReply* reply = m_network.get(request);
    limitReply(*reply, m_scheduler, {.deadline = kTimeout, .maxBytes = kMaxServiceReplyBytes});
    // Connected with this as the context, so the handler is disconnected if the updater is
    // destroyed before the reply finishes.
    connect(reply, &QNetworkReply::finished, this, [this, reply, kind] {
        reply->deleteLater();
        switch (replyCutOff(*reply)) {
        case ReplyCutOff::deadline:
            finish(kind, {UpdateCheckOutcome::Result::failed,
                          {},
                          QStringLiteral("the update feed didn't answer within %1 seconds").arg(kTimeout.count())});
            return;
        case ReplyCutOff::tooLarge:
            finish(kind, {UpdateCheckOutcome::Result::failed, {}, QStringLiteral("the update feed is too large")});
            return;
        case ReplyCutOff::none:
            break;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An HTTP error answer still carries a status, so it is reported below by that status
        // rather than by the network's error text.
        if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
            finish(kind, {UpdateCheckOutcome::Result::failed, {}, reply->errorString()});
            return;
        }
        // Only exactly 200 is accepted; a 304, for instance, fails with "the update feed answered
        // HTTP 304".
        if (status.toInt() != 200) {
            finish(kind, {UpdateCheckOutcome::Result::failed,
                          {},
                          QStringLiteral("the update feed answered HTTP %1").arg(status.toInt())});
            return;
        }
        const auto parsed = parseUpdateFeed(reply->readAll());
        if (const auto* reason = std::get_if<QString>(&parsed)) {
            qCCritical(Log::app, "update feed refused — %s", qUtf8Printable(*reason));
            finish(kind, {UpdateCheckOutcome::Result::failed, {}, *reason});
            return;
        }
        const auto& entry = std::get<UpdateFeedEntry>(parsed);
        // An equal or older feed version counts as up to date, e.g. feed 1.4 against running
        // 1.4.0.
        if (compareVersions(entry.version, m_currentVersion) <= 0) {
            finish(kind, {UpdateCheckOutcome::Result::upToDate});
            return;
        }
        const FoundUpdate update{entry.version, entry.downloadPage};
        // The delegate hears of a newer version on every check kind, while finish emits its signal
        // only for user-initiated checks.
        if (delegate()) {
            delegate()->didFindValidUpdate(update);
        }
        finish(kind, {UpdateCheckOutcome::Result::newer, update});
    });
}

void FeedUpdater::finish(UpdateCheckKind kind, const UpdateCheckOutcome& outcome)
{
    // The flag is cleared before the signal, so a listener of userCheckFinished can start another
    // check at once.
    setChecking(false);
    if (kind == UpdateCheckKind::userInitiated) {
        Q_EMIT userCheckFinished(outcome);
    }
}

} // namespace tallyhoop
