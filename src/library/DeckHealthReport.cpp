/*
 * Turns deck and board findings into views for the health report. It holds the shared image check,
 * the plain-English list joiner, and the filters by severity and by question. orderedBySeverity
 * puts higher raw severities first and keeps insertion order among equals. issuesForQuestion
 * reuses it, so each filtered list comes back in the same order.
 */
#include "library/DeckHealthReport.h"

#include "library/DeckImageStore.h"

#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

namespace tallyhoop {

namespace {

// Every student device downloads the picture; above 4 MiB that is too much for a classroom's Wi-Fi.
constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

QList<DeckIssue> withSeverity(const QList<DeckIssue>& issues, IssueSeverity severity)
{
    QList<DeckIssue> selected;
    for (const DeckIssue& issue : issues) {
        if (issue.severity == severity) {
            selected.append(issue);
        }
    }
    return selected;
}

} // namespace

// Gives at most one finding: a missing file takes precedence over size, and a size that cannot be
// read gives none. A 5,242,880-byte image reads "5.0 MB".
std::optional<DeckIssue> DeckHealthReport::imageIssues(const std::optional<QString>& imagePath, const QUuid& itemId)
{
    if (!imagePath) {
        return std::nullopt;
    }
    if (!QFileInfo::exists(DeckImageStore::resolvedPath(*imagePath))) {
        return DeckIssue::make(DeckIssue::Kind::missingImageFile, itemId,
                               QStringLiteral("The attached image is missing."),
                               QStringLiteral("It may have been moved or deleted. Re-attach it, or remove it."));
    }
    const std::optional<qint64> size = DeckImageStore::imageFileSize(*imagePath);
    if (!size || *size <= kMaxImageBytes) {
        return std::nullopt;
    }
    return DeckIssue::make(
        DeckIssue::Kind::oversizedImage, itemId,
        QStringLiteral("The attached image is %1 MB.")
            .arg(QString::asprintf("%.1f", double(*size) / kBytesPerMegabyte)),
        QStringLiteral(
            "Every student device downloads it. Removing and re-attaching it will shrink it automatically."));
}

QString DeckHealthReport::naturalList(const QStringList& texts)
{
    // An empty list gives an empty string through value(0). {"a", "b", "c"} gives "a, b and c",
    // with no comma before "and".
    if (texts.size() <= 1) {
        return texts.value(0);
    }
    return texts.first(texts.size() - 1).join(u", ") + QStringLiteral(" and ") + texts.last();
}

QList<DeckIssue> DeckHealthReport::orderedBySeverity(QList<DeckIssue> issues)
{
    std::stable_sort(issues.begin(), issues.end(),
                     [](const DeckIssue& a, const DeckIssue& b) { return toRaw(a.severity) > toRaw(b.severity); });
    return issues;
}

QList<DeckIssue> DeckHealthReport::blockers() const
{
    return withSeverity(issues, IssueSeverity::blocking);
}

QList<DeckIssue> DeckHealthReport::warnings() const
{
    return withSeverity(issues, IssueSeverity::warning);
}

QList<DeckIssue> DeckHealthReport::suggestions() const
{
    return withSeverity(issues, IssueSeverity::suggestion);
}

QList<DeckIssue> DeckHealthReport::issuesForQuestion(const std::optional<QUuid>& questionID) const
{
    QList<DeckIssue> selected;
    for (const DeckIssue& issue : issues) {
        // A nullopt questionID selects the findings attached to no question.
        if (issue.questionID == questionID) {
            selected.append(issue);
        }
    }
    return orderedBySeverity(std::move(selected));
}

size_t qHash(const DeckHealthReport& report, size_t seed)
{
    // The hash follows the order of the issues, so the same findings in a different order hash
    // differently.
    return qHashRange(report.issues.begin(), report.issues.end(), seed);
}

} // namespace tallyhoop
