#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

class QScreen;
class QWindow;

namespace tallyhoop {

class DisplayPreferences;
class MainScheduler;
class WindowController;

// Puts the Game Display on the projector: counts the screens, follows every change of the screen set, chooses the
// projector and moves the open Game Display onto its visible area in full screen, remembering the screen's position
// in `preferredDisplayIndex`. A native Wayland client cannot place its windows, so there the move and the centring
// are best effort: the compositor decides. Main thread only.
class SecondScreenManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int screenCount READ screenCount NOTIFY screenCountChanged)

public:
    // Tested against a screen's manufacturer, model and connector name, lower-cased, in this order.
    static const QStringList& projectorKeywords();
    // A placement waits this long after a screen change, for the desktop to finish arranging the new screen.
    static constexpr std::chrono::milliseconds kPlacementDelay{600};
    // Full screen is entered this long after placing or opening, once the window has its new frame.
    static constexpr std::chrono::milliseconds kFullScreenDelay{100};
    static constexpr char kGameDisplayTitle[] = "Game Display";

    SecondScreenManager(DisplayPreferences& preferences, MainScheduler& scheduler, WindowController& windows,
                        QObject* parent = nullptr);

    // The system's screens: the primary one first, then the others in Qt's order. `preferredDisplayIndex` is a
    // position in this list, and the setup wizard's display step lists the screens the same way.
    static QList<QScreen*> screenList();
    // What the keywords are tested against: manufacturer, model and connector name ("HDMI-1"), lower-cased. The
    // connector alone says nothing; the model from the screen's EDID carries words like "TV".
    static QString nameForKeywords(const QScreen& screen);

    int screenCount() const { return m_screenCount; }

    // The first window titled "Game Display", or null.
    static QWindow* gameDisplayWindow();
    // The screen for the Game Display: the first screen whose name holds a keyword, else the preferred screen when
    // it is not the first, else the first screen that is not the main one. Null with fewer than two screens.
    QScreen* projectorScreen() const;
    // Moves the open Game Display onto the screen's visible area and, unless it is in full screen then, into full
    // screen shortly after. Opens nothing; null or no window does nothing.
    void placeGameDisplay(QScreen* screen);
    // Toggles the Game Display's full screen, opening it first when there is none. Works with one screen.
    Q_INVOKABLE void fullScreenGameDisplay();
    // Fronts or opens the Game Display and places it on the projector; nothing with one screen.
    Q_INVOKABLE void moveGameDisplayToProjector();

    // The handler of every screen change.
    void screensDidChange();

Q_SIGNALS:
    // Also announced when the number stayed the same: a screen may have been swapped or moved.
    void screenCountChanged();

private:
    void follow(QScreen* screen);
    static void toggleFullScreen(QWindow& window);

    DisplayPreferences& m_preferences;
    MainScheduler& m_scheduler;
    WindowController& m_windows;
    int m_screenCount = 0;
};

} // namespace tallyhoop
