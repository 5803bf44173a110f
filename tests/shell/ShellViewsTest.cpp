#include "ShellTestSupport.h"

#include "ContrastProbe.h"
#include "QmlHarness.h"

#include "app/DisplayPreferences.h"
#include "app/WindowController.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQuickItem>

#include <QImage>
#include <QTest>

namespace tallyhoop::test {
namespace {

class ShellViewsTest : public ShellFixture
{
protected:
    ShellViewsTest()
    {
        start();
        app().exposeTo(harness.engine());
    }

    QmlHarness harness;
};

TEST_F(ShellViewsTest, EveryShellFileLoadsWithoutWarnings)
{
    for (const char* type : {"ShellWindow", "SettingsWindow", "ControlPanelWindow", "ControlPanelStandIn",
                             "GameDisplayBackdrop", "TallyhoopMenuBar"}) {
        EXPECT_NE(harness.load(QStringLiteral("Tallyhoop.Shell"), QLatin1String(type)), nullptr) << type;
    }
}

TEST_F(ShellViewsTest, TheStandInsButtonBringsUpTheGameDisplayOnce)
{
    harness.load(QStringLiteral("Tallyhoop.Shell"), QStringLiteral("ControlPanelStandIn"), {}, QSize(1100, 720));
    QQuickItem* button = harness.find(QStringLiteral("showGameDisplayButton"));
    ASSERT_NE(button, nullptr);

    harness.click(button);
    harness.click(button);

    const QList<QQuickWindow*> windows = app().windows().windows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->title(), QStringLiteral("Game Display"));
}

TEST_F(ShellViewsTest, ScreenshotOfTheControlPanel)
{
    app().launch();
    settle();
    ASSERT_NE(controlPanel(), nullptr);
    EXPECT_FALSE(screenshot(controlPanel(), QStringLiteral("control-panel")).isEmpty());
}

TEST_F(ShellViewsTest, ScreenshotsOfTheGameDisplayInEachTheme)
{
    QQuickWindow* display = app().windows().openWindow(QStringLiteral("game-display"));
    ASSERT_NE(display, nullptr);
    QSet<QRgb> backgrounds;
    for (const AppTheme theme : allAppThemes()) {
        app().displayPreferences().setTheme(theme);
        const QString path =
            screenshot(display, QStringLiteral("game-display-") + rawValue(theme).toLower().replace(u' ', u'-'));
        backgrounds.insert(QImage(path).pixel(10, 10));
    }
    EXPECT_EQ(backgrounds.size(), 3) << "each theme has its own background";
}

// A window that finds its keys on no control gives them to its first control, but never to one whose press withdraws
// what the teacher set ("Sign Out"): the next one takes them, and with none but such controls they rest where they
// are, a Tab away from it.
TEST_F(ShellViewsTest, TheWindowNeverPutsTheKeysOnAControlThatWithdraws)
{
    const struct
    {
        const char* name;
        const char* buttons;
        const char* keysOn;
    } cases[] = {
        {"a withdrawing control first", "B { objectName: \"signOut\"; withdraws: true } B { objectName: \"keep\" }",
         "keep"},
        {"only withdrawing controls", "B { objectName: \"signOut\"; withdraws: true }", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQmlComponent component(&harness.engine());
        component.setData(QByteArray("import QtQuick\nimport Tallyhoop.Shell\nimport Tallyhoop.Ui\n"
                                     "ShellWindow {\n width: 300; height: 100\n"
                                     " component B: PlainButton { property bool withdraws: false; text: objectName }\n"
                                     " Row { ") +
                              c.buttons + " }\n}\n",
                          QUrl(QStringLiteral("qrc:/tests/WithdrawingWindow.qml")));
        std::unique_ptr<QObject> made(component.create());
        auto* window = qobject_cast<QQuickWindow*>(made.get());
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        window->show();
        window->requestActivate();
        ASSERT_TRUE(waitUntil([&] {
            settle();
            return window->isActive();
        }));
        settle();
        const QQuickItem* holder = window->activeFocusItem();
        EXPECT_EQ(holder && holder->objectName() != QString() ? holder->objectName() : QString(),
                  QLatin1String(c.keysOn));
        made.reset();
        settle();
    }
}

// The selected file in "Open Deck…" (and every other selected row) is drawn in the application's selection colours:
// the style's own pale blue under white text reads below 4.5:1, so start-up deepens it until it reads.
TEST_F(ShellViewsTest, TheSelectionColoursReadOnceTheApplicationHasSetThemUp)
{
    const QPalette original = QGuiApplication::palette();
    const auto ratioIn = [](const QPalette& palette, QPalette::ColorGroup group) {
        return ContrastProbe::ratio(palette.color(group, QPalette::Highlight),
                                    palette.color(group, QPalette::HighlightedText));
    };
    EXPECT_LT(ratioIn(original, QPalette::Active), 4.5) << "the style's own selection is the fault this mends";
    applyReadablePalette(); // as the application does at start-up
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_GE(ratioIn(QGuiApplication::palette(), group), 4.5) << int(group);
    }
    QGuiApplication::setPalette(original);
}

} // namespace
} // namespace tallyhoop::test
