#pragma once

#include "display/DisplayServices.h"
#include "display/RowListModel.h"
#include "support/MainScheduler.h"

#include <QString>

namespace tallyhoop {

// The projector at game over: for a scored game the winner's line and the first eight of the standings (teams when
// there are team standings), revealed once with confetti following 0.3 s later; for a poll the count of answers to
// the final question and whether its chart shows.
class GameOverModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isPoll READ isPoll NOTIFY variantChanged)
    // Roles: badge, name, scoreText, isFirst.
    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT)
    // "Ada wins with 240 pts!", or for a shared first place "Red and Blue tie with 100 pts!"; empty without standings.
    Q_PROPERTY(QString winnerLine READ winnerLine NOTIFY standingsChanged)
    Q_PROPERTY(bool showLeaderboard READ showLeaderboard NOTIFY showLeaderboardChanged)
    Q_PROPERTY(bool showConfetti READ showConfetti NOTIFY showConfettiChanged)
    Q_PROPERTY(QString responsesText READ responsesText NOTIFY pollChanged)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY pollChanged)

public:
    static constexpr int kShownEntries = 8;
    static constexpr auto kConfettiDelay = std::chrono::milliseconds(300);

    explicit GameOverModel(QObject* parent = nullptr);
    ~GameOverModel() override;

    // A medal for the first three places, "#4" … after them; `place` counts from 1 and is shared by a tie.
    static QString rankBadge(qint64 place);
    static QString winnerLineFor(const QList<IndividualScoreEntry>& standings);

    bool isPoll() const { return m_isPoll; }
    QAbstractListModel* entries() const { return m_entries; }
    const RowListModel& entryList() const { return *m_entries; }
    QString winnerLine() const { return m_winnerLine; }
    bool showLeaderboard() const { return m_showLeaderboard; }
    bool showConfetti() const { return m_showConfetti; }
    QString responsesText() const { return m_responsesText; }
    bool showsChart() const { return m_showsChart; }

    // The game-over page's entrance, once the page is on screen: the standings at once, the confetti a moment
    // later. Nothing for a poll, and nothing new once it has run.
    Q_INVOKABLE void startReveal();

Q_SIGNALS:
    void variantChanged();
    void standingsChanged();
    void showLeaderboardChanged();
    void showConfettiChanged();
    void pollChanged();

protected:
    void attach() override;

private:
    void updateVariant();
    void updateStandings();
    void updatePoll();

    RowListModel* m_entries;
    bool m_isPoll = false;
    QString m_winnerLine;
    bool m_showLeaderboard = false;
    bool m_showConfetti = false;
    QString m_responsesText;
    bool m_showsChart = false;
    TaskHandle m_confettiTask;
};

} // namespace tallyhoop
