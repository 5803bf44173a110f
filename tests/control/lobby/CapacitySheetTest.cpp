/*
 * Tests the load-test sheet of the lobby in two layers. The first four tests call CapacitySheet's
 * static helpers directly: reading and clamping the expected-student count, the advice text for
 * requests above what was verified, the button's label and tooltip from a stored result, each
 * grade's name, colour and verdict, and how failure text and the "how it works" bullets depend on
 * which menu items can open. The fixture-based tests then drive the lobby's own sheet and service
 * through a real run against the local server, and through a cancel whose run has not ended yet.
 */
#include "LobbyFixture.h"

#include "control/lobby/CapacitySheet.h"
#include "ui/Theme.h"

#include <limits>

namespace tallyhoop::test {
namespace {

// parseCount accepts an optional sign followed by ASCII digits only, with no surrounding spaces,
// and fails outside the qint64 range. expectedCount falls back to 100 when parsing fails and
// otherwise clamps into 10..2000: "5" and "-20" give 10, "5000" gives 2000, the qint64 maximum
// gives 2000, one above it does not parse and gives 100, and the minimum gives 10.
TEST(CapacityCount, TheCountFieldReadsSignedDigitsOnlyAndClamps)
{
    struct Case
    {
        QString text;
        std::optional<qint64> parsed;
        qint64 expected;
    };
    // The fallback of 100 is also the count the opened sheet shows by default in the run test
    // below.
    const Case cases[] = {
        {QString(), std::nullopt, 100},
        {QStringLiteral("abc"), std::nullopt, 100},
        {QStringLiteral("5"), 5, 10},
        {QStringLiteral("-20"), -20, 10},
        {QStringLiteral("+40"), 40, 40},
        {QStringLiteral("5000"), 5000, 2000},
        {QStringLiteral(" 30"), std::nullopt, 100},
        {QStringLiteral("30 "), std::nullopt, 100},
        {QStringLiteral("3 0"), std::nullopt, 100},
        {QStringLiteral("+-3"), std::nullopt, 100},
        {QStringLiteral("٣٠"), std::nullopt, 100}, // digits of another script do not read
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max(), 2000},
        {QStringLiteral("9223372036854775808"), std::nullopt, 100},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min(), 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapacitySheet::parseCount(c.text), c.parsed) << c.text.toStdString();
        EXPECT_EQ(CapacitySheet::expectedCount(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(CapacityAdvice, OnlyARequestAbove150GetsTheAdvice)
{
    CapacityResult result;
    // The verified level is 150, so a missing request, a smaller one and an equal one all get no
    // advice.
    result.testedAt = 150;
    result.recommended = 150;
    for (const std::optional<qint64> requested :
         {std::optional<qint64>(), std::optional<qint64>(120), std::optional<qint64>(150)}) {
        result.requested = requested;
        EXPECT_EQ(CapacitySheet::adviceFor(result), QString());
    }
    // 151 is the smallest request that gets advice; the requested number appears twice in the
    // text.
    result.requested = 151;
    // Exactly these two sentences, nothing added after them.
    EXPECT_EQ(CapacitySheet::adviceFor(result),
              QStringLiteral("You asked about 151. This test verifies up to 150 — beyond that it measures this "
                             "computer pretending to be 151 phones, not your class. Your Wi-Fi is the real limit at "
                             "that size; for a whole-school event use Tallyhoop Cloud."));
    // 2000, the clamp ceiling, is inserted just as requested.
    result.requested = 2000;
    EXPECT_EQ(CapacitySheet::adviceFor(result),
              QStringLiteral("You asked about 2000. This test verifies up to 150 — beyond that it measures this "
                             "computer pretending to be 2000 phones, not your class. Your Wi-Fi is the real limit at "
                             "that size; for a whole-school event use Tallyhoop Cloud."));
}

TEST(CapacityButton, LabelAndTooltipFollowTheStoredResult)
{
    // Without a stored result the button shows generic text.
    EXPECT_EQ(CapacitySheet::buttonLabelFor(std::nullopt), QStringLiteral("Test Capacity"));
    EXPECT_EQ(CapacitySheet::buttonTooltipFor(std::nullopt),
              QStringLiteral("Run a load test to see how many students this computer can handle."));
    struct Case
    {
        CapacityGrade grade;
        QString name;
        QColor color;
        QString verdict;
    };
    // Excellent and good are green, fair and limited orange, minimal red.
    const Case cases[] = {
        {CapacityGrade::excellent, QStringLiteral("Excellent"), NamedColor::green(),
         QStringLiteral("Ready — handles large events comfortably")},
        {CapacityGrade::good, QStringLiteral("Good"), NamedColor::green(), QStringLiteral("Ready for your event")},
        {CapacityGrade::fair, QStringLiteral("Fair"), NamedColor::orange(),
         QStringLiteral("Ready — monitor during the event")},
        {CapacityGrade::limited, QStringLiteral("Limited"), NamedColor::orange(),
         QStringLiteral("Marginal — consider relay mode")},
        {CapacityGrade::minimal, QStringLiteral("Minimal"), NamedColor::red(),
         QStringLiteral("Not recommended — use relay mode")},
    };
    // The label shows the recommended count with a leading "~" whatever the grade, while the
    // tooltip names the grade.
    for (const Case& c : cases) {
        CapacityResult result;
        result.testedAt = 25;
        result.recommended = 25;
        result.grade = c.grade;
        EXPECT_EQ(CapacitySheet::buttonLabelFor(result), QStringLiteral("~25 students"));
        EXPECT_EQ(CapacitySheet::buttonTooltipFor(result),
                  QStringLiteral("Last result: ") + c.name + QStringLiteral(" — click to re-run."));
        const CapacitySheet::GradeLook look = CapacitySheet::lookOf(c.grade);
        EXPECT_EQ(look.name, c.name);
        EXPECT_EQ(look.color, c.color);
        EXPECT_EQ(look.verdict, c.verdict);
    }
}

// Hints name a menu item only while it can open: the problem report and Settings have no content yet.
TEST(CapacitySheetTextTest, HintsFollowTheMenuItemsState)
{
    // Both messages come from the service's constants, so the expected texts follow them.
    const QString notReady = QString::fromUtf8(CapacityTestService::kServerNotReadyMessage);
    const QString unreachable = QString::fromUtf8(CapacityTestService::kCouldNotReachMessage);
    const QString settingsHint =
        QStringLiteral("For a whole-school event, switch to Tallyhoop Cloud in Settings (Ctrl+,)");
    // In MenuItems the first flag is whether the problem report can open and the second whether
    // Settings can. A report hint is appended only to the not-ready message and only when the
    // report can open; the Settings bullet joins the four base bullets only when Settings can
    // open.
    const struct
    {
        const char* name;
        CapacitySheet::MenuItems items;
        QString message;
        QString shown;
        bool namesSettings;
    } cases[] = {
        {"nothing can open", {false, false}, notReady, QStringLiteral("Server not ready."), false},
        {"report can open",
         {true, false},
         notReady,
         QStringLiteral("Server not ready. Use Help → Report a Problem to send the details."),
         false},
        {"settings can open", {false, true}, notReady, QStringLiteral("Server not ready."), true},
        {"another failure gets no report hint", {true, true}, unreachable, unreachable, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapacitySheet::failureTextFor(c.message, c.items), c.shown) << c.name;
        const QStringList bullets = CapacitySheet::howItWorksFor(c.items);
        EXPECT_EQ(bullets.contains(settingsHint), c.namesSettings) << c.name;
        EXPECT_EQ(bullets.size(), c.namesSettings ? 5 : 4) << c.name;
    }
    // A teacher clicks: no text of the sheet asks for a tap.
    EXPECT_FALSE(unreachable.contains(QStringLiteral("tap"))) << unreachable.toStdString();
    // The could-not-reach text ends by pointing at the sheet's Retry button.
    EXPECT_TRUE(unreachable.endsWith(QStringLiteral("then click Retry.")));
}

// The sheet over the lobby's service against the real local server, driven as the capacity runs are: the sockets
// work while virtual time moves on in small steps.
class CapacitySheetTest : public LobbyFixture
{
protected:
    // Both belong to the current lobby model, so they exist only after showLobby() and change when
    // the test replaces the lobby.
    CapacitySheet& sheet() { return *lobby->capacity(); }
    CapacityTestService& service() { return *lobby->capacityService(); }
};

TEST_F(CapacitySheetTest, ARealRunReachesAGradeAndTheNextLobbyShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    const Joined ann = join(QStringLiteral("Ann"));
    EXPECT_FALSE(sheet().buttonHasResult());
    sheet().open();
    EXPECT_EQ(sheet().expectedText(), QStringLiteral("100"));
    EXPECT_EQ(sheet().runLabel(), QStringLiteral("Run Test"));
    EXPECT_EQ(sheet().outcome(), QString());

    // "abc" does not parse, so Run stays disabled until a number is typed.
    sheet().setExpectedText(QStringLiteral("abc"));
    EXPECT_FALSE(sheet().canRun());
    sheet().setExpectedText(QStringLiteral("12"));
    EXPECT_TRUE(sheet().canRun());
    sheet().run();
    ASSERT_TRUE(driveUntil([this] { return service().state().kind() == CapacityTestState::Kind::running; }));
    EXPECT_TRUE(sheet().isRunning());
    EXPECT_EQ(sheet().runLabel(), QStringLiteral("Cancel"));
    // A running service reports a progress total of at least one.
    EXPECT_GE(sheet().progressTotal(), 1.0);
    ASSERT_TRUE(driveUntil([this] { return !service().isRunInProgress(); }));

    ASSERT_EQ(service().state().kind(), CapacityTestState::Kind::done);
    EXPECT_EQ(sheet().outcome(), QStringLiteral("result"));
    EXPECT_EQ(sheet().gradeName(), QStringLiteral("Good"));
    EXPECT_EQ(sheet().recommendedText(), QStringLiteral("~12"));
    // Right after a run the date line is empty; the stored result read on the next open carries "·
    // tested today".
    EXPECT_EQ(sheet().testedText(), QString()) << "the new result carries no date";
    EXPECT_EQ(sheet().runLabel(), QStringLiteral("Re-run Test"));
    EXPECT_EQ(sheet().advice(), QString());
    // Only the simulated students left again.
    ASSERT_EQ(network->pendingStudents().size(), 1);
    EXPECT_EQ(network->pendingStudents().constFirst().id, ann.id);
    EXPECT_FALSE(sheet().buttonHasResult()) << "this lobby's button keeps what it showed";

    // Reopened while idle: the stored result with its date.
    sheet().open();
    EXPECT_EQ(sheet().outcome(), QStringLiteral("result"));
    EXPECT_EQ(sheet().testedText(), QStringLiteral("· tested today"));

    // A new lobby model reads the stored result for its button, unlike the lobby that was open
    // during the run.
    lobby = std::make_unique<LobbyModel>();
    lobby->setServices(services.get());
    EXPECT_TRUE(sheet().buttonHasResult());
    EXPECT_EQ(sheet().buttonLabel(), QStringLiteral("~12 students"));
    EXPECT_EQ(sheet().buttonTooltip(), QStringLiteral("Last result: Good — click to re-run."));
}

TEST_F(CapacitySheetTest, AfterCancelTheSheetIsIdleButNoRunStartsUntilTheOldOneHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(showLobby());
    sheet().open();
    sheet().run();
    ASSERT_TRUE(service().isRunInProgress());
    // Cancel switches the layout to idle at once, but Run and Retry stay disabled while the old
    // run is still in progress.
    sheet().cancel();
    EXPECT_FALSE(sheet().isRunning()) << "the idle layout at once";
    EXPECT_EQ(sheet().runLabel(), QStringLiteral("Run Test"));
    EXPECT_FALSE(sheet().canRun());
    EXPECT_FALSE(sheet().canRetry());

    // Run, Retry and Return all go through run(): none starts a second run meanwhile.
    sheet().run();
    // run() is ignored meanwhile, so the service never leaves idle for a second run.
    EXPECT_EQ(service().state().kind(), CapacityTestState::Kind::idle);

    // The cancelled run ends as a could-not-reach failure, after which Run and Retry are enabled
    // again.
    ASSERT_TRUE(driveUntil([this] { return !service().isRunInProgress(); }));
    EXPECT_EQ(service().state(),
              CapacityTestState::failed(QString::fromUtf8(CapacityTestService::kCouldNotReachMessage)));
    EXPECT_EQ(sheet().outcome(), QStringLiteral("failure"));
    EXPECT_EQ(sheet().failureMessage(), QString::fromUtf8(CapacityTestService::kCouldNotReachMessage));
    // Neither the problem report nor Settings can open in this build: the sheet names neither.
    EXPECT_FALSE(sheet().howItWorks().join(u' ').contains(QStringLiteral("Settings")));
    EXPECT_TRUE(sheet().canRun());
    EXPECT_TRUE(sheet().canRetry());
    EXPECT_TRUE(network->pendingStudents().isEmpty()) << "the warm-up's student is cleaned up";
}

} // namespace
} // namespace tallyhoop::test
