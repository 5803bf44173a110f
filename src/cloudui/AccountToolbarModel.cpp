/*
 * Derives the toolbar account button's label, symbol, help text and menu entries from a private
 * hosting model that holds the account and preferences. The getters read those back from it, and
 * its changed signal is relayed as this model's own. Every text is computed on each read from
 * whether the account is signed in, the hosting model's effective mode and the district flag, so
 * nothing is cached between reads. The window controller is kept apart in a guarded pointer and is
 * used only to open the settings window.
 */
#include "cloudui/AccountToolbarModel.h"

#include "support/BuildInfo.h"

namespace tallyhoop {

AccountToolbarModel::AccountToolbarModel(QObject* parent) : QObject(parent), m_hosting(new HostingModeModel(this))
{
    // The hosting model announces the account's state and the stored mode; it never counts as on screen, so a
    // sign-out from this menu does not move the stored mode.
    connect(m_hosting, &HostingModeModel::changed, this, &AccountToolbarModel::changed);
}

// The account is stored only in the hosting model, so comparing with account() avoids re-wiring it
// for the same object.
void AccountToolbarModel::setAccount(AccountManager* account)
{
    if (account != this->account()) {
        m_hosting->setAccount(account);
        Q_EMIT partsChanged();
    }
}

void AccountToolbarModel::setPreferences(DisplayPreferences* preferences)
{
    if (preferences != this->preferences()) {
        m_hosting->setPreferences(preferences);
        Q_EMIT partsChanged();
    }
}

void AccountToolbarModel::setWindows(WindowController* windows)
{
    // A window controller change touches no label, so only partsChanged is emitted, not changed.
    if (windows != m_windows) {
        m_windows = windows;
        Q_EMIT partsChanged();
    }
}

bool AccountToolbarModel::showsMenu() const
{
    // Any state other than signedIn, including waiting for a code, keeps the plain "Sign In"
    // button.
    return account() && account()->state() == AccountManager::SignInState::signedIn;
}

QString AccountToolbarModel::title() const
{
    if (!showsMenu()) {
        return QStringLiteral("Sign In");
    }
    // Follows the effective mode, so a district requirement shows "Cloud" even when the stored
    // choice is local.
    return cloudSelected() ? QStringLiteral("Cloud") : QStringLiteral("Local");
}

QString AccountToolbarModel::symbol() const
{
    if (!showsMenu()) {
        return QStringLiteral("person.crop.circle");
    }
    return cloudSelected() ? QStringLiteral("cloud.fill") : QStringLiteral("person.crop.circle.badge.checkmark");
}

QString AccountToolbarModel::signInHelp()
{
    return QStringLiteral(
        "Sign in to Tallyhoop Cloud — students join from anywhere, even on networks that block local connections");
}

QString AccountToolbarModel::help() const
{
    // The checks run in order: signed out gives the sign-in hint, then the district policy, then
    // the stored cloud choice, and otherwise the local-network text.
    if (!showsMenu()) {
        return signInHelp();
    }
    if (districtRequired()) {
        return QStringLiteral("Tallyhoop Cloud — required by your district (managed setting)");
    }
    // Reads the stored choice, not the effective mode, because the district case has already
    // returned above.
    if (preferences() && preferences()->storedNetworkMode() == NetworkMode::cloud) {
        return QStringLiteral("Tallyhoop Cloud — students join via ") + cloudHost();
    }
    return QStringLiteral("Signed in to Tallyhoop Cloud — hosting on the local network");
}

QString AccountToolbarModel::accountEmail() const
{
    // Empty whenever the menu is hidden, so a pending code request does not show an address.
    return showsMenu() ? account()->email() : QString();
}

QString AccountToolbarModel::localEntryTitle() const
{
    return districtRequired() ? QStringLiteral("Local Network — managed by your district")
                              : QStringLiteral("Local Network");
}

QString AccountToolbarModel::localEntrySymbol() const
{
    return districtRequired() ? QStringLiteral("lock") : QStringLiteral("wifi");
}

void AccountToolbarModel::choose(bool cloud)
{
    // The hosting model is never set on screen here, so its own rules decide whether this choice
    // is stored.
    m_hosting->choose(cloud);
}

void AccountToolbarModel::openSettings()
{
    // The guarded pointer is null if no controller was set or the controller has been destroyed,
    // and then nothing opens.
    if (m_windows) {
        m_windows->showWindow(QLatin1String(WindowController::kSettings));
    }
}

void AccountToolbarModel::signOut()
{
    if (account()) {
        account()->signOut();
    }
}

} // namespace tallyhoop
