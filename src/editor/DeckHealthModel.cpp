/*
 * Turns a DeckHealthReport into the flat list behind the health popover. Each severity with
 * findings gets one header row carrying its count, followed by one row per finding, in the order
 * blocking, warning, suggestion. The same report also yields the badge's text, symbol and colour
 * from its worst severity, plus a tooltip and a one-line summary. Clicks and fix-it buttons on
 * rows become signals, some carrying a question id in uppercase, brace-less form. setReport
 * rebuilds the rows only when the report changes. IssueSeverityStyle gives the same styling to
 * severities passed as plain ints.
 */
#include "editor/DeckHealthModel.h"

#include "ui/Theme.h"

namespace tallyhoop {

namespace {

// Worst first: this order picks the worst severity, orders the popover's sections and orders the
// summary's parts.
constexpr std::array kSeverityOrder{IssueSeverity::blocking, IssueSeverity::warning, IssueSeverity::suggestion};

// An out-of-range enum value falls through the switch and gets no findings.
QList<DeckIssue> issuesOf(const DeckHealthReport& report, IssueSeverity severity)
{
    switch (severity) {
    case IssueSeverity::blocking:
        return report.blockers();
    case IssueSeverity::warning:
        return report.warnings();
    case IssueSeverity::suggestion:
        return report.suggestions();
    }
    return {};
}

// The worst severity with findings; none for a clean report.
std::optional<IssueSeverity> worstSeverity(const DeckHealthReport& report)
{
    // The first non-empty severity wins. For example, 0 blockers, 2 warnings and 5 suggestions
    // gives warning.
    for (IssueSeverity severity : kSeverityOrder) {
        if (!issuesOf(report, severity).isEmpty()) {
            return severity;
        }
    }
    return std::nullopt;
}

QString countPart(IssueSeverity severity, qsizetype count)
{
    switch (severity) {
    case IssueSeverity::blocking:
        return QStringLiteral("%1 must fix").arg(count);
    case IssueSeverity::warning:
        return QStringLiteral("%1 to check").arg(count);
    case IssueSeverity::suggestion:
        return QStringLiteral("%1 suggested").arg(count);
    }
    return {};
}

} // namespace

DeckHealthModel::DeckHealthModel(QObject* parent) : QAbstractListModel(parent)
{}

void DeckHealthModel::setReport(std::optional<DeckHealthReport> report)
{
    // An equal report skips the model reset and the signal, so views keep their rows and scroll
    // position.
    if (m_report == report) {
        return;
    }
    m_report = std::move(report);
    rebuildRows();
    Q_EMIT reportChanged();
}

void DeckHealthModel::setNoun(const QString& noun)
{
    if (m_noun == noun) {
        return;
    }
    m_noun = noun;
    Q_EMIT nounChanged();
    // Rows are not rebuilt here, because no row role reads the noun.
    Q_EMIT reportChanged();
}

bool DeckHealthModel::hasBlockers() const
{
    // Without a report there are no blockers.
    return m_report && !m_report->blockers().isEmpty();
}

QString DeckHealthModel::badgeSymbol() const
{
    const auto worst = worstSeverity(current());
    // A report with no findings shows a checkmark. Its colour is an invalid QColor, which leaves
    // the choice to the view.
    return worst ? severitySymbol(*worst) : QStringLiteral("checkmark.circle");
}

QColor DeckHealthModel::badgeColor() const
{
    const auto worst = worstSeverity(current());
    return worst ? severityColor(*worst) : QColor();
}

QString DeckHealthModel::healthyText() const
{
    // Only the noun "board" gets its own text; every other noun gets the question wording.
    if (m_noun == QLatin1String("board")) {
        return QStringLiteral("Every clue has text and an answer, and the columns line up.");
    }
    return QStringLiteral("Every question has text, four choices, and a marked answer.");
}

// Lowercases the noun, then uppercases each letter at the start of a word, where a word starts
// after whitespace. "QUESTION set" gives "Question Set", and "x-ray" gives "X-ray", because a
// hyphen starts no word.
QString DeckHealthModel::capitalisedNoun(const QString& noun)
{
    QString result = noun.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (wordStart && c.isLetter()) {
            c = c.toUpper();
        }
        wordStart = c.isSpace();
    }
    return result;
}

QString DeckHealthModel::badgeLabelFor(const DeckHealthReport& report, const QString& noun)
{
    const auto worst = worstSeverity(report);
    // With 3 blockers and 2 warnings the label is "3 must fix". A clean report with the noun
    // "deck" gives "Deck OK".
    return worst ? countPart(*worst, issuesOf(report, *worst).size()) : capitalisedNoun(noun) + QStringLiteral(" OK");
}

QString DeckHealthModel::tooltipFor(const DeckHealthReport& report, const QString& noun)
{
    // Only blockers stop play; warnings and suggestions still get the "can be played" text.
    if (!report.blockers().isEmpty()) {
        return QStringLiteral("This %1 can't be played yet. Click to see what needs fixing.").arg(noun);
    }
    return QStringLiteral("This %1 can be played. Click for details.").arg(noun);
}

QString DeckHealthModel::summaryFor(const DeckHealthReport& report)
{
    QStringList parts;
    for (IssueSeverity severity : kSeverityOrder) {
        const qsizetype count = issuesOf(report, severity).size();
        if (count > 0) {
            parts.append(countPart(severity, count));
        }
    }
    // With 1 blocker and 4 suggestions this gives "1 must fix · 4 suggested".
    return parts.isEmpty() ? QStringLiteral("Ready to play") : parts.join(QStringLiteral(" \u00B7 "));
}

QString DeckHealthModel::severityLabel(IssueSeverity severity)
{
    switch (severity) {
    case IssueSeverity::blocking:
        return QStringLiteral("Must fix");
    case IssueSeverity::warning:
        return QStringLiteral("Check this");
    case IssueSeverity::suggestion:
        return QStringLiteral("Suggestion");
    }
    return {};
}

QString DeckHealthModel::severitySymbol(IssueSeverity severity)
{
    switch (severity) {
    case IssueSeverity::blocking:
        return QStringLiteral("exclamationmark.octagon.fill");
    case IssueSeverity::warning:
        return QStringLiteral("exclamationmark.triangle.fill");
    case IssueSeverity::suggestion:
        return QStringLiteral("lightbulb");
    }
    return {};
}

QColor DeckHealthModel::severityColor(IssueSeverity severity)
{
    switch (severity) {
    case IssueSeverity::blocking:
        return NamedColor::red();
    case IssueSeverity::warning:
        return NamedColor::orange();
    case IssueSeverity::suggestion:
        return NamedColor::accent();
    }
    return {};
}

QString DeckHealthModel::fixItTitle(const DeckIssue& issue, bool shuffle, bool squareUp, bool levelRow)
{
    switch (issue.kind) {
    case DeckIssue::Kind::answerPositionBias:
        return shuffle ? QStringLiteral("Shuffle Answer Positions") : QString();
    case DeckIssue::Kind::unevenCategories:
        return squareUp ? QStringLiteral("Square Up the Board") : QString();
    case DeckIssue::Kind::unevenRowPoints:
        // Levelling a row needs the finding's question, since activateFixIt sends that id.
        return levelRow && issue.questionID ? QStringLiteral("Use One Value for This Row") : QString();
    default:
        return {};
    }
}

int DeckHealthModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant DeckHealthModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case IsHeaderRole:
        // Header rows are the ones with no finding. They carry the section's count, and finding
        // rows carry 0.
        return !row.issue.has_value();
    case SymbolRole:
        return severitySymbol(row.severity);
    case ColorRole:
        return severityColor(row.severity);
    case LabelRole:
        return severityLabel(row.severity).toUpper();
    case CountRole:
        return row.count;
    case MessageRole:
        return row.issue ? row.issue->message : QString();
    case HintRole:
        return row.issue ? row.issue->hint.value_or(QString()) : QString();
    case FixItRole:
        // Headers, and kinds whose fix-it is not offered, get an empty title, which activateFixIt
        // also treats as no fix-it.
        return row.issue ? fixItTitle(*row.issue, m_offersShuffleAnswers, m_offersSquareUpBoard, m_offersLevelRowPoints)
                         : QString();
    case NavigatesRole:
        return row.issue && row.issue->questionID.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> DeckHealthModel::roleNames() const
{
    // The names QML reads the roles by; ColorRole is exposed as "tone".
    return {{IsHeaderRole, "isHeader"}, {SymbolRole, "symbol"},    {ColorRole, "tone"},
            {LabelRole, "label"},       {CountRole, "count"},      {MessageRole, "message"},
            {HintRole, "hint"},         {FixItRole, "fixItTitle"}, {NavigatesRole, "navigates"}};
}

void DeckHealthModel::activateRow(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    const auto& issue = m_rows.at(row).issue;
    // Headers and findings tied to no question do nothing.
    if (issue && issue->questionID) {
        Q_EMIT selectQuestion(issue->questionID->toString(QUuid::WithoutBraces).toUpper());
    }
}

// Returns -1 for keys it leaves to others. Otherwise it returns the next finding row up or down,
// skipping headers, or `row` itself when there is none. For rows [header, finding, finding,
// header, finding], Down from 2 gives 4 and Up from 1 gives 1.
int DeckHealthModel::findingAfterKey(int row, int key, int modifiers) const
{
    // The keypad flag is masked off so the keypad's arrows count as plain arrows.
    if ((Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) != Qt::NoModifier ||
        (key != Qt::Key_Up && key != Qt::Key_Down)) {
        return -1;
    }
    const int step = key == Qt::Key_Up ? -1 : 1;
    for (int next = row + step; next >= 0 && next < m_rows.size(); next += step) {
        if (m_rows.at(next).issue) {
            return next;
        }
    }
    return row;
}

void DeckHealthModel::activateFixIt(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).issue) {
        return;
    }
    const DeckIssue& issue = *m_rows.at(row).issue;
    // Fires only fix-its the row actually shows. For unevenRowPoints this also ensures questionID
    // is set before it is dereferenced.
    if (fixItTitle(issue, m_offersShuffleAnswers, m_offersSquareUpBoard, m_offersLevelRowPoints).isEmpty()) {
        return;
    }
    switch (issue.kind) {
    case DeckIssue::Kind::answerPositionBias:
        Q_EMIT shuffleAnswers();
        break;
    case DeckIssue::Kind::unevenCategories:
        Q_EMIT squareUpBoard();
        break;
    case DeckIssue::Kind::unevenRowPoints:
        Q_EMIT levelRowPoints(issue.questionID->toString(QUuid::WithoutBraces).toUpper());
        break;
    default:
        break;
    }
}

void DeckHealthModel::rebuildRows()
{
    // A full reset, since the number of headers and findings can change anywhere in the list.
    beginResetModel();
    m_rows.clear();
    const DeckHealthReport report = current();
    for (IssueSeverity severity : kSeverityOrder) {
        const QList<DeckIssue> issues = issuesOf(report, severity);
        if (issues.isEmpty()) {
            continue;
        }
        // The header row takes the section's count.
        m_rows.append(Row{severity, std::nullopt, static_cast<int>(issues.size())});
        for (const DeckIssue& issue : issues) {
            m_rows.append(Row{severity, issue, 0});
        }
    }
    endResetModel();
}

// Accepts every int from suggestion's value up to blocking's. Anything else gets an empty string
// or an invalid QColor from the functions below.
bool IssueSeverityStyle::isSeverity(int severity)
{
    return severity >= static_cast<int>(IssueSeverity::suggestion) &&
           severity <= static_cast<int>(IssueSeverity::blocking);
}

QString IssueSeverityStyle::symbol(int severity)
{
    return isSeverity(severity) ? DeckHealthModel::severitySymbol(static_cast<IssueSeverity>(severity)) : QString();
}

QColor IssueSeverityStyle::color(int severity)
{
    return isSeverity(severity) ? DeckHealthModel::severityColor(static_cast<IssueSeverity>(severity)) : QColor();
}

QString IssueSeverityStyle::label(int severity)
{
    return isSeverity(severity) ? DeckHealthModel::severityLabel(static_cast<IssueSeverity>(severity)) : QString();
}

} // namespace tallyhoop
