// Bitmaps: allocation with the mip chain, filtering, format conversion, pixel access, the format registry
// and Resource<GBitmap>.
#include "gfx/bitmap/gBitmap.h"

#include "console/console.h"
#include "core/resource.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/bitmapUtils.h"
#include "gfx/bitmap/loaders/imageFormats.h"
#include "math/mMathFn.h"
#include "math/mRect.h"

#include <cstring>

namespace
{
   // The function-local static is built on the first call, so code that runs during static
   // initialisation in another source file can register or look up a format without depending on
   // link order. The standard formats are in the list before any added one.
   Vector<GBitmap::Registration>& registry()
   {
      static Vector<GBitmap::Registration> registrations = ImageFormats::standard();
      return registrations;
   }

   // Sixteen-bit pixels are assembled from bytes, low byte first, so the stored layout doesn't
   // depend on the host's byte order or on the pixel's alignment: 0xF801 lies in memory as 01 F8.
   inline U16 load16(const U8* p) { return U16(p[0] | (p[1] << 8)); }
   inline void store16(U8* p, U32 v)
   {
      p[0] = U8(v);
      p[1] = U8(v >> 8);
   }
}

GBitmap::GBitmap()
{
   for (U32& offset : mMipLevelOffsets)
      offset = U32(-1);
}

// A deep copy: the new bitmap gets its own block holding every mip level. combine relies on this
// to keep reading a source after this bitmap's block has been replaced.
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

// A constructor can't return allocateBitmap's result, so an oversized request shows only as an
// empty bitmap with no bits and zero width and height.
GBitmap::GBitmap(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format) : GBitmap()
{
   allocateBitmap(width, height, extrudeMipLevels, format);
}

GBitmap::~GBitmap()
{
   deleteImage();
}

// Format, bytes per pixel and the offset table keep their old values. They do no harm, because
// getAddress returns null as soon as mBits is null.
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

// Makes one block for all levels, stored back to back from level 0. A 4 x 2 R8G8B8A8 bitmap with a
// chain has levels 4 x 2, 2 x 1 and 1 x 1, so 32 + 8 + 4 = 44 bytes. Old bytes are carried over
// raw, not converted or rearranged. On failure the bitmap ends up empty, so the previous image is
// lost as well.
bool GBitmap::allocateBitmap(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format)
{
   const U32 bpp = bytesPerPixelOf(format);
   // The chain stops at 1 x 1 (a 1 x 1 bitmap gets two levels) or when the level table is full; every
   // size is summed in 64 bits so that no image wraps into a small block.
   U32 levels = 1;
   U64 total = U64(width) * height * bpp;
   if (extrudeMipLevels)
   {
      U32 w = width, h = height;
      do
      {
         if (levels >= c_maxMipLevels)
            break;
         // Each side is halved separately and held at 1, so a long thin image goes on shrinking
         // along its longer side after the shorter one has reached 1.
         w = getMax(w >> 1, 1u);
         h = getMax(h >> 1, 1u);
         ++levels;
         total += U64(w) * h * bpp;
      } while (w != 1 || h != 1);
   }
   if (total > c_maxByteSize)
   {
      Con::errorf("GBitmap::allocateBitmap - a %u x %u bitmap is too large", width, height);
      deleteImage();
      return false;
   }

   // The old block and its size are saved before the members are overwritten; the copy below needs
   // both.
   U8* oldBits = mBits;
   const U32 oldSize = mByteSize;
   mInternalFormat = format;
   mWidth = width;
   mHeight = height;
   mBytesPerPixel = bpp;
   mNumMipLevels = levels;
   mByteSize = U32(total);
   // Needs the new size, level count and bytes per pixel, so it has to follow the assignments
   // above.
   computeMipOffsets();

   mBits = mByteSize ? new U8[mByteSize] : nullptr;
   // White first, old bytes over it: whatever lies beyond the old data, such as freshly added mip
   // levels, reads as 0xFF instead of uninitialised memory.
   if (mBits)
      std::memset(mBits, 0xFF, mByteSize);
   if (oldBits)
   {
      if (mBits)
         std::memcpy(mBits, oldBits, getMin(oldSize, mByteSize));
      delete[] oldBits;
   }
   return true;
}

// Recomputes where each level starts from the current width, height, bytes per pixel and level
// count, so it must run after a change to any of them. For a 4 x 2 bitmap of 4 bytes per pixel the
// offsets are 0, 32 and 40; unused entries hold U32(-1).
void GBitmap::computeMipOffsets()
{
   for (U32& offset : mMipLevelOffsets)
      offset = U32(-1);
   U32 offset = 0;
   for (U32 i = 0; i < mNumMipLevels; ++i)
   {
      mMipLevelOffsets[i] = offset;
      offset += getWidth(i) * getHeight(i) * mBytesPerPixel;
   }
}

// Fills each level by filtering the one above it. Level 0 is only read, so the call can be
// repeated after the picture changes. With clearBorders the outermost pixels of every level below
// 0 become zero.
void GBitmap::extrudeMipLevels(bool clearBorders)
{
   if (!mBits)
      return;
   // A single-level bitmap gets room for the chain here. With width and format unchanged, the old
   // bytes copied to the front of the new block are exactly level 0, so the picture survives.
   if (mNumMipLevels == 1 && !allocateBitmap(mWidth, mHeight, true, mInternalFormat))
      return;

   // Must go upwards, since level i is computed from the finished level i - 1. Formats without a
   // filter keep whatever their levels already hold.
   for (U32 i = 1; i < mNumMipLevels; ++i)
   {
      const U8* src = getAddress(0, 0, i - 1);
      U8* dst = getAddress(0, 0, i);
      switch (mInternalFormat)
      {
         case GFXFormatR5G5B5A1:
            bitmapExtrude5551(src, dst, getHeight(i - 1), getWidth(i - 1));
            break;
         case GFXFormatR8G8B8:
            bitmapExtrudeRGB(src, dst, getHeight(i - 1), getWidth(i - 1));
            break;
         case GFXFormatR8G8B8A8:
         case GFXFormatR8G8B8X8:
            bitmapExtrudeRGBA_c(src, dst, getHeight(i - 1), getWidth(i - 1));
            break;
         default:
            break;
      }
   }

   if (!clearBorders)
      return;
   // A separate pass after all filtering: clearing a border earlier would blend its zeros into the
   // next smaller level.
   for (U32 i = 1; i < mNumMipLevels; ++i)
   {
      const U32 w = getWidth(i), h = getHeight(i);
      U8* level = getAddress(0, 0, i);
      // With two or fewer pixels along a side, every pixel is on the border, so the whole level is
      // cleared. A 4 x 4 level keeps its inner 2 x 2 pixels.
      if (w <= 2 || h <= 2)
      {
         std::memset(level, 0, w * h * mBytesPerPixel);
         continue;
      }
      const U32 stride = w * mBytesPerPixel;
      std::memset(level, 0, stride);
      std::memset(level + (h - 1) * stride, 0, stride);
      for (U32 y = 1; y + 1 < h; ++y)
      {
         std::memset(level + y * stride, 0, mBytesPerPixel);
         std::memset(level + y * stride + stride - mBytesPerPixel, 0, mBytesPerPixel);
      }
   }
}

// Converts the whole mip chain and returns false, with the bitmap untouched, for a pair of formats
// it doesn't handle. Replacing the block makes pointers from getAddress invalid.
bool GBitmap::setFormat(GFXFormat format)
{
   if (format == mInternalFormat)
      return true;
   // Levels are packed without gaps, so one run over the sum of their pixels converts them all. A
   // 4 x 4 bitmap with three levels has 16 + 4 + 1 = 21 pixels: 63 bytes as R8G8B8, 84 as
   // R8G8B8A8.
   U32 pixels = 0;
   for (U32 i = 0; i < mNumMipLevels; ++i)
      pixels += getWidth(i) * getHeight(i);

   const GFXFormat from = mInternalFormat;
   const bool is32 = from == GFXFormatR8G8B8A8 || from == GFXFormatR8G8B8X8;
   const bool to32 = format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8;
   if (from == GFXFormatA8 && format == GFXFormatR8G8B8A8)
   {
      U8* bits = new U8[U64(pixels) * 4];
      for (U32 i = 0; i < pixels; ++i)
      {
         // The single channel becomes alpha over black.
         bits[4 * i] = bits[4 * i + 1] = bits[4 * i + 2] = 0;
         bits[4 * i + 3] = mBits[i];
      }
      delete[] mBits;
      mBits = bits;
      mByteSize = pixels * 4;
   }
   else if (from == GFXFormatR8G8B8 && format == GFXFormatR5G5B5A1)
   {
      // In place; the block keeps its size, its tail unused.
      bitmapConvertRGB_to_5551(mBits, pixels);
   }
   else if (from == GFXFormatR8G8B8 && to32)
   {
      U8* bits = new U8[U64(pixels) * 4];
      for (U32 i = 0; i < pixels; ++i)
      {
         std::memcpy(bits + 4 * i, mBits + 3 * i, 3);
         bits[4 * i + 3] = 0xFF;
      }
      delete[] mBits;
      mBits = bits;
      mByteSize = pixels * 4;
   }
   else if (is32 && format == GFXFormatR8G8B8)
   {
      U8* bits = new U8[U64(pixels) * 3];
      for (U32 i = 0; i < pixels; ++i)
         std::memcpy(bits + 3 * i, mBits + 4 * i, 3);
      delete[] mBits;
      mBits = bits;
      mByteSize = pixels * 3;
   }
   else if (!(is32 && to32))
      return false;

   // Changing between the two four-byte formats reaches this point with no byte moved; only the
   // label differs. For the other pairs the pixel size has changed, so the offsets must be
   // rebuilt: 0, 48, 60 becomes 0, 64, 80 in the 4 x 4 case going from three to four bytes.
   mInternalFormat = format;
   mBytesPerPixel = bytesPerPixelOf(format);
   computeMipOffsets();
   return true;
}

// Halves once per level and stops at 1, so width 5 gives 5, 2, 1, 1. An empty bitmap gives 0 at
// every level. The test against 32 is needed because shifting a 32-bit value by 32 or more is
// undefined.
U32 GBitmap::getWidth(U32 mipLevel) const
{
   return mipLevel < 32 ? getMax(mWidth >> mipLevel, mWidth ? 1u : 0u) : 0;
}

U32 GBitmap::getHeight(U32 mipLevel) const
{
   return mipLevel < 32 ? getMax(mHeight >> mipLevel, mHeight ? 1u : 0u) : 0;
}

// Null means no bits or no such level. x and y are not checked against the level's size, so the
// caller must keep them in range.
U8* GBitmap::getAddress(S32 x, S32 y, U32 mipLevel)
{
   if (!mBits || mipLevel >= mNumMipLevels || mipLevel >= c_maxMipLevels)
      return nullptr;
   return mBits + mMipLevelOffsets[mipLevel] + (U32(x) + U32(y) * getWidth(mipLevel)) * mBytesPerPixel;
}

const U8* GBitmap::getAddress(S32 x, S32 y, U32 mipLevel) const
{
   return const_cast<GBitmap*>(this)->getAddress(x, y, mipLevel);
}

// Only level 0 is filled; call extrudeMipLevels afterwards if the bitmap has a chain.
void GBitmap::fill(const ColorI& color)
{
   if (!mBits || mWidth == 0 || mHeight == 0)
      return;
   setColor(0, 0, color);
   const U8* first = getAddress(0, 0);
   // setColor encodes one pixel for the current format, the first row is built from that pixel,
   // and the other rows are copies of the first, so no format handling is repeated here.
   for (U32 x = 1; x < mWidth; ++x)
      std::memcpy(getAddress(S32(x), 0), first, mBytesPerPixel);
   for (U32 y = 1; y < mHeight; ++y)
      std::memcpy(getAddress(0, S32(y)), first, mWidth * mBytesPerPixel);
   mHasTransparency = color.alpha < 255;
}

void GBitmap::fillWhite()
{
   // Covers all mip levels, since they share the block.
   if (mBits)
      std::memset(mBits, 0xFF, mByteSize);
   mHasTransparency = false;
}

// Reads level 0. False leaves out unchanged and means a position outside the image, no bits, or a
// format with no case here.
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
         // Red, green and blue come back as the raw 5-bit values 0 to 31, not stretched to 255;
         // only alpha is widened. 0xF801 gives red 31, green 0, blue 0, alpha 255. setColor packs
         // the same fields without scaling.
         const U16 v = load16(p);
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
         store16(p, (U32(color.red) << 11) | (U32(color.green) << 5) | color.blue);
         return true;
      case GFXFormatR5G5B5A1:
         store16(p, (U32(color.red) << 11) | (U32(color.green) << 6) | (U32(color.blue) << 1) | (color.alpha ? 1 : 0));
         return true;
      case GFXFormatR8G8B8:
      case GFXFormatR8G8B8X8:
      case GFXFormatR8G8B8A8:
         p[0] = color.red;
         p[1] = color.green;
         p[2] = color.blue;
         // In a three-byte format p[3] is the next pixel's red, or past the end of the block for
         // the last pixel, so alpha is written only where it has a byte of its own.
         if (mBytesPerPixel == 4)
            p[3] = color.alpha;
         return true;
      default:
         return false;
   }
}

// Takes one texel from level 0 without blending, and always reports alpha 1. Without bits, or with
// one or two bytes per pixel, the answer is mid grey.
ColorF GBitmap::sampleTexel(F32 u, F32 v) const
{
   if (!mBits || mWidth == 0 || mHeight == 0 || mBytesPerPixel <= 2)
      return ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   // Coordinates run from the first texel at 0 to the last at 1; values outside are clamped to the
   // edge and fractions are dropped. With width 5, u = 0.7 gives 2.8 and so column 2.
   const F32 fx = mClampF(u * F32(mWidth - 1), 0.0f, F32(mWidth - 1));
   const F32 fy = mClampF(v * F32(mHeight - 1), 0.0f, F32(mHeight - 1));
   const U8* p = getAddress(S32(fx), S32(fy));
   return ColorF(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

// Copies within level 0 and converts nothing, hence the demand for equal formats. A rectangle that
// doesn't fit entirely in both bitmaps is ignored, not clipped.
void GBitmap::copyRect(const GBitmap* src, const RectI& srcRect, const Point2I& dst)
{
   if (!src || !src->mBits || !mBits || src->mInternalFormat != mInternalFormat)
      return;
   // Widened to 64 bits so that position plus extent can't overflow and slip past the bounds
   // checks.
   const S64 x = srcRect.point.x, y = srcRect.point.y, w = srcRect.extent.x, h = srcRect.extent.y;
   if (x < 0 || y < 0 || w < 0 || h <= 0 || x + w > S64(src->mWidth) || y + h > S64(src->mHeight))
      return;
   if (dst.x < 0 || dst.y < 0 || dst.x + w > S64(mWidth) || dst.y + h > S64(mHeight))
      return;
   // memmove, because src may be this bitmap and the two spans of a row may then overlap.
   for (S64 row = 0; row < h; ++row)
      std::memmove(getAddress(dst.x, S32(dst.y + row)), src->getAddress(S32(x), S32(y + row)),
                   size_t(w) * mBytesPerPixel);
}

// Adds or subtracts two sources channel by channel into level 0 of this bitmap. Only three- and
// four-byte formats are accepted, and both sources are checked before anything is changed.
bool GBitmap::combine(const GBitmap* bitmapA, const GBitmap* bitmapB, GFXTextureOp op)
{
   if (op != GFXTOPAdd && op != GFXTOPSubtract)
   {
      Con::errorf("GBitmap::combine - Invalid op type");
      return false;
   }
   auto combinable = [](const GBitmap* b) {
      return b && (b->mInternalFormat == GFXFormatR8G8B8 || b->mInternalFormat == GFXFormatR8G8B8A8 ||
                   b->mInternalFormat == GFXFormatR8G8B8X8);
   };
   if (!combinable(bitmapA))
   {
      Con::errorf("GBitmap::combine - invalid format for bitmapA");
      return false;
   }
   if (!combinable(bitmapB))
   {
      Con::errorf("GBitmap::combine - invalid format for bitmapB");
      return false;
   }

   // A source that is this bitmap is read from a copy, since this bitmap is re-made first.
   GBitmap* copyA = bitmapA == this ? new GBitmap(*bitmapA) : nullptr;
   GBitmap* copyB = bitmapB == this ? new GBitmap(*bitmapB) : nullptr;
   const GBitmap* a = copyA ? copyA : bitmapA;
   const GBitmap* b = copyB ? copyB : bitmapB;

   // The result covers both sources: 4 x 8 with 8 x 2 gives 8 x 8. Of the two formats, the one
   // with the larger enum value is used.
   const GFXFormat format = getMax(a->mInternalFormat, b->mInternalFormat);
   const U32 width = getMax(a->mWidth, b->mWidth), height = getMax(a->mHeight, b->mHeight);
   // Re-made whenever the size or the format differs, so the result always fits the block.
   bool ok = true;
   if (width != mWidth || height != mHeight || format != mInternalFormat || !mBits)
      ok = allocateBitmap(width, height, false, format);
   if (ok && mBits)
   {
      const bool add = op == GFXTOPAdd;
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < width; ++x)
         {
            U8* out = getAddress(S32(x), S32(y));
            // Sources are aligned at the top left; outside its own area a source has no pixel and
            // counts as zero.
            const U8* pa = (x < a->mWidth && y < a->mHeight) ? a->getAddress(S32(x), S32(y)) : nullptr;
            const U8* pb = (x < b->mWidth && y < b->mHeight) ? b->getAddress(S32(x), S32(y)) : nullptr;
            for (U32 c = 0; c < mBytesPerPixel; ++c)
            {
               // A channel the source lacks also counts as zero. Adding R8G8B8 (10, 20, 30) and
               // R8G8B8A8 (1, 2, 3, 200) into a four-byte result gives (11, 22, 33, 200).
               const U8 va = (pa && c < a->mBytesPerPixel) ? pa[c] : 0;
               const U8 vb = (pb && c < b->mBytesPerPixel) ? pb[c] : 0;
               out[c] = U8(add ? va + vb : va - vb);
            }
         }
   }
   delete copyA;
   delete copyB;
   return ok;
}

// Writes the chosen channel into the first byte of each destination pixel and leaves the other
// bytes alone.
void GBitmap::copyChannel(U32 channel, GBitmap* dst) const
{
   if (!dst || !mBits || !dst->mBits || channel >= mBytesPerPixel)
      return;
   // Pixels are counted from the block sizes, so mip levels are included, and the smaller bitmap
   // sets the limit. Pixel i goes to pixel i, so the picture lines up only if both have the same
   // dimensions.
   const U32 pixels = getMin(mByteSize / mBytesPerPixel, dst->mByteSize / dst->mBytesPerPixel);
   for (U32 i = 0; i < pixels; ++i)
      dst->mBits[i * dst->mBytesPerPixel] = mBits[i * mBytesPerPixel + channel];
}

// Recomputes the stored flag from level 0 and stops at the first pixel that is not fully opaque.
// Formats without a case here report false.
bool GBitmap::checkForTransparency()
{
   mHasTransparency = false;
   if (!mBits)
      return false;
   const U32 pixels = mWidth * mHeight;
   for (U32 i = 0; i < pixels && !mHasTransparency; ++i)
   {
      switch (mInternalFormat)
      {
         case GFXFormatA8:
            mHasTransparency = mBits[i] < 255;
            break;
         case GFXFormatR5G5B5A1:
            // Alpha is the lowest bit of the 16-bit value, and the low byte is stored first, so
            // the even byte is enough.
            mHasTransparency = (mBits[2 * i] & 1) == 0;
            break;
         case GFXFormatR8G8B8A8:
            mHasTransparency = mBits[4 * i + 3] < 255;
            break;
         default:
            return false;
      }
   }
   return mHasTransparency;
}

// --- the format registry ----------------------------------------------------------------------------------

void GBitmap::registerImageFormat(const Registration& registration)
{
   registry().push_back(registration);
}

// Ignores case, and the earliest registration wins, so a format added later can't replace a
// standard one for the same extension. The pointer refers to an entry inside the registry's list.
const GBitmap::Registration* GBitmap::findImageFormat(const String& extension)
{
   for (const Registration& registration : registry())
      for (const String& ext : registration.extensions)
         if (ext.equal(extension, String::NoCase))
            return &registration;
   return nullptr;
}

String GBitmap::getImageExtensionList()
{
   String list;
   for (const Registration& registration : registry())
      for (const String& ext : registration.extensions)
         list += ext + " ";
   return list;
}

// Tries the path with every registered extension in registry order. Without a list it stops at the
// first hit. With one it collects all hits; the list isn't cleared, so pass it in empty if the
// result is to mean that this call found something.
bool GBitmap::findImageFile(const Varnok::Path& path, Vector<Varnok::Path>* outFound)
{
   for (const Registration& registration : registry())
      for (const String& ext : registration.extensions)
      {
         Varnok::Path candidate = path;
         candidate.setExtension(ext);
         if (!Varnok::FS::IsFile(candidate))
            continue;
         if (!outFound)
            return true;
         outFound->push_back(candidate);
      }
   return outFound && !outFound->empty();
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
   // A negative level asks for the format's own default.
   const U32 level = compressionLevel < 0 ? registration->defaultCompression : U32(compressionLevel);
   return registration->writeFunc(bitmap, stream, level);
}

// Looks for the exact file, then for the same name with other image extensions, then repeats both
// in each parent directory. For art/ui/logo.png it searches art/ui, then art, and gives up there
// because no slash is left. tryPath decides success; user is handed to it untouched.
bool GBitmap::searchImageFile(const Varnok::Path& path, bool (*tryPath)(const Varnok::Path&, void*), void* user)
{
   Varnok::Path at = path;
   for (;;)
   {
      // A file that exists is the answer, whether or not it reads.
      if (Varnok::FS::IsFile(at))
         return tryPath(at, user);
      {
         Vector<Varnok::Path> found;
         findImageFile(at, &found);
         const String wanted = String::ToLower(at.getExtension());
         // The path's own extension was ruled out by the test above, so it is skipped. Unlike the
         // exact file, a candidate that tryPath rejects doesn't end the search.
         for (const Varnok::Path& candidate : found)
            if (String::ToLower(candidate.getExtension()) != wanted && tryPath(candidate, user))
               return true;
      }
      // Up the tree: the same file name in the parent directory.
      const String dir = at.getPath();
      const S32 slash = dir.find('/', 0, String::Right);
      if (slash < 0)
         return false;
      at.setPath(dir.substr(0, U32(slash)));
   }
}

// --- Resource<GBitmap> ------------------------------------------------------------------------------------

GBitmap* GBitmap::load(const Varnok::Path& path)
{
   // The caller owns the returned bitmap. The reader is picked by the path's extension, not by the
   // file's contents.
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

// Packs the four letters into one number with 'b' in the lowest byte, giving this resource type
// its own tag.
template <>
ResourceBase::Signature Resource<GBitmap>::signature()
{
   return ResourceBase::Signature('b') | ResourceBase::Signature('i') << 8 | ResourceBase::Signature('t') << 16 |
          ResourceBase::Signature('m') << 24;
}

template <>
void* Resource<GBitmap>::create(const Varnok::Path& path)
{
   // The lambda captures nothing, so that it converts to the plain function pointer
   // searchImageFile takes; the result travels through user instead. A failed load stores null, so
   // result is non-null only if the last attempt succeeded.
   GBitmap* result = nullptr;
   GBitmap::searchImageFile(
      path,
      [](const Varnok::Path& candidate, void* user) {
         *static_cast<GBitmap**>(user) = GBitmap::load(candidate);
         return *static_cast<GBitmap**>(user) != nullptr;
      },
      &result);
   return result;
}

ConsoleFunction(getBitmapInfo, const char*, 2, 2,
                "( filename )\nReturns image info in the following format: \n<width>\t<height>\t<bytes per pixel>")
{
   // Script paths: "./" is beside the running script.
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), argv[1]);
   Resource<GBitmap> bitmap = ResourceManager::get().load(Varnok::Path(path));
   if (!bitmap.isValid())
      return "";
   // The text goes into the console's return buffer because a local array would be gone once the
   // function returns.
   char* buffer = Con::getReturnBuffer(256);
   dSprintf(buffer, 256, "%d\t%d\t%d", S32(getMax(bitmap->getWidth(), 1u)), S32(getMax(bitmap->getHeight(), 1u)),
            S32(bitmap->getBytesPerPixel()));
   return buffer;
}
