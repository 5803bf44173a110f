#pragma once

#include "library/DeckIssue.h"
#include "model/Deck.h"

#include <QList>

namespace tallyhoop {

class SentenceEmbedding;

// Near-duplicates by meaning rather than spelling, as suggestions. Pairs that are equal ignoring case are left to the
// deck lint's exact checks. Without an embedding (`embedding` null) both give nothing. The deck editor runs them on a
// worker thread after the deck lint, choices first, then appends both lists to the deck's report and orders it with
// DeckHealthReport::orderedBySeverity.
namespace SimilarityChecks {

// Two choices closer than this are "worded very similarly".
inline constexpr double kChoiceDistance = 0.28;
// Two questions closer than this "ask nearly the same thing".
inline constexpr double kQuestionDistance = 0.16;
// Texts shorter than this (after trimming, in user-perceived characters) are too short for a meaningful distance.
inline constexpr qsizetype kMinComparedLength = 12;
// Above this many candidate questions the n² comparisons are not attempted at all.
inline constexpr qsizetype kMaxQuestionCandidates = 120;
// How much of the earlier question a similarQuestions message quotes.
inline constexpr qsizetype kQuoteLength = 48;

} // namespace SimilarityChecks

// At most one similarChoices issue per four-choice question, in deck order.
QList<DeckIssue> similarChoiceIssues(const Deck& deck, const SentenceEmbedding* embedding);
// At most one similarQuestions issue per question, on the later question of a close pair, in the order of the pairs.
QList<DeckIssue> similarQuestionIssues(const Deck& deck, const SentenceEmbedding* embedding);

} // namespace tallyhoop
