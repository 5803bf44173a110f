#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace tallyhoop {

// How standings are ordered and numbered wherever they are shown (phones, Control Panel, projector):
// highest score first; equal scores keep the order they were given in (the roster's or the teams' order), so tied
// names never swap places between redraws; and equal scores share a place, the next place counting everyone ahead
// of it ("1, 2, 2, 4"), so a tie gets one medal. A shared first place is named in full, never crowned on whoever
// happens to be listed first.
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

// Who holds first place: the entries at the head of the standings with the top score, in standings order.
struct FirstPlace
{
    QStringList names; // empty without standings
    qint64 score = 0;

    bool isShared() const { return names.size() > 1; }
    // The names as one phrase: "Ann", "Ann and Cat", "Ann, Ben and Cat".
    QString joinedNames() const;
};

// How many of the scores sorted highest first hold first place: 0 for none, 1 when it is not shared.
qsizetype sharingFirstPlace(const QList<qint64>& scoresHighestFirst);

// Names as a sentence lists them, without a comma before "and": "Ann", "Ann and Cat", "Ann, Ben and Cat".
QString joinedNames(const QStringList& names);

// The first place of entries already sorted highest first.
template <typename Entry, typename ScoreOf, typename NameOf>
FirstPlace firstPlaceOf(const QList<Entry>& sorted, ScoreOf scoreOf, NameOf nameOf)
{
    FirstPlace first;
    QList<qint64> scores;
    scores.reserve(sorted.size());
    for (const Entry& entry : sorted) {
        scores.append(scoreOf(entry));
    }
    const qsizetype sharing = sharingFirstPlace(scores);
    for (qsizetype i = 0; i < sharing; ++i) {
        first.names.append(nameOf(sorted.at(i)));
    }
    first.score = sharing > 0 ? scores.constFirst() : 0;
    return first;
}

} // namespace Ranking

} // namespace tallyhoop
