// What one frame of the projector's painted items costs on the main thread: a confetti frame of 80 pieces and the
// wheel's face with 8 and with 40 entries, each painted into a 1920 × 1080 image. The face is painted only when its
// entries, highlight or target change; the confetti on every display frame while it shows.
//
// display_paint_cost [--rounds N]

#include "app/TeamColors.h"
#include "display/Confetti.h"
#include "display/WheelGeometry.h"
#include "support/RandomSource.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace tallyhoop;
using Clock = std::chrono::steady_clock;

// Median and slowest milliseconds of `rounds` paints, each into a cleared image.
void measure(const char* what, int rounds, QImage& image, const std::function<void(QPainter&, int)>& paint)
{
    std::vector<double> times;
    times.reserve(size_t(rounds));
    for (int round = 0; round < rounds; ++round) {
        image.fill(Qt::transparent);
        const auto start = Clock::now();
        QPainter painter(&image);
        paint(painter, round);
        painter.end();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-32s median %7.3f ms   p95 %7.3f ms   max %7.3f ms\n", what, times[times.size() / 2],
                times[times.size() * 95 / 100], times.back());
}

QStringList entries(int count)
{
    static const char* names[] = {
        "Ann", "Bartholomew", "Cid", "Dee Dee Ramone", "Evangelina", "Fay", "Gus", "Hal the Magnificent", "Ivy", "Jo"};
    QStringList list;
    for (int i = 0; i < count; ++i) {
        list.append(QString::fromLatin1(names[i % 10]) + QStringLiteral(" %1").arg(i + 1));
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int rounds = 200;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);

    SeededRandomSource random(5);
    const QList<ConfettiParticle> burst = Confetti::spawn(random, 0);
    // Frames spread over the first 2.5 s, while every piece is still drawn.
    measure("confetti frame, 80 pieces", rounds, image, [&](QPainter& painter, int round) {
        Confetti::paintFrame(painter, burst, 2.5 * round / rounds, QSizeF(size));
    });

    const auto& palette = teamColors();
    const QList<QColor> colors(palette.begin(), palette.end());
    const double side = Wheel::side(QSizeF(size));
    for (const int count : {8, 40}) {
        const QStringList names = entries(count);
        const QByteArray label = QStringLiteral("wheel face, %1 entries").arg(count).toUtf8();
        measure(label.constData(), rounds, image, [&](QPainter& painter, int round) {
            Wheel::paintFace(painter, QSizeF(side, side), names, round % count, 1234.5 + round, colors);
        });
    }
    return 0;
}
