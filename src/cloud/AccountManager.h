#pragma once

#include "cloud/AccountApi.h"
#include "support/MainScheduler.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace tallyhoop {

class Settings;

// The teacher's sign-in to the cloud service, without a password: an e-mail address, a code mailed to it, and the
// session token the service answers with. The token lives in the keychain item "cloud.jwt" only, is read from there
// for each request and is never logged, shown or kept; the address and the account id live in the settings
// ("cloud.email", "cloud.accountId"). Every failure the teacher sees is the one text `lastError`.
//
// One for the process, on the main thread. The asynchronous operations take an optional `done`, run once when the
// operation has ended; they suspend on the network, so calls may interleave: a refresh drops an answer that no
// longer matches the stored token or the signed-in state, and the code wait is replaced whenever a new code is sent.
class AccountManager : public QObject
{
    Q_OBJECT

    Q_PROPERTY(tallyhoop::AccountManager::SignInState state READ state NOTIFY stateChanged)
    // The address the state carries; empty while signed out.
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(bool educator READ educator NOTIFY educatorChanged)
    Q_PROPERTY(int resendSecondsRemaining READ resendSecondsRemaining NOTIFY resendSecondsRemainingChanged)
    Q_PROPERTY(bool showSpamHint READ showSpamHint NOTIFY showSpamHintChanged)
    Q_PROPERTY(bool canResend READ canResend NOTIFY canResendChanged)

public:
    enum class SignInState
    {
        codeRequested,
        signedIn,
        signedOut
    };
    Q_ENUM(SignInState)

    using Done = std::function<void()>;

    static constexpr char kSessionTokenKey[] = "cloud.jwt";
    static constexpr int kResendWaitSeconds = 30;
    // The spam hint shows from this tick of the code wait on.
    static constexpr int kSpamHintTick = 25;
    static constexpr std::chrono::seconds kTick{1};

    static constexpr char kInvalidEmailMessage[] = "Enter a valid email address.";
    static constexpr char kUnreachableMessage[] = "Cannot reach Tallyhoop Cloud. Check your internet connection.";
    static constexpr char kSendFailedMessage[] = "Could not send the code. Try again.";
    static constexpr char kWrongCodeMessage[] = "Wrong code. Check your email.";
    static constexpr char kSessionExpiredMessage[] = "Your session expired. Sign in again.";
    static constexpr char kKeyringWriteMessage[] =
        "Couldn't store your sign-in in this computer's keyring. Make sure a keyring service is running, then try "
        "again.";

    struct Parts
    {
        MainScheduler& scheduler;
        Settings& settings;
        AccountTransport& transport;
        // Named in the suspended-account text.
        QString supportEmail;
        // A UI-testing run that asked to start signed out: no session is restored and nothing is sent that would
        // need one.
        bool startSignedOut = false;
    };

    explicit AccountManager(Parts parts, QObject* parent = nullptr);
    ~AccountManager() override;

    // The start-up restore: signed in at once from a stored token and address, then a refresh.
    void restore();

    SignInState state() const { return m_state; }
    QString email() const { return m_email; }
    bool isBusy() const { return m_busy; }
    QString lastError() const { return m_lastError; }
    bool educator() const { return m_educator; }
    int resendSecondsRemaining() const { return m_resendSecondsRemaining; }
    bool showSpamHint() const { return m_showSpamHint; }
    bool canResend() const { return m_resendSecondsRemaining == 0 && !m_busy; }
    bool startsSignedOut() const { return m_parts.startSignedOut; }

    void requestCode(const QString& typedEmail, Done done = {});
    void verifyCode(const QString& typedCode, Done done = {});
    void resendCode(Done done = {});
    void cancelCodeEntry();
    void refresh(Done done = {});
    void signOut();
    void signOutEverywhere(Done done = {});

    // "This account is suspended. Contact <support address>."
    static QString suspendedMessage(const QString& supportEmail);

Q_SIGNALS:
    void stateChanged();
    void isBusyChanged();
    void lastErrorChanged();
    void educatorChanged();
    void resendSecondsRemainingChanged();
    void showSpamHintChanged();
    void canResendChanged();

private:
    void applyMe(const account_api::AccountInfo& account);
    void startCodeWait();
    void stopCodeWait();
    void codeWaitTick(quint64 wait, int ticks);

    void setState(SignInState state, const QString& email);
    void setBusy(bool busy);
    void setLastError(const QString& error);
    void setEducator(bool educator);
    void setResendSecondsRemaining(int seconds);
    void setShowSpamHint(bool show);

    Parts m_parts;
    SignInState m_state = SignInState::signedOut;
    QString m_email;
    bool m_busy = false;
    QString m_lastError;
    bool m_educator = false;
    int m_resendSecondsRemaining = 0;
    bool m_showSpamHint = false;
    TaskHandle m_codeWait;
    quint64 m_codeWaitGeneration = 0;
};

} // namespace tallyhoop
