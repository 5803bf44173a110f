/*
 * Builds the application's menu commands and keeps their titles, enabled states and help texts
 * current. Each command is declared once in the constructor; one with a key is registered with the
 * key registry, and running it triggers that key, so a screen that takes over the key gets the
 * menu item too. Changes in the game, mute state, update availability and screen count re-run
 * `update`, which pushes each keyed command's enabled predicate into the registry and then
 * republishes every item. It also handles the commands that leave the process: opening help pages
 * in a browser, or keeping the address for copying when no browser opens it.
 */
#include "app/TallyhoopCommands.h"

#include "app/FileOpenInbox.h"
#include "app/KeyActionRegistry.h"
#include "app/MenuCommand.h"
#include "app/OnboardingManager.h"
#include "app/SecondScreenManager.h"
#include "app/UpdateManager.h"
#include "app/WindowController.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/Log.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace tallyhoop {

namespace {

// True for every state except idle and setup, so it also holds at game over.
bool pastSetup(GameState state)
{
    return state != GameState::idle && state != GameState::setup;
}

// The literals carry non-ASCII characters such as "…" and "—", so they are decoded as UTF-8 rather
// than Latin-1.
QString fixed(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TallyhoopCommands::TallyhoopCommands(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_windows(&m_services.windows)
{
    // Items are declared before the signals are connected, because every slot walks `m_items`; the
    // final `update()` then gives the registry and the menu their first enabled states.
    declareItems();
    connect(&m_services.game, &GameManager::changed, this, &TallyhoopCommands::update);
    connect(&m_services.students, &NetworkManager::isMutedChanged, this, &TallyhoopCommands::update);
    connect(&m_services.updates, &UpdateManager::canCheckForUpdatesChanged, this, &TallyhoopCommands::update);
    connect(&m_services.screens, &SecondScreenManager::screenCountChanged, this, &TallyhoopCommands::update);
    // A change of key ownership only needs republishing: the registry already knows the new
    // holder's enabled state.
    connect(&m_services.keys, &KeyActionRegistry::actionChanged, this, &TallyhoopCommands::publish);
    update();
}

TallyhoopCommands::~TallyhoopCommands()
{
    // Giving the keys back announces them again; nothing is shown any more.
    disconnect(&m_services.keys, nullptr, this, nullptr);
    for (const Item& item : m_items) {
        if (!item.command->key().isEmpty()) {
            m_services.keys.giveBack(item.command->key(), this);
        }
    }
}

void TallyhoopCommands::add(const QString& name, const QString& key, std::function<QString()> title,
                            std::function<bool()> enabled, std::function<QString()> helpText,
                            std::function<void()> action)
{
    // A keyless item runs its action directly; a keyed one always goes through the registry.
    std::function<void()> run = action;
    if (!key.isEmpty()) {
        // The item runs whatever holds its key: the menu's own action, or that of the screen that took it over.
        run = [this, key] { m_services.keys.trigger(key); };
        // The predicate is evaluated once here to seed the registry; later values arrive through
        // `update()`.
        m_services.keys.takeOver(key, this, enabled(), std::move(action));
    }
    auto* command = new MenuCommand(name, key, key.isEmpty() ? QString() : KeyActionRegistry::shortcutText(key),
                                    std::move(run), this);
    if (!helpText) {
        // An empty callable would throw when `publish` calls it, so a missing help text becomes
        // one that returns an empty string.
        helpText = [] { return QString(); };
    }
    m_items.push_back({command, std::move(title), std::move(enabled), std::move(helpText)});
}

void TallyhoopCommands::declareItems()
{
    GameManager& game = m_services.game;
    NetworkManager& students = m_services.students;
    SecondScreenManager& screens = m_services.screens;
    const auto always = [] { return true; };
    // The string is decoded once when the item is declared, not on each publish.
    const auto text = [](const char* t) { return [s = fixed(t)] { return s; }; };
    // The id pointers are string literals, so capturing them by pointer stays valid for the
    // object's life.
    const auto canOpen = [this](const char* id) {
        return [this, id] { return m_windows && m_windows->canOpen(fixed(id)); };
    };
    const auto open = [this](const char* id) {
        return [this, id] {
            if (m_windows) {
                m_windows->openWindow(fixed(id));
            }
        };
    };

    add(QStringLiteral("openDeck"), QStringLiteral("Ctrl+O"), text("Open Deck…"), always,
        text("Open a Tallyhoop deck, board, CSV, spreadsheet, PDF or text file"),
        [this] { Q_EMIT deckPanelRequested(m_dialogHost); });
    // Registered by its key: the desktop's standard preferences key may be unbound.
    add(QStringLiteral("settings"), QStringLiteral("Ctrl+,"), text("Settings…"), canOpen(WindowController::kSettings),
        {}, open(WindowController::kSettings));
    add(QStringLiteral("quit"), QStringLiteral("Ctrl+Q"), text("Quit"), always, {}, [this] {
        if (m_services.quit) {
            m_services.quit();
        }
    });

    add(QStringLiteral("showGameDisplay"), QStringLiteral("Ctrl+Shift+G"), text("Show Game Display"), always, {},
        [this] { showGameDisplay(); });
    add(QStringLiteral("fullScreenGameDisplay"), QStringLiteral("Ctrl+Shift+F"), text("Full Screen Game Display"),
        always, text("Fills the screen with the Game Display — works with one screen or two"),
        [&screens] { screens.fullScreenGameDisplay(); });
    add(
        QStringLiteral("moveToProjector"), QStringLiteral("Ctrl+Shift+D"), text("Move to Projector / Second Screen"),
        [&screens] { return screens.screenCount() >= 2; },
        [&screens] {
            return screens.screenCount() >= 2
                       ? fixed("Moves the Game Display window to your connected projector or second screen")
                       : fixed("No second screen detected — connect a projector, or use Full Screen Game Display");
        },
        [&screens] { screens.moveGameDisplayToProjector(); });
    add(QStringLiteral("resetGameDisplaySize"), QString(), text("Reset Game Display Size"), always, {},
        [this] { resetGameDisplaySize(); });
    // Quitting and placing the Game Display change nothing in the game: their keys still work while a dialog asks
    // something. Every other key waits for the dialog to close.
    for (const char* name : {"quit", "showGameDisplay", "fullScreenGameDisplay", "moveToProjector"}) {
        // `command()` must find each name, so this loop has to run after the four `add` calls; all
        // four have keys.
        m_services.keys.keepLiveBehindModal(command(QLatin1String(name))->key());
    }

    add(
        QStringLiteral("nextQuestion"), QStringLiteral("Right"), text("Next Question"),
        [&game] { return game.canAdvance(); }, {}, [&game] { game.openNextQuestion(); });
    add(
        QStringLiteral("revealAnswer"), QStringLiteral("Space"), text("Reveal Answer"),
        [&game] { return game.canReveal(); }, {}, [&game] { game.reveal(); });
    add(
        QStringLiteral("pauseTimer"), QStringLiteral("P"),
        [&game] { return game.timerPaused() ? fixed("Resume Timer") : fixed("Pause Timer"); },
        [&game] { return game.state() == GameState::inQuestion; }, {}, [&game] { game.togglePause(); });
    add(
        QStringLiteral("muteSound"), QStringLiteral("Ctrl+Shift+M"),
        [&students] { return students.isMuted() ? fixed("Unmute Sound") : fixed("Mute Sound"); }, always, {},
        [&students] { students.toggleMute(); });
    add(
        QStringLiteral("rosterLock"), QStringLiteral("Ctrl+L"),
        [&game] { return game.rosterLocked() ? fixed("Unlock Roster") : fixed("Lock Roster"); },
        [&game] { return pastSetup(game.state()); }, {}, [&game] { game.toggleRosterLock(); });
    add(
        QStringLiteral("editQuestionScore"), QStringLiteral("Ctrl+E"), text("Edit Question Score…"),
        [&game] { return game.state() == GameState::inQuestion || game.state() == GameState::revealing; }, {},
        [&game] { game.setShowScoreOverride(true); });
    // Also at game over, where ending again does nothing.
    add(
        QStringLiteral("endGame"), QString(), text("End Game"), [&game] { return pastSetup(game.state()); }, {},
        [&game] { game.endGame(); });

    add(QStringLiteral("welcome"), QString(), text("Welcome to Tallyhoop"), always,
        text("Show the first-run welcome and quick tour again"), [this] { m_services.onboarding.setPresented(true); });
    add(QStringLiteral("help"), QString(), text("Tallyhoop Help"), always, {},
        [this] { openHelpPage(QStringLiteral("/help")); });
    add(QStringLiteral("videoGuides"), QString(), text("Video Guides"), always, {},
        [this] { openHelpPage(QStringLiteral("/help#videos")); });
    add(QStringLiteral("rate"), QString(), text("Rate Tallyhoop"), canOpen(WindowController::kRateTallyhoop),
        text("Say how Tallyhoop is working out — anonymously"), open(WindowController::kRateTallyhoop));
    add(QStringLiteral("reportProblem"), QString(), text("Report a Problem…"),
        canOpen(WindowController::kReportProblem),
        text("Send the log and app state to support, after reading exactly what is sent"),
        open(WindowController::kReportProblem));
    add(
        QStringLiteral("checkForUpdates"), QString(), text("Check for Updates…"),
        [this] { return m_services.updates.canCheckForUpdates(); },
        [this] { return QStringLiteral("Check %1 for a newer version of Tallyhoop").arg(m_services.cloudHost); },
        [this] { m_services.updates.updater().checkForUpdates(); });
    add(QStringLiteral("about"), QString(), text("About Tallyhoop"), always, {},
        [this] { Q_EMIT aboutRequested(m_dialogHost); });
}

// Linear search by name; returns the first match, or nullptr when no item has that name.
MenuCommand* TallyhoopCommands::command(const QString& name) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&name](const Item& item) { return item.command->name() == name; });
    return found == m_items.end() ? nullptr : found->command;
}

QStringList TallyhoopCommands::names() const
{
    QStringList list;
    for (const Item& item : m_items) {
        list.append(item.command->name());
    }
    return list;
}

void TallyhoopCommands::update()
{
    // Only keyed items live in the registry; keyless items are judged directly in `publish`.
    for (const Item& item : m_items) {
        if (!item.command->key().isEmpty()) {
            m_services.keys.setEnabled(item.command->key(), this, item.enabled());
        }
    }
    publish();
}

void TallyhoopCommands::publish()
{
    for (const Item& item : m_items) {
        const QString& key = item.command->key();
        // For a keyed item the registry's answer wins, since a screen holding the key may enable
        // it differently from the menu's own predicate.
        const bool enabled = key.isEmpty() ? item.enabled() : m_services.keys.isEnabled(key);
        item.command->publish(item.title(), enabled, item.helpText());
    }
}

void TallyhoopCommands::setDialogHost(QObject* host)
{
    // Emits only on a real change, so setting the same host again wakes no bindings.
    if (m_dialogHost == host) {
        return;
    }
    m_dialogHost = host;
    Q_EMIT dialogHostChanged();
}

QStringList TallyhoopCommands::deckNameFilters() const
{
    QStringList extensions = FileOpenInbox::supportedExtensions().values();
    // Sorted so that the filter text comes out in the same order on every call.
    std::sort(extensions.begin(), extensions.end());
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    // The inbox compares extensions in lower case; the panel matches the name as it is written.
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    // For extensions "csv" and "pdf" this yields "Decks, boards and question files (*.csv *.pdf
    // *.CSV *.PDF)". Mixed case such as ".Csv" matches neither pattern.
    return {QStringLiteral("Decks, boards and question files (%1)").arg(patterns.join(u' '))};
}

void TallyhoopCommands::openDeckChosen(const QUrl& file)
{
    // A cancelled file dialog gives an empty URL, and nothing is sent to the inbox.
    if (file.isEmpty()) {
        return;
    }
    m_services.inbox.receive({file});
}

void TallyhoopCommands::openHelpPage(const QString& path)
{
    // The path is appended as text, so it must begin with "/" or "#"-style suffix characters that
    // continue the origin's address; strict parsing rejects malformed results instead of repairing
    // them.
    const QUrl url(m_services.cloudOrigin.toString() + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        qCWarning(Log::app, "help page address not valid — path=%s", qUtf8Printable(path));
        return;
    }
    // A missing opener and an opener that reports failure both fall through to keeping the
    // address.
    if (m_services.opener && m_services.opener(url)) {
        return;
    }
    qCWarning(Log::app, "no browser opened the help page — path=%s", qUtf8Printable(path));
    // The address stays until `dismissUnopenedAddress` clears it, so the view can offer to copy
    // it.
    setUnopenedAddress(url.toString());
}

void TallyhoopCommands::setUnopenedAddress(const QString& address)
{
    // The signal fires only when the address really changes, including when it is cleared.
    if (address != m_unopenedAddress) {
        m_unopenedAddress = address;
        Q_EMIT unopenedAddressChanged();
    }
}

void TallyhoopCommands::copyUnopenedAddress() const
{
    // Nothing is copied when no address is waiting, so the clipboard keeps its contents.
    if (!m_unopenedAddress.isEmpty()) {
        QGuiApplication::clipboard()->setText(m_unopenedAddress);
    }
}

void TallyhoopCommands::dismissUnopenedAddress()
{
    setUnopenedAddress(QString());
}

void TallyhoopCommands::showGameDisplay()
{
    if (m_windows) {
        m_windows->showWindow(QLatin1String(WindowController::kGameDisplay));
    }
}

void TallyhoopCommands::resetGameDisplaySize()
{
    // Nothing happens when no Game Display window exists.
    QWindow* window = SecondScreenManager::gameDisplayWindow();
    if (!window) {
        return;
    }
    // Full screen is left first; otherwise the window stays full screen and the new size has no
    // visible effect.
    if (window->visibility() == QWindow::FullScreen) {
        window->showNormal();
    }
    window->resize(kGameDisplayResetSize);
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        // Centers the window in the screen's available area. For an area of 1920×1080 at the
        // origin (center 959,539) and a 1000×600 window, the window goes to 459,239.
        window->setPosition(available.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

} // namespace tallyhoop
