#pragma once

// What the in-process benchmarks share: the median of their rounds, their "--name N" options, and a throwaway home
// so a run never touches the user's settings, library or keyring.

#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "engine/GameManager.h"
#include "model/Deck.h"
#include "student/NetworkManager.h"
#include "support/Settings.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tallyhoop::bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads "--<name> N" into `value` (at least 1) for each named option present.
struct IntOption
{
    const char* name;
    int* value;
};

inline void readIntOptions(int argc, char** argv, std::initializer_list<IntOption> options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        for (const IntOption& option : options) {
            if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i] + 2, option.name) == 0) {
                *option.value = std::max(1, std::atoi(argv[i + 1]));
            }
        }
    }
}

// XDG folders in a temporary folder, the in-memory keychain, and settings kept there, for the whole run.
class BenchHome
{
public:
    BenchHome()
        : m_prepared(prepare(m_folder)),
          m_settings(QString(), QStringList(), m_folder.path() + QStringLiteral("/managed.json"))
    {}

    Settings& settings() { return m_settings; }
    QString path() const { return m_folder.path(); }

private:
    static bool prepare(const QTemporaryDir& folder)
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        setKeychainBackend(std::make_shared<InMemoryKeychain>());
        return true;
    }

    QTemporaryDir m_folder;
    bool m_prepared;
    Settings m_settings;
};

// A deck of one four-choice question whose answer is "B".
inline Deck oneQuestionDeck()
{
    Deck deck = Deck::make(QStringLiteral("Bench"), QDateTime::currentDateTimeUtc());
    Question question;
    question.id = QUuid::createUuid();
    question.text = QStringLiteral("Which planet is known as the Red Planet?");
    question.choices = {"Venus", "Mars", "Jupiter", "Saturn"};
    question.correct = QStringLiteral("B");
    deck.questions.append(question);
    return deck;
}

// A Regular Quiz on `deck` with `students` joined and admitted, at its first question; the students' ids. Ends the
// run when a join is refused, since the figures would not mean anything.
inline std::vector<QString> startQuizWithClass(GameManager& game, NetworkManager& network, const Deck& deck,
                                               int students)
{
    game.enterSetup();
    game.setSelectedGameType(GameType::regularQuiz);
    game.setActiveDeck(deck);
    game.setStepGameTypeConfirmed(true);
    game.setStepDeckConfirmed(true);
    game.setStepTeamsConfirmed(true);
    game.startGame();
    std::vector<QString> ids;
    for (int i = 0; i < students; ++i) {
        const auto outcome = network.decideJoin(QStringLiteral("Student %1").arg(i + 1), network.currentPIN(),
                                                std::nullopt, false, QStringLiteral("127.0.0.9"));
        if (outcome.kind != NetworkManager::JoinOutcome::Kind::ok) {
            std::fprintf(stderr, "join %d refused\n", i);
            std::exit(1);
        }
        network.approveStudent(outcome.studentId);
        ids.push_back(outcome.studentId);
    }
    game.startFromLobby();
    return ids;
}

// Ends the run when the engine did not take every answer of the question: its figures would measure less work.
inline void requireEveryAnswer(const GameManager& game, qsizetype expected)
{
    if (game.answersThisQuestion().size() != expected) {
        std::fprintf(stderr, "only %lld answers were taken\n",
                     static_cast<long long>(game.answersThisQuestion().size()));
        std::exit(1);
    }
}

} // namespace tallyhoop::bench
