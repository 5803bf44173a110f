#pragma once

#include <QObject>

namespace tallyhoop {

class Settings;

// Decides whether the first-run tour is due and carries the one flag that shows it over the Control Panel. The
// Control Panel asks each time it is shown; finishing the tour marks it done in the settings. Main thread only.
class OnboardingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)

public:
    // The version finishing the tour stores.
    static constexpr qint64 kTourVersion = 1;

    // `uiTesting`: a UI-testing run, in which the tour never presents itself.
    OnboardingManager(Settings& settings, bool uiTesting, QObject* parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    // The Help menu shows the tour with no other test; the Control Panel hides it when it ends.
    void setPresented(bool presented);

    // Presents the tour unless this is a UI-testing run or the teacher already finished it.
    Q_INVOKABLE void presentIfNeeded();
    // The tour's finish action: marks it done and hides it. A tour that goes away otherwise stays unfinished.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void isPresentedChanged();

private:
    Settings& m_settings;
    bool m_uiTesting;
    bool m_isPresented = false;
};

} // namespace tallyhoop
