// InteriorLMManager: the lightmaps of every interior and of each of its instances. Each lightmap is a
// bitmap that the manager turns into a texture when it is drawn; instance handle 0 holds the interior's
// base lightmaps, which instances start from. The relight edits the bitmaps in place after releasing
// their textures, and the textures are made again from them when next needed.
//
// One manager serves the process; the interior code installs it.
#pragma once

#include "platform/types.h"

class GBitmap;

class InteriorLMManager
{
public:
   virtual ~InteriorLMManager() = default;

   /// How many lightmaps the interior's instance has (0 for an unknown pair).
   virtual U32 getLightMapCount(U32 interiorId, U32 instanceHandle) const = 0;
   /// One of them, or null.
   virtual GBitmap* getBitmap(U32 interiorId, U32 instanceHandle, U32 index) const = 0;
   /// Releases the textures of one interior's instance; the bitmaps stay.
   virtual void releaseTextures(U32 interiorId, U32 instanceHandle) = 0;
   /// Releases the lightmap textures of every instance.
   virtual void releaseAllInstanceTextures() = 0;
   /// Makes every interior's base lightmap textures again from their bitmaps.
   virtual void recreateBaseTextures() = 0;

   /// The process's manager; null until the interior code installs one.
   static InteriorLMManager* get();
   static void set(InteriorLMManager* manager);
};
