#include "display/RevealScreenModel.h"

#include "display/RowListModel.h"

#include <algorithm>

namespace tallyhoop {

QList<RevealScreenModel::Chip> RevealScreenModel::chipsFor(const QList<StudentAnswer>& answers,
                                                           const QList<Student>& students)
{
    QList<Chip> chips;
    for (const StudentAnswer& answer : answers) {
        if (!answer.isCorrect || answer.pointsAwarded <= 0) {
            continue;
        }
        const auto student = std::find_if(students.begin(), students.end(),
                                          [&](const Student& candidate) { return candidate.id == answer.studentId; });
        chips.append({student != students.end() ? student->name : answer.studentId, answer.pointsAwarded});
    }
    return chips;
}

RevealScreenModel::RevealScreenModel(QObject* parent)
    : DisplayViewModel(parent), m_chipRows(new RowListModel({"name", "pointsText"}, this))
{}

RevealScreenModel::~RevealScreenModel()
{
    m_chipsTimer.cancel();
}

QAbstractListModel* RevealScreenModel::chips() const
{
    return m_chipRows;
}

void RevealScreenModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    const auto question = [this] {
        updateQuestion();
        updateAnswers();
    };
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, question));
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, question));
    track(connect(&game, &GameManager::activeDeckChanged, this, question));
    track(connect(&game, &GameManager::answersThisQuestionChanged, this, &RevealScreenModel::updateAnswers));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, &RevealScreenModel::updateAnswers));
    updateQuestion();
    updateAnswers();
    // Set once, as the screen comes up; the next reveal builds a new screen.
    m_chipsTimer.cancel();
    m_chipsTimer = services()->scheduler().after(kChipsDelay, [this] {
        m_showScoreDeltas = true;
        Q_EMIT showScoreDeltasChanged();
    });
}

void RevealScreenModel::updateQuestion()
{
    const GameManager& game = services()->game();
    const auto question = game.currentQuestion();
    m_isSurvey = game.selectedGameType() == GameType::survey;
    m_hasQuestion = question.has_value();
    m_questionText = question ? question->text : QString();
    m_pictureKey = question && question->imagePath ? *question->imagePath : QString();
    Q_EMIT questionChanged();
}

void RevealScreenModel::updateAnswers()
{
    const GameManager& game = services()->game();
    // Every answer counts, whatever its value.
    QString responses = QString::number(game.answersThisQuestion().size()) + QStringLiteral(" responses");
    if (responses != m_responsesText) {
        m_responsesText = std::move(responses);
        Q_EMIT responsesTextChanged();
    }
    m_chips = chipsFor(game.answersThisQuestion(), services()->network().approvedStudentRecords());
    QList<QVariantList> rows;
    rows.reserve(m_chips.size());
    for (const Chip& chip : std::as_const(m_chips)) {
        rows.append({chip.name, pointsText(chip.points)});
    }
    m_chipRows->setRows(std::move(rows));
}

} // namespace tallyhoop
