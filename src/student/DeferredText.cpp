/*
 * Copies of a DeferredText share one Shared block through the shared_ptr. text() runs the writer
 * at most once under call_once and stores the result in that block. Every later or concurrent
 * reader returns the stored text, and a text given at construction skips the writer.
 */
#include "student/DeferredText.h"

#include <mutex>

namespace tallyhoop {

struct DeferredText::Shared
{
    std::once_flag once;
    std::function<QString()> write;
    QString text;
};

DeferredText::DeferredText() : DeferredText(QString())
{}

DeferredText::DeferredText(QString text) : m_shared(std::make_shared<Shared>())
{
    m_shared->text = std::move(text);
}

DeferredText::DeferredText(std::function<QString()> write) : m_shared(std::make_shared<Shared>())
{
    m_shared->write = std::move(write);
}

QString DeferredText::text() const
{
    Shared& shared = *m_shared;
    std::call_once(shared.once, [&shared] {
        if (shared.write) {
            shared.text = shared.write();
            shared.write = nullptr; // the copies it held go now, not with the last reader
        }
    });
    return shared.text;
}

} // namespace tallyhoop
