#pragma once

#include "app/PreferenceTypes.h"
#include "display/DisplayServices.h"
#include "engine/StudentAnswer.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tallyhoop {

// The four answer cells of the open (or revealed) question, A and B above C and D. A cell holds a tile only when
// the question has a choice at its position. Tiles are open while a question runs and revealed once the answer is
// shown: the correct one turns green and the others fade; revealed tiles carry their counts of answers.
class AnswerGridModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractListModel* cells READ cells CONSTANT)
    // The reveal screen shows its grid revealed whatever the engine's state.
    Q_PROPERTY(bool alwaysRevealed READ alwaysRevealed WRITE setAlwaysRevealed NOTIFY alwaysRevealedChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY revealedChanged)

public:
    static constexpr int kCellCount = 4;

    enum class Look
    {
        open,
        revealedCorrect,
        revealedWrong
    };

    struct TileColors
    {
        QColor fill;
        QColor outline;
        double outlineWidth = 0;
        QColor text;
        // Drawn at 90 % by the view.
        QColor badge;

        bool operator==(const TileColors&) const = default;
    };

    struct Cell
    {
        bool present = false;
        QString label;
        QString text;
        QColor color;
        bool isCorrect = false;
        qint64 answerCount = 0;
    };

    explicit AnswerGridModel(QObject* parent = nullptr);

    static bool isRevealedState(GameState state);
    static TileColors tileColors(AppTheme theme, Look look, const QColor& choiceColor);
    // The answers whose value, upper-cased, is the label exactly (the label itself is not converted).
    static qint64 answerCountFor(const QList<StudentAnswer>& answers, const QString& label);
    // The cells for a question (none: every cell empty); counts only when revealed.
    static std::array<Cell, kCellCount> cellsFor(const std::optional<Question>& question,
                                                 const QList<StudentAnswer>& answers, bool revealed);

    QAbstractListModel* cells() const;
    bool alwaysRevealed() const { return m_alwaysRevealed; }
    void setAlwaysRevealed(bool always);
    bool revealed() const { return m_revealed; }
    const Cell& cell(int index) const { return m_cells.at(size_t(index)); }
    TileColors colorsOf(int index) const;

Q_SIGNALS:
    void alwaysRevealedChanged();
    void revealedChanged();

protected:
    void attach() override;

private:
    class CellList;

    bool holdsAnotherQuestion() const;
    void rebuild();
    void recount();
    AppTheme theme() const;

    CellList* m_list;
    bool m_alwaysRevealed = false;
    bool m_revealed = false;
    std::optional<qint64> m_heldIndex;
    std::array<Cell, kCellCount> m_cells;
};

} // namespace tallyhoop
