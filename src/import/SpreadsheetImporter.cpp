/*
 * Turns spreadsheet rows into a Deck. findHeaderRow locates the first row with a question heading
 * and at least two answer headings, and importRows makes one question from each later row whose
 * question cell isn't blank. The correct-answer cell is split into numbers by correctNumbers; rows
 * without any are skipped, and the counts of skipped, several-answer and overlong rows become
 * notes on the result. An ImportError is thrown when no header row or no question row is found.
 */
#include "import/SpreadsheetImporter.h"

#include "import/ImportSupport.h"
#include "model/TextRules.h"

namespace tallyhoop::SpreadsheetImporter {

namespace {

constexpr int kAnswerCount = 4;
constexpr qint64 kDefaultPoints = 100;
// Past this many characters a question may not fit the projected screen.
constexpr qsizetype kLongQuestion = 240;
// Indexed by the correct number minus one.
const QString kLetters = QStringLiteral("ABCD");

// The numbers 1 to 4 of a correct-answer cell, in their order ("3, 4" gives 3 and 4).
QList<int> correctNumbers(const QString& cell)
{
    QList<int> numbers;
    QString piece;
    // Each piece is trimmed and kept only as an integer 1 to 4; anything else, empty pieces
    // included, is dropped. "3, 4" splits at the comma into "3", at the space into an empty piece,
    // and at the end into "4". "2;3" stays one unparseable piece and gives nothing, while "2,2"
    // keeps both.
    const auto take = [&] {
        const std::optional<qint64> value = ImportSupport::parseInteger(trimmedWhitespace(piece));
        if (value && *value >= 1 && *value <= kAnswerCount) {
            numbers.append(static_cast<int>(*value));
        }
        piece.clear();
    };
    for (const QChar c : cell) {
        if (c == QLatin1Char(',') || c == QLatin1Char(' ')) {
            take();
        } else {
            piece.append(c);
        }
    }
    // The last piece has no separator after it.
    take();
    return numbers;
}

} // namespace

ImportError::ImportError(Kind kind, QString message) : UserFacingError(std::move(message)), m_kind(kind)
{}

ImportError ImportError::noHeaderRow()
{
    return ImportError(Kind::noHeaderRow, QStringLiteral("Couldn't find a question table in that spreadsheet. It "
                                                         "should have a row with “Question” and “Answer 1” headings."));
}

ImportError ImportError::noQuestions()
{
    return ImportError(Kind::noQuestions,
                       QStringLiteral("The spreadsheet has the right headings but no question rows under them."));
}

std::optional<HeaderRow> findHeaderRow(const QList<XLSXSheet::Row>& rows)
{
    for (qsizetype index = 0; index < rows.size(); ++index) {
        // Absent cells are empty and match no heading, so only the cells present need looking at.
        QList<std::pair<qint64, QString>> cells;
        for (const auto& [column, value] : rows[index].cells) {
            // Lower-cased and trimmed once per row, so every heading test below compares plain
            // text.
            cells.append({column, trimmedWhitespace(value.toLower())});
        }
        // The column of the first cell, in the order the row holds its cells, that passes the
        // given test.
        const auto first = [&](const auto& matches) -> std::optional<qint64> {
            for (const auto& [column, text] : cells) {
                if (matches(text)) {
                    return column;
                }
            }
            return std::nullopt;
        };
        HeaderRow header;
        header.index = index;
        header.question = first([](const QString& text) { return text.startsWith(QStringLiteral("question")); });
        // A row without a cell starting with "question" can't be the header, whatever else it has.
        if (!header.question) {
            continue;
        }
        int present = 0;
        for (int k = 1; k <= kAnswerCount; ++k) {
            const QString n = QString::number(k);
            header.answers[k - 1] = first([&](const QString& text) {
                // "Answer 2", "answer2" and "Option 2" all match answer column 2; each number is
                // looked up on its own, so the headings may have gaps.
                return text == QStringLiteral("answer ") + n || text == QStringLiteral("answer") + n ||
                       text == QStringLiteral("option ") + n;
            });
            present += header.answers[k - 1] ? 1 : 0;
        }
        // Fewer than two answer headings means this is not the question table, and the search
        // moves on.
        if (present < 2) {
            continue;
        }
        // The correct-answer column is optional: a heading containing "correct", starting with
        // "answer key" or exactly "key" qualifies, and the header is returned either way.
        header.correct = first([](const QString& text) {
            return text.contains(QStringLiteral("correct")) || text.startsWith(QStringLiteral("answer key")) ||
                   text == QStringLiteral("key");
        });
        return header;
    }
    return std::nullopt;
}

Result importDeck(const QString& path, const QString& deckName)
{
    return importRows(XLSXSheet::readRows(path), deckName);
}

Result importRows(const QList<XLSXSheet::Row>& rows, const QString& deckName)
{
    const std::optional<HeaderRow> header = findHeaderRow(rows);
    if (!header) {
        throw ImportError::noHeaderRow();
    }
    qsizetype severalCorrect = 0;
    qsizetype skipped = 0;
    qsizetype veryLong = 0;
    Result result{Deck::make(deckName, ImportSupport::nowInWholeSeconds()), {}};
    // Only rows after the header are read; rows above it are ignored.
    for (qsizetype r = header->index + 1; r < rows.size(); ++r) {
        const XLSXSheet::Row& row = rows[r];
        const QString text = row.cell(header->question);
        // Blank question rows are passed over without being counted as skipped.
        if (isBlankText(text)) {
            continue;
        }
        const QList<int> numbers = correctNumbers(row.cell(header->correct));
        if (numbers.isEmpty()) {
            ++skipped;
            continue;
        }
        // Repeated numbers count too: "2,2" marks the question as having several correct answers.
        if (numbers.size() > 1) {
            ++severalCorrect;
        }
        // Long questions are still imported; they only add to the note.
        if (graphemeCount(text) > kLongQuestion) {
            ++veryLong;
        }
        Question question;
        question.id = QUuid::createUuid();
        question.text = text;
        for (int k = 0; k < kAnswerCount; ++k) {
            question.choices[k] = row.cell(header->answers[k]);
        }
        // Only the first number counts: "3, 4" gives the letter C.
        question.correct = kLetters.at(numbers.first() - 1);
        question.points = kDefaultPoints;
        result.deck.questions.append(std::move(question));
    }
    // Also reached when rows exist below the header but every one was skipped.
    if (result.deck.questions.isEmpty()) {
        throw ImportError::noQuestions();
    }
    if (severalCorrect > 0) {
        // The plural is spliced into the verb: 1 gives "1 question had", 3 gives "3 questions
        // had".
        result.notes.append(QStringLiteral("%1 question%2 more than one correct answer in Kahoot. Tallyhoop allows "
                                           "one, so the first was used — check those.")
                                .arg(severalCorrect)
                                .arg(severalCorrect == 1 ? QStringLiteral(" had") : QStringLiteral("s had")));
    }
    if (skipped > 0) {
        result.notes.append(QStringLiteral("%1 row%2 skipped because no correct answer was marked.")
                                .arg(skipped)
                                .arg(skipped == 1 ? QStringLiteral(" was") : QStringLiteral("s were")));
    }
    if (veryLong > 0) {
        result.notes.append(QStringLiteral("%1 question%2 very long and may not fit the projected screen.")
                                .arg(veryLong)
                                .arg(veryLong == 1 ? QStringLiteral(" is") : QStringLiteral("s are")));
    }
    return result;
}

} // namespace tallyhoop::SpreadsheetImporter
