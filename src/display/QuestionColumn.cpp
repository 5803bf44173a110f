/*
 * Measures, with Qt's text layout, how tall the question, the answer tiles and the poll chart come
 * out at given sizes, then searches for the largest sizes at which the question column holds them
 * all. fit builds its checks from textHeight, gridHolds and chartHeight. Each of these rebuilds
 * its fonts from the screen-relative fractions in Sizes, so every trial size is measured afresh.
 * The font family names are read from the theme once and kept for the process's life.
 */
#include "display/QuestionColumn.h"

#include "display/ProjectorSizes.h"
#include "ui/Theme.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tallyhoop::QuestionColumn {

namespace {

// Room kept back for the layouts placing their items on whole pixels.
constexpr double kRoundingRoom = 2;

// Truncates toward zero and never goes below 1, so a tiny or negative size still makes a usable
// font; for example 0.7 gives 1 and 23.9 gives 23.
int pixels(double size)
{
    return std::max(1, int(size));
}

QFont fontOf(const QString& family, int pixelSize, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Function-local statics ask the theme once, on first use, and return the same string after that.
const QString& family()
{
    static const QString name = Theme().fontFamily();
    return name;
}

const QString& monoFamily()
{
    static const QString name = Theme().monoFamily();
    return name;
}

} // namespace

// Lays the text out one line at a time at the given width and sums the line heights; stopping
// after `lines` lines gives the height of text cut at that many lines. Wrapping at word boundaries
// or anywhere lets a single overlong word still break. Design metrics keep the measure independent
// of hinting. A width under 1 is clamped to 1. The sum is rounded up to whole pixels, so a
// two-line total of 37.2 reports 38.
double textHeight(const QString& text, const QFont& font, double width, int lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    double height = 0;
    int count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && (lines == 0 || count < lines);
         line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        height += line.height();
        ++count;
    }
    layout.endLayout();
    return std::ceil(height);
}

QFont questionFont(int pixelSize)
{
    return fontOf(family(), pixelSize, QFont::Bold);
}

QFont tileFont(double gridWidth, double fontScale)
{
    return fontOf(family(), pixels(Sizes::kTileText * gridWidth * fontScale), QFont::DemiBold);
}

QFont chartChoiceFont(QSizeF screen, double fontScale)
{
    return fontOf(family(), pixels(Sizes::kChartChoiceText * screen.height() * fontScale), QFont::DemiBold);
}

// The four tiles sit in two columns and two rows with one gap between them. Each tile's text width
// is its half of the grid less the padding on both sides, the badge and the gap after it, all as
// fractions of the grid width. A row is as tall as its tallest text or badge plus padding above
// and below, but never below the minimum tile height, so missing tiles still cost a row's minimum.
// Only the first four choices are measured.
bool gridHolds(const QStringList& choices, double gridWidth, double height, double fontScale, int lines)
{
    const double w = gridWidth;
    const double gap = Sizes::kGridGap * height;
    const double tileWidth = (w - gap) / 2;
    const double textWidth = tileWidth - (2 * Sizes::kTilePaddingAcross + Sizes::kTileBadge + Sizes::kTileItemGap) * w;
    const QFont font = tileFont(w, fontScale);
    double rows = gap;
    for (int row = 0; row < 2; ++row) {
        double content = 0;
        for (int i = 2 * row; i < 2 * row + 2 && i < choices.size(); ++i) {
            content = std::max({content, Sizes::kTileBadge * w, textHeight(choices.at(i), font, textWidth, lines)});
        }
        rows += std::max(Sizes::kTileMinimumHeight * height, content + 2 * Sizes::kTilePaddingAlong * height);
    }
    return rows <= height;
}

// Each choice takes a row as tall as its wrapped text or the fixed parts beside it, whichever is
// taller. n rows add n−1 gaps, so an empty list is 0 high.
double chartHeight(const QStringList& choices, QSizeF screen, double fontScale, int lines)
{
    const double H = screen.height();
    const QFont font = chartChoiceFont(screen, fontScale);
    const double count =
        textHeight(QStringLiteral("0"), fontOf(monoFamily(), pixels(Sizes::kChartCount * H), QFont::Black),
                   Sizes::kChartCountWidth * H);
    const double fixedParts = std::max({Sizes::kChartBadge * H, Sizes::kChartBar * H, count});
    double height = 0;
    for (const QString& choice : choices) {
        height += std::max(fixedParts, textHeight(choice, font, Sizes::kChartChoiceWidth * screen.width(), lines));
    }
    return height + double(std::max<qsizetype>(0, choices.size() - 1)) * Sizes::kChartRowGap * H;
}

// kept is everything that never shrinks: header, ring, banner, the spacing between shown items and
// the rounding room. Three items always count, and each of picture, ring and banner adds one when
// its height is positive. For example, with a picture and a ring there are 5 items and 4 spacings.
Fit fit(const Needs& needs)
{
    const int shownItems =
        3 + (needs.pictureHeight > 0 ? 1 : 0) + (needs.ringHeight > 0 ? 1 : 0) + (needs.bannerHeight > 0 ? 1 : 0);
    const double kept = needs.headerHeight + needs.ringHeight + needs.bannerHeight +
                        (shownItems - 1) * Sizes::kColumnSpacing + kRoundingRoom;
    const auto questionHeight = [&](int size) {
        return textHeight(needs.question, questionFont(size), needs.questionWidth);
    };
    // The grid also demands positive room. The chart's total must fit the room, and with no
    // answers the room need only be non-negative.
    const auto holds = [&](int lines, double room) {
        switch (needs.answers) {
        case Answers::grid:
            return room > 0 && gridHolds(needs.choices, needs.answersWidth, room, needs.fontScale, lines);
        case Answers::chart:
            return chartHeight(needs.choices, needs.screen, needs.fontScale, lines) <= room;
        case Answers::none:
            break;
        }
        return room >= 0;
    };

    Fit fitted;
    fitted.questionPixelSize = pixels(needs.questionSize);
    fitted.choiceLines = needs.answers == Answers::grid    ? Sizes::kTileLines
                         : needs.answers == Answers::chart ? Sizes::kChartChoiceLines
                                                           : 0;
    fitted.pictureHeight = needs.pictureHeight;
    const double fullQuestion = questionHeight(fitted.questionPixelSize);
    // The height left for the answers once the kept items, the picture and the question are taken
    // out.
    const auto room = [&](double picture, double question) { return needs.columnHeight - kept - picture - question; };

    // The picture gives way first: the largest whole-pixel height, down to its floor, at which all the rest fits.
    if (needs.pictureHeight > 0 && !holds(fitted.choiceLines, room(needs.pictureHeight, fullQuestion))) {
        // Binary search over whole pixels for the largest height that holds. It runs from the
        // floor, rounded up and capped at the full height, to the full height rounded down. middle
        // rounds up so that low = middle always advances. If even the floor does not hold, low
        // ends at the floor and the later steps shrink lines and text instead.
        int low = int(std::ceil(std::min(needs.pictureFloor, needs.pictureHeight)));
        int high = int(std::floor(needs.pictureHeight));
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (holds(fitted.choiceLines, room(middle, fullQuestion))) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        // The min covers a floor at or above a fractional full height: full 100.5 with floor 200
        // gives low 101 and no search, and the result stays 100.5.
        fitted.pictureHeight = std::min(needs.pictureHeight, double(low));
    }
    // Lines drop one at a time from the element's maximum down to 1, with the picture as already
    // fitted; with no answers choiceLines is 0 and this step is skipped.
    while (fitted.choiceLines > 1 && !holds(fitted.choiceLines, room(fitted.pictureHeight, fullQuestion))) {
        --fitted.choiceLines;
    }
    double question = fullQuestion;
    // Only then does the question shrink, one pixel per step and remeasured each time; it stops at
    // 1 pixel, so a column too short for anything ends with size 1.
    while (fitted.questionPixelSize > 1 && !holds(fitted.choiceLines, room(fitted.pictureHeight, question))) {
        --fitted.questionPixelSize;
        question = questionHeight(fitted.questionPixelSize);
    }
    return fitted;
}

} // namespace tallyhoop::QuestionColumn
