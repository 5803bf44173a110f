#include "ui/KeyOrigin.h"

#include "ui/ApplicationWide.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>

#include <algorithm>

namespace tallyhoop {
namespace {

bool isTextBox(const QObject* object)
{
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool movesTheKeys(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Keys that choose no control of their own even where one takes them: Return and Enter (the default action's), Escape
// (a popup's), and the modifiers pressed on their way to a combination.
bool mayActOnTheHolder(int key)
{
    return !isReturn(key) && key != Qt::Key_Escape && !isModifier(key);
}

// Whether Tab stops on the item, or typing goes into it: a control, unlike the bare items the keys pass through on
// their way back from a popup (the window, a screen's root, a popup's own frame).
bool isControl(const QQuickItem* item)
{
    if (item->activeFocusOnTab() || isTextBox(item)) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus) != 0;
}

// Whether the item lies in a popup (a dialog, a sheet, a menu): in its window's overlay.
bool insidePopup(const QQuickItem* item)
{
    for (const QQuickItem* around = item; around; around = around->parentItem()) {
        if (around->inherits("QQuickOverlay")) {
            return true;
        }
    }
    return false;
}

} // namespace

KeyOrigin::KeyOrigin(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

void KeyOrigin::handedOn(const QQuickItem* item, bool teachers)
{
    if (teachers && item && item->window() && item->window()->activeFocusItem() == item) {
        choose(item->window(), item);
    }
}

KeyOrigin* KeyOrigin::instance()
{
    return applicationWide<KeyOrigin>();
}

KeyOrigin* KeyOrigin::create(QQmlEngine*, QJSEngine*)
{
    return applicationWideForQml<KeyOrigin>();
}

namespace {

// Made as the application starts, so that the first keys and clicks, before any view asks, are seen.
void watchFromTheStart()
{
    KeyOrigin::instance();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFromTheStart)

bool KeyOrigin::chosen(const QQuickItem* item) const
{
    if (!item || !item->window()) {
        return false;
    }
    const auto choice = std::find_if(m_choices.begin(), m_choices.end(),
                                     [&](const Choice& each) { return each.window == item->window(); });
    return choice != m_choices.end() && choice->item == item;
}

bool KeyOrigin::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key a shortcut takes arrives only as its override. A repeat is claimed for the holder, so that no shortcut
        // or default action takes it; the press that follows is then kept from the holder too.
        noteByKeys(true);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key->key()) && (isRepeatedReturn(key) || returnHeldFor(key)) && !isTextBox(watched)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        noteByKeys(true);
        auto* key = static_cast<QKeyEvent*>(event);
        // A key reaches its window first, then the window hands it to the control holding the keys, and on to the
        // items around it for as long as none takes it.
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            if (isReturn(key->key()) && isRepeatedReturn(key) && !isTextBox(window->activeFocusItem())) {
                return true;
            }
            if (isReturn(key->key()) && returnHeldFor(key)) {
                m_returnHeldOn = nullptr;
                return true;
            }
            if (!isReturn(key->key()) && !isModifier(key->key())) {
                m_returnHeldOn = nullptr;
            }
            noteKeyArriving(window, key);
        } else if (event == m_offer.event && watched != m_offer.holder) {
            // Handed on past the holder: it did not take the key.
            m_offer = {};
        }
        break;
    }
    case QEvent::KeyRelease: {
        // A release reaches whichever window holds the keys by then, a window of the desktop's own included.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (qobject_cast<QQuickWindow*>(watched)) {
            settleOffer(false);
        }
        if (isReturn(key->key()) && key->key() == m_returnDown && !key->isAutoRepeat()) {
            m_returnDown = 0;
            m_returnReleasedAt = key->timestamp();
            m_returnReleaseSeen = true;
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        // Let go of elsewhere: the release went to another application.
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) {
            m_returnDown = 0;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        noteByKeys(false);
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            notePointerArriving(window, static_cast<QMouseEvent*>(event)->scenePosition());
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        // A click acts on release: a field may take the keys then, for the click; keys that a button's action moves
        // (its page going, the next one coming) were placed.
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            beginInput(Input::Releasing, window);
        }
        break;
    case QEvent::TouchBegin:
        noteByKeys(false);
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            const auto* touch = static_cast<QTouchEvent*>(event);
            if (!touch->points().isEmpty()) {
                notePointerArriving(window, touch->points().constFirst().scenePosition());
            }
        }
        break;
    case QEvent::TabletPress:
        noteByKeys(false);
        break;
    case QEvent::FocusIn:
        if (auto* item = qobject_cast<QQuickItem*>(watched)) {
            noteKeysMoved(item, static_cast<QFocusEvent*>(event)->reason());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyOrigin::isRepeatedReturn(const QKeyEvent* key)
{
    // The override and the press of one key press share its moment: the first of them decides for both.
    if (key->key() == m_returnJudged && key->timestamp() == m_returnJudgedAt) {
        return m_returnJudgedRepeat;
    }
    // Marked by the platform, or a press of a Return that was never let go, or a press from the keyboard (it names its
    // key code) that came in the very moment of its release: the X server's own repeat, held down.
    const bool repeat = key->isAutoRepeat() || m_returnDown != 0 ||
                        (m_returnReleaseSeen && key->nativeScanCode() != 0 && key->timestamp() == m_returnReleasedAt);
    m_returnDown = key->key();
    m_returnJudged = key->key();
    m_returnJudgedAt = key->timestamp();
    m_returnJudgedRepeat = repeat;
    return repeat;
}

void KeyOrigin::noteKeyArriving(QQuickWindow* window, QKeyEvent* key)
{
    settleOffer(false);
    QQuickItem* holder = window->activeFocusItem();
    if (holder == window->contentItem()) {
        holder = nullptr;
    }
    if (movesTheKeys(key->key())) {
        beginInput(Input::Moving, window);
        return;
    }
    beginInput(Input::Acting, window);
    if (holder && mayActOnTheHolder(key->key())) {
        m_offer = Offer{key, window, holder};
    }
}

void KeyOrigin::settleOffer(bool moved)
{
    if (!m_offer.event) {
        return;
    }
    const Offer offer = m_offer;
    m_offer = {};
    if (!offer.window || !offer.holder) {
        return;
    }
    // Keys the holder moved while it had the key took it; otherwise a button takes a key only by going down under it
    // (Space), and passes over one it merely swallows (a screen's game key). A holder that moved the keys away, or had
    // them moved, no longer holds them, and they are no longer the teacher's there.
    if (!moved) {
        if (offer.window->activeFocusItem() != offer.holder) {
            return;
        }
        if (offer.holder->inherits("QQuickAbstractButton") && !offer.holder->property("pressed").toBool()) {
            return;
        }
    }
    choose(offer.window, offer.holder);
}

bool KeyOrigin::returnHeldFor(const QKeyEvent* key) const
{
    if (!m_returnHeldOn || !m_returnHeldOn->window()) {
        return false;
    }
    const QQuickItem* holder = m_returnHeldOn->window()->activeFocusItem();
    return holder && (holder == m_returnHeldOn || m_returnHeldOn->isAncestorOf(holder)) && !key->isAutoRepeat();
}

void KeyOrigin::notePointerArriving(QQuickWindow* window, QPointF scenePosition)
{
    m_returnHeldOn = nullptr;
    beginInput(Input::Pointing, window);
    m_pointerAt = scenePosition;
}

void KeyOrigin::noteKeysMoved(QQuickItem* holder, Qt::FocusReason reason)
{
    // Still holding the key it was handed, the control holding the keys moves them: it took the key.
    if (m_offer.event && m_offer.holder != holder) {
        settleOffer(true);
    }
    if (m_returnHeldOn && holder != m_returnHeldOn && !m_returnHeldOn->isAncestorOf(holder)) {
        m_returnHeldOn = nullptr;
    }
    QQuickWindow* window = holder->window();
    if (!window) {
        return;
    }
    // A control clicked takes the keys for the click itself; one that takes them as the click's action runs (a page
    // placing them) was given them by the application, wherever it lies.
    const bool clicked = (m_input == Input::Pointing || m_input == Input::Releasing) &&
                         reason == Qt::MouseFocusReason && holder->contains(holder->mapFromScene(m_pointerAt));
    const bool teachers = m_input == Input::Moving || clicked;
    if (teachers) {
        choose(window, holder);
        return;
    }
    if (!isControl(holder)) {
        return;
    }
    Choice& choice = choiceIn(window);
    if (holder == choice.item) {
        return;
    }
    const bool inPopup = insidePopup(holder);
    if (!inPopup && holder == choice.outsidePopups) {
        // Back where the teacher had them before a popup took them.
        choice.item = holder;
        return;
    }
    choice.item = nullptr;
    if (!inPopup) {
        choice.outsidePopups = nullptr;
    }
}

void KeyOrigin::choose(QQuickWindow* window, const QQuickItem* item)
{
    Choice& choice = choiceIn(window);
    choice.item = item;
    if (!insidePopup(item)) {
        choice.outsidePopups = item;
    }
}

void KeyOrigin::beginInput(Input input, QQuickWindow* window)
{
    m_input = input;
    m_inputWindow = window;
    // The input is delivered before the loop turns again; whatever moves the keys later (a call queued for later, a
    // timer, a reply) is the application's doing. Posted now, this end comes before any call the delivery queues.
    const quint64 serial = ++m_inputSerial;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (serial == m_inputSerial) {
                endInput();
            }
        },
        Qt::QueuedConnection);
}

void KeyOrigin::endInput()
{
    settleOffer(false);
    // Keys that Tab or an arrow left where they were (a list whose current row moved, the one stop of a screen) are
    // where the teacher wants them too.
    if (m_input == Input::Moving && m_inputWindow) {
        const QQuickItem* holder = m_inputWindow->activeFocusItem();
        if (holder && holder != m_inputWindow->contentItem()) {
            choose(m_inputWindow, holder);
        }
    }
    m_input = Input::None;
    m_inputWindow = nullptr;
}

void KeyOrigin::noteByKeys(bool byKeys)
{
    if (byKeys == m_byKeys) {
        return;
    }
    m_byKeys = byKeys;
    Q_EMIT byKeysChanged();
}

KeyOrigin::Choice& KeyOrigin::choiceIn(QQuickWindow* window)
{
    m_choices.removeIf([](const Choice& each) { return each.window.isNull(); });
    const auto found =
        std::find_if(m_choices.begin(), m_choices.end(), [&](const Choice& each) { return each.window == window; });
    if (found != m_choices.end()) {
        return *found;
    }
    m_choices.append(Choice{window, nullptr, nullptr});
    return m_choices.last();
}

} // namespace tallyhoop
