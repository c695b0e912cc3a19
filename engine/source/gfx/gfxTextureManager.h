// GFXTextureManager: the device's factory of textures. It decides what to create (sizes after the
// quality reduction, formats the card takes, mip-level counts), shares textures loaded from a file under
// their extension-less path, reuses pooled render textures and reloads a texture in place when its file
// changes; the back end creates the hardware objects and uploads pixels through six operations. Every
// texture it made is in its list, so that a device reset can release and re-create them all.
#pragma once

#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/tSignal.h"
#include "gfx/gfxEnums.h"

#include <map>

class DDSFile;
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

   enum Constants
   {
      TextureCacheSize = 1023,
   };

   /// Binds the preference variables: $pref::TextureManager::scaleThreshold (video memory in MB above
   /// which automatic quality is high), ::qualityMode (0 automatic, 1 forced low, 2 forced high) and
   /// ::reductionLevel (halvings of textures in low quality).
   static void init();
   static S32 smScaleThreshold;
   static S32 smQualityMode;
   static S32 smReductionLevel;

   GFXTextureManager();
   virtual ~GFXTextureManager();
   GFXTextureManager(const GFXTextureManager&) = delete;
   GFXTextureManager& operator=(const GFXTextureManager&) = delete;

   /// Halves the size reductionLevel times in low quality, unless the profile keeps its size.
   virtual bool validateTextureQuality(GFXTextureUsage* profile, U32& width, U32& height);
   /// An anonymous texture or render target (pooled profiles reuse an unheld one of the same kind).
   virtual GFXTextureObject* createTexture(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile,
                                           U32 numMipLevels, S32 antialiasLevel);
   virtual GFXTextureObject* createTexture3D(U32 width, U32 height, U32 depth, const void* data, GFXFormat format,
                                             GFXTextureUsage* profile);
   /// A texture of width x height pixels of the format copied from `pixels`.
   virtual GFXTextureObject* createTexture(U32 width, U32 height, const void* pixels, GFXFormat format,
                                           GFXTextureUsage* profile);
   /// A texture loaded from an image or DDS file, shared with every request for the same path without
   /// its extension; null when nothing loads.
   virtual GFXTextureObject* createTexture(const Varnok::Path& path, GFXTextureUsage* profile);
   virtual GFXTextureObject* createTexture(DDSFile* dds, GFXTextureUsage* profile, bool deleteDDS);
   /// A texture with the bitmap's pixels, shared under resourceName when one is given; the bitmap is
   /// deleted afterwards when asked.
   virtual GFXTextureObject* createTexture(GBitmap* bmp, const String& resourceName, GFXTextureUsage* profile,
                                           bool deleteBmp);

   void freeTexture(GFXTextureObject* texture, bool zombify = false) { freeTextureInternal(texture, zombify); }
   void refreshTexture(GFXTextureObject* texture) { refreshTextureInternal(texture); }

   /// Releases every texture's hardware object (a device reset).
   void zombify();
   /// Re-makes them after the reset.
   void resurrect();
   /// Kills every texture; the manager is dead afterwards.
   void killAll();
   /// Releases the pooled textures nobody else holds.
   void cleanupPool();
   /// Takes a texture out of the manager (its kill calls this).
   void deleteTexture(GFXTextureObject* texture);
   /// The texture cached under a key (compared without case), or null.
   GFXTextureObject* findTexture(const String& key) const;

   U32 getState() const { return mTextureManagerState; }
   GFXTextureObject* getFirstTexture() const { return mListHead; }
   bool isHighQuality() const { return mHighQuality; }
   U32 getPoolSize() const { return U32(mTexturePool.size()); }

   /// Fits the mip-level count and format to the profile and the card: a format the card refuses falls back
   /// (compressed to uncompressed, A8 and R8G8B8 to their 32-bit forms); when nothing works the error
   /// "Format %s not supported with specified profile." is printed and the request is kept. A count of 0
   /// asks for the full chain, floor(log2(max(width, height))) + 1 levels.
   bool validateTextureParams(U32 width, U32 height, GFXTextureUsage* profile, U32& inOutNumMips,
                              GFXFormat& inOutFormat);

   /// The cache key of a path: root, ':', directory, '/', file name.
   static String keyOf(const Varnok::Path& path);

   /// Heard from the file-change notifier: reloads the texture of the path in place.
   void _onFileChanged(const Varnok::Path& path);

protected:
   // --- back-end operations
   virtual GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format,
                                          GFXTextureUsage* profile, U32 numMipLevels, bool forceMips,
                                          S32 antialiasLevel, GFXTextureObject* inTex) = 0;
   virtual bool loadTexture(GFXTextureObject* texture, const void* raw) = 0;
   virtual bool loadTexture(GFXTextureObject* texture, GBitmap* bmp) = 0;
   virtual bool loadTexture(GFXTextureObject* texture, DDSFile* dds) = 0;
   virtual bool refreshTextureInternal(GFXTextureObject* texture) = 0;
   virtual bool freeTextureInternal(GFXTextureObject* texture, bool zombify) = 0;

   /// The video-memory check that decides between high and low quality.
   void updateQuality();
   GFXTextureObject* _createTexture(GBitmap* bmp, const String& name, GFXTextureUsage* profile, bool deleteBmp,
                                    GFXTextureObject* inTex);
   GFXTextureObject* _createTexture(DDSFile* dds, GFXTextureUsage* profile, bool deleteDDS,
                                    GFXTextureObject* inTex);
   GFXTextureObject* findPooledTexture(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile,
                                       U32 numMipLevels, S32 antialiasLevel);
   /// Counts the texture in its profile's statistics, caches it under its key and appends it to the list.
   void registerTexture(GFXTextureObject* texture);
   void hashInsert(GFXTextureObject* texture);
   void hashRemove(GFXTextureObject* texture);
   /// Watches the texture's file.
   void watchFile(GFXTextureObject* texture);

   bool mHighQuality = false;
   bool mChecked = false;
   GFXTextureObject* mListHead = nullptr;
   GFXTextureObject* mListTail = nullptr;
   GFXTextureObject* mHashTable[TextureCacheSize];
   U32 mTextureManagerState = Living;
   std::multimap<GFXTextureUsage*, StrongRefPtr<GFXTextureObject>> mTexturePool;
};
