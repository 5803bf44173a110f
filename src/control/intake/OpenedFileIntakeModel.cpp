/*
 * Takes files handed to the Control Panel through the inbox and reads them in. appear connects
 * once to the inbox's change signal, and each run takes the waiting URL and its count of set-aside
 * files, then empties the inbox. A board file is read and saved to the library and ends with a
 * notice; any other file is imported as a draft and given to the review sheet, whose accept action
 * saves it through saveReviewedDeck. The reading badge is on from the start of a run until its
 * last callback, and every failure goes through fail into the error alert.
 */
#include "control/intake/OpenedFileIntakeModel.h"

#include "app/FileOpenInbox.h"
#include "import/DeckExporter.h"
#include "import/DeckImportCoordinator.h"
#include "library/DeckManager.h"
#include "support/UserFacingError.h"

#include <QPointer>
#include <QUuid>

namespace tallyhoop {

namespace {

// "1 other file was", "3 other files were".
QString otherFiles(int count)
{
    return QString::number(count) + QStringLiteral(" other file") +
           (count == 1 ? QStringLiteral(" was") : QStringLiteral("s were"));
}

} // namespace

OpenedFileIntakeModel::OpenedFileIntakeModel(FileOpenInbox& inbox, DeckManager& library, MainScheduler& scheduler,
                                             QObject* parent)
    : QObject(parent), m_inbox(inbox), m_library(library), m_scheduler(scheduler), m_review(new ImportReviewModel(this))
{
    // A draft the sheet accepts comes back here to be saved.
    m_review->setAcceptAction([this](const Deck& deck) { saveReviewedDeck(deck); });
}

QString OpenedFileIntakeModel::boardNotice(const QString& boardName, int othersIgnored)
{
    // An empty board name is shown as "Untitled board".
    QString text = QStringLiteral("“") + (boardName.isEmpty() ? QStringLiteral("Untitled board") : boardName) +
                   QStringLiteral("” was added to your Jeopardy boards. Open it from Setup → Deck → Jeopardy.");
    // For 2 set-aside files the second paragraph reads "2 other files were opened at the same time
    // — open those one at a time."
    if (othersIgnored > 0) {
        text += QStringLiteral("\n\n") + otherFiles(othersIgnored) +
                QStringLiteral(" opened at the same time — open those one at a time.");
    }
    return text;
}

std::optional<QString> OpenedFileIntakeModel::othersNote(int othersIgnored)
{
    // A negative count also gives no note.
    if (othersIgnored <= 0) {
        return std::nullopt;
    }
    return otherFiles(othersIgnored) + QStringLiteral(" opened at the same time — import those one at a time.");
}

void OpenedFileIntakeModel::appear()
{
    // The flag keeps repeated calls of appear from connecting the signal again.
    if (!m_following) {
        m_following = true;
        // The inbox announces a file before it stores the count of the others, so the run starts on the next turn
        // of the main loop, when both are in place.
        connect(&m_inbox, &FileOpenInbox::pendingUrlChanged, this, [this] {
            // The posted task checks self, so a run posted before the model was destroyed does
            // nothing.
            m_scheduler.post([self = QPointer(this)] {
                if (self) {
                    self->takeOpenedFile();
                }
            });
        });
    }
    // A file that was waiting before the connection existed is taken now.
    takeOpenedFile();
}

void OpenedFileIntakeModel::takeOpenedFile()
{
    const QUrl url = m_inbox.pendingUrl();
    // With no waiting file the run ends before touching the badge.
    if (url.isEmpty()) {
        return;
    }
    // Read before the inbox is emptied, since emptying resets it to 0.
    const int othersIgnored = m_inbox.extraFilesIgnored();
    // Emptying the inbox starts another run, which finds nothing.
    m_inbox.setPendingUrl({});
    m_inbox.setExtraFilesIgnored(0);
    setReading(true);

    const QString path = url.toLocalFile();
    // The file's extension alone decides between the board path and the deck path.
    if (FileOpenInbox::extensionOf(url) == DeckExporter::kBoardFileExtension) {
        takeBoard(path, othersIgnored);
    } else {
        takeDeck(path, othersIgnored);
    }
}

void OpenedFileIntakeModel::takeBoard(const QString& path, int othersIgnored)
{
    DeckImportCoordinator::readBoardFile(
        m_scheduler, path,
        [self = QPointer(this), othersIgnored](std::optional<JeopardyBoard> board, std::exception_ptr error) {
            // When the model is gone the result is dropped.
            if (!self) {
                return;
            }
            if (error) {
                self->fail(error);
                return;
            }
            // Captured by value, so the save callback needs nothing from this callback's board.
            const QString name = board->name;
            self->m_library.saveBoard(*board, [self, name, othersIgnored](std::exception_ptr saveError) {
                if (!self) {
                    return;
                }
                if (saveError) {
                    self->fail(saveError);
                    return;
                }
                // On success the notice is set before the badge goes.
                self->setNotice(boardNotice(name, othersIgnored));
                self->setReading(false);
            });
        });
}

void OpenedFileIntakeModel::takeDeck(const QString& path, int othersIgnored)
{
    DeckImportCoordinator::importFile(m_scheduler, path,
                                      [self = QPointer(this), othersIgnored](
                                          std::optional<DeckImportCoordinator::Draft> draft, std::exception_ptr error) {
                                          if (!self) {
                                              return;
                                          }
                                          if (error) {
                                              self->fail(error);
                                              return;
                                          }
                                          // When other files were set aside, the draft gets a new
                                          // id and the note as its last note.
                                          if (const std::optional<QString> note = othersNote(othersIgnored)) {
                                              draft->id = QUuid::createUuid();
                                              draft->notes.append(*note);
                                          }
                                          self->m_review->present(std::move(*draft));
                                          // The run ends once the draft is on the sheet; saving
                                          // happens later, only if the teacher accepts it.
                                          self->setReading(false);
                                      });
}

void OpenedFileIntakeModel::saveReviewedDeck(const Deck& deck)
{
    m_library.saveDeck(deck, [self = QPointer(this)](std::exception_ptr error) {
        // Success shows nothing, and the reading badge is left alone, since this save is not part
        // of a run.
        if (self && error) {
            self->setError(describeError(error));
        }
    });
}

void OpenedFileIntakeModel::dismissError()
{
    setError(std::nullopt);
}

void OpenedFileIntakeModel::dismissNotice()
{
    setNotice(std::nullopt);
}

void OpenedFileIntakeModel::fail(const std::exception_ptr& error)
{
    setError(describeError(error));
    setReading(false);
}

void OpenedFileIntakeModel::setReading(bool reading)
{
    // The setters emit only on a real change.
    if (reading == m_isReadingOpenedFile) {
        return;
    }
    m_isReadingOpenedFile = reading;
    Q_EMIT isReadingOpenedFileChanged();
}

void OpenedFileIntakeModel::setError(std::optional<QString> error)
{
    if (error == m_openedFileError) {
        return;
    }
    m_openedFileError = std::move(error);
    Q_EMIT openedFileErrorChanged();
}

void OpenedFileIntakeModel::setNotice(std::optional<QString> notice)
{
    if (notice == m_openedFileNotice) {
        return;
    }
    m_openedFileNotice = std::move(notice);
    Q_EMIT openedFileNoticeChanged();
}

} // namespace tallyhoop
