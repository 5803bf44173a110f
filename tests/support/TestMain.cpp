#include "support/AutomatedRun.h"
#include "support/Log.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A test that forgets to give the application folders of its own must still never reach the user's settings or
// library: the process starts with both pointed into a temporary folder. A test that writes settings there fails,
// naming what it wrote, so that it installs its own instead of leaving them to the next test in the process; the
// library folder is fixed once per process (storageRoot()), so tests may share the temporary one.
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
    const QString settingsFolder = defaultFolders.path() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", settingsFolder.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (defaultFolders.path() + QStringLiteral("/data")).toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DefaultFoldersGuard(settingsFolder));
    QGuiApplication app(argc, argv);
    tallyhoop::installLogHandler();
    tallyhoop::declareUnitTestRun();
    return RUN_ALL_TESTS();
}
