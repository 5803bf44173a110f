#include "display/ProjectorScores.h"

namespace tallyhoop {

ProjectorScores::ProjectorScores(GameManager& game, QObject* parent) : QObject(parent), m_game(game)
{
    connect(&game, &GameManager::stateChanged, this, &ProjectorScores::follow);
    connect(&game, &GameManager::selectedGameTypeChanged, this, &ProjectorScores::follow);
    connect(&game, &GameManager::currentQuestionIndexChanged, this, &ProjectorScores::follow);
    connect(&game, &GameManager::scoresChanged, this, [this] {
        if (!m_held) {
            Q_EMIT scoresChanged();
        }
    });
    connect(&game, &GameManager::teamScoresChanged, this, [this] {
        if (!m_held) {
            Q_EMIT teamScoresChanged();
        }
    });
    follow();
}

void ProjectorScores::follow()
{
    const bool hold =
        m_game.state() == GameState::inQuestion && GameManager::holdsStandingsDuringQuestion(m_game.selectedGameType());
    if (hold == m_held && (!hold || m_heldQuestion == m_game.currentQuestionIndex())) {
        return;
    }
    // Taken as the question opens, before any answer to it counts; a new question takes a new picture, since the
    // one before has been revealed by then.
    m_held = hold;
    m_heldQuestion = hold ? m_game.currentQuestionIndex() : 0;
    m_heldScores = hold ? m_game.scores() : ScoreTable();
    m_heldTeamScores = hold ? m_game.teamScores() : ScoreTable();
    Q_EMIT scoresChanged();
    Q_EMIT teamScoresChanged();
}

} // namespace tallyhoop
