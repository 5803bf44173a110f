/*
 * Finds texts that an embedding places close in meaning and turns them into deck issues: choices
 * within each four-choice question, and question texts across the whole deck. Both passes trim
 * each text, skip it when it is shorter than kMinComparedLength graphemes, and skip any pair whose
 * case-insensitive keys match. They then ask the embedding's cosineDistance for each remaining
 * pair and keep the pairs strictly between 0 and that pass's threshold. A question's close choice
 * pairs share one message, while a close question pair flags its later question once and quotes
 * the earlier one.
 */
#include "library/SimilarityChecks.h"

#include "library/LintText.h"
#include "library/SentenceEmbedding.h"
#include "model/TextRules.h"

#include <QSet>

#include <array>

namespace tallyhoop {

namespace {

using namespace SimilarityChecks;

constexpr int kChoiceCount = 4;
// Maps a choice position to its letter for messages, so index 0 is "A" and index 3 is "D".
const std::array<QString, kChoiceCount> kLetters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                 QStringLiteral("D")};

bool isLongEnough(const QString& trimmed)
{
    return graphemeCount(trimmed) >= kMinComparedLength;
}

// 0 itself is excluded: a distance of exactly 0 is an embedding's "same text", which the exact checks own.
bool isClose(double distance, double threshold)
{
    return distance > 0 && distance < threshold;
}

QString quoted(const QString& text)
{
    // A text of up to kQuoteLength graphemes comes back whole. A longer one is cut to its first 48
    // graphemes plus an ellipsis, so a 60-grapheme question shows 48 of them and "…".
    if (graphemeCount(text) <= kQuoteLength) {
        return text;
    }
    return leftGraphemes(text, kQuoteLength) + QStringLiteral("…");
}

} // namespace

QList<DeckIssue> similarChoiceIssues(const Deck& deck, const SentenceEmbedding* embedding)
{
    QList<DeckIssue> issues;
    if (!embedding) {
        return issues;
    }
    for (const Question& question : deck.questions) {
        // A question with any other number of choices is skipped outright and gets no
        // similarChoices issue.
        if (question.choices.size() != kChoiceCount) {
            continue;
        }
        std::array<QString, kChoiceCount> choices;
        std::array<QString, kChoiceCount> keys;
        // Value-initialised to false. A short choice keeps an empty key, but it is never compared,
        // so that empty key never takes part in a match.
        std::array<bool, kChoiceCount> comparable{};
        for (int i = 0; i < kChoiceCount; ++i) {
            choices[i] = trimmedText(question.choices[i]);
            comparable[i] = isLongEnough(choices[i]);
            if (comparable[i]) {
                keys[i] = lint::caseInsensitiveKey(choices[i]);
            }
        }
        QStringList pairs;
        // The six pairs are visited in the order AB, AC, AD, BC, BD, CD, and the message lists
        // them in that order.
        for (int i = 0; i < kChoiceCount; ++i) {
            for (int j = i + 1; j < kChoiceCount; ++j) {
                // A pair with a too-short choice, or two choices equal ignoring case, costs no
                // embedding call.
                if (!comparable[i] || !comparable[j] || keys[i] == keys[j]) {
                    continue;
                }
                if (isClose(embedding->cosineDistance(choices[i], choices[j]), kChoiceDistance)) {
                    pairs.append(kLetters[i] + QStringLiteral(" and ") + kLetters[j]);
                }
            }
        }
        if (pairs.isEmpty()) {
            continue;
        }
        // One pair gives "Choices A and C are worded very similarly."; two pairs give "Several
        // choices … (A and B, C and D)."
        const QString message =
            pairs.size() == 1
                ? QStringLiteral("Choices %1 are worded very similarly.").arg(pairs.first())
                : QStringLiteral("Several choices are worded very similarly (%1).").arg(pairs.join(u", "));
        issues.append(DeckIssue::make(
            DeckIssue::Kind::similarChoices, question.id, message,
            QStringLiteral(
                "If two choices mean the same thing, a student who knows the answer still can't pick between "
                "them.")));
    }
    return issues;
}

QList<DeckIssue> similarQuestionIssues(const Deck& deck, const SentenceEmbedding* embedding)
{
    QList<DeckIssue> issues;
    if (!embedding) {
        return issues;
    }
    struct Candidate
    {
        QUuid id;
        QString text; // trimmed
        QString key;  // for equality ignoring case
    };
    QList<Candidate> candidates;
    for (const Question& question : deck.questions) {
        QString text = trimmedText(question.text);
        if (isLongEnough(text)) {
            QString key = lint::caseInsensitiveKey(text);
            candidates.append(Candidate{question.id, std::move(text), std::move(key)});
        }
    }
    // With fewer than two candidates there is no pair. Above 120 candidates nothing is compared,
    // and at exactly 120 the loop makes up to 120·119/2 = 7140 distance calls.
    if (candidates.size() < 2 || candidates.size() > kMaxQuestionCandidates) {
        return issues;
    }
    // A question is reported once, against the first earlier question close to it, and pairs whose later question is
    // already flagged are not compared again. A flagged question can still be the earlier one of a pair.
    QSet<QUuid> flagged;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        for (qsizetype j = i + 1; j < candidates.size(); ++j) {
            // Tested before the key and the distance, so once a question is flagged, later pairs
            // ending in it cost nothing.
            if (flagged.contains(candidates[j].id)) {
                continue;
            }
            const QString& a = candidates[i].text;
            const QString& b = candidates[j].text;
            if (candidates[i].key == candidates[j].key) {
                continue;
            }
            if (!isClose(embedding->cosineDistance(a, b), kQuestionDistance)) {
                continue;
            }
            // Example: with candidates P, Q, R where Q and R are each close to P, both get flagged
            // against P. If R is also close to Q, the Q–R pair is then skipped because R is
            // already flagged.
            flagged.insert(candidates[j].id);
            issues.append(DeckIssue::make(DeckIssue::Kind::similarQuestions, candidates[j].id,
                                          QStringLiteral("This asks nearly the same thing as “%1”.").arg(quoted(a)),
                                          QStringLiteral("Worth checking you didn't mean to write two different "
                                                         "questions.")));
        }
    }
    return issues;
}

} // namespace tallyhoop
