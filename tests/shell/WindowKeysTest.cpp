#include "KeyboardSteps.h"
#include "ShellTestSupport.h"

#include "app/MenuCommand.h"
#include "app/TallyhoopCommands.h"
#include "app/ViewRoots.h"
#include "app/WindowController.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <functional>

namespace tallyhoop::test {
namespace {

constexpr char kQuestion[] = "What is 7 × 8?";

// The whole application with the real roots of its windows (the Control Panel with its library and editor sheets,
// the Settings window's account tab), offscreen, worked by real key presses and clicks.
class WindowKeysTest : public ShellFixture
{
protected:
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

} // namespace
} // namespace tallyhoop::test
