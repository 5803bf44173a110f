#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// Documents and photos made for the extraction and printing tests.

// A white picture with the lines in large, clean black type, as a camera would see a printed page.
QImage textPicture(const QStringList& lines, int width = 1600, int height = 1200);

// A PDF whose pages carry a real text layer: each entry is one page's lines.
void writeTextLayerPdf(const QString& path, const QList<QStringList>& pages);

// A PDF whose pages are only pictures (a scan): no text layer at all.
void writeScannedPdf(const QString& path, const QList<QImage>& pages);

struct PdfContents
{
    int pageCount = -1; // -1 when the file is not a readable PDF
    QStringList pageTexts;
};

// The text poppler reads from each page; with an area (in points from the page's top-left corner), only the text
// inside it.
PdfContents readPdf(const QByteArray& data, const QRectF& area = QRectF());

} // namespace tallyhoop::test
