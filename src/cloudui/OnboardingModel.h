#pragma once

#include "app/AppMotionPreference.h"
#include "cloud/AccountManager.h"
#include "cloudui/OnboardingPage.h"
#include "cloudui/SignInFormModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The first-run tour: four information pages, then the sign-in step. It knows nothing of when it is shown or what
// finishing means: "Skip", Escape and "Start Using Tallyhoop" each announce `finished()`, and whoever shows the tour
// decides the rest. Return continues on the information pages; on the sign-in step it finishes only while signed in
// and otherwise belongs to the step. Main thread only.
class OnboardingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tallyhoop::AccountManager* account READ account WRITE setAccount NOTIFY accountChanged)
    // The application's reduce-motion value; none: motion allowed.
    Q_PROPERTY(tallyhoop::AppMotionPreference* motion READ motion WRITE setMotion NOTIFY motionChanged)
    // Whether the sign-in step's badge and form move when the account's state changes, or change at once.
    Q_PROPERTY(bool animates READ animates NOTIFY motionChanged)
    // 0 to 3: the information pages; 4 (the number of pages): the sign-in step.
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(int dotCount READ dotCount CONSTANT)
    Q_PROPERTY(QString dotsLabel READ dotsLabel NOTIFY indexChanged)
    Q_PROPERTY(bool onSignInPage READ onSignInPage NOTIFY indexChanged)
    // Changes with every move: the page's view is built anew for each.
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY indexChanged)
    Q_PROPERTY(QString pageSymbol READ pageSymbol NOTIFY indexChanged)
    // A picture's address, empty when the page has none.
    Q_PROPERTY(QString pageImage READ pageImage NOTIFY indexChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY indexChanged)
    Q_PROPERTY(QString pageBody READ pageBody NOTIFY indexChanged)
    Q_PROPERTY(QString pageAccessibleName READ pageAccessibleName NOTIFY indexChanged)
    // "Back" keeps its place on the first page but is neither seen nor usable there.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY indexChanged)
    Q_PROPERTY(QString forwardTitle READ forwardTitle NOTIFY indexChanged)
    Q_PROPERTY(bool forwardProminent READ forwardProminent NOTIFY indexChanged)
    // Whether Return presses the forward button now, so it is drawn as the default one.
    Q_PROPERTY(bool forwardTakesReturn READ forwardTakesReturn NOTIFY changed)
    // The sign-in step's form, made anew (with empty fields) each time the step is entered; null before.
    Q_PROPERTY(tallyhoop::SignInFormModel* signInStep READ signInStep NOTIFY signInStepChanged)
    Q_PROPERTY(QString stepBadge READ stepBadge NOTIFY changed)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
    Q_PROPERTY(QString stepSubtitle READ stepSubtitle NOTIFY changed)
    Q_PROPERTY(QString skipHelp READ skipHelp CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)

public:
    static constexpr char kCodeHint[] = "Check your inbox (and spam). The code expires in 60 minutes.";

    explicit OnboardingModel(QObject* parent = nullptr);

    AccountManager* account() const { return m_account; }
    void setAccount(AccountManager* account);
    AppMotionPreference* motion() const { return m_motion; }
    void setMotion(AppMotionPreference* motion);
    bool animates() const { return !m_motion || !m_motion->reduceMotion(); }

    int index() const { return m_index; }
    int pageCount() const { return int(onboardingPages().size()); }
    int dotCount() const { return pageCount() + 1; }
    QString dotsLabel() const;
    bool onSignInPage() const { return m_index == pageCount(); }
    QString pageKey() const;
    QString pageSymbol() const;
    QString pageImage() const;
    QString pageTitle() const;
    QString pageBody() const;
    QString pageAccessibleName() const;
    bool canGoBack() const { return m_index > 0; }
    QString forwardTitle() const;
    bool forwardProminent() const { return !onSignInPage(); }
    bool forwardTakesReturn() const { return !onSignInPage() || signedIn(); }
    SignInFormModel* signInStep() const { return m_signInStep; }
    QString stepBadge() const;
    QString stepTitle() const;
    QString stepSubtitle() const;
    static QString skipHelp() { return QStringLiteral("Close the welcome and go straight to Tallyhoop"); }
    static QString emailPlaceholder() { return QStringLiteral("you@yourschool.org"); }

    Q_INVOKABLE void back();
    // "Continue", or "Start Using Tallyhoop" on the sign-in step.
    Q_INVOKABLE void forward();
    // "Skip" and Escape, on every page.
    Q_INVOKABLE void skip();
    // Return with no text field taking it: the forward button while it takes Return, else the step's own button.
    Q_INVOKABLE void pressReturn();

Q_SIGNALS:
    void accountChanged();
    void motionChanged();
    void indexChanged();
    void signInStepChanged();
    void changed();
    void finished();

private:
    bool signedIn() const;
    AccountManager::SignInState state() const;
    const OnboardingPage* page() const;
    void moveTo(int index);

    QPointer<AccountManager> m_account;
    QMetaObject::Connection m_accountConnection;
    QPointer<AppMotionPreference> m_motion;
    QMetaObject::Connection m_motionConnection;
    int m_index = 0;
    QPointer<SignInFormModel> m_signInStep;
};

} // namespace tallyhoop
