/*
 * Sets up the shell tests: a fixture that builds the whole application around test doubles,
 * watches its QML engine for warnings and tears it down in a fixed order, plus a helper that makes
 * decks for games. The constructor sets the style once per process and installs the in-memory
 * keychain. `start()` then builds the application from the fixture's scheduler, random source,
 * settings and cloud endpoint, with callbacks that record URLs and count quits. `settle()` runs
 * posted and deferred-delete events between steps. The destructor settles, destroys the
 * application, frees textures, removes the keychain and fails the test on any warning collected.
 */
#include "ShellTestSupport.h"

#include "QmlHarness.h"

#include "app/WindowController.h"
#include "cloud/Keychain.h"
#include "ui/ImageTextures.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML plugin so that engines can resolve the `Tallyhoop.Shell` imports
// the tests load.
Q_IMPORT_QML_PLUGIN(Tallyhoop_ShellPlugin)

namespace tallyhoop::test {

// Each question gets a fresh UUID and numbered text: `smallDeck(2)` holds "Q1" and "Q2", and zero
// or less gives an empty deck.
Deck smallDeck(int questions)
{
    Deck deck = Deck::make(QStringLiteral("Shell"), QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
    for (int i = 0; i < questions; ++i) {
        Question question;
        question.id = QUuid::createUuid();
        question.text = QStringLiteral("Q%1").arg(i + 1);
        question.choices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        question.correct = QStringLiteral("B");
        deck.questions.append(question);
    }
    return deck;
}

ShellFixture::ShellFixture()
{
    // As the harness does: the style is chosen once per process, before the first engine loads the controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    (void)styled;
    // Installed before `start()` so the application finds it, and removed only after the
    // application is destroyed.
    setKeychainBackend(keychain);
}

ShellFixture::~ShellFixture()
{
    // The test's last keys are looked at with its windows still up; taking the application down then closes them on
    // purpose.
    settle();
    keyGuard.forget();
    // The application goes first; the settle after it runs the deferred deletions its windows
    // post.
    m_app.reset();
    settle();
    // The windows are gone; the textures of the pictures they showed go with the next frame, as at the app's quit.
    releaseUnusedImageTextures();
    setKeychainBackend(nullptr);
    // Covers warnings from the whole test, teardown included, joined one per line.
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
}

void ShellFixture::start(bool uiTesting)
{
    // Each call replaces any earlier application. Sounds get no player. The URL opener records the
    // URL and returns `browserOpens`, so a test that clears it sees a desktop with no browser.
    // Quit only counts.
    m_app = std::make_unique<TallyhoopApp>(
        TallyhoopApp::Environment{.scheduler = scheduler,
                                  .random = random,
                                  .settings = settings,
                                  .uiTesting = uiTesting,
                                  .services = {.sounds = [](GameSound) { return std::unique_ptr<EffectPlayer>(); },
                                               .opener =
                                                   [this](const QUrl& url) {
                                                       openedUrls.append(url);
                                                       return browserOpens;
                                                   },
                                               .followDesktopMotion = false},
                                  .cloud = cloud,
                                  .quit = [this] { ++quitRequests; }});
    // The lambda captures the fixture, which outlives the engine because the destructor resets
    // `m_app`.
    QObject::connect(&m_app->qmlEngine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            qmlWarnings.append(warning.toString());
        }
    });
}

void ShellFixture::settle()
{
    // A fixed three passes, because running events can post more, such as deletions queued while a
    // window closes. Only then are the keys looked at.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    keyGuard.look();
}

QQuickWindow* ShellFixture::controlPanel() const
{
    // Found by title; null when no such window exists or it is not a `QQuickWindow`.
    return qobject_cast<QQuickWindow*>(WindowController::findWindow(QStringLiteral("Control Panel")));
}

QQuickWindow* ShellFixture::gameDisplay() const
{
    return qobject_cast<QQuickWindow*>(WindowController::findWindow(QStringLiteral("Game Display")));
}

QWindow* ShellFixture::focused() const
{
    return QGuiApplication::focusWindow();
}

void ShellFixture::close(QWindow* window)
{
    // In a void helper `ASSERT_NE` returns only from `close`, so the test carries on after the
    // recorded failure.
    ASSERT_NE(window, nullptr);
    window->close();
    settle();
}

QString ShellFixture::screenshot(QQuickWindow* window, const QString& name)
{
    // Settles first so the last changes are drawn before grabbing.
    settle();
    const QImage image = window->grabWindow();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString folder = QmlHarness::screenshotFolder() + u'/' + QString::fromUtf8(info->test_suite_name());
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    // A null grab, a folder that cannot be made or a failed save adds a non-fatal failure and
    // returns an empty path, which callers check. For example, suite `ShellViewsTest` with name
    // "control-panel" writes `<screenshot folder>/ShellViewsTest/control-panel.png`.
    if (image.isNull() || !QDir().mkpath(folder) || !image.save(path)) {
        ADD_FAILURE() << "cannot write the screenshot " << path.toStdString();
        return {};
    }
    return path;
}

} // namespace tallyhoop::test
