/*
 * Switches the screens of Qt's offscreen platform while a test runs by handing the platform a JSON
 * configuration through its native interface. `set` decides the order of steps: each screen whose
 * name is new is added on its own, and then the complete list is applied, which removes the
 * screens left out and moves the ones that stay. `m_current` holds the last list applied, so the
 * next `set` can tell which names are already present. Destruction puts back the single unnamed
 * 800 × 800 screen.
 */
#include "OffscreenScreens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <qpa/qplatformnativeinterface.h>

namespace tallyhoop::test {
namespace {

// The offscreen platform's entry point for a new configuration: the JSON object and its native interface.
using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);

// Looks the hook up again on every call; the result is null when there is no native interface or
// the platform does not export the resource.
SetConfiguration setConfiguration()
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"))
                  : nullptr;
}

// The platform's own screen at start: an unnamed 800 × 800 screen.
const QList<OffscreenScreens::Screen> kStartScreens{{QString(), QRect(0, 0, 800, 800)}};

} // namespace

OffscreenScreens::OffscreenScreens() : m_current(kStartScreens)
{}

OffscreenScreens::~OffscreenScreens()
{
    if (available()) {
        set(kStartScreens);
    }
}

// Both checks are needed: another platform could export a resource with the same name but expect
// different arguments.
bool OffscreenScreens::available() const
{
    return QGuiApplication::platformName() == QLatin1String("offscreen") && setConfiguration() != nullptr;
}

// Screens are matched by name only. Starting from the unnamed start screen, `set({{"", 1440×900},
// {"HDMI-1", …}})` treats the unnamed screen as known, so HDMI-1 is appended and applied first;
// the final apply then resizes the unnamed screen to 1440 × 900.
void OffscreenScreens::set(const QList<Screen>& screens)
{
    const auto known = [this](const Screen& screen) {
        return std::any_of(m_current.begin(), m_current.end(),
                           [&screen](const Screen& current) { return current.name == screen.name; });
    };
    for (const Screen& screen : screens) {
        if (!known(screen)) {
            m_current.append(screen);
            apply(m_current);
        }
    }
    // The given list replaces the accumulated one, so names left out disappear and Qt's order
    // follows the caller's.
    m_current = screens;
    apply(m_current);
}

void OffscreenScreens::apply(const QList<Screen>& screens)
{
    QJsonArray list;
    for (const Screen& screen : screens) {
        list.append(QJsonObject{{QStringLiteral("name"), screen.name},
                                {QStringLiteral("x"), screen.geometry.x()},
                                {QStringLiteral("y"), screen.geometry.y()},
                                {QStringLiteral("width"), screen.geometry.width()},
                                {QStringLiteral("height"), screen.geometry.height()}});
    }
    setConfiguration()(QJsonObject{{QStringLiteral("screens"), list}}, QGuiApplication::platformNativeInterface());
    // Handles the events the platform posted, so the QScreen signals have arrived before `set`
    // returns.
    QCoreApplication::processEvents();
}

} // namespace tallyhoop::test
