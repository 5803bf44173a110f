#pragma once

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// Where the keys are in `window`, as a teacher at the keyboard sees it: empty when a visible, enabled control holds
// them, inside the window's visible area (scrolled into view, under no clipping edge) and, unless it is a text box,
// with its ring showing; else what is wrong, in a sentence naming the item. `screenRoot` is the root of the screen
// the window shows: holding the keys there is holding them nowhere.
QString keysOutOfPlace(QQuickWindow* window, const QQuickItem* screenRoot);

// The same for one item that holds the keys, for a walk that puts them on each stop in turn.
QString itemOutOfPlace(QQuickWindow* window, const QQuickItem* item, const QQuickItem* screenRoot);

// Keys pressed while one lives are not a test's own steps but a walk's, which tries every stop in turn and puts the
// keys back where they were: the guard on a test's keys leaves them alone.
class UnguardedKeys
{
public:
    UnguardedKeys() { ++s_depth; }
    ~UnguardedKeys() { --s_depth; }
    UnguardedKeys(const UnguardedKeys&) = delete;
    UnguardedKeys& operator=(const UnguardedKeys&) = delete;

    static bool active() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

// The guard on a test's keys: notes every key a Qt Quick window of this process takes while it lives (a key press, or
// the key of a shortcut that took it) and, at each look, fails the running test when the keys went nowhere a teacher
// can see in a window that took some (see keysOutOfPlace), or when such a window closed. A step that closes a window or
// a screen on purpose says so first.
class KeyGuard : public QObject
{
public:
    KeyGuard();
    ~KeyGuard() override;
    KeyGuard(const KeyGuard&) = delete;
    KeyGuard& operator=(const KeyGuard&) = delete;

    // The keys pressed until the next look may close their window or screen, and go anywhere.
    void mayLeave() { m_mayLeave = true; }
    // Looks where the keys pressed since the last look went; `screenRoot` is the root of the screen a window shows,
    // when the test knows it. A deferred step (a queued call, a scroll) may still be moving them: it is waited for.
    void look(const QQuickItem* screenRoot = nullptr);
    // Forgets the keys pressed since the last look (a screen the test is taking down).
    void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note(QQuickWindow* window, const QKeyEvent* key);
    void note(QQuickWindow* window, const QString& key);

    QList<QPointer<QQuickWindow>> m_windows;
    QStringList m_keys;
    bool m_mayLeave = false;
};

// Whether Tab gives the item the keys: a control by its focus policy, any other item by its own flag.
bool takesKeys(const QQuickItem* item);

// The item's objectName, else its class and the nearest named item around it.
QString describeItem(const QQuickItem* item);

} // namespace tallyhoop::test
