// The deck half of DeckHealthReport: per-question checks, repeated questions and answer patterns.

#include "library/DeckHealthReport.h"
#include "library/LintText.h"
#include "model/TextRules.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace tallyhoop {

namespace {

using Kind = DeckIssue::Kind;

// Questions are expected to have exactly four choices. The checks that index choices run only
// after confirming the size is four.
constexpr int kChoiceCount = 4;
const std::array<QString, kChoiceCount> kLetters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                 QStringLiteral("D")};

// Answer patterns only mean something over a handful of questions.
constexpr int kMinQuestionsForPatterns = 5;
// "More than 60 %" of the correct answers on one letter, as count / total > 3 / 5.
constexpr qint64 kBiasNumerator = 3;
// Integer comparison avoids rounding. With 10 answers, 6 on one letter gives 6 × 5 = 30 ≤ 10 × 3 =
// 30, so no issue; 7 gives 35 > 30, which is flagged.
constexpr qint64 kBiasDenominator = 5;
// "At least 70 %" of the candidates with the longest correct choice, as longest / candidates ≥ 7 / 10.
constexpr qint64 kTellNumerator = 7;
// With 10 candidates, 7 longest gives 70 < 70, which is false, so the issue is raised; 6 gives 60
// < 70, so it is not.
constexpr qint64 kTellDenominator = 10;

// Kept as one constant because every choiceEmpty issue carries this hint.
const QString kChoiceEmptyHint = QStringLiteral("Students would see a blank button they can still tap.");

// Index of `correct` among the four letters, compared as stored (no trimming, case matters); -1 when it is none.
int letterIndex(const QString& correct)
{
    // Example: "A" matches index 0, while "a" and " A" give -1.
    for (int i = 0; i < kChoiceCount; ++i) {
        if (correct == kLetters[i]) {
            return i;
        }
    }
    return -1;
}

// Only called for questions with exactly four choices. Blank B and D give "Choice B and D are
// empty."; four blanks get their own sentence.
std::optional<DeckIssue> blankChoiceIssue(const Question& question)
{
    QStringList blankLetters;
    for (int i = 0; i < kChoiceCount; ++i) {
        if (isBlankText(question.choices[i])) {
            blankLetters.append(kLetters[i]);
        }
    }
    if (blankLetters.isEmpty()) {
        return std::nullopt;
    }
    QString message;
    if (blankLetters.size() == kChoiceCount) {
        message = QStringLiteral("All four answer choices are empty.");
    } else {
        const QString verb = blankLetters.size() == 1 ? QStringLiteral("is") : QStringLiteral("are");
        message = QStringLiteral("Choice %1 %2 empty.").arg(DeckHealthReport::naturalList(blankLetters), verb);
    }
    return DeckIssue::make(Kind::choiceEmpty, question.id, message, kChoiceEmptyHint);
}

std::optional<DeckIssue> duplicateChoiceIssue(const Question& question)
{
    // Groups of letters by normalised text, in order of their first letter; blank choices never count.
    QList<QString> keys;
    // groups runs parallel to keys: groups[i] holds the letters whose choice has keys[i] as its
    // normalised text.
    QList<QStringList> groups;
    for (int i = 0; i < kChoiceCount; ++i) {
        if (isBlankText(question.choices[i])) {
            continue;
        }
        const QString key = lint::normalisedText(question.choices[i]);
        const qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys.append(key);
            groups.append(QStringList{kLetters[i]});
        } else {
            groups[at].append(kLetters[i]);
        }
    }
    // Only groups of two or more are reported. If A and C share one text and B and D another, the
    // message is "Choices A and C; B and D are identical."
    QStringList written;
    for (const QStringList& group : groups) {
        if (group.size() >= 2) {
            written.append(DeckHealthReport::naturalList(group));
        }
    }
    if (written.isEmpty()) {
        return std::nullopt;
    }
    return DeckIssue::make(
        Kind::duplicateChoices, question.id, QStringLiteral("Choices %1 are identical.").arg(written.join(u"; ")),
        QStringLiteral("Only one of them can be marked correct, so the other is an answer students can't get credit "
                       "for."));
}

// Only questions whose correct value is exactly a letter are counted, so total can be smaller than
// the deck. On a tie the earlier letter wins, because the comparison is strict.
std::optional<DeckIssue> positionBiasIssue(const Deck& deck)
{
    std::array<qint64, kChoiceCount> counts{};
    for (const Question& question : deck.questions) {
        const int letter = letterIndex(question.correct);
        if (letter >= 0) {
            ++counts[letter];
        }
    }
    qint64 total = 0;
    int top = 0;
    for (int i = 0; i < kChoiceCount; ++i) {
        total += counts[i];
        if (counts[i] > counts[top]) {
            top = i;
        }
    }
    const qint64 count = counts[top];
    if (total < kMinQuestionsForPatterns || count * kBiasDenominator <= total * kBiasNumerator) {
        return std::nullopt;
    }
    return DeckIssue::make(Kind::answerPositionBias, std::nullopt,
                           QStringLiteral("%1 of %2 correct answers are %3.").arg(count).arg(total).arg(kLetters[top]),
                           QStringLiteral("Students notice. Shuffle Answer Positions evens this out without changing "
                                          "which answer is correct."));
}

// Skips questions without four choices, without a valid letter, or whose choices are all the same
// length, because length tells nothing there. A tie for longest still counts: with lengths 5, 5,
// 3, 2 and A correct, A counts as longest.
std::optional<DeckIssue> longestAnswerIssue(const Deck& deck)
{
    qint64 candidates = 0;
    qint64 longest = 0;
    for (const Question& question : deck.questions) {
        const int correct = letterIndex(question.correct);
        if (question.choices.size() != kChoiceCount || correct < 0) {
            continue;
        }
        // Lengths of the choices as stored: padding with blanks is part of what students see.
        std::array<qsizetype, kChoiceCount> lengths{};
        for (int i = 0; i < kChoiceCount; ++i) {
            lengths[i] = graphemeCount(question.choices[i]);
        }
        if (std::all_of(lengths.begin(), lengths.end(), [&](qsizetype n) { return n == lengths[0]; })) {
            continue;
        }
        ++candidates;
        if (std::all_of(lengths.begin(), lengths.end(), [&](qsizetype n) { return lengths[correct] >= n; })) {
            ++longest;
        }
    }
    if (candidates < kMinQuestionsForPatterns || longest * kTellDenominator < candidates * kTellNumerator) {
        return std::nullopt;
    }
    return DeckIssue::make(
        Kind::longestAnswerTell, std::nullopt,
        QStringLiteral("In %1 of %2 questions, the correct answer is the longest choice.").arg(longest).arg(candidates),
        QStringLiteral("Students can guess from length alone. Padding the other choices out a little removes the "
                       "giveaway."));
}

// A blank name is reported once, with no question id, so it is filtered in with the deck-wide
// issues.
std::optional<DeckIssue> deckNameIssue(const QString& name)
{
    if (!isBlankText(name)) {
        return std::nullopt;
    }
    return DeckIssue::make(Kind::deckNameEmpty, std::nullopt, QStringLiteral("This deck has no name."),
                           QStringLiteral("Name it something you'll recognize in the deck picker."));
}

} // namespace

// The name is checked first. An empty deck returns early with only the name and deckEmpty
// findings. Otherwise the per-question checks run in deck order, then repeated questions, then
// answer patterns; the stable sort then keeps that order within each severity.
DeckHealthReport DeckHealthReport::forDeck(const Deck& deck)
{
    QList<DeckIssue> issues;
    if (auto issue = deckNameIssue(deck.name)) {
        issues.append(*issue);
    }
    if (deck.questions.isEmpty()) {
        issues.append(DeckIssue::make(Kind::deckEmpty, std::nullopt, QStringLiteral("This deck has no questions yet."),
                                      QStringLiteral("Add at least one question before starting a game.")));
        return DeckHealthReport{orderedBySeverity(std::move(issues))};
    }
    for (const Question& question : deck.questions) {
        issues.append(questionIssues(question));
    }
    issues.append(duplicateQuestionIssues(deck));
    issues.append(answerPatternIssues(deck));
    return DeckHealthReport{orderedBySeverity(std::move(issues))};
}

// Takes the report by value and edits the copy. Only deckNameEmpty depends on the name, so it is
// removed and recomputed while every other finding, deckEmpty included, is kept.
DeckHealthReport DeckHealthReport::forDeckRenamed(DeckHealthReport deckReport, const QString& name)
{
    QList<DeckIssue>& issues = deckReport.issues;
    issues.removeIf([](const DeckIssue& issue) { return issue.kind == Kind::deckNameEmpty; });
    // The name's finding comes first of all that forDeck finds; the rest are in their order already.
    if (auto issue = deckNameIssue(name)) {
        issues.prepend(*issue);
    }
    return DeckHealthReport{orderedBySeverity(std::move(issues))};
}

// The checks run in a fixed order: text, choice count or blank and duplicate choices, correct
// letter, points, image. That order is the order found within each severity.
QList<DeckIssue> DeckHealthReport::questionIssues(const Question& question)
{
    QList<DeckIssue> issues;
    if (isBlankText(question.text)) {
        issues.append(DeckIssue::make(Kind::questionTextEmpty, question.id, QStringLiteral("Question text is empty."),
                                      QStringLiteral("Students would see a blank screen.")));
    }
    // The grammar special-cases one choice only. Zero choices read "0 answer choices instead of
    // 4."
    const qsizetype choiceCount = question.choices.size();
    if (choiceCount != kChoiceCount) {
        const QString message =
            choiceCount == 1 ? QStringLiteral("This question has 1 answer choice instead of 4.")
                             : QStringLiteral("This question has %1 answer choices instead of 4.").arg(choiceCount);
        issues.append(DeckIssue::make(Kind::choiceCountWrong, question.id, message,
                                      QStringLiteral("Every question needs exactly four choices, A through D.")));
    } else {
        if (auto issue = blankChoiceIssue(question)) {
            issues.append(*issue);
        }
        if (auto issue = duplicateChoiceIssue(question)) {
            issues.append(*issue);
        }
    }
    // Runs whatever the choice count. The stored value is quoted as it is, so a lower-case "b"
    // shows as found “b”.
    if (letterIndex(question.correct) < 0) {
        issues.append(DeckIssue::make(Kind::correctAnswerInvalid, question.id,
                                      QStringLiteral("No correct answer is marked (found “%1”).").arg(question.correct),
                                      QStringLiteral("Tap a letter to mark the correct choice.")));
    }
    // Zero and negative points are both reported.
    if (question.points < 1) {
        issues.append(DeckIssue::make(Kind::pointsNotPositive, question.id,
                                      QStringLiteral("This question is worth %1 points.").arg(question.points),
                                      QStringLiteral("Answering it correctly wouldn't score anything.")));
    }
    if (auto issue = imageIssues(question.imagePath, question.id)) {
        issues.append(*issue);
    }
    return issues;
}

// The first question with a given normalised text is kept silently; each later one gets an issue.
// Three questions with the same text give two issues, on the second and third. Blank questions are
// skipped, since questionTextEmpty already reports them.
QList<DeckIssue> DeckHealthReport::duplicateQuestionIssues(const Deck& deck)
{
    QList<DeckIssue> issues;
    QHash<QString, QUuid> firstWithText;
    for (const Question& question : deck.questions) {
        if (isBlankText(question.text)) {
            continue;
        }
        const QString key = lint::normalisedText(question.text);
        if (!firstWithText.contains(key)) {
            firstWithText.insert(key, question.id);
            continue;
        }
        issues.append(DeckIssue::make(Kind::duplicateQuestionText, question.id,
                                      QStringLiteral("This question already appears earlier in the deck."),
                                      QStringLiteral("Students would be asked the same thing twice.")));
    }
    return issues;
}

QList<DeckIssue> DeckHealthReport::answerPatternIssues(const Deck& deck)
{
    QList<DeckIssue> issues;
    // This early exit counts all questions. Each helper then applies the same threshold again to
    // its own subset: valid letters, or questions whose choice lengths differ.
    if (deck.questions.size() < kMinQuestionsForPatterns) {
        return issues;
    }
    if (auto issue = positionBiasIssue(deck)) {
        issues.append(*issue);
    }
    if (auto issue = longestAnswerIssue(deck)) {
        issues.append(*issue);
    }
    return issues;
}

} // namespace tallyhoop
