/*
 * Turns pasted text into four-choice questions by trying three readers over the same trimmed
 * lines: delimited rows first, then numbered questions, then term/definition pairs, and the first
 * reader that yields a question wins. Each reader returns nothing when its layout doesn't fit, so
 * the next one can try. The exception is the term/definition reader, which throws once it finds 1
 * to 3 pairs. Every reader builds its questions through makeQuestion, which pads the choices to
 * four and names the correct one by letter. Each reader also adds notes that count the rows or
 * questions it skipped or left incomplete. Only the term/definition reader draws on the random
 * source.
 */
#include "import/TextQuestionParser.h"

#include "import/ImportSupport.h"
#include "model/TextRules.h"

#include <QHash>

#include <array>
#include <utility>

namespace tallyhoop::TextQuestionParser {

namespace {

using ImportSupport::equalsIgnoringCase;
using ImportSupport::plural;

// Every question gets these points, except a delimited row whose seventh cell parses as an
// integer.
constexpr qint64 kDefaultPoints = 100;
// Each question has exactly this many choice slots, named A to D by kLetters; makeQuestion pads
// shorter lists up to it.
constexpr int kChoiceCount = 4;
// A delimited row needs a question, four choices and the correct answer; a seventh cell, when
// present, is read as points.
constexpr int kDelimitedWidth = 6;
// One correct term plus three wrong ones taken from other pairs, so fewer pairs can't fill a
// question.
constexpr int kMinimumPairs = 4;
// A ":" after a long term that holds blanks is more likely a sentence than a term.
constexpr qsizetype kLongestColonTerm = 40;

// Indexes match the positions from letterPosition and parseChoiceLine, so a position turns
// straight into the stored answer letter.
const std::array<QString, kChoiceCount> kLetters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                 QStringLiteral("D")};
// Tried in this order, so a text holding both tabs and "|" is first read as tab rows.
const QStringList kDelimiters{QStringLiteral("\t"), QStringLiteral("|")};
// Compared against lower-cased text, so "(CORRECT)" also counts; list order decides which marker
// is removed when several appear.
const QStringList kCorrectMarkers{QStringLiteral("*"), QStringLiteral("\u2713"), QStringLiteral("\u2714"),
                                  QStringLiteral("(correct)"), QStringLiteral("[correct]")};
// Matched at the start of the lower-cased line with no word boundary; parseAnswerLine still
// rejects "Keyboard" or "Answering" because neither a separator nor a lone letter follows the
// prefix.
const QStringList kAnswerPrefixes{QStringLiteral("correct answer"), QStringLiteral("answer"), QStringLiteral("correct"),
                                  QStringLiteral("ans"), QStringLiteral("key")};
// Colon, hyphen, en dash, em dash and equals sign; one of them right after the prefix lets the
// answer be any text, not just a letter.
const QString kAnswerSeparators = QStringLiteral(":-\u2013\u2014=");
// Tried in this order, and the first one the line holds decides the split even when a later one
// comes earlier in the line; dashes need blanks around them so hyphenated words stay whole.
// Example: "Paris - capital: France" splits at " - " into "Paris" and "capital: France".
const QStringList kTermSeparators{QStringLiteral("\t"), QStringLiteral(" \u2014 "), QStringLiteral(" \u2013 "),
                                  QStringLiteral(" - "), QStringLiteral(":")};

// The position of a text that upper-cases to a letter A to D.
std::optional<int> letterPosition(const QString& text)
{
    const QString upper = text.toUpper();
    for (int i = 0; i < kChoiceCount; ++i) {
        if (upper == kLetters[i]) {
            return i;
        }
    }
    return std::nullopt;
}

// Only the first four choices are compared, case-insensitively; with duplicate choices the
// earliest wins.
std::optional<int> firstChoiceEqualTo(const QStringList& choices, const QString& value)
{
    for (int i = 0; i < std::min<qsizetype>(choices.size(), kChoiceCount); ++i) {
        if (equalsIgnoringCase(choices[i], value)) {
            return i;
        }
    }
    return std::nullopt;
}

// Each question gets a fresh UUID; choices shorter than four are padded with empty strings, which
// parseNumberedQuestions later counts as blanks.
Question makeQuestion(const QString& text, QStringList choices, const QString& correct, qint64 points)
{
    Question question;
    question.id = QUuid::createUuid();
    question.text = text;
    while (choices.size() < kChoiceCount) {
        choices.append(QString());
    }
    question.choices = choices;
    question.correct = correct;
    question.points = points;
    return question;
}

// Blank lines are dropped before delimited parsing so they don't count against the
// half-of-the-lines threshold.
QStringList nonEmpty(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            result.append(line);
        }
    }
    return result;
}

// Reads the rows for one delimiter. It returns nothing when too few lines split into six cells, so
// prose with a stray "|" falls through to the other layouts.
std::optional<Parsed> parseRowsWith(const QStringList& lines, const QString& delimiter)
{
    QList<QStringList> wideRows;
    for (const QString& line : lines) {
        QStringList cells = line.split(delimiter);
        if (cells.size() < kDelimitedWidth) {
            continue;
        }
        for (QString& cell : cells) {
            cell = trimmedWhitespace(cell);
        }
        wideRows.append(cells);
    }
    // Integer division: with 7 lines, 7 / 2 is 3, so 3 wide rows are enough.
    if (wideRows.isEmpty() || wideRows.size() < lines.size() / 2) {
        return std::nullopt;
    }
    Parsed parsed;
    parsed.format = Format{Format::Kind::delimited, delimiter};
    qsizetype skipped = 0;
    for (const QStringList& cells : std::as_const(wideRows)) {
        // A heading row is dropped without being counted as skipped.
        if (cells[0].toLower() == QStringLiteral("question")) {
            continue;
        }
        const QStringList choices = cells.mid(1, kChoiceCount);
        // The answer cell may be a letter in any case or the text of a choice; "b" and a cell
        // equal to the second choice both give B.
        std::optional<int> correct = letterPosition(cells[5]);
        if (!correct) {
            correct = firstChoiceEqualTo(choices, cells[5]);
        }
        if (!correct) {
            ++skipped;
            continue;
        }
        // A missing or non-integer points cell falls back to kDefaultPoints.
        const std::optional<qint64> points = cells.size() > 6 ? ImportSupport::parseInteger(cells[6]) : std::nullopt;
        parsed.questions.append(makeQuestion(cells[0], choices, kLetters[*correct], points.value_or(kDefaultPoints)));
    }
    // When every row was skipped, returning nothing lets parseDelimitedRows try the next
    // delimiter.
    if (parsed.questions.isEmpty()) {
        return std::nullopt;
    }
    if (skipped > 0) {
        parsed.notes.append(QStringLiteral("%1 row%2 skipped — the correct answer wasn't A, B, C, D, or one of the "
                                           "choices.")
                                .arg(skipped)
                                .arg(plural(skipped)));
    }
    return parsed;
}

// Uniform Fisher–Yates.
void shuffle(QStringList& items, RandomSource& random)
{
    // Walks from the end, swapping item i with the one at the position random.bounded(i + 1)
    // gives, so each item is fixed once and never moved again.
    for (qsizetype i = items.size() - 1; i > 0; --i) {
        const auto j = static_cast<qsizetype>(random.bounded(static_cast<quint64>(i) + 1));
        items.swapItemsAt(i, j);
    }
}

// The first `count` positions of a uniform Fisher–Yates shuffle of 0 … size − 1, drawn lazily so a long list of
// pairs costs no more per question than a short one.
QList<qsizetype> firstOfShuffle(qsizetype size, qsizetype count, RandomSource& random)
{
    QHash<qsizetype, qsizetype> moved; // positions whose item was swapped away, and what now stands there
    const auto at = [&](qsizetype position) { return moved.value(position, position); };
    QList<qsizetype> result;
    // Each step is one Fisher–Yates step over a virtual list 0 … size − 1, with the hash standing
    // in for the swaps, so the results are distinct. Example: size 5, count 2; a draw of 3 gives 3
    // and records moved[3] = 0, then a draw of 3 from 1 … 4 gives 0. A count above size is capped
    // at size.
    for (qsizetype i = 0; i < std::min(count, size); ++i) {
        const qsizetype j = i + static_cast<qsizetype>(random.bounded(static_cast<quint64>(size - i)));
        const qsizetype picked = at(j);
        moved[j] = at(i);
        result.append(picked);
    }
    return result;
}

} // namespace

QString Format::displayName() const
{
    switch (kind) {
    case Kind::delimited:
        // Only a tab gets its own wording; any other delimiter is shown inside quotes.
        return delimiter == QStringLiteral("\t")
                   ? QStringLiteral("tab-separated rows")
                   : QStringLiteral("rows separated by “") + delimiter + QStringLiteral("”");
    case Kind::numbered:
        return QStringLiteral("numbered questions with A–D choices");
    case Kind::termDefinition:
        return QStringLiteral("term and definition pairs");
    }
    // Reached only when kind holds a value that is none of the enumerators.
    return {};
}

ParseError::ParseError(Kind kind, qsizetype pairs, QString message)
    : UserFacingError(std::move(message)), m_kind(kind), m_pairs(pairs)
{}

ParseError ParseError::tooFewPairs(qsizetype pairs)
{
    // The 4 in this message is written out by hand and has to match kMinimumPairs.
    return ParseError(Kind::tooFewPairs, pairs,
                      QStringLiteral("Found %1 term/definition pair%2. At least 4 are needed, because the other terms "
                                     "become the wrong answers.")
                          .arg(pairs)
                          .arg(plural(pairs)));
}

ParseError ParseError::empty()
{
    return ParseError(Kind::empty, 0, QStringLiteral("There's nothing to import."));
}

ParseError ParseError::unrecognized()
{
    return ParseError(Kind::unrecognized, 0,
                      QStringLiteral("Couldn't recognize a question format in that text. Try numbered questions with "
                                     "A–D choices, rows separated by tabs or “|”, or term/definition pairs."));
}

Parsed parse(const QString& text, RandomSource& random)
{
    // Whitespace-only text throws empty before any reader runs.
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty()) {
        throw ParseError::empty();
    }
    // Blank lines are kept as empty entries; delimited parsing removes them, and the other two
    // readers skip them.
    QStringList lines = splitAtEveryNewline(trimmed);
    for (QString& line : lines) {
        line = trimmedWhitespace(line);
    }
    // Order matters: a text that fits several layouts takes the first one that fits. tooFewPairs
    // from the last reader reaches the caller instead of unrecognized.
    if (auto parsed = parseDelimitedRows(lines)) {
        return std::move(*parsed);
    }
    if (auto parsed = parseNumberedQuestions(lines)) {
        return std::move(*parsed);
    }
    if (auto parsed = parseTermDefinitionPairs(lines, random)) {
        return std::move(*parsed);
    }
    throw ParseError::unrecognized();
}

std::optional<Parsed> parseDelimitedRows(const QStringList& lines)
{
    const QStringList filled = nonEmpty(lines);
    for (const QString& delimiter : kDelimiters) {
        if (auto parsed = parseRowsWith(filled, delimiter)) {
            return parsed;
        }
    }
    return std::nullopt;
}

// Accepts an optional "(", one letter A to D in any case, then ")", ".", ":" or " -", followed by
// a non-empty rest. The "(" and ")" aren't paired, so "(b." and "b)" both pass. Example: "(b)
// Rome" gives position 1 and text "Rome".
std::optional<ChoiceLine> parseChoiceLine(const QString& line)
{
    qsizetype i = 0;
    if (i < line.size() && line[i] == QLatin1Char('(')) {
        ++i;
    }
    if (i >= line.size()) {
        return std::nullopt;
    }
    const std::optional<int> position = letterPosition(QString(line[i]));
    if (!position) {
        return std::nullopt;
    }
    ++i;
    if (i >= line.size()) {
        return std::nullopt;
    }
    const QChar mark = line[i];
    if (mark == QLatin1Char(')') || mark == QLatin1Char('.') || mark == QLatin1Char(':')) {
        ++i;
    } else if (mark == QLatin1Char(' ') && i + 1 < line.size() && line[i + 1] == QLatin1Char('-')) {
        i += 2;
    } else {
        return std::nullopt;
    }
    const QString text = trimmedWhitespace(QStringView(line).sliced(i));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return ChoiceLine{*position, text};
}

// Each marker is checked at the end, then at the start, and only the first one found is removed.
// "Paris *" and "✓ Paris" both give "Paris", marked.
MarkedText stripCorrectMarker(const QString& choiceText)
{
    const QString lower = choiceText.toLower();
    for (const QString& marker : kCorrectMarkers) {
        if (lower.endsWith(marker)) {
            return {trimmedWhitespace(QStringView(choiceText).chopped(std::min(marker.size(), choiceText.size()))),
                    true};
        }
        if (lower.startsWith(marker)) {
            return {trimmedWhitespace(QStringView(choiceText).sliced(std::min(marker.size(), choiceText.size()))),
                    true};
        }
    }
    return {choiceText, false};
}

// Each prefix is tried in turn, and a match that yields no value lets later prefixes try. Blanks
// and separators are trimmed from both ends of what follows the prefix. The value counts if a
// separator came first, or if it is a single letter A to D. "Ans C" gives "C" and "Key = c" gives
// "c", while "Key ideas" gives nothing.
std::optional<QString> parseAnswerLine(const QString& line)
{
    const QString lower = line.toLower();
    const auto isSeparatorOrBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || kAnswerSeparators.contains(c);
    };
    for (const QString& prefix : kAnswerPrefixes) {
        if (!lower.startsWith(prefix)) {
            continue;
        }
        QStringView rest = QStringView(line).sliced(std::min(prefix.size(), line.size()));
        qsizetype start = 0;
        while (start < rest.size() && (rest[start] == QLatin1Char(' ') || rest[start] == QLatin1Char('\t'))) {
            ++start;
        }
        // Only the first character after the blanks can be the separator; "Answer B: x" has none
        // and is rejected.
        const bool hasSeparator = start < rest.size() && kAnswerSeparators.contains(rest[start]);
        qsizetype end = rest.size();
        while (start < end && isSeparatorOrBlank(rest[start])) {
            ++start;
        }
        while (end > start && isSeparatorOrBlank(rest[end - 1])) {
            --end;
        }
        const QString value = rest.sliced(start, end - start).toString();
        if (!value.isEmpty() && (hasSeparator || (graphemeCount(value) == 1 && letterPosition(value)))) {
            return value;
        }
    }
    return std::nullopt;
}

// Needs digits immediately followed by one of the marks. "12 What" and "Q. What" stay whole,
// because a blank follows the digits or there are no digits.
QString stripQuestionNumber(const QString& line)
{
    qsizetype i = 0;
    if (i < line.size() && (line[i] == QLatin1Char('Q') || line[i] == QLatin1Char('q'))) {
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < line.size() && line[i].isNumber()) {
        ++i;
    }
    static const QString marks = QStringLiteral(".):-");
    if (i == digitsStart || i >= line.size() || !marks.contains(line[i])) {
        return line;
    }
    return trimmedWhitespace(QStringView(line).sliced(i + 1));
}

// Works line by line as a small state machine. A choice line fills a slot, an answer line records
// the answer, and any other line closes the pending question and starts a new one. A question
// spread over two lines therefore starts twice, and the first start, holding no choices, is
// dropped.
std::optional<Parsed> parseNumberedQuestions(const QStringList& lines)
{
    std::optional<QString> pendingText;
    QStringList choices;
    std::optional<QString> answer;
    std::optional<int> marked;
    qsizetype unmarked = 0;
    qsizetype unmatched = 0;
    Parsed parsed;
    parsed.format = Format{Format::Kind::numbered, {}};

    // Keeps a question only when it has text and choices.size() is 2 or more. That size runs to
    // the highest letter seen, so a lone "B)" line passes and leaves A blank.
    const auto finish = [&] {
        if (!pendingText || pendingText->isEmpty() || choices.size() < 2) {
            return;
        }
        QString correct;
        // An answer line wins over a marker. If it matches neither a letter nor a choice, the
        // mismatch is counted and the marker is used, or the answer is left empty when there is no
        // marker.
        if (answer) {
            std::optional<int> position = letterPosition(*answer);
            if (!position) {
                position = firstChoiceEqualTo(choices, *answer);
            }
            if (position) {
                correct = kLetters[*position];
            } else {
                ++unmatched;
                correct = marked ? kLetters[*marked] : QString();
            }
        } else if (marked) {
            correct = kLetters[*marked];
        } else {
            ++unmarked;
        }
        parsed.questions.append(makeQuestion(*pendingText, choices, correct, kDefaultPoints));
    };

    for (const QString& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        if (const std::optional<ChoiceLine> choice = parseChoiceLine(line)) {
            const MarkedText text = stripCorrectMarker(choice->text);
            if (text.marked) {
                // A later marked choice in the same question replaces an earlier one.
                marked = choice->position;
            }
            // Letters may come in any order or skip one; missing slots stay empty, and a repeated
            // letter overwrites the earlier text.
            while (choices.size() <= choice->position) {
                choices.append(QString());
            }
            choices[choice->position] = text.text;
        } else if (std::optional<QString> value = parseAnswerLine(line)) {
            // A later answer line replaces an earlier one.
            answer = std::move(value);
        } else {
            // Choices and answers seen before the first question text have no pendingText and are
            // dropped here.
            finish();
            pendingText = stripQuestionNumber(line);
            choices.clear();
            answer.reset();
            marked.reset();
        }
    }
    finish();

    if (parsed.questions.isEmpty()) {
        return std::nullopt;
    }
    // Counted after makeQuestion's padding, so both skipped letters and short lists show up as
    // blanks.
    qsizetype withBlanks = 0;
    for (const Question& question : std::as_const(parsed.questions)) {
        if (question.choices.contains(QString())) {
            ++withBlanks;
        }
    }
    if (unmarked > 0) {
        parsed.notes.append(
            QStringLiteral("%1 question%2 had no marked answer — mark the correct choice before starting a game.")
                .arg(unmarked)
                .arg(plural(unmarked)));
    }
    if (unmatched > 0) {
        parsed.notes.append(QStringLiteral("%1 answer%2 didn't match any of that question's choices — check for a "
                                           "typo and mark the right one.")
                                .arg(unmatched)
                                .arg(plural(unmatched)));
    }
    if (withBlanks > 0) {
        parsed.notes.append(QStringLiteral("%1 question%2 had fewer than 4 choices. The blanks need filling in.")
                                .arg(withBlanks)
                                .arg(plural(withBlanks)));
    }
    return parsed;
}

std::optional<TermDefinition> splitTermDefinition(const QString& line)
{
    for (const QString& separator : kTermSeparators) {
        const qsizetype at = line.indexOf(separator);
        if (at < 0) {
            continue;
        }
        TermDefinition pair{trimmedWhitespace(QStringView(line).first(at)),
                            trimmedWhitespace(QStringView(line).sliced(at + separator.size()))};
        // Only the first separator found decides; when its split leaves a side empty, later
        // separators are not tried.
        if (pair.term.isEmpty() || pair.definition.isEmpty()) {
            return std::nullopt;
        }
        // A term with a blank is rejected at 41 graphemes and kept at 40.
        if (separator == QStringLiteral(":") && pair.term.contains(QLatin1Char(' ')) &&
            graphemeCount(pair.term) > kLongestColonTerm) {
            return std::nullopt;
        }
        return pair;
    }
    return std::nullopt;
}

// Lines that don't split are skipped, so a few pairs mixed in with other text still count. With no
// pairs it returns nothing, so parse can report the text as unrecognized. With 1 to 3 pairs it
// throws, because pairs were found but can't fill four choices.
std::optional<Parsed> parseTermDefinitionPairs(const QStringList& lines, RandomSource& random)
{
    QList<TermDefinition> pairs;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        if (auto pair = splitTermDefinition(line)) {
            pairs.append(std::move(*pair));
        }
    }
    if (pairs.isEmpty()) {
        return std::nullopt;
    }
    if (pairs.size() < kMinimumPairs) {
        throw ParseError::tooFewPairs(pairs.size());
    }
    Parsed parsed;
    parsed.format = Format{Format::Kind::termDefinition, {}};
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        QStringList choices;
        // Draws 3 distinct indices from the other pairs: positions 0 … size − 2 skip pair i by
        // shifting those at or past i up by one. Example: with 5 pairs and i = 2, a draw of 2
        // means pair 3.
        for (const qsizetype other : firstOfShuffle(pairs.size() - 1, kChoiceCount - 1, random)) {
            choices.append(pairs[other < i ? other : other + 1].term);
        }
        choices.append(pairs[i].term);
        // The correct term goes in last and the shuffle moves it, so its letter is found again
        // afterwards with indexOf.
        shuffle(choices, random);
        const auto correct = static_cast<int>(choices.indexOf(pairs[i].term));
        // The definition becomes the question text and the terms become the choices.
        parsed.questions.append(makeQuestion(pairs[i].definition, choices, kLetters[correct], kDefaultPoints));
    }
    parsed.notes.append(QStringLiteral("Wrong answers were filled in using the other terms in the set. Check that each "
                                       "set of choices makes sense."));
    return parsed;
}

} // namespace tallyhoop::TextQuestionParser
