// Printing as the teacher does it, timed from the main thread's side: a deck handed to DeckPrinter::saveDeckPDF with
// a save panel that confirms at once (so the wait for the PDF is all layout), on the Qt event loop of a
// QGuiApplication, with a 1 ms heartbeat timer on the main thread.
//   print_stall_cost [--megabytes 10] [--questions 1000] [--cap 600]
// For a deck of one question of N MB of letters and for a deck of N questions, prints how long the call held the
// main thread, the main thread's longest stall (the longest gap between heartbeats, less the beat) from the call to
// the answer, and the time to the PDF written. A main thread held in one call can't be interrupted, so a watchdog
// thread ends the process when a print has not answered within --cap seconds.
#include "BenchWatchdog.h"
#include "import/DeckPrinter.h"
#include "library/SavePanel.h"
#include "support/QtMainScheduler.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace tallyhoop;
using Clock = std::chrono::steady_clock;

constexpr auto kBeat = std::chrono::milliseconds(1);

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// "--<name> N" for each named option present. The shared bench helpers would link the cloud and engine areas into a
// tool that needs only printing.
void readOption(int argc, char** argv, const char* name, int& value)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i] + 2, name) == 0) {
            value = std::max(1, std::atoi(argv[i + 1]));
        }
    }
}

// The teacher confirming the dialog at once, with a file in the run's folder.
class ConfirmingPanel : public SavePanel
{
public:
    explicit ConfirmingPanel(QString path) : m_path(std::move(path)) {}
    void ask(const SavePanelRequest&, Answer answer) override { answer(SaveChoice::file(m_path)); }

private:
    QString m_path;
};

Deck deckOfQuestions(int count, const QString& firstText)
{
    Deck deck = Deck::make(QStringLiteral("Bench"));
    for (int i = 0; i < count; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = i == 0 && !firstText.isEmpty()
                            ? firstText
                            : QStringLiteral("Question number %1: which of these is right?").arg(i + 1);
        question.choices = {"First choice", "Second choice", "Third choice", "Fourth choice"};
        question.correct = QStringLiteral("B");
        deck.questions.append(question);
    }
    return deck;
}

void measure(const char* name, const Deck& deck, MainScheduler& scheduler, const QString& folder, int cap)
{
    const QString target = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf");
    ConfirmingPanel panel(target);
    Clock::time_point lastBeat = Clock::now();
    double longestGap = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(kBeat);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, millisecondsBetween(lastBeat, now));
        lastBeat = now;
    });

    bench::BenchWatchdog watchdog(std::string(name) + ": no answer within the cap of " + std::to_string(cap) + " s",
                                  cap);
    bool answered = false;
    QString error;
    heartbeat.start();
    lastBeat = Clock::now();
    const Clock::time_point called = Clock::now();
    DeckPrinter::saveDeckPDF(scheduler, panel, deck, DeckPrinter::Style::answerKey,
                             [&](std::optional<QString>, std::exception_ptr e) {
                                 answered = true;
                                 error = e ? describeError(e) : QString();
                             });
    const Clock::time_point returned = Clock::now();
    while (!answered) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const Clock::time_point written = Clock::now();
    heartbeat.stop();
    // The beat that ends the longest gap came after the call returned, so the call itself is in it.
    longestGap = std::max(longestGap, millisecondsBetween(lastBeat, written));
    if (!error.isEmpty()) {
        std::printf("%s: failed: %s\n", name, qPrintable(error));
        return;
    }
    std::printf("%s: the call held the main thread %.1f ms; its longest stall %.1f ms; the PDF written after %.0f ms "
                "(%.0f KiB)\n",
                name, millisecondsBetween(called, returned), longestGap - 1.0, millisecondsBetween(called, written),
                QFileInfo(target).size() / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int megabytes = 10;
    int questions = 1000;
    int cap = 600;
    readOption(argc, argv, "megabytes", megabytes);
    readOption(argc, argv, "questions", questions);
    readOption(argc, argv, "cap", cap);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the printer
    QtMainScheduler scheduler;
    QTemporaryDir folder;

    const QString letters(qsizetype(megabytes) * 1000 * 1000, QLatin1Char('x'));
    const QByteArray hugeName = QByteArray::number(megabytes) + " MB question";
    measure(hugeName.constData(), deckOfQuestions(1, letters), scheduler, folder.path(), cap);
    const QByteArray manyName = QByteArray::number(questions) + " questions";
    measure(manyName.constData(), deckOfQuestions(questions, QString()), scheduler, folder.path(), cap);
    return 0;
}
