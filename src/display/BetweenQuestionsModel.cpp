/*
 * Feeds the card shown between questions: a header naming the finished question against the deck's
 * length, and up to kShownStudents leader rows. The header follows question-index and deck
 * changes. The rows follow score changes and the approved-students list, built through
 * ScoreboardStripModel::studentEntries so the card ranks students just as the strip does.
 */
#include "display/BetweenQuestionsModel.h"

#include "display/RowListModel.h"
#include "display/ScoreboardStripModel.h"
#include "model/TextRules.h"

namespace tallyhoop {

static_assert(BetweenQuestionsModel::kShownStudents <= ScoreboardStripModel::kMaxStudents,
              "the card's leaders are the first of the strip's");

QString BetweenQuestionsModel::initialOf(const QString& name)
{
    // An empty name gives an empty initial.
    return leftGraphemes(name, 1).toUpper();
}

BetweenQuestionsModel::BetweenQuestionsModel(QObject* parent)
    : DisplayViewModel(parent), m_entries(new RowListModel({"name", "initial", "scoreText", "isLeader"}, this))
{}

QAbstractListModel* BetweenQuestionsModel::entries() const
{
    return m_entries;
}

void BetweenQuestionsModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, &BetweenQuestionsModel::updateHeader));
    track(connect(&game, &GameManager::activeDeckChanged, this, &BetweenQuestionsModel::updateHeader));
    track(connect(&game, &GameManager::scoresChanged, this, &BetweenQuestionsModel::updateEntries));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, &BetweenQuestionsModel::updateEntries));
    updateHeader();
    updateEntries();
}

void BetweenQuestionsModel::updateHeader()
{
    const GameManager& game = services()->game();
    const qint64 count = game.activeDeck() ? game.activeDeck()->questions.size() : 0;
    // Example: index 3 and a deck of 10 questions give "Question 3 of 10 Complete"; with no active
    // deck the count is 0.
    QString text = QStringLiteral("Question %1 of %2 Complete").arg(game.currentQuestionIndex()).arg(count);
    // The signal fires only when the wording actually changes.
    if (text != m_headerText) {
        m_headerText = std::move(text);
        Q_EMIT headerTextChanged();
    }
}

void BetweenQuestionsModel::updateEntries()
{
    // The strip's leaders come from a stable sort by score, so its first five are the card's.
    const QList<ScoreboardStripModel::Entry> leaders = ScoreboardStripModel::studentEntries(
        services()->network().approvedStudentRecords(), services()->game().scores());
    QList<QVariantList> rows;
    // Two leaders make two rows, and more than kShownStudents are cut to the first kShownStudents.
    // Every entry whose place is 1 is flagged as a leader.
    for (qsizetype i = 0; i < std::min<qsizetype>(leaders.size(), kShownStudents); ++i) {
        const auto& leader = leaders.at(i);
        rows.append({leader.name, initialOf(leader.name), QString::number(leader.score), leader.place == 1});
    }
    // The rows are replaced as a whole on each update.
    m_entries->setRows(std::move(rows));
}

} // namespace tallyhoop
