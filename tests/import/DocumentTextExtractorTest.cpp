/*
 * Runs DocumentTextExtractor::extractText end to end on files written into a per-test temporary
 * directory: plain and rich text, PDFs with and without a text layer, photos, and paths that must
 * fail with a user-facing message. PDFs and pictures come from the TestDocuments helpers. The
 * extracted text is passed through TextQuestionParser to check that a quiz is still parseable
 * after extraction or recognition. The JoinRecognizedLines tests need no files and check how
 * recognized fragments are ordered into rows.
 */
#include "TestDocuments.h"
#include "TestSupport.h"

#include "import/DocumentTextExtractor.h"
#include "import/TextQuestionParser.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

namespace D = DocumentTextExtractor;

// Returns the message of a UserFacingError thrown by extractText, or an empty string when the call
// succeeds. An unexpected success therefore shows as a string mismatch rather than a missing
// exception. Other exception types propagate and fail the test.
QString failureOf(const QString& path)
{
    try {
        D::extractText(path);
    } catch (const UserFacingError& error) {
        return error.message();
    }
    return {};
}

// Each test gets its own QTemporaryDir, removed with the fixture, so file names can repeat across
// tests without clashing.
class DocumentTextExtractorTest : public ::testing::Test
{
protected:
    // A failed write is recorded as a non-fatal failure but the path is still returned, so the
    // extraction that follows fails as well.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }
    // Builds a path without creating a file, for missing-file cases and for helpers that write the
    // file themselves.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// One question with four choices, the star marking B, which the parser checks below expect as the
// correct answer.
const QStringList kQuizLines{"1. Capital of France?", "A) London", "B) Paris *", "C) Rome", "D) Oslo"};

TEST_F(DocumentTextExtractorTest, TextFiles)
{
    const QByteArray markdown = "# Quiz\n\n1. One?\nA) a *\nB) b\n\n";
    const D::Extraction md = D::extractText(write("notes.md", markdown));
    EXPECT_EQ(md.text, QString::fromUtf8(markdown)) << "kept untrimmed, heading marks included";
    // A text file counts as one page, never uses recognition and adds no notes.
    EXPECT_EQ(md.pageCount, 1);
    EXPECT_FALSE(md.usedRecognition);
    EXPECT_TRUE(md.notes.isEmpty());
    EXPECT_EQ(md.sourceDescription(), QStringLiteral("text from a text file"));

    // The upper-case extension shows that the extension match ignores case. Each \par becomes a
    // newline, and the space after a control word is consumed, which gives the three lines
    // expected.
    const D::Extraction rtf = D::extractText(write("quiz.RTF", "{\\rtf1 1. One?\\par A) a *\\par B) b}"));
    EXPECT_EQ(rtf.text, QStringLiteral("1. One?\nA) a *\nB) b"));
    EXPECT_EQ(rtf.sourceDescription(), QStringLiteral("text from a rich-text file"));

    // Paths are written, or deliberately left unwritten, while the table is built. Every
    // unreadable file gives the same "Couldn't open" message naming the file in curly quotes. Only
    // an unknown extension gets its own message, which names that extension.
    const struct
    {
        const char* why;
        QString path;
        QString failure;
    } failures[] = {
        {"UTF-16 with a byte order mark", write("notes.txt", QByteArray("\xff\xfeH\0i\0", 6)),
         QStringLiteral("Couldn't open “notes.txt”.")},
        {"missing file", path("gone.text"), QStringLiteral("Couldn't open “gone.text”.")},
        {"malformed rich text", write("bad.rtf", "{\\rtf1 unclosed"), QStringLiteral("Couldn't open “bad.rtf”.")},
        {"a picture extension that isn't a picture", write("photo.png", "not a png"),
         QStringLiteral("Couldn't open “photo.png”.")},
        {"unsupported extension", write("Notes.docx", "PK"),
         QStringLiteral("Tallyhoop can't read “.docx” files. Try a PDF, a photo, or plain text.")},
        {"a PDF that isn't one", write("broken.pdf", "%PDF-nonsense"), QStringLiteral("Couldn't open “broken.pdf”.")},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(failureOf(c.path), c.failure) << c.why;
    }
}

TEST_F(DocumentTextExtractorTest, SupportedExtensions)
{
    // Compared as an exact set of lower-case extensions, so adding or dropping a format means
    // updating this list.
    EXPECT_EQ(D::supportedExtensions(), (QSet<QString>{"pdf", "txt", "text", "md", "rtf", "png", "jpg", "jpeg", "gif",
                                                       "webp", "heic", "tiff", "bmp"}));
}

TEST_F(DocumentTextExtractorTest, TextLayerPdf)
{
    // The third page holds a line that is not a question, so pageCount counts every page (3) while
    // the parser still finds two questions.
    test::writeTextLayerPdf(path("Quiz.PDF"), {kQuizLines, {"2. Largest planet?", "A) Mars", "B) Jupiter *"}, {"end"}});
    const D::Extraction extraction = D::extractText(path("Quiz.PDF"));
    EXPECT_FALSE(extraction.usedRecognition);
    EXPECT_EQ(extraction.pageCount, 3);
    EXPECT_TRUE(extraction.notes.isEmpty());
    EXPECT_EQ(extraction.sourceDescription(), QStringLiteral("text from 3 PDF pages"));
    const TextQuestionParser::Parsed parsed = TextQuestionParser::parse(extraction.text);
    ASSERT_EQ(parsed.questions.size(), 2);
    EXPECT_EQ(parsed.questions[0].correct, QStringLiteral("B"));
    EXPECT_EQ(parsed.questions[1].text, QStringLiteral("Largest planet?"));

    // Exactly 40 characters on one page still keeps the text layer; the next test uses 39 for the
    // other side of that boundary.
    test::writeTextLayerPdf(path("forty.pdf"), {{QString(40, QLatin1Char('x'))}});
    const D::Extraction forty = D::extractText(path("forty.pdf"));
    EXPECT_FALSE(forty.usedRecognition) << "40 characters keep the text layer";
    EXPECT_EQ(forty.sourceDescription(), QStringLiteral("text from 1 PDF page"));
}

TEST_F(DocumentTextExtractorTest, ShortTextLayerIsRecognized)
{
    // 39 characters are not a usable text layer: the page is rendered and read like a scan.
    test::writeTextLayerPdf(path("short.pdf"), {{QString(39, QLatin1Char('x'))}});
    // Recognizing a row of x's may read nothing, so either outcome passes: a result marked as
    // recognized, or an ExtractionError of kind noTextFound. Any other exception fails the test.
    try {
        const D::Extraction extraction = D::extractText(path("short.pdf"));
        EXPECT_TRUE(extraction.usedRecognition);
    } catch (const D::ExtractionError& error) {
        EXPECT_EQ(error.kind(), D::ExtractionError::Kind::noTextFound) << "recognized, even if nothing was read";
    }
}

TEST_F(DocumentTextExtractorTest, ScannedPdf)
{
    // One page of quiz text followed by three blank pictures. The blank pages still count in
    // pageCount and the description, and the one question with its four choices must survive
    // recognition.
    QList<QImage> pages{test::textPicture(kQuizLines)};
    for (int i = 0; i < 3; ++i) {
        pages.append(test::textPicture({}));
    }
    test::writeScannedPdf(path("scan.pdf"), pages);
    const D::Extraction extraction = D::extractText(path("scan.pdf"));
    EXPECT_TRUE(extraction.usedRecognition);
    EXPECT_EQ(extraction.pageCount, 4);
    EXPECT_EQ(extraction.sourceDescription(), QStringLiteral("text recognized from 4 scanned pages"));
    // Recognition adds these two notes in this order; the page-limit test shows a limit note
    // placed ahead of them.
    EXPECT_EQ(extraction.notes, (QStringList{"Text was read from an image, so check it against the original.",
                                             "Printed text reads reliably. Handwriting usually doesn't."}));
    const TextQuestionParser::Parsed parsed = TextQuestionParser::parse(extraction.text);
    ASSERT_EQ(parsed.questions.size(), 1);
    EXPECT_EQ(parsed.questions[0].choices.size(), 4);
}

TEST_F(DocumentTextExtractorTest, ScannedPdfPageLimit)
{
    QList<QImage> pages{test::textPicture(kQuizLines)};
    // 21 pages is one over the limit, so pageCount reports the 20 pages read and the first note
    // states the real total.
    while (pages.size() < 21) {
        pages.append(test::textPicture({}));
    }
    test::writeScannedPdf(path("long.pdf"), pages);
    const D::Extraction extraction = D::extractText(path("long.pdf"));
    EXPECT_EQ(extraction.pageCount, 20);
    EXPECT_EQ(extraction.notes, (QStringList{"This PDF has 21 pages; the first 20 were read.",
                                             "Text was read from an image, so check it against the original.",
                                             "Printed text reads reliably. Handwriting usually doesn't."}));
}

TEST_F(DocumentTextExtractorTest, BlankScanHasNoText)
{
    // A single blank scanned page yields no text, which surfaces as the user-facing no-text
    // message rather than an empty extraction.
    test::writeScannedPdf(path("blank.pdf"), {test::textPicture({})});
    EXPECT_EQ(failureOf(path("blank.pdf")), QStringLiteral("No readable text was found. If this is a photo, a "
                                                           "straight-on shot in good light usually works better."));
}

TEST_F(DocumentTextExtractorTest, Photo)
{
    // QImage::save picks JPEG from the .jpg suffix, so recognition sees a lossy photo. The ASSERT
    // stops the test if saving fails.
    ASSERT_TRUE(test::textPicture(kQuizLines).save(path("photo.jpg")));
    const D::Extraction extraction = D::extractText(path("photo.jpg"));
    EXPECT_TRUE(extraction.usedRecognition);
    EXPECT_EQ(extraction.pageCount, 1);
    EXPECT_EQ(extraction.sourceDescription(), QStringLiteral("text recognized from an image"));
    const TextQuestionParser::Parsed parsed = TextQuestionParser::parse(extraction.text);
    ASSERT_EQ(parsed.questions.size(), 1);
    EXPECT_EQ(parsed.questions[0].correct, QStringLiteral("B"));
}

// Each Line is given as two numbers then text. The larger first number comes first in the output,
// and within a row the smaller second number comes first. Lines in one row are joined by two
// spaces and rows by newlines.
TEST(JoinRecognizedLinesTest, Rows)
{
    using Lines = QList<D::Line>;
    // Trace of the anchor case: a at 0.900 starts a row, and b at 0.892 is 0.008 from a, so it
    // joins. c at 0.885 is only 0.007 from b but 0.015 from a, so it starts a new row.
    const struct
    {
        const char* why;
        Lines lines;
        QString text;
    } cases[] = {
        {"no lines", {}, QString()},
        {"higher first", {{0.2, 0.1, "low"}, {0.8, 0.1, "high"}}, "high\nlow"},
        {"0.009 apart share a row, left to right", {{0.500, 0.6, "right"}, {0.509, 0.1, "left"}}, "left  right"},
        {"0.01 apart do not", {{0.50, 0.6, "lower"}, {0.51, 0.1, "upper"}}, "upper\nlower"},
        {"anchor rule: joins within 0.01 of the row's first line only",
         {{0.900, 0.1, "a"}, {0.892, 0.5, "b"}, {0.885, 0.9, "c"}},
         "a  b\nc"},
        {"a two-column table",
         {{0.7, 0.5, "Paris"}, {0.7, 0.1, "France"}, {0.6, 0.5, "Rome"}, {0.6, 0.1, "Italy"}},
         "France  Paris\nItaly  Rome"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D::joinRecognizedLines(c.lines), c.text) << c.why;
    }
}

TEST(JoinRecognizedLinesTest, InputTheOldOrderingCouldNotSort)
{
    // A chain of lines each 0.006 below the last, with x falling and rising: "same row" is not transitive, so the
    // old comparison was no strict weak order. The result must be well-formed and every line kept exactly once.
    QList<D::Line> lines;
    // Every seventh line (i % 7 == 0) sits back at 0.9 while the others drop further, so heights
    // interleave across the whole run. For example, i=1 gives 0.899 with x 37/101, i=2 gives 0.896
    // with x 74/101, and i=6 gives 0.864.
    for (int i = 0; i < 400; ++i) {
        lines.append({0.9 - i * 0.006 * ((i % 7) / 6.0), (i * 37 % 101) / 101.0, QString::number(i)});
    }
    const QString text = D::joinRecognizedLines(lines);
    // Splitting on any whitespace undoes both the two-space joins and the newlines. Sorting both
    // lists then compares the words as a multiset, so the check catches lost or duplicated lines
    // without fixing their order.
    QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    words.sort();
    QStringList expected;
    for (int i = 0; i < 400; ++i) {
        expected.append(QString::number(i));
    }
    expected.sort();
    EXPECT_EQ(words, expected);
}

} // namespace
} // namespace tallyhoop
