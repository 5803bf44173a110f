#pragma once

#include <QHash>
#include <QJSValue>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class QShortcut;

namespace tallyhoop {

// The one place where the application's shortcut keys are bound. Qt fires neither of two enabled shortcuts on one
// key, so each key has exactly one live binding, application-wide (it also works while the Game Display is the
// active window). The menus bind their keys first; a screen whose own controls use a key takes it over while it is
// shown, with its own enabled rule and trigger, and gives it back when it goes; the menu item then shows and runs the
// screen's action. Keys only a screen uses (W) are taken the same way. Bare keys (Space, →, P, W) do nothing while an
// editable text input has focus, so typing never reveals an answer or pauses the timer, nor while the focus is in a
// popup (a menu, a list, a dialog), whose own keys they are there. A disabled binding does nothing.
//
// While a modal dialog or sheet is open in any of the application's windows, every key and the menu item over it
// does nothing, except the few kept live (Quit, placing the Game Display): a key pressed at a dialog belongs to the
// dialog. Modal popups count when they hold the focus or sit in a window's overlay, so every dialog gets this
// without telling anyone it opened.
//
// From QML (the singleton `KeyActions` of "Tallyhoop.App"), with `owner` the screen itself:
//     Component.onCompleted: KeyActions.takeOver("Space", root, canReveal, () => reveal())
//     onCanRevealChanged: KeyActions.setEnabled("Space", root, canReveal)
//     Component.onDestruction: KeyActions.giveBack("Space", root)
// An owner that is destroyed gives its keys back by itself. Keys are written as QKeySequence reads them ("Ctrl+L",
// "Space", "Right", "P"). Main thread only.
class KeyActionRegistry : public QObject
{
    Q_OBJECT

public:
    using Trigger = std::function<void()>;

    explicit KeyActionRegistry(QObject* parent = nullptr);
    ~KeyActionRegistry() override;

    // Puts `owner`'s binding of `key` in force, above the bindings that were there (an owner that already holds the
    // key moves its binding to the top with the new rule and trigger).
    void takeOver(const QString& key, QObject* owner, bool enabled, Trigger run);
    Q_INVOKABLE void takeOver(const QString& key, QObject* owner, bool enabled, const QJSValue& run);
    // Changes whether `owner`'s binding of `key` may run; nothing when it holds none.
    Q_INVOKABLE void setEnabled(const QString& key, QObject* owner, bool enabled);
    // Removes `owner`'s binding of `key`; the binding below it is in force again.
    Q_INVOKABLE void giveBack(const QString& key, QObject* owner);

    // Lets `key` work while a modal dialog is open; for window commands that neither play nor change the game.
    void keepLiveBehindModal(const QString& key);
    // Whether a modal dialog or sheet is open, as of the last change of the focus.
    bool modalOpen() const { return m_modalOpen; }

    // Whether the binding in force is enabled and not held back by an open modal dialog (false with none). Menu
    // items follow it.
    Q_INVOKABLE bool isEnabled(const QString& key) const;
    // Runs the binding in force when it is enabled, as choosing its menu item does; true when it ran.
    Q_INVOKABLE bool trigger(const QString& key);
    // The owner of the binding in force, or null.
    QObject* ownerOf(const QString& key) const;
    // The key as a menu shows it ("Ctrl+Shift+G", "Space").
    Q_INVOKABLE static QString shortcutText(const QString& key);

    // The live key bindings of `key`: one while anybody holds it, none otherwise.
    int liveBindingCount(const QString& key) const;

Q_SIGNALS:
    // The binding in force of `key`, or whether it is enabled, changed.
    void actionChanged(const QString& key);

private:
    struct Claim
    {
        const QObject* owner = nullptr;
        bool enabled = false;
        Trigger trigger;
    };
    struct KeyAction
    {
        bool bare = false;
        std::vector<Claim> claims;
        QShortcut* shortcut = nullptr;
    };

    static QString normalized(const QString& key);
    KeyAction* find(const QString& key);
    const KeyAction* find(const QString& key) const;
    void watch(QObject* owner);
    void forget(const QObject* owner);
    void refresh(const QString& key);
    // Follows the focus: typing, a popup with the focus, a modal dialog opening or closing.
    void refreshForFocus();
    bool heldBackByModal(const QString& key) const;
    bool shortcutEnabled(const QString& key, const KeyAction& action) const;
    static bool isTextInput(const QObject* object);
    static bool textInputHasFocus();
    // The focus is in a popup (a menu, a list, a dialog).
    static bool focusInPopup();
    // A modal popup is open in a visible window. The windows' overlays and the popups in them are watched, so that
    // the state is checked again once a popup has finished opening or closing.
    bool modalPopupOpen();
    void checkModalLater();
    // Read-only text with the focus is watched so that it lets the bare keys through.
    void watchReadOnlyFocus();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHash<QString, KeyAction> m_actions;
    QSet<QString> m_liveBehindModal;
    bool m_modalOpen = false;
    bool m_focusInPopup = false;
    bool m_modalCheckPending = false;
    QHash<const QObject*, QMetaObject::Connection> m_watched;
    QPointer<QObject> m_readOnlyFocus;
};

} // namespace tallyhoop
