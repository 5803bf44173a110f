#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tallyhoop::QuestionColumn {

// What stands below the question: the answer tiles, the poll chart, or nothing (a flexible space).
enum class Answers
{
    none,
    grid,
    chart
};

// The question screen's column as the window measures it. The header, countdown and buzz banner keep their
// sizes; the picture, the answers' lines and the question's size are what gives way.
struct Needs
{
    double columnHeight = 0;
    // The header with the space above it; the countdown and the buzz banner, 0 when not shown.
    double headerHeight = 0;
    double ringHeight = 0;
    double bannerHeight = 0;
    // The picture fitted to the width and its largest height, 0 without one; it gives way down to pictureFloor.
    double pictureHeight = 0;
    double pictureFloor = 0;
    QString question;
    // The question's size in pixels, before anything gives way.
    double questionSize = 0;
    double questionWidth = 0;
    Answers answers = Answers::none;
    // The tiles' choices (up to four), or the chart's, one per row.
    QStringList choices;
    double answersWidth = 0;
    QSizeF screen;
    double fontScale = 1;
};

struct Fit
{
    int questionPixelSize = 1;
    // The lines each tile or chart row may take: 3 for tiles and 2 for the chart where all fits, down to 1.
    int choiceLines = 0;
    double pictureHeight = 0;

    bool operator==(const Fit&) const = default;
};

// Where everything fits at its size, nothing changes. Where it does not: the picture gives way first (down to its
// floor), then the tiles or chart rows lose lines (cut at their last), down to one each, and then the question text
// shrinks, a pixel at a time, just enough that the column holds it whole with everything else.
Fit fit(const Needs& needs);

// The height of `text` wrapped on lines `width` wide, as a view's text lays it out, on at most `lines` lines
// (0: as many as it needs).
double textHeight(const QString& text, const QFont& font, double width, int lines = 0);
// Whether an answer grid `height` high holds the tiles of `choices` with `lines` lines each.
bool gridHolds(const QStringList& choices, double gridWidth, double height, double fontScale, int lines);
// The height of the poll chart whose rows take `lines` lines.
double chartHeight(const QStringList& choices, QSizeF screen, double fontScale, int lines);

QFont questionFont(int pixelSize);
QFont tileFont(double gridWidth, double fontScale);
QFont chartChoiceFont(QSizeF screen, double fontScale);

} // namespace tallyhoop::QuestionColumn
