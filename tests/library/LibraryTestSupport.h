#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tallyhoop {
class DeckManager;
}

namespace tallyhoop::test {

// The library folder is worked out once per process, so every test in a binary shares one temporary home; each test
// starts from an empty library folder inside it.
void resetLibraryFolder();

// Waits until a library made just now has finished its start-up load. The boards load after the decks and leave
// isLoading alone, so the wait is for the boards: a test that starts then races no read, nor the boards' read making
// its folder. Call it before anything else runs the event loop or the scheduler; false after the usual wait.
bool waitForStartUpLoad(DeckManager& library);

// Copies the fixture folder tests/data/library/<name> (hidden files included) to storageRoot()/<name>.
void copyFixtureFolder(const QString& name);

// storageRoot() + "/" + relative.
QString libraryPath(const QString& relative);

void writeBytes(const QString& path, const QByteArray& data);

// An image of that size: a gradient (so encoders have real work) with an alpha ramp when asked for.
QImage testImage(int width, int height, bool withAlpha = false);
// The image encoded in a format Qt writes ("png", "jpeg", "gif", "bmp", "tiff", "webp").
QByteArray encode(const QImage& image, const char* format, int quality = -1);

} // namespace tallyhoop::test
