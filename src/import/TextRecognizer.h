#pragma once

#include "support/UserFacingError.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace tallyhoop {

// One recognized line: `y` is the vertical middle of its box and `x` its left edge, both 0 … 1 of the image with
// the origin at the bottom left.
struct RecognizedLine
{
    double y = 0;
    double x = 0;
    QString text;
};

// The recognizer's own failure, with its text.
class TextRecognitionError : public UserFacingError
{
public:
    explicit TextRecognitionError(QString message) : UserFacingError(std::move(message)) {}
};

// Text recognition of printed English with Tesseract's LSTM engine and automatic page segmentation. One recognizer
// serves one extraction on one thread; images are recognized one after another. Not thread-safe.
class TextRecognizer
{
public:
    // Throws TextRecognitionError when the engine or its English data can't be loaded.
    TextRecognizer();
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // The lines found, in the engine's order. `dotsPerInch` of 0 lets the engine guess. Throws
    // TextRecognitionError.
    QList<RecognizedLine> recognizeLines(const QImage& image, int dotsPerInch = 0);

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

} // namespace tallyhoop
