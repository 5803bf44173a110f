#pragma once

#include "KeyedViewFixture.h"
#include "StudentSocket.h"

#include <QList>

#include <map>

namespace tallyhoop::test {

// A Jeopardy game on the Control Panel's real services, with the application's key actions, on virtual time. The
// students play from pages on real WebSockets of the service's own server on loopback: their buzzes, wagers and
// answers reach the engine the way a phone's do.
class LiveJeopardyFixture : public KeyedViewFixture
{
protected:
    ~LiveJeopardyFixture() override
    {
        m_pages.clear();
        network->stopServer();
    }

    static JeopardyClue clue(qint64 points, const QString& text, const QString& answer, bool dailyDouble = false)
    {
        JeopardyClue clue = JeopardyClue::blank(points);
        clue.text = text;
        clue.answer = answer;
        clue.isDailyDouble = dailyDouble;
        return clue;
    }

    // Columns of 5, 3 and 4 clues worth 100 a row; the third clue of "Rivers" (300) is a Daily Double. A final round
    // on "Oceans".
    static JeopardyBoard raggedBoard()
    {
        JeopardyBoard board =
            JeopardyBoard::make(QStringLiteral("Geography"), {}, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        const QList<QPair<QString, int>> columns = {
            {QStringLiteral("Rivers"), 5}, {QStringLiteral("Capitals"), 3}, {QStringLiteral("Mountains"), 4}};
        for (const auto& [name, count] : columns) {
            JeopardyCategory category{QUuid::createUuid(), name, {}};
            for (int row = 0; row < count; ++row) {
                category.clues.append(clue(100 * (row + 1), QStringLiteral("%1 clue %2").arg(name).arg(row + 1),
                                           QStringLiteral("%1 answer %2").arg(name).arg(row + 1),
                                           name == QStringLiteral("Rivers") && row == 2));
            }
            board.categories.append(category);
        }
        board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Oceans"),
                                              QStringLiteral("The deepest trench on Earth"),
                                              QStringLiteral("the Mariana Trench"), std::nullopt};
        return board;
    }

    // Setup with `board`, the named students admitted, then the board opened as the lobby opens it.
    QStringList startJeopardy(const JeopardyBoard& board, const QStringList& names,
                              std::optional<qint64> secondsPerClue = std::nullopt)
    {
        game.enterSetup();
        game.setSelectedGameType(GameType::jeopardy);
        game.setActiveJeopardyBoard(board);
        TimingRules timing;
        timing.secondsPerQuestion = secondsPerClue;
        game.setTimingRules(timing);
        game.setStepGameTypeConfirmed(true);
        game.setStepDeckConfirmed(true);
        game.setStepTeamsConfirmed(true);
        game.startGame();
        network->startServer(QStringLiteral("127.0.0.1"), 0);
        EXPECT_TRUE(waitUntil([this] { return network->serverRunning(); }));
        QStringList ids;
        for (const QString& name : names) {
            ids.append(join(name));
        }
        game.lockRoster();
        game.openJeopardyBoard();
        settle();
        return ids;
    }

    // A student's buzz, wager and answer, sent from its page; each has been handed to the engine on return.
    void buzz(const QString& studentId, std::optional<qint64> thinkMs = std::nullopt)
    {
        send(studentId, BuzzPayload{studentId, 0, token(studentId), thinkMs});
    }
    void sendFinalWager(const QString& studentId, qint64 wager)
    {
        send(studentId, FinalWagerPayload{studentId, token(studentId), wager});
    }
    void sendFinalAnswer(const QString& studentId, const QString& text)
    {
        send(studentId, FinalAnswerPayload{studentId, token(studentId), text});
    }
    void closeBuzzWindow() { scheduler.advance(GameManager::kBuzzWindow); }

    // Answers every remaining clue of the board without a buzz, which starts the final round.
    void skipToFinalRound()
    {
        const JeopardyBoard board = *game.activeJeopardyBoard();
        for (int column = 0; column < board.categories.size(); ++column) {
            for (int row = 0; row < board.categories[column].clues.size(); ++row) {
                if (board.categories[column].clues[row].answered) {
                    continue;
                }
                game.pickClue(column, row);
                if (game.pendingDailyDouble()) {
                    game.revealDailyDouble();
                }
                game.closeClue();
            }
        }
    }

private:
    struct Page
    {
        QString token;
        std::unique_ptr<StudentSocket> socket;
    };

    // Joins with the lobby's PIN, is admitted, and opens its page's socket; the student's id.
    QString join(const QString& name)
    {
        const auto outcome =
            network->decideJoin(name, network->currentPIN(), std::nullopt, false, QStringLiteral("127.0.0.9"));
        EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
        network->approveStudent(outcome.studentId);
        m_pages[outcome.studentId] =
            Page{outcome.sessionToken, StudentSocket::openJoined(network->serverPort().value_or(0), scheduler,
                                                                 outcome.studentId, outcome.sessionToken)};
        return outcome.studentId;
    }
    QString token(const QString& studentId) const
    {
        const auto page = m_pages.find(studentId);
        return page == m_pages.end() ? QString() : page->second.token;
    }
    void send(const QString& studentId, const WSMessage& message)
    {
        const auto page = m_pages.find(studentId);
        ASSERT_TRUE(page != m_pages.end() && page->second.socket) << studentId.toStdString();
        page->second.socket->sendText(wireText(message));
        page->second.socket->settle();
    }

    std::map<QString, Page> m_pages;
};

} // namespace tallyhoop::test
