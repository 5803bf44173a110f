/*
 * Reads the first worksheet of an .xlsx file into rows of cell text, scanning the XML as plain
 * text instead of parsing it. readRowsFromBytes opens the zip and reads the shared-string table if
 * it can. It then picks the worksheet entry with the smallest name and hands both to
 * parseWorksheet. forEachElement is the scanner underneath parseSharedStrings, parseWorksheet and
 * elements. Each row keeps its cells in a map keyed by zero-based column, and columns at or past
 * kColumnLimit are dropped.
 */
#include "import/XLSXSheet.h"

#include "import/ImportSupport.h"
#include "import/ZipArchiveReader.h"
#include "library/FileOps.h"
#include "model/TextRules.h"

#include <algorithm>

namespace tallyhoop::XLSXSheet {

namespace {

const QString kSharedStringsEntry = QStringLiteral("xl/sharedStrings.xml");
const QString kWorksheetPrefix = QStringLiteral("xl/worksheets/");
const QString kWorksheetSuffix = QStringLiteral(".xml");

struct Element
{
    QStringView whole; // from "<tag" to the end of its closing tag (or the ">" of a self-closing one)
    QStringView inner; // empty for a self-closing element
    bool selfClosing = false;
};

// Finds "<tag" only when a blank, ">" or "/" follows, so scanning for "c" skips "<cols". The inner
// text ends at the first closing tag, so an element can't hold another of its own name. Truncated
// input ends the scan quietly, keeping the elements already visited.
template <typename Visit> void forEachElement(QStringView xml, QStringView tag, Visit visit)
{
    const QString open = QLatin1Char('<') + tag.toString();
    const QString close = QStringLiteral("</") + tag.toString() + QLatin1Char('>');
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = xml.indexOf(open, from);
        if (hit < 0) {
            return;
        }
        const qsizetype after = hit + open.size();
        if (after >= xml.size()) {
            return;
        }
        const QChar next = xml[after];
        if (next != QLatin1Char(' ') && next != QLatin1Char('>') && next != QLatin1Char('/')) {
            from = hit + 1;
            continue;
        }
        const qsizetype tagEnd = xml.indexOf(QLatin1Char('>'), after);
        if (tagEnd < 0) {
            return;
        }
        // A "/" just before ">" marks a self-closing element, which gets an empty inner.
        if (xml[tagEnd - 1] == QLatin1Char('/')) {
            visit(Element{xml.sliced(hit, tagEnd + 1 - hit), {}, true});
            from = tagEnd + 1;
            continue;
        }
        const qsizetype closeAt = xml.indexOf(close, tagEnd + 1);
        if (closeAt < 0) {
            return;
        }
        visit(Element{xml.sliced(hit, closeAt + close.size() - hit), xml.sliced(tagEnd + 1, closeAt - tagEnd - 1),
                      false});
        from = closeAt + close.size();
    }
}

// The "t" texts of a shared string or an inline string, joined with nothing between.
QString joinedTexts(QStringView xml)
{
    QString text;
    // Rich text keeps each run in its own "t", so joining them rebuilds the cell's full text.
    for (const QStringView t : elements(xml, u"t", false)) {
        text += decodeEntities(stripTags(t));
    }
    return text;
}

// An inline string is read from its "t" elements; every other cell reads its "v" value. For a cell
// of type "s" that value is an index, so a value of 3 gives sharedStrings[3]. An index that
// doesn't parse or is out of range falls through to its own text, as numbers and booleans do.
QString cellValue(QStringView cell, const QStringList& sharedStrings)
{
    const std::optional<QStringView> type = attribute(cell, u"t");
    if (type && *type == u"inlineStr") {
        return trimmedText(joinedTexts(cell));
    }
    const QList<QStringView> values = elements(cell, u"v", false);
    const QString text = values.isEmpty() ? QString() : stripTags(values.first());
    if (type && *type == u"s") {
        const std::optional<qint64> index = ImportSupport::parseInteger(text);
        if (index && *index >= 0 && *index < sharedStrings.size()) {
            return trimmedText(sharedStrings[*index]);
        }
    }
    return trimmedText(decodeEntities(text));
}

} // namespace

QString Row::cell(std::optional<qint64> column) const
{
    // No column gives an empty string, as does a column the row has no cell for.
    if (!column) {
        return {};
    }
    const auto found = cells.find(*column);
    return found == cells.end() ? QString() : found->second;
}

QStringList Row::dense() const
{
    // Each stored value lands at its column's index; columns without a cell stay empty strings.
    QStringList result(width());
    for (const auto& [column, value] : cells) {
        result[column] = value;
    }
    return result;
}

SheetError SheetError::noWorksheet()
{
    return SheetError(QStringLiteral("That spreadsheet has no readable sheet in it."));
}

QList<Row> readRows(const QString& path)
{
    return readRowsFromBytes(FileOps::readAll(path));
}

QList<Row> readRowsFromBytes(QByteArray bytes)
{
    const ZipArchiveReader zip = ZipArchiveReader::readCentralDirectory(std::move(bytes));
    QStringList sharedStrings;
    try {
        sharedStrings = parseSharedStrings(zip.entryText(kSharedStringsEntry));
    } catch (const ZipArchiveReader::ZipError&) {
        // Missing, damaged or too large: shared-string cells then read as their index.
    }
    QStringList worksheets;
    for (auto it = zip.entries().cbegin(); it != zip.entries().cend(); ++it) {
        // Both the folder prefix and the ".xml" suffix must match, so entries ending in ".rels"
        // are left out.
        if (it.key().startsWith(kWorksheetPrefix) && it.key().endsWith(kWorksheetSuffix)) {
            worksheets.append(it.key());
        }
    }
    if (worksheets.isEmpty()) {
        throw SheetError::noWorksheet();
    }
    // By character code, so sheet10.xml comes before sheet2.xml.
    const QString first = *std::min_element(worksheets.cbegin(), worksheets.cend(),
                                            [](const QString& a, const QString& b) { return a < b; });
    return parseWorksheet(zip.entryText(first), sharedStrings);
}

QStringList parseSharedStrings(QStringView xml)
{
    QStringList table;
    // A table position follows the order of the non-self-closing "si" elements.
    forEachElement(xml, u"si", [&](const Element& si) {
        if (!si.selfClosing) {
            table.append(joinedTexts(si.inner));
        }
    });
    return table;
}

QList<Row> parseWorksheet(QStringView xml, const QStringList& sharedStrings)
{
    QList<Row> rows;
    // Every row element yields a Row, even an empty one, so the list follows element order rather
    // than the sheet's row numbers.
    forEachElement(xml, u"row", [&](const Element& rowElement) {
        Row row;
        qint64 position = 0;
        forEachElement(rowElement.inner, u"c", [&](const Element& cell) {
            std::optional<qint64> column;
            if (const std::optional<QStringView> reference = attribute(cell.whole, u"r")) {
                column = columnIndex(*reference);
            }
            // A cell without a readable reference takes its count within the row, not one past the
            // previous reference. After a cell at C, a second cell lacking a reference lands at B.
            const qint64 at = column.value_or(position);
            ++position;
            // This also drops the kColumnLimit that columnIndex returns for overlong references.
            if (at >= kColumnLimit) {
                return;
            }
            // A later cell for the same column replaces the earlier one.
            row.cells[at] = cellValue(cell.whole, sharedStrings);
        });
        rows.append(std::move(row));
    });
    return rows;
}

QList<QStringView> elements(QStringView xml, QStringView tag, bool includeSelfClosing)
{
    QList<QStringView> result;
    forEachElement(xml, tag, [&](const Element& element) {
        if (!element.selfClosing || includeSelfClosing) {
            result.append(element.inner);
        }
    });
    return result;
}

// Removes everything from each "<" to its ">"; a "<" with no ">" ends the text there.
QString stripTags(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i);
            if (close < 0) {
                break;
            }
            i = close + 1;
            continue;
        }
        result.append(text[i]);
        ++i;
    }
    return result;
}

QString decodeEntities(const QString& text)
{
    // Only the references listed below are decoded; any others stay as written.
    if (!text.contains(QLatin1Char('&'))) {
        return text;
    }
    QString result = text;
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    result.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    result.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    result.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    result.replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    // Last, so "&amp;lt;" stays "&lt;" instead of being decoded twice.
    result.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return result;
}

// Takes the first occurrence of the name followed by =" anywhere in the text, so an attribute in
// the opening tag is found before anything in its content. Single-quoted values are not read.
std::optional<QStringView> attribute(QStringView element, QStringView name)
{
    const QString key = name.toString() + QStringLiteral("=\"");
    const qsizetype at = element.indexOf(key);
    if (at < 0) {
        return std::nullopt;
    }
    const qsizetype start = at + key.size();
    const qsizetype end = element.indexOf(QLatin1Char('"'), start);
    if (end < 0) {
        return std::nullopt;
    }
    return element.sliced(start, end - start);
}

// Reads the leading letters as a base-26 number with A = 1 and stops at the row digits. Example:
// "AB12" gives 1, then 1 × 26 + 2 = 28, returned as column 27. No letters, or a non-ASCII letter,
// gives nothing; an overlong reference gives kColumnLimit.
std::optional<qint64> columnIndex(QStringView reference)
{
    qint64 number = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (!c.isLetter()) {
            break;
        }
        const QChar upper = c.toUpper();
        if (upper < QLatin1Char('A') || upper > QLatin1Char('Z')) {
            return std::nullopt;
        }
        ++letters;
        // Saturate once past the limit: a reference with many letters must not overflow.
        if (number <= kColumnLimit) {
            number = number * 26 + (upper.unicode() - u'A' + 1);
        }
    }
    if (letters == 0) {
        return std::nullopt;
    }
    return std::min(number - 1, kColumnLimit);
}

} // namespace tallyhoop::XLSXSheet
