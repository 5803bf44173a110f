/*
 * Matches a typed student name against the roster held by AccessControlService. The name is
 * stripped of surrounding spaces and tabs and brought to composed Unicode form. It is then
 * compared with each entry, ignoring case, for an exact match. If none matches, the closest entry
 * by edit distance is tried as a fuzzy match. The edit distance counts whole user-perceived
 * characters found with QTextBoundaryFinder, so an accented letter is one unit however it was
 * typed. Both setters emit their change signal only when the value really changes.
 */
#include "student/AccessControlService.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <vector>

namespace tallyhoop {

namespace {

// Space separators and the tab count as blank; line breaks do not.
bool isBlank(QChar character)
{
    // Tab is tested by code point because its Unicode category is a control character, not a space
    // separator; line feed and carriage return fail both tests.
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

QString trimmedOfBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) {
        ++begin;
    }
    // For an all-blank string such as two spaces, begin reaches end in the first loop, so this
    // loop does nothing and mid(2, 0) returns an empty string.
    while (end > begin && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// Names typed on different devices may arrive precomposed or decomposed ("é" as one or two code points); both are
// the same character to the reader, so comparisons work on the composed form.
QString comparable(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

std::vector<QStringView> graphemes(const QString& text)
{
    std::vector<QStringView> result;
    // The views point into text, so the caller must keep that string alive while using them. For
    // "e" plus a combining acute accent, the finder reports one boundary, at 2, giving a single
    // two-unit view.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (next > start) {
            result.push_back(QStringView(text).mid(start, next - start));
        }
        start = next;
    }
    return result;
}

} // namespace

AccessControlService::AccessControlService(QObject* parent) : QObject(parent)
{}

void AccessControlService::setRoster(const QStringList& roster)
{
    if (roster == m_roster) {
        return;
    }
    m_roster = roster;
    Q_EMIT rosterChanged();
}

void AccessControlService::setRosterLoaded(bool loaded)
{
    if (loaded == m_rosterLoaded) {
        return;
    }
    m_rosterLoaded = loaded;
    Q_EMIT rosterLoadedChanged();
}

RosterMatchResult AccessControlService::match(const QString& name) const
{
    if (!m_rosterLoaded) {
        return RosterMatchResult::noRosterLoaded();
    }
    // An all-blank name becomes empty and still goes through both passes. For example, it is a
    // fuzzy match for a two-letter entry at distance 2.
    const QString typed = comparable(trimmedOfBlanks(name));
    for (const QString& entry : m_roster) {
        if (QString::compare(typed, comparable(entry), Qt::CaseInsensitive) == 0) {
            return RosterMatchResult::onRoster(entry);
        }
    }
    // This check also keeps bestEntry from staying null in the fuzzy pass below, which needs at
    // least one entry.
    if (m_roster.isEmpty()) {
        return RosterMatchResult::notOnRoster();
    }
    const QString lowered = typed.toLower();
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    const QString* bestEntry = nullptr;
    for (const QString& entry : m_roster) {
        const qint64 distance = editDistance(lowered, entry.toLower());
        // Strict less-than means a later entry with an equal distance never replaces the earlier
        // one.
        if (!bestEntry || distance < bestDistance) {
            bestDistance = distance;
            bestEntry = &entry;
        }
    }
    // "Jon" against "John" is one insertion, distance 1, so a fuzzy match. "Jo" against "Johnny"
    // is 4, so not on the roster.
    if (bestDistance <= kMaxFuzzyDistance) {
        return RosterMatchResult::fuzzyMatch(*bestEntry, bestDistance);
    }
    return RosterMatchResult::notOnRoster();
}

qint64 AccessControlService::editDistance(const QString& a, const QString& b)
{
    const QString composedA = comparable(a);
    const QString composedB = comparable(b);
    const std::vector<QStringView> left = graphemes(composedA);
    const std::vector<QStringView> right = graphemes(composedB);
    // m and n count grapheme clusters, not UTF-16 units, so an emoji built from several code
    // points is a single step.
    const size_t m = left.size();
    const size_t n = right.size();
    if (m == 0) {
        return qint64(n);
    }
    if (n == 0) {
        return qint64(m);
    }
    // Two rows of the table are enough: previous holds row i-1 and current holds row i, and they
    // are swapped after each row. For "cat" against "cut", only the a/u diagonal adds 1, so the
    // result is 1.
    std::vector<qint64> previous(n + 1);
    std::vector<qint64> current(n + 1);
    for (size_t j = 0; j <= n; ++j) {
        previous[j] = qint64(j);
    }
    for (size_t i = 1; i <= m; ++i) {
        current[0] = qint64(i);
        for (size_t j = 1; j <= n; ++j) {
            const qint64 substitution = left[i - 1] == right[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + substitution});
        }
        std::swap(previous, current);
    }
    // After the final swap, the last computed row sits in previous.
    return previous[n];
}

} // namespace tallyhoop
