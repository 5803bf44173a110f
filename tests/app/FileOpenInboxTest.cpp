/*
 * Tests FileOpenInbox, which keeps one pending file from each set of opened URLs and counts the
 * extra supported files it passes over. The parameterised cases may leave a file pending first,
 * then open a new set and check what is pending and how many files were ignored.
 */
#include "app/FileOpenInbox.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

// Builds local file URLs under one folder, so only the names differ between cases.
QList<QUrl> files(const std::vector<const char*>& names)
{
    QList<QUrl> urls;
    for (const char* name : names) {
        urls.append(QUrl::fromLocalFile(QStringLiteral("/home/teacher/") + QLatin1String(name)));
    }
    return urls;
}

struct InboxCase
{
    const char* name;
    std::optional<const char*> pendingBefore; // a file still waiting from an earlier opening
    std::vector<const char*> opened;
    // nullopt when nothing should be pending after the opening.
    std::optional<const char*> pending;
    // Extra supported files expected to be counted after the opening.
    int ignored;
};

// Makes gtest print the case by its name instead of its raw bytes.
void PrintTo(const InboxCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileOpenInboxCases : public ::testing::TestWithParam<InboxCase>
{
};

TEST_P(FileOpenInboxCases, KeepsTheFirstSupportedFileAndCountsTheOthers)
{
    const InboxCase& c = GetParam();
    FileOpenInbox inbox;
    if (c.pendingBefore) {
        // The earlier opening also carries more.csv, so one file is already counted as ignored
        // before the opening under test.
        inbox.receive(files({*c.pendingBefore, "more.csv"}));
    }
    const int ignoredBefore = inbox.extraFilesIgnored();

    inbox.receive(files(c.opened));

    EXPECT_EQ(inbox.pendingUrl(), c.pending ? files({*c.pending}).first() : QUrl());
    // When the pending file is unchanged, the opening held no supported file and the count stays
    // as it was; otherwise the count is the new opening's extras, replacing the earlier count.
    EXPECT_EQ(inbox.extraFilesIgnored(), c.pending == c.pendingBefore ? ignoredBefore : c.ignored);
}

// Matching ignores case (QUIZ.CSV) and needs a dot in the file name itself, and unsupported files
// are neither kept nor counted.
INSTANTIATE_TEST_SUITE_P(
    Openings, FileOpenInboxCases,
    ::testing::Values(
        InboxCase{"CapitalExtension", std::nullopt, {"QUIZ.CSV"}, "QUIZ.CSV", 0},
        InboxCase{
            "DeckBoardAndPdf", std::nullopt, {"a.tallyhoopdeck", "b.tallyhoopboard", "c.pdf"}, "a.tallyhoopdeck", 2},
        InboxCase{"UnsupportedOnly", std::nullopt, {"notes.docx", "photos.zip"}, std::nullopt, 0},
        InboxCase{
            "UnsupportedOnlyKeepsThePendingFile", "waiting.json", {"notes.docx", "photos.zip"}, "waiting.json", 1},
        InboxCase{"UnsupportedFilesAreNotCounted", std::nullopt, {"notes.docx", "one.csv", "two.csv"}, "one.csv", 1},
        InboxCase{"NoExtension", std::nullopt, {"README"}, std::nullopt, 0},
        InboxCase{"DotInTheFolderOnly", std::nullopt, {"v1.2/README"}, std::nullopt, 0},
        InboxCase{"ASecondOpeningReplacesThePendingFile", "first.csv", {"second.txt"}, "second.txt", 0},
        InboxCase{"EveryKindOfFile",
                  std::nullopt,
                  {"a.csv", "b.xlsx", "c.json", "d.tallyhoopdeck", "e.tallyhoopboard", "f.pdf", "g.txt", "h.text",
                   "i.md", "j.rtf", "k.png", "l.jpg", "m.jpeg", "n.gif", "o.webp", "p.heic", "q.tiff", "r.bmp"},
                  "a.csv",
                  17}),
    [](const ::testing::TestParamInfo<InboxCase>& info) { return std::string(info.param.name); });

// Eighteen matches the EveryKindOfFile case, where one file is kept and 17 are ignored.
TEST(FileOpenInboxTest, TakesTheEighteenExtensions)
{
    EXPECT_EQ(FileOpenInbox::supportedExtensions().size(), 18);
}

// Neither an opening of unsupported files only nor an empty one emits a change signal.
TEST(FileOpenInboxTest, AnOpeningWithoutASupportedFileAnnouncesNothing)
{
    FileOpenInbox inbox;
    QSignalSpy pending(&inbox, &FileOpenInbox::pendingUrlChanged);
    QSignalSpy ignored(&inbox, &FileOpenInbox::extraFilesIgnoredChanged);
    inbox.receive(files({"notes.docx"}));
    inbox.receive({});
    EXPECT_EQ(pending.count(), 0);
    EXPECT_EQ(ignored.count(), 0);
}

} // namespace
} // namespace tallyhoop
