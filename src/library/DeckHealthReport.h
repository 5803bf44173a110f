#pragma once

#include "library/DeckIssue.h"
#include "model/Deck.h"
#include "model/JeopardyBoard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tallyhoop {

// The lint of a deck or a Jeopardy board: what would go wrong or read badly in a game. A report is a pure function
// of the content and of the image files it names (each run looks at the files again); nothing caches reports, and
// any thread may make one. Issues are listed blocking first, then warnings, then suggestions, each group in the order
// the checks found them.
//
// Callers: the engine's content check and the setup wizard call forDeck / forBoard and refuse to start while
// blockers() is not empty; the editors show the report, filtered with issuesForQuestion. The deck editor adds the
// similarity findings (SimilarityChecks.h) itself and re-orders with orderedBySeverity.
struct DeckHealthReport
{
    QList<DeckIssue> issues;

    static DeckHealthReport forDeck(const Deck& deck);
    // forDeck of the same deck under another name, from its report under any name: the name is the only thing the
    // lint reads that is not a question, so nothing else is looked at again (a field following each keystroke in a
    // deck of many thousand questions).
    static DeckHealthReport forDeckRenamed(DeckHealthReport deckReport, const QString& name);
    static DeckHealthReport forBoard(const JeopardyBoard& board);

    // Pieces of forDeck, in the order they run.
    static QList<DeckIssue> questionIssues(const Question& question);
    static QList<DeckIssue> duplicateQuestionIssues(const Deck& deck);
    static QList<DeckIssue> answerPatternIssues(const Deck& deck);
    // The final round's part of forBoard.
    static QList<DeckIssue> finalRoundIssues(const JeopardyBoard& board);

    // The image check shared by questions, clues and final rounds: a missing file or one above 4 MiB. A path
    // beginning with "/" is used as it is, any other is taken inside the library folder. A size that cannot be read
    // gives no issue.
    static std::optional<DeckIssue> imageIssues(const std::optional<QString>& imagePath, const QUuid& itemId);

    // "A", "A and B", "A, B and C".
    static QString naturalList(const QStringList& texts);

    // Stable: higher severity first, the order found kept within one severity.
    static QList<DeckIssue> orderedBySeverity(QList<DeckIssue> issues);

    QList<DeckIssue> blockers() const;
    QList<DeckIssue> warnings() const;
    QList<DeckIssue> suggestions() const;
    // The issues about one item (none: the issues about the whole deck or board), ordered by severity.
    QList<DeckIssue> issuesForQuestion(const std::optional<QUuid>& questionID) const;

    friend bool operator==(const DeckHealthReport&, const DeckHealthReport&) = default;
};

size_t qHash(const DeckHealthReport& report, size_t seed = 0);

} // namespace tallyhoop
