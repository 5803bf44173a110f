// Start-up time: from the moment a process is started to the Control Panel's first frame, offscreen, with an empty
// library and with 1000 decks. Each run is a fresh process of this program (a child), started the way a launch
// starts `tallyhoop`, with its own data, settings and runtime folders; the parent times it on the monotonic clock
// it shares with the child and prints the median, the fastest and the slowest run of each library.
//
// Usage: startup_bench [runs per library, default 7]
#include "app/TallyhoopApp.h"
#include "app/WindowController.h"
#include "library/DeckManager.h"
#include "model/Deck.h"
#include "model/StrictJson.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"
#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tallyhoop_ShellPlugin)

namespace {

constexpr char kChildOption[] = "--child";
constexpr int kQuestionsPerDeck = 12;

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The child: the application as `main` makes it, ended at the Control Panel's first frame. Prints the monotonic
// time of that frame and whether the library had finished loading by then.
int runChild(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    tallyhoop::QtMainScheduler scheduler;
    tallyhoop::Settings settings;
    tallyhoop::TallyhoopApp tallyhoop(
        {.scheduler = scheduler,
         .random = tallyhoop::RandomSource::system(),
         .settings = settings,
         .uiTesting = true,
         .services = {.sounds = [](tallyhoop::GameSound) { return std::unique_ptr<tallyhoop::EffectPlayer>(); }}});
    tallyhoop.launch();
    auto* panel = qobject_cast<QQuickWindow*>(tallyhoop::WindowController::findWindow(QStringLiteral("Control Panel")));
    if (!panel) {
        std::fprintf(stderr, "no Control Panel\n");
        return 1;
    }
    QObject::connect(
        panel, &QQuickWindow::frameSwapped, &app,
        [&tallyhoop] {
            std::printf("%lld %d\n", static_cast<long long>(monotonicNanoseconds()),
                        tallyhoop.library().isLoading() ? 0 : 1);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}

void writeDecks(const QString& dataHome, int count)
{
    const QString folder = dataHome + QStringLiteral("/Tallyhoop/decks");
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        tallyhoop::Deck deck = tallyhoop::Deck::make(QStringLiteral("Deck %1").arg(i + 1));
        for (int q = 0; q < kQuestionsPerDeck; ++q) {
            tallyhoop::Question question;
            question.id = QUuid::createUuid();
            question.text = QStringLiteral("Question %1 of deck %2?").arg(q + 1).arg(i + 1);
            question.choices = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                QStringLiteral("Four")};
            question.correct = QStringLiteral("B");
            question.points = 100;
            deck.questions.append(question);
        }
        QFile file(folder + QLatin1Char('/') + tallyhoop::json::uuidText(deck.id) + QStringLiteral(".json"));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(deck.toJson().serialized(tallyhoop::JsonFormat::indented)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        }
    }
}

struct Run
{
    double milliseconds = 0;
    bool libraryLoaded = false;
};

std::optional<Run> timeOneStart(const QString& program, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProgram(program);
    child.setArguments({QLatin1String(kChildOption)});
    const qint64 started = monotonicNanoseconds();
    child.start();
    if (!child.waitForFinished(60'000) || child.exitCode() != 0) {
        std::fprintf(stderr, "a run failed: %s\n", child.readAllStandardError().constData());
        return std::nullopt;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2) {
        return std::nullopt;
    }
    return Run{static_cast<double>(fields.at(0).toLongLong() - started) / 1e6, fields.at(1) == "1"};
}

void measure(const QString& program, const char* label, int decks, int runs)
{
    QTemporaryDir home;
    for (const char* folder : {"data", "config", "runtime"}) {
        QDir(home.path()).mkpath(QLatin1String(folder));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeDecks(home.path() + QStringLiteral("/data"), decks);
    std::vector<double> times;
    int loadedBeforeFirstFrame = 0;
    timeOneStart(program, home.path()); // a warm-up run: the disk cache holds the binary and the decks after it
    for (int i = 0; i < runs; ++i) {
        if (const auto run = timeOneStart(program, home.path())) {
            times.push_back(run->milliseconds);
            loadedBeforeFirstFrame += run->libraryLoaded ? 1 : 0;
        }
    }
    if (times.empty()) {
        std::printf("%-14s no successful run\n", label);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-14s median %7.1f ms   fastest %7.1f ms   slowest %7.1f ms   (%zu runs; library loaded before the "
                "first frame in %d)\n",
                label, times.at(times.size() / 2), times.front(), times.back(), times.size(), loadedBeforeFirstFrame);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], kChildOption) == 0) {
        return runChild(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const QString program = QCoreApplication::applicationFilePath();
    std::printf("Process start to the Control Panel's first frame (offscreen), goal under 1000 ms\n");
    measure(program, "empty library", 0, runs);
    measure(program, "1000 decks", 1000, runs);
    return 0;
}
