/*
 * Keeps each issue kind's case name and fixed severity in one table, and answers every lookup from
 * it: the severity that make assigns, raw names in both directions, ids, the list of all kinds,
 * and the hash. A compile-time check ties the table's row order to the enum's declaration order,
 * so a kind's numeric value indexes its row directly. Severities convert through their raw values
 * 0 to 2.
 */
#include "library/DeckIssue.h"

#include <QHashFunctions>

namespace tallyhoop {

namespace {

// One row of the table: a kind, its case name as it appears in ids, and the severity that make
// always gives it.
struct KindInfo
{
    DeckIssue::Kind kind;
    const char* raw;
    IssueSeverity severity;
};

// A new kind needs a row here in declaration order, and the count 21 must change here, in
// allDeckIssueKinds and in the header.
constexpr std::array<KindInfo, 21> kKinds{{
    {DeckIssue::Kind::deckEmpty, "deckEmpty", IssueSeverity::blocking},
    {DeckIssue::Kind::deckNameEmpty, "deckNameEmpty", IssueSeverity::blocking},
    {DeckIssue::Kind::questionTextEmpty, "questionTextEmpty", IssueSeverity::blocking},
    {DeckIssue::Kind::choiceEmpty, "choiceEmpty", IssueSeverity::blocking},
    {DeckIssue::Kind::choiceCountWrong, "choiceCountWrong", IssueSeverity::blocking},
    {DeckIssue::Kind::correctAnswerInvalid, "correctAnswerInvalid", IssueSeverity::blocking},
    {DeckIssue::Kind::duplicateChoices, "duplicateChoices", IssueSeverity::warning},
    {DeckIssue::Kind::duplicateQuestionText, "duplicateQuestionText", IssueSeverity::warning},
    {DeckIssue::Kind::pointsNotPositive, "pointsNotPositive", IssueSeverity::warning},
    {DeckIssue::Kind::missingImageFile, "missingImageFile", IssueSeverity::warning},
    {DeckIssue::Kind::oversizedImage, "oversizedImage", IssueSeverity::warning},
    {DeckIssue::Kind::unevenCategories, "unevenCategories", IssueSeverity::warning},
    {DeckIssue::Kind::tooFewCategories, "tooFewCategories", IssueSeverity::warning},
    {DeckIssue::Kind::unevenRowPoints, "unevenRowPoints", IssueSeverity::warning},
    {DeckIssue::Kind::multipleDailyDoubles, "multipleDailyDoubles", IssueSeverity::warning},
    {DeckIssue::Kind::finalRoundEmpty, "finalRoundEmpty", IssueSeverity::warning},
    {DeckIssue::Kind::finalRoundIncomplete, "finalRoundIncomplete", IssueSeverity::blocking},
    {DeckIssue::Kind::answerPositionBias, "answerPositionBias", IssueSeverity::suggestion},
    {DeckIssue::Kind::longestAnswerTell, "longestAnswerTell", IssueSeverity::suggestion},
    {DeckIssue::Kind::similarChoices, "similarChoices", IssueSeverity::suggestion},
    {DeckIssue::Kind::similarQuestions, "similarQuestions", IssueSeverity::suggestion},
}};

// A row that is out of place, or missing and so left as the zero-valued deckEmpty at the end,
// fails this check.
constexpr bool tableFollowsDeclarationOrder()
{
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<size_t>(kKinds[i].kind) != i) {
            return false;
        }
    }
    return true;
}
// Evaluated at compile time, so a mismatched table stops the build instead of returning a wrong
// severity or name.
static_assert(tableFollowsDeclarationOrder());

const KindInfo& infoOf(DeckIssue::Kind kind)
{
    // The table is in declaration order, so the enumerator is its index.
    return kKinds[static_cast<size_t>(kind)];
}

} // namespace

int toRaw(IssueSeverity severity)
{
    return static_cast<int>(severity);
}

// The accepted range is exactly the enum's raw values: 2 becomes blocking, and 3 or -1 give
// nothing.
std::optional<IssueSeverity> issueSeverityFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<IssueSeverity>(raw);
}

// The severity always comes from the table, so callers cannot give a kind a different severity.
DeckIssue DeckIssue::make(Kind kind, const std::optional<QUuid>& questionID, const QString& message,
                          const QString& hint)
{
    return DeckIssue{kind, severityOf(kind), questionID, message, hint};
}

IssueSeverity DeckIssue::severityOf(Kind kind)
{
    return infoOf(kind).severity;
}

// Example: a whole-deck finding of kind deckEmpty has the id "deckEmpty#deck".
QString DeckIssue::id() const
{
    const QString subject = questionID ? questionID->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("deck");
    return toRaw(kind) + QLatin1Char('#') + subject;
}

QString toRaw(DeckIssue::Kind kind)
{
    return QString::fromLatin1(infoOf(kind).raw);
}

std::optional<DeckIssue::Kind> deckIssueKindFromRaw(const QString& raw)
{
    // A linear, case-sensitive scan over the 21 rows, so "DeckEmpty" gives nothing.
    for (const KindInfo& info : kKinds) {
        if (raw == QLatin1String(info.raw)) {
            return info.kind;
        }
    }
    return std::nullopt;
}

const std::array<DeckIssue::Kind, 21>& allDeckIssueKinds()
{
    // Copied from the table once, on the first call, so the order is the declaration order that
    // the static_assert checks.
    static const std::array<DeckIssue::Kind, 21> kinds = [] {
        std::array<DeckIssue::Kind, 21> result{};
        for (size_t i = 0; i < kKinds.size(); ++i) {
            result[i] = kKinds[i].kind;
        }
        return result;
    }();
    return kinds;
}

size_t qHash(const DeckIssue& issue, size_t seed)
{
    // Every field that operator== compares is hashed. The has_value flags are hashed as well, so a
    // missing id and an explicitly null QUuid hash differently, just as they compare unequal.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, toRaw(issue.kind));
    seed = combine(seed, toRaw(issue.severity));
    seed = combine(seed, issue.questionID.has_value());
    seed = combine(seed, issue.questionID.value_or(QUuid()));
    seed = combine(seed, issue.message);
    seed = combine(seed, issue.hint.has_value());
    seed = combine(seed, issue.hint.value_or(QString()));
    return seed;
}

} // namespace tallyhoop
