#pragma once

#include "app/DisplayPreferences.h"
#include "cloud/AccountManager.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// How students join: over the local network or through the cloud service. The picker shows the effective mode (the
// district's requirement over the teacher's stored choice); a choice is stored only when it may be (never under the
// district policy, cloud only while signed in); and while the picker is on screen a sign-out moves a stored cloud
// choice back to the local network. The district policy is read afresh at every use. Main thread only.
class HostingModeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::AccountManager* account READ account WRITE setAccount NOTIFY partsChanged)
    Q_PROPERTY(tallyhoop::DisplayPreferences* preferences READ preferences WRITE setPreferences NOTIFY partsChanged)
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    Q_PROPERTY(bool cloudSelected READ cloudSelected NOTIFY changed)
    Q_PROPERTY(bool pickerEnabled READ pickerEnabled NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)

public:
    explicit HostingModeModel(QObject* parent = nullptr);

    AccountManager* account() const { return m_account; }
    void setAccount(AccountManager* account);
    DisplayPreferences* preferences() const { return m_preferences; }
    void setPreferences(DisplayPreferences* preferences);
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);

    NetworkMode effectiveMode() const;
    bool cloudSelected() const { return effectiveMode() == NetworkMode::cloud; }
    bool pickerEnabled() const { return !districtRequired(); }
    QString caption() const;

    // The teacher picks a mode; an ignored choice writes nothing, and the picker goes back to the effective mode.
    Q_INVOKABLE void choose(bool cloud);

    static QString districtCaption(const QString& cloudHost);
    static QString cloudCaption(const QString& cloudHost);

Q_SIGNALS:
    void partsChanged();
    void onScreenChanged();
    void changed();

private:
    bool districtRequired() const { return m_preferences && m_preferences->districtRequiresCloudMode(); }
    bool signedIn() const;
    void accountStateChanged();

    QPointer<AccountManager> m_account;
    QPointer<DisplayPreferences> m_preferences;
    QMetaObject::Connection m_accountConnection;
    QMetaObject::Connection m_preferencesConnection;
    bool m_onScreen = false;
    bool m_wasSignedIn = false;
};

} // namespace tallyhoop
