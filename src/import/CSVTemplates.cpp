/*
 * Builds the sample CSV texts offered to teachers as a starting point: a quiz header with three
 * questions, and a Jeopardy header with three categories of three clues each.
 */
#include "import/CSVTemplates.h"

namespace tallyhoop {

QString quizTemplateCSV()
{
    // The columns follow the quiz header. Correct holds a choice letter, and every line, the last
    // included, ends in LF.
    return QStringLiteral("Question,A,B,C,D,Correct,Points\n"
                          "What is 2 + 2?,3,4,5,6,B,100\n"
                          "What is the capital of France?,London,Berlin,Paris,Madrid,C,100\n"
                          "Which planet is closest to the Sun?,Venus,Earth,Mars,Mercury,D,200\n");
}

QString jeopardyTemplateCSV()
{
    // Only the 1969 clue carries "yes" under Daily Double. Every other clue leaves that cell
    // empty, the same way boardCSV writes an unmarked clue.
    return QStringLiteral("Category,Points,Clue,Answer,Daily Double\n"
                          "Science,100,This is the closest star to Earth.,The Sun,\n"
                          "Science,200,Water is made of hydrogen and this element.,Oxygen,\n"
                          "Science,300,This planet has the most moons.,Saturn,\n"
                          "History,100,This country won World War II on the Western Front.,USA / Allies,\n"
                          "History,200,The year the first moon landing occurred.,1969,yes\n"
                          "History,300,This document declared American independence.,The Declaration of Independence,\n"
                          "Math,100,The square root of 144.,12,\n"
                          "Math,200,The value of pi rounded to two decimal places.,3.14,\n"
                          "Math,300,How many sides does a dodecagon have?,12,\n");
}

} // namespace tallyhoop
