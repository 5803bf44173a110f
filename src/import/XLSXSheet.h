#pragma once

#include "support/UserFacingError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>

namespace tallyhoop {

// Reads the first worksheet of an .xlsx file as rows of cell texts. The XML is read by plain substring search, which
// is enough for machine-written sheets: rows, cells, cell references, shared strings, inline strings and plain
// values, and only the seven fixed entities. Stateless.
namespace XLSXSheet {

// Columns past the format's own last column (XFD) are ignored.
inline constexpr qint64 kColumnLimit = 16384;

// One worksheet row, kept sparse so a cell far to the right costs nothing; a cell the file doesn't give reads as
// empty.
struct Row
{
    std::map<qint64, QString> cells; // column (A is 0) → value

    QString cell(std::optional<qint64> column) const;
    // The right-most column + 1; 0 for a row without cells.
    qint64 width() const { return cells.empty() ? 0 : cells.rbegin()->first + 1; }
    // Every column up to the right-most, absent cells as empty texts.
    QStringList dense() const;
};

class SheetError : public UserFacingError
{
public:
    static SheetError noWorksheet();

private:
    using UserFacingError::UserFacingError;
};

// The rows of the first worksheet by entry name. Throws FileError, ZipArchiveReader::ZipError or SheetError.
QList<Row> readRows(const QString& path);
// The same from the file's bytes.
QList<Row> readRowsFromBytes(QByteArray bytes);

// The parts, on XML text.
QStringList parseSharedStrings(QStringView xml);
QList<Row> parseWorksheet(QStringView xml, const QStringList& sharedStrings);

// Inner texts of the elements named `tag` (self-closing ones give an empty text when `includeSelfClosing`).
QList<QStringView> elements(QStringView xml, QStringView tag, bool includeSelfClosing);
QString stripTags(QStringView text);
// "&lt;", "&gt;", "&quot;", "&apos;", "&#39;", "&#10;" and, last, "&amp;"; nothing else.
QString decodeEntities(const QString& text);
// The value of `name="…"`, searched over the whole element text.
std::optional<QStringView> attribute(QStringView element, QStringView name);
// The column of a reference ("A1" is 0, "AB2" is 27); nothing without leading letters A to Z. Columns past the
// limit come back as kColumnLimit, however many letters they have.
std::optional<qint64> columnIndex(QStringView reference);

} // namespace XLSXSheet

} // namespace tallyhoop
