#include "support/AutomatedRun.h"
#include "support/Log.h"
#include "support/Settings.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A test that forgets to give the application folders of its own must still never reach the user's settings or
// library: the process starts with both pointed into a temporary folder. A test that writes the application's settings
// there fails, naming what it wrote, so that it installs its own instead of leaving them to the next test in the
// process; the library folder is fixed once per process (storageRoot()), so tests may share the temporary one. Only
// the application's own settings folder is watched: other programs' libraries (the sound server's client, for one)
// keep files of their own in the same config folder.
class DefaultFoldersGuard : public ::testing::EmptyTestEventListener
{
public:
    explicit DefaultFoldersGuard(QString settingsFolder) : m_folder(std::move(settingsFolder)) {}

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QStringList written;
        QDirIterator files(m_folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            written.append(files.next().mid(m_folder.size() + 1));
        }
        if (!written.isEmpty()) {
            ADD_FAILURE() << "the test wrote into the default settings folder (" << written.join(u", ").toStdString()
                          << "); give the application its own (test::SharedSettings, test::TemporaryHome)";
            QDir(m_folder).removeRecursively();
        }
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir defaultFolders;
    qputenv("XDG_CONFIG_HOME", (defaultFolders.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (defaultFolders.path() + QStringLiteral("/data")).toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new DefaultFoldersGuard(QFileInfo(tallyhoop::Settings::defaultUserFile()).absolutePath()));
    QGuiApplication app(argc, argv);
    tallyhoop::installLogHandler();
    tallyhoop::declareUnitTestRun();
    return RUN_ALL_TESTS();
}
