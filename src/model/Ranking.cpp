/*
 * Numbers scores that are already sorted highest first, finds how many share the top score, and
 * joins names into one phrase for FirstPlace.
 */
#include "model/Ranking.h"

namespace tallyhoop::Ranking {

QList<qint64> sharedPlaces(const QList<qint64>& scoresHighestFirst)
{
    QList<qint64> places;
    places.reserve(scoresHighestFirst.size());
    for (qsizetype i = 0; i < scoresHighestFirst.size(); ++i) {
        const bool tiedWithPrevious = i > 0 && scoresHighestFirst.at(i) == scoresHighestFirst.at(i - 1);
        // Example: scores 9, 7, 7, 3 give places 1, 2, 2, 4. An equal score copies the previous
        // place, and the next score takes its own position plus one.
        places.append(tiedWithPrevious ? places.last() : qint64(i) + 1);
    }
    return places;
}

qsizetype sharingFirstPlace(const QList<qint64>& scoresHighestFirst)
{
    qsizetype sharing = 0;
    // The size test comes first, so an empty list returns 0 before constFirst is read.
    while (sharing < scoresHighestFirst.size() && scoresHighestFirst.at(sharing) == scoresHighestFirst.constFirst()) {
        ++sharing;
    }
    return sharing;
}

QString joinedNames(const QStringList& names)
{
    if (names.size() < 2) {
        // value(0) gives an empty string for no names and the name itself for one.
        return names.value(0);
    }
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.constLast();
}

QString FirstPlace::joinedNames() const
{
    return Ranking::joinedNames(names);
}

} // namespace tallyhoop::Ranking
