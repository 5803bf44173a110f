#pragma once

#include "model/Deck.h"
#include "support/RandomSource.h"
#include "support/UserFacingError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop {

// Turns free text (pasted, or extracted from a document or photo) into four-choice questions. Three layouts are
// tried in order: delimited rows (tab, then "|"), numbered questions with lettered choices, term/definition pairs.
// Pure: no state, no files, no logging; safe on any thread.
namespace TextQuestionParser {

struct Format
{
    enum class Kind
    {
        delimited,
        numbered,
        termDefinition
    };
    Kind kind = Kind::numbered;
    QString delimiter; // delimited only: a tab or "|"

    // "tab-separated rows", "rows separated by “|”", "numbered questions with A–D choices", "term and definition
    // pairs".
    QString displayName() const;
    friend bool operator==(const Format&, const Format&) = default;
};

struct Parsed
{
    QList<Question> questions; // at least one
    Format format;
    QStringList notes;
};

class ParseError : public UserFacingError
{
public:
    enum class Kind
    {
        tooFewPairs,
        empty,
        unrecognized
    };

    static ParseError tooFewPairs(qsizetype pairs);
    static ParseError empty();
    static ParseError unrecognized();

    Kind kind() const { return m_kind; }
    qsizetype pairCount() const { return m_pairs; }

private:
    ParseError(Kind kind, qsizetype pairs, QString message);

    Kind m_kind;
    qsizetype m_pairs = 0;
};

// Throws ParseError. Wrong answers of term/definition pairs are shuffled with `random`.
Parsed parse(const QString& text, RandomSource& random = RandomSource::system());

// The layouts on their own, given the lines trimmed of whitespace (empty lines included); nothing when the layout
// finds no question.
std::optional<Parsed> parseDelimitedRows(const QStringList& lines);
std::optional<Parsed> parseNumberedQuestions(const QStringList& lines);
// Throws tooFewPairs for 1 to 3 pairs.
std::optional<Parsed> parseTermDefinitionPairs(const QStringList& lines, RandomSource& random);

struct ChoiceLine
{
    int position = 0; // 0 is "A" … 3 is "D"
    QString text;     // trimmed of whitespace, never empty
};
// "A) Paris", "(b) Rome", "c. Oslo", "D: Bern", "A - Madrid"; not "A Paris", "A-Paris" or a lone "A)".
std::optional<ChoiceLine> parseChoiceLine(const QString& line);

struct MarkedText
{
    QString text;
    bool marked = false;
};
// Removes the first correct-answer marker found ("*", ✓, ✔, "(correct)", "[correct]"; end before start).
MarkedText stripCorrectMarker(const QString& choiceText);

// The answer value of "Answer: B", "Correct answer - Paris", "Key = c", "Ans C"; nothing for other lines.
std::optional<QString> parseAnswerLine(const QString& line);

// "Q3) What?" → "What?"; a line without an optional Q, a number and one of ". ) : -" stays whole.
QString stripQuestionNumber(const QString& line);

struct TermDefinition
{
    QString term;
    QString definition;
};
// Split at the first separator (tab, " — ", " – ", " - ", ":") that the line holds; nothing when that split leaves
// a side empty, or for a ":" after a term of 41 or more characters that holds a blank.
std::optional<TermDefinition> splitTermDefinition(const QString& line);

} // namespace TextQuestionParser

} // namespace tallyhoop
