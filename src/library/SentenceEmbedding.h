#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tallyhoop {

class Settings;

// What the similarity checks need of a sentence-embedding model: how far apart two texts are in meaning.
// Implementations must be safe to call from several threads at once (the editor runs the checks on a worker thread).
class SentenceEmbedding
{
public:
    virtual ~SentenceEmbedding() = default;

    // The cosine distance between the two texts' sentence vectors: 0 for the same meaning, growing up to 2 as they
    // drift apart.
    virtual double cosineDistance(const QString& a, const QString& b) const = 0;

    // The English sentence embedding configured in `settings`, or none when no model is set or the file does not load
    // (the similarity checks then report nothing). A loaded model is kept for the process and shared while its path
    // and file stay the same, so only the first call pays for reading it; that call can take long for a large model,
    // so make it off the GUI thread.
    // Once the quit has begun it loads nothing and reads no settings, and gives none.
    static std::shared_ptr<const SentenceEmbedding> english(const Settings& settings);
    // english() that calls `reading`, on the calling thread and without the loader's lock, as it starts to read a
    // model file: a caller may hold the load there, as a slow file would.
    static std::shared_ptr<const SentenceEmbedding> english(const Settings& settings,
                                                            const std::function<void()>& reading);

    // At quit, before the settings and the log go: no call loads a model from now on, and a load already reading its
    // file, which may outlast the process's shared state, drops what it read without a word. Returns at once: a
    // large model takes long to read, while the single-instance socket is still held.
    static void stopLoadingForQuit();
    // For a process that goes on after its quit (tests): models load again.
    static void resumeLoadingAfterQuit();
};

} // namespace tallyhoop
