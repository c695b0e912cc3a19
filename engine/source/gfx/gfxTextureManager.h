// GFXTextureManager: the device's factory of textures. It decides what to create (formats, mip-level
// counts) and the back end creates the hardware object and uploads pixels through the back-end
// operations; every texture it made is in its list, so that a device reset can release and re-create
// them all.
//
// So far this holds what the device layer's own objects need: anonymous textures and render targets,
// textures made from a bitmap or loaded from an image file, the format check against the card, and the
// reset and shutdown walks. The quality reduction, the path cache, pooling, DDS files and reloading on
// file change are not built yet.
#pragma once

#include "core/util/path.h"
#include "core/util/tSignal.h"
#include "gfx/gfxEnums.h"

class GBitmap;
class GFXTextureObject;
class GFXTextureUsage;

class GFXTextureManager
{
public:
   enum TextureManagerState
   {
      Living = 0,
      Zombie = 1,
      Dead = 2,
   };

   /// Listeners hear 0 before the manager releases its textures (a reset) and 1 after it re-made them.
   enum TextureEventCode
   {
      ZombifyEvent = 0,
      ResurrectEvent = 1,
   };
   typedef Signal<bool(U32)> EventSignal;
   static EventSignal& getEventSignal();

   /// Binds the texture manager's preferences; none are read yet, so nothing is bound.
   static void init();

   GFXTextureManager() = default;
   virtual ~GFXTextureManager();
   GFXTextureManager(const GFXTextureManager&) = delete;
   GFXTextureManager& operator=(const GFXTextureManager&) = delete;

   /// An anonymous texture or render target; null (with an error) when the back end cannot make it.
   virtual GFXTextureObject* createTexture(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile,
                                           U32 numMipLevels, S32 antialiasLevel);
   /// A texture with the bitmap's pixels; the bitmap is deleted afterwards when asked.
   virtual GFXTextureObject* createTexture(GBitmap* bmp, const String& resourceName, GFXTextureUsage* profile,
                                           bool deleteBmp);
   /// A texture loaded from an image file (any registered extension when the path's own is missing).
   virtual GFXTextureObject* createTexture(const Varnok::Path& path, GFXTextureUsage* profile);

   void freeTexture(GFXTextureObject* texture, bool zombify = false) { freeTextureInternal(texture, zombify); }
   void refreshTexture(GFXTextureObject* texture) { refreshTextureInternal(texture); }

   /// Releases every texture's hardware object (a device reset).
   void zombify();
   /// Re-makes them after the reset.
   void resurrect();
   /// Kills every texture; the manager is dead afterwards.
   void killAll();
   /// Takes a texture out of the manager (its kill calls this).
   void deleteTexture(GFXTextureObject* texture);

   U32 getState() const { return mTextureManagerState; }
   GFXTextureObject* getFirstTexture() const { return mListHead; }

   /// Fits the mip-level count and format to the profile and the card: a format the card refuses falls back
   /// (compressed to uncompressed, A8 and R8G8B8 to their 32-bit forms); when nothing works the error
   /// "Format %s not supported with specified profile." is printed and the request is kept.
   bool validateTextureParams(U32 width, U32 height, GFXTextureUsage* profile, U32& inOutNumMips,
                              GFXFormat& inOutFormat);

protected:
   // --- back-end operations
   virtual GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format,
                                          GFXTextureUsage* profile, U32 numMipLevels, bool forceMips,
                                          S32 antialiasLevel, GFXTextureObject* inTex) = 0;
   virtual bool loadTexture(GFXTextureObject* texture, const void* raw) = 0;
   virtual bool loadTexture(GFXTextureObject* texture, GBitmap* bmp) = 0;
   virtual bool refreshTextureInternal(GFXTextureObject* texture) = 0;
   virtual bool freeTextureInternal(GFXTextureObject* texture, bool zombify) = 0;

   /// Counts the texture in its profile's statistics and appends it to the list.
   void registerTexture(GFXTextureObject* texture);

   GFXTextureObject* mListHead = nullptr;
   GFXTextureObject* mListTail = nullptr;
   U32 mTextureManagerState = Living;
};
