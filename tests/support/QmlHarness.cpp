/*
 * Loads QML into one engine, from a module's type, a file or inline text, and shows it. A created
 * window is shown as it is, and a created item goes into a new window the harness owns. Only one
 * view is current: a successful load first closes the previous view, and closing checks the
 * keyboard's placement and reach before anything is deleted. Engine warnings and notes of items
 * drawn at a negative scale gather in one list, which fails the test after a load and when the
 * harness is destroyed. settle() delivers posted and deferred-delete events, waits for polish and
 * lets the key guard look at the root.
 */
#include "QmlHarness.h"

#include "KeyPlace.h"
#include "KeyReach.h"
#include "ObjectTreeWalk.h"
#include "ui/ImageTextures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QQmlExpression>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace tallyhoop::test {

namespace {

QString currentSuiteName()
{
    // Outside a running test there is no test info, and screenshots go under "unnamed".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromUtf8(info->test_suite_name()) : QStringLiteral("unnamed");
}

// The first object under `root` (itself included) with this objectName, or null.
QObject* firstNamed(QObject* root, const QString& objectName)
{
    QObject* found = nullptr;
    // The search is breadth first over both trees, so the shallowest object with the name wins.
    walkObjectTree(root, [&](QObject* object) {
        if (object->objectName() == objectName) {
            found = object;
            return true;
        }
        return false;
    });
    return found;
}

} // namespace

QmlHarness::QmlHarness()
{
    // The style is chosen once per process, before the first engine loads the controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    (void)styled;
    m_keyGuard = std::make_unique<KeyGuard>();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // Warnings are collected instead of printed; failOnWarnings turns them into one test failure.
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            m_warnings.append(warning.toString());
        }
    });
}

QmlHarness::~QmlHarness()
{
    closeCurrent();
    failOnWarnings(QStringLiteral("closing the view"));
}

QQuickItem* QmlHarness::load(const QString& module, const QString& type, const QVariantMap& properties, QSize size)
{
    // For module "Foo" and type "Bar", the text is "import Foo\nBar {}\n".
    const QByteArray qml = QStringLiteral("import %1\n%2 {}\n").arg(module, type).toUtf8();
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/tallyhoop-harness/%1.qml").arg(type)));
    // The previous view is closed only after the new component compiles, so a failed load leaves
    // the current view alone.
    if (component.isError()) {
        ADD_FAILURE() << "cannot load " << module.toStdString() << " " << type.toStdString() << ": "
                      << component.errorString().toStdString();
        return nullptr;
    }
    closeCurrent();
    // Initial properties are set before the object's creation completes.
    return show(component.createWithInitialProperties(properties), properties, size, module + u' ' + type);
}

QQuickItem* QmlHarness::loadFile(const QUrl& file, const QVariantMap& properties, QSize size)
{
    QQmlComponent component(m_engine.get(), file);
    if (component.isError()) {
        ADD_FAILURE() << "cannot load " << file.toString().toStdString() << ": "
                      << component.errorString().toStdString();
        return nullptr;
    }
    closeCurrent();
    return show(component.createWithInitialProperties(properties), properties, size, file.toString());
}

QQuickItem* QmlHarness::loadText(const QByteArray& qml, const QVariantMap& properties, QSize size)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/tallyhoop-harness/inline.qml")));
    if (component.isError()) {
        ADD_FAILURE() << "cannot load inline QML: " << component.errorString().toStdString();
        return nullptr;
    }
    closeCurrent();
    return show(component.createWithInitialProperties(properties), properties, size, QStringLiteral("inline QML"));
}

QQuickItem* QmlHarness::show(QObject* created, const QVariantMap&, QSize size, const QString& what)
{
    if (!created) {
        // The collected warnings explain why creation failed, and they are cleared so they are not
        // reported again.
        ADD_FAILURE() << "cannot create " << what.toStdString() << ": " << m_warnings.join(u'\n').toStdString();
        m_warnings.clear();
        return nullptr;
    }
    m_created = created;
    if (auto* window = qobject_cast<QQuickWindow*>(created)) {
        m_window = window;
        m_root = window->contentItem();
        // The created window is the view itself; closing deletes it once, through m_created.
        m_ownsWindow = false;
    } else if (auto* item = qobject_cast<QQuickItem*>(created)) {
        m_window = new QQuickWindow;
        m_ownsWindow = true;
        m_window->resize(size);
        item->setParentItem(m_window->contentItem());
        item->setSize(QSizeF(size));
        // These connections keep the item the window's size. They use the item as their context,
        // so they end when the item is deleted.
        QObject::connect(m_window, &QWindow::widthChanged, item, [item](int width) { item->setWidth(width); });
        QObject::connect(m_window, &QWindow::heightChanged, item, [item](int height) { item->setHeight(height); });
        m_root = item;
    } else {
        ADD_FAILURE() << what.toStdString() << " is neither a window nor an item";
        // An object that is neither a window nor an item is deleted at once, and nothing stays
        // current.
        delete created;
        m_created = nullptr;
        return nullptr;
    }
    // Qt 6.4's software scene graph can read past a painted item's pixels and crash when the item is drawn at a
    // negative scale (an easing or a spring undershooting zero on the way out), so every frame is checked for one.
    QObject::connect(m_window, &QQuickWindow::afterAnimating, m_window, [this] { noteMirroredItems(); });
    m_window->show();
    // An unexposed window is a failure but the load goes on; later polish waits then return early.
    if (!QTest::qWaitForWindowExposed(m_window)) {
        ADD_FAILURE() << "the window of " << what.toStdString() << " was never exposed";
    }
    settle();
    failOnWarnings(QStringLiteral("loading ") + what);
    return m_root;
}

void QmlHarness::closeCurrent()
{
    if (!m_created) {
        return;
    }
    expectKeysInPlace();
    expectKeysReachWhatTakesClicks();
    // The owned window is taken before the fields are cleared. The created item is deleted before
    // its window, which would otherwise delete the item too.
    QQuickWindow* ownedWindow = m_ownsWindow ? m_window : nullptr;
    delete m_created;
    delete ownedWindow;
    m_created = nullptr;
    m_window = nullptr;
    m_root = nullptr;
    m_ownsWindow = false;
    // The key guard drops what it knew of the closed view before the settle looks again.
    m_keyGuard->forget();
    settle();
    // Between screens as at quit: no texture of an image the closed view showed outlives it.
    releaseUnusedImageTextures();
}

void QmlHarness::expectKeysReachWhatTakesClicks()
{
    // A window the test hid takes no click and no key.
    if (!m_window || !m_window->isVisible() || !m_window->isExposed()) {
        return;
    }
    // A click on a stepper's number only moves the keys to its "−" or "+", which Tab reaches.
    static const QSet<QString> allowed{QStringLiteral("QQuickTapHandler in stepperLabel")};
    const KeyWalk walk = walkKeys(m_window, allowed);
    EXPECT_TRUE(walk.clean()) << "walked with the keys as the screen closes:\n"
                              << walk.describe().toStdString()
                              << "\nTab stopped on: " << walk.stops.join(QStringLiteral(" → ")).toStdString();
}

QObject* QmlHarness::findObject(const QString& objectName) const
{
    // The created object is searched first. Only a window the harness made is searched again from
    // its content item, which holds whatever else is placed in that window.
    QObject* found = firstNamed(m_created, objectName);
    if (!found && m_window && m_ownsWindow) {
        found = firstNamed(m_window->contentItem(), objectName);
    }
    return found;
}

QQuickItem* QmlHarness::findWithin(QQuickItem* scope, const QString& objectName)
{
    // Null when the named object is not an item.
    return qobject_cast<QQuickItem*>(firstNamed(scope, objectName));
}

QQuickItem* QmlHarness::find(const QString& objectName) const
{
    return qobject_cast<QQuickItem*>(findObject(objectName));
}

void QmlHarness::click(QQuickItem* item)
{
    if (!item || !m_window) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    // Unlike the panel steps, this click does not check that the item is visible or enabled.
    waitForPolish();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

QVariant QmlHarness::evaluate(const QString& script)
{
    // The script runs in the root's context with the root as its this-object, so it sees the
    // root's ids and properties.
    QQmlExpression expression(qmlContext(m_root), m_root, script);
    const QVariant result = expression.evaluate();
    // An error fails the test, but the (invalid) result is still returned and a settle still
    // follows.
    EXPECT_FALSE(expression.hasError()) << script.toStdString() << ": " << expression.error().toString().toStdString();
    settle();
    return result;
}

void QmlHarness::settle()
{
    // Three passes, so events posted while earlier ones are handled are delivered too.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Outside a running event loop, processing events never deletes what deleteLater() gave up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    waitForPolish();
    // Every settle ends with the key guard looking at the current root.
    m_keyGuard->look(m_root);
}

void QmlHarness::layOut()
{
    settle();
    if (!m_window || !m_window->isExposed()) {
        return;
    }
    // Grabbing forces a frame to be rendered; a null image means none was drawn.
    if (m_window->grabWindow().isNull()) {
        ADD_FAILURE() << "the window drew no frame";
    }
    // A second settle delivers what drawing the frame set off.
    settle();
}

void QmlHarness::expectKeysInPlace()
{
    m_keyGuard->look(m_root);
}

void QmlHarness::waitForPolish()
{
    // A window that is not on screen is never polished: what it shows is not laid out until it is.
    if (!m_window || !m_window->isExposed()) {
        return;
    }
    if (!QQuickTest::qWaitForPolish(m_window)) {
        ADD_FAILURE() << "the window's layouts never settled";
    }
}

QStringList QmlHarness::runningAnimations(QObject* scope)
{
    QStringList running;
    walkObjectTree(scope, [&](QObject* object) {
        // Animations and transitions are found by their class names.
        const bool animation = object->inherits("QQuickAbstractAnimation");
        if (!animation && !object->inherits("QQuickTransition")) {
            return false;
        }
        // A group's running state stands for its parts, whose own tell only where the group has got to.
        if (animation && object->parent() && object->parent()->inherits("QQuickAbstractAnimation")) {
            return false;
        }
        // Animation.Infinite is negative; a paused animation never ends by itself either.
        const bool ends =
            !animation || (object->property("loops").toInt() >= 0 && !object->property("paused").toBool());
        if (ends && object->property("running").toBool()) {
            // Unnamed objects are listed by class name.
            running.append(object->objectName().isEmpty() ? QString::fromUtf8(object->metaObject()->className())
                                                          : object->objectName());
        }
        return false;
    });
    return running;
}

bool QmlHarness::waitForAnimations(QObject* scope, std::chrono::milliseconds timeout)
{
    // What the last change set off starts once its bindings and posted events have run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The QPointer lets a scope deleted during the wait count as at rest, instead of being walked
    // after deletion.
    const QPointer<QObject> watched(scope);
    const auto rest = [&watched] { return !watched || runningAnimations(watched).isEmpty(); };
    // qWaitFor processes events between its checks, so animations advance while it polls.
    if (QTest::qWaitFor(rest, int(timeout.count()))) {
        return true;
    }
    ADD_FAILURE() << "animations still running after " << timeout.count()
                  << " ms: " << runningAnimations(watched).join(QStringLiteral(", ")).toStdString();
    return false;
}

bool QmlHarness::waitForAnimations()
{
    if (!m_window) {
        ADD_FAILURE() << "no window to wait for";
        return false;
    }
    const bool rested = waitForAnimations(m_window);
    // Settled after the wait, whether or not the animations came to rest.
    settle();
    return rested;
}

QString QmlHarness::screenshot(const QString& name)
{
    if (!m_window) {
        ADD_FAILURE() << "no window to take a screenshot of";
        return {};
    }
    settle();
    const QImage image = m_window->grabWindow();
    // For example, <folder>/<suite>/start.png for the name "start".
    const QString folder = screenshotFolder() + u'/' + currentSuiteName();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    // mkpath creates any missing folders along the way.
    if (image.isNull() || !QDir().mkpath(folder) || !image.save(path)) {
        ADD_FAILURE() << "cannot write the screenshot " << path.toStdString();
        return {};
    }
    return path;
}

void QmlHarness::noteMirroredItems()
{
    if (!m_window) {
        return;
    }
    // Depth first. An invisible item's whole subtree is skipped, so a negative scale under it is
    // not noted.
    QList<QQuickItem*> queue{m_window->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeLast();
        if (!item->isVisible()) {
            continue;
        }
        if (item->scale() < 0) {
            const QString name =
                item->objectName().isEmpty() ? QString::fromUtf8(item->metaObject()->className()) : item->objectName();
            const QString note = QStringLiteral("%1 drawn at the negative scale %2").arg(name).arg(item->scale());
            // This runs every frame, so each note is kept only once.
            if (!m_warnings.contains(note)) {
                m_warnings.append(note);
            }
        }
        queue.append(item->childItems());
    }
}

QStringList QmlHarness::takeWarnings()
{
    QStringList taken;
    // The swap hands over the warnings and leaves the list empty.
    taken.swap(m_warnings);
    return taken;
}

QStringList QmlHarness::richTexts(QQuickItem* item)
{
    QStringList found;
    walkObjectTree(item, [&](QObject* object) {
        // A field's placeholder only ever shows the field's own hint, and a text outside the item tree (a style's
        // default title replaced by the view's own header) is never drawn.
        const auto* quickItem = qobject_cast<QQuickItem*>(object);
        // Drawn means the item has a parent item, or is the item the walk started from.
        const bool drawn = quickItem && (quickItem->parentItem() || quickItem == item);
        const bool isText = drawn && ((object->inherits("QQuickText") && !object->inherits("QQuickPlaceholderText")) ||
                                      object->inherits("QQuickTextEdit"));
        // Any format but Text.PlainText is listed, including AutoText.
        if (isText && object->property("textFormat").toInt() != Qt::PlainText) {
            const QString name = object->objectName().isEmpty() ? QString::fromUtf8(object->metaObject()->className())
                                                                : object->objectName();
            found.append(name + QStringLiteral(": ") + object->property("text").toString());
        }
        return false;
    });
    return found;
}

QString QmlHarness::screenshotFolder()
{
    // An empty variable is treated as unset, and the build's default folder is used.
    const QByteArray configured = qgetenv("TALLYHOOP_SCREENSHOT_DIR");
    return configured.isEmpty() ? QStringLiteral(TALLYHOOP_SCREENSHOT_DIR) : QString::fromLocal8Bit(configured);
}

void QmlHarness::failOnWarnings(const QString& when)
{
    if (!m_warnings.isEmpty()) {
        // Cleared after the report, so each warning fails only one check.
        ADD_FAILURE() << "QML warnings while " << when.toStdString() << ":\n" << m_warnings.join(u'\n').toStdString();
        m_warnings.clear();
    }
}

} // namespace tallyhoop::test
