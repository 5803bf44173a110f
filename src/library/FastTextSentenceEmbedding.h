#pragma once

#include "library/SentenceEmbedding.h"

#include <QString>

#include <memory>
#include <string>

namespace fasttext {
class FastText;
}

namespace tallyhoop {

// A sentence embedding over a fastText model file. A sentence's vector is the mean of its words' unit-length vectors
// (words are Unicode word segments holding a letter or digit, so punctuation does not stick to them); fastText's
// subword n-grams give vectors to words the model never saw.
class FastTextSentenceEmbedding : public SentenceEmbedding
{
public:
    // The model at `path`, or none when the file is missing, not a fastText model, or cannot be read; the reason
    // goes to the "deck" log.
    static std::unique_ptr<FastTextSentenceEmbedding> load(const QString& path);

    // What reading a model file gave: the model, or fastText's reason there is none.
    struct Read
    {
        std::unique_ptr<FastTextSentenceEmbedding> model;
        std::string failure;
    };
    // load() in its steps, for a caller that must not wait for the file to be read. Whether there is a regular file to
    // read (not found, or a pipe, a device or a folder: none, and the reason is logged), then the reading, which
    // touches nothing but the file and memory of its own (no Qt, no log, no exception) and so may outlive the
    // process's shared state, then report(), which logs what the reading gave. `file` is the path in the file
    // system's encoding.
    static bool isReadableFile(const QString& path);
    static Read read(const std::string& file) noexcept;
    static void report(const QString& path, const Read& read);

    ~FastTextSentenceEmbedding() override;

    // 2 (the farthest apart) when either text has no word with a vector.
    double cosineDistance(const QString& a, const QString& b) const override;

    int dimension() const;

private:
    explicit FastTextSentenceEmbedding(std::unique_ptr<fasttext::FastText> model);

    std::unique_ptr<fasttext::FastText> m_model;
};

} // namespace tallyhoop
