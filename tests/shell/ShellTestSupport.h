#pragma once

#include "app/TallyhoopApp.h"
#include "cloud/InMemoryKeychain.h"
#include "model/Deck.h"
#include "support/RandomSource.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include "KeyPlace.h"
#include "TestSupport.h"

#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// A deck of `questions` four-choice questions for games started in these tests.
Deck smallDeck(int questions);

// The application with its real windows under the offscreen platform, on virtual time, with its own settings and
// library folder. A QML warning of its windows fails the test; Quit is counted instead of ending the test.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Starts the application with `uiTesting` as the run's kind; the launch steps run.
    void start(bool uiTesting = false);
    TallyhoopApp& app() { return *m_app; }

    // Lets window-system events (exposure, activation) and posted work run, then looks where the keys pressed since
    // the last settle went (a step that closes a window on purpose says so first: `keyGuard.mayLeave()`).
    void settle();
    QQuickWindow* controlPanel() const;
    QQuickWindow* gameDisplay() const;
    QWindow* focused() const;
    // Closes as the window's close button does and lets it go.
    void close(QWindow* window);
    // Writes the window's image into the screenshot folder, under this test suite's name.
    QString screenshot(QQuickWindow* window, const QString& name);

    TemporaryHome home;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    QTemporaryDir settingsFolder;
    Settings settings{settingsFolder.filePath(QStringLiteral("settings.json")), {}, QString()};
    VirtualMainScheduler scheduler;
    SeededRandomSource random{11};
    // The cloud service the application reaches; the build's unless a test points it at a fake.
    CloudEndpoint cloud = cloudEndpointFromArguments({});
    int quitRequests = 0;
    // What the application handed to the desktop's URL handler, and whether that handler finds a browser.
    QList<QUrl> openedUrls;
    bool browserOpens = true;
    QStringList qmlWarnings;
    KeyGuard keyGuard;

private:
    std::unique_ptr<TallyhoopApp> m_app;
};

} // namespace tallyhoop::test
