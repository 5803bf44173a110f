#pragma once

#include "student/Student.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tallyhoop {

// The class roster and the matching of a joining student's name against it. Main thread only. Until someone loads
// a roster, every name matches as noRosterLoaded.
class AccessControlService : public QObject
{
    Q_OBJECT
    // The expected names in the order supplied, each exactly as supplied (no trimming, no case folding).
    Q_PROPERTY(QStringList roster READ roster WRITE setRoster NOTIFY rosterChanged)
    // Whether a roster is in force; while false, no name is matched at all.
    Q_PROPERTY(bool rosterLoaded READ rosterLoaded WRITE setRosterLoaded NOTIFY rosterLoadedChanged)

public:
    // A fuzzy match allows at most this many edits; 3 is no match.
    static constexpr qint64 kMaxFuzzyDistance = 2;

    explicit AccessControlService(QObject* parent = nullptr);

    const QStringList& roster() const { return m_roster; }
    void setRoster(const QStringList& roster);
    bool rosterLoaded() const { return m_rosterLoaded; }
    void setRosterLoaded(bool loaded);

    // The name as typed is trimmed of spaces and tabs (not line breaks), then compared case-insensitively with each
    // entry; failing that, the entry with the smallest edit distance (the earliest on a tie) is a fuzzy match when
    // the distance is at most kMaxFuzzyDistance. The matched name is always the roster's own text.
    RosterMatchResult match(const QString& name) const;

    // Levenshtein distance over user-perceived characters (a swap of neighbours costs 2).
    static qint64 editDistance(const QString& a, const QString& b);

Q_SIGNALS:
    void rosterChanged();
    void rosterLoadedChanged();

private:
    QStringList m_roster;
    bool m_rosterLoaded = false;
};

} // namespace tallyhoop
