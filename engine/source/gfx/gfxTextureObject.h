// GFXTextureObject: one texture on the device, made by the texture manager and held through
// GFXTexHandles. The back end's subclass holds the hardware object.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxStructs.h"

class DDSFile;
class GBitmap;
class GFXTextureUsage;
class RectI;

/// A width, height and depth (depth 0 for 2D textures).
struct GFXTextureExtent
{
   S32 x = 0;
   S32 y = 0;
   S32 z = 0;
};

class GFXTextureObject : public StrongRefBase, public GFXResource
{
public:
   GFXTextureObject(GFXDevice* device, GFXTextureUsage* profile);
   /// Kills the texture. A back end whose kill needs its own part of the object calls kill in its own
   /// destructor first.
   ~GFXTextureObject() override;

   virtual F32 getMaxUCoord() const { return 1.0f; }
   virtual F32 getMaxVCoord() const { return 1.0f; }
   /// The level's pixels for reading and writing; null when they cannot be had.
   virtual GFXLockedRect* lock(U32 mipLevel = 0, RectI* inRect = nullptr) = 0;
   virtual void unlock(U32 mipLevel = 0) = 0;
   /// Copies the texture's pixels into an allocated bitmap of its size; false when it cannot.
   virtual bool copyToBmp(GBitmap* bmp) = 0;
   /// Takes the texture out of its manager and frees its kept image; once only.
   virtual void kill();

   /// " (width: %4d, height: %4d)  profile: %s   creation path: %s".
   String describeSelf() const override;

   U32 getWidth() const { return U32(mTextureSize.x); }
   U32 getHeight() const { return U32(mTextureSize.y); }
   U32 getDepth() const { return U32(mTextureSize.z); }
   U32 getMipLevels() const { return mMipLevels; }
   GFXFormat getFormat() const { return mFormat; }
   GFXTextureUsage* getProfile() const { return mProfile; }
   GBitmap* getBitmap() const { return mBitmap; }
   DDSFile* getDDS() const { return mDDS; }

   String mPath;                ///< the file the texture was loaded from (empty for anonymous ones)
   bool mDead = false;
   GFXDevice* mDevice;
   GFXTextureObject* mNext = nullptr; ///< the manager's list of textures
   GFXTextureObject* mPrev = nullptr;
   GFXTextureObject* mHashNext = nullptr; ///< the chain of the manager's path cache
   String mTextureLookupName;   ///< the cache key, empty for anonymous textures
   GFXTextureExtent mBitmapSize;  ///< the source image
   GFXTextureExtent mTextureSize; ///< the hardware texture (set by the back end)
   U32 mMipLevels = 1;
   S32 mAntialiasLevel = 0;
   bool mHasTransparency = false;
   GBitmap* mBitmap = nullptr;  ///< owned: the kept source image of KeepBitmap profiles
   DDSFile* mDDS = nullptr;     ///< owned: the kept DDS file of KeepBitmap profiles
   bool mRegistered = false;    ///< counted in its profile's statistics (with the amounts below)
   S32 mStatTexels = 0;
   S32 mStatBytes = 0;
   GFXTextureUsage* mProfile;
   GFXFormat mFormat = GFXFormatR8G8B8;
};
