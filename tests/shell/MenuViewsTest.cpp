#include "ShellTestSupport.h"

#include "OffscreenScreens.h"
#include "QmlHarness.h"

#include "app/FileOpenInbox.h"
#include "app/MenuCommand.h"
#include "app/TallyhoopCommands.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace tallyhoop::test {
namespace {

// The menu bar in the launched Control Panel, opened as a teacher opens it.
class MenuViewsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        if (screens.available()) {
            screens.set({{QString(), QRect(0, 0, 1440, 900)}});
        }
        start();
        app().launch();
        settle();
        ASSERT_NE(controlPanel(), nullptr);
    }

    QObject* menu(const char* name) const { return controlPanel()->findChild<QObject*>(QLatin1String(name)); }
    QQuickItem* menuItem(const char* name) const
    {
        return controlPanel()->findChild<QQuickItem*>(QLatin1String(name) + QStringLiteral("Item"));
    }
    // Clicks the menu's title in the menu bar.
    void open(const char* name)
    {
        QObject* wanted = menu(name);
        ASSERT_NE(wanted, nullptr) << name;
        QQuickItem* title = nullptr;
        for (QQuickItem* item : controlPanel()->findChildren<QQuickItem*>()) {
            if (item->inherits("QQuickMenuBarItem") && item->property("menu").value<QObject*>() == wanted) {
                title = item;
            }
        }
        ASSERT_NE(title, nullptr) << name;
        const QPointF centre = title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
        QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
        ASSERT_TRUE(wanted->property("opened").toBool()) << name;
    }
    void close(const char* name)
    {
        QMetaObject::invokeMethod(menu(name), "close");
        settle();
    }
    // Puts a stand-in for the open panel into the Control Panel: it "chooses" `file` at once, or cancels when empty.
    void replaceOpenPanel(const QUrl& file)
    {
        auto* component = new QQmlComponent(&app().qmlEngine(), controlPanel());
        const QByteArray choice =
            file.isEmpty() ? QByteArray() : "Commands.openDeckChosen(\"" + file.toEncoded() + "\")";
        component->setData("import QtQuick\nimport Tallyhoop.App\nQtObject { function open() { " + choice + " } }\n",
                           QUrl(QStringLiteral("qrc:/tests/OpenPanelDouble.qml")));
        ASSERT_TRUE(component->isReady()) << component->errorString().toStdString();
        controlPanel()->setProperty("openedDeckPanel", QVariant::fromValue<QObject*>(nullptr));
        controlPanel()->setProperty("deckPanel", QVariant::fromValue(component));
    }

    OffscreenScreens screens;
};

TEST_F(MenuViewsTest, ScreenshotsOfEachMenu)
{
    for (const char* name : {"fileMenu", "gameMenu", "helpMenu"}) {
        open(name);
        screenshot(controlPanel(), QLatin1String(name));
        close(name);
    }
    EXPECT_FALSE(menuItem("moveToProjector") == nullptr);
}

TEST_F(MenuViewsTest, TheDisplayMenuFollowsAProjectorPluggedInWhileItIsOpen)
{
    if (!screens.available()) {
        GTEST_SKIP() << "the platform cannot change its screens at run time";
    }
    open("displayMenu");
    QQuickItem* move = menuItem("moveToProjector");
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->isEnabled());
    EXPECT_EQ(app().commands().command(QStringLiteral("moveToProjector"))->helpText(),
              QStringLiteral("No second screen detected — connect a projector, or use Full Screen Game Display"));
    screenshot(controlPanel(), QStringLiteral("displayMenu-one-screen"));

    screens.set({{QString(), QRect(0, 0, 1440, 900)}, {QStringLiteral("HDMI-1"), QRect(1440, 0, 1920, 1080)}});
    settle();
    EXPECT_TRUE(menu("displayMenu")->property("opened").toBool()) << "the menu stays open";
    EXPECT_TRUE(move->isEnabled());
    EXPECT_EQ(app().commands().command(QStringLiteral("moveToProjector"))->helpText(),
              QStringLiteral("Moves the Game Display window to your connected projector or second screen"));
    screenshot(controlPanel(), QStringLiteral("displayMenu-two-screens"));
}

TEST_F(MenuViewsTest, FileMenuOffersNoNewWindowItem)
{
    open("fileMenu");
    QStringList titles;
    for (QQuickItem* item : controlPanel()->findChildren<QQuickItem*>()) {
        if (item->objectName().endsWith(QStringLiteral("Item")) && item->isVisible() && item->parentItem() != nullptr) {
            titles.append(item->property("text").toString());
        }
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Open Deck…")));
    for (const QString& title : titles) {
        EXPECT_FALSE(title.startsWith(QStringLiteral("New"))) << title.toStdString();
    }
}

TEST_F(MenuViewsTest, OpenDeckPutsTheChosenBoardIntoTheInboxAndACancelKeepsAPendingFile)
{
    const QUrl board = QUrl::fromLocalFile(QStringLiteral("/tmp/classes/Rivers.tallyhoopboard"));
    replaceOpenPanel(board);
    QTest::keyClick(controlPanel(), Qt::Key_O, Qt::ControlModifier);
    settle();
    EXPECT_EQ(app().inbox().pendingUrl(), board);

    replaceOpenPanel(QUrl());
    open("fileMenu");
    QQuickItem* openDeck = menuItem("openDeck");
    ASSERT_NE(openDeck, nullptr);
    const QPointF centre = openDeck->mapToScene(QPointF(openDeck->width() / 2, openDeck->height() / 2));
    QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    EXPECT_EQ(app().inbox().pendingUrl(), board) << "a cancelled panel leaves the pending file";
}

TEST_F(MenuViewsTest, TheRealOpenPanelIsSetUpForDecks)
{
    QTest::keyClick(controlPanel(), Qt::Key_O, Qt::ControlModifier);
    settle();
    QObject* panel = controlPanel()->property("openedDeckPanel").value<QObject*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->property("title").toString(),
              QStringLiteral("Choose a deck, board, or file of questions to import."));
    EXPECT_EQ(panel->property("acceptLabel").toString(), QStringLiteral("Open"));
    EXPECT_EQ(panel->property("nameFilters").toStringList(), app().commands().deckNameFilters());
    QMetaObject::invokeMethod(panel, "reject");
    settle();
    EXPECT_TRUE(app().inbox().pendingUrl().isEmpty());
}

TEST_F(MenuViewsTest, AboutShowsTheNameAndVersion)
{
    open("helpMenu");
    QQuickItem* about = menuItem("about");
    ASSERT_NE(about, nullptr);
    const QPointF centre = about->mapToScene(QPointF(about->width() / 2, about->height() / 2));
    QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
    QQuickItem* version = controlPanel()->findChild<QQuickItem*>(QStringLiteral("aboutVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->property("text").toString(), QStringLiteral("Version ") + app().commands().version());
    screenshot(controlPanel(), QStringLiteral("about"));
}

} // namespace
} // namespace tallyhoop::test
