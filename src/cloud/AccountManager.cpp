/*
 * Runs the email-code sign-in to the cloud account service and keeps the signed-in state in step
 * with the keychain and settings. requestCode sends the email and moves to the code step with a
 * ticking countdown; verifyCode trades the code for a session token kept in the keychain; refresh
 * asks /me for the account and signs out locally on 401 or 403. Every answer arrives later through
 * the transport, so each callback holds a QPointer and does nothing once the manager is gone, not
 * even calling `done`. The setters signal only on a real change.
 */
#include "cloud/AccountManager.h"

#include "cloud/Keychain.h"
#include "support/Log.h"
#include "support/OutsideText.h"
#include "support/Settings.h"

#include <QCryptographicHash>
#include <QPointer>

namespace tallyhoop {

namespace {

QString sessionTokenKey()
{
    return QString::fromLatin1(AccountManager::kSessionTokenKey);
}

// What a refresh remembers of the token it sent, to tell whether the keychain still holds it when the answer comes.
QByteArray fingerprint(const QString& token)
{
    // A SHA-256 digest lets the callback compare tokens without keeping a copy of the token in the
    // lambda.
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// The service's own "error" text made fit for the Settings tab, whole in the log; `fallback` when it gave none.
QString serviceError(const AccountResponse& response, const char* endpoint, const QString& fallback)
{
    // The fallback covers any body without a string "error", such as an HTML error page; the
    // service's text is logged in full and only its shown form is returned.
    const std::optional<QString> given = account_api::errorMessage(response.body);
    if (!given) {
        return fallback;
    }
    qCInfo(Log::account, "%s — the service answered %d: %s", endpoint, response.status, qUtf8Printable(*given));
    return shownOutsideText(*given);
}

} // namespace

AccountManager::AccountManager(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts))
{}

AccountManager::~AccountManager()
{
    // Cancels the pending countdown tick; the tick's own callback also checks its QPointer.
    m_codeWait.cancel();
}

QString AccountManager::suspendedMessage(const QString& supportEmail)
{
    return QStringLiteral("This account is suspended. Contact %1.").arg(supportEmail);
}

void AccountManager::restore()
{
    // Restoring needs a stored token, and startSignedOut skips even the keychain read.
    if (m_parts.startSignedOut || !keychainRead(sessionTokenKey())) {
        return;
    }
    const QString email = m_parts.settings.read(setting::cloudEmail);
    if (email.isEmpty()) {
        // The token stays where it is, unused.
        return;
    }
    // The stored state is shown as signed in at once. The refresh is posted, so it runs after
    // restore returns and can still sign out if the service rejects the token.
    setState(SignInState::signedIn, email);
    QPointer<AccountManager> self(this);
    m_parts.scheduler.post([self] {
        if (self) {
            self->refresh();
        }
    });
}

void AccountManager::requestCode(const QString& typedEmail, Done done)
{
    const QString email = typedEmail.trimmed().toLower();
    if (!email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.'))) {
        setLastError(QString::fromUtf8(kInvalidEmailMessage));
        // `done` still runs on input that is refused, so the caller's wait always ends.
        if (done) {
            done();
        }
        return;
    }
    // Busy is set before sending and cleared after every outcome in the callback.
    setBusy(true);
    setLastError({});
    QPointer<AccountManager> self(this);
    m_parts.transport.send(
        account_api::postJSON(QString::fromLatin1(account_api::kRequestPath), {{QStringLiteral("email"), email}}),
        [self, email, done = std::move(done)](AccountResponse response) {
            if (!self) {
                return;
            }
            if (response.transportFailed) {
                self->setLastError(QString::fromUtf8(kUnreachableMessage));
            } else if (response.status == 200) {
                self->setState(SignInState::codeRequested, email);
                self->startCodeWait();
            } else {
                self->setLastError(serviceError(response, "request", QString::fromUtf8(kSendFailedMessage)));
            }
            self->setBusy(false);
            if (done) {
                done();
            }
        });
}

void AccountManager::resendCode(Done done)
{
    // Resending works only from the code step while canResend allows it; otherwise `done` runs at
    // once. A resend that succeeds restarts the countdown through requestCode.
    if (m_state != SignInState::codeRequested || !canResend()) {
        if (done) {
            done();
        }
        return;
    }
    requestCode(m_email, std::move(done));
}

void AccountManager::cancelCodeEntry()
{
    // From any other state this only clears the error and stops the countdown.
    if (m_state == SignInState::codeRequested) {
        setState(SignInState::signedOut, {});
    }
    setLastError({});
    stopCodeWait();
}

void AccountManager::verifyCode(const QString& typedCode, Done done)
{
    if (m_state != SignInState::codeRequested) {
        if (done) {
            done();
        }
        return;
    }
    const QString code = typedCode.trimmed();
    // The email is copied now, so the email sent with the code is the one written to settings,
    // whatever m_email becomes meanwhile.
    const QString email = m_email;
    setBusy(true);
    setLastError({});
    QPointer<AccountManager> self(this);
    m_parts.transport.send(account_api::postJSON(QString::fromLatin1(account_api::kVerifyPath),
                                                 {{QStringLiteral("email"), email}, {QStringLiteral("code"), code}}),
                           [self, email, done = std::move(done)](AccountResponse response) mutable {
                               if (!self) {
                                   return;
                               }
                               // finish takes `done` by reference and is used only inside this
                               // callback, while `done` still lives; the lambda is mutable so
                               // `done` can instead be moved into refresh below.
                               const auto finish = [self, &done] {
                                   self->setBusy(false);
                                   if (done) {
                                       done();
                                   }
                               };
                               if (response.transportFailed) {
                                   self->setLastError(QString::fromUtf8(kUnreachableMessage));
                                   finish();
                                   return;
                               }
                               const std::optional<account_api::VerifyReply> reply =
                                   response.status == 200 ? account_api::readVerifyReply(response.body) : std::nullopt;
                               if (!reply) {
                                   self->setLastError(
                                       serviceError(response, "verify", QString::fromUtf8(kWrongCodeMessage)));
                                   finish();
                                   return;
                               }
                               // A sign-in whose token cannot be kept would look signed in while nothing could use it;
                               // there is no other place the token may go, so the teacher stays at the code step and is
                               // told why.
                               if (!keychainWrite(sessionTokenKey(), reply->token)) {
                                   self->setLastError(QString::fromUtf8(kKeyringWriteMessage));
                                   finish();
                                   return;
                               }
                               // The email is written only after the keychain took the token, so
                               // settings never name an account that has no token.
                               self->m_parts.settings.write(setting::cloudEmail, email);
                               self->stopCodeWait();
                               // The account from the verify answer is applied before setState, so
                               // listeners of stateChanged already see the educator flag.
                               if (reply->account) {
                                   self->applyMe(*reply->account);
                               }
                               self->setState(SignInState::signedIn, email);
                               // Busy stays on through this refresh and is cleared in its
                               // callback, which runs only while the manager still exists.
                               self->refresh([self, done = std::move(done)] {
                                   if (!self) {
                                       return;
                                   }
                                   self->setBusy(false);
                                   if (done) {
                                       done();
                                   }
                               });
                           });
}

void AccountManager::refresh(Done done)
{
    // Only a signed-in manager with a stored token asks /me; otherwise `done` runs at once.
    const std::optional<QString> token =
        m_state == SignInState::signedIn && !m_parts.startSignedOut ? keychainRead(sessionTokenKey()) : std::nullopt;
    if (!token) {
        if (done) {
            done();
        }
        return;
    }
    QPointer<AccountManager> self(this);
    m_parts.transport.send(
        account_api::me(*token), [self, sent = fingerprint(*token), done = std::move(done)](AccountResponse response) {
            if (!self) {
                return;
            }
            const auto finish = [&done] {
                if (done) {
                    done();
                }
            };
            // A status of 0 is handled like an unreachable service: the account state is left
            // alone.
            if (response.transportFailed || response.status == 0) {
                qCCritical(Log::account, "refresh — /me unreachable, account state unchanged");
                finish();
                return;
            }
            // The teacher may have signed out, or in again with another token, while this was on its way.
            const std::optional<QString> stored = keychainRead(sessionTokenKey());
            // The answer is dropped when the state changed or the keychain now holds a different
            // token, since it speaks of a session no longer current.
            if (self->m_state != SignInState::signedIn || !stored || fingerprint(*stored) != sent) {
                finish();
                return;
            }
            // 401 means the session ended and 403 a suspended account. signOut clears the token,
            // email and account id, and the error set after it tells the teacher why.
            if (response.status == 401 || response.status == 403) {
                qCCritical(Log::account, "refresh — /me returned %d, signing out locally", response.status);
                self->signOut();
                self->setLastError(response.status == 403 ? suspendedMessage(self->m_parts.supportEmail)
                                                          : QString::fromUtf8(kSessionExpiredMessage));
                finish();
                return;
            }
            // Other statuses, such as 500, or a body without an account object leave the account
            // as it was.
            if (const std::optional<account_api::AccountInfo> account = account_api::readMeReply(response.body)) {
                self->applyMe(*account);
            }
            finish();
        });
}

void AccountManager::applyMe(const account_api::AccountInfo& account)
{
    setEducator(account.educator);
    // The stored account id changes only when the answer carries one.
    if (account.id) {
        m_parts.settings.write(setting::cloudAccountId, *account.id);
    }
    qCInfo(Log::account, "refresh — educator=%s", account.educator ? "true" : "false");
}

void AccountManager::signOut()
{
    qCInfo(Log::account, "signing out");
    stopCodeWait();
    // Local only: no request is sent, and the last error is left as it was.
    keychainDelete(sessionTokenKey());
    m_parts.settings.remove(setting::cloudEmail);
    m_parts.settings.remove(setting::cloudAccountId);
    setEducator(false);
    setState(SignInState::signedOut, {});
}

void AccountManager::signOutEverywhere(Done done)
{
    setBusy(true);
    QPointer<AccountManager> self(this);
    // finish signs out on every path: with no token, after any answer, and on a transport failure.
    auto finish = [self, done = std::move(done)] {
        if (!self) {
            return;
        }
        self->signOut();
        self->setBusy(false);
        if (done) {
            done();
        }
    };
    const std::optional<QString> token = m_parts.startSignedOut ? std::nullopt : keychainRead(sessionTokenKey());
    if (!token) {
        finish();
        return;
    }
    // Whatever the service answers, and also when it cannot be reached, this computer signs out.
    m_parts.transport.send(account_api::signOutAll(*token),
                           [finish = std::move(finish)](const AccountResponse&) { finish(); });
}

void AccountManager::startCodeWait()
{
    // Cancelling first and taking a new generation leaves at most one tick chain running.
    m_codeWait.cancel();
    setResendSecondsRemaining(kResendWaitSeconds);
    // Each wait gets its own generation: after two starts with generations n and n+1, a tick of
    // wait n sees the mismatch and stops.
    const quint64 wait = ++m_codeWaitGeneration;
    codeWaitTick(wait, 0);
}

void AccountManager::codeWaitTick(quint64 wait, int ticks)
{
    QPointer<AccountManager> self(this);
    m_codeWait = m_parts.scheduler.after(kTick, [self, wait, ticks] {
        if (!self || wait != self->m_codeWaitGeneration) {
            return;
        }
        const int tick = ticks + 1;
        // The countdown stops at zero and is never set negative here.
        if (self->m_resendSecondsRemaining > 0) {
            self->setResendSecondsRemaining(self->m_resendSecondsRemaining - 1);
        }
        if (tick >= kSpamHintTick) {
            self->setShowSpamHint(true);
        }
        // Ticking goes on until the countdown is at zero and the hint is showing, whichever of the
        // two comes later.
        if (self->m_resendSecondsRemaining == 0 && self->m_showSpamHint) {
            return;
        }
        self->codeWaitTick(wait, tick);
    });
}

void AccountManager::stopCodeWait()
{
    m_codeWait.cancel();
    // The bump makes a tick already queued by the scheduler return without effect.
    ++m_codeWaitGeneration;
    setResendSecondsRemaining(0);
    setShowSpamHint(false);
}

void AccountManager::setState(SignInState state, const QString& email)
{
    // Both the state and the email are compared, so a change of email alone still signals.
    if (state == m_state && email == m_email) {
        return;
    }
    m_state = state;
    m_email = email;
    Q_EMIT stateChanged();
}

void AccountManager::setBusy(bool busy)
{
    if (busy == m_busy) {
        return;
    }
    // canResend is read before and after the change, so canResendChanged fires only when busy
    // flips it.
    const bool couldResend = canResend();
    m_busy = busy;
    Q_EMIT isBusyChanged();
    if (couldResend != canResend()) {
        Q_EMIT canResendChanged();
    }
}

void AccountManager::setLastError(const QString& error)
{
    if (error == m_lastError) {
        return;
    }
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void AccountManager::setEducator(bool educator)
{
    if (educator == m_educator) {
        return;
    }
    m_educator = educator;
    Q_EMIT educatorChanged();
}

void AccountManager::setResendSecondsRemaining(int seconds)
{
    if (seconds == m_resendSecondsRemaining) {
        return;
    }
    // As in setBusy: canResendChanged fires only when the countdown's change flips canResend, such
    // as reaching zero.
    const bool couldResend = canResend();
    m_resendSecondsRemaining = seconds;
    Q_EMIT resendSecondsRemainingChanged();
    if (couldResend != canResend()) {
        Q_EMIT canResendChanged();
    }
}

void AccountManager::setShowSpamHint(bool show)
{
    if (show == m_showSpamHint) {
        return;
    }
    m_showSpamHint = show;
    Q_EMIT showSpamHintChanged();
}

} // namespace tallyhoop
