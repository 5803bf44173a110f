/*
 * Turns decks, boards and result rows into CSV text or indented JSON file data, and hands that
 * data to a save panel that writes it atomically where the teacher chooses. exportDeck and
 * exportBoard first build an ExportFile holding the bytes, a suggested name and a filter.
 * saveThroughPanel then fills a request with the "Export" prompt, and saveData reports a refusal,
 * a cancel, a write failure or the saved path through the completion. readDeckFile and
 * readBoardFile go the other way: they decode a file, give it fresh ids and a creation time, and
 * clear picture paths.
 */
#include "import/DeckExporter.h"

#include "import/ImportSupport.h"
#include "library/FileOps.h"
#include "model/TextRules.h"

namespace tallyhoop::DeckExporter {

namespace {

const QString kCSVFilter = QStringLiteral("CSV files (*.csv)");
const QString kExportPrompt = QStringLiteral("Export");

// Quotes a field only when it holds a comma, a double quote, LF or CR, and doubles any quote
// inside. For example, 5" pipe becomes "5"" pipe", while a plain word passes through unchanged.
QString quoted(const QString& field)
{
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
        field.contains(QLatin1Char('\r'))) {
        QString inner = field;
        inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return field;
}

// A spreadsheet runs a cell starting with one of these as a formula.
QString defused(const QString& field)
{
    // Only the first character is tested, so "-3 points" becomes "'-3 points" while "a-b" and an
    // empty field are left as they are.
    static const QString triggers = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && triggers.contains(field.front())) {
        return QLatin1Char('\'') + field;
    }
    return field;
}

// Quotes each field as needed and joins them with commas. No line end is added; each caller
// decides its own.
QString joinedLine(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields) {
        out.append(quoted(field));
    }
    return out.join(QLatin1Char(','));
}

// A picture path from someone else's file is kept only when it names a file directly inside the images folder.
bool isPlainImagesPath(const QString& path)
{
    static const QString prefix = QStringLiteral("images/");
    if (!path.startsWith(prefix)) {
        return false;
    }
    // What follows "images/" must be a non-empty name that doesn't start with a dot, so "images/"
    // alone and "images/../x" are both refused.
    const QStringView name = QStringView(path).mid(prefix.size());
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        return false;
    }
    // Any slash, backslash or control character rejects the path, so a nested path such as
    // "images/sub/a.png" is refused.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

// The bytes are moved on to saveData, which holds them inside the panel's callback until a path is
// chosen.
void saveThroughPanel(SavePanel& panel, const QString& suggestedName, const QStringList& filters, QByteArray data,
                      ExportCompletion done)
{
    SavePanelRequest request;
    request.suggestedFileName = suggestedName;
    request.nameFilters = filters;
    request.canCreateFolders = true;
    request.prompt = kExportPrompt;
    saveData(panel, request, std::move(data), std::move(done));
}

} // namespace

QString toRaw(Format format)
{
    return format == Format::csv ? QStringLiteral("csv") : QStringLiteral("json");
}

QString menuTitle(Format format)
{
    return format == Format::csv ? QStringLiteral("CSV (spreadsheet)") : QStringLiteral("Tallyhoop file");
}

const std::array<Format, 2>& allFormats()
{
    static constexpr std::array<Format, 2> formats{Format::csv, Format::json};
    return formats;
}

QString deckCSV(const Deck& deck)
{
    // This is the same header the quiz template uses.
    QString csv = QStringLiteral("Question,A,B,C,D,Correct,Points\n");
    for (const Question& question : deck.questions) {
        QStringList fields{question.text};
        // There are always exactly four choice columns. A question with two choices gets two empty
        // cells; one with six loses its last two.
        for (qsizetype i = 0; i < 4; ++i) {
            fields.append(i < question.choices.size() ? question.choices[i] : QString());
        }
        fields.append(question.correct);
        fields.append(QString::number(question.points));
        csv += joinedLine(fields) + QLatin1Char('\n');
    }
    return csv;
}

QString boardCSV(const JeopardyBoard& board)
{
    QString csv = QStringLiteral("Category,Points,Clue,Answer,Daily Double\n");
    // Categories and their clues are walked in order, and each clue's row repeats its category
    // name.
    for (const JeopardyCategory& category : board.categories) {
        for (const JeopardyClue& clue : category.clues) {
            // A daily double writes "yes"; any other clue leaves the cell empty. Unlike the
            // results CSV, these cells are not passed through defused.
            csv += joinedLine({category.name, QString::number(clue.points), clue.text, clue.answer,
                               clue.isDailyDouble ? QStringLiteral("yes") : QString()}) +
                   QLatin1Char('\n');
        }
    }
    return csv;
}

QString resultsCSV(const QList<ResultRow>& rows)
{
    // Spreadsheets, grade books and scripts read these columns by their header, so it stays exactly this.
    QStringList lines{QStringLiteral("Name,Team,Score,Correct,Total")};
    // Only name and team go through defused, and defusing runs before quoting. A name like =1,2 is
    // therefore written as "'=1,2", inside quotes.
    for (const ResultRow& row : rows) {
        lines.append(joinedLine({defused(row.name), defused(row.team), QString::number(row.score),
                                 QString::number(row.correct), QString::number(row.total)}));
    }
    // Joining with LF leaves no line end after the last row, unlike deckCSV and boardCSV.
    return lines.join(QLatin1Char('\n'));
}

QString sanitizedFileName(const QString& name)
{
    // Each forbidden character is replaced one for one before trimming. For example, "A/B: test?"
    // becomes "A-B- test-".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString result = name;
    for (QChar& c : result) {
        if (forbidden.contains(c)) {
            c = QLatin1Char('-');
        }
    }
    result = trimmedText(result);
    return result.isEmpty() ? QStringLiteral("Untitled") : result;
}

QByteArray deckFileData(const Deck& deck)
{
    return deck.toJson().serialized(JsonFormat::indented);
}

QByteArray boardFileData(const JeopardyBoard& board)
{
    return board.toJson().serialized(JsonFormat::indented);
}

ExportFile deckExportFile(const Deck& deck, Format format)
{
    // An unnamed deck is suggested as "Deck" plus the extension. A named one goes through
    // sanitizedFileName, so "Unit 3/4" becomes "Unit 3-4".
    const QString base = sanitizedFileName(deck.name.isEmpty() ? QStringLiteral("Deck") : deck.name);
    if (format == Format::json) {
        return ExportFile{deckFileData(deck),
                          base + QLatin1Char('.') + kDeckFileExtension,
                          {QStringLiteral("Tallyhoop deck (*.%1)").arg(kDeckFileExtension)}};
    }
    // Any format other than json takes this CSV branch, written as UTF-8.
    return ExportFile{deckCSV(deck).toUtf8(), base + QStringLiteral(".csv"), {kCSVFilter}};
}

ExportFile boardExportFile(const JeopardyBoard& board, Format format)
{
    // Works the same way as deckExportFile, with "Board" as the fallback name.
    const QString base = sanitizedFileName(board.name.isEmpty() ? QStringLiteral("Board") : board.name);
    if (format == Format::json) {
        return ExportFile{boardFileData(board),
                          base + QLatin1Char('.') + kBoardFileExtension,
                          {QStringLiteral("Tallyhoop board (*.%1)").arg(kBoardFileExtension)}};
    }
    return ExportFile{boardCSV(board).toUtf8(), base + QStringLiteral(".csv"), {kCSVFilter}};
}

void exportDeck(SavePanel& panel, const Deck& deck, Format format, ExportCompletion done)
{
    // The file is built before the panel opens, so the panel's answer only decides where the bytes
    // go.
    ExportFile file = deckExportFile(deck, format);
    saveThroughPanel(panel, file.suggestedFileName, file.nameFilters, std::move(file.data), std::move(done));
}

void exportBoard(SavePanel& panel, const JeopardyBoard& board, Format format, ExportCompletion done)
{
    ExportFile file = boardExportFile(board, format);
    saveThroughPanel(panel, file.suggestedFileName, file.nameFilters, std::move(file.data), std::move(done));
}

void saveCSV(SavePanel& panel, const QString& csv, const QString& suggestedFileName, ExportCompletion done)
{
    // The caller's suggested name is used as given; it does not pass through sanitizedFileName.
    saveThroughPanel(panel, suggestedFileName, {kCSVFilter}, csv.toUtf8(), std::move(done));
}

void saveData(SavePanel& panel, const SavePanelRequest& request, QByteArray data, ExportCompletion done)
{
    // The lambda takes ownership of data and done, so both stay alive however late the panel
    // answers.
    panel.ask(request, [data = std::move(data), done = std::move(done)](const SaveChoice& choice) {
        // A refusal reaches done as an exception with no path, and nothing is written.
        if (choice.refusal) {
            if (done) {
                done(std::nullopt, std::make_exception_ptr(*choice.refusal));
            }
            return;
        }
        const std::optional<QString>& path = choice.path;
        // A missing or empty path counts as a cancel, reported with neither a path nor an error.
        if (!path || path->isEmpty()) {
            if (done) {
                done(std::nullopt, nullptr);
            }
            return;
        }
        // An exception of any type thrown by the write is handed to done as the error, so none
        // escapes the callback.
        try {
            writeExport(*path, data);
        } catch (...) {
            if (done) {
                done(std::nullopt, std::current_exception());
            }
            return;
        }
        // done may be empty on any of these paths, in which case the outcome goes unheard.
        if (done) {
            done(*path, nullptr);
        }
    });
}

void writeExport(const QString& path, const QByteArray& data)
{
    FileOps::writeAtomically(path, data);
}

DeckFile readDeckFile(const QString& path)
{
    // hadImages starts out false and turns true once any question is found to name a picture.
    DeckFile result{Deck::fromJsonText(FileOps::readAll(path)), false};
    Deck& deck = result.deck;
    // New ids for the deck and for every question make a second read of the same file a distinct
    // deck.
    deck.id = QUuid::createUuid();
    deck.createdAt = ImportSupport::nowInWholeSeconds();
    for (Question& question : deck.questions) {
        question.id = QUuid::createUuid();
        // The picture is checked before the reset clears it, and the flag stays true once set.
        result.hadImages = result.hadImages || question.imagePath.has_value();
        question.imagePath.reset();
    }
    return result;
}

JeopardyBoard readBoardFile(const QString& path)
{
    JeopardyBoard board = JeopardyBoard::fromJsonText(FileOps::readAll(path));
    board.id = QUuid::createUuid();
    board.createdAt = ImportSupport::nowInWholeSeconds();
    for (JeopardyCategory& category : board.categories) {
        category.id = QUuid::createUuid();
        for (JeopardyClue& clue : category.clues) {
            clue.id = QUuid::createUuid();
            // Answered marks are cleared, so the board reads in unplayed.
            clue.answered = false;
            clue.imagePath.reset();
        }
    }
    // Only the final round's picture is filtered. For example, "images/cat.png" is kept, while
    // "/tmp/cat.png" and "images/../x" are dropped.
    if (board.finalRound && board.finalRound->imagePath && !isPlainImagesPath(*board.finalRound->imagePath)) {
        board.finalRound->imagePath.reset();
    }
    return board;
}

} // namespace tallyhoop::DeckExporter
