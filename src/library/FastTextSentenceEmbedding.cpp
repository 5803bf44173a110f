#include "library/FastTextSentenceEmbedding.h"

#include "support/Log.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <fasttext/fasttext.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tallyhoop {

namespace {

constexpr double kUnrelatedDistance = 2.0;
// Rounding noise: identical sentence vectors must read as distance 0, not as "a hair apart", because the checks
// treat exactly 0 differently from small positive distances.
constexpr double kDistanceNoise = 1e-6;

// The text's words as fastText sees them: word segments that hold a letter or a digit, in UTF-8.
std::vector<std::string> wordsOf(const QString& text)
{
    std::vector<std::string> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const QStringView segment = QStringView(text).mid(start, end - start);
        start = end;
        const bool hasWordCharacter =
            std::any_of(segment.begin(), segment.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (hasWordCharacter) {
            words.push_back(segment.toUtf8().toStdString());
        }
    }
    return words;
}

} // namespace

std::unique_ptr<FastTextSentenceEmbedding> FastTextSentenceEmbedding::load(const QString& path)
{
    if (!isReadableFile(path)) {
        return nullptr;
    }
    Read outcome = read(QFile::encodeName(path).toStdString());
    report(path, outcome);
    return std::move(outcome.model);
}

bool FastTextSentenceEmbedding::isReadableFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qCInfo(Log::deck, "Sentence embedding model not found at %s", qPrintable(path));
        return false;
    }
    // Only a regular file goes to fastText: a named pipe nobody writes keeps its reader waiting for ever, and a device
    // may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(QFile::encodeName(path).toStdString()), error)) {
        qCInfo(Log::deck, "Sentence embedding model at %s is not a regular file", qPrintable(path));
        return false;
    }
    if (!info.isReadable()) {
        qCInfo(Log::deck, "Sentence embedding model at %s cannot be read", qPrintable(path));
        return false;
    }
    return true;
}

FastTextSentenceEmbedding::Read FastTextSentenceEmbedding::read(const std::string& file) noexcept
{
    Read outcome;
    try {
        auto model = std::make_unique<fasttext::FastText>();
        model->loadModel(file);
        outcome.model.reset(new FastTextSentenceEmbedding(std::move(model)));
    } catch (const std::exception& error) {
        // fastText throws for a file that is not its model; a damaged one can also fail an allocation.
        outcome.failure = error.what();
    } catch (...) {
        outcome.failure = "unknown error";
    }
    return outcome;
}

void FastTextSentenceEmbedding::report(const QString& path, const Read& read)
{
    if (read.model) {
        qCInfo(Log::deck, "Sentence embedding model loaded from %s (%d dimensions)", qPrintable(path),
               read.model->dimension());
    } else {
        qCCritical(Log::deck, "Sentence embedding model at %s could not be loaded: %s", qPrintable(path),
                   read.failure.c_str());
    }
}

FastTextSentenceEmbedding::FastTextSentenceEmbedding(std::unique_ptr<fasttext::FastText> model)
    : m_model(std::move(model))
{}

FastTextSentenceEmbedding::~FastTextSentenceEmbedding() = default;

int FastTextSentenceEmbedding::dimension() const
{
    return m_model->getDimension();
}

double FastTextSentenceEmbedding::cosineDistance(const QString& a, const QString& b) const
{
    const int dim = m_model->getDimension();
    // Each sentence vector is the sum of its words' unit vectors; the mean's 1/n factor drops out of the cosine.
    const auto sentenceVector = [&](const QString& text) {
        std::vector<double> sum(dim, 0.0);
        fasttext::Vector word(dim);
        for (const std::string& token : wordsOf(text)) {
            m_model->getWordVector(word, token);
            const double norm = word.norm();
            if (norm > 0) {
                for (int i = 0; i < dim; ++i) {
                    sum[i] += word[i] / norm;
                }
            }
        }
        return sum;
    };
    const std::vector<double> u = sentenceVector(a);
    const std::vector<double> v = sentenceVector(b);
    double dot = 0;
    double uu = 0;
    double vv = 0;
    for (int i = 0; i < dim; ++i) {
        dot += u[i] * v[i];
        uu += u[i] * u[i];
        vv += v[i] * v[i];
    }
    if (uu <= 0 || vv <= 0) {
        return kUnrelatedDistance;
    }
    const double distance = 1.0 - dot / (std::sqrt(uu) * std::sqrt(vv));
    if (std::abs(distance) < kDistanceNoise) {
        return 0.0;
    }
    return std::clamp(distance, 0.0, kUnrelatedDistance);
}

} // namespace tallyhoop
