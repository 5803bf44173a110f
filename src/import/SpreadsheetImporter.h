#pragma once

#include "import/XLSXSheet.h"
#include "model/Deck.h"
#include "support/UserFacingError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tallyhoop {

// Reads a quiz from an .xlsx in the Kahoot layout: a heading row with a question column, answer columns 1 to 4 and
// a column naming the correct answer by number. Stateless; nothing is saved.
namespace SpreadsheetImporter {

inline const QString kFileExtension = QStringLiteral("xlsx");

struct HeaderRow
{
    qsizetype index = 0;
    std::optional<qint64> question;
    std::array<std::optional<qint64>, 4> answers;
    std::optional<qint64> correct;
};

struct Result
{
    Deck deck;
    QStringList notes;
};

class ImportError : public UserFacingError
{
public:
    enum class Kind
    {
        noHeaderRow,
        noQuestions
    };

    static ImportError noHeaderRow();
    static ImportError noQuestions();

    Kind kind() const { return m_kind; }

private:
    ImportError(Kind kind, QString message);

    Kind m_kind;
};

// Throws FileError, ZipArchiveReader::ZipError, XLSXSheet::SheetError or ImportError.
Result importDeck(const QString& path, const QString& deckName);
// The same from rows already read. Throws ImportError.
Result importRows(const QList<XLSXSheet::Row>& rows, const QString& deckName);

std::optional<HeaderRow> findHeaderRow(const QList<XLSXSheet::Row>& rows);

} // namespace SpreadsheetImporter

} // namespace tallyhoop
