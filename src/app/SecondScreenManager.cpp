/*
 * Keeps the Game Display on a second screen. The constructor subscribes to screens being added,
 * removed or changing primary, and to each screen's geometry, and every such change goes through
 * screensDidChange. That handler refreshes screenCount and, with two or more screens, waits
 * kPlacementDelay before projectorScreen picks a target and placeGameDisplay moves the window and
 * full-screens it. The window is looked up by its title each time. The chosen screen's position in
 * screenList is saved as the preferred display, which projectorScreen reads back on the next
 * choice.
 */
#include "app/SecondScreenManager.h"

#include "app/DisplayPreferences.h"
#include "app/WindowController.h"
#include "support/Log.h"
#include "support/MainScheduler.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace tallyhoop {

const QStringList& SecondScreenManager::projectorKeywords()
{
    // Matched as substrings of the lower-cased name, so "tv" also matches any name that merely
    // contains those two letters.
    static const QStringList keywords{QStringLiteral("airplay"),     QStringLiteral("apple tv"),
                                      QStringLiteral("wireless"),    QStringLiteral("tv"),
                                      QStringLiteral("living room"), QStringLiteral("bedroom"),
                                      QStringLiteral("classroom"),   QStringLiteral("projector")};
    return keywords;
}

SecondScreenManager::SecondScreenManager(DisplayPreferences& preferences, MainScheduler& scheduler,
                                         WindowController& windows, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_scheduler(scheduler), m_windows(windows),
      m_screenCount(static_cast<int>(QGuiApplication::screens().size()))
{
    // Screens added later get the same geometry subscriptions as the ones present at start.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        screensDidChange();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SecondScreenManager::screensDidChange);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &SecondScreenManager::screensDidChange);
    for (QScreen* screen : QGuiApplication::screens()) {
        follow(screen);
    }
}

void SecondScreenManager::follow(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &SecondScreenManager::screensDidChange);
    connect(screen, &QScreen::availableGeometryChanged, this, &SecondScreenManager::screensDidChange);
}

QList<QScreen*> SecondScreenManager::screenList()
{
    QList<QScreen*> list = QGuiApplication::screens();
    // removeOne succeeds only when the primary is listed; it is then moved to the front, so in
    // that case index 0 is the primary.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && list.removeOne(primary)) {
        list.prepend(primary);
    }
    return list;
}

QString SecondScreenManager::nameForKeywords(const QScreen& screen)
{
    return (screen.manufacturer() + u' ' + screen.model() + u' ' + screen.name()).toLower();
}

void SecondScreenManager::screensDidChange()
{
    m_screenCount = static_cast<int>(QGuiApplication::screens().size());
    Q_EMIT screenCountChanged();
    qCInfo(Log::app, "screens changed — count=%d", m_screenCount);
    // With a single screen nothing is moved, and the window stays where it is.
    if (m_screenCount < 2) {
        return;
    }
    // Each change schedules its own placement; a placement that finds the window in full screen already leaves it.
    m_scheduler.after(kPlacementDelay, [self = QPointer<SecondScreenManager>(this)] {
        if (self) {
            self->placeGameDisplay(self->projectorScreen());
        }
    });
}

QWindow* SecondScreenManager::gameDisplayWindow()
{
    return WindowController::findWindow(QLatin1String(kGameDisplayTitle));
}

QScreen* SecondScreenManager::projectorScreen() const
{
    const QList<QScreen*> screens = screenList();
    if (screens.size() < 2) {
        return nullptr;
    }
    // Screens are tried in screenList order, primary first, so a primary whose name holds a
    // keyword wins over a second screen.
    for (QScreen* screen : screens) {
        const QString name = nameForKeywords(*screen);
        for (const QString& keyword : projectorKeywords()) {
            if (name.contains(keyword)) {
                return screen;
            }
        }
    }
    // Index 0, the primary, is never taken from the preference, and an index beyond the current
    // list is ignored.
    const int preferred = m_preferences.preferredDisplayIndex();
    if (preferred >= 1 && preferred < screens.size()) {
        return screens.at(preferred);
    }
    // Example: no keyword matches, the preference is unusable, there are three screens and the
    // focused window is on the third. The primary is returned, as the first screen that differs.
    // Without a focused window, main is the primary, so the second listed screen is chosen.
    const QWindow* focus = QGuiApplication::focusWindow();
    const QScreen* main = focus ? focus->screen() : QGuiApplication::primaryScreen();
    for (QScreen* screen : screens) {
        if (screen != main) {
            return screen;
        }
    }
    return screens.first();
}

void SecondScreenManager::placeGameDisplay(QScreen* screen)
{
    QWindow* window = gameDisplayWindow();
    if (!screen || !window) {
        return;
    }
    // The frame, title bar included, covers the visible area, as the window's frame does on the other platform.
    window->setScreen(screen);
    // Example: an available area of 1920 by 1050 at 0,0 with a 30-pixel top margin gives y 30 and
    // height 1020, so the frame plus the content fill the area exactly.
    window->setGeometry(screen->availableGeometry().marginsRemoved(window->frameMargins()));
    if (window->visibility() != QWindow::FullScreen) {
        // Several screen changes in a row each place the window; only the first delayed step may enter full screen,
        // or the next would take the window out of it again.
        m_scheduler.after(kFullScreenDelay, [target = QPointer<QWindow>(window)] {
            if (target && target->visibility() != QWindow::FullScreen) {
                target->showFullScreen();
            }
        });
    }
    // A screen missing from screenList gives -1 and leaves the preference unchanged.
    const qsizetype index = screenList().indexOf(screen);
    if (index >= 0) {
        m_preferences.setPreferredDisplayIndex(static_cast<int>(index));
    }
    qCInfo(Log::app, "game display placed — screen=%s index=%lld", qUtf8Printable(screen->name()),
           static_cast<long long>(index));
}

void SecondScreenManager::toggleFullScreen(QWindow& window)
{
    if (window.visibility() == QWindow::FullScreen) {
        window.showNormal();
    } else {
        window.showFullScreen();
    }
}

void SecondScreenManager::fullScreenGameDisplay()
{
    if (QWindow* window = gameDisplayWindow()) {
        WindowController::front(window);
        toggleFullScreen(*window);
        return;
    }
    // After kFullScreenDelay the new window is looked up again by title; if none exists then,
    // nothing is toggled.
    m_windows.openWindow(QLatin1String(WindowController::kGameDisplay));
    m_scheduler.after(kFullScreenDelay, [] {
        if (QWindow* window = gameDisplayWindow()) {
            toggleFullScreen(*window);
        }
    });
}

void SecondScreenManager::moveGameDisplayToProjector()
{
    // Uses the count kept by the constructor and screensDidChange, not a fresh query.
    if (m_screenCount < 2) {
        return;
    }
    if (QWindow* window = gameDisplayWindow()) {
        WindowController::front(window);
    } else {
        m_windows.openWindow(QLatin1String(WindowController::kGameDisplay));
    }
    // placeGameDisplay finds the window by title; if no window with that title exists at this
    // moment, nothing is moved.
    placeGameDisplay(projectorScreen());
}

} // namespace tallyhoop
