/*
 * Edits the current question: its text, four lettered choices, correct letter, points and picture,
 * together with the deck issues shown for it. Texts that fail isEditableLength are locked and
 * displayed through shownText. settleEditableTexts decides this per field at construction and on
 * each refresh, and the setters refuse locked fields. Every accepted edit goes through edited,
 * which emits questionChanged and calls the edited hook. Replacing or removing a picture passes
 * the old stored path to the released hook, and reloadImage sorts the picture into none, loaded or
 * missing for the view.
 */
#include "editor/QuestionEditorModel.h"

#include "library/DeckImageStore.h"
#include "library/StorageRoot.h"
#include "model/ShownText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tallyhoop {

namespace {

// The letters' count of four caps how many choices are shown, edited and markable as correct.
const QStringList& letters()
{
    static const QStringList all{"A", "B", "C", "D"};
    return all;
}

// A dialog filter with each extension in both cases: the desktop's dialog may compare case-sensitively.
QString nameFilter(const QString& name, const QStringList& extensions)
{
    // For example, "png" adds "*.png *.PNG", so the filter reads "PNG images (*.png *.PNG)".
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

QuestionEditorModel::QuestionEditorModel(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    // Editability is settled before the first read, so the locks match the question shown first.
    settleEditableTexts();
    reloadImage();
}

void QuestionEditorModel::refresh(bool pictureToo)
{
    // The locks are recomputed before questionChanged, so the view reads the new texts with
    // matching flags. With pictureToo false, the image state is kept as it was.
    settleEditableTexts();
    Q_EMIT questionChanged();
    if (pictureToo) {
        reloadImage();
    }
}

void QuestionEditorModel::setIssues(QList<DeckIssue> issues)
{
    if (issues == m_issues) {
        return;
    }
    m_issues = std::move(issues);
    Q_EMIT issuesChanged();
}

QString QuestionEditorModel::questionId() const
{
    const Question* current = question();
    return current ? current->id.toString(QUuid::WithoutBraces).toUpper() : QString();
}

QString QuestionEditorModel::text() const
{
    const Question* current = question();
    if (!current) {
        return {};
    }
    // Editable text is returned raw so the editor's round trip matches the stored text exactly.
    return m_textEditable ? current->text : shownText(current->text);
}

QStringList QuestionEditorModel::choices() const
{
    // The list always has four entries: a question with two choices gives its two texts followed
    // by two empty strings, and choices past D are not shown.
    QStringList shown(letters().size());
    if (const Question* current = question()) {
        for (qsizetype i = 0; i < shown.size() && i < current->choices.size(); ++i) {
            shown[i] = m_choiceEditable[i] ? current->choices.at(i) : shownText(current->choices.at(i));
        }
    }
    return shown;
}

QVariantList QuestionEditorModel::choicesEditable() const
{
    QVariantList editable;
    for (const bool each : m_choiceEditable) {
        editable.append(each);
    }
    return editable;
}

bool QuestionEditorModel::hasLongText() const
{
    // True when the question text or any choice is locked.
    return !m_textEditable ||
           std::find(m_choiceEditable.begin(), m_choiceEditable.end(), false) != m_choiceEditable.end();
}

void QuestionEditorModel::settleEditableTexts()
{
    const Question* current = question();
    // With no question, every field counts as editable. Choice slots past the question's list are
    // also editable, so setChoice can fill them in.
    m_textEditable = !current || isEditableLength(current->text);
    for (qsizetype i = 0; i < qsizetype(m_choiceEditable.size()); ++i) {
        m_choiceEditable[i] = !current || i >= current->choices.size() || isEditableLength(current->choices.at(i));
    }
}

QString QuestionEditorModel::correct() const
{
    const Question* current = question();
    return current ? current->correct : QString();
}

qint64 QuestionEditorModel::points() const
{
    const Question* current = question();
    return current ? current->points : 0;
}

QVariantList QuestionEditorModel::issues() const
{
    QVariantList rows;
    for (const DeckIssue& issue : m_issues) {
        // Each issue becomes a map the view reads by key; severity is the enum's int value, and a
        // missing hint becomes an empty string.
        rows.append(QVariantMap{{"id", issue.id()},
                                {"severity", static_cast<int>(issue.severity)},
                                {"message", shownText(issue.message)},
                                {"hint", issue.hint.value_or(QString())}});
    }
    return rows;
}

QString QuestionEditorModel::imageSizeText() const
{
    // A size is given only for a decoded picture; a 640 by 480 image gives "640 × 480".
    if (m_imageForm != QLatin1String("loaded")) {
        return {};
    }
    return QStringLiteral("%1 × %2").arg(m_imageSize.width()).arg(m_imageSize.height());
}

QStringList QuestionEditorModel::imageNameFilters()
{
    return {
        nameFilter(QStringLiteral("Images"), {"png", "jpg", "jpeg", "gif", "webp", "tiff", "bmp", "heic"}),
        nameFilter(QStringLiteral("PNG images"), {"png"}),
        nameFilter(QStringLiteral("JPEG images"), {"jpg", "jpeg"}),
        nameFilter(QStringLiteral("GIF images"), {"gif"}),
        nameFilter(QStringLiteral("WebP images"), {"webp"}),
        nameFilter(QStringLiteral("TIFF images"), {"tiff"}),
        nameFilter(QStringLiteral("BMP images"), {"bmp"}),
        nameFilter(QStringLiteral("HEIC images"), {"heic"}),
    };
}

void QuestionEditorModel::setText(const QString& text)
{
    Question* current = question();
    // The view hands back the text it was just given when another question is shown: that is no edit.
    if (!current || !m_textEditable || current->text == text) {
        return;
    }
    current->text = text;
    edited();
}

void QuestionEditorModel::setChoice(int index, const QString& text)
{
    Question* current = question();
    // Out-of-range or locked slots are ignored, and so is text equal to what the slot already
    // holds.
    if (!current || index < 0 || index >= letters().size() || !m_choiceEditable[index]) {
        return;
    }
    if (index < current->choices.size() && current->choices.at(index) == text) {
        return;
    }
    // Pads with empty choices: setting index 3 on a question with only A and B adds an empty C,
    // then sets D.
    while (current->choices.size() <= index) {
        current->choices.append(QString());
    }
    current->choices[index] = text;
    edited();
}

void QuestionEditorModel::markCorrect(const QString& letter)
{
    Question* current = question();
    // Only A to D are accepted; anything else leaves the correct answer unchanged.
    if (!current || !letters().contains(letter)) {
        return;
    }
    current->correct = letter;
    edited();
}

void QuestionEditorModel::setPoints(qint64 points)
{
    Question* current = question();
    if (!current) {
        return;
    }
    // The value is not compared first, so every call counts as an edit, even one with the same
    // points.
    current->points = points;
    edited();
}

void QuestionEditorModel::attachImageFile(const QUrl& file)
{
    if (file.isLocalFile()) {
        attachImage(file.toLocalFile());
    }
}

void QuestionEditorModel::dropImage(const QList<QUrl>& urls)
{
    // Only the first URL counts; a non-local first URL is ignored without an error.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) {
        return;
    }
    const QFileInfo file(urls.constFirst().toLocalFile());
    // The suffix is lower-cased before the lookup, so "PHOTO.JPG" passes; a refused file gets an
    // error naming it.
    if (!DeckImageStore::supportedExtensions().contains(file.suffix().toLower())) {
        setImageError(QStringLiteral("“%1” isn't an image file.").arg(file.fileName()));
        return;
    }
    attachImage(file.filePath());
}

void QuestionEditorModel::attachImage(const QString& path)
{
    Question* current = question();
    if (!current) {
        return;
    }
    // The old path is kept until the import succeeds: on a StoreError the question and its old
    // picture stay untouched, and nothing is released.
    const std::optional<QString> previous = current->imagePath;
    QString stored;
    try {
        stored = DeckImageStore::importImage(path);
    } catch (const DeckImageStore::StoreError& error) {
        setImageError(error.message());
        return;
    }
    current->imagePath = stored;
    // The released hook is optional, and an empty stored path is never passed to it.
    if (previous && !previous->isEmpty() && m_hooks.released) {
        m_hooks.released(*previous);
    }
    reloadImage();
    edited();
}

void QuestionEditorModel::detachImage()
{
    Question* current = question();
    // With no picture there is nothing to detach, and no edit is signalled.
    if (!current || !current->imagePath) {
        return;
    }
    const QString previous = *current->imagePath;
    current->imagePath.reset();
    if (!previous.isEmpty() && m_hooks.released) {
        m_hooks.released(previous);
    }
    reloadImage();
    edited();
}

void QuestionEditorModel::clearImageError()
{
    setImageError({});
}

void QuestionEditorModel::edited()
{
    Q_EMIT questionChanged();
    if (m_hooks.edited) {
        m_hooks.edited();
    }
}

void QuestionEditorModel::setImageError(const QString& error)
{
    // An unchanged error emits nothing.
    if (error == m_imageError) {
        return;
    }
    m_imageError = error;
    Q_EMIT imageErrorChanged();
}

void QuestionEditorModel::reloadImage()
{
    const Question* current = question();
    // The editor mirrors the question's path, so the view always reflects the stored value.
    m_imagePath = current ? current->imagePath : std::nullopt;
    m_imageSize = {};
    m_missingPath.clear();
    if (!m_imagePath) {
        m_imageForm = QStringLiteral("none");
    } else if (const std::optional<QImage> image = DeckImageStore::loadImage(m_imagePath)) {
        m_imageForm = QStringLiteral("loaded");
        m_imageSize = image->size();
    } else {
        m_imageForm = QStringLiteral("missing");
        // For the missing-picture message, relative stored paths are resolved under storageRoot,
        // and absolute ones are shown as they are.
        m_missingPath =
            m_imagePath->startsWith(QLatin1Char('/')) ? *m_imagePath : QDir(storageRoot()).filePath(*m_imagePath);
    }
    Q_EMIT imageChanged();
}

} // namespace tallyhoop
