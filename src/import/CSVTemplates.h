#pragma once

#include <QString>

namespace tallyhoop {

// The CSV templates the deck and board libraries offer for download, with their suggested file names.
inline const QString kQuizTemplateFileName = QStringLiteral("Tallyhoop_quiz_template.csv");
inline const QString kJeopardyTemplateFileName = QStringLiteral("Tallyhoop_jeopardy_template.csv");

// The quiz header and three sample rows, each line ending in LF (192 bytes).
QString quizTemplateCSV();
// The Jeopardy header and nine sample clues, each line ending in LF (595 bytes).
QString jeopardyTemplateCSV();

} // namespace tallyhoop
