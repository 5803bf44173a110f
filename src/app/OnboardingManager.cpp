/*
 * Shows the first-run tour until the settings record a finished version; finish writes
 * kTourVersion and hides the tour.
 */
#include "app/OnboardingManager.h"

#include "support/Settings.h"

namespace tallyhoop {

OnboardingManager::OnboardingManager(Settings& settings, bool uiTesting, QObject* parent)
    : QObject(parent), m_settings(settings), m_uiTesting(uiTesting)
{}

void OnboardingManager::setPresented(bool presented)
{
    // Setting the value it already has emits nothing.
    if (presented == m_isPresented) {
        return;
    }
    m_isPresented = presented;
    Q_EMIT isPresentedChanged();
}

void OnboardingManager::presentIfNeeded()
{
    // Any stored version above zero counts as finished, so raising kTourVersion alone does not
    // bring the tour back.
    if (m_uiTesting || m_settings.read(setting::onboardingCompletedVersion) > 0) {
        return;
    }
    setPresented(true);
}

void OnboardingManager::finish()
{
    m_settings.write(setting::onboardingCompletedVersion, kTourVersion);
    setPresented(false);
}

} // namespace tallyhoop
