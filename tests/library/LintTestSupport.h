#pragma once

#include "library/DeckHealthReport.h"
#include "library/DeckIssue.h"
#include "model/Deck.h"
#include "model/JeopardyBoard.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

namespace tallyhoop {

// Readable failure output: "[warning] pointsNotPositive#… “This question is worth 0 points.” / “…”".
void PrintTo(const DeckIssue& issue, std::ostream* out);
void PrintTo(const DeckHealthReport& report, std::ostream* out);

} // namespace tallyhoop

namespace tallyhoop::test {

// The deck and board under tests/data/library/lint that give an empty report; cases change them.
Deck cleanDeck();
JeopardyBoard cleanBoard();

// A four-choice question with a fresh id, worth 100.
Question makeQuestion(const QString& text, const QStringList& choices, const QString& correct);

// The temporary home (XDG data and config folders) that this test program sets before its first test, so the library
// folder, worked out once per process, lies in it.
QString lintHomePath();

// A file of exactly `bytes` bytes (sparse) at `path`; fails the test when it cannot be made.
void makeFileOfSize(const QString& path, qint64 bytes);

} // namespace tallyhoop::test
