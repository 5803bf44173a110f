#include "ui/SaveDialogModel.h"
#include "TestSupport.h"
#include "import/DeckExporter.h"
#include "support/Settings.h"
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
        restart();
    }

    // The settings as the next run of the application reads them: the same file, read anew.
    void restart()
    {
        m_settings.reset();
        m_settings = std::make_unique<Settings>(m_settingsDir.filePath(QStringLiteral("settings.json")), QStringList(),
                                                QString());
    }
    DialogFolders folders() const { return DialogFolders(m_settings.get()); }

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    void touch(const QString& relative)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A dialog open on `folder` for the results export.
    std::unique_ptr<SaveDialogModel> openOn(const QString& folder, const SavePanelRequest& request = kResults)
    {
        folders().rememberSave(QStringLiteral("csv"), folder);
        auto model = std::make_unique<SaveDialogModel>(folders());
        model->begin(request);
        return model;
    }
    static QStringList names(const SaveDialogModel& model)
    {
        QStringList names;
        for (const QVariant& entry : model.entries()) {
            names.append(entry.toMap().value(QStringLiteral("name")).toString());
        }
        return names;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<Settings> m_settings;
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
    EXPECT_EQ(names(*model),
              (QStringList{QStringLiteral("sub"), QStringLiteral("afile.csv"), QStringLiteral("existing.csv")}));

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

// Each kind of file opens where it was last saved, after a restart too, else in Documents, else at home; and always
// with the name this export suggests, never the one typed for the last.
TEST_F(SaveDialogModelTest, OpensInTheFolderLastUsedForThatKindAcrossRestarts)
{
    test::HomeFolder home(path("home"));
    ASSERT_TRUE(QDir().mkpath(path("home/Documents")));
    const SavePanelRequest pdf{QStringLiteral("Capitals \u2014 Answer Key.pdf"),
                               {QStringLiteral("PDF files (*.pdf)")},
                               true,
                               QStringLiteral("Save PDF")};
    const DeckExporter::ExportFile deckFile = DeckExporter::deckExportFile(Deck{}, DeckExporter::Format::json);
    const SavePanelRequest deck{deckFile.suggestedFileName, deckFile.nameFilters, true, QStringLiteral("Export")};
    {
        SaveDialogModel model(folders());
        QSignalSpy saved(&model, &SaveDialogModel::saved);
        model.begin(kResults);
        EXPECT_EQ(model.folder(), path("home/Documents"));
        model.goTo(path("other"));
        model.setPath(QStringLiteral("second.csv"));
        model.save();
        model.begin(pdf);
        EXPECT_EQ(model.folder(), path("home/Documents")) << "a PDF has not been saved yet";
        model.goTo(path("shown/sub"));
        model.save();
        ASSERT_EQ(saved.count(), 2);
    }

    restart();
    SaveDialogModel model(folders());
    model.begin(SavePanelRequest{QStringLiteral("Later.csv"), kResults.nameFilters, true, kResults.prompt});
    EXPECT_EQ(model.folder(), path("other"));
    EXPECT_EQ(model.path(), QStringLiteral("Later.csv"));
    EXPECT_TRUE(model.message().isEmpty());
    model.cancel();
    model.begin(pdf);
    EXPECT_EQ(model.folder(), path("shown/sub"));
    EXPECT_EQ(model.path(), pdf.suggestedFileName);
    model.cancel();
    model.begin(deck);
    EXPECT_EQ(model.folder(), path("home/Documents")) << "a deck file has not been saved yet";
    model.cancel();
    // Kept in the settings, not in the running process: other settings know nothing of it.
    Settings others(m_settingsDir.filePath(QStringLiteral("others.json")), QStringList(), QString());
    SaveDialogModel elsewhere{DialogFolders(&others)};
    elsewhere.begin(kResults);
    EXPECT_EQ(elsewhere.folder(), path("home/Documents"));

    // The remembered folder and then Documents gone: the next folder down the list.
    ASSERT_TRUE(QDir(path("other")).removeRecursively());
    model.begin(kResults);
    EXPECT_EQ(model.folder(), path("home/Documents"));
    model.cancel();
    ASSERT_TRUE(QDir(path("home/Documents")).removeRecursively());
    model.begin(kResults);
    EXPECT_EQ(model.folder(), path("home"));
}

// The file always ends in the extension of the kind being saved. A name that ends in it, in any case, is left as it
// is; any other extension is taken for part of the name. Each kind uses the request its export really makes.
TEST_F(SaveDialogModelTest, TheFileAlwaysEndsInTheKindsExtension)
{
    const DeckExporter::ExportFile deckFile = DeckExporter::deckExportFile(Deck{}, DeckExporter::Format::json);
    const DeckExporter::ExportFile boardFile =
        DeckExporter::boardExportFile(JeopardyBoard{}, DeckExporter::Format::json);
    const SavePanelRequest pdf{
        QStringLiteral("Key.pdf"), {QStringLiteral("PDF files (*.pdf)")}, true, QStringLiteral("Save PDF")};
    const SavePanelRequest deck{deckFile.suggestedFileName, deckFile.nameFilters, true, QStringLiteral("Export")};
    const SavePanelRequest board{boardFile.suggestedFileName, boardFile.nameFilters, true, QStringLiteral("Export")};
    const SavePanelRequest text{
        QStringLiteral("Tallyhoop-report.txt"), {QStringLiteral("Text files (*.txt)")}, true, QStringLiteral("Save")};
    const struct
    {
        const char* fault;
        SavePanelRequest request;
        QString typed;
        std::optional<QString> written; // below the folder shown; nothing when the field counts as holding no name
    } cases[] = {
        {"another extension is part of the name", pdf, "x.final", "x.final.pdf"},
        {"the kind's extension is left as it is", pdf, "key.pdf", "key.pdf"},
        {"the kind's extension in capitals is the kind's", pdf, "Key.PDF", "Key.PDF"},
        {"no extension", pdf, "key", "key.pdf"},
        {"a trailing dot starts the extension", pdf, "key.", "key.pdf"},
        {"the extension of another kind", pdf, "notes.csv", "notes.csv.pdf"},
        {"a full path", pdf, path("other/x.final"), "../other/x.final.pdf"},
        {"csv: another extension", kResults, "notes.log", "notes.log.csv"},
        {"csv: the kind's extension inside the name", kResults, "results.csv.bak", "results.csv.bak.csv"},
        {"csv: in capitals", kResults, "Class.CSV", "Class.CSV"},
        {"deck file: a version number", deck, "Cells v2.1", "Cells v2.1.tallyhoopdeck"},
        {"deck file: in mixed case", deck, "Cells.TallyhoopDeck", "Cells.TallyhoopDeck"},
        {"deck file: JSON", deck, "Cells.json", "Cells.json.tallyhoopdeck"},
        {"board file: another extension", board, "Final.round", "Final.round.tallyhoopboard"},
        {"board file: the deck file's extension", board, "Final.tallyhoopdeck", "Final.tallyhoopdeck.tallyhoopboard"},
        {"text: another extension", text, "report.log", "report.log.txt"},
        // A name that is only the extension would be a hidden file the list doesn't show: it is no name at all.
        {"a blank field", pdf, "  ", std::nullopt},
        {"only the extension", pdf, ".pdf", std::nullopt},
        {"only the extension in capitals", pdf, ".PDF", std::nullopt},
        {"only the extension after a blank", pdf, " .pdf", std::nullopt},
        {"only the extension in a subfolder", pdf, "sub/.pdf", std::nullopt},
        {"csv: only the extension", kResults, ".csv", std::nullopt},
    };
    for (const auto& c : cases) {
        SaveDialogModel model(folders());
        QSignalSpy saved(&model, &SaveDialogModel::saved);
        model.begin(c.request);
        model.goTo(path("shown"));
        model.setPath(c.typed);
        EXPECT_EQ(model.canSave(), c.written.has_value()) << c.fault;
        model.save();
        if (!c.written) {
            EXPECT_EQ(saved.count(), 0) << c.fault;
            EXPECT_TRUE(model.isOpen()) << c.fault;
            EXPECT_EQ(model.folder(), path("shown")) << c.fault;
            EXPECT_TRUE(model.message().isEmpty()) << c.fault;
            continue;
        }
        ASSERT_EQ(saved.count(), 1) << c.fault << ": " << qPrintable(model.message());
        EXPECT_EQ(saved.first().first().toString(), QDir::cleanPath(path("shown/") + *c.written)) << c.fault;
    }

    // The name the extension was added to is the one checked for a file already there.
    touch(QStringLiteral("shown/x.final.csv"));
    auto model = openOn(path("shown"));
    model->setPath(QStringLiteral("x.final"));
    model->save();
    EXPECT_TRUE(model->isOpen());
    EXPECT_EQ(model->message(), QStringLiteral("\u201Cx.final.csv\u201D already exists. Save again to replace it."));
}

// New Folder asks for a name in place and refuses one that can't be made, saying why, with the dialog left as it was;
// a good name makes the folder and goes into it, the file name in the field going along.
TEST_F(SaveDialogModelTest, NewFolderMakesAFolderOrSaysWhyNot)
{
    const struct
    {
        const char* fault;
        QString name;
        QString error; // a prefix of the refusal
    } refused[] = {
        {"no name", "", "Type a name for the new folder."},
        {"only spaces", "   ", "Type a name for the new folder."},
        {"a slash", "Term 2/Week 1", "A folder name can't contain \u201C/\u201D."},
        {"a lone slash", "/", "A folder name can't contain \u201C/\u201D."},
        {"the folder itself", ".", "\u201C.\u201D can't be used as a folder name."},
        {"the folder above", "..", "\u201C..\u201D can't be used as a folder name."},
        {"a folder already there", "sub", "\u201Csub\u201D already exists in this folder."},
        {"a file already there", "notes.txt", "\u201Cnotes.txt\u201D already exists in this folder."},
        {"the file system refuses (a name over 255 bytes)", QString(300, QLatin1Char('x')),
         "Couldn't make the folder: "},
    };
    auto model = openOn(path("shown"));
    model->setPath(QStringLiteral("class7"));
    const QStringList before = QDir(path("shown")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& c : refused) {
        model->startNewFolder();
        ASSERT_TRUE(model->isNamingFolder()) << c.fault;
        model->setNewFolderName(c.name);
        EXPECT_TRUE(model->folderNameError().isEmpty()) << c.fault;
        model->createFolder();
        EXPECT_TRUE(model->isNamingFolder()) << c.fault << ": still asking";
        EXPECT_TRUE(model->folderNameError().startsWith(c.error))
            << c.fault << ": " << qPrintable(model->folderNameError());
        EXPECT_EQ(model->newFolderName(), c.name) << c.fault << ": the name stays to be mended";
        EXPECT_EQ(model->folder(), path("shown")) << c.fault;
        EXPECT_EQ(model->path(), QStringLiteral("class7")) << c.fault;
        // Typing again takes the refusal back.
        model->setNewFolderName(c.name + QStringLiteral("x"));
        EXPECT_TRUE(model->folderNameError().isEmpty()) << c.fault;
        model->cancelNewFolder();
        EXPECT_FALSE(model->isNamingFolder()) << c.fault;
    }
    EXPECT_EQ(QDir(path("shown")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << "nothing was made";

    QSignalSpy saved(model.get(), &SaveDialogModel::saved);
    model->startNewFolder();
    EXPECT_TRUE(model->newFolderName().isEmpty()) << "each New Folder starts with an empty name";
    model->setNewFolderName(QStringLiteral(" Term 3 "));
    model->createFolder();
    EXPECT_TRUE(QFileInfo(path("shown/Term 3")).isDir());
    EXPECT_FALSE(model->isNamingFolder());
    EXPECT_EQ(model->folder(), path("shown/Term 3"));
    EXPECT_EQ(model->path(), QStringLiteral("class7"));
    model->save();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().toString(), path("shown/Term 3/class7.csv"));

    // A request that allows no folders offers none.
    SavePanelRequest noFolders = kResults;
    noFolders.canCreateFolders = false;
    auto fixed = openOn(path("shown"), noFolders);
    EXPECT_FALSE(fixed->canCreateFolders());
    fixed->startNewFolder();
    EXPECT_FALSE(fixed->isNamingFolder());
}

// What another program makes or removes in the folder shown appears in the list while the dialog is open.
TEST_F(SaveDialogModelTest, TheListFollowsTheFolderShown)
{
    auto model = openOn(path("shown"));
    const auto lists = [&model](const QString& name) { return names(*model).contains(name); };
    ASSERT_TRUE(QDir().mkdir(path("shown/made outside")));
    ASSERT_TRUE(test::waitUntil([&] { return lists(QStringLiteral("made outside")); }));
    EXPECT_EQ(names(*model).first(), QStringLiteral("made outside")) << "folders first";
    touch(QStringLiteral("shown/written outside.csv"));
    ASSERT_TRUE(test::waitUntil([&] { return lists(QStringLiteral("written outside.csv")); }));
    ASSERT_TRUE(QDir(path("shown/made outside")).removeRecursively());
    ASSERT_TRUE(test::waitUntil([&] { return !lists(QStringLiteral("made outside")); }));

    // The watch moves with the folder shown.
    model->goTo(path("other"));
    ASSERT_TRUE(QDir().mkdir(path("other/beside")));
    ASSERT_TRUE(test::waitUntil([&] { return lists(QStringLiteral("beside")); }));
}

// The save dialog's list by keys: a file reached puts its name in the field, a folder is only marked and Return goes
// into it with the name kept; Return elsewhere saves.
TEST_F(SaveDialogModelTest, TheKeysMoveThroughTheListAndReturnGoesInOrSaves)
{
    auto model = openOn(path("shown"));
    ASSERT_EQ(names(*model), QStringList({"sub", "afile.csv", "existing.csv"}));
    ASSERT_EQ(model->currentRow(), -1) << "Results.csv is not in the folder";
    model->moveCurrent(1);
    EXPECT_EQ(model->currentRow(), 0);
    EXPECT_EQ(model->path(), QStringLiteral("Results.csv")) << "a folder leaves the field as it is";
    model->moveCurrent(1);
    EXPECT_EQ(model->currentRow(), 1);
    EXPECT_EQ(model->path(), QStringLiteral("afile.csv"));
    model->moveCurrent(5);
    EXPECT_EQ(model->path(), QStringLiteral("existing.csv")) << "Down at the bottom stays there";
    model->moveCurrent(-2);
    EXPECT_EQ(model->currentRow(), 0);
    EXPECT_EQ(model->path(), QStringLiteral("existing.csv"));

    model->activateCurrent();
    EXPECT_EQ(model->folder(), path("shown/sub"));
    EXPECT_EQ(model->path(), QStringLiteral("existing.csv")) << "the name goes along";
    EXPECT_EQ(model->currentRow(), -1);
    QSignalSpy saved(model.get(), &SaveDialogModel::saved);
    model->activateCurrent();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().toString(), path("shown/sub/existing.csv"));
}

// The root folder is a folder like any other: its files are "/name", never "//name".
TEST_F(SaveDialogModelTest, TheRootFolderJoinsWithOneSlash)
{
    auto model = openOn(QStringLiteral("/"));
    ASSERT_EQ(model->folder(), QStringLiteral("/"));
    model->setPath(QStringLiteral("Results.csv"));
    EXPECT_EQ(model->target(), QStringLiteral("/Results.csv"));
    const int tmp = static_cast<int>(names(*model).indexOf(QStringLiteral("tmp")));
    ASSERT_GE(tmp, 0);
    model->openEntry(tmp);
    EXPECT_EQ(model->folder(), QStringLiteral("/tmp"));
}

// The panel asks through the drawn dialog when the platform offers none, and its answers become the panel's.
TEST_F(SaveDialogModelTest, ThePanelIsAnsweredThroughTheDrawnDialog)
{
    test::SharedSettings settings;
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
