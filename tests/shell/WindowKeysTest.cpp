#include "KeyboardSteps.h"
#include "ShellTestSupport.h"

#include "FakeHttpsServer.h"
#include "GameSetupSteps.h"
#include "QmlHarness.h"

#include "app/DisplayPreferences.h"
#include "app/MenuCommand.h"
#include "app/OnboardingManager.h"
#include "app/QuitConfirmation.h"
#include "app/TallyhoopCommands.h"
#include "app/UpdateDialogModel.h"
#include "app/ViewRoots.h"
#include "app/WindowController.h"
#include "cloud/AccountManager.h"
#include "engine/GameManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSslCertificate>
#include <QTest>

#include <functional>
#include <ostream>

namespace tallyhoop::test {
namespace {

constexpr char kQuestion[] = "What is 7 × 8?";

// The whole application with the real roots of its windows (the Control Panel with its library and editor sheets,
// the Settings window's account tab), offscreen, worked by real key presses and clicks.
class WindowKeysTest : public ShellFixture
{
public:
    void SetUp() override
    {
        start(/*uiTesting=*/true);
        installViewRoots(app(), scheduler);
        app().launch();
        ASSERT_TRUE(waitFor([this] { return controlPanel() && shown(controlPanel(), "controlToolbar"); }));
    }

    // Runs the event loop and the application's posted work until `done` holds.
    bool waitFor(const std::function<bool()>& done)
    {
        return waitUntil([&] {
            scheduler.runPending();
            settle();
            return done();
        });
    }

    // Every item of the window, popups' items among them (they sit in its overlay), parents before children.
    static QList<QQuickItem*> itemsOf(QQuickWindow* window)
    {
        QList<QQuickItem*> items{window->contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i) {
            items.append(items[i]->childItems());
        }
        return items;
    }
    // The shown item of that name in the window, or null.
    static QQuickItem* shown(QQuickWindow* window, const char* name)
    {
        if (!window) {
            return nullptr;
        }
        for (QQuickItem* item : itemsOf(window)) {
            if (item->objectName() == QLatin1String(name) && item->isVisible()) {
                return item;
            }
        }
        return nullptr;
    }
    // The open popup of that name in the window (its item sits in the window's overlay), or null.
    static QObject* openPopup(QQuickWindow* window, const char* name)
    {
        if (!window) {
            return nullptr;
        }
        for (QQuickItem* item : itemsOf(window)) {
            QObject* popup = item->parent();
            if (item->inherits("QQuickPopupItem") && popup && popup->objectName() == QLatin1String(name) &&
                popup->property("opened").toBool()) {
                return popup;
            }
        }
        return nullptr;
    }
    static bool opened(QQuickWindow* window, const char* name) { return openPopup(window, name) != nullptr; }
    void click(QQuickWindow* window, const char* name)
    {
        QQuickItem* item = nullptr;
        ASSERT_TRUE(waitFor([&] { return (item = shown(window, name)) != nullptr; })) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
    // Makes the window the active one, as a click on it does.
    void activate(QWindow* window)
    {
        window->requestActivate();
        ASSERT_TRUE(waitFor([window] { return QGuiApplication::focusWindow() == window; }));
    }
    void press(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window, key, modifiers);
        settle();
    }
    // A key that opens another window, which takes the keys from this one (the test looks where they land there).
    void pressOpening(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        keyGuard.mayLeave();
        press(window, key, modifiers);
    }
    // A key that closes its window: the window it was opened from comes back with the keys on a control.
    void pressClosing(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        keyGuard.mayLeave();
        press(window, key, modifiers);
        EXPECT_TRUE(waitFor([this] { return QGuiApplication::focusWindow() == controlPanel(); }))
            << "the Control Panel comes back to the front";
        QString keys;
        EXPECT_TRUE(waitFor([&] { return (keys = keysOutOfPlace(controlPanel(), nullptr)).isEmpty(); }))
            << keys.toStdString();
    }
    // A key the way AltGr types a character on many layouts: its text, with the group switch and no Alt.
    void pressAltGr(QWindow* window, Qt::Key key, const QString& text)
    {
        QTest::sendKeyEvent(QTest::Click, window, key, text, Qt::GroupSwitchModifier);
        settle();
    }
    // Gives `field` the keyboard with the caret at the end of its text, as a click into it does.
    void focusAtEnd(QQuickItem* field)
    {
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus(Qt::MouseFocusReason);
        field->setProperty("cursorPosition", field->property("text").toString().size());
        settle();
        ASSERT_TRUE(field->hasActiveFocus());
    }
    // The rectangle an open popup takes in its window's coordinates.
    static QRectF popupRect(QQuickWindow* window, const char* name)
    {
        for (QQuickItem* item : itemsOf(window)) {
            if (item->inherits("QQuickPopupItem") && item->parent() == openPopup(window, name)) {
                return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            }
        }
        return {};
    }
    static QRectF sceneRect(const QQuickItem* item)
    {
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    QQuickWindow* settingsWindow() const
    {
        return qobject_cast<QQuickWindow*>(WindowController::findWindow(QStringLiteral("Settings")));
    }

    // The deck editor on a new blank deck, with one question whose text is `kQuestion`: the teacher's way there.
    void openEditorWithAQuestion()
    {
        click(controlPanel(), "gameTypeCard0");
        click(controlPanel(), "confirmSelection");
        click(controlPanel(), "stepRow2");
        click(controlPanel(), "library.newDeckMenu");
        click(controlPanel(), "library.newDeck.blank");
        ASSERT_TRUE(waitFor([this] { return opened(controlPanel(), "library.editorSheet"); }));
        click(controlPanel(), "editor.addQuestion");
        QQuickItem* text = nullptr;
        ASSERT_TRUE(waitFor([&] { return (text = shown(controlPanel(), "question.text")) != nullptr; }));
        text->setProperty("text", QString::fromUtf8(kQuestion));
        focusAtEnd(text);
    }
    // The import review sheet over a deck opened from the file manager.
    void openReviewSheet()
    {
        app().openFiles({dataPath(QStringLiteral("e2e/buzzers.tallyhoopdeck"))});
        ASSERT_TRUE(waitFor([this] { return opened(controlPanel(), "importReviewSheet"); }));
    }
};

// A key with Alt or Meta types nothing into any field, in a window without a menu bar (where nothing else claims
// the key) as much as under a sheet; AltGr, which arrives with the group switch instead of Alt, still types.
TEST_F(WindowKeysTest, AltAndMetaKeysTypeNothingWhileAltGrStillTypes)
{
    pressOpening(controlPanel(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([this] { return shown(settingsWindow(), "settings.email") != nullptr; }));
    app().windows().openWindow(QLatin1String(WindowController::kReportProblem));
    QQuickWindow* report =
        qobject_cast<QQuickWindow*>(WindowController::findWindow(QStringLiteral("Report a Problem")));
    ASSERT_TRUE(waitFor([&] { return shown(report, "report.description") != nullptr; }));

    struct Field
    {
        const char* name;
        QQuickWindow* window;
    };
    const Field fields[] = {{"settings.email", settingsWindow()}, {"report.description", report}};
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        QQuickItem* input = shown(field.window, field.name);
        ASSERT_NE(input, nullptr);
        activate(field.window);
        input->setProperty("text", QString::fromUtf8(kQuestion));
        focusAtEnd(input);
        press(field.window, Qt::Key_G, Qt::AltModifier);
        press(field.window, Qt::Key_H, Qt::AltModifier);
        press(field.window, Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
        press(field.window, Qt::Key_G, Qt::MetaModifier);
        EXPECT_EQ(input->property("text").toString(), QString::fromUtf8(kQuestion));
        pressAltGr(field.window, Qt::Key_At, QStringLiteral("@"));
        // The euro sign has no key of its own: Qt names it by its character.
        pressAltGr(field.window, static_cast<Qt::Key>(0x20AC), QStringLiteral("€"));
        EXPECT_EQ(input->property("text").toString(), QString::fromUtf8(kQuestion) + QStringLiteral("@€"));
    }
}

// The reported case: with the caret in a question of the editor sheet, Alt and a menu's letter (or F10) opens that
// menu of the Control Panel, and Escape closes it and gives the keys back to the question, its text as it was and the
// sheet still open.
TEST_F(WindowKeysTest, OverTheEditorSheetTheMenusOpenByKeyAndEscapeGivesTheQuestionBack)
{
    openEditorWithAQuestion();
    QQuickItem* question = shown(controlPanel(), "question.text");
    ASSERT_NE(question, nullptr);

    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* opens;
    };
    const Case cases[] = {
        {"Alt+G", Qt::Key_G, Qt::AltModifier, "gameMenu"},    {"Alt+H", Qt::Key_H, Qt::AltModifier, "helpMenu"},
        {"Alt+F", Qt::Key_F, Qt::AltModifier, "fileMenu"},    {"F10", Qt::Key_F10, Qt::NoModifier, "fileMenu"},
        {"Alt+D", Qt::Key_D, Qt::AltModifier, "displayMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(controlPanel(), c.key, c.modifiers);
        ASSERT_TRUE(waitFor([&] { return opened(controlPanel(), c.opens); }));
        if (qstrcmp(c.name, "Alt+G") == 0) {
            screenshot(controlPanel(), QStringLiteral("game-menu-over-the-editor"));
        }
        press(controlPanel(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !opened(controlPanel(), c.opens); }));
        EXPECT_TRUE(opened(controlPanel(), "library.editorSheet")) << "Escape closed the menu alone";
        EXPECT_TRUE(question->hasActiveFocus()) << "the keys are back in the question";
        EXPECT_EQ(question->property("text").toString(), QString::fromUtf8(kQuestion));
    }
    press(controlPanel(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(question->property("text").toString(), QString::fromUtf8(kQuestion)) << "a letter of no menu";
}

// At the smallest size the Control Panel allows, each library sheet sits below the menu bar and the toolbar with the
// sign-in, and both stay usable: a click opens a menu, another the Settings window, with the sheet still open.
TEST_F(WindowKeysTest, TheSheetsStayBelowTheMenuBarAndTheToolbarAtTheSmallestWindow)
{
    const QSize smallest = controlPanel()->minimumSize();
    ASSERT_EQ(smallest, QSize(960, 640));
    controlPanel()->resize(smallest);

    // The review sheet closes with Escape, the editor only by "Done".
    struct Sheet
    {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Sheet sheets[] = {
        {"importReviewSheet", [this] { openReviewSheet(); }, [this] { press(controlPanel(), Qt::Key_Escape); }},
        {"library.editorSheet", [this] { openEditorWithAQuestion(); },
         [this] { click(controlPanel(), "editor.done"); }},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        sheet.open();
        if (HasFatalFailure()) {
            return;
        }
        settle();
        const QRectF placed = popupRect(controlPanel(), sheet.name);
        const QRectF menuBar = sceneRect(shown(controlPanel(), "menuBar"));
        const QRectF toolbar = sceneRect(shown(controlPanel(), "controlToolbar"));
        ASSERT_FALSE(placed.isEmpty());
        ASSERT_FALSE(menuBar.isEmpty());
        ASSERT_FALSE(toolbar.isEmpty());
        EXPECT_EQ(controlPanel()->size(), smallest);
        EXPECT_GE(placed.top(), menuBar.bottom());
        EXPECT_GE(placed.top(), toolbar.bottom());
        EXPECT_LE(placed.bottom(), controlPanel()->height());
        EXPECT_GE(placed.left(), 0);
        EXPECT_LE(placed.right(), controlPanel()->width());
        screenshot(controlPanel(), QLatin1String(sheet.name) + QStringLiteral("-smallest"));

        // The File menu by a click on its title, over the sheet.
        QQuickItem* fileTitle = nullptr;
        for (QQuickItem* item : itemsOf(controlPanel())) {
            if (item->inherits("QQuickMenuBarItem") && item->property("text").toString() == QStringLiteral("File")) {
                fileTitle = item;
            }
        }
        ASSERT_NE(fileTitle, nullptr);
        const QPointF title = fileTitle->mapToScene(QPointF(fileTitle->width() / 2, fileTitle->height() / 2));
        QTest::mouseClick(controlPanel(), Qt::LeftButton, Qt::NoModifier, title.toPoint());
        ASSERT_TRUE(waitFor([this] { return opened(controlPanel(), "fileMenu"); }));
        press(controlPanel(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([this] { return !opened(controlPanel(), "fileMenu"); }));
        EXPECT_TRUE(opened(controlPanel(), sheet.name));

        // "Sign In" on the toolbar, which opens the Settings window; Escape closes it again.
        click(controlPanel(), "accountToolbarItem");
        ASSERT_TRUE(waitFor([this] { return settingsWindow() && settingsWindow()->isVisible(); }));
        EXPECT_TRUE(opened(controlPanel(), sheet.name));
        activate(settingsWindow());
        keyGuard.mayLeave();
        press(settingsWindow(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([this] { return settingsWindow() == nullptr; }));
        activate(controlPanel());
        sheet.close();
        ASSERT_TRUE(waitFor([&] { return !opened(controlPanel(), sheet.name); }));
    }
}

// A library's alert ("Delete Deck?") sits centred in the part of the Control Panel kept for sheets, over a shade deep
// enough to tell it from the screen under it: the style's own shade left it looking like a box under the first card.
TEST_F(WindowKeysTest, ALibraryAlertSitsCentredOverAShadedScreen)
{
    openEditorWithAQuestion();
    click(controlPanel(), "editor.done");
    ASSERT_TRUE(waitFor([this] { return !opened(controlPanel(), "library.editorSheet"); }));
    const QRectF area = sceneRect(shown(controlPanel(), "screenArea"));
    ASSERT_FALSE(area.isEmpty());
    // A spot of the library well away from where the alert comes: its bottom-right corner.
    const QPoint spot = (area.bottomRight() - QPointF(12, 12)).toPoint();
    const int unshaded = controlPanel()->grabWindow().pixelColor(spot).lightness();

    click(controlPanel(), "deckCardActions");
    click(controlPanel(), "deckCard.delete");
    ASSERT_TRUE(waitFor([this] { return opened(controlPanel(), "library.deleteAlert"); }));
    settle();
    const QRectF alert = popupRect(controlPanel(), "library.deleteAlert");
    ASSERT_FALSE(alert.isEmpty());
    EXPECT_NEAR(alert.center().x(), area.center().x(), 1.0);
    EXPECT_NEAR(alert.center().y(), area.center().y(), 1.0);
    const int shaded = controlPanel()->grabWindow().pixelColor(spot).lightness();
    EXPECT_LE(shaded, unshaded * 8 / 10) << "lightness " << unshaded << " under the alert became " << shaded;
    screenshot(controlPanel(), QStringLiteral("library-delete-alert"));
    press(controlPanel(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([this] { return !opened(controlPanel(), "library.deleteAlert"); }));
}

// A card's ⋯ ▸ Edit by keys, then "Done" by Return: the keys come back to that card's ⋯ with its ring, and Tab goes on
// from the card (Shift+Tab to its face). They went to the top of the window, where Tab reached "Sign In" and Space
// opened Settings.
TEST_F(WindowKeysTest, AfterACardsEditorClosesTheKeysGoOnFromTheCard)
{
    openEditorWithAQuestion();
    click(controlPanel(), "editor.done");
    ASSERT_TRUE(waitFor([this] { return !opened(controlPanel(), "library.editorSheet"); }));
    const auto focusedName = [this] {
        const QQuickItem* focused = controlPanel()->activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    for (int stop = 0; stop < 60 && focusedName() != QStringLiteral("deckCardActions"); ++stop) {
        press(controlPanel(), Qt::Key_Tab);
    }
    ASSERT_EQ(focusedName(), QStringLiteral("deckCardActions"));
    QQuickItem* actions = controlPanel()->activeFocusItem();

    press(controlPanel(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return opened(controlPanel(), "deckCardMenu"); }));
    ASSERT_EQ(focusedName(), QStringLiteral("deckCard.edit")) << "opened by keys, the menu starts on its first entry";
    press(controlPanel(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return opened(controlPanel(), "library.editorSheet"); }));
    press(controlPanel(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return !opened(controlPanel(), "library.editorSheet"); }));

    ASSERT_TRUE(waitFor([&] { return controlPanel()->activeFocusItem() == actions; })) << focusedName().toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(actions));
    press(controlPanel(), Qt::Key_Backtab, Qt::ShiftModifier);
    bool inLibrary = false;
    for (const QQuickItem* item = controlPanel()->activeFocusItem(); item; item = item->parentItem()) {
        inLibrary = inLibrary || item->objectName() == QStringLiteral("deckLibraryView");
    }
    EXPECT_TRUE(inLibrary) << "Shift+Tab went on to " << focusedName().toStdString();
    EXPECT_EQ(settingsWindow(), nullptr);
}

// Escape and Ctrl+W close the Settings window, also from its field; Escape at an open popup in it (a menu, a combo
// box's list) closes only the popup; and Ctrl+W closes nothing else, in the Control Panel that comes forward after it.
TEST_F(WindowKeysTest, EscapeAndCtrlWCloseTheSettingsWindow)
{
    const auto openSettings = [this] {
        pressOpening(controlPanel(), Qt::Key_Comma, Qt::ControlModifier);
        return waitFor([this] {
            return shown(settingsWindow(), "settings.email") != nullptr &&
                   QGuiApplication::focusWindow() == settingsWindow();
        });
    };
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c :
         {Case{"Escape", Qt::Key_Escape, Qt::NoModifier}, Case{"Ctrl+W", Qt::Key_W, Qt::ControlModifier}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openSettings());
        focusAtEnd(shown(settingsWindow(), "settings.email"));
        pressClosing(settingsWindow(), c.key, c.modifiers);
        EXPECT_TRUE(waitFor([this] { return settingsWindow() == nullptr; }));
    }

    ASSERT_TRUE(openSettings());
    QQuickWindow* settings = settingsWindow();
    QQmlComponent menuComponent(&app().qmlEngine());
    menuComponent.setData("import QtQuick.Controls\nMenu { MenuItem { text: \"Copy\" } }\n",
                          QUrl(QStringLiteral("qrc:/tests/SettingsPopup.qml")));
    std::unique_ptr<QObject> menu(menuComponent.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(settings->contentItem())}}));
    ASSERT_NE(menu, nullptr) << menuComponent.errorString().toStdString();
    QMetaObject::invokeMethod(menu.get(), "open");
    ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
    press(settings, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(settingsWindow(), settings) << "the window stays while its popup takes Escape";
    menu.reset();
    pressClosing(settings, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return settingsWindow() == nullptr; }));

    // Opened by "Sign In" over a sheet of the Control Panel, closed with Ctrl+W; Ctrl+W then in the Control Panel
    // leaves it and its sheet as they are.
    openReviewSheet();
    click(controlPanel(), "accountToolbarItem");
    ASSERT_TRUE(waitFor([this] { return settingsWindow() && settingsWindow()->isVisible(); }));
    activate(settingsWindow());
    pressClosing(settingsWindow(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([this] { return settingsWindow() == nullptr; }));
    press(controlPanel(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(opened(controlPanel(), "importReviewSheet"));
    EXPECT_TRUE(controlPanel()->isVisible());
}

// Each window opens with the keys on its first control (they went nowhere until a Tab): what the teacher types at
// once lands in Settings' e-mail field (opened by Ctrl+,, signed out) and in Report a Problem's "What happened?", and
// Rate Tallyhoop shows the ring on its first star, where Space chooses it.
TEST_F(WindowKeysTest, EachWindowOpensWithTheKeysOnItsFirstControl)
{
    struct Case
    {
        const char* title;
        std::function<void()> open;
        const char* first;
        const char* typed; // null: a button, pressed by Space
        const char* pressed;
    };
    const Case cases[] = {
        {"Settings", [this] { pressOpening(controlPanel(), Qt::Key_Comma, Qt::ControlModifier); }, "settings.email",
         "ann@school.org", nullptr},
        {"Report a Problem", [this] { app().commands().command(QStringLiteral("reportProblem"))->trigger(); },
         "report.description", "Lag on phones", nullptr},
        {"Rate Tallyhoop", [this] { app().commands().command(QStringLiteral("rate"))->trigger(); }, "rating.star.1",
         nullptr, "rating.verdict"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.open();
        QQuickWindow* window = nullptr;
        ASSERT_TRUE(waitFor([&] {
            window = qobject_cast<QQuickWindow*>(WindowController::findWindow(QLatin1String(c.title)));
            return window && QGuiApplication::focusWindow() == window;
        }));
        QQuickItem* first = shown(window, c.first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(window->activeFocusItem(), first)
            << "the keys are on "
            << (window->activeFocusItem() ? window->activeFocusItem()->objectName() : "nothing").toStdString();
        if (c.typed) {
            for (const char* key = c.typed; *key; ++key) {
                QTest::keyClick(window, *key);
            }
            settle();
            EXPECT_EQ(first->property("text").toString(), QLatin1String(c.typed));
        } else {
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(first)) << "the ring shows where the keys are";
            press(window, Qt::Key_Space);
            EXPECT_NE(shown(window, c.pressed), nullptr);
        }
        screenshot(window, QStringLiteral("opened-") + QString::fromLatin1(c.first));
        close(window);
        ASSERT_TRUE(waitFor([&] { return WindowController::findWindow(QLatin1String(c.title)) == nullptr; }));
    }
}

// Return where the application put the keys (a window, page or dialog opening, a step giving way to the next) runs
// that place's default action, or nothing while it is disabled or where there is none: it never presses the control
// the application chose. Return where the teacher moved the keys by Tab presses the control there. Each row opens
// its window or page as the teacher does, presses Return, then Tabs to a control and presses Return again.
class DefaultActionReturn;
struct ReturnRow
{
    const char* name;
    // Opens the window or page and brings it to the state the row is about; returns the window that shows it.
    std::function<QQuickWindow*(DefaultActionReturn&)> open;
    // The control the application gave the keys to; null: not looked at (a click put them there).
    const char* keysOn;
    // Return there: checks what it did (the default action, or nothing).
    std::function<void(DefaultActionReturn&, QQuickWindow*)> afterReturn;
    // Brings the window back when that Return closed it; null when it stays.
    std::function<QQuickWindow*(DefaultActionReturn&)> again;
    // A control Tab reaches, and what Return there did: pressed it.
    const char* tabTo;
    std::function<void(DefaultActionReturn&, QQuickWindow*)> afterPress;
    // Whether pressing that control closes its window.
    bool pressCloses = false;
};

void PrintTo(const ReturnRow& row, std::ostream* out)
{
    *out << row.name;
}

class DefaultActionReturn : public WindowKeysTest, public ::testing::WithParamInterface<ReturnRow>
{
public:
    using ShellFixture::app;
    using ShellFixture::browserOpens;
    using ShellFixture::openedUrls;

    void SetUp() override
    {
        server.script("/api/auth/request", {{200, "{}"}});
        server.script("/api/auth/verify", {{200, R"({"token":"T"})"}});
        server.script("/api/auth/me", {{200, R"({"account":{"educator":true,"id":"acct-7"}})"}});
        server.script("/api/install", {{200, "{}"}});
        server.script("/api/ratings", {{200, "{}"}});
        cloud = CloudEndpoint{server.origin(), QSslCertificate::fromPath(dataPath(QStringLiteral("tls/ca.pem")))};
        WindowKeysTest::SetUp();
    }

    QQuickWindow* windowTitled(const char* title) const
    {
        return qobject_cast<QQuickWindow*>(WindowController::findWindow(QLatin1String(title)));
    }
    // Waits until the window is up, in front, with the keys on a control of it (put there by the application).
    QQuickWindow* frontWindow(const char* title)
    {
        QQuickWindow* window = nullptr;
        EXPECT_TRUE(waitFor([&] {
            window = windowTitled(title);
            return window && QGuiApplication::focusWindow() == window && window->activeFocusItem() &&
                   window->activeFocusItem() != window->contentItem();
        })) << title;
        return window;
    }
    QString keysIn(QQuickWindow* window) const
    {
        const QQuickItem* item = window ? window->activeFocusItem() : nullptr;
        return item ? item->objectName() : QString();
    }
    QString textOf(QQuickWindow* window, const char* name) const
    {
        const QQuickItem* item = shown(window, name);
        return item ? item->property("text").toString() : QString();
    }
    bool enabledIn(QQuickWindow* window, const char* name) const
    {
        const QQuickItem* item = shown(window, name);
        return item && item->isEnabled();
    }
    void typeIn(QQuickWindow* window, const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(window, c.toLatin1());
        }
        settle();
    }
    AccountManager::SignInState signIn() { return app().account().state(); }
    // Signs in as the teacher would have earlier, the code asked for (and the code checked when `verify`).
    void signInEarlier(bool verify)
    {
        app().account().requestCode(QStringLiteral("teacher@school.org"));
        ASSERT_TRUE(waitFor([this] { return signIn() == AccountManager::SignInState::codeRequested; }));
        if (verify) {
            app().account().verifyCode(QStringLiteral("123456"));
            ASSERT_TRUE(waitFor([this] { return signIn() == AccountManager::SignInState::signedIn; }));
        }
    }
    QQuickWindow* openSettings()
    {
        pressOpening(controlPanel(), Qt::Key_Comma, Qt::ControlModifier);
        return frontWindow("Settings");
    }
    QQuickWindow* openTourAt(int page)
    {
        app().commands().command(QStringLiteral("welcome"))->trigger();
        EXPECT_TRUE(waitFor([this] { return keysIn(controlPanel()) == QStringLiteral("onboarding.continue"); }));
        for (int at = 1; at < page; ++at) {
            click(controlPanel(), "onboarding.continue");
            waitForTour();
        }
        return controlPanel();
    }
    // Lets the tour's pages and its sign-in step finish moving.
    void waitForTour()
    {
        EXPECT_TRUE(waitFor([this] {
            const QQuickItem* pages = shown(controlPanel(), "onboarding.pages");
            return !pages || !pages->property("busy").toBool();
        }));
        QmlHarness::waitForAnimations(controlPanel());
        settle();
    }
    QString tourPage() const
    {
        const QQuickItem* dots = shown(controlPanel(), "onboarding.dots");
        return dots ? dots->property("label").toString() : QString();
    }
    // A Regular Quiz under way with its first question open.
    void startAQuestion()
    {
        TimingRules timing;
        timing.secondsPerQuestion = 30;
        walkSetupAndStart(app().game(), GameType::regularQuiz, smallDeck(2), timing);
        app().game().openNextQuestion();
        settle();
    }
    QQuickWindow* openInControlPanel(const char* dialog, const std::function<void()>& open)
    {
        activate(controlPanel());
        open();
        EXPECT_TRUE(waitFor([&] { return opened(controlPanel(), dialog) && !keysIn(controlPanel()).isEmpty(); }))
            << dialog;
        QmlHarness::waitForAnimations(controlPanel());
        settle();
        return controlPanel();
    }

    // Tab until the keys are on the control of that name; that control, or null when Tab went round without it.
    QQuickItem* tabTo(QQuickWindow* window, const char* name)
    {
        for (int stop = 0; stop < 40; ++stop) {
            if (keysIn(window) == QLatin1String(name)) {
                return window->activeFocusItem();
            }
            press(window, Qt::Key_Tab);
        }
        return nullptr;
    }

    FakeHttpsServer server;
};

const UpdateCheckOutcome kNewer{UpdateCheckOutcome::Result::newer,
                                {QStringLiteral("1.5.0"), QUrl(QStringLiteral("https://tallyhoop.example/1.5.0"))},
                                {}};

QQuickWindow* openRating(DefaultActionReturn& t)
{
    t.app().commands().command(QStringLiteral("rate"))->trigger();
    return t.frontWindow("Rate Tallyhoop");
}
QQuickWindow* openReport(DefaultActionReturn& t)
{
    t.app().commands().command(QStringLiteral("reportProblem"))->trigger();
    QQuickWindow* window = t.frontWindow("Report a Problem");
    EXPECT_TRUE(t.waitFor([&] { return t.enabledIn(window, "report.copy"); })) << "the report is built";
    return window;
}
QQuickWindow* openUnopenedAddress(DefaultActionReturn& t)
{
    t.browserOpens = false;
    return t.openInControlPanel("unopenedAddressDialog",
                                [&] { t.app().commands().command(QStringLiteral("help"))->trigger(); });
}

const ReturnRow kReturnRows[] = {
    {"RateTallyhoopWithNoStar", openRating, "rating.star.1",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_EQ(t.shown(w, "rating.verdict"), nullptr) << "Return chose a star";
         EXPECT_FALSE(t.enabledIn(w, "rating.send"));
         EXPECT_TRUE(w->isVisible());
         EXPECT_TRUE(t.server.requests("/api/ratings").empty());
     },
     nullptr, "rating.star.2",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_EQ(t.textOf(w, "rating.verdict"), QStringLiteral("Needs work"));
         EXPECT_TRUE(t.server.requests("/api/ratings").empty());
     }},
    {"RateTallyhoopWithAStarClicked",
     [](DefaultActionReturn& t) {
         QQuickWindow* window = openRating(t);
         t.click(window, "rating.star.4");
         return window;
     },
     nullptr,
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_TRUE(t.waitFor([&] { return t.textOf(w, "rating.send") == QStringLiteral("Close"); }))
             << "Return sent the rating";
         EXPECT_EQ(t.server.requests("/api/ratings").size(), 1u);
     },
     nullptr, "rating.notNow",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_TRUE(t.waitFor([&] { return t.windowTitled("Rate Tallyhoop") == nullptr; })) << "Not Now closed it";
     },
     true},
    {"ReportAProblem", openReport, "report.description",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_EQ(t.textOf(w, "report.description"), QStringLiteral("\n")) << "a line of the description";
         EXPECT_TRUE(t.server.requests("/api/diagnostics").empty());
     },
     nullptr, "report.copy",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_TRUE(t.waitFor([&] { return t.textOf(w, "report.statusText") == "Copied to the clipboard."; }));
         EXPECT_TRUE(t.server.requests("/api/diagnostics").empty());
     }},
    {"TourInformationPage", [](DefaultActionReturn& t) { return t.openTourAt(2); }, "onboarding.continue",
     [](DefaultActionReturn& t, QQuickWindow*) {
         t.waitForTour();
         EXPECT_EQ(t.tourPage(), QStringLiteral("Page 3 of 5")) << "Continue";
     },
     nullptr, "onboarding.back",
     [](DefaultActionReturn& t, QQuickWindow*) {
         t.waitForTour();
         EXPECT_EQ(t.tourPage(), QStringLiteral("Page 2 of 5"));
     }},
    {"TourSignInPageSignedOut", [](DefaultActionReturn& t) { return t.openTourAt(5); }, "onboarding.email",
     [](DefaultActionReturn& t, QQuickWindow*) {
         t.waitForTour();
         EXPECT_EQ(t.tourPage(), QStringLiteral("Page 5 of 5")) << "the tour stays open";
         EXPECT_TRUE(t.server.requests("/api/auth/request").empty()) << "an empty address is not sent";
     },
     nullptr, "onboarding.finish",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_TRUE(t.waitFor([&] { return !t.app().onboarding().isPresented(); })) << "Start Using Tallyhoop";
     }},
    {"TourSignInCodeStep",
     [](DefaultActionReturn& t) {
         t.signInEarlier(false);
         QQuickWindow* window = t.openTourAt(5);
         t.typeIn(window, QStringLiteral("123456"));
         return window;
     },
     "onboarding.code",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_TRUE(t.waitFor([&] { return t.signIn() == AccountManager::SignInState::signedIn; })) << "Verify →";
         t.waitForTour();
         EXPECT_EQ(t.keysIn(w), QStringLiteral("onboarding.finish"));
         EXPECT_TRUE(t.app().onboarding().isPresented()) << "signing in does not close the tour";
     },
     nullptr, "onboarding.back",
     [](DefaultActionReturn& t, QQuickWindow*) {
         t.waitForTour();
         EXPECT_EQ(t.tourPage(), QStringLiteral("Page 4 of 5"));
     }},
    {"TourSignInPageSignedIn",
     [](DefaultActionReturn& t) {
         t.signInEarlier(true);
         return t.openTourAt(5);
     },
     "onboarding.finish",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_TRUE(t.waitFor([&] { return !t.app().onboarding().isPresented(); })) << "Start Using Tallyhoop";
     },
     [](DefaultActionReturn& t) { return t.openTourAt(5); }, "onboarding.back",
     [](DefaultActionReturn& t, QQuickWindow*) {
         t.waitForTour();
         EXPECT_EQ(t.tourPage(), QStringLiteral("Page 4 of 5"));
     }},
    {"SettingsSignedOut",
     [](DefaultActionReturn& t) {
         QQuickWindow* window = t.openSettings();
         t.typeIn(window, QStringLiteral("teacher@school.org"));
         return window;
     },
     "settings.email",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_TRUE(t.waitFor([&] { return t.signIn() == AccountManager::SignInState::codeRequested; }))
             << "the code asked for";
         EXPECT_TRUE(t.waitFor([&] { return t.keysIn(w) == QStringLiteral("settings.code"); }));
     },
     nullptr, "settings.back",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_TRUE(t.waitFor([&] { return t.signIn() == AccountManager::SignInState::signedOut; }));
     }},
    {"SettingsCodeStep",
     [](DefaultActionReturn& t) {
         t.signInEarlier(false);
         QQuickWindow* window = t.openSettings();
         t.typeIn(window, QStringLiteral("123456"));
         return window;
     },
     "settings.code",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_TRUE(t.waitFor([&] { return t.signIn() == AccountManager::SignInState::signedIn; })) << "Verify →";
         EXPECT_TRUE(t.waitFor([&] { return t.shown(w, "settings.accountBlock") != nullptr; }));
         EXPECT_NE(t.keysIn(w), QStringLiteral("settings.signOut"));
         EXPECT_NE(t.keysIn(w), QStringLiteral("settings.signOutEverywhere"));
         // A second Return, where the keys went, signs nobody out.
         t.press(w, Qt::Key_Return);
         EXPECT_EQ(t.signIn(), AccountManager::SignInState::signedIn);
     },
     nullptr, "settings.signOut",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_TRUE(t.waitFor([&] { return t.signIn() == AccountManager::SignInState::signedOut; }));
     }},
    {"SettingsSignedIn",
     [](DefaultActionReturn& t) {
         t.signInEarlier(true);
         return t.openSettings();
     },
     "settings.hosting.direct",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_EQ(t.signIn(), AccountManager::SignInState::signedIn) << "no default action: nothing happens";
         EXPECT_EQ(t.app().displayPreferences().storedNetworkMode(), NetworkMode::direct);
     },
     nullptr, "settings.hosting.cloud",
     [](DefaultActionReturn& t, QQuickWindow*) {
         EXPECT_EQ(t.app().displayPreferences().storedNetworkMode(), NetworkMode::cloud);
         EXPECT_EQ(t.signIn(), AccountManager::SignInState::signedIn);
     }},
    {"QuitQuestion",
     [](DefaultActionReturn& t) {
         t.startAQuestion();
         return t.openInControlPanel("quitConfirmation",
                                     [&] { t.app().commands().command(QStringLiteral("quit"))->trigger(); });
     },
     "quitCancelButton",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_TRUE(t.opened(w, "quitConfirmation")) << "no default action: nothing happens";
         EXPECT_FALSE(t.app().quitConfirmation().isQuitting());
     },
     nullptr, "quitConfirmButton",
     [](DefaultActionReturn& t, QQuickWindow*) { EXPECT_TRUE(t.app().quitConfirmation().isQuitting()); }},
    {"UpdateOutcomeNewer",
     [](DefaultActionReturn& t) {
         return t.openInControlPanel("updateDialog", [&] { t.app().updateDialog().show(kNewer); });
     },
     "downloadPageButton",
     [](DefaultActionReturn& t, QQuickWindow*) {
         // "Open Download Page" (a test run has no feed, so no page to open) closes the dialog.
         EXPECT_FALSE(t.app().updateDialog().shown());
     },
     [](DefaultActionReturn& t) {
         return t.openInControlPanel("updateDialog", [&] { t.app().updateDialog().show(kNewer); });
     },
     "laterButton",
     [](DefaultActionReturn& t, QQuickWindow*) { EXPECT_FALSE(t.app().updateDialog().shown()) << "Later"; }},
    {"UnopenedAddress", openUnopenedAddress, "unopenedAddressOkButton",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_FALSE(t.opened(w, "unopenedAddressDialog")) << "OK";
         EXPECT_TRUE(t.app().commands().unopenedAddress().isEmpty());
     },
     openUnopenedAddress, "copyAddressButton",
     [](DefaultActionReturn& t, QQuickWindow* w) {
         EXPECT_EQ(QGuiApplication::clipboard()->text(), t.openedUrls.last().toString());
         EXPECT_TRUE(t.opened(w, "unopenedAddressDialog"));
     }},
};

TEST_P(DefaultActionReturn, ReturnRunsTheDefaultActionWhereTheAppPutTheKeysAndPressesTheControlTabReached)
{
    const ReturnRow& row = GetParam();
    QQuickWindow* window = row.open(*this);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    if (row.keysOn) {
        EXPECT_EQ(keysIn(window), QLatin1String(row.keysOn)) << "where the application put the keys";
    }
    screenshot(window, QStringLiteral("return-") + QLatin1String(row.name));
    press(window, Qt::Key_Return);
    row.afterReturn(*this, window);
    if (row.again) {
        window = row.again(*this);
        ASSERT_NE(window, nullptr);
    }
    activate(window);
    EXPECT_NE(tabTo(window, row.tabTo), nullptr) << row.tabTo;
    if (row.pressCloses) {
        keyGuard.mayLeave();
    }
    press(window, Qt::Key_Return);
    row.afterPress(*this, window);
}

INSTANTIATE_TEST_SUITE_P(Windows, DefaultActionReturn, ::testing::ValuesIn(kReturnRows),
                         [](const ::testing::TestParamInfo<ReturnRow>& info) { return std::string(info.param.name); });

// "Send Rating" pressed by keys goes off while the rating is on its way. When the send fails, the keys come back to
// "Send Rating" with their ring, so a Space sends again: they never land on the first star, where that Space would
// turn the rating into 1 star.
class RatingSendKeys : public DefaultActionReturn
{
};

TEST_F(RatingSendKeys, AfterAFailedSendTheKeysGoBackToSendRating)
{
    server.script("/api/ratings", {ScriptedResponse::after(std::chrono::milliseconds(300), 503, "{}"), {200, "{}"}});
    QQuickWindow* window = openRating(*this);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(tabTo(window, "rating.star.5"), nullptr);
    press(window, Qt::Key_Space);
    ASSERT_NE(tabTo(window, "rating.comment"), nullptr);
    typeIn(window, QStringLiteral("Quick"));
    ASSERT_NE(tabTo(window, "rating.send"), nullptr);
    press(window, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !textOf(window, "rating.outcomeText").isEmpty(); }));
    ASSERT_EQ(textOf(window, "rating.send"), QStringLiteral("Send Rating")) << "failed, and ready to send again";
    EXPECT_TRUE(waitFor([&] { return keysIn(window) == QStringLiteral("rating.send"); }))
        << "the keys are on " << keysIn(window).toStdString();
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(window->activeFocusItem()));
    screenshot(window, QStringLiteral("rating-failed-keys"));

    press(window, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return textOf(window, "rating.send") == QStringLiteral("Close"); })) << "sent again";
    ASSERT_EQ(server.requests("/api/ratings").size(), 2u);
    EXPECT_TRUE(server.requests("/api/ratings").back().body.contains("\"stars\":5"))
        << server.requests("/api/ratings").back().body.toStdString();
}

} // namespace
} // namespace tallyhoop::test
