#include "LintTestSupport.h"

#include "TestSupport.h"
#include "library/FastTextSentenceEmbedding.h"
#include "library/SentenceEmbedding.h"
#include "library/SimilarityChecks.h"
#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace tallyhoop {
namespace {

const QString kModelKey = QString::fromLatin1(setting::lintEmbeddingModelPath.key);

// Settings of this test alone: a user file in `dir`, no launch arguments, no administrator file.
std::unique_ptr<Settings> settingsIn(const QTemporaryDir& dir)
{
    return std::make_unique<Settings>(dir.filePath(QStringLiteral("settings.json")), QStringList{},
                                      dir.filePath(QStringLiteral("no-managed-settings.json")));
}

// Trains a small skip-gram model (32 dimensions, 20000 buckets: about 3 MB) on the fixture corpus with the fasttext
// command, single-threaded with a fixed seed so every run makes the same model; many epochs and strong subsampling of
// frequent words let 48 sentences separate their four topics. The path of the .bin file, or empty when training
// failed.
QString trainTinyModel(const QTemporaryDir& dir)
{
    const QString output = dir.filePath(QStringLiteral("tiny"));
    QProcess fasttext;
    fasttext.start(QStringLiteral(TALLYHOOP_FASTTEXT_COMMAND),
                   {QStringLiteral("skipgram"),
                    QStringLiteral("-input"),
                    test::dataPath(QStringLiteral("library/lint/embedding-corpus.txt")),
                    QStringLiteral("-output"),
                    output,
                    QStringLiteral("-dim"),
                    QStringLiteral("32"),
                    QStringLiteral("-bucket"),
                    QStringLiteral("20000"),
                    QStringLiteral("-minCount"),
                    QStringLiteral("1"),
                    QStringLiteral("-epoch"),
                    QStringLiteral("200"),
                    QStringLiteral("-t"),
                    QStringLiteral("0.01"),
                    QStringLiteral("-thread"),
                    QStringLiteral("1"),
                    QStringLiteral("-seed"),
                    QStringLiteral("1"),
                    QStringLiteral("-verbose"),
                    QStringLiteral("0")});
    if (!fasttext.waitForFinished(60'000) || fasttext.exitStatus() != QProcess::NormalExit ||
        fasttext.exitCode() != 0) {
        ADD_FAILURE() << "fasttext failed: " << fasttext.readAllStandardError().toStdString();
        return {};
    }
    return output + QStringLiteral(".bin");
}

class TinyModel : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (QStringLiteral(TALLYHOOP_FASTTEXT_COMMAND).isEmpty()) {
            return;
        }
        s_dir = new QTemporaryDir;
        s_modelPath = trainTinyModel(*s_dir);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        if (s_modelPath.isEmpty()) {
            GTEST_SKIP() << "the fasttext command is not installed";
        }
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_modelPath;
};

TEST_F(TinyModel, LoadsThroughTheSettingAndIsSharedWhileTheFileStaysTheSame)
{
    const QTemporaryDir dir;
    auto settings = settingsIn(dir);
    EXPECT_EQ(SentenceEmbedding::english(*settings), nullptr); // no model set: no embedding

    settings->setValue(kModelKey, s_modelPath);
    const std::shared_ptr<const SentenceEmbedding> embedding = SentenceEmbedding::english(*settings);
    ASSERT_NE(embedding, nullptr);
    EXPECT_EQ(dynamic_cast<const FastTextSentenceEmbedding&>(*embedding).dimension(), 32);
    EXPECT_EQ(SentenceEmbedding::english(*settings), embedding);
}

TEST_F(TinyModel, DistancesFollowTheWordsNotTheirSpellingOrOrder)
{
    const auto embedding = FastTextSentenceEmbedding::load(s_modelPath);
    ASSERT_NE(embedding, nullptr);
    const QString sentence = QStringLiteral("Jupiter is the largest planet in the solar system.");

    EXPECT_EQ(embedding->cosineDistance(sentence, sentence), 0.0);
    // The same words, punctuated and ordered differently, have the same sentence vector.
    EXPECT_EQ(
        embedding->cosineDistance(sentence, QStringLiteral("in the solar system, Jupiter is the largest planet!")),
        0.0);
    // A text without words has nothing to compare.
    EXPECT_EQ(embedding->cosineDistance(sentence, QStringLiteral("?! …")), 2.0);

    const QString sameTopic = QStringLiteral("Which planet orbits closest to the sun?");
    const QString otherTopic = QStringLiteral("Mix the butter and sugar before adding the eggs.");
    const double near = embedding->cosineDistance(sentence, sameTopic);
    const double far = embedding->cosineDistance(sentence, otherTopic);
    EXPECT_GT(near, 0.0);
    EXPECT_LE(far, 2.0);
    EXPECT_LT(near, far);
    EXPECT_EQ(embedding->cosineDistance(otherTopic, sentence), far);
}

TEST_F(TinyModel, SimilarityChecksRunOnTheRealEmbedding)
{
    const auto embedding = FastTextSentenceEmbedding::load(s_modelPath);
    ASSERT_NE(embedding, nullptr);
    Deck deck = test::cleanDeck();
    deck.questions = {
        test::makeQuestion(QStringLiteral("Which planet is the largest in the solar system?"), {"a", "b", "c", "d"},
                           "A"),
        test::makeQuestion(QStringLiteral("Which is the largest planet of our solar system?"), {"a", "b", "c", "d"},
                           "A"),
        test::makeQuestion(QStringLiteral("How long should the cake bake in the oven?"), {"a", "b", "c", "d"}, "A"),
    };
    const QList<DeckIssue> issues = similarQuestionIssues(deck, embedding.get());
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].questionID, deck.questions[1].id);
    EXPECT_EQ(issues[0].message,
              QStringLiteral("This asks nearly the same thing as “Which planet is the largest in the solar system?”."));
}

TEST(SentenceEmbedding, FilesThatAreNoModelGiveNoEmbedding)
{
    const QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.bin"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not a model\n");
    file.close();
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    test::makeFileOfSize(empty, 0);

    const std::vector<std::pair<const char*, QString>> cases{
        {"missing file", dir.filePath(QStringLiteral("absent.bin"))},
        {"folder", dir.path()},
        {"text file", text},
        {"empty file", empty},
    };
    auto settings = settingsIn(dir);
    for (const auto& [name, path] : cases) {
        const test::LogCapture log;
        EXPECT_EQ(FastTextSentenceEmbedding::load(path), nullptr) << name;
        settings->setValue(kModelKey, path);
        EXPECT_EQ(SentenceEmbedding::english(*settings), nullptr) << name;
        EXPECT_FALSE(log.texts(QStringLiteral("deck")).isEmpty()) << name << ": the reason is logged";
    }
}

// Only a regular file is read as a model: a named pipe that nobody writes kept the read waiting for ever (and the lint
// with it), and a device may never end. Each is refused at once, unread, and the log says why. A read that waits is let
// go by the test, so the test fails rather than hangs.
TEST(SentenceEmbedding, PipesAndDevicesAreRefusedUnread)
{
    const QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("model.bin"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::vector<std::pair<const char*, QString>> cases{
        {"named pipe", pipe},
        {"device that is empty", QStringLiteral("/dev/null")},
        {"device that never ends", QStringLiteral("/dev/zero")},
    };
    // Whether `load` gave no embedding; a load that waits for the file fails the test, and is let go: a writer that
    // comes and goes ends the reader's wait with the end of the file.
    const auto givesNoneInTime = [](const QString& path, auto load) {
        auto loading = std::async(std::launch::async, load);
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits for the file";
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        return loading.get() == nullptr;
    };
    auto settings = settingsIn(dir);
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        const test::LogCapture log;
        settings->setValue(kModelKey, path);
        EXPECT_TRUE(givesNoneInTime(path, [path = path] {
            return std::shared_ptr<const SentenceEmbedding>(FastTextSentenceEmbedding::load(path));
        }));
        EXPECT_TRUE(givesNoneInTime(path, [&settings] { return SentenceEmbedding::english(*settings); }));
        const QStringList lines = log.texts(QStringLiteral("deck"));
        EXPECT_EQ(lines.filter(QStringLiteral("is not a regular file")).size(), 2) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("could not be loaded")).join(u'\n').toStdString(), "")
            << "the file was read";
    }
}

} // namespace
} // namespace tallyhoop
