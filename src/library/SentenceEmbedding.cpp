#include "library/SentenceEmbedding.h"

#include "library/FastTextSentenceEmbedding.h"
#include "support/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <string>

namespace tallyhoop {

namespace {

// Identifies one model file on disk: a changed setting or a replaced file loads afresh.
struct ModelFileKey
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    friend bool operator==(const ModelFileKey&, const ModelFileKey&) = default;
};

struct LoadedModel
{
    std::mutex mutex;
    std::condition_variable loadEnded;
    bool loading = false;  // a call is reading a model file, without the mutex
    bool quitting = false; // the quit has begun: nothing loads, nothing logs, no settings are read
    std::optional<ModelFileKey> key;
    std::shared_ptr<const SentenceEmbedding> embedding; // none when the file at `key` did not load
};

// Never destroyed: a load still reading its file at quit comes back to it while the process's statics go.
LoadedModel& loadedModel()
{
    static LoadedModel* const model = new LoadedModel;
    return *model;
}

} // namespace

std::shared_ptr<const SentenceEmbedding> SentenceEmbedding::english(const Settings& settings)
{
    return english(settings, {});
}

std::shared_ptr<const SentenceEmbedding> SentenceEmbedding::english(const Settings& settings,
                                                                    const std::function<void()>& reading)
{
    LoadedModel& loaded = loadedModel();
    std::unique_lock lock(loaded.mutex);
    // One load at a time, so overlapping first calls read a large model once.
    loaded.loadEnded.wait(lock, [&loaded] { return !loaded.loading || loaded.quitting; });
    // The settings are read under the lock the quit takes as it begins, so none is read once they may be gone.
    if (loaded.quitting) {
        return nullptr;
    }
    const QString path = settings.read(setting::lintEmbeddingModelPath);
    if (path.isEmpty()) {
        return nullptr;
    }
    const QFileInfo info(path);
    const ModelFileKey key{info.absoluteFilePath(), info.exists() ? info.size() : -1, info.lastModified()};
    if (loaded.key == key) {
        return loaded.embedding;
    }
    loaded.key = key;
    loaded.embedding = nullptr;
    if (!FastTextSentenceEmbedding::isReadableFile(key.path)) {
        return nullptr;
    }

    // The reading, which can take long, runs without the lock, so the quit never waits for it. It touches nothing the
    // process frees as it ends: every Qt call and every log line is made under the lock, before the quit has begun.
    const std::string file = QFile::encodeName(key.path).toStdString();
    loaded.loading = true;
    lock.unlock();
    if (reading) {
        reading();
    }
    FastTextSentenceEmbedding::Read read = FastTextSentenceEmbedding::read(file);
    lock.lock();
    loaded.loading = false;
    loaded.loadEnded.notify_all();
    if (loaded.quitting) {
        // Forgotten, so a process that goes on after its quit reads the file afresh.
        loaded.key.reset();
        return nullptr;
    }
    FastTextSentenceEmbedding::report(key.path, read);
    loaded.embedding = std::move(read.model);
    return loaded.embedding;
}

void SentenceEmbedding::stopLoadingForQuit()
{
    LoadedModel& loaded = loadedModel();
    {
        const std::lock_guard lock(loaded.mutex);
        loaded.quitting = true;
    }
    loaded.loadEnded.notify_all();
}

void SentenceEmbedding::resumeLoadingAfterQuit()
{
    LoadedModel& loaded = loadedModel();
    const std::lock_guard lock(loaded.mutex);
    loaded.quitting = false;
}

} // namespace tallyhoop
