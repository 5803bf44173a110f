#include "ShellTestSupport.h"

#include "ContrastProbe.h"
#include "QmlHarness.h"

#include "app/DisplayPreferences.h"
#include "app/WindowController.h"
#include "ui/Theme.h"

#include <QDir>
#include <QFile>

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
    for (const char* type :
         {"ShellWindow", "ControlPanelWindow", "ControlPanelStandIn", "GameDisplayBackdrop", "TallyhoopMenuBar"}) {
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

// The selected file in "Open Deck…" reads 4.5:1: the application's selection colour is deepened under its white text.
TEST_F(ShellViewsTest, TheOpenDeckPanelsSelectedRowReads)
{
    applyReadablePalette(); // as the application does at start-up
    const QString folder = home.path() + QStringLiteral("/decks");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"Cells.csv", "Planets.csv", "Volcanoes.csv"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Question,A,B,C,D,Correct\n");
    }
    ASSERT_NE(harness.loadText(QStringLiteral("import QtQuick\nimport Tallyhoop.Shell\n"
                                              "Item { DeckOpenPanel { objectName: \"panel\"; currentFolder: \"%1\" } }")
                                   .arg(QUrl::fromLocalFile(folder).toString())
                                   .toUtf8(),
                               {}, QSize(1100, 720)),
              nullptr);
    QObject* panel = harness.findObject(QStringLiteral("panel"));
    ASSERT_NE(panel, nullptr);
    QMetaObject::invokeMethod(panel, "open");
    harness.settle();
    QQuickItem* selected = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        harness.settle();
        for (QQuickItem* item : harness.window()->contentItem()->parentItem()->findChildren<QQuickItem*>()) {
            if (item->inherits("QQuickFileDialogDelegate") && item->isVisible() &&
                item->property("highlighted").toBool()) {
                selected = item;
                return true;
            }
        }
        return false;
    }));
    ASSERT_NE(selected, nullptr) << "the panel shows its first file selected";
    QTest::qWait(400); // the popup's entrance
    harness.screenshot(QStringLiteral("open-deck-selected-row"));
    const QList<TextContrast> measured =
        ContrastProbe::measure(harness.window(), selected, ContrastRule{4.5, 4.5, 24.0});
    ASSERT_FALSE(measured.isEmpty());
    EXPECT_GE(measured.first().ratio, 4.5) << measured.first().describe().toStdString();
    QMetaObject::invokeMethod(panel, "close");
    harness.settle();
}

} // namespace
} // namespace tallyhoop::test
