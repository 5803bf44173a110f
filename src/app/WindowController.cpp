#include "app/WindowController.h"

#include "support/Log.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace tallyhoop {

namespace {

// A local name: a URL the engine takes for a remote one would make it load the imports asynchronously.
QUrl sourceUrl(const QString& id, const char* part)
{
    return QUrl(QStringLiteral("qrc:/tallyhoop/windows/") + id + QLatin1Char('/') + QLatin1String(part) +
                QStringLiteral(".qml"));
}

QObject* create(QQmlEngine& engine, const QString& source, const QUrl& url, QString* errors,
                const WindowSpec::RootProperties& properties = {})
{
    QQmlComponent component(&engine);
    component.setData(source.toUtf8(), url);
    if (!component.isReady()) {
        *errors = component.errorString();
        return nullptr;
    }
    QObject* object = component.beginCreate(engine.rootContext());
    if (!object) {
        *errors = component.errorString();
        return nullptr;
    }
    // Made with the object as their owner, so they go after it, and set before its bindings first run.
    if (properties) {
        component.setInitialProperties(object, properties(*object));
    }
    component.completeCreate();
    return object;
}

} // namespace

WindowController::WindowController(QQmlEngine& engine, QObject* parent) : QObject(parent), m_engine(engine)
{}

WindowController::~WindowController()
{
    // Taken out of the list first: a window going takes itself out of it, which would skip the one after it.
    const std::vector<OpenWindow> open = std::exchange(m_open, {});
    for (const OpenWindow& window : open) {
        delete window.window.data();
    }
}

void WindowController::declare(WindowSpec spec)
{
    m_specs.push_back(std::move(spec));
}

void WindowController::setRootProperties(const QString& id, WindowSpec::RootProperties properties)
{
    for (WindowSpec& spec : m_specs) {
        if (spec.id == id) {
            spec.rootProperties = std::move(properties);
        }
    }
}

const WindowSpec* WindowController::specOf(const QString& id) const
{
    const auto found = std::find_if(m_specs.begin(), m_specs.end(), [&id](const WindowSpec& s) { return s.id == id; });
    return found == m_specs.end() ? nullptr : &*found;
}

bool WindowController::canOpen(const QString& id) const
{
    const WindowSpec* spec = specOf(id);
    return spec && !spec->rootSource.isEmpty();
}

QQuickWindow* WindowController::openWindow(const QString& id)
{
    const WindowSpec* spec = specOf(id);
    if (!spec || spec->rootSource.isEmpty()) {
        qCWarning(Log::app, "window has no content yet — id=%s", qUtf8Printable(id));
        return nullptr;
    }
    if (!spec->group) {
        for (const OpenWindow& open : m_open) {
            if (open.id == id && open.window) {
                front(open.window);
                return open.window;
            }
        }
    }
    QQuickWindow* window = makeWindow(*spec);
    if (window) {
        front(window);
    }
    return window;
}

QQuickWindow* WindowController::showWindow(const QString& id)
{
    const WindowSpec* spec = specOf(id);
    if (spec) {
        if (auto* existing = qobject_cast<QQuickWindow*>(findWindow(spec->title))) {
            front(existing);
            return existing;
        }
    }
    return openWindow(id);
}

QQuickWindow* WindowController::makeWindow(const WindowSpec& spec)
{
    QString errors;
    QObject* made = create(m_engine, spec.shellSource, sourceUrl(spec.id, "window"), &errors);
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (!window) {
        delete made;
        qCCritical(Log::app, "window could not be made — id=%s %s", qUtf8Printable(spec.id), qUtf8Printable(errors));
        return nullptr;
    }
    window->setTitle(spec.title);
    const QObject* root = makeRoot(spec, *window);
    place(spec, *window, root);

    m_open.push_back({spec.id, window, QGuiApplication::focusWindow()});
    const QString id = spec.id;
    connect(window, &QWindow::visibleChanged, this, [this, id, window](bool visible) {
        if (visible) {
            Q_EMIT windowShown(id, window);
        }
    });
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] {
        std::erase_if(m_open, [window](const OpenWindow& open) { return !open.window || open.window == window; });
    });
    return window;
}

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        // A closed window is gone, as on a desktop where closing releases it: reopening makes a new one, and a search
        // by title never finds a hidden leftover. Its views may still refuse the close, so look once it is handled.
        // The active one hands the keys back to the window it was opened from (Escape in Settings returns to the
        // Control Panel), where a desktop without a window manager, or one that fronts another window, would leave
        // them nowhere or elsewhere.
        auto* closing = qobject_cast<QWindow*>(watched);
        const bool active = closing && closing->isActive();
        QPointer<QWindow> opener;
        for (const OpenWindow& open : m_open) {
            if (open.window == watched) {
                opener = open.opener;
            }
        }
        QMetaObject::invokeMethod(
            watched,
            [watched, active, opener] {
                if (auto* window = qobject_cast<QWindow*>(watched); window && !window->isVisible()) {
                    if (active && opener && opener->isVisible() && opener->visibility() != QWindow::Minimized) {
                        opener->requestActivate();
                    }
                    window->deleteLater();
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QObject* WindowController::makeRoot(const WindowSpec& spec, QQuickWindow& window)
{
    QString errors;
    QObject* root = create(m_engine, spec.rootSource, sourceUrl(spec.id, "root"), &errors, spec.rootProperties);
    if (!root && !spec.fallbackSource.isEmpty()) {
        qCInfo(Log::app, "window root stands in — id=%s", qUtf8Printable(spec.id));
        root = create(m_engine, spec.fallbackSource, sourceUrl(spec.id, "fallback"), &errors);
    }
    auto* item = qobject_cast<QQuickItem*>(root);
    if (!item) {
        delete root;
        qCCritical(Log::app, "window root could not be made — id=%s %s", qUtf8Printable(spec.id),
                   qUtf8Printable(errors));
        return nullptr;
    }
    // An ApplicationWindow's own content item lies below its menu bar; a plain Window's is the whole window.
    auto* content = QQmlProperty::read(&window, QStringLiteral("contentItem")).value<QQuickItem*>();
    if (!content) {
        content = window.contentItem();
    }
    item->setParent(&window);
    item->setParentItem(content);
    QQmlProperty(item, QStringLiteral("anchors.fill")).write(QVariant::fromValue(content));
    return item;
}

void WindowController::place(const WindowSpec& spec, QQuickWindow& window, const QObject* root)
{
    QSize size = spec.defaultSize;
    const auto* item = qobject_cast<const QQuickItem*>(root);
    if (size.isEmpty() && item) {
        const auto contentSize = [item] { return QSize(qCeil(item->implicitWidth()), qCeil(item->implicitHeight())); };
        size = contentSize();
        if (!size.isEmpty()) {
            window.setMaximumSize(size);
        }
        // The content's height is known only once its wrapped text is laid out at the window's width, and it grows
        // when a line appears (an outcome, an error): the window follows it so that nothing ends below its edge.
        const auto follow = [&window, contentSize] {
            const QSize wanted = contentSize();
            if (wanted.isEmpty() || wanted == window.size()) {
                return;
            }
            window.setMaximumSize(wanted.expandedTo(window.minimumSize()));
            window.resize(wanted.expandedTo(window.minimumSize()));
        };
        connect(item, &QQuickItem::implicitWidthChanged, &window, follow);
        connect(item, &QQuickItem::implicitHeightChanged, &window, follow);
    }
    if (!spec.minimumSize.isEmpty()) {
        window.setMinimumSize(spec.minimumSize);
    }
    // A default size larger than the screen's free area (1100 wide on a 1024 × 768 laptop mirrored to a projector)
    // would open with its right part past the edge: the window takes what the area holds, down to its minimum, and
    // stands whole inside it.
    if (const QScreen* shownOn = window.screen(); shownOn && !size.isEmpty() && !spec.defaultSize.isEmpty()) {
        const QRect available = shownOn->availableGeometry();
        if (!available.contains(QRect(window.position(), size))) {
            // Made now, the window knows the frame the platform draws round it, which must lie inside too (a window
            // manager that adds its frame only once the window is mapped keeps it on the screen itself).
            window.create();
            const QRect whole = keptWhole(QRect(window.position(), size),
                                          available.marginsRemoved(window.frameMargins()), spec.minimumSize);
            window.setPosition(whole.topLeft());
            size = whole.size();
        }
    }
    if (!size.isEmpty()) {
        window.resize(size);
    }
    if (spec.centred) {
        // Ignored by a native Wayland compositor, which places windows itself.
        if (const QScreen* screen = window.screen()) {
            const QRect available = screen->availableGeometry();
            window.setPosition(available.center() - QPoint(window.width() / 2, window.height() / 2));
        }
    }
    if (!spec.centredOver.isEmpty()) {
        // Left to the platform, a window manager may put it anywhere, even partly off the screen.
        const QWindow* over = findWindow(titleOf(spec.centredOver));
        if (over && over->isVisible() && over->screen()) {
            window.setScreen(over->screen());
        }
        if (QScreen* screen = window.screen()) {
            const QRect available = screen->availableGeometry();
            window.setPosition(
                centredOver(over && over->isVisible() ? over->geometry() : available, window.size(), available));
        }
    }
}

QPoint WindowController::centredOver(const QRect& over, const QSize& size, const QRect& available)
{
    const QPoint centred(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    return keptWhole(QRect(centred, size), available, size).topLeft();
}

QRect WindowController::keptWhole(const QRect& wanted, const QRect& available, const QSize& minimum)
{
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(minimum);
    const auto within = [](int at, int length, int start, int room) {
        return std::max(start, std::min(at, start + room - length));
    };
    return {QPoint(within(wanted.x(), size.width(), available.x(), available.width()),
                   within(wanted.y(), size.height(), available.y(), available.height())),
            size};
}

QWindow* WindowController::findWindow(const QString& title)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&title](const QWindow* window) { return window->title() == title; });
    return found == windows.end() ? nullptr : *found;
}

void WindowController::front(QWindow* window)
{
    if (!window) {
        return;
    }
    // Under Qt 6.4 show() also takes a window out of full screen: a projector window that is already up is only raised.
    if (!window->isVisible() || window->visibility() == QWindow::Minimized) {
        window->show();
    }
    window->raise();
    window->requestActivate();
}

void WindowController::bringControlPanelToFront() const
{
    const QString title = titleOf(QLatin1String(kControlPanel));
    if (!title.isEmpty()) {
        front(findWindow(title));
    }
}

QList<QQuickWindow*> WindowController::windows() const
{
    QList<QQuickWindow*> list;
    for (const OpenWindow& open : m_open) {
        if (open.window) {
            list.append(open.window);
        }
    }
    return list;
}

QString WindowController::idOf(const QQuickWindow* window) const
{
    for (const OpenWindow& open : m_open) {
        if (open.window == window) {
            return open.id;
        }
    }
    return {};
}

QString WindowController::titleOf(const QString& id) const
{
    const WindowSpec* spec = specOf(id);
    return spec ? spec->title : QString();
}

} // namespace tallyhoop
