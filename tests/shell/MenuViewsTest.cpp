#include "ShellTestSupport.h"

#include "OffscreenScreens.h"
#include "OpenPanelSteps.h"
#include "QmlHarness.h"

#include "GameSetupSteps.h"

#include "app/FileOpenInbox.h"
#include "app/MenuCommand.h"
#include "app/QuitConfirmation.h"
#include "app/TallyhoopCommands.h"
#include "engine/GameManager.h"
#include "ui/DialogFolders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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
    // The menu's title in the menu bar.
    QQuickItem* title(const char* name) const
    {
        QObject* wanted = menu(name);
        for (QQuickItem* item : controlPanel()->findChildren<QQuickItem*>()) {
            if (wanted && item->inherits("QQuickMenuBarItem") && item->property("menu").value<QObject*>() == wanted) {
                return item;
            }
        }
        return nullptr;
    }
    // Clicks the menu's title in the menu bar.
    void open(const char* name)
    {
        QObject* wanted = menu(name);
        ASSERT_NE(wanted, nullptr) << name;
        QQuickItem* title = this->title(name);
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

    // Clicks an item of a shown dialog (or any item of the window) at its centre.
    void clickItem(const char* name)
    {
        QQuickItem* item = controlPanel()->findChild<QQuickItem*>(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
    bool opened(const char* dialog) const
    {
        QObject* found = controlPanel()->findChild<QObject*>(QLatin1String(dialog));
        return found && found->property("opened").toBool();
    }
    // Lets a dialog's open or close transition finish.
    void settleDialogs()
    {
        settle();
        QmlHarness::waitForAnimations(controlPanel());
        settle();
    }

    // A Regular Quiz under way with its first question open (30 seconds a question), so quitting asks first.
    GameManager& startAQuestion()
    {
        GameManager& game = app().game();
        TimingRules timing;
        timing.secondsPerQuestion = 30;
        walkSetupAndStart(game, GameType::regularQuiz, smallDeck(2), timing);
        game.openNextQuestion();
        settle();
        return game;
    }

    OffscreenScreens screens;
    // The open panel lists the teacher's folders; the home is the test's own.
    HomeFolder teachersHome{home.path()};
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

// "Open Deck…" starts where the last file was opened (an import's folder as much as its own) with nothing chosen. The
// file clicked is the one handed to the inbox, though another arrives in the folder meanwhile and takes its row; the
// folder of the file opened is where the next opening, and the next import, starts.
TEST_F(MenuViewsTest, OpenDeckStartsInTheLastOpenFolderAndOpensTheFileClicked)
{
    QTemporaryDir folder;
    QTemporaryDir other;
    for (const char* name : {"b_quiz.csv", "c_quiz.csv", "d_notes.mp3"}) {
        ASSERT_TRUE(test::writeFile(folder.filePath(QString::fromLatin1(name)), "Question\n"));
    }
    ASSERT_TRUE(test::writeFile(other.filePath(QStringLiteral("e_quiz.csv")), "Question\n"));
    DialogFolders().rememberImport(folder.path());

    QTest::keyClick(controlPanel(), Qt::Key_O, Qt::ControlModifier);
    settle();
    OpenPanelSteps panel(controlPanel(), controlPanel()->property("openedDeckPanel").value<QObject*>());
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.rows(), QStringList({"b_quiz.csv", "c_quiz.csv"}));
    screenshot(controlPanel(), QStringLiteral("open-deck-panel"));
    ASSERT_TRUE(
        panel.chooseAndOpenWhileAFileArrives(folder.path(), QStringLiteral("c_quiz.csv"), QStringLiteral("a_new.csv")));
    settle();
    EXPECT_EQ(app().inbox().pendingUrl(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("c_quiz.csv"))));
    EXPECT_FALSE(panel.isShown());

    QTest::keyClick(controlPanel(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(panel.waitUntilShown());
    EXPECT_EQ(panel.folder(), folder.path());
    EXPECT_EQ(panel.highlightedRows(), QStringList()) << "reopened, nothing chosen";
    EXPECT_FALSE(panel.openEnabled());
    // Another folder typed into the panel's folder field.
    QQuickItem* field = panel.item(QStringLiteral("openDialogFolderField"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keySequence(controlPanel(), QKeySequence::SelectAll);
    for (const QChar c : other.path()) {
        QTest::sendKeyEvent(QTest::Click, controlPanel(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(controlPanel(), Qt::Key_Return);
    ASSERT_TRUE(panel.waitForRows(QStringList{"e_quiz.csv"}));
    ASSERT_TRUE(panel.clickRow(QStringLiteral("e_quiz.csv")));
    ASSERT_TRUE(panel.clickOpen());
    settle();
    EXPECT_EQ(DialogFolders().importFolder(), other.path());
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

// The menus by keyboard: each way in opens the menu with its first item current, the arrows move through the items
// and the menus, and Return, Enter or Space chooses. The keys start on the window's first control, and come back
// there with its ring once the dialog an item opened closes.
TEST_F(MenuViewsTest, EveryMenuOpensByKeyAndItsItemsAnswerTheKeys)
{
    const auto keysOnFirstControl = [this] {
        const QQuickItem* focused = controlPanel()->activeFocusItem();
        return focused && focused->objectName() == QStringLiteral("showGameDisplayButton") &&
               focused->property("visualFocus").toBool();
    };
    EXPECT_TRUE(keysOnFirstControl()) << "the window opens with the keys on its first control, ring showing";
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* opens;
        // The first item that can be chosen.
        int current;
    };
    const Case cases[] = {
        {"Alt+F", Qt::Key_F, Qt::AltModifier, "fileMenu", 0},
        {"F10", Qt::Key_F10, Qt::NoModifier, "fileMenu", 0},
        {"Alt+D", Qt::Key_D, Qt::AltModifier, "displayMenu", 0},
        // Before a game, Mute Sound: the items above it wait for a question.
        {"Alt+G", Qt::Key_G, Qt::AltModifier, "gameMenu", 4},
        {"Alt+H", Qt::Key_H, Qt::AltModifier, "helpMenu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(controlPanel(), c.key, c.modifiers);
        settle();
        EXPECT_TRUE(menu(c.opens)->property("opened").toBool());
        EXPECT_EQ(menu(c.opens)->property("currentIndex").toInt(), c.current) << "its first live item is current";
        QTest::keyClick(controlPanel(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(menu(c.opens)->property("opened").toBool()) << "Escape closes it";
    }

    // Right and Left go round the bar; Down moves to the next item.
    QTest::keyClick(controlPanel(), Qt::Key_F, Qt::AltModifier);
    settle();
    const std::pair<Qt::Key, const char*> moves[] = {
        {Qt::Key_Right, "displayMenu"}, {Qt::Key_Right, "gameMenu"}, {Qt::Key_Right, "helpMenu"},
        {Qt::Key_Right, "fileMenu"},    {Qt::Key_Left, "helpMenu"},
    };
    for (const auto& [key, opened] : moves) {
        QTest::keyClick(controlPanel(), key);
        settle();
        EXPECT_TRUE(menu(opened)->property("opened").toBool()) << opened;
        for (const char* other : {"fileMenu", "displayMenu", "gameMenu", "helpMenu"}) {
            if (qstrcmp(other, opened) != 0) {
                EXPECT_FALSE(menu(other)->property("opened").toBool()) << other << " beside " << opened;
            }
        }
    }
    EXPECT_EQ(app().game().state(), GameState::setup) << "the arrows in a menu are the menu's";

    // Help ▸ About: the last item, reached with Down, chosen with Return.
    const auto current = [this] {
        QObject* help = menu("helpMenu");
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(help, "itemAt", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, help->property("currentIndex").toInt()));
        return item ? item->objectName() : QString();
    };
    for (int presses = 0; presses < 12 && current() != QStringLiteral("aboutItem"); ++presses) {
        QTest::keyClick(controlPanel(), Qt::Key_Down);
        settle();
    }
    ASSERT_EQ(current(), QStringLiteral("aboutItem"));
    screenshot(controlPanel(), QStringLiteral("helpMenu-by-keys"));
    QTest::keyClick(controlPanel(), Qt::Key_Return);
    settle();
    QObject* about = controlPanel()->findChild<QObject*>(QStringLiteral("aboutDialog"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->property("opened").toBool() || about->property("visible").toBool());
    EXPECT_FALSE(menu("helpMenu")->property("opened").toBool());
    QTest::keyClick(controlPanel(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(about->property("visible").toBool()) << "Return is the About dialog's OK";
    EXPECT_TRUE(keysOnFirstControl()) << "the keys are back where they were before the menu, ring showing";
}

TEST_F(MenuViewsTest, AMenuClosedWithEscapeOpensAgainOnTheNextClickOnItsTitle)
{
    for (const char* name : {"fileMenu", "gameMenu", "helpMenu"}) {
        open(name);
        QTest::keyClick(controlPanel(), Qt::Key_Escape);
        settle();
        ASSERT_FALSE(menu(name)->property("opened").toBool()) << name;
        open(name);
        close(name);
    }
}

// A menu opened by its key and closed with Escape lets go of its title: nothing stays highlighted in the bar, and the
// keys are not left with the title.
TEST_F(MenuViewsTest, EscapeLeavesNoTitleHighlighted)
{
    for (const auto& [key, name] : {std::pair{Qt::Key_G, "gameMenu"}, std::pair{Qt::Key_F, "fileMenu"}}) {
        SCOPED_TRACE(name);
        QQuickItem* bar = title(name);
        ASSERT_NE(bar, nullptr);
        QTest::keyClick(controlPanel(), key, Qt::AltModifier);
        settle();
        ASSERT_TRUE(menu(name)->property("opened").toBool());
        EXPECT_TRUE(bar->property("highlighted").toBool()) << "the open menu's title is highlighted";
        QTest::keyClick(controlPanel(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(menu(name)->property("opened").toBool());
        EXPECT_FALSE(bar->property("highlighted").toBool()) << "Escape leaves no highlight on the title";
        EXPECT_FALSE(bar->hasActiveFocus());
        screenshot(controlPanel(), QStringLiteral("menu-bar-after-escape"));
    }
    open("gameMenu");
    close("gameMenu");
}

// Quit while a question is open asks first; Cancel and Escape keep the game, the dialog's Quit ends the application.
// Outside a game Quit goes at once.
TEST_F(MenuViewsTest, QuitDuringAGameAsksFirst)
{
    QTest::keyClick(controlPanel(), Qt::Key_Q, Qt::ControlModifier);
    settleDialogs();
    EXPECT_EQ(quitRequests, 1) << "no game: quits at once";
    EXPECT_FALSE(opened("quitConfirmation"));
    quitRequests = 0;

    GameManager& game = startAQuestion();

    QTest::keyClick(controlPanel(), Qt::Key_Q, Qt::ControlModifier);
    settleDialogs();
    ASSERT_TRUE(opened("quitConfirmation"));
    EXPECT_EQ(controlPanel()->findChild<QObject*>(QStringLiteral("quitConfirmation"))->property("title").toString(),
              QStringLiteral("End the game and quit?"));
    screenshot(controlPanel(), QStringLiteral("quit-confirmation"));
    clickItem("quitCancelButton");
    settleDialogs();
    EXPECT_FALSE(opened("quitConfirmation"));
    EXPECT_FALSE(app().quitConfirmation().isShown());
    EXPECT_EQ(quitRequests, 0);
    EXPECT_EQ(game.state(), GameState::inQuestion);

    // The menu item asks the same; Escape keeps the game too.
    app().commands().command(QStringLiteral("quit"))->trigger();
    settleDialogs();
    ASSERT_TRUE(opened("quitConfirmation"));
    QTest::keyClick(controlPanel(), Qt::Key_Escape);
    settleDialogs();
    EXPECT_FALSE(opened("quitConfirmation"));
    EXPECT_FALSE(app().quitConfirmation().isShown());
    EXPECT_EQ(quitRequests, 0);

    // A later launch's "--quit" too; confirming ends the application once the phones had their grace.
    app().handle(LaunchCommand{LaunchCommand::Kind::quit, {}});
    settleDialogs();
    ASSERT_TRUE(opened("quitConfirmation"));
    clickItem("quitConfirmButton");
    settleDialogs();
    EXPECT_FALSE(opened("quitConfirmation"));
    scheduler.advance(QuitConfirmation::endMessageGrace());
    EXPECT_EQ(quitRequests, 1);
}

// The application's own alerts open with the keys on one of their buttons, ring showing: "End the game and quit?" on
// "Cancel" (so a stray Return quits nothing, and its Quit is a Tab away), About on "OK", the address no browser
// opened on "OK". About and the address opened with nothing focused, the quit confirmation without the ring.
TEST_F(MenuViewsTest, EachAlertOpensWithTheKeysOnAButton)
{
    GameManager& game = startAQuestion();
    browserOpens = false;
    struct Case
    {
        const char* dialog;
        std::function<void()> open;
        const char* keysOn;
        const char* destructive;
    };
    const Case cases[] = {
        {"quitConfirmation", [&] { app().commands().command(QStringLiteral("quit"))->trigger(); }, "quitCancelButton",
         "quitConfirmButton"},
        {"aboutDialog", [&] { app().commands().command(QStringLiteral("about"))->trigger(); }, "aboutOkButton",
         nullptr},
        {"unopenedAddressDialog", [&] { app().commands().command(QStringLiteral("help"))->trigger(); },
         "unopenedAddressOkButton", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open();
        settleDialogs();
        ASSERT_TRUE(opened(c.dialog));
        const QQuickItem* focused = controlPanel()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QLatin1String(c.keysOn));
        EXPECT_TRUE(focused->property("visualFocus").toBool()) << "with the ring";
        screenshot(controlPanel(), QStringLiteral("keys-on-") + QLatin1String(c.dialog));
        if (c.destructive) {
            QTest::keyClick(controlPanel(), Qt::Key_Tab);
            settle();
            EXPECT_EQ(controlPanel()->activeFocusItem()->objectName(), QLatin1String(c.destructive));
            QTest::keyClick(controlPanel(), Qt::Key_Tab);
            settle();
        }
        QTest::keyClick(controlPanel(), Qt::Key_Return);
        settleDialogs();
        EXPECT_FALSE(opened(c.dialog)) << "Return pressed the button the keys were on";
    }
    EXPECT_EQ(quitRequests, 0);
    EXPECT_EQ(game.state(), GameState::inQuestion);
}

// No browser opens: the help page's address is shown, selectable and copyable, until the message is closed.
TEST_F(MenuViewsTest, AHelpLinkWithoutABrowserShowsItsAddress)
{
    browserOpens = false;
    open("helpMenu");
    QQuickItem* help = menuItem("help");
    ASSERT_NE(help, nullptr);
    const QPointF centre = help->mapToScene(QPointF(help->width() / 2, help->height() / 2));
    QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settleDialogs();
    ASSERT_EQ(openedUrls.size(), 1);
    ASSERT_TRUE(opened("unopenedAddressDialog"));
    QQuickItem* address = controlPanel()->findChild<QQuickItem*>(QStringLiteral("unopenedAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->property("text").toString(), openedUrls.first().toString());
    EXPECT_TRUE(address->property("text").toString().endsWith(QStringLiteral("/help")));
    screenshot(controlPanel(), QStringLiteral("help-address"));

    clickItem("copyAddressButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), openedUrls.first().toString());
    EXPECT_TRUE(opened("unopenedAddressDialog")) << "copying keeps the message";
    clickItem("unopenedAddressOkButton");
    settleDialogs();
    EXPECT_FALSE(opened("unopenedAddressDialog"));
    EXPECT_TRUE(app().commands().unopenedAddress().isEmpty());

    // With a browser, nothing is shown.
    browserOpens = true;
    app().commands().command(QStringLiteral("videoGuides"))->trigger();
    settleDialogs();
    EXPECT_EQ(openedUrls.size(), 2);
    EXPECT_FALSE(opened("unopenedAddressDialog"));
}

} // namespace
} // namespace tallyhoop::test
