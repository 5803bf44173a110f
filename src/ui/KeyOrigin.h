#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tallyhoop {

// Who put the keys where they are, for QML: the teacher, or the application.
//
// The teacher moves the keys onto a control by Tab, Shift+Tab or an arrow, by a press of the pointer on it, or by a key
// that acts on it (Space, typing); and they come back there when a popup, dialog or sheet the teacher opened from it
// closes. Everything else is the application placing them: a screen, page, window or sheet opening, a control going
// away under them, a step that hands them on. A control the application placed the keys on takes Space, but Return
// and Enter are not its own: they run the screen's default action, or nothing, so a Return after a screen change never
// presses a control the teacher did not choose.
//
// A held Return or Enter repeats: a repeat is no press. It is kept from every control and default action (not from a
// text box, where it is a new line), so a Return held down on one screen does nothing on the next.
//
// It watches every event the application takes from the moment the application starts; one lives per application,
// shared by every QML engine.
class KeyOrigin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The application's one instance, made with it.
    static KeyOrigin* instance();
    static KeyOrigin* create(QQmlEngine*, QJSEngine*);

    // Whether the teacher moved the keys onto `item`, which holds them.
    Q_INVOKABLE bool chosen(const QQuickItem* item) const;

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
        // Any other key: it acts on the control holding the keys; keys that move meanwhile were moved by the app.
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

    void noteKeyArriving(QQuickWindow* window, const QKeyEvent* key);
    void notePointerArriving(QQuickWindow* window, QPointF scenePosition);
    void noteKeysMoved(QQuickItem* holder, Qt::FocusReason reason);
    void choose(QQuickWindow* window, const QQuickItem* item);
    void beginInput(Input input, QQuickWindow* window);
    void endInput();
    Choice& choiceIn(QQuickWindow* window);

    QList<Choice> m_choices;
    Input m_input = Input::None;
    QPointer<QQuickWindow> m_inputWindow;
    QPointF m_pointerAt;
    quint64 m_inputSerial = 0;
};

} // namespace tallyhoop
