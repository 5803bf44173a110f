#include "ui/KeyOrigin.h"

#include "ui/ApplicationWide.h"

#include <QCoreApplication>
#include <QFocusEvent>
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

// Keys that act on no control of their own: Return and Enter (the default action's), Escape (a popup's), and the
// modifiers pressed on their way to a combination.
bool actsOnTheHolder(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return false;
    default:
        return true;
    }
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
        // Claimed for the holder, so that no default action takes it; the press that follows is then kept from the
        // holder too.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() && isReturn(key->key()) && !isTextBox(watched)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // A key reaches its window first, then the window hands it to the items.
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() && isReturn(key->key()) && !isTextBox(window->activeFocusItem())) {
                return true;
            }
            noteKeyArriving(window, key);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            const auto* touch = static_cast<QTouchEvent*>(event);
            if (!touch->points().isEmpty()) {
                notePointerArriving(window, touch->points().constFirst().scenePosition());
            }
        }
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

void KeyOrigin::noteKeyArriving(QQuickWindow* window, const QKeyEvent* key)
{
    const QQuickItem* holder = window->activeFocusItem();
    if (holder == window->contentItem()) {
        holder = nullptr;
    }
    if (movesTheKeys(key->key())) {
        beginInput(Input::Moving, window);
        return;
    }
    beginInput(Input::Acting, window);
    if (holder && actsOnTheHolder(key->key())) {
        choose(window, holder);
    }
}

void KeyOrigin::notePointerArriving(QQuickWindow* window, QPointF scenePosition)
{
    beginInput(Input::Pointing, window);
    m_pointerAt = scenePosition;
}

void KeyOrigin::noteKeysMoved(QQuickItem* holder, Qt::FocusReason reason)
{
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
