/*
 * Turns a file into text chosen by its lower-cased extension: extractText sends PDFs to readPDF,
 * plain text and RTF to readPlainText, and picture files to readImage, and each of these fills one
 * Extraction with text, page count, source and notes. A PDF's text layer is used when it holds
 * enough characters; otherwise its first pages are rendered one at a time and passed to a
 * TextRecognizer made on demand, whose lines joinRecognizedLines orders into rows. Failures leave
 * as ExtractionError values built by the three factory functions below, each carrying the message
 * the teacher sees.
 */
#include "import/DocumentTextExtractor.h"

#include "import/RichTextReader.h"
#include "library/DeckImageStore.h"
#include "library/FileError.h"
#include "library/FileOps.h"
#include "model/TextRules.h"

#include <QFileInfo>
#include <QImage>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace tallyhoop::DocumentTextExtractor {

namespace {

// Lines whose y lies less than this from the y of a row's first line join that row in
// joinRecognizedLines.
constexpr double kSameRow = 0.01;
// Pages are rendered at twice their size in points.
constexpr double kRenderScale = 2.0;
// 72 points per inch times kRenderScale; the resolution handed to the recognizer with each
// rendered PDF page.
constexpr int kRenderDotsPerInch = 144;
// A page's bitmap is held to this many pixels (a US Letter page is about 1.9 million); a page declaring an absurd
// size is rendered smaller instead of allocating gigabytes.
constexpr double kMaxRenderPixels = 64.0 * 1024 * 1024;

// Both notes are attached to every result that went through text recognition, from a PDF or from a
// photo.
const QString kImageNote = QStringLiteral("Text was read from an image, so check it against the original.");
const QString kHandwritingNote = QStringLiteral("Printed text reads reliably. Handwriting usually doesn't.");

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString recognizePage(TextRecognizer& recognizer, const QImage& image, int dotsPerInch)
{
    return joinRecognizedLines(recognizer.recognizeLines(image, dotsPerInch));
}

// For RTF the raw bytes go through RichTextReader, and a document it rejects counts as unreadable;
// any other source is read as UTF-8 text. A FileError from either read becomes the same unreadable
// error, which names only the file and not its folder.
Extraction readPlainText(const QString& path, Extraction::Source source)
{
    Extraction extraction;
    extraction.source = source;
    try {
        if (source == Extraction::Source::richText) {
            const std::optional<QString> text = RichTextReader::plainText(FileOps::readAll(path));
            if (!text) {
                throw ExtractionError::unreadable(fileName(path));
            }
            extraction.text = *text;
        } else {
            extraction.text = FileOps::readUtf8Text(path);
        }
    } catch (const FileError&) {
        throw ExtractionError::unreadable(fileName(path));
    }
    return extraction;
}

QImage renderPage(const Poppler::Page& page)
{
    // The bitmap size is the page size in points times the scale, floored. US Letter, 612 × 792
    // points, gives 1224 × 1584 pixels at scale 2, well under the cap. A 14400-point square page
    // would need about 829 million pixels, so the scale is multiplied by the square root of the
    // cap's ratio to that, about 0.284, leaving roughly 8192 pixels a side.
    const QSizeF points = page.pageSizeF();
    double scale = kRenderScale;
    const double pixels = points.width() * scale * points.height() * scale;
    if (pixels > kMaxRenderPixels) {
        scale *= std::sqrt(kMaxRenderPixels / pixels);
    }
    const double width = std::floor(points.width() * scale);
    const double height = std::floor(points.height() * scale);
    // Also catches NaN sizes, for which every comparison is false, and pages of zero size; the
    // caller skips the null image.
    if (!(width > 0) || !(height > 0)) {
        return {};
    }
    // The resolution comes from the possibly reduced scale, so the rendered area matches the
    // computed width and height.
    const double dpi = 72.0 * scale;
    return page.renderToImage(dpi, dpi, 0, 0, static_cast<int>(width), static_cast<int>(height));
}

Extraction readPDF(const QString& path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A document that fails to load or is password-locked is reported as unreadable.
    if (!document || document->isLocked()) {
        throw ExtractionError::unreadable(fileName(path));
    }
    // Pages are rendered onto white, with smoothed shapes and text, for the recognizer.
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const int pageCount = document->numPages();

    QString layer;
    for (int i = 0; i < pageCount; ++i) {
        if (const std::unique_ptr<Poppler::Page> page = document->page(i)) {
            // A null rectangle asks Poppler for the whole page's text; pages the document can't
            // produce are skipped.
            layer += page->text(QRectF()) + QLatin1Char('\n');
        }
    }
    layer = trimmedText(layer);
    Extraction extraction;
    extraction.source = Extraction::Source::pdf;
    // The layer is measured in user-perceived characters after trimming, so a layer of fewer than
    // 40 of them, such as a few stray marks, falls through to recognition.
    if (graphemeCount(layer) >= kMinTextLayerLength) {
        extraction.text = layer;
        extraction.pageCount = pageCount;
        return extraction;
    }

    // Only the first kMaxRecognizedPages pages are rendered; a 35-page scan reads 20 pages and
    // adds a note naming both numbers.
    const int limit = std::min(pageCount, kMaxRecognizedPages);
    if (pageCount > kMaxRecognizedPages) {
        extraction.notes.append(
            QStringLiteral("This PDF has %1 pages; the first %2 were read.").arg(pageCount).arg(kMaxRecognizedPages));
    }
    QString recognized;
    std::optional<TextRecognizer> recognizer;
    // One page at a time: only one page bitmap is alive at once.
    for (int i = 0; i < limit; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page) {
            continue;
        }
        const QImage image = renderPage(*page);
        if (image.isNull()) {
            continue;
        }
        // The recognizer is made only once a page has actually rendered, so a PDF none of whose
        // pages render never creates one.
        if (!recognizer) {
            recognizer.emplace();
        }
        recognized += recognizePage(*recognizer, image, kRenderDotsPerInch) + QLatin1Char('\n');
    }
    extraction.text = trimmedText(recognized);
    // Pages that were skipped or recognized as empty contribute only line feeds, which trimming
    // removes; no text at all is an error, not an empty result.
    if (extraction.text.isEmpty()) {
        throw ExtractionError::noTextFound();
    }
    // The page count reported is the number of pages attempted, including any that were skipped.
    extraction.pageCount = limit;
    extraction.usedRecognition = true;
    extraction.notes.append(kImageNote);
    extraction.notes.append(kHandwritingNote);
    return extraction;
}

Extraction readImage(const QString& path)
{
    // The image store loads from the absolute path; a file it can't decode is unreadable.
    const std::optional<QImage> image = DeckImageStore::loadImage(QFileInfo(path).absoluteFilePath());
    if (!image) {
        throw ExtractionError::unreadable(fileName(path));
    }
    TextRecognizer recognizer;
    Extraction extraction;
    extraction.source = Extraction::Source::photo;
    // The photo is recognized as a single page, with 0 passed where PDF pages pass their render
    // resolution.
    extraction.text = recognizePage(recognizer, *image, 0);
    if (isBlankText(extraction.text)) {
        throw ExtractionError::noTextFound();
    }
    extraction.usedRecognition = true;
    extraction.notes = {kImageNote, kHandwritingNote};
    return extraction;
}

} // namespace

QString Extraction::sourceDescription() const
{
    // Any recognized result with one page reads as "from an image", a one-page scanned PDF
    // included. Otherwise plain and rich text have fixed phrases, and PDF and photo fall through
    // to the PDF phrasing, pluralized by pageCount: 3 gives "3 PDF pages", 1 gives "1 PDF page".
    if (usedRecognition) {
        return pageCount == 1 ? QStringLiteral("text recognized from an image")
                              : QStringLiteral("text recognized from %1 scanned pages").arg(pageCount);
    }
    switch (source) {
    case Source::plainText:
        return QStringLiteral("text from a text file");
    case Source::richText:
        return QStringLiteral("text from a rich-text file");
    case Source::pdf:
    case Source::photo:
        break;
    }
    return QStringLiteral("text from %1 PDF page%2").arg(pageCount).arg(pageCount == 1 ? "" : "s");
}

ExtractionError::ExtractionError(Kind kind, QString message) : UserFacingError(std::move(message)), m_kind(kind)
{}

ExtractionError ExtractionError::unsupportedType(const QString& extension)
{
    return ExtractionError(Kind::unsupportedType, QStringLiteral("Tallyhoop can't read “.") + extension +
                                                      QStringLiteral("” files. Try a PDF, a photo, or plain text."));
}

ExtractionError ExtractionError::unreadable(const QString& fileName)
{
    return ExtractionError(Kind::unreadable, QStringLiteral("Couldn't open “") + fileName + QStringLiteral("”."));
}

ExtractionError ExtractionError::noTextFound()
{
    return ExtractionError(Kind::noTextFound, QStringLiteral("No readable text was found. If this is a photo, a "
                                                             "straight-on shot in good light usually works better."));
}

const QSet<QString>& supportedExtensions()
{
    // Built once, on the first call, from the plain-text list, the PDF and RTF extensions and the
    // image store's own set; later calls return the same object.
    static const QSet<QString> extensions = [] {
        QSet<QString> set(kPlainTextExtensions.begin(), kPlainTextExtensions.end());
        set.insert(kPDFExtension);
        set.insert(kRichTextExtension);
        set.unite(DeckImageStore::supportedExtensions());
        return set;
    }();
    return extensions;
}

Extraction extractText(const QString& path)
{
    // Only the last suffix counts and case is folded, so "Notes.TXT" is plain text and
    // "deck.tar.pdf" a PDF; an extension matching none of the checks, an empty one included, ends
    // in unsupportedType.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == kPDFExtension) {
        return readPDF(path);
    }
    if (kPlainTextExtensions.contains(extension)) {
        return readPlainText(path, Extraction::Source::plainText);
    }
    if (extension == kRichTextExtension) {
        return readPlainText(path, Extraction::Source::richText);
    }
    if (DeckImageStore::supportedExtensions().contains(extension)) {
        return readImage(path);
    }
    throw ExtractionError::unsupportedType(extension);
}

QString joinRecognizedLines(QList<Line> lines)
{
    // An empty list gives an empty string.
    if (lines.isEmpty()) {
        return {};
    }
    // A strict weak order (higher first, then left to right); rows are formed afterwards by the anchor rule, since
    // "within 0.01 of each other" is not transitive and cannot be a sort order itself.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.y != b.y) {
            return a.y > b.y;
        }
        return a.x < b.x;
    });
    QStringList rows;
    qsizetype start = 0;
    while (start < lines.size()) {
        // Each row is anchored at its first, highest line and takes the following lines only while
        // they stay within kSameRow of that anchor. Lines at y 0.505 ("a", x 0.1), 0.50 ("b", x
        // 0.6) and 0.30 ("c") give rows "a  b" and "c". A drifting chain at 0.50, 0.492, 0.484
        // splits before 0.484, which lies 0.016 from the anchor though only 0.008 from its
        // neighbour.
        const double anchor = lines[start].y;
        qsizetype end = start + 1;
        while (end < lines.size() && std::abs(lines[end].y - anchor) < kSameRow) {
            ++end;
        }
        QList<Line> row = lines.mid(start, end - start);
        // Within a row the order is by x alone; the stable sort keeps lines of equal x in their
        // height order.
        std::stable_sort(row.begin(), row.end(), [](const Line& a, const Line& b) { return a.x < b.x; });
        QStringList texts;
        for (const Line& line : std::as_const(row)) {
            texts.append(line.text);
        }
        rows.append(texts.join(QStringLiteral("  ")));
        start = end;
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace tallyhoop::DocumentTextExtractor
