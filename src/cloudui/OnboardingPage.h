#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace tallyhoop {

// One information page of the first-run tour. A page with artwork shows the picture; one without shows its symbol.
struct OnboardingPage
{
    // Made when the list is built: the page view's identity, so that every move builds the next page's view anew.
    QUuid id;
    QString symbol;
    // The artwork's name among the tour's pictures; empty: none.
    QString image;
    QString title;
    QString body;
};

// The tour's four information pages, in order, built once per run.
const QList<OnboardingPage>& onboardingPages();

} // namespace tallyhoop
