#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace tallyhoop {

// A text that is written the first time someone reads it, and kept from then on. Copies share the one result, and
// readers on any thread may ask at once: one of them writes it while the others wait for it.
//
// For a document that is replaced far more often than it is read: the leaderboard changes with every answer of a
// class, and writing it whole each time on the main thread held up the answers queued there, while most of those
// texts were never asked for. The writer must hold copies of everything it reads, as it runs later and elsewhere.
class DeferredText
{
public:
    DeferredText();
    // Implicit, like the conversion back below: a text already written stands for itself.
    DeferredText(QString text);
    explicit DeferredText(std::function<QString()> write);

    QString text() const;
    operator QString() const { return text(); }
    std::string toStdString() const { return text().toStdString(); }

    friend bool operator==(const DeferredText& a, const DeferredText& b) { return a.text() == b.text(); }
    friend bool operator==(const DeferredText& a, const QString& b) { return a.text() == b; }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace tallyhoop
