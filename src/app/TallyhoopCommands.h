#pragma once

#include "app/FeedUpdater.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

namespace tallyhoop {

class FileOpenInbox;
class GameManager;
class KeyActionRegistry;
class MenuCommand;
class NetworkManager;
class OnboardingManager;
class SecondScreenManager;
class UpdateManager;
class WindowController;

// The menu bar's model: every item's title, enabled state and tooltip, worked out again at every change of the
// game, the mute switch, the updater, the screens and the key actions, and the items' actions. Items with a key
// bind it in the key-action registry, so the key works application-wide and a screen that takes the key over is
// what the item then shows and runs. The views ask for an item by name (`command("revealAnswer")`). Main thread
// only.
class TallyhoopCommands : public QObject
{
    Q_OBJECT
    // The Control Panel window that shows this model's dialogs (the open panel, "About Tallyhoop").
    Q_PROPERTY(QObject* dialogHost READ dialogHost WRITE setDialogHost NOTIFY dialogHostChanged)
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    // The file types the open panel offers, as name filters.
    Q_PROPERTY(QStringList deckNameFilters READ deckNameFilters CONSTANT)
    // A help page no browser could be opened for: its address, shown for the teacher to copy; empty otherwise.
    Q_PROPERTY(QString unopenedAddress READ unopenedAddress NOTIFY unopenedAddressChanged)

public:
    struct Services
    {
        GameManager& game;
        NetworkManager& students;
        UpdateManager& updates;
        SecondScreenManager& screens;
        KeyActionRegistry& keys;
        WindowController& windows;
        FileOpenInbox& inbox;
        OnboardingManager& onboarding;
        UrlOpener opener;
        // The cloud service's origin, which the help pages are under, and the host name its texts show.
        QUrl cloudOrigin;
        QString cloudHost;
        QString version;
        std::function<void()> quit;
    };

    static constexpr QSize kGameDisplayResetSize{1280, 800};

    explicit TallyhoopCommands(Services services, QObject* parent = nullptr);
    ~TallyhoopCommands() override;

    // The item of that name, or null.
    Q_INVOKABLE tallyhoop::MenuCommand* command(const QString& name) const;
    // Every item's name, in menu order (File, Display, Game, Help).
    QStringList names() const;

    QObject* dialogHost() const { return m_dialogHost; }
    void setDialogHost(QObject* host);
    QString applicationName() const { return QStringLiteral("Tallyhoop"); }
    QString version() const { return m_services.version; }
    QStringList deckNameFilters() const;

    // The open panel's choice: hands the file to the inbox; an empty choice changes nothing.
    Q_INVOKABLE void openDeckChosen(const QUrl& file);
    // Opens the cloud service's page at `path` in the browser; nothing when the address is not valid. When no browser
    // opens, the address is shown instead (unopenedAddress).
    Q_INVOKABLE void openHelpPage(const QString& path);
    QString unopenedAddress() const { return m_unopenedAddress; }
    // The address message's "Copy Address": the address onto the clipboard; the message stays.
    Q_INVOKABLE void copyUnopenedAddress() const;
    // The address message closing in any way.
    Q_INVOKABLE void dismissUnopenedAddress();
    // Fronts the Game Display, or opens one.
    Q_INVOKABLE void showGameDisplay();
    // Takes the Game Display out of full screen and back to its default size, centred on its screen.
    Q_INVOKABLE void resetGameDisplaySize();

Q_SIGNALS:
    void dialogHostChanged();
    // The dialog host opens the open panel; it hands the chosen file to openDeckChosen.
    void deckPanelRequested(QObject* host);
    void aboutRequested(QObject* host);
    void unopenedAddressChanged();

private:
    struct Item
    {
        MenuCommand* command;
        std::function<QString()> title;
        std::function<bool()> enabled;
        std::function<QString()> helpText;
    };

    void add(const QString& name, const QString& key, std::function<QString()> title, std::function<bool()> enabled,
             std::function<QString()> helpText, std::function<void()> action);
    void declareItems();
    // Hands the menu's own enabled rules to the key actions, then shows the result.
    void update();
    void publish();
    void setUnopenedAddress(const QString& address);

    Services m_services;
    std::vector<Item> m_items;
    // The window controller goes before the menus when the application ends, while the views still announce changes.
    QPointer<WindowController> m_windows;
    QPointer<QObject> m_dialogHost;
    QString m_unopenedAddress;
};

} // namespace tallyhoop
