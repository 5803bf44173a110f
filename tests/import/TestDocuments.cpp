/*
 * Builds test inputs with QPainter: pictures of black text on white, PDFs whose pages carry drawn
 * text, and PDFs whose pages are only images. It also reads PDFs back through poppler. Both PDF
 * writers share one page setup, US Letter with no margins at 72 dots per inch, so painter
 * coordinates are PDF points.
 */
#include "TestDocuments.h"

#include <QPainter>
#include <QPdfWriter>

#include <poppler/qt6/poppler-qt6.h>

namespace tallyhoop::test {

namespace {

void setUpWriter(QPdfWriter& writer)
{
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dpi a Letter page is 612 × 792 units, which the 612-wide images and 72-point offsets
    // below rely on.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

} // namespace

QImage textPicture(const QStringList& lines, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Baselines start at 100 and step 80 pixels for 44-pixel type, so the five quiz lines end at y
    // 420, well inside the default height of 1200.
    int y = 100;
    for (const QString& line : lines) {
        painter.drawText(QPoint(80, y), line);
        y += 80;
    }
    return image;
}

void writeTextLayerPdf(const QString& path, const QList<QStringList>& pages)
{
    QPdfWriter writer(path);
    setUpWriter(writer);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            writer.newPage();
        }
        // One-inch top and left offsets with 20 points between 12-point baselines. No new page is
        // started for the first entry because the writer already has one open.
        int y = 72;
        for (const QString& line : pages[p]) {
            painter.drawText(QPoint(72, y), line);
            y += 20;
        }
    }
}

void writeScannedPdf(const QString& path, const QList<QImage>& pages)
{
    QPdfWriter writer(path);
    setUpWriter(writer);
    QPainter painter(&writer);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            writer.newPage();
        }
        // Each picture is scaled to the full 612-point width, keeping its aspect ratio: a
        // 1600×1200 image becomes 612×459 points.
        painter.drawImage(QRectF(0, 0, 612, 612.0 * pages[p].height() / pages[p].width()), pages[p]);
    }
}

PdfContents readPdf(const QByteArray& data, const QRectF& area)
{
    PdfContents contents;
    // A null document leaves pageCount at -1 and pageTexts empty, which is how callers tell
    // unreadable bytes from an empty PDF.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document) {
        return contents;
    }
    contents.pageCount = document->numPages();
    for (int i = 0; i < contents.pageCount; ++i) {
        contents.pageTexts.append(document->page(i)->text(area));
    }
    return contents;
}

} // namespace tallyhoop::test
