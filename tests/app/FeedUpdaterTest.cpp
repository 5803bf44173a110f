#include "app/FeedUpdater.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(UpdateFeed, OnlyAStrictFeedWithAnHttpsPageIsRead)
{
    const struct
    {
        const char* body;
        bool accepted;
    } cases[] = {
        {R"({"version": "1.4.0", "downloadURL": "https://tallyhoop.example/download"})", true},
        {R"({"version": "2", "downloadURL": "https://tallyhoop.example/"})", true},
        {R"({"version": "1.4.0", "downloadURL": "http://tallyhoop.example/download"})", false},
        {R"({"version": "1.4.0", "downloadURL": "file:///usr/bin/xterm"})", false},
        {R"({"version": "1.4.0", "downloadURL": "/home/teacher/evil.desktop"})", false},
        {R"({"version": "1.4.0", "downloadURL": "https:///no-host"})", false},
        {R"({"version": "1.4.0-beta", "downloadURL": "https://tallyhoop.example/"})", false},
        {R"({"version": 14, "downloadURL": "https://tallyhoop.example/"})", false},
        {R"({"version": "1.4.0"})", false},
        {R"({"version": "1.4.0", "downloadURL": "https://tallyhoop.example/", "run": "x"})", false},
        {R"(["1.4.0", "https://tallyhoop.example/"])", false},
        {"not json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto parsed = parseUpdateFeed(QByteArray(c.body));
        EXPECT_EQ(std::holds_alternative<UpdateFeedEntry>(parsed), c.accepted);
    }
    const auto entry = std::get<UpdateFeedEntry>(
        parseUpdateFeed(R"({"version": "1.4.0", "downloadURL": "https://tallyhoop.example/download"})"));
    EXPECT_EQ(entry.version, QStringLiteral("1.4.0"));
    EXPECT_EQ(entry.downloadPage, QUrl(QStringLiteral("https://tallyhoop.example/download")));
}

TEST(UpdateFeed, VersionsCompareNumberByNumber)
{
    const struct
    {
        const char* left;
        const char* right;
        int expected;
    } cases[] = {
        {"1.4.0", "1.4.0", 0}, {"1.4", "1.4.0", 0}, {"1.10.0", "1.9.9", 1},
        {"0.9", "0.10", -1},   {"2", "1.99.99", 1}, {"0.1.0", "0.1.1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.left), QString::fromLatin1(c.right)), c.expected)
            << c.left << " vs " << c.right;
    }
}

} // namespace
} // namespace tallyhoop::test
