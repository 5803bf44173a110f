#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

#include <vector>

class QQmlEngine;
class QQuickWindow;
class QWindow;

namespace tallyhoop {

// One kind of window: how it is made and placed. QML is named by import and type ("import Tallyhoop.Shell\n
// ShellWindow {}"), since the views live in modules this library does not link.
struct WindowSpec
{
    // The initial properties of a root view, made for each new root with the root as the owner of what they hold.
    using RootProperties = std::function<QVariantMap(QObject& root)>;

    QString id;
    QString title;
    // A window group makes a new window at every opening; a single window is made once and then fronted.
    bool group = false;
    // The window itself: a QML Window.
    QString shellSource;
    // The root view placed in it; empty while the window has no content yet (it then cannot open).
    QString rootSource;
    RootProperties rootProperties;
    // Stands in for the root view when its module is not there.
    QString fallbackSource;
    // Empty: the content's own size, which the window follows as it changes and cannot be resized beyond.
    QSize defaultSize;
    QSize minimumSize;
    bool centred = false;
    // The id of a window this one opens centred over, when one of that kind is open (else centred on the screen),
    // and kept whole on that window's screen.
    QString centredOver;
};

// Opens the application's windows by identifier and finds them by title. The titles "Control Panel" and "Game
// Display" are interface: other code finds those windows by them. Fronting (raise and activate) is best effort: a
// Wayland compositor may keep the focus where it is. Main thread only.
class WindowController : public QObject
{
    Q_OBJECT

public:
    static constexpr char kControlPanel[] = "control-panel";
    static constexpr char kGameDisplay[] = "game-display";
    static constexpr char kReportProblem[] = "report-problem";
    static constexpr char kRateTallyhoop[] = "rate-tallyhoop";
    static constexpr char kSettings[] = "settings";

    explicit WindowController(QQmlEngine& engine, QObject* parent = nullptr);
    ~WindowController() override;

    void declare(WindowSpec spec);
    // How roots of the window `id` get what they need from outside this library (the executable's view modules).
    void setRootProperties(const QString& id, WindowSpec::RootProperties properties);

    // Whether the window has its content yet; menus and screens leave out what cannot open.
    Q_INVOKABLE bool canOpen(const QString& id) const;
    // A new window of a group, or the single window (made once, then fronted). Null when it cannot open.
    Q_INVOKABLE QQuickWindow* openWindow(const QString& id);
    // Fronts the open window of that kind, or opens one: how callers reach a group's window without making a second.
    Q_INVOKABLE QQuickWindow* showWindow(const QString& id);

    // The first top-level window whose title is exactly `title`.
    static QWindow* findWindow(const QString& title);
    // Shows, raises and activates.
    static void front(QWindow* window);
    // Fronts the window titled "Control Panel"; nothing when there is none.
    void bringControlPanelToFront() const;
    // Where a window of `size` stands centred over `over`, moved only as far as it takes to lie whole inside
    // `available` (a window larger than that keeps its top left corner inside).
    static QPoint centredOver(const QRect& over, const QSize& size, const QRect& available);
    // `wanted` made to lie whole inside `available`: no larger than it, yet never smaller than `minimum`, and moved in
    // from its edges only as far as it takes (a window still larger keeps its top left corner inside).
    static QRect keptWhole(const QRect& wanted, const QRect& available, const QSize& minimum = {});

    // The windows this controller made that are still open, oldest first.
    QList<QQuickWindow*> windows() const;
    QString idOf(const QQuickWindow* window) const;
    // The title of a declared window ("" when unknown).
    QString titleOf(const QString& id) const;

Q_SIGNALS:
    // A window became visible (also again after being hidden).
    void windowShown(const QString& id, QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OpenWindow
    {
        QString id;
        QPointer<QQuickWindow> window;
        // The window that was the active one when this one opened: it comes back to the front when this one closes.
        QPointer<QWindow> opener;
    };

    const WindowSpec* specOf(const QString& id) const;
    QQuickWindow* makeWindow(const WindowSpec& spec);
    QObject* makeRoot(const WindowSpec& spec, QQuickWindow& window);
    void place(const WindowSpec& spec, QQuickWindow& window, const QObject* root);

    QQmlEngine& m_engine;
    std::vector<WindowSpec> m_specs;
    std::vector<OpenWindow> m_open;
};

} // namespace tallyhoop
