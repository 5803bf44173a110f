/*
 * Parses CSV text into a quiz deck or a Jeopardy board. splitRows turns the text into rows of
 * fields, honouring quotes; readTable strips a byte-order mark and lower-cases the header; each
 * builder finds its required columns by exact or prefix match, then walks the data rows and skips
 * incomplete ones. A bad cell throws a parseError naming its line, a missing column throws
 * missingColumns, and a result with no rows throws noValidRows. importDeck and importJeopardyBoard
 * only read the file and hand its text on.
 */
#include "import/CSVImporter.h"

#include "import/ImportSupport.h"
#include "library/FileOps.h"
#include "model/TextRules.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <optional>

namespace tallyhoop::CSVImporter {

namespace {

// Used when the file has no exact "points" column or a row's points cell does not parse as an
// integer.
constexpr qint64 kDefaultQuizPoints = 100;
// Order matters: deckFromText reads the question column as columns[0], the four choices as 1 to 4
// and the correct column as columns[5].
const QStringList kQuizColumns{QStringLiteral("question"), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("c"),        QStringLiteral("d"), QStringLiteral("correct")};
const QStringList kJeopardyColumns{QStringLiteral("category"), QStringLiteral("points"), QStringLiteral("clue"),
                                   QStringLiteral("answer")};
// Compared against the daily-double cell after trimming and lower-casing.
const QStringList kDailyDoubleYes{QStringLiteral("yes"), QStringLiteral("y"),  QStringLiteral("true"),
                                  QStringLiteral("1"),   QStringLiteral("dd"), QStringLiteral("daily double")};

// Blanks and tabs only: a header cell keeps any line end it holds.
QString trimBlanksAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start])) {
        ++start;
    }
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

struct Table
{
    QStringList header;      // lower-cased, then trimmed of blanks and tabs
    QList<QStringList> rows; // every row, the header first
};

Table readTable(QString text)
{
    // A leading byte-order mark would otherwise stick to the first header name and break its exact
    // match.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    Table table;
    table.rows = splitRows(text);
    // Empty text gives no rows; text that was only a mark gives none once the mark is stripped.
    if (table.rows.isEmpty()) {
        throw CSVImportError::emptyFile();
    }
    for (const QString& cell : table.rows.first()) {
        table.header.append(trimBlanksAndTabs(cell.toLower()));
    }
    return table;
}

// The first cell equal to the name, else the first that begins with it.
std::optional<qsizetype> requiredColumn(const QStringList& header, const QString& name)
{
    // Example: a header cell "question text" satisfies "question" when no cell is exactly
    // "question".
    const qsizetype exact = header.indexOf(name);
    if (exact >= 0) {
        return exact;
    }
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header[i].startsWith(name)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> dailyDoubleColumn(const QStringList& header)
{
    for (qsizetype i = 0; i < header.size(); ++i) {
        // Optional: without such a column every clue is a plain one.
        if (header[i].startsWith(QLatin1String("daily double")) || header[i] == QLatin1String("dd")) {
            return i;
        }
    }
    return std::nullopt;
}

QString cell(const QStringList& row, qsizetype column)
{
    // A row shorter than the column gives an empty cell instead of an out-of-range read.
    return column < row.size() ? trimmedText(row[column]) : QString();
}

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return textEquals(a.toLower(), b.toLower());
}

} // namespace

QList<QStringList> splitRows(const QString& text)
{
    QList<QStringList> rows;
    if (text.isEmpty()) {
        return rows;
    }
    // Graphemes, so that a quote or comma carrying a combining mark is ordinary text, and CR LF is one line end.
    // They are walked as found rather than listed first: a list of views would cost 16 bytes a letter, hundreds of
    // megabytes for a long field.
    const QStringView all(text);
    // Each step of the finder yields one grapheme, so a quote or comma carrying a combining mark
    // never counts as a delimiter.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Advances start past the grapheme it returns; returns false at the end of the text.
    const auto nextCharacter = [&](QStringView& c) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) {
            return false;
        }
        c = all.mid(start, next - start);
        start = next;
        return true;
    };
    const auto isLineEnd = [](QStringView c) { return c == u"\n" || c == u"\r" || c == u"\r\n"; };
    QString field;
    QStringList row;
    bool inQuotes = false;
    // Ordinary text is copied into the field a run at a time, from runStart up to the character in hand.
    qsizetype runStart = 0;
    QStringView c;
    while (nextCharacter(c)) {
        const qsizetype at = start - c.size();
        const bool quote = c == u"\"";
        // Inside quotes only a quote is special; commas and line ends there are kept as text.
        const bool special = quote || (!inQuotes && (c == u"," || isLineEnd(c)));
        if (!special) {
            continue;
        }
        // The plain run before the special character is appended in one piece; the special
        // character itself is not copied.
        field += all.sliced(runStart, at - runStart);
        runStart = start;
        if (inQuotes) {
            // A doubled quote is one quote in the text; any other quote closes the quoted part.
            const qsizetype afterQuote = start;
            QStringView following;
            // Looks one grapheme ahead: "a""b" inside quotes yields a"b.
            if (nextCharacter(following) && following == u"\"") {
                field += QLatin1Char('"');
                runStart = start;
            } else {
                // Not a doubled quote: the lookahead is undone by rewinding both start and the
                // finder, so that grapheme is read again in the next pass as ordinary input.
                start = afterQuote;
                finder.setPosition(afterQuote);
                inQuotes = false;
            }
        } else if (quote) {
            // A quote in the middle of a field also opens quoting: ab"c,d" gives the single field
            // abc,d.
            inQuotes = true;
        } else if (c == u",") {
            row.append(field);
            field.clear();
        } else {
            // CR LF is one grapheme, so it ends one row; a blank line inside the text yields a row
            // holding one empty field.
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
        }
    }
    // Whatever follows the last delimiter is the final field.
    field += all.sliced(runStart);
    row.append(field);
    const bool hasContent = std::any_of(row.begin(), row.end(), [](const QString& f) { return !f.isEmpty(); });
    // A trailing line end leaves a final row of one empty field, which is dropped: "a,b\n" gives
    // the single row [a, b]. A final row of only commas is dropped too.
    if (hasContent) {
        rows.append(row);
    }
    return rows;
}

Deck deckFromText(const QString& text, const QString& deckName)
{
    const Table table = readTable(text);
    QList<qsizetype> columns;
    for (const QString& name : kQuizColumns) {
        const auto column = requiredColumn(table.header, name);
        if (!column) {
            // The first missing column throws at once, naming only that one.
            throw CSVImportError::missingColumns({name});
        }
        columns.append(*column);
    }
    const qsizetype questionColumn = columns[0];
    const qsizetype correctColumn = columns[5];
    // Optional and exact only: no prefix match, unlike the required columns.
    const qsizetype pointsColumn = table.header.indexOf(QStringLiteral("points"));

    Deck deck = Deck::make(deckName, ImportSupport::nowInWholeSeconds());
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        // A row that does not reach the correct column is skipped as incomplete rather than
        // reported.
        if (row.size() < correctColumn + 1) {
            continue;
        }
        const QString questionText = cell(row, questionColumn);
        if (questionText.isEmpty()) {
            continue;
        }
        const QStringList choices{cell(row, columns[1]), cell(row, columns[2]), cell(row, columns[3]),
                                  cell(row, columns[4])};
        const QString correctCell = cell(row, correctColumn);
        const QString upper = correctCell.toUpper();
        QString letter;
        if (upper == QLatin1String("A") || upper == QLatin1String("B") || upper == QLatin1String("C") ||
            upper == QLatin1String("D")) {
            letter = upper;
        } else {
            // Not a letter: the cell is matched to a choice's text ignoring case, first match
            // wins. Example: "paris" against choice C "Paris" gives "C".
            for (qsizetype i = 0; i < choices.size() && letter.isEmpty(); ++i) {
                if (equalIgnoringCase(correctCell, choices[i])) {
                    letter = QString(QChar(char16_t(u'A' + i)));
                }
            }
        }
        if (letter.isEmpty()) {
            throw CSVImportError::parseError(r + 1, QStringLiteral("'") + upper +
                                                        QStringLiteral("' is not A/B/C/D or a matching answer text."));
        }
        qint64 points = kDefaultQuizPoints;
        if (pointsColumn >= 0 && pointsColumn < row.size()) {
            points = ImportSupport::parseInteger(trimmedText(row[pointsColumn])).value_or(kDefaultQuizPoints);
        }
        Question question;
        question.id = QUuid::createUuid();
        question.text = questionText;
        question.choices = choices;
        question.correct = letter;
        question.points = points;
        deck.questions.append(question);
    }
    if (deck.questions.isEmpty()) {
        throw CSVImportError::noValidRows();
    }
    return deck;
}

JeopardyBoard boardFromText(const QString& text, const QString& boardName)
{
    const Table table = readTable(text);
    QList<qsizetype> columns;
    QStringList missing;
    // Unlike the quiz path, every missing column is collected so one error lists them all.
    for (const QString& name : kJeopardyColumns) {
        const auto column = requiredColumn(table.header, name);
        if (!column) {
            missing.append(name);
        }
        // The −1 placeholder only keeps the positions aligned; it is never used, since any missing
        // column throws below.
        columns.append(column.value_or(-1));
    }
    if (!missing.isEmpty()) {
        throw CSVImportError::missingColumns(missing);
    }
    const qsizetype categoryColumn = columns[0];
    const qsizetype pointsColumn = columns[1];
    const qsizetype clueColumn = columns[2];
    const qsizetype answerColumn = columns[3];
    const auto ddColumn = dailyDoubleColumn(table.header);

    JeopardyBoard board = JeopardyBoard::make(boardName, {}, ImportSupport::nowInWholeSeconds());
    QHash<QString, qsizetype> categoryIndex; // by canonical name: case and inner spaces count
    int clues = 0;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        // The row must reach both the category and the answer column; a shorter clue or points
        // column reads as empty through cell.
        if (row.size() < qMax(categoryColumn, answerColumn) + 1) {
            continue;
        }
        const QString category = cell(row, categoryColumn);
        const QString clueText = cell(row, clueColumn);
        const QString answer = cell(row, answerColumn);
        // A row without category or clue is skipped; an empty answer is accepted.
        if (category.isEmpty() || clueText.isEmpty()) {
            continue;
        }
        const QString pointsCell = cell(row, pointsColumn);
        const auto points = ImportSupport::parseInteger(pointsCell);
        if (!points) {
            // Unlike quiz points, which fall back to 100, a Jeopardy clue with an unparseable
            // points cell aborts the import.
            throw CSVImportError::parseError(r + 1, QStringLiteral("Points '") + pointsCell +
                                                        QStringLiteral("' is not a valid integer."));
        }
        const bool dailyDouble =
            ddColumn && *ddColumn < row.size() && kDailyDoubleYes.contains(trimmedText(row[*ddColumn]).toLower());

        JeopardyClue clue = JeopardyClue::blank(*points);
        clue.text = clueText;
        clue.answer = answer;
        clue.isDailyDouble = dailyDouble;

        // Rows whose categories share a canonical form go to one category, which keeps the
        // spelling of its first row; categories appear in order of first appearance.
        const QString key = canonicalText(category);
        auto it = categoryIndex.find(key);
        if (it == categoryIndex.end()) {
            JeopardyCategory newCategory;
            newCategory.id = QUuid::createUuid();
            newCategory.name = category;
            board.categories.append(newCategory);
            // The index of the category just appended is stored, so later rows of the same
            // category find it in the list.
            it = categoryIndex.insert(key, board.categories.size() - 1);
        }
        // Clues stay in row order within their category.
        board.categories[*it].clues.append(clue);
        ++clues;
    }
    // Counted separately because categories are created only with a clue, yet an explicit count
    // makes the no-data check direct.
    if (clues == 0) {
        throw CSVImportError::noValidRows();
    }
    return board;
}

Deck importDeck(const QString& path, const QString& deckName)
{
    // Any read failure comes from FileOps; the text itself goes through the same path as the
    // tested deckFromText.
    return deckFromText(FileOps::readUtf8Text(path), deckName);
}

JeopardyBoard importJeopardyBoard(const QString& path, const QString& boardName)
{
    return boardFromText(FileOps::readUtf8Text(path), boardName);
}

} // namespace tallyhoop::CSVImporter
