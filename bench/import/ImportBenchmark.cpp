// Import and printing benchmarks (Google Benchmark). Run from the build folder: bench/import/bench_import
// Recognition is timed with OMP_THREAD_LIMIT as the environment sets it; compare OMP_THREAD_LIMIT=1.
#include "TestDocuments.h"
#include "TestZipWriter.h"

#include "import/CSVImporter.h"
#include "import/DeckPrinter.h"
#include "import/DocumentTextExtractor.h"
#include "import/SpreadsheetImporter.h"
#include "import/XLSXSheet.h"
#include "import/ZipArchiveReader.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace tallyhoop;

// ru_maxrss is read as kilobytes, so dividing by 1024 gives MiB; it is the process's peak since
// start and never falls, so each benchmark's figure is at least as large as any earlier
// benchmark's peak.
double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A worksheet of `rows` question rows in the Kahoot layout, as inline strings, padded to about `bytes`.
QByteArray bigWorksheet(int rows, qint64 bytes)
{
    // Each row's fixed markup is taken as about 240 bytes, and the rest of the per-row share
    // becomes padding; for 100000 rows and 63.5 MiB, that is 66584576 / 100000 = 665 bytes, less
    // 240, giving 425 'p's. It is clamped at zero when rows are denser than that.
    const QByteArray padding(std::max<qint64>(0, bytes / rows - 240), 'p');
    QByteArray xml = "<worksheet><sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>Question</t></is></c>"
                     "<c r=\"B1\" t=\"inlineStr\"><is><t>Answer 1</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>"
                     "Answer 2</t></is></c><c r=\"D1\" t=\"inlineStr\"><is><t>Correct</t></is></c></row>";
    // One reservation up front avoids repeated reallocation while tens of MiB are appended; the
    // extra 4096 covers the header row and the closing tags.
    xml.reserve(bytes + 4096);
    for (int r = 0; r < rows; ++r) {
        // The header occupies row 1, so data rows are numbered from 2.
        const QByteArray n = QByteArray::number(r + 2);
        // The answer cell carries an escaped ampersand so entity decoding is exercised, and the
        // Correct cell is a plain numeric value rather than an inline string.
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Question number " + n + " " + padding +
               "</t></is></c><c r=\"B" + n + "\" t=\"inlineStr\"><is><t>first &amp; best</t></is></c><c r=\"C" + n +
               "\" t=\"inlineStr\"><is><t>second</t></is></c><c r=\"D" + n + "\"><v>2</v></c></row>";
    }
    xml += "</sheetData></worksheet>";
    return xml;
}

void BM_Worksheet100kRows64MiB(benchmark::State& state)
{
    // The size is chosen so the worksheet lands just under 64 MiB.
    const QByteArray xml = bigWorksheet(100000, 63 * 1024 * 1024 + 512 * 1024);
    const QByteArray workbook = test::xlsxWorkbook({{"xl/worksheets/sheet1.xml", xml}});
    for (auto _ : state) {
        // The workbook is built once outside the loop, so only unzipping, parsing and import are
        // timed.
        const auto result = SpreadsheetImporter::importRows(XLSXSheet::readRowsFromBytes(workbook), "Big");
        benchmark::DoNotOptimize(result.deck.questions.size());
    }
    state.counters["worksheet_MiB"] = xml.size() / 1048576.0;
    state.counters["workbook_MiB"] = workbook.size() / 1048576.0;
    state.counters["peak_RSS_MiB"] = peakResidentMiB();
}
// A single iteration is enough for an input this large.
BENCHMARK(BM_Worksheet100kRows64MiB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ZipEntryDeclaring64MiB(benchmark::State& state)
{
    // A few bytes of DEFLATE that expand to 1 KiB while the entry declares 64 MiB: the buffer is reserved but its
    // pages are never touched, and the result is cut to what was written.
    test::ZipEntrySpec entry{"xl/worksheets/sheet1.xml", QByteArray(1024, 'a')};
    // The entry claims the reader's largest allowed size while its compressed data expands to only
    // 1 KiB.
    entry.declaredSize = quint32(ZipArchiveReader::kMaxEntrySize);
    const QByteArray archive = test::zipArchive({{entry}, {}});
    // Because the peak never falls, growth stays at zero unless reading pushes the process above
    // every earlier peak.
    const double before = peakResidentMiB();
    qint64 size = 0;
    for (auto _ : state) {
        // The central directory is parsed again on each iteration, so that parsing is timed
        // together with inflating the entry.
        size = ZipArchiveReader::readCentralDirectory(archive).entryData("xl/worksheets/sheet1.xml").size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["archive_bytes"] = archive.size();
    state.counters["result_bytes"] = double(size);
    state.counters["peak_RSS_growth_MiB"] = peakResidentMiB() - before;
}
BENCHMARK(BM_ZipEntryDeclaring64MiB)->Unit(benchmark::kMicrosecond);

void BM_Csv50kRows(benchmark::State& state)
{
    QString csv = QStringLiteral("Question,A,B,C,D,Correct,Points\n");
    for (int i = 0; i < 50000; ++i) {
        // The question is quoted and contains a comma, so quoted-field handling is part of the
        // cost.
        csv += QStringLiteral("\"What is %1, really?\",one,two,three,four,B,100\n").arg(i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CSVImporter::deckFromText(csv, "Big").questions.size());
    }
    // Size is counted in UTF-8 bytes, not characters.
    state.counters["csv_MiB"] = csv.toUtf8().size() / 1048576.0;
    state.counters["peak_RSS_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_Csv50kRows)->Unit(benchmark::kMillisecond);

void BM_RecognizeScannedPage(benchmark::State& state)
{
    // The temporary folder and the PDF in it are removed when the benchmark returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.pdf");
    test::writeScannedPdf(path, {test::textPicture({"1. Capital of France?", "A) London", "B) Paris *", "C) Rome",
                                                    "D) Oslo", "2. Largest planet?", "A) Mars", "B) Jupiter *"})});
    for (auto _ : state) {
        benchmark::DoNotOptimize(DocumentTextExtractor::extractText(path).text.size());
    }
}
BENCHMARK(BM_RecognizeScannedPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Render3000QuestionDeck(benchmark::State& state)
{
    Deck deck = Deck::make("Big deck");
    for (int i = 0; i < 3000; ++i) {
        Question question;
        question.text = QStringLiteral("Question number %1: which of these is right?").arg(i + 1);
        question.choices = {"First choice", "Second choice", "Third choice", "Fourth choice"};
        deck.questions.append(question);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        // Layout and PDF rendering are both timed, since the document is rebuilt on each
        // iteration.
        const auto document = DeckPrinter::deckDocument(deck, DeckPrinter::Style::answerKey);
        bytes = DeckPrinter::renderPDF(*document, "Big deck — Answer Key").size();
    }
    state.counters["pdf_KiB"] = bytes / 1024.0;
    state.counters["peak_RSS_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_Render3000QuestionDeck)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // This must be set before the QGuiApplication is constructed, because the platform plugin is
    // chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the printer and the page pictures
    // This runs after QGuiApplication, which may already have removed its own options from argc
    // and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
