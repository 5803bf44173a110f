/*
 * Computes the projector's answer grid. cellsFor builds four cells from the current question and
 * its answers, and tileColors turns a cell's look and the theme into fill, outline, text and badge
 * colours. The private CellList exposes the cells to QML and asks the grid for colours on every
 * read, so a theme change needs only a dataChanged. attach sends question, deck and state changes
 * to rebuild, which replaces every cell, and incoming answers to recount, which refreshes only the
 * counts of a revealed grid. With alwaysRevealed set, the grid stays on the question it was built
 * for.
 */
#include "display/AnswerGridModel.h"

#include "model/ShownText.h"
#include "ui/Theme.h"

namespace tallyhoop {

namespace {

// Position i gets label i. The label is also the exact text that answers and the question's
// correct value are compared against.
const std::array<QString, AnswerGridModel::kCellCount> kLabels{QStringLiteral("A"), QStringLiteral("B"),
                                                               QStringLiteral("C"), QStringLiteral("D")};

// How far a revealed wrong tile's text fades: as far as it can while it still reads 4.5:1 (7:1 in High Contrast).
constexpr double kDarkWrongTextOpacity = 0.5;
constexpr double kLightWrongTextOpacity = 0.62;
constexpr double kHighContrastWrongTextLevel = 0.7;

} // namespace

// Keeps no data of its own, only a reference to the grid, and reads each role from the grid's
// current cells.
class AnswerGridModel::CellList : public QAbstractListModel
{
public:
    enum Role
    {
        presentRole = Qt::UserRole + 1,
        labelRole,
        textRole,
        colorRole,
        isCorrectRole,
        countTextRole,
        fillRole,
        outlineRole,
        outlineWidthRole,
        textColorRole,
        badgeRole
    };

    explicit CellList(AnswerGridModel& grid) : QAbstractListModel(&grid), m_grid(grid) {}

    // Always four rows, absent cells included, so the present role decides what an absent cell
    // shows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kCellCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= kCellCount) {
            return {};
        }
        const Cell& cell = m_grid.cell(index.row());
        switch (role) {
        case presentRole:
            return cell.present;
        case labelRole:
            return cell.label;
        case textRole:
            return cell.text;
        case colorRole:
            return cell.color;
        case isCorrectRole:
            return cell.isCorrect;
        case countTextRole:
            // Open tiles read "0", because cellsFor and recount store zero counts for them.
            return QString::number(cell.answerCount);
        case fillRole:
            // Colours are not stored. They are worked out on each read from the current theme and
            // reveal state, once per colour role.
            return m_grid.colorsOf(index.row()).fill;
        case outlineRole:
            return m_grid.colorsOf(index.row()).outline;
        case outlineWidthRole:
            return m_grid.colorsOf(index.row()).outlineWidth;
        case textColorRole:
            return m_grid.colorsOf(index.row()).text;
        case badgeRole:
            return m_grid.colorsOf(index.row()).badge;
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{presentRole, "present"},     {labelRole, "label"},         {textRole, "choiceText"},
                {colorRole, "choiceColor"},   {isCorrectRole, "isCorrect"}, {countTextRole, "countText"},
                {fillRole, "fill"},           {outlineRole, "outline"},     {outlineWidthRole, "outlineWidth"},
                {textColorRole, "textColor"}, {badgeRole, "badge"}};
    }

    // changedAll names no roles, so every role is re-read. changedCounts limits the update to
    // countText.
    void changedAll() { Q_EMIT dataChanged(index(0), index(kCellCount - 1)); }
    void changedCounts() { Q_EMIT dataChanged(index(0), index(kCellCount - 1), {countTextRole}); }

private:
    AnswerGridModel& m_grid;
};

AnswerGridModel::AnswerGridModel(QObject* parent) : DisplayViewModel(parent), m_list(new CellList(*this))
{}

bool AnswerGridModel::isRevealedState(GameState state)
{
    // Only these two states reveal; every other state shows open tiles unless alwaysRevealed is
    // set.
    return state == GameState::revealing || state == GameState::betweenQuestions;
}

// Example: in the dark theme an open tile gets a fill of white faded to 0.09, a transparent
// outline of width 0, white text and the choice colour's white-readable shade as its badge. A
// revealed correct tile instead gets green faded to 0.18 with a 2.0 green outline. The outline
// width is always 1.5 in the light theme and always 2.5 in High Contrast.
AnswerGridModel::TileColors AnswerGridModel::tileColors(AppTheme theme, Look look, const QColor& c)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor green = NamedColor::green();
    const QColor clear(Qt::transparent);
    const bool correct = look == Look::revealedCorrect;
    const bool wrong = look == Look::revealedWrong;
    // The letters are white: the badge is the nearest shade of its colour that white reads on in the theme.
    const QColor badge = projectorFillUnderWhite(theme, look == Look::open ? c
                                                        : correct          ? green
                                                                  : greyLevel(theme == AppTheme::light ? 0.6 : 0.35));
    // A revealed wrong tile steps back, but its text stays readable: dimmer than the others, never below the rule.
    switch (theme) {
    case AppTheme::dark:
        return {correct ? faded(green, 0.18) : faded(white, wrong ? 0.04 : 0.09), correct ? green : clear,
                correct ? 2.0 : 0.0, wrong ? faded(white, kDarkWrongTextOpacity) : white, badge};
    case AppTheme::light:
        return {correct ? faded(green, 0.25)
                : wrong ? faded(black, 0.06)
                        : faded(c, 0.18),
                correct ? green : faded(c, 0.40), 1.5, wrong ? faded(black, kLightWrongTextOpacity) : greyLevel(0.08),
                badge};
    case AppTheme::highContrast:
        // White text on a choice colour needs a deep shade of it, drawn solid, to reach the theme's 7:1.
        return {wrong ? greyLevel(0.12) : projectorFillUnderWhite(theme, correct ? green : c),
                wrong ? greyLevel(0.3) : white, 2.5, wrong ? greyLevel(kHighContrastWrongTextLevel) : white, badge};
    }
    // Reached only for a theme value outside the three cases, and it gives default-constructed
    // colours.
    return {};
}

qint64 AnswerGridModel::answerCountFor(const QList<StudentAnswer>& answers, const QString& label)
{
    qint64 count = 0;
    for (const StudentAnswer& answer : answers) {
        // Only the answer is upper-cased, and it is not trimmed. Against label "A", the answers
        // "a", "A" and "a " count 2.
        if (answer.value.toUpper() == label) {
            ++count;
        }
    }
    return count;
}

std::array<AnswerGridModel::Cell, AnswerGridModel::kCellCount>
AnswerGridModel::cellsFor(const std::optional<Question>& question, const QList<StudentAnswer>& answers, bool revealed)
{
    // Default cells have present false and an empty label, so with no question all four cells are
    // blank, without letters.
    std::array<Cell, kCellCount> cells;
    if (!question) {
        return cells;
    }
    for (int i = 0; i < kCellCount; ++i) {
        Cell& cell = cells[size_t(i)];
        cell.label = kLabels[size_t(i)];
        cell.color = answerColors()[size_t(i)];
        // With three choices, D is not present: it keeps its label and colour but has empty text,
        // is never correct and counts 0.
        cell.present = i < question->choices.size();
        if (!cell.present) {
            continue;
        }
        cell.text = shownText(question->choices.at(i));
        // Exact: a stored "b" marks no tile, though a student's "b" counts for B.
        cell.isCorrect = cell.label == question->correct;
        // Open tiles count nothing, so the answers are scanned only for a revealed grid.
        cell.answerCount = revealed ? answerCountFor(answers, cell.label) : 0;
    }
    return cells;
}

void AnswerGridModel::setAlwaysRevealed(bool always)
{
    if (m_alwaysRevealed == always) {
        return;
    }
    m_alwaysRevealed = always;
    Q_EMIT alwaysRevealedChanged();
    // Before attach there are no services, and attach's own rebuild then picks up the flag.
    if (services()) {
        rebuild();
    }
}

AppTheme AnswerGridModel::theme() const
{
    return services() ? services()->preferences().theme() : AppTheme::dark;
}

AnswerGridModel::TileColors AnswerGridModel::colorsOf(int index) const
{
    const Cell& cell = m_cells.at(size_t(index));
    // Not revealed means every cell looks open, correct or not.
    const Look look = !m_revealed ? Look::open : cell.isCorrect ? Look::revealedCorrect : Look::revealedWrong;
    return tileColors(theme(), look, cell.color);
}

void AnswerGridModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::stateChanged, this, &AnswerGridModel::rebuild));
    track(connect(&game, &GameManager::activeDeckChanged, this, &AnswerGridModel::rebuild));
    track(connect(&game, &GameManager::currentQuestionIndexChanged, this, &AnswerGridModel::rebuild));
    track(connect(&game, &GameManager::answersThisQuestionChanged, this, &AnswerGridModel::recount));
    // A theme change only re-emits the rows, because the colours are computed on each read.
    track(connect(&services()->preferences(), &DisplayPreferences::themeChanged, m_list, &CellList::changedAll));
    rebuild();
}

bool AnswerGridModel::holdsAnotherQuestion() const
{
    // Example: the held index is 3 and the engine moves to 4, so this is true and rebuild and
    // recount leave the grid on question 3.
    return m_alwaysRevealed && m_heldIndex && services()->game().currentQuestionIndex() != *m_heldIndex;
}

void AnswerGridModel::rebuild()
{
    const GameManager& game = services()->game();
    // A grid revealed whatever the state belongs to the reveal screen, which fades out under the next question's
    // screen: it keeps the question it came up with rather than mark the next question's answer meanwhile.
    if (holdsAnotherQuestion()) {
        return;
    }
    // An index is held only while alwaysRevealed is on; turning it off clears the index at the
    // next rebuild.
    m_heldIndex = m_alwaysRevealed ? std::optional(game.currentQuestionIndex()) : std::nullopt;
    const bool revealed = m_alwaysRevealed || isRevealedState(game.state());
    // The cells are always replaced and re-emitted, but revealedChanged fires only when the flag
    // actually flips.
    const bool wasRevealed = m_revealed;
    m_revealed = revealed;
    m_cells = cellsFor(game.currentQuestion(), game.answersThisQuestion(), revealed);
    m_list->changedAll();
    if (revealed != wasRevealed) {
        Q_EMIT revealedChanged();
    }
}

void AnswerGridModel::recount()
{
    // Open tiles show no counts, so the stream of answers while a question runs costs nothing here.
    if (!m_revealed || holdsAnotherQuestion()) {
        return;
    }
    const auto& answers = services()->game().answersThisQuestion();
    for (Cell& cell : m_cells) {
        // Absent cells stay at 0, and only the count role is re-emitted.
        cell.answerCount = cell.present ? answerCountFor(answers, cell.label) : 0;
    }
    m_list->changedCounts();
}

QAbstractListModel* AnswerGridModel::cells() const
{
    return m_list;
}

} // namespace tallyhoop
