#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace tallyhoop::fuzz {

// The readers of files take a path: each input is written to a file of this process's own in the temporary folder,
// read from there, and removed when the reader is done.
class InputFile
{
public:
    InputFile(const char* name, const std::uint8_t* data, std::size_t size)
        : m_path(QDir::temp().filePath(
              QStringLiteral("tallyhoop-fuzz-%1-%2")
                  .arg(QString::number(QCoreApplication::applicationPid()), QString::fromLatin1(name))))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            std::abort(); // the harness itself failed: no input was tried
        }
    }
    ~InputFile() { QFile::remove(m_path); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace tallyhoop::fuzz
