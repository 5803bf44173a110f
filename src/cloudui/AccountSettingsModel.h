#pragma once

#include "cloudui/HostingModeModel.h"
#include "cloudui/SignInFormModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The account settings tab: the sign-in block and the hosting picker over one account and one set of preferences.
// Each time the tab comes on screen the stored sign-in is confirmed with the cloud service. Main thread only.
class AccountSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::AccountManager* account READ account WRITE setAccount NOTIFY partsChanged)
    Q_PROPERTY(tallyhoop::DisplayPreferences* preferences READ preferences WRITE setPreferences NOTIFY partsChanged)
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    Q_PROPERTY(tallyhoop::SignInFormModel* signIn READ signIn CONSTANT)
    Q_PROPERTY(tallyhoop::HostingModeModel* hosting READ hosting CONSTANT)
    Q_PROPERTY(QString cloudDescription READ cloudDescription CONSTANT)
    Q_PROPERTY(QString signOutEverywhereHelp READ signOutEverywhereHelp CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)

public:
    explicit AccountSettingsModel(QObject* parent = nullptr);

    AccountManager* account() const { return m_signIn->account(); }
    void setAccount(AccountManager* account);
    DisplayPreferences* preferences() const { return m_hosting->preferences(); }
    void setPreferences(DisplayPreferences* preferences);
    bool onScreen() const { return m_hosting->onScreen(); }
    void setOnScreen(bool onScreen);
    SignInFormModel* signIn() const { return m_signIn; }
    HostingModeModel* hosting() const { return m_hosting; }

    static QString cloudDescription();
    static QString signOutEverywhereHelp();
    static QString emailPlaceholder() { return QStringLiteral("you@yourschool.org"); }

Q_SIGNALS:
    void partsChanged();
    void onScreenChanged();

private:
    SignInFormModel* m_signIn;
    HostingModeModel* m_hosting;
};

} // namespace tallyhoop
