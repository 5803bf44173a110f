#pragma once

#include "import/TextRecognizer.h"
#include "support/UserFacingError.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tallyhoop {

// Reads the text out of a document or photo for the question parser: plain text and Markdown, rich text, a PDF's
// text layer, or text recognition of scanned pages and photos. Stateless; runs on the caller's thread, which must
// not be the main thread when recognition may be needed (it takes seconds a page).
namespace DocumentTextExtractor {

// Scanned PDFs: pages past this many are not read (and the teacher is told).
inline constexpr int kMaxRecognizedPages = 20;
// A text layer with fewer user-perceived characters than this is taken for a scan.
inline constexpr qsizetype kMinTextLayerLength = 40;

inline const QString kPDFExtension = QStringLiteral("pdf");
inline const QString kRichTextExtension = QStringLiteral("rtf");
// Plain text and Markdown, read alike.
inline const QStringList kPlainTextExtensions{QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("md")};

using Line = RecognizedLine;

struct Extraction
{
    enum class Source
    {
        pdf,
        plainText,
        richText,
        photo
    };

    QString text;
    int pageCount = 1;
    bool usedRecognition = false;
    QStringList notes;
    Source source = Source::plainText;

    // "text from 3 PDF pages", "text recognized from an image", "text recognized from 4 scanned pages", "text from a
    // text file", "text from a rich-text file".
    QString sourceDescription() const;
};

class ExtractionError : public UserFacingError
{
public:
    enum class Kind
    {
        unsupportedType,
        unreadable,
        noTextFound
    };

    static ExtractionError unsupportedType(const QString& extension);
    static ExtractionError unreadable(const QString& fileName);
    static ExtractionError noTextFound();

    Kind kind() const { return m_kind; }

private:
    ExtractionError(Kind kind, QString message);

    Kind m_kind;
};

// "pdf", "txt", "text", "md", "rtf" and the image store's picture extensions.
const QSet<QString>& supportedExtensions();

// Chooses the road by the lower-cased extension. Throws ExtractionError or TextRecognitionError.
Extraction extractText(const QString& path);

// Recognized lines as text: rows of lines whose middles lie within 0.01 of the row's first (highest) line, top to
// bottom, each row left to right with two blanks between lines; rows joined with line feeds.
QString joinRecognizedLines(QList<Line> lines);

} // namespace DocumentTextExtractor

} // namespace tallyhoop
