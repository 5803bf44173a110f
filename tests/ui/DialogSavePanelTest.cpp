#include "ui/DialogSavePanel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

// A confirmed answer remembers its folder in the settings: the test's own, never the user's.
class DialogSavePanelTest : public ::testing::Test
{
protected:
    test::SharedSettings settings;
};

// The forms in which a file dialog answers where to save: Qt's own dialog gives a typed name as a path without a
// scheme, a desktop portal a file URL, both percent-encoded or not.
TEST_F(DialogSavePanelTest, AnswersAreReadAsLocalFilesOrRefused)
{
    const struct
    {
        const char* form;
        QUrl answer;
        std::optional<QString> path;
    } cases[] = {
        {"file URL", QUrl::fromLocalFile(QStringLiteral("/home/t/class7.csv")), QStringLiteral("/home/t/class7.csv")},
        {"file URL, percent-encoded", QUrl(QStringLiteral("file:///home/t/Unit%203%20%E2%80%94%20x.csv")),
         QStringLiteral("/home/t/Unit 3 — x.csv")},
        {"file URL with one slash", QUrl(QStringLiteral("file:/home/t/class7.csv")),
         QStringLiteral("/home/t/class7.csv")},
        {"file URL on localhost", QUrl(QStringLiteral("file://localhost/home/t/a.csv")),
         QStringLiteral("/home/t/a.csv")},
        {"typed name without scheme", QUrl(QStringLiteral("/home/t/class7.csv")), QStringLiteral("/home/t/class7.csv")},
        {"without scheme, percent-encoded", QUrl(QStringLiteral("/home/t/my%20class%237.csv")),
         QStringLiteral("/home/t/my class#7.csv")},
        {"without scheme, spaces and a dash as typed", QUrl::fromUserInput(QStringLiteral("/home/t/Unit 3 — x.csv")),
         QStringLiteral("/home/t/Unit 3 — x.csv")},
        {"a percent sign that is no escape", QUrl(QStringLiteral("/home/t/100%.csv")),
         QStringLiteral("/home/t/100%.csv")},
        {"dot segments", QUrl(QStringLiteral("/home/t/../t/./a.csv")), QStringLiteral("/home/t/a.csv")},
        {"web address", QUrl(QStringLiteral("https://example.com/class7.csv")), std::nullopt},
        {"network share", QUrl(QStringLiteral("smb://server/share/class7.csv")), std::nullopt},
        {"file URL on another machine", QUrl(QStringLiteral("file://server/share/class7.csv")), std::nullopt},
        {"relative name with no folder", QUrl(QStringLiteral("class7.csv")), std::nullopt},
        {"nothing", QUrl(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogSavePanel::localPath(c.answer), c.path) << c.form;

        DialogSavePanel panel;
        std::optional<SaveChoice> choice;
        panel.ask(SavePanelRequest{QStringLiteral("r.csv"), {}, true, QStringLiteral("Export")},
                  [&choice](const SaveChoice& answered) { choice = answered; });
        panel.accept(c.answer);
        ASSERT_TRUE(choice) << c.form;
        EXPECT_FALSE(panel.isAsking()) << c.form;
        EXPECT_EQ(choice->path, c.path) << c.form;
        // A confirmed dialog is never taken for a cancel: what cannot be written is refused with a reason.
        EXPECT_EQ(choice->refusal.has_value(), !c.path.has_value()) << c.form;
        if (choice->refusal) {
            EXPECT_FALSE(choice->refusal->message().isEmpty()) << c.form;
        }
    }
}

TEST_F(DialogSavePanelTest, RejectIsACancelAndAnswersComeOnce)
{
    DialogSavePanel panel;
    int answers = 0;
    std::optional<SaveChoice> last;
    panel.ask(SavePanelRequest{}, [&](const SaveChoice& choice) {
        ++answers;
        last = choice;
    });
    EXPECT_TRUE(panel.isAsking());
    panel.reject();
    panel.accept(QUrl::fromLocalFile(QStringLiteral("/tmp/late.csv")));
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->path);
    EXPECT_FALSE(last->refusal);
}

} // namespace
} // namespace tallyhoop
