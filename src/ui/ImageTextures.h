#pragma once

namespace tallyhoop {

// Frees the textures of images no view shows any more. The software scene graph keeps an image's texture for as long
// as the image stays in Qt's image cache, and frees it only at a later frame once the cache has let the image go;
// closing a window frees nothing. Called once a screen's windows are gone (at quit, between view tests), so that no
// texture outlives them.
void releaseUnusedImageTextures();

} // namespace tallyhoop
