#include "ImageTextures.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickWindow>

namespace tallyhoop {

void releaseUnusedImageTextures()
{
    // Items deleted later still hold their images.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Emptying the cache of unused images hands their textures back to the render context, which all windows share;
    // one frame of an empty window then deletes them.
    QQuickWindow sweeper;
    sweeper.resize(1, 1);
    sweeper.releaseResources();
    (void)sweeper.grabWindow();
}

} // namespace tallyhoop
