#include "import/CSVImportError.h"

namespace tallyhoop {

CSVImportError::CSVImportError(Kind kind, QStringList columns, qsizetype line, QString reason)
    : m_kind(kind), m_columns(std::move(columns)), m_line(line), m_reason(std::move(reason)), m_what(message().toUtf8())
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

QString CSVImportError::message() const
{
    switch (m_kind) {
    case Kind::missingColumns:
        return QStringLiteral("Missing required columns: ") + m_columns.join(QStringLiteral(", ")) +
               QStringLiteral(". Download the template for the correct format.");
    case Kind::parseError:
        return QStringLiteral("Parse error on line %1: %2").arg(m_line).arg(m_reason);
    case Kind::emptyFile:
        return QStringLiteral("The CSV file is empty.");
    case Kind::noValidRows:
        return QStringLiteral("No valid question rows found. Check that the CSV has data below the header.");
    }
    return {};
}

} // namespace tallyhoop
