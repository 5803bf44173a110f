// From the open panel's answer to the import review on screen: the deck library screen on an offscreen window over a
// real library in a throwaway folder, a CSV of N rows chosen (the panel's answer, DeckLibraryModel::importChosenFile),
// read off the main thread, and shown in the real review sheet. Then "Add to My Library" is pressed and the time to
// the deck saved is taken too.
//   import_review_cost [--rows 10000] [--cap 120]
// Prints the reading time (the answer to the draft's arrival on the main thread), the time from there to the first
// frame drawn with the sheet open, and the accept's. A run that has not shown the review within --cap seconds ends
// with that said: a main thread held in one call can't be interrupted, so a watchdog thread ends the process.
#include "BenchSupport.h"
#include "BenchWatchdog.h"

#include "editor/DeckLibraryModel.h"
#include "editor/LibraryServices.h"
#include "import/CSVImporter.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)

using namespace tallyhoop;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// `rows` questions in the CSV template's layout, each with its own text.
void writeCsv(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.write("Question,A,B,C,D,Correct,Points\n");
    static const char* const letters[] = {"A", "B", "C", "D"};
    for (int i = 0; i < rows; ++i) {
        file.write(QStringLiteral("\"What is question number %1, really?\",first %1,second,third,fourth,%2,100\n")
                       .arg(i + 1)
                       .arg(QLatin1String(letters[i % 4]))
                       .toUtf8());
    }
}

// Runs the event loop until `done`, for at most `limit`.
bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int rows = 10000;
    int cap = 120;
    bench::readIntOptions(argc, argv, {{"rows", &rows}, {"cap", &cap}});
    bench::BenchHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));

    const QString csv = home.path() + QStringLiteral("/Big quiz.csv");
    writeCsv(csv, rows);

    QtMainScheduler scheduler;
    SeededRandomSource random{1};
    GameManager game(scheduler, random);
    DeckManager library(scheduler, &CSVImporter::importJeopardyBoard, DeckManager::BuiltInContent{});
    if (!runUntil([&] { return !library.isLoading(); }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "the library never loaded\n");
        return 1;
    }
    LibraryServices services({.library = library, .game = game, .scheduler = scheduler});
    game.enterSetup();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import Tallyhoop.Editor\nDeckLibraryView {}\n", QUrl(QStringLiteral("qrc:/bench/view.qml")));
    auto* view = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&services)}}));
    if (!view) {
        std::fprintf(stderr, "cannot load the deck library: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(1000, 700);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(window.size()));
    window.show();
    auto* model = view->findChild<DeckLibraryModel*>(QStringLiteral("deckLibraryModel"));
    if (!model) {
        std::fprintf(stderr, "no deck library model\n");
        return 1;
    }
    runUntil([&] { return window.isExposed(); }, std::chrono::seconds(10));

    std::atomic<bool> framed = false;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { framed = true; }, Qt::DirectConnection);
    // Looked for once the review holds the draft, so the wait for the reading adds no search of the window's items.
    QObject* sheet = nullptr;
    Clock::time_point presented;
    // The first signal of a presented draft, once its lint is done and before any view reacts.
    QObject::connect(model->review(), &ImportReviewModel::deckNameChanged, model, [&] {
        if (presented == Clock::time_point{}) {
            presented = Clock::now();
        }
    });
    const auto sheetOpen = [&] {
        if (!sheet && model->review()->isPresented()) {
            sheet = view->findChild<QObject*>(QStringLiteral("importReviewSheet"));
        }
        return sheet && sheet->property("opened").toBool();
    };

    Clock::time_point readEnd;
    bool reading = false;
    QObject::connect(model, &LibraryScreenModel::isReadingFileChanged, model, [&] {
        if (reading && !model->isReadingFile()) {
            readEnd = Clock::now();
        }
        reading = model->isReadingFile();
    });

    Clock::time_point shown;
    {
        bench::BenchWatchdog watchdog(std::to_string(rows) + " rows: the review was not on screen within the cap of " +
                                          std::to_string(cap) + " s",
                                      cap);
        const auto answered = Clock::now();
        model->importChosenFile(QUrl::fromLocalFile(csv));
        if (!runUntil(sheetOpen, std::chrono::seconds(cap))) {
            std::printf("%d rows: the review was not on screen within the cap of %d s\n", rows, cap);
            return 2;
        }
        framed = false;
        window.update();
        runUntil([&] { return framed.load(); }, std::chrono::seconds(cap));
        shown = Clock::now();
        std::printf("%d rows: reading %.0f ms, then the review on screen after %.0f ms (%.0f ms in all; the review "
                    "model had the draft linted after %.0f ms)\n",
                    rows, millisecondsBetween(answered, readEnd), millisecondsBetween(readEnd, shown),
                    millisecondsBetween(answered, shown), millisecondsBetween(readEnd, presented));
    }

    const qsizetype before = library.decks().size();
    const auto accepted = Clock::now();
    model->review()->accept();
    const bool saved = runUntil([&] { return library.decks().size() > before; }, std::chrono::seconds(cap));
    const auto savedAt = Clock::now();
    if (!saved) {
        std::printf("%d rows: the accepted deck was not saved within %d s\n", rows, cap);
        return 2;
    }
    const bool editorOpen =
        runUntil([&] { return model->sheetKind() == QLatin1String("editor"); }, std::chrono::seconds(cap));
    framed = false;
    window.update();
    runUntil([&] { return framed.load(); }, std::chrono::seconds(cap));
    std::printf("%d rows: accepting saved the deck after %.0f ms; the editor on screen after %.0f ms%s\n", rows,
                millisecondsBetween(accepted, savedAt), millisecondsBetween(accepted, Clock::now()),
                editorOpen ? "" : " (it never opened)");
    return 0;
}
