/*
 * Wraps one Tesseract engine, set up once in the constructor and reused for each image.
 * recognizeLines loads a greyscale copy, runs recognition and reads every text line with its box.
 * It then clears the engine before returning, so the next image starts fresh.
 */
#include "import/TextRecognizer.h"

#include "model/TextRules.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace tallyhoop {

namespace {

const char* const kLanguage = "eng";

} // namespace

TextRecognizer::TextRecognizer() : m_api(std::make_unique<tesseract::TessBaseAPI>())
{
    // A null data path leaves finding the English data to the engine's default lookup; any
    // non-zero result means it couldn't start.
    if (m_api->Init(nullptr, kLanguage, tesseract::OEM_LSTM_ONLY) != 0) {
        throw TextRecognitionError(QStringLiteral("Text recognition couldn't start: its English language data "
                                                  "could not be loaded."));
    }
    // The engine writes its progress chatter to stderr unless told otherwise.
    m_api->SetVariable("debug_file", "/dev/null");
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
}

TextRecognizer::~TextRecognizer()
{
    // Shuts the engine down before the unique_ptr deletes it.
    m_api->End();
}

QList<RecognizedLine> TextRecognizer::recognizeLines(const QImage& image, int dotsPerInch)
{
    // Eight-bit greyscale gives one byte per pixel, matching the 1 passed to SetImage;
    // bytesPerLine covers padded scanlines.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // A null or empty image gives no lines rather than an error.
    if (grey.isNull() || grey.width() <= 0 || grey.height() <= 0) {
        return {};
    }
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    if (dotsPerInch > 0) {
        m_api->SetSourceResolution(dotsPerInch);
    }
    if (m_api->Recognize(nullptr) != 0) {
        // Clearing before throwing leaves the engine ready for the next image.
        m_api->Clear();
        throw TextRecognitionError(QStringLiteral("Text recognition failed on this image."));
    }
    QList<RecognizedLine> lines;
    // Example: a box from top 100 to bottom 140 on a 400-pixel-high image has its middle at 120,
    // so y is 1 − 0.3 = 0.7. A left edge of 50 on a 500-pixel-wide image gives x = 0.1.
    const double width = grey.width();
    const double height = grey.height();
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (it) {
        do {
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            // A line without text or a box is skipped; continue still reaches Next in the loop
            // condition.
            if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) {
                continue;
            }
            const QString line = trimmedText(QString::fromUtf8(text.get()));
            if (line.isEmpty()) {
                continue;
            }
            // The engine's boxes have their origin at the top left; lines are given bottom-up like the page.
            lines.append({1.0 - ((top + bottom) / 2.0) / height, left / width, line});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
    return lines;
}

} // namespace tallyhoop
