#pragma once

#include "engine/GameManager.h"

#include <QObject>

namespace tallyhoop {

// The scores the projector shows. While a question whose answers reach the engine unseen is open (a Regular Quiz,
// a Flashcard Race, or no type), the class must not learn from the standings who answered right: the projector
// keeps the scores as they stood when the question opened and moves to the engine's at the reveal. Where every
// score change is public as it happens (a buzz judged aloud in a Team Quiz or Jeopardy) the engine's scores show
// live. The Control Panel reads the engine directly and always sees the live scores.
class ProjectorScores : public QObject
{
    Q_OBJECT

public:
    explicit ProjectorScores(GameManager& game, QObject* parent = nullptr);

    const ScoreTable& scores() const { return m_held ? m_heldScores : m_game.scores(); }
    const ScoreTable& teamScores() const { return m_held ? m_heldTeamScores : m_game.teamScores(); }
    bool isHeld() const { return m_held; }

Q_SIGNALS:
    void scoresChanged();
    void teamScoresChanged();

private:
    void follow();

    GameManager& m_game;
    bool m_held = false;
    qint64 m_heldQuestion = 0;
    ScoreTable m_heldScores;
    ScoreTable m_heldTeamScores;
};

} // namespace tallyhoop
