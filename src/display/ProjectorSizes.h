#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The sizes of the question screen's column, the answer tiles and the poll chart, written once: the views draw at
// them (through the ProjectorSizes singleton) and the column's fitting measures with them.
namespace Sizes {

// Between the items of the question screen's column, in points.
inline constexpr double kColumnSpacing = 28;
// Left and right of the question text and of the answers, in points.
inline constexpr double kQuestionInset = 60;
inline constexpr double kAnswersInset = 40;

// The answer grid and its tiles: fractions of the grid's width w or height h.
inline constexpr double kGridGap = 0.04;            // h, between the columns and between the rows
inline constexpr double kTileMinimumHeight = 0.28;  // h
inline constexpr double kTilePaddingAcross = 0.025; // w, left and right
inline constexpr double kTilePaddingAlong = 0.06;   // h, above and below
inline constexpr double kTileItemGap = 0.025;       // w, between the badge, the text and the rest
inline constexpr double kTileBadge = 0.055;         // w, the letter badge's side
inline constexpr double kTileBadgeLetter = 0.022;   // w × S
inline constexpr double kTileText = 0.032;          // w × S
inline constexpr int kTileLines = 3;

// The poll chart: fractions of the screen's width W or height H.
inline constexpr double kChartRowGap = 0.022;      // H
inline constexpr double kChartItemGap = 0.018;     // H, between a row's items
inline constexpr double kChartBadge = 0.055;       // H
inline constexpr double kChartBadgeLetter = 0.032; // H
inline constexpr double kChartChoiceText = 0.028;  // H × S
inline constexpr double kChartChoiceWidth = 0.22;  // W
inline constexpr double kChartBar = 0.045;         // H
inline constexpr double kChartCountWidth = 0.07;   // H
inline constexpr double kChartCount = 0.032;       // H
inline constexpr double kChartPercent = 0.022;     // H
inline constexpr int kChartChoiceLines = 2;

} // namespace Sizes

// The same sizes for the views.
class ProjectorSizes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(double columnSpacing READ columnSpacing CONSTANT)
    Q_PROPERTY(double questionInset READ questionInset CONSTANT)
    Q_PROPERTY(double answersInset READ answersInset CONSTANT)
    Q_PROPERTY(double gridGap READ gridGap CONSTANT)
    Q_PROPERTY(double tileMinimumHeight READ tileMinimumHeight CONSTANT)
    Q_PROPERTY(double tilePaddingAcross READ tilePaddingAcross CONSTANT)
    Q_PROPERTY(double tilePaddingAlong READ tilePaddingAlong CONSTANT)
    Q_PROPERTY(double tileItemGap READ tileItemGap CONSTANT)
    Q_PROPERTY(double tileBadge READ tileBadge CONSTANT)
    Q_PROPERTY(double tileBadgeLetter READ tileBadgeLetter CONSTANT)
    Q_PROPERTY(double tileText READ tileText CONSTANT)
    Q_PROPERTY(int tileLines READ tileLines CONSTANT)
    Q_PROPERTY(double chartRowGap READ chartRowGap CONSTANT)
    Q_PROPERTY(double chartItemGap READ chartItemGap CONSTANT)
    Q_PROPERTY(double chartBadge READ chartBadge CONSTANT)
    Q_PROPERTY(double chartBadgeLetter READ chartBadgeLetter CONSTANT)
    Q_PROPERTY(double chartChoiceText READ chartChoiceText CONSTANT)
    Q_PROPERTY(double chartChoiceWidth READ chartChoiceWidth CONSTANT)
    Q_PROPERTY(double chartBar READ chartBar CONSTANT)
    Q_PROPERTY(double chartCountWidth READ chartCountWidth CONSTANT)
    Q_PROPERTY(double chartCount READ chartCount CONSTANT)
    Q_PROPERTY(double chartPercent READ chartPercent CONSTANT)
    Q_PROPERTY(int chartChoiceLines READ chartChoiceLines CONSTANT)

public:
    using QObject::QObject;

    static double columnSpacing() { return Sizes::kColumnSpacing; }
    static double questionInset() { return Sizes::kQuestionInset; }
    static double answersInset() { return Sizes::kAnswersInset; }
    static double gridGap() { return Sizes::kGridGap; }
    static double tileMinimumHeight() { return Sizes::kTileMinimumHeight; }
    static double tilePaddingAcross() { return Sizes::kTilePaddingAcross; }
    static double tilePaddingAlong() { return Sizes::kTilePaddingAlong; }
    static double tileItemGap() { return Sizes::kTileItemGap; }
    static double tileBadge() { return Sizes::kTileBadge; }
    static double tileBadgeLetter() { return Sizes::kTileBadgeLetter; }
    static double tileText() { return Sizes::kTileText; }
    static int tileLines() { return Sizes::kTileLines; }
    static double chartRowGap() { return Sizes::kChartRowGap; }
    static double chartItemGap() { return Sizes::kChartItemGap; }
    static double chartBadge() { return Sizes::kChartBadge; }
    static double chartBadgeLetter() { return Sizes::kChartBadgeLetter; }
    static double chartChoiceText() { return Sizes::kChartChoiceText; }
    static double chartChoiceWidth() { return Sizes::kChartChoiceWidth; }
    static double chartBar() { return Sizes::kChartBar; }
    static double chartCountWidth() { return Sizes::kChartCountWidth; }
    static double chartCount() { return Sizes::kChartCount; }
    static double chartPercent() { return Sizes::kChartPercent; }
    static int chartChoiceLines() { return Sizes::kChartChoiceLines; }
};

} // namespace tallyhoop
