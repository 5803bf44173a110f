/*
 * Drives the running application's Qt Quick windows from one line of text per command, and answers
 * each with one JSON object that carries `ok`, the command word and, on failure, an `error`.
 * handleCommand queues lines and runNext runs them one at a time. A command that can answer at
 * once returns its reply; wait, hold and open return an empty Reply, keep the session busy, and
 * call finish later from a timer or a process signal. finish writes the reply, clears the busy
 * flag and schedules runNext again, so commands never overlap. A 20 ms tick polls the pending
 * check of wait or hold and, like settle after each input, answers save choosers when asked to.
 * When input ends, the session quits once the queue has drained.
 */
#include "GuiSession.h"

#include "ItemPath.h"
#include "StateReport.h"

#include "app/QuitConfirmation.h"
#include "app/TallyhoopApp.h"
#include "app/WindowController.h"
#include "cloud/RelayServerManager.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "student/NetworkManager.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtQuickTest/quicktest.h>

namespace tallyhoop::e2e {

namespace {

// Limit for a `wait` whose line gives no time of its own.
constexpr int kDefaultWaitMs = 20000;
// Period of the polling tick, and the slice of event processing between checks in activate.
constexpr int kWaitTickMs = 20;
// Bound on waiting for a window to become active, to finish its layout, to give a field the
// keyboard focus, or for a held key's release to arrive.
constexpr int kActivationWaitMs = 5000;
// The file mode a save chooser has (QtQuick.Dialogs FileDialog.SaveFile).
constexpr int kSaveFileMode = 2;

// Every error reply has `ok` false and the reason as text; finish adds the command word.
QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// `ok` is set last, so it overrides any `ok` a caller put in `fields`.
QJsonObject success(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

// The first word of `text` and what follows it, trimmed.
std::pair<QString, QString> splitWord(const QString& text)
{
    // Splits at the first space after trimming, and trims the remainder, so `"click  a:b  Ctrl"`
    // gives `click` and `a:b  Ctrl`. Text with no space is all word, with an empty remainder.
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(u' ');
    if (space < 0) {
        return {trimmed, QString()};
    }
    return {trimmed.left(space), trimmed.mid(space + 1).trimmed()};
}

// One JSON value at the start of `text` (a quoted string may hold spaces; anything else is one word, read as JSON
// when it parses and as text otherwise), and what follows it.
std::pair<QJsonValue, QString> splitValue(const QString& text)
{
    // A leading quote is scanned for its closing quote, and a backslash skips the character after
    // it, so `\"` does not end the string. The quoted part is wrapped in brackets and parsed as a
    // JSON array, so its escapes decode: `"a b" 500` gives the string `a b` and the remainder
    // `500`.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'"')) {
        for (qsizetype i = 1; i < trimmed.size(); ++i) {
            if (trimmed.at(i) == u'\\') {
                ++i;
            } else if (trimmed.at(i) == u'"') {
                const QJsonDocument parsed =
                    QJsonDocument::fromJson(QByteArray("[") + trimmed.left(i + 1).toUtf8() + QByteArray("]"));
                if (parsed.isArray() && !parsed.array().isEmpty()) {
                    return {parsed.array().first(), trimmed.mid(i + 1).trimmed()};
                }
                // A quoted part that does not parse, or a quote never closed, falls through to the
                // single-word reading below.
                break;
            }
        }
    }
    // The word is parsed as a one-element JSON array, so `true` becomes a bool and `3` a number. A
    // word that does not parse, such as `abc`, or that parses to more than one element, such as
    // `1,2`, stays text.
    const auto [word, rest] = splitWord(trimmed);
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray("[") + word.toUtf8() + QByteArray("]"));
    if (parsed.isArray() && parsed.array().size() == 1) {
        return {parsed.array().first(), rest};
    }
    return {QJsonValue(word), rest};
}

// Turns a property value into JSON for replies and comparisons: an invalid variant becomes null,
// and a pointer to a QObject becomes that object's objectName, or null when the pointer is null.
QJsonValue jsonOf(const QVariant& value)
{
    if (!value.isValid()) {
        return QJsonValue(QJsonValue::Null);
    }
    if (value.canConvert<QObject*>() && value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        const QObject* object = value.value<QObject*>();
        return object ? QJsonValue(object->objectName()) : QJsonValue(QJsonValue::Null);
    }
    // fromVariant gives null for types JSON cannot hold; those fall back to their string form when
    // they have one.
    const QJsonValue converted = QJsonValue::fromVariant(value);
    if (converted.isNull() && value.canConvert<QString>()) {
        return value.toString();
    }
    return converted;
}

// Two numbers compare by their double value, so a property read as an integer matches an expected
// `3` or `3.0`. Every other pair compares as JSON values.
bool sameValue(const QJsonValue& actual, const QJsonValue& expected)
{
    if (actual.isDouble() && expected.isDouble()) {
        return actual.toDouble() == expected.toDouble();
    }
    return actual == expected;
}

// Renders a path for messages as `window:step/step[index]`; the index shows only when it is
// non-zero. A window `control` with steps `list` and `row` index 2 reads `control:list/row[2]`.
QString describe(const ItemPath& path)
{
    QStringList steps;
    for (const ItemPath::Step& step : path.steps) {
        steps.append(step.index ? QStringLiteral("%1[%2]").arg(step.name).arg(step.index) : step.name);
    }
    return (path.window.isEmpty() ? QString() : path.window + u':') + steps.join(u'/');
}

} // namespace

// One reply is pending at a time, so one check slot and one tick serve both wait and hold.
GuiSession::GuiSession(TallyhoopApp& app, QString folder, QString forwarder, LineWriter writeLine, QObject* parent)
    : QObject(parent), m_app(app), m_folder(std::move(folder)), m_forwarder(std::move(forwarder)),
      m_writeLine(std::move(writeLine))
{
    m_waitTick.setInterval(kWaitTickMs);
    // Save choosers are answered on each tick as well, so a save dialog opened while a wait is
    // pending does not hold it up. A check that returns true has already written its reply, so the
    // tick stops and the slot is emptied.
    connect(&m_waitTick, &QTimer::timeout, this, [this] {
        answerSaveChoosers();
        if (m_waitCheck && m_waitCheck()) {
            m_waitTick.stop();
            m_waitCheck = {};
        }
    });
}

GuiSession::~GuiSession() = default;

// A line that arrives while a command is in flight only waits in the queue; finish's queued
// runNext picks it up.
void GuiSession::handleCommand(const QString& line)
{
    m_queue.append(line);
    if (!m_busy) {
        runNext();
    }
}

// With work still pending, quitting is left to runNext, which checks the same flag once the queue
// is empty.
void GuiSession::inputEnded()
{
    m_inputEnded = true;
    if (!m_busy && m_queue.isEmpty() && !m_quitting) {
        quit();
    }
}

// The loop runs commands that answer at once back to back. A command that answers later leaves
// m_busy set, which ends the loop until its finish clears it and schedules the next run.
void GuiSession::runNext()
{
    while (!m_busy && !m_queue.isEmpty() && !m_quitting) {
        const auto [command, rest] = splitWord(m_queue.takeFirst());
        m_busy = true;
        // Kept for finish, which may run long after run returns and must still name the command it
        // answers.
        m_currentCommand = command;
        Reply reply = run(command, rest);
        if (reply) {
            finish(*reply);
        }
    }
    // Quits here when input ended while commands were still queued or running; m_quitting keeps
    // this from repeating after a `quit` command.
    if (!m_busy && m_queue.isEmpty() && m_inputEnded && !m_quitting) {
        quit();
    }
}

// The only place replies are written: each gets the current command's word, and clearing m_busy
// lets the queue move on.
void GuiSession::finish(QJsonObject reply)
{
    reply.insert(QStringLiteral("command"), m_currentCommand);
    m_writeLine(reply);
    m_busy = false;
    // A reply written from a timer or a process signal resumes the queue on a fresh turn of the event loop.
    QMetaObject::invokeMethod(
        this, [this] { runNext(); }, Qt::QueuedConnection);
}

// Maps the first word of a line to its handler; `keys` types into whatever has the focus, and
// `choose` and `pick` differ only in whether Open is clicked. An empty line gives an empty word,
// and with it `unknown command`.
GuiSession::Reply GuiSession::run(const QString& command, const QString& rest)
{
    if (command == QStringLiteral("click")) {
        return click(rest);
    }
    if (command == QStringLiteral("key")) {
        return key(rest);
    }
    if (command == QStringLiteral("type")) {
        return type(rest);
    }
    if (command == QStringLiteral("keys")) {
        return typeHere(rest);
    }
    if (command == QStringLiteral("wait")) {
        return wait(rest);
    }
    if (command == QStringLiteral("read")) {
        return read(rest);
    }
    if (command == QStringLiteral("screenshot")) {
        return screenshot(rest);
    }
    if (command == QStringLiteral("open")) {
        return open(rest);
    }
    if (command == QStringLiteral("clipboard")) {
        return clipboard(rest);
    }
    if (command == QStringLiteral("choose")) {
        return choose(rest, true);
    }
    if (command == QStringLiteral("pick")) {
        return choose(rest, false);
    }
    if (command == QStringLiteral("savechooser")) {
        return saveChooser(rest);
    }
    if (command == QStringLiteral("state")) {
        return stateReport();
    }
    if (command == QStringLiteral("hold")) {
        return hold(rest);
    }
    if (command == QStringLiteral("quit")) {
        return quit();
    }
    return failure(QStringLiteral("unknown command"));
}

GuiSession::Reply GuiSession::click(const QString& rest)
{
    // The line is `<item path> [modifiers]`; a bad modifier name fails before the path is even
    // resolved.
    const auto [pathText, modifierText] = splitWord(rest);
    // Held keys for a click that extends or toggles a selection: "Ctrl", "Shift" or "Ctrl+Shift".
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (!modifierText.isEmpty()) {
        for (const QString& name : modifierText.split(QLatin1Char('+'))) {
            if (name == QStringLiteral("Ctrl")) {
                modifiers |= Qt::ControlModifier;
            } else if (name == QStringLiteral("Shift")) {
                modifiers |= Qt::ShiftModifier;
            } else {
                return failure(QStringLiteral("not a modifier: ") + name);
            }
        }
    }
    const auto path = ItemPath::parse(pathText);
    if (!path) {
        return failure(QStringLiteral("not an item path: ") + pathText);
    }
    // Resolved against all windows, so the path's window part picks among them.
    const QList<QQuickWindow*> windows = m_app.windows().windows();
    QObject* object = path->locate(windows);
    if (!object) {
        return failure(QStringLiteral("nothing answers ") + describe(*path));
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        // A menu of the menu bar opens by its title in the bar: the bar's item whose `menu` is this one; a submenu
        // by its entry in the menu that holds it, whose `subMenu` it is.
        for (QQuickWindow* window : windows) {
            // The callback sets `item` to the first object whose `menu` or `subMenu` property
            // points at the located object, and returns whether one has been found.
            walk(window, [&](QObject* candidate) {
                if (candidate->property("menu").value<QObject*>() == object ||
                    candidate->property("subMenu").value<QObject*>() == object) {
                    item = qobject_cast<QQuickItem*>(candidate);
                }
                return item != nullptr;
            });
        }
        if (!item) {
            return failure(describe(*path) + QStringLiteral(" is not an item"));
        }
    }
    // The description of the path, not the item's own name, goes into any failure message.
    return clickItem(item, modifiers, describe(*path));
}

// Checks in order whether the item is shown, enabled, in an active window that has finished its
// layout, and has its centre inside that window. Only then does it click that centre with the
// given modifiers and settle, so the click's effects have run before the reply.
GuiSession::Reply GuiSession::clickItem(QQuickItem* item, Qt::KeyboardModifiers modifiers, const QString& name)
{
    if (!isShown(item)) {
        return failure(name + QStringLiteral(" is not visible"));
    }
    if (!item->isEnabled()) {
        return failure(name + QStringLiteral(" is disabled"));
    }
    QQuickWindow* window = item->window();
    if (!activate(window)) {
        return failure(QStringLiteral("the window ") + window->title() + QStringLiteral(" did not become active"));
    }
    // An item that has just appeared (a step of a form shown by a reply) stands where its layout will put it only
    // once the window has polished: until then its centre may lie over another item.
    if (!QQuickTest::qWaitForPolish(window, kActivationWaitMs)) {
        return failure(QStringLiteral("the window ") + window->title() + QStringLiteral(" did not finish its layout"));
    }
    // The centre in window coordinates: an item 80 by 30 maps its local point (40, 15) into the
    // scene.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A centre outside the window's rectangle would send the click to no part of this item, so it
    // is refused rather than sent.
    if (!QRectF(QPointF(0, 0), window->size()).contains(centre)) {
        return failure(name + QStringLiteral(" lies outside its window"));
    }
    QTest::mouseClick(window, Qt::LeftButton, modifiers, centre.toPoint());
    settle();
    return success();
}

// Finds a visible window by name and makes it active, with `control` standing in for an empty
// name. On failure it returns null and leaves the reason in `error`.
QQuickWindow* GuiSession::activeWindowNamed(const QString& name, QString& error)
{
    const QString shown = name.isEmpty() ? QStringLiteral("control") : name;
    QQuickWindow* window = windowNamed(m_app.windows().windows(), shown);
    if (!window || !window->isVisible()) {
        error = QStringLiteral("no window ") + shown;
        return nullptr;
    }
    if (!activate(window)) {
        error = QStringLiteral("the window ") + window->title() + QStringLiteral(" did not become active");
        return nullptr;
    }
    return window;
}

GuiSession::Reply GuiSession::key(const QString& rest)
{
    // The line is `<key combination> [window]`, such as `Ctrl+S settings`.
    const auto [text, windowName] = splitWord(rest);
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A sequence of several chords, such as `Ctrl+K, Ctrl+C`, is refused: only the first would be
    // sent.
    if (sequence.isEmpty() || sequence.count() != 1) {
        return failure(QStringLiteral("not one key combination: ") + text);
    }
    QString error;
    QQuickWindow* window = activeWindowNamed(windowName, error);
    if (!window) {
        return failure(error);
    }
    // The key and its modifiers go as one press and release to the active window, which hands them
    // to its focus item.
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
    settle();
    return success();
}

// Counts how one key arrives while it is held down. It filters every event in the application from
// construction on, and hold deletes it once the count has been read.
HeldKeyWatch::HeldKeyWatch(int key, QObject* parent) : QObject(parent), m_key(key)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool HeldKeyWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only key events addressed to a window are counted. A window passes a key event on to its
    // items, and counting at the window keeps each event from being counted again on its way.
    if (!qobject_cast<QWindow*>(watched) ||
        (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != m_key) {
        return false;
    }
    if (type == QEvent::KeyRelease) {
        // Only a release not marked as auto-repeat counts as the finger letting go; the next press
        // clears it again.
        m_released = m_released || !key->isAutoRepeat();
    } else if (key->timestamp() != m_lastPressAt || m_presses == 0) {
        m_lastPressAt = key->timestamp();
        ++m_presses;
        m_released = false;
        if (key->isAutoRepeat()) {
            ++m_marked;
        }
    }
    // Never consumes the event: the application receives every key as it would without the watch.
    return false;
}

GuiSession::Reply GuiSession::hold(const QString& rest)
{
    // The line is `<key> <milliseconds> [window]`, such as `hold Enter 800 control`; a time of
    // zero or less, or one that is not a number, fails.
    const auto [keyName, afterKey] = splitWord(rest);
    const auto [msText, windowName] = splitWord(afterKey);
    bool isNumber = false;
    const int ms = msText.toInt(&isNumber);
    const QKeySequence sequence = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    if (sequence.count() != 1 || !isNumber || ms <= 0) {
        return failure(QStringLiteral("hold takes a key, a time in milliseconds and a window"));
    }
    // xdotool works through an X server, so any other platform is refused before a window is
    // touched.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return failure(QStringLiteral("hold needs the host's own X server"));
    }
    QString error;
    QQuickWindow* window = activeWindowNamed(windowName, error);
    if (!window) {
        return failure(error);
    }
    // The X server's own keyboard, through its test extension: xdotool presses the key and lets it go as a finger
    // would, and meanwhile the server repeats it at its own rate.
    auto* watch = new HeldKeyWatch(sequence[0].key(), this);
    const auto xdotool = [](const QString& action, const QString& key) {
        // Unparented; each process is released through deleteLater in its own finished handler.
        auto* process = new QProcess;
        process->setProgram(QStringLiteral("xdotool"));
        process->setArguments({action, key});
        return process;
    };
    // `Enter` is sent to xdotool as `KP_Enter`; every other key name goes to it as typed.
    const QString xKey = keyName == QStringLiteral("Enter") ? QStringLiteral("KP_Enter") : keyName;
    QProcess* down = xdotool(QStringLiteral("keydown"), xKey);
    // Every failure along the chain discards the watch and answers the pending command through
    // finish.
    const auto fail = [this, watch](const QString& error) {
        watch->deleteLater();
        finish(failure(error));
    };
    connect(down, &QProcess::finished, this, [this, down, watch, ms, xKey, xdotool, fail](int code) {
        down->deleteLater();
        if (code != 0) {
            fail(QStringLiteral("xdotool could not press the key"));
            return;
        }
        // The time the key stays down is the input itself.
        QTimer::singleShot(ms, this, [this, watch, xKey, xdotool, fail] {
            QProcess* up = xdotool(QStringLiteral("keyup"), xKey);
            connect(up, &QProcess::finished, this, [this, up, watch, fail](int upCode) {
                up->deleteLater();
                if (upCode != 0) {
                    fail(QStringLiteral("xdotool could not let the key go"));
                    return;
                }
                // Answered once the release has reached the application, with what arrived meanwhile.
                QElapsedTimer waited;
                waited.start();
                // Polled on each tick until the watch saw the release, or until 5000 ms have
                // passed since the key went up. The copy of `waited` in the closure keeps that
                // start time.
                m_waitCheck = [this, watch, waited] {
                    if (!watch->released() && waited.elapsed() < kActivationWaitMs) {
                        return false;
                    }
                    // Events still queued are delivered before the counts are read, so late
                    // repeats are included.
                    settle();
                    const bool released = watch->released();
                    const QJsonObject counts{{QStringLiteral("presses"), watch->presses()},
                                             {QStringLiteral("markedRepeats"), watch->markedRepeats()}};
                    watch->deleteLater();
                    finish(released ? success(counts) : failure(QStringLiteral("the release never arrived")));
                    return true;
                };
                m_waitTick.start();
            });
            up->start();
        });
    });
    down->start();
    // An empty Reply leaves the session busy until the chain above answers through finish.
    return std::nullopt;
}

GuiSession::Reply GuiSession::type(const QString& rest)
{
    // The line is `<item path> <text>`; the text is the rest of the line, spaces included, and the
    // path is clicked without modifiers.
    const auto [pathText, text] = splitWord(rest);
    const Reply clicked = click(pathText);
    if (!clicked || !clicked->value(QStringLiteral("ok")).toBool()) {
        return clicked;
    }
    // The keys go where the teacher's would: to the field the click gave the keyboard focus, in the active window. A
    // click that gave it to nothing would send them nowhere and fail only later, far from its cause.
    const auto path = ItemPath::parse(pathText);
    // The path is resolved again after the click. One that answers with something other than an
    // item, such as a menu, gives no field and so fails the focus check below.
    auto* field = path ? qobject_cast<QQuickItem*>(path->locate(m_app.windows().windows())) : nullptr;
    QQuickWindow* window = field ? field->window() : nullptr;
    const auto focused = [field, window] {
        const QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
        // Focus counts as taken when the field's window is the focus window and the active focus
        // item is the field or lies inside it, such as the text input inside a styled field.
        return QGuiApplication::focusWindow() == window && focus && (focus == field || field->isAncestorOf(focus));
    };
    if (!window || !QTest::qWaitFor(focused, kActivationWaitMs)) {
        const QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
        // The message names where the focus is, by object name and class, so a misdirected click
        // can be traced.
        return failure(QStringLiteral("%1 did not take the keyboard focus (it is on %2)")
                           .arg(pathText, focus ? focus->objectName() + u' ' +
                                                      QString::fromLatin1(focus->metaObject()->className())
                                                : QStringLiteral("nothing")));
    }
    return typeHere(text);
}

GuiSession::Reply GuiSession::typeHere(const QString& text)
{
    // Keys go to whichever window has the focus, with no item or window named.
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
        return failure(QStringLiteral("no window has the focus"));
    }
    // One key press per character, carrying the character as its text, as a keyboard would send it; a character
    // outside ASCII (a surrogate pair stays whole) has no key of its own.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An emoji made of a high and a low surrogate is sent as one two-unit string. A lone high
        // surrogate at the end is sent alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const char16_t unit = character.at(0).unicode();
        // `a` (97) goes as Key_A with text `a`; `é` (0xE9) is above ASCII and goes as Key_unknown
        // with text `é`.
        const Qt::Key code = unit < 128 ? QTest::asciiToKey(static_cast<char>(unit)) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, code, character, Qt::NoModifier);
        // Together with the loop's own `++i`, this steps past both units of a surrogate pair.
        i += length - 1;
    }
    settle();
    return success();
}

GuiSession::Reply GuiSession::wait(const QString& rest)
{
    // The line is `<item path> <property> <value> [milliseconds]`, as in `wait control:score text
    // "3 points" 2000`; a quoted value may hold spaces.
    const auto [pathText, afterPath] = splitWord(rest);
    const auto [property, afterProperty] = splitWord(afterPath);
    const auto [expected, afterValue] = splitValue(afterProperty);
    const auto path = ItemPath::parse(pathText);
    // An empty `afterProperty` means the line stopped after the property, with no value to wait
    // for.
    if (!path || property.isEmpty() || afterProperty.isEmpty()) {
        return failure(QStringLiteral("wait <item> <property> <value> [milliseconds]"));
    }
    bool numeric = true;
    // Anything after the value must be a positive whole number of milliseconds; with nothing
    // there, the limit is 20000.
    const int limit = afterValue.isEmpty() ? kDefaultWaitMs : afterValue.toInt(&numeric);
    if (!numeric || limit <= 0) {
        return failure(QStringLiteral("not a time limit: ") + afterValue);
    }
    // "exists" reads whether anything answers the path; any other property is read from what answers it.
    const auto current = [this, path = *path, property] {
        // The path is resolved again on each read, so the wait follows an item that appears, is
        // replaced or goes away meanwhile.
        QObject* object = path.locate(m_app.windows().windows());
        if (property == QStringLiteral("exists")) {
            return QJsonValue(object != nullptr);
        }
        // A path that nothing answers reads as undefined, which no parsed value equals, so the
        // wait runs on until the item appears or time is up.
        return object ? jsonOf(object->property(property.toUtf8().constData())) : QJsonValue(QJsonValue::Undefined);
    };
    // Shared, so that each copy of the check measures from the one start.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Returns true once it has answered, through finish, with the matching value or with a
    // timeout. The tick takes true as the signal to stop.
    const auto check = [this, current, expected, limit, started, what = describe(*path) + u'.' + property] {
        const QJsonValue value = current();
        if (sameValue(value, expected)) {
            finish(success({{QStringLiteral("value"), value}}));
            return true;
        }
        if (started->elapsed() > limit) {
            // Values show as compact one-element arrays, such as `control:score.text is ["2"], not
            // ["3"] after 2000 ms`, with `missing` when nothing answers the path.
            finish(failure(
                QStringLiteral("%1 is %2, not %3 after %4 ms")
                    .arg(what,
                         value.isUndefined()
                             ? QStringLiteral("missing")
                             : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact)))
                    .arg(limit)));
            return true;
        }
        return false;
    };
    // Checked once at once: a value that already matches has been answered by finish, so no Reply
    // is returned, and runNext does not write a second.
    if (check()) {
        return std::nullopt;
    }
    m_waitCheck = check;
    m_waitTick.start();
    return std::nullopt;
}

GuiSession::Reply GuiSession::read(const QString& rest)
{
    // The line is `<item path> <property>`; unlike wait, the property is read once.
    const auto [pathText, property] = splitWord(rest);
    const auto path = ItemPath::parse(pathText);
    if (!path || property.isEmpty()) {
        return failure(QStringLiteral("read <item> <property>"));
    }
    QObject* object = path->locate(m_app.windows().windows());
    if (!object) {
        return failure(QStringLiteral("nothing answers ") + describe(*path));
    }
    const QVariant value = object->property(property.toUtf8().constData());
    // An invalid variant means the object has no such property, reported as a failure, where wait
    // would read it as missing and keep waiting.
    if (!value.isValid()) {
        return failure(describe(*path) + QStringLiteral(" has no property ") + property);
    }
    return success({{QStringLiteral("value"), jsonOf(value)}});
}

GuiSession::Reply GuiSession::screenshot(const QString& rest)
{
    const auto [windowName, file] = splitWord(rest);
    if (file.isEmpty() || QDir::isAbsolutePath(file) || file.contains(QStringLiteral(".."))) {
        return failure(
            QStringLiteral("screenshot <control|display|settings|report|rating> <file under the test's folder>"));
    }
    QQuickWindow* window = windowNamed(m_app.windows().windows(), windowName);
    // A window that is not exposed has nothing on screen to grab.
    if (!window || !window->isExposed()) {
        return failure(QStringLiteral("no window ") + windowName + QStringLiteral(" on screen"));
    }
    // Pending events are handled first, so the grab shows the state after the last command.
    settle();
    const QImage image = window->grabWindow();
    // `.png` is added when missing: `display shots/start` writes `<folder>/shots/start.png`, and
    // mkpath creates `shots` first.
    const QString path = QDir(m_folder).filePath(file.endsWith(QStringLiteral(".png")) ? file : file + ".png");
    if (image.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path)) {
        return failure(QStringLiteral("cannot write ") + path);
    }
    return success({{QStringLiteral("path"), path}});
}

GuiSession::Reply GuiSession::clipboard(const QString& rest)
{
    // One JSON string, so tabs and line breaks reach the clipboard exactly as a copied table would carry them.
    const auto [value, after] = splitValue(rest);
    // Exactly one JSON string and nothing after it, such as `clipboard "a\tb\n1\t2"`; a bare word
    // or a number is refused.
    if (!value.isString() || !after.isEmpty()) {
        return failure(QStringLiteral("clipboard <JSON string>"));
    }
    QGuiApplication::clipboard()->setText(value.toString());
    return success();
}

GuiSession::Reply GuiSession::open(const QString& rest)
{
    // A relative path is resolved against the host's working directory before being handed to the
    // other process.
    const QString file = QFileInfo(rest).absoluteFilePath();
    if (rest.isEmpty() || !QFileInfo::exists(file)) {
        return failure(QStringLiteral("no file ") + rest);
    }
    // A later launch with the file, as the file manager starts one: it hands the file to this running instance and
    // ends once the instance acknowledged it.
    auto* launch = new QProcess(this);
    launch->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Only a normal exit with code 0 counts as delivered. A crash also ends here with a failure,
    // after errorOccurred has reported it.
    connect(launch, &QProcess::finished, this, [this, launch](int code, QProcess::ExitStatus status) {
        launch->deleteLater();
        settle();
        if (status == QProcess::NormalExit && code == 0) {
            finish(success());
        } else {
            finish(failure(QStringLiteral("the later launch ended with status %1").arg(code)));
        }
    });
    // Of the process errors, only a failed start is answered here, because finished is not emitted
    // in that case.
    connect(launch, &QProcess::errorOccurred, this, [this, launch](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            launch->deleteLater();
            finish(failure(QStringLiteral("the later launch did not start")));
        }
    });
    // The process runs the forwarder program with `--forward` and the absolute file path; the
    // reply waits for it to end.
    launch->start(m_forwarder, {QStringLiteral("--forward"), file});
    return std::nullopt;
}

GuiSession::Reply GuiSession::quit()
{
    // Queued lines are dropped and the flag stops runNext from starting any more.
    m_quitting = true;
    m_queue.clear();
    // The quit lands after the reply is written, on the next turn of the event loop. During a game the application
    // asks first; the host answers as the teacher would, by clicking the confirmation's Quit once it is up.
    QMetaObject::invokeMethod(
        &m_app,
        [this] {
            m_app.quit();
            // Without a confirmation up, the quit has gone through and nothing is left to answer.
            if (!m_app.quitConfirmation().isShown()) {
                return;
            }
            // Owned by the session. Every 50 ms it clicks the confirmation's button while the
            // confirmation is shown, and deletes itself once it is gone; the clicks' replies are
            // not written.
            auto* confirming = new QTimer(this);
            connect(confirming, &QTimer::timeout, this, [this, confirming] {
                if (!m_app.quitConfirmation().isShown()) {
                    confirming->deleteLater();
                    return;
                }
                click(QStringLiteral("control:quitConfirmButton"));
            });
            confirming->start(50);
        },
        Qt::QueuedConnection);
    // Written by runNext before the queued quit runs. When inputEnded or runNext call quit, this
    // return value is dropped and no reply is written.
    return success();
}

QJsonObject GuiSession::stateReport() const
{
    // The game's and students' state is the base of the report; the sections below are added to
    // it.
    QJsonObject report = success(gameStateReport(m_app.game(), m_app.students()));
    QJsonArray windows;
    for (QQuickWindow* window : m_app.windows().windows()) {
        windows.append(QJsonObject{{QStringLiteral("title"), window->title()},
                                   {QStringLiteral("visible"), window->isVisible()},
                                   {QStringLiteral("exposed"), window->isExposed()},
                                   {QStringLiteral("active"), window == QGuiApplication::focusWindow()}});
    }
    report.insert(QStringLiteral("windows"), windows);
    // The paths answered by answerSaveChoosers so far, in the order they were answered.
    report.insert(QStringLiteral("saved"), QJsonArray::fromStringList(m_saved));
    // The room the cloud relay gave, which the students' addresses carry; null until it gave one.
    const std::optional<QString> room = m_app.cloudRelay().lastRoomToken();
    report.insert(QStringLiteral("room"), room ? QJsonValue(*room) : QJsonValue());
    // The teacher's own content in the library, by name.
    QJsonArray decks;
    // Each deck's questions as the library holds them (text, choices, correct letter, points), by deck, in the
    // library's order: what an editing scenario typed, read without opening a screen.
    QJsonArray contents;
    for (const Deck& deck : m_app.library().decks()) {
        decks.append(deck.name);
        QJsonArray questions;
        for (const Question& question : deck.questions) {
            questions.append(QJsonObject{{QStringLiteral("text"), question.text},
                                         {QStringLiteral("choices"), QJsonArray::fromStringList(question.choices)},
                                         {QStringLiteral("correct"), question.correct},
                                         {QStringLiteral("points"), question.points}});
        }
        contents.append(QJsonObject{{QStringLiteral("name"), deck.name}, {QStringLiteral("questions"), questions}});
    }
    QJsonArray boards;
    // Each board's columns, clues and final round as the library holds them, for the same reason.
    QJsonArray boardContents;
    for (const JeopardyBoard& board : m_app.library().jeopardyBoards()) {
        boards.append(board.name);
        QJsonArray categories;
        for (const JeopardyCategory& category : board.categories) {
            QJsonArray clues;
            for (const JeopardyClue& clue : category.clues) {
                clues.append(QJsonObject{{QStringLiteral("text"), clue.text},
                                         {QStringLiteral("answer"), clue.answer},
                                         {QStringLiteral("points"), clue.points},
                                         {QStringLiteral("dailyDouble"), clue.isDailyDouble}});
            }
            categories.append(QJsonObject{{QStringLiteral("name"), category.name}, {QStringLiteral("clues"), clues}});
        }
        // A default QJsonValue is null, which is what a board with no final round reports.
        QJsonValue finalRound;
        if (board.finalRound) {
            finalRound = QJsonObject{{QStringLiteral("category"), board.finalRound->category},
                                     {QStringLiteral("clue"), board.finalRound->clue},
                                     {QStringLiteral("answer"), board.finalRound->answer}};
        }
        boardContents.append(QJsonObject{{QStringLiteral("name"), board.name},
                                         {QStringLiteral("categories"), categories},
                                         {QStringLiteral("finalRound"), finalRound}});
    }
    report.insert(QStringLiteral("library"), QJsonObject{{QStringLiteral("decks"), decks},
                                                         {QStringLiteral("deckContents"), contents},
                                                         {QStringLiteral("boards"), boards},
                                                         {QStringLiteral("boardContents"), boardContents}});
    return report;
}

GuiSession::Reply GuiSession::choose(const QString& rest, bool thenOpen)
{
    // The line is one file path, spaces included, which must name an existing regular file.
    const QFileInfo file(rest);
    if (rest.isEmpty() || !file.isFile()) {
        return failure(QStringLiteral("no file ") + rest);
    }
    // Events are handled first, so a chooser opened by the previous command is on screen before
    // the search.
    settle();
    // The open panel on screen: the dialog an OpenPanel draws while its model is open.
    QPointer<QObject> panel;
    for (QQuickWindow* window : m_app.windows().windows()) {
        // The panel is the first object whose `chooser` property points at an open
        // OpenDialogModel; the callback returns whether one has been found.
        walk(window, [&panel](QObject* object) {
            auto* chooser = object->property("chooser").value<QObject*>();
            if (chooser && chooser->inherits("tallyhoop::OpenDialogModel") && chooser->property("isOpen").toBool()) {
                panel = object;
            }
            return panel != nullptr;
        });
    }
    if (!panel) {
        return failure(QStringLiteral("no open file chooser on screen"));
    }
    // The file's folder typed into the panel's folder field, then its row clicked, as the teacher does.
    const auto succeeded = [](const Reply& reply) { return reply && reply->value(QStringLiteral("ok")).toBool(); };
    // Clicking the folder field through type with no text waits for its focus. Ctrl+A then selects
    // the shown folder so the typed absolute folder replaces it, and Return goes there. key has no
    // window named, so it acts on the control window. The first step that fails gives the reply.
    const std::function<Reply()> steps[] = {
        [this] { return type(QStringLiteral("openDialogFolderField")); },
        [this] { return key(QStringLiteral("Ctrl+A")); },
        [this, &file] { return typeHere(file.absolutePath()); },
        [this] { return key(QStringLiteral("Return")); },
    };
    for (const auto& step : steps) {
        const Reply done = step();
        if (!succeeded(done)) {
            return done;
        }
    }
    // Searches only inside the panel, for an item with this exact object name that is shown, so a
    // hidden copy elsewhere is never clicked.
    const auto named = [&panel](const QString& name) {
        QQuickItem* found = nullptr;
        walk(panel, [&found, &name](QObject* object) {
            auto* item = qobject_cast<QQuickItem*>(object);
            if (item && object->objectName() == name && isShown(item)) {
                found = item;
            }
            return found != nullptr;
        });
        return found;
    };
    // Rows carry `openDialogEntry:` followed by the file name, so `/tmp/q/deck.csv` looks for
    // `openDialogEntry:deck.csv`.
    QQuickItem* row = named(QStringLiteral("openDialogEntry:") + file.fileName());
    if (!row) {
        return failure(QStringLiteral("the open file chooser lists no ") + file.fileName() + QStringLiteral(" in ") +
                       file.absolutePath());
    }
    const Reply picked = clickItem(row, Qt::NoModifier, file.fileName());
    // `pick` ends after selecting the row; `choose` goes on to click Open.
    if (!thenOpen || !succeeded(picked)) {
        return picked;
    }
    QQuickItem* open = named(QStringLiteral("openDialogOpenButton"));
    return open ? clickItem(open, Qt::NoModifier, QStringLiteral("Open")) : failure(QStringLiteral("no Open button"));
}

GuiSession::Reply GuiSession::saveChooser(const QString& rest)
{
    // `answer` lets each settle and each tick save into the test's folder; `drawn` leaves save
    // dialogs for the script to drive by clicks.
    if (rest == QStringLiteral("drawn")) {
        m_answersSaves = false;
    } else if (rest == QStringLiteral("answer")) {
        m_answersSaves = true;
    } else {
        return failure(QStringLiteral("savechooser takes drawn or answer"));
    }
    return success();
}

void GuiSession::settle()
{
    // Three rounds, because handling one batch of events can post more; then a save chooser opened
    // by the input just sent is answered before the reply.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    answerSaveChoosers();
}

// Answers every save dialog on screen with a file in the test's folder, and records each path it
// answers in m_saved, which the state report lists.
void GuiSession::answerSaveChoosers()
{
    if (!m_answersSaves) {
        return;
    }
    // Found first and answered after the walk: an answer closes the chooser, which takes its items away.
    QList<QPointer<QObject>> open;
    QList<QPointer<QObject>> drawn;
    for (QQuickWindow* window : m_app.windows().windows()) {
        walk(window, [&open, &drawn](QObject* object) {
            // A desktop save chooser shows as a visible FileDialog in save mode.
            if (object->inherits("QQuickFileDialog") && object->property("visible").toBool() &&
                object->property("fileMode").toInt() == kSaveFileMode) {
                open.append(object);
            }
            // Without a desktop chooser the application draws its own save dialog; its panel asks meanwhile.
            if (object->inherits("tallyhoop::DialogSavePanel") && object->property("isAsking").toBool() &&
                !object->property("usesPlatformDialog").toBool()) {
                drawn.append(object);
            }
            // Returning false keeps the walk going, so every chooser in every window is collected.
            return false;
        });
    }
    for (const QPointer<QObject>& panel : drawn) {
        if (!panel) {
            continue;
        }
        QString name = panel->property("suggestedFileName").toString();
        // A dialog with no suggested name saves as `saved`.
        if (name.isEmpty()) {
            name = QStringLiteral("saved");
        }
        const QString path = QDir(m_folder).filePath(name);
        // As the dialog's own Save answers it; the dialog closes with the answer.
        auto* dialog = panel->property("dialog").value<QObject*>();
        if (dialog) {
            // The folder, then the name, then Save, as a teacher would set them in the drawn
            // dialog.
            QMetaObject::invokeMethod(dialog, "goTo", Q_ARG(QString, m_folder));
            dialog->setProperty("path", name);
            QMetaObject::invokeMethod(dialog, "save");
            // A file of that name from an earlier save: the second Save replaces it.
            if (panel && panel->property("isAsking").toBool()) {
                QMetaObject::invokeMethod(dialog, "save");
            }
        }
        // Recorded only when the panel stopped asking, meaning the save was taken.
        if (panel && !panel->property("isAsking").toBool()) {
            m_saved.append(path);
        }
    }
    for (const QPointer<QObject>& chooser : open) {
        if (!chooser) {
            continue;
        }
        // The chooser answers the name it suggests, in the test's folder.
        QString name = chooser->property("selectedFile").toUrl().fileName();
        if (name.isEmpty()) {
            name = QStringLiteral("saved");
        }
        const QString path = QDir(m_folder).filePath(name);
        // The open dialog's accept() would take its own selection (the folder and name it shows) over the one set
        // here, so the chooser answers as its accept button's signal, then closes.
        chooser->setProperty("selectedFile", QUrl::fromLocalFile(path));
        // Emits the accepted signal directly and then closes the chooser; the path is recorded
        // without checking the result.
        QMetaObject::invokeMethod(chooser, "accepted");
        QMetaObject::invokeMethod(chooser, "close");
        m_saved.append(path);
    }
}

// Makes a window the application's focus window, returning at once when it already is, or false
// after 5000 ms.
bool GuiSession::activate(QQuickWindow* window)
{
    if (QGuiApplication::focusWindow() == window) {
        return true;
    }
    // A real click raises the window under the pointer first; the offscreen platform does it on request.
    window->requestActivate();
    QElapsedTimer waited;
    waited.start();
    // Events are processed in 20 ms slices until the platform reports the activation or time is
    // up.
    while (QGuiApplication::focusWindow() != window && waited.elapsed() < kActivationWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitTickMs);
    }
    return QGuiApplication::focusWindow() == window;
}

} // namespace tallyhoop::e2e
