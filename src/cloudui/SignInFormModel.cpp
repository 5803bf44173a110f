/*
 * Presents an account object's sign-in flow as bindable properties. The account's state picks
 * which block shows, and the two edited texts plus the account's busy, error and resend values
 * decide the buttons. Each relayed account signal and each field change re-emits the single
 * changed signal, so every derived property re-reads together. The actions only forward the
 * current texts to the account; verify empties the code field afterwards only when the account has
 * reached the signed-in state.
 */
#include "cloudui/SignInFormModel.h"

#include <QTextBoundaryFinder>

namespace tallyhoop {

void SignInFormModel::setAccount(AccountManager* account)
{
    if (account == m_account) {
        return;
    }
    // The previous account's connections are dropped before switching, so its signals never reach
    // this model again.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_account = account;
    if (account) {
        // All six account signals map to the one changed signal, since most derived properties
        // read several account values at once.
        for (const auto signal : {&AccountManager::stateChanged, &AccountManager::isBusyChanged,
                                  &AccountManager::lastErrorChanged, &AccountManager::resendSecondsRemainingChanged,
                                  &AccountManager::showSpamHintChanged, &AccountManager::canResendChanged}) {
            m_connections.append(connect(account, signal, this, &SignInFormModel::changed));
        }
    }
    Q_EMIT accountChanged();
    // changed fires even when the new account is null, so the block falls back to e-mail entry and
    // the account-derived texts go empty.
    Q_EMIT changed();
}

void SignInFormModel::setEditingEmail(const QString& text)
{
    if (text == m_editingEmail) {
        return;
    }
    m_editingEmail = text;
    Q_EMIT editingEmailChanged();
    Q_EMIT changed();
}

void SignInFormModel::setEditingCode(const QString& text)
{
    if (text == m_editingCode) {
        return;
    }
    m_editingCode = text;
    Q_EMIT editingCodeChanged();
    Q_EMIT changed();
}

void SignInFormModel::setSendsEmptyEmail(bool sends)
{
    if (sends != m_sendsEmptyEmail) {
        m_sendsEmptyEmail = sends;
        Q_EMIT changed();
    }
}

void SignInFormModel::setCodeHint(const QString& hint)
{
    if (hint != m_codeHint) {
        m_codeHint = hint;
        Q_EMIT changed();
    }
}

SignInFormModel::Block SignInFormModel::block() const
{
    // No account and the signed-out state both show the e-mail row; only codeRequested shows the
    // code row.
    if (!m_account) {
        return Block::emailEntry;
    }
    switch (m_account->state()) {
    case AccountManager::SignInState::codeRequested:
        return Block::codeEntry;
    case AccountManager::SignInState::signedIn:
        return Block::account;
    case AccountManager::SignInState::signedOut:
        break;
    }
    return Block::emailEntry;
}

QString SignInFormModel::stateEmail() const
{
    return m_account ? m_account->email() : QString();
}

QString SignInFormModel::resendLabel() const
{
    const int seconds = m_account ? m_account->resendSecondsRemaining() : 0;
    // A countdown of 0 or below reads "Resend code"; 42 reads "Resend in 42s".
    return seconds < 1 ? QStringLiteral("Resend code") : QStringLiteral("Resend in %1s").arg(seconds);
}

void SignInFormModel::send()
{
    // Unlike canSend, this ignores busy. With sendsEmptyEmail false, an empty field sends nothing.
    if (m_account && (m_sendsEmptyEmail || !m_editingEmail.isEmpty())) {
        m_account->requestCode(m_editingEmail);
    }
}

void SignInFormModel::verify()
{
    if (!m_account) {
        return;
    }
    // The guarded pointer lets the callback run after this model is destroyed without touching it.
    // The state is read when the callback runs, so a rejected code stays in the field.
    QPointer<SignInFormModel> self(this);
    m_account->verifyCode(m_editingCode, [self] {
        if (self && self->m_account && self->m_account->state() == AccountManager::SignInState::signedIn) {
            self->setEditingCode({});
        }
    });
}

void SignInFormModel::resend()
{
    if (m_account) {
        m_account->resendCode();
    }
}

void SignInFormModel::back()
{
    if (m_account) {
        m_account->cancelCodeEntry();
    }
    setEditingCode({});
}

void SignInFormModel::pressDefault()
{
    switch (block()) {
    case Block::emailEntry:
        if (canSend()) {
            send();
        }
        break;
    case Block::codeEntry:
        if (canVerify()) {
            verify();
        }
        break;
    case Block::account:
        break;
    }
}

void SignInFormModel::signOut()
{
    if (m_account) {
        m_account->signOut();
    }
}

void SignInFormModel::signOutEverywhere()
{
    if (m_account) {
        m_account->signOutEverywhere();
    }
}

int SignInFormModel::perceivedLength(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary returns -1 once the end is passed, and each boundary after position 0 closes
    // one grapheme. So "é" written as e plus a combining accent counts 1, and an empty string
    // counts 0.
    while (graphemes.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

} // namespace tallyhoop
