/*
 * Tests the update dialog in two layers. Model tests emit the feed updater's `userCheckFinished`
 * signal directly and check the kind, texts and download offer the `UpdateDialogModel` derives,
 * with the updater's URL handler recording what it would open. View tests launch the whole
 * application, show each outcome in the Control Panel, and check the button set, plain-text
 * message, focus ring and closing button. A last test shows three application dialogs in a Control
 * Panel that has never been active.
 */
#include "ShellTestSupport.h"

#include "GameSetupSteps.h"

#include "app/FeedUpdater.h"
#include "app/QuitConfirmation.h"
#include "app/TallyhoopCommands.h"
#include "app/UpdateDialogModel.h"
#include "support/VirtualMainScheduler.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QTest>

#include <functional>

namespace tallyhoop::test {
namespace {

// Carried by `newer()`; the model test compares the recorded URLs against it.
const QUrl kDownloadPage(QStringLiteral("https://tallyhoop.example/download/1.5.0"));

UpdateCheckOutcome newer()
{
    return {UpdateCheckOutcome::Result::newer, {QStringLiteral("1.5.0"), kDownloadPage}, {}};
}
UpdateCheckOutcome upToDate()
{
    return {UpdateCheckOutcome::Result::upToDate, {}, {}};
}
// An empty reason makes the model fall back to "The check did not finish.", as the last model case
// shows.
UpdateCheckOutcome failed(const char* reason)
{
    return {UpdateCheckOutcome::Result::failed, {}, QString::fromUtf8(reason)};
}

// The dialog's model over a real feed updater whose URL handler is a recorder; the updater never reaches a network.
class UpdateDialogModelTest : public ::testing::Test
{
protected:
    QNetworkAccessManager network;
    VirtualMainScheduler scheduler;
    QList<QUrl> opened;
    // Members are constructed in declaration order, so `network` and `scheduler` exist before the
    // updater that takes them, and the updater before the model. The recorder always reports
    // success.
    FeedUpdater updater{network, scheduler, QUrl(QStringLiteral("https://tallyhoop.example/feed.json")),
                        QStringLiteral("1.4.2"), [this](const QUrl& url) {
                            opened.append(url);
                            return true;
                        }};
    // The same "1.4.2" as the updater's, which is the version the messages quote ("you have
    // 1.4.2").
    UpdateDialogModel model{updater, QStringLiteral("1.4.2")};
};

TEST_F(UpdateDialogModelTest, EachOutcomeHasItsOwnTextsAndOnlyANewerVersionOffersItsPage)
{
    const struct
    {
        UpdateCheckOutcome outcome;
        UpdateDialogModel::Kind kind;
        const char* title;
        const char* message;
        bool offersDownload;
    } cases[] = {
        {newer(), UpdateDialogModel::Kind::newer, "A New Version of Tallyhoop Is Available",
         "Tallyhoop 1.5.0 is available — you have 1.4.2. Download it from its page and install it when no class is "
         "running.",
         true},
        {upToDate(), UpdateDialogModel::Kind::upToDate, "Tallyhoop Is Up to Date",
         "You have the newest version, 1.4.2.", false},
        {failed("The feed could not be reached — host not found"), UpdateDialogModel::Kind::failed,
         "Could Not Check for Updates", "The feed could not be reached — host not found", false},
        {failed(""), UpdateDialogModel::Kind::failed, "Could Not Check for Updates", "The check did not finish.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The signal is emitted directly, bypassing any check. `dismiss()` at the end of each case
        // lets the next one start hidden.
        Q_EMIT updater.userCheckFinished(c.outcome);
        EXPECT_TRUE(model.shown());
        EXPECT_EQ(model.kind(), c.kind);
        EXPECT_EQ(model.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(model.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(model.offersDownload(), c.offersDownload);
        model.dismiss();
        EXPECT_FALSE(model.shown());
    }
    // Covers the newer case too: showing a download offer opens nothing.
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens without the teacher's click";
}

TEST_F(UpdateDialogModelTest, TheDownloadButtonOpensThePageAndLaterOpensNothing)
{
    Q_EMIT updater.userCheckFinished(newer());
    model.dismiss();
    EXPECT_TRUE(opened.isEmpty());

    // After a dismiss, a second newer outcome opens its page exactly once, and doing so hides the
    // dialog.
    Q_EMIT updater.userCheckFinished(newer());
    model.openDownloadPage();
    EXPECT_EQ(opened, QList<QUrl>{kDownloadPage});
    EXPECT_FALSE(model.shown());

    Q_EMIT updater.userCheckFinished(upToDate());
    // An up-to-date outcome has no page, so the recorder keeps its single URL.
    model.openDownloadPage();
    EXPECT_EQ(opened.size(), 1) << "an up-to-date dialog has no page to open";
}

class UpdateDialogViewTest : public ShellFixture
{
protected:
    UpdateDialogViewTest()
    {
        // Launched and settled here so every test starts with the Control Panel up.
        start();
        app().launch();
        settle();
    }

    QQuickItem* item(const char* name) const
    {
        // Searches the window's object tree; null when there is no Control Panel.
        return controlPanel() ? controlPanel()->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
    }
    bool dialogOpen() const
    {
        // Needs the Control Panel to exist; the tests assert it first.
        const QObject* dialog = controlPanel()->findChild<QObject*>(QStringLiteral("updateDialog"));
        return dialog && dialog->property("opened").toBool();
    }
    void click(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        // `mouseClick` takes window coordinates, so the item's centre is mapped to the scene. A
        // 100×40 button at scene (20, 30) is clicked at (70, 50).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
};

TEST_F(UpdateDialogViewTest, EachOutcomeIsShownInTheControlPanelAndClosedByItsButton)
{
    ASSERT_NE(controlPanel(), nullptr);
    const struct
    {
        UpdateCheckOutcome outcome;
        const char* screenshot;
        const char* closer;
        // The button the keys open on, ring showing: the one Return presses.
        const char* keysOn;
    } cases[] = {
        {newer(), "update-newer", "laterButton", "downloadPageButton"},
        {upToDate(), "update-up-to-date", "laterButton", "laterButton"},
        {failed("The feed could not be reached — <b>host</b> not found"), "update-failed", "laterButton",
         "laterButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenshot);
        app().updateDialog().show(c.outcome);
        settle();
        ASSERT_TRUE(dialogOpen());
        EXPECT_EQ(item("downloadPageButton")->isVisible(), c.outcome.result == UpdateCheckOutcome::Result::newer);
        EXPECT_EQ(item("updateMessage")->property("textFormat").toInt(), Qt::PlainText);
        const QQuickItem* focused = controlPanel()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QLatin1String(c.keysOn));
        EXPECT_TRUE(focused->property("visualFocus").toBool()) << "with the ring";
        screenshot(controlPanel(), QLatin1String(c.screenshot));
        click(item(c.closer));
        EXPECT_FALSE(app().updateDialog().shown());
        EXPECT_FALSE(dialogOpen());
    }
}

// The Control Panel shows the application's dialogs from the moment it is made, not only from its first activation:
// at the start a desktop may keep another window in front, and the quit question, an update's outcome and an address
// no browser opened then had no window to show in.
class DialogHostTest : public ShellFixture
{
protected:
    bool visible(const char* dialog) const
    {
        const QObject* found = controlPanel()->findChild<QObject*>(QLatin1String(dialog));
        return found && found->property("visible").toBool();
    }
};

TEST_F(DialogHostTest, TheControlPanelShowsTheDialogsBeforeItWasEverActive)
{
    start();
    // Cleared after `start()` so the help page's opener reports failure, which leads to the
    // unopened-address dialog.
    browserOpens = false;
    // No settle follows, so the window exists but no event has activated it.
    app().launch();
    // Nothing has run the event loop yet: the window is made and shown, but not active.
    ASSERT_NE(controlPanel(), nullptr);
    ASSERT_FALSE(controlPanel()->isActive());
    ASSERT_EQ(focused(), nullptr);

    const struct
    {
        const char* dialog;
        std::function<void()> open;
        std::function<void()> close;
    } cases[] = {
        {"updateDialog", [this] { app().updateDialog().show(upToDate()); }, [this] { app().updateDialog().dismiss(); }},
        {"unopenedAddressDialog", [this] { app().commands().openHelpPage(QStringLiteral("/help")); },
         [this] { app().commands().dismissUnopenedAddress(); }},
        {"quitConfirmation",
         [this] {
             // A game is set up and started before quitting is requested.
             walkSetupAndStart(app().game(), GameType::regularQuiz, smallDeck(2), TimingRules());
             app().quitConfirmation().request();
         },
         [this] { app().quitConfirmation().cancel(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open();
        EXPECT_TRUE(visible(c.dialog));
        c.close();
        EXPECT_FALSE(visible(c.dialog));
    }
    // Each quit question was cancelled, so the quit callback never ran.
    EXPECT_EQ(quitRequests, 0);
}

} // namespace
} // namespace tallyhoop::test
