#include "ui/SaveDialogModel.h"
#include "TestSupport.h"
#include "ui/DialogSavePanel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

const SavePanelRequest kResults{
    QStringLiteral("Results.csv"), {QStringLiteral("CSV files (*.csv)")}, true, QStringLiteral("Export")};

class SaveDialogModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"shown/sub", "other"}) {
            ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(folder))));
        }
        touch(QStringLiteral("shown/existing.csv"));
        touch(QStringLiteral("shown/afile.csv"));
        touch(QStringLiteral("shown/notes.txt"));
    }

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    void touch(const QString& relative)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A dialog open on `folder` for the results export.
    std::unique_ptr<SaveDialogModel> openOn(const QString& folder, const SavePanelRequest& request = kResults)
    {
        m_memory.remember(QStringLiteral("csv"), folder);
        auto model = std::make_unique<SaveDialogModel>(m_memory);
        model->begin(request);
        return model;
    }

    QTemporaryDir m_dir;
    SaveFolderMemory m_memory;
};

// What the path field may hold and where Save takes it: a name, a path relative to the folder shown, a full path — or
// a clear refusal, with the dialog left open.
TEST_F(SaveDialogModelTest, SaveResolvesThePathFieldAgainstTheFolderShown)
{
    const struct
    {
        const char* fault;
        QString start;
        QString typed;
        std::optional<QString> written; // the answer; nothing when the dialog stays open
        QString message;                // shown when it stays open
        QString folderAfter;            // the folder shown afterwards, when it stays open
    } cases[] = {
        {"a plain name lands in the folder shown", path("shown"), "class7.csv", path("shown/class7.csv")},
        {"a name without extension gets the kind's", path("shown"), "class7", path("shown/class7.csv")},
        {"another extension is kept", path("shown"), "notes.log", path("shown/notes.log")},
        {"spaces around the name are dropped", path("shown"), "  spaced.csv ", path("shown/spaced.csv")},
        {"relative into a subfolder", path("shown"), "sub/deep.csv", path("shown/sub/deep.csv")},
        {"relative with ..", path("shown"), "../other/up.csv", path("other/up.csv")},
        {"relative with .", path("shown"), "./here.csv", path("shown/here.csv")},
        // Once glued onto the folder shown (written below home, or failing for a folder that exists).
        {"a full path is taken as it is", path("shown"), path("other/absolute.csv"), path("other/absolute.csv")},
        {"a full path with ..", path("shown/sub"), path("shown/sub/../../other/b.csv"), path("other/b.csv")},
        // Once refused as "not on this computer".
        {"relative to the root folder", "/", path("other/root.csv").mid(1), path("other/root.csv")},
        {"a relative folder that doesn't exist", path("shown"), "missing/a.csv", std::nullopt,
         QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(path("shown/missing")), path("shown")},
        {"a full path into a folder that doesn't exist", path("shown"), path("nowhere/x/a.csv"), std::nullopt,
         QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(path("nowhere/x")), path("shown")},
        {"a folder path that doesn't exist", path("shown"), "newfolder/", std::nullopt,
         QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(path("shown/newfolder")), path("shown")},
        {"a file taken for a folder", path("shown"), "afile.csv/x.csv", std::nullopt,
         QStringLiteral("\u201C%1\u201D is a file, not a folder.").arg(path("shown/afile.csv")), path("shown")},
        {"a folder's name opens it and offers the suggested name", path("shown"), "sub", std::nullopt, QString(),
         path("shown/sub")},
        {"a full folder path opens it", path("shown"), path("other") + "/", std::nullopt, QString(), path("other")},
    };
    for (const auto& c : cases) {
        auto model = openOn(c.start);
        QSignalSpy saved(model.get(), &SaveDialogModel::saved);
        model->setPath(c.typed);
        EXPECT_TRUE(model->canSave()) << c.fault;
        model->save();
        if (c.written) {
            ASSERT_EQ(saved.count(), 1) << c.fault << ": " << qPrintable(model->message());
            EXPECT_EQ(saved.first().first().toString(), *c.written) << c.fault;
            EXPECT_FALSE(model->isOpen()) << c.fault;
            continue;
        }
        EXPECT_EQ(saved.count(), 0) << c.fault;
        EXPECT_TRUE(model->isOpen()) << c.fault;
        EXPECT_EQ(model->message(), c.message) << c.fault;
        EXPECT_EQ(model->messageIsError(), !c.message.isEmpty()) << c.fault;
        EXPECT_EQ(model->folder(), c.folderAfter) << c.fault;
        if (c.message.isEmpty()) {
            EXPECT_EQ(model->path(), QStringLiteral("Results.csv")) << c.fault;
        } else {
            EXPECT_EQ(model->path(), c.typed) << c.fault << ": the typed text stays to be mended";
        }
    }
}

TEST_F(SaveDialogModelTest, AnEmptyFieldCannotSaveAndAFileAlreadyThereIsReplacedOnlyWhenSavedAgain)
{
    auto model = openOn(path("shown"));
    QSignalSpy saved(model.get(), &SaveDialogModel::saved);
    model->setPath(QStringLiteral("   "));
    EXPECT_FALSE(model->canSave());
    model->save();
    EXPECT_EQ(saved.count(), 0);

    model->setPath(QStringLiteral("existing.csv"));
    EXPECT_EQ(model->saveTitle(), QStringLiteral("Export"));
    model->save();
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(model->message(), QStringLiteral("\u201Cexisting.csv\u201D already exists. Save again to replace it."));
    EXPECT_EQ(model->saveTitle(), QStringLiteral("Replace"));
    // An edit takes the warning back; the same file then warns again before it is replaced.
    model->setPath(QStringLiteral("existing"));
    EXPECT_EQ(model->saveTitle(), QStringLiteral("Export"));
    model->save();
    EXPECT_EQ(saved.count(), 0);
    model->save();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().toString(), path("shown/existing.csv"));
}

// Browsing never loses the name in the field: a double-clicked folder, Up, a folder typed; a path typed relative to
// the folder left keeps only its name.
TEST_F(SaveDialogModelTest, ChangingFolderKeepsTheName)
{
    auto model = openOn(path("shown"));
    EXPECT_EQ(model->folder(), path("shown"));
    EXPECT_EQ(model->path(), QStringLiteral("Results.csv"));
    // Folders first, then only the files of the kind being saved.
    QStringList names;
    for (const QVariant& entry : model->entries()) {
        names.append(entry.toMap().value(QStringLiteral("name")).toString());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("sub"), QStringLiteral("afile.csv"), QStringLiteral("existing.csv")}));

    model->openEntry(0);
    EXPECT_EQ(model->folder(), path("shown/sub"));
    EXPECT_EQ(model->path(), QStringLiteral("Results.csv")) << "the suggested name survives the double-click";
    model->setPath(QStringLiteral("mine.csv"));
    model->goUp();
    EXPECT_EQ(model->folder(), path("shown"));
    EXPECT_EQ(model->path(), QStringLiteral("mine.csv"));
    model->setPath(QStringLiteral("sub/deep.csv"));
    model->goTo(path("other"));
    EXPECT_EQ(model->path(), QStringLiteral("deep.csv"));
    model->goTo(path("gone"));
    EXPECT_EQ(model->folder(), path("other"));
    EXPECT_EQ(model->message(), QStringLiteral("The folder \u201C%1\u201D doesn't exist.").arg(path("gone")));
    EXPECT_EQ(model->path(), QStringLiteral("deep.csv"));

    // A file clicked in the list gives its name.
    model->goTo(path("shown"));
    model->chooseEntry(2);
    EXPECT_EQ(model->path(), QStringLiteral("existing.csv"));

    QSignalSpy saved(model.get(), &SaveDialogModel::saved);
    model->setPath(QStringLiteral("kept.csv"));
    model->openEntry(0);
    model->save();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().toString(), path("shown/sub/kept.csv"));
}

// Each kind of file opens where it was last saved, else in Documents, else at home; and always with the name this
// export suggests, never the one typed for the last.
TEST_F(SaveDialogModelTest, OpensInTheFolderLastUsedForThatKindWithTheCurrentSuggestion)
{
    test::HomeFolder home(path("home"));
    ASSERT_TRUE(QDir().mkpath(path("home/Documents")));
    const SavePanelRequest pdf{QStringLiteral("Capitals \u2014 Answer Key.pdf"),
                               {QStringLiteral("PDF (*.pdf)")},
                               true,
                               QStringLiteral("Save PDF")};
    SaveDialogModel model(m_memory);
    QSignalSpy saved(&model, &SaveDialogModel::saved);

    model.begin(kResults);
    EXPECT_EQ(model.folder(), path("home/Documents"));
    model.goTo(path("other"));
    model.setPath(QStringLiteral("second.csv"));
    model.save();
    ASSERT_EQ(saved.count(), 1);

    model.begin(SavePanelRequest{QStringLiteral("Later.csv"), kResults.nameFilters, true, kResults.prompt});
    EXPECT_EQ(model.folder(), path("other"));
    EXPECT_EQ(model.path(), QStringLiteral("Later.csv"));
    EXPECT_TRUE(model.message().isEmpty());
    model.cancel();

    model.begin(pdf);
    EXPECT_EQ(model.folder(), path("home/Documents")) << "a PDF has not been saved yet";
    EXPECT_EQ(model.path(), pdf.suggestedFileName);
    model.cancel();

    // The remembered folder and then Documents gone: the next folder down the list.
    ASSERT_TRUE(QDir(path("other")).removeRecursively());
    model.begin(kResults);
    EXPECT_EQ(model.folder(), path("home/Documents"));
    model.cancel();
    ASSERT_TRUE(QDir(path("home/Documents")).removeRecursively());
    model.begin(kResults);
    EXPECT_EQ(model.folder(), path("home"));
}

// The panel asks through the drawn dialog when the platform offers none, and its answers become the panel's.
TEST_F(SaveDialogModelTest, ThePanelIsAnsweredThroughTheDrawnDialog)
{
    DialogSavePanel panel;
    ASSERT_FALSE(panel.usesPlatformDialog()) << "no desktop file dialog under the offscreen platform";
    std::optional<SaveChoice> choice;
    panel.ask(kResults, [&choice](const SaveChoice& answered) { choice = answered; });
    ASSERT_TRUE(panel.dialog()->isOpen());
    panel.dialog()->goTo(path("other"));
    panel.dialog()->save();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, path("other/Results.csv"));
    EXPECT_FALSE(panel.isAsking());

    choice.reset();
    panel.ask(kResults, [&choice](const SaveChoice& answered) { choice = answered; });
    panel.dialog()->cancel();
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->path);
    EXPECT_FALSE(choice->refusal);
}

} // namespace
} // namespace tallyhoop
