#pragma once

#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace tallyhoop {

// How serious a lint finding is; ordered by raw value.
enum class IssueSeverity
{
    suggestion = 0, // advice; the content plays as it is
    warning = 1,    // the content plays, with a flaw
    blocking = 2    // the content cannot be played properly until this is fixed
};

int toRaw(IssueSeverity severity);
// 0, 1 or 2; nothing for any other number.
std::optional<IssueSeverity> issueSeverityFromRaw(qint64 raw);

// One finding of the deck lint, the board lint or the similarity checks. Board findings reuse the deck kinds
// (deckEmpty for an empty board or column, deckNameEmpty for a blank board or category name, …).
struct DeckIssue
{
    enum class Kind
    {
        deckEmpty,
        deckNameEmpty,
        questionTextEmpty,
        choiceEmpty,
        choiceCountWrong,
        correctAnswerInvalid,
        duplicateChoices,
        duplicateQuestionText,
        pointsNotPositive,
        missingImageFile,
        oversizedImage,
        unevenCategories,
        tooFewCategories,
        unevenRowPoints,
        multipleDailyDoubles,
        finalRoundEmpty,
        finalRoundIncomplete,
        answerPositionBias,
        longestAnswerTell,
        similarChoices,
        similarQuestions
    };

    Kind kind = Kind::deckEmpty;
    IssueSeverity severity = IssueSeverity::blocking;
    // The question (on a board: the category, clue or final round) the finding is about; none for the whole deck.
    std::optional<QUuid> questionID;
    QString message;
    std::optional<QString> hint;

    // An issue of `kind` with the severity that kind always has.
    static DeckIssue make(Kind kind, const std::optional<QUuid>& questionID, const QString& message,
                          const QString& hint);
    static IssueSeverity severityOf(Kind kind);

    // The kind's raw value, "#", then the question id in upper-case text, or "deck" when there is none. Two findings
    // of one kind about one item share it.
    QString id() const;

    friend bool operator==(const DeckIssue&, const DeckIssue&) = default;
};

// The case name ("deckEmpty", …).
QString toRaw(DeckIssue::Kind kind);
// Exact match of a case name; nothing otherwise.
std::optional<DeckIssue::Kind> deckIssueKindFromRaw(const QString& raw);
// All 21 kinds in declaration order.
const std::array<DeckIssue::Kind, 21>& allDeckIssueKinds();

size_t qHash(const DeckIssue& issue, size_t seed = 0);

} // namespace tallyhoop
