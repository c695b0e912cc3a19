// Bitmaps: allocation with the mip chain, pixel addressing, the format registry and Resource<GBitmap>.
#include "gfx/bitmap/gBitmap.h"

#include "console/console.h"
#include "core/resource.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "math/mMathFn.h"

#include <cstring>

namespace
{
   Vector<GBitmap::Registration>& registry()
   {
      static Vector<GBitmap::Registration> registrations;
      return registrations;
   }
}

GBitmap::GBitmap()
{
   for (U32& offset : mMipLevelOffsets)
      offset = U32(-1);
}

GBitmap::GBitmap(const GBitmap& other)
   : mInternalFormat(other.mInternalFormat), mByteSize(other.mByteSize), mWidth(other.mWidth),
     mHeight(other.mHeight), mBytesPerPixel(other.mBytesPerPixel), mNumMipLevels(other.mNumMipLevels),
     mHasTransparency(other.mHasTransparency)
{
   std::memcpy(mMipLevelOffsets, other.mMipLevelOffsets, sizeof(mMipLevelOffsets));
   if (other.mBits)
   {
      mBits = new U8[mByteSize];
      std::memcpy(mBits, other.mBits, mByteSize);
   }
}

GBitmap::GBitmap(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format) : GBitmap()
{
   allocateBitmap(width, height, extrudeMipLevels, format);
}

GBitmap::~GBitmap()
{
   deleteImage();
}

void GBitmap::deleteImage()
{
   delete[] mBits;
   mBits = nullptr;
   mByteSize = 0;
   mWidth = 0;
   mHeight = 0;
   mNumMipLevels = 0;
}

U32 GBitmap::bytesPerPixelOf(GFXFormat format)
{
   switch (format)
   {
      case GFXFormatA8:
      case GFXFormatL8:
         return 1;
      case GFXFormatR5G6B5:
      case GFXFormatR5G5B5A1:
         return 2;
      case GFXFormatR8G8B8:
         return 3;
      case GFXFormatR8G8B8A8:
      case GFXFormatR8G8B8X8:
         return 4;
      default:
         return 1;
   }
}

void GBitmap::allocateBitmap(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format)
{
   U8* oldBits = mBits;
   const U32 oldSize = mByteSize;

   mInternalFormat = format;
   mWidth = width;
   mHeight = height;
   mBytesPerPixel = bytesPerPixelOf(format);
   for (U32& offset : mMipLevelOffsets)
      offset = U32(-1);
   mNumMipLevels = 1;
   mMipLevelOffsets[0] = 0;
   mByteSize = width * height * mBytesPerPixel;

   if (extrudeMipLevels)
   {
      U32 w = width, h = height;
      // The chain stops at 1 x 1 (a 1 x 1 bitmap gets two levels) or when the level table is full.
      do
      {
         if (mNumMipLevels >= c_maxMipLevels)
            break;
         mMipLevelOffsets[mNumMipLevels] = mMipLevelOffsets[mNumMipLevels - 1] + w * h * mBytesPerPixel;
         w = getMax(w >> 1, 1u);
         h = getMax(h >> 1, 1u);
         ++mNumMipLevels;
         mByteSize += w * h * mBytesPerPixel;
      } while (w != 1 || h != 1);
   }

   mBits = mByteSize ? new U8[mByteSize] : nullptr;
   if (mBits)
      std::memset(mBits, 0xFF, mByteSize);
   if (oldBits)
   {
      if (mBits)
         std::memcpy(mBits, oldBits, getMin(oldSize, mByteSize));
      delete[] oldBits;
   }
}

U32 GBitmap::getWidth(U32 mipLevel) const
{
   return mipLevel < 32 ? getMax(mWidth >> mipLevel, mWidth ? 1u : 0u) : 0;
}

U32 GBitmap::getHeight(U32 mipLevel) const
{
   return mipLevel < 32 ? getMax(mHeight >> mipLevel, mHeight ? 1u : 0u) : 0;
}

U8* GBitmap::getAddress(S32 x, S32 y, U32 mipLevel)
{
   if (!mBits || mipLevel >= mNumMipLevels)
      return nullptr;
   return mBits + mMipLevelOffsets[mipLevel] + (U32(x) + U32(y) * getWidth(mipLevel)) * mBytesPerPixel;
}

const U8* GBitmap::getAddress(S32 x, S32 y, U32 mipLevel) const
{
   return const_cast<GBitmap*>(this)->getAddress(x, y, mipLevel);
}

void GBitmap::fill(const ColorI& color)
{
   if (!mBits || mWidth == 0 || mHeight == 0)
      return;
   setColor(0, 0, color);
   const U8* first = getAddress(0, 0);
   for (U32 x = 1; x < mWidth; ++x)
      std::memcpy(getAddress(S32(x), 0), first, mBytesPerPixel);
   for (U32 y = 1; y < mHeight; ++y)
      std::memcpy(getAddress(0, S32(y)), first, mWidth * mBytesPerPixel);
   mHasTransparency = color.alpha < 255;
}

bool GBitmap::getColor(U32 x, U32 y, ColorI& out) const
{
   if (x >= mWidth || y >= mHeight || !mBits)
      return false;
   const U8* p = getAddress(S32(x), S32(y));
   switch (mInternalFormat)
   {
      case GFXFormatA8:
      case GFXFormatL8:
         out.set(p[0], p[0], p[0], p[0]);
         return true;
      case GFXFormatR5G5B5A1:
      {
         const U16 v = U16(p[0] | (p[1] << 8));
         out.set(U8(v >> 11), U8((v >> 6) & 31), U8((v >> 1) & 31), (v & 1) ? 255 : 0);
         return true;
      }
      case GFXFormatR8G8B8:
      case GFXFormatR8G8B8X8:
         out.set(p[0], p[1], p[2], 255);
         return true;
      case GFXFormatR8G8B8A8:
         out.set(p[0], p[1], p[2], p[3]);
         return true;
      default:
         return false;
   }
}

bool GBitmap::setColor(U32 x, U32 y, const ColorI& color)
{
   if (x >= mWidth || y >= mHeight || !mBits)
      return false;
   U8* p = getAddress(S32(x), S32(y));
   switch (mInternalFormat)
   {
      case GFXFormatA8:
      case GFXFormatL8:
         p[0] = color.alpha;
         return true;
      case GFXFormatR5G6B5:
      {
         const U16 v = U16((color.red << 11) | (color.green << 5) | color.blue);
         p[0] = U8(v);
         p[1] = U8(v >> 8);
         return true;
      }
      case GFXFormatR5G5B5A1:
      {
         const U16 v = U16((color.red << 11) | (color.green << 6) | (color.blue << 1) | (color.alpha ? 1 : 0));
         p[0] = U8(v);
         p[1] = U8(v >> 8);
         return true;
      }
      case GFXFormatR8G8B8:
      case GFXFormatR8G8B8X8:
      case GFXFormatR8G8B8A8:
         p[0] = color.red;
         p[1] = color.green;
         p[2] = color.blue;
         if (mBytesPerPixel == 4)
            p[3] = color.alpha;
         return true;
      default:
         return false;
   }
}

void GBitmap::registerImageFormat(const Registration& registration)
{
   registry().push_back(registration);
}

const GBitmap::Registration* GBitmap::findImageFormat(const String& extension)
{
   for (const Registration& registration : registry())
      for (const String& ext : registration.extensions)
         if (ext.equal(extension, String::NoCase))
            return &registration;
   return nullptr;
}

bool GBitmap::readBitmap(const String& extension, Stream& stream, GBitmap* bitmap)
{
   const Registration* registration = findImageFormat(extension);
   if (!registration || !registration->readFunc)
   {
      Con::errorf("[GBitmap::readBitmap] unable to find registration for extension [%s]", extension.utf8());
      return false;
   }
   return registration->readFunc(stream, bitmap);
}

bool GBitmap::writeBitmap(const String& extension, Stream& stream, GBitmap* bitmap, S32 compressionLevel)
{
   const Registration* registration = findImageFormat(extension);
   if (!registration || !registration->writeFunc)
   {
      Con::errorf("[GBitmap::writeBitmap] unable to find registration for extension [%s]", extension.utf8());
      return false;
   }
   const U32 level = compressionLevel < 0 ? registration->defaultCompression : U32(compressionLevel);
   return registration->writeFunc(bitmap, stream, level);
}

// --- Resource<GBitmap> ------------------------------------------------------------------------------------

namespace
{
   GBitmap* loadFile(const Varnok::Path& path)
   {
      FileStream* stream = FileStream::createAndOpen(path.getFullPath(), FileStream::Read);
      if (!stream)
      {
         Con::errorf("Resource<GBitmap>::create - failed to open '%s'", path.getFullPath().utf8());
         return nullptr;
      }
      GBitmap* bitmap = new GBitmap;
      const bool read = GBitmap::readBitmap(path.getExtension(), *stream, bitmap);
      delete stream;
      if (!read)
      {
         Con::errorf("Resource<GBitmap>::create - error reading '%s'", path.getFullPath().utf8());
         delete bitmap;
         return nullptr;
      }
      return bitmap;
   }
}

template <>
ResourceBase::Signature Resource<GBitmap>::signature()
{
   return ResourceBase::Signature('b') | ResourceBase::Signature('i') << 8 | ResourceBase::Signature('t') << 16 |
          ResourceBase::Signature('m') << 24;
}

template <>
void* Resource<GBitmap>::create(const Varnok::Path& path)
{
   if (Varnok::FS::IsFile(path))
      return loadFile(path);

   // A missing file is looked for under every registered image extension.
   for (const GBitmap::Registration& registration : registry())
   {
      for (const String& ext : registration.extensions)
      {
         if (String::ToLower(ext) == String::ToLower(path.getExtension()))
            continue;
         Varnok::Path candidate = path;
         candidate.setExtension(ext);
         if (Varnok::FS::IsFile(candidate))
            if (GBitmap* bitmap = loadFile(candidate))
               return bitmap;
      }
   }
   return nullptr;
}
