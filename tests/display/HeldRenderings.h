#pragma once

#include "display/JoinAddress.h"
#include "student/JoinCodes.h"

#include <QCoreApplication>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <vector>

namespace tallyhoop::test {

// A QR renderer whose renderings finish only when the test says so, in any order: the real renderer runs on a pool
// and its order of completion is not the order of the requests.
class HeldRenderings
{
public:
    QRRenderer renderer()
    {
        return [this](const QString& text, const QColor& dark, const QColor& light, double size) {
            auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
            promise->start();
            m_held.push_back({text, dark, light, size, promise});
            return promise->future();
        };
    }

    qsizetype count() const { return qsizetype(m_held.size()); }
    QString text(qsizetype index) const { return m_held.at(size_t(index)).text; }
    double size(qsizetype index) const { return m_held.at(size_t(index)).size; }
    QColor dark(qsizetype index) const { return m_held.at(size_t(index)).dark; }

    // Finishes a rendering with the real code of its text (or with none) and lets its delivery run.
    void finish(qsizetype index, bool withImage = true)
    {
        Held& held = m_held.at(size_t(index));
        held.promise->addResult(withImage ? renderQRImage(held.text, held.dark, held.light, held.size)
                                          : std::optional<QImage>());
        held.promise->finish();
        // The watcher's notice is a queued event on the main thread.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The image the real renderer gives for a rendering's text.
    std::optional<QImage> imageOf(qsizetype index) const
    {
        const Held& held = m_held.at(size_t(index));
        return renderQRImage(held.text, held.dark, held.light, held.size);
    }

private:
    struct Held
    {
        QString text;
        QColor dark;
        QColor light;
        double size;
        std::shared_ptr<QPromise<std::optional<QImage>>> promise;
    };

    std::vector<Held> m_held;
};

} // namespace tallyhoop::test
