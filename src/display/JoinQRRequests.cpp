#include "display/JoinQRRequests.h"

#include <QFutureWatcher>

namespace tallyhoop {

void JoinQRRequests::request(QFuture<std::optional<QImage>> rendering, Delivery deliver)
{
    const quint64 generation = ++m_generation;
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, deliver = std::move(deliver)] {
        const QFuture<std::optional<QImage>> done = watcher->future();
        watcher->deleteLater();
        if (generation != m_generation) {
            return;
        }
        // A rendering that ended without a result (its pool shut down) counts as no image.
        deliver(done.resultCount() > 0 ? done.result() : std::nullopt);
    });
    watcher->setFuture(std::move(rendering));
}

} // namespace tallyhoop
