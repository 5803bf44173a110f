#pragma once

#include "app/DisplayPreferences.h"
#include "app/WindowController.h"
#include "cloud/AccountManager.h"
#include "cloudui/HostingModeModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The account button of the Control Panel's toolbar. Signed out (or waiting for a code) it is a "Sign In" button
// that brings up the settings window, where the sign-in happens; signed in it is a menu naming the account, choosing
// how students join, opening the settings and signing out. Its label, help and the menu's entries follow the
// account's state, the stored hosting mode and the district policy, which is read afresh at every use. Signing out
// here leaves a stored cloud choice as it is: only the settings tab moves it back. Main thread only.
class AccountToolbarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::AccountManager* account READ account WRITE setAccount NOTIFY partsChanged)
    Q_PROPERTY(tallyhoop::DisplayPreferences* preferences READ preferences WRITE setPreferences NOTIFY partsChanged)
    Q_PROPERTY(tallyhoop::WindowController* windows READ windows WRITE setWindows NOTIFY partsChanged)
    // Signed in: the item is a menu; otherwise the "Sign In" button.
    Q_PROPERTY(bool showsMenu READ showsMenu NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY changed)
    Q_PROPERTY(bool cloudSelected READ cloudSelected NOTIFY changed)
    Q_PROPERTY(QString localEntryTitle READ localEntryTitle NOTIFY changed)
    Q_PROPERTY(QString localEntrySymbol READ localEntrySymbol NOTIFY changed)
    Q_PROPERTY(bool localEntryEnabled READ localEntryEnabled NOTIFY changed)

public:
    explicit AccountToolbarModel(QObject* parent = nullptr);

    AccountManager* account() const { return m_hosting->account(); }
    void setAccount(AccountManager* account);
    DisplayPreferences* preferences() const { return m_hosting->preferences(); }
    void setPreferences(DisplayPreferences* preferences);
    WindowController* windows() const { return m_windows; }
    void setWindows(WindowController* windows);

    bool showsMenu() const;
    QString title() const;
    QString symbol() const;
    QString help() const;
    QString accountEmail() const;
    bool cloudSelected() const { return m_hosting->cloudSelected(); }
    QString localEntryTitle() const;
    QString localEntrySymbol() const;
    bool localEntryEnabled() const { return !districtRequired(); }

    // A menu choice of how students join; ignored under the district policy.
    Q_INVOKABLE void choose(bool cloud);
    // "Sign In" and "Account Settings…": the settings window, brought to the front when it is already open.
    Q_INVOKABLE void openSettings();
    // At once, without asking.
    Q_INVOKABLE void signOut();

    static QString signInHelp();

Q_SIGNALS:
    void partsChanged();
    void changed();

private:
    bool districtRequired() const { return preferences() && preferences()->districtRequiresCloudMode(); }

    HostingModeModel* m_hosting;
    QPointer<WindowController> m_windows;
};

} // namespace tallyhoop
