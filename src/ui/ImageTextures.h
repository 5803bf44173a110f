#pragma once

namespace tallyhoop {

// Frees the textures of images no view shows any more. The software scene graph keeps an image's texture for as long
// as the image stays in Qt's image cache, and frees it only at a later frame once the cache has let the image go;
// closing a window frees nothing. Called where the software scene graph draws, once a screen's windows are gone
// (between view tests, at the end of a shell fixture, at the GUI test host's quit), so that no texture outlives them.
// Not for the application's own quit: with a GPU scene graph the frame drawn here would set up a graphics device
// just for it, and the process's end frees the textures anyway.
void releaseUnusedImageTextures();

} // namespace tallyhoop
