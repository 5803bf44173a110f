#pragma once

#include "cloud/AccountManager.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The sign-in block of the account screens: which part shows for the account's state, the two fields' texts, the
// buttons' enabling and labels, and the actions, which hand the fields' texts to the account unchanged (the account
// checks them). Every rule of signing in is the account's; this only puts it on screen. Main thread only.
class SignInFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::AccountManager* account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString editingEmail READ editingEmail WRITE setEditingEmail NOTIFY editingEmailChanged)
    Q_PROPERTY(QString editingCode READ editingCode WRITE setEditingCode NOTIFY editingCodeChanged)
    // Which part of the block shows: the e-mail row, the code row or the account row.
    Q_PROPERTY(bool showsEmailEntry READ showsEmailEntry NOTIFY changed)
    Q_PROPERTY(bool showsCodeEntry READ showsCodeEntry NOTIFY changed)
    Q_PROPERTY(bool showsAccount READ showsAccount NOTIFY changed)
    // The address the account's state carries.
    Q_PROPERTY(QString stateEmail READ stateEmail NOTIFY changed)
    Q_PROPERTY(QString codeSentText READ codeSentText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
    Q_PROPERTY(QString resendHelp READ resendHelp NOTIFY changed)
    Q_PROPERTY(bool showSpamHint READ showSpamHint NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    // Where the block shows decides two small things: whether an empty e-mail field is still sent (the settings tab
    // lets the account answer it; the first-run step stays quiet) and the wording of the hint under the code row.
    Q_PROPERTY(bool sendsEmptyEmail READ sendsEmptyEmail WRITE setSendsEmptyEmail NOTIFY changed)
    Q_PROPERTY(QString codeHint READ codeHint WRITE setCodeHint NOTIFY changed)

public:
    enum class Block
    {
        emailEntry,
        codeEntry,
        account
    };
    Q_ENUM(Block)

    static constexpr int kCodeLength = 6;

    using QObject::QObject;

    AccountManager* account() const { return m_account; }
    void setAccount(AccountManager* account);
    QString editingEmail() const { return m_editingEmail; }
    void setEditingEmail(const QString& text);
    QString editingCode() const { return m_editingCode; }
    void setEditingCode(const QString& text);

    bool sendsEmptyEmail() const { return m_sendsEmptyEmail; }
    void setSendsEmptyEmail(bool sends);
    QString codeHint() const { return m_codeHint; }
    void setCodeHint(const QString& hint);

    Block block() const;
    bool showsEmailEntry() const { return block() == Block::emailEntry; }
    bool showsCodeEntry() const { return block() == Block::codeEntry; }
    bool showsAccount() const { return block() == Block::account; }
    QString stateEmail() const;
    QString codeSentText() const { return QStringLiteral("Code sent to ") + stateEmail(); }
    bool busy() const { return m_account && m_account->isBusy(); }
    // An e-mail field of spaces counts as filled in: the account answers it with its own message.
    bool canSend() const { return !m_editingEmail.isEmpty() && !busy(); }
    bool canVerify() const { return perceivedLength(m_editingCode) == kCodeLength && !busy(); }
    bool canResend() const { return m_account && m_account->canResend(); }
    QString resendLabel() const;
    QString resendHelp() const { return QStringLiteral("Send another code to ") + stateEmail(); }
    bool showSpamHint() const { return m_account && m_account->showSpamHint(); }
    QString errorText() const { return m_account ? m_account->lastError() : QString(); }
    bool showsError() const { return !errorText().isEmpty(); }

    // The button, and Return in the e-mail field even when the button is disabled (but never an empty field where
    // empty fields are not sent).
    Q_INVOKABLE void send();
    // The button, and Return in the code field whatever the code's length or the account's business. A verified
    // code empties the field; any other outcome leaves it for correcting.
    Q_INVOKABLE void verify();
    Q_INVOKABLE void resend();
    // "Back": leaves the code step; the e-mail field keeps what the teacher typed.
    Q_INVOKABLE void back();
    Q_INVOKABLE void signOut();
    // Return pressed outside the fields: the shown step's main button, as a click would, only while it is enabled.
    Q_INVOKABLE void pressDefault();
    Q_INVOKABLE void signOutEverywhere();

    // Characters as a reader counts them: "é" typed as e and a combining accent is one.
    static int perceivedLength(const QString& text);

Q_SIGNALS:
    void accountChanged();
    void editingEmailChanged();
    void editingCodeChanged();
    void changed();

private:
    QPointer<AccountManager> m_account;
    QList<QMetaObject::Connection> m_connections;
    QString m_editingEmail;
    QString m_editingCode;
    bool m_sendsEmptyEmail = true;
    QString m_codeHint = QStringLiteral("Check your inbox (and spam folder). The code expires in 60 minutes.");
};

} // namespace tallyhoop
