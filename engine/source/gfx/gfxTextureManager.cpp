// The texture manager: anonymous, bitmap and file textures, the format check, and the reset and shutdown
// walks over its list.
#include "gfx/gfxTextureManager.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"

namespace
{
   /// The estimated bytes of a texture over its hardware size and the profile's mip chain.
   S32 estimatedBytes(const GFXTextureObject* texture)
   {
      const U32 bpp = GFXFormatBytesPerPixel(texture->getFormat());
      U32 w = texture->getWidth(), h = texture->getHeight(), d = getMax(texture->getDepth(), 1u);
      U32 bytes = d * bpp * h * w;
      if (texture->getProfile()->canMip())
      {
         while (w > 1 || h > 1)
         {
            w = w > 3 ? w / 2 : 1;
            h = h > 3 ? h / 2 : 1;
            d = d > 3 ? d / 2 : 1;
            bytes += bpp * d * h * w;
         }
      }
      return S32(bytes);
   }
}

GFXTextureManager::EventSignal& GFXTextureManager::getEventSignal()
{
   static EventSignal signal;
   return signal;
}

void GFXTextureManager::init()
{
}

GFXTextureManager::~GFXTextureManager()
{
   // Textures still held elsewhere outlive the manager; they no longer belong to it.
   for (GFXTextureObject* walk = mListHead; walk;)
   {
      GFXTextureObject* next = walk->mNext;
      walk->mPrev = walk->mNext = nullptr;
      walk = next;
   }
   mListHead = mListTail = nullptr;
}

bool GFXTextureManager::validateTextureParams(U32 width, U32 height, GFXTextureUsage* profile, U32& inOutNumMips,
                                              GFXFormat& inOutFormat)
{
   if (!profile->canMip() || !isPow2(width) || !isPow2(height))
      inOutNumMips = 1;
   bool autoMips = inOutNumMips == 0;

   GFXFormat candidate = inOutFormat;
   if (profile->getCompression() != GFXTextureUsage::None)
   {
      autoMips = false;
      candidate = GFXFormat(GFXFormatR32G32B32A32F + profile->getCompression());
   }

   GFXCardProfiler* cards = GFX ? GFX->getCardProfiler() : nullptr;
   if (!cards || !cards->queryFormat(candidate, profile, autoMips))
   {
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
      while (w > 1 || h > 1)
      {
         w = getMax(w >> 1, 1u);
         h = getMax(h >> 1, 1u);
         ++inOutNumMips;
      }
   }
   return true;
}

GFXTextureObject* GFXTextureManager::createTexture(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile,
                                                   U32 numMipLevels, S32 antialiasLevel)
{
   U32 mips = numMipLevels;
   GFXFormat validated = format;
   validateTextureParams(width, height, profile, mips, validated);

   GFXTextureObject* texture =
      allocTexture(height, width, 0, validated, profile, mips, false, antialiasLevel, nullptr);
   if (!texture)
   {
      Con::errorf("GFXTextureManager - failed to create anonymous texture.");
      return nullptr;
   }
   texture->mBitmapSize.x = S32(width);
   texture->mBitmapSize.y = S32(height);
   texture->mBitmapSize.z = 0;
   texture->mAntialiasLevel = antialiasLevel;
   registerTexture(texture);
   return texture;
}

GFXTextureObject* GFXTextureManager::createTexture(GBitmap* bmp, const String& resourceName,
                                                   GFXTextureUsage* profile, bool deleteBmp)
{
   if (!bmp)
      return nullptr;
   const char* name = resourceName.isEmpty() ? "unknown" : resourceName.utf8();
   const U32 width = getMax(bmp->getWidth(), 1u);
   const U32 height = getMax(bmp->getHeight(), 1u);

   GFXFormat format = bmp->getFormat();
   U32 mips = 0;
   validateTextureParams(width, height, profile, mips, format);

   GFXTextureObject* texture = allocTexture(height, width, 0, format, profile, mips, false, 0, nullptr);
   if (!texture)
   {
      Con::errorf("GFXTextureManager - failed to create texture (1) for '%s'", name);
      if (deleteBmp)
         delete bmp;
      return nullptr;
   }
   if (!loadTexture(texture, bmp))
   {
      Con::errorf("GFXTextureManager - failed to load GBitmap for '%s'", name);
      // Not registered yet: the manager holds nothing of it.
      texture->incRefCount();
      texture->decRefCount();
      if (deleteBmp)
         delete bmp;
      return nullptr;
   }

   texture->mTextureLookupName = resourceName;
   texture->mBitmapSize.x = S32(width);
   texture->mBitmapSize.y = S32(height);
   texture->mBitmapSize.z = 0;
   if (profile->doStoreBitmap())
   {
      delete texture->mBitmap;
      texture->mBitmap = new GBitmap(*bmp);
   }
   registerTexture(texture);
   texture->mHasTransparency = bmp->getHasTransparency();
   if (deleteBmp)
      delete bmp;
   return texture;
}

GFXTextureObject* GFXTextureManager::createTexture(const Varnok::Path& path, GFXTextureUsage* profile)
{
   const String key = Varnok::Path::join(Varnok::Path::join(path.getRoot(), ':', path.getPath()), '/',
                                         path.getFileName());
   Resource<GBitmap> bitmap = ResourceManager::get().load(path);
   if (!bitmap.isValid())
      return nullptr;
   GFXTextureObject* texture = createTexture(bitmap.getPointer(), key, profile, false);
   if (texture)
      texture->mPath = bitmap.getPath().getFullPath();
   return texture;
}

void GFXTextureManager::registerTexture(GFXTextureObject* texture)
{
   GFXTextureUsage* profile = texture->getProfile();
   const S32 texels = S32(texture->getWidth() * texture->getHeight());
   const S32 bytes = estimatedBytes(texture);
   profile->activeCount += 1;
   profile->allocatedCount += 1;
   profile->activeTexels += texels;
   profile->allocatedTexels += texels;
   profile->activeBytes += bytes;
   profile->allocatedBytes += bytes;

   texture->mPrev = mListTail;
   texture->mNext = nullptr;
   if (mListTail)
      mListTail->mNext = texture;
   else
      mListHead = texture;
   mListTail = texture;
}

void GFXTextureManager::deleteTexture(GFXTextureObject* texture)
{
   if (mTextureManagerState == Dead)
      return;
   const bool listed = texture->mPrev || texture->mNext || mListHead == texture;
   if (mListHead == texture)
      mListHead = texture->mNext;
   if (mListTail == texture)
      mListTail = texture->mPrev;
   if (listed)
   {
      GFXTextureUsage* profile = texture->getProfile();
      profile->activeCount -= 1;
      profile->activeTexels -= S32(texture->getWidth() * texture->getHeight());
      profile->activeBytes -= estimatedBytes(texture);
   }
   freeTexture(texture, false);
}

void GFXTextureManager::zombify()
{
   getEventSignal().trigger(ZombifyEvent);
   for (GFXTextureObject* walk = mListHead; walk; walk = walk->mNext)
      freeTexture(walk, true);
   mTextureManagerState = Zombie;
}

void GFXTextureManager::resurrect()
{
   for (GFXTextureObject* walk = mListHead; walk; walk = walk->mNext)
      refreshTexture(walk);
   getEventSignal().trigger(ResurrectEvent);
   mTextureManagerState = Living;
}

void GFXTextureManager::killAll()
{
   for (GFXTextureObject* walk = mListHead; walk;)
   {
      GFXTextureObject* next = walk->mNext;
      walk->kill();
      walk = next;
   }
   mListHead = mListTail = nullptr;
   mTextureManagerState = Dead;
}
