#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>

namespace tallyhoop {

// How standings are ordered and numbered wherever they are shown (phones, Control Panel, projector, results file):
// highest score first; equal scores keep the order they were given in (the roster's or the teams' order), so tied
// names never swap places between redraws; and equal scores share a place, the next place counting everyone ahead
// of it ("1, 2, 2, 4"), so a tie gets one medal.
namespace Ranking {

// Sorts highest score first, keeping the given order within a tie.
template <typename Entry, typename ScoreOf> void sortHighestFirst(QList<Entry>& entries, ScoreOf scoreOf)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [&scoreOf](const Entry& a, const Entry& b) { return scoreOf(a) > scoreOf(b); });
}

// The place of each score in a list sorted highest first: 1 for the first, the place of the score before for an
// equal one, else its own position counted from 1.
QList<qint64> sharedPlaces(const QList<qint64>& scoresHighestFirst);

// sharedPlaces over entries already sorted highest first.
template <typename Entry, typename ScoreOf> QList<qint64> placesOf(const QList<Entry>& sorted, ScoreOf scoreOf)
{
    QList<qint64> scores;
    scores.reserve(sorted.size());
    for (const Entry& entry : sorted) {
        scores.append(scoreOf(entry));
    }
    return sharedPlaces(scores);
}

} // namespace Ranking

} // namespace tallyhoop
