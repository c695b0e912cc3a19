// GFXTextureManager: the device's cache and factory of textures. So far this holds the start-up step that
// binds its preferences; the manager itself is not built yet.
#pragma once

class GFXTextureManager
{
public:
   /// Binds "pref::TextureManager::scaleThreshold", "pref::TextureManager::qualityMode" and
   /// "pref::TextureManager::reductionLevel". Nothing reads them in this build, so it does nothing yet.
   static void init();
};
