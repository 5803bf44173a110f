// What a long pasted list costs the wheel entries page on the main thread: the split alone, and the whole "Add List"
// (split, one append to the engine's entries and the entries' list model taking the new rows), on a list already
// holding a few typed entries. Names come mixed with commas, CR LF and blank lines, as a copied spreadsheet column
// or class list would bring them.
//   wheel_paste_cost [--entries 10000] [--rounds 7]
// Prints the median of each over the rounds.
#include "BenchSupport.h"

#include "setup/wizard/WheelEntriesModel.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace tallyhoop;
using Clock = std::chrono::steady_clock;

namespace {

QString pastedList(int entries)
{
    QString text;
    for (int i = 0; i < entries; ++i) {
        text += QStringLiteral("  Student %1 Lastname ").arg(i);
        text += (i % 3 == 0) ? QStringLiteral(",") : (i % 3 == 1 ? QStringLiteral("\r\n") : QStringLiteral("\n\n"));
    }
    return text;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    int entries = 10000;
    int rounds = 7;
    bench::readIntOptions(argc, argv, {{"entries", &entries}, {"rounds", &rounds}});
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString text = pastedList(entries);
    std::vector<double> splitTimes;
    std::vector<double> addTimes;
    for (int round = 0; round < rounds; ++round) {
        VirtualMainScheduler scheduler;
        SeededRandomSource random{1};
        GameManager game(scheduler, random);
        NetworkManager network(scheduler);
        DeckManager library(scheduler, {}, DeckManager::BuiltInContent{});
        SetupServices services({.game = game, .network = network, .library = library, .scheduler = scheduler});
        WheelEntriesModel page;
        page.setServices(&services);
        game.setSpinEntries({QStringLiteral("Ann"), QStringLiteral("Bo")});

        auto start = Clock::now();
        const QStringList pieces = WheelEntriesModel::splitPastedList(text);
        splitTimes.push_back(millisecondsSince(start));
        if (pieces.size() != entries) {
            std::fprintf(stderr, "split gave %lld pieces, expected %d\n", static_cast<long long>(pieces.size()),
                         entries);
            return 1;
        }

        page.setSpinPasteText(text);
        start = Clock::now();
        page.addPastedList();
        addTimes.push_back(millisecondsSince(start));
        if (page.entries()->rowCount() != entries + 2) {
            std::fprintf(stderr, "the list shows %d rows\n", page.entries()->rowCount());
            return 1;
        }
    }
    std::printf("wheel paste of %d entries, median of %d rounds\n", entries, rounds);
    std::printf("  split:                        %8.2f ms\n", bench::median(splitTimes));
    std::printf("  Add List (split+append+model): %7.2f ms\n", bench::median(addTimes));
    return 0;
}
