#include "library/SentenceEmbedding.h"

#include "library/FastTextSentenceEmbedding.h"
#include "support/Settings.h"

#include <QDateTime>
#include <QFileInfo>

#include <mutex>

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
    std::optional<ModelFileKey> key;
    std::shared_ptr<const SentenceEmbedding> embedding; // none when the file at `key` did not load
};

// Never destroyed: a similarity pass abandoned at quit may still be loading a model while the process's statics go.
LoadedModel& loadedModel()
{
    static LoadedModel* const model = new LoadedModel;
    return *model;
}

} // namespace

std::shared_ptr<const SentenceEmbedding> SentenceEmbedding::english(const Settings& settings)
{
    const QString path = settings.read(setting::lintEmbeddingModelPath);
    if (path.isEmpty()) {
        return nullptr;
    }
    const QFileInfo info(path);
    const ModelFileKey key{info.absoluteFilePath(), info.exists() ? info.size() : -1, info.lastModified()};

    LoadedModel& loaded = loadedModel();
    // Held while loading, so overlapping first calls read a large model once.
    const std::lock_guard lock(loaded.mutex);
    if (loaded.key != key) {
        loaded.embedding = FastTextSentenceEmbedding::load(key.path);
        loaded.key = key;
    }
    return loaded.embedding;
}

} // namespace tallyhoop
