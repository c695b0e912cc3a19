// GBitmap: the engine's in-memory image: pixels of one GFXFormat, row by row from the top, with an
// optional chain of mip levels in one block. Image files are read into bitmaps and written from them
// through a registry of file formats keyed by extension, and Resource<GBitmap> shares loaded images.
#pragma once

#include "core/color.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"

class Stream;
class RectI;
class Point2I;

class GBitmap
{
public:
   enum Constants
   {
      /// Mip levels a bitmap holds at most (a 4096 x 4096 chain); larger images get a shorter chain.
      c_maxMipLevels = 13,
   };
   /// The largest pixel block a bitmap allocates, mip levels included; larger images are refused.
   static const U32 c_maxByteSize = 1u << 30;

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
   /// Gives the bitmap a new size and format (with the mip chain when asked); the block is filled with
   /// 0xFF, and as many old bytes as fit are kept. An image too large to size (beyond c_maxByteSize)
   /// is refused: an error, false, and an empty bitmap.
   bool allocateBitmap(U32 width, U32 height, bool extrudeMipLevels = false, GFXFormat format = GFXFormatR8G8B8);
   /// Builds every level from the one above it with the format's box filter (allocating the chain when the
   /// bitmap has one level); with clearBorders every level from 1 on gets a black one-pixel frame.
   void extrudeMipLevels(bool clearBorders = false);
   /// Converts every level to another format; false (nothing changed) for conversions not offered.
   bool setFormat(GFXFormat format);

   U32 getWidth(U32 mipLevel = 0) const;
   U32 getHeight(U32 mipLevel = 0) const;
   GFXFormat getFormat() const { return mInternalFormat; }
   U32 getBytesPerPixel() const { return mBytesPerPixel; }
   U32 getByteSize() const { return mByteSize; }
   U32 getNumMipLevels() const { return mNumMipLevels; }
   /// The byte offset of a level in the block; U32(-1) for a level the bitmap does not have.
   U32 getMipLevelOffset(U32 mipLevel) const { return mipLevel < c_maxMipLevels ? mMipLevelOffsets[mipLevel] : U32(-1); }
   bool getHasTransparency() const { return mHasTransparency; }
   void setHasTransparency(bool has) { mHasTransparency = has; }

   U8* getAddress(S32 x, S32 y, U32 mipLevel = 0);
   const U8* getAddress(S32 x, S32 y, U32 mipLevel = 0) const;
   U8* getWritableBits(U32 mipLevel = 0) { return getAddress(0, 0, mipLevel); }
   const U8* getBits(U32 mipLevel = 0) const { return getAddress(0, 0, mipLevel); }

   /// Sets every pixel of level 0 to the colour.
   void fill(const ColorI& color);
   /// Every byte of every level becomes 0xFF.
   void fillWhite();
   /// A pixel of level 0; false outside it or for formats without a colour reading.
   bool getColor(U32 x, U32 y, ColorI& out) const;
   /// Channel values are taken as already reduced to the format's field widths.
   bool setColor(U32 x, U32 y, const ColorI& color);
   /// The level-0 pixel nearest (u, v) in [0, 1] as a colour; grey for formats of 2 bytes or fewer.
   ColorF sampleTexel(F32 u, F32 v) const;
   /// Copies a rectangle of a bitmap of the same format into level 0 at `dst`; nothing when either
   /// rectangle does not lie wholly inside its bitmap.
   void copyRect(const GBitmap* src, const RectI& srcRect, const Point2I& dst);
   /// This bitmap becomes A + B or A - B (per byte, wrapping) at the larger size and format of the two;
   /// `op` is GFXTOPAdd or GFXTOPSubtract. False, with an error, for other operations or formats.
   bool combine(const GBitmap* bitmapA, const GBitmap* bitmapB, GFXTextureOp op);
   /// Copies byte `channel` of every pixel into the first byte of the destination's pixels.
   void copyChannel(U32 channel, GBitmap* dst) const;
   /// True (and remembered) when a format with alpha has a level-0 pixel with alpha below 255.
   bool checkForTransparency();

   /// Bytes per pixel of a format as bitmaps store it.
   static U32 bytesPerPixelOf(GFXFormat format);

   // --- the format registry
   static void registerImageFormat(const Registration& registration);
   /// The first registration that lists the extension (without case), or null.
   static const Registration* findImageFormat(const String& extension);
   /// Every registered extension in order, each followed by one space.
   static String getImageExtensionList();
   /// Whether the path exists under one of the registered extensions (its own replaced); with a list,
   /// every such path is collected.
   static bool findImageFile(const Varnok::Path& path, Vector<Varnok::Path>* outFound = nullptr);
   /// Runs `tryPath` on the path when it names a file; else on the same name under every other registered
   /// extension, then the same in each parent directory, until one call returns true. This is how a
   /// missing image is found; true when one call succeeded.
   static bool searchImageFile(const Varnok::Path& path, bool (*tryPath)(const Varnok::Path&, void*), void* user);
   /// A bitmap read from a file with its extension's registration; an error and null when it cannot be
   /// opened or read.
   static GBitmap* load(const Varnok::Path& path);
   /// Reads with the extension's registration; an error and false when there is none.
   static bool readBitmap(const String& extension, Stream& stream, GBitmap* bitmap);
   static bool writeBitmap(const String& extension, Stream& stream, GBitmap* bitmap, S32 compressionLevel = -1);

   // --- the writers of the formats the engine codes itself
   static bool writeMSBmp(GBitmap* bitmap, Stream& stream, U32 compressionLevel);
   static bool writeTGA(GBitmap* bitmap, Stream& stream, U32 compressionLevel);

private:
   /// Recomputes the level offsets for the current bytes per pixel.
   void computeMipOffsets();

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
