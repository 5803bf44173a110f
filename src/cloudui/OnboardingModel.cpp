/*
 * Steps through the onboarding pages by index and then a final sign-in step, and turns the current
 * position and the account's sign-in state into the texts and flags the tour's view shows. Page
 * data comes from onboardingPages(), and an index equal to its size means the sign-in step.
 * Entering that step builds a fresh sign-in form bound to the current account, and later account
 * changes are passed on to it. Account state changes and index moves both emit changed, so the
 * step's texts and the handling of Return stay current.
 */
#include "cloudui/OnboardingModel.h"

namespace tallyhoop {

OnboardingModel::OnboardingModel(QObject* parent) : QObject(parent)
{}

void OnboardingModel::setAccount(AccountManager* account)
{
    if (account == m_account) {
        return;
    }
    disconnect(m_accountConnection);
    m_account = account;
    if (account) {
        // Every account state change re-evaluates the step's badge, texts and forwardTakesReturn.
        m_accountConnection = connect(account, &AccountManager::stateChanged, this, &OnboardingModel::changed);
    }
    // Keeps an existing sign-in form bound to the same account as the tour.
    if (m_signInStep) {
        m_signInStep->setAccount(account);
    }
    Q_EMIT accountChanged();
    Q_EMIT changed();
}

void OnboardingModel::setMotion(AppMotionPreference* motion)
{
    if (motion == m_motion) {
        return;
    }
    disconnect(m_motionConnection);
    m_motion = motion;
    if (motion) {
        m_motionConnection =
            connect(motion, &AppMotionPreference::reduceMotionChanged, this, &OnboardingModel::motionChanged);
    }
    Q_EMIT motionChanged();
}

AccountManager::SignInState OnboardingModel::state() const
{
    // With no account the tour behaves as signed out.
    return m_account ? m_account->state() : AccountManager::SignInState::signedOut;
}

bool OnboardingModel::signedIn() const
{
    return state() == AccountManager::SignInState::signedIn;
}

const OnboardingPage* OnboardingModel::page() const
{
    // The index never exceeds pageCount, so at() is in range whenever this is not the sign-in
    // step.
    return onSignInPage() ? nullptr : &onboardingPages().at(m_index);
}

QString OnboardingModel::dotsLabel() const
{
    // With four pages, the sign-in step at index 4 reads "Page 5 of 5", because the step has a dot
    // of its own.
    return QStringLiteral("Page %1 of %2").arg(m_index + 1).arg(dotCount());
}

QString OnboardingModel::pageKey() const
{
    // Each page's id gives it a distinct key; the sign-in step uses a fixed key instead.
    return page() ? page()->id.toString(QUuid::WithoutBraces) : QStringLiteral("cta");
}

QString OnboardingModel::pageSymbol() const
{
    return page() ? page()->symbol : QString();
}

QString OnboardingModel::pageImage() const
{
    if (!page() || page()->image.isEmpty()) {
        return {};
    }
    // The page's image name is turned into a resource address; for example, "welcome" becomes
    // ".../onboarding/welcome.png".
    return QStringLiteral("qrc:/tallyhoop/onboarding/%1.png").arg(page()->image);
}

QString OnboardingModel::pageTitle() const
{
    return page() ? page()->title : QString();
}

QString OnboardingModel::pageBody() const
{
    return page() ? page()->body : QString();
}

QString OnboardingModel::pageAccessibleName() const
{
    return page() ? page()->title + QStringLiteral(". ") + page()->body : QString();
}

QString OnboardingModel::forwardTitle() const
{
    return onSignInPage() ? QStringLiteral("Start Using Tallyhoop") : QStringLiteral("Continue");
}

QString OnboardingModel::stepBadge() const
{
    switch (state()) {
    case AccountManager::SignInState::codeRequested:
        return QStringLiteral("envelope.fill");
    case AccountManager::SignInState::signedIn:
        return QStringLiteral("checkmark.seal.fill");
    case AccountManager::SignInState::signedOut:
        break;
    }
    return QStringLiteral("graduationcap.fill");
}

QString OnboardingModel::stepTitle() const
{
    switch (state()) {
    case AccountManager::SignInState::codeRequested:
        return QStringLiteral("Check your email");
    case AccountManager::SignInState::signedIn:
        return QStringLiteral("You're all set \U0001F389");
    case AccountManager::SignInState::signedOut:
        break;
    }
    return QStringLiteral("Take it anywhere");
}

QString OnboardingModel::stepSubtitle() const
{
    switch (state()) {
    case AccountManager::SignInState::codeRequested:
        // The address the account holds, which may have been asked for in the settings before the tour opened.
        return QStringLiteral("We emailed a 6-digit code to %1. Enter it below to finish signing in.")
            .arg(m_account->email());
    case AccountManager::SignInState::signedIn:
        return QStringLiteral("Students can now join your games from anywhere through Tallyhoop Cloud.");
    case AccountManager::SignInState::signedOut:
        break;
    }
    return QStringLiteral("Everything you just saw works without an account. Sign in to let students join from "
                          "anywhere through Tallyhoop Cloud.");
}

void OnboardingModel::moveTo(int index)
{
    // pageCount itself is allowed because it is the sign-in step; moving to the current index does
    // nothing and emits nothing.
    if (index < 0 || index > pageCount() || index == m_index) {
        return;
    }
    m_index = index;
    // Each entry into the step builds a new form with empty fields; the previous one stays
    // parented to the tour rather than being deleted.
    if (onSignInPage()) {
        // A step left earlier may still be sliding out, and its requests run on; it is dropped with the tour.
        auto* step = new SignInFormModel(this);
        step->setSendsEmptyEmail(false);
        step->setCodeHint(QLatin1String(kCodeHint));
        step->setAccount(m_account);
        m_signInStep = step;
        Q_EMIT signInStepChanged();
    }
    Q_EMIT indexChanged();
    Q_EMIT changed();
}

void OnboardingModel::back()
{
    moveTo(m_index - 1);
}

void OnboardingModel::forward()
{
    // On the sign-in step the forward button ends the tour instead of moving on.
    if (onSignInPage()) {
        Q_EMIT finished();
    } else {
        moveTo(m_index + 1);
    }
}

void OnboardingModel::skip()
{
    Q_EMIT finished();
}

void OnboardingModel::pressReturn()
{
    // On the sign-in step while not signed in, Return goes to the form's default button instead,
    // and does nothing if no form has been built.
    if (forwardTakesReturn()) {
        forward();
    } else if (m_signInStep) {
        m_signInStep->pressDefault();
    }
}

} // namespace tallyhoop
