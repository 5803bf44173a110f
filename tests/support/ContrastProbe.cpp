#include "ContrastProbe.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tallyhoop::test {
namespace {

// A pixel belongs to a text's ink when hiding the text moves one of its channels by more than this: enough to pass
// over the renderer's rounding, little enough to keep the faint edges of the glyphs.
constexpr int kInkThreshold = 12;
// Below this share of its own contrast at its strongest pixel a text is covered by something drawn over it.
constexpr double kCoveredShare = 0.5;

void collectTexts(QQuickItem* item, QList<QQuickItem*>& texts)
{
    if (!item->isVisible()) {
        return;
    }
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        texts.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, texts);
    }
}

double effectiveOpacity(const QQuickItem* item)
{
    double opacity = 1.0;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        opacity *= at->opacity();
    }
    return opacity;
}

double linearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > kInkThreshold || std::abs(qGreen(a) - qGreen(b)) > kInkThreshold ||
           std::abs(qBlue(a) - qBlue(b)) > kInkThreshold;
}

} // namespace

QString TextContrast::describe() const
{
    return QStringLiteral("%1 \"%2\": %3 on %4 = %5:1 (needs %6:1 at %7 px)")
        .arg(name, text.left(40), color.name(QColor::HexArgb), background.name())
        .arg(ratio, 0, 'f', 2)
        .arg(required, 0, 'f', 1)
        .arg(pixelSize, 0, 'f', 0);
}

double ContrastProbe::luminance(QColor color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF()) +
           0.0722 * linearChannel(color.blueF());
}

double ContrastProbe::ratio(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ContrastProbe::over(QColor color, QColor under)
{
    const double alpha = color.alphaF();
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1.0 - alpha); };
    return QColor::fromRgbF(float(mix(color.redF(), under.redF())), float(mix(color.greenF(), under.greenF())),
                            float(mix(color.blueF(), under.blueF())));
}

double ContrastProbe::drawnPixelSize(const QQuickItem* text)
{
    const QFont font = text->property("font").value<QFont>();
    const double size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    if (text->property("fontSizeMode").toInt() == 0) {
        return size;
    }
    // A fitted text tells only its lines' height: scale the asked size by how its lines compare with unfitted ones.
    const int lines = std::max(1, text->property("lineCount").toInt());
    const double lineHeight = text->property("contentHeight").toDouble() / lines;
    const double naturalLineHeight = QFontMetricsF(font).height();
    return naturalLineHeight > 0 ? std::min(size, size * lineHeight / naturalLineHeight) : size;
}

QList<TextContrast> ContrastProbe::measure(QQuickWindow* window, QQuickItem* root, const ContrastRule& rule)
{
    QList<QQuickItem*> texts;
    collectTexts(root, texts);
    // The pixels read must show the texts where their items now say they are: laid out, and fitted texts shrunk.
    QCoreApplication::sendPostedEvents();
    if (window->isExposed() && !QQuickTest::qWaitForPolish(window)) {
        ADD_FAILURE() << "the window's layouts never settled before measuring";
    }
    const QImage shown = window->grabWindow().convertToFormat(QImage::Format_RGB32);

    // A hiding effect source takes its text out of the window's rendering without changing any of its properties.
    QQmlEngine* engine = qmlEngine(root);
    if (!engine) {
        ADD_FAILURE() << "the root has no QML engine";
        return {};
    }
    QQmlComponent hider(engine);
    hider.setData("import QtQuick\nShaderEffectSource { visible: false; hideSource: true; live: false }", QUrl());
    std::vector<std::unique_ptr<QObject>> hiders;
    for (QQuickItem* text : texts) {
        std::unique_ptr<QObject> made(hider.create());
        if (!made) {
            ADD_FAILURE() << hider.errorString().toStdString();
            return {};
        }
        auto* effect = qobject_cast<QQuickItem*>(made.get());
        effect->setParentItem(root);
        effect->setProperty("sourceItem", QVariant::fromValue(text));
        hiders.push_back(std::move(made));
    }
    const QImage hidden = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    hiders.clear();
    window->grabWindow();

    const QRect frame = shown.rect();
    QList<TextContrast> measured;
    for (QQuickItem* text : texts) {
        const double opacity = effectiveOpacity(text);
        if (opacity <= 0.0) {
            continue;
        }
        QColor color = text->property("color").value<QColor>();
        color.setAlphaF(float(color.alphaF() * opacity));
        const QRect area = text->mapRectToScene(text->boundingRect()).toAlignedRect().intersected(frame);
        TextContrast result;
        result.name =
            text->objectName().isEmpty() ? QString::fromUtf8(text->metaObject()->className()) : text->objectName();
        result.text = text->property("text").toString();
        result.pixelSize = drawnPixelSize(text);
        result.required = rule.requiredFor(result.pixelSize);
        result.ratio = 100.0;
        bool inked = false;
        // How much of its own contrast the text shows at its strongest pixel: a text under a covering layer (a scrim
        // behind a card) shows little of it, and is not there to be read.
        double shownShare = 0.0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* withText = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const auto* behind = reinterpret_cast<const QRgb*>(hidden.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!differs(withText[x], behind[x])) {
                    continue;
                }
                inked = true;
                const QColor background = QColor::fromRgb(behind[x]);
                const double here = ratio(over(color, background), background);
                if (here > 1.0) {
                    shownShare =
                        std::max(shownShare, (ratio(QColor::fromRgb(withText[x]), background) - 1.0) / (here - 1.0));
                }
                if (here < result.ratio) {
                    result.ratio = here;
                    result.background = background;
                }
            }
        }
        if (inked && shownShare >= kCoveredShare) {
            result.color = color;
            measured.append(result);
        }
    }
    std::sort(measured.begin(), measured.end(),
              [](const TextContrast& a, const TextContrast& b) { return a.ratio < b.ratio; });
    return measured;
}

QList<TextContrast> ContrastProbe::failures(const QList<TextContrast>& measured)
{
    QList<TextContrast> failing;
    for (const TextContrast& text : measured) {
        if (!text.passes()) {
            failing.append(text);
        }
    }
    return failing;
}

} // namespace tallyhoop::test
