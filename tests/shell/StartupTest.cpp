#include "KeyboardSteps.h"
#include "ShellTestSupport.h"

#include "app/OnboardingManager.h"
#include "app/ViewRoots.h"
#include "support/SettingKeys.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <cmath>

namespace tallyhoop::test {
namespace {

// The whole application with the real roots of its windows, started as a teacher starts it: on the first day with the
// tour presented over the Control Panel, and on any later day without it. It comes up without a QML warning; the
// fixture fails the test on any.
class StartupTest : public ShellFixture
{
protected:
    // Launches and waits until the Control Panel shows its toolbar and, when `tour`, the tour's sheet is open.
    void launch(bool tour)
    {
        start();
        installViewRoots(app(), scheduler);
        app().launch();
        ASSERT_TRUE(waitUntil([&] {
            scheduler.runPending();
            settle();
            return toolbarShown() && tourOpen() == tour;
        }));
        settle();
    }
    // The window's items, popups' items among them (they sit in its overlay).
    QList<QQuickItem*> items() const
    {
        QQuickWindow* window = controlPanel();
        QList<QQuickItem*> found;
        if (window) {
            found.append(window->contentItem());
        }
        for (qsizetype i = 0; i < found.size(); ++i) {
            found.append(found[i]->childItems());
        }
        return found;
    }
    // The shown item of that name, or null.
    QQuickItem* named(const char* name) const
    {
        for (QQuickItem* item : items()) {
            if (item->objectName() == QLatin1String(name) && item->isVisible()) {
                return item;
            }
        }
        return nullptr;
    }
    bool toolbarShown() const { return named("controlToolbar") != nullptr; }
    // The item of the tour's sheet while the sheet is open (popups' items sit in the window's overlay), or null.
    QQuickItem* tourItem() const
    {
        for (QQuickItem* item : items()) {
            const QObject* popup = item->parent();
            if (item->inherits("QQuickPopupItem") && popup && popup->objectName() == QStringLiteral("tourSheet") &&
                popup->property("opened").toBool()) {
                return item;
            }
        }
        return nullptr;
    }
    bool tourOpen() const { return tourItem() != nullptr; }
    static QRectF sceneRect(const QQuickItem* item)
    {
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
};

TEST_F(StartupTest, TheFirstStartPresentsTheTourCentredBelowTheToolbar)
{
    launch(true);
    EXPECT_TRUE(app().onboarding().isPresented());
    QRectF area;
    QRectF sheet;
    const bool centred = waitUntil([&] {
        settle();
        area = sceneRect(named("screenArea"));
        sheet = sceneRect(tourItem());
        return !area.isEmpty() && !sheet.isEmpty() && std::abs(sheet.center().x() - area.center().x()) <= 1.0 &&
               std::abs(sheet.center().y() - area.center().y()) <= 1.0;
    });
    EXPECT_TRUE(centred) << "the sheet at " << sheet.y() << " tall " << sheet.height() << ", the area at " << area.y()
                         << " tall " << area.height();
    EXPECT_EQ(sheet.height(), tourItem()->implicitHeight()) << "the sheet has the height its content asks for";
    screenshot(controlPanel(), QStringLiteral("first-start-tour"));
}

// Over the Control Panel the tour's sheet opens with the keys on "Continue", its ring showing (the sheet held them,
// on no control), and Space goes on to the next page.
TEST_F(StartupTest, TheTourOpensWithTheKeysOnContinue)
{
    launch(true);
    QQuickWindow* window = controlPanel();
    QQuickItem* forward = named("onboarding.continue");
    ASSERT_NE(forward, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return QGuiApplication::focusWindow() == window && window->activeFocusItem() == forward;
    })) << "the keys are on "
        << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : "nothing");
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(forward));
    screenshot(window, QStringLiteral("first-start-tour-keys"));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] {
        settle();
        const QQuickItem* dots = named("onboarding.dots");
        return dots && dots->property("label").toString() == QStringLiteral("Page 2 of 5");
    }));
}

TEST_F(StartupTest, ALaterStartShowsTheControlPanelAlone)
{
    settings.write(setting::onboardingCompletedVersion, OnboardingManager::kTourVersion);
    launch(false);
    EXPECT_FALSE(app().onboarding().isPresented());
}

} // namespace
} // namespace tallyhoop::test
