#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace tallyhoop::test {

// The screens of the offscreen platform, set while the test runs: screens are added, removed and moved with real
// QScreen signals, as when a projector is plugged in. New screens are added one at a time in the order given, before
// the screens left out are removed, so there is always a screen and Qt's list keeps the given order; the first
// screen is the primary one once the others are gone. Going away puts back the platform's own unnamed screen.
class OffscreenScreens
{
public:
    struct Screen
    {
        QString name;
        QRect geometry;
    };

    OffscreenScreens();
    ~OffscreenScreens();
    OffscreenScreens(const OffscreenScreens&) = delete;
    OffscreenScreens& operator=(const OffscreenScreens&) = delete;

    // False when the platform offers no run-time configuration (then the test cannot run).
    bool available() const;
    void set(const QList<Screen>& screens);

private:
    void apply(const QList<Screen>& screens);

    QList<Screen> m_current;
};

} // namespace tallyhoop::test
