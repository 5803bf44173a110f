#pragma once

#include "KeyedViewFixture.h"

#include <QList>

namespace tallyhoop::test {

// A Jeopardy game on the Control Panel's real services, with the application's key actions, on virtual time.
class LiveJeopardyFixture : public KeyedViewFixture
{
protected:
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
        QStringList ids;
        for (const QString& name : names) {
            ids.append(admit(name));
        }
        game.lockRoster();
        game.openJeopardyBoard();
        settle();
        return ids;
    }

    // A buzz from the student, as the student service hands it in, and the end of the buzz window.
    void buzz(const QString& studentId, std::optional<qint64> thinkMs = std::nullopt)
    {
        game.receiveBuzz(studentId, thinkMs);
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
};

} // namespace tallyhoop::test
