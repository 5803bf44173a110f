#pragma once

#include "display/DisplayServices.h"
#include "display/RowListModel.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace tallyhoop {

// The projector's Jeopardy screens, chosen from the engine's state: the board, the open clue with its countdown and
// buzz banner, the daily-double announcement, the final round by stage, or a notice without a board. Sizes are
// worked out for the window the view reports (viewWidth × viewHeight) and never follow the font-size preference.
class JeopardyScreenModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY geometryChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY geometryChanged)
    // Height kept free below the board, where the join strip stands.
    Q_PROPERTY(double bottomReserve READ bottomReserve WRITE setBottomReserve NOTIFY geometryChanged)
    // "board", "clue", "dailyDouble", "finalRound", "noBoard" or "noCategories".
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenChanged)

    Q_PROPERTY(int columnCount READ columnCount NOTIFY boardChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY boardChanged)
    // Roles: name, tint (the column's palette colour).
    Q_PROPERTY(QAbstractListModel* headers READ headers CONSTANT)
    // Row by row, one per category: kind ("slot", "answered", "value"), points.
    Q_PROPERTY(QAbstractListModel* cells READ cells CONSTANT)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY geometryChanged)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY geometryChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY geometryChanged)
    Q_PROPERTY(double headerTextSize READ headerTextSize NOTIFY geometryChanged)
    Q_PROPERTY(double valueTextSize READ valueTextSize NOTIFY geometryChanged)

    // "Category — 400"; empty unless both the category and the clue are known.
    Q_PROPERTY(QString clueHeader READ clueHeader NOTIFY clueChanged)
    Q_PROPERTY(QString clueText READ clueText NOTIFY clueChanged)
    Q_PROPERTY(double clueTextSize READ clueTextSize NOTIFY clueChanged)
    Q_PROPERTY(QString cluePictureKey READ cluePictureKey NOTIFY clueChanged)
    Q_PROPERTY(QString buzzerName READ buzzerName NOTIFY buzzerChanged)

    Q_PROPERTY(bool showsCountdown READ showsCountdown NOTIFY countdownChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY countdownChanged)
    Q_PROPERTY(bool countdownUrgent READ countdownUrgent NOTIFY countdownChanged)

    Q_PROPERTY(QString dailyDoubleCategory READ dailyDoubleCategory NOTIFY dailyDoubleChanged)

    // "wagering", "clue", "judging" or "done"; empty without a final round.
    Q_PROPERTY(QString finalStage READ finalStage NOTIFY finalRoundChanged)
    Q_PROPERTY(QString finalCategory READ finalCategory NOTIFY finalRoundChanged)
    Q_PROPERTY(QString finalClue READ finalClue NOTIFY finalRoundChanged)
    Q_PROPERTY(double finalClueTextSize READ finalClueTextSize NOTIFY finalRoundChanged)
    Q_PROPERTY(QString finalAnswer READ finalAnswer NOTIFY finalRoundChanged)
    Q_PROPERTY(QString finalPictureKey READ finalPictureKey NOTIFY finalRoundChanged)

public:
    enum class Screen
    {
        board,
        clue,
        dailyDouble,
        finalRound,
        noBoard,
        noCategories
    };

    enum class CellKind
    {
        slot,     // no clue there: an invisible tile that keeps the grid's shape
        answered, // a faint tile without its value
        value
    };

    struct Grid
    {
        double columnWidth = 0;
        double headerHeight = 0;
        double cellHeight = 0;
        double headerTextSize = 0;
        double valueTextSize = 0;
    };

    static constexpr double kGap = 6;
    static constexpr double kFinalClueFactor = 0.8;
    static constexpr int kUrgentSeconds = 5;

    explicit JeopardyScreenModel(QObject* parent = nullptr);

    // The first that holds: a pending daily double, a final round, an open clue, no board, no categories, else the
    // board.
    static Screen screenFor(bool dailyDoublePending, bool finalRound, bool clueOpen,
                            const std::optional<JeopardyBoard>& board);
    static QString screenNameFor(Screen screen);
    // The grid that fills a window of `window` with `columns` categories and `rows` rows, less `bottomReserve` at
    // the bottom, which the value rows give up.
    static Grid gridFor(QSizeF window, int columns, int rows, double bottomReserve = 0);
    static CellKind cellKind(const std::optional<JeopardyClue>& clue);
    // A clue's text size as a fraction of the window's height, by its length in user-perceived characters.
    static double clueTextFraction(const QString& text);
    // The countdown's seconds, when it shows: a limit is set and time is left.
    static std::optional<qint64> countdownSeconds(const std::optional<int>& limit, qint64 remaining);
    static QString finalStageName(FinalRoundState::Stage stage);

    double viewWidth() const { return m_viewSize.width(); }
    void setViewWidth(double width);
    double viewHeight() const { return m_viewSize.height(); }
    void setViewHeight(double height);
    double bottomReserve() const { return m_bottomReserve; }
    void setBottomReserve(double reserve);
    Screen screen() const { return m_screen; }
    QString screenName() const { return screenNameFor(m_screen); }

    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_rowCount; }
    QAbstractListModel* headers() const { return m_headers; }
    QAbstractListModel* cells() const { return m_cells; }
    const RowListModel& headerList() const { return *m_headers; }
    const RowListModel& cellList() const { return *m_cells; }
    double columnWidth() const { return m_grid.columnWidth; }
    double headerHeight() const { return m_grid.headerHeight; }
    double cellHeight() const { return m_grid.cellHeight; }
    double headerTextSize() const { return m_grid.headerTextSize; }
    double valueTextSize() const { return m_grid.valueTextSize; }

    QString clueHeader() const { return m_clueHeader; }
    QString clueText() const { return m_clueText; }
    double clueTextSize() const;
    QString cluePictureKey() const { return m_cluePictureKey; }
    QString buzzerName() const { return m_buzzerName; }

    bool showsCountdown() const { return m_countdown.has_value(); }
    QString countdownText() const { return m_countdown ? QString::number(*m_countdown) : QString(); }
    bool countdownUrgent() const { return m_countdown && *m_countdown <= kUrgentSeconds; }

    QString dailyDoubleCategory() const { return m_dailyDoubleCategory; }

    QString finalStage() const { return m_finalStage; }
    QString finalCategory() const { return m_finalCategory; }
    QString finalClue() const { return m_finalClue; }
    double finalClueTextSize() const;
    QString finalAnswer() const { return m_finalAnswer; }
    QString finalPictureKey() const { return m_finalPictureKey; }

Q_SIGNALS:
    void geometryChanged();
    void screenChanged();
    void boardChanged();
    void clueChanged();
    void buzzerChanged();
    void countdownChanged();
    void dailyDoubleChanged();
    void finalRoundChanged();

protected:
    void attach() override;

private:
    void updateScreen();
    void updateBoard();
    void updateGeometry();
    void updateClue();
    void updateBuzzer();
    void updateCountdown();
    void updateDailyDouble();
    void updateFinalRound();

    QSizeF m_viewSize;
    double m_bottomReserve = 0;
    Screen m_screen = Screen::noBoard;
    int m_columnCount = 0;
    int m_rowCount = 1;
    RowListModel* m_headers;
    RowListModel* m_cells;
    Grid m_grid;
    QString m_clueHeader;
    QString m_clueText;
    QString m_cluePictureKey;
    QString m_buzzerName;
    std::optional<qint64> m_countdown;
    QString m_dailyDoubleCategory;
    QString m_finalStage;
    QString m_finalCategory;
    QString m_finalClue;
    QString m_finalAnswer;
    QString m_finalPictureKey;
};

} // namespace tallyhoop
