#include "DiagnosticsWindowsFixture.h"
#include "KeyboardSteps.h"
#include "QmlHarness.h"
#include "shell/RatingPromptModel.h"
#include "shell/ReportProblemModel.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ShellPlugin)

namespace tallyhoop::test {
namespace {

// Both windows' content on screen, driven by clicks and keys, with screenshots of their states.
class DiagnosticsWindowViewsTest : public ::testing::Test
{
protected:
    QQuickItem* item(const char* name) const { return harness.find(QLatin1String(name)); }
    bool shows(const char* name) const { return item(name) && item(name)->isVisible(); }
    bool enabled(const char* name) const { return item(name) && item(name)->isEnabled(); }
    QString text(const char* name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    void click(const char* name)
    {
        ASSERT_TRUE(shows(name)) << name;
        harness.click(item(name));
        harness.settle();
    }
    void typeKeys(const QString& typed)
    {
        for (const QChar c : typed) {
            QTest::keyClick(harness.window(), c.toLatin1());
        }
        harness.settle();
    }
    void key(Qt::Key pressed)
    {
        QTest::keyClick(harness.window(), pressed);
        harness.settle();
    }
    bool waitFor(const std::function<bool()>& done)
    {
        return waitUntil([&] {
            harness.settle();
            return done();
        });
    }
    QQuickItem* loadReport()
    {
        auto* services = fixture.makeReportServices(nullptr);
        QQuickItem* root = harness.load(QStringLiteral("Tallyhoop.Shell"), QStringLiteral("ReportProblemView"),
                                        {{QStringLiteral("services"), QVariant::fromValue(services)}}, QSize(640, 640));
        if (root) {
            services->setParent(root);
        }
        return root;
    }
    QQuickItem* loadRating()
    {
        return harness.load(QStringLiteral("Tallyhoop.Shell"), QStringLiteral("RatingPromptView"),
                            {{QStringLiteral("ratings"), QVariant::fromValue(&fixture.ratings)}}, QSize(460, 460));
    }
    // The controls `key` stops on, from the one with the keys until it comes back there.
    static QStringList round(KeyboardSteps& teacher, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QString start = teacher.focusedName();
        QStringList stops{start};
        for (int stop = 0; stop < 30; ++stop) {
            teacher.press(key, modifiers);
            if (teacher.focusedName() == start) {
                return stops;
            }
            stops.append(teacher.focusedName());
        }
        stops.append(QStringLiteral("<never came round>"));
        return stops;
    }

    DiagnosticsWindowsFixture fixture;
    QmlHarness harness;
};

TEST_F(DiagnosticsWindowViewsTest, ReportWindowFromLoadingToSent)
{
    fixture.storePayload(QStringLiteral("earlier.json"), 40, 60);
    fixture.context.mode = QStringLiteral("direct");
    fixture.context.serverRunning = true;
    fixture.context.bindAddress = QStringLiteral("192.168.1.20");
    fixture.context.accountEmail = QStringLiteral("teacher@school.org");
    fixture.context.gameState = QStringLiteral("inQuestion");
    fixture.context.gameType = QStringLiteral("regularQuiz");
    qCInfo(Log::game, "question 2 opened — index=1 points=100 hasImage=0 students=3");
    auto* services = fixture.makeReportServices(nullptr);
    QQuickItem* root = harness.load(QStringLiteral("Tallyhoop.Shell"), QStringLiteral("ReportProblemView"),
                                    {{QStringLiteral("services"), QVariant::fromValue(services)}}, QSize(640, 640));
    ASSERT_NE(root, nullptr);
    services->setParent(root);
    EXPECT_EQ(root->implicitWidth(), 640);
    EXPECT_EQ(root->implicitHeight(), 640);
    if (shows("report.progress")) {
        EXPECT_FALSE(enabled("report.copy"));
        EXPECT_FALSE(enabled("report.send"));
        EXPECT_FALSE(enabled("report.details"));
        harness.screenshot(QStringLiteral("report-loading"));
    }
    ASSERT_TRUE(waitFor([this] { return shows("report.box"); }));
    EXPECT_FALSE(shows("report.progress"));
    EXPECT_TRUE(enabled("report.send"));
    EXPECT_FALSE(shows("report.status"));
    EXPECT_EQ(text("report.crashText"),
              QStringLiteral("1 crash or freeze report from an earlier run will be attached."));
    EXPECT_TRUE(text("report.text").contains(QStringLiteral("account: teacher@school.org")));
    EXPECT_EQ(QmlHarness::richTexts(root), QStringList());
    harness.screenshot(QStringLiteral("report-preview-crash-line"));

    // Return in the description is a line break, not Send.
    click("report.description");
    typeKeys(QStringLiteral("Buzzers lag"));
    key(Qt::Key_Return);
    typeKeys(QStringLiteral("on phones"));
    EXPECT_EQ(text("report.description"), QStringLiteral("Buzzers lag\non phones"));
    EXPECT_TRUE(fixture.server.requests().empty());

    click("report.details");
    EXPECT_EQ(text("report.details"), QStringLiteral("Hide details"));
    EXPECT_EQ(item("report.box")->height(), 260);
    harness.screenshot(QStringLiteral("report-full"));

    fixture.server.script("/api/diagnostics",
                          {ScriptedResponse::after(std::chrono::milliseconds(400), 200, R"({"id":"7F3A9C21XYZ"})")});
    click("report.send");
    ASSERT_TRUE(waitFor([this] { return text("report.statusText") == QStringLiteral("Sending…"); }));
    EXPECT_FALSE(enabled("report.send"));
    harness.screenshot(QStringLiteral("report-sending"));
    ASSERT_TRUE(waitFor([this] { return text("report.statusText").startsWith(QStringLiteral("Sent.")); }));
    EXPECT_EQ(text("report.statusText"), QStringLiteral("Sent. Reference 7F3A9C21 — quote it if you email us."));
    EXPECT_TRUE(fixture.server.requests("/api/diagnostics")[0].body.contains("Buzzers lag\\non phones"));
    harness.screenshot(QStringLiteral("report-sent"));

    // Escape closes the window in every state.
    harness.keysMayLeave();
    key(Qt::Key_Escape);
    EXPECT_FALSE(harness.window()->isVisible());
}

// On a desktop the window is drawn a moment after it is made (an X server maps it, the first frame waits for its
// renderer), and a quick report is in by then: the preview takes the place of the progress line while the window is
// still 0 wide, and the window's size arrives before its first layout. The preview once kept its own width then, one
// letter wide at the top left corner, its text running down past the buttons.
TEST_F(DiagnosticsWindowViewsTest, ThePreviewSpansTheWindowWhenTheReportIsInBeforeTheWindowIsDrawn)
{
    auto* services = fixture.makeReportServices(nullptr);
    QQmlComponent component(&harness.engine());
    component.setData("import Tallyhoop.Shell\nReportProblemView {}\n",
                      QUrl(QStringLiteral("qrc:/tallyhoop-harness/ReportDrawnLate.qml")));
    // Made as the window controller makes it: the root first, then placed in a window that has no size yet.
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("services"), QVariant::fromValue(services)}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    services->setParent(view.get());
    view->setParentItem(window.contentItem());
    QQmlProperty(view.get(), QStringLiteral("anchors.fill")).write(QVariant::fromValue(window.contentItem()));
    window.resize(640, 640);
    auto* model = view->property("model").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->property("hasReport").toBool(); }));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    auto* box = QmlHarness::findWithin(view.get(), QStringLiteral("report.box"));
    auto* note = QmlHarness::findWithin(view.get(), QStringLiteral("report.note"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(note, nullptr);
    const QRectF boxArea = box->mapRectToItem(view.get(), QRectF(0, 0, box->width(), box->height()));
    EXPECT_EQ(boxArea.left(), 20);
    EXPECT_EQ(boxArea.width(), 600) << "the preview spans the window but for its margins";
    EXPECT_EQ(boxArea.height(), 150);
    EXPECT_LE(boxArea.bottom(), note->mapToItem(view.get(), QPointF(0, 0)).y()) << "the preview ends above the note";
    const QString shot = QmlHarness::screenshotFolder() + QStringLiteral("/DiagnosticsWindowViewsTest");
    QDir().mkpath(shot);
    EXPECT_TRUE(window.grabWindow().save(shot + QStringLiteral("/report-drawn-after-the-report.png")));
}

TEST_F(DiagnosticsWindowViewsTest, ReportWindowFailureLine)
{
    auto* services = fixture.makeReportServices(nullptr, DiagnosticsWindowsFixture::unreachable());
    QQuickItem* root = harness.load(QStringLiteral("Tallyhoop.Shell"), QStringLiteral("ReportProblemView"),
                                    {{QStringLiteral("services"), QVariant::fromValue(services)}}, QSize(640, 640));
    ASSERT_NE(root, nullptr);
    services->setParent(root);
    ASSERT_TRUE(waitFor([this] { return enabled("report.send"); }));
    // Return with the focus outside the description sends: the report's text is outside it.
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("report.text")), nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return text("report.statusText").startsWith(QStringLiteral("Could not send: ")); }));
    EXPECT_TRUE(text("report.statusText").endsWith(supportEmail() + QLatin1Char('.')));
    harness.screenshot(QStringLiteral("report-failed"));
}

// The window opens with the keys in "What happened?", so the first letters typed are the description's (they went
// nowhere). From there Tab goes round every control and back (it typed a tab and never left), Shift+Tab the other way,
// and Ctrl+Tab, Ctrl+Shift+Tab leave the box as well.
TEST_F(DiagnosticsWindowViewsTest, ReportWindowOpensInTheDescriptionAndTabGoesRound)
{
    ASSERT_NE(loadReport(), nullptr);
    KeyboardSteps teacher(harness);
    teacher.type(QStringLiteral("Lag"));
    EXPECT_EQ(text("report.description"), QStringLiteral("Lag"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("report.description")));
    ASSERT_TRUE(waitFor([this] { return enabled("report.send"); }));
    harness.screenshot(QStringLiteral("report-keys-in-the-description"));

    const QStringList forwards{"report.description", "report.details", "report.text", "report.copy",
                               "report.save",        "report.cancel",  "report.send"};
    EXPECT_EQ(round(teacher, Qt::Key_Tab), forwards);
    QStringList backwards{forwards.first()};
    for (qsizetype at = forwards.size() - 1; at > 0; --at) {
        backwards.append(forwards[at]);
    }
    EXPECT_EQ(round(teacher, Qt::Key_Backtab, Qt::ShiftModifier), backwards);
    EXPECT_EQ(teacher.exitsFrom(item("report.description")),
              QStringList({"report.details", "report.details", "report.send", "report.send"}));
    EXPECT_EQ(text("report.description"), QStringLiteral("Lag")) << "no tab typed into it";

    ASSERT_NE(teacher.tabTo(QStringLiteral("report.text")), nullptr);
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("report.text")));
    harness.screenshot(QStringLiteral("report-keys-in-the-report"));
    teacher.pressClosing(Qt::Key_Escape);
    EXPECT_FALSE(harness.window()->isVisible());
    EXPECT_TRUE(fixture.server.requests().empty());
}

// Tab goes round the stars, the comment and both buttons (in the comment it typed a tab and never left), and Escape
// is "Not Now": the window closes and the decline is recorded (Escape did nothing).
TEST_F(DiagnosticsWindowViewsTest, RatingWindowTabGoesRoundAndEscapeIsNotNow)
{
    ASSERT_NE(loadRating(), nullptr);
    KeyboardSteps teacher(harness);
    harness.click(item("rating.star.4"));
    harness.click(item("rating.comment"));
    teacher.type(QStringLiteral("Fine"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("rating.comment")));
    harness.screenshot(QStringLiteral("rating-keys-in-the-comment"));

    EXPECT_EQ(round(teacher, Qt::Key_Tab),
              QStringList({"rating.comment", "rating.notNow", "rating.send", "rating.star.1", "rating.star.2",
                           "rating.star.3", "rating.star.4", "rating.star.5"}));
    EXPECT_EQ(round(teacher, Qt::Key_Backtab, Qt::ShiftModifier),
              QStringList({"rating.comment", "rating.star.5", "rating.star.4", "rating.star.3", "rating.star.2",
                           "rating.star.1", "rating.send", "rating.notNow"}));
    EXPECT_EQ(teacher.exitsFrom(item("rating.comment")),
              QStringList({"rating.notNow", "rating.notNow", "rating.star.5", "rating.star.5"}));
    EXPECT_EQ(text("rating.comment"), QStringLiteral("Fine")) << "no tab typed into it";
    EXPECT_FALSE(KeyboardSteps::showsFocusRing(item("rating.comment")));

    teacher.pressClosing(Qt::Key_Escape);
    EXPECT_FALSE(harness.window()->isVisible());
    EXPECT_EQ(fixture.settings.read(setting::ratingDeclineCount), 1);
    EXPECT_TRUE(fixture.server.requests().empty());
}

// The window opens with the keys on its first star, the ring showing (no control showed them): Space chooses it and
// Tab goes on from there.
TEST_F(DiagnosticsWindowViewsTest, RatingWindowOpensWithTheKeysOnTheFirstStar)
{
    ASSERT_NE(loadRating(), nullptr);
    KeyboardSteps teacher(harness);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("rating.star.1"));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("rating.star.1")));
    harness.screenshot(QStringLiteral("rating-keys-on-the-first-star"));
    teacher.press(Qt::Key_Space);
    EXPECT_EQ(text("rating.verdict"), QStringLiteral("Rough"));
    teacher.press(Qt::Key_Tab);
    EXPECT_EQ(teacher.focusedName(), QStringLiteral("rating.star.2"));
    EXPECT_TRUE(fixture.server.requests().empty());
}

// Where the window put the keys (its first star) Return is "Send Rating"'s, and does nothing while no star is chosen:
// it chose "Rough". Reached by Tab, a star takes Return and Enter as it takes Space; after a click Return is the send
// button's again.
TEST_F(DiagnosticsWindowViewsTest, AStarTakesReturnOnlyWhenTheTeacherTabbedToIt)
{
    fixture.server.script("/api/ratings", {ScriptedResponse::after(std::chrono::milliseconds(400), 200, "{}")});
    ASSERT_NE(loadRating(), nullptr);
    KeyboardSteps teacher(harness);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("rating.star.1"));
    for (const Qt::Key pressed : {Qt::Key_Return, Qt::Key_Enter}) {
        teacher.press(pressed);
        EXPECT_FALSE(shows("rating.verdict")) << "no star chosen";
        EXPECT_FALSE(item("rating.star.1")->property("checked").toBool());
        EXPECT_FALSE(enabled("rating.send"));
    }

    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("rating.star.2"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(item("rating.star.2")->property("checked").toBool());
    teacher.press(Qt::Key_Tab);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("rating.star.3"));
    teacher.press(Qt::Key_Enter);
    EXPECT_TRUE(item("rating.star.3")->property("checked").toBool());
    EXPECT_TRUE(fixture.server.requests().empty()) << "Return on a star chose it, it sent nothing";

    harness.click(item("rating.star.4"));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(item("rating.star.4")->property("checked").toBool());
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(item("rating.star.4"))) << "a key shows where the click left the keys";
    ASSERT_TRUE(waitFor([this] { return text("rating.send") == QStringLiteral("Close"); }))
        << "after a click, Return sends";
    EXPECT_EQ(fixture.server.requests("/api/ratings").size(), 1u);
    teacher.pressClosing(Qt::Key_Return);
    EXPECT_FALSE(harness.window()->isVisible()) << "Return closes once sent";
}

TEST_F(DiagnosticsWindowViewsTest, RatingWindowThroughItsStates)
{
    QQuickItem* root =
        harness.load(QStringLiteral("Tallyhoop.Shell"), QStringLiteral("RatingPromptView"),
                     {{QStringLiteral("ratings"), QVariant::fromValue(&fixture.ratings)}}, QSize(460, 460));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->implicitWidth(), 460);
    EXPECT_EQ(fixture.settings.read(setting::ratingLastAskedVersion), QStringLiteral("1.2")) << "marked when shown";
    EXPECT_FALSE(enabled("rating.send"));
    EXPECT_FALSE(shows("rating.verdict"));
    harness.screenshot(QStringLiteral("rating-untouched"));
    // With no star chosen "Send Rating" is disabled, and Return does nothing.
    key(Qt::Key_Return);
    EXPECT_FALSE(shows("rating.verdict"));
    EXPECT_FALSE(enabled("rating.send"));
    EXPECT_TRUE(fixture.server.requests().empty()) << "Return sends nothing while Send has not been pressed";

    click("rating.star.3");
    EXPECT_EQ(text("rating.verdict"), QStringLiteral("It's fine"));
    EXPECT_TRUE(item("rating.star.3")->property("checked").toBool());
    EXPECT_FALSE(item("rating.star.4")->property("checked").toBool());
    click("rating.comment");
    typeKeys(QStringLiteral("Quick to set up"));
    key(Qt::Key_Return);
    typeKeys(QStringLiteral("more themes"));
    EXPECT_EQ(text("rating.comment"), QStringLiteral("Quick to set up\nmore themes"));
    EXPECT_TRUE(fixture.server.requests().empty()) << "Return in the comment is a line break";
    EXPECT_EQ(QmlHarness::richTexts(root), QStringList());
    harness.screenshot(QStringLiteral("rating-three-stars-comment"));

    fixture.server.script("/api/ratings", {ScriptedResponse::after(std::chrono::milliseconds(400), 503, "{}"),
                                           ScriptedResponse::after(std::chrono::milliseconds(400), 200, "{}")});
    click("rating.send");
    EXPECT_EQ(text("rating.send"), QStringLiteral("Sending…"));
    EXPECT_FALSE(enabled("rating.send"));
    harness.screenshot(QStringLiteral("rating-sending"));
    ASSERT_TRUE(waitFor([this] { return shows("rating.outcome"); }));
    EXPECT_EQ(text("rating.outcomeText"), QStringLiteral("Something went wrong sending your rating."));
    EXPECT_TRUE(enabled("rating.send"));
    harness.screenshot(QStringLiteral("rating-failed"));

    click("rating.send");
    ASSERT_TRUE(waitFor([this] { return text("rating.send") == QStringLiteral("Close"); }));
    EXPECT_EQ(text("rating.outcomeText"), QStringLiteral("Sent — thank you."));
    harness.screenshot(QStringLiteral("rating-sent"));
    click("rating.star.3"); // out of the comment, where Return is a line break
    harness.keysMayLeave();
    key(Qt::Key_Return);
    EXPECT_FALSE(harness.window()->isVisible()) << "Return closes once sent";
}

} // namespace
} // namespace tallyhoop::test
