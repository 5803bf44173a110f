#pragma once

#include "editor/ImportReviewModel.h"
#include "model/Deck.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace tallyhoop {

class DeckManager;
class FileOpenInbox;
class MainScheduler;

// Takes in the files opened into the Control Panel from outside (the file manager, the command line, "Open Deck…").
// Each run empties the inbox first, so a file is tried once however its reading ends. A board file goes straight into
// the library with a notice; any other file becomes a draft for the review sheet, and an accepted draft is saved.
// Reading happens on a worker thread and every outcome comes back through the scheduler; a run is never abandoned,
// so when two overlap the one that ends last decides what is shown. The intake never touches the game. Main thread
// only.
class OpenedFileIntakeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the Control Panel's managers")

    Q_PROPERTY(bool isReadingOpenedFile READ isReadingOpenedFile NOTIFY isReadingOpenedFileChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY openedFileErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY openedFileErrorChanged)
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY openedFileNoticeChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY openedFileNoticeChanged)
    Q_PROPERTY(tallyhoop::ImportReviewModel* review READ review CONSTANT)

public:
    // The managers outlive the model.
    OpenedFileIntakeModel(FileOpenInbox& inbox, DeckManager& library, MainScheduler& scheduler,
                          QObject* parent = nullptr);

    // "“<name>” was added to your Jeopardy boards. …", with the line on the files set aside when there were any.
    static QString boardNotice(const QString& boardName, int othersIgnored);
    // The draft's last note when other files came with this one; none for 0.
    static std::optional<QString> othersNote(int othersIgnored);

    // The Control Panel is on screen: a file already waiting is taken at once, and from now on every change of the
    // inbox starts a run on the next turn of the main loop.
    Q_INVOKABLE void appear();
    // One run: takes the waiting file, if any, and reads it to the end.
    void takeOpenedFile();
    // The review sheet's accept action: saves the deck; only a failure shows anything.
    void saveReviewedDeck(const Deck& deck);

    bool isReadingOpenedFile() const { return m_isReadingOpenedFile; }
    const std::optional<QString>& openedFileError() const { return m_openedFileError; }
    const std::optional<QString>& openedFileNotice() const { return m_openedFileNotice; }
    bool showsError() const { return m_openedFileError.has_value(); }
    QString errorMessage() const { return m_openedFileError.value_or(QString()); }
    bool showsNotice() const { return m_openedFileNotice.has_value(); }
    QString notice() const { return m_openedFileNotice.value_or(QString()); }
    ImportReviewModel* review() const { return m_review; }

    // The alerts' "OK" and every other way of closing them.
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void dismissNotice();

Q_SIGNALS:
    void isReadingOpenedFileChanged();
    void openedFileErrorChanged();
    void openedFileNoticeChanged();

private:
    void takeBoard(const QString& path, int othersIgnored);
    void takeDeck(const QString& path, int othersIgnored);
    // Ends a run: the failure's text in the error alert, or nothing for success; the badge goes.
    void fail(const std::exception_ptr& error);
    void setReading(bool reading);
    void setError(std::optional<QString> error);
    void setNotice(std::optional<QString> notice);

    FileOpenInbox& m_inbox;
    DeckManager& m_library;
    MainScheduler& m_scheduler;
    ImportReviewModel* m_review;
    bool m_following = false;
    bool m_isReadingOpenedFile = false;
    std::optional<QString> m_openedFileError;
    std::optional<QString> m_openedFileNotice;
};

} // namespace tallyhoop
