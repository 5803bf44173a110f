#pragma once

#include "KeyPlace.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <memory>

namespace tallyhoop::test {

// Loads QML views the way the application shows them, offscreen with the Fusion style, for view tests. Any QML
// warning (a failed binding, a type error, an unknown property) fails the running test: views are checked for them
// at every load and when the harness goes away. Items are found by objectName and clicked through the window, so a
// click reaches what a teacher's click would.
//
// A test executable that loads our own modules links their static libraries and imports their plugins
// (Q_IMPORT_QML_PLUGIN) once, in one of its sources.
class QmlHarness
{
public:
    QmlHarness();
    ~QmlHarness();
    QmlHarness(const QmlHarness&) = delete;
    QmlHarness& operator=(const QmlHarness&) = delete;

    QQmlEngine& engine() { return *m_engine; }

    // Creates `type` of `module` with the initial properties and shows it: a Window root as it is, any other item
    // filling a window of `size`. Returns the root item (a window's content item), or null with the test failed.
    QQuickItem* load(const QString& module, const QString& type, const QVariantMap& properties = {},
                     QSize size = QSize(1280, 800));
    // The same for a QML file or inline text (the url names it in messages).
    QQuickItem* loadFile(const QUrl& file, const QVariantMap& properties = {}, QSize size = QSize(1280, 800));
    QQuickItem* loadText(const QByteArray& qml, const QVariantMap& properties = {}, QSize size = QSize(1280, 800));

    QQuickWindow* window() const { return m_window; }
    QQuickItem* root() const { return m_root; }

    // The first object under the root (items, their children and other QObjects) with this objectName, or null.
    QQuickItem* find(const QString& objectName) const;
    QObject* findObject(const QString& objectName) const;
    // The same under one item only (its object and visual children), for a name that two screens both use.
    static QQuickItem* findWithin(QQuickItem* scope, const QString& objectName);
    // A left click in the middle of the item, through the window: aimed once the layouts have placed the item, and
    // returning once they have followed what the click changed.
    void click(QQuickItem* item);
    // Evaluates `script` in the root's scope, where its ids and the modules' singletons are known, then settles.
    // An error in the script fails the test.
    QVariant evaluate(const QString& script);
    // Lets pending events, bindings and animations' first steps run, and the layouts follow them: a layout places its
    // items at the window's next polish, which a busy machine may hold back for several turns of the event loop.
    // What a view released (a Loader's old screen, a closed delegate) is deleted, as the application's own event loop
    // deletes it: until then it would still be found by name, laid out no more since it left the window.
    void settle();
    // Settles, then draws a frame of the window as the screenshot does: a test reads what a laid-out item shows (a
    // text's line count and cut, implicit and painted sizes, where an item sits) only after this.
    void layOut();
    // Until no item of the shown window waits for its polish (layouts and views placing their items). Fails the test
    // if they never do.
    void waitForPolish();
    // Until no animation or transition under `scope` runs (a Behavior's animation included), while frames render and
    // move them on as they would on screen. One that loops for ever is left out: nothing can wait for its end. Fails
    // the test, naming what still runs, at the timeout.
    static bool waitForAnimations(QObject* scope, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The same for everything in the shown window.
    bool waitForAnimations();
    // The animations and transitions under `scope` that run now and will end, as "objectName or class".
    static QStringList runningAnimations(QObject* scope);

    // Renders the window and writes "<screenshot folder>/<suite>/<name>.png". Returns the path, empty on failure
    // (the test fails then).
    QString screenshot(const QString& name);

    // Every key the window takes is guarded: once the test lets the screen settle after it, a visible, enabled control
    // in view must hold the keys, showing its ring unless it is a text box (see KeyPlace.h); otherwise the test fails,
    // naming the keys and where they went. A step that closes the window or the screen on purpose (Escape on a dialog,
    // "Done") says so first: the keys pressed until the next settle may then go anywhere.
    void keysMayLeave() { m_keyGuard->mayLeave(); }
    // Looks now where the keys pressed since the last look went.
    void expectKeysInPlace();

    // The QML warnings since the last call; taken warnings no longer fail the test.
    QStringList takeWarnings();

    // Every Text under `item` whose text format is not plain text, as "objectName or class: text". Texts that come
    // from students or files must never be read as markup.
    static QStringList richTexts(QQuickItem* item);

    // Where screenshots go: $TALLYHOOP_SCREENSHOT_DIR, else the build tree's "screenshots" folder.
    static QString screenshotFolder();

private:
    QQuickItem* show(QObject* created, const QVariantMap& properties, QSize size, const QString& what);
    void failOnWarnings(const QString& when);
    void noteMirroredItems();
    void closeCurrent();
    // Every screen a view test opens is walked with real keys as it closes: Tab reaches whatever takes a click and
    // comes round without a trap, and Return presses every button Tab reaches.
    void expectKeysReachWhatTakesClicks();

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<KeyGuard> m_keyGuard;
    QStringList m_warnings;
    QObject* m_created = nullptr;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_root = nullptr;
    bool m_ownsWindow = false;
};

} // namespace tallyhoop::test
