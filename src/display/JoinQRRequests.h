#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

namespace tallyhoop {

// The join QR codes a view asked for, newest first: every request takes the next generation number, and a rendering
// is delivered only while no later request exists. Renderings cannot be stopped once started, and one for an older
// address can finish after the current one; delivering it would put a dead room or a wrong PIN on the projector.
// Main thread only; deliveries come on the main thread.
class JoinQRRequests : public QObject
{
public:
    using Delivery = std::function<void(std::optional<QImage>)>;

    using QObject::QObject;

    // Watches `rendering`; `deliver` gets its image (none when it gave none) unless a later request came first.
    void request(QFuture<std::optional<QImage>> rendering, Delivery deliver);
    // Makes every rendering still running stale, without asking for a new one.
    void dropPending() { ++m_generation; }
    quint64 generation() const { return m_generation; }

private:
    quint64 m_generation = 0;
};

} // namespace tallyhoop
