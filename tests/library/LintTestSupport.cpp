/*
 * Gives gtest readable output for lint issues and reports, and builds the inputs that lint tests
 * need. A global test environment creates one temporary home before the first test and removes it
 * after the last, and lintHomePath reads it. Fixture loaders, a question builder and a sized-file
 * maker supply decks, boards and files that cases then change.
 */
#include "LintTestSupport.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop {

void PrintTo(const DeckIssue& issue, std::ostream* out)
{
    // Indexed by toRaw(issue.severity), so only raw values 0 to 2 have a name here.
    static const char* const kSeverities[] = {"suggestion", "warning", "blocking"};
    *out << "[" << kSeverities[toRaw(issue.severity)] << "] " << issue.id().toStdString() << " “"
         << issue.message.toStdString() << "” / “" << issue.hint.value_or(QStringLiteral("<no hint>")).toStdString()
         << "”";
}

void PrintTo(const DeckHealthReport& report, std::ostream* out)
{
    *out << report.issues.size() << " issue(s)";
    // The count comes first, then each issue on its own indented line.
    for (const DeckIssue& issue : report.issues) {
        *out << "\n    ";
        PrintTo(issue, out);
    }
}

} // namespace tallyhoop

namespace tallyhoop::test {

namespace {

class LintHome : public ::testing::Environment
{
public:
    void SetUp() override { m_home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { m_home.reset(); }
    // Empty before SetUp or after TearDown.
    QString path() const { return m_home ? m_home->path() : QString(); }

private:
    std::unique_ptr<TemporaryHome> m_home;
};

// Registered during static initialisation; gtest owns the environment, and this pointer is kept
// only to read its path.
LintHome* const kLintHome = static_cast<LintHome*>(::testing::AddGlobalTestEnvironment(new LintHome));

} // namespace

QString lintHomePath()
{
    return kLintHome->path();
}

Deck cleanDeck()
{
    return Deck::fromJsonText(readFile(dataPath(QStringLiteral("library/lint/clean-deck.json"))));
}

JeopardyBoard cleanBoard()
{
    return JeopardyBoard::fromJsonText(readFile(dataPath(QStringLiteral("library/lint/clean-board.json"))));
}

Question makeQuestion(const QString& text, const QStringList& choices, const QString& correct)
{
    Question question;
    // A fresh id for each call keeps questions with the same text distinct.
    question.id = QUuid::createUuid();
    question.text = text;
    question.choices = choices;
    question.correct = correct;
    return question;
}

void makeFileOfSize(const QString& path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // Resizing the newly emptied file to `bytes` gives its exact size.
    ASSERT_TRUE(file.resize(bytes));
}

} // namespace tallyhoop::test
