// DDS files: the header rules, the sizes of uncompressed and DXT levels, reading and writing, making
// one from a bitmap and compressing it with libsquish, and Resource<DDSFile>.
#include "gfx/bitmap/ddsFile.h"

#include "console/console.h"
#include "core/resource.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/squishLibrary.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"

#include <cstring>

// Holds a DDS image as header fields plus a surface, a list of heap blocks with one block per mip
// level, and moves it between files, bitmaps and DXT compression. Reading, copying and writing
// work out a level's size from the flags, format, dimensions and bytes per pixel, so these must be
// right before any block is allocated or walked. Blue-first pixels from a file are swapped to red
// first on reading, and writing swaps them back. Cube maps and volumes have only their header read
// or written. The counter here follows every constructor and destructor.
U32 DDSFile::smActiveCopies = 0;

namespace
{
   // Packs the first character into the lowest byte, the order in which a little-endian read of
   // the file delivers it: "DDS " becomes 0x20534444. The casts to U8 keep a negative char from
   // spreading its sign into the higher bytes.
   constexpr U32 fourCC(char a, char b, char c, char d)
   {
      return U32(U8(a)) | U32(U8(b)) << 8 | U32(U8(c)) << 16 | U32(U8(d)) << 24;
   }

   const U32 Magic = fourCC('D', 'D', 'S', ' ');
   const U32 HeaderSize = 124;
   const U32 PixelFormatSize = 32;

   // Header flags.
   const U32 DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000,
             DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000, DDSD_DEPTH = 0x800000;
   // Pixel-format flags.
   const U32 DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
   const U32 DDSCAPS2_CUBEMAP = 0x200;

   // Relies on the five DXT formats being consecutive in the enumeration, as do the lookups in
   // FourCCNames by distance from GFXFormatDXT1.
   bool isDXT(GFXFormat format) { return format >= GFXFormatDXT1 && format <= GFXFormatDXT5; }

   const char* const FourCCNames[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};

   /// Blocks across a level side: a partial block at the end of a side is a whole block in the file.
   U64 blocks(U32 size) { return getMax<U64>((U64(size) + 3) / 4, 1); }
}

DDSFile::SurfaceData::~SurfaceData()
{
   for (U8* mip : mMips)
      delete[] mip;
}

DDSFile::DDSFile()
{
   ++smActiveCopies;
}

// A deep copy: each level gets its own block, so both objects can free theirs. getSurfaceSize in
// the body works on the new object's own fields, which the initialiser list has already filled.
DDSFile::DDSFile(const DDSFile& other)
   : mFlags(other.mFlags), mHeight(other.mHeight), mWidth(other.mWidth), mDepth(other.mDepth),
     mPitchOrLinearSize(other.mPitchOrLinearSize), mMipMapCount(other.mMipMapCount), mFormat(other.mFormat),
     mBytesPerPixel(other.mBytesPerPixel), mSourcePath(other.mSourcePath), mPath(other.mPath),
     mHasTransparency(other.mHasTransparency), mBlueFirst(other.mBlueFirst)
{
   ++smActiveCopies;
   for (const SurfaceData* surface : other.mSurfaces)
   {
      SurfaceData* copy = new SurfaceData;
      for (U32 i = 0; i < surface->mMips.size(); ++i)
      {
         const U32 size = getSurfaceSize(i);
         U8* block = new U8[size];
         std::memcpy(block, surface->mMips[i], size);
         copy->mMips.push_back(block);
      }
      mSurfaces.push_back(copy);
   }
}

DDSFile::~DDSFile()
{
   for (SurfaceData* surface : mSurfaces)
      delete surface;
   --smActiveCopies;
}

// A side halves with each level and stops at 1, so a width of 20 gives 20, 10, 5, 2, 1, 1.
// Shifting a 32-bit value by 32 or more is undefined in C++, hence the separate answer for such
// levels.
U32 DDSFile::getWidth(U32 mipLevel) const
{
   return mipLevel < 32 ? getMax(mWidth >> mipLevel, 1u) : 1;
}

U32 DDSFile::getHeight(U32 mipLevel) const
{
   return mipLevel < 32 ? getMax(mHeight >> mipLevel, 1u) : 1;
}

// Works in 64 bits because a header can claim more than 32 bits hold: 65536 x 65536 at 4 bytes is
// 2^34. DXT levels are counted in 4 x 4 blocks of 8 bytes for DXT1 and 16 for the rest, so a 10 x
// 6 DXT1 level is 3 x 2 blocks, 48 bytes.
U64 DDSFile::surfaceSize64(U32 mipLevel) const
{
   const U32 w = getWidth(mipLevel), h = getHeight(mipLevel);
   if (mFlags & CompressedData)
   {
      AssertISV(isDXT(mFormat),
                "DDSFile::getSurfaceSize - invalid compressed texture format, we only support DXT1-5 right now.");
      const U64 blockSize = mFormat == GFXFormatDXT1 ? 8 : 16;
      return blocks(w) * blocks(h) * blockSize;
   }
   return U64(w) * mBytesPerPixel * h;
}

// For DXT data this is the length of one row of blocks, which covers four rows of pixels: a
// 10-pixel-wide DXT5 level has 3 blocks, 48 bytes. Uncompressed rows are packed without padding.
U32 DDSFile::getPitch(U32 mipLevel) const
{
   const U32 w = getWidth(mipLevel);
   if (mFlags & CompressedData)
   {
      AssertISV(isDXT(mFormat),
                "DDSFile::getPitch - invalid compressed texture format, we only support DXT1-5 right now.");
      const U64 blockSize = mFormat == GFXFormatDXT1 ? 8 : 16;
      return U32((blockSize * blocks(w) + 3) & ~U64(3));
   }
   return w * mBytesPerPixel;
}

U32 DDSFile::getSurfaceSize(U32 mipLevel) const
{
   return U32(surfaceSize64(mipLevel));
}

// Adds up one chain of mMipMapCount levels. The sum is kept in 64 bits and capped at U32_MAX
// instead of wrapping to a small number.
U32 DDSFile::getSizeInBytes() const
{
   U64 total = 0;
   for (U32 i = 0; i < mMipMapCount; ++i)
      total += surfaceSize64(i);
   return U32(getMin<U64>(total, U32_MAX));
}

// The block stays owned by the surface. Null is the answer for a level past the chain and for an
// object without a surface, such as a cube map or volume that was read.
U8* DDSFile::getSurfaceBits(U32 mipLevel) const
{
   if (mSurfaces.empty() || mipLevel >= mSurfaces.last()->mMips.size())
      return nullptr;
   return mSurfaces.last()->mMips[mipLevel];
}

// Takes the fields strictly in file order. After the magic word come 124 bytes: 28 up to the mip
// count, 44 reserved, 32 of pixel format and 20 of caps with a last reserved word. Members are
// filled along the way, so after false the object can hold part of a header and its contents mean
// nothing.
bool DDSFile::readHeader(Stream& s)
{
   U32 magic = 0, size = 0, flags = 0;
   if (!s.read(&magic) || magic != Magic)
   {
      Con::errorf("DDSFile::readHeader - unexpected magic number, wanted 'DDS '!");
      return false;
   }
   if (!s.read(&size) || size != HeaderSize)
   {
      Con::errorf("DDSFile::readHeader - incorrect header size. Expected 124 bytes.");
      return false;
   }
   if (!s.read(&flags) || !(flags & (DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT)))
   {
      Con::errorf("DDSFile::readHeader - incorrect surface description flags.");
      return false;
   }
   // Both flags describe the same header field, mPitchOrLinearSize, so it can be only one of the
   // two.
   if ((flags & DDSD_LINEARSIZE) && (flags & DDSD_PITCH))
   {
      Con::errorf("DDSFile::readHeader - encountered both DDSD_LINEARSIZE and DDSD_PITCH!");
      return false;
   }

   U32 depth = 0, mips = 0, reserved = 0;
   bool ok = s.read(&mHeight) && s.read(&mWidth) && s.read(&mPitchOrLinearSize) && s.read(&depth) && s.read(&mips);
   for (U32 i = 0; ok && i < 11; ++i)
      ok = s.read(&reserved);
   mFlags = 0;
   if (flags & DDSD_LINEARSIZE)
      mFlags |= LinearSizeFlag;
   if (flags & DDSD_PITCH)
      mFlags |= PitchSizeFlag;
   mDepth = 0;
   if (flags & DDSD_DEPTH)
   {
      mDepth = depth;
      mFlags |= VolumeFlag;
   }
   // Without its flag the count in the file is ignored and the image has one level; a flagged
   // count of 0 is also taken as 1.
   mMipMapCount = 1;
   if (flags & DDSD_MIPMAPCOUNT)
   {
      mMipMapCount = getMax(mips, 1u);
      mFlags |= MipMapsFlag;
   }

   U32 pfSize = 0, pfFlags = 0, code = 0, bitCount = 0, masks[4] = {};
   if (!ok || !s.read(&pfSize) || pfSize != PixelFormatSize)
   {
      Con::errorf("DDSFile::readHeader - pixel format chunk has unexpected size!");
      return false;
   }
   ok = s.read(&pfFlags) && s.read(&code) && s.read(&bitCount);
   for (U32& mask : masks)
      ok = ok && s.read(&mask);
   if (!(pfFlags & (DDPF_RGB | DDPF_FOURCC)))
   {
      Con::errorf("DDSFile::readHeader - incoherent pixel flags, neither RGB nor FourCC!");
      return false;
   }
   if (pfFlags & DDPF_RGB)
   {
      const bool alpha = (pfFlags & DDPF_ALPHAPIXELS) != 0;
      if (!alpha)
      {
         switch (bitCount)
         {
            case 24: mFormat = GFXFormatR8G8B8; break;
            case 32: mFormat = GFXFormatR8G8B8X8; break;
            case 16: mFormat = GFXFormatR5G6B5; break;
            case 8: mFormat = GFXFormatL8; break;
            default:
               Con::errorf("DDSFile::readHeader - unable to match non-alpha RGB format!");
               return false;
         }
      }
      else
      {
         switch (bitCount)
         {
            case 32: mFormat = GFXFormatR8G8B8A8; break;
            case 16: mFormat = GFXFormatR5G5B5A1; break;
            case 8: mFormat = GFXFormatA8; break;
            default:
               Con::errorf("DDSFile::readHeader - unable to match alpha RGB format!");
               return false;
         }
      }
      mFlags |= RGBData;
      mBytesPerPixel = bitCount / 8;
      mHasTransparency = alpha;
      // 24- and 32-bit files whose red mask is the third byte store blue first; they are read into
      // red-first order.
      mBlueFirst = bitCount >= 24 && masks[0] == 0x00FF0000;
   }
   else
   {
      // GFXFormat_COUNT marks "no match yet". It is replaced again before the error return, so the
      // object never leaves here with a format that is none.
      mFormat = GFXFormat_COUNT;
      for (U32 i = 0; i < 5; ++i)
         if (code == fourCC(FourCCNames[i][0], FourCCNames[i][1], FourCCNames[i][2], FourCCNames[i][3]))
            mFormat = GFXFormat(GFXFormatDXT1 + i);
      if (mFormat == GFXFormat_COUNT)
      {
         mFormat = GFXFormatR8G8B8;
         Con::errorf("DDSFile::readHeader - unknown fourcc = '%c%c%c%c'", char(code), char(code >> 8),
                     char(code >> 16), char(code >> 24));
         return false;
      }
      mFlags |= CompressedData;
      // Level sizes of compressed data come from blocks and do not use this value.
      mBytesPerPixel = 4;
      mHasTransparency = mFormat != GFXFormatDXT1;
   }

   U32 caps1 = 0, caps2 = 0, caps3 = 0, caps4 = 0;
   ok = ok && s.read(&caps1) && s.read(&caps2) && s.read(&caps3) && s.read(&caps4) && s.read(&reserved);
   if (caps2 & DDSCAPS2_CUBEMAP)
      mFlags |= CubeMapFlag;
   if (!ok)
   {
      Con::errorf("DDSFile::readHeader - the file is too short for its header");
      return false;
   }

   // A level count beyond the full chain of the image cannot be real.
   U32 chain = 1;
   // Halves both sides until each is 1 and counts the steps: 256 x 64 goes through 128 x 32 down
   // to 1 x 1, which makes 9 levels.
   for (U32 w = getMax(mWidth, 1u), h = getMax(mHeight, 1u); w > 1 || h > 1; w = getMax(w >> 1, 1u), h = getMax(h >> 1, 1u))
      ++chain;
   if (mMipMapCount > chain)
   {
      Con::errorf("DDSFile::readHeader - %u mip levels are more than a %u x %u image has", mMipMapCount, mWidth,
                  mHeight);
      return false;
   }
   return true;
}

// False means a bad header or a file too short for level 0. A cube map or volume succeeds with no
// surface, so callers must expect getSurfaceBits to return null after a successful read.
bool DDSFile::read(Stream& stream)
{
   if (!readHeader(stream))
   {
      Con::errorf("DDSFile::read - error reading header!");
      return false;
   }
   if (mFlags & (CubeMapFlag | VolumeFlag))
      return true;

   const U32 streamSize = stream.getStreamSize();
   // Gives 0 when the position is at or past the end, where the unsigned subtraction would wrap to
   // a huge number.
   auto remaining = [&] { return streamSize > stream.getPosition() ? U64(streamSize - stream.getPosition()) : 0; };
   // Every size the header claims is checked against the file before a block is allocated.
   if (surfaceSize64(0) > remaining())
   {
      Con::errorf("DDSFile::read - the file is too short for a %u x %u image", mWidth, mHeight);
      return false;
   }

   SurfaceData* surface = new SurfaceData;
   mSurfaces.push_back(surface);
   for (U32 i = 0; i < mMipMapCount; ++i)
   {
      const U64 size = surfaceSize64(i);
      if (size > remaining())
      {
         // The levels that are not there end the chain; the file keeps the ones it has.
         Con::errorf("DDSFile::SurfaceData::addNextMip - failed to read mip!");
         // Level 0 was already checked against the file, so i is at least 1 here. A file that
         // claims 5 levels but holds 3 stops at i = 3 and keeps levels 0 to 2, and the count again
         // matches the blocks in the surface.
         mMipMapCount = i;
         break;
      }
      U8* block = new U8[size];
      if (!stream.readBytes(U32(size), block))
         Con::errorf("DDSFile::SurfaceData::addNextMip - failed to read mip!");
      // Exchanges the first and third byte of each pixel, so B, G, R, A = 10, 20, 30, 255 becomes
      // 30, 20, 10, 255. The step is the pixel size, which leaves a fourth byte where it was.
      if (mBlueFirst)
         for (U64 p = 0; p + 2 < size; p += mBytesPerPixel)
         {
            const U8 blue = block[p];
            block[p] = block[p + 2];
            block[p + 2] = blue;
         }
      surface->mMips.push_back(block);
   }
   // The blocks are red first from here on, so the flag no longer describes them.
   mBlueFirst = false;
   return true;
}

// Mirrors readHeader field by field, so a change to the order or size of one must be made in the
// other.
bool DDSFile::write(Stream& s)
{
   const bool compressed = (mFlags & CompressedData) != 0;
   U32 flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
   flags |= compressed ? DDSD_LINEARSIZE : DDSD_PITCH;
   if (mMipMapCount != 0)
      flags |= DDSD_MIPMAPCOUNT;

   // Four-byte data is flagged with alpha; so are the smaller formats that have it, so that they read back
   // as themselves.
   const bool alpha = mBytesPerPixel == 4 || mFormat == GFXFormatA8 || mFormat == GFXFormatR5G5B5A1;
   U32 pfFlags = compressed ? DDPF_FOURCC : (DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0));
   U32 code = 0;
   if (compressed && isDXT(mFormat))
   {
      const char* name = FourCCNames[mFormat - GFXFormatDXT1];
      code = fourCC(name[0], name[1], name[2], name[3]);
   }

   // 24- and 32-bit data is stored blue first, the layout every reader of the format expects; the masks
   // say so, and this reader takes either.
   const bool blueFirst = !compressed && mBytesPerPixel >= 3;

   bool ok = s.write(Magic) && s.write(HeaderSize) && s.write(flags) && s.write(mHeight) && s.write(mWidth) &&
             s.write(mPitchOrLinearSize) && s.write(mDepth) && s.write(mMipMapCount);
   for (U32 i = 0; ok && i < 11; ++i)
      ok = s.write(U32(0));
   ok = ok && s.write(PixelFormatSize) && s.write(pfFlags) && s.write(code) && s.write(U32(mBytesPerPixel * 8)) &&
        s.write(U32(blueFirst ? 0x00FF0000 : 0x000000FF)) && s.write(U32(0x0000FF00)) &&
        s.write(U32(blueFirst ? 0x000000FF : 0x00FF0000)) && s.write(U32(0xFF000000)) &&
        s.write(U32(mMipMapCount > 1 ? 0x401008 : 0x1000)) && s.write(U32(0)) && s.write(U32(0)) && s.write(U32(0)) &&
        s.write(U32(0));
   if (!ok)
   {
      Con::errorf("DDSFile::write - error writing header!");
      return false;
   }
   // These objects carry no level data to write, so the header alone counts as success.
   if (mFlags & (CubeMapFlag | VolumeFlag) || mSurfaces.empty())
      return true;
   const SurfaceData* surface = mSurfaces.last();
   for (U32 i = 0; i < surface->mMips.size(); ++i)
   {
      const U32 size = getSurfaceSize(i);
      bool written;
      if (blueFirst)
      {
         // The swap is done on a copy of the level, because the blocks in memory must stay red
         // first for later use.
         Vector<U8> swapped;
         swapped.setSize(size);
         std::memcpy(swapped.address(), surface->mMips[i], size);
         for (U32 p = 0; p + 2 < size; p += mBytesPerPixel)
         {
            const U8 red = swapped[p];
            swapped[p] = swapped[p + 2];
            swapped[p + 2] = red;
         }
         written = s.writeBytes(size, swapped.address());
      }
      else
         written = s.writeBytes(size, surface->mMips[i]);
      if (!written)
         Con::errorf("DDSFile::SurfaceData::writeNextMip - failed to write mip!");
   }
   return true;
}

// Copies every level of the bitmap into blocks of its own, so the bitmap may be freed afterwards;
// the caller owns the result. R8G8B8 is widened to four bytes per pixel, the only pixel size
// compressDXT accepts. A bitmap that is missing or has no pixels gives null.
DDSFile* DDSFile::createFromBitmap(const GBitmap* bitmap)
{
   if (!bitmap || !bitmap->getBits())
      return nullptr;
   DDSFile* dds = new DDSFile;
   dds->mHeight = getMax(bitmap->getHeight(), 1u);
   dds->mWidth = getMax(bitmap->getWidth(), 1u);
   dds->mDepth = 0;
   dds->mFlags = RGBData | PitchSizeFlag;
   dds->mFormat = bitmap->getFormat();
   dds->mBytesPerPixel = bitmap->getBytesPerPixel();
   dds->mMipMapCount = bitmap->getNumMipLevels();
   dds->mHasTransparency = bitmap->getHasTransparency();
   if (dds->mMipMapCount > 1)
      dds->mFlags |= MipMapsFlag;
   const bool widen = dds->mFormat == GFXFormatR8G8B8;
   if (widen)
   {
      dds->mFormat = GFXFormatR8G8B8X8;
      dds->mBytesPerPixel = 4;
   }
   // Must follow the widening, which changes the bytes per pixel: a 100-pixel-wide R8G8B8 bitmap
   // has a pitch of 400 here, not 300.
   dds->mPitchOrLinearSize = dds->getPitch(0);

   SurfaceData* surface = new SurfaceData;
   dds->mSurfaces.push_back(surface);
   for (U32 i = 0; i < dds->mMipMapCount; ++i)
   {
      const U32 size = dds->getSurfaceSize(i);
      U8* block = new U8[size];
      const U8* src = bitmap->getBits(i);
      if (!widen)
         std::memcpy(block, src, size);
      else
         for (U32 p = 0; p < size / 4; ++p)
         {
            // Three source bytes become four, and the added byte is 255, so the pixel is opaque if
            // it is read as alpha.
            std::memcpy(block + 4 * p, src + 3 * p, 3);
            block[4 * p + 3] = 255;
         }
      surface->mMips.push_back(block);
   }
   return dds;
}

// Replaces the surface's blocks with compressed ones. A false return comes before anything is
// changed: wrong pixel size, a target that is not DXT, data already compressed, no surface, or no
// squish library.
bool DDSFile::compressDXT(GFXFormat format)
{
   if (mBytesPerPixel != 4 || !isDXT(format) || (mFlags & CompressedData) || mSurfaces.empty())
      return false;
   const SquishLibrary* squishLibrary = SquishLibrary::get();
   if (!squishLibrary)
      return false;
   // DXT2 shares the block layout of DXT3, and DXT4 that of DXT5, so each pair uses one squish
   // mode. Range fit is the quicker of libsquish's colour searches, at some cost in quality.
   int flags = squish::kColourRangeFit;
   if (format == GFXFormatDXT1)
      flags |= squish::kDxt1;
   else if (format == GFXFormatDXT4 || format == GFXFormatDXT5)
      flags |= squish::kDxt5;
   else
      flags |= squish::kDxt3;

   SurfaceData* source = mSurfaces.last();
   const U32 levels = source->mMips.size();
   SurfaceData* compressed = new SurfaceData;
   for (U32 i = 0; i < levels; ++i)
   {
      PROFILE_SCOPE(SQUISH_DXT_COMPRESS);
      const int w = int(getWidth(i)), h = int(getHeight(i));
      // libsquish writes every partial block of a level; the level keeps the size this format gives it.
      U8* scratch = new U8[squishLibrary->getStorageRequirements(w, h, flags)];
      squishLibrary->compressImage(source->mMips[i], w, h, scratch, flags, nullptr);
      const U32 blockSize = format == GFXFormatDXT1 ? 8 : 16;
      // Worked out by hand because getSurfaceSize still sees the uncompressed flags and format
      // until the loop is done.
      const U32 size = U32(blocks(U32(w)) * blocks(U32(h)) * blockSize);
      U8* block = new U8[size];
      std::memcpy(block, scratch, size);
      delete[] scratch;
      compressed->mMips.push_back(block);
   }
   // Flags and format change together, and before getSurfaceSize(0) below, which would otherwise
   // return the uncompressed size as the linear size.
   mFlags = (mFlags & ~(RGBData | PitchSizeFlag)) | CompressedData | LinearSizeFlag;
   mFormat = format;
   mSurfaces.pop_back();
   delete source;
   mSurfaces.push_back(compressed);
   mPitchOrLinearSize = getSurfaceSize(0);
   return true;
}

// Runs the function in place over each level with the level's size in bytes, so it must not change
// how many bytes a level takes.
void DDSFile::swizzleMips(SwizzleFunc swizzle)
{
   if (mSurfaces.empty() || !swizzle)
      return;
   SurfaceData* surface = mSurfaces.last();
   for (U32 i = 0; i < surface->mMips.size(); ++i)
      swizzle(surface->mMips[i], getSurfaceSize(i));
}

// --- Resource<DDSFile> ------------------------------------------------------------------------------------

template <>
ResourceBase::Signature Resource<DDSFile>::signature()
{
   // The same four bytes, in the same order, as the magic word of the file.
   return ResourceBase::Signature('D') | ResourceBase::Signature('D') << 8 | ResourceBase::Signature('S') << 16 |
          ResourceBase::Signature(' ') << 24;
}

// The caller owns the returned object. A file that cannot be opened or read gives null, and the
// half-filled object is deleted here; the path fields are set only after a successful read.
DDSFile* DDSFile::load(const Varnok::Path& path)
{
   FileStream* stream = FileStream::createAndOpen(path.getFullPath(), FileStream::Read);
   if (!stream)
      return nullptr;
   DDSFile* dds = new DDSFile;
   const bool ok = dds->read(*stream);
   delete stream;
   if (!ok)
   {
      delete dds;
      return nullptr;
   }
   dds->mPath = path;
   dds->mSourcePath = path.getRoot() + ":" + path.getPath() + "/" + path.getFileName();
   return dds;
}

template <>
void* Resource<DDSFile>::create(const Varnok::Path& path)
{
   return DDSFile::load(path);
}

// Counts DDSFile objects, not files: copies and images made from bitmaps are included.
ConsoleFunction(getActiveDDSFiles, S32, 1, 1, "() - Returns active DDSes in memory!")
{
   return S32(DDSFile::smActiveCopies);
}
