// GBitmap: the engine's in-memory image: pixels of one GFXFormat, row by row from the top, with an
// optional chain of mip levels in one block. Image files are read into bitmaps through a registry of file
// formats keyed by extension, and Resource<GBitmap> shares loaded images.
//
// So far this holds what the device layer itself needs: allocation and addressing, filling and single
// pixels, the format registry and loading through it. Mip-level filtering, format conversion and the
// image codecs are not built yet.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"

class Stream;

class GBitmap
{
public:
   enum Constants
   {
      /// Mip levels a bitmap holds at most (a 4096 x 4096 chain).
      c_maxMipLevels = 13,
   };

   /// One image-file format: its extensions (compared without case) and its reader and writer.
   struct Registration
   {
      typedef bool (*ReadFunc)(Stream& stream, GBitmap* bitmap);
      typedef bool (*WriteFunc)(GBitmap* bitmap, Stream& stream, U32 compressionLevel);

      Vector<String> extensions;
      ReadFunc readFunc = nullptr;
      WriteFunc writeFunc = nullptr;
      U32 defaultCompression = 0;
   };

   GBitmap();
   GBitmap(const GBitmap& other);
   GBitmap(U32 width, U32 height, bool extrudeMipLevels = false, GFXFormat format = GFXFormatR8G8B8);
   virtual ~GBitmap();
   GBitmap& operator=(const GBitmap&) = delete;

   /// Frees the pixels: an empty bitmap.
   void deleteImage();
   /// Gives the bitmap a new size and format (with the whole mip chain when asked); the block is filled
   /// with 0xFF, and as many old bytes as fit are kept.
   void allocateBitmap(U32 width, U32 height, bool extrudeMipLevels = false, GFXFormat format = GFXFormatR8G8B8);

   U32 getWidth(U32 mipLevel = 0) const;
   U32 getHeight(U32 mipLevel = 0) const;
   GFXFormat getFormat() const { return mInternalFormat; }
   U32 getBytesPerPixel() const { return mBytesPerPixel; }
   U32 getByteSize() const { return mByteSize; }
   U32 getNumMipLevels() const { return mNumMipLevels; }
   bool getHasTransparency() const { return mHasTransparency; }
   void setHasTransparency(bool has) { mHasTransparency = has; }

   U8* getAddress(S32 x, S32 y, U32 mipLevel = 0);
   const U8* getAddress(S32 x, S32 y, U32 mipLevel = 0) const;
   U8* getWritableBits(U32 mipLevel = 0) { return getAddress(0, 0, mipLevel); }
   const U8* getBits(U32 mipLevel = 0) const { return getAddress(0, 0, mipLevel); }

   /// Sets every pixel of level 0 to the colour.
   void fill(const ColorI& color);
   /// A pixel of level 0; false outside it or for formats without a colour reading.
   bool getColor(U32 x, U32 y, ColorI& out) const;
   bool setColor(U32 x, U32 y, const ColorI& color);

   /// Bytes per pixel of a format as bitmaps store it.
   static U32 bytesPerPixelOf(GFXFormat format);

   // --- the format registry
   static void registerImageFormat(const Registration& registration);
   /// The first registration that lists the extension (without case), or null.
   static const Registration* findImageFormat(const String& extension);
   /// Reads with the extension's registration; an error and false when there is none.
   static bool readBitmap(const String& extension, Stream& stream, GBitmap* bitmap);
   static bool writeBitmap(const String& extension, Stream& stream, GBitmap* bitmap, S32 compressionLevel = -1);

private:
   GFXFormat mInternalFormat = GFXFormatR8G8B8;
   U8* mBits = nullptr;
   U32 mByteSize = 0;
   U32 mWidth = 0;
   U32 mHeight = 0;
   U32 mBytesPerPixel = 0;
   U32 mNumMipLevels = 0;
   U32 mMipLevelOffsets[c_maxMipLevels];
   bool mHasTransparency = false;
};
