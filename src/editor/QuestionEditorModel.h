#pragma once

#include "library/DeckIssue.h"
#include "model/Deck.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>

namespace tallyhoop {

// The form of one question in the deck editor: its text, four choices, correct letter, points and picture, edited in
// place in the editor's deck, and its findings above the form. Every edit is written into the question and then
// reported once through `edited`; the editor saves and re-lints. Pictures are taken into the library's images folder
// at once, but a replaced or removed picture is only handed back to the editor (`released`), which deletes it after
// the save that stops naming it. Main thread only.
class QuestionEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the deck editor")

    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString questionId READ questionId NOTIFY questionChanged)
    Q_PROPERTY(QString text READ text NOTIFY questionChanged)
    Q_PROPERTY(QStringList choices READ choices NOTIFY questionChanged)
    // A text too long for a field to lay out is shown cut and read-only; the question keeps it whole.
    Q_PROPERTY(bool textEditable READ textEditable NOTIFY questionChanged)
    Q_PROPERTY(QVariantList choicesEditable READ choicesEditable NOTIFY questionChanged)
    Q_PROPERTY(bool hasLongText READ hasLongText NOTIFY questionChanged)
    Q_PROPERTY(QString correct READ correct NOTIFY questionChanged)
    Q_PROPERTY(qint64 points READ points NOTIFY questionChanged)
    Q_PROPERTY(QString pointsLabel READ pointsLabel NOTIFY questionChanged)
    Q_PROPERTY(QVariantList issues READ issues NOTIFY issuesChanged)
    Q_PROPERTY(int issueTint READ issueTint NOTIFY issuesChanged)
    Q_PROPERTY(QString imageForm READ imageForm NOTIFY imageChanged)
    Q_PROPERTY(QString imagePath READ imagePath NOTIFY imageChanged)
    Q_PROPERTY(QString imageSizeText READ imageSizeText NOTIFY imageChanged)
    Q_PROPERTY(bool isSmallImage READ isSmallImage NOTIFY imageChanged)
    Q_PROPERTY(QString missingImagePath READ missingImagePath NOTIFY imageChanged)
    Q_PROPERTY(QString imageError READ imageError NOTIFY imageErrorChanged)
    Q_PROPERTY(bool hasImageError READ hasImageError NOTIFY imageErrorChanged)
    Q_PROPERTY(QStringList imageNameFilters READ imageNameFilters CONSTANT)
    Q_PROPERTY(QStringList choiceLabels READ choiceLabels CONSTANT)

public:
    // Pictures narrower than this look soft on a projector.
    static constexpr int kSmallImageWidth = 600;

    struct Hooks
    {
        // The question being edited, looked up afresh on every use (the deck's list may have moved); null for none.
        std::function<Question*()> question;
        // After each edit.
        std::function<void()> edited;
        // A stored picture the question no longer names.
        std::function<void(const QString& storedPath)> released;
    };

    explicit QuestionEditorModel(Hooks hooks, QObject* parent = nullptr);

    // The question changed under the form (another one selected, or edited elsewhere): re-read it, and its picture
    // when `pictureToo`. Which of its texts are too long to edit is settled here, so a text typed past the length
    // stays editable until the form shows the question again.
    void refresh(bool pictureToo);
    void setIssues(QList<DeckIssue> issues);

    bool hasQuestion() const { return question() != nullptr; }
    QString questionId() const;
    // The question's text, cut when it is too long to edit.
    QString text() const;
    // Always four: the question's first four choices, "" for those it lacks, each cut when it is too long to edit.
    QStringList choices() const;
    bool textEditable() const { return m_textEditable; }
    QVariantList choicesEditable() const;
    bool hasLongText() const;
    QString correct() const;
    qint64 points() const;
    QString pointsLabel() const { return QString::number(points()); }
    QVariantList issues() const;
    // The severity of the first finding (tints the issue box), -1 without findings.
    int issueTint() const { return m_issues.isEmpty() ? -1 : static_cast<int>(m_issues.constFirst().severity); }
    // "none" (the drop zone), "loaded" or "missing".
    const QString& imageForm() const { return m_imageForm; }
    // The stored path the preview reads through the picture provider.
    QString imagePath() const
    {
        return m_imageForm == QLatin1String("loaded") ? m_imagePath.value_or(QString()) : QString();
    }
    QString imageSizeText() const;
    bool isSmallImage() const
    {
        return m_imageForm == QLatin1String("loaded") && m_imageSize.width() < kSmallImageWidth;
    }
    const QString& missingImagePath() const { return m_missingPath; }
    const QString& imageError() const { return m_imageError; }
    bool hasImageError() const { return !m_imageError.isEmpty(); }
    // The open dialog's filters: every picture type the image store reads, as globs in either case.
    static QStringList imageNameFilters();
    static QStringList choiceLabels() { return {"A", "B", "C", "D"}; }

    // Does nothing while the text is too long to edit: the field then holds a cut copy.
    Q_INVOKABLE void setText(const QString& text);
    // Writes choice `index` (0 to 3), first padding the list with empty choices up to it; nothing while that choice
    // is too long to edit.
    Q_INVOKABLE void setChoice(int index, const QString& text);
    // Sets the letter even when it already is the correct one: the click is still an edit.
    Q_INVOKABLE void markCorrect(const QString& letter);
    // What the points stepper reports.
    Q_INVOKABLE void setPoints(qint64 points);
    // A file chosen in the open dialog.
    Q_INVOKABLE void attachImageFile(const QUrl& file);
    // A drop on the drop zone: only the first item, only a local file; anything else ends silently.
    Q_INVOKABLE void dropImage(const QList<QUrl>& urls);
    Q_INVOKABLE void detachImage();
    Q_INVOKABLE void clearImageError();

    // Takes the file into the images folder and names it in the question; on failure shows the store's text and
    // keeps the previous picture.
    void attachImage(const QString& path);

Q_SIGNALS:
    void questionChanged();
    void issuesChanged();
    void imageChanged();
    void imageErrorChanged();

private:
    Question* question() const { return m_hooks.question ? m_hooks.question() : nullptr; }
    void edited();
    void setImageError(const QString& error);
    void reloadImage();
    void settleEditableTexts();

    Hooks m_hooks;
    bool m_textEditable = true;
    std::array<bool, 4> m_choiceEditable{true, true, true, true};
    QList<DeckIssue> m_issues;
    QString m_imageForm = QStringLiteral("none");
    std::optional<QString> m_imagePath;
    QSize m_imageSize;
    QString m_missingPath;
    QString m_imageError;
};

} // namespace tallyhoop
