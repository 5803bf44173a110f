/*
 * Bundles the account settings tab's sign-in form and hosting picker, both created here as
 * children, and passes the tab's account, preferences and on-screen flag down to them. The tab's
 * own getters read these values back from the children, so nothing is stored twice. The account
 * goes to both children, while preferences and the on-screen flag go only to the hosting model.
 * Each time the tab comes on screen with an account, it asks that account to refresh.
 */
#include "cloudui/AccountSettingsModel.h"

#include "support/BuildInfo.h"

namespace tallyhoop {

AccountSettingsModel::AccountSettingsModel(QObject* parent)
    : QObject(parent), m_signIn(new SignInFormModel(this)), m_hosting(new HostingModeModel(this))
{}

void AccountSettingsModel::setAccount(AccountManager* account)
{
    // account() reads the sign-in form's copy, so an unchanged account skips re-setting both
    // children and emits nothing.
    if (account == this->account()) {
        return;
    }
    m_signIn->setAccount(account);
    m_hosting->setAccount(account);
    Q_EMIT partsChanged();
}

void AccountSettingsModel::setPreferences(DisplayPreferences* preferences)
{
    if (preferences == this->preferences()) {
        return;
    }
    m_hosting->setPreferences(preferences);
    Q_EMIT partsChanged();
}

void AccountSettingsModel::setOnScreen(bool onScreen)
{
    if (onScreen == this->onScreen()) {
        return;
    }
    // The hosting model takes its sign-in baseline here, before the refresh, so a sign-out that
    // the refresh reports is judged against that baseline as a change seen on screen.
    m_hosting->setOnScreen(onScreen);
    // Only arriving on screen triggers a refresh; leaving the screen does not.
    if (onScreen && account()) {
        account()->refresh();
    }
    Q_EMIT onScreenChanged();
}

QString AccountSettingsModel::cloudDescription()
{
    return QStringLiteral("Students join from anywhere via %1 — made for big events and school networks that block "
                          "local connections.")
        .arg(cloudHost());
}

QString AccountSettingsModel::signOutEverywhereHelp()
{
    return QStringLiteral("Signs this account out on every computer it's signed in on — useful if you signed in on one "
                          "you no longer use. Live games are not interrupted.");
}

} // namespace tallyhoop
