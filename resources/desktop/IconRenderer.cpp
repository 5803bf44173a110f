// Renders the application's SVG icon as PNG files for the desktop's fixed-size icon folders, at build time.
// Usage: tallyhoop_icon_renderer <icon.svg> <output folder> <size>…; writes "<folder>/<size>x<size>/apps/<name>.png".
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// QGuiApplication::arguments() is read after the application object exists, so Qt's own options
// such as "-platform" have already been taken out and only this tool's arguments remain.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    // The program name, the SVG, the output folder and at least one size make four arguments;
    // fewer stops with 2.
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: tallyhoop_icon_renderer <icon.svg> <output folder> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    // "icon.svg" gives "icon.png", and "app.icon.svg" gives "app.icon.png", because only the last
    // suffix is dropped.
    const QString name = QFileInfo(arguments.at(1)).completeBaseName() + QStringLiteral(".png");
    // The sizes are rendered in order, so a bad size exits with 2 after the earlier ones are
    // already written.
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        bool ok = false;
        const int size = arguments.at(i).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "not a size: %s\n", qPrintable(arguments.at(i)));
            return 2;
        }
        // Each size gets a new image filled transparent, so whatever the drawing leaves untouched
        // stays clear.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // Painting is ended before the image is saved.
        painter.end();
        // Both %2 take the size, so "out" and 48 give "out/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(2)).arg(size);
        QDir().mkpath(folder);
        if (!image.save(folder + QLatin1Char('/') + name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
