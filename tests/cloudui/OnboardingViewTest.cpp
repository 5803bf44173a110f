/*
 * Drives the QML OnboardingView in a QmlHarness window with clicks and key events, and checks its
 * five pages, its sign-in step and its finished() signal. The fixture builds a real AccountManager
 * on a VirtualMainScheduler, whose timers move only when a test advances them. It sends through a
 * NetworkAccountTransport that reaches a FakeHttpsServer with scripted replies for the auth paths.
 * Each helper that changes what is shown waits for the page slide and for the step's form and
 * badge animations to stop, so every check sees only the settled view. Tests call load() before
 * the other helpers, which need the loaded view.
 */
#include "FakeHttpsServer.h"
#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "TestSupport.h"
#include "app/AppMotionPreference.h"
#include "app/DisplayPreferences.h"
#include "cloud/AccountManager.h"
#include "cloud/InMemoryKeychain.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

using State = AccountManager::SignInState;

// The first-run tour on screen, driven by clicks and keys, its sign-in step against a local fake of the cloud
// service over real HTTPS.
class OnboardingViewTest : public ::testing::Test
{
protected:
    // Scripts the server before any test runs; a test can script a path again, as the keys test
    // does for verify. The verify script holds two replies in order. The first has no token, and
    // it is what makes the first code sent in SignInOnTheLastPage come back as a wrong code. The
    // second, with token T, signs in.
    OnboardingViewTest()
    {
        // Installs this fixture's in-memory keychain as the keychain backend for the test.
        setKeychainBackend(keychain);
        server.script("/api/auth/request", {{200, {}}});
        server.script("/api/auth/verify", {{200, "{}"}, {200, R"({"token":"T"})"}});
        server.script("/api/auth/me", {{200, R"({"account":{"educator":true,"id":"acct-7"}})"}});
    }
    // Resets the backend to nullptr so it does not keep pointing at this fixture's keychain once
    // the test ends.
    ~OnboardingViewTest() override { setKeychainBackend(nullptr); }

    // Loads OnboardingView from Tallyhoop.CloudUi into a 640 by 620 window, with the fixture's
    // account manager and motion preference as its account and motion properties. The ASSERT ends
    // only this helper if the view fails to load, and finished then stays null. The spy counts
    // every close of the tour from here on, and tests compare its running total. Calling load
    // again builds a new view and a new spy over the same account.
    void load()
    {
        root = harness.load(QStringLiteral("Tallyhoop.CloudUi"), QStringLiteral("OnboardingView"),
                            {{QStringLiteral("account"), QVariant::fromValue(&account)},
                             {QStringLiteral("motion"), QVariant::fromValue(&motion)}},
                            QSize(640, 620));
        ASSERT_NE(root, nullptr);
        finished = std::make_unique<QSignalSpy>(root, SIGNAL(finished()));
        settlePages();
    }

    // Lets a page change slide to its end, and the sign-in step's badge and form finish their change, so only the
    // new page and form are left.
    void settlePages()
    {
        QQuickItem* pages = harness.find(QStringLiteral("onboarding.pages"));
        ASSERT_NE(pages, nullptr);
        // A page change counts as done once the pages item's busy property is false; waitUntil's
        // default timeout applies here.
        EXPECT_TRUE(waitUntil([pages] { return !pages->property("busy").toBool(); }));
        harness.settle();
        settleStep();
    }
    // Waits until neither the form cross-fade nor the badge swap is running. An animation the
    // harness cannot find counts as stopped (see running), so this returns at once when nothing
    // moved or no tour is loaded.
    void settleStep()
    {
        EXPECT_TRUE(
            waitUntil([this] { return !running("onboarding.formChange") && !running("onboarding.badgeReplace"); }));
        harness.settle();
    }
    // For waits on a round trip through the fake server: twenty seconds instead of waitUntil's
    // default, then the step animations that the new account state set off.
    void waitFor(const std::function<bool()>& done)
    {
        EXPECT_TRUE(waitUntil(done, 20s));
        harness.settle();
        settleStep();
    }
    // Looks an animation up by object name; a missing object reads as not running, which
    // settleStep relies on once the tour has been replaced.
    bool running(const char* name) const
    {
        QObject* animation = harness.findObject(QLatin1String(name));
        return animation && animation->property("running").toBool();
    }

    QQuickItem* item(const char* name) const { return harness.find(QLatin1String(name)); }
    // An item that cannot be found reads as hidden, so EXPECT_FALSE(shows(...)) also passes for an
    // absent item.
    bool shows(const char* name) const { return item(name) && item(name)->isVisible(); }
    // A missing item gives an empty string rather than dereferencing null.
    QString text(const char* name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    // Reads the page indicator's label, such as "Page 3 of 5"; unlike the other lookups, it needs
    // the item to exist.
    QString dots() const { return item("onboarding.dots")->property("label").toString(); }
    // Fails, clicking nothing, when the control is absent or hidden, and names it in the failure.
    // Pages are settled afterwards because Continue and Back change page.
    void click(const char* name)
    {
        ASSERT_TRUE(shows(name)) << name;
        harness.click(item(name));
        settlePages();
    }
    // Sends one press and release to the window, wherever the keys are, then waits out any page
    // change it caused.
    void key(int key)
    {
        QTest::keyClick(harness.window(), Qt::Key(key));
        settlePages();
    }
    // Clicks the field to focus it, then sends one key click per character as its Latin-1 code;
    // only harness.settle follows, since typing changes no page.
    void type(const char* field, const QString& text)
    {
        click(field);
        for (const QChar c : text) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
        harness.settle();
    }
    // Four Returns go from page 1 to page 5, so this must start on page 1.
    void toSignInPage()
    {
        for (int page = 0; page < 4; ++page) {
            key(Qt::Key_Return);
        }
        ASSERT_EQ(dots(), QStringLiteral("Page 5 of 5"));
    }
    // Expects QmlHarness to find no rich text anywhere under root.
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(root), QStringList()); }

    // Members are built in declaration order, and the later ones depend on it. Settings lives
    // under the temporary home, and motion reads settings. The transport needs the network
    // manager, scheduler and server, and the account needs all of them. Destruction runs in
    // reverse, so the spy, root and harness, and with them the QML view, go before the account
    // manager the view was given.
    TemporaryHome home;
    Settings settings{home.path() + QStringLiteral("/settings.json"), {}, home.path() + QStringLiteral("/none.json")};
    AppMotionPreference motion{settings};
    // Shared by the transport and the account manager; tests move it with advance(), so a
    // countdown such as "Resend in 30s" changes only then.
    VirtualMainScheduler scheduler;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeHttpsServer server;
    QNetworkAccessManager network;
    NetworkAccountTransport transport{
        network,
        scheduler,
        {server.origin(), QSslCertificate::fromPath(dataPath(QStringLiteral("tls/ca.pem")), QSsl::Pem)}};
    AccountManager account{{scheduler, settings, transport, QStringLiteral("help@example.org"), false}};
    QmlHarness harness;
    QQuickItem* root = nullptr;
    std::unique_ptr<QSignalSpy> finished;
};

// Walks the four tour pages by Return, Enter, Continue and Back, then closes the tour three times
// from page 5, each close adding one to the finished count.
TEST_F(OnboardingViewTest, FourPagesByContinueBackAndReturn)
{
    load();
    EXPECT_EQ(root->width(), 640);
    EXPECT_EQ(root->height(), 620);
    EXPECT_EQ(text("onboarding.title"), QStringLiteral("Welcome to Tallyhoop"));
    EXPECT_EQ(dots(), QStringLiteral("Page 1 of 5"));
    EXPECT_EQ(item("onboarding.back")->opacity(), 0) << "keeps its place, unseen";
    EXPECT_FALSE(item("onboarding.back")->isEnabled());
    EXPECT_EQ(text("onboarding.continue"), QStringLiteral("Continue"));
    EXPECT_FALSE(shows("onboarding.finish"));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("tour-1-welcome"));

    // Return goes on a page like Continue, and so does Enter further down.
    key(Qt::Key_Return);
    EXPECT_EQ(text("onboarding.title"), QStringLiteral("Pick a game, or build your own"));
    EXPECT_EQ(item("onboarding.back")->opacity(), 1);
    harness.screenshot(QStringLiteral("tour-2-pick-a-game"));
    click("onboarding.continue");
    EXPECT_EQ(text("onboarding.title"), QStringLiteral("Students join in seconds"));
    click("onboarding.back");
    EXPECT_EQ(text("onboarding.title"), QStringLiteral("Pick a game, or build your own"));
    click("onboarding.continue");
    harness.screenshot(QStringLiteral("tour-3-students-join"));
    key(Qt::Key_Enter);
    EXPECT_EQ(text("onboarding.title"), QStringLiteral("You run the show"));
    EXPECT_EQ(text("onboarding.body"), QStringLiteral("Advance questions, reveal answers, and keep score right from "
                                                      "your computer. The whole class follows along on the big "
                                                      "screen."));
    harness.screenshot(QStringLiteral("tour-4-run-the-show"));

    // On page 5 Continue gives way to Start Using Tallyhoop, and the step shows the e-mail form
    // because the account is signed out.
    click("onboarding.continue");
    EXPECT_EQ(dots(), QStringLiteral("Page 5 of 5"));
    EXPECT_FALSE(shows("onboarding.continue"));
    EXPECT_EQ(text("onboarding.finish"), QStringLiteral("Start Using Tallyhoop"));
    EXPECT_TRUE(shows("onboarding.emailStep"));
    EXPECT_EQ(finished->count(), 0);
    // Escape, Skip and Start Using Tallyhoop each emit finished while the same view stays loaded,
    // so the count runs 1, 2, 3.
    key(Qt::Key_Escape);
    EXPECT_EQ(finished->count(), 1) << "Escape is Skip";
    click("onboarding.skip");
    EXPECT_EQ(finished->count(), 2);
    click("onboarding.finish");
    EXPECT_EQ(finished->count(), 3) << "Start Using Tallyhoop, signed out";
}

// Goes through the whole sign-in on page 5 against the fake server: an empty address, a wrong
// code, Back, a second request and the right code.
TEST_F(OnboardingViewTest, SignInOnTheLastPage)
{
    load();
    toSignInPage();
    EXPECT_EQ(text("onboarding.stepTitle"), QStringLiteral("Take it anywhere"));
    EXPECT_FALSE(item("onboarding.send")->isEnabled()) << "empty field";
    expectPlainTexts();
    harness.screenshot(QStringLiteral("tour-5-sign-in-signed-out"));

    // An empty field: Return, in the field or not, neither sends nor closes.
    key(Qt::Key_Return);
    click("onboarding.email");
    key(Qt::Key_Return);
    EXPECT_TRUE(server.requests("/api/auth/request").empty());
    EXPECT_FALSE(shows("onboarding.error"));
    EXPECT_EQ(finished->count(), 0);

    // Typed with capitals; the subtitle below shows the address lower-cased.
    type("onboarding.email", QStringLiteral("Teacher@School.org"));
    key(Qt::Key_Return);
    // Waits on the account manager rather than the view, then lets the change to the code form
    // finish.
    waitFor([this] { return account.state() == State::codeRequested; });
    EXPECT_EQ(server.requests("/api/auth/request").size(), 1u);
    EXPECT_TRUE(shows("onboarding.codeStep"));
    EXPECT_FALSE(shows("onboarding.emailStep"));
    EXPECT_EQ(text("onboarding.stepTitle"), QStringLiteral("Check your email"));
    EXPECT_EQ(text("onboarding.stepSubtitle"), QStringLiteral("We emailed a 6-digit code to teacher@school.org. Enter "
                                                              "it below to finish signing in."));
    // The countdown starts at 30 seconds of scheduler time once the code is requested.
    EXPECT_EQ(text("onboarding.resend"), QStringLiteral("Resend in 30s"));
    EXPECT_FALSE(item("onboarding.resend")->isEnabled());
    EXPECT_FALSE(shows("onboarding.spamHint"));

    // A wrong code, sent by Return whatever its length; the field keeps it.
    type("onboarding.code", QStringLiteral("00000"));
    EXPECT_FALSE(item("onboarding.verify")->isEnabled());
    key(Qt::Key_Return);
    // The first scripted verify reply carries no token, and the account manager reports it with
    // this wrong-code message.
    waitFor([this] { return account.lastError() == QStringLiteral("Wrong code. Check your email."); });
    EXPECT_EQ(text("onboarding.errorText"), QStringLiteral("Wrong code. Check your email."));
    EXPECT_EQ(text("onboarding.code"), QStringLiteral("00000"));
    EXPECT_EQ(finished->count(), 0);
    // Only scheduler time counts: 26 s after the request leaves 30 - 26 = 4 s on the countdown,
    // and by then the spam hint is up.
    scheduler.advance(26s);
    harness.settle();
    EXPECT_TRUE(shows("onboarding.spamHint"));
    EXPECT_EQ(text("onboarding.resend"), QStringLiteral("Resend in 4s"));
    expectPlainTexts();
    harness.screenshot(QStringLiteral("tour-5-sign-in-code-requested"));

    // "Back" keeps the address and forgets the code and the error.
    click("onboarding.codeBack");
    EXPECT_TRUE(shows("onboarding.emailStep"));
    EXPECT_EQ(text("onboarding.email"), QStringLiteral("Teacher@School.org"));
    EXPECT_FALSE(shows("onboarding.error"));
    // Send goes through the request path again; the code field comes back empty.
    click("onboarding.send");
    waitFor([this] { return account.state() == State::codeRequested; });
    EXPECT_EQ(text("onboarding.code"), QString());

    // This is the second verify, so the server gives its second reply, with token T, and the
    // /api/auth/me reply then leaves the account signed in.
    type("onboarding.code", QStringLiteral("123456"));
    click("onboarding.verify");
    waitFor([this] { return account.state() == State::signedIn; });
    EXPECT_EQ(text("onboarding.stepTitle"), QStringLiteral("You're all set \U0001F389"));
    EXPECT_EQ(item("onboarding.badgeSymbol")->property("name").toString(), QStringLiteral("checkmark.seal.fill"));
    EXPECT_FALSE(shows("onboarding.emailStep"));
    EXPECT_FALSE(shows("onboarding.codeStep"));
    EXPECT_EQ(finished->count(), 0) << "signing in does not close the tour";
    harness.screenshot(QStringLiteral("tour-5-sign-in-signed-in"));
    // Signed in, Return stands for Start Using Tallyhoop.
    key(Qt::Key_Return);
    EXPECT_EQ(finished->count(), 1) << "signed in, Return is Start Using Tallyhoop";
}

// The tour opens with the keys on "Continue", its ring showing (they were on the sheet, on no control), and they stay
// there from page to page, so Space, Return and Enter go on. On the sign-in page, where "Continue" gives way, they are
// on the step's first control and follow the step: the e-mail field, where the first letters typed are the address,
// the code field once the code is sent, "Start Using Tallyhoop" with its ring once signed in.
TEST_F(OnboardingViewTest, TheKeysOpenOnContinueAndGoOnWithTheTour)
{
    // Replaces the verify script with the token reply alone, so the first code sent signs in.
    server.script("/api/auth/verify", {{200, R"({"token":"T"})"}});
    load();
    KeyboardSteps teacher(harness);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("onboarding.continue"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("onboarding.continue")));
    harness.screenshot(QStringLiteral("tour-keys-on-continue"));
    // Each of the three keys presses Continue, taking pages 1 to 4, and the keys stay on it after
    // each slide.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        teacher.press(key);
        settlePages();
        EXPECT_EQ(teacher.focusedName(), QStringLiteral("onboarding.continue"));
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("onboarding.continue")));
    }
    EXPECT_EQ(dots(), QStringLiteral("Page 4 of 5"));
    // Three Backs, each reached by Tab and pressed with Space, go from page 4 to page 1.
    for (int page = 4; page > 1; --page) {
        ASSERT_NE(teacher.tabTo(QStringLiteral("onboarding.back"), true), nullptr);
        teacher.press(Qt::Key_Space);
        settlePages();
    }
    EXPECT_EQ(dots(), QStringLiteral("Page 1 of 5"));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("onboarding.continue")) << "Back went away under the keys";
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("onboarding.continue")));
    for (int page = 1; page < 4; ++page) {
        teacher.press(Qt::Key_Return);
        settlePages();
    }
    EXPECT_EQ(dots(), QStringLiteral("Page 4 of 5"));

    // The fourth Return reaches page 5, where Continue is gone and the keys land in the e-mail
    // field.
    teacher.press(Qt::Key_Return);
    settlePages();
    ASSERT_EQ(dots(), QStringLiteral("Page 5 of 5"));
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("onboarding.email"));
    teacher.type(QStringLiteral("teacher@school.org"));
    EXPECT_EQ(text("onboarding.email"), QStringLiteral("teacher@school.org"));
    teacher.press(Qt::Key_Return);
    waitFor([this] { return account.state() == State::codeRequested; });
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("onboarding.code"));
    teacher.type(QStringLiteral("123456"));
    // Return in the code field sends the six digits, and the rescripted verify reply signs in at
    // once.
    teacher.press(Qt::Key_Return);
    waitFor([this] { return account.state() == State::signedIn; });
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("onboarding.finish"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("onboarding.finish")));
    harness.screenshot(QStringLiteral("tour-keys-on-start-using"));
    EXPECT_EQ(finished->count(), 0);
    teacher.press(Qt::Key_Return);
    EXPECT_EQ(finished->count(), 1);
}

// A held Return acts once: its repeats neither go on from page to page nor, on the sign-in step, send the address
// again or verify an empty code in the code field that the sent address brought.
TEST_F(OnboardingViewTest, AHeldReturnActsOnce)
{
    load();
    // A key press marked as an auto-repeat by the last QKeyEvent argument, the kind a held key
    // sends after its first press, with the carriage-return text a real Return carries.
    const auto repeatReturn = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QCoreApplication::sendEvent(harness.window(), &press);
        settlePages();
    };
    // Only the first press and the final release are unmarked, so a single page change is
    // expected.
    QTest::keyPress(harness.window(), Qt::Key_Return);
    settlePages();
    repeatReturn();
    repeatReturn();
    QTest::keyRelease(harness.window(), Qt::Key_Return);
    settlePages();
    EXPECT_EQ(dots(), QStringLiteral("Page 2 of 5"));

    for (int page = 2; page < 5; ++page) {
        click("onboarding.continue");
    }
    ASSERT_EQ(dots(), QStringLiteral("Page 5 of 5"));
    KeyboardSteps teacher(harness);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("onboarding.email"));
    teacher.type(QStringLiteral("teacher@school.org"));
    // On the sign-in step the press sends the address, and one repeat follows it before the wait
    // for the reply.
    QTest::keyPress(harness.window(), Qt::Key_Return);
    harness.settle();
    repeatReturn();
    waitFor([this] { return account.state() == State::codeRequested; });
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("onboarding.code"));
    // Two more repeats land in the code field that the reply focused; it is empty, and none may
    // verify.
    repeatReturn();
    repeatReturn();
    QTest::keyRelease(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(server.requests("/api/auth/request").size(), 1u) << "the address sent once";
    EXPECT_TRUE(server.requests("/api/auth/verify").empty()) << "no code sent";
    EXPECT_FALSE(shows("onboarding.error"));
    EXPECT_EQ(finished->count(), 0);
}

// Return held down on page 1, repeated by an X server as releases and presses of one moment it does not always mark
// as repeats: the tour goes on to page 2 only.
TEST_F(OnboardingViewTest, AReturnHeldOnAnXServerGoesOnOnePage)
{
    // Only one settle follows the whole held Return.
    load();
    KeyboardSteps(harness).holdReturn(8);
    settlePages();
    EXPECT_EQ(dots(), QStringLiteral("Page 2 of 5"));
}

// A change of the account's state replaces the badge's symbol (the old one shrinks away as the new one grows in) and
// cross-fades the forms while the form's height eases from one to the other over 0.2 s; with reduced motion both
// change at once. Either way they end on the new state alone.
TEST_F(OnboardingViewTest, AStateChangeMovesTheBadgeAndFormUnlessMotionIsReduced)
{
    // Runs both cases on one fixture, so the second pass starts from the state the first left,
    // code requested.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion allowed");
        motion.setReduceMotion(reduce);
        // Cancelling code entry takes the account back to the e-mail step before the view is
        // loaded again.
        if (account.state() != State::signedOut) {
            account.cancelCodeEntry();
        }
        load();
        toSignInPage();
        QObject* formChange = harness.findObject(QStringLiteral("onboarding.formChange"));
        QObject* badgeReplace = harness.findObject(QStringLiteral("onboarding.badgeReplace"));
        ASSERT_NE(formChange, nullptr);
        ASSERT_NE(badgeReplace, nullptr);
        // runningChanged fires when the form change starts and again when it stops, so a full run
        // counts 2; started counts each badge swap once.
        QSignalSpy formMoves(formChange, SIGNAL(runningChanged()));
        QSignalSpy badgeMoves(badgeReplace, SIGNAL(started()));
        // Lays the view out so the implicit heights read next are current.
        harness.layOut();
        const qreal emailHeight = item("onboarding.form")->implicitHeight();
        EXPECT_EQ(emailHeight, item("onboarding.emailStep")->implicitHeight());

        type("onboarding.email", QStringLiteral("teacher@school.org"));
        click("onboarding.send");
        // Only harness.settle here, not waitFor, so in the reduced case an animation that was
        // still running would show.
        EXPECT_TRUE(waitUntil([this] { return account.state() == State::codeRequested; }, 20s));
        harness.settle();
        if (reduce) {
            // Nothing to wait for: the new form and symbol are there at once.
            EXPECT_FALSE(running("onboarding.formChange"));
            EXPECT_FALSE(running("onboarding.badgeReplace"));
        }
        // Lets the motion case's animations end before the spies are counted.
        settlePages();
        EXPECT_EQ(formMoves.count(), reduce ? 0 : 2) << "the form's change started and ended";
        EXPECT_EQ(badgeMoves.count(), reduce ? 0 : 1);

        EXPECT_FALSE(shows("onboarding.emailStep"));
        EXPECT_TRUE(shows("onboarding.codeStep"));
        EXPECT_EQ(item("onboarding.codeStep")->opacity(), 1);
        harness.layOut();
        EXPECT_EQ(item("onboarding.form")->implicitHeight(), item("onboarding.codeStep")->implicitHeight());
        EXPECT_NE(item("onboarding.form")->implicitHeight(), emailHeight);
        EXPECT_EQ(item("onboarding.badgeSymbol")->property("name").toString(), QStringLiteral("envelope.fill"));
        EXPECT_EQ(item("onboarding.badgeSymbol")->opacity(), 1);
        EXPECT_EQ(item("onboarding.badgeSymbol")->scale(), 1);
        EXPECT_EQ(item("onboarding.badgeOutgoing")->opacity(), 0) << "the old symbol is gone";
        if (!reduce) {
            harness.screenshot(QStringLiteral("tour-5-sign-in-after-change"));
        }
    }
}

// The code is asked for through the account manager before the tour exists, as the settings window
// does, and the tour's step then opens on the code form for that address.
TEST_F(OnboardingViewTest, ACodeAskedForInTheSettingsContinuesOnTheStep)
{
    bool asked = false;
    // The callback only records that the request finished; the wait allows it up to 20 s.
    account.requestCode(QStringLiteral("settings@school.org"), [&asked] { asked = true; });
    ASSERT_TRUE(waitUntil([&asked] { return asked; }, 20s));
    ASSERT_EQ(account.state(), State::codeRequested);

    load();
    toSignInPage();
    EXPECT_TRUE(shows("onboarding.codeStep"));
    EXPECT_EQ(text("onboarding.stepSubtitle"), QStringLiteral("We emailed a 6-digit code to settings@school.org. "
                                                              "Enter it below to finish signing in."));
    click("onboarding.codeBack");
    EXPECT_TRUE(shows("onboarding.emailStep"));
    EXPECT_EQ(text("onboarding.email"), QString()) << "the tour's own field";
}

// The request's reply is held back 400 ms so the tour can be torn down while the account manager
// is busy.
TEST_F(OnboardingViewTest, ClosingTheTourDuringARequestDoesNotStopIt)
{
    server.script("/api/auth/request", {ScriptedResponse::after(400ms, 200)});
    load();
    toSignInPage();
    type("onboarding.email", QStringLiteral("teacher@school.org"));
    click("onboarding.send");
    ASSERT_TRUE(account.isBusy());
    // Replacing the loaded QML with an empty Item removes the tour mid-request.
    harness.loadText("import QtQuick\nItem {}\n");
    // waitFor still works with no tour: its animation lookups find nothing and count as stopped.
    waitFor([this] { return !account.isBusy(); });
    EXPECT_EQ(account.state(), State::codeRequested);
    EXPECT_EQ(account.email(), QStringLiteral("teacher@school.org"));
}

} // namespace
} // namespace tallyhoop::test
