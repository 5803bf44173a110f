#pragma once

#include <QString>

namespace tallyhoop {

// A Daily Double that was picked and waits for its wager.
struct PendingDailyDouble
{
    int categoryIndex = 0;
    int clueIndex = 0;
    QString category;
    qint64 points = 0;

    bool operator==(const PendingDailyDouble&) const = default;
};

} // namespace tallyhoop
