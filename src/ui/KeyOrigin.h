#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;

namespace tallyhoop {

// The one watcher of the teacher's input, for QML: who put the keys where they are (the teacher, or the
// application), and whether the last press was a key or the pointer.
//
// The teacher moves the keys onto a control by Tab, Shift+Tab or an arrow, by a press of the pointer on it, or by a key
// the control takes (a Space that presses it, typing into a text box); and they come back there when a popup, dialog or
// sheet the teacher opened from it closes. A key that a shortcut takes, that nothing takes or that the control passes
// over leaves them as they were. Everything else is the application placing them: a screen, page, window or sheet
// opening, a control going away under them, a step that hands them on. A control the application placed the keys on
// takes Space, but Return and Enter are not its own: they run the screen's default action, or nothing, so a Return
// after a screen change never presses a control the teacher did not choose. Keys the application hands on down a list
// the teacher works through (a row the teacher's key took away) stay the teacher's.
//
// A held Return or Enter repeats: a repeat is no press. It is kept from every control, shortcut and default action
// (not from a text box, where it is a new line), so a Return held down on one screen does nothing on the next.
//
// It watches every event the application takes from the moment the application starts; one lives per application,
// shared by every QML engine.
class KeyOrigin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whether the teacher's last press was a key rather than a click or a touch (a key a shortcut takes included): keys
    // a popup's going hands back show their ring where a key closed it, and none where a click did.
    Q_PROPERTY(bool byKeys READ byKeys NOTIFY byKeysChanged)

public:
    // The application's one instance, made with it.
    static KeyOrigin* instance();
    static KeyOrigin* create(QQmlEngine*, QJSEngine*);

    // Whether the teacher moved the keys onto `item`, which holds them.
    Q_INVOKABLE bool chosen(const QQuickItem* item) const;
    // Whether Return or Enter, pressed now with the keys on `control`, presses it: only where the teacher chose it.
    Q_INVOKABLE bool returnPresses(const QQuickItem* control) const { return chosen(control); }
    // The keys, placed on `item` by the application, stay the teacher's when `teachers`: the control the teacher
    // pressed by keys took its own row away, and the keys went on to the row that took its place.
    Q_INVOKABLE void handedOn(const QQuickItem* item, bool teachers);

    // The next Return or Enter while the keys rest on `item` (or inside it), where the application just put them,
    // does nothing: not the item's, nor the screen's default action. Held until the keys leave it, or another key or
    // the pointer is pressed.
    Q_INVOKABLE void holdReturn(const QQuickItem* item) { m_returnHeldOn = item; }

    bool byKeys() const { return m_byKeys; }

Q_SIGNALS:
    void byKeysChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T> friend T* applicationWide();
    explicit KeyOrigin(QObject* parent);

    // What the teacher's input being delivered now may do to the keys.
    enum class Input
    {
        None,
        // Tab, Shift+Tab, the arrows, Page Up/Down, Home, End: where the keys go is the teacher's choice.
        Moving,
        // Any other key: it may act on the control holding the keys; keys that move meanwhile were moved by the app.
        Acting,
        // A press of the pointer, and its release: the keys a control under it takes for the click are the teacher's
        // choice.
        Pointing,
        Releasing,
    };

    // The control the teacher chose in one window, and the last one outside its popups, where keys a closing popup
    // hands back come home.
    struct Choice
    {
        QPointer<QQuickWindow> window;
        QPointer<const QQuickItem> item;
        QPointer<const QQuickItem> outsidePopups;
    };

    // A key handed to the control holding the keys, until it is known whether that control took it. The watcher, an
    // event filter of the whole application, sees each event before it is delivered, never its answer; but the window
    // hands a key press to the holder and then, as long as no item accepts it, the same event to each item around it
    // in turn: that same event offered to another item says the holder passed it on. Otherwise it took it, which is
    // settled before the next input (its release, another key, the turn of the event loop, or the keys moving while
    // it had the key).
    struct Offer
    {
        const QEvent* event = nullptr;
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> holder;
    };

    bool isRepeatedReturn(const QKeyEvent* key);
    bool returnHeldFor(const QKeyEvent* key) const;
    void noteKeyArriving(QQuickWindow* window, QKeyEvent* key);
    void notePointerArriving(QQuickWindow* window, QPointF scenePosition);
    void noteKeysMoved(QQuickItem* holder, Qt::FocusReason reason);
    void settleOffer(bool moved);
    void choose(QQuickWindow* window, const QQuickItem* item);
    void beginInput(Input input, QQuickWindow* window);
    void endInput();
    void noteByKeys(bool byKeys);
    Choice& choiceIn(QQuickWindow* window);

    QList<Choice> m_choices;
    Input m_input = Input::None;
    QPointer<QQuickWindow> m_inputWindow;
    QPointF m_pointerAt;
    quint64 m_inputSerial = 0;
    Offer m_offer;
    // The Return or Enter held down now, and when a release of it came: an X server's own repeat arrives as a release
    // and a press of the same moment, which the platform does not always mark as a repeat.
    int m_returnDown = 0;
    quint64 m_returnReleasedAt = 0;
    bool m_returnReleaseSeen = false;
    // The press the override and the press event of one key share, and whether it was judged a repeat.
    int m_returnJudged = 0;
    quint64 m_returnJudgedAt = 0;
    bool m_returnJudgedRepeat = false;
    QPointer<const QQuickItem> m_returnHeldOn;
    bool m_byKeys = false;
};

} // namespace tallyhoop
