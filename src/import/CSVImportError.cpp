/*
 * Builds each CSV import error's teacher-facing text once, in the constructor, from its kind and
 * details. The factories fill only the fields their kind uses and pass 0 or empty for the rest.
 */
#include "import/CSVImportError.h"

namespace tallyhoop {

namespace {

QString describeCSVError(CSVImportError::Kind kind, const QStringList& columns, qsizetype line, const QString& reason)
{
    switch (kind) {
    case CSVImportError::Kind::missingColumns:
        // Every missing column is listed, separated by commas, followed by a pointer to the
        // template.
        return QStringLiteral("Missing required columns: ") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(". Download the template for the correct format.");
    case CSVImportError::Kind::parseError:
        // The line number comes first, then the reason given by the importer.
        return QStringLiteral("Parse error on line %1: %2").arg(QString::number(line), reason);
    case CSVImportError::Kind::emptyFile:
        return QStringLiteral("The CSV file is empty.");
    case CSVImportError::Kind::noValidRows:
        return QStringLiteral("No valid question rows found. Check that the CSV has data below the header.");
    }
    // Reached only for a value outside the four kinds, giving an empty message.
    return {};
}

} // namespace

CSVImportError::CSVImportError(Kind kind, QStringList columns, qsizetype line, QString reason)
    : UserFacingError(describeCSVError(kind, columns, line, reason)), m_kind(kind), m_columns(std::move(columns)),
      m_line(line), m_reason(std::move(reason))
{}

CSVImportError CSVImportError::missingColumns(const QStringList& columns)
{
    return CSVImportError(Kind::missingColumns, columns, 0, {});
}

CSVImportError CSVImportError::parseError(qsizetype line, const QString& reason)
{
    return CSVImportError(Kind::parseError, {}, line, reason);
}

CSVImportError CSVImportError::emptyFile()
{
    return CSVImportError(Kind::emptyFile, {}, 0, {});
}

CSVImportError CSVImportError::noValidRows()
{
    return CSVImportError(Kind::noValidRows, {}, 0, {});
}

} // namespace tallyhoop
