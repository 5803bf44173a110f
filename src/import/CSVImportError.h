#pragma once

#include "support/UserFacingError.h"

#include <QString>
#include <QStringList>

namespace tallyhoop {

// Why a quiz or Jeopardy CSV could not be read; message() is the text the teacher sees.
class CSVImportError : public UserFacingError
{
public:
    enum class Kind
    {
        missingColumns,
        parseError,
        emptyFile,
        noValidRows
    };

    // `columns`: the lower-case names of the required columns that no header cell matched.
    static CSVImportError missingColumns(const QStringList& columns);
    // `line`: the row's position counting the header as line 1.
    static CSVImportError parseError(qsizetype line, const QString& reason);
    static CSVImportError emptyFile();
    static CSVImportError noValidRows();

    Kind kind() const { return m_kind; }
    const QStringList& columns() const { return m_columns; }
    qsizetype line() const { return m_line; }
    const QString& reason() const { return m_reason; }

private:
    CSVImportError(Kind kind, QStringList columns, qsizetype line, QString reason);

    Kind m_kind;
    QStringList m_columns;
    qsizetype m_line = 0;
    QString m_reason;
};

} // namespace tallyhoop
