/*
 * Drives the single-instance guard end to end by starting its host program as separate processes
 * on one socket inside a temporary folder and reading the JSON lines each one prints. A Launch
 * owns one QProcess and kills it on destruction if it is still running, so a failed assertion
 * leaves no process behind. nextLine and finished each wait at most 20 seconds. The fixture's
 * first() starts a launch and expects it to become the running instance. Later launches are then
 * judged from the outside: by their exit code and by the command line the running one prints for
 * them.
 */
#include "app/InstanceGuard.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace tallyhoop {
namespace {

using namespace std::chrono_literals;

// One run of the guard's host program: a separate process, as a second launch of the application is.
class Launch
{
public:
    // The socket path goes first because the host program removes it with takeAt(1); the remaining
    // arguments are the launch's own, and relative ones are resolved against workingDirectory.
    Launch(const QString& socket, const QStringList& arguments, const QString& workingDirectory)
    {
        m_process.setProgram(QStringLiteral(INSTANCE_GUARD_HOST));
        m_process.setArguments(QStringList{socket} + arguments);
        m_process.setWorkingDirectory(workingDirectory);
        // Separate channels keep anything written to standard error out of the lines nextLine
        // reads from standard output.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
    }
    ~Launch()
    {
        // Only a process still running is killed, and waiting afterwards reaps it before m_process
        // is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The next JSON line it reports; an empty object when none comes.
    QJsonObject nextLine()
    {
        // Stops waiting once a whole line is buffered or the process has ended. Lines a process
        // printed before exiting stay readable, so the check below decides. Returns an empty
        // object on timeout or when the process ended without another line.
        test::waitUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 20s);
        if (!m_process.canReadLine()) {
            return {};
        }
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }
    bool finished()
    {
        // True only if the process ended within 20 seconds; exitCode means something only after
        // that.
        return test::waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, 20s);
    }
    int exitCode() const { return m_process.exitCode(); }
    // SIGKILL ends the host without any cleanup, which leaves its socket file on disk; the
    // takeover test below depends on that.
    void killHard() { ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL); }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// A missing or non-array "files" member gives an empty list, and a non-string entry becomes an
// empty string.
QStringList filesOf(const QJsonObject& line)
{
    QStringList files;
    for (const QJsonValue& value : line.value(QStringLiteral("files")).toArray()) {
        files.append(value.toString());
    }
    return files;
}

class InstanceGuardTest : public ::testing::Test
{
protected:
    QString event(const QJsonObject& line) const { return line.value(QStringLiteral("event")).toString(); }

    // The launch is returned even when the "first" expectation fails, so the test goes on and
    // reports its own failures too.
    std::unique_ptr<Launch> first(const QStringList& arguments = {})
    {
        auto launch = std::make_unique<Launch>(socket, arguments, folder.path());
        const QJsonObject line = launch->nextLine();
        EXPECT_EQ(event(line), QStringLiteral("first"));
        return launch;
    }

    QTemporaryDir folder;
    // Declared after folder, so it is initialised after it; each test therefore gets its own
    // socket inside its own temporary folder.
    QString socket = folder.filePath(QStringLiteral("instance"));
};

TEST_F(InstanceGuardTest, ALaterLaunchForwardsItsFilesInOrderAsAbsolutePaths)
{
    auto running = first({QStringLiteral("own.csv")});
    QDir(folder.path()).mkpath(QStringLiteral("sub"));

    // Relative paths are resolved against the later launch's working directory, not the running
    // instance's. b.pdf becomes <folder>/sub/b.pdf, and ../x.md becomes <folder>/sub/../x.md,
    // which cleans to <folder>/x.md.
    Launch later(socket, {QStringLiteral("b.pdf"), QStringLiteral("/abs/a.csv"), QStringLiteral("../x.md")},
                 folder.filePath(QStringLiteral("sub")));

    // A launch that forwards exits with 0 after printing "forwarded"; its own line is not needed
    // here.
    ASSERT_TRUE(later.finished());
    EXPECT_EQ(later.exitCode(), 0);
    const QJsonObject forwarded = running->nextLine();
    EXPECT_EQ(forwarded.value(QStringLiteral("kind")).toString(), QStringLiteral("open"));
    EXPECT_EQ(filesOf(forwarded),
              (QStringList{folder.filePath(QStringLiteral("sub/b.pdf")), QStringLiteral("/abs/a.csv"),
                           QDir::cleanPath(folder.filePath(QStringLiteral("x.md")))}));
}

TEST_F(InstanceGuardTest, ALaterLaunchWithoutFilesAsksToReopen)
{
    auto running = first();
    // A settings option and its value are not files, so nothing is left to open and the forwarded
    // kind is reopen.
    Launch later(socket, {QStringLiteral("-display.theme"), QStringLiteral("Light")}, folder.path());
    ASSERT_TRUE(later.finished());
    EXPECT_EQ(later.exitCode(), 0);
    const QJsonObject forwarded = running->nextLine();
    EXPECT_EQ(forwarded.value(QStringLiteral("kind")).toString(), QStringLiteral("reopen"));
    EXPECT_TRUE(filesOf(forwarded).isEmpty());
}

TEST_F(InstanceGuardTest, TheQuitActionEndsTheRunningInstance)
{
    auto running = first();
    Launch quit(socket, {QStringLiteral("--quit")}, folder.path());
    ASSERT_TRUE(quit.finished());
    EXPECT_EQ(quit.exitCode(), 0);
    EXPECT_EQ(running->nextLine().value(QStringLiteral("kind")).toString(), QStringLiteral("quit"));
    // The running instance's handler leaves the event loop on quit, so the process ends with exit
    // code 0.
    ASSERT_TRUE(running->finished());
    EXPECT_EQ(running->exitCode(), 0);
}

// A killed instance leaves its socket file behind; nobody answers it.
TEST_F(InstanceGuardTest, ASocketLeftByAKilledInstanceIsTakenOver)
{
    auto running = first();
    running->killHard();
    ASSERT_TRUE(running->finished());
    ASSERT_TRUE(QFileInfo::exists(socket));

    // The new launch must become the running instance despite the leftover file, and must then
    // receive forwarded files itself.
    auto next = first({QStringLiteral("a.csv")});
    Launch later(socket, {QStringLiteral("b.csv")}, folder.path());
    ASSERT_TRUE(later.finished());
    EXPECT_EQ(filesOf(next->nextLine()), QStringList{folder.filePath(QStringLiteral("b.csv"))});
}

TEST_F(InstanceGuardTest, OfTwoSimultaneousLaunchesOneListensAndNoFileIsLost)
{
    // Both start before either has reported anything, so both race to claim the same socket.
    Launch one(socket, {QStringLiteral("one.csv")}, folder.path());
    Launch two(socket, {QStringLiteral("two.csv")}, folder.path());
    const QJsonObject first = one.nextLine();
    const QJsonObject second = two.nextLine();

    const bool oneListens = event(first) == QStringLiteral("first");
    // ASSERT_NE on the two booleans requires exactly one of them to be true.
    ASSERT_NE(oneListens, event(second) == QStringLiteral("first")) << "exactly one listens";
    Launch& listener = oneListens ? one : two;
    const QString forwardedFile = folder.filePath(oneListens ? QStringLiteral("two.csv") : QStringLiteral("one.csv"));
    EXPECT_EQ(event(oneListens ? second : first), QStringLiteral("forwarded"));
    // The launch that lost the race must have forwarded its file, not dropped it.
    EXPECT_EQ(filesOf(listener.nextLine()), QStringList{forwardedFile});
}

// Any process of the user can connect: what is not one bounded, well-formed message is dropped, and the instance
// goes on answering.
TEST_F(InstanceGuardTest, OversizedOrMalformedMessagesAreDropped)
{
    auto running = first();
    // Talks to the socket directly, without the guard's client side, so arbitrary bytes can be
    // sent.
    const auto send = [this](const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(socket);
        EXPECT_TRUE(client.waitForConnected(5000));
        client.write(bytes);
        client.waitForBytesWritten(5000);
        // The instance closes the connection without an acknowledgement.
        EXPECT_TRUE(test::waitUntil([&client] { return client.state() == QLocalSocket::UnconnectedState; }, 20s));
        EXPECT_EQ(client.readAll(), QByteArray());
    };
    // The 4-byte big-endian prefix announces 10 * 1024 * 1024 bytes, but only 1024 follow. The
    // connection must still close within the wait, so the instance does not wait for the announced
    // size to arrive.
    QByteArray oversized(4, '\0');
    qToBigEndian<quint32>(10 * 1024 * 1024, oversized.data());
    send(oversized + QByteArray(1024, 'x'));
    const QByteArray junk = "[\"run\",\"/bin/sh\"]";
    // Correctly framed this time, so only the body's content, an unknown command, is wrong.
    QByteArray malformed(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(junk.size()), malformed.data());
    send(malformed + junk);

    // A real launch forwarded after both drops shows that the server kept listening.
    Launch later(socket, {QStringLiteral("ok.csv")}, folder.path());
    ASSERT_TRUE(later.finished());
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(filesOf(running->nextLine()), QStringList{folder.filePath(QStringLiteral("ok.csv"))});
}

} // namespace
} // namespace tallyhoop
