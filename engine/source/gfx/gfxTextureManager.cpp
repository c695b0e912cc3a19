// The texture manager: the quality reduction, format and mip-level decisions, the path cache, the pool,
// reloading on file change, statistics, and the reset and shutdown walks over its list.
#include "gfx/gfxTextureManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/profiler.h"

#include <cstring>

// Turns paths, bitmaps, DDS files, raw pixels and bare sizes into texture objects and follows them
// until they are freed. A path goes through the cache, then a DDS file or an image search, and
// ends in a _createTexture, which settles format and levels, allocates, uploads, records the
// source and registers. Registration puts a texture on the list and into its profile's statistics,
// and a named one into the hash; deleteTexture takes it out again. The list then drives zombify,
// resurrect and killAll.
S32 GFXTextureManager::smScaleThreshold = 64;
S32 GFXTextureManager::smQualityMode = 0;
S32 GFXTextureManager::smReductionLevel = 1;

namespace
{
   /// The estimated bytes of a texture: its kept DDS file's, else its hardware size over the profile's
   /// mip chain.
   S32 estimatedBytes(const GFXTextureObject* texture)
   {
      if (texture->mDDS)
         return S32(texture->mDDS->getSizeInBytes());
      const U64 bpp = GFXFormatBytesPerPixel(texture->getFormat());
      // The 64-bit operands keep the products from overflowing in 32 bits. A flat texture with
      // depth 0 counts as one slice.
      U64 w = texture->getWidth(), h = texture->getHeight(), d = getMax(texture->getDepth(), 1u);
      U64 bytes = d * bpp * h * w;
      if (texture->getProfile()->canMip())
      {
         // For 256 x 256 at 4 bytes per pixel the base is 262144 bytes, and the levels from 128 x
         // 128 down to 1 x 1 bring the sum to 349524.
         while (w > 1 || h > 1)
         {
            w = w > 3 ? w / 2 : 1;
            h = h > 3 ? h / 2 : 1;
            d = d > 3 ? d / 2 : 1;
            bytes += bpp * d * h * w;
         }
      }
      // The statistics are signed 32-bit, so a larger sum is held at the largest S32 instead of
      // turning negative.
      return S32(getMin<U64>(bytes, 0x7FFFFFFF));
   }

   /// The source of a texture: where it came from and, for KeepBitmap profiles, the image it keeps
   /// (replacing any it kept before).
   void recordSource(GFXTextureObject* texture, const String& name, U32 width, U32 height, bool keep,
                     GBitmap* keptBitmap, DDSFile* keptDDS)
   {
      texture->mTextureLookupName = name;
      texture->mBitmapSize.x = S32(width);
      texture->mBitmapSize.y = S32(height);
      texture->mBitmapSize.z = 0;
      if (!keep)
         return;
      // The texture owns what it keeps, so callers must hand over a copy or an object they give
      // up. When keep is false the two pointers are ignored and remain the caller's to delete.
      delete texture->mBitmap;
      delete texture->mDDS;
      texture->mBitmap = keptBitmap;
      texture->mDDS = keptDDS;
   }

   /// The change notifier that watches a path, or null.
   Varnok::FS::FileSystemChangeNotifier* notifierOf(const Varnok::Path& path)
   {
      Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(path);
      return fs ? fs->getChangeNotifier() : nullptr;
   }

   /// The DXT5 normal-map layout: (b0, b1, b2, b3) becomes (0, b1, 255, b0).
   void swizzleDXT5nm(U8* pixels, U32 bytes)
   {
      PROFILE_SCOPE(DXT_DXTNMSwizzle);
      // For example (10, 20, 30, 40) becomes (0, 20, 255, 10). The bound i + 3 < bytes leaves an
      // incomplete last pixel alone: of 10 bytes, the last two stay as they are.
      for (U32 i = 0; i + 3 < bytes; i += 4)
      {
         const U8 b0 = pixels[i];
         pixels[i] = 0;
         pixels[i + 2] = 255;
         pixels[i + 3] = b0;
      }
   }

   // Carries the result out of the image search, whose callback captures nothing and gets this
   // through its user pointer. The Resource keeps the bitmap loaded until the texture has been
   // made from it.
   struct BitmapSearch
   {
      Resource<GBitmap> bitmap;
      Varnok::Path loaded;
   };
}

GFXTextureManager::EventSignal& GFXTextureManager::getEventSignal()
{
   // A function-local static is built on first use, so other static objects may connect to it
   // during start-up. All managers share this one signal.
   static EventSignal signal;
   return signal;
}

void GFXTextureManager::init()
{
   // The console writes straight into these variables. A new reduction level counts for the next
   // texture made, but the threshold and quality mode no longer matter once updateQuality has set
   // mChecked.
   Con::addVariable("$pref::TextureManager::scaleThreshold", TypeS32, &smScaleThreshold);
   Con::addVariable("$pref::TextureManager::qualityMode", TypeS32, &smQualityMode);
   Con::addVariable("$pref::TextureManager::reductionLevel", TypeS32, &smReductionLevel);
}

GFXTextureManager::GFXTextureManager()
{
   // Lookups follow a bucket until they meet null, so every bucket must start out null.
   std::memset(mHashTable, 0, sizeof(mHashTable));
}

GFXTextureManager::~GFXTextureManager()
{
   // Textures still held elsewhere outlive the manager; they no longer belong to it. The pool's own
   // textures go last, with the manager dead, so that their end does not come back to it.
   for (GFXTextureObject* walk = mListHead; walk;)
   {
      GFXTextureObject* next = walk->mNext;
      walk->mPrev = walk->mNext = walk->mHashNext = nullptr;
      walk = next;
   }
   mListHead = mListTail = nullptr;
   mTextureManagerState = Dead;
   mTexturePool.clear();
}

String GFXTextureManager::keyOf(const Varnok::Path& path)
{
   // The extension is left out, so "wall.png" and "wall.jpg" in one directory share a key, and a
   // request for either can be answered by the texture loaded for the other.
   return Varnok::Path::join(Varnok::Path::join(path.getRoot(), ':', path.getPath()), '/', path.getFileName());
}

void GFXTextureManager::updateQuality()
{
   // The decision is made once per manager, and only after the card has reported its memory. Until
   // then each call decides anew, without printing anything.
   if (mChecked)
      return;
   GFXCardProfiler* card = GFX ? GFX->getCardProfiler() : nullptr;
   const U32 memory = card ? card->getVideoMemoryInMB() : 0;
   if (memory == 0)
   {
      // Unknown memory: asked again next time.
      mHighQuality = smQualityMode != 1;
      return;
   }
   Con::printf("Texture Manager");
   Con::printf("   - Approx. Available VRAM:  %.2f MB", F64(memory));
   Con::printf("   - Threshold VRAM:  %d MB", smScaleThreshold);
   bool forced = false;
   // The threshold itself still counts as low: with 64, a 64 MB card gets low quality and a 65 MB
   // card high. Any mode other than 0, 1 or 2 leaves mHighQuality as it was.
   if (smQualityMode == 0)
      mHighQuality = S32(memory) > smScaleThreshold;
   else if (smQualityMode == 1)
   {
      mHighQuality = false;
      forced = true;
   }
   else if (smQualityMode == 2)
   {
      mHighQuality = true;
      forced = true;
   }
   Con::printf("   - Quality mode: %s%s", mHighQuality ? "high" : "low", forced ? " (forced)" : "");
   mChecked = true;
}

bool GFXTextureManager::validateTextureQuality(GFXTextureUsage* profile, U32& width, U32& height)
{
   updateQuality();
   if (mHighQuality || profile->testFlag(GFXTextureUsage::KeepSize))
      return true;
   if (smReductionLevel > 0)
   {
      // Shifting a 32-bit value by 32 or more is undefined, hence the limit of 31. A level of 1
      // halves each side and a level of 2 quarters it.
      const U32 shift = U32(getMin(smReductionLevel, 31));
      width >>= shift;
      height >>= shift;
   }
   return true;
}

bool GFXTextureManager::validateTextureParams(U32 width, U32 height, GFXTextureUsage* profile, U32& inOutNumMips,
                                              GFXFormat& inOutFormat)
{
   // On entry 0 levels asks for the whole chain. A profile without mips or a side such as 300 that
   // is no power of two gets exactly one level, whatever was asked.
   if (!profile->canMip() || !isPow2(width) || !isPow2(height))
      inOutNumMips = 1;
   bool autoMips = inOutNumMips == 0;

   GFXFormat candidate = inOutFormat;
   if (profile->getCompression() != GFXTextureUsage::None)
   {
      autoMips = false;
      // This sum relies on the enumeration order: the compressed formats must follow
      // GFXFormatR32G32B32A32F in the same order as the profile's compression values. Inserting a
      // format between them would select the wrong one.
      candidate = GFXFormat(GFXFormatR32G32B32A32F + profile->getCompression());
   }

   GFXCardProfiler* cards = GFX ? GFX->getCardProfiler() : nullptr;
   if (!cards || !cards->queryFormat(candidate, profile, autoMips))
   {
      // The second try gives up compression and returns to the format the caller passed. The two
      // formats replaced below gain a fourth channel, and autoMips is worked out afresh because
      // the compressed try had switched it off.
      if (candidate != inOutFormat && profile->getCompression() != GFXTextureUsage::None)
         candidate = inOutFormat;
      autoMips = inOutNumMips == 0;
      if (candidate == GFXFormatA8)
         candidate = GFXFormatR8G8B8A8;
      else if (candidate == GFXFormatR8G8B8)
         candidate = GFXFormatR8G8B8X8;
      if (!cards || !cards->queryFormat(candidate, profile, autoMips))
      {
         Con::errorf("Format %s not supported with specified profile.",
                     GFXStringEnumTranslate::formatName(inOutFormat));
         return false;
      }
   }
   inOutFormat = candidate;

   // Every level down to 1 x 1, counted once: a 1 x 1 texture has one level.
   if (inOutNumMips == 0 && !autoMips)
   {
      inOutNumMips = 1;
      U32 w = getMax(width, 1u), h = getMax(height, 1u);
      // A 256 x 64 texture halves eight times before both sides are 1, with the shorter side held
      // at 1 from 4 x 1 on, which gives nine levels.
      while (w > 1 || h > 1)
      {
         w = getMax(w >> 1, 1u);
         h = getMax(h >> 1, 1u);
         ++inOutNumMips;
      }
   }
   return true;
}

// --- anonymous, raw and volume textures -------------------------------------------------------------------

GFXTextureObject* GFXTextureManager::createTexture(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile,
                                                   U32 numMipLevels, S32 antialiasLevel)
{
   U32 w = width, h = height;
   validateTextureQuality(profile, w, h);
   U32 mips = numMipLevels;
   GFXFormat validated = format;
   validateTextureParams(w, h, profile, mips, validated);

   // The search uses the adjusted size, format and level count, because those are what a pooled
   // texture was made with. The size first asked for would miss it after a quality reduction.
   if (profile->isPooled())
      if (GFXTextureObject* pooled = findPooledTexture(w, h, validated, profile, mips, antialiasLevel))
         return pooled;

   GFXTextureObject* texture = allocTexture(h, w, 0, validated, profile, mips, false, antialiasLevel, nullptr);
   if (!texture)
   {
      Con::errorf("GFXTextureManager - failed to create anonymous texture.");
      return nullptr;
   }
   // The pool's own reference keeps the texture alive after its last user lets go, which is what
   // makes it available for another request.
   if (profile->isPooled())
      mTexturePool.emplace(profile, StrongRefPtr<GFXTextureObject>(texture));
   texture->mBitmapSize.x = S32(w);
   texture->mBitmapSize.y = S32(h);
   texture->mBitmapSize.z = 0;
   texture->mAntialiasLevel = antialiasLevel;
   registerTexture(texture);
   return texture;
}

GFXTextureObject* GFXTextureManager::findPooledTexture(U32 width, U32 height, GFXFormat format,
                                                       GFXTextureUsage* profile, U32 numMipLevels,
                                                       S32 antialiasLevel)
{
   PROFILE_SCOPE(GFXTextureManager_FindPooledTexure);
   auto range = mTexturePool.equal_range(profile);
   for (auto it = range.first; it != range.second; ++it)
   {
      // Matched on the size it was made for: a device may give a texture another size (or, the null
      // device, none at all), and the next request of that size must still find it.
      GFXTextureObject* texture = it->second.getPointer();
      // A count of 1 means that only the pool holds it. The texture is returned without a further
      // reference, so the caller must take one before the next request, or the same texture can be
      // handed out twice.
      if (texture->getRefCount() == 1 && texture->getFormat() == format &&
          texture->mBitmapSize.x == S32(width) && texture->mBitmapSize.y == S32(height) &&
          texture->getMipLevels() == numMipLevels &&
          texture->mAntialiasLevel == antialiasLevel)
         return texture;
   }
   return nullptr;
}

void GFXTextureManager::cleanupPool()
{
   PROFILE_SCOPE(GFXTextureManager_CleanupPool);
   for (auto it = mTexturePool.begin(); it != mTexturePool.end();)
   {
      // Erasing drops the last reference and so ends the texture. The iterator must come from
      // erase, since the erased one can no longer be advanced.
      if (it->second->getRefCount() == 1)
         it = mTexturePool.erase(it);
      else
         ++it;
   }
}

GFXTextureObject* GFXTextureManager::createTexture(U32 width, U32 height, const void* pixels, GFXFormat format,
                                                   GFXTextureUsage* profile)
{
   GBitmap* bitmap = new GBitmap;
   if (!bitmap->allocateBitmap(width, height, false, format))
   {
      delete bitmap;
      return nullptr;
   }
   // The source rows must be tightly packed, with no padding, as all of them are copied in one
   // block. Casting width first makes the product a size_t.
   if (pixels)
      std::memcpy(bitmap->getWritableBits(), pixels, size_t(width) * height * bitmap->getBytesPerPixel());
   // The empty name keeps the texture out of the cache, and true passes the bitmap on, so it is
   // deleted on success and on failure alike.
   return createTexture(bitmap, String(), profile, true);
}

GFXTextureObject* GFXTextureManager::createTexture3D(U32 width, U32 height, U32 depth, const void* data,
                                                     GFXFormat format, GFXTextureUsage* profile)
{
   PROFILE_SCOPE(GFXTextureManager_CreateTexture_3D);
   GFXTextureObject* texture = allocTexture(height, width, depth, format, profile, 1, false, 0, nullptr);
   if (!texture)
   {
      Con::errorf("GFXTextureManager - failed to create anonymous texture.");
      return nullptr;
   }
   if (!loadTexture(texture, data))
   {
      Con::errorf("GFXTextureManager - failed to load volume texture");
      // Nobody holds the new texture yet, so its count is raised and dropped again to release it
      // in the ordinary way. It was never registered, so deleteTexture leaves the statistics
      // alone.
      texture->incRefCount();
      texture->decRefCount();
      return nullptr;
   }
   texture->mBitmapSize.x = S32(width);
   texture->mBitmapSize.y = S32(height);
   texture->mBitmapSize.z = S32(depth);
   registerTexture(texture);
   return texture;
}

// --- bitmap textures --------------------------------------------------------------------------------------

GFXTextureObject* GFXTextureManager::createTexture(GBitmap* bmp, const String& resourceName,
                                                   GFXTextureUsage* profile, bool deleteBmp)
{
   if (!bmp)
      return nullptr;
   // The name alone decides a hit: the cached texture comes back with the profile it was made
   // with, even if another is passed. The bitmap was still handed over, so it is deleted here too.
   if (!resourceName.isEmpty())
      if (GFXTextureObject* cached = findTexture(resourceName))
      {
         if (deleteBmp)
            delete bmp;
         return cached;
      }
   return _createTexture(bmp, resourceName, profile, deleteBmp, nullptr);
}

GFXTextureObject* GFXTextureManager::_createTexture(GBitmap* bmp, const String& name, GFXTextureUsage* profile,
                                                    bool deleteBmp, GFXTextureObject* inTex)
{
   PROFILE_SCOPE(GFXTextureManager_CreateTexture_Bitmap);
   const char* label = name.isEmpty() ? "unknown" : name.utf8();
   updateQuality();
   U32 shift = 0;
   if (!mHighQuality && !profile->testFlag(GFXTextureUsage::KeepSize) && smReductionLevel > 0)
      shift = U32(smReductionLevel);

   GBitmap* source = bmp;
   GBitmap* reduced = nullptr;
   U32 width = getMax(bmp->getWidth(), 1u), height = getMax(bmp->getHeight(), 1u);
   if (shift > 0 && isPow2(width) && isPow2(height) && bmp->getBits())
   {
      // The reduced image is read from the bitmap's own mip chain, so the chain is built first.
      // This adds levels to the caller's bitmap itself.
      source->extrudeMipLevels();
      // A reduction past the smallest level stops at it.
      shift = getMin(shift, getMax(source->getNumMipLevels(), 1u) - 1);
      width = getMax(width >> shift, 1u);
      height = getMax(height >> shift, 1u);
      reduced = new GBitmap(width, height, false, source->getFormat());
      if (shift > 0 && reduced->getBits())
         std::memcpy(reduced->getWritableBits(), source->getBits(shift),
                     size_t(width) * height * reduced->getBytesPerPixel());
      else if (reduced->getBits())
         std::memcpy(reduced->getWritableBits(), source->getBits(0),
                     size_t(width) * height * reduced->getBytesPerPixel());
      reduced->setHasTransparency(source->getHasTransparency());
      bmp = reduced;
   }

   GFXFormat format = bmp->getFormat();
   U32 mips = 0;
   validateTextureParams(width, height, profile, mips, format);

   // Every failure below must leave through this, because up to three things are open by then: the
   // new texture, the reduced copy and a source bitmap that was handed over. The partly built DDS
   // is deleted separately before the call.
   auto fail = [&](GFXTextureObject* made) -> GFXTextureObject* {
      // A texture made here and not registered is released; an existing one stays as it was.
      if (made && made != inTex)
      {
         made->incRefCount();
         made->decRefCount();
      }
      delete reduced;
      if (deleteBmp)
         delete source;
      return nullptr;
   };

   GFXTextureObject* texture = nullptr;
   // On a reload with the same size and format the existing storage is filled again. Otherwise
   // allocTexture is given inTex along with the new parameters.
   if (inTex && U32(inTex->mTextureSize.x) == width && U32(inTex->mTextureSize.y) == height &&
       inTex->getFormat() == format)
      texture = inTex;
   else
      texture = allocTexture(height, width, 0, format, profile, mips, false, 0, inTex);
   if (!texture)
   {
      Con::errorf("GFXTextureManager - failed to create texture (1) for '%s'", label);
      return fail(nullptr);
   }

   // The levels are made before any format change below, so that a conversion to a compressed
   // format has the whole chain to work on.
   if (texture->getMipLevels() > 1 && bmp->getNumMipLevels() == 1 && bmp->getFormat() != GFXFormatA8 &&
       isPow2(width) && isPow2(height) && profile->canMip())
      bmp->extrudeMipLevels();

   DDSFile* dds = nullptr;
   bool uploaded;
   // The bitmap is first asked to convert itself. Only if it cannot is it wrapped in a DDS and
   // compressed, and that works for DXT1 to DXT5 alone; any other target fails. Normal maps are
   // rearranged before compression, while the pixels are still plain bytes.
   if (bmp->getFormat() != texture->getFormat() && !bmp->setFormat(texture->getFormat()))
   {
      const GFXFormat target = texture->getFormat();
      dds = DDSFile::createFromBitmap(bmp);
      bool compressed = false;
      if (dds && target >= GFXFormatDXT1 && target <= GFXFormatDXT5)
      {
         if (profile->isNormalMap())
            dds->swizzleMips(swizzleDXT5nm);
         compressed = dds->compressDXT(target);
      }
      if (!compressed)
      {
         Con::errorf("[GFXTextureManager]: Failed to change source format from %s to %s. Cannot create texture.",
                     GFXStringEnumTranslate::formatName(bmp->getFormat()), GFXStringEnumTranslate::formatName(target));
         delete dds;
         return fail(texture);
      }
      uploaded = loadTexture(texture, dds);
   }
   else
      uploaded = loadTexture(texture, bmp);

   if (!uploaded)
   {
      Con::errorf("GFXTextureManager - failed to load GBitmap for '%s'", label);
      delete dds;
      return fail(texture);
   }

   const bool keep = profile->doStoreBitmap();
   // This must come before registerTexture, which hashes by the recorded name and takes the size
   // of a kept DDS. The texture keeps either the DDS or a copy of the bitmap, never both, and the
   // bitmap is the one after reduction.
   recordSource(texture, name, width, height, keep, keep && !dds ? new GBitmap(*bmp) : nullptr, dds);
   if (!keep)
      delete dds;
   // A reloaded texture is already in the list, the hash and the counts; registering it again
   // would link it in twice.
   if (!inTex)
      registerTexture(texture);
   // Read before the deletions below, since bmp may point at either of the two bitmaps.
   texture->mHasTransparency = bmp->getHasTransparency();
   delete reduced;
   if (deleteBmp)
      delete source;
   return texture;
}

// --- DDS textures -----------------------------------------------------------------------------------------

GFXTextureObject* GFXTextureManager::createTexture(DDSFile* dds, GFXTextureUsage* profile, bool deleteDDS)
{
   if (!dds)
      return nullptr;
   if (!dds->getSourcePath().isEmpty())
      if (GFXTextureObject* cached = findTexture(dds->getSourcePath()))
      {
         if (deleteDDS)
            delete dds;
         return cached;
      }
   return _createTexture(dds, profile, deleteDDS, nullptr);
}

GFXTextureObject* GFXTextureManager::_createTexture(DDSFile* dds, GFXTextureUsage* profile, bool deleteDDS,
                                                    GFXTextureObject* inTex)
{
   PROFILE_SCOPE(GFXTextureManager_CreateTexture_DDS);
   const char* label = dds->getSourcePath().isEmpty() ? "unknown" : dds->getSourcePath().utf8();
   const U32 width = getMax(dds->getWidth(), 1u), height = getMax(dds->getHeight(), 1u);
   GFXFormat format = dds->getFormat();
   U32 mips = dds->getMipLevels();
   validateTextureParams(width, height, profile, mips, format);

   auto fail = [&](GFXTextureObject* made) -> GFXTextureObject* {
      if (made && made != inTex)
      {
         made->incRefCount();
         made->decRefCount();
      }
      if (deleteDDS)
         delete dds;
      return nullptr;
   };
   // A DDS is uploaded as stored and not converted here. If the profile's compression or the
   // card's fallback picks another format than the file's, the texture is refused.
   if (format != dds->getFormat())
   {
      Con::errorf("GFXTextureManager - failed to validate texture parameters for DDS file '%s'", label);
      return fail(nullptr);
   }

   GFXTextureObject* texture = nullptr;
   // The level count has to match as well, so a file saved again with a shorter or longer chain
   // does not go into storage laid out for the old one.
   if (inTex && U32(inTex->mTextureSize.x) == width && U32(inTex->mTextureSize.y) == height &&
       inTex->getFormat() == format && inTex->getMipLevels() == mips)
      texture = inTex;
   else
      texture = allocTexture(height, width, 0, format, profile, mips, true, 0, inTex);
   if (!texture)
   {
      Con::errorf("GFXTextureManager - failed to create texture (1) for '%s' DDSFile.", label);
      return fail(nullptr);
   }
   if (!loadTexture(texture, dds))
   {
      Con::errorf("GFXTextureManager - failed to load DDS for '%s'", label);
      return fail(texture);
   }

   const bool keep = profile->doStoreBitmap();
   // A copy is kept because the caller's file may be deleted just below or may belong to a
   // resource.
   recordSource(texture, dds->getSourcePath(), width, height, keep, nullptr, keep ? new DDSFile(*dds) : nullptr);
   if (!inTex)
      registerTexture(texture);
   texture->mHasTransparency = dds->getHasTransparency();
   if (deleteDDS)
      delete dds;
   return texture;
}

// --- file textures ----------------------------------------------------------------------------------------

GFXTextureObject* GFXTextureManager::createTexture(const Varnok::Path& path, GFXTextureUsage* profile)
{
   // An extension no image format claims belongs to the file name ("foo.bar" is looked up as is).
   Varnok::Path file = path;
   const String ext = file.getExtension();
   if (!ext.isEmpty() && !ext.equal("dds", String::NoCase) && !GBitmap::findImageFormat(ext))
   {
      file.setFileName(file.getFileName() + "." + ext);
      file.setExtension("");
   }
   const String key = keyOf(file);
   if (GFXTextureObject* cached = findTexture(key))
      return cached;

   GFXTextureObject* texture = nullptr;
   Varnok::Path loaded;
   // The resource owns the file, so the DDS is passed with false and is held until the upload is
   // done. If loading fails, texture stays null and the image search gets its turn.
   auto fromDDS = [&](const Varnok::Path& ddsPath) {
      Resource<DDSFile> dds = ResourceManager::get().load(ddsPath);
      if (dds.isValid())
      {
         texture = createTexture(dds.getPointer(), profile, false);
         loaded = ddsPath;
      }
   };

   // An existing file is taken as named. Only when the path names no file is a DDS of the same
   // name tried, so "wall" prefers "wall.dds" to "wall.png", while an existing "wall.png" is
   // loaded itself.
   if (Varnok::FS::IsFile(file) && file.getExtension().equal("dds", String::NoCase))
      fromDDS(file);
   else if (!Varnok::FS::IsFile(file))
   {
      // Parsing the key again can split a dotted name: "foo.bar" would give the extension "bar",
      // and setting "dds" would then look for "foo.dds". Folding it back first gives
      // "foo.bar.dds".
      Varnok::Path ddsPath(key);
      if (!ddsPath.getExtension().isEmpty())
      {
         ddsPath.setFileName(ddsPath.getFileName() + "." + ddsPath.getExtension());
         ddsPath.setExtension("");
      }
      ddsPath.setExtension("dds");
      if (Varnok::FS::IsFile(ddsPath))
         fromDDS(ddsPath);
   }

   if (!texture)
   {
      // The image itself, under the extensions the registry knows and up the directory tree.
      BitmapSearch search;
      // DDS candidates are refused because they are handled above and the callback loads a
      // GBitmap. Returning false lets the search go on to the next candidate.
      GBitmap::searchImageFile(
         file,
         [](const Varnok::Path& candidate, void* user) {
            BitmapSearch* s = static_cast<BitmapSearch*>(user);
            if (candidate.getExtension().equal("dds", String::NoCase))
               return false;
            s->bitmap = ResourceManager::get().load(candidate);
            s->loaded = candidate;
            return s->bitmap.isValid();
         },
         &search);
      if (search.bitmap.isValid())
      {
         texture = createTexture(search.bitmap.getPointer(), key, profile, false);
         loaded = search.loaded;
      }
   }
   if (!texture)
      return nullptr;
   // A cached texture may come back with its path already set. The test keeps the first path and
   // prevents a second notification for the same texture.
   if (texture->mPath.isEmpty())
   {
      texture->mPath = loaded.getFullPath();
      watchFile(texture);
   }
   return texture;
}

void GFXTextureManager::watchFile(GFXTextureObject* texture)
{
   // deleteTexture removes the notification with the same path and callback, so mPath must not
   // change while the file is watched.
   if (Varnok::FS::FileSystemChangeNotifier* notifier = notifierOf(Varnok::Path(texture->mPath)))
      notifier->addNotification(Varnok::Path(texture->mPath), {this, &GFXTextureManager::_onFileChanged});
}

void GFXTextureManager::_onFileChanged(const Varnok::Path& path)
{
   // The key has no extension, so the full path is compared as well: a change to "wall.jpg" does
   // not touch a texture that was read from "wall.png".
   GFXTextureObject* texture = findTexture(keyOf(path));
   if (!texture || !(Varnok::Path(texture->mPath) == path))
      return;
   Con::errorf("[GFXTextureManager::_onFileChanged] : File changed [%s]", path.getFullPath().utf8());
   // Read from the file itself, never a cached copy; a file that no longer loads leaves the texture as it was.
   if (path.getExtension() == "dds")
   {
      // _createTexture is called directly because createTexture would find the old texture in the
      // cache and return it. Passing the texture in lets handles that already hold it show the new
      // image.
      if (DDSFile* dds = DDSFile::load(path))
         _createTexture(dds, texture->getProfile(), true, texture);
   }
   else if (GBitmap* bitmap = GBitmap::load(path))
      _createTexture(bitmap, texture->mTextureLookupName, texture->getProfile(), true, texture);
}

// --- the list, the cache and the statistics ---------------------------------------------------------------

GFXTextureObject* GFXTextureManager::findTexture(const String& key) const
{
   if (key.isEmpty())
      return nullptr;
   // The hash and the comparison both ignore case and must stay that way together; otherwise equal
   // names could land in different buckets and be missed.
   for (GFXTextureObject* walk = mHashTable[key.getHashCaseInsensitive() % TextureCacheSize]; walk;
        walk = walk->mHashNext)
      if (walk->mTextureLookupName.equal(key, String::NoCase))
         return walk;
   return nullptr;
}

void GFXTextureManager::hashInsert(GFXTextureObject* texture)
{
   // The bucket follows from the name, so the name must be set before this call and stay the same
   // until hashRemove. A new entry goes to the front of its chain.
   GFXTextureObject*& bucket = mHashTable[texture->mTextureLookupName.getHashCaseInsensitive() % TextureCacheSize];
   texture->mHashNext = bucket;
   bucket = texture;
}

void GFXTextureManager::hashRemove(GFXTextureObject* texture)
{
   if (texture->mTextureLookupName.isEmpty())
      return;
   // Walking the links rather than the textures treats the first entry like any other. A named
   // texture that was never inserted is not found, and the chain stays untouched.
   GFXTextureObject** link = &mHashTable[texture->mTextureLookupName.getHashCaseInsensitive() % TextureCacheSize];
   for (; *link; link = &(*link)->mHashNext)
      if (*link == texture)
      {
         *link = texture->mHashNext;
         break;
      }
   texture->mHashNext = nullptr;
}

void GFXTextureManager::registerTexture(GFXTextureObject* texture)
{
   GFXTextureUsage* profile = texture->getProfile();
   // The amounts are stored in the texture so that deleteTexture subtracts exactly what was added.
   // The allocated totals are never lowered here; only the active ones go down again.
   texture->mStatTexels = S32(texture->getWidth() * texture->getHeight());
   texture->mStatBytes = estimatedBytes(texture);
   profile->activeCount += 1;
   profile->allocatedCount += 1;
   profile->activeTexels += texture->mStatTexels;
   profile->allocatedTexels += texture->mStatTexels;
   profile->activeBytes += texture->mStatBytes;
   profile->allocatedBytes += texture->mStatBytes;

   if (!texture->mTextureLookupName.isEmpty())
      hashInsert(texture);
   texture->mPrev = mListTail;
   texture->mNext = nullptr;
   if (mListTail)
      mListTail->mNext = texture;
   else
      mListHead = texture;
   mListTail = texture;
   texture->mRegistered = true;
}

void GFXTextureManager::deleteTexture(GFXTextureObject* texture)
{
   // Once the manager is Dead its list has been given up, so a texture that outlived it must not
   // touch the list ends, the hash or the counts.
   if (mTextureManagerState == Dead)
      return;
   if (mListHead == texture)
      mListHead = texture->mNext;
   if (mListTail == texture)
      mListTail = texture->mPrev;
   hashRemove(texture);
   if (!texture->mPath.isEmpty())
   {
      if (Varnok::FS::FileSystemChangeNotifier* notifier = notifierOf(Varnok::Path(texture->mPath)))
         notifier->removeNotification(Varnok::Path(texture->mPath), {this, &GFXTextureManager::_onFileChanged});
   }
   if (texture->mRegistered)
   {
      // The amounts counted at registration, whatever the texture became since.
      GFXTextureUsage* profile = texture->getProfile();
      profile->activeCount -= 1;
      profile->activeTexels -= texture->mStatTexels;
      profile->activeBytes -= texture->mStatBytes;
      texture->mRegistered = false;
   }
   freeTexture(texture, false);
}

void GFXTextureManager::zombify()
{
   // Listeners are told first, while the textures are still intact, and can drop references.
   // Pooled textures that thereby become unused are then removed instead of being carried through
   // to resurrect. The objects stay on the list; only their device side is freed.
   getEventSignal().trigger(ZombifyEvent);
   cleanupPool();
   for (GFXTextureObject* walk = mListHead; walk; walk = walk->mNext)
      freeTexture(walk, true);
   mTextureManagerState = Zombie;
}

void GFXTextureManager::resurrect()
{
   // Textures are refreshed before the event, so listeners can use them at once. The state turns
   // to Living only after the listeners have run.
   for (GFXTextureObject* walk = mListHead; walk; walk = walk->mNext)
      refreshTexture(walk);
   getEventSignal().trigger(ResurrectEvent);
   mTextureManagerState = Living;
}

void GFXTextureManager::killAll()
{
   // The pool goes while the manager is still alive, so textures held by nothing else leave
   // through deleteTexture and are off the list before the walk.
   mTexturePool.clear();
   for (GFXTextureObject* walk = mListHead; walk;)
   {
      // The next link is read before kill, which may clear it.
      GFXTextureObject* next = walk->mNext;
      walk->kill();
      walk = next;
   }
   mListHead = mListTail = nullptr;
   mTextureManagerState = Dead;
}

// --- console functions ------------------------------------------------------------------------------------

namespace
{
   GFXTextureManager* currentManager()
   {
      return GFXDevice::get() ? GFXDevice::get()->getTextureManager() : nullptr;
   }
}

ConsoleFunctionGroupBegin(TextureManagment, "Texture mananagement functions.");

ConsoleFunction(flushTextureCache, void, 1, 1, "Releases all textures and resurrects the texture manager.")
{
   if (GFXTextureManager* manager = currentManager())
   {
      // Both steps run back to back, so existing handles keep their texture objects, and listeners
      // of the event signal see a zombify followed by a resurrect.
      manager->zombify();
      manager->resurrect();
   }
}

ConsoleFunction(cleanupTexturePool, void, 1, 1,
                "Release the unused pooled textures in texture manager freeing up video memory.")
{
   if (GFXTextureManager* manager = currentManager())
      manager->cleanupPool();
}

ConsoleFunctionGroupEnd(TextureManagment);

ConsoleFunction(getTextureProfileStats, const char*, 1, 1,
                "()\nReturns a list of texture profiles in the format: \n<ProfileName> <TextureCount> <TextureMB>\n")
{
   // Allows 256 characters for each profile, and at least one such block so that the terminator
   // below has room even without profiles.
   const U32 size = 256 * getMax(GFXTextureUsage::getProfileCount(), 1u);
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 used = 0;
   for (GFXTextureUsage* profile = GFXTextureUsage::getHead(); profile; profile = profile->getNext())
   {
      const S32 n = dSprintf(buffer + used, size - used, "%s %d %0.2f\n", profile->getName().utf8(),
                             profile->activeCount, F32(profile->activeBytes) / 1048576.0f);
      // A result that reaches the remaining space means the line did not fit, so the list ends
      // there; going on would write past the buffer. The size is in units of 1048576 bytes, so
      // 3145728 active bytes print as 3.00.
      if (n <= 0 || used + U32(n) >= size)
         break;
      used += U32(n);
   }
   return buffer;
}
