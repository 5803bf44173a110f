/*
 * Tests the pure rule functions of LiveQuizRules and ScoreAdjustment with table-driven cases. Each
 * test builds plain data (answers, students, questions, score maps) with two small helpers, calls
 * one rule function, and compares every field of the returned value against the row. No test
 * shares state with another. SCOPED_TRACE or a streamed message names the failing row, so one bad
 * case does not hide the rest of its table. The tests cover header controls, panel variants, poll
 * tallies, banner texts, timer readouts, answer rows, the top-five ranking, and score adjustment
 * parsing and overflow-checked addition.
 */
#include "control/live/LiveQuizRules.h"
#include "control/live/ScoreAdjustment.h"

#include <gtest/gtest.h>

using namespace tallyhoop;
using namespace tallyhoop::LiveQuizRules;

namespace {

// Defaults describe an unscored, incorrect answer, which is all the poll tally needs. Scored rows
// pass correct and points explicitly.
StudentAnswer answerOf(const QString& studentId, const QString& value, bool correct = false, qint64 points = 0)
{
    StudentAnswer answer;
    // A fresh random id keeps every answer distinct. No assertion compares ids, so the value never
    // matters.
    answer.id = QUuid::createUuid();
    answer.studentId = studentId;
    answer.value = value;
    answer.isCorrect = correct;
    answer.pointsAwarded = points;
    return answer;
}

// Only id and name are set. The ranking and display-name rules read nothing else from a Student.
Student studentOf(const QString& id, const QString& name)
{
    Student student;
    student.id = id;
    student.name = name;
    return student;
}

// What the header offers: "%lld correct", reveal (title / enabled), next (shown / enabled).
struct HeaderCase
{
    const char* name;
    // An empty optional stands for a game whose type is not set yet. The first three rows expect
    // it to behave like a regular quiz.
    std::optional<GameType> type;
    GameState state;
    bool showsCorrect;
    bool showsReveal;
    // This is compared even when showsReveal is false, so team-quiz rows still expect the default
    // "Reveal" title.
    const char* revealTitle;
    bool revealEnabled;
    bool showsNext;
    bool nextEnabled;
};

TEST(LiveQuizRules, HeaderControlsFollowTheTypeAndTheState)
{
    using enum GameState;
    const std::optional<GameType> none;
    // The table expects these rules. Team quizzes never show reveal, flashcard races never show
    // next, and surveys hide the correct count and title the reveal "Show Results". Reveal is
    // enabled only while inQuestion, and next is enabled only when shown and advancing is allowed.
    const HeaderCase cases[] = {
        {"no type, open", none, inQuestion, true, true, "Reveal", true, true, false},
        {"no type, revealed", none, revealing, true, true, "Reveal", false, true, true},
        {"no type, between", none, betweenQuestions, true, true, "Reveal", false, true, true},
        {"quiz, open", GameType::regularQuiz, inQuestion, true, true, "Reveal", true, true, false},
        {"quiz, revealed", GameType::regularQuiz, revealing, true, true, "Reveal", false, true, true},
        {"quiz, between", GameType::regularQuiz, betweenQuestions, true, true, "Reveal", false, true, true},
        {"team quiz has no reveal", GameType::teamQuiz, inQuestion, true, false, "Reveal", false, true, false},
        {"team quiz, between", GameType::teamQuiz, betweenQuestions, true, false, "Reveal", false, true, true},
        {"team quiz, revealed", GameType::teamQuiz, revealing, true, false, "Reveal", false, true, true},
        {"flashcards have no next", GameType::flashcardRace, inQuestion, true, true, "Reveal", true, false, false},
        {"flashcards, revealed", GameType::flashcardRace, revealing, true, true, "Reveal", false, false, false},
        {"flashcards, between", GameType::flashcardRace, betweenQuestions, true, true, "Reveal", false, false, false},
        {"poll, open", GameType::survey, inQuestion, false, true, "Show Results", true, true, false},
        {"poll, revealed", GameType::survey, revealing, false, true, "Show Results", false, true, true},
        {"poll, between", GameType::survey, betweenQuestions, false, true, "Show Results", false, true, true},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Advancing is allowed in every state except inQuestion. For example, "quiz, revealed"
        // gets true and expects next enabled, while "flashcards, revealed" gets true but expects
        // next disabled because it is never shown.
        const bool canAdvance = c.state != inQuestion;
        const HeaderControls controls = headerControls(c.type, c.state, canAdvance, true);
        EXPECT_EQ(controls.showsCorrectCount, c.showsCorrect);
        EXPECT_EQ(controls.showsReveal, c.showsReveal);
        EXPECT_EQ(controls.revealTitle, QString::fromUtf8(c.revealTitle));
        EXPECT_EQ(controls.revealEnabled, c.revealEnabled);
        EXPECT_EQ(controls.showsNext, c.showsNext);
        EXPECT_EQ(controls.nextEnabled, c.nextEnabled);
        // The last argument is the limit flag. With it true, pause must be enabled for every type
        // and state in the table. With it false, pause must be disabled in all of them.
        EXPECT_TRUE(controls.pauseEnabled) << "with a limit the pause works in every playing state";
        EXPECT_FALSE(headerControls(c.type, c.state, canAdvance, false).pauseEnabled) << "never without a limit";
    }
}

TEST(LiveQuizRules, PanelVariantTeamAnswerAndResultsVisibility)
{
    // Without a question (second argument false), the variant is noQuestion whatever the type.
    // With one, team quiz maps to teamAnswer, survey to votes, and every other type, including no
    // type, to choices.
    EXPECT_EQ(panelVariant(GameType::regularQuiz, false), PanelVariant::noQuestion);
    EXPECT_EQ(panelVariant(GameType::teamQuiz, false), PanelVariant::noQuestion);
    EXPECT_EQ(panelVariant(std::nullopt, true), PanelVariant::choices);
    EXPECT_EQ(panelVariant(GameType::regularQuiz, true), PanelVariant::choices);
    EXPECT_EQ(panelVariant(GameType::flashcardRace, true), PanelVariant::choices);
    EXPECT_EQ(panelVariant(GameType::teamQuiz, true), PanelVariant::teamAnswer);
    EXPECT_EQ(panelVariant(GameType::survey, true), PanelVariant::votes);

    struct Case
    {
        const char* correct;
        QStringList choices;
        const char* letter;
        const char* text;
    };
    // The letter is echoed as given. The text is the choice at the letter's position from A to D.
    // Any other letter, lower case included, falls back to position 0. A position past the list
    // gives "—". For example, "D" with two choices asks for index 3, which is past the end, so the
    // text is "—".
    const Case cases[] = {
        {"C", {"w", "x", "y", "z"}, "C", "y"},
        {"D", {"w", "x", "y", "z"}, "D", "z"},
        {"c", {"w", "x", "y", "z"}, "c", "w"}, // lower case is no letter: position 0
        {"E", {"w", "x", "y", "z"}, "E", "w"}, // outside A–D: position 0
        {"D", {"w", "x"}, "D", "—"},           // past the choices
        {"A", {}, "A", "—"},                   // no choices at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correct);
        Question question;
        question.correct = QString::fromUtf8(c.correct);
        question.choices = c.choices;
        EXPECT_EQ(teamAnswer(question), (TeamAnswer{QString::fromUtf8(c.letter), QString::fromUtf8(c.text)}));
    }

    // Verdicts appear only after the question closes. A survey stays false even while revealing.
    EXPECT_FALSE(showsResults(GameType::regularQuiz, GameState::inQuestion));
    EXPECT_TRUE(showsResults(GameType::regularQuiz, GameState::revealing));
    EXPECT_TRUE(showsResults(std::nullopt, GameState::betweenQuestions));
    EXPECT_FALSE(showsResults(GameType::survey, GameState::revealing)) << "a poll never shows verdicts";
}

TEST(LiveQuizRules, PollTallyCountsUpperCasedLettersOverAllFour)
{
    // Values are upper-cased before counting, so "b" and "B" both count for B. "E", "bb" and the
    // empty value match no slot and are dropped. That leaves A=1, B=2, C=0, D=2.
    const QList<StudentAnswer> answers = {answerOf("1", "b"),  answerOf("2", "B"), answerOf("3", "a"),
                                          answerOf("4", "D"),  answerOf("5", "D"), answerOf("6", "E"),
                                          answerOf("7", "bb"), answerOf("8", "")};
    const Tally result = tally(answers);
    EXPECT_EQ(result.votes, (std::array<qint64, 4>{1, 2, 0, 2}));
    // leading is the highest vote count, not an index. Here it is 2, shared by B and D, and all
    // four slots take part whatever the question shows.
    EXPECT_EQ(result.leading, 2) << "D counts for the lead even on a question that shows three choices";

    // With no answers every count is 0, so the lead is 0.
    EXPECT_EQ(tally({}).leading, 0);
    // A zero denominator yields 0.0 instead of dividing by zero. The other cases show a plain
    // ratio of the first argument to the second.
    EXPECT_EQ(barFraction(0, 0), 0.0);
    EXPECT_EQ(barFraction(1, 2), 0.5);
    EXPECT_EQ(barFraction(2, 2), 1.0);
    // Only exactly one vote takes the singular form. Zero is plural.
    EXPECT_EQ(votesText(0), "0 votes");
    EXPECT_EQ(votesText(1), "1 vote");
    EXPECT_EQ(votesText(12), "12 votes");
    // Only answers flagged correct count. Their values and points play no part.
    EXPECT_EQ(correctCount({answerOf("1", "B", true), answerOf("2", "A"), answerOf("3", "B", true)}), 2);
}

TEST(LiveQuizRules, StripBannerAndLateJoinTexts)
{
    // The first flag takes precedence: when it is true the strip is locked whatever the second
    // flag says. Late join shows only when the first flag is false and the second is true.
    EXPECT_EQ(rosterStrip(true, false), RosterStrip::locked);
    EXPECT_EQ(rosterStrip(true, true), RosterStrip::locked);
    EXPECT_EQ(rosterStrip(false, true), RosterStrip::lateJoin);
    EXPECT_EQ(rosterStrip(false, false), RosterStrip::none);
    EXPECT_EQ(lateJoinText(42), "Roster unlocked — 42s remaining");
    EXPECT_EQ(lateJoinText(0), "Roster unlocked — 0s remaining");
    EXPECT_EQ(buzzTitle(QStringLiteral("Ana")), "Ana buzzed in!");
    EXPECT_EQ(buzzTitle(std::nullopt), "Unknown buzzed in!");
    // The name is inserted literally. A "%1" inside it must survive untouched, so the rule cannot
    // run the name through a further placeholder substitution.
    EXPECT_EQ(buzzTitle(QStringLiteral("<b>%1</b>")), "<b>%1</b> buzzed in!") << "a name is text, never a pattern";
}

TEST(LiveQuizRules, TimerColourTextAndSpokenLabel)
{
    using enum GameState;
    struct Case
    {
        qint64 seconds;
        qint64 limit;
        bool paused;
        GameState state;
        const char* text;
        Tone tone;
        const char* label;
        const char* value;
    };
    // In inQuestion with a limit, the tone is primary above 10 seconds, orange from 10 down to 6,
    // and red at 5 or less, including negative counts. Pausing overrides the count with orange, a
    // zero limit always gives secondary, and any other state shows "—" with the label "Timer
    // inactive" and an empty value.
    const Case cases[] = {
        {11, 30, false, inQuestion, "11", Tone::primary, "Time remaining: 11 seconds", "11"},
        {10, 30, false, inQuestion, "10", Tone::orange, "Time remaining: 10 seconds", "10"},
        {6, 30, false, inQuestion, "6", Tone::orange, "Time remaining: 6 seconds", "6"},
        {5, 30, false, inQuestion, "5", Tone::red, "Time remaining: 5 seconds", "5"},
        {0, 30, false, inQuestion, "0", Tone::red, "Time remaining: 0 seconds", "0"},
        {-1, 30, false, inQuestion, "-1", Tone::red, "Time remaining: -1 seconds", "-1"},
        {11, 30, true, inQuestion, "11", Tone::orange, "Time remaining: 11 seconds, paused", "11"},
        {3, 30, true, inQuestion, "3", Tone::orange, "Time remaining: 3 seconds, paused", "3"},
        {3, 0, false, inQuestion, "3", Tone::secondary, "Time remaining: 3 seconds", "3"},
        {40, 0, true, inQuestion, "40", Tone::secondary, "Time remaining: 40 seconds, paused", "40"},
        {12, 30, false, revealing, "—", Tone::secondary, "Timer inactive", ""},
        {3, 30, true, betweenQuestions, "—", Tone::secondary, "Timer inactive", ""},
        {3, 30, false, lobby, "—", Tone::secondary, "Timer inactive", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TimerReadout readout = timerReadout(c.seconds, c.limit, c.paused, c.state);
        EXPECT_EQ(readout.text, QString::fromUtf8(c.text));
        EXPECT_EQ(readout.tone, c.tone);
        EXPECT_EQ(readout.accessibleName, QString::fromUtf8(c.label));
        EXPECT_EQ(readout.accessibleValue, QString::fromUtf8(c.value));
        // The paused flag passes straight through, even in states where the timer text is "—".
        EXPECT_EQ(readout.paused, c.paused) << "PAUSED shows in any state";
    }
}

TEST(LiveQuizRules, AnswerRowsNameChipBadgeAndLabel)
{
    const QList<Student> students = {studentOf("ID-1", "Ana"), studentOf("ID-2", "Bo")};
    // An id with no matching student falls back to the id itself. The same happens with an empty
    // roster.
    EXPECT_EQ(displayName("ID-2", students), "Bo");
    EXPECT_EQ(displayName("ID-9", students), "ID-9") << "a departed student shows by id";
    EXPECT_EQ(displayName("ID-1", {}), "ID-1");

    struct Case
    {
        const char* name;
        StudentAnswer answer;
        bool showResult;
        const char* marker;
        Tone chip;
        const char* badge;
        Tone badgeTone;
        const char* label;
    };
    // The badge is empty when no points were awarded, so a zero-point row stays secondary even
    // when correct. The spoken label always says "points", plural even for 1. For the lowest
    // qint64 the magnitude 9223372036854775808 does not fit in a qint64, so the label must be
    // built without negating the score.
    const Case cases[] = {
        {"open", answerOf("ID-1", "B", true, 150), false, "dot", Tone::secondary, "", Tone::secondary,
         "Ana, answered B"},
        {"right", answerOf("ID-1", "B", true, 150), true, "check", Tone::green, "+150", Tone::green,
         "Ana, answered B, correct, plus 150 points"},
        {"one point stays plural", answerOf("ID-1", "B", true, 1), true, "check", Tone::green, "+1", Tone::green,
         "Ana, answered B, correct, plus 1 points"},
        {"penalty", answerOf("ID-1", "C", false, -25), true, "cross", Tone::red, "-25", Tone::red,
         "Ana, answered C, incorrect, minus 25 points"},
        {"wrong, no points", answerOf("ID-1", "C", false, 0), true, "cross", Tone::red, "", Tone::secondary,
         "Ana, answered C, incorrect"},
        {"right, no points", answerOf("ID-1", "B", true, 0), true, "check", Tone::green, "", Tone::secondary,
         "Ana, answered B, correct"},
        {"lowest penalty", answerOf("ID-1", "C", false, std::numeric_limits<qint64>::min()), true, "cross", Tone::red,
         "-9223372036854775808", Tone::red, "Ana, answered C, incorrect, minus 9223372036854775808 points"},
        {"values are text", answerOf("ID-1", "%2 <i>x</i>", false, -5), true, "cross", Tone::red, "-5", Tone::red,
         "Ana, answered %2 <i>x</i>, incorrect, minus 5 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnswerRowText row = answerRow(c.answer, displayName(c.answer.studentId, students), c.showResult);
        // Every case uses ID-1, so the resolved name is always Ana.
        EXPECT_EQ(row.name, "Ana");
        EXPECT_EQ(row.value, c.answer.value);
        EXPECT_EQ(row.marker, QString::fromUtf8(c.marker));
        EXPECT_EQ(row.chipTone, c.chip);
        EXPECT_EQ(row.badge, QString::fromUtf8(c.badge));
        // The badge tone is checked only when a badge is shown, because rows with no badge list
        // secondary merely as a placeholder.
        if (!row.badge.isEmpty()) {
            EXPECT_EQ(row.badgeTone, c.badgeTone);
        }
        EXPECT_EQ(row.accessibleName, QString::fromUtf8(c.label));
    }
}

TEST(LiveQuizRules, TopFiveIsStableAndRanksNegativeScoresLast)
{
    QList<Student> students;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus"}) {
        students.append(studentOf(QStringLiteral("id-") + QString::fromUtf8(name), QString::fromUtf8(name)));
    }
    auto names = [](const QList<RankedStudent>& ranked) {
        QStringList list;
        for (const RankedStudent& r : ranked) {
            list.append(r.name + QLatin1Char('=') + QString::number(r.score));
        }
        return list;
    };
    // Students with no entry in the map score 0, and the sort must be stable. With every score
    // equal, the first five in admission order win and Fay and Gus are cut.
    EXPECT_EQ(names(topScores(students, {})), QStringList({"Ann=0", "Bob=0", "Cid=0", "Dee=0", "Eve=0"}))
        << "all equal: admission order";

    const QMap<QString, qint64> scores{{"id-Ann", -50}, {"id-Bob", 300}, {"id-Cid", 100}, {"id-Dee", 300},
                                       {"id-Fay", 100}, {"id-Gus", 100}, {"id-Gone", 900}};
    // The order is by descending score, with ties kept in admission order. Eve has no entry, so
    // she scores 0 and falls below the top five. "id-Gone" has no student in the roster, so its
    // 900 is ignored.
    EXPECT_EQ(names(topScores(students, scores)), QStringList({"Bob=300", "Dee=300", "Cid=100", "Fay=100", "Gus=100"}))
        << "ties keep admission order; a student no longer admitted is left out";
    // With fewer than five students all of them are listed, and the negative score ranks last.
    EXPECT_EQ(names(topScores(students.mid(0, 3), scores)), QStringList({"Bob=300", "Cid=100", "Ann=-50"}));
    EXPECT_TRUE(topScores({}, scores).isEmpty());
}

TEST(LiveQuizRules, TopFiveTiesShareAPlace)
{
    QList<Student> students;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"}) {
        students.append(studentOf(QStringLiteral("id-") + QString::fromUtf8(name), QString::fromUtf8(name)));
    }
    struct Case
    {
        const char* name;
        QList<qint64> scores; // Ann … Fay, in admission order
        QStringList shown;
    };
    // Places follow competition ranking: tied students share a place and the next place skips
    // ahead by the size of the tie. In "tie at the top", 1000, 1000 and 500 give #1, #1 and #3.
    // The three zeros would all be #4, but only Dee and Eve fit in five.
    const Case cases[] = {
        {"no ties", {10, 60, 50, 40, 30, 20}, {"#1 Bob", "#2 Cid", "#3 Dee", "#4 Eve", "#5 Fay"}},
        {"all tied", {80, 80, 80, 80, 80, 80}, {"#1 Ann", "#1 Bob", "#1 Cid", "#1 Dee", "#1 Eve"}},
        {"tie at the top", {1000, 1000, 500, 0, 0, 0}, {"#1 Ann", "#1 Bob", "#3 Cid", "#4 Dee", "#4 Eve"}},
        {"tie in the middle", {100, 80, 80, 40, 0, -5}, {"#1 Ann", "#2 Bob", "#2 Cid", "#4 Dee", "#5 Eve"}},
    };
    for (const Case& c : cases) {
        QMap<QString, qint64> scores;
        for (qsizetype i = 0; i < students.size(); ++i) {
            scores.insert(students[i].id, c.scores[i]);
        }
        QStringList shown;
        for (const RankedStudent& r : topScores(students, scores)) {
            shown.append(QStringLiteral("#%1 ").arg(r.place) + r.name);
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST(ScoreAdjustment, ParsesSignedDecimalIntegersOnly)
{
    struct Case
    {
        const char* text;
        std::optional<qint64> value;
    };
    // Accepted input is an optional single sign followed by ASCII digits, within the qint64 range.
    // Plain spaces around the whole token are trimmed, but tabs, inner spaces, separators,
    // exponents, hex and non-ASCII digits are rejected. Leading zeros may run past 19 digits
    // because only the value is range-checked.
    const Case cases[] = {
        {"50", 50},
        {"+50", 50},
        {"-25", -25},
        {"0", 0},
        {"+0", 0},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"+00000000000000000000000001", 1}, // leading zeros past 19 digits
        {"", std::nullopt},
        {"+", std::nullopt}, // sign alone
        {"-", std::nullopt},
        {" 50", 50},    // a space before: the field does not show it
        {"50 ", 50},    // a space after
        {" -25 ", -25}, // spaces around a sign
        {"   +7   ", 7},
        {"   ", std::nullopt},   // spaces alone
        {" - 25", std::nullopt}, // a space between the sign and the digits
        {"\t50", std::nullopt},
        {"5 0", std::nullopt},
        {"+-5", std::nullopt}, // two signs
        {"--5", std::nullopt},
        {"5.0", std::nullopt},   // decimal
        {"1,000", std::nullopt}, // thousands separator
        {"1 000", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"fifty", std::nullopt},
        {"١٢", std::nullopt},                  // other digit forms
        {"５０", std::nullopt},                // full-width digits
        {"9223372036854775808", std::nullopt}, // one past the range
        {"-9223372036854775809", std::nullopt},
        {"12345678901234567890", std::nullopt}, // twenty digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScoreAdjustment::parse(QString::fromUtf8(c.text)), c.value);
    }
    // The literal holds "5", a NUL and "0". The NUL must stop the text from parsing as 50 or as 5.
    EXPECT_EQ(ScoreAdjustment::parse(QStringLiteral("5\u00000")), std::nullopt) << "a NUL inside";

    // applied returns the sum, or nullopt when the sum leaves the qint64 range. Mixed signs cannot
    // overflow, so min plus max gives -1.
    EXPECT_EQ(ScoreAdjustment::applied(100, -25), 75);
    EXPECT_EQ(ScoreAdjustment::applied(std::numeric_limits<qint64>::max(), 1), std::nullopt);
    EXPECT_EQ(ScoreAdjustment::applied(std::numeric_limits<qint64>::min(), -1), std::nullopt);
    EXPECT_EQ(ScoreAdjustment::applied(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()), -1);
}

} // namespace
