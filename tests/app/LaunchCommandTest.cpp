/*
 * Checks LaunchCommand on its own. fromArguments turns a command line into a kind and absolute
 * file paths, and encode and decode frame and read back the message carried over the guard's
 * socket. The argument cases run as one parameterised test, named after each case's name. The
 * message tests build bodies by hand at and just past kMaxMessageBytes, kMaxFiles and
 * kMaxPathBytes, so they hold whatever values those limits have.
 */
#include "app/LaunchCommand.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using Kind = LaunchCommand::Kind;

// One command line and what it must read as; name gives the test instance its name and appears in
// failure output.
struct ArgumentsCase
{
    const char* name;
    QStringList arguments; // after the program
    Kind kind;
    QStringList files;
};

// Makes gtest print only the case's name for a failing parameter instead of its raw bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out)
{
    *out << c.name;
}

class LaunchArgumentsCases : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(LaunchArgumentsCases, ReadsTheFilesAndTheCommand)
{
    const ArgumentsCase& c = GetParam();
    // The program name is prepended because fromArguments takes the whole list, program included,
    // as the host does with QCoreApplication::arguments; relative files resolve against /work.
    const LaunchCommand command =
        LaunchCommand::fromArguments(QStringList{QStringLiteral("tallyhoop")} + c.arguments, QStringLiteral("/work"));
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.files, c.files);
}

// Worked example: ../up/c.md from /work resolves and cleans to /up/c.md. A file URL is
// percent-decoded to a local path, and --quit anywhere makes the kind quit and drops the files.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LaunchArgumentsCases,
    ::testing::Values(ArgumentsCase{"Nothing", {}, Kind::reopen, {}},
                      ArgumentsCase{"RelativeAndAbsoluteInOrder",
                                    {"b.csv", "/tmp/a.pdf", "../up/c.md"},
                                    Kind::open,
                                    {"/work/b.csv", "/tmp/a.pdf", "/up/c.md"}},
                      // A settings option takes the next argument as its value; it is not a file.
                      ArgumentsCase{"SettingsPairsAreNotFiles",
                                    {"-display.theme", "Light", "quiz.csv"},
                                    Kind::open,
                                    {"/work/quiz.csv"}},
                      // A valueless flag must not swallow the file after it.
                      ArgumentsCase{"AFlagTakesNoValue",
                                    {"-TallyhoopUITesting", "quiz.csv", "-TallyhoopStartSignedOut", "b.txt"},
                                    Kind::open,
                                    {"/work/quiz.csv", "/work/b.txt"}},
                      ArgumentsCase{"AfterTheEndOfOptionsEverythingIsAFile",
                                    {"--", "-odd name.csv", "--quit"},
                                    Kind::open,
                                    {"/work/-odd name.csv", "/work/--quit"}},
                      ArgumentsCase{"FileUrls", {"file:///home/t/My%20Quiz.csv"}, Kind::open, {"/home/t/My Quiz.csv"}},
                      ArgumentsCase{"Quit", {"--quit"}, Kind::quit, {}},
                      ArgumentsCase{"QuitWinsOverFiles", {"a.csv", "--quit"}, Kind::quit, {}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// Strips the 4-byte length prefix, because decode takes only the body.
QByteArray bodyOf(const QByteArray& message)
{
    return message.mid(4);
}

TEST(LaunchCommandTest, AMessageCarriesItsLengthAndReadsBackTheSame)
{
    const LaunchCommand commands[] = {
        {Kind::open, {QStringLiteral("/a/quiz.csv"), QStringLiteral("/b/ünïcode \"q\".pdf")}},
        {Kind::reopen, {}},
        {Kind::quit, {}},
    };
    for (const LaunchCommand& command : commands) {
        const QByteArray message = command.encode();
        ASSERT_GE(message.size(), 4);
        // The prefix is the big-endian count of the bytes after it, so a body of n bytes gives a
        // message of n + 4.
        EXPECT_EQ(qFromBigEndian<quint32>(message.constData()), static_cast<quint32>(message.size() - 4));
        EXPECT_EQ(LaunchCommand::decode(bodyOf(message)), command);
    }
}

// The socket takes messages from any process of the user: only a bounded, well-formed command gets through.
TEST(LaunchCommandTest, DropsEveryMessageThatIsNotAWellFormedCommand)
{
    // kMaxMessageBytes bytes of 'a' plus the JSON around them puts the body past the limit,
    // whatever the limit's value.
    const QByteArray tooLong = "[\"open\",\"/" + QByteArray(LaunchCommand::kMaxMessageBytes, 'a') + "\"]";
    QByteArray tooMany = "[\"open\"";
    // The loop runs kMaxFiles + 1 times, one path more than decode accepts.
    for (qsizetype i = 0; i <= LaunchCommand::kMaxFiles; ++i) {
        tooMany += ",\"/f\"";
    }
    tooMany += "]";
    const QByteArray cases[] = {
        "",                                                                      // nothing
        "not json",                                                              // not JSON at all
        "{\"open\":[\"/a\"]}",                                                   // an object, not the array
        "[]",                                                                    // no command
        "[\"run\",\"/bin/sh\"]",                                                 // an unknown command
        "[\"open\"]",                                                            // open without a file
        "[\"open\",\"relative.csv\"]",                                           // a path that is not absolute
        "[\"open\",\"/a\",7]",                                                   // a path that is not text
        "[\"reopen\",\"/a\"]",                                                   // reopen with files
        "[\"open\",\"/a\\u0000b\"]",                                             // NUL inside a path
        "[\"open\",\"/a\"] trailing",                                            // bytes after the message
        tooLong,                                                                 // over the size limit
        tooMany,                                                                 // over the number of paths
        "[\"open\",\"/" + QByteArray(LaunchCommand::kMaxPathBytes, 'p') + "\"]", // a path longer than any real one
    };
    for (const QByteArray& body : cases) {
        // left(60) keeps the failure message short for the very large bodies.
        EXPECT_FALSE(LaunchCommand::decode(body).has_value()) << body.left(60).toStdString();
    }
}

TEST(LaunchCommandTest, FilesBeyondTheLimitsAreLeftOutOfTheMessage)
{
    LaunchCommand command{Kind::open, {}};
    for (int i = 0; i < LaunchCommand::kMaxFiles + 10; ++i) {
        command.files.append(QStringLiteral("/files/%1.csv").arg(i));
    }
    const auto decoded = LaunchCommand::decode(bodyOf(command.encode()));
    ASSERT_TRUE(decoded.has_value());
    // On the encoding side, extra files are cut off after the first kMaxFiles, so the message
    // still decodes instead of being dropped whole.
    EXPECT_EQ(decoded->files, command.files.mid(0, LaunchCommand::kMaxFiles));

    // A single path of 1 + kMaxPathBytes characters is left out. An open with no files left then
    // arrives as reopen.
    const LaunchCommand huge{Kind::open, {QStringLiteral("/") + QString(LaunchCommand::kMaxPathBytes, u'x')}};
    const auto reopen = LaunchCommand::decode(bodyOf(huge.encode()));
    ASSERT_TRUE(reopen.has_value());
    EXPECT_EQ(reopen->kind, Kind::reopen);
}

} // namespace
} // namespace tallyhoop
