#include "ui/OpenDialogModel.h"

#include "TestSupport.h"
#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tallyhoop {
namespace {

const QStringList kReadable{QStringLiteral("Readable files (*.csv *.txt)"), QStringLiteral("CSV files (*.csv)")};

// The drawn open panel over a real folder: b_quiz.csv, c_quiz.csv, d_notes.txt and a folder "sub" holding one CSV.
class OpenDialogModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        makeFolder(QStringLiteral("shown"));
        m_settings = std::make_unique<Settings>(m_settingsDir.filePath(QStringLiteral("settings.json")), QStringList(),
                                                QString());
    }

    void makeFolder(const QString& folder)
    {
        ASSERT_TRUE(QDir().mkpath(path(folder + QStringLiteral("/sub"))));
        for (const char* name : {"b_quiz.csv", "c_quiz.csv", "d_notes.txt", "sub/e.csv"}) {
            ASSERT_TRUE(test::writeFile(path(folder + u'/' + QString::fromLatin1(name)), "Question,A,B,C,D\n"));
        }
    }
    DialogFolders folders() const { return DialogFolders(m_settings.get()); }
    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    std::unique_ptr<OpenDialogModel> openOn(const QString& folder)
    {
        auto model = std::make_unique<OpenDialogModel>(folders());
        model->setNameFilters(kReadable);
        model->begin(QUrl::fromLocalFile(folder));
        return model;
    }
    static QStringList names(const OpenDialogModel& model)
    {
        QStringList names;
        for (const QVariant& entry : model.entries()) {
            names.append(entry.toMap().value(QStringLiteral("name")).toString());
        }
        return names;
    }
    // The name of the row the dialog highlights, empty when none is.
    static QString highlighted(const OpenDialogModel& model)
    {
        const int row = model.chosenRow();
        return row < 0 ? QString() : names(model).value(row);
    }
    // Waits for the folder's change to reach the list: on its signal, never on time.
    static bool listedAs(OpenDialogModel& model, const QStringList& expected)
    {
        QSignalSpy changed(&model, &OpenDialogModel::entriesChanged);
        while (names(model) != expected) {
            if (!changed.wait(10000)) {
                return false;
            }
        }
        return true;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<Settings> m_settings;
};

// The chosen file is a path, not a row: whatever another program does to the folder meanwhile, the highlight follows
// the file, and Open answers exactly that file.
TEST_F(OpenDialogModelTest, TheChosenFileStaysChosenWhateverHappensToTheList)
{
    const struct
    {
        const char* change;
        std::function<bool(const QString& folder)> act;
        QStringList listed;
    } cases[] = {
        {"a file appears before it (a download finishing)",
         [](const QString& folder) { return test::writeFile(folder + "/a_new.csv", "Question\n"); },
         {"sub", "a_new.csv", "b_quiz.csv", "c_quiz.csv", "d_notes.txt"}},
        {"the file before it goes",
         [](const QString& folder) { return QFile::remove(folder + "/b_quiz.csv"); },
         {"sub", "c_quiz.csv", "d_notes.txt"}},
        {"a file after it is renamed to sort before it",
         [](const QString& folder) { return QFile::rename(folder + "/d_notes.txt", folder + "/a_notes.txt"); },
         {"sub", "a_notes.txt", "b_quiz.csv", "c_quiz.csv"}},
        {"a folder appears, and folders come first",
         [](const QString& folder) { return QDir(folder).mkdir("z_folder"); },
         {"sub", "z_folder", "b_quiz.csv", "c_quiz.csv", "d_notes.txt"}},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        const QString folder = QStringLiteral("case%1").arg(++caseNumber);
        makeFolder(folder);
        auto model = openOn(path(folder));
        ASSERT_EQ(names(*model), QStringList({"sub", "b_quiz.csv", "c_quiz.csv", "d_notes.txt"})) << c.change;
        model->choose(QStringLiteral("c_quiz.csv"));
        ASSERT_EQ(highlighted(*model), QStringLiteral("c_quiz.csv")) << c.change;

        ASSERT_TRUE(c.act(path(folder))) << c.change;
        ASSERT_TRUE(listedAs(*model, c.listed)) << c.change << ": " << qPrintable(names(*model).join(", "));
        EXPECT_EQ(model->chosenFile(), path(folder + QStringLiteral("/c_quiz.csv"))) << c.change;
        EXPECT_EQ(highlighted(*model), QStringLiteral("c_quiz.csv")) << c.change;
        EXPECT_TRUE(model->canOpen()) << c.change;

        QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
        model->open();
        ASSERT_EQ(accepted.count(), 1) << c.change;
        EXPECT_EQ(accepted.first().first().toUrl(), QUrl::fromLocalFile(path(folder + QStringLiteral("/c_quiz.csv"))))
            << c.change;
        EXPECT_FALSE(model->isOpen()) << c.change;
    }
}

// A file that leaves the list is chosen no more: Open can't open what is no longer shown.
TEST_F(OpenDialogModelTest, TheChosenFileLeavingTheListLeavesNothingChosen)
{
    auto model = openOn(path(QStringLiteral("shown")));
    model->choose(QStringLiteral("c_quiz.csv"));
    QSignalSpy choice(model.get(), &OpenDialogModel::choiceChanged);
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("shown/c_quiz.csv")), path(QStringLiteral("shown/renamed.csv"))));
    ASSERT_TRUE(listedAs(*model, {"sub", "b_quiz.csv", "d_notes.txt", "renamed.csv"}));
    EXPECT_EQ(model->chosenFile(), QString());
    EXPECT_EQ(model->chosenRow(), -1);
    EXPECT_FALSE(model->canOpen());
    EXPECT_GE(choice.count(), 1);

    QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
    model->open();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(model->isOpen());
}

// Removed after the click and before the list heard of it: Open says so and answers nothing.
TEST_F(OpenDialogModelTest, OpenOfAFileGoneBeforeTheListNoticedIsRefusedWithAReason)
{
    auto model = openOn(path(QStringLiteral("shown")));
    model->choose(QStringLiteral("c_quiz.csv"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("shown/c_quiz.csv"))));
    QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
    model->open();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(model->isOpen());
    EXPECT_EQ(model->message(), QStringLiteral("\u201Cc_quiz.csv\u201D is no longer in this folder."));
    EXPECT_FALSE(model->canOpen());
    EXPECT_EQ(names(*model), QStringList({"sub", "b_quiz.csv", "d_notes.txt"}));
}

// A panel opens with nothing chosen, however the last opening ended; Open with nothing chosen does nothing.
TEST_F(OpenDialogModelTest, EveryOpeningStartsWithNothingChosen)
{
    auto model = std::make_unique<OpenDialogModel>(folders());
    model->setNameFilters(kReadable);
    QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
    const std::function<void()> endings[] = {
        [&] { model->cancel(); },
        [&] { model->open(); },
        [&] { model->activate(QStringLiteral("b_quiz.csv")); },
    };
    for (const auto& end : endings) {
        model->begin(QUrl::fromLocalFile(path(QStringLiteral("shown"))));
        ASSERT_TRUE(model->isOpen());
        EXPECT_EQ(model->chosenFile(), QString());
        EXPECT_EQ(model->chosenRow(), -1);
        EXPECT_FALSE(model->canOpen());
        const int before = accepted.count();
        model->open();
        EXPECT_EQ(accepted.count(), before) << "nothing chosen, nothing opened";
        EXPECT_TRUE(model->isOpen());
        model->choose(QStringLiteral("c_quiz.csv"));
        EXPECT_TRUE(model->canOpen());
        end();
        EXPECT_FALSE(model->isOpen());
    }
    ASSERT_EQ(accepted.count(), 2);
    EXPECT_EQ(accepted.at(0).first().toUrl(), QUrl::fromLocalFile(path(QStringLiteral("shown/c_quiz.csv"))));
    EXPECT_EQ(accepted.at(1).first().toUrl(), QUrl::fromLocalFile(path(QStringLiteral("shown/b_quiz.csv"))))
        << "a double click opens the file clicked";
}

// Only a file listed in the folder shown can be chosen; another folder, or a filter that hides the file, ends the
// choice, and a filter that still shows it keeps it.
TEST_F(OpenDialogModelTest, OnlyAFileShownCanBeChosen)
{
    auto model = openOn(path(QStringLiteral("shown")));
    for (const char* name : {"sub", "missing.csv", "", "../shown/c_quiz.csv"}) {
        model->choose(QString::fromLatin1(name));
        EXPECT_EQ(model->chosenFile(), QString()) << name;
    }

    model->choose(QStringLiteral("c_quiz.csv"));
    model->setFilterIndex(1);
    EXPECT_EQ(names(*model), QStringList({"sub", "b_quiz.csv", "c_quiz.csv"}));
    EXPECT_EQ(highlighted(*model), QStringLiteral("c_quiz.csv")) << "still shown, still chosen";
    model->choose(QStringLiteral("d_notes.txt"));
    EXPECT_EQ(model->chosenFile(), path(QStringLiteral("shown/c_quiz.csv"))) << "a file the filter hides";
    model->setFilterIndex(0);
    model->choose(QStringLiteral("d_notes.txt"));
    model->setFilterIndex(1);
    EXPECT_EQ(model->chosenFile(), QString()) << "the filter now hides it";

    model->choose(QStringLiteral("c_quiz.csv"));
    model->activate(QStringLiteral("sub"));
    EXPECT_EQ(model->folder(), path(QStringLiteral("shown/sub")));
    EXPECT_EQ(names(*model), QStringList({"e.csv"}));
    EXPECT_EQ(model->chosenFile(), QString()) << "the choice stays with the folder left";
    model->choose(QStringLiteral("e.csv"));
    model->goUp();
    EXPECT_EQ(model->folder(), path(QStringLiteral("shown")));
    EXPECT_EQ(model->chosenFile(), QString());
}

// The folder field: a folder (full, relative or under ~) is shown, a file's path shows its folder with the file
// chosen, and anything else is said with the folder left as it was.
TEST_F(OpenDialogModelTest, TheFolderFieldGoesWhereItsTextSays)
{
    test::HomeFolder home(path(QStringLiteral("shown")));
    const struct
    {
        const char* typed;
        QString folder;
        QString chosen;
        QString message;
    } cases[] = {
        {"sub", path("shown/sub"), QString(), QString()},
        {"  sub/ ", path("shown/sub"), QString(), QString()},
        {"~", path("shown"), QString(), QString()},
        {"~/sub", path("shown/sub"), QString(), QString()},
        {"sub/e.csv", path("shown/sub"), path("shown/sub/e.csv"), QString()},
        {"nowhere", path("shown"), QString(),
         QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(path("shown/nowhere"))},
    };
    for (const auto& c : cases) {
        auto model = openOn(path(QStringLiteral("shown")));
        model->goTo(QString::fromLatin1(c.typed));
        EXPECT_EQ(model->folder(), c.folder) << c.typed;
        EXPECT_EQ(model->chosenFile(), c.chosen) << c.typed;
        EXPECT_EQ(model->message(), c.message) << c.typed;
    }
    auto model = openOn(path(QStringLiteral("shown")));
    model->goTo(path(QStringLiteral("shown/sub")));
    EXPECT_EQ(model->folder(), path(QStringLiteral("shown/sub"))) << "a full path";
}

// A file in the root folder opens as "/name": "//name" would be the URL of a network host called "name".
TEST_F(OpenDialogModelTest, AFileInTheRootFolderOpensAsALocalFile)
{
    QTemporaryFile file(QDir::rootPath() + QStringLiteral("tallyhoop-open-XXXXXX.csv"));
    if (!file.open()) {
        GTEST_SKIP() << "the root folder is not writable here";
    }
    const QString name = QFileInfo(file.fileName()).fileName();
    const QString expected = QDir::rootPath() + name;
    const struct
    {
        const char* how;
        std::function<void(OpenDialogModel&)> open;
    } cases[] = {
        {"chosen by a click, then Open",
         [&name](OpenDialogModel& model) {
             model.choose(name);
             model.open();
         }},
        {"a double click", [&name](OpenDialogModel& model) { model.activate(name); }},
        {"its path typed into the folder field, then Open",
         [&expected](OpenDialogModel& model) {
             model.goTo(expected);
             model.open();
         }},
        {"reached by the keys, then Return",
         [&name](OpenDialogModel& model) {
             while (model.chosenFile().isEmpty() || QFileInfo(model.chosenFile()).fileName() != name) {
                 const int before = model.currentRow();
                 model.moveCurrent(1);
                 if (model.currentRow() == before) {
                     return;
                 }
             }
             model.activateCurrent();
         }},
    };
    for (const auto& c : cases) {
        auto model = openOn(QDir::rootPath());
        ASSERT_EQ(model->folder(), QDir::rootPath()) << c.how;
        QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
        c.open(*model);
        ASSERT_EQ(accepted.count(), 1) << c.how;
        const QUrl url = accepted.first().first().toUrl();
        EXPECT_EQ(url.host(), QString()) << c.how << ": " << qPrintable(url.toString());
        EXPECT_EQ(url.toLocalFile(), expected) << c.how;
        EXPECT_EQ(url, QUrl::fromLocalFile(expected)) << c.how;
    }
}

// Up and Down move the keyboard's row; a file reached is chosen (and Open opens it), a folder only marked, since only
// files open. Return goes into the marked folder, or opens the chosen file. The moves stay within the list.
TEST_F(OpenDialogModelTest, TheKeysMoveTheChoiceAndReturnGoesInOrOpens)
{
    auto model = openOn(path(QStringLiteral("shown")));
    ASSERT_EQ(model->currentRow(), -1);
    const struct
    {
        int step;
        int row;
        const char* chosen;
    } moves[] = {
        {1, 0, ""},           // from nothing, Down reaches the first row: the folder, marked
        {1, 1, "b_quiz.csv"}, // the first file, chosen
        {1, 2, "c_quiz.csv"},
        {-1, 1, "b_quiz.csv"},
        {-1, 0, ""},           // back on the folder: no file is chosen
        {-1, 0, ""},           // Up at the top stays there
        {9, 3, "d_notes.txt"}, // and Down at the bottom
    };
    for (const auto& move : moves) {
        model->moveCurrent(move.step);
        EXPECT_EQ(model->currentRow(), move.row) << move.step << " to " << move.row;
        const QString chosen = QString::fromLatin1(move.chosen);
        EXPECT_EQ(model->chosenFile(), chosen.isEmpty() ? QString() : path(QStringLiteral("shown/") + chosen))
            << move.step << " to " << move.row;
        EXPECT_EQ(model->canOpen(), !chosen.isEmpty()) << move.step << " to " << move.row;
    }

    model->moveCurrent(-3);
    ASSERT_EQ(model->currentRow(), 0);
    QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
    model->activateCurrent();
    EXPECT_EQ(model->folder(), path(QStringLiteral("shown/sub"))) << "Return on a folder goes into it";
    EXPECT_EQ(model->currentRow(), -1) << "a folder gone into starts with no row";
    EXPECT_EQ(accepted.count(), 0);
    model->activateCurrent();
    EXPECT_TRUE(model->isOpen()) << "Return with nothing chosen does nothing";

    model->moveCurrent(-1);
    EXPECT_EQ(model->chosenFile(), path(QStringLiteral("shown/sub/e.csv"))) << "from nothing, Up reaches the last row";
    model->activateCurrent();
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toUrl(), QUrl::fromLocalFile(path(QStringLiteral("shown/sub/e.csv"))));
    EXPECT_FALSE(model->isOpen());
}

// A marked folder is kept by name like a chosen file: it keeps its mark as rows come before it, and loses it when it
// goes. A click on a file takes the mark over.
TEST_F(OpenDialogModelTest, AMarkedFolderFollowsTheListLikeAChosenFile)
{
    auto model = openOn(path(QStringLiteral("shown")));
    model->moveCurrent(1);
    ASSERT_EQ(model->currentRow(), 0);
    ASSERT_TRUE(QDir(path(QStringLiteral("shown"))).mkdir(QStringLiteral("a_first")));
    ASSERT_TRUE(listedAs(*model, {"a_first", "sub", "b_quiz.csv", "c_quiz.csv", "d_notes.txt"}));
    EXPECT_EQ(model->currentRow(), 1) << "still on sub";
    ASSERT_TRUE(QDir(path(QStringLiteral("shown/sub"))).removeRecursively());
    ASSERT_TRUE(listedAs(*model, {"a_first", "b_quiz.csv", "c_quiz.csv", "d_notes.txt"}));
    EXPECT_EQ(model->currentRow(), -1) << "sub is gone";
    model->moveCurrent(1);
    model->choose(QStringLiteral("c_quiz.csv"));
    EXPECT_EQ(model->currentRow(), 2);
    model->activateCurrent();
    EXPECT_FALSE(model->isOpen()) << "Return opens the file clicked";
}

TEST_F(OpenDialogModelTest, NameFiltersAreReadAsTheirPatterns)
{
    const struct
    {
        const char* filter;
        QStringList patterns;
    } cases[] = {
        {"CSV files (*.csv *.CSV)", {"*.csv", "*.CSV"}},
        {"Images (*.png *.jpg)", {"*.png", "*.jpg"}},
        {"Text (notes) (*.txt)", {"*.txt"}},
        {"*.csv *.txt", {"*.csv", "*.txt"}},
        {"Mixed (*.a;*.b)", {"*.a", "*.b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenDialogModel::patternsOf(QString::fromLatin1(c.filter)), c.patterns) << c.filter;
    }
    auto model = std::make_unique<OpenDialogModel>(folders());
    model->setNameFilters({QStringLiteral("Upper (*.CSV)")});
    model->begin(QUrl::fromLocalFile(path(QStringLiteral("shown"))));
    EXPECT_EQ(names(*model), QStringList({"sub", "b_quiz.csv", "c_quiz.csv"})) << "names match in any case";
}

// Where an opening starts: the folder asked for while it is one; with `remembersFolder`, where the last file was
// opened (by this panel, the desktop's chooser or an import), which each file opened there updates.
TEST_F(OpenDialogModelTest, WhereAnOpeningStartsAndWhatItRemembers)
{
    test::HomeFolder home(path(QStringLiteral("shown")));
    auto model = std::make_unique<OpenDialogModel>(folders());
    EXPECT_EQ(model->startFolder(QUrl::fromLocalFile(path(QStringLiteral("shown/sub")))),
              QUrl::fromLocalFile(path(QStringLiteral("shown/sub"))));
    EXPECT_EQ(model->startFolder(QUrl::fromLocalFile(path(QStringLiteral("gone")))),
              QUrl::fromLocalFile(DialogFolders::documentsOrHome()));
    EXPECT_EQ(model->startFolder(QUrl()), QUrl::fromLocalFile(DialogFolders::documentsOrHome()));
    model->begin(QUrl::fromLocalFile(path(QStringLiteral("shown/sub"))));
    model->choose(QStringLiteral("e.csv"));
    model->open();
    EXPECT_EQ(folders().importFolder(), DialogFolders::documentsOrHome()) << "a panel that doesn't remember";

    model->setRemembersFolder(true);
    folders().rememberImport(path(QStringLiteral("shown")));
    EXPECT_EQ(model->startFolder(QUrl::fromLocalFile(path(QStringLiteral("shown/sub")))),
              QUrl::fromLocalFile(path(QStringLiteral("shown"))));
    model->begin(QUrl());
    EXPECT_EQ(model->folder(), path(QStringLiteral("shown")));
    model->activate(QStringLiteral("sub"));
    model->choose(QStringLiteral("e.csv"));
    model->open();
    EXPECT_EQ(folders().importFolder(), path(QStringLiteral("shown/sub")));

    QSignalSpy accepted(model.get(), &OpenDialogModel::accepted);
    model->answer(QUrl::fromLocalFile(path(QStringLiteral("shown/b_quiz.csv"))));
    EXPECT_EQ(folders().importFolder(), path(QStringLiteral("shown"))) << "the desktop's chooser's answer";
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toUrl(), QUrl::fromLocalFile(path(QStringLiteral("shown/b_quiz.csv"))));
}

} // namespace
} // namespace tallyhoop
