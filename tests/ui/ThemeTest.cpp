/*
 * Checks the projector screen's colour and size rules against fixed expectations. Most tests run a
 * table of cases through one helper and judge the result with contrastRatio, streaming each case's
 * name so a failure names its row. The contrast tests check that a helper reaches the asked-for
 * ratio and, where the input already reads, that it leaves the colour alone. The last test builds
 * a ProjectorTheme on DisplayPreferences over a temporary home, an in-memory keychain and a
 * virtual scheduler, and checks that each preference change reaches the theme and emits changed.
 */
#include "ui/Theme.h"
#include "FakeRelay.h"
#include "TestSupport.h"
#include "app/DisplayPreferences.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"
#include "ui/ProjectorTheme.h"

#include <QFontMetricsF>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

TEST(Theme, OnlyLightIsGreyAndHighContrastIsBlack)
{
    EXPECT_EQ(projectorBackground(AppTheme::light), QColor::fromRgbF(0.94F, 0.94F, 0.94F));
    EXPECT_EQ(projectorBackground(AppTheme::dark), QColor(Qt::black));
    EXPECT_EQ(projectorBackground(AppTheme::highContrast), QColor(Qt::black));
    EXPECT_EQ(projectorPrimaryText(AppTheme::light), QColor::fromRgbF(0.08F, 0.08F, 0.08F));
    EXPECT_EQ(projectorPrimaryText(AppTheme::dark), QColor(Qt::white));
    EXPECT_EQ(projectorPrimaryText(AppTheme::highContrast), QColor(Qt::white));
}

TEST(Theme, AnswerColoursAreBlueOrangePurpleGreen)
{
    EXPECT_EQ(answerColors()[0], NamedColor::blue());
    EXPECT_EQ(answerColors()[1], NamedColor::orange());
    EXPECT_EQ(answerColors()[2], NamedColor::purple());
    EXPECT_EQ(answerColors()[3], NamedColor::green());
    // Compared within 1e-3 rather than exactly, since alphaF comes back through QColor's stored
    // alpha.
    EXPECT_NEAR(faded(NamedColor::red(), 0.18).alphaF(), 0.18, 1e-3);
}

// One button case: the name is streamed on failure, and fill and label are the colours asked for
// before any adjustment.
struct TintCase
{
    const char* name;
    QColor fill;
    QColor label;
};

// Whatever colour a button is given, its label reads: white labels deepen the fill, coloured labels on a pale fill
// deepen themselves, and a pair that already reads is left as it is.
TEST(Theme, ColouredButtonsReach4_5)
{
    const TintCase cases[] = {
        {"white on the accent blue (4.0:1)", NamedColor::accent(), Qt::white},
        {"white on the named green (2.4:1)", NamedColor::green(), Qt::white},
        {"red label on a light grey button", QColor(0xef, 0xef, 0xef), NamedColor::red()},
        {"orange label on a light grey button", QColor(0xef, 0xef, 0xef), NamedColor::orange()},
        {"black on light grey already reads", QColor(0xef, 0xef, 0xef), Qt::black},
    };
    for (const TintCase& c : cases) {
        const QColor fill = buttonFill(c.fill, c.label);
        const QColor label = buttonLabel(c.fill, c.label);
        EXPECT_GE(contrastRatio(fill, label), 4.5) << c.name;
        // Pairs between 4.5 and 4.7 are held only to the 4.5 floor; only pairs clearly above it
        // must come back unchanged.
        if (contrastRatio(c.fill, c.label) >= 4.7) {
            EXPECT_EQ(fill, c.fill) << c.name;
            EXPECT_EQ(label, c.label) << c.name;
        }
    }
}

TEST(Theme, ReadableShadesKeepTheirHueAndReachTheRatio)
{
    struct Case
    {
        const char* name;
        QColor color;
        QColor background;
        double ratio;
    };
    const Case cases[] = {
        {"yellow on light grey darkens", NamedColor::yellow(), projectorBackground(AppTheme::light), 4.5},
        {"blue on black lightens for 7:1", NamedColor::blue(), Qt::black, 7.0},
        {"green under white for 7:1", NamedColor::green(), Qt::white, 7.0},
        {"white on black is left alone", Qt::white, Qt::black, 7.0},
    };
    for (const Case& c : cases) {
        const QColor shade = readableOn(c.color, c.background, c.ratio);
        EXPECT_GE(contrastRatio(shade, c.background), c.ratio) << c.name;
        // A colour that already meets the ratio may be returned as it is; only a shade that had to
        // move must stop within 0.3 of the target, so a 7:1 target has to land below 7.3.
        if (contrastRatio(c.color, c.background) < c.ratio) {
            EXPECT_LT(contrastRatio(shade, c.background), c.ratio + 0.3) << c.name << ": no further than needed";
        }
        // Hue is compared only for strongly saturated colours, since a near-grey colour's hue says
        // little; white has no saturation and is checked on its own below.
        if (c.color.hslSaturationF() > 0.5) {
            EXPECT_NEAR(shade.hslHueF(), c.color.hslHueF(), 0.02) << c.name;
        }
    }
    EXPECT_EQ(readableOn(Qt::white, Qt::black, 7.0), QColor(Qt::white));
}

// The named colours as projector texts read on the theme's raised fills at the theme's contrast.
TEST(Theme, ProjectorTextColoursReadInEachTheme)
{
    // Each theme's text colours must read on both its raised fill and its plain background, at the
    // threshold readableContrast gives that theme.
    for (const AppTheme theme : allAppThemes()) {
        const QColor raised = projectorRaisedBackground(theme);
        for (const QColor& text : {projectorAccentText(theme), projectorHighlightText(theme),
                                   projectorPositiveText(theme), projectorWarningText(theme)}) {
            EXPECT_GE(contrastRatio(text, raised), readableContrast(theme)) << rawValue(theme).toStdString();
            EXPECT_GE(contrastRatio(text, projectorBackground(theme)), readableContrast(theme));
        }
        EXPECT_GE(contrastRatio(Qt::white, projectorFillUnderWhite(theme, NamedColor::orange())),
                  readableContrast(theme));
    }
    EXPECT_EQ(projectorHighlightText(AppTheme::dark), NamedColor::yellow()) << "yellow already reads on black";
}

// Capitals of 3 % of the screen's height: about 44 px of DejaVu Sans at 1080p.
TEST(Theme, LegibleSizeGivesCapitalsOfThreePercent)
{
    // int() truncates, so the size tried is the whole-pixel part; it must give capitals within
    // half a pixel of 3 %, e.g. 32.4 px at 1080, while two pixels less must fall short, so the
    // size is not padded.
    for (const double height : {720.0, 1080.0, 2160.0}) {
        for (const bool bold : {false, true}) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setBold(bold);
            font.setPixelSize(int(legiblePixelSize(height, bold)));
            EXPECT_GE(QFontMetricsF(font).capHeight(), 0.03 * height - 0.5) << height;
            font.setPixelSize(int(legiblePixelSize(height, bold)) - 2);
            EXPECT_LT(QFontMetricsF(font).capHeight(), 0.03 * height) << height << ": the smallest such size";
        }
    }
}

TEST(ProjectorTheme, FollowsThePreferences)
{
    TemporaryHome home;
    // The keychain backend is process-wide, so it is set before the preferences are built and
    // reset to null at the end.
    setKeychainBackend(std::make_shared<InMemoryKeychain>());
    Settings settings(QString(), QStringList(), home.path() + QStringLiteral("/managed.json"));
    VirtualMainScheduler scheduler;
    DisplayPreferences preferences(settings, scheduler, {});
    ProjectorTheme theme(preferences);
    QSignalSpy changes(&theme, &ProjectorTheme::changed);

    preferences.setTheme(AppTheme::light);
    EXPECT_TRUE(theme.isLight());
    EXPECT_EQ(theme.background(), projectorBackground(AppTheme::light));
    EXPECT_EQ(theme.secondaryText(), preferences.secondaryTextColor());
    preferences.setFontSize(FontSize::large);
    // The large font size scales text by 1.2.
    EXPECT_DOUBLE_EQ(theme.fontScale(), 1.2);
    // One changed signal per preference set: the theme, then the font size.
    EXPECT_EQ(changes.count(), 2);
    setKeychainBackend(nullptr);
}

} // namespace
} // namespace tallyhoop::test
