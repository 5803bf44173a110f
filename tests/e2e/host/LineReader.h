#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace tallyhoop::e2e {

// Reads text lines from a file descriptor (standard input) on the main thread's event loop, so every command runs
// between the game's own events and never races them.
class LineReader : public QObject
{
    Q_OBJECT

public:
    using LineHandler = std::function<void(const QString& line)>;
    using EndHandler = std::function<void()>;

    LineReader(int fd, LineHandler onLine, EndHandler onEnd, QObject* parent = nullptr);
    ~LineReader() override;

private:
    void readAvailable();

    int m_fd;
    LineHandler m_onLine;
    EndHandler m_onEnd;
    QByteArray m_buffer;
    QSocketNotifier* m_notifier;
};

} // namespace tallyhoop::e2e
