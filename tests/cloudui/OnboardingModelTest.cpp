/*
 * Checks the onboarding tour model. The tour has four information pages and then a sign-in page,
 * so five dots, with artwork from compiled-in resources. The tests cover forward and back, Return
 * handling that defers to the sign-in step's own buttons, skip from every page, and the
 * reduce-motion preference. The sign-in step is a SignInFormModel over the fixture's account. It
 * is created only when its page is reached and built again each time the page is entered, and the
 * test answers the account's requests.
 */
#include "cloudui/OnboardingModel.h"
#include "AccountFixture.h"

#include <QImageReader>
#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using State = AccountManager::SignInState;

class OnboardingModelTest : public ::testing::Test, public AccountFixture
{
protected:
    OnboardingModelTest() { tour.setAccount(&account); }

    void toSignInPage()
    {
        while (!tour.onSignInPage()) {
            tour.forward();
        }
    }

    OnboardingModel tour;
    // Declared after the tour so the spy connects to a tour that already exists.
    QSignalSpy finished{&tour, &OnboardingModel::finished};
};

// An empty image string means the page has no artwork.
TEST_F(OnboardingModelTest, FourInformationPagesInOrderWithTheirArtwork)
{
    const struct
    {
        const char* symbol;
        const char* image;
        const char* title;
    } pages[] = {{"bolt.fill", "", "Welcome to Tallyhoop"},
                 {"square.grid.2x2.fill", "OnboardingPickGame", "Pick a game, or build your own"},
                 {"qrcode", "OnboardingStudentsJoin", "Students join in seconds"},
                 {"slider.horizontal.3", "OnboardingRunShow", "You run the show"}};
    ASSERT_EQ(tour.pageCount(), 4);
    // The sign-in page has a dot but is not counted among the pages, so four pages give five dots.
    EXPECT_EQ(tour.dotCount(), 5);
    QStringList keys;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(tour.index(), i);
        EXPECT_EQ(tour.pageSymbol(), QLatin1String(pages[i].symbol));
        EXPECT_EQ(tour.pageTitle(), QLatin1String(pages[i].title));
        EXPECT_EQ(tour.pageAccessibleName(), tour.pageTitle() + QStringLiteral(". ") + tour.pageBody());
        EXPECT_EQ(tour.dotsLabel(), QStringLiteral("Page %1 of 5").arg(i + 1));
        EXPECT_EQ(tour.forwardTitle(), QStringLiteral("Continue"));
        EXPECT_TRUE(tour.forwardProminent());
        if (*pages[i].image) {
            EXPECT_EQ(tour.pageImage(), QStringLiteral("qrc:/tallyhoop/onboarding/%1.png").arg(pages[i].image));
            // mid(3) drops "qrc", leaving the ":/tallyhoop/onboarding/….png" resource path that
            // QImageReader reads. For example, "qrc:/tallyhoop/onboarding/OnboardingPickGame.png"
            // becomes ":/tallyhoop/onboarding/OnboardingPickGame.png".
            const QSize size = QImageReader(tour.pageImage().mid(3)).size();
            EXPECT_TRUE(size.isValid()) << pages[i].image << ": compiled in";
            EXPECT_LE(size.width(), 480);
            EXPECT_LE(size.height(), 260);
        } else {
            EXPECT_EQ(tour.pageImage(), QString());
        }
        keys.append(tour.pageKey());
        tour.pressReturn();
    }
    // After four Returns the tour is on the sign-in page, whose key is "cta" and whose body is
    // empty, and it has not finished.
    EXPECT_EQ(tour.pageBody(), QString());
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 4) << "each page is its own view";
    EXPECT_EQ(tour.pageKey(), QStringLiteral("cta"));
    EXPECT_EQ(finished.count(), 0);
}

// Back does nothing on the first page. Return moves forward like Continue.
TEST_F(OnboardingModelTest, BackIsInertOnTheFirstPageAndReturnMovesOn)
{
    EXPECT_FALSE(tour.canGoBack());
    tour.back();
    EXPECT_EQ(tour.index(), 0);
    tour.pressReturn();
    EXPECT_EQ(tour.index(), 1);
    EXPECT_TRUE(tour.canGoBack());
    tour.back();
    EXPECT_EQ(tour.index(), 0);
}

TEST_F(OnboardingModelTest, ContinueOnTheLastPageShowsTheSignInStep)
{
    QSignalSpy step(&tour, &OnboardingModel::signInStepChanged);
    for (int i = 0; i < 3; ++i) {
        tour.forward();
    }
    // The step object is created only when the fifth page is reached, which emits
    // signInStepChanged exactly once.
    EXPECT_EQ(tour.signInStep(), nullptr) << "not made before it is needed";
    tour.forward();
    EXPECT_TRUE(tour.onSignInPage());
    EXPECT_EQ(step.count(), 1);
    EXPECT_EQ(tour.dotsLabel(), QStringLiteral("Page 5 of 5"));
    EXPECT_EQ(tour.forwardTitle(), QStringLiteral("Start Using Tallyhoop"));
    EXPECT_FALSE(tour.forwardProminent());
    EXPECT_EQ(tour.stepBadge(), QStringLiteral("graduationcap.fill"));
    EXPECT_EQ(tour.stepTitle(), QStringLiteral("Take it anywhere"));
    ASSERT_NE(tour.signInStep(), nullptr);
    EXPECT_EQ(tour.signInStep()->account(), &account);
    EXPECT_EQ(tour.signInStep()->codeHint(),
              QStringLiteral("Check your inbox (and spam). The code expires in 60 minutes."));
}

// forwardTakesReturn is false until the account is signed in. Until then Return goes to the step's
// enabled button, or does nothing. A five-character code sends nothing; six characters send the
// verify as the second request. Once the token and session answers arrive, Return finishes the
// tour.
TEST_F(OnboardingModelTest, ReturnOnTheSignInStepFinishesOnlyWhileSignedIn)
{
    toSignInPage();
    SignInFormModel* step = tour.signInStep();
    QSignalSpy changed(&tour, &OnboardingModel::changed);

    // Signed out, empty field: the step's own button is disabled, so Return does nothing at all.
    EXPECT_FALSE(tour.forwardTakesReturn());
    tour.pressReturn();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(transport.count(), 0);
    EXPECT_FALSE(step->showsError());

    // With an address, Return presses "Send Sign-In Code".
    step->setEditingEmail(QStringLiteral("teacher@school.org"));
    tour.pressReturn();
    EXPECT_EQ(transport.count(), 1);
    transport.answer(200);
    ASSERT_EQ(account.state(), State::codeRequested);
    EXPECT_FALSE(tour.forwardTakesReturn());
    EXPECT_EQ(tour.stepBadge(), QStringLiteral("envelope.fill"));
    EXPECT_EQ(tour.stepTitle(), QStringLiteral("Check your email"));
    EXPECT_EQ(tour.stepSubtitle(), QStringLiteral("We emailed a 6-digit code to teacher@school.org. Enter it below "
                                                  "to finish signing in."));

    // Waiting for a code: Return presses "Verify →" only once the code is whole.
    step->setEditingCode(QStringLiteral("12345"));
    tour.pressReturn();
    EXPECT_EQ(transport.count(), 1);
    step->setEditingCode(QStringLiteral("123456"));
    tour.pressReturn();
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(transport.count(), 2);
    changed.clear();
    transport.answer(200, R"({"token":"T"})");
    transport.answer(200, "{}");
    ASSERT_EQ(account.state(), State::signedIn);
    EXPECT_GT(changed.count(), 0) << "re-evaluated when the account's state changes";
    EXPECT_TRUE(tour.forwardTakesReturn());
    EXPECT_EQ(step->editingCode(), QString());
    EXPECT_EQ(tour.stepBadge(), QStringLiteral("checkmark.seal.fill"));
    EXPECT_EQ(tour.stepTitle(), QStringLiteral("You're all set \U0001F389"));
    EXPECT_EQ(tour.stepSubtitle(),
              QStringLiteral("Students can now join your games from anywhere through Tallyhoop Cloud."));
    tour.pressReturn();
    EXPECT_EQ(finished.count(), 1);
}

// The loop runs over pages 0 to 4, the last being the sign-in page, and each skip emits finished.
// That gives 5 after the loop. One more forward on the sign-in page makes 6, which is pageCount +
// 2.
TEST_F(OnboardingModelTest, SkipFinishesFromEveryPage)
{
    for (int page = 0; page <= tour.pageCount(); ++page) {
        ASSERT_EQ(tour.index(), page);
        tour.skip();
        EXPECT_EQ(finished.count(), page + 1) << page;
        if (!tour.onSignInPage()) {
            tour.forward();
        }
    }
    tour.forward();
    EXPECT_EQ(finished.count(), tour.pageCount() + 2) << "Start Using Tallyhoop, signed in or not";
    EXPECT_TRUE(tour.onSignInPage()) << "the tour never moves itself away; its presenter closes it";
}

// Unlike the settings form, the step sends nothing and shows no error for an empty field. A lone
// space does reach the account, which sets its own validation error.
TEST_F(OnboardingModelTest, TheEmptyEmailFieldIsNotSentFromTheStep)
{
    toSignInPage();
    tour.signInStep()->send();
    EXPECT_EQ(transport.count(), 0);
    EXPECT_FALSE(tour.signInStep()->showsError());
    tour.signInStep()->setEditingEmail(QStringLiteral(" "));
    tour.signInStep()->send();
    EXPECT_EQ(account.lastError(), QStringLiteral("Enter a valid email address.")) << "spaces are the account's";
}

// Going back and forward makes a new step with empty fields. The account is still waiting for a
// code, so the new step opens on code entry, and the old step object stays alive.
TEST_F(OnboardingModelTest, LeavingTheStepAndComingBackBuildsItAnew)
{
    toSignInPage();
    QPointer<SignInFormModel> first = tour.signInStep();
    first->setEditingEmail(QStringLiteral("teacher@school.org"));
    first->send();
    transport.answer(200);
    first->setEditingCode(QStringLiteral("1234"));

    tour.back();
    EXPECT_EQ(tour.index(), 3);
    EXPECT_EQ(tour.pageTitle(), QStringLiteral("You run the show"));
    tour.forward();
    ASSERT_NE(tour.signInStep(), nullptr);
    EXPECT_NE(tour.signInStep(), first.data());
    EXPECT_EQ(tour.signInStep()->editingEmail(), QString());
    EXPECT_EQ(tour.signInStep()->editingCode(), QString());
    EXPECT_EQ(account.state(), State::codeRequested) << "the account stays as it was";
    EXPECT_TRUE(tour.signInStep()->showsCodeEntry());
    EXPECT_TRUE(first) << "the step sliding out keeps its model";
}

// The sign-in step moves its badge and form unless the application's one reduce-motion value says otherwise, and
// follows that value as it changes.
TEST_F(OnboardingModelTest, TheStepAnimatesUnlessMotionIsReduced)
{
    // With no motion object the tour animates. setMotion emits one motionChanged and each of the
    // two preference changes emits another, 3 in all.
    EXPECT_TRUE(tour.animates()) << "no motion preference: motion allowed";
    AppMotionPreference motion(settings);
    QSignalSpy changes(&tour, &OnboardingModel::motionChanged);
    tour.setMotion(&motion);
    EXPECT_TRUE(tour.animates());
    motion.setReduceMotion(true);
    EXPECT_FALSE(tour.animates());
    motion.setReduceMotion(false);
    EXPECT_TRUE(tour.animates());
    EXPECT_EQ(changes.count(), 3);
}

} // namespace
} // namespace tallyhoop::test
