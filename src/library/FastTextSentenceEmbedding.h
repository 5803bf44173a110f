#pragma once

#include "library/SentenceEmbedding.h"

#include <QString>

#include <memory>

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

    ~FastTextSentenceEmbedding() override;

    // 2 (the farthest apart) when either text has no word with a vector.
    double cosineDistance(const QString& a, const QString& b) const override;

    int dimension() const;

private:
    explicit FastTextSentenceEmbedding(std::unique_ptr<fasttext::FastText> model);

    std::unique_ptr<fasttext::FastText> m_model;
};

} // namespace tallyhoop
