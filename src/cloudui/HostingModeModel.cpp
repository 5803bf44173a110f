/*
 * Holds the hosting choice between the local network and the cloud service for one account and one
 * set of preferences, and emits changed whenever anything a picker shows may differ. Both sources
 * are watched through a single connection each, which is replaced whenever a different object is
 * set. A signed-in baseline, refreshed whenever the account or the on-screen flag is set and on
 * every account state change, lets accountStateChanged tell a real sign-out apart from an account
 * that simply starts out signed out.
 */
#include "cloudui/HostingModeModel.h"

#include "support/BuildInfo.h"

namespace tallyhoop {

HostingModeModel::HostingModeModel(QObject* parent) : QObject(parent)
{}

void HostingModeModel::setAccount(AccountManager* account)
{
    if (account == m_account) {
        return;
    }
    // Drops the old account's connection so its later state changes no longer reach this model.
    disconnect(m_accountConnection);
    m_account = account;
    // The baseline follows the new account, so switching from a signed-in account to a signed-out
    // one is not treated as a sign-out.
    m_wasSignedIn = signedIn();
    if (account) {
        m_accountConnection =
            connect(account, &AccountManager::stateChanged, this, &HostingModeModel::accountStateChanged);
    }
    Q_EMIT partsChanged();
    Q_EMIT changed();
}

void HostingModeModel::setPreferences(DisplayPreferences* preferences)
{
    if (preferences == m_preferences) {
        return;
    }
    disconnect(m_preferencesConnection);
    m_preferences = preferences;
    if (preferences) {
        // Only stored-mode changes are relayed; the district flag is read on each use instead.
        m_preferencesConnection =
            connect(preferences, &DisplayPreferences::storedNetworkModeChanged, this, &HostingModeModel::changed);
    }
    Q_EMIT partsChanged();
    Q_EMIT changed();
}

void HostingModeModel::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen) {
        return;
    }
    m_onScreen = onScreen;
    // Only a change seen while on screen counts, not the state found on coming back.
    m_wasSignedIn = signedIn();
    Q_EMIT onScreenChanged();
    Q_EMIT changed();
}

bool HostingModeModel::signedIn() const
{
    return m_account && m_account->state() == AccountManager::SignInState::signedIn;
}

NetworkMode HostingModeModel::effectiveMode() const
{
    if (!m_preferences) {
        // Without preferences the picker reports the local network.
        return NetworkMode::direct;
    }
    return m_preferences->networkMode();
}

QString HostingModeModel::districtCaption(const QString& cloudHost)
{
    return QStringLiteral("Your district requires Tallyhoop Cloud, so games always run through %1. This is a managed "
                          "setting — ask your district's IT team to change it.")
        .arg(cloudHost);
}

QString HostingModeModel::cloudCaption(const QString& cloudHost)
{
    return QStringLiteral("Games run through %1 — students can join from any network.").arg(cloudHost);
}

QString HostingModeModel::caption() const
{
    // The district text wins, then a stored cloud choice; otherwise the local text depends on
    // whether cloud is available, which requires being signed in.
    if (districtRequired()) {
        return districtCaption(cloudHost());
    }
    if (m_preferences && m_preferences->storedNetworkMode() == NetworkMode::cloud) {
        return cloudCaption(cloudHost());
    }
    if (signedIn()) {
        return QStringLiteral("Students join over your classroom Wi-Fi. Best for everyday classroom use.");
    }
    return QStringLiteral("Students join over your classroom Wi-Fi. Sign in above to enable Tallyhoop Cloud.");
}

void HostingModeModel::choose(bool cloud)
{
    // Choosing local is stored whenever the district allows a choice, but choosing cloud only
    // while signed in, so choose(true) while a code is pending writes nothing.
    if (m_preferences && !districtRequired() && (!cloud || signedIn())) {
        m_preferences->setStoredNetworkMode(cloud ? NetworkMode::cloud : NetworkMode::direct);
    }
    // Also after an ignored choice: the picker's own selection has moved and must come back.
    Q_EMIT changed();
}

void HostingModeModel::accountStateChanged()
{
    const bool nowSignedIn = signedIn();
    // Only a move out of signedIn counts: codeRequested to signedOut leaves a stored choice alone.
    const bool signedOutNow = m_wasSignedIn && !nowSignedIn;
    m_wasSignedIn = nowSignedIn;
    // The stored cloud choice returns to the local network only while on screen and outside the
    // district policy, which would force cloud anyway.
    if (signedOutNow && m_onScreen && m_preferences && m_preferences->storedNetworkMode() == NetworkMode::cloud &&
        !districtRequired()) {
        m_preferences->setStoredNetworkMode(NetworkMode::direct);
    }
    Q_EMIT changed();
}

} // namespace tallyhoop
