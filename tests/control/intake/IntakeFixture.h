#pragma once

#include "TestSupport.h"
#include "app/FileOpenInbox.h"
#include "control/intake/OpenedFileIntakeModel.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// The intake on the real inbox and library, over an empty library folder, with the engine beside it; the
// scheduler's posted work runs whenever the test waits. Files to open are written into a temporary folder.
class IntakeFixture : public ::testing::Test
{
protected:
    IntakeFixture();
    ~IntakeFixture() override;

    // Writes a file for opening; its path.
    QString write(const QString& name, const QByteArray& bytes);
    // A board file's bytes, the board named `name` with two filled columns.
    static QByteArray boardFile(const QString& name);
    // A quiz CSV of `questions` questions.
    static QByteArray quizCSV(int questions);
    // Opens files as the desktop does: through the inbox, which keeps the first and counts the others.
    void open(const QStringList& paths);
    // Until `done` holds, running the scheduler's posted work meanwhile.
    bool runUntil(const std::function<bool()>& done);
    // Until the run in progress has ended (the badge is gone).
    bool finishRun();
    // Puts a plain file where the library keeps `folder`, so writing there fails.
    void blockLibraryFolder(const QString& folder);
    // A deck with `questions` questions, all sound.
    static Deck deckOf(int questions);

    VirtualMainScheduler scheduler;
    SeededRandomSource random{11};
    GameManager game{scheduler, random};
    FileOpenInbox inbox;
    std::unique_ptr<DeckManager> library;
    std::unique_ptr<OpenedFileIntakeModel> intake;
    QTemporaryDir files;
};

} // namespace tallyhoop::test
