/*
 * Turns read-ready events on a file descriptor into trimmed text lines. The notifier calls
 * readAvailable, which reads one chunk per event, appends it to a byte buffer and passes each
 * complete, non-blank line to the line handler. At end of input or on a read error, it disables
 * the notifier, flushes any unterminated last line and then calls the end handler.
 */
#include "LineReader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace tallyhoop::e2e {

namespace {

constexpr qsizetype kReadChunk = 4096;

} // namespace

LineReader::LineReader(int fd, LineHandler onLine, EndHandler onEnd, QObject* parent)
    : QObject(parent), m_fd(fd), m_onLine(std::move(onLine)), m_onEnd(std::move(onEnd)),
      m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
}

LineReader::~LineReader() = default;

void LineReader::readAvailable()
{
    char chunk[kReadChunk];
    const ssize_t count = ::read(m_fd, chunk, sizeof chunk);
    // An interrupted or would-block read is not the end of input, so it waits for the next
    // notification.
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (count <= 0) {
        m_notifier->setEnabled(false);
        if (!m_buffer.trimmed().isEmpty()) {
            m_onLine(QString::fromUtf8(m_buffer).trimmed());
        }
        m_buffer.clear();
        m_onEnd();
        return;
    }
    m_buffer.append(chunk, count);
    qsizetype newline = 0;
    // For example, the buffer "a\r\nb" passes on "a", since trimming drops the "\r", and keeps "b"
    // until its newline or end of input arrives.
    while ((newline = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(newline)).trimmed();
        m_buffer.remove(0, newline + 1);
        if (!line.isEmpty()) {
            m_onLine(line);
        }
    }
}

} // namespace tallyhoop::e2e
