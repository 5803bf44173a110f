/*
 * Maps each key, in Qt's portable text form, to one application-wide QShortcut and a list of
 * claims by owner objects; the last claim in the list decides whether the key is enabled and what
 * it runs. Every change to the claims, the focus or the modal state goes through refresh or
 * refreshForFocus. These enable a shortcut only when the top claim is enabled, no open modal popup
 * holds the key back, and, for a key without modifiers, neither editable text nor a popup has
 * focus. Owners are watched so their claims vanish when they are destroyed, and a key that loses
 * its last claim loses its shortcut too. A read-only text field with focus gets an event filter
 * that passes bound bare keys through.
 */
#include "app/KeyActionRegistry.h"

#include "support/Log.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QShortcut>

#include <algorithm>

namespace tallyhoop {

KeyActionRegistry::KeyActionRegistry(QObject* parent) : QObject(parent)
{
    // A popup moves the focus while it is still on its way in or out: the state is checked again once it is done.
    connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this] {
        refreshForFocus();
        checkModalLater();
    });
}

KeyActionRegistry::~KeyActionRegistry()
{
    // Dropping the destroyed connections keeps an owner that outlives the registry from calling
    // forget on it.
    for (const QMetaObject::Connection& connection : std::as_const(m_watched)) {
        disconnect(connection);
    }
}

QString KeyActionRegistry::normalized(const QString& key)
{
    // Normalising makes different spellings match, so "ctrl+s" and "Ctrl+S" both give "Ctrl+S". An
    // unparseable key gives an empty string, which takeOver refuses.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString KeyActionRegistry::shortcutText(const QString& key)
{
    // Native text is only for display; every lookup uses the portable form.
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

KeyActionRegistry::KeyAction* KeyActionRegistry::find(const QString& key)
{
    const auto found = m_actions.find(normalized(key));
    return found == m_actions.end() ? nullptr : &*found;
}

const KeyActionRegistry::KeyAction* KeyActionRegistry::find(const QString& key) const
{
    const auto found = m_actions.constFind(normalized(key));
    return found == m_actions.cend() ? nullptr : &*found;
}

void KeyActionRegistry::takeOver(const QString& key, QObject* owner, bool enabled, Trigger run)
{
    const QString name = normalized(key);
    if (name.isEmpty() || !owner) {
        qCWarning(Log::app, "key action refused — key=%s", qUtf8Printable(key));
        return;
    }
    KeyAction& action = m_actions[name];
    // An owner that claims again replaces its earlier claim and moves to the top, so it becomes
    // the one that acts.
    std::erase_if(action.claims, [owner](const Claim& claim) { return claim.owner == owner; });
    action.claims.push_back({owner, enabled, std::move(run)});
    if (!action.shortcut) {
        const QKeySequence sequence(name);
        // A key with no modifier, such as "F" or "Space", counts as bare and is turned off while
        // typing; "Ctrl+F" is not bare. Only the first key of a sequence is checked.
        action.bare = sequence[0].keyboardModifiers() == Qt::NoModifier;
        action.shortcut = new QShortcut(sequence, this);
        action.shortcut->setContext(Qt::ApplicationShortcut);
        // With auto-repeat off, holding the key down fires it once.
        action.shortcut->setAutoRepeat(false);
        // The key is looked up by name when it fires, so the call runs whichever claim is on top
        // at that moment.
        connect(action.shortcut, &QShortcut::activated, this, [this, name] { this->trigger(name); });
    }
    watch(owner);
    refresh(name);
}

void KeyActionRegistry::takeOver(const QString& key, QObject* owner, bool enabled, const QJSValue& run)
{
    if (!run.isCallable()) {
        qCWarning(Log::app, "key action without a callable trigger — key=%s", qUtf8Printable(key));
        return;
    }
    // The script function is called with no arguments. An error it returns is logged, and trigger
    // still reports the key as handled.
    takeOver(key, owner, enabled, [run]() {
        const QJSValue result = QJSValue(run).call();
        if (result.isError()) {
            qCWarning(Log::app, "key action failed — %s", qUtf8Printable(result.toString()));
        }
    });
}

void KeyActionRegistry::setEnabled(const QString& key, QObject* owner, bool enabled)
{
    KeyAction* action = find(key);
    if (!action) {
        return;
    }
    const auto claim = std::find_if(action->claims.begin(), action->claims.end(),
                                    [owner](const Claim& c) { return c.owner == owner; });
    // Only the owner's own claim changes. An owner with no claim on the key, or an unchanged
    // value, changes nothing.
    if (claim == action->claims.end() || claim->enabled == enabled) {
        return;
    }
    claim->enabled = enabled;
    refresh(normalized(key));
}

void KeyActionRegistry::giveBack(const QString& key, QObject* owner)
{
    const QString name = normalized(key);
    KeyAction* action = find(name);
    if (!action) {
        return;
    }
    // Removing the top claim hands the key to the claim below it. Removing the last claim frees
    // the key inside refresh.
    const auto removed = std::erase_if(action->claims, [owner](const Claim& claim) { return claim.owner == owner; });
    if (removed > 0) {
        refresh(name);
    }
}

void KeyActionRegistry::keepLiveBehindModal(const QString& key)
{
    const QString name = normalized(key);
    // Names added here stay live while a modal popup is open, and nothing removes them again.
    if (name.isEmpty() || m_liveBehindModal.contains(name)) {
        return;
    }
    m_liveBehindModal.insert(name);
    refresh(name);
}

bool KeyActionRegistry::heldBackByModal(const QString& key) const
{
    // Expects a normalised name, because the set holds only normalised names.
    return m_modalOpen && !m_liveBehindModal.contains(key);
}

bool KeyActionRegistry::isEnabled(const QString& key) const
{
    const KeyAction* action = find(key);
    // Follows shortcutEnabled without the focus rule, so a bare key reports enabled while typing
    // even though its shortcut is off.
    return action && !action->claims.empty() && action->claims.back().enabled && !heldBackByModal(normalized(key));
}

QObject* KeyActionRegistry::ownerOf(const QString& key) const
{
    const KeyAction* action = find(key);
    return action && !action->claims.empty() ? const_cast<QObject*>(action->claims.back().owner) : nullptr;
}

bool KeyActionRegistry::trigger(const QString& key)
{
    KeyAction* action = find(key);
    // Applies the same rules as isEnabled: a menu call ignores focus but still respects the top
    // claim and any modal popup.
    if (!action || action->claims.empty() || !action->claims.back().enabled || heldBackByModal(normalized(key))) {
        return false;
    }
    // A copy: the trigger may give the key back or take another over.
    const Trigger run = action->claims.back().trigger;
    if (run) {
        run();
    }
    return true;
}

int KeyActionRegistry::liveBindingCount(const QString& key) const
{
    const QKeySequence sequence(normalized(key));
    // refresh unparents released shortcuts, so only bindings still held are counted here.
    const QList<QShortcut*> shortcuts = findChildren<QShortcut*>();
    return static_cast<int>(std::count_if(shortcuts.begin(), shortcuts.end(),
                                          [&sequence](const QShortcut* s) { return s->key() == sequence; }));
}

void KeyActionRegistry::watch(QObject* owner)
{
    if (m_watched.contains(owner)) {
        return;
    }
    // One connection per owner however many keys it claims, and forget removes it when the owner
    // dies.
    m_watched.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { forget(owner); }));
}

void KeyActionRegistry::forget(const QObject* owner)
{
    m_watched.remove(owner);
    QStringList changed;
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        // The owner is already being destroyed, so its address is only compared, never
        // dereferenced.
        if (std::erase_if(it->claims, [owner](const Claim& claim) { return claim.owner == owner; }) > 0) {
            changed.append(it.key());
        }
    }
    // Refreshing may drop a key's entry, so not while walking them.
    for (const QString& key : changed) {
        refresh(key);
    }
}

void KeyActionRegistry::refresh(const QString& key)
{
    const auto found = m_actions.find(key);
    if (found == m_actions.end()) {
        return;
    }
    KeyAction& action = *found;
    if (action.claims.empty()) {
        // Nobody holds the key: no binding stays behind to catch it. The binding may be the one firing right now (a
        // trigger that gives its key back), so it is let go at once and deleted later.
        action.shortcut->setEnabled(false);
        // Unparented so that findChildren, and therefore liveBindingCount, no longer sees it while
        // it waits for deletion.
        action.shortcut->setParent(nullptr);
        action.shortcut->deleteLater();
        m_actions.erase(found);
        Q_EMIT actionChanged(key);
        return;
    }
    action.shortcut->setEnabled(shortcutEnabled(key, action));
    Q_EMIT actionChanged(key);
}

bool KeyActionRegistry::shortcutEnabled(const QString& key, const KeyAction& action) const
{
    if (action.claims.empty() || !action.claims.back().enabled || heldBackByModal(key)) {
        return false;
    }
    // A bare "F" is off while an editable text field or any popup has focus; "Ctrl+F" stays on
    // there.
    return !(action.bare && (textInputHasFocus() || m_focusInPopup));
}

void KeyActionRegistry::refreshForFocus()
{
    // The read-only filter, popup focus and modal state are all settled before any shortcut is
    // updated, because shortcutEnabled reads them.
    watchReadOnlyFocus();
    m_focusInPopup = focusInPopup();
    const bool modal = modalPopupOpen();
    const bool modalChanged = modal != m_modalOpen;
    m_modalOpen = modal;
    // Keys announce a change only when the modal state moved: the menu items follow it, not the typing.
    const QStringList keys = m_actions.keys();
    for (const QString& key : keys) {
        // Looked up again by name, because a listener of actionChanged may have given keys back or
        // taken others over during the loop.
        const auto found = m_actions.constFind(key);
        if (found == m_actions.cend() || found->claims.empty()) {
            continue;
        }
        found->shortcut->setEnabled(shortcutEnabled(key, *found));
        if (modalChanged) {
            Q_EMIT actionChanged(key);
        }
    }
}

bool KeyActionRegistry::isTextInput(const QObject* object)
{
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

bool KeyActionRegistry::textInputHasFocus()
{
    // Read-only text takes focus when the teacher clicks into it to select and copy, yet takes no typing: the bare
    // keys stay live there.
    const QObject* focus = QGuiApplication::focusObject();
    return isTextInput(focus) && !focus->property("readOnly").toBool();
}

namespace {

// The popup whose window-level item holds `item`, or null. A popup's item is owned by the popup itself.
QObject* popupHolding(QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            // The popup item's QObject parent is the popup. The loop climbs visual parents until
            // it meets such an item, or returns null at the root.
            return item->parent();
        }
    }
    return nullptr;
}

bool isOpenModalPopup(const QObject* popup)
{
    return popup && popup->inherits("QQuickPopup") && popup->property("modal").toBool() &&
           popup->property("visible").toBool();
}

} // namespace

bool KeyActionRegistry::focusInPopup()
{
    return popupHolding(qobject_cast<QQuickItem*>(QGuiApplication::focusObject())) != nullptr;
}

bool KeyActionRegistry::modalPopupOpen()
{
    // Starts from the popup that holds the focus, then scans each visible Qt Quick window's
    // overlay for a visible modal popup.
    bool open = isOpenModalPopup(popupHolding(qobject_cast<QQuickItem*>(QGuiApplication::focusObject())));
    // Open popups sit in their window's overlay, an item right under the content item.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible()) {
            continue;
        }
        QQuickItem* content = quick->contentItem();
        // UniqueConnection stops repeated scans from piling up connections. These signals make a
        // popup appearing or hiding trigger a later check even when focus stays put.
        connect(content, &QQuickItem::childrenChanged, this, &KeyActionRegistry::checkModalLater, Qt::UniqueConnection);
        for (QQuickItem* layer : content->childItems()) {
            if (!layer->inherits("QQuickOverlay")) {
                continue;
            }
            connect(layer, &QQuickItem::childrenChanged, this, &KeyActionRegistry::checkModalLater,
                    Qt::UniqueConnection);
            for (QQuickItem* item : layer->childItems()) {
                if (!item->inherits("QQuickPopupItem")) {
                    continue;
                }
                connect(item, &QQuickItem::visibleChanged, this, &KeyActionRegistry::checkModalLater,
                        Qt::UniqueConnection);
                open = open || (item->isVisible() && isOpenModalPopup(item->parent()));
            }
        }
    }
    return open;
}

void KeyActionRegistry::checkModalLater()
{
    if (m_modalCheckPending) {
        return;
    }
    // The flag folds every signal in one event-loop pass into a single queued refreshForFocus.
    m_modalCheckPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_modalCheckPending = false;
            refreshForFocus();
        },
        Qt::QueuedConnection);
}

void KeyActionRegistry::watchReadOnlyFocus()
{
    QObject* focus = QGuiApplication::focusObject();
    // Only a focused read-only text input gets the filter, and moving focus elsewhere removes it
    // from the previous one.
    QObject* readOnly = isTextInput(focus) && focus->property("readOnly").toBool() ? focus : nullptr;
    if (readOnly == m_readOnlyFocus) {
        return;
    }
    if (m_readOnlyFocus) {
        m_readOnlyFocus->removeEventFilter(this);
    }
    m_readOnlyFocus = readOnly;
    if (readOnly) {
        readOnly->installEventFilter(this);
    }
}

bool KeyActionRegistry::eventFilter(QObject* watched, QEvent* event)
{
    // Qt Quick's read-only text still claims every key ahead of the shortcuts, though it types none: a bare key that
    // is bound and enabled goes to its binding.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Builds the portable name from the event's key combination, so it matches the names
        // stored by takeOver.
        const KeyAction* action = find(QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText));
        if (action && action->bare && action->shortcut->isEnabled()) {
            // Ignoring the override and returning true keeps the text item from taking the key, so
            // Qt delivers it to the shortcut instead.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tallyhoop
