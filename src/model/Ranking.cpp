#include "model/Ranking.h"

namespace tallyhoop::Ranking {

QList<qint64> sharedPlaces(const QList<qint64>& scoresHighestFirst)
{
    QList<qint64> places;
    places.reserve(scoresHighestFirst.size());
    for (qsizetype i = 0; i < scoresHighestFirst.size(); ++i) {
        const bool tiedWithPrevious = i > 0 && scoresHighestFirst.at(i) == scoresHighestFirst.at(i - 1);
        places.append(tiedWithPrevious ? places.last() : qint64(i) + 1);
    }
    return places;
}

} // namespace tallyhoop::Ranking
